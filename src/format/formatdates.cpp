/*
 * Edits a private copy of the layout's date format and previews it on a sample time. The
 * constructor copies the format into m_format before calling Create, because CreateControls ends
 * with setData, which fills the controls from that copy. Each handler then puts its one setting
 * into m_format and refreshes the date or the time sample. The layout itself changes only in onOK,
 * which first compares it with the copy.
 */
#include "format/formatdates.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "commands/commandcontext.h"
#include "format/formathost.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"

wxIMPLEMENT_DYNAMIC_CLASS(FormatDateDlg, wxPanel);

wxBEGIN_EVENT_TABLE(FormatDateDlg, wxPanel)
    EVT_CHOICE(FormatDateDlg::ID_ORDER, FormatDateDlg::OnDfgOrderSelected)
    EVT_CHECKBOX(FormatDateDlg::ID_FOUR_DIGIT_YEAR, FormatDateDlg::OnDfdChkyearClick)
    EVT_CHOICE(FormatDateDlg::ID_DATE_SEPARATOR, FormatDateDlg::OnDfdDateSelected)
    EVT_CHOICE(FormatDateDlg::ID_MONTH, FormatDateDlg::OnDfdMonthSelected)
    EVT_CHOICE(FormatDateDlg::ID_TIME_SEPARATOR, FormatDateDlg::OnDfdTimeSelected)
    EVT_CHECKBOX(FormatDateDlg::ID_24_HOUR, FormatDateDlg::OnDfdChk24hourClick)
wxEND_EVENT_TABLE()

bool same_date_format(DateFormat const& a, DateFormat const& b)
{
    // Covers the six settings that have a control on the page. A setting added to the page has to
    // be added here as well, or onOK would take an edit of it for no change.
    return a.getDateOrder() == b.getDateOrder() && a.getMilitary() == b.getMilitary() &&
           a.getDateSeparator() == b.getDateSeparator() && a.getTimeSeparator() == b.getTimeSeparator() &&
           a.getFourDigitYear() == b.getFourDigitYear() && a.getMonthFormat() == b.getMonthFormat();
}

wxString separator_of_item(int item, wxString const& text)
{
    // The first two entries of both separator lists are the labels "<None>" and "<Space>", so
    // their position decides and their text is ignored. From item 2 on, the text is the separator
    // itself.
    if (item == 0)
        return wxString();
    if (item == 1)
        return " ";
    return text;
}

int item_of_separator(wxArrayString const& items, wxString const& separator)
{
    // The reverse of separator_of_item. Empty and blank are settled first because the list holds
    // labels for them, and the search starts behind those labels. In the date list "/" gives 4; in
    // the time list, which lacks it, the result is -1.
    if (separator.empty())
        return 0;
    if (separator == " ")
        return 1;
    for (size_t i = 2; i < items.size(); ++i)
        if (items[i] == separator)
            return static_cast<int>(i);
    return -1;
}

FormatDateDlg::FormatDateDlg(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                             wxSize const& size, long style)
    : m_view(view)
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (layout)
        m_format = layout->dateFormat();
    // Taken once, so both samples keep showing the same moment while settings change.
    m_sampleTime = boost::posix_time::ptime(schedule::today());
    Create(parent, id, pos, size, style);
}

bool FormatDateDlg::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Stops command events from the controls at this panel: although the handlers call Skip, the
    // parent windows do not receive them.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void FormatDateDlg::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);

    auto* group = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Date Format")), wxHORIZONTAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, border);
    auto* grid = new wxFlexGridSizer(0, 3, 0, 0);
    group->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    auto label = [&](wxFlexGridSizer* into, wxString const& text, int align) {
        into->Add(new wxStaticText(this, wxID_STATIC, text), 0, align | wxALIGN_CENTER_VERTICAL | wxALL, border);
    };
    // Returns the new control so the caller can keep it. Item positions carry meaning, as handlers
    // and setData work with indexes.
    auto choice = [&](wxFlexGridSizer* into, int id, std::initializer_list<char const*> items) {
        auto* control = new wxChoice(this, id);
        for (char const* item : items)
            control->Append(item);
        into->Add(control, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, border);
        return control;
    };
    // Fills the third cell of a row that has only a label and a control; without it the next label
    // would move up into that row.
    auto spacer = [&](wxFlexGridSizer* into) { into->Add(4, 4, 0, wxALIGN_CENTER | wxALL, border); };

    label(grid, _("Date Order"), wxALIGN_RIGHT);
    // The index is cast straight to DateOrder and back, so these entries must stay in the order of
    // that enum's values.
    m_order = choice(grid, ID_ORDER,
                     {"Day/Month/Year", "Month/Day/Year", "Year/Month/Day", "Year/Day/Month", "Day/Month", "Month/Day"});
    m_fourDigitYear = new wxCheckBox(this, ID_FOUR_DIGIT_YEAR, _("4-Digit year"), wxDefaultPosition,
                                     wxDefaultSize, wxCHK_2STATE);
    m_fourDigitYear->SetValue(false);
    grid->Add(m_fourDigitYear, 0, wxALIGN_CENTER | wxALL, border);
    label(grid, _("Date Separator"), wxALIGN_RIGHT);
    m_dateSeparator = choice(grid, ID_DATE_SEPARATOR, {"<None>", "<Space>", "-", ".", "/"});
    spacer(grid);
    label(grid, _("Month Format"), wxALIGN_RIGHT);
    // Tied to MonthFormat by position in the same way.
    m_month = choice(grid, ID_MONTH, {"Number", "Full Name", "Abbreviated Name"});
    spacer(grid);
    label(grid, _("Preview:"), wxALIGN_RIGHT);
    m_dateSample = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    grid->Add(m_dateSample, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // The clock's settings are kept as the layout has them: their controls exist but stay hidden.
    auto* timeGrid = new wxFlexGridSizer(2, 3, 0, 0);
    sizer->Add(timeGrid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    auto hidden = [](wxWindow* window) { window->Show(false); };
    auto* timeLabel = new wxStaticText(this, wxID_STATIC, _("Time Separator"));
    hidden(timeLabel);
    timeGrid->Add(timeLabel, 0, wxALIGN_CENTER | wxALL, border);
    m_timeSeparator = choice(timeGrid, ID_TIME_SEPARATOR, {"<None>", "<Space>", ".", ":"});
    hidden(m_timeSeparator);
    m_24Hour = new wxCheckBox(this, ID_24_HOUR, _("24 Hour    "), wxDefaultPosition, wxDefaultSize, wxCHK_2STATE);
    m_24Hour->SetValue(false);
    hidden(m_24Hour);
    timeGrid->Add(m_24Hour, 0, wxALIGN_CENTER | wxALL, border);
    auto* timePreview = new wxStaticText(this, wxID_STATIC, _("Preview:"));
    hidden(timePreview);
    timeGrid->Add(timePreview, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_timeSample = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    hidden(m_timeSample);
    timeGrid->Add(m_timeSample, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // Sixth and last cell of the two by three grid.
    spacer(timeGrid);

    // Has to come last, since it touches every choice, check box and sample made above.
    setData();
}

void FormatDateDlg::refreshDateSample()
{
    m_dateSample->SetLabel(m_format.getFormattedDate(m_sampleTime));
}

void FormatDateDlg::refreshTimeSample()
{
    m_timeSample->SetLabel(m_format.getFormattedTime(m_sampleTime));
}

void FormatDateDlg::setData()
{
    // A separator missing from the list gives -1, which clears the selection. m_format still holds
    // it, so OK does not replace it unless the user picks another.
    int const dateItem = item_of_separator(m_dateSeparator->GetStrings(), m_format.getDateSeparator());
    m_dateSeparator->SetSelection(dateItem);
    m_order->SetSelection(static_cast<int>(m_format.getDateOrder()));
    m_month->SetSelection(static_cast<int>(m_format.getMonthFormat()));
    m_fourDigitYear->SetValue(m_format.getFourDigitYear());
    // Setting controls from code sends no command events, so the handlers do not run and both
    // samples are refreshed explicitly.
    refreshDateSample();
    m_timeSeparator->SetSelection(item_of_separator(m_timeSeparator->GetStrings(), m_format.getTimeSeparator()));
    m_24Hour->SetValue(m_format.getMilitary());
    refreshTimeSample();
}

bool FormatDateDlg::onOK()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    // False covers both a missing layout and an unchanged format.
    if (!layout || same_date_format(layout->dateFormat(), m_format))
        return false;
    layout->setDateFormat(m_format);
    // The document is marked only if the layout reports itself modified after the store; the
    // result is true either way.
    if (layout->isModified())
        m_view->formatContext()->modify(true);
    return true;
}

void FormatDateDlg::OnDfgOrderSelected(wxCommandEvent& event)
{
    // The selection is -1 when nothing is chosen, and the cast must not see that value. Item 2,
    // "Year/Month/Day", becomes the DateOrder with value 2.
    int const item = m_order->GetSelection();
    if (item >= 0)
        m_format.setDateOrder(static_cast<DateOrder>(item));
    refreshDateSample();
    event.Skip();
}

void FormatDateDlg::OnDfdChkyearClick(wxCommandEvent& event)
{
    m_format.setFourDigitYear(m_fourDigitYear->GetValue());
    refreshDateSample();
    event.Skip();
}

void FormatDateDlg::OnDfdDateSelected(wxCommandEvent& event)
{
    // The text must come from this box, since the lists differ: item 2 is "-" here but "." among
    // the time separators.
    int const item = m_dateSeparator->GetSelection();
    if (item >= 0)
        m_format.setDateSeperator(separator_of_item(item, m_dateSeparator->GetString(item)));
    refreshDateSample();
    event.Skip();
}

void FormatDateDlg::OnDfdMonthSelected(wxCommandEvent& event)
{
    int const item = m_month->GetSelection();
    if (item >= 0)
        m_format.setMonthFormat(static_cast<MonthFormat>(item));
    refreshDateSample();
    event.Skip();
}

void FormatDateDlg::OnDfdTimeSelected(wxCommandEvent& event)
{
    int const item = m_timeSeparator->GetSelection();
    if (item >= 0)
        m_format.setTimeSeparator(separator_of_item(item, m_timeSeparator->GetString(item)));
    refreshTimeSample();
    event.Skip();
}

void FormatDateDlg::OnDfdChk24hourClick(wxCommandEvent& event)
{
    // Affects the clock only, so the date sample is left alone.
    m_format.setMilitary(m_24Hour->GetValue());
    refreshTimeSample();
    event.Skip();
}
