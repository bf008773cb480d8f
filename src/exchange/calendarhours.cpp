/*
 * Converts between a calendar's rules and plain working times per weekday. Reading, calendarWeek
 * probes the calendar minute by minute and weekWorkingTime sums up the result as a typical day and
 * week. Writing, keepWorkingTimes and workDayOf turn working times into rules and add them to the
 * calendar. DayTimes hold seconds from midnight, and weekday arrays start with Sunday at 0, which
 * matches the numbering of boost's weekdays.
 */
#include "exchange/calendarhours.h"

#include <algorithm>
#include <map>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

namespace qvlexch {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDaySeconds = 24 * kHour;
// How many weeks are searched for a day of a weekday that works at all.
constexpr int kWeeksSearched = 53;

// The runs of working minutes of the day.
DayTimes measuredDay(schedule::Calendar const& calendar, gr::date const& day)
{
    DayTimes times;
    pt::ptime const midnight(day);
    bool inRun = false;
    // Each minute is asked on its own; a working one opens a run or extends the open one. For
    // 08:00 to 12:00, minute 480 opens at 28800 and minute 719 moves the end to 43200, so ends are
    // exclusive.
    for (std::int64_t minute = 0; minute < 24 * 60; ++minute) {
        pt::ptime const t = midnight + pt::minutes(minute);
        bool const works = calendar.uninterrupted(pt::time_period(t, pt::minutes(1)), schedule::Minutes);
        if (works && !inRun)
            times.emplace_back(minute * 60, minute * 60);
        if (works)
            times.back().second = (minute + 1) * 60;
        inRun = works;
    }
    return times;
}

std::int64_t length(DayTimes const& times)
{
    std::int64_t total = 0;
    for (auto const& [from, to] : times)
        total += to - from;
    return total;
}

} // namespace

DayTimes standardDayTimes()
{
    return dayTimesOf(8 * kHour);
}

DayTimes dayTimesOf(std::int64_t seconds)
{
    if (seconds >= kDaySeconds)
        return {{0, kDaySeconds}};
    seconds = std::max<std::int64_t>(seconds, 60);
    if (seconds <= 4 * kHour)
        return {{8 * kHour, 8 * kHour + seconds}};
    // The second part starts after an hour off, so it ends at 8 + 1 hours plus the length: 10
    // hours give 08:00 to 12:00 and 13:00 to 19:00. At 15 hours it ends at midnight, and longer
    // days are counted back from there.
    if (seconds <= 15 * kHour)
        return {{8 * kHour, 12 * kHour}, {13 * kHour, 9 * kHour + seconds}};
    return {{kDaySeconds - seconds, kDaySeconds}};
}

CalendarWeek calendarWeek(schedule::Calendar const& calendar, gr::date const& from, std::size_t maxTimes,
                          bool aroundTheClock)
{
    CalendarWeek week;
    std::array<bool, 7> off{};
    for (auto const& rule : calendar.nonWork())
        if (auto const weekly = std::dynamic_pointer_cast<schedule::InternalWeekly>(rule))
            off[weekly->weekday().as_number()] = true;
    bool const wholeDays = calendar.countsByWholeDays(schedule::Minutes);
    gr::date const start = from.is_special() ? gr::date(2000, 1, 3) : from;
    for (int weekday = 0; weekday < 7; ++weekday) {
        if (off[weekday])
            continue;
        if (wholeDays) {
            week.days[weekday] = aroundTheClock ? dayTimesOf(kDaySeconds) : standardDayTimes();
            continue;
        }
        // Counts forward 0 to 6 days to the weekday: from a Wednesday (3), Monday (1) is (1 - 3 +
        // 7) % 7 = 5 days on.
        gr::date day = start + gr::days((weekday - start.day_of_week().as_number() + 7) % 7);
        // An empty result means that day did not work at all, so the same weekday a week later is
        // tried.
        for (int turn = 0; turn < kWeeksSearched && week.days[weekday].empty(); ++turn, day += gr::days(7)) {
            try {
                week.days[weekday] = measuredDay(calendar, day);
            } catch (schedule::CalendarError const&) {
                // A calendar that cannot answer leaves this weekday without times, and the next
                // weekday is still tried.
                break;
            }
        }
        DayTimes& times = week.days[weekday];
        if (maxTimes > 0 && times.size() > maxTimes) {
            // The last kept time takes over the end of the dropped ones, so the breaks between
            // them count as work.
            times[maxTimes - 1].second = times.back().second;
            times.resize(maxTimes);
        }
    }

    week.working = weekWorkingTime(week.days);
    return week;
}

namespace {

// The index of the weekday whose day is the week's working day, -1 for none; its length in `day`.
int workingWeekday(std::array<DayTimes, 7> const& days, std::int64_t& day)
{
    // The day most weekdays work is the working day; of two as common, the longer.
    std::map<std::int64_t, int> counts;
    for (DayTimes const& times : days)
        if (!times.empty())
            ++counts[length(times)];
    day = 8 * kHour;
    int best = 0;
    // The map runs from short to long, so >= lets the longer of two equally common lengths win:
    // two days of 8 hours and two of 10 give 10.
    for (auto const& [seconds, count] : counts)
        if (count >= best) {
            best = count;
            day = seconds;
        }
    // Monday first.
    for (int i = 1; i <= 7; ++i)
        if (!days[i % 7].empty() && length(days[i % 7]) == day)
            return i % 7;
    return -1;
}

} // namespace

bool keepWorkingTimes(schedule::Calendar& calendar, std::array<DayTimes, 7> const& week)
{
    auto const minutes = [](DayTimes const& times) {
        schedule::DayWorkingTimes out;
        for (auto const& [from, to] : times)
            out.emplace_back(pt::minutes(from / 60), pt::minutes(to / 60));
        return out;
    };
    std::array<schedule::DayWorkingTimes, 7> days;
    for (std::size_t day = 0; day < 7; ++day)
        days[day] = minutes(week[day]);
    auto const parts = schedule::weekParts(days, minutes(standardDayTimes()));
    for (auto const& part : parts)
        calendar.addNonWork(part);
    return !parts.empty();
}

bool workDayOf(schedule::Calendar& calendar, std::int64_t seconds)
{
    // A rule for part of a day means the calendar already has times of its own.
    for (auto const& rule : calendar.nonWork())
        if (std::dynamic_pointer_cast<schedule::DailyPart>(rule))
            return false;
    schedule::DayWorkingTimes day;
    for (auto const& [from, to] : dayTimesOf(seconds))
        day.emplace_back(pt::seconds(static_cast<long>(from)), pt::seconds(static_cast<long>(to)));
    bool added = false;
    // addNonWork stands first in the || so that it runs for each part, even after one was added.
    for (auto const& part : schedule::partsOutside(day))
        added = calendar.addNonWork(part) || added;
    return added;
}

WorkingTime weekWorkingTime(std::array<DayTimes, 7> const& days)
{
    std::int64_t day = 0;
    int const weekday = workingWeekday(days, day);
    std::int64_t total = 0;
    for (DayTimes const& times : days)
        total += length(times);
    // A week without times keeps workingWeekday's 8 hours, and five of them make its 40-hour week.
    WorkingTime working = WorkingTime::of(day, total > 0 ? total : day * 5, 20);
    for (DayTimes const& times : days)
        for (auto const& [from, to] : times)
            working.wholeHours = working.wholeHours && from % kHour == 0 && to % kHour == 0;
    if (weekday >= 0) {
        DayTimes const& times = days[static_cast<std::size_t>(weekday)];
        working.dayStart = times.front().first;
        // A day that works to midnight finishes in its last minute, not on the next day.
        working.dayFinish = std::min(times.back().second, kDaySeconds - 60);
    }
    return working;
}

} // namespace qvlexch
