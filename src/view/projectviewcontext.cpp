// What the commands and the project document ask of the view, and the view's selection of activities and
// loose objects.

#include <algorithm>

#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/statusprogress.h"
#include "layout/looseimage.h"
#include "model/activitymanager.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

// Passes requests made of the view on to whatever holds the answer: the project document for its
// manager, modified flag and updates, the selection object for activities, the status bar for
// progress, and the active layout for loose text. These can be absent; a setter then does nothing
// and a getter returns null or an empty result, though updateAllViews still updates this view and
// getSelectedLooseText needs a layout. The selected loose objects are kept in the view as plain
// ids, and selecting or deselecting a loose image also switches the Delete item of the Edit menu.
ProjectManager* ProjectView::projectManager()
{
    ProjectDocument* const document = projectDocument();
    return document != nullptr ? document->PM() : nullptr;
}

void ProjectView::modify(bool modified)
{
    if (ProjectDocument* const document = projectDocument())
        document->Modify(modified);
}

void ProjectView::updateAllViews(unsigned flags, wxString const& reason)
{
    // The hints live on the stack, so they are valid only during the call. With no document this
    // view is still updated directly, which updateAllViewsDefault does not do.
    ProjectViewUpdateHints hints(flags, reason);
    if (ProjectDocument* const document = projectDocument())
        document->UpdateAllViews(nullptr, &hints);
    else
        OnUpdate(nullptr, &hints);
}

namespace {

// Names the change for the updates of one call, and no other.
class ChangeOfCall {
public:
    ChangeOfCall(std::uint64_t& held, std::uint64_t change) : m_held(held) { m_held = change; }
    ChangeOfCall(ChangeOfCall const&) = delete;
    ChangeOfCall& operator=(ChangeOfCall const&) = delete;
    // Runs even when an update throws, so no later update sees a stale change. It writes 0 and not
    // the earlier value, so two guards on the same field must not be nested.
    ~ChangeOfCall() { m_held = 0; }

private:
    std::uint64_t& m_held;
};

} // namespace

void ProjectView::updateAllViewsSettingAside(unsigned flags, wxString const& reason, std::uint64_t change)
{
    // The guard needs a name: a temporary would be destroyed at the semicolon and clear the field
    // before the updates run.
    ChangeOfCall const call(m_settingAsideFor, change);
    updateAllViews(flags, reason);
}

void ProjectView::updateAllViewsTakingBack(unsigned flags, wxString const& reason, std::uint64_t change)
{
    ChangeOfCall const call(m_takingBackFor, change);
    updateAllViews(flags, reason);
}

void ProjectView::updateAllViewsDefault()
{
    if (ProjectDocument* const document = projectDocument())
        document->UpdateAllViews(nullptr, nullptr);
}

std::vector<Activity const*> ProjectView::selectedActivities() const
{
    std::vector<Activity const*> activities;
    if (!m_selection)
        return activities;
    ActivitySelection::Members const& members = m_selection->members();
    // Holding the lock keeps the schedule alive while its iterators are used below.
    std::shared_ptr<ActivityManager> const manager = m_selection->source().lock();
    // With the schedule gone there is no order to follow, so the members come in the order of
    // their own container.
    if (!manager) {
        activities.assign(members.begin(), members.end());
        return activities;
    }
    // The selection only ever holds activities its schedule has: as many members as the schedule holds
    // activities (a Select All) are all of them, and the schedule's own list is the answer.
    if (members.size() == manager->getActivityCount()) {
        activities.assign(manager->activitiesBegin(), manager->activitiesEnd());
        return activities;
    }
    // In the schedule's order, so that what a command does with them never depends on addresses. Each
    // member's place is looked up once: the panes ask for the whole selection on every change of it.
    std::vector<std::pair<std::ptrdiff_t, Activity const*>> placed;
    placed.reserve(members.size());
    for (Activity const* member : members)
        placed.emplace_back(manager->findActivity(member) - manager->activitiesBegin(), member);
    // Sorts by place, the first half of each pair. In a schedule A, B, C, D with D and B selected,
    // the pairs (3, D) and (1, B) become (1, B), (3, D), and the answer is B, D.
    std::sort(placed.begin(), placed.end());
    activities.reserve(placed.size());
    for (auto const& entry : placed)
        activities.push_back(entry.second);
    return activities;
}

void ProjectView::clearSelection()
{
    if (m_selection)
        m_selection->clear();
}

void ProjectView::selectActivity(Activity const* activity)
{
    if (m_selection)
        m_selection->insert(activity);
}

void ProjectView::selectActivities(std::vector<Activity const*> const& activities)
{
    if (m_selection)
        m_selection->insert(activities);
}

Activity const* ProjectView::focusedActivity() const
{
    return m_selection ? m_selection->getFocused() : nullptr;
}

void ProjectView::setFocusedActivity(Activity const* activity)
{
    if (m_selection)
        m_selection->setFocused(activity);
}

std::shared_ptr<Column> ProjectView::focusedColumn() const
{
    return m_selection ? m_selection->m_focusedColumn : nullptr;
}

void ProjectView::showProgress(wxString const& label, int range)
{
    if (ProjectStatusBar* const bar = getStatusBar()) {
        bar->showStatusProgress();
        bar->setStatusString(label);
        bar->setStatusProgressMax(range);
    }
}

void ProjectView::setProgressLabel(wxString const& label)
{
    if (ProjectStatusBar* const bar = getStatusBar())
        bar->setStatusString(label);
}

void ProjectView::setProgressValue(int value)
{
    if (ProjectStatusBar* const bar = getStatusBar())
        bar->setStatusProgressValue(value);
}

void ProjectView::hideProgress()
{
    if (ProjectStatusBar* const bar = getStatusBar())
        bar->hideStatusProgress();
}

void ProjectView::showMessage(wxString const& text, wxString const& caption, MessageParent parent)
{
    showMessageBox(text, caption, wxOK | wxICON_WARNING, parent == MessageParent::Frame ? m_frame : nullptr);
}

bool ProjectView::hasSelectedLooseText() const
{
    auto const layout = activeLayout();
    return layout && layout->hasLooseText(m_selectedLooseText);
}

LooseText ProjectView::getSelectedLooseText() const
{
    // Call this only after hasSelectedLooseText has returned true: the layout is used here without
    // a check.
    return activeLayout()->getLooseText(m_selectedLooseText);
}

// Asking for the id also enables Delete when an image is selected, which is why this getter is not
// const.
int ProjectView::getSelectedLooseImageId()
{
    if (m_selectedLooseImage == -1)
        return -1;
    if (m_editMenu != nullptr && m_editMenu->FindItem(ID_EDIT_DELETE) != nullptr)
        m_editMenu->Enable(ID_EDIT_DELETE, true);
    return m_selectedLooseImage;
}

// Returns the id held before, -1 if there was none. Passing -1 clears the id but leaves the Delete
// item as it is; deselectLooseImage also disables it.
int ProjectView::setSelectedLooseImage(int id)
{
    int const previous = m_selectedLooseImage;
    m_selectedLooseImage = id;
    // FindItem comes first because wxMenu::Enable asserts on an id the menu does not have.
    if (id != -1 && m_editMenu != nullptr && m_editMenu->FindItem(ID_EDIT_DELETE) != nullptr)
        m_editMenu->Enable(ID_EDIT_DELETE, true);
    return previous;
}

void ProjectView::deselectLooseImage()
{
    m_selectedLooseImage = -1;
    if (m_editMenu != nullptr && m_editMenu->FindItem(ID_EDIT_DELETE) != nullptr)
        m_editMenu->Enable(ID_EDIT_DELETE, false);
}
