/*
 * Turns the active layout's schedule into the text of a Primavera XER file, one table after
 * another. The constructor files the activities into one WBS tree per project. writeXer then maps
 * activities to project nodes, works out the calendar days and calls the table writers, which fill
 * rows from those trees and from the storepoint. All rows draw their numbers from one shared
 * registry, so the order of the writers settles the numbering. The trees hold bare activity
 * pointers taken at construction, so the schedule must not gain or lose activities between making
 * the engine and writing.
 */
#include "exchange/xer/export_xer.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <map>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include <boost/optional.hpp>
#include <glog/logging.h>

#include "document/projectmanager.h"
#include "exchange/xer/filewrite.h"
#include "exchange/xer/xercolumns.h"
#include "exchange/xer/xeruserfields.h"
#include "exchangeoptions/exportproblems.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/scheduleprojects.h"
#include "model/storepoint.h"

namespace qvlexp {

// Trims both ends before the cut, so that leading spaces do not use up any of the twenty
// characters.
wxString defaultWbsShortName(wxString const& title)
{
    wxString shortName = title;
    shortName.Trim(true).Trim(false);
    shortName.Truncate(20);
    // The cut can fall just behind a space between words: "Harbour Bridge East Approach" becomes
    // "Harbour Bridge East " at twenty characters, and this trim brings it to nineteen.
    shortName.Trim(true);
    return shortName;
}

namespace {

wxString const wbsLevelPrefix = "WBS Level ";

// Looks at the prefix alone, so it also holds for names that wbsLevelDigit turns down, such as
// "WBS Level A". leftOutCode uses this wider test, while the choice of WBS levels uses the
// stricter one.
bool isWbsLevelCode(wxString const& name)
{
    return name.StartsWith(wbsLevelPrefix);
}

// The level of a code named exactly "WBS Level " and a number; -1 for any other name. A WBS of ten levels or
// more (which an import of a deep Primavera WBS makes) keeps its deeper levels.
int wbsLevelDigit(wxString const& name)
{
    // At least one and at most six characters may follow the prefix. The upper limit keeps the
    // number at 999999 or below, so the sum in the loop cannot overflow an int.
    if (name.length() <= wbsLevelPrefix.length() || name.length() > wbsLevelPrefix.length() + 6 ||
        !isWbsLevelCode(name)) {
        return -1;
    }
    int level = 0;
    for (std::size_t i = wbsLevelPrefix.length(); i < name.length(); ++i) {
        wxUniChar const c = name[i];
        if (c < '0' || c > '9') {
            return -1;
        }
        // For "WBS Level 12" the level goes from 0 to 1 and then to 1 * 10 + 2 = 12. Leading zeros
        // are accepted, so "WBS Level 02" gives 2.
        level = level * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return level;
}

// One band of the grouping: a code value under its parent band, its activities, and its child bands in the
// order of their values in the next level's code ("<unassigned>" and unknown values last).
struct Band {
    // Code and value stay empty in the top band, which stands for the project node itself.
    wxString code;
    wxString value;
    // Only the activities that end at this band; those filed deeper are held by the child bands
    // alone.
    std::vector<Activity const*> activities;
    // Held by pointer so that a Band obtained from child() stays where it is when this vector
    // grows.
    std::vector<std::unique_ptr<Band>> children;

    // Finds the child band with this code and value, or appends a new one, so children stand in
    // the order in which the activities first reach them until sortBands runs. Both parts must
    // match: the same value text under another code is a different band.
    Band* child(wxString const& childCode, wxString const& childValue)
    {
        for (auto const& c : children) {
            if (c->code == childCode && c->value == childValue) {
                return c.get();
            }
        }
        children.push_back(std::make_unique<Band>());
        children.back()->code = childCode;
        children.back()->value = childValue;
        return children.back().get();
    }
};

// The nodes breadth first: the project node, its children, then theirs, level by level.
std::vector<xer::WBSNode const*> breadthFirst(xer::WBSNode const* root)
{
    std::vector<xer::WBSNode const*> nodes{root};
    // The vector is its own queue: the size is read again on each pass, and the loop goes by index
    // because insert may move the elements and invalidate iterators. A root with children A and B,
    // where A has a child C, gives root, A, B, C.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes.insert(nodes.end(), nodes[i]->m_children.begin(), nodes[i]->m_children.end());
    }
    return nodes;
}

// Orders the children of a band and then those of each child, down to the leaves. The code of the
// first child decides which list of values gives the order.
void sortBands(Band& band, ActivityManager const& manager)
{
    if (band.children.empty()) {
        return;
    }
    wxString const& code = band.children.front()->code;
    // A code the manager does not know leaves order null; every child then gets the same position
    // and the stable sort changes nothing.
    ActivityCode const* order = manager.hasActivityCode(code) ? &manager.getActCode(code) : nullptr;
    auto position = [order](Band const& b) {
        // INT_MAX puts values missing from the code's list behind the listed ones. With positions
        // 2, unknown and 0 the bands come out as 0, 2, unknown.
        return order && order->hasValue(b.value) ? order->valuePosition(b.value) : INT_MAX;
    };
    // Stable, so several bands with unknown values keep the order in which they were made.
    std::stable_sort(band.children.begin(), band.children.end(),
                     [&](std::unique_ptr<Band> const& a, std::unique_ptr<Band> const& b) {
                         return position(*a) < position(*b);
                     });
    for (auto const& c : band.children) {
        sortBands(*c, manager);
    }
}

} // namespace

XerExportEngine::XerExportEngine(ProjectManager const* project, std::shared_ptr<ExportOptions> options)
    : ExportEngine(project, std::move(options))
{
    // A borrowed view of the options that m_options keeps alive; the cast gives null for options
    // of another class, which the next check turns into an exception.
    m_xerOptions = dynamic_cast<XerExportOptions*>(m_options.get());
    if (!m_xerOptions || m_xerOptions->format() != EXPORT_XER) {
        LOG(ERROR) << "Export failure: Could not get the export options";
        throw std::runtime_error("Export failure: Could not get the export options");
    }
    m_obs = std::make_unique<xer::OBSDummy>();
    // The names and the conversion are read here once. Changing the options after this has no
    // effect on the trees.
    std::vector<std::unique_ptr<xer::WBSNode>> roots = populateProjects(
        project, m_xerOptions->projectName, m_xerOptions->wbsShortName, m_xerOptions->codeConversion);
    m_wbsRoot = std::move(roots.front());
    for (std::size_t i = 1; i < roots.size(); ++i) {
        m_otherProjectRoots.push_back(std::move(roots[i]));
    }
    // A schedule of several projects can still give a single root, when one project claims every
    // activity. populateProjects sets a data date only on roots that stand for a project of the
    // schedule, so a real date there marks this case too.
    m_severalProjects = !m_otherProjectRoots.empty() || !m_wbsRoot->m_dataDate.is_special();
}

// The first root and then the others, in the order populateProjects made them. The PROJECT,
// SCHEDOPTIONS, PROJWBS and TASK writers all go through this list, so their rows follow the same
// project order. The engine keeps ownership of the nodes.
std::vector<xer::WBSNode const*> XerExportEngine::projectRoots() const
{
    std::vector<xer::WBSNode const*> roots{m_wbsRoot.get()};
    for (auto const& root : m_otherProjectRoots) {
        roots.push_back(root.get());
    }
    return roots;
}

// Reads the map that writeXer fills. The answer is null in a file of one project, for an activity
// outside the trees, and when a writer is called before writeXer has run.
xer::WBSNode const* XerExportEngine::projectNodeOf(Activity const* activity) const
{
    auto const found = m_activityProjects.find(activity);
    return found == m_activityProjects.end() ? nullptr : found->second;
}

// The ACTVTYPE, ACTVCODE and TASKACTV writers must all ask this same question; otherwise a value
// or an assignment could refer to a code type that has no row.
bool XerExportEngine::leftOutCode(wxString const& name) const
{
    if (isWbsLevelCode(name)) {
        return true;
    }
    if (!m_severalProjects) {
        return false;
    }
    // Project codes are dropped only in a file of several projects; in a file of one project they
    // are written like other codes.
    ScheduleProjects const& projects = storepoint()->activityManager()->scheduleProjects();
    return std::any_of(projects.begin(), projects.end(),
                       [&name](ScheduleProject const& project) { return project.code == name; });
}

XerExportEngine::~XerExportEngine() = default;

bool XerExportEngine::prepare()
{
    return chooseExportFile("Export XER File...", "XER Files|*.xer", ".xer", m_fileName);
}

bool XerExportEngine::run()
{
    if (m_fileName.empty()) {
        LOG(ERROR) << "Empty filename during XER export";
        return false;
    }
    // The whole text is built in memory before the file is touched, so an exception from one of
    // the writers leaves the disk as it was.
    std::ostringstream out;
    writeXer(out);
    xer::writeWholeFile(std::string(m_fileName.fn_str()), out.str());
    // Reached only when the file has been written, since a failed write throws. The flags name the
    // kinds of data to report as left out, and the held field types tell the report which
    // user-defined fields the file does carry.
    qvlexch::showExchangeProblems(
        "XER Export", qvlexch::writtenButNotHeld("XER"),
        qvlexch::leftOutOfFile(*storepoint()->activityManager(),
                               qvlexch::LeftOutResources | qvlexch::LeftOutCostAccounts |
                                   qvlexch::LeftOutUserDefinedValues | qvlexch::LeftOutNotes,
                               xer::heldUserFieldTypes()));
    return true;
}

// Looked up afresh on each call instead of being kept. It throws rather than returning null, so
// callers use the result without a check. populateWBS accepts a missing storepoint, so an engine
// can be made without one, but writeXer then ends here.
Storepoint* XerExportEngine::storepoint() const
{
    ProjectManager::LayoutPtr const layout = m_manager ? m_manager->getActiveLayout() : nullptr;
    Storepoint* storepoint = layout ? layout->SP() : nullptr;
    if (!storepoint) {
        throw std::runtime_error("Export failure: the active layout shows no storepoint");
    }
    return storepoint;
}

// The start of every row: the registry and the calendar days are the engine's own, passed by
// pointer, so the same object can be given the same number across tables. A row must not outlive
// the engine.
xer::Row XerExportEngine::row(int context) const
{
    xer::Row row;
    // The context is a set of bits naming the objects the row carries. Each writer sets the
    // members that go with its bits, so the two have to be changed together.
    row.m_context = context;
    row.m_registry = &m_ids;
    row.m_days = &m_days;
    return row;
}

namespace {

// The codes that become the levels of the WBS, in level order.
std::vector<CodeOptions> wbsLevels(LayoutData const& layout, XerCodeConversion conversion)
{
    std::vector<CodeOptions> levels;
    // Only level codes among the layout's code options count; its other codes are passed over
    // here.
    if (conversion == XER_WBS_FROM_LEVEL_CODES) {
        for (CodeOptions const& options : layout.getCodeOptions()) {
            if (wbsLevelDigit(options.code()) >= 0) {
                levels.push_back(options);
            }
        }
        // Sorted by number and not by name, as "WBS Level 10" would otherwise come before "WBS
        // Level 2".
        std::stable_sort(levels.begin(), levels.end(), [](CodeOptions const& a, CodeOptions const& b) {
            return wbsLevelDigit(a.code()) < wbsLevelDigit(b.code());
        });
    } else if (conversion == XER_WBS_FROM_LAYOUT_CODES) {
        levels = layout.getTrimmedCodeOptions();
    }
    // Any other conversion leaves the list empty, and projectTree then files every activity
    // directly on the project node.
    return levels;
}

// The value of the first level code that every one of the activities holds, when they all hold the same;
// none otherwise.
boost::optional<wxString> commonFirstLevelValue(ActivityManager const& manager,
                                                std::vector<CodeOptions> const& levels,
                                                std::vector<Activity const*> const& activities)
{
    // The first level has to be number 1 exactly. A list that starts at "WBS Level 2" or with an
    // ordinary code gives none, and so do an empty list and an empty set of activities, which also
    // makes the front() calls below valid.
    if (levels.empty() || wbsLevelDigit(levels.front().code()) != 1 || activities.empty()) {
        return boost::none;
    }
    wxString const first = levels.front().code();
    wxString const value = manager.getAssignedCodeValue(activities.front()->getId(), first);
    // Comparing each activity with the first one is enough to show that all agree; one different
    // value gives none.
    bool const shared = std::all_of(activities.begin(), activities.end(), [&](Activity const* activity) {
        return manager.getAssignedCodeValue(activity->getId(), first) == value;
    });
    return shared ? boost::make_optional(value) : boost::none;
}

// A project node and the WBS below it, with the activities filed by the level codes.
std::unique_ptr<xer::WBSNode> projectTree(LayoutData const& layout, ActivityManager const& manager,
                                          std::vector<CodeOptions> const& levels,
                                          std::vector<Activity const*> const& activities,
                                          wxString const& projectName, wxString const& wbsShortName)
{
    // Works in two steps: the activities are first sorted into nested bands, then the bands are
    // copied to WBS nodes. The bands are needed only inside this function.
    auto root = std::make_unique<xer::WBSNode>();
    root->m_shortName = wbsShortName.utf8_string();
    root->m_name = projectName.utf8_string();

    Band top;
    for (Activity const* activity : activities) {
        Band* band = &top;
        if (!levels.empty()) {
            for (auto const& [code, value] :
                 layout.getOrderedCodeAssignments(activity->getId(), levels, true)) {
                // Each value leads one band deeper, and a none value adds no band. An activity
                // with A on the first level, none on the second and C on the third is filed under
                // A and then C, without an empty node between them.
                if (value != ActivityCode::s_noneString) {
                    band = band->child(code, value);
                }
            }
        }
        // Each activity is added to exactly one band, the deepest it reached, so it later gets
        // exactly one TASK row.
        band->activities.push_back(activity);
    }
    // Has to come before the nodes are made, because their short names are their positions among
    // the sorted children.
    sortBands(top, manager);

    std::deque<std::pair<Band const*, xer::WBSNode*>> queue{{&top, root.get()}};
    while (!queue.empty()) {
        // Copied out of the queue, since pop_front destroys the front element.
        auto const [band, node] = queue.front();
        queue.pop_front();
        node->m_activities = band->activities;
        int k = 0;
        for (auto const& child : band->children) {
            auto* childNode = new xer::WBSNode;
            childNode->m_parent = node;
            // Counted anew under each parent: the third child of the project node is "3", and its
            // own first child is "1" again.
            childNode->m_shortName = std::to_string(++k);
            childNode->m_name = child->value.utf8_string();
            node->m_children.push_back(childNode);
            queue.emplace_back(child.get(), childNode);
        }
    }
    return root;
}

} // namespace

xer::WBSNode* XerExportEngine::populateWBS(ProjectManager const* project, wxString const& projectName,
                                           wxString const& wbsShortName, XerCodeConversion conversion)
{
    ProjectManager::LayoutPtr const layout = project ? project->getActiveLayout() : nullptr;
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    // Without a layout or storepoint the result is a lone project node with its two names and no
    // activities.
    if (!storepoint) {
        auto root = std::make_unique<xer::WBSNode>();
        root->m_shortName = wbsShortName.utf8_string();
        root->m_name = projectName.utf8_string();
        return root.release();
    }
    ActivityManager const& manager = *storepoint->activityManager();
    std::vector<CodeOptions> levels = wbsLevels(*layout, conversion);
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    // A schedule imported from XER holds the file's project node as the first level, with one value for
    // every activity; exported under a project node of that same name, it is that node, not a level of
    // its own below it, so that an export of an import of an export is the first export again.
    if (commonFirstLevelValue(manager, levels, activities) == projectName) {
        // The list cannot be empty here, because an empty one gives none and none equals no name.
        // If the export is named "Bridge" and all activities hold "Bridge" in "WBS Level 1", the
        // tree begins with the second level.
        levels.erase(levels.begin());
    }
    return projectTree(*layout, manager, levels, activities, projectName, wbsShortName).release();
}

std::vector<std::unique_ptr<xer::WBSNode>> XerExportEngine::populateProjects(ProjectManager const* project,
                                                                             wxString const& projectName,
                                                                             wxString const& wbsShortName,
                                                                             XerCodeConversion conversion)
{
    std::vector<std::unique_ptr<xer::WBSNode>> roots;
    ProjectManager::LayoutPtr const layout = project ? project->getActiveLayout() : nullptr;
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    // The ordinary case: one root from populateWBS, with no data date set on it.
    if (!storepoint || !storepoint->activityManager()->holdsSeveralProjects()) {
        roots.emplace_back(populateWBS(project, projectName, wbsShortName, conversion));
        return roots;
    }
    ActivityManager const& manager = *storepoint->activityManager();
    std::vector<CodeOptions> const levels = wbsLevels(*layout, conversion);
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    // Each activity goes with the first project that claims it, as the schedule runs it; those of none form a
    // project of the export's own name.
    std::unordered_map<Activity const*, std::size_t> const owner = manager.scheduleProjectMembership();
    ScheduleProjects const& projects = manager.scheduleProjects();
    // One list per project and a last one for activities without a project. With two projects the
    // lists are 0 and 1, and unclaimed activities go to list 2.
    std::vector<std::vector<Activity const*>> members(projects.size() + 1);
    for (Activity const* activity : all) {
        auto const found = owner.find(activity);
        members[found == owner.end() ? projects.size() : found->second].push_back(activity);
    }
    for (std::size_t p = 0; p <= projects.size(); ++p) {
        // A project without activities gets no root, and therefore no row in the PROJECT table.
        if (members[p].empty()) {
            continue;
        }
        bool const own = p < projects.size();
        // A copy for each project, since the first level may be dropped for one project and kept
        // for the next.
        std::vector<CodeOptions> projectLevels = levels;
        // The project node an import made the first level of each project's activities is that project's
        // node again.
        wxString name = own ? projects[p].name : projectName;
        boost::optional<wxString> const common = commonFirstLevelValue(manager, levels, members[p]);
        // A project of the schedule takes whatever real value its activities share as its name.
        // The group without a project does so only when the value is the export's own name;
        // otherwise the value stays a WBS level below it. Empty and unassigned values never become
        // a project name.
        if (common && !common->empty() && *common != ActivityCode::s_unassignedString &&
            (own || *common == projectName)) {
            name = *common;
            projectLevels.erase(projectLevels.begin());
        }
        // The short name stays that of the schedule's project even when the long name came from
        // the shared value: project "P1" whose activities all hold "Bridge" gets short name "P1"
        // and name "Bridge".
        roots.push_back(projectTree(*layout, manager, projectLevels, members[p], name,
                                    own ? projects[p].name : wbsShortName));
        if (own) {
            // The group without a project gets no date. The constructor relies on this to
            // recognise a file of several projects.
            roots.back()->m_dataDate = projects[p].dataDate;
        }
    }
    return roots;
}

// Prepares the activity map and the calendar days, then runs the writers. The preparation must
// come first: the rows take their project nodes from the map and a pointer to the days.
void XerExportEngine::writeXer(std::ostream& out)
{
    // An engine can write more than once, so entries from the last run are removed.
    m_activityProjects.clear();
    if (m_severalProjects) {
        for (xer::WBSNode const* root : projectRoots()) {
            for (xer::WBSNode const* node : breadthFirst(root)) {
                for (Activity const* activity : node->m_activities) {
                    m_activityProjects[activity] = root;
                }
            }
        }
    }
    // A calendar edited since the last export is worked out again.
    m_days = xer::CalendarDays(qvlexch::ClockCalendars(*storepoint()->activityManager()));
    m_days.add(nullptr);
    for (auto const& calendar : storepoint()->activityManager()->getCalendars())
        m_days.add(calendar.get());
    // The tables share one registry that hands out numbers as values are computed, so moving a
    // call can renumber the rows of the tables after it.
    writeHeader(out);
    writeCALENDAR(out);
    writePROJECT(out);
    writeSCHEDOPTIONS(out);
    writePROJWBS(out);
    writeTASK(out);
    writeTASKPRED(out);
    writeACTVTYPE(out);
    writeACTVCODE(out);
    writeTASKACTV(out);
    writeOBS(out);
    writeUDFTYPE(out);
    writeUDFVALUE(out);
    // The end marker of the XER format, written after the last table.
    out << "%E";
}

void XerExportEngine::writeHeader(std::ostream& out) const
{
    // The header is a single tab-separated line and not a table, so it is written straight to the
    // stream.
    out << "ERMHDR\t5.0.0\t" << xer::date_str(boost::posix_time::ptime(schedule::today()), false)
        << "\tProject\t" << xer::USER << "\tPrimavera Admin\tERPM\tPrmConvert\tUSD\n";
}

void XerExportEngine::writeCALENDAR(std::ostream& out) const
{
    using namespace xer::calendar;
    using C = xer::Column;
    xer::Table table("CALENDAR");
    table.addColumn(Id)
        .addColumn(DefaultFlag)
        .addColumn(ProjectId)
        .addColumn(Type)
        .addColumn(Name)
        .addColumn(DayHours)
        .addColumn(Data);
    Storepoint* const sp = storepoint();
    for (auto const& calendar : sp->activityManager()->getCalendars()) {
        xer::Row r = row(C::Calendar | C::Project | C::Storepoint);
        r.m_calendar = calendar;
        r.m_project = m_manager;
        // A calendar belongs to the whole schedule, not to one project; in a file of several
        // projects all calendars are numbered under the first.
        r.m_projectNode = projectNodeOf(m_wbsRoot.get());
        r.m_storepoint = sp;
        table.addRow(r);
    }
    out << table;
}

void XerExportEngine::writePROJECT(std::ostream& out) const
{
    using namespace xer::project;
    using C = xer::Column;
    xer::Table table("PROJECT");
    table.addColumn(Id)
        .addColumn(Flag)
        .addColumn(CriticalDurationHours)
        .addColumn(LastRecalculationDate)
        .addColumn(PlanStartDate)
        .addColumn(NameSeparatorCharacter)
        .addColumn(ShortName)
        .addColumn(CalendarId)
        .addColumn(LoadedScopeLevel);
    Storepoint* const sp = storepoint();
    for (xer::WBSNode const* root : projectRoots()) {
        xer::Row r = row(C::Project | C::Storepoint | C::Wbs | C::Calendar);
        r.m_project = m_manager;
        r.m_projectNode = projectNodeOf(root);
        r.m_storepoint = sp;
        // The root node stands for the project here, bringing its own names and data date to the
        // row.
        r.m_wbs = root;
        // The schedule has one default calendar, which every project row shares.
        r.m_calendar = sp->activityManager()->getDefaultCalendar();
        table.addRow(r);
    }
    out << table;
}

// The options the schedule is run with, one row per project as Primavera keeps them, so that the file
// reschedules as the schedule does. Numbered apart from the other objects: the numbers of the tables after
// it stay as they were.
void XerExportEngine::writeSCHEDOPTIONS(std::ostream& out) const
{
    using namespace xer::schedoptions;
    using C = xer::Column;
    xer::Table table("SCHEDOPTIONS");
    table.addColumn(Id).addColumn(ProjectId).addColumn(RetainedLogic).addColumn(ProgressOverride);
    int sequence = 0;
    for (xer::WBSNode const* root : projectRoots()) {
        xer::Row r = row(C::Project | C::Sequence);
        r.m_project = m_manager;
        r.m_projectNode = projectNodeOf(root);
        // A plain count in root order, so three projects get 1, 2 and 3 without taking numbers
        // from the registry.
        r.m_sequence = ++sequence;
        table.addRow(r);
    }
    out << table;
}

void XerExportEngine::writePROJWBS(std::ostream& out) const
{
    using namespace xer::wbs;
    using C = xer::Column;
    xer::Table table("PROJWBS");
    table.addColumn(Id)
        .addColumn(ProjectId)
        .addColumn(ObsId)
        .addColumn(ProjectNodeFlag)
        .addColumn(ParentId)
        .addColumn(SequenceNumber)
        .addColumn(ShortName)
        .addColumn(Name);
    for (xer::WBSNode const* root : projectRoots()) {
        // Breadth first puts every parent's row before the rows of its children.
        for (xer::WBSNode const* node : breadthFirst(root)) {
            xer::Row r = row(C::Project | C::Obs | C::Wbs);
            r.m_project = m_manager;
            r.m_projectNode = projectNodeOf(root);
            // All nodes point to the same OBS entry, the one that writeOBS writes.
            r.m_obs = m_obs.get();
            r.m_wbs = node;
            table.addRow(r);
        }
    }
    out << table;
}

void XerExportEngine::writeTASK(std::ostream& out) const
{
    using namespace xer::task;
    using C = xer::Column;
    xer::Table table("TASK");
    // The order of this list is the order of the columns in the table.
    for (xer::Column const* column : {&Id,
                                      &ProjectId,
                                      &WbsId,
                                      &CalendarId,
                                      &PhysicalCompletePercent,
                                      &PercentCompleteType,
                                      &Type,
                                      &DurationType,
                                      &StatusCode,
                                      &Code,
                                      &Name,
                                      &TotalFloatHours,
                                      &FreeFloatHours,
                                      &RemainingDurationHours,
                                      &TargetDurationHours,
                                      &ConstraintDate,
                                      &ActualStartDate,
                                      &ActualEndDate,
                                      &LateStartDate,
                                      &LateEndDate,
                                      &EarlyStartDate,
                                      &EarlyEndDate,
                                      &RemainingStartDate,
                                      &RemainingEndDate,
                                      &xer::task::ConstraintType}) {
        table.addColumn(*column);
    }
    ActivityManager const& manager = *storepoint()->activityManager();
    for (xer::WBSNode const* root : projectRoots()) {
        for (xer::WBSNode const* node : breadthFirst(root)) {
            // Tasks come from the trees and so follow the WBS order, not the order in which the
            // manager lists its activities.
            for (Activity const* activity : node->m_activities) {
                xer::Row r = row(C::Activity | C::Project | C::Wbs | C::Calendar);
                r.m_activity = activity;
                r.m_project = m_manager;
                r.m_projectNode = projectNodeOf(root);
                r.m_wbs = node;
                // The calendar of this activity, unlike the PROJECT rows, which carry the default
                // one.
                r.m_calendar = manager.assignedCalendar(activity);
                table.addRow(r);
            }
        }
    }
    out << table;
}

void XerExportEngine::writeTASKPRED(std::ostream& out) const
{
    using namespace xer::relationship;
    using C = xer::Column;
    xer::Table table("TASKPRED");
    table.addColumn(Id)
        .addColumn(TaskSuccessorId)
        .addColumn(TaskPredecessorId)
        .addColumn(SuccessorProjectId)
        .addColumn(PredecessorProjectId)
        .addColumn(Type)
        .addColumn(LagHours);
    Storepoint* const sp = storepoint();
    std::vector<Relationship> relationships;
    sp->activityManager()->getAllRelationships(relationships);
    for (Relationship const& relationship : relationships) {
        xer::Row r = row(C::Relationship | C::Project | C::Storepoint);
        r.m_relationship = relationship;
        r.m_project = m_manager;
        // The two ends are looked up separately because a relationship may join activities of
        // different projects. In a file of one project both are null.
        r.m_projectNode = projectNodeOf(relationship.m_successor);
        r.m_predecessorProjectNode = projectNodeOf(relationship.m_predecessor);
        r.m_storepoint = sp;
        table.addRow(r);
    }
    out << table;
}

void XerExportEngine::writeACTVTYPE(std::ostream& out) const
{
    using namespace xer::activitycode;
    using C = xer::Column;
    xer::Table table("ACTVTYPE");
    table.addColumn(Id)
        .addColumn(ShortLength)
        .addColumn(SequenceNumber)
        .addColumn(Type)
        .addColumn(xer::project::Id)
        .addColumn(WbsId)
        .addColumn(Scope);
    Storepoint* const sp = storepoint();
    // Numbered among the code types written: the WBS level codes that an import puts before a file's own
    // code types must not move them on the next export.
    int sequence = 0;
    for (auto const& code : sp->activityManager()->getActivityCodes()) {
        if (leftOutCode(code->getCode())) {
            continue;
        }
        // Counted after the check above: with the codes "WBS Level 1", "WBS Level 2", Area and
        // Phase, Area gets 1 and Phase gets 2.
        ++sequence;
        xer::Row r = row(C::Code | C::Project | C::Storepoint | C::Sequence);
        r.m_code = code.get();
        r.m_project = m_manager;
        // Code types serve the whole schedule, so like the calendars they are listed under the
        // first project.
        r.m_projectNode = projectNodeOf(m_wbsRoot.get());
        r.m_storepoint = sp;
        r.m_sequence = sequence;
        table.addRow(r);
    }
    out << table;
}

void XerExportEngine::writeACTVCODE(std::ostream& out) const
{
    using namespace xer::activitycode;
    using C = xer::Column;
    xer::Table table("ACTVCODE");
    table.addColumn(ValueId)
        .addColumn(ValueParentId)
        .addColumn(ValueCodeId)
        .addColumn(ValueName)
        .addColumn(ValueShortName)
        .addColumn(SequenceNumber);
    Storepoint* const sp = storepoint();
    for (auto const& code : sp->activityManager()->getActivityCodes()) {
        if (leftOutCode(code->getCode())) {
            continue;
        }
        // Starts again for each code, so the numbers give the order of the values within their own
        // code.
        int sequence = 0;
        for (wxString const& value : code->getValues()) {
            xer::Row r = row(C::Code | C::CodeValue | C::Storepoint | C::Sequence);
            r.m_code = code.get();
            // A value is identified by its code and its text together, as two codes may hold the
            // same text. writeTASKACTV builds the same pair, so its rows refer to the value listed
            // here.
            r.m_codeValue = std::make_tuple(code->getCode(), value);
            r.m_storepoint = sp;
            r.m_sequence = ++sequence;
            table.addRow(r);
        }
    }
    out << table;
}

void XerExportEngine::writeTASKACTV(std::ostream& out) const
{
    using C = xer::Column;
    xer::Table table("TASKACTV");
    table.addColumn(xer::task::Id)
        .addColumn(xer::activitycode::Id)
        .addColumn(xer::activitycode::ValueId)
        .addColumn(xer::project::Id);
    Storepoint* const sp = storepoint();
    ActivityManager const& manager = *sp->activityManager();
    std::vector<Activity const*> activities;
    manager.getAllActivities(activities);
    for (Activity const* activity : activities) {
        for (auto const& [code, value] : manager.getAssignedCodes(activity->getId())) {
            // An assignment may name a code the manager does not hold; it is skipped here, before
            // getActCode is asked for it.
            if (leftOutCode(code) || !manager.hasActivityCode(code)) {
                continue;
            }
            xer::Row r = row(C::Activity | C::Code | C::CodeValue | C::Storepoint | C::Project);
            r.m_activity = activity;
            r.m_code = &manager.getActCode(code);
            r.m_codeValue = std::make_tuple(code, value);
            r.m_storepoint = sp;
            r.m_project = m_manager;
            // The activity's own project, whereas the ACTVTYPE rows all carry the first one.
            r.m_projectNode = projectNodeOf(activity);
            table.addRow(r);
        }
    }
    out << table;
}

void XerExportEngine::writeOBS(std::ostream& out) const
{
    // The table has just one row, for the entry that every PROJWBS row refers to.
    xer::Table table("OBS");
    table.addColumn(xer::obs::Id);
    xer::Row r = row(xer::Column::Obs);
    r.m_obs = m_obs.get();
    table.addRow(r);
    out << table;
}

} // namespace qvlexp
