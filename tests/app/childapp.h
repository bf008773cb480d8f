#pragma once

// For the tests that run the real program in child processes of their own, each with a home folder of its
// own: the application object started and ended as the program does it, the program's data folder, the
// project the children open, and the parent's own main.

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

// The real application object, started as the program starts it.
class ChildApplication {
public:
    explicit ChildApplication(char* program) : m_argv{program, nullptr}
    {
        wxApp::SetInstance(new QuorvalApp);
        m_init = std::make_unique<wxInitializer>(m_argc, m_argv);
    }
    bool start()
    {
        if (!m_init->IsOk())
            return false;
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return wxGetApp().OnInit();
    }
    void exit()
    {
        if (MainQuorvalFrame* const frame = wxGetApp().m_mainFrame)
            frame->Close(true);
        wxGetApp().ProcessPendingEvents();
        wxGetApp().ProcessIdle();
        wxGetApp().OnExit();
    }

private:
    int m_argc = 1;
    char* m_argv[2];
    std::unique_ptr<wxInitializer> m_init;
};

// Where the program keeps its settings, auto-saves and crash records in this home folder.
inline std::string dataFolder(std::string const& home)
{
    return home + "/.local/share/Quorval Project Manager";
}

// The project the children open: "Plan", with the activities P100 and P110.
inline void writePlan(std::string const& path)
{
    ProjectManager project;
    project.m_title = "Plan";
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    for (char const* id : {"P100", "P110"})
        storepoint->activityManager()->createActivity(Activity(id, schedule::Days));
    ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false));
}

// The value of the first line of the text that starts with the key.
inline std::string valueOf(std::string const& text, std::string const& key)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    }
    return std::string();
}

// The parent's main: the tests, with the toolkit started but not the application.
inline int runParentTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "could not initialise the GUI toolkit (is an X server running?)\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
