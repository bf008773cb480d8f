// The projects of one schedule, loaded for a run: which record belongs to which project, each project's
// data date and, once the forward pass is done, its early finish.
#include "model/scheduleprojects.h"

#include <algorithm>
#include <functional>

#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/userdefinedlibrary.h"

namespace pt = boost::posix_time;

char const* const kLegacyProjectDataDateField = "Project Data Date";

namespace {

// The field that held the projects' data dates in older files; null when the schedule has none.
UserDefinedField const* legacyDataDateField(UserDefinedFieldLibrary const& library)
{
    // A field of that name whose type is not Date counts as no field, so callers get a Date field
    // or null.
    UserDefinedField const* const field = library.findByName(kLegacyProjectDataDateField);
    return field != nullptr && field->type() == UserDefinedType::Date ? field : nullptr;
}

} // namespace

// Each code value that holds a real date becomes one project, and the value's text serves as both
// the project's name and its marking value. The manager is only read.
ScheduleProjects legacyScheduleProjects(ActivityManager const& manager)
{
    ScheduleProjects projects;
    UserDefinedField const* const field =
        legacyDataDateField(manager.getCodeValuesUserDefinedFieldsLibrary());
    if (field == nullptr)
        return projects;
    for (auto const& code : manager.getActivityCodes()) {
        for (wxString const& value : code->getValues()) {
            boost::optional<UserDefinedValue> const data = code->userDefinedValueData(value, field->id());
            // The pointer form of boost::get gives null where the variant holds another type, so
            // neither an unset value nor one of another type throws here.
            pt::ptime const* const date = data ? boost::get<pt::ptime>(&*data) : nullptr;
            if (date != nullptr && !date->is_special())
                projects.push_back(ScheduleProject{value, code->getCode(), value, *date});
        }
    }
    return projects;
}

// Projects the schedule already has win: the field then stays untouched, as it does when no value
// in it yields a project.
bool adoptLegacyScheduleProjects(ActivityManager& manager)
{
    UserDefinedField const* const field =
        legacyDataDateField(manager.getCodeValuesUserDefinedFieldsLibrary());
    if (field == nullptr || !manager.scheduleProjects().empty())
        return false;
    // This must come before the field is erased, because legacyScheduleProjects looks the field up
    // in the manager's library again.
    ScheduleProjects projects = legacyScheduleProjects(manager);
    if (projects.empty())
        return false;
    UserDefinedFieldLibrary library = manager.getCodeValuesUserDefinedFieldsLibrary();
    library.erase(field->id());
    manager.setCodeValuesUserDefinedFieldsLibrary(std::move(library));
    manager.setScheduleProjects(std::move(projects));
    return true;
}

// Maps each activity to its project's index in m_scheduleProjects. Projects without a real data
// date are skipped but still use up their index.
std::unordered_map<Activity const*, std::size_t> ActivityManager::scheduleProjectMembership() const
{
    std::unordered_map<Activity const*, std::size_t> members;
    for (std::size_t p = 0; p < m_scheduleProjects.size(); ++p) {
        ScheduleProject const& project = m_scheduleProjects[p];
        if (project.dataDate.is_special())
            continue;
        // An activity that two projects would claim belongs to the first.
        for (wxString const& id : m_codeAssignments.carriers(project.code, project.value)) {
            // emplace leaves an existing entry alone: an activity claimed by projects 0 and 2
            // stays with 0.
            if (Activity const* const activity = m_byId.find(id))
                members.emplace(activity, p);
        }
    }
    return members;
}

// One project with a real data date and at least one carrier is enough. Unlike
// scheduleProjectMembership, this does not look the carriers up in m_byId.
bool ActivityManager::holdsSeveralProjects() const
{
    return std::any_of(
        m_scheduleProjects.begin(), m_scheduleProjects.end(), [this](ScheduleProject const& p) {
            return !p.dataDate.is_special() && !m_codeAssignments.carriers(p.code, p.value).empty();
        });
}

// Needs m_nodes filled and the activities' run indexes set. Without members all three lists stay
// empty, which the lookups below take as a run without projects.
void ActivityManager::loadRunProjects()
{
    m_runProjects.clear();
    m_runProjectDataDates.clear();
    m_runProjectFinishes.clear();
    std::unordered_map<Activity const*, std::size_t> const members = scheduleProjectMembership();
    if (members.empty())
        return;
    m_runProjects.assign(m_nodes.size(), -1);
    // Undated projects are added too, so that this list shares the indexes of m_scheduleProjects;
    // no record refers to their entries.
    for (ScheduleProject const& project : m_scheduleProjects)
        m_runProjectDataDates.push_back(project.dataDate);
    for (auto const& [activity, project] : members) {
        // A negative run index turns into a huge unsigned number, fails the bound below and is
        // passed over.
        auto const index = static_cast<std::size_t>(activity->getRunIndex());
        if (index < m_runProjects.size())
            m_runProjects[index] = static_cast<std::int32_t>(project);
    }
}

// Reads the records' early finishes, so the forward pass must be complete. A project with no
// record that counts, such as one of hammocks alone, keeps not_a_date_time.
void ActivityManager::findRunProjectFinishes()
{
    m_runProjectFinishes.assign(m_runProjectDataDates.size(), pt::ptime(pt::not_a_date_time));
    if (m_runProjects.size() != m_nodes.size())
        return;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        std::int32_t const project = m_runProjects[i];
        ScheduleNode const& node = m_nodes[i];
        if (project < 0 || node.type == Activity::Hammock)
            continue;
        pt::ptime& finish = m_runProjectFinishes[static_cast<std::size_t>(project)];
        // Comparisons with not_a_date_time are false, so without the first test no finish would
        // ever be taken.
        if (finish.is_not_a_date_time() || finish < node.earlyFinish)
            finish = node.earlyFinish;
    }
}

// Gives -1 for a record without a project. std::less orders pointers even into different arrays,
// where a plain < promises nothing; the subtraction is done only once the record is known to lie
// in m_nodes.
std::int32_t ActivityManager::runProjectOf(ScheduleNode const& node) const
{
    // The per-link operations work on records of their own, outside the run's list: those belong to none.
    if (m_runProjects.empty() || m_runProjects.size() != m_nodes.size() ||
        std::less<ScheduleNode const*>()(&node, m_nodes.data()) ||
        !std::less<ScheduleNode const*>()(&node, m_nodes.data() + m_nodes.size()))
        return -1;
    return m_runProjects[static_cast<std::size_t>(&node - m_nodes.data())];
}

// Gives the later date: with the schedule at 1 March, a project at 10 March gives 10 March, one at
// 20 February gives 1 March. The result may refer to the argument, so it must not outlive it.
pt::ptime const& ActivityManager::runDataDate(ScheduleNode const& node, pt::ptime const& dataDate) const
{
    if (m_runProjects.empty())
        return dataDate;
    std::int32_t const project = runProjectOf(node);
    if (project < 0)
        return dataDate;
    pt::ptime const& own = m_runProjectDataDates[static_cast<std::size_t>(project)];
    return dataDate < own ? own : dataDate;
}

pt::ptime const& ActivityManager::runProjectFinish(ScheduleNode const& node) const
{
    if (m_runProjects.empty())
        return m_latestEarlyFinish;
    std::int32_t const project = runProjectOf(node);
    // The size test covers a call before findRunProjectFinishes, when loadRunProjects has left the
    // finishes empty.
    if (project < 0 || static_cast<std::size_t>(project) >= m_runProjectFinishes.size() ||
        m_runProjectFinishes[static_cast<std::size_t>(project)].is_not_a_date_time())
        return m_latestEarlyFinish;
    return m_runProjectFinishes[static_cast<std::size_t>(project)];
}
