/*
 * Drives the start window and the update dialog without running an event loop: events are handed
 * to the handlers directly and the update poll is called by hand. The fixture gives the window a
 * context that leads back to the test, with a document manager that records what it should open,
 * callbacks into the fixture and, where wanted, a local update server. Files, history and the
 * server's reply must be ready before open(), because the constructor fills the list and starts
 * the check. The tests then read the window's controls and what the context recorded.
 */
#include "app/dashboard.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/testing.h>

#include "controls/dashboardbutton.h"
#include "app/updateavailable.h"
#include "style/art.h"
#include "tests/support/httptestserver.h"

namespace fs = boost::filesystem;

namespace {

// A document manager that records what it is asked to open instead of opening it.
class RecordingDocManager : public wxDocManager {
public:
    // The second argument makes the base class set itself up at once, including the file history
    // that the tests fill before a window exists.
    RecordingDocManager() : wxDocManager(0, true) {}
    // Requests to open a project end up here. Null tells the caller that no document was made, so
    // no view or template is needed.
    wxDocument* CreateDocument(wxString const& path, long flags) override
    {
        m_created.emplace_back(path, flags);
        return nullptr;
    }
    std::vector<std::pair<wxString, long>> m_created;
};

// Takes the user's place while wxTEST_DIALOG is in force: the dialog's modal call runs OnInvoked
// and returns its answer without waiting for input.
class UpdateDialogExpectation : public wxExpectModalBase<UpdateAvailableDialog, UpdateDialogExpectation> {
public:
    explicit UpdateDialogExpectation(wxString* fileUrl, bool* whatsNewShown)
        : m_fileUrl(fileUrl), m_shown(whatsNewShown)
    {
    }

protected:
    // The method is const, so what it reads from the dialog leaves through the two pointers. They
    // point to variables of the test, which must outlive the expectation.
    int OnInvoked(UpdateAvailableDialog* dialog) const override
    {
        *m_fileUrl = dialog->m_fileLink->GetURL();
        *m_shown = dialog->m_whatsNewLink->IsShown();
        return wxID_OK;
    }

private:
    wxString* m_fileUrl;
    bool* m_shown;
};

std::string updateDocument(std::string const& extra = "")
{
    return "Linux:\n  stable:\n    version: 99.0.0.0\n    filename: Quorval-99.0.0.0.tar.gz\n"
           "    url: https://downloads.quorval.example/Quorval-99.0.0.0.tar.gz\n" +
           extra;
}

class DashboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        initImageGraphics();
        initIconGraphics();
        initFugueGraphics();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main");
        m_frame->Show();
        char name[] = "/tmp/quorval-dashboard-test-XXXXXX";
        m_folder = ::mkdtemp(name);
    }
    void TearDown() override
    {
        // Null if the test has already deleted the window, and then this does nothing. The window
        // has to go before the frame, its parent, which would otherwise destroy it as a child and
        // leave this pointer dangling.
        delete m_dashboard;
        m_frame->Destroy();
        boost::system::error_code error;
        fs::remove_all(m_folder, error);
    }

    // Makes the folders on the way as well, so "samples/A.qvx" needs no preparation. The content
    // is a mere placeholder: the tests depend on names and existence.
    std::string file(std::string const& name)
    {
        fs::create_directories(fs::path(m_folder + "/" + name).parent_path());
        std::ofstream(m_folder + "/" + name) << "x";
        return m_folder + "/" + name;
    }

    // Without a server the update check is off. The window keeps pointers into the fixture and the
    // address of the server, so both have to outlast it.
    DashboardContext context(HttpTestServer* server = nullptr)
    {
        DashboardContext made;
        made.documents = &m_documents;
        made.samplesFolder = m_folder + "/samples";
        made.checkForUpdates = server != nullptr;
        if (server != nullptr)
            made.updateServer = server->endpoint();
        made.runningVersion = "4.5.1.0";
        // Asks for the flag when called and does not copy it now, so a test may set it at any time
        // before the window needs it.
        made.openedFromCommandLine = [this] { return m_fromCommandLine; };
        made.revealFolder = [this](wxString const& folder) { m_revealed.push_back(folder); };
        return made;
    }

    // Overwrites the pointer without deleting, so a test that opens several windows must delete
    // each one first.
    void open(DashboardContext made)
    {
        m_dashboard =
            new Dashboard(std::move(made), m_frame, Dashboard::ID_DASHBOARD, "Dashboard", wxDefaultPosition,
                          wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    }

    // Waits for the check to end, then lets the timer's poll run once.
    void poll()
    {
        // Up to 500 naps of 10 milliseconds, five seconds in all. The assertion after the loop
        // leaves only this function; the calling test goes on with its own checks.
        for (int i = 0; i < 500 && !m_dashboard->m_updateChecker.m_ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(m_dashboard->m_updateChecker.m_ended);
        // Called directly because no event loop runs that could deliver the timer's event.
        m_dashboard->pollUpdateCheck();
    }

    std::vector<wxString> rows() const
    {
        std::vector<wxString> out;
        for (long i = 0; i < m_dashboard->m_recentList->GetItemCount(); ++i)
            out.push_back(m_dashboard->m_recentList->GetItemText(i));
        return out;
    }

    // Changing the selection in code makes the list send its selection events, and through these
    // the window updates its buttons.
    void select(long row, bool on) { m_dashboard->m_recentList->Select(row, on); }

    wxFrame* m_frame = nullptr;
    Dashboard* m_dashboard = nullptr;
    RecordingDocManager m_documents;
    std::string m_folder;
    bool m_fromCommandLine = false;
    // The folders the window asked to show, in order.
    std::vector<wxString> m_revealed;
};

TEST_F(DashboardTest, AnEmptyHistoryIsSeededWithTheSampleProjects)
{
    file("samples/B.qvx");
    file("samples/A.qvx");
    // Neither this file nor the one with the extension in capitals may become a row.
    file("samples/notes.txt");
    file("samples/C.QVX");
    open(context());
    std::vector<wxString> shown = rows();
    // The order in which a folder lists its files is not fixed, so the names are sorted before
    // they are compared.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<wxString>{"A", "B"}));
    // The samples go into the document manager's history too, not just into the visible list.
    EXPECT_EQ(m_documents.GetFileHistory()->GetCount(), 2u);
    EXPECT_FALSE(m_dashboard->m_openRecentButton->IsEnabled());
    EXPECT_FALSE(m_dashboard->m_showFolderButton->IsEnabled());
}

TEST_F(DashboardTest, TheUsersCopiesOfTheSamplesSeedAnEmptyHistoryInPlaceOfTheShippedOnes)
{
    file("samples/A.qvx");
    file("samples/B.qvx");
    // Only A has a copy, and only A may appear: B is not filled in from the shipped samples.
    std::string const copy = file("Schedules/Samples/A.qvx");
    DashboardContext made = context();
    made.userSamplesFolder = m_folder + "/Schedules/Samples";
    open(std::move(made));
    EXPECT_EQ(rows(), std::vector<wxString>{"A"});
    ASSERT_EQ(m_documents.GetFileHistory()->GetCount(), 1u);
    // The row would read "A" for either folder, so the path in the history has to tell which file
    // was taken.
    EXPECT_EQ(m_documents.GetFileHistory()->GetHistoryFile(0), wxString(copy));
}

TEST_F(DashboardTest, NoSamplesAndNoHistoryLeaveAnEmptyList)
{
    open(context());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(m_dashboard->m_openRecentButton->IsEnabled());
    // A double click with nothing selected does nothing.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    m_dashboard->m_recentList->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(m_documents.m_created.empty());
}

TEST_F(DashboardTest, RecentProjectsOpenAndShowTheirFolder)
{
    std::string const present = file("my plans/Office Tower.qvx");
    std::string const gone = m_folder + "/Deleted.qvx";
    // The history puts each addition in front, so the project added last becomes row 0 and the
    // deleted one row 1.
    m_documents.GetFileHistory()->AddFileToHistory(gone);
    m_documents.GetFileHistory()->AddFileToHistory(present);
    open(context());
    ASSERT_EQ(rows(), (std::vector<wxString>{"Office Tower", "Deleted"}));
    // Grey marks a project whose file no longer exists. It can still be selected, and both buttons
    // are enabled for it below.
    EXPECT_EQ(m_dashboard->m_recentList->GetItemTextColour(1), wxColour(128, 128, 128));
    EXPECT_NE(m_dashboard->m_recentList->GetItemTextColour(0), wxColour(128, 128, 128));

    select(1, true);
    EXPECT_TRUE(m_dashboard->m_openRecentButton->IsEnabled());
    EXPECT_TRUE(m_dashboard->m_showFolderButton->IsEnabled());
    select(1, false);
    EXPECT_FALSE(m_dashboard->m_openRecentButton->IsEnabled());
    EXPECT_FALSE(m_dashboard->m_showFolderButton->IsEnabled());

    select(0, true);
    // Sent to the window under the button's id, as it would arrive there after a real click.
    wxCommandEvent show(wxEVT_BUTTON, Dashboard::ID_SHOW_FOLDER);
    m_dashboard->GetEventHandler()->ProcessEvent(show);
    EXPECT_EQ(m_revealed, std::vector<wxString>{wxString::FromUTF8(m_folder + "/my plans")});

    // A double click and the Open button follow the same selection, so the one project is
    // requested twice.
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    m_dashboard->m_recentList->GetEventHandler()->ProcessEvent(click);
    wxCommandEvent openRecent(wxEVT_BUTTON, Dashboard::ID_OPEN_RECENT);
    m_dashboard->GetEventHandler()->ProcessEvent(openRecent);
    ASSERT_EQ(m_documents.m_created.size(), 2u);
    EXPECT_EQ(m_documents.m_created[0].first, wxString::FromUTF8(present));
    // With this flag wxDocManager takes the path as given and shows no file dialog.
    EXPECT_EQ(m_documents.m_created[0].second, wxDOC_SILENT);
}

TEST_F(DashboardTest, ANewerVersionShowsTheStripWithItsLinks)
{
    struct Case {
        char const* name;
        std::string extra;
        bool whatsNew;
    } const cases[] = {
        {"with news", "    blog: https://www.quorval.example/news\n", true},
        {"without news", "", false},
    };
    for (Case const& c : cases) {
        HttpTestServer server;
        server.setReply(httpReply(updateDocument(c.extra)));
        open(context(&server));
        // However fast the server answers, the strip is still hidden here: the result is applied
        // only by a poll, and none has run yet.
        EXPECT_FALSE(m_dashboard->m_updateStrip->IsShown()) << c.name;
        poll();
        EXPECT_TRUE(m_dashboard->m_updateStrip->IsShown()) << c.name;
        EXPECT_EQ(m_dashboard->m_fileLink->GetLabel(), "Quorval-99.0.0.0.tar.gz") << c.name;
        EXPECT_EQ(m_dashboard->m_fileLink->GetURL(),
                  "https://downloads.quorval.example/Quorval-99.0.0.0.tar.gz");
        EXPECT_EQ(m_dashboard->m_whatsNewLink->IsShown(), c.whatsNew) << c.name;
        EXPECT_FALSE(m_dashboard->pollingUpdates()) << c.name;
        delete m_dashboard;
        // Keeps TearDown from deleting the window a second time.
        m_dashboard = nullptr;
    }
}

// The poll stops when the check ends, whatever its outcome, and a failed check shows nothing.
TEST_F(DashboardTest, ThePollStopsWhenTheCheckEnds)
{
    struct Case {
        char const* name;
        std::string reply;
    } const cases[] = {
        {"current",
         httpReply(
             "Linux:\n  stable:\n    version: 4.5.1.0\n    filename: f\n    url: https://x.example/\n")},
        {"failed", httpReply("", 500, "Server Error")},
    };
    // The first reply names the very version that is running, and an equal version is not an
    // update. The second fails with status 500. Both must end the same way.
    for (Case const& c : cases) {
        HttpTestServer server;
        server.setReply(c.reply);
        open(context(&server));
        EXPECT_TRUE(m_dashboard->pollingUpdates()) << c.name;
        poll();
        EXPECT_FALSE(m_dashboard->pollingUpdates()) << c.name;
        EXPECT_FALSE(m_dashboard->m_updateStrip->IsShown()) << c.name;
        delete m_dashboard;
        m_dashboard = nullptr;
    }
}

// Started with a file, the program announces the update in a dialog, but never over a drag in progress.
TEST_F(DashboardTest, FromTheCommandLineTheUpdateDialogWaitsForAQuietMoment)
{
    HttpTestServer server;
    server.setReply(httpReply(updateDocument("    blog: https://www.quorval.example/news\n")));
    m_fromCommandLine = true;
    open(context(&server));
    // A captured mouse stands for the drag. The strip may appear meanwhile, but the dialog is held
    // back and the timer keeps running, so that a later poll can show it.
    m_frame->CaptureMouse();
    poll();
    EXPECT_TRUE(m_dashboard->m_updateStrip->IsShown());
    EXPECT_TRUE(m_dashboard->pollingUpdates());
    m_frame->ReleaseMouse();
    wxString url;
    bool whatsNew = false;
    // The same poll once more, now with the mouse free, opens the dialog. Outside wxTEST_DIALOG
    // this call would block until somebody closed it.
    wxTEST_DIALOG(m_dashboard->pollUpdateCheck(), UpdateDialogExpectation(&url, &whatsNew));
    EXPECT_EQ(url, "https://downloads.quorval.example/Quorval-99.0.0.0.tar.gz");
    EXPECT_TRUE(whatsNew);
    EXPECT_FALSE(m_dashboard->pollingUpdates());
}

// Closing the start window from its title bar only hides it; destroying it does not wait for a server that
// never answers.
TEST_F(DashboardTest, ClosingHidesAndDestroyingDoesNotWaitForTheServer)
{
    HttpTestServer silent;
    silent.setMode(HttpTestServer::Mode::Silent);
    open(context(&silent));
    m_dashboard->Show();
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, m_dashboard->GetId());
    // A handler may veto only a close event that allows it, and the one from a title bar does.
    close.SetCanVeto(true);
    m_dashboard->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    EXPECT_FALSE(m_dashboard->IsShown());
    // Makes sure that the request has reached the server, so that the window is deleted in the
    // middle of an exchange and not before it began.
    ASSERT_TRUE(silent.waitForRequests(1, 5000));
    auto const start = std::chrono::steady_clock::now();
    delete m_dashboard;
    m_dashboard = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(UpdateAvailableDialogTest, TheNewsLinkShowsOnlyWhenThereIsNews)
{
    wxInitAllImageHandlers();
    initFugueGraphics();
    UpdateAvailableDialog dialog(nullptr, 10000, "Update Available", wxDefaultPosition, wxSize(267, 185),
                                 wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    // The constructor is asked for a width of 267, so the dialog must have widened itself to reach
    // 349.
    EXPECT_GE(dialog.GetSize().GetWidth(), 349);
    dialog.setUpdateUrl("https://downloads.quorval.example/q.tar.gz", "q.tar.gz");
    EXPECT_EQ(dialog.m_fileLink->GetLabel(), "q.tar.gz");
    EXPECT_FALSE(dialog.m_whatsNewLink->IsShown());
    // Measured while the news link is hidden. Showing it may widen the dialog but must not narrow
    // it.
    int const narrow = dialog.GetSize().GetWidth();
    dialog.setWhatsNewUrl("https://www.quorval.example/news");
    EXPECT_TRUE(dialog.m_whatsNewLink->IsShown());
    EXPECT_EQ(dialog.m_whatsNewLink->GetURL(), "https://www.quorval.example/news");
    EXPECT_GE(dialog.GetSize().GetWidth(), narrow);
}

} // namespace
