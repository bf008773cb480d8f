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
#include "applicationmain.h"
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
    g_home = makeTestHome("/tmp/quorval-home-XXXXXX",
                          {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"});
    if (g_home.empty())
        return 1;
    // The developer tools and a shorter auto-save period, read from the user's settings file.
    std::string const data = g_home + "/.local/share/Quorval Project Manager";
    boost::filesystem::create_directories(data);
    std::ofstream(data + "/settings.dat")
        << "<developer><tools><enable>true</enable></tools></developer>\n<autosave><seconds> 300 </seconds></autosave>\n"
        << "<crash><report>false</report></crash>\n";

    int const status = runTestsInTheApplication(argc, argv);
    boost::system::error_code error;
    boost::filesystem::remove_all(g_home, error);
    return status;
}
