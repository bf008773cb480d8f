/*
 * Lists the report templates found in a folder and renders the chosen one to HTML for preview,
 * printing or saving. The constructor builds the controls through Create() and then fills the
 * list, whose entries carry the ReportTemplate objects that the destructor frees. Preview, print
 * and save all go through renderSelected(), which applies the grouping checkbox and reports a
 * failed render to the user. The resulting HTML goes either to the shared printing object, which
 * keeps page settings between uses, or to a file that replaces the old one once it is completely
 * written.
 */
#include "reports/reportsdlg.h"

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/html/htmprint.h>
#include <wx/listbox.h>
#include <wx/print.h>
#include <wx/weakref.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>

#include "controls/dialogescape.h"
#include "controls/displayfit.h"
#include "document/messagebox.h"
#include "model/utils.h"
#include "reports/reporttemplate.h"

namespace {

// The HTML printing object of the dialog, whose previews all open where the first one opened: left to the
// toolkit, every preview after the first came up in the screen's corner, one tool bar high, with no page.
class ReportPrinting : public wxHtmlEasyPrinting {
    // Where the first preview of the program opened.
    static inline wxRect firstPlace;

public:
    using wxHtmlEasyPrinting::wxHtmlEasyPrinting;

protected:
    // Takes over both printouts through the preview object, so deleting a failed preview frees
    // them as well. An empty firstPlace means that no preview has opened yet; afterwards it holds
    // the rectangle that later previews are given.
    bool DoPreview(wxHtmlPrintout* forPreview, wxHtmlPrintout* forPrinting) override
    {
        wxPrintDialogData data(*GetPrintData());
        auto* const preview = new wxPrintPreview(forPreview, forPrinting, &data);
        if (!preview->IsOk()) {
            delete preview;
            return false;
        }
        // The first preview takes the toolkit's own place and size, centred over the dialog.
        bool const first = firstPlace.IsEmpty();
        auto* const frame = new wxPreviewFrame(preview, GetParentWindow(), GetName() + _(" Preview"),
                                               first ? wxPoint(100, 100) : firstPlace.GetPosition(),
                                               first ? wxSize(650, 500) : firstPlace.GetSize());
        if (first)
            frame->Centre(wxBOTH);
        // Creates the canvas and the control bar, so the Escape handling for the control bar below
        // cannot be set up earlier.
        frame->Initialize();
        // Left as a dialog is: in front with the keyboard, and Escape closes it, whichever part has the keys.
        closeWithEscape(*frame);
        closeWithEscape(*frame, frame->GetControlBar());
        openWithKeyboard(frame);
        if (!first)
            frame->SetSize(firstPlace);
        frame->Show(true);
        if (first) {
            // Read after centring and showing, so it records where the window really stands rather
            // than the position and size asked for.
            firstPlace = frame->GetRect();
            return true;
        }
        // Once the window manager has taken the window: it placed it in the corner, whatever was asked.
        frame->SetSize(firstPlace);
        // The deferred call may run after the user has closed the frame, so it holds a weak
        // reference that becomes null when the window is destroyed.
        wxWeakRef<wxPreviewFrame> const shown(frame);
        frame->CallAfter([shown] {
            if (shown)
                shown->SetSize(firstPlace);
        });
        return true;
    }
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(ReportsDlg, wxDialog);

wxBEGIN_EVENT_TABLE(ReportsDlg, wxDialog)
    EVT_LISTBOX(ReportsDlg::ID_REPORT_LIST, ReportsDlg::OnReportSelected)
    EVT_LISTBOX_DCLICK(ReportsDlg::ID_REPORT_LIST, ReportsDlg::OnReportsDoubleClicked)
    EVT_BUTTON(ReportsDlg::ID_PAGE_SETUP, ReportsDlg::OnPageSetupClick)
    EVT_BUTTON(ReportsDlg::ID_PREVIEW, ReportsDlg::OnPreviewClick)
    EVT_BUTTON(ReportsDlg::ID_PRINT, ReportsDlg::OnPrintClick)
    EVT_BUTTON(ReportsDlg::ID_SAVE, ReportsDlg::OnSaveClick)
    EVT_BUTTON(wxID_HELP, ReportsDlg::OnHelpClick)
wxEND_EVENT_TABLE()

ReportsDlg::ReportsDlg() = default;

// The printing object and the folder are set up first, then Create() makes the list box, which
// must exist before the templates are appended to it.
ReportsDlg::ReportsDlg(ProjectManager const* project, wxWindow* parent, wxString const& reportsDir, wxWindowID id,
                       wxString const& caption, wxPoint const& pos, wxSize const& size, long style)
    : m_project(project)
{
    m_printing = new ReportPrinting("Report Printout", this);
    wxPageSetupDialogData* setup = m_printing->GetPageSetupData();
    // Margins are in millimetres, so each side starts at 15 mm until the user changes it through
    // page set-up.
    setup->SetMarginTopLeft(wxPoint(15, 15));
    setup->SetMarginBottomRight(wxPoint(15, 15));
    // Point sizes for the seven HTML font sizes from -2 to +4; normal text, size +0, is the third
    // entry and prints at 8 points.
    static int const sizes[7] = {4, 6, 8, 10, 12, 14, 16};
    m_printing->SetFonts(wxEmptyString, wxEmptyString, sizes);
    m_reportsDir = reportsDir.empty() ? wxStandardPaths::Get().GetResourcesDir() + "/reports" : reportsDir;
    Create(parent, id, caption, pos, size, style);

    wxArrayString files;
    // A missing folder leaves the list empty. With wxDIR_FILES alone the search stays out of
    // subfolders.
    if (wxDir::Exists(m_reportsDir))
        wxDir::GetAllFiles(m_reportsDir, &files, "*.tpl", wxDIR_FILES);
    for (wxString const& path : files) {
        auto* report = new ReportTemplate(m_reportsDir, wxFileName(path).GetFullName(), m_project);
        // The list box sorts by title and moves each pointer along with its entry, so a selection
        // index still finds the right template. It stores the pointer untyped and does not own it.
        m_reportList->Append(report->m_title, report);
    }
}

ReportsDlg::~ReportsDlg()
{
    delete m_printing;
    // The list is null when the dialog was default-constructed and Create() was not called. The
    // templates are freed here, while the list box still exists, because the base destructor
    // destroys the child windows later.
    if (m_reportList != nullptr) {
        for (unsigned i = 0; i < m_reportList->GetCount(); ++i)
            delete static_cast<ReportTemplate*>(m_reportList->GetClientData(i));
        m_reportList->Clear();
    }
}

bool ReportsDlg::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                        wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Stops the dialog's command events from travelling on to its parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ReportsDlg::CreateControls()
{
    // Three dialog units turned into pixels, so the spacing follows the dialog's font.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Row 1 holds the list and the description and takes the extra height; the captions in row 0
    // keep theirs.
    grid->AddGrowableRow(1);
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    top->Add(grid, 1, wxEXPAND | wxTOP | wxBOTTOM | wxLEFT, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Select Report:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Description:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_reportList = new wxListBox(this, ID_REPORT_LIST, wxDefaultPosition, ConvertDialogToPixels(wxSize(107, 123)),
                                 0, nullptr, wxLB_SINGLE | wxLB_SORT);
    grid->Add(m_reportList, 0, wxEXPAND | wxALL, border);
    auto* side = new wxBoxSizer(wxVERTICAL);
    grid->Add(side, 0, wxEXPAND | wxRIGHT, border);
    // Without wxST_NO_AUTORESIZE each new label would resize the control to its text, and the
    // width that UpdateDescription() wraps to would be lost.
    m_descriptionText =
        new wxStaticText(this, wxID_STATIC, _("Select a report to see its description here."), wxDefaultPosition,
                         wxSize(ConvertDialogToPixels(wxSize(200, 0)).x, -1), wxST_NO_AUTORESIZE);
    side->Add(m_descriptionText, 1, wxEXPAND | wxALL, border);
    m_organizeByCodes = new wxCheckBox(this, ID_ORGANIZE, _("Organize by Activity Codes (if applicable)"));
    m_organizeByCodes->SetValue(false);
    side->Add(m_organizeByCodes, 0, wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
    buttons->Add(new wxButton(this, ID_PAGE_SETUP, _("Page &Setup")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // A stretching spacer that keeps page set-up at the left and pushes the other buttons to the
    // right.
    buttons->Add(4, 4, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_PREVIEW, _("Preview")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_PRINT, _("Print")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_SAVE, _("Save to File")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, wxID_HELP, _("&Help")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The way out that a user looks for, and that Escape presses.
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Close")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    SetSizer(top);
    m_descriptionText->Bind(wxEVT_SIZE, &ReportsDlg::OnDescriptionSize, this);
}

ReportTemplate* ReportsDlg::selectedTemplate() const
{
    // With nothing selected the result is null, which the callers take as nothing to do.
    int const selection = m_reportList->GetSelection();
    if (selection == wxNOT_FOUND)
        return nullptr;
    return static_cast<ReportTemplate*>(m_reportList->GetClientData(static_cast<unsigned>(selection)));
}

void ReportsDlg::UpdateDescription()
{
    ReportTemplate* report = selectedTemplate();
    if (report == nullptr)
        return;
    // Wrap() puts line breaks into the label itself, so the full description is set again before
    // each wrap. Otherwise the breaks made for a narrow window would remain after it is widened.
    m_descriptionText->SetLabel(report->m_description);
    int const width = m_descriptionText->GetClientSize().x;
    // Before the first layout the control may have no width to wrap to.
    if (width > 0)
        m_descriptionText->Wrap(width);
}

bool ReportsDlg::renderSelected(wxString& html)
{
    ReportTemplate* report = selectedTemplate();
    if (report == nullptr)
        return false;
    // Set anew before each render, so a change of the checkbox takes effect without selecting the
    // report again.
    report->m_organize_by_codes = m_organizeByCodes->GetValue();
    // html is assigned only when render() returns, so after an exception the caller's string is
    // unchanged and false tells it to stop.
    try {
        html = report->render();
        return true;
    } catch (std::exception const& e) {
        LOG(ERROR) << "The report " << report->m_file_name.utf8_string() << " could not be rendered: " << e.what();
        showMessageBox(wxString::Format(_("The report could not be made:\n\n%s"), wxString::FromUTF8(e.what())),
                       _("Reports"), wxOK | wxICON_ERROR | wxCENTRE, this);
        return false;
    }
}

void ReportsDlg::SetupReport()
{
    // The printing object replaces the two markers on each page, giving for example "Page 2 of 5".
    // The footer has to be set before the text is handed over for preview or printing.
    m_printing->SetFooter("<center>Page @PAGENUM@ of @PAGESCNT@</center>", wxPAGE_ALL);
}

void ReportsDlg::PreviewSelectedReport()
{
    wxString html;
    if (!renderSelected(html))
        return;
    SetupReport();
    // The folder is passed as the base path, so relative links in the HTML, such as images,
    // resolve beside the templates.
    m_printing->PreviewText(html, m_reportsDir);
}

void ReportsDlg::OnReportSelected(wxCommandEvent& event)
{
    UpdateDescription();
    event.Skip();
}

void ReportsDlg::OnReportsDoubleClicked(wxCommandEvent& event)
{
    PreviewSelectedReport();
    event.Skip();
}

void ReportsDlg::OnPageSetupClick(wxCommandEvent&)
{
    // The choices stay in the printing object and apply to later previews and prints from this
    // dialog.
    m_printing->PageSetup();
}

void ReportsDlg::OnPreviewClick(wxCommandEvent&)
{
    PreviewSelectedReport();
}

void ReportsDlg::OnPrintClick(wxCommandEvent&)
{
    wxString html;
    if (!renderSelected(html))
        return;
    SetupReport();
    m_printing->PrintText(html, m_reportsDir);
}

void ReportsDlg::OnSaveClick(wxCommandEvent&)
{
    ReportTemplate* report = selectedTemplate();
    if (report == nullptr)
        return;
    wxString const path = wxFileSelector(_("Select location to save report to..."),
                                         wxStandardPaths::Get().GetDocumentsDir(), report->m_title + _(" Report"),
                                         "html", _("Web Pages (*.html)|*.html"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                                         this);
    // An empty path means that the user cancelled the file dialog.
    if (path.empty())
        return;
    SaveSelectedReport(path);
}

bool ReportsDlg::SaveSelectedReport(wxString path)
{
    wxString html;
    if (!renderSelected(html))
        return false;
    path = addExtensionIfMissing(path, "html");
    // The old file stays until the new one is known complete.
    wxString const temporary = path + ".part";
    std::string const bytes = html.utf8_string();
    bool written = false;
    {
        // The user is told below, in words of this dialog, instead of by the toolkit's log window.
        wxLogNull quiet;
        wxFFile file;
        if (file.Open(temporary, "wb")) {
            written = file.Write(bytes.data(), bytes.size()) == bytes.size();
            // Close() stands first in the condition so that the file is closed even after a short
            // write. Buffered bytes may reach the disk only at this point, so its result counts as
            // well.
            written = file.Close() && written;
        }
    }
    // Each further step runs only if the one before succeeded. The size on disk must equal the
    // number of UTF-8 bytes, not of characters, before the old file is replaced.
    if (written)
        written = wxFileName::GetSize(temporary) == wxULongLong(bytes.size());
    if (written)
        written = wxRenameFile(temporary, path, true);
    if (!written) {
        // Removes the partial file after a failure at any step, leaving no stray ".part" file
        // beside the report.
        if (wxFileName::FileExists(temporary))
            wxRemoveFile(temporary);
        LOG(ERROR) << "The report could not be saved to " << path.utf8_string();
        showMessageBox(_("There was an error saving to the file specified. Please check that you have the correct "
                         "permissions to save to the given location and that the disk is not full."),
                       _("Saving Report to File"), wxOK | wxICON_ERROR | wxCENTRE, this);
        return false;
    }
    return true;
}

void ReportsDlg::OnHelpClick(wxCommandEvent&)
{
    // Without a help function the button does nothing.
    if (m_showHelp)
        m_showHelp(HelpSection);
}

void ReportsDlg::OnDescriptionSize(wxSizeEvent& event)
{
    // A new width needs new line breaks. Skipping the event then lets the control's normal size
    // handling go on.
    UpdateDescription();
    event.Skip();
}

wxBitmap ReportsDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon ReportsDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
