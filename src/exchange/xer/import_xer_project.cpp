/*
 * Turns the PROJECT, PROJWBS, CALENDAR and activity code tables of an XER file, loaded into the
 * SQLite database m_db, into the active layout and the model behind manager(). importProjectInfo
 * picks the main project, sets title and dates, and leaves the projects that hold activities and
 * their data dates in members that markProjects later turns into a code. importCalendars reads
 * base calendars before project calendars, because the latter look up their base in the maps the
 * first pass filled. importActivityCodes needs m_taskActivities filled beforehand, since it
 * attaches values to activities through it. In the WBS, calendar and code steps, a main query that
 * cannot be prepared ends the step with success, while an SQLite error among its rows gives false.
 */
#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>
#include <sqlite3.h>
#include <wx/filename.h>

#include "document/projectmanager.h"
#include "exchange/xer/import_xer.h"
#include "exchange/xer/sqlite.h"
#include "exchange/xer/xer.h"
#include "exchange/xer/xercalendar.h"
#include "exchange/xer/xerimportsupport.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/scheduleprojects.h"
#include "model/storepoint.h"

namespace qvlimp {

namespace pt = boost::posix_time;

namespace {

// Gives the calendar the work periods of its week where they are not the standard day that a calendar of
// whole working days stands for. Periods of its own replace those a base calendar lent it; a week with a
// period that runs past midnight, which a day's working times cannot hold, keeps whole days.
void keepWorkingTimes(schedule::Calendar& calendar, XerCalendar const& parsed,
                      std::vector<std::shared_ptr<schedule::NonWork>> const& lent)
{
    // Indexed like Boost's weekday numbers, Sunday being 0, which is also how importCalendarRows
    // turns a day index into a greg_weekday.
    std::array<schedule::DayWorkingTimes, 7> week;
    bool given = false;
    for (std::size_t day = 0; day < 7; ++day) {
        if (!parsed.m_workDays[day])
            continue;
        for (auto const& [from, to] : parsed.m_periods[day]) {
            // Leaving here is harmless to the calendar because nothing has been changed yet:
            // periods collected so far are only in the local week, and the lent parts are still in
            // place.
            if (from < 0)
                return;
            week[day].emplace_back(pt::minutes(from), pt::minutes(to));
            given = true;
        }
    }
    // A week without periods says nothing about hours, so the parts lent by the base calendar stay
    // in force.
    if (!given)
        return;
    // The lent parts go before the new ones come, or the calendar would carry the non-working
    // hours of both weeks. Both early returns lie above this point, so the calendar is changed
    // completely or not at all.
    for (auto const& part : lent)
        calendar.removeNonWork(part);
    schedule::DayWorkingTimes const standard = {
        {pt::hours(xer::WorkDayStartHour), pt::hours(xer::WorkDayLunchStartHour)},
        {pt::hours(xer::WorkDayLunchEndHour), pt::hours(xer::WorkDayEndHour)}};
    for (auto const& part : schedule::weekParts(week, standard))
        calendar.addNonWork(part);
}

pt::ptime todayMidnight()
{
    return pt::ptime(schedule::today());
}

// A date the step must have: the file's, or today at midnight with a warning when it is missing or
// unreadable.
pt::ptime projectDate(std::string const& text, char const* column)
{
    try {
        return xer::date_from_str(text);
    } catch (std::exception const&) {
        LOG(WARNING) << "XER import: PROJECT " << column << " '" << text << "' is not a date; today is used";
        return todayMidnight();
    }
}

// The working week of the project's own calendar, when the file names one that can be read.
boost::optional<XerCalendar> projectCalendar(sqlite3* db, std::string const& projectId)
{
    // Reads the calendar's own text without consulting a base calendar, since this runs apart from
    // the calendar import. A failed query, a missing row, a NULL text and a text that does not
    // parse all give none, which the callers hand on to dataDateDay as a null pointer.
    xer::Statement query(db, "SELECT CALENDAR.clndr_data FROM PROJECT JOIN CALENDAR ON CALENDAR.clndr_id = "
                             "PROJECT.clndr_id WHERE PROJECT.proj_id = ?;");
    if (!query.ok()) {
        return boost::none;
    }
    query.bindText(1, projectId);
    if (query.step() != SQLITE_ROW || query.isNull(0)) {
        return boost::none;
    }
    try {
        return parseXerCalendarData(query.text(0));
    } catch (std::exception const&) {
        return boost::none;
    }
}

void sqliteError()
{
    LOG(ERROR) << "SQLITE3 error";
}

} // namespace

// Finds the project whose IDs, title and dates the import takes, the one with the most activities,
// and lists in m_holdingProjects those with at least one. All three members are cleared first, so
// a repeated call starts afresh. With no project in either table, m_mainProject stays empty.
void XerImportEngine::chooseMainProject()
{
    m_mainProject.clear();
    m_projectShortNames.clear();
    m_holdingProjects.clear();
    // Activities per project, and the projects in the file's order (those of the TASK table after those of
    // the PROJECT table, for a file that lacks the latter).
    std::unordered_map<std::string, int> activities;
    std::vector<std::string> order;
    {
        xer::Statement counts(m_db, "SELECT proj_id, COUNT(*) FROM TASK WHERE proj_id IS NOT NULL "
                                    "GROUP BY proj_id ORDER BY MIN(rowid);");
        while (counts.ok() && counts.step() == SQLITE_ROW) {
            // Projects without activities get no entry here. The loops below rely on that to tell
            // them apart from projects that hold some.
            activities[counts.text(0)] = counts.integer(1);
        }
    }
    std::vector<std::string> projects;
    {
        xer::Statement names(m_db, "SELECT proj_id, proj_short_name FROM PROJECT ORDER BY rowid;");
        // Stands in when the first query cannot be prepared, for instance because PROJECT has no
        // proj_short_name column. The NULL keeps the short name at column 1, so one loop serves
        // both queries, and the name then becomes "P" followed by the id.
        xer::Statement ids(m_db, "SELECT proj_id, NULL FROM PROJECT ORDER BY rowid;");
        xer::Statement& query = names.ok() ? names : ids;
        while (query.ok() && query.step() == SQLITE_ROW) {
            std::string const id = query.text(0);
            std::string const shortName = query.text(1);
            m_projectShortNames[id] = shortName.empty() ? "P" + id : shortName;
            projects.push_back(id);
        }
    }
    {
        xer::Statement taskProjects(m_db,
                                    "SELECT proj_id FROM TASK WHERE proj_id IS NOT NULL GROUP BY proj_id "
                                    "ORDER BY MIN(rowid);");
        while (taskProjects.ok() && taskProjects.step() == SQLITE_ROW) {
            std::string const id = taskProjects.text(0);
            // emplace succeeds only for an id that PROJECT did not supply, so a project is never
            // listed twice and a short name already read is not overwritten.
            if (m_projectShortNames.emplace(id, "P" + id).second) {
                projects.push_back(id);
            }
        }
    }
    // Starting below zero lets a project without activities win when no project has any. The
    // strict comparison gives a tie to the earlier project: with counts 0, 40 and 40 in file
    // order, the second project is chosen.
    int most = -1;
    for (std::string const& id : projects) {
        int const count = activities.count(id) ? activities[id] : 0;
        if (count > most) {
            most = count;
            m_mainProject = id;
        }
    }
    int holding = 0;
    std::string others;
    for (std::string const& id : projects) {
        if (activities.count(id) == 0) {
            continue;
        }
        ++holding;
        // Kept in the order of the projects list, which readProjectDates and markProjects follow,
        // so the projects reach the model in file order.
        m_holdingProjects.push_back(id);
        if (id != m_mainProject) {
            others += (others.empty() ? "'" : ", '") + m_projectShortNames[id] + "' (" +
                      std::to_string(activities[id]) + " activities)";
        }
    }
    // A single holding project needs no message, as nothing is merged. The count in most belongs
    // to the main project, whose activities are not repeated among the others.
    if (holding > 1) {
        LOG(INFO) << "XER import: " << holding << " projects hold activities; IDs and title are those of '"
                  << m_projectShortNames[m_mainProject] << "' (" << most << " activities); the activities of "
                  << others << " are imported too, each project scheduled from its own data date";
    }
}

// Takes the main project's dates in and gives the earliest dates of all holding projects back
// through the same parameters, while m_projectDataDates keeps the date of each. With fewer than
// two holding projects the map stays empty, which tells markProjects that there is nothing to do.
void XerImportEngine::readProjectDates(pt::ptime& dataDate, pt::ptime& start)
{
    m_projectDataDates.clear();
    if (m_holdingProjects.size() < 2) {
        return;
    }
    // A project without dates of its own in the file schedules from those of the main project.
    pt::ptime const mainDate = dataDate;
    pt::ptime const mainStart = start;
    xer::Statement dates(m_db, "SELECT last_recalc_date, plan_start_date FROM PROJECT WHERE proj_id = ?1;");
    for (std::string const& id : m_holdingProjects) {
        pt::ptime own = mainDate;
        pt::ptime ownStart = mainStart;
        if (dates.ok()) {
            dates.bindText(1, id);
            if (dates.step() == SQLITE_ROW) {
                // The two dates are read in separate try blocks, so an unreadable data date does
                // not cost the project its start date. The initial value stays where reading
                // fails.
                try {
                    // Each project's data date is moved to a day by its own calendar, as
                    // importProjectInfo does for the main project, so the dates can be compared.
                    boost::optional<XerCalendar> const calendar = projectCalendar(m_db, id);
                    own = pt::ptime(dataDateDay(xer::date_from_str(dates.text(0)), calendar.get_ptr()));
                } catch (std::exception const&) {
                }
                try {
                    ownStart = xer::date_from_str(dates.text(1));
                } catch (std::exception const&) {
                }
            }
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // this must come before the next project's id is bound.
            dates.reset();
        }
        m_projectDataDates[id] = own;
        // With data dates of 10 March for the main project and 3 March for another, the schedule
        // gets 3 March, while the map still holds 10 March and 3 March for the two projects.
        dataDate = std::min(dataDate, own);
        start = std::min(start, ownStart);
    }
}

// Gives the activities of a multi-project file a code that says which project they belong to, and
// registers the projects with that code, its value and their own data dates. The members pair a
// project id with an activity's slot. It must run after readProjectDates, whose map it reads, and
// after the activities have slots.
void XerImportEngine::markProjects(
    std::vector<std::pair<std::string, CodeAssignmentTable::Slot>> const& members)
{
    if (m_projectDataDates.empty()) {
        return;
    }
    ActivityManager& am = manager();
    // A code of its own, whose name neither the schedule nor the file's code types use.
    auto const fileHasCodeType = [this](wxString const& name) {
        xer::Statement types(m_db, "SELECT 1 FROM ACTVTYPE WHERE actv_code_type = ?1;");
        // Without a code type table in the file, no later code type can clash with the name.
        if (!types.ok()) {
            return false;
        }
        types.bindText(1, name.utf8_string());
        return types.step() == SQLITE_ROW;
    };
    // Tries "XER Project", then "XER Project 2", "XER Project 3" and so on. Checking the file's
    // types as well matters because importActivityCodes reuses an existing code of the same name,
    // which would mix the file's values with the project values.
    wxString code = "XER Project";
    for (int n = 2; am.hasActivityCode(code) || fileHasCodeType(code); ++n) {
        code = wxString::Format("XER Project %d", n);
    }
    if (!am.addNewCode(code)) {
        LOG(WARNING) << "XER import: no code for the projects; all are scheduled from one data date";
        return;
    }
    std::unordered_map<std::string, wxString> values;
    ScheduleProjects projects;
    for (std::string const& id : m_holdingProjects) {
        wxString const name = xer::fromXerText(m_projectShortNames[id]);
        wxString value = name;
        if (!am.addNewValue(code, value)) {
            // Projects may share a short name but need distinct values to be told apart: a second
            // "Plant" with id 102 gets the value "Plant (102)". The ScheduleProject still carries
            // the plain name.
            value += " (" + wxString::FromUTF8(id) + ")";
            if (!am.addNewValue(code, value)) {
                // A project whose value is refused twice is neither registered nor entered in
                // values, so the last loop leaves its activities without the code.
                continue;
            }
        }
        projects.push_back(ScheduleProject{name, code, value, m_projectDataDates[id]});
        values[id] = value;
    }
    am.setScheduleProjects(std::move(projects));
    std::unordered_map<std::string, std::vector<CodeAssignmentTable::Slot>> groups;
    // Grouped first so that each project needs a single assignCode call for all its activities.
    for (auto const& [project, member] : members) {
        groups[project].push_back(member);
    }
    for (std::string const& id : m_holdingProjects) {
        auto const value = values.find(id);
        auto const group = groups.find(id);
        // Skips a project that got no value above, and one for which members has no slot.
        if (value != values.end() && group != groups.end()) {
            am.assignCode(group->second, code, value->second);
        }
    }
}

// Sets title, project start, data dates and the out-of-sequence option of the layout.
// chooseMainProject has to run before the main query is bound, and readProjectDates before the
// dates are stored, because it may move both to an earlier project's. It returns true on every
// path, so missing project data does not stop the import.
bool XerImportEngine::importProjectInfo()
{
    ProjectManager::LayoutPtr const layout = m_manager->getActiveLayout();
    layout->schedulingOptions().method = SchedulingMethod::StatusOnCurrent;
    layout->setModified(true);
    Storepoint* const storepoint = layout->SP();
    chooseMainProject();

    // The project whose activities are imported gives the dates; its project node, where it has one, the
    // title.
    xer::Statement main(m_db, "SELECT last_recalc_date, plan_start_date, wbs_name, proj_id FROM PROJECT "
                              "JOIN PROJWBS USING(proj_id) WHERE proj_id = ?1 "
                              "ORDER BY PROJWBS.proj_node_flag = 'Y' DESC;");
    // The join drops a project without WBS rows, so the main project may give no row at all. Then
    // the first joined row of any project supplies title and dates.
    xer::Statement any(m_db, "SELECT last_recalc_date, plan_start_date, wbs_name, proj_id FROM PROJECT "
                             "JOIN PROJWBS USING(proj_id);");
    bool useMain = false;
    if (main.ok()) {
        main.bindText(1, m_mainProject);
        useMain = main.step() == SQLITE_ROW;
    }
    xer::Statement& query = useMain ? main : any;
    // Reached when neither query can be prepared, for example without a PROJECT or PROJWBS table.
    // The title is then fixed and the dates are today's.
    if (!query.ok()) {
        m_manager->m_title = "XER import";
        m_manager->m_description = "XER import from " + wxFileName(m_fileName).GetFullName();
        storepoint->setProjectStart(todayMidnight());
        storepoint->setDataDate(todayMidnight());
        storepoint->setProposedDataDate(todayMidnight());
        return true;
    }
    // The main query already stands on its row from the step above, and stepping it again would
    // move past the project node. Only the fallback query still needs its first step; if it has no
    // row, title and dates stay as they were.
    if (!useMain && query.step() != SQLITE_ROW) {
        return true;
    }
    pt::ptime const recalculated = projectDate(query.text(0), "last_recalc_date");
    pt::ptime const planned = projectDate(query.text(1), "plan_start_date");
    wxString const name = xer::fromXerText(query.text(2));
    // The storepoint keeps the data date as a day: one whose working hours were over at the time Primavera
    // scheduled (17:00 on an 8 to 17 calendar) is the next day, where the remaining work starts.
    boost::optional<XerCalendar> const calendar = projectCalendar(m_db, query.text(3));
    pt::ptime dataDate(dataDateDay(recalculated, calendar.get_ptr()));
    // Several projects: the schedule starts with the earliest of them, and each keeps its own data date.
    pt::ptime start = planned;
    readProjectDates(dataDate, start);
    m_manager->m_title = name;
    m_manager->m_description = name;
    storepoint->setProjectStart(start);
    storepoint->setDataDate(dataDate);
    storepoint->setProposedDataDate(dataDate);
    // Rescheduling here treats out-of-sequence progress as Primavera was told to.
    xer::Statement options(m_db, "SELECT sched_progress_override FROM SCHEDOPTIONS WHERE proj_id = ?;");
    // Without the table or a row for the project, the layout keeps the setting it had. With a row,
    // "Y" gives progress override and any other value retained logic.
    if (options.ok()) {
        options.bindText(1, query.text(3));
        if (options.step() == SQLITE_ROW) {
            layout->schedulingOptions().outOfSequenceLogic = options.view(0) == "Y"
                                                                 ? OutOfSequenceLogic::ProgressOverride
                                                                 : OutOfSequenceLogic::RetainedLogic;
        }
    }
    return true;
}

// Walks the WBS trees from their project nodes and gives each node a value in the code of its
// depth, "WBS Level 1" being the top. m_wbsCodes receives the code and value of a node and
// m_wbsAncestors the nodes above it. Branches that no project node leads to are picked up
// afterwards.
bool XerImportEngine::importWbs()
{
    // Descending, because pending is emptied from its back: roots with seq_num 10 and 20 are
    // pushed as 20, 10, so 10 is taken first and its whole subtree is walked before 20. The
    // children are sorted the same way for the same reason.
    xer::Statement roots(
        m_db, "SELECT wbs_id, wbs_name FROM PROJWBS WHERE proj_node_flag='Y' ORDER BY seq_num DESC;");
    if (!roots.ok()) {
        // m_hasWbsTable keeps its value here and is set just below only once PROJWBS could be
        // queried.
        return true;
    }
    m_hasWbsTable = true;
    // Node id, name and depth of the nodes still to be walked.
    std::deque<std::tuple<unsigned, wxString, int>> pending;
    int rc = 0;
    while ((rc = roots.step()) == SQLITE_ROW) {
        boost::optional<std::uint32_t> const id = xer::parseUnsigned(roots.text(0));
        if (!id) {
            LOG(WARNING) << "XER import: PROJWBS row with wbs_id '" << roots.text(0) << "' skipped";
            m_notices.add("PROJWBS: WBS nodes left out (wbs_id is not a number)", roots.text(1));
            continue;
        }
        pending.emplace_back(*id, xer::fromXerText(roots.text(1)), 1);
    }
    if (rc != SQLITE_DONE) {
        sqliteError();
        return false;
    }

    ActivityManager& am = manager();
    std::unordered_map<unsigned, unsigned> parents;
    // Each node asks for its children: without an index every node would read the whole table.
    xer::execute(m_db, "CREATE INDEX IF NOT EXISTS quorval_projwbs_parent ON PROJWBS (parent_wbs_id);");
    xer::Statement children(m_db, "SELECT wbs_id, wbs_name FROM PROJWBS WHERE parent_wbs_id=?1 "
                                  "ORDER BY seq_num DESC, wbs_id DESC;");
    // Empties pending depth first, adding the children of each node as it goes, and returns false
    // on an SQLite error. It is called again for each detached branch, with m_wbsCodes carrying
    // over what earlier calls have walked.
    auto walk = [&]() {
        while (!pending.empty()) {
            auto const [id, name, level] = pending.back();
            pending.pop_back();
            // A node reached twice (a cycle or a repeated id in the file) is walked once.
            if (m_wbsCodes.count(id) != 0) {
                continue;
            }
            wxString const code = wxString::Format("WBS Level %d", level);
            // Called for each node, though the code is new just for the first node at its depth,
            // so the result is not looked at.
            am.addNewCode(code);
            am.addNewValue(code, name);
            // Serves both as the result and as the record of visited nodes. Nodes of one depth
            // with the same name get the same code and value pair.
            m_wbsCodes[id] = std::make_pair(code, name);

            children.bindText(1, std::to_string(id));
            while ((rc = children.step()) == SQLITE_ROW) {
                boost::optional<std::uint32_t> const child = xer::parseUnsigned(children.text(0));
                if (!child) {
                    LOG(WARNING) << "XER import: PROJWBS row with wbs_id '" << children.text(0)
                                 << "' skipped";
                    m_notices.add("PROJWBS: WBS nodes left out (wbs_id is not a number)", children.text(1));
                    continue;
                }
                // A child already walked is left out of parents too, so a link that closes a cycle
                // is not recorded as a parent.
                if (m_wbsCodes.count(*child) != 0) {
                    continue;
                }
                pending.emplace_back(*child, xer::fromXerText(children.text(1)), level + 1);
                // emplace keeps the first parent found, so a node has one way up even if its id is
                // repeated under several parents.
                parents.emplace(*child, id);
            }
            // Comes before the error check and before the next node, whose id could not be bound
            // to a statement still in progress.
            children.reset();
            if (rc != SQLITE_DONE) {
                sqliteError();
                return false;
            }
        }
        return true;
    };
    if (!walk()) {
        return false;
    }

    // Nodes that no walk from a project node reached (their parent is not in the file, or their parents
    // form a cycle) would lose their activities: each such branch is taken from its topmost node, or from
    // the first node of its cycle, as a node of the top level.
    std::unordered_map<unsigned, std::pair<boost::optional<unsigned>, wxString>> all;
    std::vector<unsigned> fileOrder;
    {
        xer::Statement everyNode(m_db, "SELECT wbs_id, parent_wbs_id, wbs_name FROM PROJWBS "
                                       "ORDER BY seq_num ASC, wbs_id ASC;");
        while ((rc = everyNode.step()) == SQLITE_ROW) {
            boost::optional<std::uint32_t> const id = xer::parseUnsigned(everyNode.view(0));
            // The first row of a repeated id counts. A parent that is not a number is stored as
            // none, which makes the node the top of its branch.
            if (id && all.count(*id) == 0) {
                boost::optional<unsigned> parent;
                if (boost::optional<std::uint32_t> const up = xer::parseUnsigned(everyNode.view(1))) {
                    parent = *up;
                }
                all.emplace(*id, std::make_pair(parent, xer::fromXerText(everyNode.view(2))));
                fileOrder.push_back(*id);
            }
        }
    }
    for (unsigned const node : fileOrder) {
        // The walk from one detached node usually covers others of its branch, which are then
        // skipped here when their turn comes.
        if (m_wbsCodes.count(node) != 0) {
            continue;
        }
        unsigned top = node;
        std::unordered_set<unsigned> seen{top};
        while (true) {
            auto const entry = all.find(top);
            boost::optional<unsigned> const parent = entry->second.first;
            // The climb ends when there is no parent, the parent has no row, it has been walked
            // already, or it was passed on this climb; the last case keeps a cycle from looping
            // forever. If node 5 has parent 6 and 6 has parent 99, which is not in the file, the
            // climb from 5 ends at 6: node 6 goes to level 1 and 5 to level 2.
            if (!parent || all.count(*parent) == 0 || m_wbsCodes.count(*parent) != 0 ||
                !seen.insert(*parent).second) {
                break;
            }
            top = *parent;
        }
        wxString const& name = all[top].second;
        m_notices.add("PROJWBS: WBS nodes under no project node (a parent not in the file, or a cycle of "
                      "parents) imported at the top level",
                      name.utf8_string());
        pending.emplace_back(top, name, 1);
        if (!walk()) {
            return false;
        }
    }

    for (auto const& entry : m_wbsCodes) {
        // The lookup creates the entry, so a top node gets an empty set. For node 3 under 2 under
        // 1, the loop collects 2 and 1. It stops if the way up returns to the node itself or to an
        // ancestor already collected.
        std::unordered_set<unsigned>& ancestors = m_wbsAncestors[entry.first];
        unsigned node = entry.first;
        for (auto up = parents.find(node); up != parents.end(); up = parents.find(node)) {
            node = up->second;
            if (node == entry.first || !ancestors.insert(node).second) {
                break;
            }
        }
    }
    return true;
}

// Reads the base calendars or the project calendars and adds them to the model. For later steps it
// records by id the model calendar, the parsed week and the hours per day from work periods. Call
// it for base calendars first: a project calendar copies its base's rules from m_calendars. A
// skipped row leaves no entry in these maps.
bool XerImportEngine::importCalendarRows(bool projectCalendars)
{
    ActivityManager& am = manager();
    // Rows without a type count as project calendars. The base query has no column 5, so
    // base_clndr_id may be read only when projectCalendars is true.
    xer::Statement rows(
        m_db, projectCalendars
                  ? "SELECT clndr_id, default_flag, clndr_name, clndr_data, day_hr_cnt, base_clndr_id "
                    "FROM CALENDAR WHERE clndr_type='CA_Project' OR clndr_type IS NULL;"
                  : "SELECT clndr_id, default_flag, clndr_name, clndr_data, day_hr_cnt "
                    "FROM CALENDAR WHERE clndr_type='CA_Base';");
    if (!rows.ok()) {
        return true;
    }
    bool first = true;
    int rc = 0;
    while ((rc = rows.step()) == SQLITE_ROW) {
        // The calendars already in the model are dropped only when a first base row has arrived,
        // so a file without base calendars does not clear them. The project pass must not clear,
        // or it would lose the base calendars just added.
        if (first && !projectCalendars) {
            am.clearCalendars();
        }
        first = false;
        boost::optional<std::uint32_t> const id = xer::parseUnsigned(rows.text(0));
        if (!id) {
            LOG(WARNING) << "XER import: CALENDAR row with clndr_id '" << rows.text(0) << "' skipped";
            m_notices.add("CALENDAR: calendars left out (clndr_id is not a number)", rows.text(2));
            continue;
        }
        std::string const name = rows.text(2);
        if (name.empty()) {
            LOG(WARNING) << "XER import: NULL calendar name column";
            m_notices.add("CALENDAR: calendars left out (no clndr_name)", "clndr_id " + rows.text(0));
            continue;
        }
        auto calendar = std::make_shared<schedule::Calendar>(xer::fromXerText(name).utf8_string());
        if (!am.addCalendar(calendar)) {
            // Primavera lets a project calendar bear a global calendar's name; the activities on each must
            // keep their own.
            std::string const renamed = calendar->name() + " (" + std::to_string(*id) + ")";
            // For example, a second "Standard" with id 42 becomes "Standard (42)". A new object is
            // built because the name is given at construction.
            calendar = std::make_shared<schedule::Calendar>(renamed);
            if (!am.addCalendar(calendar)) {
                LOG(WARNING) << "XER import: could not create calendar";
                m_notices.add("CALENDAR: calendars left out (the name is taken by an earlier calendar)",
                              name);
                continue;
            }
            m_notices.add("CALENDAR: calendars renamed (the name is taken by an earlier calendar)", renamed);
        }
        // Anything but "N", an empty flag included, makes this the default, and a later such row
        // takes over from an earlier one.
        if (rows.text(1) != "N") {
            am.setDefaultCalendar(calendar);
        }

        std::vector<std::shared_ptr<schedule::InternalWeekly>> copiedWeekly;
        std::vector<std::shared_ptr<schedule::NonWork>> copiedParts;
        // Primavera counts hours on the calendar's own working day: its work periods, else its base's.
        boost::optional<double> periodHours = boost::make_optional(false, 0.0);
        // The parsed weeks of this calendar and of its base. Which of them is kept in
        // m_xerCalendars is decided at the end of the row.
        boost::optional<XerCalendar> ownText;
        boost::optional<XerCalendar> baseText;
        if (projectCalendars && !rows.text(5).empty()) {
            boost::optional<std::uint32_t> const baseId = xer::parseUnsigned(rows.text(5));
            if (!baseId) {
                LOG(WARNING) << "XER import: calendar '" << name << "' has an unreadable base_clndr_id '"
                             << rows.text(5) << "'";
                m_notices.add(
                    "CALENDAR: calendars imported without their base calendar (base_clndr_id is not "
                    "a number)",
                    name);
                continue;
            }
            // Finds base calendars from the first pass, and project calendars read earlier in this
            // one. When the base was not imported, the calendar gets no rules from it.
            auto const base = m_calendars.find(*baseId);
            auto const baseHours = m_periodHours.find(*baseId);
            if (baseHours != m_periodHours.end()) {
                periodHours = baseHours->second;
            }
            auto const baseWeek = m_xerCalendars.find(*baseId);
            if (baseWeek != m_xerCalendars.end()) {
                baseText = baseWeek->second;
            }
            if (base != m_calendars.end()) {
                for (std::shared_ptr<schedule::NonWork> const& rule : base->second->nonWork()) {
                    // Cloned, because the calendar's own data may remove rules below and the base
                    // must keep its own set.
                    std::shared_ptr<schedule::NonWork> copy = rule->clone();
                    if (calendar->addNonWork(copy)) {
                        // Weekly days off and daily parts are remembered separately, since the
                        // calendar's own week replaces them in different steps. Other rules from
                        // the base stay whatever that week says.
                        if (auto weekly = std::dynamic_pointer_cast<schedule::InternalWeekly>(copy)) {
                            copiedWeekly.push_back(weekly);
                        } else if (std::dynamic_pointer_cast<schedule::DailyPart>(copy)) {
                            copiedParts.push_back(copy);
                        }
                    }
                }
            }
        }

        std::string const data = rows.text(3);
        if (data.empty()) {
            LOG(WARNING) << "XER import: NULL calendar data column";
        } else {
            // Parsing comes before any change, so an unreadable text leaves the calendar with what
            // its base lent it, and the hours per day come from the base or the day_hr_cnt column.
            try {
                XerCalendar const parsed = parseCalendarData(data);
                ownText = parsed;
                // Hours worked out from the calendar's own periods replace those of its base. A
                // week without such hours leaves the base's figure standing.
                if (boost::optional<double> const own = workingHoursPerDay(parsed)) {
                    periodHours = own;
                }
                for (int day = 0; day < 7; ++day) {
                    if (parsed.m_workDays[static_cast<std::size_t>(day)]) {
                        // A day worked here may be a day off in the base. If the base lent
                        // Saturday, day 6, as a day off and this week works it, that rule is
                        // removed again.
                        for (auto it = copiedWeekly.begin(); it != copiedWeekly.end(); ++it) {
                            if ((*it)->weekday().as_number() == day) {
                                calendar->removeNonWork(*it);
                                copiedWeekly.erase(it);
                                // The erase invalidates the iterator, so the search has to end
                                // here.
                                break;
                            }
                        }
                    } else {
                        calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(
                            boost::gregorian::greg_weekday(static_cast<unsigned short>(day))));
                    }
                }
                keepWorkingTimes(*calendar, parsed, copiedParts);
                for (XerCalendar::Exception const& exception : parsed.m_exceptions) {
                    // Non-working exceptions become days off in the calendar. Working ones are not
                    // added to it and live on in the parsed copy held by ownText.
                    if (!exception.m_working) {
                        calendar->addNonWork(std::make_shared<schedule::Daily>(
                            exception.m_date.date(), schedule::pos_infin_date, 1, 1));
                    }
                }
            } catch (std::exception const& e) {
                LOG(WARNING) << "XER import: calendar data of '" << name << "' not readable (" << e.what()
                             << ")";
            }
        }

        std::string const hours = rows.text(4);
        boost::optional<double> const dayHours = xer::parseDecimal(hours);
        // The hours found in work periods win over the day_hr_cnt column. They alone go into
        // m_periodHours, so a calendar based on this one inherits real periods and never the
        // column's figure.
        if (periodHours) {
            m_calendarDayHours[calendar] = *periodHours;
            m_periodHours[*id] = *periodHours;
        } else {
            if (hours.empty()) {
                LOG(WARNING) << "XER import: NULL hours per day calendar column";
            }
            // The column counts when it is above 0 and at most 24: "10" gives 10 hours, while "0",
            // "30" and unreadable text give 8.
            m_calendarDayHours[calendar] = dayHours && *dayHours > 0.0 && *dayHours <= 24.0 ? *dayHours : 8.0;
        }
        m_calendars[*id] = calendar;
        // The calendar's own week is kept if it has working hours or there is no base week to use
        // instead. A text that yields no hours per day gives way to the base's week, in line with
        // the hours chosen above.
        if (ownText && (workingHoursPerDay(*ownText) || !baseText)) {
            m_xerCalendars[*id] = *ownText;
        } else if (baseText) {
            m_xerCalendars[*id] = *baseText;
        }
    }
    if (rc != SQLITE_DONE) {
        if (projectCalendars) {
            LOG(WARNING) << "SQLITE3 error";
        } else {
            sqliteError();
        }
        return false;
    }
    return true;
}

// Makes the first calendar the default if the model has none. The result tests false when there is
// no calendar at all.
XerImportEngine::CalendarPtr XerImportEngine::defaultCalendarOrFirst()
{
    ActivityManager& am = manager();
    if (!am.getDefaultCalendar() && !am.getCalendars().empty()) {
        am.setDefaultCalendar(am.getCalendars().front());
    }
    return am.getDefaultCalendar();
}

// Runs both passes, then settles the default calendar: one flagged in the file, else the one most
// activities use, else the first. A failed base pass skips the project pass, and even on failure a
// default is set if any calendar exists.
bool XerImportEngine::importCalendars()
{
    if (!importCalendarRows(false) || !importCalendarRows(true)) {
        defaultCalendarOrFirst();
        return false;
    }
    ActivityManager& am = manager();
    if (am.getDefaultCalendar()) {
        return true;
    }
    xer::Statement mostUsed(m_db, "SELECT clndr_id, COUNT(*) AS c FROM TASK WHERE clndr_id IS NOT NULL "
                                  "GROUP BY clndr_id ORDER BY c DESC LIMIT 1;");
    if (mostUsed.ok()) {
        int const rc = mostUsed.step();
        if (rc == SQLITE_ROW) {
            boost::optional<std::uint32_t> const id = xer::parseUnsigned(mostUsed.text(0));
            // An unreadable id, or one whose calendar was not imported, ends up at end() and
            // leaves the choice to the fallback below.
            auto const found = id ? m_calendars.find(*id) : m_calendars.end();
            if (found != m_calendars.end()) {
                am.setDefaultCalendar(found->second);
            }
        } else if (rc != SQLITE_DONE) {
            sqliteError();
            defaultCalendarOrFirst();
            return false;
        }
    }
    defaultCalendarOrFirst();
    return true;
}

// Creates the file's code types and values in the model and assigns them to the activities. A
// value the model refuses gets another name, with the file's name kept in a user-defined field.
// The activities must be in m_taskActivities by now, because tasks not found there are passed
// over.
bool XerImportEngine::importActivityCodes()
{
    xer::Statement types(m_db, "SELECT actv_code_type_id, actv_code_type, actv_short_len FROM ACTVTYPE "
                               "ORDER BY seq_num ASC;");
    if (!types.ok()) {
        return true;
    }
    // Prepared once and bound anew for each code type, which is why the loop resets it after the
    // last value.
    xer::Statement values(m_db, "SELECT actv_code_id, actv_code_name, short_name FROM ACTVCODE "
                                "WHERE actv_code_type_id=?1 ORDER BY seq_num ASC;");
    // The assignments are read in one pass and grouped by code type and value, in the table's order:
    // asking the table once per value would read all of it for every value.
    std::unordered_map<std::string, std::vector<std::uint32_t>> assigned;
    auto assignedKey = [](std::string_view type, std::string_view value) {
        std::string key(type);
        // The tab keeps pairs apart that would otherwise run together, such as type 1 with value
        // 23 and type 12 with value 3.
        key += '\t';
        key += value;
        return key;
    };
    {
        xer::Statement assignments(m_db, "SELECT actv_code_type_id, actv_code_id, task_id FROM TASKACTV;");
        // Starts as finished, so a file whose TASKACTV table cannot be queried still gets its
        // codes, without assignments.
        int assignmentRc = SQLITE_DONE;
        while (assignments.ok() && (assignmentRc = assignments.step()) == SQLITE_ROW) {
            if (boost::optional<std::uint32_t> const taskId = xer::parseUnsigned(assignments.view(2))) {
                assigned[assignedKey(assignments.view(0), assignments.view(1))].push_back(*taskId);
            }
        }
        if (assignmentRc != SQLITE_DONE) {
            sqliteError();
            return false;
        }
    }
    ActivityManager& am = manager();

    // Returns the id of the named text field for code values, adding the field on first use. Later
    // calls find it by name, so all values share one field.
    auto codeValueField = [&am](char const* name) {
        if (UserDefinedField const* field = am.getCodeValuesUserDefinedFieldsLibrary().findByName(name)) {
            return field->id();
        }
        UserDefinedField field(name, UserDefinedType::Text);
        am.addCodeValuesUserDefinedField(field);
        return field.id();
    };
    auto setValueData = [&am](wxString const& code, wxString const& value, boost::uuids::uuid const& field,
                              std::string const& text) {
        // The change is made on a copy and takes effect when that is set back, so both the code
        // and the value have to exist already.
        ActivityCode copy = am.getActCode(code);
        copy.setUserDefinedValueData(value, field, UserDefinedValue(text));
        am.setActCode(copy);
    };

    std::vector<CodeAssignmentTable::Slot> group;
    int rc = 0;
    while ((rc = types.step()) == SQLITE_ROW) {
        wxString const typeName = xer::fromXerText(types.text(1));
        boost::optional<std::uint32_t> const typeId = xer::parseUnsigned(types.text(0));
        if (!typeId) {
            LOG(WARNING) << "XER import: ACTVTYPE row with actv_code_type_id '" << types.text(0)
                         << "' skipped";
            continue;
        }
        am.addNewCode(typeName);
        // This check decides, not the result of addNewCode, so a code of that name already in the
        // model is reused and receives the file's values.
        if (!am.hasActivityCode(typeName)) {
            LOG(WARNING) << "XER import: code type '" << typeName.utf8_string() << "' could not be created";
            continue;
        }
        if (boost::optional<std::int32_t> const shortLength = xer::parseSigned(types.text(2))) {
            boost::uuids::uuid fieldId;
            if (UserDefinedField const* known =
                    am.getCodesUserDefinedFieldsLibrary().findByName("XER: Short Length")) {
                fieldId = known->id();
            } else {
                UserDefinedField added("XER: Short Length", UserDefinedType::Number);
                am.addCodesUserDefinedField(added);
                fieldId = added.id();
            }
            ActivityCode copy = am.getActCode(typeName);
            copy.setUserDefinedData(fieldId, UserDefinedValue(static_cast<double>(*shortLength)));
            am.setActCode(copy);
        }

        std::string const typeIdText = std::to_string(*typeId);
        values.bindText(1, typeIdText);
        int valueRc = 0;
        while ((valueRc = values.step()) == SQLITE_ROW) {
            std::string const xerName = values.text(1);
            wxString valueName = xer::fromXerText(xerName);
            boost::optional<std::uint32_t> const valueId = xer::parseUnsigned(values.text(0));
            std::string const shortName = values.text(2);
            if (!valueId) {
                LOG(WARNING) << "XER import: ACTVCODE row with actv_code_id '" << values.text(0)
                             << "' skipped";
                continue;
            }
            // A refused name gives way to the short name, then to the name with a number. If
            // "Area" is refused and its short name "AR" is free, the value becomes "AR"; if "AR"
            // is refused too, "Area1", "Area2" and so on are tried.
            if (!am.addNewValue(typeName, valueName)) {
                wxString const shortText = xer::fromXerText(shortName);
                wxString accepted;
                if (!shortText.empty() && am.addNewValue(typeName, shortText)) {
                    accepted = shortText;
                } else {
                    // An empty name falls back on the short name. With both empty, base is empty
                    // and the values are called "1", "2" and so on.
                    wxString const base = valueName.empty() ? shortText : valueName;
                    if (!base.empty() && am.addNewValue(typeName, base)) {
                        accepted = base;
                    }
                    for (unsigned n = 1; accepted.empty() && n < 100000; ++n) {
                        wxString const candidate = base + wxString::Format("%u", n);
                        if (am.addNewValue(typeName, candidate)) {
                            accepted = candidate;
                        }
                    }
                }
                if (accepted.empty()) {
                    LOG(WARNING) << "XER import: code value '" << xerName << "' could not be named";
                    continue;
                }
                // From here on valueName is the name the model accepted, and the fields and
                // assignments below must use it to reach the right value.
                valueName = accepted;
                setValueData(typeName, valueName, codeValueField("XER meta: Original Name"), xerName);
            }
            if (!shortName.empty()) {
                setValueData(typeName, valueName, codeValueField("XER: Short Name"), shortName);
            }

            auto const tasks = assigned.find(assignedKey(typeIdText, std::to_string(*valueId)));
            if (tasks != assigned.end()) {
                group.clear();
                for (std::uint32_t const taskId : tasks->second) {
                    auto const activity = m_taskActivities.find(taskId);
                    if (activity == m_taskActivities.end()) {
                        continue;
                    }
                    // Each activity is looked up once, whatever the number of codes it carries. A row left
                    // out of the schedule keeps its ID, which the model refuses with its error.
                    boost::optional<CodeAssignmentTable::Slot>& assignee = activity->second.assignee;
                    if (!assignee) {
                        assignee = am.codeAssignee(activity->second.activity
                                                       ? activity->second.activity->getId()
                                                       : m_activityIds[std::to_string(taskId)]);
                    }
                    if (assignee) {
                        group.push_back(*assignee);
                    }
                }
                // One call assigns the value to all its activities. group is reused between values
                // and was cleared before being filled.
                am.assignCode(group, typeName, valueName);
            }
        }
        values.reset();
        // If ACTVCODE could not be queried, the types are still imported without values. An error
        // while reading its rows ends the import of codes.
        if (values.ok() && valueRc != SQLITE_DONE) {
            sqliteError();
            return false;
        }
    }
    if (rc != SQLITE_DONE) {
        sqliteError();
        return false;
    }
    return true;
}

} // namespace qvlimp
