/*
 * Reads a file's raw bytes in one pass, after a look at the first two for a UTF-16 mark, and words
 * the first thing that rules it out as text.
 */
#include "exchange/textcheck.h"

#include <cstdio>
#include <fstream>

namespace qvlexch {

namespace {

// Control characters turn up in text files only as tab, line and page breaks; a DOS file may end with its
// end-of-file mark.
bool isTextByte(unsigned char c)
{
    // Bytes from 0x80 up pass, so UTF-8 and code page letters count as text.
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

std::string notTextReason(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gets the same empty answer as good text.
    if (!in)
        return std::string();
    char buffer[64 * 1024];
    in.read(buffer, 2);
    if (in.gcount() == 2 &&
        ((buffer[0] == '\xff' && buffer[1] == '\xfe') || (buffer[0] == '\xfe' && buffer[1] == '\xff')))
        return "it is UTF-16 text, which this import cannot read (saved as UTF-8 it can)";
    // A file shorter than two bytes leaves the stream failed, and the loop below would never run.
    in.clear();
    in.seekg(0);
    unsigned long long offset = 0;
    bool pendingEndMark = false;
    while (in) {
        in.read(buffer, sizeof buffer);
        std::streamsize const got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i, ++offset) {
            auto const c = static_cast<unsigned char>(buffer[i]);
            // A 0x1a passes only as the last byte; any byte after it reports the mark at its own
            // place: "ab", 0x1a, "c" gives byte 2.
            if (pendingEndMark || (!isTextByte(c) && c != 0x1a)) {
                char reason[96];
                std::snprintf(reason, sizeof reason, "it holds bytes that are no text (0x%02x at byte %llu)",
                              pendingEndMark ? 0x1a : c, pendingEndMark ? offset - 1 : offset);
                return reason;
            }
            pendingEndMark = c == 0x1a;
        }
    }
    if (offset == 0 || (offset == 1 && pendingEndMark))
        return "it is empty";
    return std::string();
}

} // namespace qvlexch
