/*
 * Writes the activity table of a report as HTML while its template is expanded. Modify finds the
 * report being rendered through a static pointer, and table reads the modifier's argument as
 * options, filters and sorts the project's activities, chooses the columns and prints the rows,
 * either flat or in bands by activity code. For the bands print_by_codes calls itself level by
 * level and shares one cache of code values between the calls. The printing methods append to one
 * string owned by a sink, which gets a chance to flush after each activity. An exception on the
 * way ends in Modify, which logs it and tells the report.
 */
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <unordered_map>

#include <glog/logging.h>

#include "columns/attributecolumns.h"
#include "columns/column.h"
#include "columns/columnxml.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"
#include "document/projectmanager.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/codeassignments.h"
#include "model/storepoint.h"
#include "reports/reportmodifiers.h"
#include "reports/reporttemplate.h"
#include "reports/reporttemplateoptions.h"
#include "reports/reporttext.h"

// One shared instance; it learns which report it works for from
// ReportTemplate::m_template_being_rendered, so that pointer must be set before the template is
// expanded.
ActivityTableModifier g_activity_table_modifier;

namespace {

wxString const tableOpening = "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"1\">\n";

// Opens a row and a cell across the given number of columns but leaves the cell's tag unclosed, so
// that the caller can add an attribute or close it and write the text.
wxString span(size_t columns)
{
    return wxString::Format("<tr><td colspan=\"%zu\"", columns);
}

} // namespace

std::pair<wxString, wxString> splitColumnEntry(wxString const& entry)
{
    // The split is at the first equals sign, so later ones stay in the label: "duration = Days=5"
    // gives "duration" and "Days=5". Without the sign the whole entry is the keyword and the label
    // is empty, which table answers with the column's default label.
    wxString keyword = entry.BeforeFirst('=');
    wxString label = entry.Find('=') == wxNOT_FOUND ? wxString() : entry.AfterFirst('=');
    keyword.Trim(true).Trim(false);
    label.Trim(true).Trim(false);
    return {keyword, label};
}

void ActivityTableModifier::Modify(char const*, size_t, ctemplate::PerExpandData const*,
                                   ctemplate::ExpandEmitter* outbuf, std::string const& arg) const
{
    ReportTemplate* report = ReportTemplate::m_template_being_rendered;
    // Outside a rendering, or for a report without a project, the table is left out without a
    // message.
    if (report == nullptr || report->project() == nullptr)
        return;
    // The table is complete before Emit is called, so a failure puts no half-written table into
    // the report, and the exception does not travel on through the template library.
    try {
        outbuf->Emit(table(*report->project(), wxString::FromUTF8(arg.c_str()), report->m_organize_by_codes));
    } catch (std::exception const& e) {
        LOG(ERROR) << "The activity table of the report failed: " << e.what();
        report->table_failed(wxString::FromUTF8("The activity table could not be written: ") +
                             wxString::FromUTF8(e.what()));
    }
}

std::string ActivityTableModifier::table(ProjectManager const& project, wxString const& arg,
                                         bool organize_by_codes) const
{
    ReportTemplateOptions const options(arg);
    auto const layout = project.getActiveLayout();
    // Filtering, sorting and printing use the active layout without testing it again, so they
    // depend on this check.
    if (!layout || layout->SP() == nullptr)
        throw std::runtime_error("the project has no active storepoint");
    ActivityManager const& manager = *layout->SP()->activityManager();
    // These are bare pointers to the manager's activities; filtering removes pointers from the
    // list, not activities from the project.
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);

    filter_activities(project, activities, options.settings("filter"));
    // Only the first sort key counts; without one the activities are sorted by id.
    wxArrayString const sortBy = options.settings("sort-by");
    sort_activities(project, activities, sortBy.empty() ? wxString("id") : sortBy[0]);

    ReportColumns columns;
    for (wxString const& entry : options.settings("columns")) {
        auto const parts = splitColumnEntry(entry);
        std::shared_ptr<Column> column = createColumnFromKeyword(parts.first);
        // A keyword that names no column has neither label nor cells: the entry is left out.
        if (!column)
            continue;
        columns.emplace_back(column,
                             parts.second.empty() ? wxString::FromUTF8(column->defaultLabel()) : parts.second);
    }
    bool const predSucc = options.option_exists("pred-succ");
    bool const showNotes = options.option_exists("show-notes");
    // The full width of the table, with four more columns for the relationships: 3 chosen columns
    // and pred-succ make 7. It is used for the rule under the headings and for the message of an
    // empty table.
    size_t const total = columns.size() + (predSucc ? 4 : 0);

    // A row of cells runs to some twenty characters a cell: room for all of them at once, so that a table of
    // a hundred thousand rows is not copied again at every doubling.
    ReportUtf8Sink sink(activities.size() * (16 + 24 * columns.size()) + 512);
    // This refers to the sink's own text, so whatever the printing methods append goes straight
    // into the sink. For 1000 activities and 3 columns the size passed above is 1000 * (16 + 72) +
    // 512 = 88512.
    wxString& out = sink.text();
    out << tableOpening << L"<tr>";
    for (auto const& column : columns)
        out << L"<td><b>" << QuorvalHtmlEscape(column.second) << L"</b></td>";
    if (predSucc)
        out << L"<td><b>Pred</b></td><td><b>Succ</b></td><td><b>Type</b></td><td><b>Lag</b></td>";
    out << L"</tr>\n" << span(total) << L" bgcolor=\"#000000\"></td></tr>\n";

    // Tested after filtering, so a filter that matches nothing gives the headings and this
    // message.
    if (activities.empty()) {
        out << span(total) << L">No activities found for this report.</td></tr>\n";
    } else if (organize_by_codes) {
        // Called before getCodeOptions, so that the bands follow the codes as they are after the
        // sync.
        layout->syncCodes();
        std::vector<CodeOptions> const codes = layout->getCodeOptions();
        // Shared by the whole recursion, so each code's values are read from the manager once per
        // table, not once per band.
        std::map<size_t, CodeValues> found;
        print_by_codes(out, project, predSucc, showNotes, codes, activities, columns, 0, found, &sink);
    } else {
        for (Activity const* activity : activities) {
            print_activity(out, project, predSucc, showNotes, activity, columns);
            sink.flush_if_full();
        }
    }
    out << L"</table>\n";
    return sink.take();
}

// Narrows the list in place. The first entry names the filter and the following ones are its
// operator and operands; an unknown name or operator, a missing operand or an unreadable number
// leaves the list as it is.
void ActivityTableModifier::filter_activities(ProjectManager const& project,
                                              std::vector<Activity const*>& activities,
                                              wxArrayString const& filter) const
{
    if (filter.empty())
        return;
    // The erase-remove keeps the remaining activities in their order.
    auto keepIf = [&activities](auto&& keep) {
        activities.erase(std::remove_if(activities.begin(), activities.end(),
                                        [&keep](Activity const* a) { return !keep(a); }),
                         activities.end());
    };
    auto percent = [](Activity const* a) { return a->getAtCompletionPercentComplete().value(); };
    // Numbers in a template read the same whatever the user's locale.
    auto number = [](wxString const& text, double& value) { return text.ToCDouble(&value); };

    wxString const& name = filter[0];
    if (name == "type") {
        if (filter.size() < 3 || filter[1] != "equals" || filter[2] != "milestone")
            return;
        keepIf([](Activity const* a) {
            return a->getType() == Activity::StartMilestone || a->getType() == Activity::FinishMilestone;
        });
    } else if (name == "at-completion-percent-complete") {
        if (filter.size() < 3)
            return;
        wxString const& op = filter[1];
        double x = 0.0;
        if (!number(filter[2], x))
            return;
        if (op == "equals") {
            // The comparisons share a tolerance of 0.01. With x = 0.5, a value of 0.495 counts as
            // equal, less-than begins at 0.49 and below, and greater-than at 0.51 and above.
            keepIf([&](Activity const* a) { return std::fabs(percent(a) - x) < 0.01; });
        } else if (op == "less-than") {
            keepIf([&](Activity const* a) { return percent(a) <= x - 0.01; });
        } else if (op == "greater-than") {
            keepIf([&](Activity const* a) { return percent(a) >= x + 0.01; });
        } else if (op == "within-range") {
            double y = 0.0;
            if (filter.size() < 4 || !number(filter[3], y))
                return;
            // Both ends are left out by the tolerance: from 0.2 to 0.8 keeps about 0.21 to 0.79.
            // If y does not exceed x by about 0.02, nothing is kept.
            keepIf([&](Activity const* a) { return percent(a) >= x + 0.01 && percent(a) <= y - 0.01; });
        }
    } else if (name == "is-critical") {
        auto const layout = project.getActiveLayout();
        // Completion is a fraction here, with 1.0 for finished, so critical activities within 0.01
        // of completion are dropped.
        keepIf([&](Activity const* a) { return layout->isCritical(a) && std::fabs(1.0 - percent(a)) >= 0.01; });
    } else if (name == "has-notes") {
        keepIf([](Activity const* a) { return !a->getNotes().empty(); });
    }
}

void ActivityTableModifier::sort_activities(ProjectManager const& project,
                                            std::vector<Activity const*>& activities, wxString const& key) const
{
    auto const layout = project.getActiveLayout();
    std::shared_ptr<Storepoint> const storepoint = layout ? layout->getActiveStorepoint() : nullptr;
    // The id sort comes first whatever the key, so "id" or an unknown key simply leaves the list
    // in id order.
    std::make_shared<IdColumn>()->sort(activities, true, storepoint, layout);
    std::shared_ptr<Column> column;
    if (key == "description")
        column = std::make_shared<DescriptionColumn>();
    else if (key == "duration")
        column = std::make_shared<OriginalDurationColumn>();
    else if (key == "early-start")
        column = std::make_shared<EarlyStartColumn>();
    else if (key == "early-finish")
        column = std::make_shared<EarlyFinishColumn>();
    else if (key == "late-start")
        column = std::make_shared<LateStartColumn>();
    else if (key == "late-finish")
        column = std::make_shared<LateFinishColumn>();
    else if (key == "total-float")
        column = std::make_shared<TotalFloatColumn>();
    else if (key == "cost-to-date")
        column = std::make_shared<CostToDateColumn>();
    else if (key == "budgeted-cost")
        column = std::make_shared<BudgetedCostColumn>();
    if (column)
        column->sort(activities, true, storepoint, layout);
}

// The values of one activity code in the manager's order, and for each text the position of its
// first occurrence. The position doubles as the index of the band the activities go to.
struct ActivityTableModifier::CodeValues {
    std::vector<wxString> values;
    std::unordered_map<wxString, std::size_t, ActivityManager::WxStringHash> group;
};

// Starts a recursion with a cache of its own and no sink, so the text stays in out. The list of
// activities is empty on return.
void ActivityTableModifier::print_by_codes(wxString& out, ProjectManager const& project, bool pred_succ,
                                           bool show_notes, std::vector<CodeOptions> const& codes,
                                           std::vector<Activity const*>& activities, ReportColumns const& columns,
                                           size_t level) const
{
    std::map<size_t, CodeValues> found;
    print_by_codes(out, project, pred_succ, show_notes, codes, activities, columns, level, found, nullptr);
}

// Prints the activities in bands by the first shown code at or after level, and calls itself for
// each band with the next level. The list passed in is used up: it is empty on return.
void ActivityTableModifier::print_by_codes(wxString& out, ProjectManager const& project, bool pred_succ,
                                           bool show_notes, std::vector<CodeOptions> const& codes,
                                           std::vector<Activity const*>& activities, ReportColumns const& columns,
                                           size_t level, std::map<size_t, CodeValues>& found,
                                           ReportUtf8Sink* sink) const
{
    // Hidden codes make no band. With the codes shown, hidden, shown and level 1, k becomes 2.
    size_t k = level;
    while (k < codes.size() && !codes[k].isShown())
        ++k;
    // No shown code is left, so this is the innermost band and its activities are printed in the
    // order they came in.
    if (k >= codes.size()) {
        for (Activity const* activity : activities) {
            print_activity(out, project, pred_succ, show_notes, activity, columns);
            if (sink != nullptr)
                sink->flush_if_full();
        }
        activities.clear();
        return;
    }
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    wxString indent;
    // The heading is indented one step for each shown code up to this one; hidden codes add
    // nothing.
    for (size_t i = 0; i <= k; ++i) {
        if (codes[i].isShown())
            indent += "&nbsp;&nbsp;&nbsp;&nbsp;";
    }
    wxString const codeName = codes[k].code();
    // The code's values and their groups, the same for every band of this level: looked up once.
    auto level_values = found.find(k);
    if (level_values == found.end()) {
        level_values = found.emplace(k, CodeValues()).first;
        // A code the manager does not know gets no values, so all its activities end up under
        // Unassigned.
        if (manager.hasActivityCode(codeName))
            level_values->second.values = manager.getActCode(codeName).getValues();
        std::vector<wxString> const& values = level_values->second.values;
        // emplace does not overwrite, so a repeated value keeps its first position: for A, B, A
        // the text A maps to 0, and the band at position 2 stays empty and is not printed.
        for (std::size_t v = 0; v < values.size(); ++v)
            level_values->second.group.emplace(values[v], v);
    }
    // The recursive calls below add entries for deeper levels to the same map. These references
    // survive that because std::map does not move its elements; a container that does would break
    // them.
    std::vector<wxString> const& values = level_values->second.values;
    auto const& valueGroup = level_values->second.group;

    // Each activity's value of this code, looked up once in the assignment table, and the group of the
    // first of the code's values it equals: one pass over the activities for all the values.
    CodeAssignmentTable const& assignments = manager.getAllActivityCodeAssignments();
    wxString const unassigned;
    std::vector<std::vector<Activity const*>> groups(values.size());
    // Marks by index which activities found a band, so the list must not change until the rest has
    // been collected from it.
    std::vector<bool> taken(activities.size(), false);
    for (std::size_t i = 0; i < activities.size(); ++i) {
        wxString const* value = assignments.value(activities[i]->getId(), codeName);
        // An activity without an assignment is looked up as an empty text. For the values North
        // and South, an activity assigned South goes to groups[1], while one whose value is not
        // listed stays unmarked and goes to the rest.
        auto const group = valueGroup.find(value != nullptr ? *value : unassigned);
        if (group == valueGroup.end())
            continue;
        taken[i] = true;
        groups[group->second].push_back(activities[i]);
    }
    // Bands come in the order of the code's values and keep the sorted order of the activities
    // inside them. A value without activities gets no heading.
    for (std::size_t v = 0; v < values.size(); ++v) {
        std::vector<Activity const*>& group = groups[v];
        if (group.empty())
            continue;
        out << span(columns.size()) << L"><b>" << indent << QuorvalHtmlEscape(values[v]) << L"</b></td></tr>\n";
        print_by_codes(out, project, pred_succ, show_notes, codes, group, columns, k + 1, found, sink);
    }
    std::vector<Activity const*> rest;
    for (size_t i = 0; i < activities.size(); ++i) {
        if (!taken[i])
            rest.push_back(activities[i]);
    }
    // The rest holds its own copies of the pointers, so the list can be emptied here, as the
    // innermost level does.
    activities.clear();
    if (!rest.empty()) {
        out << span(columns.size()) << L"><b>" << indent << L"Unassigned</b></td></tr>\n";
        print_by_codes(out, project, pred_succ, show_notes, codes, rest, columns, k + 1, found, sink);
    }
}

// Prints one activity as a row of escaped cells, then as further rows its relationships and its
// notes when they are asked for.
void ActivityTableModifier::print_activity(wxString& out, ProjectManager const& project, bool pred_succ,
                                           bool show_notes, Activity const* activity,
                                           ReportColumns const& columns) const
{
    auto const layout = project.getActiveLayout();
    std::shared_ptr<Storepoint> const& storepoint = layout->getActiveStorepoint();
    out << L"<tr>";
    for (auto const& column : columns) {
        out << L"<td>";
        append_html_escaped(out, column.first->getCell(activity, storepoint, layout).text);
        out << L"</td>";
    }
    if (!pred_succ) {
        out << L"</tr>\n";
    } else {
        // The activity's own row fills the four relationship cells with dashes. Each relationship
        // follows on a row of its own, behind one empty cell as wide as the chosen columns: two
        // predecessors and one successor make three more rows.
        out << L"<td>---</td><td>---</td><td>---</td><td>---</td></tr>\n";
        ActivityManager const& manager = *storepoint->activityManager();
        for (Relationship const& r : manager.getActivityPredecessorRelationships(activity)) {
            out << span(columns.size()) << L"></td><td>" << QuorvalHtmlEscape(r.getPredecessor()->getId())
                << L"</td><td></td><td>" << QuorvalHtmlEscape(r.typeToStringCode()) << L"</td><td>"
                << r.getLag().count << L"</td></tr>\n";
        }
        // The same layout as for predecessors, but the id stands in the second of the four cells,
        // under Succ.
        for (Relationship const& r : manager.getActivitySuccessorRelationships(activity)) {
            out << span(columns.size()) << L"></td><td></td><td>" << QuorvalHtmlEscape(r.getSuccessor()->getId())
                << L"</td><td>" << QuorvalHtmlEscape(r.typeToStringCode()) << L"</td><td>" << r.getLag().count
                << L"</td></tr>\n";
        }
    }
    // The notes are escaped before their line breaks become markup; the other way round the break
    // tags would be escaped and show as text.
    if (show_notes)
        out << span(columns.size()) << L">" << QuorvalNL2BR(QuorvalHtmlEscape(activity->getNotes()))
            << L"</td></tr>\n";
}
