#pragma once

// The program's date entry: a text field with a calendar that drops down from a button beside it, both
// owned by the field. What the user types is never judged while it is being typed: the field holds a date
// while its whole text is one (in the program's short form, with its two-digit year, or in the same form
// with the century), and its owner hears of each new one (DATE_FIELD_CHANGED); any other text (partial,
// misspelt, out of range) stays as typed, the owner hears nothing, and problem() words the refusal for the
// owner to show when the user ends the entry (Enter, leaving the field, OK). Ending the entry writes a date
// given in the short form or with blanks around it back in the field's own form, so the user sees the
// century that was understood. The field keeps the width of a whole date in its font, whatever it holds.

#include <wx/containr.h>
#include <wx/control.h>
#include <wx/datetime.h>
#include <wx/event.h>

class wxButton;
class wxTextCtrl;
class DateFieldPopup;

// Sent by a date field, with its id, when the date it holds changes; GetInt() tells how (DateField::Change).
wxDECLARE_EVENT(DATE_FIELD_CHANGED, wxCommandEvent);
#define EVT_DATE_FIELD_CHANGED(id, handler)                                                                  \
    wx__DECLARE_EVT1(DATE_FIELD_CHANGED, id, wxCommandEventHandler(handler))

class DateField : public wxNavigationEnabled<wxControl> {
public:
    // Options.
    enum {
        // An empty text is acceptable: the field then holds no date.
        AllowNone = 1,
        // The text without a frame, for a cell of a grid.
        Borderless = 2
    };
    // How a date reached the field, in the change event's GetInt(). A date told as Typed is told again as
    // Ended when the entry ends, for owners that judge a date only once it is entered.
    enum Change { Typed = 0, Picked = 1, Ended = 2 };

    DateField() = default;
    DateField(wxWindow* parent, wxWindowID id, wxDateTime const& date = wxDefaultDateTime, long options = 0,
              wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
              wxString const& name = "datefield");
    bool Create(wxWindow* parent, wxWindowID id, wxDateTime const& date = wxDefaultDateTime, long options = 0,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                wxString const& name = "datefield");
    ~DateField() override;

    // The date of the text, at midnight, when the text is one whole date from firstDay() to lastDay();
    // wxInvalidDateTime otherwise.
    wxDateTime GetValue() const;
    // Shows the date in the field's form, or an empty text for an invalid one; the owner hears nothing.
    void SetValue(wxDateTime const& date);
    bool holdsDate() const { return GetValue().IsValid(); }
    // Whether the text may be taken: a date, or nothing where the options allow no date.
    bool acceptable() const;
    bool allowsNone() const { return (m_options & AllowNone) != 0; }

    // The text as it stands in the field, and the entry it is typed into.
    wxString text() const;
    wxTextCtrl* entry() const { return m_entry; }
    // The form the field shows dates in: the program's short form with the century.
    wxString format() const { return longForm(); }
    // Empty while the text is acceptable; otherwise the message that refuses it.
    wxString problem() const;

    // The calendar: dropped down by the button beside the text or by Alt+Down. The arrow keys move its
    // highlighted day and Page Up and Page Down its month; a day clicked in it, or the highlighted day on
    // Enter, becomes the field's date (Picked) and closes it; Escape closes it with the field unchanged.
    void showCalendar();
    void hideCalendar();
    bool calendarShown() const;
    // The calendar's own control while it is shown (null otherwise), and the button that drops it down.
    wxWindow* calendar() const;
    wxButton* calendarButton() const { return m_button; }
    // Chooses the day as a click in the calendar does: the field shows it and its owner hears of it (Picked),
    // even when it is the day already shown, since the user chose it. A date outside firstDay() to
    // lastDay() is not taken.
    void pick(wxDateTime const& date);
    // Ends the entry as Enter does: a date in any form the field takes is written in its own form, and the
    // owner hears of a date it has not heard of yet.
    void endEntry();

    bool SetFont(wxFont const& font) override;
    // Whether the calendar is one of the field's own windows: the focus moving there does not end the entry.
    bool ownsWindow(wxWindow const* window) const;

    static wxDateTime firstDay();
    static wxDateTime lastDay();
    static bool inRange(wxDateTime const& date);
    // The program's short date form (two-digit year) and the same with the century.
    static wxString shortForm();
    static wxString longForm();
    // The date a text names in either form, blanks around it ignored; wxInvalidDateTime otherwise. A year
    // of two digits is the year nearest today's that ends in them (centuryYear of the program's clock).
    static wxDateTime readDate(wxString const& text);
    // The year that ends in the two digits (0 to 99) and lies from 49 years before thisYear to 50 after.
    static int centuryYear(int twoDigits, int thisYear);
    // The date a change event tells of: the date of the field that sent it.
    static wxDateTime dateOf(wxEvent const& event);
    // The message that refuses a text that names no date of the years the program holds, or an empty one;
    // it shows the dates in the form with the century.
    static wxString refusal(wxString const& text);

private:
    friend class DateFieldPopup;

    void fitWidth();
    bool sameAsTold(wxDateTime const& date) const;
    void tell(wxDateTime const& date, Change how, bool always = false);
    void onText(wxCommandEvent& event);
    void onEnter(wxCommandEvent& event);
    void onEntryFocusLost(wxFocusEvent& event);
    void onButton(wxCommandEvent& event);
    void onEntryKey(wxKeyEvent& event);

    long m_options = 0;
    wxTextCtrl* m_entry = nullptr;
    wxButton* m_button = nullptr;
    DateFieldPopup* m_popup = nullptr;
    // The last date the owner heard of (invalid: none, or none yet).
    wxDateTime m_told;
    // The owner heard of a date as typed, and the entry has not ended since.
    bool m_typedUnended = false;

    wxDECLARE_DYNAMIC_CLASS(DateField);
};
