#pragma once

// The Update on Schedule dialog: the date up to which progress is to be recorded as planned, either today,
// a number of days, weeks, months or years after the current data date, or a picked date. The caller turns
// the chosen date into the undoable update.

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/dialog.h>

#include "controls/datefield.h"

class ProjectView;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

// The date `count` units after the data date in calendar time, the unit taken by its position in the
// dialog's choice (Days, Weeks, Months, Years); none when there is no data date or the date would lie
// beyond the dates a schedule can hold.
boost::optional<boost::posix_time::ptime> date_after_data_date(boost::posix_time::ptime const& dataDate,
                                                               int count, int unitPosition);

class UpdateOnSchedDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(UpdateOnSchedDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_TODAY = 10001,
        ID_AFTER_DATA_DATE = 10002,
        ID_COUNT = 10003,
        ID_UNIT = 10004,
        ID_PICKED = 10005,
        ID_PICKER = 10006,
    };

    UpdateOnSchedDlg() = default;
    UpdateOnSchedDlg(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                     wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    void CreateControls();

    void OnTodaySelected(wxCommandEvent& event);
    void OnAfterDataDateSelected(wxCommandEvent& event);
    void OnDataDateUnitsUpdated(wxSpinEvent& event);
    void OnDataDateBaseSelected(wxCommandEvent& event);
    void OnArbitraryDateSelected(wxCommandEvent& event);
    void OnArbitraryDateDateChanged(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    // Typing into the date field chooses it, whole date or not yet.
    void OnArbitraryDateTyped(wxCommandEvent& event);

    // Shows the date of each choice and enables only the preview of the checked one.
    void syncControls();

    // The three candidate dates; none where there is none to give.
    boost::posix_time::ptime todayDate() const;
    boost::optional<boost::posix_time::ptime> afterDataDate() const;
    boost::posix_time::ptime pickedDate() const;

    static bool ShowToolTips() { return true; }

    // The chosen date, set by OK; not-a-date-time until then.
    boost::posix_time::ptime m_date{boost::posix_time::not_a_date_time};

    wxStaticText* m_dataDateLabel = nullptr;
    wxRadioButton* m_today = nullptr;
    wxStaticText* m_todayPreview = nullptr;
    wxRadioButton* m_afterDataDate = nullptr;
    wxSpinCtrl* m_count = nullptr;
    wxChoice* m_unit = nullptr;
    wxStaticText* m_afterPreview = nullptr;
    wxRadioButton* m_picked = nullptr;
    DateField* m_picker = nullptr;
    wxStaticText* m_pickedPreview = nullptr;

private:
    boost::posix_time::ptime dataDate() const;
    wxString format(boost::posix_time::ptime const& date) const;

    ProjectView* m_view = nullptr;
};
