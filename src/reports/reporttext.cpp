/*
 * Converts report text between wide characters and UTF-8, and escapes it for HTML. Both
 * conversions handle valid text by hand and give the whole input to the wxWidgets converter at the
 * first thing they cannot take, so its rules decide the odd cases. ReportUtf8Sink builds on the
 * encoder: text gathers in a wide block, which is encoded and emptied when it fills, and take
 * encodes the rest.
 */
#include "reports/reporttext.h"

#include <cstdint>
#include <utility>

namespace {

// Code points that UTF-8 may carry: up to 0x10FFFF, without the surrogate range.
bool is_scalar(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

} // namespace

void append_report_utf8(std::string& out, wxString const& text)
{
    wxStringCharType const* const data = text.wx_str();
    std::size_t const length = text.length();
    std::size_t const start = out.size();
    for (std::size_t i = 0; i < length; ++i) {
        std::uint32_t const c = static_cast<std::uint32_t>(data[i]);
        // ASCII is tested first because it is one byte whatever the width of the string's
        // character type.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (sizeof(wxStringCharType) != 4 || !is_scalar(c)) {
            // Removes what this call has appended but keeps the caller's earlier content, then
            // encodes the text again as a whole.
            out.resize(start);
            out += text.utf8_string();
            return;
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: the upper bits 3 go into the lead byte, the lower six bits
            // 0x29 into the second.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

std::string report_utf8(wxString const& text)
{
    std::string out;
    out.reserve(text.length() + text.length() / 8);
    append_report_utf8(out, text);
    return out;
}

ReportUtf8Sink::ReportUtf8Sink(std::size_t expected_bytes)
{
    m_utf8.reserve(expected_bytes);
    // The block is checked only after a write, so it can run past its limit; the extra quarter
    // gives room for 40960 characters before it must grow.
    m_text.reserve(block_characters + block_characters / 4);
}

void ReportUtf8Sink::flush()
{
    append_report_utf8(m_utf8, m_text);
    // The string object stays the same, so a reference from text() remains usable after a flush.
    m_text.clear();
}

// Moves the result out, so call it once, after the last write.
std::string ReportUtf8Sink::take()
{
    flush();
    return std::move(m_utf8);
}

wxString report_from_utf8(char const* text, std::size_t length)
{
    // The loop below stores one code point in one wchar_t, which needs four bytes.
    if (sizeof(wchar_t) != 4)
        return wxString::FromUTF8(text, length);
    // Decoded a block at a time into the one text returned: a report of tens of megabytes is neither held
    // twice nor copied whole once more.
    wxString out;
    // No character takes less than one byte, so the byte length is an upper bound on the
    // characters.
    out.reserve(length);
    constexpr std::size_t block = 4096;
    wchar_t chunk[block];
    std::size_t n = 0;
    auto const* p = reinterpret_cast<unsigned char const*>(text);
    for (std::size_t i = 0; i < length;) {
        // Emptied before the write, and each round adds one character, so the chunk cannot
        // overflow.
        if (n == block) {
            out.append(chunk, n);
            n = 0;
        }
        std::uint32_t c = p[i];
        if (c < 0x80) {
            chunk[n++] = static_cast<wchar_t>(c);
            ++i;
            continue;
        }
        int extra = 0;
        // The smallest code point that needs this many bytes; C0 80 decodes to 0, below 0x80, and
        // is rejected as overlong.
        std::uint32_t lowest = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, lowest = 0x80, c &= 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, lowest = 0x800, c &= 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, lowest = 0x10000, c &= 0x07;
        } else {
            return wxString::FromUTF8(text, length);
        }
        // The index of the sequence's last byte must lie inside the text: E2 82 alone has i +
        // extra = 2 with length 2.
        if (i + static_cast<std::size_t>(extra) >= length)
            return wxString::FromUTF8(text, length);
        for (int k = 1; k <= extra; ++k) {
            std::uint32_t const b = p[i + static_cast<std::size_t>(k)];
            if ((b & 0xC0) != 0x80)
                return wxString::FromUTF8(text, length);
            // E2 82 AC starts as 0x02, becomes 0x82 and ends as 0x20AC.
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are the toolkit converter's to judge.
        if (c < lowest || !is_scalar(c))
            return wxString::FromUTF8(text, length);
        chunk[n++] = static_cast<wchar_t>(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    out.append(chunk, n);
    return out;
}

// Copies unescaped runs in one piece, with plain marking where the current run starts. For a<b it
// appends a, then the entity, then b after the loop. out and text must be different strings, since
// data points into text while out grows.
void append_html_escaped(wxString& out, wxString const& text)
{
    wxStringCharType const* const data = text.wx_str();
    std::size_t const length = text.length();
    std::size_t plain = 0;
    for (std::size_t i = 0; i < length; ++i) {
        wchar_t const* entity = nullptr;
        switch (data[i]) {
        case '"':
            entity = L"&quot;";
            break;
        case '&':
            entity = L"&amp;";
            break;
        case '\'':
            entity = L"&#39;";
            break;
        case '<':
            entity = L"&lt;";
            break;
        case '>':
            entity = L"&gt;";
            break;
        default:
            // Continues the for loop, not the switch, so an ordinary character just lengthens the
            // run.
            continue;
        }
        out.append(data + plain, i - plain);
        out.append(entity);
        plain = i + 1;
    }
    out.append(data + plain, length - plain);
}
