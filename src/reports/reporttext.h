#pragma once

// Conversions between the reports' wide HTML text and the UTF-8 the template engine works in, for texts of
// tens of megabytes (a table of every activity of a large project): one pass each way, with the toolkit's
// strict converters as the answer for anything that is not plain, valid Unicode.

#include <string>

#include <wx/string.h>

// The text as UTF-8; what the toolkit's utf8_string gives.
std::string report_utf8(wxString const& text);
// UTF-8 into wide text; what the toolkit's FromUTF8 gives, an empty text for invalid UTF-8.
wxString report_from_utf8(char const* text, std::size_t length);
// Appends the text with the five characters that can open markup or end an attribute made entities: what
// QuorvalHtmlEscape gives, without a text of its own for every cell.
void append_html_escaped(wxString& out, wxString const& text);
