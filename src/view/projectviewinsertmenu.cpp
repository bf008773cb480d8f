// Insert menu handlers of the project view: a new activity next to the focused one.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/activitycreatecommand.h"
#include "commands/relationshipcreatecommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/projectview.h"

// Inserts activities from the Insert menu and switches the view between its drawing modes. The
// activity insert builds a one-unit activity beside the focused one, submits its creation through
// the document's command processor, then fetches the stored activity by ID to link it, place it
// and select it. The text and image handlers submit nothing; they set the drawing state of the
// view and press the matching tool. Menu IDs are connected to handlers in bindInsertMenu.
void ProjectView::onInsertInsertActivity(wxCommandEvent&)
{
    LOG(INFO) << "Entering Insert > Insert Activity";
    doOnInsertInsertActivity();
    LOG(INFO) << "Leaving Insert > Insert Activity";
}

void ProjectView::doOnInsertInsertActivity()
{
    ProjectDocument* const document = projectDocument();
    Storepoint* const storepoint = activeStorepoint();
    auto const layout = activeLayout();
    if (document == nullptr || storepoint == nullptr || !layout)
        return;
    updateFreeze();
    // Thaws on every way out, including the early returns below and an exception. The freeze comes
    // after the null checks, so each updateFreeze is matched by exactly one updateThaw.
    struct Thaw {
        ProjectView* view;
        ~Thaw() { view->updateThaw(); }
    } const thaw{this};

    ActivityManager& manager = *storepoint->activityManager();
    Activity const* const reference = m_selection ? m_selection->getFocused() : nullptr;
    // Never an ID in use: a create command whose undo deleted an activity it did not add would lose work.
    wxString const id = newActivityId(reference);
    if (id.empty()) {
        LOG(ERROR) << "No ID for a new activity; nothing inserted";
        return;
    }
    bool const network = getLayoutStyle() == NETWORK_VIEW;
    // In the network view the new activity follows the focused one, so it starts at that one's
    // finish; elsewhere it starts alongside it. With a reference running from day 3 to day 7, the
    // start is day 7 in the network and day 3 otherwise. Without a reference the project start is
    // used.
    boost::posix_time::ptime const start =
        reference == nullptr ? storepoint->getProjectStart()
                             : (network ? reference->getCurrentFinish() : reference->getCurrentStart());

    schedule::BaseUnit const unit = document->PM()->baseUnit();
    Activity activity(id, unit);
    activity.setOriginalDuration(schedule::BaseSpan(1, unit));
    activity.setRemainingDuration(schedule::BaseSpan(1, unit));
    // A special time such as not-a-date-time is no usable start, so the activity then keeps the
    // dates it was constructed with. A calendar that throws is handled the same way: the insert
    // goes on.
    if (!start.is_special()) {
        try {
            CalendarActivity(&activity, manager.getDefaultCalendar()).setCurrentStart(start, DurationLocked);
        } catch (std::exception const& error) {
            LOG(WARNING) << "The new activity keeps its own dates: " << error.what();
        }
    }
    auto* const command = new ActivityCreateCommand(activity, this);
    // The codes of the reference must be in the command before Submit, since Submit runs it at
    // once.
    if (reference != nullptr)
        command->setCodeValues(manager.getAssignedCodes(reference->getId()));
    // Kept as a string so that the reference can be looked up afresh after the command has changed
    // the manager's activities.
    wxString const referenceId = reference != nullptr ? reference->getId() : wxString();
    // The processor owns the command from here on and deletes it if it fails, so the pointer must
    // not be used afterwards.
    if (!document->GetCommandProcessor()->Submit(command, true))
        return;
    // The relationship and the selection need the manager's own activity, not the local one the
    // command was built from.
    boost::optional<Activity const*> const created = manager.getActivityPtr(id);
    if (!created || *created == nullptr)
        return;
    if (network) {
        boost::optional<Activity const*> const from =
            referenceId.empty() ? boost::none : manager.getActivityPtr(referenceId);
        if (from && *from != nullptr) {
            // The successor shares the network line of its predecessor, so the two stand in one
            // row.
            layout->setNetworkLine(id, layout->getNetworkLine(referenceId));
            Relationship relationship(*from, *created, Relationship::FinishToStart);
            document->GetCommandProcessor()->Submit(new RelationshipCreateCommand({relationship}, this, true),
                                                    true);
        } else {
            // With nothing to follow, the activity gets a line of its own below the numbering in
            // use: if the highest line is 4, it goes on 5.
            layout->setNetworkLine(id, layout->getHighestNetworkLine() + 1);
        }
    }
    if (m_selection) {
        m_selection->clear();
        m_selection->insert(*created);
    }
    modify(true);
}

void ProjectView::bindInsertMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onInsertText, this, ID_INSERT_TEXT);
    Bind(wxEVT_MENU, &ProjectView::onInsertImage, this, ID_INSERT_IMAGE);
    Bind(wxEVT_MENU, &ProjectView::onInsertActivityNumbering, this, 1088);
    Bind(wxEVT_MENU, &ProjectView::onInsertNet, this, 1089);
}

// Text and Image leave the selected loose text or image selected, unlike the tool bar's drawing modes.
void ProjectView::onInsertText(wxCommandEvent&)
{
    LOG(INFO) << "Entering Insert > Text";
    // Drawing and network editing exclude each other here, so the edit mode ends before the
    // drawing kind is set.
    m_networkEditMode = false;
    m_drawingKind = 2;
    toggleTool(ID_NETWORK_DRAW_TEXT, true);
    LOG(INFO) << "Leaving Insert > Text";
}

void ProjectView::onInsertImage(wxCommandEvent&)
{
    LOG(INFO) << "Entering Insert > Image";
    m_networkEditMode = false;
    m_drawingKind = 3;
    // This project's own tool bar shows the mode, as for Text.
    toggleTool(ID_NETWORK_DRAW_IMAGE, true);
    LOG(INFO) << "Leaving Insert > Image";
}

void ProjectView::onInsertNet(wxCommandEvent&)
{
    LOG(INFO) << "Entering Insert > Net";
    LOG(INFO) << "Leaving Insert > Net";
}

void ProjectView::onInsertActivityNumbering(wxCommandEvent&)
{
    LOG(INFO) << "Entering Insert > Activity Numbering";
    LOG(INFO) << "Leaving Insert > Activity Numbering";
}
