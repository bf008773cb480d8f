#pragma once

// The print preview's own control bar: print, page set-up and page layout (each of which reopens the
// preview), moves up, down, left and right across the two-dimensional page grid, the current and last page
// labels, the zoom and Close.

#include <wx/prntbase.h>

class ProjectView;
class QuorvalPrintout;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxStaticText;

class PrintPreviewControlBar : public wxPreviewControlBar {
    wxDECLARE_CLASS(PrintPreviewControlBar);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_PAGE_SETUP = 10002,
        ID_UP = 10003,
        ID_CURRENT_PAGE = 10005,
        ID_DOWN = 10007,
        ID_LAST_PAGE = 10012,
        ID_PAGE_LAYOUT = 10013,
        ID_LEFT = 10014,
        ID_RIGHT = 10015
    };

    PrintPreviewControlBar(ProjectView* view, wxPrintPreviewBase* preview, long buttons, wxWindow* parent,
                           wxPoint const& pos = wxPoint(0, 0), wxSize const& size = wxSize(400, 40),
                           long style = 0, wxString const& name = "panel");
    ~PrintPreviewControlBar() override;

    bool Create();
    void CreateControls();

    // The preview is about to be deleted with its window: its printout stops calling and the bar no longer
    // reaches it.
    void detachPreview();

    // The last page's label again, and the moves that cannot go anywhere disabled; it never enables one.
    void updatePageCount();

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    void OnPrintClick(wxCommandEvent& event);
    void OnPageSetupClick(wxCommandEvent& event);
    void OnPageLayoutClick(wxCommandEvent& event);
    void OnUpClick(wxCommandEvent& event);
    void OnDownClick(wxCommandEvent& event);
    void OnLeftClick(wxCommandEvent& event);
    void OnRightClick(wxCommandEvent& event);
    void OnScaleSelected(wxCommandEvent& event);
    void OnCloseClick(wxCommandEvent& event);

    ProjectView* m_view;
    wxButton* m_printButton = nullptr;
    wxButton* m_pageSetupButton = nullptr;
    wxButton* m_pageLayoutButton = nullptr;
    wxBitmapButton* m_upButton = nullptr;
    wxBitmapButton* m_downButton = nullptr;
    wxBitmapButton* m_leftButton = nullptr;
    wxBitmapButton* m_rightButton = nullptr;
    wxStaticText* m_currentPageLabel = nullptr;
    wxStaticText* m_lastPageLabel = nullptr;
    wxChoice* m_zoomChoice = nullptr;
    wxButton* m_closeButton2 = nullptr;

private:
    QuorvalPrintout* printout() const;
    // Rows per page column and pages in all; zero when there is no laid-out printout.
    int rows() const;
    int pages() const;
    void setLabels();
    // Shows the page and sets the labels again; false when the preview or the printout has no such page.
    bool moveTo(int page);
    // Asks the preview window to close; the preview and its printouts are gone once it has.
    void closePreview();
};
