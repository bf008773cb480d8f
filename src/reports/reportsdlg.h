#pragma once

// The reports dialog: the installed report templates by title, the selected one's description, and its
// report previewed, printed or saved as HTML for the project it was opened for.

#include <functional>

#include <wx/dialog.h>

class ProjectManager;
class ReportTemplate;
class wxCheckBox;
class wxHtmlEasyPrinting;
class wxListBox;
class wxStaticText;

class ReportsDlg : public wxDialog {
public:
    enum { ID_REPORT_LIST = 10001, ID_ORGANIZE = 10002, ID_PAGE_SETUP = 10003, ID_PREVIEW = 10004,
           ID_PRINT = 10005, ID_SAVE = 10006 };
    static constexpr int HelpSection = 1021;

    ReportsDlg();
    // reportsDir empty: the "reports" folder of the program's resources.
    ReportsDlg(ProjectManager const* project, wxWindow* parent, wxString const& reportsDir = wxString(),
               wxWindowID id = 10000, wxString const& caption = _("Reports"),
               wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxSize(267, 123),
               long style = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~ReportsDlg() override;

    bool Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void UpdateDescription();
    void PreviewSelectedReport();
    void SetupReport();
    // Renders the selected report and writes it to the path (".html" added when it has no extension) through a
    // file beside it, so that a failed render or write leaves whatever was there; false, with the user told,
    // on failure.
    bool SaveSelectedReport(wxString path);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    void setShowHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }

    wxListBox* m_reportList = nullptr;
    wxStaticText* m_descriptionText = nullptr;
    wxCheckBox* m_organizeByCodes = nullptr;
    wxString m_reportsDir;

private:
    void OnReportSelected(wxCommandEvent& event);
    void OnReportsDoubleClicked(wxCommandEvent& event);
    void OnPageSetupClick(wxCommandEvent& event);
    void OnPreviewClick(wxCommandEvent& event);
    void OnPrintClick(wxCommandEvent& event);
    void OnSaveClick(wxCommandEvent& event);
    void OnHelpClick(wxCommandEvent& event);
    void OnDescriptionSize(wxSizeEvent& event);

    ReportTemplate* selectedTemplate() const;
    // The selected report rendered with the dialog's choice of grouping; false, with the user told, when it
    // could not be rendered.
    bool renderSelected(wxString& html);

    ProjectManager const* m_project = nullptr;
    wxHtmlEasyPrinting* m_printing = nullptr;
    std::function<void(int)> m_showHelp;

    wxDECLARE_DYNAMIC_CLASS(ReportsDlg);
    wxDECLARE_EVENT_TABLE();
};
