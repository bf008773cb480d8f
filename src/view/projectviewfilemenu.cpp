// File > Page Setup, Print Preview, Page Layout and Print. The printout, the preview and the page layout
// dialog live above the view and are reached through the installed reports group.

#include <glog/logging.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "document/messagebox.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/reportdialogs.h"
#include "view/viewdialogs.h"

namespace {

// The installed group, or null after telling the user under the caption that printing is not installed.
ReportDialogs* printing(wxString const& caption, wxWindow* parent)
{
    if (ReportDialogs* const dialogs = viewDialogs().reports)
        return dialogs;
    LOG(WARNING) << "The reports and printing dialogs are not installed";
    showMessageBox(_("The reports and printing dialogs are not installed in this program."), caption,
                   wxOK | wxICON_INFORMATION, parent);
    return nullptr;
}

} // namespace

void ProjectView::onFilePageSetup(wxCommandEvent&)
{
    LOG(INFO) << "Entering File > Page Setup";
    if (ReportDialogs* const dialogs = printing(_("Page Setup"), m_frame))
        dialogs->pageSetup(*this);
    LOG(INFO) << "Leaving File > Page Setup";
}

void ProjectView::onFilePrintPreview(wxCommandEvent&)
{
    LOG(INFO) << "Entering File > Print Preview";
    if (ReportDialogs* const dialogs = printing(_("Print Preview"), m_frame))
        dialogs->printPreview(*this);
    LOG(INFO) << "Leaving File > Print Preview";
}

void ProjectView::onFilePageLayout(wxCommandEvent&)
{
    LOG(INFO) << "Entering File > Page Layout";
    if (ReportDialogs* const dialogs = printing(_("Page Layout"), m_frame)) {
        if (!dialogs->pageLayout(*this))
            LOG(INFO) << "User cancelled page layout changes";
    }
    LOG(INFO) << "Leaving File > Page Layout";
}

void ProjectView::onFilePrint(wxCommandEvent&)
{
    LOG(INFO) << "Entering File > Print";
    if (ReportDialogs* const dialogs = printing(_("Print"), m_frame)) {
        // While the job runs the chart leaves out what only the screen needs, such as the frame round a
        // selected text or picture; the flag drops whatever way the job ends.
        struct PrintingFlag {
            explicit PrintingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
            ~PrintingFlag() { m_flag = false; }
            bool& m_flag;
        } const printingNow(m_printing);
        dialogs->print(*this);
    }
    LOG(INFO) << "Leaving File > Print";
}

void ProjectView::onToolbarPrint(wxCommandEvent& event)
{
    onFilePrint(event);
}

wxPrintout* ProjectView::OnCreatePrintout()
{
    ReportDialogs* const dialogs = viewDialogs().reports;
    return dialogs != nullptr ? dialogs->createPrintout(*this) : nullptr;
}

void ProjectView::closePrintPreviews()
{
    if (ReportDialogs* const dialogs = viewDialogs().reports)
        dialogs->closePrintPreviews(*this);
}

void ProjectView::bindFileMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onFilePageSetup, this, ID_FILE_PAGE_SETUP);
    Bind(wxEVT_MENU, &ProjectView::onFilePrintPreview, this, ID_FILE_PRINT_PREVIEW);
    Bind(wxEVT_MENU, &ProjectView::onFilePageLayout, this, ID_FILE_PAGE_LAYOUT);
    Bind(wxEVT_MENU, &ProjectView::onFilePrint, this, ID_FILE_PRINT);
    Bind(wxEVT_MENU, &ProjectView::onToolbarPrint, this, ID_TOOLBAR_PRINT);
}
