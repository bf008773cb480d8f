/*
 * Asks for a single day through a pointer to the caller's date-time. The constructor stores the
 * pointer and prompt and replaces an unset date before it creates the controls, because building
 * them already reads both. OK checks the picker, writes the day back at midnight and ends the
 * dialog, while Cancel is left to wxDialog. The free function at the end wraps this in a modal run
 * on a local copy, so its caller's value is not touched.
 */
#include "manage/findcalendar.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "controls/datefield.h"
#include "document/dialogcreation.h"
#include "document/messagebox.h"
#include "libschedule/src/clock.h"
#include "model/utils.h"

wxIMPLEMENT_CLASS(FindCalendar, wxDialog);

wxBEGIN_EVENT_TABLE(FindCalendar, wxDialog)
    EVT_BUTTON(wxID_OK, FindCalendar::OnOkClick)
wxEND_EVENT_TABLE()

FindCalendar::FindCalendar() = default;

// A null date is allowed: the picker then shows today and OK writes nothing.
FindCalendar::FindCalendar(boost::posix_time::ptime* date, wxString const& prompt, wxWindow* parent, wxWindowID id,
                           wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
    : m_date(date), m_prompt(prompt)
{
    // Must come before Create, which reads the variable to fill the picker. An infinity is not
    // caught by this test and is dealt with in CreateControls.
    if (m_date != nullptr && m_date->is_not_a_date_time())
        *m_date = boost::posix_time::ptime(schedule::today());
    Create(parent, id, caption, pos, size, style);
}

bool FindCalendar::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                          wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                        "FindCalendar");
}

void FindCalendar::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    auto* const row = new wxBoxSizer(wxHORIZONTAL);
    m_promptText = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    row->Add(m_promptText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_picker = new DateField(this, ID_DATE_PICKER, wxDateTime::Today());
    row->Add(m_picker, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxGROW | wxALL, 5);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(top);

    // The picker refuses what it cannot show; such a stored value stays until the user picks a day.
    wxDateTime shown = wxDateTime::Today();
    // An ordinary date is converted and shown, or today if the conversion gives no valid date. A
    // null pointer or an infinity goes to the other branch and shows the schedule's today.
    if (m_date != nullptr && !m_date->is_special()) {
        wxDateTime const stored = wx_from_ptime(*m_date);
        if (stored.IsValid())
            shown = stored;
    } else {
        shown = wx_from_ptime(boost::posix_time::ptime(schedule::today()));
    }
    // Leaves just the day for the picker: a stored 3 May 16:00 is shown as 3 May 00:00.
    shown.ResetTime();
    m_picker->SetValue(shown);
    m_promptText->SetLabel(m_prompt);
}

void FindCalendar::OnOkClick(wxCommandEvent&)
{
    wxDateTime const picked = m_picker->GetValue();
    // The dialog stays open with the caller's variable unchanged, and focus returns to the picker
    // for another try.
    if (!picked.IsValid()) {
        showMessageBox(m_picker->problem(), _("Invalid Date"), wxOK | wxICON_WARNING, this);
        m_picker->SetFocus();
        return;
    }
    if (m_date != nullptr && picked.IsValid())
        *m_date = boost::posix_time::ptime(ptime_from_wx(picked).date());
    // EndModal may be called only while a modal loop runs. Otherwise the return code alone records
    // that OK was pressed.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

boost::optional<boost::posix_time::ptime> pick_date(wxWindow* parent, wxString const& caption,
                                                    wxString const& prompt, boost::posix_time::ptime const& initial)
{
    // Declared before the dialog, which keeps a pointer to it, so that it is destroyed after the
    // dialog.
    boost::posix_time::ptime value = initial;
    FindCalendar dialog(&value, prompt, parent, wxID_ANY, caption, wxGetMousePosition(), wxSize(267, 185),
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    // The constructor may already have turned an unset value into today, so the return code, not
    // the value, tells whether a day was chosen.
    if (dialog.ShowModal() != wxID_OK)
        return boost::none;
    return value;
}
