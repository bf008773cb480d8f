/*
 * Checks crash reports from the choice of files on disk to the bytes a server receives. One test
 * calls the selection functions directly on temporary folders. The rest use a fixture that points
 * a report at a local HTTP server, adds files to it, calls submit() and then looks at the captured
 * request, the log and what is left on disk. The server's reply or silence, the limits and the
 * progress callback have to be set before submit(), which runs the whole exchange before it
 * returns.
 */
#include "app/quorvalcrashreport.h"

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/log.h>

#include "app/sendreport.h"

#include "tests/support/httptestserver.h"
#include "tests/support/logcapture.h"
#include "tests/support/uploadedzip.h"

namespace fs = boost::filesystem;

namespace {

// Owns a fresh directory for as long as it lives, so files written through file() need no clean-up
// of their own. It must not be copied: the copy would name the same directory, and the first of
// the two to go would remove it for both.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the random part over the six X characters in place, so this has to be a
        // writable array and not a pointer to a literal.
        char name[] = "/tmp/quorval-report-test-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~TempFolder()
    {
        // The overload with an error code keeps remove_all from throwing out of the destructor,
        // which would end the test program.
        boost::system::error_code error;
        fs::remove_all(m_path, error);
    }
    std::string const& path() const { return m_path; }
    // A file written at the given time (seconds since 1970).
    std::string file(std::string const& name, std::string const& text, std::time_t when = 1'600'000'000) const
    {
        std::string const full = m_path + "/" + name;
        // The unnamed stream is closed at the end of this statement. The text is therefore on disk
        // before utime runs; a later flush would set the modification time back to the present.
        std::ofstream(full, std::ios::binary) << text;
        struct utimbuf times {
            when, when
        };
        ::utime(full.c_str(), &times);
        return full;
    }

private:
    std::string m_path;
};

// Drops the folder, whose name is random, and keeps the order, so that a test can compare the
// result with fixed names.
std::vector<std::string> names(std::vector<fs::path> const& paths)
{
    std::vector<std::string> out;
    for (fs::path const& path : paths)
        out.push_back(path.filename().string());
    return out;
}

TEST(ReportSelectionTest, TakesTheNewestFilesOfThisProgramOnly)
{
    TempFolder logs;
    // The index goes into the time, the name's clock and its last number alike: i = 7 gives
    // "...120007.47" at 1'600'000'007. With eight files and a limit of six, the two oldest (0 and
    // 1) must fall out.
    for (int i = 0; i < 8; ++i)
        logs.file("quorval.host.user.log.INFO.20240101-12000" + std::to_string(i) + ".4" + std::to_string(i),
                  "x", 1'600'000'000 + i);
    // These three are far newer than the INFO logs and would lead the list if age alone decided.
    // Each fails on its name: another severity, the short name without host and time, another
    // program.
    logs.file("quorval.host.user.log.WARNING.20240101-120009.49", "x", 1'700'000'000);
    logs.file("quorval.INFO", "x", 1'700'000'000);
    logs.file("otherprogram.host.user.log.INFO.20240101-120009.50", "x", 1'700'000'000);
    ReportSources sources;
    sources.logFolder = logs.path();
    sources.programName = "quorval";
    std::vector<std::string> const newest = names(mostRecentLogs(sources, 6));
    EXPECT_EQ(newest, (std::vector<std::string>{"quorval.host.user.log.INFO.20240101-120007.47",
                                                "quorval.host.user.log.INFO.20240101-120006.46",
                                                "quorval.host.user.log.INFO.20240101-120005.45",
                                                "quorval.host.user.log.INFO.20240101-120004.44",
                                                "quorval.host.user.log.INFO.20240101-120003.43",
                                                "quorval.host.user.log.INFO.20240101-120002.42"}));

    TempFolder crashes;
    crashes.file("Quorval-20240101-120000-1.crash", "a", 1'600'000'000);
    crashes.file("Quorval-20240101-120000-2.crash", "b", 1'600'000'000);
    // Again newer than the wanted files, but one has the wrong beginning and the other the wrong
    // extension.
    crashes.file("Other-20240101.crash", "c", 1'700'000'000);
    crashes.file("Quorval-20240101.txt", "d", 1'700'000'000);
    sources.crashFolder = crashes.path();
    // Files of the same second come by name.
    EXPECT_EQ(
        names(mostRecentCrashLogs(sources, 6)),
        (std::vector<std::string>{"Quorval-20240101-120000-1.crash", "Quorval-20240101-120000-2.crash"}));

    // Missing folders and an unset folder give nothing, without throwing.
    sources.autosaveFolder = crashes.path() + "/missing";
    EXPECT_TRUE(mostRecentAutosaves(sources, 3).empty());
    // The folder itself still holds its logs; only the setting is emptied, so the result must come
    // from the setting.
    sources.logFolder.clear();
    EXPECT_TRUE(mostRecentLogs(sources, 6).empty());
}

// Gives each test its own server and auto-save folder. Reports are made by report() and held by
// the test body, so they are gone before these members are destroyed.
class ReportUploadTest : public ::testing::Test {
protected:
    // Overrides the settings that would otherwise lead out of the test. The log and crash folders
    // keep what the constructor gave them until a test replaces them. The total limit of five
    // seconds keeps a hanging exchange from blocking the run; tests that need other limits set
    // them on the result.
    std::unique_ptr<QuorvalDebugReport> report()
    {
        auto made = std::make_unique<QuorvalDebugReport>();
        made->m_server = m_server.endpoint();
        made->m_userAgent = "Quorval Project Manager 4/4.5.1.0";
        made->m_version = "4.5.1.0";
        made->m_sources.autosaveFolder = m_autosaves.path();
        made->m_limits.totalTimeout = std::chrono::milliseconds(5000);
        return made;
    }

    HttpTestServer m_server;
    // Empty unless a test fills it, so that no auto-saved project of the machine running the tests
    // can get into an upload.
    TempFolder m_autosaves;
};

// The request is a multipart upload of the zip, byte for byte, with a random boundary that the body holds
// only where it belongs; the zip is the owner's alone while it exists and is gone afterwards.
TEST_F(ReportUploadTest, UploadsTheZipAsAMultipartForm)
{
    m_server.setReply(httpReply("stored"));
    auto const sent = report();
    sent->addCrashReportTextFile("user report", "user_notes.txt", wxString::FromUTF8("Grüße, \xe2\x82\xac"));
    sent->addCrashReportVersion();
    // Starts at 0 so that the check for 0600 fails if the callback never runs or never finds the
    // zip.
    mode_t zipMode = 0;
    // The zip can be looked at only while submit() is running, so its permissions are read from
    // inside the progress callback. Returning true lets the upload go on.
    sent->m_progress = [&](std::uint64_t, std::uint64_t) {
        struct stat status {};
        if (::stat(sent->m_zipPath.fn_str(), &status) == 0)
            zipMode = status.st_mode & 0777;
        return true;
    };
    ASSERT_TRUE(sent->submit());
    EXPECT_EQ(zipMode, 0600);
    // The name remains available after the file is gone, and is needed again below to rebuild the
    // header of the form part.
    std::string const zip = sent->GetCompressedFileName().utf8_string();
    EXPECT_FALSE(fs::exists(zip));

    ASSERT_EQ(m_server.requests().size(), 1u);
    std::string const request = m_server.requests()[0];
    // The 4 steps over the blank line's "\r\n\r\n", so the head keeps its ending and the body
    // starts with the first byte of the form.
    std::size_t const headEnd = request.find("\r\n\r\n") + 4;
    std::string const head = request.substr(0, headEnd);
    std::string const body = request.substr(headEnd);
    // "boundary=" has nine characters, so this is where the value starts; it runs to the end of
    // that header line.
    std::size_t const at = head.find("boundary=") + 9;
    std::string const boundary = head.substr(at, head.find("\r\n", at) - at);
    EXPECT_GE(boundary.size(), 32u);
    // Rebuilt from the size of the body that really arrived, so a head made for another length
    // would not match.
    EXPECT_EQ(head, QuorvalDebugReport::uploadHead(m_server.endpoint(), "Quorval Project Manager 4/4.5.1.0",
                                                   boundary, body.size()));
    std::string const partHead = QuorvalDebugReport::partHead(boundary, fs::path(zip).filename().string());
    std::string const partTail = "\r\n--" + boundary + "--\r\n";
    // Both ends are asserted, not just expected, because the next step cuts them off by length and
    // would yield nonsense if they differed.
    ASSERT_EQ(body.compare(0, partHead.size(), partHead), 0);
    ASSERT_EQ(body.compare(body.size() - partTail.size(), partTail.size(), partTail), 0);
    std::string const bytes = body.substr(partHead.size(), body.size() - partHead.size() - partTail.size());
    // The boundary inside the zip's own bytes could make a receiver end the part too early.
    EXPECT_EQ(bytes.find(boundary), std::string::npos);
    auto const entries = unzipEntries(bytes);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("user_notes.txt").contents, "Grüße, \xe2\x82\xac");
    EXPECT_EQ(entries.at("version.txt").contents, "4.5.1.0");
    // A second report's boundary differs.
    EXPECT_NE(QuorvalDebugReport::createBoundary(), boundary);
}

TEST_F(ReportUploadTest, OnlyStatus200CountsAsSent)
{
    struct Case {
        std::string reply;
        bool sent;
        // Empty where the log is not examined.
        std::string logged;
    } const cases[] = {
        {"HTTP/1.0 200 OK\r\n\r\n", true, ""},
        {httpReply("moved", 302, "Found"), false,
         "Unexpected response on crash report submission. Status code: 302"},
        {"<html>hello</html>\r\n", false, "Invalid response on crash report submission"},
    };
    for (auto const& c : cases) {
        m_server.setReply(c.reply);
        auto const sent = report();
        sent->addCrashReportVersion();
        // Made anew for each reply, so an error logged for one case cannot satisfy the check of
        // the next.
        LogCapture log;
        EXPECT_EQ(sent->submit(), c.sent) << c.reply;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.logged)) << c.reply;
        }
        // The path is cleared after a failure as well as after success.
        EXPECT_TRUE(sent->m_zipPath.empty());
    }
    auto const unreachable = report();
    // The top-level domain "invalid" is reserved and never resolves, so the exchange fails at the
    // name lookup, which the "resolve: " in the log confirms.
    unreachable->m_server.host = "no-such-host.invalid";
    unreachable->addCrashReportVersion();
    LogCapture log;
    EXPECT_FALSE(unreachable->submit());
    EXPECT_EQ(log.count("Exception during crash report submission: resolve: "), 1u);
}

// Stopping the upload (the progress window's Cancel) ends it at once, with nothing left behind.
TEST_F(ReportUploadTest, StoppingTheUploadEndsItAndLeavesNoZip)
{
    m_server.setMode(HttpTestServer::Mode::Silent);
    auto const stopped = report();
    stopped->addCrashReportVersion();
    int calls = 0;
    // Calls 1 and 2 return true and call 3 returns false, so the stop comes after the exchange has
    // begun.
    stopped->m_progress = [&calls](std::uint64_t, std::uint64_t) { return ++calls < 3; };
    LogCapture log;
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(stopped->submit());
    // Well below the five seconds of the total limit, so a stop that merely waited for that limit
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(log.count("Exception during crash report submission: cancelled: "), 1u);
    EXPECT_FALSE(fs::exists(stopped->GetCompressedFileName().utf8_string()));
}

// A server that takes the upload and then says nothing is given up on after the reply's own time-out, not
// after the whole exchange's; the default for reports is half a minute.
TEST_F(ReportUploadTest, ASilentServerIsGivenUpAfterTheReplyTimeOut)
{
    EXPECT_LE(ReportContext().limits.replyTimeout, std::chrono::seconds(30));
    m_server.setMode(HttpTestServer::Mode::Silent);
    auto const sent = report();
    // With a minute for the whole and 200 milliseconds for the reply, only the reply's limit can
    // end the wait this soon.
    sent->m_limits.totalTimeout = std::chrono::seconds(60);
    sent->m_limits.replyTimeout = std::chrono::milliseconds(200);
    sent->addCrashReportVersion();
    LogCapture log;
    EXPECT_FALSE(sent->submit());
    EXPECT_EQ(log.count("Exception during crash report submission: timeout: the reply took too long"), 1u);
    // The upload itself arrived whole.
    ASSERT_EQ(m_server.requests().size(), 1u);
    EXPECT_NE(m_server.requests()[0].find("version.txt"), std::string::npos);
}

// Whatever becomes of a report (sent, refused by the server, stopped, never sent), deleting it leaves
// nothing in the temporary folder: neither its folder with the user's notes nor its zip. The toolkit says
// nothing of its own about it.
TEST_F(ReportUploadTest, NoOutcomeLeavesTheReportBehind)
{
    // Collects the messages of wx in place of showing them, so that the test can require that
    // there were none.
    struct Recorder : wxLog {
        void DoLogTextAtLevel(wxLogLevel, wxString const& text) override { texts.push_back(text); }
        std::vector<wxString> texts;
    };
    // SetActiveTarget hands back the former target and leaves the recorder to the test. The former
    // one must be active again before the recorder is deleted, or wx would log through a dangling
    // pointer.
    auto* const recorder = new Recorder;
    wxLog* const previous = wxLog::SetActiveTarget(recorder);
    struct Case {
        char const* what;
        std::string reply; // empty: the upload is stopped
        // False: no file is added, so submit() meets an empty report.
        bool list;
    };
    for (Case const& c : {Case{"sent", httpReply("thanks"), true}, Case{"refused", httpReply("no", 500, "Error"), true},
                          Case{"stopped", std::string(), true}, Case{"empty", httpReply("thanks"), false}}) {
        SCOPED_TRACE(c.what);
        if (c.reply.empty())
            m_server.setMode(HttpTestServer::Mode::Silent);
        else
            m_server.setReply(c.reply);
        // The new variable already hides the method of the same name in its own initializer, hence
        // "this->".
        auto report = this->report();
        std::string const folder = report->GetDirectory().utf8_string();
        ASSERT_TRUE(fs::is_directory(folder));
        if (c.list) {
            report->addCrashReportTextFile("user report", "user_notes.txt", "private notes");
            report->addCrashReportTextFile("email", "email.txt", "me@example.com");
        }
        if (c.reply.empty())
            report->m_progress = [](std::uint64_t, std::uint64_t) { return false; };
        // The result is not looked at, as it differs from case to case; only what stays on disk
        // matters here.
        report->submit();
        // Read before the reset, since the report can no longer be asked afterwards. An empty name
        // passes the check below.
        std::string const zip = report->GetCompressedFileName().utf8_string();
        report.reset();
        EXPECT_FALSE(fs::exists(folder));
        EXPECT_TRUE(zip.empty() || !fs::exists(zip)) << zip;
        // The cases share one server, and the stopped one made it silent.
        m_server.setMode(HttpTestServer::Mode::Reply);
    }
    wxLog::SetActiveTarget(previous);
    // The message after << is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(recorder->texts.empty()) << recorder->texts.front();
    delete recorder;
}

// The projects of a crash report are the newest copies of the projects that were open, not whatever was
// auto-saved last.
TEST_F(ReportUploadTest, ProjectsAreTheNewestCopiesOfTheNamedProjects)
{
    m_autosaves.file("Plan-0000000a.autosave1.qvx", "old plan", 1'600'000'000);
    m_autosaves.file("Plan-0000000a.autosave2.qvx", "new plan", 1'600'000'100);
    // The newest file of the folder, but its project is not named below, so it must stay out.
    m_autosaves.file("Other-0000000b.autosave9.qvx", "other project", 1'700'000'000);
    m_autosaves.file("Site-0000000c.autosave3.qvx", "site", 1'600'000'050);
    m_server.setReply(httpReply(""));
    auto const sent = report();
    // A project belongs to the copies that share its name up to the extension: Plan-0000000a.qvx
    // to Plan-0000000a.autosave2.qvx. The third project has no copy, which adds no entry and does
    // not stop the upload.
    sent->addCrashReportProjects({"Plan-0000000a.qvx", "Site-0000000c.qvx", "Closed-0000000d.qvx"});
    ASSERT_TRUE(sent->submit());
    auto const entries = uploadedZip(m_server.requests().at(0));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("Plan-0000000a.autosave2.qvx").contents, "new plan");
    EXPECT_EQ(entries.at("Site-0000000c.autosave3.qvx").contents, "site");
}

TEST_F(ReportUploadTest, LogsAreSentCutToTheirTail)
{
    TempFolder logs;
    // 3007 characters, so a tail of 100 is 93 times 'a' followed by the seven of "THE END".
    std::string const text = std::string(3000, 'a') + "THE END";
    logs.file("quorval.host.user.log.INFO.20240101-120000.1", text);
    m_server.setReply(httpReply(""));
    auto const sent = report();
    sent->m_sources.logFolder = logs.path();
    sent->m_sources.programName = "quorval";
    sent->m_logTailBytes = 100;
    sent->addCrashReportLogs();
    ASSERT_TRUE(sent->submit());
    auto const entries = uploadedZip(m_server.requests().at(0));
    EXPECT_EQ(entries.at("quorval.host.user.log.INFO.20240101-120000.1").contents, text.substr(text.size() - 100));
}

} // namespace
