/*
 * Carries out one HTTP request and its reply over plain TCP or TLS, as a blocking call built on
 * asynchronous I/O. httpExchange checks the endpoint and drives one Exchange through connect,
 * write, read and close, in that order, since the later steps use the socket that connect makes.
 * Network operations go through await, which runs the I/O in short slices so that deadlines and
 * the caller's progress callback are looked at while it waits. Failed steps leave as HttpError,
 * carrying the step's name.
 */
#include "app/httpclient.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <sstream>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <openssl/ssl.h>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// How long the I/O runs between two looks at the clock and the caller's progress.
std::chrono::milliseconds const kSlice{50};
std::size_t const kFileChunk = 64 * 1024;

// One exchange: the I/O objects and the deadlines.
class Exchange {
public:
    Exchange(HttpEndpoint const& endpoint, HttpLimits const& limits, HttpProgress const& progress)
        : m_endpoint(endpoint), m_limits(limits), m_progress(progress), m_resolver(m_io),
          m_tls(asio::ssl::context::tls_client), m_deadline(Clock::now() + limits.totalTimeout)
    {
    }

    void connect();
    void write(std::string const& head, HttpBody const& body);
    HttpReply read(HttpRead how);
    void close();

private:
    // The TCP socket under either kind of connection. One of m_stream and m_plain must exist, so
    // code that can run before connect has made it tests both first.
    tcp::socket& socket() { return m_stream ? m_stream->next_layer() : *m_plain; }

    // `late` is the reason given when the deadline passes: by default, that the step took too long.
    template <typename Operation>
    void await(char const* step, Clock::time_point deadline, Operation start, char const* late = nullptr);

    template <typename Buffers> void writeBuffers(Buffers const& buffers);

    void tick();

    // References, not copies: the caller's endpoint, limits and progress must outlive the
    // exchange.
    HttpEndpoint const& m_endpoint;
    HttpLimits const& m_limits;
    HttpProgress const& m_progress;
    // Declared before the resolver and the sockets, which are built on it, so that it is made
    // before them and destroyed after them.
    asio::io_context m_io;
    tcp::resolver m_resolver;
    asio::ssl::context m_tls;
    // connect makes one of these two, m_stream for https and m_plain for http; the other stays
    // null and so tells which kind is in use.
    std::unique_ptr<tcp::socket> m_plain;
    std::unique_ptr<asio::ssl::stream<tcp::socket>> m_stream;
    Clock::time_point m_deadline;
    // Both counts are zero until write begins, so a callback during connect is told 0 of 0 bytes.
    std::uint64_t m_written = 0;
    std::uint64_t m_total = 0;
};

void Exchange::tick()
{
    // An empty callback means that nobody watches; calling an empty std::function would throw.
    if (m_progress && !m_progress(m_written, m_total))
        throw HttpError("cancelled", "stopped by the user");
}

// Starts one asynchronous operation and runs the I/O until it ends, the deadline passes or the caller stops
// the exchange; the last two close the connection, which ends the operation, and throw.
template <typename Operation>
void Exchange::await(char const* step, Clock::time_point deadline, Operation start, char const* late)
{
    bool done = false;
    boost::system::error_code result;
    // The handler writes to locals of this call, so the operation must have ended before await
    // leaves. That is why abandon runs the I/O on before it throws.
    start([&done, &result](boost::system::error_code const& error) {
        result = error;
        done = true;
    });
    auto abandon = [&](HttpError const& error) {
        m_resolver.cancel();
        boost::system::error_code ignored;
        if (m_plain || m_stream)
            socket().close(ignored);
        // A context that ran out of work stays stopped and runs nothing until it is restarted. The
        // cancelled operation still delivers its handler, and the loop waits for that.
        m_io.restart();
        while (!done && !m_io.stopped())
            m_io.run_for(kSlice);
        throw error;
    };
    while (!done) {
        // The deadline is looked at only while the operation is unfinished: one that completes
        // during its last slice counts as done.
        Clock::time_point const now = Clock::now();
        if (now >= deadline)
            abandon(HttpError("timeout", late != nullptr ? std::string(late) : std::string(step) + " took too long"));
        m_io.restart();
        // With 20 ms left this runs for at most 20 ms, with 10 s left for at most 50 ms, and then
        // the clock and the callback get their turn.
        m_io.run_for(std::min<Clock::duration>(deadline - now, kSlice));
        if (!done) {
            try {
                tick();
            } catch (HttpError const& error) {
                // The stop goes through abandon rather than straight out, so that the pending
                // operation is ended first.
                abandon(error);
            }
        }
    }
    if (result)
        throw HttpError(step, result.message());
}

void Exchange::connect()
{
    // Resolving, connecting and the TLS handshake share this one deadline: with the default 10 s,
    // a lookup that takes 4 s leaves 6 s for the other two. It never lies beyond the end of the
    // whole exchange.
    Clock::time_point const connectBy = std::min(m_deadline, Clock::now() + m_limits.connectTimeout);
    tcp::resolver::results_type endpoints;
    await("resolve", connectBy, [&](auto done) {
        // address_configured leaves out addresses of a family, IPv4 or IPv6, that this machine has
        // no address of its own for.
        m_resolver.async_resolve(
            m_endpoint.host, m_endpoint.effectivePort(), tcp::resolver::address_configured,
            [&endpoints, done](boost::system::error_code const& error, tcp::resolver::results_type results) {
                endpoints = results;
                done(error);
            });
    });
    if (m_endpoint.secure()) {
        boost::system::error_code error;
        if (m_endpoint.caFile.empty())
            m_tls.set_default_verify_paths(error);
        else
            m_tls.load_verify_file(m_endpoint.caFile, error);
        if (error)
            throw HttpError("handshake", "the trusted authorities could not be loaded: " + error.message());
        // Set on the context before the stream is made, because an OpenSSL session takes over the
        // context's verify mode when it is created.
        m_tls.set_verify_mode(asio::ssl::verify_peer);
        m_stream = std::make_unique<asio::ssl::stream<tcp::socket>>(m_io, m_tls);
        // A valid chain alone would also let through a certificate issued for another host; this
        // ties it to the name that was asked for.
        m_stream->set_verify_callback(asio::ssl::host_name_verification(m_endpoint.host));
        // The server's name for servers that keep several certificates on one address.
        if (!SSL_set_tlsext_host_name(m_stream->native_handle(), m_endpoint.host.c_str()))
            throw HttpError("handshake", "the server name could not be set");
    } else {
        m_plain = std::make_unique<tcp::socket>(m_io);
    }
    // Tries the resolved addresses in turn until one accepts; all the attempts together have until
    // connectBy.
    await("connect", connectBy, [&](auto done) {
        asio::async_connect(
            socket(), endpoints,
            [done](boost::system::error_code const& error, tcp::endpoint const&) { done(error); });
    });
    if (m_stream) {
        await("handshake", connectBy,
              [&](auto done) { m_stream->async_handshake(asio::ssl::stream_base::client, done); });
    }
}

template <typename Buffers> void Exchange::writeBuffers(Buffers const& buffers)
{
    // async_write ends only when the whole buffer is out or an error occurs, so callers may count
    // all its bytes afterwards. The buffers need to live only until this call returns.
    await("write", m_deadline, [&](auto done) {
        auto handler = [done](boost::system::error_code const& error, std::size_t) { done(error); };
        if (m_stream)
            asio::async_write(*m_stream, buffers, handler);
        else
            asio::async_write(*m_plain, buffers, handler);
    });
}

void Exchange::write(std::string const& head, HttpBody const& body)
{
    // size() opens every file of the body, so one that cannot be read stops the exchange before
    // the first byte is sent.
    m_total = head.size() + body.size();
    writeBuffers(asio::buffer(head));
    m_written += head.size();
    // A write that ends within one slice never reaches the tick in await, so progress is reported
    // here as well.
    tick();
    for (HttpBody::Piece const& piece : body.pieces()) {
        if (!piece.isFile) {
            writeBuffers(asio::buffer(piece.data));
            m_written += piece.data.size();
            tick();
            continue;
        }
        std::ifstream file(piece.data, std::ios::binary);
        if (!file)
            throw HttpError("file", "could not read " + piece.data);
        std::vector<char> chunk(kFileChunk);
        while (file) {
            file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read may fall short and still bring data: 150 KiB goes out as 64, 64 and
            // 22. A file of exactly 128 KiB gives a third read of no bytes, which ends the loop.
            std::size_t const got = static_cast<std::size_t>(file.gcount());
            if (got == 0)
                break;
            writeBuffers(asio::buffer(chunk.data(), got));
            m_written += got;
            tick();
        }
        // Reaching the end of the file sets the eof and fail bits but not the bad bit, which
        // stands for a real read error.
        if (file.bad())
            throw HttpError("file", "could not read " + piece.data);
    }
}

HttpReply Exchange::read(HttpRead how)
{
    HttpReply reply;
    std::vector<char> chunk(4096);
    // The request is out whole: the reply has its own time, within the exchange's.
    Clock::time_point const replyBy = Clock::now() + m_limits.replyTimeout;
    // Picks the nearer deadline and the message that goes with it. With both limits at 30 s the
    // exchange's own end comes first; with a total of 10 minutes and an upload of 2, the reply's
    // 30 s do.
    bool const replyFirst = replyBy < m_deadline;
    for (;;) {
        if (how == HttpRead::StatusLine) {
            // Searches all that has come so far, since the two bytes of the line end may arrive in
            // different reads.
            std::size_t const end = reply.raw.find("\r\n");
            if (end != std::string::npos) {
                reply.statusLine = reply.raw.substr(0, end);
                return reply;
            }
        }
        if (reply.raw.size() >= m_limits.maxReplyBytes)
            throw HttpError("too large",
                            "the reply is longer than " + std::to_string(m_limits.maxReplyBytes) + " bytes");
        // At least one byte, thanks to the check above. With a cap of 65536 and 65000 bytes held,
        // the read is cut to 536.
        std::size_t const room = std::min(chunk.size(), m_limits.maxReplyBytes - reply.raw.size());
        std::size_t got = 0;
        bool ended = false;
        await("read", replyFirst ? replyBy : m_deadline, [&](auto done) {
            auto handler = [&got, &ended, done](boost::system::error_code const& error, std::size_t n) {
                got = n;
                // The server closing the connection (or a TLS peer closing without notice) ends the reply.
                if (error == asio::error::eof || error == asio::ssl::error::stream_truncated) {
                    // The end of the stream is handed on as success, or await would throw; the
                    // loop learns of it through this flag.
                    ended = true;
                    done(boost::system::error_code());
                } else {
                    done(error);
                }
            };
            if (m_stream)
                m_stream->async_read_some(asio::buffer(chunk.data(), room), handler);
            else
                m_plain->async_read_some(asio::buffer(chunk.data(), room), handler);
        }, replyFirst ? "the reply took too long" : nullptr);
        reply.raw.append(chunk.data(), got);
        if (ended)
            break;
    }
    // Without a line end this is npos and substr takes the whole reply; an empty reply gives an
    // empty status line.
    std::size_t const end = reply.raw.find("\r\n");
    reply.statusLine = reply.raw.substr(0, end);
    return reply;
}

void Exchange::close()
{
    // The reply is already in hand, so an error while closing changes nothing.
    boost::system::error_code ignored;
    if (m_plain || m_stream)
        socket().close(ignored);
}

} // namespace

std::string HttpEndpoint::effectivePort() const
{
    if (!port.empty())
        return port;
    return secure() ? "443" : "80";
}

std::string HttpEndpoint::hostHeader() const
{
    std::string const defaultPort = secure() ? "443" : "80";
    // An IPv6 address has colons of its own and needs brackets to keep the port apart: "::1" with
    // port 8080 gives "[::1]:8080".
    std::string const name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port.empty() || port == defaultPort)
        return name;
    return name + ":" + port;
}

void HttpBody::addText(std::string text)
{
    m_pieces.push_back({false, std::move(text)});
}

void HttpBody::addFile(std::string path)
{
    m_pieces.push_back({true, std::move(path)});
}

std::uint64_t HttpBody::size() const
{
    std::uint64_t total = 0;
    for (Piece const& piece : m_pieces) {
        if (!piece.isFile) {
            total += piece.data.size();
            continue;
        }
        // Opened at its end, so that the read position is the file's size and nothing has to be
        // read.
        std::ifstream file(piece.data, std::ios::binary | std::ios::ate);
        if (!file)
            throw HttpError("file", "could not read " + piece.data);
        total += static_cast<std::uint64_t>(file.tellg());
    }
    return total;
}

HttpReply httpExchange(HttpEndpoint const& endpoint, std::string const& head, HttpBody const& body,
                       HttpLimits const& limits, HttpRead read, HttpProgress const& progress)
{
    // secure() takes everything but "https" as plain, so a misspelt scheme has to stop here rather
    // than go out unencrypted.
    if (endpoint.scheme != "http" && endpoint.scheme != "https")
        throw HttpError("connect", "unknown scheme \"" + endpoint.scheme + "\"");
    if (endpoint.host.empty())
        throw HttpError("resolve", "no host name");
    // When a step throws, close is not reached; the destructor of this local then releases the
    // connection.
    Exchange exchange(endpoint, limits, progress);
    exchange.connect();
    exchange.write(head, body);
    HttpReply reply = exchange.read(read);
    exchange.close();
    return reply;
}

bool parseStatusLine(std::string const& line, std::string& version, unsigned& status)
{
    std::istringstream words(line);
    words.imbue(std::locale::classic());
    long long code = -1;
    // The reason phrase is not needed: "HTTP/1.1 200" is enough. On false, version may already be
    // overwritten, but status is untouched.
    if (!(words >> version >> code))
        return false;
    if (version.compare(0, 5, "HTTP/") != 0 || code < 0 || code > 999)
        return false;
    status = static_cast<unsigned>(code);
    return true;
}
