#pragma once

// A small HTTP server on 127.0.0.1 for tests of the program's network exchanges: plain or TLS (with a
// certificate for 127.0.0.1 signed by an authority made for the run, whose PEM file caFile() names). It
// records every request it receives (head and body, by Content-Length) and then answers as told: a fixed
// reply, nothing at all (the connection stays open), or a body that never ends.

#include <memory>
#include <string>
#include <vector>

#include "app/httpclient.h"

class HttpTestServer {
public:
    enum class Mode { Reply, Silent, Endless };

    explicit HttpTestServer(bool tls = false);
    ~HttpTestServer();
    HttpTestServer(HttpTestServer const&) = delete;
    HttpTestServer& operator=(HttpTestServer const&) = delete;

    void setMode(Mode mode);
    // The bytes sent back after a request (mode Reply).
    void setReply(std::string reply);

    unsigned short port() const;
    std::string const& caFile() const;
    // An endpoint for the client: scheme, 127.0.0.1, the port and the authority's file.
    HttpEndpoint endpoint() const;

    // The requests received so far, each whole.
    std::vector<std::string> requests() const;
    // Waits until at least n requests have arrived; false after the time-out.
    bool waitForRequests(std::size_t n, int milliseconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A reply of status 200 with the given body, closing the connection.
std::string httpReply(std::string const& body, int status = 200, std::string const& reason = "OK");
