/*
 * Runs one HTTP exchange and turns the YAML reply into flags and texts that another thread polls.
 * configure() comes first, because request() and isNewerVersion() read what it stores.
 * checkForUpdates() then goes through status line, status code, body, version entry and addresses,
 * and a failure at any of these steps ends in fail(). The texts are published only for a newer
 * version whose download address is a web address.
 */
#include "app/updatechecker.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>

#include <glog/logging.h>
#include <yaml-cpp/yaml.h>

#include "app/version.h"

std::string const UpdateChecker::PATH_FMT = "/current_versions.php?format=yaml&version=%s";
std::string const UpdateChecker::PLATFORM_KEY = "Linux";

std::string platformText()
{
    struct utsname name {};
    if (::uname(&name) != 0)
        return "Linux";
    return std::string("Linux ") + name.release;
}

void UpdateChecker::configure(HttpEndpoint endpoint, std::string runningVersion, std::string platform)
{
    m_endpoint = std::move(endpoint);
    m_runningVersion = std::move(runningVersion);
    m_platform = std::move(platform);
}

std::string UpdateChecker::request() const
{
    std::string path = PATH_FMT;
    path.replace(path.find("%s"), 2, m_runningVersion);
    return "GET " + path + " HTTP/1.0\r\n" + "Host: " + m_endpoint.hostHeader() + "\r\n" + "Accept: */*\r\n" +
           "X-PF: " + m_platform + "\r\n" + "Connection: close\r\n\r\n";
}

bool UpdateChecker::isNewerVersion(std::string const& version) const
{
    VersionValue const running = splitVersion(wxString::FromUTF8(m_runningVersion));
    VersionValue const offered = splitVersion(wxString::FromUTF8(version));
    for (std::size_t n = 0; n < running.size(); ++n) {
        if (offered[n] != running[n])
            return offered[n] > running[n];
    }
    return false;
}

void UpdateChecker::fail()
{
    m_failed.store(true, std::memory_order_release);
}

bool isWebAddress(std::string const& address)
{
    std::string lower;
    for (char c : address.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void UpdateChecker::checkForUpdates()
{
    // The destructor sets the flag on every way out, early returns included. The object stands
    // outside the try block, so the flag is set after the catch clause has called fail().
    struct Ended {
        std::atomic<bool>& flag;
        ~Ended() { flag.store(true, std::memory_order_release); }
    } const ended{m_ended};
    LOG(INFO) << "Querying Quorval website for updates";
    try {
        // The callback is how stop() reaches a running exchange: it answers false once m_stop is
        // set.
        HttpReply const reply = httpExchange(m_endpoint, request(), HttpBody(), m_limits, HttpRead::ToEnd,
                                             [this](std::uint64_t, std::uint64_t) { return !m_stop.load(); });
        std::string version;
        unsigned status = 0;
        if (!parseStatusLine(reply.statusLine, version, status)) {
            LOG(ERROR) << "Invalid response during update check";
            fail();
            return;
        }
        if (status != 200) {
            LOG(ERROR) << "Status not 200 during update check";
            fail();
            return;
        }
        // An empty line separates the head from the body, and the 4 skips its two line ends.
        // Without one the body is empty, yields no document and counts as a parsing error.
        std::size_t const headEnd = reply.raw.find("\r\n\r\n");
        std::string const body = headEnd == std::string::npos ? std::string() : reply.raw.substr(headEnd + 4);
        std::vector<YAML::Node> const documents = YAML::LoadAll(body);
        if (documents.empty() || !documents.front().IsDefined() || documents.front().IsNull()) {
            LOG(ERROR) << "Error parsing update check YAML document";
            fail();
            return;
        }
        // A missing platform, version, file name or url makes yaml-cpp throw, which the catch
        // clause turns into a failure. The blog entry is tested first because it may be absent.
        YAML::Node const stable = documents.front()[PLATFORM_KEY]["stable"];
        std::string const current = stable["version"].as<std::string>();
        std::string const filename = stable["filename"].as<std::string>();
        std::string blog;
        if (YAML::Node const news = stable["blog"])
            blog = news.as<std::string>();
        std::string const url = stable["url"].as<std::string>();
        // The addresses go to the browser: nothing but web pages.
        if (!isWebAddress(url))
            throw std::runtime_error("the download address is not a web address");
        if (!blog.empty() && !isWebAddress(blog)) {
            LOG(WARNING) << "The news address of the update is not a web address and is left out";
            blog.clear();
        }
        // A version text that is not four numbers throws here and also ends in the catch clause.
        if (isNewerVersion(current)) {
            LOG(INFO) << "Update " << current << " is available";
            m_filename = filename;
            m_blog = blog;
            m_url = url;
            m_updateAvailable.store(true, std::memory_order_release);
            // The release store makes the plain strings written above visible to a thread that
            // reads the flag with acquire order.
            m_complete.store(true, std::memory_order_release);
        } else {
            LOG(INFO) << "Running latest version";
        }
    } catch (std::exception const& error) {
        LOG(ERROR) << "Exception (" << error.what() << ") during update check";
        fail();
    }
}
