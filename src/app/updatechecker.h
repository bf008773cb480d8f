#pragma once

// Asks the maker's web server once which version of the program is current, on a worker thread. The GUI
// thread polls the flags: when m_complete is seen set, m_updateAvailable and the three texts are final. A
// check that finds the running version current sets no flag. Every outcome is logged. stop() makes a check
// in progress end at once (the dashboard's destructor waits for the worker, and exit never waits on the
// network).

#include <atomic>
#include <string>

#include "app/httpclient.h"

class UpdateChecker {
public:
    UpdateChecker() = default;
    UpdateChecker(UpdateChecker const&) = delete;
    UpdateChecker& operator=(UpdateChecker const&) = delete;

    // The server to ask, the running version as four numbers ("4.5.1.0"; "0.0.0.0" when unknown) and the
    // platform text sent in the request's "X-PF" header. Set before the check runs.
    void configure(HttpEndpoint endpoint, std::string runningVersion, std::string platform);

    // The whole check, once; never throws.
    void checkForUpdates();
    // True when the four-part version text is newer than the running one; throws for a text that is not
    // four numbers joined by dots (and when the running version is not).
    bool isNewerVersion(std::string const& version) const;
    // Ends a check in progress as soon as its current step notices (within a fraction of a second).
    void stop() { m_stop.store(true); }

    // The request the check sends, byte for byte.
    std::string request() const;

    // The path of the request, with one placeholder for the running version.
    static std::string const PATH_FMT;
    // The key of this platform's entry in the reply document.
    static std::string const PLATFORM_KEY;

    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_updateAvailable{false};
    // Set last in every outcome: the check has ended, and the poll may stop.
    std::atomic<bool> m_ended{false};
    // Written before m_complete is set; read only after it has been seen set.
    std::string m_filename;
    std::string m_blog;
    std::string m_url;

    HttpLimits m_limits;

private:
    void fail();

    HttpEndpoint m_endpoint;
    std::string m_runningVersion = "0.0.0.0";
    std::string m_platform;
    std::atomic<bool> m_stop{false};
};

// Whether an address from the server may be handed to the browser: http and https only.
bool isWebAddress(std::string const& address);

// "Linux" and the kernel's release ("Linux 6.1.0-18-amd64"), for the request's platform header.
std::string platformText();
