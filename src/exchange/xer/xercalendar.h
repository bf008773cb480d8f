#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>

namespace qvlimp {

// The working week and dated exceptions an XER calendar data text holds.
struct XerCalendar {
    struct Exception {
        boost::posix_time::ptime m_date;
        bool m_working = false;

        bool operator<(Exception const& other) const
        {
            return m_date < other.m_date || (m_date == other.m_date && m_working < other.m_working);
        }
        bool operator==(Exception const& other) const
        {
            return m_date == other.m_date && m_working == other.m_working;
        }
    };

    // Index 0 Sunday to 6 Saturday; true for a work day.
    std::array<bool, 7> m_workDays{{true, true, true, true, true, true, true}};
    // Sorted by date, non-work before work, without duplicates.
    std::vector<Exception> m_exceptions;
    // Index 0 Sunday to 6 Saturday: the minute after midnight at which the day's last work period ends (1440
    // for one that runs to midnight), 0 for a day without work. A text without a week: the usual 17:00.
    std::array<int, 7> m_dayEnds{{1020, 1020, 1020, 1020, 1020, 1020, 1020}};
    // Index 0 Sunday to 6 Saturday: the minutes of work in the day's periods ("s|08:00|f|12:00"), 0 for a day
    // whose periods the text does not give.
    std::array<int, 7> m_workMinutes{{0, 0, 0, 0, 0, 0, 0}};
    // Index 0 Sunday to 6 Saturday: the day's work periods in minutes after midnight, in order, a finish at
    // 00:00 as 1440. A period that runs past midnight is not among them.
    std::array<std::vector<std::pair<int, int>>, 7> m_periods;
};

// The hours of an average working day by the calendar's own work periods (the week's working minutes over
// its days with work), as Primavera counts durations; none when the text gives no periods.
boost::optional<double> workingHoursPerDay(XerCalendar const& calendar);

// Reads a calendar data text. Throws boost::bad_lexical_cast for a day or date number beyond 32 bits and
// std::length_error for a section header that ends the text; anything it does not recognise is skipped.
XerCalendar parseXerCalendarData(std::string const& text);

// The minutes after midnight at which the day's work begins and ends on the calendar: its first and last
// work periods, or the usual 08:00 to 17:00 where the text gives none; none for a day without work.
boost::optional<std::pair<int, int>> workingMinutes(XerCalendar const* calendar, boost::gregorian::date day);

// The day from which remaining work is scheduled for a data date that is an instant: its own day while the
// calendar still has work after that time of day, else the next day. Without a calendar the working day
// ends at the usual hour.
boost::gregorian::date dataDateDay(boost::posix_time::ptime const& instant, XerCalendar const* calendar);

} // namespace qvlimp
