#pragma once

// Conversions between the reports' wide HTML text and the UTF-8 the template engine works in, for texts of
// tens of megabytes (a table of every activity of a large project): one pass each way, with the toolkit's
// strict converters as the answer for anything that is not plain, valid Unicode.

#include <string>

#include <wx/string.h>

// The text as UTF-8; what the toolkit's utf8_string gives.
std::string report_utf8(wxString const& text);
// Appends the text as UTF-8, as report_utf8 gives it.
void append_report_utf8(std::string& out, wxString const& text);
// UTF-8 into wide text; what the toolkit's FromUTF8 gives, an empty text for invalid UTF-8.
wxString report_from_utf8(char const* text, std::size_t length);
// Appends the text with the five characters that can open markup or end an attribute made entities: what
// QuorvalHtmlEscape gives, without a text of its own for every cell.
void append_html_escaped(wxString& out, wxString const& text);

// Wide report text handed on as UTF-8 a block at a time: a table of a hundred thousand rows is written as wide
// text row by row without ever being held whole as wide text (four bytes a character, and fresh memory that
// the system hands out page by page) beside its UTF-8.
class ReportUtf8Sink {
public:
    // Room for the UTF-8 expected.
    explicit ReportUtf8Sink(std::size_t expected_bytes);
    // The block being written.
    wxString& text() { return m_text; }
    // Hands the block on once it has filled.
    void flush_if_full()
    {
        if (m_text.length() >= block_characters)
            flush();
    }
    // All that was written, as UTF-8.
    std::string take();

private:
    static constexpr std::size_t block_characters = 1 << 15;
    void flush();
    wxString m_text;
    std::string m_utf8;
};
