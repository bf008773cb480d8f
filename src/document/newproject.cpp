/*
 * Asks for a new project's title, description, start date and calendar, and fills an empty project
 * document from the answers. The dialog only collects and checks input; the document opens it
 * modally, reads its controls once it closes, and builds the project before a view is created on
 * it. Building sets the dates and default calendar first, because the starter activity is
 * scheduled from them. When the user cancels or no view can be made, creation fails and the
 * dashboard comes back if no other document is open. A project is marked as modified only when the
 * dialog was changed from its initial state.
 */
#include "document/newproject.h"

#include <glog/logging.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/docview.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/shell.h"
#include "document/updatehints.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "model/utils.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_DYNAMIC_CLASS(NewProject, wxDialog);

// Only OK needs a check of its own. Cancel is left to wxDialog, which ends the modal loop with
// wxID_CANCEL, the result createNewProject tests for.
wxBEGIN_EVENT_TABLE(NewProject, wxDialog)
    EVT_BUTTON(wxID_OK, NewProject::OnOkClick)
wxEND_EVENT_TABLE()

NewProject::NewProject(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                       wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
    // Must follow Create: the date field is made by CreateControls, without a date. Today's date
    // is also what holdsTyping takes as an untouched start.
    m_projectStart->SetValue(wx_from_ptime(pt::ptime(schedule::today())));
}

bool NewProject::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                        wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void NewProject::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Title:")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    m_title = new wxTextCtrl(this, ID_TITLE, wxString());
    top->Add(m_title, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Description:")), 0, wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxString(), wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(167, 49)), wxTE_MULTILINE);
    // Proportion 1 gives the description the spare height; the other rows keep their own.
    top->Add(m_description, 1, wxGROW | wxALL, 5);

    auto* const grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Project Start:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_projectStart = new DateField(this, ID_START, wxDefaultDateTime);
    grid->Add(m_projectStart, 0, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Calendar:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // These labels do two jobs. The selected text is compared with the calendar names in
    // buildNewProject, and "5 Day" has to stay at index 0, which holdsTyping reads as the
    // unchanged choice.
    wxArrayString calendars;
    calendars.Add(_("5 Day"));
    calendars.Add(_("6 Day"));
    calendars.Add(_("7 Day"));
    m_calendar = new wxChoice(this, ID_CALENDAR, wxDefaultPosition, wxDefaultSize, calendars);
    m_calendar->SetStringSelection(_("5 Day"));
    grid->Add(m_calendar, 0, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(grid, 0, wxGROW | wxALL, 5);

    top->Add(5, 5, 0, wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

void NewProject::OnOkClick(wxCommandEvent& event)
{
    // Returning without Skip ends the event here, so the dialog stays open with the focus on the
    // date to correct. Skip passes the click on to wxDialog, which closes with wxID_OK.
    if (!m_projectStart->holdsDate()) {
        showMessageBox(m_projectStart->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        m_projectStart->SetFocus();
        return;
    }
    event.Skip();
}

// Compares the controls with the state the dialog opens in: empty texts, calendar index 0 and
// today's date. Choosing "6 Day" (index 1) is enough to count as typing, even with both texts
// empty.
bool NewProject::holdsTyping() const
{
    return !m_title->GetValue().empty() || !m_description->GetValue().empty() || m_calendar->GetSelection() != 0 ||
           ptime_from_wx(m_projectStart->GetValue()).date() != schedule::today();
}

wxBitmap NewProject::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon NewProject::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

bool ProjectDocument::createNewProject()
{
    ApplicationShell* const shell = applicationShell();
    NewProject dialog(shell != nullptr ? shell->mainWindow() : nullptr, 10000, _("New Project"), wxDefaultPosition,
                      wxSize(267, 185), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (dialog.ShowModal() == wxID_CANCEL) {
        abandonNewProject();
        // The toolkit deletes the document that failed to be created.
        return false;
    }
    // ShowModal only hides the dialog, so its controls can still be read until it goes out of
    // scope at the end of this method.
    buildNewProject(dialog.m_title->GetValue(), dialog.m_description->GetValue(), dialog.m_projectStart->GetValue(),
                    dialog.m_calendar->GetStringSelection());
    wxView* const view = createView();
    if (view == nullptr) {
        LOG(ERROR) << "CreateView returned null view";
        abandonNewProject();
        return false;
    }
    if (shell != nullptr)
        shell->syncInterface(view);
    ProjectViewUpdateHints hints(UH_RESCHEDULE | UH_SYNC_SCROLLBARS | UH_REORGANIZE | UH_SYNC_SELECTION |
                                     UH_REFRESH_ALL,
                                 "document created");
    // A null sender leaves no view out of the update.
    UpdateAllViews(nullptr, &hints);
    markTypedProject(dialog);
    return true;
}

// Brings back the dashboard only when this document is the sole one listed. With one other project
// open, the loop meets it and returns; without a document manager the dashboard is shown at once.
void ProjectDocument::abandonNewProject()
{
    ApplicationShell* const shell = applicationShell();
    if (shell == nullptr)
        return;
    // This document is listed among the open ones until the toolkit deletes it.
    wxDocManager* const manager = shell->documentManager();
    if (manager != nullptr) {
        for (wxDocument const* const document : manager->GetDocumentsVector()) {
            if (document != this)
                return;
        }
    }
    shell->showDashboard(true);
}

void ProjectDocument::markTypedProject(NewProject const& dialog)
{
    // What the user typed is kept nowhere but here until it is saved: closing asks, as for any unsaved work. A
    // project confirmed as the dialog came up holds nothing of the user's and closes without a question.
    if (dialog.holdsTyping())
        Modify(true);
}

void ProjectDocument::buildNewProject(wxString const& title, wxString const& description, wxDateTime const& start,
                                      wxString const& calendarName)
{
    m_project->m_title = title;
    m_project->m_description = description;
    m_project->setBaseUnits(schedule::Days);
    auto const storepoint = m_project->createBlankStorepoint("Storepoint 1", true);
    ActivityManager& manager = *storepoint->activityManager();
    // A name that matches no calendar leaves the storepoint's default calendar as it was.
    for (auto const& calendar : manager.getCalendars()) {
        if (wxString::FromUTF8(calendar->name()) == calendarName) {
            manager.setDefaultCalendar(calendar);
            break;
        }
    }
    // Drops the time of day: a start of 5 March 14:30 becomes 5 March 00:00. Project start, data
    // date and proposed data date all begin at this midnight.
    pt::ptime const day(ptime_from_wx(start).date());
    storepoint->setProjectStart(day);
    storepoint->setDataDate(day);
    storepoint->setProposedDataDate(day);
    m_project->addDefaultFilters();
    auto const layout = m_project->getActiveLayout();
    if (layout)
        layout->addDefaultBars();
    // Runs after the calendar and start are set, since the activity takes both from the
    // storepoint, and before syncCodes, so that the layout finds the new codes.
    addDefaults(storepoint, m_project->baseUnit());
    if (layout) {
        // The layout knows the four codes but groups by none of them.
        layout->syncCodes();
        // This is a copy, so the changes reach the layout only through setCodeOptions.
        std::vector<CodeOptions> options = layout->getCodeOptions();
        for (auto& option : options) {
            option.setLast();
            option.setShown(false);
        }
        layout->setCodeOptions(options);
        layout->syncCodes();
        // Comes last, so that the setup steps above do not leave the layout marked as modified.
        layout->setModified(false);
    }
}

// Gives the project starter content: a cost account root with five categories, one activity
// numbered "10" charged to the root, and four codes of three values each, twelve values in all.
void ProjectDocument::addDefaults(std::shared_ptr<Storepoint> const& storepoint, schedule::BaseUnit unit)
{
    std::shared_ptr<ActivityManager> const& manager = storepoint->activityManager();
    auto const root = std::make_shared<CostAccount>("Total Project", manager);
    for (int n = 1; n <= 5; ++n)
        root->children().push_back(std::make_shared<CostAccount>(wxString::Format("Category %d", n), manager));
    manager->setRootCostAccount(root);

    Activity activity("10", unit);
    activity.assignCostAccount(root);
    // The start is written into the local activity through its address, so this has to come before
    // createActivity hands the activity to the manager.
    CalendarActivity(&activity, manager->getDefaultCalendar())
        .setCurrentStart(storepoint->getProjectStart(), DurationLocked);
    manager->createActivity(activity);

    for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"}) {
        // The code is added before its values, which are attached to it by name.
        manager->addNewCode(code);
        for (wxString const value : {"Value 1", "Value 2", "Value 3"})
            manager->addNewValue(code, value);
    }
}
