/*
 * Runs the report and printing commands of a project view, opening dialogs, preview frames and
 * print jobs over the view's frame. The commands share the print settings and the page set-up,
 * which are either lent through setPrintData() or created here at first use. Page set-up and a
 * successful print write the user's choices back, so the next command starts from them. Preview
 * and printing both build their printouts through createPrintout().
 */
#include "reports/reportdialogsgroup.h"

#include <glog/logging.h>
#include <wx/cmndata.h>
#include <wx/printdlg.h>
#include <wx/print.h>

#include "controls/displayfit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "reports/pagelayout.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/quorvalprintout.h"
#include "reports/reportsdlg.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

ReportDialogsGroup::ReportDialogsGroup(std::function<void(int)> showHelp) : m_showHelp(std::move(showHelp)) {}

ReportDialogsGroup::~ReportDialogsGroup() = default;

void ReportDialogsGroup::setPrintData(wxPrintData* printData, wxPageSetupDialogData* pageSetup)
{
    // Both pointers are borrowed and must outlive their use here. Each may be null on its own, in
    // which case the group's own object stands in for that one.
    m_printData = printData;
    m_pageSetup = pageSetup;
}

wxPrintData& ReportDialogsGroup::printData()
{
    if (m_printData != nullptr)
        return *m_printData;
    // Landscape is set at creation alone, so an orientation chosen later is not reset by the next
    // call.
    if (!m_ownPrintData) {
        m_ownPrintData = std::make_unique<wxPrintData>();
        m_ownPrintData->SetOrientation(wxLANDSCAPE);
    }
    return *m_ownPrintData;
}

wxPageSetupDialogData& ReportDialogsGroup::pageSetupData()
{
    if (m_pageSetup != nullptr)
        return *m_pageSetup;
    if (!m_ownPageSetup) {
        m_ownPageSetup = std::make_unique<wxPageSetupDialogData>();
        // A new page set-up starts from the current print settings; pageSetup() copies them in
        // again each time it runs.
        m_ownPageSetup->SetPrintData(printData());
    }
    return *m_ownPageSetup;
}

void ReportDialogsGroup::showReports(ProjectView& view)
{
    ProjectDocument* const document = view.projectDocument();
    if (document == nullptr)
        return;
    ReportsDlg dialog(document->PM(), view.m_frame, m_reportsDir);
    dialog.setShowHelp(m_showHelp);
    dialog.ShowModal();
}

wxPrintout* ReportDialogsGroup::createPrintout(ProjectView& view)
{
    ProjectDocument* const document = view.projectDocument();
    wxString const title = document != nullptr ? document->GetUserReadableName() : wxString();
    // The caller gets ownership of the printout. The printout keeps a pointer to the page set-up
    // data, so that data has to outlive it.
    return new QuorvalPrintout(title, &view, &pageSetupData());
}

void ReportDialogsGroup::pageSetup(ProjectView& view)
{
    // Printing may have changed the print settings since the last time, so the dialog is given the
    // current ones first.
    pageSetupData().SetPrintData(printData());
    wxPageSetupDialog dialog(view.m_frame, &pageSetupData());
    if (dialog.ShowModal() != wxID_OK)
        return;
    // Page set-up is stored first because the next line reads the print settings out of it.
    // Cancelling leaves both as they were.
    pageSetupData() = dialog.GetPageSetupDialogData();
    printData() = pageSetupData().GetPrintData();
}

void ReportDialogsGroup::printPreview(ProjectView& view)
{
    wxPrintDialogData data(printData());
    // One printout draws the preview and the other serves printing from it. The preview owns both,
    // so deleting it on failure frees them too.
    auto* const preview = new wxPrintPreview(createPrintout(view), createPrintout(view), &data);
    if (!preview->IsOk()) {
        delete preview;
        LOG(ERROR) << "The print preview could not be created";
        showMessageBox(_("There was a problem creating the print preview. Ensure that your printer is installed "
                         "and set up correctly and that you have a default printer."),
                       _("Message"), wxOK, view.m_frame);
        return;
    }
    auto* const frame = new QuorvalPreviewFrame(&view, preview, view.m_frame, _("Print Preview"), wxDefaultPosition,
                                                wxSize(1280, 720), wxDEFAULT_FRAME_STYLE, "frame");
    centreOnOwner(frame, view.m_frame);
    // This builds the frame's canvas and control bar, so it has to come before the page is
    // rendered and the frame shown.
    frame->InitializeWithModality(wxPreviewFrame_WindowModal);
    // The printout is laid out with the first page, now rather than at the first paint, so that the bar
    // shows the page count from the start.
    preview->RenderPage(preview->GetCurrentPage());
    frame->Show(true);
}

bool ReportDialogsGroup::pageLayout(ProjectView& view)
{
    PageLayout dialog(&view, view.m_frame, 10000, _("Page Layout"), wxDefaultPosition, wxSize(267, 185),
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    return dialog.ShowModal() == wxID_OK;
}

void ReportDialogsGroup::print(ProjectView& view)
{
    wxPrintDialogData data(printData());
    wxPrinter printer(&data);
    std::unique_ptr<wxPrintout> printout(createPrintout(view));
    if (!printer.Print(view.m_frame, printout.get(), m_printPrompt)) {
        // Print() also returns false when the user cancels, which needs no message; the last error
        // tells the two apart.
        if (wxPrinter::GetLastError() == wxPRINTER_ERROR) {
            LOG(ERROR) << "Printing failed";
            showMessageBox(_("There was a problem printing. Ensure that your printer is installed and set up "
                             "correctly and that you have a default printer."),
                           _("Message"), wxOK, view.m_frame);
        }
        return;
    }
    // The printer, paper and orientation the user picked are kept for the next print, preview or
    // page set-up.
    printData() = printer.GetPrintDialogData().GetPrintData();
}

void ReportDialogsGroup::closePrintPreviews(ProjectView& view)
{
    QuorvalPreviewFrame::closeAllOn(&view);
}
