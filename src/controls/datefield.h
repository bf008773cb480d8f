#pragma once

// The program's date entry: the toolkit's drop-down date picker, made safe to type into. The picker reads
// its text at every key and takes whatever date it can make of it, so the digits of a year typed one by one
// pass through the years 2, 20 and 202, and a deleted digit gives the year 202 again: dates no schedule can
// hold (the model's years are 1400 to 9999). A date field holds a date only while its whole text is one
// date of those years: then GetValue() answers it and its owner hears of each new one (wxEVT_DATE_CHANGED);
// while the text is anything else (partial, misspelt, out of range, empty) GetValue() is invalid, the owner
// hears nothing, and problem() says what is wrong, for the owner to refuse the text with a message. The text
// stays as the user typed it when the keyboard leaves the field (the picker would write its own reading of
// a partial text there, the year 202 as 0202, or empty it), so that the user can come back and finish it.

#include <wx/datectrl.h>
#include <wx/dateevt.h>

class wxComboCtrl;
class wxTextCtrl;

class DateField : public wxDatePickerCtrl {
public:
    DateField() = default;
    DateField(wxWindow* parent, wxWindowID id, wxDateTime const& date = wxDefaultDateTime,
              wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
              long style = wxDP_DROPDOWN | wxDP_SHOWCENTURY,
              wxValidator const& validator = wxDefaultValidator,
              wxString const& name = wxDatePickerCtrlNameStr);
    bool Create(wxWindow* parent, wxWindowID id, wxDateTime const& date = wxDefaultDateTime,
                wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                long style = wxDP_DROPDOWN | wxDP_SHOWCENTURY,
                wxValidator const& validator = wxDefaultValidator,
                wxString const& name = wxDatePickerCtrlNameStr);

    // The date of the text, at midnight, when the text is one whole date from firstDay() to lastDay();
    // wxInvalidDateTime otherwise.
    wxDateTime GetValue() const override;
    bool holdsDate() const { return GetValue().IsValid(); }
    // Whether the text may be taken: a date, or nothing where the style allows no date (wxDP_ALLOWNONE).
    bool acceptable() const;

    // The text as it stands in the field, and the entry it is typed into.
    wxString text() const;
    wxTextCtrl* entry() const;
    // The form the field shows and reads dates in (the user's short date form, with the century when the
    // style asks for it).
    wxString format() const;
    // Empty while the text is acceptable; otherwise the message that refuses it.
    wxString problem() const;

    static wxDateTime firstDay();
    static wxDateTime lastDay();
    static bool inRange(wxDateTime const& date);

protected:
    // Date events of the picker whose date is not the one the text holds end here.
    bool TryBefore(wxEvent& event) override;

private:
    wxComboCtrl* combo() const;
    void keepTypedText();
    void onEntryFocusLost(wxFocusEvent& event);
    void onFocusLeft(wxFocusEvent& event);

    // The text the user left in the field, while the keyboard leaves it, when it is no acceptable date.
    wxString m_leftText;
    bool m_leaving = false;

    wxDECLARE_DYNAMIC_CLASS(DateField);
};

// The form a date field of the style shows and reads dates in.
wxString dateFieldFormat(long style);

// The message that refuses a date field's text, as problem() gives it: an empty text, or one that is not a
// date of the years the program holds, with an example in the field's format.
wxString dateFieldProblem(wxString const& text, wxString const& format);
