#pragma once

// Asks to confirm the permanent deletion of one storepoint, showing its name, data date and creation time.
// It changes nothing; its caller removes the storepoint when it ends with OK.

#include <memory>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/dialog.h>

class Storepoint;
class wxStaticText;

class DeleteStorepointDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(DeleteStorepointDlg);
    wxDECLARE_EVENT_TABLE();

public:
    DeleteStorepointDlg();
    DeleteStorepointDlg(std::shared_ptr<Storepoint> const& storepoint, wxWindow* parent, wxWindowID id = 10000,
                        wxString const& caption = _("Delete Storepoint"), wxPoint const& pos = wxDefaultPosition,
                        wxSize const& size = wxSize(267, 185),
                        long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();

    wxStaticText* nameLabel() const { return m_name; }
    wxStaticText* dataDateLabel() const { return m_dataDate; }
    wxStaticText* createdLabel() const { return m_created; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    std::shared_ptr<Storepoint> m_storepoint;
    wxStaticText* m_name = nullptr;
    wxStaticText* m_dataDate = nullptr;
    wxStaticText* m_created = nullptr;
};

// A stored time as the dialog shows it: the locale's date ("%x") or date and time ("%c"); a time the toolkit
// cannot hold shows as empty.
wxString storepoint_time_text(boost::posix_time::ptime const& time, bool withTimeOfDay);
