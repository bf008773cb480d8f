#pragma once

// The program's one way onto the network: a single HTTP exchange with a server named by settings (scheme,
// host and port), over TLS with the server's certificate checked against the system's authorities (or a
// CA file a setting names) when the scheme is "https". Every step has a time-out, the whole exchange has
// one, and the reply is never read beyond a cap. The request is written as it is given (a head and a body
// of strings and files, a file read in pieces, never whole), so that callers keep the exact bytes of their
// protocol. Between pieces of work a callback may show progress and stop the exchange.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Where a server is: "http" or "https", a host name or address, a port ("" for the scheme's own).
struct HttpEndpoint {
    std::string scheme = "https";
    std::string host;
    std::string port;
    // PEM file of the authorities to trust instead of the system's; empty for the system's.
    std::string caFile;

    bool secure() const { return scheme == "https"; }
    // The port to connect to: the given one, else 443 or 80.
    std::string effectivePort() const;
    // The value of a Host header: the host, with ":port" when the port is not the scheme's own.
    std::string hostHeader() const;
};

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{10000}; // resolving and connecting (and the TLS handshake)
    std::chrono::milliseconds totalTimeout{30000};   // the whole exchange
    std::size_t maxReplyBytes = 64 * 1024;           // the reply is never read beyond this
    // The reply, from the moment the request is sent whole: a server that takes a long upload and then
    // says nothing is given up on this long after, however much of the whole exchange's time is left.
    std::chrono::milliseconds replyTimeout{30000};
};

// A failed step: its name ("resolve", "connect", "handshake", "write", "read", "timeout", "cancelled",
// "too large", "file") and the reason.
class HttpError : public std::runtime_error {
public:
    HttpError(std::string step, std::string const& reason)
        : std::runtime_error(step + ": " + reason), m_step(std::move(step))
    {
    }
    std::string const& step() const { return m_step; }

private:
    std::string m_step;
};

// The bytes after the head: texts and files, in order.
class HttpBody {
public:
    void addText(std::string text);
    void addFile(std::string path);
    // The sum of the pieces' sizes; throws HttpError("file") when a file cannot be read.
    std::uint64_t size() const;

    struct Piece {
        bool isFile = false;
        std::string data; // the text, or the file's path
    };
    std::vector<Piece> const& pieces() const { return m_pieces; }

private:
    std::vector<Piece> m_pieces;
};

struct HttpReply {
    std::string statusLine; // without its line end
    std::string raw;        // everything read, at most the cap
};

// Called between pieces of work with the bytes written so far and the request's total; false stops the
// exchange (HttpError "cancelled").
using HttpProgress = std::function<bool(std::uint64_t written, std::uint64_t total)>;

// How much of the reply to read.
enum class HttpRead {
    StatusLine, // up to the end of the first line
    ToEnd,      // until the server closes the connection
};

// Connects, writes the head and the body, reads the reply as asked and closes. Throws HttpError.
HttpReply httpExchange(HttpEndpoint const& endpoint, std::string const& head, HttpBody const& body,
                       HttpLimits const& limits, HttpRead read,
                       HttpProgress const& progress = HttpProgress());

// The parts of a status line such as "HTTP/1.1 200 OK"; false when it is not one.
bool parseStatusLine(std::string const& line, std::string& version, unsigned& status);
