/*
 * Runs a small HTTP or HTTPS server on the loopback address for tests of client code. The
 * constructor prepares certificates if asked, starts listening and runs the io_context on one
 * background thread, where connections are accepted, read, recorded and answered through chained
 * asynchronous handlers. The test's thread changes the mode and reply and reads the recorded
 * requests, so these are shared under one mutex, and a condition variable announces each new
 * request. The destructor stops the loop and joins the thread before anything is freed.
 */
#include "tests/support/httptestserver.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

struct Pem {
    std::string caCertificate;
    std::string serverCertificate;
    std::string serverKey;
};

// The memory BIO owns the bytes that data points to, so they are copied into the string before
// BIO_free().
std::string toPem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    long const length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

// Writes the key unencrypted, as no cipher or passphrase is given, so the server can load it
// without a password callback.
std::string toPem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long const length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return text;
}

// The issuer goes into the context for extensions that refer to it. X509_add_ext() stores a copy,
// which is why the extension is freed here; position -1 appends it.
void addExtension(X509* certificate, X509* issuer, int nid, char const* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("could not make a certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// Leaves the issuer name, extensions and signature to the caller, who also frees the result.
// Version 2 is the encoding of X.509 v3, which extensions need. Validity starts an hour in the
// past, so a slightly differing clock does not reject it, and ends a day from now.
X509* makeCertificate(EVP_PKEY* key, char const* commonName, long serial)
{
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                               reinterpret_cast<unsigned char const*>(commonName), -1, -1, 0);
    return certificate;
}

// An authority and a certificate for 127.0.0.1 that it signed, made for this run.
Pem makePem()
{
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* ca = makeCertificate(caKey, "Quorval Test Authority", 1);
    // An authority at the top of its chain names itself as issuer and signs with its own key.
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Signing comes last, because the signature covers the names and extensions; a change after it
    // would make the certificate invalid.
    X509_sign(ca, caKey, EVP_sha256());
    X509* server = makeCertificate(serverKey, "127.0.0.1", 2);
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    // Clients match an IP address against this extension, so the common name alone would not do
    // for 127.0.0.1.
    addExtension(server, ca, NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(server, ca, NID_ext_key_usage, "serverAuth");
    X509_sign(server, caKey, EVP_sha256());
    Pem pem{toPem(ca), toPem(server), toPem(serverKey)};
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    return pem;
}

// Gives the body length that a request head announces, or 0 without such a header. Header names
// ignore case, so the search runs on a lower-case copy; lowering keeps positions, so the offset
// also fits head.
std::size_t contentLength(std::string const& head)
{
    std::string lower;
    for (char c : head)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t const at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // The searched text is 17 characters long, counting the line break and colon. std::stoull
    // skips the blank after it and stops at the carriage return, so "Content-Length: 12" gives 12.
    return static_cast<std::size_t>(std::stoull(head.substr(at + 17)));
}

} // namespace

// The length counts the body's bytes, and the close header agrees with the server, which closes
// the connection after a reply.
std::string httpReply(std::string const& body, int status, std::string const& reason)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

struct HttpTestServer::Impl {
    bool tls = false;
    // Declared before the acceptor, which is constructed from it and must be destroyed first.
    asio::io_context io;
    asio::ssl::context context{asio::ssl::context::tls_server};
    tcp::acceptor acceptor{io};
    std::thread thread;
    std::string caFile;
    // Guards requests, mode and reply. Mutable so that the const functions of the server can lock
    // it.
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<std::string> requests;
    Mode mode = Mode::Reply;
    std::string reply = httpReply("");

    // One connection: read a request, record it, answer as the mode says.
    template <typename Stream> struct Connection : std::enable_shared_from_this<Connection<Stream>> {
        Impl& server;
        Stream stream;
        asio::streambuf buffer;
        std::string request;
        // Sent over and over in the endless mode. As a member it stays alive as long as the
        // connection that a pending write holds.
        std::string chunk = std::string(64 * 1024, 'x');

        // Forwards what the stream needs: a socket for plain HTTP, a socket and the TLS context
        // for HTTPS.
        template <typename... Args>
        Connection(Impl& owner, Args&&... args) : server(owner), stream(std::forward<Args>(args)...)
        {
        }

        void readHead()
        {
            // The handler's copy keeps the connection alive while the read is pending. When a
            // handler returns without starting another operation, the last copy goes and the
            // connection is destroyed.
            auto self = this->shared_from_this();
            asio::async_read_until(stream, buffer, "\r\n\r\n",
                                   [self](boost::system::error_code error, std::size_t n) {
                                       if (error)
                                           return;
                                       std::string const all(asio::buffers_begin(self->buffer.data()),
                                                             asio::buffers_end(self->buffer.data()));
                                       // The read may bring in more than the head. Only the first
                                       // n bytes, blank line included, are taken; the rest stays
                                       // in the buffer as the start of the body.
                                       self->request = all.substr(0, n);
                                       self->buffer.consume(n);
                                       self->readBody(contentLength(self->request));
                                   });
        }

        // Reads just what is missing. With a length of 10 and 4 bytes already buffered it asks for
        // 6, then runs again, finds 10 and goes on to answer().
        void readBody(std::size_t length)
        {
            std::size_t const have = buffer.size();
            if (have >= length) {
                std::string const all(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
                request += all.substr(0, length);
                answer();
                return;
            }
            auto self = this->shared_from_this();
            asio::async_read(stream, buffer, asio::transfer_exactly(length - have),
                             [self, length](boost::system::error_code error, std::size_t) {
                                 if (!error)
                                     self->readBody(length);
                             });
        }

        void answer()
        {
            // Copied under the lock so that the answer is sent without holding it. A later
            // setMode() or setReply() affects only requests not yet answered.
            Mode mode;
            std::string reply;
            {
                std::lock_guard<std::mutex> lock(server.mutex);
                server.requests.push_back(request);
                mode = server.mode;
                reply = server.reply;
            }
            server.arrived.notify_all();
            auto self = this->shared_from_this();
            if (mode == Mode::Silent) {
                // Hold the connection open and say nothing: wait for the client to go away.
                buffer.consume(buffer.size());
                // Without a completion condition this read ends only on an error, such as the
                // client closing, and its handler then releases the connection.
                asio::async_read(stream, buffer, [self](boost::system::error_code, std::size_t) {});
                return;
            }
            if (mode == Mode::Endless) {
                // With HTTP/1.0 and no Content-Length the body lasts until the connection closes,
                // so the client cannot tell that more will not come.
                std::string const head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
                auto text = std::make_shared<std::string>(head);
                asio::async_write(stream, asio::buffer(*text),
                                  [self, text](boost::system::error_code error, std::size_t) {
                                      if (!error)
                                          self->endless();
                                  });
                return;
            }
            // An asynchronous write does not copy its buffer, so the handler holds the text until
            // the write is done.
            auto text = std::make_shared<std::string>(reply);
            asio::async_write(stream, asio::buffer(*text),
                              [self, text](boost::system::error_code, std::size_t) { self->close(); });
        }

        // Each finished write starts the next, so only one is pending at a time; the chain breaks
        // when a write fails, as when the client leaves.
        void endless()
        {
            auto self = this->shared_from_this();
            asio::async_write(stream, asio::buffer(chunk),
                              [self](boost::system::error_code error, std::size_t) {
                                  if (!error)
                                      self->endless();
                              });
        }

        void close()
        {
            // The client may have closed first, so errors are taken here instead of thrown. Going
            // through the lowest layer lets the same code serve plain and TLS streams.
            boost::system::error_code ignored;
            stream.lowest_layer().shutdown(tcp::socket::shutdown_both, ignored);
            stream.lowest_layer().close(ignored);
        }
    };

    void accept()
    {
        acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
            if (error)
                return;
            // For TLS the handshake must finish before the request can be read; a client that
            // refuses the certificate therefore leaves no recorded request.
            if (tls) {
                auto connection = std::make_shared<Connection<asio::ssl::stream<tcp::socket>>>(
                    *this, std::move(socket), context);
                connection->stream.async_handshake(asio::ssl::stream_base::server,
                                                   [connection](boost::system::error_code error) {
                                                       if (!error)
                                                           connection->readHead();
                                                   });
            } else {
                auto connection = std::make_shared<Connection<tcp::socket>>(*this, std::move(socket));
                connection->readHead();
            }
            // One async_accept() takes one connection, so it is started again here, without
            // waiting for the current connection to finish.
            accept();
        });
    }
};

HttpTestServer::HttpTestServer(bool tls) : m_impl(std::make_unique<Impl>())
{
    m_impl->tls = tls;
    if (tls) {
        Pem const pem = makePem();
        m_impl->context.use_certificate_chain(asio::buffer(pem.serverCertificate));
        m_impl->context.use_private_key(asio::buffer(pem.serverKey), asio::ssl::context::pem);
        char name[] = "/tmp/quorval-test-ca-XXXXXX";
        // mkstemp() replaces the X characters in name itself, so afterwards name holds the path of
        // the created file.
        int const fd = ::mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("could not write the authority's file");
        ::write(fd, pem.caCertificate.data(), pem.caCertificate.size());
        ::close(fd);
        m_impl->caFile = name;
    }
    // Port 0 lets the system choose a free port, so servers can run side by side; port() reports
    // the choice.
    tcp::endpoint const local(asio::ip::make_address("127.0.0.1"), 0);
    m_impl->acceptor.open(local.protocol());
    m_impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    m_impl->acceptor.bind(local);
    m_impl->acceptor.listen();
    // Has to come before the thread starts, since io.run() returns at once when no work is
    // pending.
    m_impl->accept();
    m_impl->thread = std::thread([this] { m_impl->io.run(); });
}

HttpTestServer::~HttpTestServer()
{
    // stop() makes run() return even with connections open, so join() does not wait for silent or
    // endless ones. Only after the join may the state used by the handlers go.
    m_impl->io.stop();
    m_impl->thread.join();
    if (!m_impl->caFile.empty())
        ::unlink(m_impl->caFile.c_str());
}

void HttpTestServer::setMode(Mode mode)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->mode = mode;
}

// The text is sent as it stands, so it must include the status line and headers; httpReply()
// builds such a text.
void HttpTestServer::setReply(std::string reply)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->reply = std::move(reply);
}

unsigned short HttpTestServer::port() const
{
    return m_impl->acceptor.local_endpoint().port();
}

// Empty for a plain HTTP server. The file exists until the server is destroyed.
std::string const& HttpTestServer::caFile() const
{
    return m_impl->caFile;
}

HttpEndpoint HttpTestServer::endpoint() const
{
    HttpEndpoint endpoint;
    endpoint.scheme = m_impl->tls ? "https" : "http";
    endpoint.host = "127.0.0.1";
    endpoint.port = std::to_string(port());
    endpoint.caFile = m_impl->caFile;
    return endpoint;
}

// Returns a copy, since the server thread may append to the list as soon as the lock is released.
std::vector<std::string> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}

// Counts requests since the server was made, not since the call, so it returns true at once if n
// have already arrived. False means that the time ran out first.
bool HttpTestServer::waitForRequests(std::size_t n, int milliseconds) const
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->arrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this, n] { return m_impl->requests.size() >= n; });
}
