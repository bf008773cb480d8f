/*
 * Parses the option text of a table marker and holds the helpers that escape, unescape and break
 * lines for HTML. The constructor cuts the text into pairs of name and raw value, and
 * splitSettings then breaks each value into its items. The pairs are stored only after the whole
 * text has fitted, so a refused text leaves no options at all. The queries still answer then, as
 * if nothing had been written, and log an error.
 */
#include "reports/reporttemplateoptions.h"
#include "reports/reporttext.h"

#include <string>
#include <utility>
#include <vector>

#include <glog/logging.h>

#include "model/texttrim.h"

// The two grammars are parsed by hand rather than by a backtracking regular expression: a template's option
// text then costs one pass whatever it holds, and a text that does not fit is refused instead of stalling
// the rendering.

namespace {

// ASCII only: the bytes of a multi-byte UTF-8 character fail every range, so they cannot be part
// of an option name.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A double-quoted string with backslash escapes starting at pos; false when it is not closed.
bool skipQuoted(std::string const& text, size_t& pos)
{
    // pos moves only on success; on failure it still points at the opening quote, which the caller
    // may rely on.
    size_t i = pos + 1;
    while (i < text.size()) {
        if (text[i] == '\\') {
            if (i + 1 >= text.size())
                return false;
            // Steps over the escaped byte too, so \" does not close the string.
            i += 2;
        } else if (text[i] == '"') {
            pos = i + 1;
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Splits one value into its settings; a value that does not fit the settings grammar as a whole gives none.
wxArrayString splitSettings(std::string const& value)
{
    // The brackets are optional. Commas and brackets inside quotes do not split, and the quotes
    // stay in the item: [id, "a, b"] gives id and "a, b" with its quotes.
    wxArrayString out;
    size_t pos = 0;
    if (pos < value.size() && value[pos] == '[')
        ++pos;
    for (;;) {
        size_t const start = pos;
        while (pos < value.size() && value[pos] != ',' && value[pos] != ']') {
            if (value[pos] == '"') {
                if (!skipQuoted(value, pos))
                    return wxArrayString();
            } else {
                ++pos;
            }
        }
        std::string const item = trimmed(value.substr(start, pos - start));
        // An empty item ends the list. After "[a, " only the closing bracket is left, so "[a, ]"
        // gives a; in "[a,,b]" the second comma is left over and the check at the end refuses the
        // whole value.
        if (item.empty()) {
            // White space alone before a comma or the end is no item.
            pos = start;
            while (pos < value.size() && isAsciiSpace(value[pos]))
                ++pos;
            break;
        }
        out.Add(wxString::FromUTF8(item.c_str()));
        if (pos < value.size() && value[pos] == ',')
            ++pos;
        else
            break;
    }
    if (pos < value.size() && value[pos] == ']')
        ++pos;
    if (pos != value.size())
        return wxArrayString();
    return out;
}

} // namespace

ReportTemplateOptions::ReportTemplateOptions(wxString const& text) : m_text(text)
{
    // Scanning bytes works because the grammar's delimiters are ASCII, which never occurs inside a
    // multi-byte UTF-8 character.
    std::string const utf8 = text.utf8_string();
    std::vector<std::pair<std::string, std::string>> parsed;
    size_t pos = 0;
    if (pos < utf8.size() && utf8[pos] == '=')
        ++pos;
    while (pos < utf8.size() && isAsciiSpace(utf8[pos]))
        ++pos;
    // For "=columns[id, description] pred-succ" the first round takes columns with the value "[id,
    // description]", the second pred-succ with an empty value.
    while (pos < utf8.size() && isNameChar(utf8[pos])) {
        size_t const nameStart = pos;
        while (pos < utf8.size() && isNameChar(utf8[pos]))
            ++pos;
        std::string const name = utf8.substr(nameStart, pos - nameStart);
        while (pos < utf8.size() && isAsciiSpace(utf8[pos]))
            ++pos;
        size_t const valueStart = pos;
        if (pos < utf8.size() && utf8[pos] == '[') {
            ++pos;
            bool closed = false;
            while (pos < utf8.size()) {
                if (utf8[pos] == ']') {
                    ++pos;
                    closed = true;
                    break;
                }
                if (utf8[pos] == '"') {
                    if (!skipQuoted(utf8, pos))
                        return;
                } else {
                    ++pos;
                }
            }
            if (!closed)
                return;
        } else {
            // A value without brackets runs to the next comma, so a flag needs a comma before the
            // option that follows it: "a, b[x]" holds two options, while "a b[x]" holds one.
            while (pos < utf8.size() && utf8[pos] != ',') {
                if (utf8[pos] == '"') {
                    // The copy keeps pos at a quote that is never closed. The value ends there and
                    // reading goes on behind the quote: a x"b gives the option a with the setting
                    // x, then the option b.
                    size_t probe = pos;
                    if (!skipQuoted(utf8, probe))
                        break;
                    pos = probe;
                } else {
                    ++pos;
                }
            }
        }
        parsed.emplace_back(name, utf8.substr(valueStart, pos - valueStart));
        while (pos < utf8.size() && !isNameChar(utf8[pos]))
            ++pos;
    }
    while (pos < utf8.size() && isAsciiSpace(utf8[pos]))
        ++pos;
    // Each round of the loop stops at a name character or the end, so text is left over only when
    // it starts with something that is no name, as in "=[id]". An empty text is valid and has no
    // options.
    if (pos != utf8.size())
        return;
    // A name written twice keeps the settings of its last occurrence.
    for (auto const& option : parsed)
        m_options[wxString::FromUTF8(option.first.c_str())] = splitSettings(option.second);
    m_valid = true;
}

void ReportTemplateOptions::logIfInvalid() const
{
    if (!m_valid)
        LOG(ERROR) << "Valid report template options required for this request.";
}

// An absent option and a bare flag both give an empty array; option_exists tells them apart.
wxArrayString ReportTemplateOptions::settings(wxString const& name) const
{
    logIfInvalid();
    auto const found = m_options.find(name);
    return found == m_options.end() ? wxArrayString() : found->second;
}

bool ReportTemplateOptions::option_exists(wxString const& name) const
{
    logIfInvalid();
    return m_options.count(name) != 0;
}

size_t ReportTemplateOptions::option_count() const
{
    logIfInvalid();
    return m_options.size();
}

// The names come in the map's sorted order, not in the order written.
wxArrayString ReportTemplateOptions::options() const
{
    logIfInvalid();
    wxArrayString names;
    for (auto const& option : m_options)
        names.Add(option.first);
    return names;
}

wxString QuorvalHtmlEscape(wxString const& text)
{
    wxString out;
    out.reserve(text.length() + text.length() / 8);
    append_html_escaped(out, text);
    return out;
}

// Call it on text that is already escaped; escaping afterwards would turn the inserted tags into
// visible text.
wxString QuorvalNL2BR(wxString const& text)
{
    wxString out(text);
    out.Replace("\n", "<br>");
    return out;
}

wxString QuorvalHtmlUnescape(wxString const& text)
{
    wxString out(text);
    out.Replace("&amp;", "&");
    out.Replace("&quot;", "\"");
    out.Replace("&#39;", "'");
    out.Replace("&lt;", "<");
    out.Replace("&gt;", ">");
    return out;
}
