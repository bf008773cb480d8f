#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

// Day texts of files written before "0.53", such as "Mon, 05 Jan 2009". They are English whatever the
// user's locale, so they are read here by name tables, never through the C library's locale.

#include <string>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/optional.hpp>

struct LegacyDay {
    int year = 0;
    int month = 0;
    int day = 0;
    // 0 Sunday to 6 Saturday as the text names it; -1 when it names none.
    int weekday = -1;
};

// "%a, %d %b %Y" and its relatives: an optional weekday name, then the day number and the month name in
// either order, then the year, separated by blanks and commas; names abbreviated or in full, in any case.
boost::optional<LegacyDay> parseEnglishDay(std::string const& text);
// "%Y-%m-%d".
boost::optional<LegacyDay> parseIsoDay(std::string const& text);
// "%m/%d/%y", the short date of the C locale: years 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068.
boost::optional<LegacyDay> parseShortDay(std::string const& text);

// The date, when the day names one that the date library holds (years 1400 to 9999).
boost::optional<boost::gregorian::date> toDate(LegacyDay const& day);

// "%a, %d %b %Y %H:%M:%S" (Mon, 05 Jan 2009 08:00:00), the date-time text of files before "0.53"; none
// when the text is missing (null) or names no date and time.
boost::optional<boost::posix_time::ptime> parseLegacyDateTime(char const* text);
