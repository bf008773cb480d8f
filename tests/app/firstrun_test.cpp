// The first start of the real application in an empty home folder, driven as a new user would: the samples
// are copied and File > Open shows them, one opens and names the window, Help shows the book on the screen
// with the sections the dialogs ask for, and exiting writes no settings file when the user set nothing.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/html/helpctrl.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "applicationmain.h"
#include "app/quorvalapp.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "tests/support/wxasserts.h"

namespace fs = boost::filesystem;

namespace {

std::string g_home;

QuorvalApp& app()
{
    return wxGetApp();
}

// Answers the Open dialog with a file and remembers the folder it showed first.
class OpenDialogAnswer : public wxExpectModalBase<wxFileDialog> {
public:
    OpenDialogAnswer(wxString path, wxString* shownFolder) : m_path(std::move(path)), m_shownFolder(shownFolder) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *m_shownFolder = dialog->GetDirectory();
        dialog->SetPath(m_path);
        // The toolkit's chooser takes the path in its own time; the document manager reads it back.
        for (int turn = 0; turn < 500 && dialog->GetPath() != m_path; ++turn) {
            wxTheApp->Yield(true);
            wxMilliSleep(10);
        }
        return wxID_OK;
    }

private:
    wxString m_path;
    wxString* m_shownFolder;
};

void send(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(app().m_mainFrame);
    app().m_mainFrame->ProcessWindowEvent(event);
}

TEST(FirstRun, TheSamplesAreCopiedAndFileOpenShowsThem)
{
    std::string const samples = g_home + "/Documents/Schedules/Samples";
    ASSERT_TRUE(fs::exists(samples + "/Construction.qvx"));
    ASSERT_TRUE(fs::exists(samples + "/Software Release.qvx"));

    wxString shown;
    wxString const construction = wxString(samples + "/Construction.qvx");
    wxTEST_DIALOG(send(wxID_OPEN), OpenDialogAnswer(construction, &shown));
    EXPECT_EQ(shown, wxString(samples));
    app().ProcessPendingEvents();

    ASSERT_EQ(app().m_docManager->GetDocumentsVector().size(), 1u);
    auto* const document = dynamic_cast<ProjectDocument*>(app().m_docManager->GetDocumentsVector()[0]);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetFilename(), construction);
    EXPECT_GT(document->PM()->getActiveLayout()->SP()->activityManager()->getActivityCount(), 10u);
    EXPECT_EQ(app().m_mainFrame->GetTitle(), "Construction.qvx - Quorval");
}

TEST(FirstRun, TheSecondSampleHasCodesResourcesStorepointsAndBothLayouts)
{
    ProjectManager project;
    wxString const path = wxString(g_home + "/Documents/Schedules/Samples/Software Release.qvx");
    ASSERT_TRUE(project.serializer().deserialize(path, [](std::string) {}, {}));
    EXPECT_EQ(project.storepoints().size(), 2u);
    ASSERT_EQ(project.layouts().size(), 2u);
    bool barChart = false, network = false;
    for (auto const& layout : project.layouts()) {
        barChart = barChart || layout->currentView == BAR_CHART_VIEW;
        network = network || layout->currentView == NETWORK_VIEW;
    }
    EXPECT_TRUE(barChart);
    EXPECT_TRUE(network);
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    EXPECT_FALSE(manager.resourceLibrary().resources().empty());
    EXPECT_TRUE(manager.getActCode("Phase").hasValue("Build"));
}

TEST(FirstRun, HelpShowsTheBookOnTheScreenWithTheDialogsSections)
{
    send(MainQuorvalFrame::ID_HELP);
    wxHtmlHelpController* const help = app().m_helpController;
    ASSERT_NE(help, nullptr);
    wxFrame* const frame = help->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    wxRect const screen = wxDisplay(wxDisplay::GetFromWindow(frame) == wxNOT_FOUND
                                        ? 0u
                                        : static_cast<unsigned>(wxDisplay::GetFromWindow(frame)))
                              .GetGeometry();
    EXPECT_TRUE(screen.Contains(frame->GetRect())) << frame->GetRect().x << "," << frame->GetRect().y << " "
                                                   << frame->GetRect().width << "x" << frame->GetRect().height;
    for (int section : {1021, 1033, 1034})
        EXPECT_TRUE(help->DisplaySection(section)) << section;
    EXPECT_FALSE(help->DisplaySection(4711));
    frame->Close(true);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_home = makeTestHome("/tmp/quorval-firstrun-XXXXXX", {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                            "XDG_CONFIG_DIRS", "XDG_DOCUMENTS_DIR"});
    if (g_home.empty())
        return 1;

    std::string const settings = g_home + "/.local/share/Quorval Project Manager/settings.dat";
    int status = runTestsInTheApplication(argc, argv);
    // The user set nothing, so exiting wrote no settings file: the built-in defaults stay the program's, and
    // a later release's reach this user.
    if (fs::exists(settings)) {
        std::fprintf(stderr, "FAILED: exiting wrote a settings file the user never set: %s\n", settings.c_str());
        status = 1;
    }
    boost::system::error_code error;
    fs::remove_all(g_home, error);
    return status;
}
