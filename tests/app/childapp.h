#pragma once

// For the tests that run the real program in child processes of their own, each with a home folder of its
// own: the application object started and ended as the program does it, the program's data folder, the
// project the children open, and the parent's own main.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "commands/activitymanipcommand.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/projectview.h"

// ---- What every child shares: the settings its parent gives it, its folder, and what it writes down there.

// A setting the parent gave the child in its environment; empty when it gave none.
inline std::string setting(char const* name)
{
    char const* const value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

// The parent names the child's folder (its home) in this setting.
char const* const kChildFolderSetting = "QUORVAL_CHILD_FOLDER";

inline std::string childFolderSetting(std::string const& folder)
{
    return std::string(kChildFolderSetting) + "=" + folder;
}

inline std::string folder()
{
    return setting(kChildFolderSetting);
}

// Adds the text to a file of the child's folder, for the parent to read.
inline void note(std::string const& file, std::string const& text)
{
    std::ofstream(folder() + "/" + file, std::ios::binary | std::ios::app) << text;
}

// How the user answers the program's questions: some by their caption, every other one alike.
struct MessageAnswers {
    std::map<wxString, int> byCaption;
    int otherwise;
};

// The children write down every message they show as "caption: text" followed by a line "--".
inline std::string childMessageEntry(wxString const& caption, wxString const& text)
{
    return caption.utf8_string() + ": " + text.utf8_string() + "\n--\n";
}

// Writes down every message the program shows in "messages" and answers it: a message that asks nothing with
// OK, a question as the user's answers say.
inline void answerMessages(MessageAnswers answers)
{
    setMessageBoxHandler(
        [answers = std::move(answers)](wxString const& text, wxString const& caption, long style, wxWindow*) {
            note("messages", childMessageEntry(caption, text));
            if ((style & wxYES_NO) == 0)
                return static_cast<int>(wxOK);
            auto const answer = answers.byCaption.find(caption);
            return answer != answers.byCaption.end() ? answer->second : answers.otherwise;
        });
}

inline Activity const* firstActivity(ProjectDocument& document)
{
    return *document.PM()->getActiveLayout()->SP()->activityManager()->activitiesBegin();
}

// Gives the first activity a new description by a command, as the activity editor does.
inline bool edit(ProjectDocument& document, std::string const& description)
{
    auto* const view = dynamic_cast<ProjectView*>(document.GetFirstView());
    if (view == nullptr)
        return false;
    Activity edited = *firstActivity(document);
    edited.setDescription(wxString::FromUTF8(description));
    auto* const command = new ActivityManipCommand(firstActivity(document), view);
    command->setNewActivityData(edited);
    return document.GetCommandProcessor()->Submit(command, true) && document.IsModified();
}

// The projects open in the program, in the order they opened.
inline std::vector<ProjectDocument*> openProjects()
{
    std::vector<ProjectDocument*> found;
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector()) {
        if (auto* const project = dynamic_cast<ProjectDocument*>(document))
            found.push_back(project);
    }
    return found;
}

// A menu item chosen in the main window.
inline void choose(int id)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    wxGetApp().ProcessPendingEvents();
}

// The New Project dialog given the title and OK, as the user fills it in.
inline int answerNewProject(NewProject* dialog, wxString const& title)
{
    dialog->m_title->SetValue(title);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    dialog->ProcessWindowEvent(ok);
    return wxID_OK;
}

// The file chooser given the path and OK; the toolkit's chooser takes the path a moment later.
inline int choosePath(wxFileDialog* chooser, wxString const& path)
{
    chooser->SetPath(path);
    for (int turn = 0; turn < 500 && chooser->GetPath() != path; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    return wxID_OK;
}

// The real application object, started as the program starts it: with a project file on its command line
// when one is given, as a double-click on the file starts it, or with the words typed after the program's
// name in a terminal.
class ChildApplication {
public:
    explicit ChildApplication(char* program, char* project = nullptr)
        : ChildApplication(program, project != nullptr ? std::vector<std::string>{project}
                                                       : std::vector<std::string>{})
    {
    }
    ChildApplication(char* program, std::vector<std::string> words) : m_words(std::move(words))
    {
        m_argv.push_back(program);
        for (std::string& word : m_words)
            m_argv.push_back(word.data());
        m_argc = static_cast<int>(m_argv.size());
        m_argv.push_back(nullptr);
        wxApp::SetInstance(new QuorvalApp);
        m_init = std::make_unique<wxInitializer>(m_argc, m_argv.data());
    }
    // Where the toolkit's own messages go (a file whose format it does not know, a folder it could not
    // make): to the error stream, or into its message boxes as the program shows them to the user.
    enum class ToolkitMessages { ToErrorStream, InBoxes };
    // Starts the application and lets its event loop run until the start has finished (its questions
    // answered, the command line's project open); false when it did not start, or did not finish in a
    // minute.
    bool start(ToolkitMessages toolkitMessages = ToolkitMessages::ToErrorStream)
    {
        if (!m_init->IsOk())
            return false;
        if (toolkitMessages == ToolkitMessages::ToErrorStream)
            delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!wxGetApp().OnInit())
            return false;
        for (int turn = 0; turn < 3000 && !wxGetApp().startUpFinished(); ++turn) {
            wxGetApp().Yield(true);
            wxMilliSleep(20);
        }
        return wxGetApp().startUpFinished();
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
    std::vector<std::string> m_words;
    int m_argc = 0;
    std::vector<char*> m_argv;
    std::unique_ptr<wxInitializer> m_init;
};

// Auto-saves as the timer does, a number of times.
inline void autoSave(int times)
{
    for (int run = 0; run < times; ++run)
        wxGetApp().m_autoSaveTimer.Notify();
}

// Says "ready" to the parent and lets the program run until it is killed.
[[noreturn]] inline void runUntilKilled()
{
    note("ready", "ready\n");
    for (;;) {
        wxGetApp().Yield(true);
        wxMilliSleep(20);
    }
}

// Runs the event loop as the toolkit's entry runs it, with a handler that calls `thrower` soon: what escapes
// the loop is the application's to handle, which never returns here (it ends the process or replaces it by
// the report). 7 when the handling returned, 6 when the loop ended.
inline int throwFromAHandler(std::function<void()> const& thrower)
{
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&thrower](wxTimerEvent&) { thrower(); });
    timer.StartOnce(100);
    try {
        wxGetApp().OnRun();
    } catch (...) {
        wxGetApp().OnUnhandledException();
        return 7;
    }
    return 6;
}

// The program started as the crash handling starts it, as the report on a crash record, with its dialog
// answered by the hook; 0 when the report ended the program as it should, else why not.
inline int runCrashReport(int argc, char** argv, wxModalDialogHook& answer)
{
    wxApp::SetInstance(new QuorvalApp);
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 3;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    answer.Register();
    // Report mode: the dialog, then the program ends.
    bool const started = wxGetApp().OnInit();
    answer.Unregister();
    return started ? 4 : 0;
}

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

// The description of the first activity of a project file, or "(does not open)".
inline std::string firstDescription(std::string const& path)
{
    ProjectManager project;
    if (!project.serializer().deserialize(wxString::FromUTF8(path), [](std::string) {}, {}))
        return "(does not open)";
    return (*project.getActiveLayout()->SP()->activityManager()->activitiesBegin())->getDescription().utf8_string();
}

// A home folder of the children's own under /tmp (named after `tag`): settings that send nothing off the
// machine (the update check and the reports go to a port where nobody listens) and the project Plan.qvx.
inline void makeChildHome(std::string const& tag, std::string& home)
{
    std::string name = "/tmp/quorval-" + tag + "-XXXXXX";
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    home = name;
    boost::filesystem::create_directories(dataFolder(home));
    std::ofstream(dataFolder(home) + "/settings.dat")
        << "<update><scheme>http</scheme><host>127.0.0.1</host><port>9</port></update>\n"
        << "<report><scheme>http</scheme><host>127.0.0.1</host><port>9</port></report>\n";
    ASSERT_NO_FATAL_FAILURE(writePlan(home + "/Plan.qvx"));
}

inline void removeChildHome(std::string const& home)
{
    boost::system::error_code error;
    boost::filesystem::remove_all(home, error);
}

// A moment as the recovery question shows it.
inline std::string shownTime(std::time_t moment)
{
    char text[128] = {};
    struct tm local {};
    localtime_r(&moment, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// A parent's test whose children share a home folder of their own, made as makeChildHome makes it (named
// after the tag) and removed at the end. Each child is this program again in the role its setting
// `<prefix>ROLE` names, without the settings of that prefix this program inherited.
class ChildHomeJourney : public ::testing::Test {
protected:
    ChildHomeJourney(char const* tag, char const* prefix) : m_tag(tag), m_prefix(prefix) {}
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(makeChildHome(m_tag, m_folder)); }
    void TearDown() override { removeChildHome(m_folder); }

    // A child's settings: these, its role, its folder and its home.
    std::vector<std::string> childSettings(std::string const& role, std::vector<std::string> more = {}) const
    {
        more.insert(more.end(),
                    {m_prefix + "ROLE=" + role, childFolderSetting(m_folder), "HOME=" + m_folder});
        return more;
    }
    // Starts a child in the role; its pid, -1 when it did not start.
    pid_t spawn(std::string const& role, std::vector<std::string> more = {}) const
    {
        return spawnSelf(childSettings(role, std::move(more)), m_prefix);
    }
    // Runs a child in the role to its end: its status, -1 when it had to be killed after the time-out, -2
    // when it did not start.
    int run(std::string const& role, std::vector<std::string> more = {}, int seconds = 120) const
    {
        pid_t const child = spawn(role, std::move(more));
        return child < 0 ? -2 : waitForChild(child, seconds);
    }

    std::string m_folder;

private:
    std::string m_tag;
    std::string m_prefix;
};

// The parent reads back the texts of one caption of the messages a child wrote down.
inline std::vector<std::string> childMessages(std::string const& file, std::string const& caption)
{
    std::vector<std::string> found;
    std::string const all = readFile(file);
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t const end = all.find("\n--\n", at);
        std::string const one = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (one.rfind(caption + ": ", 0) == 0)
            found.push_back(one.substr(caption.size() + 2));
        if (end == std::string::npos)
            break;
        at = end + 4;
    }
    return found;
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
