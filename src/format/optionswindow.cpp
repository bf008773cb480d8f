/*
 * Runs the modal format dialog, a notebook of pages above OK, Cancel and Help buttons. The
 * constructor builds the pages on one shared host and then opens the requested one. Page numbers
 * are recorded in m_pages in the order the tabs are added, which lets selectPage and selectedPage
 * translate between numbers and tab positions. OK has the pages write their settings between a
 * freeze and a thaw of the host, while Help looks up a section for the open page and passes it to
 * the display callback.
 */
#include "format/optionswindow.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "commands/commandcontext.h"
#include "document/updatehints.h"
#include "format/formatbars.h"
#include "format/formatcolumns.h"
#include "format/formatcritical.h"
#include "format/formatdates.h"
#include "format/formathost.h"
#include "format/formatnetwork.h"
#include "format/formatorganization.h"
#include "format/formatsightlines.h"
#include "format/formattimescales.h"

wxIMPLEMENT_CLASS(OptionsWindow, wxDialog);

wxBEGIN_EVENT_TABLE(OptionsWindow, wxDialog)
    EVT_BUTTON(wxID_OK, OptionsWindow::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, OptionsWindow::OnCancelClick)
    EVT_BUTTON(wxID_HELP, OptionsWindow::OnHelpClick)
wxEND_EVENT_TABLE()

FormatHelpDisplay& formatHelpDisplay()
{
    // Returned by reference, so a display is installed by assigning to the result; while it is
    // empty, OnHelpClick does nothing.
    static FormatHelpDisplay display;
    return display;
}

int format_help_section(int page)
{
    // Indexed by page number: page 0 gives 1025 and page 7 gives 1031. Anything outside 0 to 7,
    // including the -1 from selectedPage, falls back to 1022.
    static int const sections[] = {1025, 1026, 1027, 1028, 1029, 1022, 1030, 1031};
    return page >= 0 && page < 8 ? sections[page] : 1022;
}

OptionsWindow::OptionsWindow(FormatHost* view, wxWindow* parent, int page, wxWindowID id, wxString const& caption,
                             wxPoint const& pos, wxSize const& size, long style)
    : m_view(view)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    Create(parent, id, caption, pos, size, style);
    // Has to follow Create, which fills the m_pages list searched here.
    selectPage(page);
}

bool OptionsWindow::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                           wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    if (m_notebook)
        m_notebook->Layout();
    return true;
}

void OptionsWindow::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_notebook = new wxNotebook(this, ID_NOTEBOOK);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, border);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, border);
    // Without a host no pages are built, so m_pages stays empty and selectedPage gives -1.
    if (!m_view)
        return;

    // The notebook is the parent of each page and destroys it, so the member pointers do not own
    // the pages.
    m_timescale = new FormatTimescalesDlg(m_view, m_notebook, wxID_ANY);
    m_columns = new FormatColumns(m_view, m_notebook, FormatColumns::ID_PAGE);
    m_bars = new FormatBars(m_view, m_notebook, FormatBars::ID_PAGE);
    m_network = new FormatNetworkDiagram(m_view, m_notebook, FormatNetworkDiagram::ID_PAGE);
    m_sightlines = new SightlinesPanel(m_view, m_notebook, SightlinesPanel::ID_PAGE);
    m_organization = new FormatOrganization(m_view, m_notebook, FormatOrganization::ID_PAGE);
    m_dates = new FormatDateDlg(m_view, m_notebook, FormatDateDlg::ID_PAGE);
    m_critical = new FormatCritical(m_view, m_notebook, FormatCritical::ID_PAGE);
    addPage(m_timescale, FORMAT_TIMESCALE, "Timescale", false);
    addPage(m_columns, FORMAT_COLUMNS, "Columns", false);
    addPage(m_bars, FORMAT_BARS, "Bars", false);
    addPage(m_network, FORMAT_NETWORK, "Network", false);
    addPage(m_sightlines, FORMAT_SIGHTLINES, "Sightlines", false);
    addPage(m_organization, FORMAT_ORGANIZATION, "Organization", false);
    addPage(m_dates, FORMAT_DATES, "Dates", false);
    addPage(m_critical, FORMAT_CRITICAL, "Critical", false);
    m_notebook->Fit();
    m_notebook->SetSelection(m_pages.size() - 1);
    // The first tab stays open if selectPage then finds no match for the requested number.
    m_notebook->SetSelection(0);
}

void OptionsWindow::addPage(wxWindow* page, FormatPage number, wxString const& label, bool select)
{
    // Both lists must grow together, as position i in the notebook is looked up as m_pages[i].
    m_notebook->AddPage(page, label, select);
    m_pages.push_back(number);
}

void OptionsWindow::selectPage(int page)
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            m_notebook->SetSelection(i);
}

int OptionsWindow::selectedPage() const
{
    int const selection = m_notebook->GetSelection();
    // With no tab open GetSelection returns wxNOT_FOUND, which is -1 and fails the first test
    // instead of being used as an index.
    return selection >= 0 && selection < static_cast<int>(m_pages.size()) ? m_pages[selection] : -1;
}

void OptionsWindow::OnOkClick(wxCommandEvent& event)
{
    // Pages can update the views themselves, as FormatTimescalesDlg::OnClose does, so the freeze
    // spans all of them and the closing update. A return added before the thaw would leave the
    // freeze unpaired.
    m_view->formatUpdateFreeze();
    // Each page writes only what differs from the layout, and marks layout and document modified only then.
    m_columns->OnOK();
    m_bars->onOK();
    m_timescale->OnClose();
    m_network->onOK();
    m_dates->onOK();
    m_sightlines->updateToDocument();
    m_organization->onOK();
    m_critical->syncToDocument();
    // Sent on every OK, even when no page had anything to write.
    m_view->formatContext()->updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                                            "all formats window update");
    m_view->formatUpdateThaw();
    // Lets wxDialog handle the button as well, which ends the modal loop; without it the window
    // would stay open.
    event.Skip();
}

void OptionsWindow::OnCancelClick(wxCommandEvent& event)
{
    // Nothing is written here; wxDialog closes the window, and the timescale page's working copy
    // is dropped with it.
    event.Skip();
}

void OptionsWindow::OnHelpClick(wxCommandEvent&)
{
    FormatHelpDisplay const& display = formatHelpDisplay();
    if (display)
        display(format_help_section(selectedPage()));
}

void show_options_window(FormatHost* view, wxWindow* parent, int page)
{
    // Gone when this returns, with the calls its pages queued for later: the host they would ask lives only
    // as long as this call.
    OptionsWindow window(view, parent, page);
    // The result can be ignored because OnOkClick has already written the pages by the time this
    // returns.
    window.ShowModal();
}
