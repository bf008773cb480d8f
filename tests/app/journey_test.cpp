// A user's journey through the real program: the start window shows a newer version and the recent
// projects; the user opens one, edits it and sends feedback with the open projects; the server has the
// report and the project stays modified in the program.

#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "app/sendfeedbackdlg.h"
#include "app/spellcheck.h"
#include "commands/activitymanipcommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journey.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/httptestserver.h"
#include "tests/support/uploadedzip.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"

namespace {

class SendWithProjects : public wxExpectModalBase<SendFeedbackDlg, SendWithProjects> {
protected:
    int OnInvoked(SendFeedbackDlg* dialog) const override
    {
        dialog->m_comments->SetValue("The start window told me about 99.0.0.0.");
        dialog->m_includeLogs->SetValue(false);
        dialog->m_includeProjects->SetValue(true);
        return wxID_OK;
    }
};

// Lets the program's event loop run until the condition holds or the time is up.
template <typename Condition> bool runUntil(Condition condition, int seconds = 20)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(Journey, TheStartWindowLeadsToAProjectAndFeedbackAboutIt)
{
    QuorvalApp& app = wxGetApp();
    JourneyWorld& world = journeyWorld();
    Dashboard* const dashboard = app.m_dashboard;
    ASSERT_NE(dashboard, nullptr);

    // Two recent projects, one of which the user opens from the start window.
    std::string const tower = world.home + "/Tower.qvx";
    std::string const bridge = world.home + "/Bridge.qvx";
    for (std::string const& file : {tower, bridge}) {
        ProjectManager project;
        fill_project(project, 3);
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(file), false));
    }
    // The user's own two in place of the samples a first start lists.
    wxFileHistory* const history = app.m_docManager->GetFileHistory();
    while (history->GetCount() > 0)
        history->RemoveFileFromHistory(0);
    app.m_docManager->GetFileHistory()->AddFileToHistory(wxString::FromUTF8(bridge));
    app.m_docManager->GetFileHistory()->AddFileToHistory(wxString::FromUTF8(tower));
    app.showDashboard(true);
    ASSERT_EQ(dashboard->m_recentList->GetItemCount(), 2);
    EXPECT_EQ(dashboard->m_recentList->GetItemText(0), "Tower");

    // The check finds 99.0.0.0 and the strip shows it.
    ASSERT_TRUE(runUntil([dashboard] { return dashboard->m_updateStrip->IsShown(); }));
    EXPECT_EQ(dashboard->m_fileLink->GetLabel(), "Quorval-99.0.0.0.tar.gz");
    ASSERT_GE(world.server->requests().size(), 1u);
    EXPECT_EQ(world.server->requests()[0].rfind("GET /current_versions.php?format=yaml&version=", 0), 0u);

    dashboard->m_recentList->Select(0);
    wxCommandEvent openRecent(wxEVT_BUTTON, Dashboard::ID_OPEN_RECENT);
    dashboard->GetEventHandler()->ProcessEvent(openRecent);
    ASSERT_EQ(app.m_docManager->GetDocumentsVector().size(), 1u);
    auto* const document = dynamic_cast<ProjectDocument*>(app.m_docManager->GetDocumentsVector()[0]);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetFilename(), wxString::FromUTF8(tower));
    auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
    ASSERT_NE(view, nullptr);
    // The spelling item is there from the start; the loader decides whether it is enabled.
    ASSERT_NE(view->m_toolsMenu, nullptr);
    wxMenuItem* const spelling = view->m_toolsMenu->FindItem(1100);
    ASSERT_NE(spelling, nullptr);
    ASSERT_TRUE(runUntil([&app] {
        return app.m_mainFrame->m_spellCheckThread == nullptr || app.spellCheckerReady() ||
               !app.m_mainFrame->m_spellCheckThread->IsRunning();
    }));
    // The loader's end reaches the open project by itself, with no activation in between.
    wxTheApp->Yield(true);
    EXPECT_EQ(spelling->IsEnabled(), app.spellCheckerReady());
    spelling->Enable(!app.spellCheckerReady());
    app.m_mainFrame->spellCheckerLoaded();
    EXPECT_EQ(spelling->IsEnabled(), app.spellCheckerReady());

    // The user edits the project.
    Activity const* const first =
        *document->PM()->getActiveLayout()->SP()->activityManager()->activitiesBegin();
    auto* edit = new ActivityManipCommand(first, view);
    Activity edited = *first;
    edited.setDescription("Pour the roof slab");
    edit->setNewActivityData(edited);
    ASSERT_TRUE(document->GetCommandProcessor()->Submit(edit, true));
    ASSERT_TRUE(document->IsModified());

    // Help > Send Feedback, with the open projects.
    // (Other journeys of this program may have sent requests before this one.)
    std::size_t const before = world.server->requests().size();
    wxCommandEvent feedback(wxEVT_MENU, MainQuorvalFrame::ID_SEND_FEEDBACK);
    wxTEST_DIALOG(app.m_mainFrame->GetEventHandler()->ProcessEvent(feedback), SendWithProjects(),
                  wxExpectModal<wxMessageDialog>(wxOK));
    std::vector<std::string> const requests = world.server->requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests[before].rfind("POST /submit HTTP/1.1\r\n", 0), 0u);
    auto const entries = uploadedZip(requests[before]);
    EXPECT_EQ(entries.count("feedback.txt"), 1u);
    EXPECT_EQ(entries.count("version.txt"), 1u);
    EXPECT_TRUE(document->IsModified());
    // The report's project is the edited one.
    ASSERT_EQ(entries.count("Tower.qvx"), 1u);
    std::string bytes = entries.at("Tower.qvx").contents;
    ProjectManager sent;
    ASSERT_TRUE(sent.serializer().deserializeBytes(bytes, [](std::string) {}, {}));
    EXPECT_EQ((*sent.getActiveLayout()->SP()->activityManager()->activitiesBegin())->getDescription(),
              "Pour the roof slab");
}

} // namespace
