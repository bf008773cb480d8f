/*
 * Shows the project's settings in a form and writes them back when OK is pressed. The constructor
 * nulls the control pointers, creates the controls and then calls load, which fills them and
 * remembers the dates it showed. While the dialog is open, onDatePicked records which date field
 * the user has touched. OnOkClick first refuses unreadable dates, then changes the project and
 * storepoint directly and updates the views. The remembered dates and the two flags let it tell a
 * placeholder date from one the user chose.
 */
#include "projectsettings/projectinfo.h"

#include <boost/optional.hpp>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/updatehints.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_DYNAMIC_CLASS(ProjectInfo, wxDialog);

wxBEGIN_EVENT_TABLE(ProjectInfo, wxDialog)
    EVT_BUTTON(wxID_OK, ProjectInfo::OnOkClick)
wxEND_EVENT_TABLE()

namespace {

// A date picker only takes a real date: a special one shows today.
wxDateTime pickerDate(pt::ptime const& date)
{
    // Special values include the infinities, which like not-a-date-time have no calendar day to
    // show.
    return wx_from_ptime(date.is_special() ? pt::ptime(schedule::today()) : date);
}

} // namespace

ProjectInfo::ProjectInfo(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                         wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    Init();
    Create(parent, id, caption, pos, size, style);
    load();
}

void ProjectInfo::Init()
{
    m_name = nullptr;
    m_projectStart = nullptr;
    m_finish = nullptr;
    m_dataDate = nullptr;
    m_description = nullptr;
    m_idIncrement = nullptr;
    m_compressed = nullptr;
}

bool ProjectInfo::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                         wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void ProjectInfo::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    // Row 1, counted from 0, holds the description, so it takes the extra height.
    grid->AddGrowableRow(1);
    top->Add(grid, 1, wxGROW | wxALL, 5);
    auto const label = [this, grid](wxString const& text) {
        grid->Add(new wxStaticText(this, wxID_STATIC, text), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    // The grid has two columns, so a separator across it takes one line per cell; a single one
    // would shift the following labels into the second column.
    auto const line = [this, grid] {
        grid->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
        grid->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    };

    label(_("Project Name:"));
    m_name =
        new wxTextCtrl(this, ID_NAME, wxString(), wxDefaultPosition, ConvertDialogToPixels(wxSize(167, -1)));
    grid->Add(m_name, 1, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    label(_("Description:"));
    m_description = new wxTextCtrl(this, ID_DESCRIPTION, wxString(), wxDefaultPosition,
                                   ConvertDialogToPixels(wxSize(167, 49)), wxTE_MULTILINE);
    grid->Add(m_description, 1, wxGROW | wxALL, 5);
    line();
    label(_("Project Start:"));
    m_projectStart = new DateField(this, ID_PROJECT_START, wx_from_ptime(pt::ptime(schedule::today())));
    grid->Add(m_projectStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    label(_("Project Finish:"));
    m_finish = new wxStaticText(this, ID_FINISH, wxString());
    grid->Add(m_finish, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    label(_("Data Date:"));
    m_dataDate = new DateField(this, ID_DATA_DATE, wx_from_ptime(pt::ptime(schedule::today())));
    grid->Add(m_dataDate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    line();
    label(_("ID Increment:"));
    // Limited to 1 to 100000, so an increment of zero cannot be entered.
    m_idIncrement = new wxSpinCtrl(this, ID_ID_INCREMENT, "10", wxDefaultPosition, wxDefaultSize,
                                   wxSP_ARROW_KEYS, 1, 100000, 10);
    grid->Add(m_idIncrement, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    line();
    m_compressed = new wxCheckBox(this, ID_COMPRESSED, _("Save as compressed file"));
    m_compressed->SetValue(false);
    top->Add(m_compressed, 0, wxALL, 10);

    // The order of the keyboard: name, dates, description, increment, compression.
    m_projectStart->MoveAfterInTabOrder(m_name);
    // Each call builds on the one before, so the chain must run in this order. By creation order
    // the description would come before both dates.
    m_dataDate->MoveAfterInTabOrder(m_projectStart);
    m_description->MoveAfterInTabOrder(m_dataDate);
    m_idIncrement->MoveAfterInTabOrder(m_description);

    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);

    m_projectStart->Bind(DATE_FIELD_CHANGED, &ProjectInfo::onDatePicked, this);
    m_dataDate->Bind(DATE_FIELD_CHANGED, &ProjectInfo::onDatePicked, this);
}

void ProjectInfo::load()
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    // Without a project or an active storepoint the controls keep the values from CreateControls.
    if (document == nullptr || document->PM() == nullptr || storepoint == nullptr)
        return;
    ProjectManager& project = *document->PM();
    m_name->ChangeValue(project.m_title);
    // Kept so that OnOkClick can compare the picker with exactly what was put into it.
    m_shownStart = pickerDate(storepoint->getProjectStart());
    m_projectStart->SetValue(m_shownStart);
    // The finish is the first instant after the work: a microsecond less lies in its last day.
    m_finish->SetLabel(
        project.formatDateTime(storepoint->activityManager()->getLatestDate() - pt::microseconds(1)));
    m_shownDataDate = pickerDate(storepoint->dataDate());
    m_dataDate->SetValue(m_shownDataDate);
    m_description->ChangeValue(project.m_description);
    m_idIncrement->SetValue(storepoint->IDIncrement());
    m_compressed->SetValue(project.m_saveCompressed);
    // Cleared after both fields have been filled, so that a change event handled during the
    // filling does not count as a pick by the user.
    m_startPicked = false;
    m_dataDatePicked = false;
}

void ProjectInfo::onDatePicked(wxCommandEvent& event)
{
    // Both date fields report to this handler, so the sender decides which flag is set.
    if (event.GetEventObject() == m_projectStart)
        m_startPicked = true;
    else
        m_dataDatePicked = true;
    event.Skip();
}

void ProjectInfo::OnOkClick(wxCommandEvent& event)
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (document == nullptr || document->PM() == nullptr || storepoint == nullptr) {
        // There is nothing to write to, but the skipped event still reaches the default OK
        // handling, so the dialog closes.
        event.Skip();
        return;
    }
    // A date field whose text is no date is refused before anything changes.
    for (DateField* const field : {m_projectStart, m_dataDate}) {
        if (!field->holdsDate()) {
            showMessageBox(field->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
            field->SetFocus();
            // Returning without Skip keeps the dialog open, with the refused field focused.
            return;
        }
    }
    ProjectManager& project = *document->PM();
    // Reached on each accepted OK, even if no value differs from the stored one.
    m_view->modify(true);
    project.m_title = m_name->GetValue();
    project.m_description = m_description->GetValue();

    // A special stored date is left alone unless the user picked one.
    auto const picked = [](pt::ptime const& stored, DateField const* picker, wxDateTime const& shown,
                           bool pickedByUser) -> boost::optional<pt::ptime> {
        pt::ptime const value = ptime_from_wx(picker->GetValue());
        // Example: the stored start is not-a-date-time and the picker was loaded with 3 May. Left
        // untouched, it gives none and the stored value stays. If the user picks 3 May explicitly,
        // the flag is set, the value differs from the stored one, and 3 May is returned.
        if (stored.is_special() && !pickedByUser && picker->GetValue() == shown)
            return boost::none;
        // An unchanged date gives none too, so the setters and the visualizer calls below are
        // skipped.
        if (value == stored)
            return boost::none;
        return value;
    };
    if (boost::optional<pt::ptime> const start =
            picked(storepoint->getProjectStart(), m_projectStart, m_shownStart, m_startPicked)) {
        storepoint->setProjectStart(*start);
        // The view may have no visualizer. If it has one, it is called only after the storepoint
        // holds the new start.
        if (ScheduleVisualizer* const visualizer = m_view->visualizer()) {
            visualizer->setStartToProjectStart();
            visualizer->clearDevUnitCache();
        }
    }
    if (boost::optional<pt::ptime> const dataDate =
            picked(storepoint->dataDate(), m_dataDate, m_shownDataDate, m_dataDatePicked)) {
        // Both dates are set together, so a different proposed data date held until now is
        // replaced.
        storepoint->setDataDate(*dataDate);
        storepoint->setProposedDataDate(*dataDate);
    }
    storepoint->setIDIncrement(m_idIncrement->GetValue());
    project.m_saveCompressed = m_compressed->GetValue();
    // Comes after the last setter, so views that refresh read the finished state.
    m_view->updateAllViews(UH_REFRESH_ALL, "changing project info");
    // Skip hands the click on to wxDialog, which closes the dialog with wxID_OK; without it the
    // dialog would stay open.
    event.Skip();
}
