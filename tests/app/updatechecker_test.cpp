/*
 * Drives UpdateChecker against a small HTTP server on this machine and judges the outcome from its
 * public flags, its stored fields, the captured log and the request the server received. A test
 * sets the server's reply and configures the checker before it calls checkForUpdates, which
 * returns when the check has ended, so the results can be read straight after it. The stop test is
 * the exception: there the check runs on a second thread while the first one interrupts it. A
 * finished check sets m_ended, and m_complete or m_failed tells how it went.
 */
#include "app/updatechecker.h"

#include <chrono>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "tests/support/httptestserver.h"
#include "tests/support/logcapture.h"

namespace {

std::string document(std::string const& version, std::string const& extra = "",
                     std::string const& url = "https://downloads.quorval.example/Quorval-4.5.10.0.tar.gz")
{
    return "Linux:\n  stable:\n    version: " + version + "\n    filename: Quorval-" + version +
           ".tar.gz\n    url: " + url + "\n" + extra;
}

// A port on 127.0.0.1 where nothing listens.
std::string closedPort()
{
    boost::asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor closes when the function returns, so
    // a later connection to that port finds no listener.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return std::to_string(acceptor.local_endpoint().port());
}

// The reply is the raw text sent back, status line included, which lets a row answer with
// something that is not HTTP at all. The available flag also serves as the expected m_complete.
struct CheckCase {
    char const* name;
    std::string running;
    std::string reply;
    bool available;
    bool failed;
    std::string logged; // INFO or ERROR text expected, in full
};

class UpdateCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(UpdateCheckTest, ReadsTheServersAnswer)
{
    CheckCase const& c = GetParam();
    HttpTestServer server;
    server.setReply(c.reply);
    UpdateChecker checker;
    checker.configure(server.endpoint(), c.running, "Linux test");
    // The capture has to exist before the check starts, or the message it is asked for below would
    // be missed.
    LogCapture log;
    checker.checkForUpdates();
    EXPECT_EQ(checker.m_updateAvailable.load(), c.available);
    // An answer with no newer version is neither complete nor failed: for the "same" row both
    // flags stay false and m_ended alone is set.
    EXPECT_EQ(checker.m_complete.load(), c.available);
    EXPECT_EQ(checker.m_failed.load(), c.failed);
    EXPECT_TRUE(checker.m_ended.load());
    EXPECT_EQ(log.count(c.logged), 1u) << "log lacks: " << c.logged;
    if (!c.available) {
        EXPECT_TRUE(checker.m_filename.empty());
        EXPECT_TRUE(checker.m_url.empty());
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // The request is compared as a whole, so a change to the order of the headers, the protocol
    // version or the line ends fails here. The third argument of configure arrives as X-PF.
    EXPECT_EQ(server.requests()[0], "GET /current_versions.php?format=yaml&version=" + c.running +
                                        " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                                        "\r\nAccept: */*\r\nX-PF: Linux test\r\nConnection: close\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateCheckTest,
    ::testing::Values(
        CheckCase{"newer", "4.5.9.99", httpReply(document("4.5.10.0")), true, false,
                  "Update 4.5.10.0 is available"},
        CheckCase{"same", "4.5.1.0", httpReply(document("4.5.1.0")), false, false, "Running latest version"},
        CheckCase{"older", "4.5.1.0", httpReply(document("4.4.99.99")), false, false,
                  "Running latest version"},
        CheckCase{"no url", "4.5.1.0",
                  httpReply("Linux:\n  stable:\n    version: 4.6.0.0\n    filename: f\n"), false, true,
                  "during update check"},
        CheckCase{"other platform", "4.5.1.0", httpReply("Mac OS X:\n  stable:\n    version: 9.0.0.0\n"),
                  false, true, "during update check"},
        CheckCase{"short version", "4.5.1.0", httpReply(document("4.6")), false, true,
                  "Exception (invalid version format) during update check"},
        CheckCase{"long version", "4.5.1.0", httpReply(document("4.6.0.0.1")), false, true,
                  "Exception (invalid version format) during update check"},
        CheckCase{"not found", "4.5.1.0", httpReply("gone", 404, "Not Found"), false, true,
                  "Status not 200 during update check"},
        CheckCase{"not http", "4.5.1.0", "SMTP ready\r\n\r\n", false, true,
                  "Invalid response during update check"},
        CheckCase{"empty body", "4.5.1.0", httpReply(""), false, true,
                  "Error parsing update check YAML document"},
        CheckCase{"broken yaml", "4.5.1.0", httpReply("Linux: [unclosed"), false, true,
                  "during update check"},
        CheckCase{"unknown running version", "0.0.0.0.", httpReply(document("4.5.10.0")), false, true,
                  "Exception (invalid version format) during update check"},
        CheckCase{"script address", "4.5.1.0", httpReply(document("5.0.0.0", "", "javascript:alert(1)")),
                  false, true, "Exception (the download address is not a web address) during update check"},
        CheckCase{"file address", "4.5.1.0", httpReply(document("5.0.0.0", "", "file:///etc/passwd")), false,
                  true, "Exception (the download address is not a web address) during update check"}),
    [](::testing::TestParamInfo<CheckCase> const& info) {
        // Test names may hold only letters, digits and underscores, so "no url" becomes "no_url".
        // Two rows must not end up with the same name.
        std::string name = info.param.name;
        // The cast below matters because isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(UpdateCheckerTest, NewsAddressIsOptionalAndOnlyAWebPage)
{
    HttpTestServer server;
    UpdateChecker withNews;
    server.setReply(httpReply(document("5.0.0.0", "    blog: https://www.quorval.example/news\n")));
    withNews.configure(server.endpoint(), "4.5.1.0", "Linux test");
    withNews.checkForUpdates();
    ASSERT_TRUE(withNews.m_complete);
    EXPECT_EQ(withNews.m_blog, "https://www.quorval.example/news");
    EXPECT_EQ(withNews.m_filename, "Quorval-5.0.0.0.tar.gz");
    EXPECT_EQ(withNews.m_url, "https://downloads.quorval.example/Quorval-4.5.10.0.tar.gz");

    UpdateChecker strangeNews;
    // A news address of another scheme is dropped and the update is still offered, whereas a
    // download address of another scheme fails the whole check.
    server.setReply(httpReply(document("5.0.0.0", "    blog: ftp://www.quorval.example/news\n")));
    strangeNews.configure(server.endpoint(), "4.5.1.0", "Linux test");
    strangeNews.checkForUpdates();
    EXPECT_TRUE(strangeNews.m_complete);
    EXPECT_TRUE(strangeNews.m_blog.empty());
}

TEST(UpdateCheckerTest, VersionsCompareAsNumbers)
{
    UpdateChecker checker;
    // Nothing is contacted here, so a default endpoint will do; isNewerVersion compares with the
    // running version given to configure.
    checker.configure(HttpEndpoint(), "4.5.9.99", "");
    EXPECT_TRUE(checker.isNewerVersion("4.5.10.0"));
    EXPECT_TRUE(checker.isNewerVersion("5.0.0.0"));
    EXPECT_FALSE(checker.isNewerVersion("4.5.9.99"));
    EXPECT_FALSE(checker.isNewerVersion("4.5.9.9"));
    EXPECT_THROW(checker.isNewerVersion("4.5"), std::runtime_error);
}

// The check over TLS trusts the authority the settings name, and nothing else.
TEST(UpdateCheckerTest, TlsChecksTheServersCertificate)
{
    HttpTestServer server(true);
    server.setReply(httpReply(document("5.0.0.0")));
    UpdateChecker trusted;
    trusted.configure(server.endpoint(), "4.5.1.0", "Linux test");
    trusted.checkForUpdates();
    EXPECT_TRUE(trusted.m_complete);
    ASSERT_EQ(server.requests().size(), 1u);

    struct Case {
        char const* name;
        std::string caFile;
        std::string host;
    } const refused[] = {
        {"system authorities only", "", "127.0.0.1"},
        {"another host name", server.caFile(), "localhost"},
    };
    // The second row keeps the server's own caFile and changes just the host, so the mismatch with
    // the name in the certificate must be enough to refuse it.
    for (Case const& c : refused) {
        HttpEndpoint endpoint = server.endpoint();
        endpoint.caFile = c.caFile;
        endpoint.host = c.host;
        UpdateChecker checker;
        checker.configure(endpoint, "4.5.1.0", "Linux test");
        LogCapture log;
        checker.checkForUpdates();
        EXPECT_TRUE(checker.m_failed) << c.name;
        EXPECT_EQ(log.count("Exception (handshake: "), 1u) << c.name;
    }
    // No request left the client on a refused connection.
    EXPECT_EQ(server.requests().size(), 1u);
}

// A server that never answers, one whose reply never ends, a port where nobody listens: the check ends, in
// time, as failed.
TEST(UpdateCheckerTest, ServersThatMisbehaveEndTheCheckInTime)
{
    HttpTestServer silent;
    silent.setMode(HttpTestServer::Mode::Silent);
    HttpTestServer endless;
    endless.setMode(HttpTestServer::Mode::Endless);
    HttpEndpoint closed;
    closed.scheme = "http";
    closed.host = "127.0.0.1";
    closed.port = closedPort();
    struct Case {
        char const* name;
        HttpEndpoint endpoint;
        std::string logged;
    } const cases[] = {
        {"silent", silent.endpoint(), "Exception (timeout: read took too long) during update check"},
        {"endless", endless.endpoint(),
         "Exception (too large: the reply is longer than 65536 bytes) during update check"},
        {"closed", closed, "Exception (connect: "},
    };
    for (Case const& c : cases) {
        UpdateChecker checker;
        checker.configure(c.endpoint, "4.5.1.0", "Linux test");
        // This has to be set before the check starts. The endless server must pass 65536 bytes
        // within these 700 ms, or the log would report a timeout instead of the size limit.
        checker.m_limits.totalTimeout = std::chrono::milliseconds(700);
        LogCapture log;
        auto const start = std::chrono::steady_clock::now();
        checker.checkForUpdates();
        // The bound is far above 700 ms, so a slow machine does not fail the test but a check that
        // ignores its limits does.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
        EXPECT_TRUE(checker.m_failed) << c.name;
        EXPECT_EQ(log.count(c.logged), 1u) << c.name;
    }
}

// Exit does not wait for the network: stopping a check in progress ends it at once.
TEST(UpdateCheckerTest, StoppingEndsACheckThatWaitsForTheServer)
{
    HttpTestServer silent;
    silent.setMode(HttpTestServer::Mode::Silent);
    UpdateChecker checker;
    checker.configure(silent.endpoint(), "4.5.1.0", "Linux test");
    std::thread worker([&checker] { checker.checkForUpdates(); });
    // Once the server has the request, the check is known to be waiting for a reply, which is the
    // state that stop must interrupt.
    ASSERT_TRUE(silent.waitForRequests(1, 5000));
    auto const stopped = std::chrono::steady_clock::now();
    checker.stop();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(1));
    // A stopped check counts as failed. The flags are read after the join, when the worker can no
    // longer change them.
    EXPECT_TRUE(checker.m_failed);
    EXPECT_TRUE(checker.m_ended);
}

} // namespace
