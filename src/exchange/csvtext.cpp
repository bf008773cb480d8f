#include "exchange/csvtext.h"

#include <cstring>

#include "model/texttrim.h"

namespace qvlexch {

namespace {

// A record whose quote never closes takes at most this many lines, so that one stray quote does not swallow
// the rest of a file.
int const kMaxRecordLines = 10000;

bool isFormulaStart(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool needsGuard(std::string const& text, std::size_t at = 0)
{
    while (at < text.size() && text[at] == '\'')
        ++at;
    return at < text.size() && isFormulaStart(text[at]);
}

std::string undoubled(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
            ++i;
    }
    return out;
}

// One field from p on, as the pattern d?(?:"((?:[^"]|"")*)"|([^d]*)) takes it: the delimiter in front is
// optional; a quoted field closes at the last quote that the doubled quotes before it allow; without a
// closing quote the field is plain text up to the next delimiter. Answers where the field ends.
std::size_t scanField(std::string const& line, std::size_t p, char delimiter, std::string& text, bool& open,
                      bool& quoted)
{
    if (p < line.size() && line[p] == delimiter)
        ++p;
    open = false;
    quoted = false;
    if (p < line.size() && line[p] == '"') {
        std::size_t close = std::string::npos;
        for (std::size_t q = p + 1; q < line.size(); ++q) {
            if (line[q] != '"')
                continue;
            close = q;
            if (q + 1 < line.size() && line[q + 1] == '"')
                ++q;
            else
                break;
        }
        if (close != std::string::npos) {
            text = line.substr(p + 1, close - p - 1);
            quoted = true;
            return close + 1;
        }
        open = true;
    }
    std::size_t end = line.find(delimiter, p);
    if (end == std::string::npos)
        end = line.size();
    text = line.substr(p, end - p);
    return end;
}

} // namespace

std::string csvField(std::string const& text, char delimiter)
{
    // Spaces at either end are kept by the quotes; an unquoted field loses them on import.
    bool const padded = !text.empty() && (trimmed(text).size() != text.size());
    if (!padded && text.find_first_of(std::string(1, delimiter) + "\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csvTextField(std::string const& text, char delimiter)
{
    return csvField(guardFormula(text), delimiter);
}

std::string guardFormula(std::string const& text)
{
    return needsGuard(text) ? "'" + text : text;
}

std::string unguardFormula(std::string const& text)
{
    return !text.empty() && text[0] == '\'' && needsGuard(text, 1) ? text.substr(1) : text;
}

std::unordered_map<int, std::string> csvParseFields(std::string const& line, char delimiter)
{
    std::unordered_map<int, std::string> fields;
    if (line.empty())
        return fields;
    int number = 0;
    std::size_t pos = 0;
    // A delimiter at the very start ends an empty first field instead of introducing one.
    if (line[0] == delimiter)
        fields[++number] = std::string();
    while (true) {
        std::string text;
        bool open = false;
        bool quoted = false;
        pos = scanField(line, pos, delimiter, text, open, quoted);
        // What the quotes hold is the text as written, spaces at either end included.
        fields[++number] = quoted ? undoubled(text) : trimmed(undoubled(text));
        if (pos >= line.size())
            break;
    }
    return fields;
}

bool csvQuoteOpen(std::string const& record, char delimiter)
{
    std::size_t pos = 0;
    while (!record.empty()) {
        std::string text;
        bool open = false;
        bool quoted = false;
        pos = scanField(record, pos, delimiter, text, open, quoted);
        if (open)
            return true;
        if (pos >= record.size())
            break;
    }
    return false;
}

CsvRecordReader::CsvRecordReader(std::istream& in, char delimiter) : m_in(in), m_delimiter(delimiter) {}

bool CsvRecordReader::next(std::string& record, int& lineNumber)
{
    if (!m_in || !std::getline(m_in, record))
        return false;
    lineNumber = ++m_line;
    std::string more;
    for (int lines = 1;
         lines < kMaxRecordLines && csvQuoteOpen(record, m_delimiter) && m_in && std::getline(m_in, more);
         ++lines) {
        ++m_line;
        record += '\n';
        record += more;
    }
    // The line reader stops at the end of the input only when it found no line end before it.
    m_ended = !m_in.eof();
    return true;
}

bool CsvRecordReader::atEnd()
{
    return !m_in || m_in.peek() == std::char_traits<char>::eof();
}

} // namespace qvlexch
