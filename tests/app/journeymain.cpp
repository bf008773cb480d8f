// The program as a user meets it on a day the maker has published a newer version: a home folder of its
// own, two projects in the recent list, and a local server on 127.0.0.1 that answers the update check with
// version 99.0.0.0 and takes reports. The application object starts once, as the program starts it; the
// tests drive it; then it exits as the program does.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "applicationmain.h"
#include "journey.h"
#include "tests/support/httptestserver.h"
#include "tests/support/wxasserts.h"

namespace {

JourneyWorld g_world;

} // namespace

JourneyWorld& journeyWorld()
{
    return g_world;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_world.home = makeTestHome("/tmp/quorval-journey-XXXXXX",
                                {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"});
    if (g_world.home.empty())
        return 1;

    g_world.server = std::make_unique<HttpTestServer>();
    g_world.serverReply = httpReply("Linux:\n  stable:\n    version: 99.0.0.0\n"
                                    "    filename: Quorval-99.0.0.0.tar.gz\n"
                                    "    url: https://downloads.quorval.example/Quorval-99.0.0.0.tar.gz\n"
                                    "    blog: https://www.quorval.example/news\n");
    g_world.server->setReply(g_world.serverReply);
    std::string const port = std::to_string(g_world.server->port());
    std::string const data = g_world.home + "/.local/share/Quorval Project Manager";
    boost::filesystem::create_directories(data);
    std::ofstream(data + "/settings.dat")
        << "<developer><tools><enable>true</enable></tools></developer>\n"
        << "<update><scheme>http</scheme><host>127.0.0.1</host><port>" << port << "</port></update>\n"
        << "<report><scheme>http</scheme><host>127.0.0.1</host><port>" << port << "</port></report>\n"
        << "<crash><report>false</report></crash>\n";

    int const status = runTestsInTheApplication(argc, argv, [] {
        // The documents the journey left modified close without asking.
        if (wxGetApp().m_mainFrame != nullptr && wxGetApp().m_docManager != nullptr) {
            for (wxObject* object : wxGetApp().m_docManager->GetDocumentsVector())
                static_cast<wxDocument*>(object)->Modify(false);
        }
    });
    g_world.server.reset();
    boost::system::error_code error;
    boost::filesystem::remove_all(g_world.home, error);
    return status;
}
