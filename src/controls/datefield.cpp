#include "controls/datefield.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/intl.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>

#include "libschedule/src/clock.h"

wxDEFINE_EVENT(DATE_FIELD_CHANGED, wxCommandEvent);

// The calendar a date field drops down. It belongs to the field, which shows it and hides it. The keyboard
// walks it without choosing: the arrows move the highlighted day, Page Up and Page Down the month; Enter
// chooses the highlighted day, as a click on a day does, and Escape closes it with the field as it was. Tab
// closes it too and moves on from the field. Turning the month with the mouse keeps it open, so that the user
// can go on clicking; a day clicked closes it.
class DateFieldPopup : public wxPopupTransientWindow {
public:
    explicit DateFieldPopup(DateField* field) : wxPopupTransientWindow(field, wxBORDER_SIMPLE), m_field(field)
    {
        m_calendar =
            new wxGenericCalendarCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                      wxCAL_SHOW_HOLIDAYS | wxCAL_SHOW_SURROUNDING_WEEKS);
        m_calendar->SetDateRange(DateField::firstDay(), DateField::lastDay());
        auto* const sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_calendar, 1, wxEXPAND);
        SetSizerAndFit(sizer);
        // Only a turn the mouse made: after Page Up the next click on a day is a choice like any other.
        m_calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent& event) {
            m_turned = m_clicked;
            event.Skip();
        });
        // The calendar tells of every move of its highlighted day alike; only a move made by a click on a
        // day is a choice. The calendar handles the click before anything queued after it.
        m_calendar->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            m_clicked = true;
            CallAfter([this] { m_clicked = false; });
            event.Skip();
        });
        m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& event) {
            bool const turned = m_turned;
            bool const clicked = m_clicked;
            m_turned = false;
            m_clicked = false;
            if (!clicked)
                return;
            m_field->pick(event.GetDate());
            if (!turned)
                m_field->hideCalendar();
        });
        // A double click, and Enter, which the calendar reports as one.
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& event) {
            m_field->pick(event.GetDate());
            m_field->hideCalendar();
        });
        m_calendar->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            m_clicked = false;
            event.Skip();
        });
        // The keys that close the calendar are taken before they travel up to the window the field sits in:
        // a dialog would take Escape as its Cancel and close with everything typed into it.
        Bind(wxEVT_CHAR_HOOK, &DateFieldPopup::onCharHook, this);
    }

    void showFor(wxDateTime const& date)
    {
        m_turned = false;
        m_clicked = false;
        m_calendar->SetDate(date.IsValid() && DateField::inRange(date) ? date : wxDateTime::Today());
        wxSize const size = m_field->GetSize();
        Position(m_field->ClientToScreen(wxPoint(0, 0)), wxSize(0, size.GetHeight()));
        Popup(m_calendar);
    }
    wxGenericCalendarCtrl* calendar() const { return m_calendar; }

private:
    void onCharHook(wxKeyEvent& event)
    {
        int const key = event.GetKeyCode();
        bool const plain = !event.ControlDown() && !event.AltDown();
        if (key == WXK_ESCAPE && plain) {
            m_field->hideCalendar();
        } else if ((key == WXK_TAB || key == WXK_NUMPAD_TAB) && plain) {
            // As Tab from the text: the keyboard comes back to the text and moves on from there once the
            // calendar has let it go; moved while the calendar holds it, the toolkit goes on believing the
            // text has it.
            m_field->hideCalendar();
            DateField* const field = m_field;
            int const direction =
                event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward;
            field->CallAfter([field, direction] {
                if (field->IsShownOnScreen())
                    field->entry()->Navigate(direction);
            });
        } else {
            event.Skip();
        }
    }

    DateField* m_field;
    wxGenericCalendarCtrl* m_calendar = nullptr;
    bool m_turned = false;
    // A mouse button is going down on the calendar.
    bool m_clicked = false;
};

namespace {

// The button beside the text: a click drops the calendar down, and the keyboard never stops on it, so that
// Tab and Shift+Tab leave the field for the next and previous controls of its window. (Taking the toolkit's
// focus away from it is not enough: the field's own Tab order would still choose it, fail to focus it, and
// keep the keyboard in the text.)
class DateFieldButton : public wxButton {
public:
    DateFieldButton(wxWindow* parent, wxString const& label)
        : wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT)
    {
        SetCanFocus(false);
    }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(DateField, wxControl);

DateField::DateField(wxWindow* parent, wxWindowID id, wxDateTime const& date, long options,
                     wxPoint const& pos, wxSize const& size, wxString const& name)
{
    Create(parent, id, date, options, pos, size, name);
}

DateField::~DateField()
{
    // The calendar is one of the field's children and goes with it; shown, it lets the pointer go first.
    if (calendarShown())
        m_popup->Dismiss();
}

bool DateField::Create(wxWindow* parent, wxWindowID id, wxDateTime const& date, long options,
                       wxPoint const& pos, wxSize const& size, wxString const& name)
{
    if (!wxControl::Create(parent, id, pos, size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    m_options = options;
    // The entry carries the field's id, so that the owner's handlers of its text and Enter find the field.
    long const frame = (options & Borderless) != 0 ? wxBORDER_NONE : 0;
    m_entry =
        new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | frame);
    // The keyboard stays in the text; Alt+Down drops the calendar down.
    m_button = new DateFieldButton(this, wxString::FromUTF8("\xE2\x96\xBE"));
    m_button->SetToolTip(_("Choose the date in a calendar"));
    auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_entry, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_button, 0, wxEXPAND);
    SetSizer(sizer);
    fitWidth();

    m_entry->Bind(wxEVT_TEXT, &DateField::onText, this);
    m_entry->Bind(wxEVT_TEXT_ENTER, &DateField::onEnter, this);
    m_entry->Bind(wxEVT_KILL_FOCUS, &DateField::onEntryFocusLost, this);
    m_entry->Bind(wxEVT_KEY_DOWN, &DateField::onEntryKey, this);
    m_button->Bind(wxEVT_BUTTON, &DateField::onButton, this);

    wxDateTime const shown = date.IsValid() && inRange(date) ? date
                             : allowsNone()                  ? wxInvalidDateTime
                                                             : wxDateTime::Today();
    SetValue(shown);
    return true;
}

void DateField::fitWidth()
{
    if (m_entry == nullptr)
        return;
    // A whole date in the field's form with every digit the widest of the font: no date is wider.
    wxString widest = "0";
    int widestWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        int const width = m_entry->GetTextExtent(wxString(digit)).GetWidth();
        if (width > widestWidth) {
            widestWidth = width;
            widest = wxString(digit);
        }
    }
    wxSize text;
    for (int month = 0; month < 12; ++month) {
        wxString sample = wxDateTime(28, static_cast<wxDateTime::Month>(month), 2888).Format(longForm());
        for (std::size_t at = 0; at < sample.length(); ++at) {
            if (sample[at] >= '0' && sample[at] <= '9')
                sample[at] = widest[0];
        }
        wxSize const extent = m_entry->GetTextExtent(sample + " ");
        text.SetWidth(std::max(text.GetWidth(), extent.GetWidth()));
        text.SetHeight(std::max(text.GetHeight(), extent.GetHeight()));
    }
    wxSize const entrySize = m_entry->GetSizeFromTextSize(text);
    m_entry->SetMinSize(wxSize(entrySize.GetWidth(), -1));
    m_entry->SetInitialSize(wxSize(entrySize.GetWidth(), -1));
    InvalidateBestSize();
    SetMinSize(wxDefaultSize);
    SetInitialSize(GetSizer() != nullptr ? GetSizer()->GetMinSize() : wxDefaultSize);
    Layout();
}

bool DateField::SetFont(wxFont const& font)
{
    bool const changed = wxControl::SetFont(font);
    if (m_entry != nullptr) {
        m_entry->SetFont(font);
        m_button->SetFont(font);
        fitWidth();
    }
    return changed;
}

wxString DateField::text() const
{
    return m_entry != nullptr ? m_entry->GetValue() : wxString();
}

wxString DateField::shortForm()
{
    // The user's short date form as the program shows dates; the ISO form where it cannot be read back.
    wxString form = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
    form.Replace("%Y", "%y");
    wxDateTime probe;
    wxString const example = wxDateTime(18, wxDateTime::Jan, 2027).Format(form);
    wxString::const_iterator end;
    if (form.empty() || !probe.ParseFormat(example, form, &end) || end != example.end())
        form = "%y-%m-%d";
    return form;
}

wxString DateField::longForm()
{
    wxString form = shortForm();
    form.Replace("%y", "%Y");
    return form;
}

namespace {

// Whether the year of a text in the short form has its two digits: "1/1/20", not "1/1/2", which is a year
// still being typed. Only forms made of numbers alone are checked this way; the digits of the text, run by
// run, stand for the form's fields in their order.
bool dateFieldYearHasTwoDigits(wxString const& text, wxString const& form)
{
    std::vector<wxUniChar> fields;
    for (std::size_t at = 0; at + 1 < form.length(); ++at) {
        if (form[at] != '%')
            continue;
        wxUniChar const field = form[++at];
        if (field != 'd' && field != 'm' && field != 'y')
            return true;
        fields.push_back(field);
    }
    std::vector<std::size_t> runs;
    bool inRun = false;
    for (wxUniChar const c : text) {
        bool const digit = c >= '0' && c <= '9';
        if (digit && !inRun)
            runs.push_back(0);
        if (digit)
            ++runs.back();
        inRun = digit;
    }
    if (runs.size() != fields.size())
        return true;
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (fields[field] == 'y' && runs[field] != 2)
            return false;
    }
    return true;
}

} // namespace

int DateField::centuryYear(int twoDigits, int thisYear)
{
    // The window runs from 49 years before this year to 50 after it.
    int const year = thisYear - thisYear % 100 + twoDigits;
    if (year > thisYear + 50)
        return year - 100;
    if (year < thisYear - 49)
        return year + 100;
    return year;
}

wxDateTime DateField::readDate(wxString const& text)
{
    wxString typed = text;
    typed.Trim(true).Trim(false);
    if (typed.empty())
        return wxInvalidDateTime;
    auto const whole = [&typed](wxString const& form, wxDateTime& date) {
        wxString::const_iterator end;
        return date.ParseFormat(typed, form, &end) && end == typed.end() && date.IsValid();
    };
    // With the century first: "1/1/2020". Then the short form the program shows, whose two digits name the
    // year nearest this one, so that a date shown in it reads back as itself: "1/1/20" is 2020, and in 2026
    // "12/31/69" is 2069 and "12/31/77" is 1977.
    wxDateTime date;
    if (whole(longForm(), date) && inRange(date)) {
        date.ResetTime();
        return date;
    }
    if (!whole(shortForm(), date) || !dateFieldYearHasTwoDigits(typed, shortForm()))
        return wxInvalidDateTime;
    wxDateTime::Tm const read = date.GetTm();
    int const year = centuryYear(read.year % 100, static_cast<int>(schedule::today().year()));
    if (read.mday > wxDateTime::GetNumberOfDays(read.mon, year))
        return wxInvalidDateTime;
    return wxDateTime(read.mday, read.mon, year);
}

wxDateTime DateField::GetValue() const
{
    return readDate(text());
}

void DateField::SetValue(wxDateTime const& date)
{
    bool const shown = date.IsValid() && inRange(date);
    m_told = shown ? wxDateTime(date).ResetTime() : wxDateTime(wxInvalidDateTime);
    m_typedUnended = false;
    if (m_entry != nullptr)
        m_entry->ChangeValue(shown ? date.Format(longForm()) : wxString());
}

bool DateField::acceptable() const
{
    if (holdsDate())
        return true;
    wxString typed = text();
    return allowsNone() && typed.Trim(true).Trim(false).empty();
}

wxString DateField::problem() const
{
    return acceptable() ? wxString() : refusal(text());
}

wxDateTime DateField::firstDay()
{
    return wxDateTime(1, wxDateTime::Jan, 1400);
}

wxDateTime DateField::lastDay()
{
    return wxDateTime(31, wxDateTime::Dec, 9999);
}

bool DateField::inRange(wxDateTime const& date)
{
    return date.IsValid() && date.GetYear() >= 1400 && date.GetYear() <= 9999;
}

wxDateTime DateField::dateOf(wxEvent const& event)
{
    auto const* const field = wxDynamicCast(event.GetEventObject(), DateField);
    return field != nullptr ? field->GetValue() : wxDateTime(wxInvalidDateTime);
}

wxString DateField::refusal(wxString const& text)
{
    wxString const form = longForm();
    wxString const first = firstDay().Format(form);
    wxString const last = lastDay().Format(form);
    wxString const example = wxDateTime::Today().Format(form);
    wxString typed = text;
    typed.Trim(true).Trim(false);
    if (typed.empty())
        return wxString::Format(_("No date is entered. Enter a date from %s to %s, such as %s."), first, last,
                                example);
    return wxString::Format(_("\"%s\" is not a date. Enter a date from %s to %s, such as %s."), typed, first,
                            last, example);
}

bool DateField::sameAsTold(wxDateTime const& date) const
{
    return date.IsValid() == m_told.IsValid() && (!date.IsValid() || date.IsSameDate(m_told));
}

void DateField::tell(wxDateTime const& date, Change how, bool always)
{
    if (sameAsTold(date) && !always)
        return;
    m_told = date;
    wxCommandEvent changed(DATE_FIELD_CHANGED, GetId());
    changed.SetEventObject(this);
    changed.SetInt(how);
    ProcessWindowEvent(changed);
}

void DateField::onText(wxCommandEvent& event)
{
    event.Skip();
    // Only a whole date (or an empty text where none is allowed) is news for the owner; anything else waits,
    // unjudged, for the end of the entry.
    wxDateTime const date = GetValue();
    if (date.IsValid() || acceptable()) {
        bool const news = !sameAsTold(date);
        tell(date, Typed);
        m_typedUnended = m_typedUnended || news;
    }
}

void DateField::endEntry()
{
    wxDateTime const date = GetValue();
    if (date.IsValid()) {
        wxString const own = date.Format(longForm());
        if (text() != own)
            m_entry->ChangeValue(own);
    } else if (acceptable() && !text().empty()) {
        m_entry->ChangeValue(wxString());
    }
    // A date typed is news again at the end of the entry, for owners that wait for it to be whole.
    if (acceptable())
        tell(date, Ended, m_typedUnended);
    m_typedUnended = false;
}

void DateField::onEnter(wxCommandEvent& event)
{
    endEntry();
    // The owner (or the dialog's default button) hears of Enter too.
    event.Skip();
}

void DateField::onEntryFocusLost(wxFocusEvent& event)
{
    event.Skip();
    if (!ownsWindow(event.GetWindow()))
        endEntry();
}

bool DateField::ownsWindow(wxWindow const* window) const
{
    for (; window != nullptr; window = window->GetParent()) {
        if (window == this || window == m_popup)
            return true;
    }
    return false;
}

void DateField::onEntryKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_DOWN && event.AltDown()) {
        showCalendar();
        return;
    }
    event.Skip();
}

void DateField::onButton(wxCommandEvent&)
{
    if (calendarShown())
        hideCalendar();
    else
        showCalendar();
}

void DateField::showCalendar()
{
    if (m_popup == nullptr)
        m_popup = new DateFieldPopup(this);
    m_popup->showFor(GetValue());
}

void DateField::hideCalendar()
{
    if (m_popup != nullptr && m_popup->IsShown())
        m_popup->Dismiss();
    if (m_entry != nullptr && IsShownOnScreen())
        m_entry->SetFocus();
}

bool DateField::calendarShown() const
{
    return m_popup != nullptr && m_popup->IsShown();
}

wxWindow* DateField::calendar() const
{
    return calendarShown() ? m_popup->calendar() : nullptr;
}

void DateField::pick(wxDateTime const& date)
{
    if (!date.IsValid() || !inRange(date))
        return;
    wxDateTime day = date;
    day.ResetTime();
    m_entry->ChangeValue(day.Format(longForm()));
    m_entry->SetInsertionPointEnd();
    m_typedUnended = false;
    tell(day, Picked, true);
}
