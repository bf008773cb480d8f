#include "controls/datefield.h"

#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/intl.h>
#include <wx/uilocale.h>

wxIMPLEMENT_DYNAMIC_CLASS(DateField, wxDatePickerCtrl);

DateField::DateField(wxWindow* parent, wxWindowID id, wxDateTime const& date, wxPoint const& pos,
                     wxSize const& size, long style, wxValidator const& validator, wxString const& name)
{
    Create(parent, id, date, pos, size, style, validator, name);
}

bool DateField::Create(wxWindow* parent, wxWindowID id, wxDateTime const& date, wxPoint const& pos,
                       wxSize const& size, long style, wxValidator const& validator, wxString const& name)
{
    if (!wxDatePickerCtrl::Create(parent, id, date.IsValid() && inRange(date) ? date : wxDateTime::Today(),
                                  pos, size, style, validator, name))
        return false;
    keepTypedText();
    return true;
}

void DateField::keepTypedText()
{
    // When the keyboard leaves the entry, the picker (whose handler was bound first) rewrites the text from
    // the date it made of it, and then the combo box hears of the focus loss. Handlers bound later run
    // first: the entry's handler here sees the text as typed, the combo box's handler the picker's rewrite.
    wxComboCtrl* const box = combo();
    wxTextCtrl* const typed = entry();
    if (box == nullptr || typed == nullptr)
        return;
    typed->Bind(wxEVT_KILL_FOCUS, &DateField::onEntryFocusLost, this);
    box->Bind(wxEVT_KILL_FOCUS, &DateField::onFocusLeft, this);
}

void DateField::onEntryFocusLost(wxFocusEvent& event)
{
    event.Skip();
    m_leaving = !acceptable();
    m_leftText = m_leaving ? text() : wxString();
}

void DateField::onFocusLeft(wxFocusEvent& event)
{
    event.Skip();
    if (!m_leaving)
        return;
    m_leaving = false;
    // A text that is no date stays as the user left it; the owner hears nothing of it.
    wxTextCtrl* const typed = entry();
    if (typed != nullptr && typed->GetValue() != m_leftText)
        typed->ChangeValue(m_leftText);
    m_leftText.clear();
}

wxComboCtrl* DateField::combo() const
{
    for (wxWindow* child : GetChildren()) {
        if (auto* const box = wxDynamicCast(child, wxComboCtrl))
            return box;
    }
    return nullptr;
}

wxString DateField::text() const
{
    wxComboCtrl* const box = combo();
    return box != nullptr ? box->GetValue() : wxString();
}

wxTextCtrl* DateField::entry() const
{
    wxComboCtrl* const box = combo();
    return box != nullptr ? box->GetTextCtrl() : nullptr;
}

wxString DateField::format() const
{
    return dateFieldFormat(GetWindowStyle());
}

wxString dateFieldFormat(long style)
{
    // The picker's own choice: the user's short date form, the century shown on request, and the ISO form
    // where the short form cannot be read back.
    wxString form = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT);
    if ((style & wxDP_SHOWCENTURY) != 0)
        form.Replace("%y", "%Y");
    wxDateTime probe;
    if (!probe.ParseFormat(wxDateTime::Now().Format(form), form))
        form = (style & wxDP_SHOWCENTURY) != 0 ? "%Y-%m-%d" : "%y-%m-%d";
    return form;
}

wxDateTime DateField::GetValue() const
{
    wxString typed = text();
    typed.Trim(true).Trim(false);
    if (typed.empty())
        return wxInvalidDateTime;
    wxDateTime date;
    wxString::const_iterator end;
    // The whole text must be the date: "01/18/2027x" is not one.
    if (!date.ParseFormat(typed, format(), &end) || end != typed.end() || !date.IsValid())
        return wxInvalidDateTime;
    date.ResetTime();
    return inRange(date) ? date : wxInvalidDateTime;
}

bool DateField::acceptable() const
{
    if (holdsDate())
        return true;
    wxString typed = text();
    return HasFlag(wxDP_ALLOWNONE) && typed.Trim(true).Trim(false).empty();
}

wxString DateField::problem() const
{
    return acceptable() ? wxString() : dateFieldProblem(text(), format());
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

bool DateField::TryBefore(wxEvent& event)
{
    wxEventType const type = event.GetEventType();
    if ((type == wxEVT_DATE_CHANGED || type == wxEVT_CALENDAR_SEL_CHANGED) &&
        event.GetEventObject() == this) {
        // The picker tells of every date it can make of a partial text; the owner hears only of the date
        // the whole text is.
        wxDateTime const held = GetValue();
        wxDateTime const told = static_cast<wxDateEvent&>(event).GetDate();
        bool const none = !told.IsValid() && !held.IsValid() && acceptable();
        if (!none && (!held.IsValid() || !told.IsValid() || !held.IsSameDate(told)))
            return true;
    }
    return wxDatePickerCtrl::TryBefore(event);
}

wxString dateFieldProblem(wxString const& text, wxString const& format)
{
    wxString const first = DateField::firstDay().Format(format);
    wxString const last = DateField::lastDay().Format(format);
    wxString const example = wxDateTime::Today().Format(format);
    wxString typed = text;
    typed.Trim(true).Trim(false);
    if (typed.empty())
        return wxString::Format(_("No date is entered. Enter a date from %s to %s, such as %s."), first, last,
                                example);
    return wxString::Format(_("\"%s\" is not a date. Enter a date from %s to %s, such as %s."), typed, first,
                            last, example);
}
