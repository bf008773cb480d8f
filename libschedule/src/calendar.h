#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/function.hpp>
#include <boost/signals2/trackable.hpp>

#include "libschedule/src/baseunit.h"
#include "libschedule/src/calendarcache.h"
#include "libschedule/src/connectionhandler.h"
#include "libschedule/src/partialdays.h"
#include "libschedule/src/workmask.h"

namespace schedule {

class NonWork;

// A question a calendar cannot answer; the scheduling run reports it instead of a schedule.
class CalendarError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a conversion that has to pass a stretch with no working time at all (every weekday off, or a
// daily rule without end): the search gives up after a bounded distance instead of running forever.
class NoWorkingTimeError : public CalendarError {
public:
    using CalendarError::CalendarError;
};

// Raised when a time lies too far from the calendar's other dates to be counted in the unit asked (seconds
// across centuries): the counts would overflow.
class CalendarRangeError : public CalendarError {
public:
    using CalendarError::CalendarError;
};

// A named work calendar: a list of non-work rules, and conversions between real date-times and positions
// counted in working units, answered from caches that fill on demand and empty whenever a rule changes.
class Calendar : public boost::signals2::trackable, public std::enable_shared_from_this<Calendar> {
public:
    using NonWorkList = std::vector<std::shared_ptr<NonWork>>;
    using CacheInitializer = boost::function<void(Calendar*, boost::posix_time::ptime const&)>;

    // How far a conversion searches for working time before it gives up.
    static constexpr int MaxSearchDays = 36525;

    explicit Calendar(std::string const& name);
    Calendar(Calendar const& other);
    Calendar& operator=(Calendar const& other);
    virtual ~Calendar();

    std::string name() const { return m_name; }
    NonWorkList const& nonWork() const { return m_rules; }

    bool addNonWork(std::shared_ptr<NonWork> const& rule);
    bool removeNonWork(std::shared_ptr<NonWork> const& rule);
    bool removeNonWorkRange(boost::posix_time::time_period const& period);
    void nonWorkChangedSlot(NonWork const& rule);

    bool operator==(Calendar const& other) const;
    bool operator!=(Calendar const& other) const { return !(*this == other); }

    // ---- Queries. Special times (not-a-date-time, the infinities) come back unchanged.
    bool interrupted(boost::posix_time::time_period const& period, BaseUnit unit) const;
    bool uninterrupted(boost::posix_time::time_period const& period, BaseUnit unit) const
    {
        return !interrupted(period, unit);
    }

    boost::posix_time::ptime virtualToStartDate(boost::posix_time::ptime t, BasePoint point) const;
    boost::posix_time::ptime virtualToFinishDate(boost::posix_time::ptime const& t,
                                                 BasePoint const& point) const;
    boost::posix_time::ptime virtualToLastDate(boost::posix_time::ptime t, BasePoint point) const;
    boost::posix_time::ptime virtualSpanToStartDate(boost::posix_time::ptime const& t,
                                                    BaseSpan const& span) const
    {
        boost::posix_time::ptime start;
        if (span.unit == Days && quickDayStart(t, span.count, start))
            return start;
        return generalSpanToStartDate(t, span);
    }
    boost::posix_time::ptime virtualSpanToFinishDate(boost::posix_time::ptime const& t,
                                                     BaseSpan const& span) const
    {
        boost::posix_time::ptime start;
        // The count of zero and the least count are the general path's: neither is a short count.
        if (span.unit == Days && span.count != 0 && span.count > -kQuickShortCount &&
            quickDayStart(t, span.count - 1, start))
            return addDays(start, 1);
        return generalSpanToFinishDate(t, span);
    }
    boost::posix_time::ptime virtualSpanToLastDate(boost::posix_time::ptime const& t,
                                                   BaseSpan const& span) const;
    boost::posix_time::time_period virtualSpanToTimePeriod(boost::posix_time::ptime const& t,
                                                           BasePeriod const& period) const;
    boost::posix_time::ptime dateToNextWorkableStartDate(boost::posix_time::ptime const& t,
                                                         BaseUnit unit) const;
    boost::posix_time::ptime dateToNextWorkableFinishDate(boost::posix_time::ptime const& t,
                                                          BaseUnit unit) const;
    boost::posix_time::ptime dateToNextWorkableLastDate(boost::posix_time::ptime const& t,
                                                        BaseUnit unit) const;
    BaseSpan dateToVirtual(boost::posix_time::ptime t, BaseUnit unit,
                           boost::posix_time::ptime const& ref) const;
    BaseSpan virtualWithinPeriod(RealBasePeriod const& period) const;
    // The same count for the period from `from` to `to`, without building the period's own unit count.
    BaseSpan workingUnitsBetween(boost::posix_time::ptime const& from, boost::posix_time::ptime const& to,
                                 BaseUnit unit) const
    {
        std::int32_t days = 0;
        if (unit == Days && quickWorkingDays(from, to, days))
            return BaseSpan(days, Days);
        return generalWorkingUnitsBetween(from, to, unit);
    }
    WorkMask buildWorkMask(RealBasePeriod const& period) const;

    // ---- Cache mechanics, shared by the queries.
    static void initializeCaches(Calendar* calendar, boost::posix_time::ptime const& t);
    static void initializeCachesNoOp(Calendar* calendar, boost::posix_time::ptime const& t);
    void clearCaches();
    bool hasCaches() const { return !m_cacheOrigin.is_not_a_date_time(); }
    // Whether counts in the unit are arithmetic on whole working days (every rule is a whole-day rule and
    // the unit is a day or shorter), so that they cost no table or mask entry per unit counted.
    bool countsByWholeDays(BaseUnit unit) const
    {
        return usesPlainGrid(unit) || (unit <= Days && m_wholeDayRules && !noRuleApplies(unit));
    }
    boost::posix_time::ptime const& cacheOrigin() const { return m_cacheOrigin; }
    WorkMask const& workMaskCache(BaseUnit unit) const { return m_workMasks.at(unit); }

    RealBasePeriod cacheOffset(boost::posix_time::ptime const& t, BaseUnit unit) const;
    BasePoint cacheToReal(BasePoint const& ordinal) const;
    boost::posix_time::ptime startDateFromCache(BasePoint const& ordinal) const;
    boost::posix_time::ptime lastDateFromCache(BasePoint const& ordinal) const;
    boost::posix_time::ptime startDateFromReal(BasePoint const& real) const;
    boost::posix_time::ptime lastDateFromReal(BasePoint const& real) const;
    void updateWorkMaskCache(RealBasePeriod const& period) const;
    WorkMask generateWorkMask(RealBasePeriod const& period) const;

    // The first working real index at or after (upward) or at or before (downward) the given one. Throws
    // NoWorkingTimeError when none lies within MaxSearchDays.
    std::int32_t nextWorkingReal(std::int32_t real, BaseUnit unit, bool upward) const;

public:
    // A time's count of microseconds as the date-time holds it, and back: the inline answers work on the
    // count itself rather than through the checks of each date-time operation.
    static std::int64_t ticksOf(boost::posix_time::ptime const& t)
    {
        static_assert(sizeof(boost::posix_time::ptime) == sizeof(std::int64_t) &&
                          std::is_trivially_copyable<boost::posix_time::ptime>::value,
                      "a date-time is one count");
        std::int64_t ticks = 0;
        std::memcpy(&ticks, &t, sizeof ticks);
        return ticks;
    }
    static boost::posix_time::ptime timeOfTicks(std::int64_t ticks)
    {
        return boost::posix_time::ptime(boost::posix_time::ptime::time_rep_type(ticks));
    }
    static boost::posix_time::ptime addDays(boost::posix_time::ptime const& t, std::int64_t days)
    {
        return timeOfTicks(ticksOf(t) + days * kQuickDayTicks);
    }
    static constexpr std::int64_t kQuickDayTicks = 86400000000LL;
    // Counts longer than this, or from dates nearer the ends of the years, take the general path.
    static constexpr std::int32_t kQuickShortCount = 5000;
    // The days from the origin the counts answer (those between the years 1400 and 9999 from any origin).
    static constexpr std::int64_t kQuickCountedDays = (10000 - 1400) * 366;
    struct QuickCounts {
        // Neither answers while the caches are not made.
        bool plain = false;
        bool counted = false;
        std::int64_t origin = 0;
        std::int64_t innerFirst = 0;
        std::int64_t innerEnd = 0;
        // Days first .. first + days - 1 from the origin's day, and the working days before each.
        std::int32_t first = 0;
        std::int32_t days = 0;
        std::int32_t const* before = nullptr;
        // The day of each working ordinal firstOrdinal .. firstOrdinal + ordinals - 1 (none while the counts
        // hold a run of non-work longer than a search may pass).
        std::int32_t firstOrdinal = 0;
        std::int32_t ordinals = 0;
        std::int32_t const* dayOfOrdinal = nullptr;
    };
    // The counts the inline answers read, as they stand: valid until the next question to this calendar,
    // which may widen them. For callers that count many whole days of one calendar themselves.
    QuickCounts const& quickCounts() const { return m_quick; }

private:
    // The questions a scheduling run asks most, whole days from a date well inside the years on a calendar
    // that counts whole days, answered inline from the flat day counts where those already hold the days
    // asked; false where the general path answers (it may widen the counts). Same grid, counts and bounds as
    // the general path, so the same answers.
    bool quickDayStart(boost::posix_time::ptime const& t, std::int32_t count,
                       boost::posix_time::ptime& start) const;
    bool quickWorkingDays(boost::posix_time::ptime const& from, boost::posix_time::ptime const& to,
                          std::int32_t& days) const;
    boost::posix_time::ptime generalSpanToStartDate(boost::posix_time::ptime const& t,
                                                    BaseSpan const& span) const;
    boost::posix_time::ptime generalSpanToFinishDate(boost::posix_time::ptime const& t,
                                                     BaseSpan const& span) const;
    BaseSpan generalWorkingUnitsBetween(boost::posix_time::ptime const& from,
                                        boost::posix_time::ptime const& to, BaseUnit unit) const;
    // Copies what the inline answers read from the caches and the flat day counts; called whenever either
    // changes.
    void refreshQuickCounts() const;

    mutable QuickCounts m_quick;

    void ensureCaches(boost::posix_time::ptime const& t) const;
    void rulesChanged();
    // The skip step: while the unit-long period from t is interrupted, move t on by one unit.
    boost::posix_time::ptime skipNonWork(boost::posix_time::ptime t, BaseUnit unit) const;
    // The real index of the working unit `point.ordinal` working units after the first workable one at or
    // after t.
    std::int32_t workingReal(boost::posix_time::ptime const& t, BasePoint const& point) const;
    // The same through the ordinal tables, for any unit.
    std::int32_t tableWorkingReal(boost::posix_time::ptime const& t, BasePoint const& point) const;
    // Refuses times whose grid index in the unit would not fit the counts.
    void requireCountable(boost::posix_time::ptime const& t, BaseUnit unit) const;
    // The ordinal of a table of working units, refused (CalendarRangeError) past what a table may hold.
    std::int32_t requireTableOrdinal(std::int64_t ordinal, BaseUnit unit) const;
    // Throws CalendarRangeError when counting the point from t must leave the years a date can hold.
    void requireWithinYears(boost::posix_time::ptime const& t, BasePoint const& point) const;
    // Whether a rule interrupts the period, asked of the rules themselves (interrupted() memoises it).
    bool rulesInterrupt(boost::posix_time::time_period const& period, BaseUnit unit) const;
    bool dayInterrupted(boost::gregorian::date const& day) const;
    // Whether the unit-long period from t is interrupted, for units shorter than a day when every rule is a
    // whole-day rule: then only the one or two days it touches matter.
    bool subDayInterrupted(boost::posix_time::ptime const& t, BaseUnit unit) const;
    bool realIsWorking(std::int32_t real, BaseUnit unit) const;

    // Fast paths. Every rule here is a whole-day rule, so for units up to a day the working units follow from
    // which days work: a prefix count of working days answers Days queries with array look-ups, and seconds,
    // minutes and hours by arithmetic on it (a day works whole or not at all), however far apart their
    // dates lie. A unit that no rule applies to is plain arithmetic on the grid.
    bool noRuleApplies(BaseUnit unit) const { return m_maxRuleUnit < static_cast<int>(unit); }
    // Rules shorter than a day apply to the units from their own up to an hour; rules of a day or longer to
    // every unit up to theirs.
    bool shortRulesApply(BaseUnit unit) const { return unit < Days && (m_shortRuleUnits >> unit) != 0; }
    bool countsDays(BaseUnit unit) const
    {
        return unit <= Days && !shortRulesApply(unit) && !noRuleApplies(unit);
    }
    // Units shorter than a day that rules shorter than a day apply to are counted per day, with the parts of
    // days those rules take.
    bool countsPartialDays(BaseUnit unit) const { return shortRulesApply(unit); }
    PartialDayCounts& partialDays(BaseUnit unit) const;
    // The day, counted from the origin's day, that holds t; false when t lies too far away for the counts.
    bool dayOf(boost::posix_time::ptime const& t, std::int32_t& day, bool& atMidnight) const;
    // Working days from the origin's day up to, not including, the day (negative before the origin).
    std::int32_t workingDaysBefore(std::int32_t day) const;
    // m_dayOff[i] becomes 1 where the day from + i (counted from the origin's day) is non-work, for the days
    // up to, not including, `to`.
    void markNonWorkingDays(std::int32_t from, std::int32_t to) const;
    bool dayWorks(std::int32_t day) const { return workingDaysBefore(day + 1) != workingDaysBefore(day); }
    // The real Days unit of the working day `offset` working days from the first workable day at or after t.
    std::int32_t countedWorkingDay(boost::posix_time::ptime const& t, std::int32_t offset) const;
    // The same for a unit shorter than a day: the real unit `point.ordinal` working units from the first
    // workable one at or after t.
    std::int32_t countedWorkingUnit(boost::posix_time::ptime const& t, BasePoint const& point) const;
    // Working units of a unit shorter than a day from the origin's midnight up to, not including, grid unit
    // `real` (negative before the origin).
    std::int64_t workingUnitsBefore(std::int64_t real, BaseUnit unit) const;
    // The grid unit that holds t, for units up to a day, by arithmetic.
    std::int64_t plainGridIndex(boost::posix_time::ptime const& t, BaseUnit unit) const;
    bool usesPlainGrid(BaseUnit unit) const { return unit <= Days && noRuleApplies(unit); }
    // The real unit of the grid that contains t.
    std::int32_t gridIndex(boost::posix_time::ptime const& t, BaseUnit unit) const;
    [[noreturn]] void throwNoWorkingTime(boost::posix_time::ptime const& from, bool upward) const;

    mutable CacheInitializer m_cacheInitializer;
    std::string m_name;
    mutable boost::posix_time::ptime m_cacheOrigin;
    NonWorkList m_rules;
    mutable std::vector<OrdinalTranslator> m_ordinals;
    mutable std::vector<RealStartCache> m_startCaches;
    mutable std::vector<RealLastCache> m_lastCaches;
    mutable std::vector<WorkMask> m_workMasks;
    mutable std::unordered_map<InterruptedKey, bool, InterruptedKeyHash> m_interrupted;
    connection_handler m_connections;
    // Every rule is in Days or a larger unit: a unit shorter than a day is then working exactly when its day
    // is.
    bool m_wholeDayRules = true;
    // Bit u set when a rule is in unit u, shorter than a day.
    int m_shortRuleUnits = 0;
    // Per unit shorter than a day, made on the first question that needs them.
    mutable std::unique_ptr<PartialDayCounts> m_partialDays[3];
    // The largest unit of any rule (-1 without rules): no rule applies to a larger unit.
    int m_maxRuleUnit = -1;
    // Working days before each day from m_firstCountedDay on, relative to the origin's day.
    mutable std::deque<std::int32_t> m_dayCounts;
    mutable std::int32_t m_firstCountedDay = 0;
    // Scratch for growing the counts.
    mutable std::vector<std::uint8_t> m_dayOff;
    // The same counts in flat arrays, both ways (working days before a day, the day of a working ordinal),
    // for counts in days that the schedule asks many times over a run; calendar.cpp has it.
    struct DayIndex;
    mutable std::unique_ptr<DayIndex> m_dayIndex;
};

inline bool Calendar::quickDayStart(boost::posix_time::ptime const& t, std::int32_t count,
                                    boost::posix_time::ptime& start) const
{
    QuickCounts const& q = m_quick;
    if (!(q.plain || q.counted) || count > kQuickShortCount || count < -kQuickShortCount)
        return false;
    // The inner bounds lie between the special values, which they thus refuse too.
    std::int64_t const raw = ticksOf(t);
    if (raw < q.innerFirst || raw >= q.innerEnd)
        return false;
    std::int64_t const ticks = raw - q.origin;
    std::int64_t day = ticks / kQuickDayTicks;
    if (day * kQuickDayTicks > ticks)
        --day;
    if (q.plain) {
        if (day < -kQuickCountedDays || day > kQuickCountedDays)
            return false;
        start = timeOfTicks(q.origin + (day + count) * kQuickDayTicks);
        return true;
    }
    std::int64_t const k = day - q.first;
    if (ticks != day * kQuickDayTicks || k < 0 || k >= q.days || day < -kQuickCountedDays ||
        day > kQuickCountedDays)
        return false;
    std::int64_t const ordinal = std::int64_t(q.before[k]) + count - q.firstOrdinal;
    if (ordinal < 0 || ordinal >= q.ordinals)
        return false;
    start = timeOfTicks(q.origin + std::int64_t(q.dayOfOrdinal[ordinal]) * kQuickDayTicks);
    return true;
}

inline bool Calendar::quickWorkingDays(boost::posix_time::ptime const& from,
                                       boost::posix_time::ptime const& to, std::int32_t& days) const
{
    QuickCounts const& q = m_quick;
    if (!(q.plain || q.counted))
        return false;
    std::int64_t const rawFrom = ticksOf(from);
    std::int64_t const rawTo = ticksOf(to);
    if (rawFrom < q.innerFirst || rawFrom >= q.innerEnd || rawTo < q.innerFirst || rawTo >= q.innerEnd)
        return false;
    std::int64_t const ticksFrom = rawFrom - q.origin;
    std::int64_t const ticksTo = rawTo - q.origin;
    std::int64_t dayFrom = ticksFrom / kQuickDayTicks;
    if (dayFrom * kQuickDayTicks > ticksFrom)
        --dayFrom;
    std::int64_t dayTo = ticksTo / kQuickDayTicks;
    if (dayTo * kQuickDayTicks > ticksTo)
        --dayTo;
    if (dayFrom < -kQuickCountedDays || dayFrom > kQuickCountedDays || dayTo < -kQuickCountedDays ||
        dayTo > kQuickCountedDays)
        return false;
    if (q.plain) {
        days = static_cast<std::int32_t>(dayTo - dayFrom);
        return true;
    }
    std::int64_t const a = dayFrom - q.first;
    std::int64_t const b = dayTo - q.first;
    if (a < 0 || a >= q.days || b < 0 || b >= q.days)
        return false;
    days = q.before[b] - q.before[a];
    return true;
}

// The calendar without any non-work, named "<blank>".
extern std::shared_ptr<Calendar> const BlankCalendar;

} // namespace schedule
