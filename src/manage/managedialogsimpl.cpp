/*
 * Builds and runs the modal dialogs that the project view asks for through the ManageDialogs
 * interface. Each method finishes its dialog before it returns. The date, column and update
 * methods hand a result back, while the others leave the effect to the dialog itself.
 * installManageDialogs registers one shared instance and the date prompt hook, and through these
 * two the view reaches the rest.
 */
#include "manage/managedialogsimpl.h"

#include "manage/beginupdate.h"
#include "manage/columnsettings.h"
#include "manage/comparisons.h"
#include "manage/createstorepoint.h"
#include "manage/filters.h"
#include "manage/findactivity.h"
#include "manage/findcalendar.h"
#include "manage/layoutmanager.h"
#include "manage/managestorepoints.h"
#include "layout/layout.h"
#include "document/projectmanager.h"
#include "document/messagebox.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

boost::optional<boost::posix_time::ptime> QuorvalManageDialogs::pickDate(wxWindow* parent, wxString const& caption,
                                                                         wxString const& prompt,
                                                                         boost::posix_time::ptime const& initial)
{
    return pick_date(parent, caption, prompt, initial);
}

bool QuorvalManageDialogs::editColumn(std::shared_ptr<ColumnLayout> const& column, wxWindow* parent)
{
    return edit_column_settings(column, parent);
}

boost::optional<BeginUpdateChoice> QuorvalManageDialogs::beginUpdate(ProjectView& view)
{
    BeginUpdateDlg dialog(&view, nullptr, 10000, _("Update"), wxDefaultPosition, wxSize(267, 185),
                          wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    // Any ending other than wxID_OK gives an empty optional, so the caller can tell a dismissed
    // dialog from a choice.
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    // The choice is read here because the dialog is a local object and is gone once the method
    // returns.
    return dialog.choice();
}

void QuorvalManageDialogs::findActivity(ProjectView& view)
{
    auto* const dialog = new FindActDlg(&view, nullptr, 10000, _("Find Activity"), wxDefaultPosition,
                                        wxSize(267, 185), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    // ShowModal only hides the window when it ends, so the heap-allocated dialog stays alive until
    // the Destroy call that follows.
    dialog->ShowModal();
    dialog->Destroy();
}

void QuorvalManageDialogs::manageLayouts(ProjectView& view)
{
    LayoutManager dialog(&view, view.m_frame, 10000, _("Manage Layouts"), wxDefaultPosition, wxSize(267, 185),
                         wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.ShowModal();
}

void QuorvalManageDialogs::compareStorepoints(ProjectView& view)
{
    auto* const dialog = new ComparisonWnd(&view, view.m_frame, 10000, _("Comparisons"), wxDefaultPosition,
                                           wxSize(267, 185), wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog->ShowModal();
    dialog->Destroy();
}

void QuorvalManageDialogs::createStorepoint(ProjectView& view)
{
    ProjectManager* const project = view.projectManager();
    // Each step falls back to null, so a missing project, a missing active layout and a missing
    // active storepoint all end in the same message below.
    auto const layout = project != nullptr ? project->getActiveLayout() : nullptr;
    auto const storepoint = layout ? layout->getActiveStorepoint() : nullptr;
    if (!storepoint) {
        showMessageBox(_("The project has no active storepoint to start from."), _("No Active Storepoint"), wxOK,
                       view.m_frame);
        return;
    }
    CreateStorepoint dialog(&view, storepoint, view.m_frame, 10000, _("Create Storepoint"), wxDefaultPosition,
                            wxSize(267, 185), wxDEFAULT_DIALOG_STYLE);
    dialog.ShowModal();
}

void QuorvalManageDialogs::manageStorepoints(ProjectView& view)
{
    ManageStorepointsDlg dialog(&view, view.m_frame, 10000, _("Manage Storepoints"), wxDefaultPosition,
                                wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    dialog.ShowModal();
}

void QuorvalManageDialogs::filters(ProjectView& view)
{
    Filters dialog(&view, nullptr, wxID_ANY, _("Filters"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog.ShowModal();
}

void installManageDialogs()
{
    // The static object lives until the program exits, so the raw pointer kept in the view's
    // groups stays valid, and a second call registers the same object again.
    static QuorvalManageDialogs dialogs;
    viewDialogs().manage = &dialogs;
    // The lambda captures nothing and looks the group up at each prompt, so it follows a group
    // that is replaced or cleared later. Without a group the prompt gives no date.
    lagDatePrompt() = [](wxWindow* parent, wxString const& caption, wxString const& prompt,
                         boost::posix_time::ptime const& initial) -> boost::optional<boost::posix_time::ptime> {
        if (ManageDialogs* const group = viewDialogs().manage)
            return group->pickDate(parent, caption, prompt, initial);
        return boost::none;
    };
}
