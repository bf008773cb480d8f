#include "layout/dateformat.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <wx/datetime.h>
#include <wx/longlong.h>

#include "model/utils.h"

namespace {

// The pattern with its AM/PM tokens written out. Many locales (German among them) have no such mark, and a
// twelve-hour clock without it would show 13:05 as 01:05.
wxString withDayHalf(wxString const& pattern, boost::posix_time::ptime const& t)
{
    wxString result;
    for (auto it = pattern.begin(); it != pattern.end(); ++it) {
        auto const next = it + 1;
        if (*it == '%' && next != pattern.end() && (*next == 'p' || *next == '%')) {
            if (*next == 'p')
                result += t.time_of_day().hours() < 12 ? "AM" : "PM";
            else
                result += "%%";
            it = next;
            continue;
        }
        result += *it;
    }
    return result;
}

// Times that are not real date-times have no text, and neither has an empty pattern, which the toolkit
// refuses.
wxString formatLocal(boost::posix_time::ptime const& t, wxString const& rawPattern)
{
    if (t.is_special() || rawPattern.empty())
        return wxString();
    wxString const pattern = withDayHalf(rawPattern, t);
    // The wall-clock fields are shown as they are: read as universal time, so that no time zone of the
    // machine can move them (a time in a daylight-saving gap would otherwise show an hour later).
    boost::posix_time::ptime const epoch(boost::gregorian::date(1970, 1, 1));
    wxLongLong const milliseconds((t - epoch).total_milliseconds());
    return wxDateTime(milliseconds).Format(pattern, wxDateTime::UTC);
}

// A separator is literal text in the pattern: its per-cent signs must not start a token.
wxString literal(wxString const& text)
{
    wxString escaped(text);
    escaped.Replace("%", "%%");
    return escaped;
}

} // namespace

bool DateFormat::setDateOrder(DateOrder order)
{
    m_dateOrder = order;
    return true;
}

bool DateFormat::setMilitary(bool military)
{
    m_military = military;
    return true;
}

bool DateFormat::setDateSeperator(wxString const& separator)
{
    m_dateSeparator = separator;
    return true;
}

bool DateFormat::setTimeSeparator(wxString const& separator)
{
    m_timeSeparator = separator;
    return true;
}

bool DateFormat::setFourDigitYear(bool fourDigits)
{
    m_fourDigitYear = fourDigits;
    return true;
}

bool DateFormat::setMonthFormat(MonthFormat format)
{
    m_monthFormat = format;
    return true;
}

wxString DateFormat::datePattern() const
{
    wxString month;
    switch (m_monthFormat) {
    case MonthFormat::Decimal:
        month = "%m";
        break;
    case MonthFormat::Full:
        month = "%B";
        break;
    case MonthFormat::Abbreviated:
        month = "%b";
        break;
    }
    wxString const year = m_fourDigitYear ? "%Y" : "%y";
    wxString const day = "%d";
    wxString const s = literal(m_dateSeparator);

    switch (m_dateOrder) {
    case DateOrder::DMY:
        return day + s + month + s + year;
    case DateOrder::MDY:
        return month + s + day + s + year;
    case DateOrder::YMD:
        return year + s + month + s + day;
    case DateOrder::YDM:
        return year + s + day + s + month;
    case DateOrder::DM:
        return day + s + month;
    case DateOrder::MD:
        return month + s + day;
    }
    return wxString();
}

wxString DateFormat::timePattern() const
{
    // The 12-hour clock puts its AM or PM mark straight after the minutes.
    if (m_military)
        return "%H" + literal(m_timeSeparator) + "%M";
    return "%I" + literal(m_timeSeparator) + "%M%p";
}

wxString DateFormat::getFormattedDate(boost::posix_time::ptime const& t) const
{
    return formatLocal(t, datePattern());
}

wxString DateFormat::getFormattedTime(boost::posix_time::ptime const& t) const
{
    return formatLocal(t, timePattern());
}

wxString DateFormat::getFormattedDateTime(boost::posix_time::ptime const& t) const
{
    return formatLocal(t, datePattern() + "," + timePattern());
}

wxString formatDateTime(boost::posix_time::ptime const& t, schedule::BaseUnit unit, DateFormat format)
{
    switch (unit) {
    case schedule::Seconds:
        return formatLocal(t, "%X");
    case schedule::Minutes:
        return formatLocal(t, "%I:%M%p %m/%d/%y");
    case schedule::Hours:
        return format.getFormattedDateTime(t);
    case schedule::Days:
    case schedule::Weeks:
    case schedule::Months:
        return format.getFormattedDate(t);
    case schedule::Years:
        return formatLocal(t, "%Y");
    }
    return "Null";
}
