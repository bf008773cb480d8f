/*
 * Builds the row of controls above a print preview and turns its clicks into moves over the page
 * grid or into commands of the project view. Pages are numbered down each column, so up and down
 * move by one page and left and right by a whole column of rows. The printout reports a changed
 * page count through a listener, which refreshes the last label and disables moves that lead
 * nowhere. Everything that needs the printout gets it through printout(), which gives null once
 * the preview is detached. Page set-up and page layout close this preview and have the view open
 * another.
 */
#include "reports/printpreviewcontrolbar.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "reports/quorvalprintout.h"
#include "style/bitmapmanager.h"
#include "view/projectview.h"

wxIMPLEMENT_CLASS(PrintPreviewControlBar, wxPreviewControlBar);

// This table is searched before the base class's. A handler that skips its event lets the
// toolkit's bar act as well, as the zoom and Close need; one that does not skip, such as Print,
// replaces the toolkit's action.
wxBEGIN_EVENT_TABLE(PrintPreviewControlBar, wxPreviewControlBar)
    EVT_BUTTON(wxID_PREVIEW_PRINT, PrintPreviewControlBar::OnPrintClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_PAGE_SETUP, PrintPreviewControlBar::OnPageSetupClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_PAGE_LAYOUT, PrintPreviewControlBar::OnPageLayoutClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_UP, PrintPreviewControlBar::OnUpClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_DOWN, PrintPreviewControlBar::OnDownClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_LEFT, PrintPreviewControlBar::OnLeftClick)
    EVT_BUTTON(PrintPreviewControlBar::ID_RIGHT, PrintPreviewControlBar::OnRightClick)
    EVT_CHOICE(wxID_PREVIEW_ZOOM, PrintPreviewControlBar::OnScaleSelected)
    EVT_BUTTON(wxID_PREVIEW_CLOSE, PrintPreviewControlBar::OnCloseClick)
wxEND_EVENT_TABLE()

PrintPreviewControlBar::PrintPreviewControlBar(ProjectView* view, wxPrintPreviewBase* preview, long buttons,
                                               wxWindow* parent, wxPoint const& pos, wxSize const& size,
                                               long style, wxString const& name)
    : wxPreviewControlBar(preview, buttons, parent, pos, size, style, name), m_view(view)
{
    // The base constructor has already made the window, so this only fills it with controls and
    // connects it to the printout.
    Create();
}

PrintPreviewControlBar::~PrintPreviewControlBar() = default;

void PrintPreviewControlBar::detachPreview()
{
    // The listener has to go first: printout() finds its way through m_printPreview and gives null
    // after the next step.
    if (QuorvalPrintout* const shown = printout())
        shown->setPageCountListener({});
    m_printPreview = nullptr;
}

bool PrintPreviewControlBar::Create()
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Command events that the bar leaves unhandled stop here instead of travelling on to the
    // preview frame.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    CreateControls();
    if (GetSizer() != nullptr) {
        GetSizer()->Fit(this);
        GetSizer()->SetSizeHints(this);
    }
    Centre(wxBOTH);
    setLabels();
    // This bar listens to its own printout only: another preview, or this bar's late destruction, never
    // touches a bar it does not own.
    if (QuorvalPrintout* const shown = printout()) {
        // The printout may outlive the bar, and the destructor does not remove the listener. The
        // weak reference turns null when the window is destroyed, so a late call does nothing.
        wxWeakRef<PrintPreviewControlBar> self(this);
        shown->setPageCountListener([self](QuorvalPrintout&) {
            if (self)
                self->updatePageCount();
        });
    }
    return true;
}

void PrintPreviewControlBar::CreateControls()
{
    auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;

    m_printButton = new wxButton(this, wxID_PREVIEW_PRINT, _("Print..."), wxDefaultPosition, wxDefaultSize,
                                 wxBU_EXACTFIT);
    sizer->Add(m_printButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_pageSetupButton =
        new wxButton(this, ID_PAGE_SETUP, _("Page Setup..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    sizer->Add(m_pageSetupButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    m_pageLayoutButton =
        new wxButton(this, ID_PAGE_LAYOUT, _("Page Layout..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    sizer->Add(m_pageLayoutButton, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM | wxRIGHT, border);
    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
               wxGROW | wxLEFT | wxRIGHT, border);

    auto* const moves = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(moves, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, border);
    // Dialog units follow the font, so the arrows and borders grow with the text.
    wxSize const arrowSize = ConvertDialogToPixels(wxSize(16, 15));
    auto arrow = [&](int id, char const* picture) {
        auto* const button = new wxBitmapButton(this, id, GetBitmapResource(picture), wxDefaultPosition,
                                                arrowSize, wxBU_AUTODRAW);
        moves->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        return button;
    };
    m_upButton = arrow(ID_UP, "go_up_png");
    m_downButton = arrow(ID_DOWN, "go_down_png");
    m_leftButton = arrow(ID_LEFT, "go_previous_png");
    m_rightButton = arrow(ID_RIGHT, "go_next_png");

    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Page:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_currentPageLabel = new wxStaticText(this, ID_CURRENT_PAGE, wxEmptyString, wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_RIGHT);
    sizer->Add(m_currentPageLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    sizer->Add(new wxStaticText(this, wxID_STATIC, _("of")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // This placeholder stays until the printout has a page count above zero.
    m_lastPageLabel = new wxStaticText(this, ID_LAST_PAGE, _("<num pages>"));
    sizer->Add(m_lastPageLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
               wxGROW | wxLEFT | wxRIGHT, border);

    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Zoom:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    wxArrayString zooms;
    for (char const* zoom : {"30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%", "125%", "150%", "175%",
                             "200%", "225%", "250%", "275%", "300%"})
        zooms.Add(zoom);
    m_zoomChoice = new wxChoice(this, wxID_PREVIEW_ZOOM, wxDefaultPosition,
                                wxSize(ConvertDialogToPixels(wxSize(67, 0)).x, -1), zooms);
    // Selecting from code sends no choice event, so this alters the control only and not the
    // preview's zoom.
    m_zoomChoice->SetStringSelection("70%");
    sizer->Add(m_zoomChoice, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The toolkit's bar reads and sets the zoom through this control.
    m_zoomControl = m_zoomChoice;
    sizer->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
               wxGROW | wxLEFT | wxRIGHT, border);

    m_closeButton2 =
        new wxButton(this, wxID_PREVIEW_CLOSE, _("Close"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    sizer->Add(m_closeButton2, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_closeButton = m_closeButton2;
}

wxBitmap PrintPreviewControlBar::GetBitmapResource(wxString const& name)
{
    return theBitmapManager.getBitmap(name);
}

wxIcon PrintPreviewControlBar::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

// Null also covers a printout of another class, because of the cast. A result that is not null
// proves that m_printPreview is set, and the callers use it without a second check.
QuorvalPrintout* PrintPreviewControlBar::printout() const
{
    return m_printPreview != nullptr ? dynamic_cast<QuorvalPrintout*>(m_printPreview->GetPrintout()) : nullptr;
}

int PrintPreviewControlBar::rows() const
{
    QuorvalPrintout const* const shown = printout();
    // Zero would be a divisor in the move handlers, so they test for it before taking any
    // remainder.
    return shown != nullptr ? shown->rows() : 0;
}

int PrintPreviewControlBar::pages() const
{
    QuorvalPrintout const* const shown = printout();
    return shown != nullptr ? shown->pageCount() : 0;
}

void PrintPreviewControlBar::setLabels()
{
    QuorvalPrintout const* const shown = printout();
    if (shown == nullptr)
        return;
    m_currentPageLabel->SetLabel(shown->getPageString(m_printPreview->GetCurrentPage()));
    if (shown->pageCount() > 0)
        m_lastPageLabel->SetLabel(shown->getPageString(shown->pageCount()));
    // The new text may be wider or narrower than the old, so the sizer has to place the controls
    // again.
    Layout();
}

bool PrintPreviewControlBar::moveTo(int page)
{
    QuorvalPrintout* const shown = printout();
    // Only the page's existence is checked here. Keeping a move inside its row or column, and
    // switching the arrows, is left to the click handlers.
    if (shown == nullptr || !shown->HasPage(page))
        return false;
    m_printPreview->SetCurrentPage(page);
    // The labels read the current page back from the preview, so they come after the change.
    setLabels();
    return true;
}

void PrintPreviewControlBar::updatePageCount()
{
    QuorvalPrintout* const shown = printout();
    if (shown == nullptr)
        return;
    int const r = rows(), c = m_printPreview->GetCurrentPage();
    if (shown->pageCount() > 0)
        m_lastPageLabel->SetLabel(shown->getPageString(shown->pageCount()));
    // With 3 rows and 6 pages, page 4 heads the second column: 3 % 3 is 0, so up is disabled,
    // while down stays because 4 % 3 is 1. Left leads to page 1, and right would need page 7.
    if (r > 0) {
        if ((c - 1) % r == 0)
            m_upButton->Disable();
        if (c % r == 0)
            m_downButton->Disable();
    }
    if (!shown->HasPage(c - r))
        m_leftButton->Disable();
    if (!shown->HasPage(c + r))
        m_rightButton->Disable();
    Layout();
}

void PrintPreviewControlBar::OnUpClick(wxCommandEvent& event)
{
    event.Skip();
    if (m_printPreview == nullptr || m_printPreview->GetMinPage() < 1 || rows() < 1)
        return;
    int const r = rows(), c = m_printPreview->GetCurrentPage();
    // The remainder keeps the move inside its column: with 3 rows, page 4 is a top page, and page
    // 3 before it is the foot of the column to the left. After a move up there is a page below, so
    // down is enabled.
    if ((c - 1) % r != 0 && moveTo(c - 1))
        m_downButton->Enable();
    // The page is read again because the move may just have reached the top row.
    if ((m_printPreview->GetCurrentPage() - 1) % r == 0)
        m_upButton->Disable();
}

void PrintPreviewControlBar::OnDownClick(wxCommandEvent& event)
{
    event.Skip();
    if (m_printPreview == nullptr || m_printPreview->GetMinPage() < 1 || rows() < 1)
        return;
    int const r = rows(), c = m_printPreview->GetCurrentPage();
    // A page divisible by the row count is the foot of its column; one more would jump to the top
    // of the next.
    if (c % r != 0 && moveTo(c + 1))
        m_upButton->Enable();
    if (m_printPreview->GetCurrentPage() % r == 0)
        m_downButton->Disable();
}

void PrintPreviewControlBar::OnLeftClick(wxCommandEvent& event)
{
    event.Skip();
    if (m_printPreview == nullptr || m_printPreview->GetMinPage() < 1 || rows() < 1)
        return;
    int const r = rows(), c = m_printPreview->GetCurrentPage();
    // Taking off a whole column keeps the row: with 3 rows, page 5 goes to page 2. Up and down
    // therefore keep their state, just as the vertical moves leave left and right alone.
    if (c > r && moveTo(c - r))
        m_rightButton->Enable();
    if (m_printPreview->GetCurrentPage() <= r)
        m_leftButton->Disable();
}

void PrintPreviewControlBar::OnRightClick(wxCommandEvent& event)
{
    event.Skip();
    if (m_printPreview == nullptr || m_printPreview->GetMinPage() < 1 || rows() < 1)
        return;
    int const r = rows(), c = m_printPreview->GetCurrentPage();
    // With 3 rows and 6 pages, page 2 goes to page 5; there 5 + 3 is beyond 6, so right is
    // disabled below.
    if (c + r <= pages() && moveTo(c + r))
        m_leftButton->Enable();
    if (m_printPreview->GetCurrentPage() + r > pages())
        m_rightButton->Disable();
}

void PrintPreviewControlBar::OnScaleSelected(wxCommandEvent& event)
{
    // The toolkit's bar applies the zoom read from the choice.
    event.Skip();
}

void PrintPreviewControlBar::closePreview()
{
    // Close without force sends an event that can be vetoed. The preview frame answers it by
    // detaching this bar before the toolkit deletes the preview.
    if (wxWindow* const frame = GetParent())
        frame->Close(false);
}

void PrintPreviewControlBar::OnPrintClick(wxCommandEvent&)
{
    if (m_view == nullptr)
        return;
    // The view's handler is called directly with a made-up menu event, and the preview stays open.
    // The click is not skipped, or the toolkit's own print action would run as well.
    wxCommandEvent print(wxEVT_MENU, ProjectView::ID_FILE_PRINT);
    m_view->onFilePrint(print);
}

void PrintPreviewControlBar::OnPageSetupClick(wxCommandEvent&)
{
    // The view is copied to a local because members of the bar must not be read after the close.
    ProjectView* const view = m_view;
    closePreview();
    // The bar and its preview may be gone from here on: only the view is used.
    if (view == nullptr)
        return;
    wxCommandEvent setup(wxEVT_MENU, ProjectView::ID_FILE_PAGE_SETUP);
    view->onFilePageSetup(setup);
    // Nothing is read back from the set-up, so the preview is opened again whatever the user chose
    // there. It comes last so that it is built after any change.
    wxCommandEvent preview(wxEVT_MENU, ProjectView::ID_FILE_PRINT_PREVIEW);
    view->onFilePrintPreview(preview);
}

void PrintPreviewControlBar::OnPageLayoutClick(wxCommandEvent&)
{
    // As with page set-up, the view is kept locally, the old preview goes first and the new one is
    // opened after the layout command returns.
    ProjectView* const view = m_view;
    closePreview();
    if (view == nullptr)
        return;
    wxCommandEvent layout(wxEVT_MENU, ProjectView::ID_FILE_PAGE_LAYOUT);
    view->onFilePageLayout(layout);
    wxCommandEvent preview(wxEVT_MENU, ProjectView::ID_FILE_PRINT_PREVIEW);
    view->onFilePrintPreview(preview);
}

void PrintPreviewControlBar::OnCloseClick(wxCommandEvent& event)
{
    // Unlike detachPreview this leaves m_printPreview set, as the toolkit's handler still has to
    // run. Clearing the listener again when the frame closes does no harm.
    if (QuorvalPrintout* const shown = printout())
        shown->setPageCountListener({});
    // The toolkit's bar closes the preview window.
    event.Skip();
}
