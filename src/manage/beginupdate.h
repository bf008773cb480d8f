#pragma once

// Starts a progress update: the new data date, with a gauge of how far it lies between the project start
// and the schedule's latest finish, and whether the update goes into a new storepoint of which name. The
// dialog changes nothing; its caller submits the update.

#include <cstdint>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/dialog.h>

#include "controls/datefield.h"
#include "view/managedialogs.h"

class ProjectView;
class wxCheckBox;
class wxGauge;
class wxStaticText;
class wxTextCtrl;

// The gauge's range and value for a new data date: disabled (range 100, value 0) before the project start
// or when the schedule ends before it starts; otherwise the seconds from the start, at most the whole span.
// Spans too long for the gauge are scaled down alike.
struct UpdateGauge {
    bool enabled = false;
    int range = 100;
    int value = 0;
};
UpdateGauge update_gauge(boost::posix_time::ptime const& projectStart, boost::posix_time::ptime const& latest,
                         boost::posix_time::ptime const& picked);

class BeginUpdateDlg : public wxDialog {
    wxDECLARE_CLASS(BeginUpdateDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_DATE = 10001, ID_GAUGE = 10002, ID_NEW_STOREPOINT = 10007, ID_NAME = 10008 };

    BeginUpdateDlg();
    BeginUpdateDlg(ProjectView* view, wxWindow* parent, wxWindowID id = 10000,
                   wxString const& caption = _("Update"), wxPoint const& pos = wxDefaultPosition,
                   wxSize const& size = wxSize(267, 185),
                   long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void updateProgressBar();

    void OnDataDateChanged(wxCommandEvent& event);
    void OnCreateNewStorepointClick(wxCommandEvent& event);
    // A text in the date field that is no date is refused with a message, and a date before the project's
    // start is questioned; the dialog stays open unless the user confirms it.
    void OnOkClick(wxCommandEvent& event);

    // The date picked (at midnight), the check box and the name as typed.
    BeginUpdateChoice choice() const;

    wxGauge* gauge() const { return m_gauge; }
    DateField* picker() const { return m_picker; }
    wxStaticText* currentDataDate() const { return m_current; }
    wxCheckBox* newStorepoint() const { return m_newStorepoint; }
    wxTextCtrl* name() const { return m_name; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const&) { return wxNullBitmap; }
    wxIcon GetIconResource(wxString const&) { return wxNullIcon; }

private:
    ProjectView* m_view = nullptr;
    wxGauge* m_gauge = nullptr;
    DateField* m_picker = nullptr;
    wxStaticText* m_current = nullptr;
    wxCheckBox* m_newStorepoint = nullptr;
    wxTextCtrl* m_name = nullptr;
};
