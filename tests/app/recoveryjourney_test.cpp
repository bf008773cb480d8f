// The start after a kill, as a user meets it, in child processes of this program with a home folder of
// their own: a program opens the project, edits it and is killed with SIGKILL (after an auto-save, or before
// any), and the program is started again, on the project itself (as a double-click on the file starts it)
// or on its own:
// - the offer of the killed program's copy comes before the project of the command line opens, and the copy
//   stays while the user works on the project with the auto-save running;
// - the questions of the start stand in front of the main window and of the dashboard, with the keyboard;
// - unsaved changes that no copy holds are named.
// The same program is each child: the role comes in QUORVAL_RECOVERY_ROLE.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/modalhook.h>

#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "childapp.h"
#include "commands/activitymanipcommand.h"
#include "controls/messageboxdialog.h"
#include "document/filelocked.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "layout/layout.h"
#include "tests/support/childprocess.h"
#include "tests/support/readfile.h"
#include "view/projectview.h"

// Last: the X library's headers define words such as None and Status as macros.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#undef None
#undef Status
#undef Bool
#undef Success
#undef Always

extern char** environ;

namespace fs = boost::filesystem;

namespace {

char const* const kEdited = "Edited before the kill";

// ---- The children: the real application object started as the program starts it.

ProjectDocument* projectOpenAs(std::string const& path)
{
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector()) {
        if (document->GetFilename().utf8_string() == path)
            return dynamic_cast<ProjectDocument*>(document);
    }
    return nullptr;
}

// Opens the project, edits it, auto-saves as the timer does as often as QUORVAL_RECOVERY_AUTOSAVES says,
// lets the program go idle as it does after the user's work, and waits to be killed.
int workChild(char* program)
{
    ChildApplication application(program);
    if (!application.start())
        return 3;
    auto* const document = dynamic_cast<ProjectDocument*>(
        wxGetApp().m_docManager->CreateDocument(wxString::FromUTF8(folder() + "/Plan.qvx"), wxDOC_SILENT));
    if (document == nullptr || !edit(*document, kEdited))
        return 4;
    autoSave(std::atoi(setting("QUORVAL_RECOVERY_AUTOSAVES").c_str()));
    wxGetApp().Yield(true);
    runUntilKilled();
}

// The top-level windows of the display from the bottom of the stack to the top, as the X server keeps them.
std::vector<Window> stackingOrder(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

// The place in the stack of the top-level window of the display that holds the X window (the window itself,
// or the frame a window manager put round it); -1 when it is not on the display.
long stackPlace(Display* display, Window window, std::vector<Window> const& order)
{
    for (Window own = window; own != 0;) {
        for (std::size_t n = 0; n < order.size(); ++n) {
            if (order[n] == own)
                return static_cast<long>(n);
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, own, &root, &parent, &children, &count) == 0)
            return -1;
        if (children != nullptr)
            XFree(children);
        own = parent == root ? 0 : parent;
    }
    return -1;
}

long stackPlace(wxWindow* window, std::vector<Window> const& order)
{
    if (window == nullptr || !window->IsShown() || !gtk_widget_get_mapped(window->GetHandle()))
        return -1;
    GdkWindow* const gdk = gtk_widget_get_window(window->GetHandle());
    Display* const display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    return gdk == nullptr ? -1 : stackPlace(display, gdk_x11_window_get_xid(gdk), order);
}

// Answers the program's message boxes as they are shown on the screen: once a box is up, writes down where
// it stands among the program's windows and whether it has the keyboard, then answers No (OK to a notice).
// The stale lock's dialog is answered with Remove Lock.
class AnswerOnScreen : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<FileLockedDialog*>(dialog) != nullptr)
            return FileLockedDialog::ID_REMOVE_LOCK;
        auto* const box = dynamic_cast<MessageBoxDialog*>(dialog);
        if (box == nullptr)
            return wxID_CANCEL;
        box->CallAfter([box] { look(box); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

private:
    static void look(MessageBoxDialog* box)
    {
        // Until the box and the main window are on the display, or a good while: a window manager maps them
        // in its own time; then a little longer, for whatever the program still has to show.
        for (int turn = 0; turn < 500 && !(gtk_widget_get_mapped(box->GetHandle()) &&
                                           gtk_widget_get_mapped(wxGetApp().m_mainFrame->GetHandle()));
             ++turn) {
            wxGetApp().Yield(true);
            wxMilliSleep(10);
        }
        for (int turn = 0; turn < 30; ++turn) {
            wxGetApp().Yield(true);
            wxMilliSleep(10);
        }
        Display* const display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        std::vector<Window> const order = stackingOrder(display);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        long const boxPlace = stackPlace(box, order);
        // How far the box's middle stands from the main window's, as the display shows them.
        wxRect const shown = box->GetScreenRect();
        wxRect const main = wxGetApp().m_mainFrame->GetScreenRect();
        int const offX = shown.x + shown.width / 2 - (main.x + main.width / 2);
        int const offY = shown.y + shown.height / 2 - (main.y + main.height / 2);
        note("boxes", "box " + box->GetTitle().utf8_string() + ": place " + std::to_string(boxPlace) +
                          ", main " + std::to_string(stackPlace(wxGetApp().m_mainFrame, order)) +
                          ", dashboard " + std::to_string(stackPlace(wxGetApp().m_dashboard.get(), order)) +
                          ", keyboard " +
                          (boxPlace >= 0 && stackPlace(display, focus, order) == boxPlace ? "yes" : "no") +
                          ", off centre " + std::to_string(offX) + " " + std::to_string(offY) + " at " +
                          std::to_string(shown.x) + "," + std::to_string(shown.y) + "\n");
        box->EndModal(box->GetEscapeId());
    }
};

// Starts the program as the user does after the kill, on the project when QUORVAL_RECOVERY_ON_PROJECT is
// set. The program's messages are written down and answered (the offer as QUORVAL_RECOVERY_ANSWER says, Yes
// unless "no"; the project is not saved on the way out), or with QUORVAL_RECOVERY_ON_SCREEN set answered on
// the screen. The user then edits the project of the command line and works on while the auto-save runs nine
// times.
int startChild(char* program)
{
    std::string project = folder() + "/Plan.qvx";
    bool const onProject = !setting("QUORVAL_RECOVERY_ON_PROJECT").empty();
    ChildApplication application(program, onProject ? project.data() : nullptr);
    AnswerOnScreen onScreen;
    onScreen.Register();
    if (setting("QUORVAL_RECOVERY_ON_SCREEN").empty()) {
        setMessageBoxHandler([](wxString const& text, wxString const& caption, long style, wxWindow*) {
            note("messages", childMessageEntry(caption, text));
            if ((style & wxYES_NO) == 0)
                return static_cast<int>(wxOK);
            // The project worked on is not saved on the way out.
            if (caption != "Recover Projects")
                return static_cast<int>(wxNO);
            return static_cast<int>(setting("QUORVAL_RECOVERY_ANSWER") == "no" ? wxNO : wxYES);
        });
    }
    if (!application.start())
        return 3;
    std::string result;
    Dashboard* const dashboard = wxGetApp().m_dashboard.get();
    result += std::string("dashboard: ") +
              (dashboard != nullptr && dashboard->IsShown() ? "shown" : "hidden") + "\n";
    for (wxDocument* document : wxGetApp().m_docManager->GetDocumentsVector())
        result += "open: " + document->GetFilename().utf8_string() + "\n";
    if (onProject) {
        ProjectDocument* const document = projectOpenAs(project);
        if (document == nullptr || document->isReadOnly() || !edit(*document, "Worked on after the kill"))
            return 4;
        autoSave(9);
    }
    note("started", result);
    application.exit();
    onScreen.Unregister();
    return 0;
}

int child(std::string const& role, char* program)
{
    if (role == "work")
        return workChild(program);
    if (role == "start")
        return startChild(program);
    return 2;
}

// ---- The parent: prepares a home folder and a project, runs the children and looks at what they left.

class RecoveryJourney : public ChildHomeJourney {
protected:
    RecoveryJourney() : ChildHomeJourney("recoveryjourney", "QUORVAL_RECOVERY_") {}

    // Runs this program in a role; with a window manager named, on a display of its own where that window
    // manager puts the windows on the screen.
    int run(std::string const& role, std::vector<std::string> more = {}, std::string const& manager = {})
    {
        if (manager.empty())
            return ChildHomeJourney::run(role, std::move(more));
        pid_t const child = spawnManaged(childSettings(role, std::move(more)), manager);
        return child < 0 ? -2 : waitForChild(child, 120);
    }
    static pid_t spawnManaged(std::vector<std::string> settings, std::string const& manager)
    {
        std::vector<char*> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            std::string const text = *variable;
            if (text.rfind("HOME=", 0) != 0 && text.rfind("XDG_", 0) != 0 &&
                text.rfind("QUORVAL_RECOVERY_", 0) != 0)
                environment.push_back(*variable);
        }
        for (std::string& setting : settings)
            environment.push_back(setting.data());
        environment.push_back(nullptr);
        std::vector<std::string> arguments = {"/usr/bin/xvfb-run",
                                              "-a",
                                              "-s",
                                              "-screen 0 1280x1024x24",
                                              "/bin/sh",
                                              "-c",
                                              "\"$0\" & sleep 1; shift; exec \"$@\"",
                                              manager,
                                              "--",
                                              fs::read_symlink("/proc/self/exe").string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        return ::posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environment.data()) == 0 ? pid
                                                                                                         : -1;
    }
    // The program opens the project, edits it, auto-saves that often, and is killed with SIGKILL.
    void workAndKill(int autoSaves)
    {
        std::vector<std::string> settings = {"QUORVAL_RECOVERY_ROLE=work",
                                             childFolderSetting(m_folder), "HOME=" + m_folder,
                                             "QUORVAL_RECOVERY_AUTOSAVES=" + std::to_string(autoSaves)};
        pid_t const child = spawnSelf(settings, "QUORVAL_RECOVERY_");
        ASSERT_GT(child, 0);
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!fs::exists(m_folder + "/ready") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(m_folder + "/ready"));
        ::kill(child, SIGKILL);
        int const status = waitForChild(child, 60);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        ASSERT_TRUE(fs::exists(m_folder + "/Plan.qvx.lock"));
    }
    // The messages the children showed, by their caption.
    std::vector<std::string> messages(std::string const& caption) const
    {
        return childMessages(m_folder + "/messages", caption);
    }

};

// Killed after an auto-save, the program is started again on the project (a double-click on the file): the
// copy is offered before the project opens, the user says No and works on in the project with the
// auto-save running, and the copy offered is still there with the work of before the kill.
TEST_F(RecoveryJourney, AStartOnTheProjectOffersTheKilledProgramsCopyFirstAndKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(workAndKill(1));
    ASSERT_EQ(run("start", {"QUORVAL_RECOVERY_ON_PROJECT=1", "QUORVAL_RECOVERY_ANSWER=no"}), 0);
    std::vector<std::string> const offered = messages("Recover Projects");
    ASSERT_EQ(offered.size(), 1u) << readFile(m_folder + "/messages");
    std::string const& question = offered.front();
    std::size_t const named = question.find(m_folder + "/Plan.qvx\n    saved as ");
    ASSERT_NE(named, std::string::npos) << question;
    std::size_t const from = question.find("saved as ", named) + 9;
    std::string const copy = question.substr(from, question.find('\n', from) - from);
    EXPECT_EQ(readFile(m_folder + "/started"), "dashboard: hidden\nopen: " + m_folder + "/Plan.qvx\n");
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;
    EXPECT_EQ(firstDescription(copy), kEdited);

    // Told once.
    fs::remove(m_folder + "/messages");
    ASSERT_EQ(run("start"), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

// After a kill the question of the start stands in front of the main window, centred on it, with the
// keyboard, and the dashboard does not cover it; the dashboard comes once the question is answered. Without a
// window manager, and with one.
class RecoveryOnScreen : public RecoveryJourney, public ::testing::WithParamInterface<char const*> {};

TEST_P(RecoveryOnScreen, TheQuestionOfTheStartStandsInFrontWithTheKeyboard)
{
    std::string const manager = GetParam();
    if (!manager.empty() && ::access(manager.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no window manager installed (scripts/setup installs openbox)";
    // A window manager places the windows in its own time, differently from start to start: three starts.
    int const starts = manager.empty() ? 1 : 3;
    for (int start = 1; start <= starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        if (start > 1) {
            // Each start after a kill of its own, in a home of its own.
            removeChildHome(m_folder);
            ASSERT_NO_FATAL_FAILURE(makeChildHome("recoveryjourney", m_folder));
        }
        ASSERT_NO_FATAL_FAILURE(workAndKill(1));
        ASSERT_EQ(run("start", {"QUORVAL_RECOVERY_ON_SCREEN=1"}, manager), 0);
        std::string const boxes = readFile(m_folder + "/boxes");
        std::istringstream lines(boxes);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            SCOPED_TRACE(line);
            long place = -1, main = -1, dashboard = -1;
            char keyboard[4] = {};
            int offX = 0, offY = 0;
            ASSERT_EQ(std::sscanf(line.c_str(),
                                  "box Recover Projects: place %ld, main %ld, dashboard %ld, keyboard %3[a-z], "
                                  "off centre %d %d",
                                  &place, &main, &dashboard, keyboard, &offX, &offY),
                      6);
            EXPECT_GE(main, 0) << "the main window is not on the display";
            EXPECT_GT(place, main) << "the question stands behind the main window";
            EXPECT_GT(place, dashboard) << "the question stands behind the dashboard";
            EXPECT_STREQ(keyboard, "yes");
            // Centred on the main window.
            EXPECT_LE(std::abs(offX), 2) << "the question stands off the main window's middle";
            EXPECT_LE(std::abs(offY), 2) << "the question stands off the main window's middle";
        }
        EXPECT_EQ(count, 1) << boxes;
        EXPECT_EQ(readFile(m_folder + "/started"), "dashboard: shown\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, RecoveryOnScreen, ::testing::Values("", "/usr/bin/openbox"));

// Killed before any auto-save: the next start names the project whose unsaved changes no copy holds.
TEST_F(RecoveryJourney, TheNextStartNamesUnsavedChangesThatNoCopyHolds)
{
    ASSERT_NO_FATAL_FAILURE(workAndKill(0));
    ASSERT_EQ(run("start"), 0);
    std::vector<std::string> const told = messages("Recover Projects");
    ASSERT_EQ(told.size(), 1u) << readFile(m_folder + "/messages");
    EXPECT_NE(told.front().find("no copy of these could be kept:\n\n" + m_folder + "/Plan.qvx\n"),
              std::string::npos)
        << told.front();
    // Told once.
    fs::remove(m_folder + "/messages");
    ASSERT_EQ(run("start"), 0);
    EXPECT_TRUE(messages("Recover Projects").empty()) << readFile(m_folder + "/messages");
}

} // namespace

int main(int argc, char** argv)
{
    if (char const* const role = std::getenv("QUORVAL_RECOVERY_ROLE"))
        return child(role, argv[0]);
    return runParentTests(argc, argv);
}
