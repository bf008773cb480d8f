// Test main for tests that need an initialised GUI toolkit (pens, fonts, colours, windows).
// A bare wxInitializer would run wx as a console program, so a wxApp instance is installed first. Runs under
// the locale the environment names, as the plain test main does.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "tests/support/testlocale.h"
#include "tests/support/wxasserts.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "could not initialise the GUI toolkit (is an X server running?)\n");
        return 1;
    }
    wxSetAssertHandler(failTestOnWxAssert);
    // The toolkit's own messages go to the error stream: a message box kept for the exit would wait forever.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // After the toolkit, which sets the C locale from the environment on its own but not the C++ one.
    if (!useEnvironmentLocale())
        return 1;
    return RUN_ALL_TESTS();
}
