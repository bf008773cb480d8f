/*
 * Lets the user choose one of three dates and hands the choice to the caller in m_date. Today, an
 * offset from the data date and a picked date each have a radio button and a preview, and
 * syncControls() recomputes all three previews after a handled change. Editing the count, the unit
 * or the date field also checks the radio button it belongs to. OK works the chosen date out again
 * from the controls, refuses one that cannot be used and otherwise stores it before the dialog
 * closes. The schedule itself is not changed here.
 */
#include "projectsettings/updateonscheddlg.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "libschedule/src/baseunit.h"
#include "libschedule/src/clock.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "view/projectview.h"

namespace pt = boost::posix_time;

wxIMPLEMENT_DYNAMIC_CLASS(UpdateOnSchedDlg, wxDialog);

// The date field has two entries: one for a changed date and one for raw typing, which may not
// form a date yet.
wxBEGIN_EVENT_TABLE(UpdateOnSchedDlg, wxDialog)
    EVT_RADIOBUTTON(UpdateOnSchedDlg::ID_TODAY, UpdateOnSchedDlg::OnTodaySelected)
    EVT_RADIOBUTTON(UpdateOnSchedDlg::ID_AFTER_DATA_DATE, UpdateOnSchedDlg::OnAfterDataDateSelected)
    EVT_SPINCTRL(UpdateOnSchedDlg::ID_COUNT, UpdateOnSchedDlg::OnDataDateUnitsUpdated)
    EVT_CHOICE(UpdateOnSchedDlg::ID_UNIT, UpdateOnSchedDlg::OnDataDateBaseSelected)
    EVT_RADIOBUTTON(UpdateOnSchedDlg::ID_PICKED, UpdateOnSchedDlg::OnArbitraryDateSelected)
    EVT_DATE_FIELD_CHANGED(UpdateOnSchedDlg::ID_PICKER, UpdateOnSchedDlg::OnArbitraryDateDateChanged)
    EVT_TEXT(UpdateOnSchedDlg::ID_PICKER, UpdateOnSchedDlg::OnArbitraryDateTyped)
    EVT_BUTTON(wxID_OK, UpdateOnSchedDlg::OnOkClick)
wxEND_EVENT_TABLE()

boost::optional<pt::ptime> date_after_data_date(pt::ptime const& dataDate, int count, int unitPosition)
{
    // Indexed by the position in the unit choice, so the order must match the strings added in
    // CreateControls(). A count of 2 at position 1 adds a span of 2 weeks.
    static schedule::BaseUnit const units[] = {schedule::Days, schedule::Weeks, schedule::Months,
                                               schedule::Years};
    // Special values such as not-a-date-time cannot serve as a start. The lower bound also catches
    // the -1 that a wxChoice returns when nothing is selected; the upper bound must grow with the
    // array.
    if (dataDate.is_special() || unitPosition < 0 || unitPosition > 3)
        return boost::none;
    // A date out of range can show itself as an exception or as a special value. The empty
    // handlers fall through to the final return, so both end as none.
    try {
        pt::ptime const date = dataDate + schedule::BaseSpan(count, units[unitPosition]);
        if (date.is_special())
            return boost::none;
        return date;
    } catch (std::out_of_range const&) {
    } catch (std::range_error const&) {
    }
    return boost::none;
}

UpdateOnSchedDlg::UpdateOnSchedDlg(ProjectView* view, wxWindow* parent, wxWindowID id,
                                   wxString const& caption, wxPoint const& pos, wxSize const& size,
                                   long style)
    : m_view(view)
{
    // CreateControls() already reads m_view to show the data date and the previews, so the member
    // has to be set in the initializer list before this call.
    Create(parent, id, caption, pos, size, style);
}

bool UpdateOnSchedDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void UpdateOnSchedDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const dataDateRow = new wxBoxSizer(wxHORIZONTAL);
    dataDateRow->Add(new wxStaticText(this, wxID_STATIC, _("Current data date:")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Placeholder text, as in the three previews below; the real values are filled in at the end
    // of this method.
    m_dataDateLabel = new wxStaticText(this, wxID_STATIC, "<data date>");
    dataDateRow->Add(m_dataDateLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(dataDateRow, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Update to:")), 0, wxLEFT | wxRIGHT, 10);

    auto* const grid = new wxFlexGridSizer(3, 2, 0, 0);
    grid->AddGrowableCol(1);
    // Opens the radio group. The other two buttons have the same parent and no wxRB_GROUP, so
    // checking one clears the others.
    m_today = new wxRadioButton(this, ID_TODAY, _("Today"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_today->SetValue(true);
    grid->Add(m_today, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_todayPreview = new wxStaticText(this, wxID_STATIC, "2010-Jan-01");
    grid->Add(m_todayPreview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* const afterRow = new wxBoxSizer(wxHORIZONTAL);
    // No label of its own: the count, the unit and the text after them complete the sentence.
    m_afterDataDate = new wxRadioButton(this, ID_AFTER_DATA_DATE, wxString());
    m_afterDataDate->SetValue(false);
    afterRow->Add(m_afterDataDate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The range starts at 1, so the offset cannot be zero or point backwards.
    m_count = new wxSpinCtrl(this, ID_COUNT, "1", wxDefaultPosition, ConvertDialogToPixels(wxSize(33, -1)),
                             wxSP_ARROW_KEYS, 1, 65536, 1);
    afterRow->Add(m_count, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Same order as the units array in date_after_data_date(), which receives the selected
    // position and not the text.
    wxArrayString units;
    units.Add(_("Days"));
    units.Add(_("Weeks"));
    units.Add(_("Months"));
    units.Add(_("Years"));
    m_unit = new wxChoice(this, ID_UNIT, wxDefaultPosition, wxDefaultSize, units);
    // Position 1 is Weeks, so with the initial count the row first offers 1 week after the data
    // date.
    m_unit->SetSelection(1);
    afterRow->Add(m_unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    afterRow->Add(new wxStaticText(this, wxID_STATIC, _("after current data date")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(afterRow, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_afterPreview = new wxStaticText(this, wxID_STATIC, "2010-Jan-01");
    grid->Add(m_afterPreview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* const pickedRow = new wxBoxSizer(wxHORIZONTAL);
    m_picked = new wxRadioButton(this, ID_PICKED, wxString());
    m_picked->SetValue(false);
    pickedRow->Add(m_picked, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The program's today, which tests pin, rather than the toolkit's.
    m_picker = new DateField(this, ID_PICKER, wx_from_ptime(todayDate()));
    pickedRow->Add(m_picker, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(pickedRow, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_pickedPreview = new wxStaticText(this, wxID_STATIC, "2010-Jan-01");
    grid->Add(m_pickedPreview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(grid, 0, wxGROW | wxALL, 5);

    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);

    // The data date label is filled once, while the previews are refreshed again later.
    // syncControls() dereferences the controls of all three choices, so it has to come after the
    // last of them is made.
    m_dataDateLabel->SetLabel(format(dataDate()));
    syncControls();
}

// Gives not-a-date-time when there is no view or active storepoint; date_after_data_date() turns
// that into none.
pt::ptime UpdateOnSchedDlg::dataDate() const
{
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    return storepoint != nullptr ? storepoint->dataDate() : pt::ptime(pt::not_a_date_time);
}

// Formatting goes through the document's project manager; without a document or a manager the
// labels stay blank.
wxString UpdateOnSchedDlg::format(pt::ptime const& date) const
{
    ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr;
    if (document == nullptr || document->PM() == nullptr)
        return wxString();
    return document->PM()->formatDateTime(date);
}

// The Today preview, the date field's starting value and the OK result all come through here, so
// they share one source for the current day.
pt::ptime UpdateOnSchedDlg::todayDate() const
{
    return pt::ptime(schedule::today());
}

// Computed from the controls at each call, so OK does not depend on the preview being up to date.
boost::optional<pt::ptime> UpdateOnSchedDlg::afterDataDate() const
{
    return date_after_data_date(dataDate(), m_count->GetValue(), m_unit->GetSelection());
}

pt::ptime UpdateOnSchedDlg::pickedDate() const
{
    return ptime_from_wx(m_picker->GetValue());
}

void UpdateOnSchedDlg::syncControls()
{
    m_todayPreview->SetLabel(format(todayDate()));
    boost::optional<pt::ptime> const after = afterDataDate();
    // A date past what a schedule can hold has nothing to show.
    m_afterPreview->SetLabel(after ? format(*after) : wxString());
    m_pickedPreview->SetLabel(format(pickedDate()));
    m_todayPreview->Enable(m_today->GetValue());
    m_afterPreview->Enable(m_afterDataDate->GetValue());
    m_pickedPreview->Enable(m_picked->GetValue());
    // The new labels may differ in width from the old ones, so the sizers have to place everything
    // again.
    Layout();
}

void UpdateOnSchedDlg::OnTodaySelected(wxCommandEvent&)
{
    syncControls();
}

void UpdateOnSchedDlg::OnAfterDataDateSelected(wxCommandEvent&)
{
    syncControls();
}

void UpdateOnSchedDlg::OnDataDateUnitsUpdated(wxSpinEvent&)
{
    // Changing the count implies this choice. SetValue() sends no radio event, so the previews are
    // refreshed explicitly.
    m_afterDataDate->SetValue(true);
    syncControls();
}

void UpdateOnSchedDlg::OnDataDateBaseSelected(wxCommandEvent&)
{
    m_afterDataDate->SetValue(true);
    syncControls();
}

void UpdateOnSchedDlg::OnArbitraryDateSelected(wxCommandEvent&)
{
    syncControls();
}

void UpdateOnSchedDlg::OnArbitraryDateDateChanged(wxCommandEvent&)
{
    m_picked->SetValue(true);
    syncControls();
}

void UpdateOnSchedDlg::OnArbitraryDateTyped(wxCommandEvent&)
{
    // Text events also come when code sets the field. Requiring the focus to be in the field or
    // one of its children limits this to the user's typing; otherwise a change made by the program
    // could switch the choice. Once the picked date is checked there is nothing left to switch, so
    // further typing returns early.
    wxWindow* const focus = wxWindow::FindFocus();
    if (focus == nullptr || (focus != m_picker && !m_picker->IsDescendant(focus)) || m_picked->GetValue())
        return;
    m_picked->SetValue(true);
    syncControls();
}

// Each failed check returns without skipping the event, which keeps the dialog open and leaves
// m_date as it was.
void UpdateOnSchedDlg::OnOkClick(wxCommandEvent& event)
{
    if (m_today->GetValue()) {
        m_date = todayDate();
    } else if (m_afterDataDate->GetValue()) {
        boost::optional<pt::ptime> const after = afterDataDate();
        if (!after) {
            showMessageBox(
                _("No date can be reached from the current data date with this count and unit: it would "
                  "lie beyond the dates a schedule can hold, or the storepoint has no data date."),
                _("Invalid Date"), wxOK | wxICON_ERROR, this);
            return;
        }
        m_date = *after;
    } else if (m_picked->GetValue()) {
        // Tested before pickedDate() is used, because the field may hold half-typed text. The
        // field explains the problem itself, and focus then goes back to it for correction.
        if (!m_picker->holdsDate()) {
            showMessageBox(m_picker->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
            m_picker->SetFocus();
            return;
        }
        m_date = pickedDate();
    }
    // Lets wxDialog's own OK handling close the dialog, with m_date already set for the caller.
    event.Skip();
}
