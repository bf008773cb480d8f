#include "exchange/xer/xercalendar.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast.hpp>

#include "exchange/xer/xercolumns.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

namespace {

// Day numbers count from 1899-12-30: 1899-12-31 is 1.
gr::date const xer_exceptions_epoch(1899, 12, 31);

} // namespace

namespace xer {
namespace calendar {

std::string calendar_data_fn(Row const& row)
{
    ActivityManager const& manager = *row.m_storepoint->activityManager();
    pt::ptime const earliest = manager.getEarliestDate();
    pt::ptime const latest = manager.getLatestDate();

    std::set<int> weekdays;
    std::set<long> dates;
    bool const haveSpan = !earliest.is_special() && !latest.is_special() && earliest < latest;
    for (std::shared_ptr<schedule::NonWork> const& rule : row.m_calendar->nonWork()) {
        if (auto const* weekly = dynamic_cast<schedule::InternalWeekly const*>(rule.get())) {
            weekdays.insert(weekly->weekday().as_number());
            continue;
        }
        if (!haveSpan) {
            continue;
        }
        for (pt::time_period const& day : rule->nonWorkingWithin(pt::time_period(earliest, latest))) {
            long const n = (day.begin().date() - xer_exceptions_epoch).days() + 1;
            if (n >= 1) {
                dates.insert(n);
            }
        }
    }

    // A calendar of whole working days works the standard day, or the whole day where it works around the
    // clock; one with working times of its own, those.
    char buffer[160];
    std::string out = "(0||CalendarData()((0||DaysOfWeek()(";
    for (int s = 1; s <= 7; ++s) {
        std::snprintf(buffer, sizeof buffer, "(0||%d()(", s);
        out += buffer;
        if (weekdays.count(s - 1) == 0) {
            int index = 0;
            for (auto const& [from, to] : calendar_day_times(row, row.m_calendar.get(), s - 1)) {
                // A period to midnight finishes at 00:00.
                long const finish = to.total_seconds() / 60 % (24 * 60);
                std::snprintf(buffer, sizeof buffer, "(0||%d(s|%02ld:%02ld|f|%02ld:%02ld)())", index++,
                              long(from.total_seconds() / 3600), long(from.total_seconds() / 60 % 60),
                              finish / 60, finish % 60);
                out += buffer;
            }
        }
        out += "))";
    }
    out += "))(0||Exceptions()(";
    int v = 0;
    for (long n : dates) {
        std::snprintf(buffer, sizeof buffer, "(0||%d(d|%ld)())", v++, n);
        out += buffer;
    }
    out += "))))";
    return out;
}

} // namespace calendar
} // namespace xer

namespace qvlimp {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWord(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Primavera lays the text out with blanks and DEL pairs between entries.
bool isFiller(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x7f';
}

// Matches `(` digits `||` at pos; the index text is returned. pos moves past the bars.
bool entryStart(std::string const& text, std::size_t& pos, std::string& index)
{
    if (pos >= text.size() || text[pos] != '(') {
        return false;
    }
    std::size_t p = pos + 1;
    std::size_t const begin = p;
    while (p < text.size() && isDigit(text[p])) {
        ++p;
    }
    if (p == begin || text.compare(p, 2, "||") != 0) {
        return false;
    }
    index = text.substr(begin, p - begin);
    pos = p + 2;
    return true;
}

// `(` digits `||` word `()(`: a section or day header. The label is returned; end is just past the header.
bool header(std::string const& text, std::size_t pos, std::string& label, std::size_t& end)
{
    std::string index;
    if (!entryStart(text, pos, index)) {
        return false;
    }
    std::size_t const begin = pos;
    while (pos < text.size() && isWord(text[pos])) {
        ++pos;
    }
    if (pos == begin || text.compare(pos, 3, "()(") != 0) {
        return false;
    }
    label = text.substr(begin, pos - begin);
    end = pos + 3;
    return true;
}

// `(0||` digits `(d|` digits `)(`: an exception header; the date number text is returned.
bool exceptionHeader(std::string const& text, std::size_t pos, std::string& dateNumber, std::size_t& end)
{
    std::string index;
    if (!entryStart(text, pos, index) || index != "0") {
        return false;
    }
    std::size_t const running = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    if (pos == running || text.compare(pos, 3, "(d|") != 0) {
        return false;
    }
    pos += 3;
    std::size_t const begin = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    if (pos == begin || text.compare(pos, 2, ")(") != 0) {
        return false;
    }
    dateNumber = text.substr(begin, pos - begin);
    end = pos + 2;
    return true;
}

// The body of a section: from just after its header to the parenthesis that closes its child list.
std::string sectionBody(std::string const& text, std::size_t start)
{
    if (start >= text.size()) {
        throw std::length_error("calendar data section without a body");
    }
    int depth = 0;
    std::size_t pos = start;
    for (; pos < text.size(); ++pos) {
        if (text[pos] == '(') {
            ++depth;
        } else if (text[pos] == ')') {
            if (--depth < 0) {
                break;
            }
        }
    }
    return text.substr(start, pos - start);
}

// An entry whose header is followed (past any filler) by a child entry has work periods.
bool hasChildren(std::string const& body, std::size_t pos)
{
    while (pos < body.size() && isFiller(body[pos])) {
        ++pos;
    }
    return pos < body.size() && body[pos] == '(';
}

// The latest finish ("f|HH:MM") among a day's work periods, in minutes; a finish at 00:00 is midnight at the
// day's end. Days that have periods without a readable finish end at the usual hour.
int dayEnd(std::string const& body, std::size_t start)
{
    int latest = -1;
    std::string const periods = start < body.size() ? sectionBody(body, start) : std::string();
    for (std::size_t pos = periods.find("f|"); pos != std::string::npos; pos = periods.find("f|", pos + 2)) {
        std::size_t const p = pos + 2;
        if (p + 5 <= periods.size() && isDigit(periods[p]) && isDigit(periods[p + 1]) &&
            periods[p + 2] == ':' && isDigit(periods[p + 3]) && isDigit(periods[p + 4])) {
            int const minutes = ((periods[p] - '0') * 10 + (periods[p + 1] - '0')) * 60 +
                                (periods[p + 3] - '0') * 10 + (periods[p + 4] - '0');
            latest = std::max(latest, minutes == 0 ? 24 * 60 : std::min(minutes, 24 * 60));
        }
    }
    return latest < 0 ? xer::WorkDayEndHour * 60 : latest;
}

// A "HH:MM" text at pos in minutes; -1 when there is none.
int clockMinutes(std::string const& text, std::size_t pos)
{
    if (pos + 5 > text.size() || !isDigit(text[pos]) || !isDigit(text[pos + 1]) || text[pos + 2] != ':' ||
        !isDigit(text[pos + 3]) || !isDigit(text[pos + 4])) {
        return -1;
    }
    int const minutes = ((text[pos] - '0') * 10 + (text[pos + 1] - '0')) * 60 + (text[pos + 3] - '0') * 10 +
                        (text[pos + 4] - '0');
    return std::min(minutes, 24 * 60);
}

// The minutes of work in a day's periods: each "(s|HH:MM|f|HH:MM)" (either order) from its start to its
// finish, a finish at or before the start running to midnight or past it. The periods that stay within the
// day go into `within`, in order; -1 is put there for one that runs past midnight.
int workMinutes(std::string const& body, std::size_t start, std::vector<std::pair<int, int>>& within)
{
    std::string const periods = start < body.size() ? sectionBody(body, start) : std::string();
    within.clear();
    int total = 0;
    std::size_t pos = 0;
    while ((pos = periods.find('(', pos)) != std::string::npos) {
        std::size_t const close = periods.find(')', pos);
        std::string const group =
            periods.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
        pos = close == std::string::npos ? periods.size() : close;
        std::size_t const s = group.find("s|");
        std::size_t const f = group.find("f|");
        if (s == std::string::npos || f == std::string::npos) {
            continue;
        }
        int const from = clockMinutes(group, s + 2);
        int const to = clockMinutes(group, f + 2);
        if (from < 0 || to < 0) {
            continue;
        }
        total += to > from ? to - from : to + 24 * 60 - from;
        if (to > from)
            within.emplace_back(from, to);
        else if (to == 0)
            // A finish at 00:00 is midnight at the day's end: from 00:00 it is the whole day.
            within.emplace_back(from, 24 * 60);
        else
            within.emplace_back(-1, -1);
    }
    std::sort(within.begin(), within.end());
    return std::min(total, 24 * 60);
}

void readDays(std::string const& body, XerCalendar& calendar)
{
    std::size_t pos = 0;
    while ((pos = body.find('(', pos)) != std::string::npos) {
        std::string label;
        std::size_t end = 0;
        if (header(body, pos, label, end) && std::all_of(label.begin(), label.end(), isDigit)) {
            unsigned const day = boost::lexical_cast<std::uint32_t>(label);
            if (day >= 1 && day <= 7) {
                calendar.m_workDays[day - 1] = hasChildren(body, end);
                calendar.m_dayEnds[day - 1] = calendar.m_workDays[day - 1] ? dayEnd(body, end) : 0;
                calendar.m_workMinutes[day - 1] =
                    calendar.m_workDays[day - 1] ? workMinutes(body, end, calendar.m_periods[day - 1]) : 0;
                if (!calendar.m_workDays[day - 1])
                    calendar.m_periods[day - 1].clear();
            }
            pos = end;
        } else {
            ++pos;
        }
    }
}

void readExceptions(std::string const& body, XerCalendar& calendar)
{
    std::set<XerCalendar::Exception> exceptions(calendar.m_exceptions.begin(), calendar.m_exceptions.end());
    std::size_t pos = 0;
    while ((pos = body.find('(', pos)) != std::string::npos) {
        std::string number;
        std::size_t end = 0;
        if (exceptionHeader(body, pos, number, end)) {
            std::uint32_t const n = boost::lexical_cast<std::uint32_t>(number);
            // Day 2,958,465 is 9999-12-31, the last day a date holds: a number beyond it (or 0) is no day.
            if (n == 0 || n > 2958465) {
                pos = end;
                continue;
            }
            XerCalendar::Exception exception;
            exception.m_date = pt::ptime(xer_exceptions_epoch) + gr::days(static_cast<long>(n) - 1);
            exception.m_working = hasChildren(body, end);
            exceptions.insert(exception);
            pos = end;
        } else {
            ++pos;
        }
    }
    calendar.m_exceptions.assign(exceptions.begin(), exceptions.end());
}

} // namespace

XerCalendar parseXerCalendarData(std::string const& text)
{
    XerCalendar calendar;
    std::size_t pos = 0;
    while ((pos = text.find('(', pos)) != std::string::npos) {
        std::string label;
        std::size_t end = 0;
        if (!header(text, pos, label, end)) {
            ++pos;
            continue;
        }
        if (label == "DaysOfWeek") {
            readDays(sectionBody(text, end), calendar);
        } else if (label == "Exceptions") {
            readExceptions(sectionBody(text, end), calendar);
        }
        // Headers inside a section are looked at too; they are ignored unless they name a section.
        pos = end;
    }
    if (std::none_of(calendar.m_workDays.begin(), calendar.m_workDays.end(),
                     [](bool work) { return work; })) {
        for (int day = 1; day <= 5; ++day) {
            calendar.m_workDays[day] = true;
            calendar.m_dayEnds[day] = xer::WorkDayEndHour * 60;
        }
    }
    return calendar;
}

boost::optional<double> workingHoursPerDay(XerCalendar const& calendar)
{
    int minutes = 0;
    int days = 0;
    for (std::size_t day = 0; day < 7; ++day) {
        if (calendar.m_workDays[day] && calendar.m_workMinutes[day] > 0) {
            minutes += calendar.m_workMinutes[day];
            ++days;
        }
    }
    if (days == 0) {
        return boost::none;
    }
    return static_cast<double>(minutes) / days / 60.0;
}

boost::optional<std::pair<int, int>> workingMinutes(XerCalendar const* calendar, gr::date day)
{
    int begin = xer::WorkDayStartHour * 60;
    int end = xer::WorkDayEndHour * 60;
    if (calendar == nullptr) {
        return std::make_pair(begin, end);
    }
    auto const weekday = static_cast<std::size_t>(day.day_of_week().as_number());
    bool working = calendar->m_workDays[weekday];
    if (working) {
        end = calendar->m_dayEnds[weekday];
        if (!calendar->m_periods[weekday].empty()) {
            begin = calendar->m_periods[weekday].front().first;
        }
    }
    for (XerCalendar::Exception const& exception : calendar->m_exceptions) {
        if (exception.m_date.date() == day) {
            working = exception.m_working;
            if (working) {
                end = std::max(end, xer::WorkDayEndHour * 60);
            }
        }
    }
    if (!working || end <= begin) {
        return boost::none;
    }
    return std::make_pair(begin, end);
}

gr::date dataDateDay(pt::ptime const& instant, XerCalendar const* calendar)
{
    gr::date const day = instant.date();
    long const minutes = instant.time_of_day().total_seconds() / 60;
    if (minutes == 0) {
        return day;
    }
    int end = xer::WorkDayEndHour * 60;
    if (calendar) {
        int const weekday = day.day_of_week().as_number();
        end = calendar->m_workDays[static_cast<std::size_t>(weekday)]
                  ? calendar->m_dayEnds[static_cast<std::size_t>(weekday)]
                  : 0;
        for (XerCalendar::Exception const& exception : calendar->m_exceptions) {
            if (exception.m_date.date() == day) {
                end = exception.m_working ? std::max(end, xer::WorkDayEndHour * 60) : 0;
            }
        }
    }
    return minutes < end ? day : day + gr::days(1);
}

} // namespace qvlimp
