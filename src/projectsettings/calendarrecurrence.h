#pragma once

// The Non-Work Recurrence dialog: one repeating non-work rule of a calendar (daily, weekly, monthly or
// yearly, every n units, on a day of the month or the n-th weekday, with or without an end). It edits a
// clone of the rule it is given and, on OK, builds a new rule that its caller reads.

#include <memory>

#include <wx/dialog.h>

#include "controls/datefield.h"
#include "projectsettings/recurrencesettings.h"

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxPanel;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBox;
class wxStaticText;

namespace schedule {
class NonWork;
}

class CalendarRecurrence : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CalendarRecurrence);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_FREQUENCY = 10001,
        ID_INTERVAL = 10002,
        ID_DAY_OF_MONTH = 10003,
        ID_SNAP = 10004,
        ID_DAY_OF_WEEK = 10005,
        ID_WHICH = 10006,
        ID_WEEKDAY = 10007,
        ID_NEVER = 10008,
        ID_AFTER = 10009,
        ID_OCCURRENCES = 10010,
        ID_BY_DATE = 10011,
        ID_UNTIL = 10012,
    };

    CalendarRecurrence();
    // A null rule starts a monthly rule on today's date. Callers pass only rules the editor can show
    // (recurrence_settings_of); any other is logged and replaced by that monthly rule.
    CalendarRecurrence(std::shared_ptr<schedule::NonWork> rule, wxWindow* parent, wxWindowID id,
                       wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                       wxSize const& size = wxSize(267, 185),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    void Init();
    void CreateControls();

    void OnTypeSelected(wxCommandEvent& event);
    void OnIntervalUpdated(wxSpinEvent& event);
    void OnMonthlyDaySelected(wxCommandEvent& event);
    void OnMonthlyWeekSelected(wxCommandEvent& event);
    void OnEndNeverSelected(wxCommandEvent& event);
    void OnEndCountSelected(wxCommandEvent& event);
    void OnEndOnDateSelected(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // The options box, the day-mode panel and the unit follow the frequency.
    void updateNonWorkType();
    void updateIntervalUnits();
    void updateMonthlyMode();
    void updateEndMode();

    // The rule as the controls describe it now.
    RecurrenceSettings settings() const;
    // The rule edited; after OK, the rule built.
    std::shared_ptr<schedule::NonWork> const& rule() const { return m_rule; }

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    wxChoice* m_frequency = nullptr;
    wxStaticBox* m_optionsBox = nullptr;
    wxSpinCtrl* m_interval = nullptr;
    wxStaticText* m_unit = nullptr;
    wxPanel* m_dayModePanel = nullptr;
    wxRadioButton* m_dayOfMonth = nullptr;
    wxCheckBox* m_snap = nullptr;
    wxRadioButton* m_dayOfWeek = nullptr;
    wxChoice* m_which = nullptr;
    wxChoice* m_weekday = nullptr;
    wxRadioButton* m_never = nullptr;
    wxRadioButton* m_after = nullptr;
    wxSpinCtrl* m_occurrences = nullptr;
    wxRadioButton* m_byDate = nullptr;
    DateField* m_until = nullptr;

private:
    void fill(RecurrenceSettings const& settings);

    std::shared_ptr<schedule::NonWork> m_rule;
    RecurrenceSettings m_loaded;
};
