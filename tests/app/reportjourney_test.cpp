// Help > Send Feedback through the real main window when the report does not get through: the server
// refuses it, or the user cancels the upload in the progress window. Either way the report's folder (the
// user's comments and e-mail, copies of the open projects) and its zip are gone from the temporary folder
// afterwards, and the only word the user gets is the program's own.

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "app/sendfeedbackdlg.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journey.h"
#include "tests/support/httptestserver.h"
#include "tests/view/viewfixture.h"

namespace fs = boost::filesystem;

namespace {

class SendWithEverything : public wxExpectModalBase<SendFeedbackDlg, SendWithEverything> {
protected:
    int OnInvoked(SendFeedbackDlg* dialog) const override
    {
        dialog->m_comments->SetValue("Private remarks about the tower.");
        dialog->m_email->SetValue("me@example.com");
        dialog->m_includeLogs->SetValue(true);
        dialog->m_includeProjects->SetValue(true);
        return wxID_OK;
    }
};

// What the toolkit would have said in its own boxes.
class LogRecorder : public wxLog {
public:
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> texts;

protected:
    void DoLogTextAtLevel(wxLogLevel level, wxString const& text) override
    {
        if (level <= wxLOG_Warning)
            texts.push_back(text);
    }

private:
    wxLog* m_previous;
};

// The reports of this process in the temporary folder: their folders and zips.
std::set<std::string> reportsLeft()
{
    std::string const mark = "_dbgrpt-" + std::to_string(static_cast<long>(::getpid())) + "-";
    std::set<std::string> found;
    boost::system::error_code error;
    for (fs::directory_iterator entry(wxFileName::GetTempDir().utf8_string(), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::string const name = entry->path().filename().string();
        if (name.find(mark) != std::string::npos)
            found.insert(name);
    }
    return found;
}

class ReportJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = journeyWorld().home + "/Tower.qvx";
        ProjectManager project;
        fill_project(project, 3);
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(m_path), false));
        m_document = dynamic_cast<ProjectDocument*>(
            wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(m_path), wxDOC_SILENT));
        ASSERT_NE(m_document, nullptr);
        ASSERT_TRUE(reportsLeft().empty());
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        wxGetApp().ProcessPendingEvents();
        journeyWorld().server->setMode(HttpTestServer::Mode::Reply);
        journeyWorld().server->setReply(journeyWorld().serverReply);
    }
    static void sendFeedback()
    {
        wxCommandEvent feedback(wxEVT_MENU, MainQuorvalFrame::ID_SEND_FEEDBACK);
        wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(feedback);
    }

    std::string m_path;
    ProjectDocument* m_document = nullptr;
};

TEST_F(ReportJourney, ARefusedFeedbackLeavesNothingBehind)
{
    std::size_t const before = journeyWorld().server->requests().size();
    journeyWorld().server->setReply(httpReply("broken", 500, "Internal Server Error"));
    LogRecorder log;
    wxTEST_DIALOG(
        sendFeedback(), SendWithEverything(),
        wxExpectModal<wxMessageDialog>(wxOK).Describe("There was an error submitting your feedback."));
    EXPECT_EQ(journeyWorld().server->requests().size(), before + 1);
    EXPECT_EQ(reportsLeft(), std::set<std::string>());
    EXPECT_TRUE(log.texts.empty()) << log.texts.front();
}

TEST_F(ReportJourney, ACancelledFeedbackLeavesNothingBehind)
{
    // The server takes the upload and says nothing; the user presses Cancel in the progress window.
    journeyWorld().server->setMode(HttpTestServer::Mode::Silent);
    bool pressed = false;
    wxTimer cancel;
    cancel.Bind(wxEVT_TIMER, [&pressed](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* const progress = dynamic_cast<wxGenericProgressDialog*>(window);
            wxWindow* const button = progress != nullptr ? progress->FindWindow(wxID_CANCEL) : nullptr;
            if (button == nullptr || pressed)
                continue;
            wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
            pressed = true;
        }
    });
    cancel.Start(50);
    LogRecorder log;
    // Nothing but the feedback dialog: no box says the upload failed, neither the program's nor the
    // toolkit's.
    wxTEST_DIALOG(sendFeedback(), SendWithEverything());
    cancel.Stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(reportsLeft(), std::set<std::string>());
    EXPECT_TRUE(log.texts.empty()) << log.texts.front();
}

} // namespace
