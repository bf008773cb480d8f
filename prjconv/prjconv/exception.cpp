#include "prjconv/prjconv/exception.h"

#include <cstdio>

namespace mpp {

namespace {

// The length of the UTF-8 character at i, 0 when the bytes there are not one.
size_t utf8Length(const std::string& text, size_t i)
{
    const unsigned char first = static_cast<unsigned char>(text[i]);
    size_t length = first < 0x80             ? 1
                    : (first & 0xE0) == 0xC0 ? 2
                    : (first & 0xF0) == 0xE0 ? 3
                    : (first & 0xF8) == 0xF0 ? 4
                                             : 0;
    if (length == 0 || (length == 2 && first < 0xC2) || i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// A text of the file as a message can show it: characters as they are, bytes that are no text (control
// characters, broken UTF-8) as \xNN, and a long text cut short, so that what a reader met in a file of noise
// still reads.
std::string shown(const std::string& text, size_t most = 40)
{
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        if (characters == most) {
            out += "...";
            break;
        }
        const size_t length = utf8Length(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F))) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

// Where the first byte of the text that is not text is (a control character or broken UTF-8); npos when every
// byte is.
size_t firstByteNotText(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t length = utf8Length(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (length == 0 || (length == 1 && (c < 0x20 || c == 0x7F)))
            return i;
        i += length;
    }
    return std::string::npos;
}

std::string position(int line, int column)
{
    return "Format error in line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

format_error::format_error(int line_, int column_, const std::string& expected_, const std::string& found_)
    : std::runtime_error(formatMessage(line_, column_, expected_, found_)), line(line_), column(column_),
      expected(expected_), found(found_)
{
}

format_error::format_error(int line_, int column_, const std::string& reason)
    : std::runtime_error(position(line_, column_) + ": " + shown(reason, reason.size())), line(line_),
      column(column_)
{
}

std::string format_error::formatMessage(int line, int column, const std::string& expected,
                                        const std::string& found)
{
    // A user cannot read raw bytes: the message says that they are there and where they start.
    const size_t notText = firstByteNotText(found);
    if (notText != std::string::npos)
        return position(line, column) + ". Expected '" + shown(expected, expected.size()) +
               "', found bytes that are not text (from byte " + std::to_string(notText + 1) +
               " of the field)";
    return position(line, column) + ". Expected '" + shown(expected, expected.size()) + "', found '" +
           shown(found) + "'";
}

} // namespace mpp
