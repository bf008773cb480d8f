/*
 * Asks the user to confirm deleting a storepoint, showing its name, data date and creation time.
 * CreateControls lays out placeholder labels, and Create replaces them when a storepoint was
 * given, using storepoint_time_text for the two times. Nothing is deleted here: the answer is only
 * which button closed the dialog.
 */
#include "manage/deletestorepoint.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "document/dialogcreation.h"
#include "model/storepoint.h"
#include "model/utils.h"

wxIMPLEMENT_DYNAMIC_CLASS(DeleteStorepointDlg, wxDialog);

// There are no handlers of its own: wxDialog's default handling of wxID_OK and wxID_CANCEL closes
// the dialog.
wxBEGIN_EVENT_TABLE(DeleteStorepointDlg, wxDialog)
wxEND_EVENT_TABLE()

wxString storepoint_time_text(boost::posix_time::ptime const& time, bool withTimeOfDay)
{
    // Special values such as not-a-date-time have no calendar date to format, so the text is
    // empty.
    if (time.is_special())
        return wxString();
    try {
        wxDateTime const shown = wx_from_ptime(time);
        // %c gives the locale's date and time, %x its date alone.
        return shown.IsValid() ? shown.Format(withTimeOfDay ? "%c" : "%x") : wxString();
    } catch (std::out_of_range const&) {
        // A time the conversion rejects as out of range also gives an empty text, so the exception
        // does not escape from Create.
        return wxString();
    }
}

DeleteStorepointDlg::DeleteStorepointDlg() = default;

DeleteStorepointDlg::DeleteStorepointDlg(std::shared_ptr<Storepoint> const& storepoint, wxWindow* parent,
                                         wxWindowID id, wxString const& caption, wxPoint const& pos,
                                         wxSize const& size, long style)
    : m_storepoint(storepoint)
{
    Create(parent, id, caption, pos, size, style);
}

bool DeleteStorepointDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                 wxSize const& size, long style)
{
    if (!createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); },
                      "DeleteStorepointDlg"))
        return false;
    if (m_storepoint) {
        // Starts from the label's own font and changes only the weight, keeping face and size.
        wxFont bold = m_name->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_name->SetFont(bold);
        m_name->SetLabel(m_storepoint->name());
        m_dataDate->SetLabel(storepoint_time_text(m_storepoint->dataDate(), false));
        m_created->SetLabel(storepoint_time_text(m_storepoint->creationTime(), true));
        // The real texts can be wider than the placeholders, so the window is fitted again once
        // they are set.
        GetSizer()->SetSizeHints(this);
    }
    return true;
}

void DeleteStorepointDlg::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_STATIC, _("Are you sure you want to permanently delete this storepoint? ")),
             0, wxALL, 5);
    m_name = new wxStaticText(this, wxID_STATIC, _("<storepoint name>"));
    top->Add(m_name, 0, wxALL, 5);
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Data date:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_dataDate = new wxStaticText(this, wxID_STATIC, _("<data date>"));
    grid->Add(m_dataDate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Date created:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_created = new wxStaticText(this, wxID_STATIC, _("<date created>"));
    grid->Add(m_created, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(grid, 0, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&Delete")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
}
