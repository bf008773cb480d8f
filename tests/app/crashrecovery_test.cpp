#include "app/crashrecovery.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "app/crashrecord.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/useridentity.h"
#include "tests/support/readfile.h"

namespace {

namespace fs = boost::filesystem;

// A crash folder and an auto-save folder of their own, with a project file and copies of it.
class Folders {
public:
    Folders()
    {
        char name[] = "/tmp/quorval-crashrecovery-XXXXXX";
        if (::mkdtemp(name) != nullptr)
            m_root = name;
        fs::create_directories(crashes());
        fs::create_directories(autosaves());
    }
    ~Folders()
    {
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
        std::ofstream(path) << "<copy/>";
        return path;
    }
    void record(std::string const& text, std::string const& name = "Quorval-1.crash") const
    {
        std::ofstream(crashes() + "/" + name) << text;
    }

private:
    std::string m_root;
};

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
    int ends[2];
    if (::pipe(ends) != 0)
        return std::string();
    pid_t const child = ::fork();
    if (child == 0) {
        char c = 0;
        ::close(ends[1]);
        (void)::read(ends[0], &c, 1);
        ::_exit(0);
    }
    ::close(ends[0]);
    ProcessIdentity process = currentProcess();
    process.pid = child;
    bool const started = processStarted(child, process.started);
    ::close(ends[1]);
    // Until the system shows it ended ('Z').
    for (int turn = 0; turn < 500; ++turn) {
        std::string const stat = readFile("/proc/" + std::to_string(child) + "/stat");
        std::size_t const close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
            return started ? processIdentityText(process) : std::string();
        ::usleep(10000);
    }
    return std::string();
}

// Reaps the zombies the cases made.
void reapZombies()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

std::string crashWith(std::string const& lines)
{
    return crashrecord::word(crashrecord::kTitle) + crashrecord::line(crashrecord::kVersion, "1.2.3.4") +
           "signal: 11 (SIGSEGV)\nstack:\n./quorval(+0x1234)\n" + lines +
           crashrecord::word(crashrecord::kEnd);
}

std::string killedWith(Folders const& folders, bool alive, bool modified, std::string const& copy)
{
    return crashrecord::runningRecord("1.2.3.4", processText(alive),
                                      {{"Plan-1.qvx", folders.project(), modified, copy},
                                       {"Other-2.qvx", "/elsewhere/Other.qvx", false, ""}});
}

// What `run` answers when no file may grow, as on a full disk: every write of a byte fails.
template <typename Run> auto withFullDisk(Run const& run)
{
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit full = before;
    full.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &full);
    void (*const previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
    auto result = run();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, previous);
    return result;
}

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
    };
    Case const cases[] = {
        {"a crash that kept its copy",
         [](Folders const& f) {
             f.record(crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                                line(kCopy, f.copy("Plan-1.crash1.qvx")) +
                                copiesSummary("1 written, 0 failed", 0)));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "",
         {"Recover Projects"},
         true},
        {"a crash whose copy failed",
         [](Folders const& f) {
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
             bool held = false;
             ::close(createLockFile(wxString::FromUTF8(f.project()), held));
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
             f.record(killedWith(f, false, true, f.autosaves() + "/Plan-1.autosave2.qvx"));
         },
         "",
         "",
         "Plan.qvx",
         {"Recover Projects"},
         true},
        {"a crash whose copy is gone",
         [](Folders const& f) {
             f.record(crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                                line(kCopy, f.autosaves() + "/Plan-1.crash1.qvx") +
                                copiesSummary("1 written, 0 failed", 0)));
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
             std::string const text = crashWith(line(kProject, "Plan-1.qvx") + line(kDocument, f.project()) +
                                                line(kCopy, f.copy("Plan-1.crash1.qvx")) +
                                                copiesSummary("1 written, 0 failed", 0));
             f.record(text.substr(0, text.find("0 failed")));
         },
         "Plan.qvx",
         "Plan-1.crash1.qvx",
         "(unnamed)",
         {"Recover Projects", "Recover Projects"},
         true},
        {"a kill of a project whose file name holds a line break",
         [](Folders const& f) {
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
        {"the record and lock of a killed program its parent has not reaped (a zombie)",
         [](Folders const& f) {
             std::string const zombie = zombieProcessText();
             ASSERT_FALSE(zombie.empty());
             std::ofstream(f.project()) << "<project/>";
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
        Folders const folders;
        ASSERT_FALSE(folders.root().empty());
        c.leave(folders);
        wxString const crashes = wxString::FromUTF8(folders.crashes());
        wxString const autosaves = wxString::FromUTF8(folders.autosaves());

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
        for (wxString const& project : findings.lost)
            lost.push_back(project.empty() ? project : wxFileName(project).GetFullName());
        EXPECT_EQ(join(documents), c.offered);
        EXPECT_EQ(join(kept), c.keptAs);
        EXPECT_EQ(join(lost), c.lost);

        std::vector<std::string> shown;
        MessageBoxHandler const previous =
            setMessageBoxHandler([&shown](wxString const&, wxString const& caption, long, wxWindow*) {
                shown.push_back(caption.utf8_string());
                return static_cast<int>(wxNO);
            });
        EXPECT_EQ(offerRecovery(findings, nullptr, autosaves, nullptr), 0);
        setMessageBoxHandler(previous);
        EXPECT_EQ(shown, c.shown);
        std::string text;
        bool const marked =
            crashrecord::read(folders.crashes() + "/Quorval-1.crash", text) && parse(text).offered;
        EXPECT_EQ(marked, c.marked);
        reapZombies();
        // Nothing is written through a link.
        if (fs::exists(folders.root() + "/elsewhere")) {
            EXPECT_EQ(readFile(folders.root() + "/elsewhere").find(kOffered), std::string::npos);
        }
    }
}

} // namespace
