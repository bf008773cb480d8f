#pragma once

// The reports and printing group the application installs for the view: the reports dialog, page set-up,
// the page layout dialog, printing and the print preview over the view's frame.

#include <functional>
#include <memory>

#include <wx/string.h>

#include "view/reportdialogs.h"

class wxPageSetupDialogData;
class wxPrintData;

class ReportDialogsGroup : public ReportDialogs {
public:
    // The help book's sections are shown through the function; the dialogs offer no help without one.
    explicit ReportDialogsGroup(std::function<void(int)> showHelp = {});
    ~ReportDialogsGroup() override;

    // The folder of the installed report templates; empty for the "reports" folder of the toolkit's
    // resources directory.
    void setReportsDir(wxString const& dir) { m_reportsDir = dir; }
    // The program's print settings and page set-up, shared by page set-up, printing and the preview (not
    // owned). Without them the group keeps its own.
    void setPrintData(wxPrintData* printData, wxPageSetupDialogData* pageSetup);
    // Whether File > Print shows the toolkit's print dialog first (it does unless told otherwise).
    void setPrintPrompt(bool prompt) { m_printPrompt = prompt; }

    void showReports(ProjectView& view) override;
    void pageSetup(ProjectView& view) override;
    void printPreview(ProjectView& view) override;
    bool pageLayout(ProjectView& view) override;
    void print(ProjectView& view) override;
    wxPrintout* createPrintout(ProjectView& view) override;
    void closePrintPreviews(ProjectView& view) override;

    wxPrintData& printData();
    wxPageSetupDialogData& pageSetupData();

private:
    std::function<void(int)> m_showHelp;
    wxString m_reportsDir;
    wxPrintData* m_printData = nullptr;
    wxPageSetupDialogData* m_pageSetup = nullptr;
    std::unique_ptr<wxPrintData> m_ownPrintData;
    std::unique_ptr<wxPageSetupDialogData> m_ownPageSetup;
    bool m_printPrompt = true;
};
