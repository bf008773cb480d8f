#include "resources/resourceutilizationdata.h"

#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/civilmonth.h"
#include "libschedule/src/dateof.h"
#include "libschedule/src/workmask.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::BaseUnit;
using schedule::RealBasePeriod;

namespace {

std::int64_t dayNumber(pt::ptime const& t)
{
    return schedule::dateOf(t).day_number();
}

// Months counted from year 0: consecutive months have consecutive numbers.
std::int64_t monthNumber(schedule::CivilMonth const& month)
{
    return std::int64_t(month.year) * 12 + month.month - 1;
}

std::int64_t monthNumber(pt::ptime const& t)
{
    return monthNumber(schedule::civilMonthOfDay(dayNumber(t)));
}

} // namespace

pt::ptime snapStart(BaseUnit unit, pt::ptime const& t)
{
    return schedule::unitStart(unit, t);
}

ResourceUtilizationData::ResourceUtilizationData(BaseUnit unit, ActivityManager const* manager)
    : m_start(pt::not_a_date_time), m_unit(unit), m_manager(manager)
{
}

pt::ptime ResourceUtilizationData::binStart(std::size_t i) const
{
    return schedule::steppedWithinDates(m_start, BaseSpan(static_cast<std::int32_t>(i), m_unit));
}

void ResourceUtilizationData::startMoved()
{
    m_startDay = dayNumber(m_start);
    gr::date const day = schedule::dateOf(m_start);
    m_startMonth = m_start.time_of_day().ticks() == 0 && day.day() == 1 ? monthNumber(m_start) : -1;
}

std::int32_t ResourceUtilizationData::unitsFromStart(pt::ptime const& t, BaseUnit unit, std::int64_t* month) const
{
    // From a start at midnight, whole days and weeks are differences of day numbers, and from midnight on the
    // first of a month (of January for years) whole months and years are differences of month numbers. Times
    // before the start, and other starts, are left to the date arithmetic.
    if (t.is_special() || t < m_start)
        return RealBasePeriod::unitsBetween(m_start, t, unit);
    switch (unit) {
    case schedule::Days:
        return static_cast<std::int32_t>(dayNumber(t) - m_startDay);
    case schedule::Weeks:
        return static_cast<std::int32_t>((dayNumber(t) - m_startDay) / 7);
    case schedule::Months:
    case schedule::Years: {
        if (m_startMonth < 0 || (unit == schedule::Years && m_startMonth % 12 != 0))
            break;
        std::int64_t known = -1;
        std::int64_t& monthOfT = month != nullptr ? *month : known;
        if (monthOfT < 0)
            monthOfT = monthNumber(t);
        std::int64_t const months = monthOfT - m_startMonth;
        return static_cast<std::int32_t>(unit == schedule::Months ? months : months / 12);
    }
    default:
        break;
    }
    return RealBasePeriod::unitsBetween(m_start, t, unit);
}

void ResourceUtilizationData::addLimit(double limit)
{
    if (limit > m_highestLimit)
        m_highestLimit = limit;
    if (limit < m_lowestLimit || m_lowestLimit < 0)
        m_lowestLimit = limit;
}

WorkingDayAnswers::Known& WorkingDayAnswers::known(schedule::Calendar const& calendar, std::int64_t day)
{
    for (Known& candidate : m_known) {
        if (candidate.calendar == &calendar)
            return candidate;
    }
    m_known.push_back(Known{&calendar, day, {}});
    return m_known.back();
}

bool WorkingDayAnswers::interrupted(schedule::Calendar const& calendar, pt::ptime const& midnight)
{
    std::int64_t const day = dayNumber(midnight);
    return interrupted(calendar, known(calendar, day), day, midnight);
}

void WorkingDayAnswers::appendWorking(schedule::Calendar const& calendar, pt::ptime const& midnight,
                                      std::size_t count, std::vector<char>& works)
{
    std::int64_t const day = dayNumber(midnight);
    Known& answers = known(calendar, day);
    for (std::size_t i = 0; i < count; ++i) {
        pt::ptime const next = midnight + gr::days(static_cast<std::int64_t>(i));
        works.push_back(interrupted(calendar, answers, day + static_cast<std::int64_t>(i), next) ? 0 : 1);
    }
}

bool WorkingDayAnswers::interrupted(schedule::Calendar const& calendar, Known& known, std::int64_t day,
                                    pt::ptime const& midnight)
{
    auto ask = [&] {
        return calendar.interrupted(pt::time_period(midnight, midnight + BaseSpan(1, schedule::Days)), schedule::Days);
    };
    // A day far from those kept is asked directly rather than keeping every day between.
    constexpr std::int64_t kReach = 200000;
    std::int64_t const first = known.firstDay;
    std::int64_t const size = static_cast<std::int64_t>(known.answers.size());
    if (day >= first && day < first + size) {
        signed char const answer = known.answers[static_cast<std::size_t>(day - first)];
        if (answer >= 0)
            return answer == 1;
    }
    if (day < first - kReach || day > first + size + kReach)
        return ask();
    if (day < first) {
        known.answers.insert(known.answers.begin(), static_cast<std::size_t>(first - day), -1);
        known.firstDay = day;
    } else if (day >= first + size) {
        known.answers.resize(static_cast<std::size_t>(day - first + 1), -1);
    }
    std::size_t const index = static_cast<std::size_t>(day - known.firstDay);
    if (known.answers[index] < 0 && !fillFromMask(calendar, known, index, midnight))
        known.answers[index] = ask() ? 1 : 0;
    return known.answers[index] == 1;
}

bool WorkingDayAnswers::fillFromMask(schedule::Calendar const& calendar, Known& known, std::size_t index,
                                     pt::ptime const& from)
{
    // The calendar's mask of working days holds the answers interrupted() gives, a cell per day, and is kept
    // between computations; asking it for a stretch at a time spares a memo look-up per day. Building the
    // mask's first query would fix the calendar's origin, which the counts of working units hang on: only
    // once that is fixed, and only near the days the mask already holds (it grows to cover what is asked).
    if (!calendar.hasCaches())
        return false;
    constexpr std::size_t kStretch = 256;
    // The mask holds every day between: a day centuries away is asked alone.
    constexpr std::int64_t kNearMask = schedule::Calendar::MaxSearchDays;
    if (known.answers.size() < index + kStretch)
        known.answers.resize(index + kStretch, -1);
    // Near the end of 9999 the stretch is what is left of the dates.
    pt::ptime const to =
        schedule::steppedWithinDates(from, BaseSpan(static_cast<std::int32_t>(kStretch), schedule::Days));
    schedule::WorkMask const& held = calendar.workMaskCache(schedule::Days);
    std::int64_t const heldFirst = dayNumber(held.start());
    std::int64_t const heldEnd = heldFirst + static_cast<std::int64_t>(held.size());
    std::int64_t const first = dayNumber(from);
    if (first + std::int64_t(kStretch) < heldFirst - kNearMask || first > heldEnd + kNearMask)
        return false;
    schedule::WorkMask const mask = calendar.buildWorkMask(RealBasePeriod(from, to, schedule::Days));
    for (std::size_t i = 0; i < kStretch && i < mask.size(); ++i) {
        signed char& answer = known.answers[index + i];
        if (answer < 0)
            answer = mask.at(i) ? 0 : 1;
    }
    return known.answers[index] >= 0;
}

AssignmentSpread::AssignmentSpread(ActivityManager const* manager, WorkingDayAnswers* days)
    : m_manager(manager), m_days(days)
{
}

AssignmentSpread::AssignmentSpread(ResourceAssignment const& assignment, ActivityManager const* manager,
                                   WorkingDayAnswers* days)
    : AssignmentSpread(manager, days)
{
    reset(assignment);
}

AssignmentSpread::Placement AssignmentSpread::place(ResourceAssignment const& assignment,
                                                    ActivityManager const* manager)
{
    Placement placement;
    Activity const* const activity = assignment.activity();
    if (activity == nullptr || !assignment.resource() || manager == nullptr)
        return placement;
    placement.activity = activity;
    // The manager keeps the calendar for as long as the computation may use it. The default calendar is taken
    // without copying its shared pointer: the copy's locked count would hold back the reads of the activities
    // after it, which otherwise overlap.
    placement.calendar = manager->usesDefaultCalendar(activity) ? manager->getDefaultCalendar().get()
                                                                : manager->assignedCalendar(activity).get();
    placement.currentStart = activity->getCurrentStart();
    placement.currentFinish = activity->getCurrentFinish();
    placement.unit = activity->getBaseUnit();
    placement.duration = activity->getOriginalDuration();
    placement.totalAllocation = assignment.totalAllocation();
    return placement;
}

void AssignmentSpread::reset(ResourceAssignment const& assignment)
{
    reset(assignment, place(assignment, m_manager));
}

void AssignmentSpread::reset(ResourceAssignment const& assignment, Placement const& placement)
{
    m_assignment = &assignment;
    m_place = placement;
    m_ends.clear();
    m_countedFrom = pt::ptime(pt::not_a_date_time);
    m_works.clear();
    m_unitStarts.clear();
    m_unitDays.clear();
    m_unitMonths.clear();
    // Without both dates the activity has no place on the time axis.
    m_placed = m_place.activity != nullptr && m_place.calendar != nullptr && !m_place.currentStart.is_special() &&
               !m_place.currentFinish.is_special();
}

pt::ptime AssignmentSpread::accrualEnd(pt::ptime const& accrualStart, schedule::BasePoint const& span)
{
    for (End const& known : m_ends) {
        if (known.start == accrualStart && known.span.ordinal == span.ordinal && known.span.unit == span.unit)
            return known.end;
    }
    pt::ptime const end = m_place.calendar->virtualToStartDate(accrualStart, span);
    m_ends.push_back({accrualStart, span, end});
    return end;
}

void AssignmentSpread::countFrom(pt::ptime const& accrualStart, BaseUnit spreadUnit)
{
    if (accrualStart == m_countedFrom && spreadUnit == m_spreadUnit && !m_countedFrom.is_not_a_date_time())
        return;
    m_countedFrom = accrualStart;
    m_spreadUnit = spreadUnit;
    m_works.clear();
    m_unitStarts.clear();
    m_unitDays.clear();
    m_unitMonths.clear();
}

void AssignmentSpread::extendTo(std::size_t k)
{
    BaseUnit const activityUnit = m_place.unit;
    std::size_t const from = m_works.size();
    if (from > k)
        return;
    if (m_days != nullptr && activityUnit == schedule::Days && m_spreadUnit == schedule::Days &&
        m_countedFrom.time_of_day().ticks() == 0) {
        // Whole days on end from a midnight: each test period and spreading unit is the day itself, and the
        // days' answers are looked up together. The last end is counted as the steps would count it, so that a
        // run past the years fails as they would.
        m_testEnd = m_countedFrom + BaseSpan(static_cast<std::int32_t>(k + 1), schedule::Days);
        pt::ptime const begin = m_countedFrom + gr::days(static_cast<std::int64_t>(from));
        m_days->appendWorking(*m_place.calendar, begin, k + 1 - from, m_works);
        std::int64_t const firstDay = dayNumber(begin);
        // The month numbers of the days follow along, worked out afresh only where a month ends.
        std::int64_t month = 0;
        std::int64_t monthEnd = firstDay;
        for (std::size_t next = from; next <= k; ++next) {
            std::int64_t const day = firstDay + static_cast<std::int64_t>(next - from);
            if (day >= monthEnd) {
                schedule::CivilMonth const civil = schedule::civilMonthOfDay(day);
                month = monthNumber(civil);
                monthEnd = std::int64_t(gr::date(static_cast<unsigned short>(civil.year),
                                                 static_cast<unsigned short>(civil.month), 1)
                                            .day_number()) +
                           gr::gregorian_calendar::end_of_month_day(static_cast<unsigned short>(civil.year),
                                                                    static_cast<unsigned short>(civil.month));
            }
            m_unitStarts.push_back(begin + gr::days(static_cast<std::int64_t>(next - from)));
            m_unitDays.push_back(day);
            m_unitMonths.push_back(month);
        }
        return;
    }
    for (std::size_t next = from; next <= k; ++next) {
        auto const i = static_cast<std::int32_t>(next);
        // Each test period begins where the one before ended.
        pt::ptime const begin = next == 0 ? m_countedFrom : m_testEnd;
        m_testEnd = m_countedFrom + BaseSpan(i + 1, activityUnit);
        bool const interrupted = m_days != nullptr && activityUnit == schedule::Days && begin.time_of_day().ticks() == 0
                                     ? m_days->interrupted(*m_place.calendar, begin)
                                     : m_place.calendar->interrupted(pt::time_period(begin, m_testEnd), activityUnit);
        m_works.push_back(interrupted ? 0 : 1);
        pt::ptime const unitStart = m_spreadUnit == activityUnit ? begin : m_countedFrom + BaseSpan(i, m_spreadUnit);
        m_unitStarts.push_back(unitStart);
        m_unitDays.push_back(dayNumber(unitStart));
        m_unitMonths.push_back(-1);
    }
}

void ResourceUtilizationData::insert(ResourceAssignment const& assignment)
{
    AssignmentSpread spread(assignment, m_manager);
    insert(spread);
}

void ResourceUtilizationData::insert(AssignmentSpread& spread)
{
    try {
        spreadOver(spread);
    } catch (std::out_of_range const& error) {
        // The calendar counts this series' units past the end of 9999 or before 1400 (a working month or
        // year around the activity reaches there): the assignment adds nothing to this series, and the
        // spread starts afresh for the next.
        LOG_FIRST_N(WARNING, 10) << "An assignment of "
                                 << spread.assignment().resource()->getName().utf8_string()
                                 << " lies beyond the years the dates hold in units of "
                                 << schedule::formattedBaseUnit(m_unit, true, 1) << ": " << error.what();
        spread.reset(spread.assignment(), spread.m_place);
    }
}

void ResourceUtilizationData::spreadOver(AssignmentSpread& spread)
{
    if (!spread.placed())
        return;
    ResourceAssignment const& assignment = spread.assignment();
    auto const& resource = assignment.resource();
    pt::ptime const& currentStart = spread.m_place.currentStart;
    pt::ptime const& currentFinish = spread.m_place.currentFinish;
    BaseSpan const oneUnit(1, m_unit);
    pt::ptime accrualStart;
    BaseSpan span;
    switch (assignment.accrual()) {
    case ResourceAssignment::Start:
        accrualStart = currentStart;
        span = oneUnit;
        break;
    case ResourceAssignment::End:
        accrualStart = currentFinish - oneUnit;
        span = oneUnit;
        break;
    case ResourceAssignment::Prorated:
    default:
        accrualStart = currentStart;
        span = spread.m_place.duration;
        break;
    }
    if (span.count == 0)
        span.count = 1;
    BaseUnit const spreadUnit = span.unit;
    double const maximum = resource->getMaximum();

    if (m_start.is_not_a_date_time()) {
        // One unit on, stepped back below to the unit of the accrual's start; a unit that would end past
        // 9999 is that unit at once.
        pt::ptime const snapped = snapStart(m_unit, accrualStart);
        m_start = snapped;
        if (!schedule::stepWithinDates(m_start, oneUnit))
            m_start = snapped;
        m_end = m_start;
        startMoved();
    }
    if (accrualStart < m_start) {
        while (accrualStart < m_start) {
            // No bin begins before 1400: work in the days before the first bin is not counted.
            pt::ptime binBegin = m_start;
            if (!schedule::stepWithinDates(binBegin, schedule::opposite(oneUnit)))
                break;
            double const limit = maximum * RealBasePeriod::unitsBetween(binBegin, m_start, spreadUnit);
            m_allocations.push_front(0);
            m_maximumLimits.push_front(limit);
            addLimit(limit);
            m_start = binBegin;
        }
        startMoved();
    }

    pt::ptime const accrualEnd = spread.accrualEnd(accrualStart, schedule::BasePoint(span));
    while (m_end < accrualEnd) {
        // The last bin of 9999 ends with the dates.
        pt::ptime next = m_end;
        bool const whole = schedule::stepWithinDates(next, oneUnit);
        double const limit = maximum * RealBasePeriod::unitsBetween(m_end, next, spreadUnit);
        m_allocations.push_back(0);
        m_maximumLimits.push_back(limit);
        addLimit(limit);
        m_end = next;
        if (!whole)
            break;
    }

    // A Total allocation is shared by the spreading units; a Base one is per unit of the duration, so where
    // it lands in a single unit (start or end accrual) that unit carries the whole duration's worth.
    double amount = assignment.allocation();
    if (assignment.accrual() == ResourceAssignment::Prorated) {
        if (assignment.fixedType() == ResourceAssignment::Total)
            amount /= span.count;
    } else {
        amount = spread.m_place.totalAllocation;
    }

    std::int32_t const f = unitsFromStart(accrualStart, spreadUnit);
    std::int32_t const g = unitsFromStart(accrualEnd, spreadUnit);
    if (g - f <= 0)
        return;
    spread.countFrom(accrualStart, spreadUnit);
    spread.extendTo(static_cast<std::size_t>(g - f - 1));
    for (std::int32_t k = 0; k + f < g; ++k) {
        if (!spread.m_works[k])
            continue;
        std::int64_t bin;
        if (m_unit == schedule::Days)
            bin = spread.m_unitDays[k] - m_startDay;
        else if (m_unit == schedule::Weeks)
            bin = (spread.m_unitDays[k] - m_startDay) / 7;
        else
            bin = unitsFromStart(spread.m_unitStarts[k], m_unit, &spread.m_unitMonths[k]);
        if (bin < 0 || static_cast<std::size_t>(bin) >= m_allocations.size())
            continue;
        double& total = m_allocations[bin];
        total += amount;
        if (total > m_maximumAllocation)
            m_maximumAllocation = total;
    }
}

void spreadAssignments(std::vector<ResourceAssignment const*> const& assignments,
                       std::vector<ResourceUtilizationData*> const& series, ActivityManager const* manager)
{
    std::vector<AssignmentSpread::Placement> placements;
    placements.reserve(assignments.size());
    for (ResourceAssignment const* assignment : assignments)
        placements.push_back(AssignmentSpread::place(*assignment, manager));
    WorkingDayAnswers days;
    AssignmentSpread spread(manager, &days);
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        spread.reset(*assignments[i], placements[i]);
        for (ResourceUtilizationData* one : series)
            one->insert(spread);
    }
}
