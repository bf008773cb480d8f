/*
 * Keeps one member of a changing set of activities focused. The constructor hooks three handlers
 * to the set's own signals, and whenever a reload, an addition or a removal calls for another
 * focus they end in focus(), which stores and announces it. Replacements come from firstMember(),
 * which ranks the members by their position in the schedule and so needs the schedule alive.
 */
#include "view/activityselection.h"

#include <glog/logging.h>

#include "model/activitymanager.h"

ActivitySelection::ActivitySelection(std::shared_ptr<ActivityManager> const& manager)
    : ExplicitActivityView<ActivityManager>(manager)
{
    // The handlers capture this; the scoped connections holding them disconnect when the selection
    // is destroyed.
    m_ownReload = subscribeToOwnReload([this] { handleOwnReload(); });
    m_ownAdded = subscribeToOwnAdded([this](Activity const* activity, Activity const*) { handleOwnAdded(activity); });
    m_ownRemoved =
        subscribeToOwnRemovedMany([this](RemovedActivities const& activities) { handleOwnRemoved(activities); });
}

ActivitySelection::~ActivitySelection() = default;

bool ActivitySelection::toggle(Activity const* activity)
{
    if (contains(activity)) {
        remove(activity);
        return false;
    }
    insert(activity);
    return true;
}

bool ActivitySelection::setFocused(Activity const* activity)
{
    if (activity == nullptr)
        LOG(ERROR) << "null activity being focused";
    if (activity == m_focused)
        return false;
    if (!contains(activity))
        insert(activity);
    focus(activity);
    return true;
}

boost::signals2::connection ActivitySelection::subscribeToFocusChanged(FocusChanged::slot_type const& slot)
{
    return focusChanged.connect(slot);
}

void ActivitySelection::handleOwnReload()
{
    if (m_focused != nullptr && contains(m_focused))
        return;
    focus(firstMember());
}

void ActivitySelection::handleOwnAdded(Activity const* activity)
{
    // A count of one means the set was empty before, so nothing else could hold the focus.
    if (activityCount() == 1)
        focus(activity);
}

void ActivitySelection::handleOwnRemoved(RemovedActivities const& activities)
{
    if (m_focused != nullptr && activities.contains(m_focused))
        focus(firstMember());
}

Activity const* ActivitySelection::firstMember() const
{
    std::shared_ptr<ActivityManager> const manager = source().lock();
    Activity const* first = nullptr;
    if (!manager) {
        // Without the schedule there is no order to follow and nothing can be compared; the members stay
        // untouched, as they may point at freed activities.
        return nullptr;
    }
    auto firstPosition = manager->activitiesEnd();
    for (Activity const* member : members()) {
        auto const position = manager->findActivity(member);
        // A member placed at the end position never passes this strict test. Members at positions
        // 7, 3 and 5 yield the one at 3.
        if (position < firstPosition) {
            firstPosition = position;
            first = member;
        }
    }
    return first;
}

void ActivitySelection::focus(Activity const* activity)
{
    // Stored before the signal, so that a listener calling getFocused() already sees the new
    // activity.
    m_focused = activity;
    focusChanged(activity);
}
