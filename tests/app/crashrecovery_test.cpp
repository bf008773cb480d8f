/*
 * Runs the recovery that follows a crash or a kill against real files and checks what it offers,
 * what it says and what it leaves on disk. A case builds a temporary folder tree and puts a record
 * in it; prepareRecovery turns the records into findings, and offerRecovery shows them through a
 * message box handler and a document manager that the test supplies. Other tests pass records or
 * copies straight to the functions that word the questions, tell how the program ended, count
 * activities, or find declined copies and remove spent records. Files must be in place before
 * prepareRecovery runs, and the offered mark is read back only after offerRecovery.
 */
#include "app/crashrecovery.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/crashrecord.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "document/useridentity.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/readfile.h"

namespace {

namespace fs = boost::filesystem;

// A crash folder and an auto-save folder of their own, with a project file and copies of it.
class Folders {
public:
    Folders()
    {
        // mkdtemp writes the chosen name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char name[] = "/tmp/quorval-crashrecovery-XXXXXX";
        // The root stays empty if no folder could be made; the tests assert on root() before they
        // leave any record.
        if (::mkdtemp(name) != nullptr)
            m_root = name;
        fs::create_directories(crashes());
        fs::create_directories(autosaves());
    }
    ~Folders()
    {
        // With an error code remove_all reports a failure instead of throwing, and an exception
        // that left a destructor would end the whole test program.
        boost::system::error_code error;
        fs::remove_all(m_root, error);
    }
    std::string root() const { return m_root; }
    std::string crashes() const { return m_root + "/crashes"; }
    std::string autosaves() const { return m_root + "/autosaves"; }
    std::string project() const { return m_root + "/Plan.qvx"; }
    // A copy in the auto-save folder, written after the project.
    std::string copy(std::string const& name) const
    {
        std::string const path = autosaves() + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path goes into a record. The content is a mere placeholder, which is
        // enough wherever nobody counts activities.
        std::ofstream(path) << "<copy/>";
        return path;
    }
    // The default name is the one the tests look for when they check the record afterwards. A
    // second record in the same folder needs a name of its own, because opening the stream empties
    // an existing file.
    void record(std::string const& text, std::string const& name = "Quorval-1.crash") const
    {
        std::ofstream(crashes() + "/" + name) << text;
    }

private:
    std::string m_root;
};

// Both answers carry the pid of the test itself, which surely exists. Only the start moment tells
// the live process from the gone one, so a check that looked at the pid alone would fail the cases
// of a kill.
std::string processText(bool alive)
{
    ProcessIdentity process = currentProcess();
    // The same number, started at another moment: a process that is gone.
    if (!alive)
        ++process.started;
    return processIdentityText(process);
}

// A process of this program's that has ended but that this program has not reaped (a zombie): the identity
// that its record and lock name, taken while it ran.
std::string zombieProcessText()
{
    // The pipe holds the child back: it blocks in read until the parent closes the write end,
    // which gives the parent time to take its identity while it still runs.
    int ends[2];
    if (::pipe(ends) != 0)
        return std::string();
    pid_t const child = ::fork();
    if (child == 0) {
        // The child closes its own write end first, since read sees the end of the pipe only when
        // no write end is left open anywhere. It leaves through _exit, so it neither runs the exit
        // handlers of the test program nor flushes buffers inherited from it.
        char c = 0;
        ::close(ends[1]);
        (void)::read(ends[0], &c, 1);
        ::_exit(0);
    }
    ::close(ends[0]);
    // Starts from the identity of the test's process and replaces the pid and the start moment
    // with the child's; any other part stays as it is on this system.
    ProcessIdentity process = currentProcess();
    process.pid = child;
    // Asked before the write end is closed, while the child is still waiting. If it fails, the
    // function answers with an empty text in the end.
    bool const started = processStarted(child, process.started);
    ::close(ends[1]);
    // Until the system shows it ended ('Z').
    for (int turn = 0; turn < 500; ++turn) {
        std::string const stat = readFile("/proc/" + std::to_string(child) + "/stat");
        // The command name stands in parentheses and may itself hold a closing one, so the last
        // one is sought. In "42 (a) b) Z 1" it is the one after b, and the state letter stands two
        // characters further on.
        std::size_t const close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
            return started ? processIdentityText(process) : std::string();
        ::usleep(10000);
    }
    // Reached when the child has not shown as ended after 500 waits of 10 ms, about five seconds.
    // The caller takes the empty text for a failure.
    return std::string();
}

// Reaps the zombies the cases made.
void reapZombies()
{
    // With WNOHANG the call does not block: it gives 0 while children still run and -1 when there
    // are none, and both end the loop.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

// Puts title, version, signal and a stack of one frame before the given lines and the end word
// after them, so a case spells out only the lines whose effect it checks.
std::string crashWith(std::string const& lines)
{
    return crashrecord::word(crashrecord::kTitle) + crashrecord::line(crashrecord::kVersion, "1.2.3.4") +
           "signal: 11 (SIGSEGV)\nstack:\n./quorval(+0x1234)\n" + lines +
           crashrecord::word(crashrecord::kEnd);
}

// A crash of the program that held Plan.qvx and wrote its copy there.
std::string crashOfPlanWith(Folders const& folders, std::string const& copy)
{
    using namespace crashrecord;
    // This is only text: whether a file lies at the copy's path is up to the caller. That lets
    // cases name a copy that is gone, a folder, or a file in the wrong place.
    return crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, folders.project()) + line(kCopy, copy) +
                     copiesSummary("1 written, 0 failed", 0));
}

// Builds the record a program keeps while it runs; with alive false its process is gone, and the
// same record then tells of a kill. The second project has no unsaved changes and no copy, so it
// must turn up neither among the offered copies nor among the lost projects.
std::string killedWith(Folders const& folders, bool alive, bool modified, std::string const& copy)
{
    return crashrecord::runningRecord("1.2.3.4", processText(alive),
                                      {{"Plan-1.qvx", folders.project(), modified, copy},
                                       {"Other-2.qvx", "/elsewhere/Other.qvx", false, ""}});
}

// What `run` answers when no file may grow, as on a full disk: every write of a byte fails.
template <typename Run> auto withFullDisk(Run const& run)
{
    // The old limit is kept so that it can be put back; the limit holds for the whole process, and
    // later cases need to write their files.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit full = before;
    // Only the soft limit drops to 0. The hard limit stays, because a process without privileges
    // may raise its soft limit again only as far as the hard one.
    full.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &full);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Once the signal is
    // ignored, the write fails with an error instead, which is how a full disk looks to the
    // caller.
    void (*const previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    // The result is held until the limit and the signal handler are restored, so the caller's
    // checks and their output run under normal conditions.
    auto result = run();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    return result;
}

// A copy as a record names it.
EmergencyCopy copyOf(wxString const& document, wxString const& copy, ProgramEnd end = ProgramEnd::Crash,
                     bool autoSaved = false, std::time_t written = 0)
{
    // The values follow the order of the struct's fields, where the end comes after autoSaved and
    // written, unlike in the parameters. The last one, the activity count, starts without a value;
    // tellApart fills it in.
    return {"record", document, copy, autoSaved, written, end, std::nullopt};
}

// The document manager as the offer sees it: the copies it is asked to open are written down, and each
// opens as a document of no project.
class OpenedCopies : public wxDocManager {
public:
    // Passing false skips the manager's own initialization, which this stand-alone recorder does
    // not need.
    OpenedCopies() : wxDocManager(0, false) {}
    wxDocument* CreateDocument(wxString const& path, long) override
    {
        opened.push_back(path);
        // A non-null answer tells the caller that the copy opened. The same member serves for each
        // path, so it belongs to this object and must not be deleted by whoever receives it.
        return &m_document;
    }
    std::vector<wxString> opened;

private:
    wxDocument m_document;
};

// Turns a list into one string that a case can spell as a literal. An empty list gives "", while
// an empty name stays visible: "Plan.qvx" followed by an empty name gives "Plan.qvx, (unnamed)".
std::string join(std::vector<wxString> const& texts)
{
    std::string all;
    for (wxString const& text : texts)
        all += (all.empty() ? "" : ", ") + (text.empty() ? std::string("(unnamed)") : text.utf8_string());
    return all;
}

// For each kind of record a crash or a kill leaves (and what else may lie in the crash folder), what the
// next start offers and says, and whether a later start tells it again.
TEST(CrashRecovery, WhatTheNextStartOffersAndSaysForEachRecord)
{
    using namespace crashrecord;
    struct Case {
        char const* what;
        // Puts the files into the fresh folders just before the start is played. It is a function
        // because the paths are known only once the folders exist.
        std::function<void(Folders const&)> leave;
        // The projects whose copies are offered, and the names the copies are kept under.
        char const* offered;
        char const* keptAs;
        // The projects whose unsaved changes no copy holds.
        char const* lost;
        // The captions of what the start shows.
        std::vector<std::string> shown;
        // Whether the record now says that it was offered.
        bool marked;
        // Whether the folders' file system is full when the start keeps the copies: no file grows.
        bool full = false;
        // The user's answer to the question, and how many copies Yes opens.
        int answer = wxNO;
        int opened = 0;
    };
    // The last three members keep their defaults where a case leaves them out. A crash's copy is
    // expected under the name it already has, while a killed program's auto-save comes back under
    // a crash name: Plan-1.autosave2.qvx as Plan-1.crash1.qvx.
    Case const cases[] = {
        {"a crash that kept its copy",
         [](Folders const& f) {
             // f.copy writes the file and returns its path, so the copy exists before the record
             // that names it.
             f.record(crashOfPlanWith(f, f.copy("Plan-1.crash1.qvx")));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a crash whose copy failed",
         [](Folders const& f) {
             // A failed line takes the place of the copy line. The loss is expected as Plan.qvx,
             // which comes from the document line, and not as Plan-1.qvx, the name in the project
             // and failed lines.
             f.record(crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                                line(kFailed, "Plan-1.qvx") + copiesSummary("0 written, 1 failed", 1)));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a crash whose copies did not finish",
         [](Folders const& f) {
             // The closing line gives a reason instead of counts, so nobody knows whether further
             // projects went without a copy. The unnamed loss stands for that doubt, and it brings
             // a second box beside the question about the copy.
             f.record(crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                                line(kCopy, f.copy("Plan-1.crash1.qvx")) +
                                line(kCopies, "the writer took too long")));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "(unnamed)",
         {"Recover Projects", "Recover Projects"},
         true},
        {"a crash without unsaved changes",
         [](Folders const& f) {
             // Nothing is shown, yet the record still gets its mark, so that a later start need
             // not consider it again.
             f.record(crashWith(line(kProject, "Plan-1.qvx") +
                                copiesSummary("none, no project had unsaved changes", 0)));
         },
         "",
         "",
         "",
         {},
         true},
        {"a kill after an auto-save",
         [](Folders const& f) { f.record(killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx"))); },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a kill before any copy",
         [](Folders const& f) { f.record(killedWith(f, false, true, "")); },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a kill without unsaved changes",
         [](Folders const& f) { f.record(killedWith(f, false, false, "")); },
         "",
         "",
         "",
         {},
         true},
        {"a kill whose project another program holds open",
         [](Folders const& f) {
             std::ofstream(f.project()) << "<project/>";
             // The test's own process takes the lock and goes on running, so the project counts as
             // held. The case relies on the lock file that stays behind, which is why the
             // descriptor can be closed at once.
             bool held = false;
             ::close(createLockFile(wxString::FromUTF8(f.project()), held));
             // The start has to leave this alone: nothing is offered and the record stays
             // unmarked, so the copy remains available to a later start.
             f.record(killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx")));
             // Saved a minute before the copy was written.
             fs::last_write_time(f.project(), fs::last_write_time(f.project()) - 60);
         },
         "",
         "",
         "",
         {},
         false},
        {"a kill with two open projects of one name, each with its copy",
         [](Folders const& f) {
             // Both entries share project name and path and differ only in the copy. The kept
             // names have to be numbered, autosave2 as crash1 and autosave3 as crash2, or the
             // second would take the place of the first.
             f.record(crashrecord::runningRecord(
                 "1.2.3.4", processText(false),
                 {{"Plan-1.qvx", f.project(), true, f.copy("Plan-1.autosave2.qvx")},
                  {"Plan-1.qvx", f.project(), true, f.copy("Plan-1.autosave3.qvx")}}));
         },
         "Plan.qvx, Plan.qvx",
         "Plan-1.crash1.qvx, Plan-1.crash2.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a kill whose copy is gone",
         [](Folders const& f) {
             // The path is put together by hand instead of through f.copy, so the record names a
             // file that was never written.
             f.record(killedWith(f, false, true, f.autosaves() + "/Plan-1.autosave2.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a crash whose copy is gone",
         [](Folders const& f) {
             // The summary still claims that one copy was written. What counts is the file on
             // disk, so the project is expected among the lost ones.
             f.record(crashOfPlanWith(f, f.autosaves() + "/Plan-1.crash1.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a kill after an auto-save, started with a full disk",
         [](Folders const& f) { f.record(killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx"))); },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true,
         true},
        {"a crash record cut inside its last line",
         [](Folders const& f) {
             std::string const text = crashOfPlanWith(f, f.copy("Plan-1.crash1.qvx"));
             // Cuts the text in the middle of the summary, which also drops the end word. The copy
             // line before it is whole, so that copy is offered; the broken summary cannot vouch
             // for the rest, hence the unnamed loss.
             f.record(text.substr(0, text.find("0 failed")));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "(unnamed)",
         {"Recover Projects", "Recover Projects"},
         true},
        {"a kill of a project whose file name holds a line break",
         [](Folders const& f) {
             // Records are made of lines, so a raw line break in a name would split its entry in
             // two. The expected names show that the break has to survive the way into the record
             // and back.
             f.record(crashrecord::runningRecord(
                 "1.2.3.4", processText(false),
                 {{"Pl\nan-1.qvx", f.root() + "/Pl\nan.qvx", true, f.copy("Pl\nan-1.autosave2.qvx")}}));
         },
         "Pl\nan.qvx",
         "Pl\nan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a record offered before",
         [](Folders const& f) {
             // The mark comes after the end word, as something appended to a finished record. The
             // copy still lies in its folder, so the mark alone is what keeps the start silent.
             f.record(crashWith(line(kDocument, f.project()) + line(kCopy, f.copy("Plan-1.crash1.qvx")) +
                                copiesSummary("1 written, 0 failed", 0)) +
                      word(kOffered));
         },
         "",
         "",
         "",
         {},
         true},
        {"a link to a record",
         [](Folders const& f) {
             // The record itself is well formed and its copy exists; only the link in the crash
             // folder makes the start pass it over. The loop below also checks that no mark was
             // written into the file the link leads to.
             std::ofstream(f.root() + "/elsewhere")
                 << crashWith(line(kDocument, f.project()) + line(kCopy, f.copy("Plan-1.crash1.qvx")));
             fs::create_symlink(f.root() + "/elsewhere", f.crashes() + "/Quorval-1.crash");
         },
         "",
         "",
         "",
         {},
         false},
        {"a pipe",
         [](Folders const& f) { ::mkfifo((f.crashes() + "/Quorval-1.crash").c_str(), 0600); },
         "",
         "",
         "",
         {},
         false},
        {"the record of a program that runs",
         [](Folders const& f) { f.record(killedWith(f, true, true, f.copy("Plan-1.autosave2.qvx"))); },
         "",
         "",
         "",
         {},
         false},
        {"a kill after an auto-save, the project's file dated two hours ahead of the copy",
         [](Folders const& f) {
             // The project's date ends up 7200 seconds after the copy's and ahead of the clock.
             // The copy is still offered, since such a date does not prove that the work in it was
             // saved later.
             std::ofstream(f.project()) << "<project/>";
             f.record(killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx")));
             fs::last_write_time(f.project(), fs::last_write_time(f.project()) + 2 * 60 * 60);
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a crash with nine copies, all opened on Yes",
         [](Folders const& f) {
             // The project, document and copy lines of each project stand together, and each copy
             // has to be matched with the document of its own group: P1-1.crash1.qvx with P1.qvx,
             // and so on up to P9.
             std::string lines;
             for (int n = 1; n <= 9; ++n) {
                 std::string const project = "P" + std::to_string(n);
                 lines += line(kProject, project + "-1.qvx") +
                          line(kDocument, f.root() + "/" + project + ".qvx") +
                          line(kCopy, f.copy(project + "-1.crash1.qvx"));
             }
             f.record(crashWith(lines + copiesSummary("9 written, 0 failed", 0)));
         },
         "P1.qvx, P2.qvx, P3.qvx, P4.qvx, P5.qvx, P6.qvx, P7.qvx, P8.qvx, P9.qvx",
         "P1-1.crash1.qvx, P2-1.crash1.qvx, P3-1.crash1.qvx, P4-1.crash1.qvx, P5-1.crash1.qvx, "
         "P6-1.crash1.qvx, P7-1.crash1.qvx, P8-1.crash1.qvx, P9-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true,
         false,
         wxYES,
         9},
        {"a kill whose copy is a link (put at the partial file's name and taken for the copy)",
         [](Folders const& f) {
             // The link leads to an ordinary file, so a check that followed it would find nothing
             // wrong. The link itself has to be refused, and the project then counts as lost.
             std::ofstream(f.root() + "/linked") << "<project/>";
             fs::create_symlink(f.root() + "/linked", f.autosaves() + "/Plan-1.autosave2.qvx");
             f.record(killedWith(f, false, true, f.autosaves() + "/Plan-1.autosave2.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a polite end whose copy is a link",
         [](Folders const& f) {
             std::ofstream(f.root() + "/linked") << "<project/>";
             fs::create_symlink(f.root() + "/linked", f.autosaves() + "/Plan-1.crash1.qvx");
             // Spelled out because crashWith would add a signal and a stack; an ended line stands
             // here instead. The rule about links has to hold for this kind of record too.
             f.record(word(kTitle) + line(kVersion, "1.2.3.4") + line(kEnded, "SIGTERM: asked") +
                      line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                      line(kCopy, f.autosaves() + "/Plan-1.crash1.qvx") +
                      copiesSummary("1 written, 0 failed", 0) + word(kEnd));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a crash whose copy is a folder",
         [](Folders const& f) {
             // Something does exist at the copy's path, so a mere test for existence would accept
             // it; only a regular file counts as a copy.
             fs::create_directories(f.autosaves() + "/Plan-1.crash1.qvx");
             f.record(crashOfPlanWith(f, f.autosaves() + "/Plan-1.crash1.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a crash whose copy lies outside the auto-save folder",
         [](Folders const& f) {
             // This one exists and is a regular file. It is refused for its place alone: a record
             // may not make the program offer files from outside the auto-save folder.
             std::ofstream(f.root() + "/Plan-1.crash1.qvx") << "<copy/>";
             f.record(crashOfPlanWith(f, f.root() + "/Plan-1.crash1.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"the record and lock of a killed program its parent has not reaped (a zombie)",
         [](Folders const& f) {
             // The pid and start moment of a zombie still match what the record says, so comparing
             // identities alone would call it running. Both the record and the lock have to count
             // as left behind for the copy to be offered.
             std::string const zombie = zombieProcessText();
             // The text is parsed and dereferenced below, so an empty one has to end the lambda
             // here.
             ASSERT_FALSE(zombie.empty());
             std::ofstream(f.project()) << "<project/>";
             // Dates the project a minute before the copy, so that the case turns on the zombie
             // and not on the file dates.
             fs::last_write_time(f.project(), fs::last_write_time(f.project()) - 60);
             std::ofstream(f.project() + ".lock") << "owner: someone\n"
                                                  << lockProcessLine(*parseProcessIdentity(zombie));
             f.record(crashrecord::runningRecord(
                 "1.2.3.4", zombie, {{"Plan-1.qvx", f.project(), true, f.copy("Plan-1.autosave2.qvx")}}));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // New folders for each case, removed at the end of its turn, so that no record or numbered
        // copy of one case reaches the next.
        Folders const folders;
        ASSERT_FALSE(folders.root().empty());
        c.leave(folders);
        wxString const crashes = wxString::FromUTF8(folders.crashes());
        wxString const autosaves = wxString::FromUTF8(folders.autosaves());

        // Only prepareRecovery runs on the full disk; offerRecovery and its mark come after the
        // limit is lifted. The expected crash name therefore has to come about without any file
        // growing.
        CrashFindings const findings = c.full
                                           ? withFullDisk([&] { return prepareRecovery(crashes, autosaves); })
                                           : prepareRecovery(crashes, autosaves);
        std::vector<wxString> documents;
        std::vector<wxString> kept;
        for (EmergencyCopy const& copy : findings.copies) {
            documents.push_back(wxFileName(copy.document).GetFullName());
            kept.push_back(wxFileName(copy.copy).GetFullName());
            EXPECT_TRUE(fs::is_regular_file(copy.copy.utf8_string())) << copy.copy;
        }
        std::vector<wxString> lost;
        // An empty document means that the record could not name the loss. It is passed on
        // unchanged, so that join writes it as (unnamed).
        for (LostProject const& project : findings.lost)
            lost.push_back(project.document.empty() ? project.document
                                                    : wxFileName(project.document).GetFullName());
        EXPECT_EQ(join(documents), c.offered);
        EXPECT_EQ(join(kept), c.keptAs);
        EXPECT_EQ(join(lost), c.lost);

        std::vector<std::string> shown;
        // Stands in for the user, so that no dialog waits for a click. A box with Yes and No gets
        // the case's answer, a plain message gets OK, and each caption is noted in the order
        // shown.
        MessageBoxHandler const previous = setMessageBoxHandler(
            [&shown, &c](wxString const&, wxString const& caption, long style, wxWindow*) {
                shown.push_back(caption.utf8_string());
                return static_cast<int>((style & wxYES_NO) != 0 ? c.answer : wxOK);
            });
        OpenedCopies opening;
        // The default answer is No, so most cases expect 0 here; on Yes the returned number has to
        // agree with the paths that reached the document manager.
        EXPECT_EQ(offerRecovery(findings, &opening, autosaves, nullptr), c.opened);
        EXPECT_EQ(opening.opened.size(), static_cast<std::size_t>(c.opened));
        // The handler refers to locals of this turn of the loop, so it has to be taken down before
        // they go out of scope.
        setMessageBoxHandler(previous);
        EXPECT_EQ(shown, c.shown);
        std::string text;
        // A file that cannot be read as a record counts as unmarked, because parse is then never
        // reached.
        bool const marked =
            crashrecord::read(folders.crashes() + "/Quorval-1.crash", text) && parse(text).offered;
        EXPECT_EQ(marked, c.marked);
        // Comes after the recovery on purpose: once reaped, the child would no longer be a zombie
        // and its case would test an ordinary dead process.
        reapZombies();
        // Nothing is written through a link.
        if (fs::exists(folders.root() + "/elsewhere")) {
            EXPECT_EQ(readFile(folders.root() + "/elsewhere").find(kOffered), std::string::npos);
        }
    }
}

// How the program ended, as each kind of record tells it, and the words the next start has for it: a polite
// end is never called a crash. Copies of several ends say each how the program ended, and two copies of one
// project are told apart by how many activities they hold.
TEST(CrashRecovery, TheNextStartSaysHowTheProgramEnded)
{
    using namespace crashrecord;
    std::string const head = word(kTitle) + line(kVersion, "1.2.3.4");
    // The question and lost members are only the beginnings of the messages, so a case may stop as
    // soon as the wording is told apart.
    struct Case {
        char const* what;
        std::string record;
        ProgramEnd end;
        char const* question;
        char const* lost;
    };
    // The records with an ended line differ in its text alone. SIGTERM and SIGINT lead to
    // AskedToEnd, SIGHUP and the end of the session to SessionEnded, the lost connection to
    // DisplayLost.
    Case const cases[] = {
        {"a crash", head + "signal: 11 (SIGSEGV)\n" + word(kEnd), ProgramEnd::Crash,
         "Quorval ended unexpectedly while projects had unsaved changes. Copies of them were saved:",
         "Quorval ended unexpectedly, and no copy of these could be kept:"},
        {"a kill", runningRecord("1.2.3.4", "1 2 3", {}), ProgramEnd::Stopped,
         "Quorval was stopped without warning (killed, or the computer lost power) while projects had "
         "unsaved "
         "changes.",
         "Quorval was stopped without warning (killed, or the computer lost power), and no copy"},
        {"kill -TERM", head + line(kEnded, "SIGTERM: the system asked the program to end") + word(kEnd),
         ProgramEnd::AskedToEnd, "Quorval was asked to end while projects had unsaved changes.",
         "Quorval was asked to end, and no copy"},
        {"Ctrl+C in the terminal",
         head + line(kEnded, "SIGINT: the user asked the program to end") + word(kEnd),
         ProgramEnd::AskedToEnd, "Quorval was asked to end while", "Quorval was asked to end, and"},
        {"kill -HUP",
         head + line(kEnded, "SIGHUP: the session or terminal of the program ended") + word(kEnd),
         ProgramEnd::SessionEnded, "Quorval ended with the session while projects had unsaved changes.",
         "Quorval ended with the session, and no copy"},
        {"the end of the session", head + line(kEnded, "the session ended") + word(kEnd),
         ProgramEnd::SessionEnded, "Quorval ended with the session while",
         "Quorval ended with the session, and"},
        {"a lost display", head + line(kEnded, "the connection to the display was lost") + word(kEnd),
         ProgramEnd::DisplayLost, "Quorval lost its display while projects had unsaved changes.",
         "Quorval lost its display, and no copy"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(programEndOf(parse(c.record)), c.end);
        // The wording is checked with the expected end and not with the parsed one, so a fault in
        // reading the record does not also show up as a fault in the text.
        wxString const question = emergencyCopiesQuestion(
            {copyOf("/home/u/Plan.qvx", "/home/u/autosaves/Plan-1.crash1.qvx", c.end)});
        EXPECT_TRUE(question.StartsWith(wxString::FromUTF8(c.question))) << question;
        wxString const lost = lostCopiesMessage({{"/home/u/Plan.qvx", c.end}}, "/home/u/autosaves");
        EXPECT_TRUE(lost.StartsWith(wxString::FromUTF8(c.lost))) << lost;
        // Works both ways: a crash has to be called unexpected, and no other end may be.
        EXPECT_EQ(c.end == ProgramEnd::Crash, question.Contains("unexpectedly")) << question;
    }

    // Two ends: each copy and each lost project says which was its.
    wxString const question =
        emergencyCopiesQuestion({copyOf("/home/u/Plan.qvx", "/home/u/autosaves/Plan-1.crash1.qvx",
                                        ProgramEnd::AskedToEnd, false, 1700000000),
                                 copyOf("/home/u/Road.qvx", "/home/u/autosaves/Road-2.crash1.qvx",
                                        ProgramEnd::Stopped, true, 1700000000)});
    EXPECT_TRUE(question.StartsWith("Quorval ended more than once while projects had unsaved changes."))
        << question;
    // The line break in the expected text shows that the line stops after the reason: this copy
    // was written at the end itself, so there are no later changes to warn about.
    EXPECT_TRUE(question.Contains(", when Quorval was asked to end\n")) << question;
    // This copy is marked as an auto-save, so its line goes on to say that later changes are not
    // in it.
    EXPECT_TRUE(question.Contains(", when Quorval was stopped without warning (killed, or the computer lost "
                                  "power): changes made after that are not in it\n"))
        << question;
    wxString const lost = lostCopiesMessage(
        {{"/home/u/Plan.qvx", ProgramEnd::Crash}, {"/home/u/Road.qvx", ProgramEnd::SessionEnded}},
        "/home/u/autosaves");
    EXPECT_TRUE(lost.StartsWith("Quorval ended more than once, and no copy of these could be kept:")) << lost;
    EXPECT_TRUE(lost.Contains("/home/u/Road.qvx (when Quorval ended with the session)\n")) << lost;
}

// Two copies of one project (a recovered project beside its file, two new projects of one title) are told
// apart by their activities; a copy whose project no other copy shares says nothing more.
TEST(CrashRecovery, TwoCopiesOfOneProjectAreToldApart)
{
    Folders const folders;
    ASSERT_FALSE(folders.root().empty());
    auto const write = [&folders](std::string const& name, int activities) {
        // A real project is built and serialized here, because the number of activities has to be
        // read from the file; the placeholder that Folders::copy writes holds none.
        ProjectManager project;
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (int n = 1; n <= activities; ++n)
            storepoint->activityManager()->createActivity(
                Activity(wxString::Format("A%d", n), schedule::Days));
        std::string const path = folders.autosaves() + "/" + name;
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this lambda
        // has to return the path.
        EXPECT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false));
        return wxString::FromUTF8(path);
    };
    // The first two share the document Garage and hold 3 and 1 activities. Road stands alone, so
    // its 2 activities should not be counted.
    std::vector<EmergencyCopy> copies{copyOf("Garage", write("Garage-n1.crash1.qvx", 3)),
                                      copyOf("Garage", write("Garage-n2.crash1.qvx", 1)),
                                      copyOf("/home/u/Road.qvx", write("Road-1.crash1.qvx", 2))};
    // Fills in the counts in place, so it has to run before the question is worded.
    tellApart(copies);
    EXPECT_EQ(copies[0].activities, std::optional<std::size_t>(3));
    EXPECT_EQ(copies[1].activities, std::optional<std::size_t>(1));
    EXPECT_EQ(copies[2].activities, std::nullopt);
    wxString const question = emergencyCopiesQuestion(copies);
    EXPECT_TRUE(question.Contains("Garage, 3 activities\n    saved as ")) << question;
    // One activity takes the singular; the line break right after it shows that the count closes
    // the line.
    EXPECT_TRUE(question.Contains("Garage, 1 activity\n    saved as ")) << question;
    EXPECT_TRUE(question.Contains("/home/u/Road.qvx\n    saved as ")) << question;
    // Of projects never saved only the newest few keep their copies, and the question says so; where every
    // copy is of a saved project it promises them all until their work is saved.
    wxString const ofNew = emergencyCopiesQuestion(
        {copies[2], copyOf("unnamed1", "/home/u/autosaves/unnamed1-n5e6f7a8b.crash1.qvx")});
    // unnamed1 is a bare title without a folder and counts as never saved, while Road has a full
    // path. One such copy among saved ones is enough to bring in this sentence.
    EXPECT_TRUE(ofNew.Contains("of projects never saved, only the copies of the newest 3 stay")) << ofNew;
    wxString const ofSaved = emergencyCopiesQuestion({copies[2]});
    EXPECT_FALSE(ofSaved.Contains("never saved")) << ofSaved;
    EXPECT_TRUE(ofSaved.Contains("until their work is saved; use File > Save As")) << ofSaved;
}

// What each copy of the crash folder's records stands for, by file name: a crash's copies, a polite end's,
// and the copy a start kept of a killed program's auto-save.
TEST(CrashRecovery, TheRecordsTellHowEachCopyCameAbout)
{
    using namespace crashrecord;
    Folders const folders;
    ASSERT_FALSE(folders.root().empty());
    folders.record(crashWith(line(kDocument, folders.project()) +
                             line(kCopy, folders.copy("Plan-1.crash1.qvx")) +
                             copiesSummary("1 written, 0 failed", 0)),
                   "Quorval-1.crash");
    // The second record needs its own file name to lie beside the first, and its copy takes the
    // number crash2.
    folders.record(word(kTitle) + line(kEnded, "SIGTERM: the system asked the program to end") +
                       line(kDocument, folders.project()) + line(kCopy, folders.copy("Plan-1.crash2.qvx")) +
                       copiesSummary("1 written, 0 failed", 0) + word(kEnd),
                   "Quorval-2.crash");
    folders.record(killedWith(folders, false, true, folders.copy("Plan-1.autosave4.qvx")), "Quorval-3.crash");
    // This call keeps the killed program's auto-save under a new name and notes that name in the
    // record, so endsOfCopies, which is given only the crash folder, has to come after it.
    CrashFindings findings =
        prepareRecovery(wxString::FromUTF8(folders.crashes()), wxString::FromUTF8(folders.autosaves()));
    ASSERT_EQ(findings.copies.size(), 3u);
    std::map<wxString, ProgramEnd> const ends = endsOfCopies(wxString::FromUTF8(folders.crashes()));
    // Three copies were offered but four names are known, because the auto-save and the copy kept
    // of it both count. The kept one is crash3, since crash1 and crash2 are already taken by the
    // other records.
    std::map<wxString, ProgramEnd> const expected{{"Plan-1.crash1.qvx", ProgramEnd::Crash},
                                                  {"Plan-1.crash2.qvx", ProgramEnd::AskedToEnd},
                                                  {"Plan-1.autosave4.qvx", ProgramEnd::Stopped},
                                                  {"Plan-1.crash3.qvx", ProgramEnd::Stopped}};
    EXPECT_EQ(ends, expected);
}

// For each record the crash folder may hold, which copies of the project Plan-1.qvx it names that count as
// declined (a start offered them, and they are the program's own copies in the auto-save folder), and
// whether the record goes once those copies are gone.
TEST(CrashRecovery, DeclinedCopiesAndTheRecordsThatGoWithThem)
{
    using namespace crashrecord;
    struct Case {
        char const* what;
        // Returns the text of the record and, on the way, writes the copies that it names.
        std::function<std::string(Folders const&)> record;
        bool offered;
        // The copies counted as declined, by file name.
        std::set<std::string> declined;
        // Whether the record goes once they are removed.
        bool goes;
    };
    Case const cases[] = {
        {"a kill with its auto-save and the copy a start kept of it",
         [](Folders const& f) {
             // The kept line follows the running record, as an earlier start would have left it.
             // Both files hold work that was offered, so both count as declined and the record
             // goes only with them.
             return killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx")) +
                    line(kKept, f.copy("Plan-1.crash1.qvx"));
         },
         true,
         {"Plan-1.autosave2.qvx", "Plan-1.crash1.qvx"},
         true},
        {"the same, not offered yet",
         [](Folders const& f) {
             // Without the offered mark the user has not been asked yet, so nothing can count as
             // declined and the record has to stay.
             return killedWith(f, false, true, f.copy("Plan-1.autosave2.qvx")) +
                    line(kKept, f.copy("Plan-1.crash1.qvx"));
         },
         false,
         {},
         false},
        {"a record its running program keeps",
         [](Folders const& f) { return killedWith(f, true, true, f.copy("Plan-1.autosave2.qvx")); },
         true,
         {},
         false},
        {"a crash with its copy",
         [](Folders const& f) { return crashOfPlanWith(f, f.copy("Plan-1.crash2.qvx")); },
         true,
         {"Plan-1.crash2.qvx"},
         true},
        {"a crash that named no copy",
         [](Folders const&) {
             // Stays although it was offered and has no copy left to wait for: it still tells of a
             // crash. The next case shows that a kill's record without a copy does go.
             return crashWith(line(kProject, "Plan-1.qvx") +
                              copiesSummary("none, no project had unsaved changes", 0));
         },
         true,
         {},
         false},
        {"a kill that named no copy",
         [](Folders const& f) { return killedWith(f, false, false, ""); },
         true,
         {},
         true},
        {"a kill whose copy is gone",
         [](Folders const& f) { return killedWith(f, false, true, f.autosaves() + "/Plan-1.autosave3.qvx"); },
         true,
         {},
         true},
        {"a copy of Plan and one of another project",
         [](Folders const& f) {
             // The question is only about Plan, so the copy of Other is neither listed nor
             // removed. As that file still exists, the record has to stay for it.
             return runningRecord(
                 "1.2.3.4", processText(false),
                 {{"Plan-1.qvx", f.project(), true, f.copy("Plan-1.autosave2.qvx")},
                  {"Other-2.qvx", "/elsewhere/Other.qvx", true, f.copy("Other-2.autosave1.qvx")}});
         },
         true,
         {"Plan-1.autosave2.qvx"},
         false},
        {"a file named like a copy outside the auto-save folder",
         [](Folders const& f) {
             // The name fits the pattern of a copy, but the file is not in the auto-save folder.
             // Listing it would get it deleted in the loop below, so the name alone must not be
             // enough.
             std::string const elsewhere = f.root() + "/Plan-1.crash5.qvx";
             std::ofstream(elsewhere) << "the user's own file";
             return crashOfPlanWith(f, elsewhere);
         },
         true,
         {},
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Folders const folders;
        ASSERT_FALSE(folders.root().empty());
        // Appends the mark by hand instead of playing a start, so that these cases depend only on
        // what the record says.
        folders.record(c.record(folders) + (c.offered ? word(kOffered) : std::string()));
        wxString const crashes = wxString::FromUTF8(folders.crashes());
        std::vector<wxString> const declined =
            offeredCopiesOf(crashes, wxString::FromUTF8(folders.autosaves()), "Plan-1.qvx",
                            wxString::FromUTF8(folders.project()));
        std::set<std::string> names;
        // Removes what was listed, as declining would, before removeSpentRecords runs; that
        // function judges a record by which of its copies are still there.
        for (wxString const& copy : declined) {
            names.insert(wxFileName(copy).GetFullName().utf8_string());
            fs::remove(copy.utf8_string());
        }
        EXPECT_EQ(names, c.declined);
        // Each folder holds a single record, so the number removed is 1 or 0; the next line checks
        // the same on disk.
        EXPECT_EQ(removeSpentRecords(crashes), c.goes ? 1u : 0u);
        EXPECT_EQ(fs::exists(folders.crashes() + "/Quorval-1.crash"), !c.goes);
    }
}

} // namespace
