// Starts the real application object once, in a home folder of its own, runs the tests against it, then
// closes the main frame and exits as the program does; a start-up or exit that goes wrong fails the run.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "tests/support/wxasserts.h"

namespace {

std::string g_home;

} // namespace

std::string const& testHome()
{
    return g_home;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    char name[] = "/tmp/quorval-home-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        return 1;
    g_home = name;
    ::setenv("HOME", name, 1);
    for (char const* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"})
        ::unsetenv(variable);
    // The developer tools and a shorter auto-save period, read from the user's settings file.
    std::string const data = g_home + "/.local/share/Quorval Project Manager";
    boost::filesystem::create_directories(data);
    std::ofstream(data + "/settings.dat")
        << "<developer><tools><enable>true</enable></tools></developer>\n<autosave><seconds> 300 </seconds></autosave>\n"
        << "<crash><report>false</report></crash>\n";

    wxApp::SetInstance(new QuorvalApp);
    int status = 1;
    {
        wxInitializer init(argc, argv);
        if (!init.IsOk()) {
            std::fprintf(stderr, "could not initialise the GUI toolkit (is an X server running?)\n");
            return 1;
        }
        wxSetAssertHandler(failTestOnWxAssert);
        // The toolkit's own messages go to the error stream: a message box kept for the exit would wait forever.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!wxGetApp().OnInit()) {
            std::fprintf(stderr, "the application did not start\n");
            return 1;
        }
        status = RUN_ALL_TESTS();
        // Exit as the program does: the main frame closes every document, then the application ends.
        MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
        if (frame != nullptr && !frame->Close(true)) {
            std::fprintf(stderr, "the main frame refused to close\n");
            status = 1;
        }
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        if (wxGetApp().OnExit() != 0)
            status = 1;
    }
    boost::system::error_code error;
    boost::filesystem::remove_all(g_home, error);
    return status;
}
