/*
 * Compresses text handed over in pieces into the caller's string, behind an uncompressed header
 * line. The constructor appends the header and starts zlib, each write feeds the same z_stream,
 * and finish must come last, since without it the string holds a cut-off stream. A zlib error sets
 * a flag that makes every later call fail at once.
 */
#include "projectfile/projectdeflater.h"

#include <glog/logging.h>
#include <zlib.h>

#include "projectfile/projectcontainer.h"

struct ProjectDeflater::Stream {
    z_stream z{};
    bool open = false;
    Bytef out[1 << 18];
};

ProjectDeflater::ProjectDeflater(std::string& out) : m_stream(std::make_unique<Stream>()), m_out(out)
{
    m_out.append(projectfile::createHeaderString(QuorvalVersion::current(), true).utf8_str());
    // The parameters of compress(): the default level, window and memory.
    m_stream->open = deflateInit(&m_stream->z, Z_DEFAULT_COMPRESSION) == Z_OK;
    if (!m_stream->open) {
        LOG(ERROR) << "Could not compress xml buffer";
        m_failed = true;
    }
}

ProjectDeflater::~ProjectDeflater()
{
    // Only a stream that deflateInit set up has zlib state to release.
    if (m_stream->open)
        deflateEnd(&m_stream->z);
}

bool ProjectDeflater::deflateSome(char const* data, std::size_t size, int flush)
{
    if (m_failed)
        return false;
    z_stream& z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
        z.next_out = m_stream->out;
        z.avail_out = sizeof m_stream->out;
        int const status = deflate(&z, flush);
        m_out.append(reinterpret_cast<char const*>(m_stream->out), sizeof m_stream->out - z.avail_out);
        if (status == Z_STREAM_END)
            return true;
        // Z_BUF_ERROR is no failure here: when the last piece of output exactly filled the buffer,
        // the next round may find nothing left to do, and the untouched buffer then ends the loop.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            LOG(ERROR) << "Could not compress xml buffer";
            m_failed = true;
            return false;
        }
        // Output space left over means zlib took all it was given for now.
        if (flush == Z_NO_FLUSH && z.avail_in == 0 && z.avail_out != 0)
            return true;
    }
}

bool ProjectDeflater::write(char const* data, std::size_t size)
{
    // zlib counts its input in 32 bits.
    constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
    // A text of 2.5 GiB goes in as 1, 1 and 0.5 GiB; cast whole to uInt, 4 GiB would become 0.
    while (size > kMostAtOnce) {
        if (!deflateSome(data, kMostAtOnce, Z_NO_FLUSH))
            return false;
        data += kMostAtOnce;
        size -= kMostAtOnce;
    }
    return deflateSome(data, size, Z_NO_FLUSH);
}

bool ProjectDeflater::finish()
{
    // With Z_FINISH the loop ends only at Z_STREAM_END or an error, however many buffers the
    // remaining output fills.
    return deflateSome(nullptr, 0, Z_FINISH);
}
