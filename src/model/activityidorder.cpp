#include "model/activityidorder.h"

#include <sstream>
#include <stdexcept>

#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "model/storepoint.h"

wxString activityIdText(ActivityIdComponents const& components)
{
    std::ostringstream out;
    out << components;
    return wxString::FromUTF8(out.str());
}

ActivityIdOrder::ActivityIdOrder(ActivityManager const& manager)
{
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        add(*it);
}

void ActivityIdOrder::add(Activity const* activity)
{
    ++m_count;
    if (!m_complete)
        return;
    wxString const& id = activity->getId();
    if (id.empty()) {
        m_complete = false;
        m_sorted.clear();
        return;
    }
    // An equal key goes after the equal ones held: the order of a stable sort of the manager's list.
    m_sorted.emplace(ActivityIdComponents::split(id), activity);
}

wxString ActivityIdOrder::newIdAfter(wxString const& id, int increment) const
{
    if (!m_complete)
        throw std::logic_error("activity IDs that cannot be split have no order");
    if (m_sorted.empty())
        return "10";
    auto const last = std::prev(m_sorted.end());
    auto after = last;
    // IDs are unique: the activity named, when it is there, is among the entries of its components.
    if (!id.empty()) {
        auto const range = m_sorted.equal_range(Entry(ActivityIdComponents::split(id), nullptr));
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second->getId() == id) {
                after = it;
                break;
            }
        }
    }
    return newIdFrom(after, last, increment);
}

NewActivityIds::NewActivityIds() = default;

NewActivityIds::~NewActivityIds() = default;

wxString NewActivityIds::after(Storepoint const& storepoint, wxString const& id)
{
    m_given = proposed(storepoint, id);
    return m_given;
}

wxString NewActivityIds::proposed(Storepoint const& storepoint, wxString const& id)
{
    ActivityManager const& manager = *storepoint.activityManager();
    ProjectAccess const* const project = storepoint.projectManager();
    // The storepoint numbers the activities of the one the active layout shows, which is this one.
    if (project && project->activeLayoutStorepoint() != &storepoint)
        return storepoint.getNewActivityIdAfterId(id);
    // Activities the run did not add itself (those added before the first ID was asked, or by a caller
    // between two) make the order anew.
    if (!m_order || m_order->size() != manager.getActivityCount())
        m_order = std::make_unique<ActivityIdOrder>(manager);
    // An ID that cannot be split fails the new one as the storepoint's own search does.
    if (!m_order->complete())
        return storepoint.getNewActivityIdAfterId(id);
    return m_order->newIdAfter(id, storepoint.IDIncrement());
}

void NewActivityIds::added(Activity const* activity)
{
    if (m_order && activity)
        m_order->add(activity);
    if (activity && !m_given.empty() && activity->getId() == m_given) {
        if (m_numbered++ == 0)
            m_firstNumbered = m_given;
        m_lastNumbered = m_given;
    }
    m_given.clear();
}
