/*
 * Runs one dialog per call, built on the stack, and turns its modal result into a bool or an
 * optional. ShowModal blocks until the user is done, so a chosen value is read from the dialog
 * before it is destroyed. Calls that return a bool report only whether the user confirmed; the
 * others hand back a value, or none after a cancel.
 */
#include "projectsettings/projectsettingsdialogs.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "projectsettings/calendarcreator.h"
#include "projectsettings/cpmcheckersettings.h"
#include "projectsettings/createexplanation.h"
#include "projectsettings/projectinfo.h"
#include "projectsettings/reviewexplanations.h"
#include "projectsettings/schedulingoptions.h"
#include "projectsettings/updateonscheddlg.h"
#include "projectsettings/userdefinedfields.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

ProjectSettingsDialogs::ProjectSettingsDialogs(std::function<void(int)> showHelp)
    : m_showHelp(std::move(showHelp))
{
}

bool ProjectSettingsDialogs::editCalendars(ProjectView& view)
{
    auto const layout = view.activeLayout();
    // The layout can be missing too; either way no dialog opens and the caller gets the same false
    // as for a cancel.
    auto const storepoint = layout ? layout->getActiveStorepoint() : nullptr;
    if (!storepoint)
        return false;
    CalendarCreator dialog(storepoint, view.m_frame, 10009, _("Calendar Creator"), wxDefaultPosition,
                           wxSize(267, 185), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    return dialog.ShowModal() == wxID_OK;
}

boost::optional<SchedulingOptions>
ProjectSettingsDialogs::chooseSchedulingOptions(ProjectView&, SchedulingOptions const& options)
{
    // The view is not used here; the application's top window is the parent, or none if there is
    // no application object.
    SchedulingOptionsDialog dialog(options, wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr,
                                   wxID_ANY, _("Scheduling Options"));
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    return dialog.schedulingOptions();
}

boost::optional<boost::posix_time::ptime>
ProjectSettingsDialogs::chooseUpdateOnScheduleDate(ProjectView& view)
{
    UpdateOnSchedDlg dialog(&view, view.m_frame, wxID_ANY, _("Update on Schedule"));
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    return dialog.m_date;
}

bool ProjectSettingsDialogs::editProjectInfo(ProjectView& view)
{
    ProjectInfo dialog(&view, view.m_frame, wxID_ANY, _("Project Info"));
    return dialog.ShowModal() == wxID_OK;
}

bool ProjectSettingsDialogs::editCPMCheckerSettings(ProjectView& view)
{
    ProjectDocument* const document = view.projectDocument();
    if (document == nullptr || document->PM() == nullptr)
        return false;
    CPMCheckerSettings dialog(document->PM()->getCPMParams(), &view, view.m_frame, 10000,
                              _("CPM Checker Settings"));
    // Set before ShowModal, since the constructor takes no help function. It is a copy, so this
    // object keeps its own for the next call.
    dialog.m_showHelp = m_showHelp;
    // Success is wxID_SAVE here, not wxID_OK as in the other calls.
    return dialog.ShowModal() == wxID_SAVE;
}

boost::optional<wxString> ProjectSettingsDialogs::writeExplanation(ProjectView& view, ExplanationType type,
                                                                   Activity const* activity)
{
    CreateExplanation dialog(type, activity, view.m_frame, 10001, _("Create Explanation"));
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    // An empty text is still a value; only none means that the user did not confirm.
    return dialog.m_text->GetValue();
}

bool ProjectSettingsDialogs::reviewExplanations(ProjectView& view)
{
    ReviewExplanations dialog(&view, view.m_frame, 10000, _("Review Explanations"));
    return dialog.ShowModal() == wxID_OK;
}

boost::optional<UserDefinedFieldLibrary> ProjectSettingsDialogs::editUserDefinedFields(ProjectView& view,
                                                                                       wxWindow* parent)
{
    // The parent comes from the caller, so the dialog can belong to a window other than the view's
    // frame.
    UserDefinedFieldsDialog dialog(&view, parent, 10000, _("User Defined Fields"));
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    return dialog.m_library;
}
