/*
 * Reads the day and date-time texts of old files in two stages. The parse functions check only the
 * form of a text and fill a LegacyDay, which may still name an impossible day; toDate then decides
 * whether the calendar has it. parseLegacyDateTime runs both, after cutting the clock off the end.
 * Failure is an empty optional throughout, so a caller of a parse function alone must still pass
 * its result through toDate before relying on it.
 */
#include "projectfile/legacydate.h"

#include <cstdio>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <stdexcept>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "model/utils.h"

namespace {

// Lower case, because nameIndex lowers only the word it is given. The order matters in both
// tables: a month's index plus one is its number, and a weekday's index is the value stored in
// LegacyDay.
char const* const kMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                 "july",    "august",   "september", "october", "november", "december"};
char const* const kWeekdays[7] = {"sunday",   "monday", "tuesday", "wednesday",
                                  "thursday", "friday", "saturday"};


// The index of the name that the word spells in full or by its first three letters; -1 when none.
template <std::size_t N> int nameIndex(std::string const& word, char const* const (&names)[N])
{
    std::string const lowered = asciiLowered(word);
    for (std::size_t i = 0; i < N; ++i) {
        std::string const name = names[i];
        // Exactly three letters or the whole name: "Sep" and "September" give 8, "Sept" gives -1.
        if (lowered == name || lowered == name.substr(0, 3))
            return static_cast<int>(i);
    }
    return -1;
}

bool isNumber(std::string const& word)
{
    // Four digits at most keep the std::stoi calls on accepted words from overflowing. Signs are
    // refused below, so no accepted number is negative.
    if (word.empty() || word.size() > 4)
        return false;
    for (char const c : word) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::vector<std::string> words(std::string const& text)
{
    std::vector<std::string> out;
    std::string current;
    for (char const c : text) {
        if (c == ' ' || c == ',' || c == '\t') {
            // Runs of separators make no empty words: "Mon, 05 Jan 2009" gives Mon, 05, Jan and
            // 2009.
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(current);
    return out;
}

// Three numbers separated by one character, each of the given number of digits.
bool splitNumbers(std::string const& text, char separator, int const (&widths)[3], int (&values)[3])
{
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::size_t const width = static_cast<std::size_t>(widths[part]);
        // The position never exceeds the text's length, so substr cannot throw; a text that is too
        // short gives too few digits and fails the next test. For "2009-01-05" with widths 4, 2, 2
        // the parts start at 0, 5 and 8.
        std::string const digits = text.substr(at, width);
        if (digits.size() != width || !isNumber(digits))
            return false;
        values[part] = std::stoi(digits);
        at += width;
        if (part < 2) {
            if (at >= text.size() || text[at] != separator)
                return false;
            ++at;
        }
    }
    // Anything after the third number makes the whole text fail.
    return at == text.size();
}

} // namespace

boost::optional<LegacyDay> parseEnglishDay(std::string const& text)
{
    std::vector<std::string> tokens = words(text);
    LegacyDay day;
    if (!tokens.empty() && nameIndex(tokens.front(), kWeekdays) >= 0) {
        // The weekday is kept as the text gives it and is not compared with the date.
        day.weekday = nameIndex(tokens.front(), kWeekdays);
        tokens.erase(tokens.begin());
    }
    if (tokens.size() != 3 || !isNumber(tokens[2]))
        return boost::none;
    int const monthFirst = nameIndex(tokens[0], kMonths);
    int const monthSecond = nameIndex(tokens[1], kMonths);
    // A word cannot be both a month name and a number, so at most one order fits: "Jan 5 2009"
    // takes this branch, "5 Jan 2009" the next. The day's range is left to toDate, so "Jan 99
    // 2009" passes here.
    if (monthFirst >= 0 && isNumber(tokens[1])) {
        day.month = monthFirst + 1;
        day.day = std::stoi(tokens[1]);
    } else if (monthSecond >= 0 && isNumber(tokens[0])) {
        day.month = monthSecond + 1;
        day.day = std::stoi(tokens[0]);
    } else {
        return boost::none;
    }
    day.year = std::stoi(tokens[2]);
    return day;
}

boost::optional<LegacyDay> parseIsoDay(std::string const& text)
{
    int values[3];
    if (!splitNumbers(text, '-', {4, 2, 2}, values))
        return boost::none;
    LegacyDay day;
    day.year = values[0];
    day.month = values[1];
    day.day = values[2];
    return day;
}

boost::optional<LegacyDay> parseShortDay(std::string const& text)
{
    int values[3];
    if (!splitNumbers(text, '/', {2, 2, 2}, values))
        return boost::none;
    LegacyDay day;
    day.month = values[0];
    day.day = values[1];
    day.year = values[2] + (values[2] < 69 ? 2000 : 1900);
    return day;
}

boost::optional<boost::gregorian::date> toDate(LegacyDay const& day)
{
    // Checked before the casts, since a negative or very large int would wrap in an unsigned short
    // and could look valid. A two-digit year from parseEnglishDay, such as 9, is refused here as
    // well.
    if (day.year < 1400 || day.year > 9999 || day.month < 1 || day.month > 12 || day.day < 1 || day.day > 31)
        return boost::none;
    try {
        return boost::gregorian::date(static_cast<unsigned short>(day.year),
                                      static_cast<unsigned short>(day.month),
                                      static_cast<unsigned short>(day.day));
    } catch (std::out_of_range const&) {
        // 31 April and the like.
        return boost::none;
    }
}

boost::optional<boost::posix_time::ptime> parseLegacyDateTime(char const* text)
{
    if (text == nullptr)
        return boost::none;
    std::string const whole(text);
    // The day itself contains blanks, so only the last one separates it from the clock. A trailing
    // blank leaves an empty clock, which fails the length test.
    std::size_t const blank = whole.find_last_of(' ');
    if (blank == std::string::npos)
        return boost::none;
    std::string const clock = whole.substr(blank + 1);
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char extra = 0;
    // The length test demands two-digit fields, refusing "8:00:00". The extra character must stay
    // unread: "8:00:00x" has eight characters but converts four items, not three. The tests for
    // negative values are needed because %2d accepts a sign, as in "-1:00:00".
    if (clock.size() != 8 ||
        std::sscanf(clock.c_str(), "%2d:%2d:%2d%c", &hours, &minutes, &seconds, &extra) != 3 || hours > 23 ||
        minutes > 59 || seconds > 59 || hours < 0 || minutes < 0 || seconds < 0)
        return boost::none;
    boost::optional<LegacyDay> const day = parseEnglishDay(whole.substr(0, blank));
    if (!day)
        return boost::none;
    boost::optional<boost::gregorian::date> const date = toDate(*day);
    if (!date)
        return boost::none;
    return boost::posix_time::ptime(*date, boost::posix_time::time_duration(hours, minutes, seconds));
}
