#pragma once

#include <array>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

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
};

// Reads a calendar data text. Throws boost::bad_lexical_cast for a day or date number beyond 32 bits and
// std::length_error for a section header that ends the text; anything it does not recognise is skipped.
XerCalendar parseXerCalendarData(std::string const& text);

} // namespace qvlimp
