#pragma once

// How a layout writes dates and times as text.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"

enum class DateOrder : int { DMY = 0, MDY = 1, YMD = 2, YDM = 3, DM = 4, MD = 5 };

// The month as a two-digit number, its full name or its abbreviation.
enum class MonthFormat : int { Decimal = 0, Full = 1, Abbreviated = 2 };

class DateFormat {
public:
    DateFormat() = default;

    DateOrder getDateOrder() const { return m_dateOrder; }
    bool getMilitary() const { return m_military; }
    wxString const& getDateSeparator() const { return m_dateSeparator; }
    wxString const& getTimeSeparator() const { return m_timeSeparator; }
    bool getFourDigitYear() const { return m_fourDigitYear; }
    MonthFormat getMonthFormat() const { return m_monthFormat; }

    bool setDateOrder(DateOrder order);
    // The 24-hour clock.
    bool setMilitary(bool military);
    bool setDateSeperator(wxString const& separator);
    bool setTimeSeparator(wxString const& separator);
    bool setFourDigitYear(bool fourDigits);
    bool setMonthFormat(MonthFormat format);

    // The time is read as local wall-clock time. A time that is not a real date-time gives an empty text.
    wxString getFormattedDate(boost::posix_time::ptime const& t) const;
    wxString getFormattedTime(boost::posix_time::ptime const& t) const;
    // The date, a comma and the time.
    wxString getFormattedDateTime(boost::posix_time::ptime const& t) const;

private:
    wxString datePattern() const;
    wxString timePattern() const;

    DateOrder m_dateOrder = DateOrder::MDY;
    bool m_military = false;
    wxString m_dateSeparator = "/";
    wxString m_timeSeparator = ":";
    bool m_fourDigitYear = false;
    MonthFormat m_monthFormat = MonthFormat::Decimal;
};

// The text of a time at the precision of a unit: the clock time for seconds, the layout's date and time
// for hours, its date for days to months, the year for years, and "Null" for a value outside the
// enumeration.
wxString formatDateTime(boost::posix_time::ptime const& t, schedule::BaseUnit unit, DateFormat format);
