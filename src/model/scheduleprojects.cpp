// The projects of one schedule, loaded for a run: which record belongs to which project, each project's
// data date and, once the forward pass is done, its early finish.
#include "model/scheduleprojects.h"

#include <functional>

#include "model/activitycode.h"
#include "model/activitymanager.h"

namespace pt = boost::posix_time;

char const* const kProjectDataDateField = "Project Data Date";

namespace {

// The field that holds the projects' data dates; null when the schedule has none, as nearly every schedule.
UserDefinedField const* dataDateField(UserDefinedFieldLibrary const& library)
{
    UserDefinedField const* const field = library.findByName(kProjectDataDateField);
    return field != nullptr && field->type() == UserDefinedType::Date ? field : nullptr;
}

// Each code value that carries a project data date, in the codes' order and each code's value order.
template <class Visit>
void forEachProject(std::vector<std::shared_ptr<ActivityCode>> const& codes, UserDefinedField const& field,
                    Visit const& visit)
{
    for (auto const& code : codes) {
        for (wxString const& value : code->getValues()) {
            boost::optional<UserDefinedValue> const data = code->userDefinedValueData(value, field.id());
            pt::ptime const* const date = data ? boost::get<pt::ptime>(&*data) : nullptr;
            if (date != nullptr && !date->is_special())
                visit(code->getCode(), value, *date);
        }
    }
}

} // namespace

bool ActivityManager::holdsSeveralProjects() const
{
    UserDefinedField const* const field = dataDateField(m_codeValuesUserDefinedFields);
    if (field == nullptr)
        return false;
    bool any = false;
    forEachProject(m_activityCodes, *field,
                   [&any](wxString const&, wxString const&, pt::ptime const&) { any = true; });
    return any;
}

void ActivityManager::loadRunProjects()
{
    m_runProjects.clear();
    m_runProjectDataDates.clear();
    m_runProjectFinishes.clear();
    UserDefinedField const* const field = dataDateField(m_codeValuesUserDefinedFields);
    if (field == nullptr)
        return;
    forEachProject(m_activityCodes, *field,
                   [this](wxString const& code, wxString const& value, pt::ptime const& dataDate) {
                       if (m_runProjects.empty())
                           m_runProjects.assign(m_nodes.size(), -1);
                       auto const project = static_cast<std::int32_t>(m_runProjectDataDates.size());
                       m_runProjectDataDates.push_back(dataDate);
                       // An activity that two codes would place in a project belongs to the first.
                       for (wxString const& id : m_codeAssignments.carriers(code, value)) {
                           Activity const* const activity = m_byId.find(id);
                           if (activity == nullptr)
                               continue;
                           auto const index = static_cast<std::size_t>(activity->getRunIndex());
                           if (index < m_runProjects.size() && m_runProjects[index] < 0)
                               m_runProjects[index] = project;
                       }
                   });
}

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
        if (finish.is_not_a_date_time() || finish < node.earlyFinish)
            finish = node.earlyFinish;
    }
}

std::int32_t ActivityManager::runProjectOf(ScheduleNode const& node) const
{
    // The per-link operations work on records of their own, outside the run's list: those belong to none.
    if (m_runProjects.empty() || m_runProjects.size() != m_nodes.size() ||
        std::less<ScheduleNode const*>()(&node, m_nodes.data()) ||
        !std::less<ScheduleNode const*>()(&node, m_nodes.data() + m_nodes.size()))
        return -1;
    return m_runProjects[static_cast<std::size_t>(&node - m_nodes.data())];
}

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
    if (project < 0 || static_cast<std::size_t>(project) >= m_runProjectFinishes.size() ||
        m_runProjectFinishes[static_cast<std::size_t>(project)].is_not_a_date_time())
        return m_latestEarlyFinish;
    return m_runProjectFinishes[static_cast<std::size_t>(project)];
}
