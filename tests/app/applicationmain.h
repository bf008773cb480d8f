#pragma once

// For the test programs whose main starts the real application object once and runs the tests against it.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "tests/support/wxasserts.h"

// A home folder of its own for the program under test, made from the pattern (its XXXXXX replaced): HOME names
// it and the variables named are unset, so that the program takes its folders there. Empty when none could be
// made.
inline std::string makeTestHome(std::string const& pattern, std::initializer_list<char const*> unset)
{
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        return std::string();
    ::setenv("HOME", name.data(), 1);
    for (char const* variable : unset)
        ::unsetenv(variable);
    return name.data();
}

// Starts the real application object as the program does, runs the tests against it, then `beforeExit`, then
// exits as the program does: the main frame closes every document, then the application ends. A start-up or
// an exit that goes wrong fails the run; the run's status.
inline int runTestsInTheApplication(int argc, char** argv, std::function<void()> const& beforeExit = {})
{
    wxApp::SetInstance(new QuorvalApp);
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
    int status = RUN_ALL_TESTS();
    if (beforeExit)
        beforeExit();
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    if (frame != nullptr && !frame->Close(true)) {
        std::fprintf(stderr, "the main frame refused to close\n");
        status = 1;
    }
    wxGetApp().ProcessPendingEvents();
    wxGetApp().ProcessIdle();
    if (wxGetApp().OnExit() != 0)
        status = 1;
    return status;
}
