#pragma once
// The Dates page of the Format window: the order of day, month and year, their separator, the year's digits
// and how the month is written, with a preview of today's date. It edits a copy of the active layout's date
// format; the window's OK writes it, and only when it differs.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/panel.h>

#include "layout/dateformat.h"

class FormatHost;
class wxCheckBox;
class wxChoice;
class wxStaticText;

bool same_date_format(DateFormat const& a, DateFormat const& b);

// The separator an item of a separator list stands for: nothing, one space, or the item's own text.
wxString separator_of_item(int item, wxString const& text);
// The item showing a separator, -1 when the list has none (the separator is then kept as it is).
int item_of_separator(wxArrayString const& items, wxString const& separator);

class FormatDateDlg : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FormatDateDlg);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PAGE = 10000,
        ID_ORDER = 10001,
        ID_FOUR_DIGIT_YEAR = 10002,
        ID_DATE_SEPARATOR = 10003,
        ID_MONTH = 10004,
        ID_TIME_SEPARATOR = 10005,
        ID_24_HOUR = 10006
    };

    FormatDateDlg() = default;
    FormatDateDlg(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE, wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    // Shows the working format in the controls.
    void setData();
    // Writes the working format into the active layout when it differs; marks layout and document modified
    // only then. True when it wrote.
    bool onOK();

    DateFormat const& workingFormat() const { return m_format; }
    // The moment the previews show: midnight of the day the page was made.
    boost::posix_time::ptime sampleTime() const { return m_sampleTime; }

    void OnDfgOrderSelected(wxCommandEvent& event);
    void OnDfdChkyearClick(wxCommandEvent& event);
    void OnDfdDateSelected(wxCommandEvent& event);
    void OnDfdMonthSelected(wxCommandEvent& event);
    void OnDfdTimeSelected(wxCommandEvent& event);
    void OnDfdChk24hourClick(wxCommandEvent& event);

    wxChoice* m_order = nullptr;
    wxCheckBox* m_fourDigitYear = nullptr;
    wxChoice* m_dateSeparator = nullptr;
    wxChoice* m_month = nullptr;
    wxStaticText* m_dateSample = nullptr;
    wxChoice* m_timeSeparator = nullptr;
    wxCheckBox* m_24Hour = nullptr;
    wxStaticText* m_timeSample = nullptr;

private:
    void refreshDateSample();
    void refreshTimeSample();

    DateFormat m_format;
    FormatHost* m_view = nullptr;
    boost::posix_time::ptime m_sampleTime;
};
