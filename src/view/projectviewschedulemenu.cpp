// The Schedule menu's scheduling switches (automatic scheduling, scheduling now), the end and the cancelling
// of a progress update, and Sort, which opens the sort dialog. Scheduling itself runs inside the view's update
// that the hint starts.

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/beginupdatecommand.h"
#include "commands/endupdatecommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "format/sortdialog.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/scheduleresults.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/projectview.h"

void ProjectView::onScheduleSort(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Sort";
    ViewFormatHost host(*this);
    show_sort_dialog(&host, m_frame);
    LOG(INFO) << "Leaving Schedule > Sort";
}

void ProjectView::onScheduleAutoScheduling(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Auto Scheduling";
    bool const on = !m_realTimeScheduling;
    enableRealTimeScheduling(on);
    // Switched on, the dates shown are brought up to date at once: edits made while it was off, or a file
    // saved unscheduled, may have left them behind. The project is modified only when a date moved.
    Storepoint* const storepoint = activeStorepoint();
    if (on && storepoint != nullptr) {
        ActivityManager const& manager = *storepoint->activityManager();
        ScheduleResults const before(manager, ScheduleResults::Everything);
        updateAllViews(UH_RESCHEDULE | UH_REORGANIZE | UH_SYNC_SELECTION | UH_SYNC_SCROLLBARS |
                           UH_REFRESH_ALL,
                       "schedule > auto scheduling");
        if (!before.heldBy(manager))
            modify(true);
    }
    LOG(INFO) << "Leaving Schedule > Auto Scheduling";
}

void ProjectView::onScheduleScheduleNow(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Schedule Now";
    unsigned const refresh = UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS;
    updateAllViews(refresh | (m_realTimeScheduling ? UH_RESCHEDULE : UH_FORCE_RESCHEDULE), "schedule > schedule now");
    modify(true);
    LOG(INFO) << "Leaving Schedule > Schedule Now";
}

// ---- The progress-update cycle

namespace {

// How many commands Cancel Update has to undo: those done from the newest Begin Update that is done on,
// itself included; none when no Begin Update is done. A Begin Update that was undone (one still to redo)
// belongs to no update running now.
int commandsToUndo(wxCommandProcessor const& processor)
{
    wxList const& commands = const_cast<wxCommandProcessor&>(processor).GetCommands();
    wxCommand const* const current = processor.GetCurrentCommand();
    if (current == nullptr)
        return 0;
    int position = 0;
    int begin = -1;
    for (wxList::compatibility_iterator node = commands.GetFirst(); node; node = node->GetNext(), ++position) {
        auto const* const command = static_cast<wxCommand const*>(node->GetData());
        if (command->GetName() == BeginUpdateCommand::s_commandName)
            begin = position;
        if (command == current)
            return begin < 0 ? 0 : position - begin + 1;
    }
    return 0;
}

} // namespace

void ProjectView::onScheduleEndUpdate(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > End Update";
    if (ProjectDocument* const document = projectDocument())
        document->GetCommandProcessor()->Submit(new EndUpdateCommand(this), true);
    LOG(INFO) << "Leaving Schedule > End Update";
}

void ProjectView::onScheduleCancelUpdate(wxCommandEvent&)
{
    LOG(INFO) << "Entering Schedule > Cancel Update";
    ProjectDocument* const document = projectDocument();
    wxCommandProcessor* const processor = document != nullptr ? document->GetCommandProcessor() : nullptr;
    if (processor == nullptr || document->PM() == nullptr) {
        LOG(INFO) << "Leaving Schedule > Cancel Update";
        return;
    }
    if (int const count = commandsToUndo(*processor); count > 0) {
        // Newest first; the last Undo is the Begin Update's own, which cancels the update and drops the
        // update's edits from the history.
        for (int remaining = count; remaining > 0; --remaining) {
            wxCommand const* const command = processor->GetCurrentCommand();
            wxString const name = command != nullptr ? command->GetName() : wxString();
            if (!processor->Undo()) {
                // Going on would undo around a change that is still in the schedule.
                LOG(ERROR) << "Cancel Update stopped: could not undo " << name.utf8_string();
                showMessageBox(wxString::Format(_("The update could not be cancelled: \"%s\" could not be "
                                                  "undone. The changes after it have been undone."),
                                                name),
                               _("Cancel Update"), wxOK | wxICON_ERROR | wxCENTRE, m_frame);
                LOG(INFO) << "Leaving Schedule > Cancel Update";
                return;
            }
        }
        LOG(INFO) << "Leaving Schedule > Cancel Update";
        return;
    }
    // No Begin Update of this history is done: the update began before the project was opened. Go back to the
    // storepoint as it was at its beginning.
    ProjectManager* const project = document->PM();
    if (!project->isUpdateMode()) {
        LOG(INFO) << "Leaving Schedule > Cancel Update";
        return;
    }
    project->cancelUpdate();
    if (auto const layout = activeLayout()) {
        layout->setNewestAsActive();
        layout->clearComparisons();
    }
    switchToDesignGUI();
    clearSelection();
    // The edits since the opening were made to the storepoint just replaced: undoing them would write into a
    // schedule that no longer has them.
    processor->ClearCommands();
    processor->SetMenuStrings();
    modify(true);
    updateAllViews(UH_FORCE_RESCHEDULE | UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                   "schedule > cancel update");
    LOG(INFO) << "Leaving Schedule > Cancel Update";
}

void ProjectView::bindScheduleMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onScheduleEndUpdate, this, ID_END_UPDATE);
    Bind(wxEVT_MENU, &ProjectView::onScheduleCancelUpdate, this, ID_CANCEL_UPDATE);
    Bind(wxEVT_MENU, &ProjectView::onScheduleSort, this, 1130);
}
