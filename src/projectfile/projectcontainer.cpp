#include "projectfile/projectcontainer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include <glog/logging.h>
#include <zlib.h>

#include "model/texttrim.h"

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
    // Exactly the document, in both forms: the reader adds the NUL it parses up to itself.
    if (!compressed) {
        bytes.assign(xml, size);
        return true;
    }
    std::string const header(createHeaderString(QuorvalVersion::current(), true).utf8_str());
    uLongf compressedSize = compressBound(static_cast<uLong>(size));
    bytes.resize(header.length() + compressedSize);
    std::memcpy(&bytes[0], header.data(), header.length());
    int const status = compress(reinterpret_cast<Bytef*>(&bytes[header.length()]), &compressedSize,
                                reinterpret_cast<Bytef const*>(xml), static_cast<uLong>(size));
    if (status != Z_OK) {
        LOG(ERROR) << "Could not compress xml buffer";
        bytes.clear();
        return false;
    }
    bytes.resize(header.length() + compressedSize);
    return true;
}

bool readProjectFile(int fd, std::string& bytes, std::size_t limit)
{
    bytes.clear();
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        LOG(ERROR) << "File read error using read().";
        return false;
    }
    auto const tooLarge = [limit] {
        LOG(ERROR) << "Project file larger than " << limit << " bytes: not read";
        return false;
    };
    if (status.st_size > 0 && static_cast<std::size_t>(status.st_size) > limit)
        return tooLarge();
    // A pipe cannot seek and is read from where it stands.
    if (::lseek(fd, 0, SEEK_SET) < 0 && errno != ESPIPE) {
        LOG(ERROR) << "File read error using read().";
        return false;
    }
    bool const regular = S_ISREG(status.st_mode);
    std::size_t const size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    if (regular && size == 0)
        return true;
    bytes.reserve(size + 1);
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
        // A regular file is read to its size and never past it: what grows while it is read (or a file that
        // is no file at all behind a file's name) is not waited for.
        if (regular && bytes.size() + static_cast<std::size_t>(got) >= size) {
            bytes.append(chunk, std::min(static_cast<std::size_t>(got), size - bytes.size()));
            return true;
        }
        if (static_cast<std::size_t>(got) > limit - bytes.size()) {
            bytes.clear();
            return tooLarge();
        }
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

namespace {

// The position after the blanks from `at`.
std::size_t afterBlanks(std::string const& text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

} // namespace

bool startsLikeProjectFile(std::string const& start)
{
    std::size_t headerLength = 0;
    if (isValidHeader(headerCandidate(start, headerLength)))
        return true;
    std::size_t at = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (;;) {
        at = afterBlanks(start, at);
        char const* close = nullptr;
        if (start.compare(at, 5, "<?xml") == 0)
            close = "?>";
        else if (start.compare(at, 4, "<!--") == 0)
            close = "-->";
        if (close == nullptr)
            break;
        std::size_t const end = start.find(close, at);
        if (end == std::string::npos)
            return false;
        at = end + std::strlen(close);
    }
    if (start.compare(at, 8, "<project") != 0 || at + 8 >= start.size())
        return false;
    char const next = start[at + 8];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' || next == '\n';
}

namespace {

// Leading white space longer than this cannot start a project file; a bomb of blanks can.
constexpr std::size_t kMostLeadingBlank = 1 << 20;

void appendLatin1(std::string& utf8, char const* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char const byte = static_cast<unsigned char>(data[i]);
        if (byte < 0x80) {
            utf8.push_back(data[i]);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
}

// Watches the start of an inflating project text: white space (and a byte-order mark) may come before the
// first '<', nothing else may, and not without end.
class XmlStart {
public:
    // False once the text cannot be XML.
    bool take(char const* data, std::size_t size)
    {
        static char const mark[] = "\xEF\xBB\xBF";
        for (std::size_t i = 0; i < size && !m_started; ++i, ++m_seen) {
            char const c = data[i];
            if (m_seen < 3 && m_seen == m_markBytes && c == mark[m_seen]) {
                ++m_markBytes;
                continue;
            }
            if (c == '<')
                m_started = true;
            else if (!isXmlSpace(c) || m_seen >= kMostLeadingBlank)
                return false;
        }
        return true;
    }

private:
    std::size_t m_seen = 0;
    std::size_t m_markBytes = 0;
    bool m_started = false;
};

} // namespace

InflateBounds projectInflateBounds(bool latin1, std::size_t limit)
{
    InflateBounds bounds;
    bounds.limit = limit;
    bounds.latin1 = latin1;
    bounds.projectXml = true;
    return bounds;
}

bool inflateProjectXml(char const* data, std::size_t size, std::string& xml, std::size_t limit)
{
    InflateBounds bounds;
    bounds.limit = limit;
    return inflateProjectXml(data, size, xml, bounds);
}

bool inflateProjectXml(char const* data, std::size_t size, std::string& xml, InflateBounds const& bounds)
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
    char const* refusal = nullptr;
    bool ended = false;
    XmlStart start;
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
        std::size_t produced = sizeof chunk - stream.avail_out;
        if (bounds.projectXml) {
            // The text ends at its NUL; whatever a stream holds beyond it is never read.
            if (void const* nul = std::memchr(chunk, '\0', produced)) {
                produced = static_cast<std::size_t>(static_cast<char const*>(nul) - chunk) + 1;
                ended = true;
            }
            if (!start.take(chunk, produced)) {
                refusal = "Decompressed project file is not XML";
                break;
            }
        }
        std::size_t const grown = bounds.latin1 ? produced * 2 : produced;
        if (grown > bounds.limit - std::min(bounds.limit, xml.size())) {
            // Latin-1 only doubles where bytes are above 0x7F: count exactly before refusing.
            std::size_t exact = produced;
            if (bounds.latin1)
                for (std::size_t i = 0; i < produced; ++i)
                    exact += static_cast<unsigned char>(chunk[i]) >= 0x80;
            if (exact > bounds.limit - std::min(bounds.limit, xml.size())) {
                refusal = "Decompressed project file too large";
                break;
            }
        }
        if (bounds.latin1)
            appendLatin1(xml, chunk, produced);
        else
            xml.append(chunk, produced);
        if (ended) {
            status = Z_STREAM_END;
            break;
        }
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining > 0)
            status = Z_OK;
    }
    inflateEnd(&stream);
    if (refusal) {
        LOG(ERROR) << refusal << " (limit " << bounds.limit << " bytes)";
        std::string().swap(xml);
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
    appendLatin1(utf8, latin1.data(), latin1.size());
    return utf8;
}

namespace {

// The length of the well-formed UTF-8 sequence at `at` (Unicode's table of well-formed byte sequences:
// no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t sequenceLength(unsigned char const* at, std::size_t left)
{
    unsigned char const lead = at[0];
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || at[1] < low || at[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    return length;
}

// A character reference "&#...;" or "&#x...;" at `at` that names no character a text may hold (NUL, a
// surrogate, past U+10FFFF): its length, else 0.
std::size_t badReferenceLength(std::string const& text, std::size_t at)
{
    if (text.compare(at, 2, "&#") != 0)
        return 0;
    std::size_t i = at + 2;
    bool const hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    unsigned long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] != ';'; ++i, ++digits) {
        char const c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        // Past U+10FFFF the exact value no longer matters.
        value =
            std::min<unsigned long>(value * (hex ? 16 : 10) + static_cast<unsigned long>(digit), 0x110000);
    }
    if (i == text.size() || digits == 0)
        return 0;
    bool const bad = value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
    return bad ? i + 1 - at : 0;
}

} // namespace

std::size_t repairUtf8(std::string& text)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(text.data());
    std::size_t const size = text.size();
    std::string repaired;
    std::size_t count = 0;
    std::size_t copied = 0;
    for (std::size_t at = 0; at < size;) {
        // Eight bytes at a time while they are plain ASCII without an ampersand, which is almost all of a
        // file: a byte at a time cost the open more than a tenth of parsing the file.
        while (at + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            std::uint64_t const ampersands = word ^ 0x2626262626262626ULL;
            bool const hasAmpersand =
                ((ampersands - 0x0101010101010101ULL) & ~ampersands & 0x8080808080808080ULL) != 0;
            if ((word & 0x8080808080808080ULL) != 0 || hasAmpersand)
                break;
            at += 8;
        }
        if (at >= size)
            break;
        std::size_t const reference = bytes[at] == '&' ? badReferenceLength(text, at) : 0;
        std::size_t const length = reference ? 0 : sequenceLength(bytes + at, size - at);
        if (length > 0) {
            at += length;
            continue;
        }
        if (count++ == 0)
            repaired.reserve(size + size / 16);
        repaired.append(text, copied, at - copied);
        if (reference) {
            repaired += "&#xFFFD;";
            at += reference;
        } else {
            appendLatin1(repaired, text.data() + at, 1);
            ++at;
        }
        copied = at;
    }
    if (count > 0) {
        repaired.append(text, copied, std::string::npos);
        text.swap(repaired);
    }
    return count;
}

} // namespace projectfile
