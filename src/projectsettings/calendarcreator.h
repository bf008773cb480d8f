#pragma once

// The Calendar Creator: the work calendars of one storepoint, listed with the default calendar marked, added,
// copied, renamed, removed and made default, with a month view of the selected calendar's non-work days
// that toggles single days, whole weekdays and repeating rules, and the working hours of each weekday.
// Everything is done on working copies; OK
// writes them back in one step.

#include <array>
#include <memory>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <wx/dialog.h>
#include <wx/font.h>

#include "projectsettings/calendarentries.h"

class Storepoint;
class wxBitmapButton;
class wxButton;
class wxCalendarEvent;
class wxCheckBox;
class wxGenericCalendarCtrl;
class wxListCtrl;
class wxListEvent;
class wxPanel;
class wxTextCtrl;

class CalendarCreator : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CalendarCreator);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_LIST = 10001,
        ID_ADD = 10002,
        ID_COPY = 10003,
        ID_REMOVE = 10004,
        ID_SET_DEFAULT = 10005,
        ID_SETTINGS_PANEL = 10006,
        ID_NAME = 10007,
        ID_MONTH = 10008,
        ID_DAY = 10009,
        ID_REPEAT = 10010,
        ID_SUNDAY = 10011,
        ID_MONDAY,
        ID_TUESDAY,
        ID_WEDNESDAY,
        ID_THURSDAY,
        ID_FRIDAY,
        ID_SATURDAY,
        ID_HOURS_LIST,
        ID_HOURS,
        ID_SET_HOURS,
    };

    CalendarCreator() = default;
    CalendarCreator(std::shared_ptr<Storepoint> const& storepoint, wxWindow* parent, wxWindowID id,
                    wxString const& caption, wxPoint const& pos = wxDefaultPosition,
                    wxSize const& size = wxSize(267, 185),
                    long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 185),
                long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    void CreateControls();

    // ---- The calendar list
    void OnListSelected(wxListEvent& event);
    void OnListDeselected(wxListEvent& event);
    void OnListEndLabelEdit(wxListEvent& event);
    void OnAddClick(wxCommandEvent& event);
    void OnCopyClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnSetDefaultClick(wxCommandEvent& event);
    void OnCalendarNameTextUpdated(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);

    // ---- The month view and the non-work edits
    void OnCalendarSelectionChanged(wxCalendarEvent& event);
    void OnCalendarMonthChanged(wxCalendarEvent& event);
    void OnWorkNonWorkClick(wxCommandEvent& event);
    void OnRepeatClick(wxCommandEvent& event);
    void OnWeekSundayClick(wxCommandEvent& event);
    void OnWeekMondayClick(wxCommandEvent& event);
    void OnWeekTuesdayClick(wxCommandEvent& event);
    void OnWeekWednesdayClick(wxCommandEvent& event);
    void OnWeekThursdayClick(wxCommandEvent& event);
    void OnWeekFridayClick(wxCommandEvent& event);
    void OnWeekSaturdayClick(wxCommandEvent& event);

    // ---- The working hours of the weekdays
    void OnHoursSelected(wxListEvent& event);
    void OnSetHoursClick(wxCommandEvent& event);

    // Appends the entry's row; answers its index.
    long addCalendar(CalendarEntry const& entry);
    // The selected entry; null when no row is selected.
    CalendarEntry const* getSelectedCalendar() const;
    // Enables the controls and shows the name, weekdays and month of the selected entry, or clears them.
    void syncListSelection();
    // False, with a message for an empty name, when nothing was renamed.
    bool changeCalendarName(wxString const& name);
    // Colours the shown month's days: non-work red and bold, work black; grey without a selection.
    void markCalendarNonWorks();
    // The day button offers the opposite of what the selected day is.
    void syncDateSelection();
    // Checks the box of every weekday that works on the calendar; none without one.
    void syncWeekdaySettings(schedule::Calendar const* calendar);
    // One row per weekday with its working hours; empty rows without a calendar.
    void syncWorkingHours(schedule::Calendar const* calendar);
    // Gives the weekday of the selected hours row the hours typed; false, with a message, for hours that do
    // not read or without a selected row.
    bool setWorkingHours();
    void toggleNonWork(boost::gregorian::date const& day);
    // False when the change is refused (no selection, or a seventh weekday off): the box goes back.
    bool enableWeekday(int weekday, bool nonWork);
    // The day selected in the month view, and that day from 00:00 up to the next midnight.
    boost::gregorian::date selectedDay() const;
    boost::posix_time::time_period getSelectedPeriod() const;

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    CalendarEntries const& entries() const { return *m_entries; }

    wxListCtrl* m_list = nullptr;
    wxBitmapButton* m_addButton = nullptr;
    wxBitmapButton* m_copyButton = nullptr;
    wxBitmapButton* m_removeButton = nullptr;
    wxButton* m_defaultButton = nullptr;
    wxPanel* m_settingsPanel = nullptr;
    wxTextCtrl* m_nameCtrl = nullptr;
    wxGenericCalendarCtrl* m_month = nullptr;
    wxButton* m_dayButton = nullptr;
    wxButton* m_repeatButton = nullptr;
    // Sunday to Saturday: the index is the weekday's number. Checked means a working weekday.
    std::array<wxCheckBox*, 7> m_weekdays{};
    // Sunday to Saturday: the row is the weekday's number.
    wxListCtrl* m_hoursList = nullptr;
    wxTextCtrl* m_hoursCtrl = nullptr;
    wxButton* m_setHoursButton = nullptr;
    wxFont m_normalFont;
    wxFont m_boldFont;

private:
    void onWeekdayClick(int weekday);
    // Opens the row's label for typing the new calendar's name.
    void editLabel(long item);
    long itemOf(long entryId) const;
    schedule::Calendar* selectedWorking() const;

    std::shared_ptr<Storepoint> m_storepoint;
    std::unique_ptr<CalendarEntries> m_entries;
};
