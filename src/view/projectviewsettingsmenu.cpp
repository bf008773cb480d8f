// The menu items that open the calendar, scheduling and project-settings dialogs (File > Project Info, Tools
// > CPM Checker Settings and Review CPM Explanations, Schedule > Update on Schedule and Scheduling Options,
// Info > Calendars and User Defined Fields). The dialogs live above the view and are reached through the
// installed settings group; what follows their OK (the modified flag, the update hint, the undoable command)
// is done here.

#include <glog/logging.h>
#include <wx/cmdproc.h>
#include <wx/msgdlg.h>

#include "commands/udflibrarymanipcommand.h"
#include "commands/updateonschedcommand.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/menulog.h"
#include "view/projectview.h"
#include "view/settingsdialogs.h"
#include "view/viewdialogs.h"
#include "visualizer/schedulevisualizer.h"

SettingsDialogs* ProjectView::settingsDialogs(wxString const& caption)
{
    SettingsDialogs* const dialogs = viewDialogs().settings;
    if (dialogs == nullptr) {
        LOG(WARNING) << "The settings dialogs are not installed";
        showMessageBox(
            _("The calendar, scheduling and project settings dialogs are not installed in this program."),
            caption, wxOK | wxICON_INFORMATION, m_frame);
    }
    return dialogs;
}

void ProjectView::onFileProjectInfo(wxCommandEvent&)
{
    MenuLog const log("File > Project Info");
    if (SettingsDialogs* const dialogs = settingsDialogs(_("Project Info")))
        dialogs->editProjectInfo(*this);
}

void ProjectView::onToolsCPMCheckerSettings(wxCommandEvent&)
{
    MenuLog const log("Tools > CPM Checker Settings");
    if (SettingsDialogs* const dialogs = settingsDialogs(_("CPM Checker Settings")))
        dialogs->editCPMCheckerSettings(*this);
}

void ProjectView::onToolsCPMReview(wxCommandEvent&)
{
    MenuLog const log("Tools > CPM Review");
    Storepoint* const storepoint = activeStorepoint();
    if (storepoint == nullptr)
        return;
    if (storepoint->activityManager()->getExplanationCount() == 0) {
        showMessageBox(_("There are no explanations to review."), _("Review Explanations"), wxOK | wxCENTRE,
                       nullptr);
        return;
    }
    if (SettingsDialogs* const dialogs = settingsDialogs(_("Review Explanations")))
        dialogs->reviewExplanations(*this);
}

void ProjectView::onScheduleUpdateOnSchedule(wxCommandEvent&)
{
    MenuLog const log("Schedule > Update On Schedule");
    SettingsDialogs* const dialogs = settingsDialogs(_("Update on Schedule"));
    if (dialogs == nullptr)
        return;
    boost::optional<boost::posix_time::ptime> const date = dialogs->chooseUpdateOnScheduleDate(*this);
    if (!date)
        return;
    if (wxCommandProcessor* const processor = GetDocument()->GetCommandProcessor())
        processor->Submit(new UpdateOnSchedCommand(this, *date), true);
}

void ProjectView::onScheduleSchedulingOptions(wxCommandEvent&)
{
    MenuLog const log("Schedule > Scheduling Options");
    SettingsDialogs* const dialogs = settingsDialogs(_("Scheduling Options"));
    auto const layout = activeLayout();
    if (dialogs == nullptr || !layout)
        return;
    boost::optional<SchedulingOptions> const options =
        dialogs->chooseSchedulingOptions(*this, layout->schedulingOptions());
    if (!options) {
        LOG(INFO) << "User cancelled scheduling options changes";
        return;
    }
    // The layout active now: the dialog may have outlived a switch.
    auto const active = activeLayout();
    if (!active)
        return;
    active->schedulingOptions() = *options;
    modify(true);
    updateAllViews(UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                   "schedule > scheduling options");
    // The View menu offers retained-logic relationships only under Retained Logic.
    if (ApplicationShell* const shell = applicationShell())
        shell->syncInterface(this);
}

void ProjectView::onInfoCalendars(wxCommandEvent&)
{
    MenuLog const log("Info > Calendars");
    SettingsDialogs* const dialogs = settingsDialogs(_("Calendar Creator"));
    if (dialogs == nullptr)
        return;
    if (!dialogs->editCalendars(*this)) {
        LOG(INFO) << "User cancelled calendar changes";
        return;
    }
    modify(true);
    if (m_visualizer)
        m_visualizer->clearDevUnitCache();
    updateAllViews(UH_FORCE_RESCHEDULE | UH_SYNC_SCROLLBARS | UH_SYNC_SELECTION | UH_REFRESH_ALL,
                   "info > calendars");
}

void ProjectView::onInfoUserDefinedFields(wxCommandEvent&)
{
    MenuLog const log("Info > User Defined Fields");
    editUserDefinedFieldLibrary(m_frame);
}

void ProjectView::editUserDefinedFieldLibrary(wxWindow* parent)
{
    SettingsDialogs* const dialogs = settingsDialogs(_("User Defined Fields"));
    if (dialogs == nullptr)
        return;
    boost::optional<UserDefinedFieldLibrary> const library = dialogs->editUserDefinedFields(*this, parent);
    if (!library)
        return;
    // An unchanged library makes no undo step: the command refuses it.
    if (wxCommandProcessor* const processor = GetDocument()->GetCommandProcessor())
        processor->Submit(new UdfLibraryManipCommand(*library, this), true);
}
