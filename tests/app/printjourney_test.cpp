// Journey through the real main window with the printed chart: File > Page Layout sets two pages wide, the
// footer at the right and a logo, OK; File > Print Preview moves right and down across the grid and closes;
// the settings are no edit of the schedule, so Undo has nothing to take back; saved, reopened and compared;
// then the view's printout is printed to a PDF and read back, and printed to a file through the toolkit's print
// dialog.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/cmdproc.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/print.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "realinput.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "reports/pagelayout.h"
#include "reports/printpreviewcontrolbar.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/quorvalprintout.h"
#include "reports/reportsdlg.h"
#include "tests/commands/projectstate.h"
#include "tests/reports/printedpages.h"
#include "tests/support/drive.h"
#include "tests/support/readfile.h"
#include "toolkitprinttofile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

namespace {

void pressInPrint(wxWindow& window, int id)
{
    journey::sendButton(window, id);
}

// The report of that title clicked in the Reports dialog's list.
void pickReport(ReportsDlg* dialog, wxString const& title)
{
    int const row = dialog->m_reportList->FindString(title);
    EXPECT_NE(row, wxNOT_FOUND) << title;
    dialog->m_reportList->SetSelection(row);
    wxCommandEvent selected(wxEVT_LISTBOX, dialog->m_reportList->GetId());
    selected.SetEventObject(dialog->m_reportList);
    selected.SetInt(row);
    dialog->m_reportList->ProcessWindowEvent(selected);
}

class PrintJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/Printed.qvx";
        m_logo = testHome() + "/printed-logo.png";
        wxImage logo(40, 20);
        logo.SetRGB(wxRect(0, 0, 40, 20), 30, 90, 200);
        ASSERT_TRUE(logo.SaveFile(m_logo, wxBITMAP_TYPE_PNG));
        // A chain of 80 one-day activities: taller than one landscape page.
        ProjectManager project;
        project.m_title = "Printed";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        std::shared_ptr<ActivityManager> const manager = storepoint->activityManager();
        Activity const* previous = nullptr;
        for (int i = 0; i < 80; ++i) {
            Activity activity(wxString::Format("P%03d", i), schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1 + i % 4, schedule::Days));
            Activity const* const created = manager->createActivity(activity);
            if (previous != nullptr)
                manager->createRelationship(Relationship(previous, created, Relationship::FinishToStart), false);
            previous = created;
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    void TearDown() override
    {
        if (m_view != nullptr)
            QuorvalPreviewFrame::closeAllOn(m_view);
        if (m_document != nullptr)
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        settle();
        setMessageBoxHandler(m_previous);
        wxRemoveFile(m_logo);
    }
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            wxGetApp().ProcessPendingEvents();
            wxGetApp().ProcessIdle();
        }
    }
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        settle();
    }
    void command(int id) { journey::command(m_view, id); }
    PageLayoutSettings const& pageLayout() const { return m_view->activeLayout()->pageLayout; }

    std::string m_path, m_logo;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_captions;
    MessageBoxHandler m_previous;
};

TEST_F(PrintJourney, PageLayoutPreviewSaveReopenAndPrintToPdf)
{
    ProjectState const fixture = captureProject(*m_document->PM());
    wxTEST_DIALOG(command(ProjectView::ID_FILE_PAGE_LAYOUT), Drive<PageLayout>([&](PageLayout* dialog) {
                      dialog->m_fitTo->SetValue(2);
                      dialog->m_footerLocation->SetSelection(PageLayoutSettings::FooterRight);
                      dialog->m_description->SetValue("Issued for review");
                      EXPECT_TRUE(dialog->loadLogo(1, m_logo));
                      pressInPrint(*dialog, wxID_OK);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(pageLayout().getFitPages(), 2);
    EXPECT_EQ(pageLayout().getFooterLocation(), PageLayoutSettings::FooterRight);

    // The preview shows the two-page-wide grid over two page rows.
    command(ProjectView::ID_FILE_PRINT_PREVIEW);
    auto const previews = QuorvalPreviewFrame::openOn(m_view);
    ASSERT_EQ(previews.size(), 1u);
    QuorvalPreviewFrame* const frame = previews.back();
    PrintPreviewControlBar* const bar = frame->controlBar();
    ASSERT_NE(bar, nullptr);
    auto* const printout = dynamic_cast<QuorvalPrintout*>(frame->preview()->GetPrintout());
    ASSERT_NE(printout, nullptr);
    ASSERT_EQ(printout->fitPages(), 2);
    ASSERT_GE(printout->rows(), 2);
    EXPECT_EQ(bar->m_currentPageLabel->GetLabel(), "1A");
    pressInPrint(*bar, PrintPreviewControlBar::ID_RIGHT);
    EXPECT_EQ(bar->m_currentPageLabel->GetLabel(), "1B");
    pressInPrint(*bar, PrintPreviewControlBar::ID_DOWN);
    EXPECT_EQ(bar->m_currentPageLabel->GetLabel(), "2B");
    EXPECT_EQ(frame->preview()->GetCurrentPage(), printout->rows() + 2);
    pressInPrint(*bar, wxID_PREVIEW_CLOSE);
    settle();
    EXPECT_TRUE(QuorvalPreviewFrame::openOn(m_view).empty());
    EXPECT_TRUE(m_view->m_frame->IsEnabled());

    // Page settings are the layout's, not an edit of the schedule: nothing to undo, the schedule unchanged.
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());
    m_document->GetCommandProcessor()->Undo();
    EXPECT_EQ(pageLayout().getFitPages(), 2);
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));

    ASSERT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    m_view = nullptr;
    settle();
    open();
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));
    EXPECT_EQ(pageLayout().getFitPages(), 2);
    EXPECT_EQ(pageLayout().getFooterLocation(), PageLayoutSettings::FooterRight);
    EXPECT_EQ(pageLayout().getDescription(), "Issued for review");
    EXPECT_EQ(pageLayout().getLogo1Image().GetSize(), wxSize(40, 20));

    // File > Print hands the toolkit the view's printout: printed to a PDF, every page of the grid is there
    // with its label and the file name in the footer.
    std::unique_ptr<wxPrintout> printed(m_view->OnCreatePrintout());
    auto* const chart = dynamic_cast<QuorvalPrintout*>(printed.get());
    ASSERT_NE(chart, nullptr);
    std::string const pdf = testHome() + "/Printed.pdf";
    int const painted = printToPdf(*chart, pdf);
    EXPECT_EQ(chart->fitPages(), 2);
    EXPECT_EQ(painted, chart->pageCount());
    EXPECT_EQ(pdfPages(pdf), chart->pageCount());
    std::string const text = pdfText(pdf);
    EXPECT_NE(text.find("Printed.qvx"), std::string::npos) << text;
    EXPECT_NE(text.find("Issued for review"), std::string::npos);
    EXPECT_NE(text.find("2B"), std::string::npos);
    wxRemoveFile(pdf);
    EXPECT_TRUE(m_captions.empty());

    // File > Print as the user prints to a file: the toolkit's print dialog with its file printer chosen,
    // Print. The file holds every page the grid predicts for the A4 landscape sheet, labelled, with the
    // project's file name in the footer.
    {
        std::string const byToolkit = testHome() + "/Printed by the toolkit.pdf";
        wxRemoveFile(byToolkit);
        ToolkitPrintToFile printing(*g_printData, byToolkit);
        std::string const printer = printing.run([this] { command(ProjectView::ID_FILE_PRINT); });
        EXPECT_EQ(printer, ToolkitPrintToFile::filePrinterName());
        EXPECT_EQ(pdfPages(byToolkit), chart->pageCount());
        std::string const printedText = pdfText(byToolkit);
        EXPECT_NE(printedText.find("Page 1A"), std::string::npos) << printedText;
        EXPECT_NE(printedText.find("Page 2B"), std::string::npos);
        EXPECT_NE(printedText.find("Printed.qvx"), std::string::npos);
        wxRemoveFile(byToolkit);
    }
    EXPECT_TRUE(m_captions.empty());

    // Tools > Reports: the activity listing offered under its title by Save, then saved without its
    // extension. The toolkit's file chooser takes no typed path under test, so the dialog's save is called
    // with the name the user would type.
    std::string const report = testHome() + "/Printed activities";
    wxTEST_DIALOG(command(ProjectView::ID_TOOLS_REPORTS),
                  Drive<ReportsDlg>([&](ReportsDlg* dialog) {
                      pickReport(dialog, "Activity Listing");
                      pressInPrint(*dialog, ReportsDlg::ID_SAVE);
                      EXPECT_TRUE(dialog->SaveSelectedReport(wxString::FromUTF8(report.c_str())));
                      return wxID_CANCEL;
                  }),
                  Drive<wxFileDialog>([](wxFileDialog* files) {
                      EXPECT_EQ(files->GetFilename(), "Activity Listing Report");
                      return wxID_CANCEL;
                  }));
    std::string const saved = readFile(report + ".html");
    EXPECT_NE(saved.find("Activity Listing"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<b>Printed</b>"), std::string::npos);
    for (char const* id : {"<td>P000</td>", "<td>P041</td>", "<td>P079</td>"})
        EXPECT_NE(saved.find(id), std::string::npos) << id;
    // P041 follows P040 and leads to P042, each FS with no lag.
    EXPECT_NE(saved.find("<td>P040</td><td></td><td>FS</td><td>0</td>"), std::string::npos);
    EXPECT_NE(saved.find("<td></td><td>P042</td><td>FS</td><td>0</td>"), std::string::npos);
    wxRemoveFile(wxString::FromUTF8((report + ".html").c_str()));
    EXPECT_TRUE(m_captions.empty());
}

// The report previews open as windows of their own, above everything until closed.
std::vector<wxPreviewFrame*> reportPreviews()
{
    std::vector<wxPreviewFrame*> found;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* const frame = dynamic_cast<wxPreviewFrame*>(window);
        if (frame != nullptr && dynamic_cast<QuorvalPreviewFrame*>(frame) == nullptr && !frame->IsBeingDeleted())
            found.push_back(frame);
    }
    return found;
}

// A window manager on the test's display while it lives, as every desktop has one: it decides where windows
// go, and the previews went wrong only under one. Stopped again, so that the journeys after it run as before.
class WindowManager {
public:
    WindowManager()
    {
        char const* const program = "/usr/bin/openbox";
        if (::access(program, X_OK) != 0)
            return;
        char* const argv[] = {const_cast<char*>(program), nullptr};
        if (::posix_spawn(&m_pid, program, nullptr, nullptr, argv, environ) != 0) {
            m_pid = 0;
            return;
        }
        // It takes the display within a second.
        for (int turn = 0; turn < 10; ++turn)
            realinput::settle(10);
    }
    ~WindowManager()
    {
        if (m_pid == 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        realinput::settle();
    }
    bool running() const { return m_pid != 0; }

private:
    pid_t m_pid = 0;
};

TEST_F(PrintJourney, EveryReportPreviewOpensAtTheSizeAndPlaceOfTheFirst)
{
    WindowManager const manager;
    if (!manager.running())
        GTEST_SKIP() << "no window manager installed (scripts/setup installs openbox)";
    // Tools > Reports..., Milestones, Preview, Close, Preview again, Close, and a third time, with the dialog
    // on the screen in its own modal loop, as the user has it.
    std::vector<wxRect> shown;
    std::vector<wxSize> clients;
    bool driven = false;
    wxGetApp().CallAfter([&] {
        ReportsDlg* dialog = nullptr;
        for (int turn = 0; turn < 100 && dialog == nullptr; ++turn) {
            for (wxWindow* window : wxTopLevelWindows) {
                if (auto* const found = dynamic_cast<ReportsDlg*>(window); found != nullptr && found->IsModal())
                    dialog = found;
            }
            if (dialog == nullptr)
                realinput::settle(1);
        }
        if (dialog == nullptr) {
            ADD_FAILURE() << "the Reports dialog did not open";
            return;
        }
        driven = true;
        realinput::settle();
        pickReport(dialog, "Milestones");
        for (int round = 0; round < 3; ++round) {
            pressInPrint(*dialog, ReportsDlg::ID_PREVIEW);
            realinput::settle();
            std::vector<wxPreviewFrame*> const previews = reportPreviews();
            EXPECT_EQ(previews.size(), 1u);
            if (previews.size() != 1)
                break;
            wxPreviewFrame* const preview = previews.front();
            shown.push_back(preview->GetScreenRect());
            clients.push_back(preview->GetClientSize());
            // The control bar's Close button.
            wxPreviewControlBar* const bar = preview->GetControlBar();
            EXPECT_NE(bar, nullptr);
            if (bar != nullptr)
                journey::sendButton(*bar, wxID_PREVIEW_CLOSE);
            else
                preview->Close(true);
            realinput::settle();
            EXPECT_TRUE(reportPreviews().empty());
        }
        dialog->EndModal(wxID_CANCEL);
    });
    command(ProjectView::ID_TOOLS_REPORTS);
    ASSERT_TRUE(driven);
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t n = 1; n < shown.size(); ++n) {
        EXPECT_EQ(shown[n], shown[0]) << "preview " << n + 1 << " opened elsewhere than the first";
        EXPECT_EQ(clients[n], clients[0]);
    }
    // Big enough to show a page under its tool bar.
    EXPECT_GT(clients[0].y, 300);
    EXPECT_TRUE(m_captions.empty());
}


// File > Print Preview, three times over, without a window manager and with one: each preview opens centred on
// the main window with the keyboard, so that Escape pressed at once closes it.
TEST_F(PrintJourney, ThePrintPreviewOpensCentredOnTheWindowWithTheKeyboard)
{
    wxWindow* const main = wxGetTopLevelParent(m_view->m_frame);
    ASSERT_NE(main, nullptr);
    for (bool const managed : {false, true}) {
        SCOPED_TRACE(managed ? "with a window manager" : "without a window manager");
        std::unique_ptr<WindowManager> const manager(managed ? new WindowManager : nullptr);
        if (managed && !manager->running()) {
            ADD_FAILURE() << "no window manager installed (scripts/setup installs openbox)";
            break;
        }
        realinput::focusTopLevel(main);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round + 1);
            // The user works in the table, then opens the preview.
            realinput::click(m_view->m_listView);
            command(ProjectView::ID_FILE_PRINT_PREVIEW);
            std::vector<QuorvalPreviewFrame*> previews = QuorvalPreviewFrame::openOn(m_view);
            ASSERT_EQ(previews.size(), 1u);
            QuorvalPreviewFrame* const frame = previews.front();
            // Until the preview is on the display with the keyboard, or a good while: a window manager maps
            // and focuses windows in its own time.
            for (int turn = 0; turn < 200 && !realinput::keyboardIn(frame); ++turn)
                realinput::settle(1);
            realinput::settle(20);
            wxRect const parent = main->GetScreenRect();
            wxRect const shown = frame->GetScreenRect();
            // Centred on the window, as far as the display lets it be: the preview, 1280 pixels wide, is as
            // wide as the display and stays wholly on it.
            wxRect const area = wxDisplay(0u).GetClientArea();
            wxRect wanted = shown.CentreIn(parent);
            wanted.x = std::max(area.x, std::min(wanted.x, area.GetRight() - wanted.width + 1));
            wanted.y = std::max(area.y, std::min(wanted.y, area.GetBottom() - wanted.height + 1));
            EXPECT_LE(std::abs(shown.x - wanted.x), 2)
                << "the preview stands at " << shown.x << "," << shown.y << " (" << shown.width << "x"
                << shown.height << "), the window at " << parent.x << "," << parent.y << " (" << parent.width
                << "x" << parent.height << ")";
            EXPECT_LE(std::abs(shown.y - wanted.y), 2)
                << "the preview stands at " << shown.x << "," << shown.y << " (" << shown.width << "x"
                << shown.height << "), the window at " << parent.x << "," << parent.y << " (" << parent.width
                << "x" << parent.height << ")";
            EXPECT_TRUE(area.Contains(shown)) << "the preview is not wholly on the display";
            EXPECT_TRUE(realinput::keyboardIn(frame)) << "the preview has not the keyboard";
            realinput::press(WXK_ESCAPE);
            realinput::settle(20);
            previews = QuorvalPreviewFrame::openOn(m_view);
            EXPECT_TRUE(previews.empty()) << "Escape did not close the preview";
            if (!previews.empty())
                previews.front()->Close(true);
            realinput::settle(20);
        }
    }
    EXPECT_TRUE(m_captions.empty());
}

} // namespace
