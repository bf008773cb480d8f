/*
 * Records what commands ask for in public fields and keeps a selection and a focus that react to
 * the schedule. Both are held as IDs and looked up in the active layout's schedule when read, so
 * no activity pointer is kept across a command. The calls that change them run follow() first,
 * which forgets the old ones when another schedule is shown and then listens to the new one for
 * removals.
 */
#include "tests/commands/fakecontext.h"

#include <algorithm>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

FakeContext::FakeContext(ProjectManager& project) : m_project(project) {}

void FakeContext::modify(bool value)
{
    modified = value;
    calls.push_back("modify");
}

void FakeContext::updateAllViews(unsigned flags, wxString const& reason)
{
    hints.push_back(Hint{flags, reason.utf8_string(), false});
    calls.push_back("update");
}

void FakeContext::updateAllViewsDefault()
{
    // The flag tells this apart from an explicit update that passes zero flags and an empty
    // reason.
    hints.push_back(Hint{0, std::string(), true});
    calls.push_back("update");
}

ActivityManager* FakeContext::shownManager() const
{
    std::shared_ptr<LayoutData> const layout = m_project.getActiveLayout();
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    return storepoint ? storepoint->activityManager().get() : nullptr;
}

// Like the view's selection, members leave when the schedule deletes them.
void FakeContext::follow()
{
    ActivityManager* const manager = shownManager();
    if (manager == m_followed)
        return;
    // Assigning m_removed below also ends the subscription to the schedule followed before, since
    // a scoped connection disconnects what it held.
    m_followed = manager;
    m_selection.clear();
    m_focused.clear();
    if (manager)
        m_removed = manager->subscribeToRemoved([this](Activity const* activity) {
            // A removed activity stays unselected even if Undo recreates it under the same ID; the
            // command has to select it again.
            m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), activity->getId()),
                              m_selection.end());
            if (m_focused == activity->getId())
                m_focused.clear();
        });
}

std::vector<Activity const*> FakeContext::selectedActivities() const
{
    std::vector<Activity const*> result;
    ActivityManager* const manager = shownManager();
    // A const method cannot call follow(), so a selection made on another schedule reads as empty
    // until the next change.
    if (!manager || manager != m_followed)
        return result;
    for (wxString const& id : m_selection) {
        if (manager->hasActivity(id))
            result.push_back(*manager->getActivityPtr(id));
    }
    return result;
}

void FakeContext::clearSelection()
{
    follow();
    m_selection.clear();
}

void FakeContext::selectActivity(Activity const* activity)
{
    follow();
    ActivityManager* const manager = shownManager();
    // Null and activities outside the shown schedule are ignored, and a second selection of the
    // same one keeps its first position.
    if (!activity || !manager || manager->findActivity(activity) == manager->activitiesEnd())
        return;
    if (std::find(m_selection.begin(), m_selection.end(), activity->getId()) == m_selection.end())
        m_selection.push_back(activity->getId());
}

Activity const* FakeContext::focusedActivity() const
{
    ActivityManager* const manager = shownManager();
    if (!manager || manager != m_followed || m_focused.empty() || !manager->hasActivity(m_focused))
        return nullptr;
    return *manager->getActivityPtr(m_focused);
}

void FakeContext::setFocusedActivity(Activity const* activity)
{
    follow();
    // Membership is not checked here; focusedActivity() gives null if the shown schedule does not
    // have the ID.
    m_focused = activity ? activity->getId() : wxString();
}

void FakeContext::toggleDockPane(wxString const& name)
{
    // erase returns the number of names removed, so 0 means the pane was hidden and is now to be
    // shown.
    if (!shownPanes.erase(name))
        shownPanes.insert(name);
}

int FakeContext::setSelectedLooseImage(int id)
{
    int const previous = looseImage;
    looseImage = id;
    return previous;
}

void FakeContext::showProgress(wxString const& label, int range)
{
    progressLabel = label.utf8_string();
    progressRange = range;
    progressValue = 0;
    progressShown = true;
}

void FakeContext::showMessage(wxString const& text, wxString const& caption, MessageParent parent)
{
    messages.push_back(text.utf8_string());
    captions.push_back(caption.utf8_string());
    messageParents.push_back(parent);
}

std::vector<std::string> FakeContext::selectedIds() const
{
    std::vector<std::string> result;
    for (Activity const* activity : selectedActivities())
        result.push_back(activity->getId().utf8_string());
    return result;
}

// Selection, focus, panes, loose object ids, sync counters and progress keep their values.
void FakeContext::reset()
{
    modified = false;
    hints.clear();
    calls.clear();
    messages.clear();
    captions.clear();
    messageParents.clear();
}
