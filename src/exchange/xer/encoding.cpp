#include "exchange/xer/encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "prjconv/prjconv/mpx_fields.h"

namespace xer {

namespace {

std::uint64_t const kHighBits = 0x8080808080808080ULL;

// The code points of bytes 0x80 to 0xBF (1251) and 0x80 to 0x9F (1252); the rest map directly (1252) or to
// U+0410 onward (1251). Bytes the code page leaves undefined keep their own value.
char16_t const cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
char16_t const cp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The length of the valid UTF-8 sequence at p, 0 when there is none.
std::size_t utf8Sequence(unsigned char const* p, std::size_t left)
{
    unsigned char const c = p[0];
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t value = 0;
    if (c < 0x80) {
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        value = c & 0x07;
    } else {
        return 0;
    }
    if (length > left) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isHighLetter(unsigned char c)
{
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

void appendCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The letters of Windows-1251 among its bytes 0x80 to 0xBF (Serbian, Macedonian, Ukrainian and Belarusian
// letters, and Ё); every byte from 0xC0 on is a letter.
bool isCyrillicLetter(unsigned char c)
{
    if (c >= 0xC0) {
        return true;
    }
    static unsigned char const letters[] = {0x80, 0x81, 0x83, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x9A,
                                            0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2, 0xA3, 0xA5, 0xA8, 0xAA,
                                            0xAF, 0xB2, 0xB3, 0xB4, 0xB8, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF};
    return std::memchr(letters, c, sizeof letters) != nullptr;
}

// A symbol of 0xA1 to 0xBF that Cyrillic words do not hold: the degree sign, plus-minus, section sign and
// the like; the guillemets that quote words are not among them.
bool isCyrillicSymbol(unsigned char c)
{
    return c >= 0xA1 && c <= 0xBF && c != 0xAB && c != 0xBB && !isCyrillicLetter(c);
}

bool unlikelyCyrillicText(unsigned char const* bytes, std::size_t size)
{
    unsigned char before = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char const c = bytes[i];
        // The one byte Windows-1251 leaves unassigned.
        if (c == 0x98) {
            return true;
        }
        if ((isCyrillicLetter(c) && isCyrillicSymbol(before)) ||
            (isCyrillicSymbol(c) && isCyrillicLetter(before))) {
            return true;
        }
        before = c;
    }
    return false;
}

} // namespace

bool unlikelyText(char const* data, std::size_t size, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Windows1252:
        return mpp::mpx::unlikelyCp1252Text(std::string(data, size));
    case TextEncoding::Windows1251:
        return unlikelyCyrillicText(reinterpret_cast<unsigned char const*>(data), size);
    default:
        return false;
    }
}

std::string codePageName(TextEncoding encoding)
{
    return encoding == TextEncoding::Windows1251 ? "Cyrillic (Windows-1251)"
                                                 : "Western European (Windows-1252)";
}

TextEncoding detectEncoding(char const* data, std::size_t size)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(data);
    std::size_t sequences = 0;
    std::size_t stray = 0;
    for (std::size_t i = 0; i < size;) {
        // A file is mostly ASCII: eight bytes without a high bit are passed at once.
        std::uint64_t word = 0;
        while (i + sizeof word <= size) {
            std::memcpy(&word, bytes + i, sizeof word);
            if (word & kHighBits) {
                break;
            }
            i += sizeof word;
        }
        if (i == size) {
            break;
        }
        std::size_t const length = utf8Sequence(bytes + i, size - i);
        if (length == 0) {
            ++stray;
            ++i;
        } else {
            sequences += length > 1;
            i += length;
        }
    }
    if (stray == 0) {
        return TextEncoding::Utf8;
    }
    std::size_t letters = 0;
    std::size_t inRuns = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (!isHighLetter(bytes[i])) {
            continue;
        }
        ++letters;
        if ((i > 0 && isHighLetter(bytes[i - 1])) || (i + 1 < size && isHighLetter(bytes[i + 1]))) {
            ++inRuns;
        }
    }
    // Words of a Cyrillic code page are runs of high letters, which UTF-8 never writes.
    bool const cyrillicRuns = letters > 0 && inRuns * 2 > letters;
    // A text of a Western code page holds a letter directly followed by a symbol of 0x80 to 0xBF (the pairs
    // that would read as UTF-8) hardly ever, and a single one is already the mark of a UTF-8 file, whatever
    // number of stray bytes it also holds: those read as Windows-1252, one by one, and the rest stays UTF-8.
    if (sequences > 0 && !cyrillicRuns) {
        return TextEncoding::Utf8WithStrayBytes;
    }
    return cyrillicRuns ? TextEncoding::Windows1251 : TextEncoding::Windows1252;
}

std::size_t appendUtf8(std::string& out, char const* data, std::size_t size, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        out.append(data, size);
        return 0;
    }
    std::size_t stray = 0;
    auto const* bytes = reinterpret_cast<unsigned char const*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        auto const c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (encoding == TextEncoding::Utf8WithStrayBytes) {
            std::size_t const length = utf8Sequence(bytes + i, size - i);
            if (length > 0) {
                out.append(data + i, length);
                i += length - 1;
            } else {
                appendCodePoint(out, c < 0xA0 ? cp1252High[c - 0x80] : c);
                ++stray;
            }
        } else if (encoding == TextEncoding::Windows1252) {
            appendCodePoint(out, c < 0xA0 ? cp1252High[c - 0x80] : c);
        } else {
            appendCodePoint(out, c < 0xC0 ? cp1251High[c - 0x80] : 0x0410 + (c - 0xC0));
        }
    }
    return stray;
}

} // namespace xer
