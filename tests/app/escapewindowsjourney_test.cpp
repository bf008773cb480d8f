// The windows the menus open beside the project close with Escape pressed on the keyboard of the display, as
// every dialog does: File > Print Preview and Help > Quorval Help. Every preview (File > Print Preview, each
// report of Tools > Reports) and the Dashboard that Cancel of File > New brings back to the empty main window
// open with the keyboard, so that Escape pressed at once closes them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/listbox.h>
#include <wx/prntbase.h>
#include <wx/testing.h>

#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "onscreen.h"
#include "realinput.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/reportsdlg.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

namespace {

// The preview windows of the reports, which are no project's print preview.
std::vector<wxPreviewFrame*> reportPreviews()
{
    std::vector<wxPreviewFrame*> found;
    // A project's print preview is a wxPreviewFrame too, so the second cast leaves it out. A
    // closed frame can stay in the list of top-level windows until it is really destroyed, hence
    // the check for deletion.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* const frame = dynamic_cast<wxPreviewFrame*>(window);
        if (frame != nullptr && dynamic_cast<QuorvalPreviewFrame*>(frame) == nullptr &&
            !frame->IsBeingDeleted())
            found.push_back(frame);
    }
    return found;
}

// Until the window has the keyboard, or a good while.
bool waitForKeyboard(wxWindow* window)
{
    // Ends as soon as the keyboard arrives and gives up after 100 turns, so a window that never
    // gets it fails the test instead of hanging it.
    for (int turn = 0; turn < 100 && !realinput::keyboardIn(window); ++turn)
        realinput::settle(1);
    realinput::settle();
    // Asked again after the last settling, so a window that got the keyboard and lost it at once
    // does not pass.
    return realinput::keyboardIn(window);
}

// Each test starts with a small project of two activities open in the main window. Messages are
// collected, so a test can require that none came up.
class EscapeWindowsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/EscapeWindows.qvx";
        ProjectManager project;
        project.m_title = "Escape";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (char const* id : {"10", "20"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        // The file must be written before this, and a fatal failure while opening ends SetUp here.
        ASSERT_NO_FATAL_FAILURE(open());
    }
    void TearDown() override
    {
        // Previews and the help window that a failed test left open are closed before the base
        // class finishes, so they do not reach the next test.
        QuorvalPreviewFrame::closeAllOn(m_view);
        // The help controller belongs to the application and has no frame until help has been
        // opened.
        if (wxFrame* const help = wxGetApp().m_helpController->GetFrame())
            help->Close(true);
        realinput::settle();
        ProjectJourney::TearDown();
    }

    std::vector<wxString> m_messages;
};

TEST_F(EscapeWindowsJourney, PrintPreviewAndHelpCloseWithEscape)
{
    // Each entry pairs a way to open a window with a question whether it is showing. The question
    // looks the window up afresh, because the frame returned by open may be destroyed once Escape
    // has closed it.
    struct Window {
        char const* name;
        std::function<wxFrame*()> open;
        std::function<bool()> shown;
    };
    Window const windows[] = {
        {"File > Print Preview",
         [this]() -> wxFrame* {
             command(ProjectView::ID_FILE_PRINT_PREVIEW);
             auto const previews = QuorvalPreviewFrame::openOn(m_view);
             return previews.empty() ? nullptr : previews.back();
         },
         [this] { return !QuorvalPreviewFrame::openOn(m_view).empty(); }},
        {"Help > Quorval Help",
         [] {
             // Help is sent to the main window's frame, not through command(), which serves the
             // project's window.
             wxCommandEvent help(wxEVT_MENU, MainQuorvalFrame::ID_HELP);
             wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(help);
             return wxGetApp().m_helpController->GetFrame();
         },
         [] {
             wxFrame* const frame = wxGetApp().m_helpController->GetFrame();
             // A closed help window may be gone, hidden or waiting for deletion; all three count
             // as not shown.
             return frame != nullptr && frame->IsShown() && !frame->IsBeingDeleted();
         }},
    };
    for (Window const& window : windows) {
        SCOPED_TRACE(window.name);
        wxFrame* const frame = window.open();
        ASSERT_NE(frame, nullptr) << "the window did not open";
        // The window is given the keyboard here, so this test is about Escape alone; the next one
        // checks that windows take the keyboard by themselves.
        realinput::focusTopLevel(frame);
        // Without this check, a window that never showed would pass as closed by Escape.
        ASSERT_TRUE(window.shown());
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        EXPECT_FALSE(window.shown()) << "Escape did not close it";
    }
    EXPECT_TRUE(m_view->m_frame->IsEnabled());
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

// Each window opened as the user opens it, from the project's window that has the keyboard: it has the
// keyboard at once, and Escape closes it.
TEST_F(EscapeWindowsJourney, EveryPreviewAndTheDashboardOpenWithTheKeyboardAndCloseWithEscape)
{
    // Kept for the end of the test: the main window outlives the project's frame and takes File >
    // New after the project is closed.
    wxWindow* const main = wxGetTopLevelParent(m_view->m_frame);
    realinput::focusTopLevel(main);
    // The user works in the table, then chooses File > Print Preview.
    realinput::click(m_view->m_listView);
    command(ProjectView::ID_FILE_PRINT_PREVIEW);
    {
        std::vector<QuorvalPreviewFrame*> const previews = QuorvalPreviewFrame::openOn(m_view);
        ASSERT_EQ(previews.size(), 1u);
        // No focusTopLevel() comes before this, so the preview has to take the keyboard on its
        // own.
        EXPECT_TRUE(waitForKeyboard(previews.front())) << "File > Print Preview opened without the keyboard";
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        EXPECT_TRUE(QuorvalPreviewFrame::openOn(m_view).empty())
            << "Escape did not close File > Print Preview";
    }

    // Tools > Reports…, each report, Preview.
    int reports = 0;
    // The command returns only when the dialog ends, so everything in the lambda runs while the
    // dialog is on the screen, and the value it returns is the dialog's answer.
    wxTEST_DIALOG(
        command(ProjectView::ID_TOOLS_REPORTS), OnScreen<ReportsDlg>([&reports](ReportsDlg* dialog) {
            realinput::focusTopLevel(dialog);
            wxListBox* const list = dialog->m_reportList;
            // Carried out of the lambda by reference: with an empty list the loop would check
            // nothing, and only the expectation after the dialog would notice.
            reports = static_cast<int>(list->GetCount());
            for (int row = 0; row < reports; ++row) {
                SCOPED_TRACE(list->GetString(row).utf8_string());
                list->SetSelection(row);
                // SetSelection() sends no event, so the dialog is told of the choice by hand, as a
                // click in the list would tell it.
                wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
                selected.SetEventObject(list);
                selected.SetInt(row);
                list->ProcessWindowEvent(selected);
                wxWindow* const preview = dialog->FindWindow(ReportsDlg::ID_PREVIEW);
                // The lambda returns a value, so the ASSERT macros cannot be used in it. A missing
                // button ends the loop, while a preview that did not open only skips to the next
                // report.
                EXPECT_NE(preview, nullptr);
                if (preview == nullptr)
                    break;
                realinput::click(preview);
                realinput::settle();
                std::vector<wxPreviewFrame*> previews = reportPreviews();
                EXPECT_EQ(previews.size(), 1u);
                if (previews.empty())
                    continue;
                EXPECT_TRUE(waitForKeyboard(previews.front())) << "the preview opened without the keyboard";
                realinput::press(WXK_ESCAPE);
                realinput::settle();
                // Looked up again, since the earlier pointers may belong to frames already
                // destroyed.
                previews = reportPreviews();
                EXPECT_TRUE(previews.empty()) << "Escape did not close the preview";
                // A preview that ignored Escape is closed here, or the next report would find two
                // where one is expected.
                for (wxPreviewFrame* const left : previews)
                    left->Close(true);
                realinput::settle();
                // The dialog gets the keyboard back, so each report starts as the first one did.
                realinput::focusTopLevel(dialog);
            }
            return static_cast<int>(wxID_CANCEL);
        }));
    EXPECT_GT(reports, 0) << "no report to preview";

    // The project closed, File > New of the main window, Cancel: the Dashboard. What the journey changed is
    // not its to keep.
    m_document->Modify(false);
    journey::closeProject(m_document);
    // The document and its view are gone after the close, so neither pointer may be kept for the
    // rest of the test or for TearDown.
    m_document = nullptr;
    m_view = nullptr;
    realinput::focusTopLevel(main);
    wxCommandEvent fileNew(wxEVT_MENU, wxID_NEW);
    fileNew.SetEventObject(main);
    // The project dialog is left by a real click on Cancel, with the keyboard first given to it;
    // wxID_CANCEL is also what the lambda answers.
    wxTEST_DIALOG(main->ProcessWindowEvent(fileNew), OnScreen<NewProject>([](NewProject* dialog) {
                      realinput::focusTopLevel(dialog);
                      wxWindow* const cancel = dialog->FindWindow(wxID_CANCEL);
                      EXPECT_NE(cancel, nullptr);
                      if (cancel != nullptr)
                          realinput::click(cancel);
                      return static_cast<int>(wxID_CANCEL);
                  }));
    // The application owns the Dashboard; this is only a borrowed pointer.
    Dashboard* const dashboard = wxGetApp().m_dashboard.get();
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(dashboard->IsShown());
    EXPECT_TRUE(waitForKeyboard(dashboard)) << "the Dashboard opened without the keyboard";
    realinput::press(WXK_ESCAPE);
    realinput::settle();
    // The same pointer is asked again, because Escape is expected to hide the Dashboard, not
    // destroy it.
    EXPECT_FALSE(dashboard->IsShown()) << "Escape did not close the Dashboard";
    // Puts the Dashboard away even if Escape did not, so the next test does not start with it
    // open.
    wxGetApp().showDashboard(false);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

} // namespace
