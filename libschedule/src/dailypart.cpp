/*
 * Implements hours off that repeat daily or on one weekday, and converts between working times and
 * such parts. partsOutside() turns the gaps between a day's working times into parts, and
 * weekParts() applies it to a week. dailyWorkingTimes() goes the other way, from a calendar's
 * rules back to working times. Both directions sort their spans and sweep from 00:00 to 24:00,
 * carrying the latest end seen so far, so spans that overlap or touch join.
 */
#include "libschedule/src/dailypart.h"

#include <algorithm>
#include <stdexcept>

#include "libschedule/src/calendar.h"

namespace schedule {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

bool DailyPart::valid(pt::time_duration const& from, pt::time_duration const& to)
{
    if (from.is_special() || to.is_special())
        return false;
    bool const wholeMinutes = from.seconds() == 0 && from.fractional_seconds() == 0 && to.seconds() == 0 &&
                              to.fractional_seconds() == 0;
    // The end may be 24:00, which is how a part reaches midnight without naming the next day.
    return wholeMinutes && from >= pt::time_duration(0, 0, 0) && from < to && to <= pt::hours(24);
}

// The base rule gets a period without bounds, as the times of day and the weekday alone limit the
// part.
DailyPart::DailyPart(pt::time_duration const& from, pt::time_duration const& to, int weekday)
    : NonWork(Hours, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0), m_from(from), m_to(to),
      m_weekday(weekday)
{
    if (weekday < -1 || weekday > 6)
        throw std::invalid_argument("A daily non-working part's weekday must be 0 to 6, or -1 for every day");
    if (!valid(from, to))
        throw std::invalid_argument("A daily non-working part must run forward within one day, on whole "
                                    "minutes");
}

std::shared_ptr<NonWork> DailyPart::clone() const
{
    return std::make_shared<DailyPart>(*this);
}

// Finds the first occurrence of the part that ends after the period begins, then checks that it
// starts by the period's last instant.
bool DailyPart::intersects(pt::time_period const& period) const
{
    pt::ptime const first = period.begin();
    pt::ptime const last = period.last();
    if (first.is_not_a_date_time() || last.is_not_a_date_time())
        return false;
    // A period with an infinite end meets the part somewhere, unless it begins at plus infinity or
    // ends at minus infinity.
    if (first.is_special() || last.is_special())
        return !(first.is_pos_infinity() || last.is_neg_infinity());
    if (last < first)
        return false;
    // The first part that ends after the period begins is the only one that can meet it first.
    gr::date day = first.date();
    // The part's end is exclusive: for 12:00 to 13:00, a period beginning at 13:00 has missed
    // today's part and looks to tomorrow's.
    if (first >= pt::ptime(day, m_to))
        day += gr::days(1);
    // Moves on to the part's weekday, or stays if it is already that day. From Friday (5) to
    // Monday (1): (1 - 5 + 7) % 7 = 3 days; the 7 keeps the result from going negative.
    if (m_weekday >= 0)
        day += gr::days((m_weekday - day.day_of_week().as_number() + 7) % 7);
    return pt::ptime(day, m_from) <= last;
}

bool DailyPart::covers(pt::time_period const& period) const
{
    pt::ptime const first = period.begin();
    pt::ptime const end = period.end();
    if (first.is_special() || end.is_special() || end <= first)
        return false;
    gr::date const day = first.date();
    if (m_weekday >= 0 && day.day_of_week().as_number() != m_weekday)
        return false;
    pt::ptime const midnight(day);
    // Both ends are measured from the midnight of the first day, so a period reaching into the
    // next day exceeds 24:00 and fails, while one ending exactly at midnight can still pass.
    return first - midnight >= m_from && end - midnight <= m_to;
}

void DailyPart::markNonWorkingDays(gr::date const&, std::vector<std::uint8_t>&) const {}

bool DailyPart::equals(NonWork const& other) const
{
    auto const* part = dynamic_cast<DailyPart const*>(&other);
    return part != nullptr && NonWork::equals(other) && part->m_from == m_from && part->m_to == m_to &&
           part->m_weekday == m_weekday;
}

std::vector<std::shared_ptr<DailyPart>> partsOutside(DayWorkingTimes const& times, int weekday)
{
    std::vector<std::shared_ptr<DailyPart>> parts;
    DayWorkingTimes sorted;
    // Invalid spans are dropped; if none remain, the day gets no parts at all rather than one that
    // takes it whole.
    for (auto const& [from, to] : times)
        if (DailyPart::valid(from, to))
            sorted.emplace_back(from, to);
    if (sorted.empty())
        return parts;
    std::sort(sorted.begin(), sorted.end());
    pt::time_duration free(0, 0, 0);
    // Working times of 8:00 to 12:00 and 13:00 to 17:00 give the parts 0:00 to 8:00, 12:00 to
    // 13:00 and, after the loop, 17:00 to 24:00.
    for (auto const& [from, to] : sorted) {
        if (from > free)
            parts.push_back(std::make_shared<DailyPart>(free, from, weekday));
        // The maximum matters for nested spans: after 8:00 to 17:00, a span of 9:00 to 10:00 must
        // not pull the end back to 10:00.
        free = std::max(free, to);
    }
    if (free < pt::hours(24))
        parts.push_back(std::make_shared<DailyPart>(free, pt::hours(24), weekday));
    return parts;
}

std::vector<std::shared_ptr<DailyPart>> weekParts(std::array<DayWorkingTimes, 7> const& week,
                                                  DayWorkingTimes const& standard)
{
    DayWorkingTimes const* common = nullptr;
    bool same = true;
    for (DayWorkingTimes const& times : week) {
        if (times.empty())
            continue;
        // Lists are compared as they stand, so the same hours in another order count as different
        // and lead to parts per weekday.
        if (common && *common != times)
            same = false;
        common = common ? common : &times;
    }
    if (!common)
        return {};
    // These parts carry no weekday, so they also apply to the days that were skipped for having no
    // times.
    if (same)
        return *common == standard ? std::vector<std::shared_ptr<DailyPart>>() : partsOutside(*common);
    std::vector<std::shared_ptr<DailyPart>> parts;
    // A standard day among days of other hours needs its parts too: only a calendar without any part stands
    // for the standard day.
    for (int weekday = 0; weekday < 7; ++weekday) {
        DayWorkingTimes const& times = week[static_cast<std::size_t>(weekday)];
        if (times.empty())
            continue;
        for (auto const& part : partsOutside(times, weekday))
            parts.push_back(part);
    }
    return parts;
}

DayWorkingTimes dailyWorkingTimes(Calendar const& calendar, int weekday)
{
    DayWorkingTimes off;
    for (auto const& rule : calendar.nonWork()) {
        auto const* part = dynamic_cast<DailyPart const*>(rule.get());
        // Parts of every day count for each weekday asked; with -1, only they match.
        if (part && (part->weekday() < 0 || part->weekday() == weekday))
            off.emplace_back(part->from(), part->to());
    }
    DayWorkingTimes working;
    if (off.empty())
        return working;
    std::sort(off.begin(), off.end());
    pt::time_duration free(0, 0, 0);
    // The same sweep as in partsOutside(), with the roles swapped: what lies between the parts is
    // working time.
    for (auto const& [from, to] : off) {
        if (from > free)
            working.emplace_back(free, from);
        free = std::max(free, to);
    }
    if (free < pt::hours(24))
        working.emplace_back(free, pt::hours(24));
    return working;
}

} // namespace schedule
