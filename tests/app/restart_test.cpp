// The real application started, used and exited, then started again in the same home folder, as a user's
// days with it go: each start is a child process of this test running the application's own start-up, event
// loop and exit. At start-up the dashboard stands in front of the main window, and the projects opened on
// one day are in File > Recent Projects on the next.
//
//   restart_tests                                  the tests
//   restart_tests --child REPORT [PROJECT...]      one day: start, report, open the projects, File > Exit
//   restart_tests --child REPORT --kill PROJECT... the same day, killed after opening instead of exiting
//   restart_tests --child REPORT --open-recent     a day that opens the first recent project on the dashboard

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "applicationmain.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "model/storepoint.h"
#include "tests/support/choosefile.h"
#include "tests/support/wxasserts.h"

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

std::string g_program;
std::string g_home;

// ---- One day with the application (the child)

bool g_childFailed = false;

void childAssert(wxString const& file, int line, wxString const&, wxString const& cond, wxString const& msg)
{
    std::fprintf(stderr, "wx assertion failed at %s:%d: %s %s\n", file.utf8_string().c_str(), line,
                 cond.utf8_string().c_str(), msg.utf8_string().c_str());
    g_childFailed = true;
}

void settle(int turns)
{
    for (int turn = 0; turn < turns; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// The top-level windows of the display from the bottom of the stack to the top, as the X server keeps them.
std::vector<Window> stackingOrder()
{
    Display* const display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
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

// The window of the X server that shows the toolkit's window, or of the frame a window manager put round it.
long stackPlace(wxWindow* window, std::vector<Window> const& order)
{
    GdkWindow* const gdk = gtk_widget_get_window(window->GetHandle());
    if (gdk == nullptr)
        return -1;
    Display* const display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Window own = gdk_x11_window_get_xid(gdk);
    for (;;) {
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
        if (parent == 0 || parent == root)
            return -1;
        own = parent;
    }
}

void sendToMainFrame(int id)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

// Double-clicks the first project of the dashboard's recent list, as a user opens it, and reports the path
// of each project then open.
void openFirstRecentProject(QuorvalApp& app, std::ostream& report)
{
    wxListView* const list = app.m_dashboard->m_recentList;
    wxRect row;
    if (list->GetItemCount() == 0 || !list->GetItemRect(0, row)) {
        report << "no recent project to open\n";
        return;
    }
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(row.GetPosition() + wxPoint(row.width / 4, row.height / 2)));
    settle(5);
    mouse.MouseDblClick();
    settle(50);
    for (wxDocument* document : app.m_docManager->GetDocumentsVector())
        report << "document " << document->GetFilename().utf8_string() << "\n";
}

int child(std::string const& reportPath, std::vector<std::string> projects, char* program)
{
    bool const killed = !projects.empty() && projects.front() == "--kill";
    if (killed)
        projects.erase(projects.begin());
    bool const openRecent = !projects.empty() && projects.front() == "--open-recent";
    if (openRecent)
        projects.erase(projects.begin());
    wxApp::SetInstance(new QuorvalApp);
    // The application opens its first argument as a project: it sees only its own name.
    int argc = 1;
    char* argv[] = {program, nullptr};
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::fprintf(stderr, "could not initialise the GUI toolkit (is an X server running?)\n");
        return 1;
    }
    wxSetAssertHandler(childAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    QuorvalApp& app = wxGetApp();
    if (!app.OnInit()) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    std::ofstream report(reportPath);
    app.CallAfter([&] {
        // Until both windows are on the display, or a good while: a window manager maps them in its own time.
        for (int turn = 0; turn < 300; ++turn) {
            Dashboard* const dashboard = app.m_dashboard.get();
            if (dashboard != nullptr && dashboard->IsShown() &&
                gtk_widget_get_mapped(dashboard->GetHandle()) &&
                gtk_widget_get_mapped(app.m_mainFrame->GetHandle()))
                break;
            settle(1);
        }
        settle(20);
        // What the start shows: the dashboard in front of the main window, the recent projects in the menu.
        std::vector<Window> const order = stackingOrder();
        long const frame = stackPlace(app.m_mainFrame, order);
        long const dashboard = stackPlace(app.m_dashboard.get(), order);
        report << "shown " << (app.m_dashboard->IsShown() ? 1 : 0) << "\n";
        report << "stack " << frame << " " << dashboard << "\n";
        for (wxMenuItem* item : app.m_mainFrame->m_recentMenu->GetMenuItems())
            report << "menu " << item->GetItemLabelText().utf8_string() << "\n";
        wxFileHistory* const history = app.m_docManager->GetFileHistory();
        for (std::size_t n = 0; n < history->GetCount(); ++n)
            report << "history " << history->GetHistoryFile(n).utf8_string() << "\n";
        report.flush();
        if (openRecent)
            openFirstRecentProject(app, report);
        // The day's work: File > Open, one project after the other; then File > Exit.
        for (std::string const& project : projects) {
            wxTEST_DIALOG(sendToMainFrame(wxID_OPEN), ChooseFile(wxString::FromUTF8(project)));
            settle(5);
        }
        report << "opened " << app.m_docManager->GetDocumentsVector().size() << "\n";
        report.flush();
        // The day ends as a crash or a power cut ends it: nothing of the program's own exit runs.
        if (killed)
            ::kill(::getpid(), SIGKILL);
        sendToMainFrame(wxID_EXIT);
    });
    int const loop = app.OnRun();
    int const exit = app.OnExit();
    report << "exit " << loop << " " << exit << "\n";
    return g_childFailed || exit != 0 ? 1 : 0;
}

// ---- The tests (the parent)

struct Day {
    int status = -1;
    std::vector<std::string> lines;

    std::vector<std::string> values(std::string const& key) const
    {
        std::vector<std::string> found;
        for (std::string const& line : lines) {
            if (line.compare(0, key.size() + 1, key + " ") == 0)
                found.push_back(line.substr(key.size() + 1));
        }
        return found;
    }
};

// A window manager for a display of the day's own, where one is installed.
std::string windowManager()
{
    for (char const* candidate : {"/usr/bin/openbox"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return std::string();
}

// Runs one day of the application in the test's home folder and reads its report. With a window manager the
// day runs on a display of its own, where that window manager puts the windows on the screen.
Day runDay(std::vector<std::string> const& projects, std::string const& manager = std::string(),
           bool killed = false)
{
    std::string const report = g_home + "/day-report.txt";
    fs::remove(report);
    std::vector<std::string> arguments;
    if (!manager.empty()) {
        arguments = {"/usr/bin/xvfb-run",
                     "-a",
                     "-s",
                     "-screen 0 1280x1024x24",
                     "/bin/sh",
                     "-c",
                     "\"$0\" & sleep 1; shift; exec \"$@\"",
                     manager,
                     "--"};
    }
    arguments.insert(arguments.end(), {g_program, "--child", report});
    if (killed)
        arguments.push_back("--kill");
    arguments.insert(arguments.end(), projects.begin(), projects.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    Day day;
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return day;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return day;
    day.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);)
        day.lines.push_back(line);
    return day;
}

// A small project saved at the path.
std::string writeProjectAt(std::string const& path)
{
    ProjectManager project;
    project.m_title = fs::path(path).filename().string();
    auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
    (void)storepoint;
    EXPECT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false)) << path;
    return path;
}

// A small project saved where the user keeps projects.
std::string writeProject(std::string const& name)
{
    return writeProjectAt(g_home + "/Documents/Schedules/" + name);
}

void expectDashboardInFront(Day const& day)
{
    ASSERT_EQ(day.status, 0) << "the day did not end cleanly";
    ASSERT_EQ(day.values("shown"), std::vector<std::string>{"1"});
    std::vector<std::string> const stack = day.values("stack");
    ASSERT_EQ(stack.size(), 1u);
    long frame = -1, dashboard = -1;
    std::sscanf(stack.front().c_str(), "%ld %ld", &frame, &dashboard);
    ASSERT_GE(frame, 0) << "the main window is not on the display";
    ASSERT_GE(dashboard, 0) << "the dashboard is not on the display";
    EXPECT_GT(dashboard, frame) << "the dashboard opens behind the main window";
}

TEST(Restart, AtStartUpTheDashboardStandsInFrontOfTheMainWindow)
{
    expectDashboardInFront(runDay({}));
}

// A window manager asks the toolkit to wait for the size of a window's frame before it shows the window: the
// main window then comes on the screen later than it asked to.
TEST(Restart, AtStartUpUnderAWindowManagerTheDashboardStandsInFrontOfTheMainWindow)
{
    std::string const manager = windowManager();
    if (manager.empty())
        GTEST_SKIP() << "no window manager installed (scripts/setup installs openbox)";
    expectDashboardInFront(runDay({}, manager));
}

TEST(Restart, TheProjectsOpenedOnOneDayAreInRecentProjectsOnTheNext)
{
    fs::create_directories(g_home + "/Documents/Schedules");
    std::vector<std::string> const projects = {writeProject("Harbour.qvx"), writeProject("Bridge.qvx"),
                                               writeProject("Tunnel.qvx")};
    // Three projects opened with File > Open, one after the other, then File > Exit.
    Day const day = runDay(projects);
    ASSERT_EQ(day.status, 0) << "the day did not end cleanly";
    EXPECT_EQ(day.values("opened"), std::vector<std::string>{"3"});

    // The next start: the three projects, the last opened first, in the menu and in the history.
    Day const next = runDay({});
    ASSERT_EQ(next.status, 0);
    std::vector<std::string> const history = next.values("history");
    ASSERT_GE(history.size(), 3u) << "File > Recent Projects is empty after a restart";
    EXPECT_EQ(history[0], projects[2]);
    EXPECT_EQ(history[1], projects[1]);
    EXPECT_EQ(history[2], projects[0]);
    std::vector<std::string> const menu = next.values("menu");
    ASSERT_GE(menu.size(), 3u);
    EXPECT_NE(menu[0].find("Tunnel.qvx"), std::string::npos) << menu[0];
    EXPECT_NE(menu[1].find("Bridge.qvx"), std::string::npos) << menu[1];
    EXPECT_NE(menu[2].find("Harbour.qvx"), std::string::npos) << menu[2];
}

// A home folder of the test's own for the days of one test, which start in it as on a new computer.
class FreshHome {
public:
    FreshHome()
    {
        std::string pattern = g_home + "/home-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_home = pattern;
        ::setenv("HOME", m_home.c_str(), 1);
    }
    ~FreshHome() { ::setenv("HOME", g_home.c_str(), 1); }
    std::string const& path() const { return m_home; }

private:
    std::string m_home;
};

TEST(Restart, TheProjectOpenedBeforeAKillIsInRecentProjectsOnceEachByItsFullPath)
{
    FreshHome const home;
    ASSERT_FALSE(home.path().empty());
    // The first start copies the samples into the schedules folder; the user opens the copy of one, then the
    // program is killed.
    std::string const samples = home.path() + "/Documents/Schedules/Samples/";
    std::string const construction = samples + "Construction.qvx";
    Day const day = runDay({construction}, std::string(), true);
    EXPECT_EQ(day.values("opened"), std::vector<std::string>{"1"});
    ASSERT_EQ(day.status, 128 + SIGKILL);

    // The next start lists the project opened last first, each sample once (the user's copies, which are the
    // ones File > Open shows), and the menu names every entry by its full path.
    Day const next = runDay({});
    ASSERT_EQ(next.status, 0);
    std::vector<std::string> const history = next.values("history");
    ASSERT_FALSE(history.empty()) << "the list was lost with the killed program";
    EXPECT_EQ(history.front(), construction);
    std::vector<std::string> names;
    for (std::string const& entry : history) {
        EXPECT_EQ(entry.rfind(samples, 0), 0u) << entry;
        names.push_back(fs::path(entry).filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a sample is listed twice";
    std::vector<std::string> const menu = next.values("menu");
    ASSERT_EQ(menu.size(), history.size());
    for (std::size_t n = 0; n < menu.size(); ++n)
        EXPECT_NE(menu[n].find(history[n]), std::string::npos) << menu[n];
}

// A folder's name is the user's to choose: one literally named "$HOME" is listed, shown and opened as it is
// named, never as the folder that the environment names.
TEST(Restart, AProjectInAFolderNamedLikeAnEnvironmentVariableOpensFromTheRecentListAsItIsNamed)
{
    FreshHome const home;
    ASSERT_FALSE(home.path().empty());
    std::string const schedules = home.path() + "/Documents/Schedules";
    fs::create_directories(schedules + "/$HOME");
    std::string const project = writeProjectAt(schedules + "/$HOME/Plan.qvx");
    // The file that the name would stand for with the variable put in: it must stay untouched.
    fs::create_directories(schedules + home.path());
    std::string const other = writeProjectAt(schedules + home.path() + "/Plan.qvx");
    Day const day = runDay({project});
    ASSERT_EQ(day.status, 0) << "the day did not end cleanly";

    Day const next = runDay({"--open-recent"});
    ASSERT_EQ(next.status, 0);
    std::vector<std::string> const history = next.values("history");
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front(), project);
    std::vector<std::string> const menu = next.values("menu");
    ASSERT_FALSE(menu.empty());
    EXPECT_NE(menu.front().find(project), std::string::npos) << menu.front();
    EXPECT_EQ(next.values("document"), std::vector<std::string>{project});
    EXPECT_FALSE(fs::exists(other + ".lock"));
}

} // namespace

int main(int argc, char** argv)
{
    g_program = fs::canonical(fs::path(argv[0])).string();
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return child(argv[2], std::vector<std::string>(argv + 3, argv + argc), argv[0]);

    ::testing::InitGoogleTest(&argc, argv);
    g_home = makeTestHome("/tmp/quorval-restart-XXXXXX", {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                           "XDG_CONFIG_DIRS", "XDG_DOCUMENTS_DIR"});
    if (g_home.empty())
        return 1;
    wxApp::SetInstance(new wxApp);
    int status = 1;
    {
        wxInitializer init(argc, argv);
        if (!init.IsOk()) {
            std::fprintf(stderr, "could not initialise the GUI toolkit (is an X server running?)\n");
            return 1;
        }
        wxSetAssertHandler(failTestOnWxAssert);
        status = RUN_ALL_TESTS();
    }
    boost::system::error_code error;
    fs::remove_all(g_home, error);
    return status;
}
