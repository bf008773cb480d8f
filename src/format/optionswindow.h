#pragma once
// The modal Format window: a notebook of pages that each edit one part of the active layout's look. OK lets
// the pages write in a fixed order inside one freeze of the view's updates and ends in one update; Cancel
// leaves the layout as it was.

#include <vector>

#include <wx/dialog.h>

class FormatBars;
class FormatColumns;
class FormatCritical;
class FormatDateDlg;
class FormatHost;
class FormatNetworkDiagram;
class FormatOrganization;
class FormatTimescalesDlg;
class SightlinesPanel;
class wxNotebook;

// The pages by the number openers pass; the numbers are the notebook's order.
enum FormatPage : int {
    FORMAT_TIMESCALE = 0,
    FORMAT_COLUMNS = 1,
    FORMAT_BARS = 2,
    FORMAT_NETWORK = 3,
    FORMAT_SIGHTLINES = 4,
    FORMAT_ORGANIZATION = 5,
    FORMAT_DATES = 6,
    FORMAT_CRITICAL = 7
};

// The help section of a page; the Organization section for anything else.
int format_help_section(int page);

class OptionsWindow : public wxDialog {
    wxDECLARE_CLASS(OptionsWindow);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_NOTEBOOK = 10000 };

    OptionsWindow() = default;
    OptionsWindow(FormatHost* view, wxWindow* parent, int page, wxWindowID id = wxID_ANY,
                  wxString const& caption = _("Format"), wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxDefaultSize,
                  long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    // Selects the page of that number; a number of no page leaves the selection.
    void selectPage(int page);
    // The number of the selected page; -1 when none.
    int selectedPage() const;

    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);

    wxNotebook* m_notebook = nullptr;
    FormatTimescalesDlg* m_timescale = nullptr;
    FormatColumns* m_columns = nullptr;
    FormatBars* m_bars = nullptr;
    FormatNetworkDiagram* m_network = nullptr;
    SightlinesPanel* m_sightlines = nullptr;
    FormatOrganization* m_organization = nullptr;
    FormatDateDlg* m_dates = nullptr;
    FormatCritical* m_critical = nullptr;

private:
    void addPage(wxWindow* page, FormatPage number, wxString const& label, bool select);

    FormatHost* m_view = nullptr;
    // The page number of each notebook page, in notebook order.
    std::vector<FormatPage> m_pages;
};

// Builds the window over the view on a page, runs it modally and destroys it.
void show_options_window(FormatHost* view, wxWindow* parent, int page);
