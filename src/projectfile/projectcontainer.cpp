#include "projectfile/projectcontainer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>
#include <zlib.h>

namespace projectfile {

namespace {

wxString const kHeaderStart = "QVX!!!!";
wxString const kHeaderEnd = "!!!!XVQ";

// The field of the header after `key`, up to the next '|' or the end.
wxString headerField(wxString const& header, wxString const& key, std::size_t missingStart)
{
    std::size_t const at = header.find(key);
    std::size_t const start = at == wxString::npos ? missingStart : at + key.length();
    if (start >= header.length())
        return wxString();
    std::size_t const end = header.find('|', start);
    return header.substr(start, end == wxString::npos ? wxString::npos : end - start);
}

} // namespace

wxString createHeaderString(QuorvalVersion const& version, bool compressed)
{
    return wxString::Format("QVX!!!!|VERSION=%s|COMPRESSION=%s|!!!!XVQ\n", version.toString(),
                            compressed ? "yes" : "no");
}

bool isValidHeader(wxString const& header)
{
    return header.StartsWith(kHeaderStart) && header.EndsWith(kHeaderEnd);
}

QuorvalVersion getVersionFromHeader(wxString const& header)
{
    // Without the key the text is taken from just after "QVX!!!!", which in a valid header is the '|',
    // so the version comes out empty.
    return QuorvalVersion(headerField(header, "VERSION=", kHeaderStart.length()));
}

bool isCompressedFromHeader(wxString const& header)
{
    if (header.find("COMPRESSION=") != wxString::npos) {
        wxString word = headerField(header, "COMPRESSION=", 0);
        word.Trim(true);
        if (word.IsSameAs("yes", false))
            return true;
        if (word.IsSameAs("no", false))
            return false;
    }
    LOG(ERROR) << "Couldn't extract compression from header string";
    return false;
}

bool encodeProjectFile(char const* xml, std::size_t size, bool compressed, std::string& bytes)
{
    bytes.clear();
    if (!compressed) {
        bytes.reserve(size + 1);
        bytes.append(xml, size);
        bytes.push_back('\0');
        return true;
    }
    // The compressed text carries its NUL as the plain file does.
    std::string text;
    text.reserve(size + 1);
    text.append(xml, size);
    text.push_back('\0');
    std::string const header(createHeaderString(QuorvalVersion::current(), true).utf8_str());
    uLongf compressedSize = compressBound(static_cast<uLong>(text.size()));
    bytes.resize(header.length() + compressedSize);
    std::memcpy(&bytes[0], header.data(), header.length());
    int const status = compress(reinterpret_cast<Bytef*>(&bytes[header.length()]), &compressedSize,
                                reinterpret_cast<Bytef const*>(text.data()), static_cast<uLong>(text.size()));
    if (status != Z_OK) {
        LOG(ERROR) << "Could not compress xml buffer";
        bytes.clear();
        return false;
    }
    bytes.resize(header.length() + compressedSize);
    return true;
}

bool readProjectFile(int fd, std::string& bytes)
{
    bytes.clear();
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        LOG(ERROR) << "File read error using read().";
        return false;
    }
    // A pipe cannot seek and is read from where it stands.
    if (::lseek(fd, 0, SEEK_SET) < 0 && errno != ESPIPE) {
        LOG(ERROR) << "File read error using read().";
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
    char chunk[4048];
    for (;;) {
        ssize_t const got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            LOG(ERROR) << "File read error using read().";
            return false;
        }
        // A short read is not the end of the file; only a read of nothing is.
        if (got == 0)
            return true;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

wxString headerCandidate(std::string const& buffer, std::size_t& length)
{
    std::size_t const window = std::min(buffer.size(), kMinimumFileSize);
    std::size_t const lineFeed = buffer.find('\n');
    if (lineFeed != std::string::npos && lineFeed < window) {
        length = lineFeed + 1;
        return wxString::FromUTF8(buffer.data(), lineFeed);
    }
    length = window;
    return wxString::FromUTF8(buffer.data(), std::min(window, kMinimumFileSize - 1));
}

bool inflateProjectXml(char const* data, std::size_t size, std::string& xml, std::size_t limit)
{
    xml.clear();
    z_stream stream{};
    // 15 + 32: either a zlib or a gzip wrapper.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        LOG(ERROR) << "Could not decompress the project file";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    std::size_t remaining = size;
    char chunk[65536];
    int status = Z_OK;
    bool tooLarge = false;
    while (status == Z_OK) {
        if (stream.avail_in == 0) {
            if (remaining == 0)
                break;
            uInt const take = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 30));
            stream.avail_in = take;
            remaining -= take;
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        std::size_t const produced = sizeof chunk - stream.avail_out;
        if (produced > limit - xml.size()) {
            tooLarge = true;
            break;
        }
        xml.append(chunk, produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining > 0)
            status = Z_OK;
    }
    inflateEnd(&stream);
    if (tooLarge) {
        LOG(ERROR) << "Decompressed project file larger than " << limit << " bytes";
        xml.clear();
        return false;
    }
    if (status != Z_STREAM_END)
        LOG(WARNING) << "Compressed project file ends early or is damaged (zlib status " << status << ")";
    return true;
}

std::string latin1ToUtf8(std::string const& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size() + latin1.size() / 8);
    for (char const c : latin1) {
        unsigned char const byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

} // namespace projectfile
