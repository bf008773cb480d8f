/*
 * Builds three HTML tables for report templates: activity codes, CPM checker results with their
 * explanations, and cost accounts. The engine calls Modify when it reaches a marker, and emitTable
 * finds the template being rendered through the static pointer in ReportTemplate. The table is
 * built completely as wide text and only then emitted as UTF-8, so an exception on the way leaves
 * no fragment in the output. Project texts are escaped here while the markup is put together.
 */
#include <algorithm>
#include <array>
#include <exception>
#include <map>

#include <glog/logging.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "reports/reportmodifiers.h"
#include "reports/reporttemplate.h"
#include "reports/reporttemplateoptions.h"
#include "reports/reporttext.h"

// The engine is given the addresses of these objects and not copies, so they have to live as long
// as it may expand a template.
ActivityCodeTableModifier g_activity_code_table_modifier;
CPMCheckerTableModifier g_cpm_checker_table_modifier;
CostAccountTableModifier g_cost_account_table_modifier;

namespace {

wxString const modifierTableOpening = "<table width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"1\">\n";

// columns must equal the number of heading cells, or the line does not match the width of the
// table.
wxString separator(size_t columns)
{
    return wxString::Format("<tr><td colspan=\"%zu\" bgcolor=\"#000000\"></td></tr>\n", columns);
}

// Throws instead of returning null, and emitTable turns the exception into a failed table. Within
// render, fill_dictionary has already made the same check before the expansion starts.
ActivityManager const& activeManager(ProjectManager const& project)
{
    auto const layout = project.getActiveLayout();
    if (!layout || layout->SP() == nullptr)
        throw std::runtime_error("the project has no active storepoint");
    return *layout->SP()->activityManager();
}

// Runs one table for the template being rendered; a failure is handed to the template, which reports it
// once the engine returns, instead of leaving a half-written table in a report that looks complete.
template <typename Build>
void emitTable(ctemplate::ExpandEmitter* outbuf, char const* what, Build&& build)
{
    ReportTemplate* report = ReportTemplate::m_template_being_rendered;
    // Without a rendering under way, or without a project, the marker expands to nothing and no
    // error is recorded.
    if (report == nullptr || report->project() == nullptr)
        return;
    try {
        // build runs to its end before Emit is called, so the engine receives the whole table or
        // none of it.
        outbuf->Emit(report_utf8(build(*report)));
    } catch (std::exception const& e) {
        LOG(ERROR) << "The " << what << " of the report failed: " << e.what();
        // The exception ends here so that it does not pass through the engine's code; render
        // throws the recorded message later.
        report->table_failed(wxString("The ") + what + " could not be written: " + wxString::FromUTF8(e.what()));
    }
}

} // namespace

// ---- Activity codes

void ActivityCodeTableModifier::Modify(char const*, size_t, ctemplate::PerExpandData const*,
                                       ctemplate::ExpandEmitter* outbuf, std::string const& arg) const
{
    // The marker's own value is ignored, as the table comes from the project alone.
    emitTable(outbuf, "activity-code table", [&](ReportTemplate& report) {
        ReportTemplateOptions const options(wxString::FromUTF8(arg.c_str()));
        return table(*report.project());
    });
}

wxString ActivityCodeTableModifier::table(ProjectManager const& project) const
{
    ActivityManager const& manager = activeManager(project);
    std::vector<wxString> names;
    ActivityManager::CodeOrdering values;
    // Fills both containers: names decides the order of the codes, values holds the list of values
    // for each name.
    manager.getActivityCodes(names, values);

    wxString out = modifierTableOpening;
    out << "<tr><td><b>Code</b></td><td><b>Value</b></td><td><b>Assigned Activities</b></td></tr>\n"
        << separator(3);
    if (names.empty())
        out << "<tr><td colspan=\"3\">No activity codes found for this report.</td></tr>\n";
    for (wxString const& name : names) {
        std::vector<wxString> const& codeValues = values[name];
        // The code's name stands in one cell that spans all its values, so only the first row
        // carries it. A code with three values gives a cell with rowspan 3 and two cells in each
        // of the three rows; a code without values gives no row.
        bool first = true;
        for (wxString const& value : codeValues) {
            out << "<tr>";
            if (first)
                out << "<td valign=\"top\" rowspan=\"" << codeValues.size() << "\">" << QuorvalHtmlEscape(name)
                    << "</td>";
            first = false;
            // Counts the activities that carry this very pair of code and value, so one activity
            // can count under several codes.
            out << "<td>" << QuorvalHtmlEscape(value) << "</td><td>"
                << manager.getMatchingCodedActivities(std::make_pair(name, value)).size() << "</td></tr>\n";
        }
    }
    out << "</table>\n";
    return out;
}

// ---- CPM checker

void CPMCheckerTableModifier::Modify(char const*, size_t, ctemplate::PerExpandData const*,
                                     ctemplate::ExpandEmitter* outbuf, std::string const& arg) const
{
    emitTable(outbuf, "CPM checker table", [&](ReportTemplate& report) {
        ReportTemplateOptions const options(wxString::FromUTF8(arg.c_str()));
        return table(*report.project());
    });
}

// The run date decides first: before the checker has run, the stored result means nothing and is
// reported as unknown.
wxString CPMCheckerTableModifier::result_string(ProjectManager const& project, CPMResultType result)
{
    if (const_cast<ProjectManager&>(project).getCPMResults().m_date.is_not_a_date_time())
        return "Unknown";
    switch (result) {
    case CPMResultType::Explained:
        return "Passed with Explanations";
    case CPMResultType::Passed:
        return "Passed";
    case CPMResultType::Failed:
        return "Failed";
    }
    // Reached by a value that is none of the three cases.
    return "Unknown";
}

// For the overall verdict, which fill_dictionary puts in the dictionary. A bool cannot carry the
// "Passed with Explanations" of the single checks.
wxString CPMCheckerTableModifier::result_string(ProjectManager const& project, bool passed)
{
    if (const_cast<ProjectManager&>(project).getCPMResults().m_date.is_not_a_date_time())
        return "Unknown";
    return passed ? "Passed" : "Failed";
}

// Writes the limits and results first and the explanations after them. The result column reads
// "Unknown" throughout until the checker has run.
wxString CPMCheckerTableModifier::table(ProjectManager const& project) const
{
    CPMResults const& results = const_cast<ProjectManager&>(project).getCPMResults();
    // Until the checker has run, the limits shown are the defaults.
    CPMParams const params = results.m_date.is_not_a_date_time() ? CPMParams() : results.m_params;
    wxString out = modifierTableOpening;
    out << "<tr><td><b>Parameter</b></td><td><b>Limit</b></td><td><b>Result</b></td></tr>\n" << separator(3);
    struct Row {
        char const* parameter;
        wxString limit;
        CPMResultType result;
    };
    // Percent Critical is the one limit given as a range: a minimum of 5 and a maximum of 15 are
    // shown as 5-15%. The other rows show a single number.
    Row const rows[] = {
        {"Open Starts", wxString::Format("%d", params.m_openStarts), results.m_openStarts},
        {"Open Finishes", wxString::Format("%d", params.m_openFinishes), results.m_openFinishes},
        {"Excessive Free Float", wxString::Format("%d", params.m_excessFreeFloat), results.m_excessFreeFloat},
        {"Excessive Total Float", wxString::Format("%d", params.m_excessTotalFloat), results.m_excessTotalFloat},
        {"Excessive Duration", wxString::Format("%d", params.m_excessDuration), results.m_excessDuration},
        {"Excessive Lag", wxString::Format("%d", params.m_excessLag), results.m_excessLag},
        {"Constraints", wxString::Format("%d", params.m_constraints), results.m_constraints},
        {"Percent Critical",
         wxString::Format("%d-%d%%", params.m_minimumPercentCritical, params.m_maximumPercentCritical),
         results.m_percentCritical},
    };
    for (Row const& row : rows)
        out << "<tr><td>" << row.parameter << "</td><td>" << row.limit << "</td><td>"
            << result_string(project, row.result) << "</td></tr>\n";
    out << "</table><p>\n\n<font size=\"+1\"><b>Explanations</b></font><p>\n\n";

    auto const combined = activeManager(project).getCombinedExplanations();
    if (combined.empty())
        out << "No explanations found.\n\n";
    // The combined table is hashed: each kind is listed by activity ID so that a report reads the same on
    // every run.
    std::map<int, std::vector<std::pair<Activity const*, Explanation>>> byType;
    for (auto const& entry : combined) {
        // Types outside 1 to 7 have no heading below and are left out. If only such types exist,
        // the section stays blank, because the "No explanations" line depends on the unfiltered
        // table.
        int const type = entry.second.m_type;
        if (type >= 1 && type <= 7)
            byType[type].emplace_back(entry.first, entry.second);
    }
    for (auto& kind : byType) {
        // One activity can have several explanations of a kind, so the text decides between equal
        // IDs.
        std::stable_sort(kind.second.begin(), kind.second.end(), [](auto const& a, auto const& b) {
            if (a.first->getId() != b.first->getId())
                return a.first->getId() < b.first->getId();
            return a.second.m_text < b.second.m_text;
        });
    }
    // Follows the order of the result rows above, not that of the type numbers. Percent Critical
    // has no entry, as it has no explanation type here. A new type needs an entry here and a wider
    // range in the filter above.
    std::pair<int, char const*> const order[] = {{1, "Open Start"},
                                                 {2, "Open Finish"},
                                                 {6, "Excessive Free Float"},
                                                 {5, "Excessive Total Float"},
                                                 {3, "Excessive Duration"},
                                                 {4, "Excessive Lag"},
                                                 {7, "Constraint"}};
    // Indexing adds an empty list for a kind that does not occur, and print_explanations writes
    // nothing for it.
    for (auto const& kind : order)
        print_explanations(out, kind.second, byType[kind.first]);
    return out;
}

// The heading is written without escaping, so it must be fixed text that is already valid HTML,
// like the labels passed by table.
void CPMCheckerTableModifier::print_explanations(
    wxString& out, wxString const& heading,
    std::vector<std::pair<Activity const*, Explanation>> const& explanations) const
{
    for (auto const& entry : explanations) {
        out << "<b>" << heading << " - " << QuorvalHtmlEscape(entry.first->getId()) << " ("
            << (entry.second.m_inUse ? "In Use" : "Not in Use") << ")</b><br>\n"
            << QuorvalNL2BR(QuorvalHtmlEscape(entry.second.m_text)) << "<p>\n";
    }
}

// ---- Cost accounts

void CostAccountTableModifier::Modify(char const*, size_t, ctemplate::PerExpandData const*,
                                      ctemplate::ExpandEmitter* outbuf, std::string const& arg) const
{
    // Passes the raw option text on, since table needs it to choose the columns.
    emitTable(outbuf, "cost-account table", [&](ReportTemplate& report) {
        return table(*report.project(), wxString::FromUTF8(arg.c_str()));
    });
}

// The match is exact and case-sensitive, so "Budget" gives Unknown. A new column needs a keyword
// here, a label in default_column_label and a case in print_account.
CostAccountTableModifier::ColumnType CostAccountTableModifier::keyword_to_type(wxString const& keyword) const
{
    static std::pair<char const*, ColumnType> const keywords[] = {
        {"name", Name},
        {"budget", Budget},
        {"billed", Billed},
        {"budget-remaining", BudgetRemaining},
        {"est-remaining-cost", EstRemainingCost},
        {"est-total-cost", EstTotalCost},
        {"est-total-variance", EstTotalVariance},
    };
    for (auto const& entry : keywords) {
        if (keyword == entry.first)
            return entry.second;
    }
    return Unknown;
}

// An unknown keyword gets an empty label, so its column has a blank heading unless the template
// supplies a text.
wxString CostAccountTableModifier::default_column_label(ColumnType type) const
{
    switch (type) {
    case Name:
        return "Account Name";
    case Budget:
        return "Budget";
    case Billed:
        return "Billed";
    case BudgetRemaining:
        return "Budget Remaining";
    case EstRemainingCost:
        return "Est. Remaining Cost";
    case EstTotalCost:
        return "Est. Total Cost";
    case EstTotalVariance:
        return "Est. Total Variance";
    case Unknown:
        break;
    }
    return wxString();
}

// The account name is always the first column and the options add to it: "=columns[budget,
// billed]" gives three columns. An option text that cannot be parsed gives no settings, which
// leaves the names alone.
wxString CostAccountTableModifier::table(ProjectManager const& project, wxString const& arg) const
{
    ReportTemplateOptions const options(arg);
    Columns columns;
    for (wxString const& entry : options.settings("columns")) {
        auto const parts = splitColumnEntry(entry);
        ColumnType const type = keyword_to_type(parts.first);
        // A label written in the template replaces the default. Unknown keywords are added as
        // well, so that the headings match the cells of print_account in number.
        columns.emplace_back(type, parts.second.empty() ? default_column_label(type) : parts.second);
    }
    wxString out = modifierTableOpening;
    out << "<tr><td><b>Account Name</b></td>";
    for (auto const& column : columns)
        out << "<td><b>" << QuorvalHtmlEscape(column.second) << "</b></td>";
    // One more than the chosen columns, for the fixed name column; the row for a missing root
    // account uses the same count.
    out << "</tr>\n" << separator(columns.size() + 1);
    auto const& root = activeManager(project).getRootCostAccount();
    if (!print_account(out, project, root.get(), columns, options, 0))
        out << wxString::Format("<tr><td colspan=\"%zu\">", columns.size() + 1)
            << "No cost accounts found for this report.</td></tr>\n";
    out << "</table>\n";
    return out;
}

// Writes one row for the account and one for each account below it, parents before children. depth
// is the indentation level of the first row. Returns false, with nothing written, only when there
// is no account to start from.
bool CostAccountTableModifier::print_account(wxString& out, ProjectManager const& project,
                                             CostAccount const* account, Columns const& columns,
                                             ReportTemplateOptions const& options, int depth) const
{
    if (account == nullptr)
        return false;
    // Walked with an explicit stack: a cost-account tree read from a file is not trusted to be shallow.
    std::vector<std::pair<CostAccount const*, int>> stack{{account, depth}};
    while (!stack.empty()) {
        CostAccount const* current = stack.back().first;
        // The level travels on the stack with the account, as there is no call depth to take it
        // from.
        int const level = stack.back().second;
        stack.pop_back();
        wxString indent;
        // Four non-breaking spaces a level, so an account two levels down starts with eight. The
        // indent is markup and must stay outside the escaping of the name.
        for (int i = 0; i < level; ++i)
            indent += "&nbsp;&nbsp;&nbsp;&nbsp;";
        out << "<tr><td>" << indent << QuorvalHtmlEscape(current->getName()) << "</td>";
        // Fetched once per account, because several columns are worked out from the same three
        // amounts.
        currency_t const budget = current->totalBudget();
        currency_t const billed = current->totalBilled();
        currency_t const remaining = current->totalRemainingBudget();
        for (auto const& column : columns) {
            // Every column gets a cell, so later cells stay under their headings: the name column repeats
            // the account's name and an unknown keyword stands empty.
            wxString text;
            switch (column.first) {
            case Unknown:
                break;
            case Name:
                text = current->getName();
                break;
            case Budget:
                text = formatMoney(budget, false);
                break;
            case Billed:
                text = formatMoney(billed, false);
                break;
            case BudgetRemaining:
                // Budget less billed, which differs from the estimated remaining cost. With budget
                // 100, billed 40 and remaining 70, this column shows 60 and the estimate 70.
                text = formatMoney(budget - billed, false);
                break;
            case EstRemainingCost:
                text = formatMoney(remaining, false);
                break;
            case EstTotalCost:
                text = formatMoney(billed + remaining, false);
                break;
            case EstTotalVariance:
                // With the same amounts the estimated total is 40 + 70 = 110 and the variance 100
                // - 110 = -10; a negative value means that the estimate exceeds the budget.
                text = formatMoney(budget - (billed + remaining), false);
                break;
            }
            out << "<td>" << QuorvalHtmlEscape(text) << "</td>";
        }
        out << "</tr>\n";
        auto const& children = current->children();
        // The stack hands back the last entry first, so the children go on in reverse to come out
        // in their own order. A root with A and B, where A holds A1, gives the rows root, A, A1,
        // B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // Null children are skipped here, so an entry taken from the stack can be dereferenced
            // without a test.
            if (*it)
                stack.emplace_back(it->get(), level + 1);
        }
    }
    (void)project;
    (void)options;
    return true;
}
