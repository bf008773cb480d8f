#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <unordered_map>

// Comma-separated text as RFC 4180 has it: a field that holds the delimiter, a double quote or a line break
// is enclosed in double quotes, with its own double quotes doubled. Texts that come from users or other
// files are also kept from being taken for formulas by a spreadsheet program: one that starts with "=", "+",
// "-", "@", a tab or a carriage return gets an apostrophe in front, which the import takes away again.
namespace qvlexch {

// The field as it goes into a line.
std::string csvField(std::string const& text, char delimiter = ',');
// A text of the user's as a field: guarded, then quoted as needed.
std::string csvTextField(std::string const& text, char delimiter = ',');

// The text with the apostrophe in front when a spreadsheet would take it for a formula (or when it already
// starts with an apostrophe before such a character, so that the way back is exact).
std::string guardFormula(std::string const& text);
// The way back.
std::string unguardFormula(std::string const& text);

// The fields of one record by number from 1, trimmed of white space: quoted fields may hold the delimiter
// and doubled double quotes; a record that starts with the delimiter has an empty first field.
std::unordered_map<int, std::string> csvParseFields(std::string const& line, char delimiter);

// Reads CSV records one at a time: a record is a line, or several when a quoted field holds line breaks.
class CsvRecordReader {
public:
    CsvRecordReader(std::istream& in, char delimiter);

    // False at the end of the input. The record's text keeps the line breaks inside quoted fields; the number
    // is that of its first line, counted from 1.
    bool next(std::string& record, int& lineNumber);
    // Whether the record read last ended with its line end; a file that stops inside its last record leaves
    // that record without one.
    bool recordEnded() const { return m_ended; }
    // Whether the input holds nothing after the record read last.
    bool atEnd();

private:
    std::istream& m_in;
    char m_delimiter;
    int m_line = 0;
    bool m_ended = true;
};

// Whether the record ends inside a quoted field, so that the next line belongs to it.
bool csvQuoteOpen(std::string const& record, char delimiter);

} // namespace qvlexch
