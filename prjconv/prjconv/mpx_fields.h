// The MPX field tables that name the columns of task and resource records, and the helpers both MPX sides
// share.
#pragma once

#include <cstdint>
#include <string>

namespace mpp {

struct static_field_def {
    const char* name;
    int16_t number;
    // False: a column of this field is carried as its text.
    bool mapped;

    // Byte-wise comparison of a name (key) with a row's name, for lookups by name.
    static int compare(const void* key, const void* row);
};

extern const static_field_def staticTaskFields_[];
extern const static_field_def* const staticTaskFieldLast_;
extern const static_field_def staticResourceFields_[];
extern const static_field_def* const staticResourceFieldLast_;

const static_field_def* findFieldByNumber(const static_field_def* first, const static_field_def* last,
                                          int number);
const static_field_def* findFieldByName(const static_field_def* first, const static_field_def* last,
                                        const std::string& name);

namespace mpx {

// Days since 1970-01-01 of a proleptic Gregorian date, and back; plain arithmetic, no time zone and no year
// limit.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day);
void civilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

// What writing a text into a field had to change.
enum text_change : unsigned {
    text_unchanged = 0,
    // Characters Windows-1252 lacks (or bytes that are no UTF-8) were written as "?".
    text_unencodable = 1,
    // Control characters were written as spaces.
    text_control = 2,
};

// The line break of a field, as the notes records write it; the reader turns it back into a line feed.
const char lineBreakByte = '\x7f';

// The file is Windows-1252 and the records hold UTF-8. A text as a field holds it: each record is one line,
// so a line break (CR LF, CR or LF) becomes the line-break byte; other control characters but the tab become
// spaces and text the code page cannot encode "?". The changes made are added to `changes`.
std::string utf8ToMpxText(const std::string& text, unsigned& changes);
// The way back, before the code page is decoded: a line break of the writer's, or of the file's own (CR LF or
// CR inside quotes), reads as a line feed, and every other control character but the tab (the code page's
// unassigned bytes among them) as a space, so that what was read writes back unchanged.
std::string readMpxText(const std::string& field);
std::string cp1252ToUtf8(const std::string& text);
// Whether the bytes of a field, read as Windows-1252, make text that Western writing hardly ever holds: a
// byte the code page leaves unassigned, a letter above ASCII beside a symbol of 0xA1 to 0xBF (guillemets
// aside), or three letters above ASCII in a row. Western text holds its accented letters alone or in pairs,
// between ASCII letters; the double bytes of Korean or Chinese (and UTF-8) pair letters with such symbols,
// and the Cyrillic or Greek code pages write whole words of letters above ASCII.
bool unlikelyCp1252Text(const std::string& bytes);

// A number in the C locale's default floating notation (six significant digits).
std::string formatNumber(double value);
// A length counted in a unit: the shortest text that reads back as the same number, so that a length that
// makes no whole count of days (4800 minutes of 450-minute days) comes back to the second.
std::string formatLength(double value);

// strtod over the text in the C locale: returns the characters used (0 when no number starts the text).
size_t scanNumber(const std::string& text, size_t pos, double& value);

} // namespace mpx
} // namespace mpp
