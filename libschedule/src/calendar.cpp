#include "libschedule/src/calendar.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <boost/date_time/gregorian/gregorian.hpp>

#include "libschedule/src/civilmonth.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/dateof.h"
#include "libschedule/src/nonwork.h"

namespace schedule {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

std::shared_ptr<Calendar> const BlankCalendar = std::make_shared<Calendar>("<blank>");

namespace {

constexpr std::int64_t kMicrosPerSubDayUnit[] = {1000000LL, 60000000LL, 3600000000LL};
std::int64_t const kMicrosPerDay = 86400000000LL;

constexpr std::int64_t kDayTicks = 86400000000LL;
// Days between any two dates the library holds (the years 1400 to 9999): the counts answer every date from
// any origin, growing only as far as the dates asked.
std::int32_t const kCountedDays = (10000 - 1400) * 366;
static_assert(kCountedDays == 3147600, "the inline counts use the same bound");

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The same by a divisor known when compiling, which becomes a multiplication: a division instruction costs
// more than the rest of a count, and a switch over units can fold several constant divisors into one such
// instruction on a looked-up divisor.
template <std::int64_t Divisor> inline std::int64_t floorDivBy(std::int64_t a)
{
    static_assert(Divisor > 0, "a positive divisor");
    std::int64_t q = a / Divisor;
    if (q * Divisor > a)
        --q;
    return q;
}

std::int64_t unitTicks(BaseUnit unit)
{
    return unit == Days ? kDayTicks : kMicrosPerSubDayUnit[unit];
}

// Beyond this many units from the origin a count would no longer fit the 32-bit positions.
std::int64_t const kCountLimit = std::int64_t(1) << 30;

// A calendar's name as an error quotes it. A name longer than a message can show (a file may hold one of
// any length) is cut at the start of a character and marked as cut, so that no message carries it whole.
std::string quotedName(std::string const& name)
{
    std::size_t const most = 100;
    if (name.size() <= most)
        return "\"" + name + "\"";
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + name.substr(0, cut) + "\xE2\x80\xA6\"";
}

CalendarRangeError tooFar(std::string const& name, BaseUnit unit, pt::ptime const& near)
{
    return CalendarRangeError("Calendar " + quotedName(name) + " cannot count " +
                              formattedBaseUnit(unit, true, 0) + " that far from " +
                              gr::to_iso_extended_string(near.date()));
}

void requireUnit(BaseUnit unit)
{
    if (!isValidBaseUnit(unit))
        throw std::range_error("invalid base unit type");
}

} // namespace

Calendar::Calendar(std::string const& name) : m_cacheInitializer(&Calendar::initializeCaches), m_name(name) {}

Calendar::Calendar(Calendar const& other)
    : boost::signals2::trackable(), std::enable_shared_from_this<Calendar>(),
      m_cacheInitializer(&Calendar::initializeCaches)
{
    *this = other;
}

Calendar& Calendar::operator=(Calendar const& other)
{
    if (this == &other)
        return *this;
    m_name = other.m_name;
    m_rules.clear();
    // Every own rule is dropped, so none of their edits concern this calendar any more.
    m_connections.clear();
    for (auto const& rule : other.m_rules)
        addNonWork(rule->clone());
    rulesChanged();
    return *this;
}

// The working-day counts of a stretch of days in two flat arrays: the working days before each day, and the
// day of each working ordinal whose day lies in the stretch. Both come from the counts kept in m_dayCounts,
// so they answer exactly as those do; a look-up outside the stretch widens it, up to a bound, and beyond that
// the callers count the general way.
struct Calendar::DayIndex {
    // Days first .. first + before.size() - 1, counted from the origin's day.
    std::int32_t first = 0;
    std::vector<std::int32_t> before;
    // Ordinals firstOrdinal .. firstOrdinal + dayOfOrdinal.size() - 1.
    std::int32_t firstOrdinal = 0;
    std::vector<std::int32_t> dayOfOrdinal;
    // False when the stretch holds a run of non-work longer than a search for working time may pass: the
    // general path then reports it as it always has.
    bool ordinalsUsable = true;

    // The most days a stretch spans (about 5,700 years): the arrays stay a few megabytes.
    static constexpr std::int32_t kMostDays = 1 << 21;
    static constexpr std::int32_t kLeastDays = 4096;

    bool covers(std::int32_t day) const
    {
        return day >= first && day - first < static_cast<std::int32_t>(before.size());
    }
    std::int32_t last() const { return first + static_cast<std::int32_t>(before.size()) - 1; }

    // The index of the calendar, widened to hold the day if need be; null when the day lies beyond the years
    // the library holds or the index would grow too wide.
    static DayIndex const* holding(Calendar const& calendar, std::int32_t day)
    {
        std::unique_ptr<DayIndex>& index = calendar.m_dayIndex;
        if (index && index->covers(day))
            return index.get();
        static gr::date const firstDate(1400, 1, 1);
        static gr::date const lastDate(9999, 12, 31);
        gr::date const origin = calendar.m_cacheOrigin.date();
        auto const lowest =
            static_cast<std::int32_t>(std::max<std::int64_t>((firstDate - origin).days(), -kCountedDays));
        auto const highest =
            static_cast<std::int32_t>(std::min<std::int64_t>((lastDate - origin).days(), kCountedDays));
        if (day < lowest || day > highest)
            return nullptr;
        // Widened on the side asked only, by as much again as it holds: the other side may never be asked.
        std::int64_t from = index ? std::min(index->first, day) : day;
        std::int64_t to = index ? std::max(index->last(), day) : day;
        std::int64_t const margin = std::max<std::int64_t>(to - from + 1, kLeastDays);
        if (!index || day < index->first)
            from -= margin;
        if (!index || day > index->last())
            to += margin;
        from = std::max<std::int64_t>(from, lowest);
        to = std::min<std::int64_t>(to, highest);
        if (to - from + 1 > kMostDays)
            return nullptr;
        index = build(calendar, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to));
        calendar.refreshQuickCounts();
        return index.get();
    }

    static std::unique_ptr<DayIndex> build(Calendar const& calendar, std::int32_t from, std::int32_t to)
    {
        // Both ends asked of the counts leave them holding every day between.
        calendar.workingDaysBefore(from);
        calendar.workingDaysBefore(to);
        auto index = std::make_unique<DayIndex>();
        index->first = from;
        index->before.resize(static_cast<std::size_t>(to - from + 1));
        for (std::int32_t d = from; d <= to; ++d)
            index->before[static_cast<std::size_t>(d - from)] =
                calendar.m_dayCounts[static_cast<std::size_t>(d - calendar.m_firstCountedDay)];
        index->firstOrdinal = index->before.front();
        index->dayOfOrdinal.reserve(static_cast<std::size_t>(index->before.back() - index->before.front()));
        std::int32_t idle = 0;
        for (std::int32_t d = from; d < to; ++d) {
            auto const i = static_cast<std::size_t>(d - from);
            if (index->before[i + 1] != index->before[i]) {
                index->dayOfOrdinal.push_back(d);
                idle = 0;
            } else if (++idle > MaxSearchDays) {
                index->ordinalsUsable = false;
            }
        }
        return index;
    }

    // The start of the working day `count` working days from the first one at or after t, for the count the
    // schedule asks most (a few days, from a date well inside the years, on a calendar that counts whole
    // days), without the general path's layers; false for every other question, which that path answers.
    // The answers are the general path's: the same grid, the same counts, the same bounds.
    static bool quickDayStart(Calendar const& calendar, pt::ptime const& t, std::int32_t count,
                              pt::ptime& start)
    {
        // As requireWithinYears has it: a short count from inside these bounds cannot leave the years.
        constexpr std::int32_t kShortCount = 5000;
        static pt::ptime const innerFirst = pt::ptime(gr::date(1400, 1, 1)) + gr::days(7 * kShortCount + 7);
        static pt::ptime const innerEnd =
            pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24) - gr::days(7 * kShortCount + 7);
        if (!calendar.hasCaches() || count > kShortCount || count < -kShortCount || t.is_special() ||
            t < innerFirst || !(t < innerEnd))
            return false;
        std::int64_t const ticks = (t - calendar.m_cacheOrigin).ticks();
        std::int64_t const day = floorDivBy<kDayTicks>(ticks);
        if (day < -kCountedDays || day > kCountedDays)
            return false;
        if (calendar.usesPlainGrid(Days)) {
            start = calendar.m_cacheOrigin + pt::microseconds((day + count) * kDayTicks);
            return true;
        }
        if (!calendar.countsDays(Days) || ticks != day * kDayTicks)
            return false;
        DayIndex const* index = holding(calendar, static_cast<std::int32_t>(day));
        if (index == nullptr)
            return false;
        std::int64_t const ordinal =
            std::int64_t(index->before[static_cast<std::size_t>(day - index->first)]) + count;
        std::int32_t real = 0;
        if (!dayOf(calendar, ordinal, real))
            return false;
        start = calendar.m_cacheOrigin + pt::microseconds(std::int64_t(real) * kDayTicks);
        return true;
    }

    // The day of working ordinal `ordinal`, widening the index toward it a few times at most.
    static bool dayOf(Calendar const& calendar, std::int64_t ordinal, std::int32_t& day)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            DayIndex const* index = calendar.m_dayIndex.get();
            if (index == nullptr || !index->ordinalsUsable)
                return false;
            std::int64_t const k = ordinal - index->firstOrdinal;
            if (k >= 0 && k < static_cast<std::int64_t>(index->dayOfOrdinal.size())) {
                day = index->dayOfOrdinal[static_cast<std::size_t>(k)];
                return true;
            }
            std::int64_t const span = static_cast<std::int64_t>(index->before.size());
            std::int64_t const toward = k < 0 ? index->first - span : index->last() + span;
            if (toward < -kCountedDays || toward > kCountedDays ||
                holding(calendar, static_cast<std::int32_t>(toward)) == nullptr)
                return false;
        }
        return false;
    }
};

Calendar::~Calendar() = default;

bool Calendar::addNonWork(std::shared_ptr<NonWork> const& rule)
{
    if (!rule)
        return false;
    for (auto const& held : m_rules) {
        if (held == rule || held->equals(*rule))
            return false;
    }
    m_rules.push_back(rule);
    m_connections +=
        rule->subscribeToChanged([this](NonWork const& changed) { nonWorkChangedSlot(changed); });
    rulesChanged();
    return true;
}

bool Calendar::removeNonWork(std::shared_ptr<NonWork> const& rule)
{
    auto const found = std::find(m_rules.begin(), m_rules.end(), rule);
    if (found == m_rules.end())
        return false;
    m_rules.erase(found);
    rulesChanged();
    return true;
}

bool Calendar::removeNonWorkRange(pt::time_period const& period)
{
    auto const kept =
        std::remove_if(m_rules.begin(), m_rules.end(),
                       [&](std::shared_ptr<NonWork> const& rule) { return rule->intersects(period); });
    if (kept == m_rules.end())
        return false;
    m_rules.erase(kept, m_rules.end());
    rulesChanged();
    return true;
}

void Calendar::nonWorkChangedSlot(NonWork const&)
{
    rulesChanged();
}

void Calendar::rulesChanged()
{
    m_wholeDayRules = std::all_of(m_rules.begin(), m_rules.end(),
                                  [](std::shared_ptr<NonWork> const& rule) { return rule->unit() >= Days; });
    m_maxRuleUnit = -1;
    m_shortRuleUnits = 0;
    for (auto const& rule : m_rules) {
        m_maxRuleUnit = std::max(m_maxRuleUnit, static_cast<int>(rule->unit()));
        if (rule->unit() < Days)
            m_shortRuleUnits |= 1 << rule->unit();
    }
    clearCaches();
}

bool Calendar::operator==(Calendar const& other) const
{
    if (m_name != other.m_name || m_rules.size() != other.m_rules.size())
        return false;
    return std::all_of(m_rules.begin(), m_rules.end(), [&](std::shared_ptr<NonWork> const& rule) {
        return std::any_of(other.m_rules.begin(), other.m_rules.end(),
                           [&](std::shared_ptr<NonWork> const& theirs) { return rule->equals(*theirs); });
    });
}

// ---- Caches

void Calendar::initializeCaches(Calendar* calendar, pt::ptime const& t)
{
    calendar->m_cacheOrigin = t.is_special() ? t : pt::ptime(t.date());
    calendar->m_startCaches.clear();
    calendar->m_lastCaches.clear();
    calendar->m_ordinals.clear();
    calendar->m_workMasks.clear();
    for (int u = 0; u < BaseUnitCount; ++u)
        calendar->m_startCaches.emplace_back(BaseUnit(u), calendar->m_cacheOrigin);
    for (int u = 0; u < BaseUnitCount; ++u)
        calendar->m_lastCaches.emplace_back(BaseUnit(u), calendar->m_cacheOrigin);
    for (int u = 0; u < BaseUnitCount; ++u)
        calendar->m_ordinals.emplace_back(BaseUnit(u), *calendar);
    pt::ptime const todayMidnight(today());
    for (int u = 0; u < BaseUnitCount; ++u)
        calendar->m_workMasks.emplace_back(todayMidnight, BaseUnit(u));
    calendar->m_cacheInitializer = &Calendar::initializeCachesNoOp;
    calendar->refreshQuickCounts();
}

void Calendar::refreshQuickCounts() const
{
    QuickCounts q;
    if (hasCaches() && !m_cacheOrigin.is_special()) {
        q.plain = usesPlainGrid(Days);
        q.counted = !q.plain && countsDays(Days) && m_dayIndex != nullptr;
        q.origin = ticksOf(m_cacheOrigin);
        // As quickDayStart's general twin has them.
        q.innerFirst = ticksOf(pt::ptime(gr::date(1400, 1, 1)) + gr::days(7 * kQuickShortCount + 7));
        q.innerEnd =
            ticksOf(pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24) - gr::days(7 * kQuickShortCount + 7));
        if (q.counted) {
            q.first = m_dayIndex->first;
            q.days = static_cast<std::int32_t>(m_dayIndex->before.size());
            q.before = m_dayIndex->before.data();
            q.firstOrdinal = m_dayIndex->firstOrdinal;
            q.ordinals =
                m_dayIndex->ordinalsUsable ? static_cast<std::int32_t>(m_dayIndex->dayOfOrdinal.size()) : 0;
            q.dayOfOrdinal = m_dayIndex->dayOfOrdinal.data();
        }
    }
    m_quick = q;
}

void Calendar::initializeCachesNoOp(Calendar*, pt::ptime const&) {}

void Calendar::ensureCaches(pt::ptime const& t) const
{
    // Once the caches exist the initializer does nothing; skip the call on the hot path.
    if (m_cacheOrigin.is_not_a_date_time())
        m_cacheInitializer(const_cast<Calendar*>(this), t);
}

void Calendar::clearCaches()
{
    m_interrupted.clear();
    m_dayCounts.clear();
    m_firstCountedDay = 0;
    m_dayIndex.reset();
    refreshQuickCounts();
    for (auto& counts : m_partialDays)
        counts.reset();
    if (!hasCaches())
        return;
    for (auto& table : m_ordinals)
        table.clear();
    pt::ptime const todayMidnight(today());
    for (int u = 0; u < BaseUnitCount; ++u)
        m_workMasks[static_cast<std::size_t>(u)] = WorkMask(todayMidnight, BaseUnit(u));
}

RealBasePeriod Calendar::cacheOffset(pt::ptime const& t, BaseUnit unit) const
{
    return RealBasePeriod(m_cacheOrigin, t, unit);
}

BasePoint Calendar::cacheToReal(BasePoint const& ordinal) const
{
    return m_ordinals[static_cast<std::size_t>(ordinal.unit)][ordinal];
}

pt::ptime Calendar::startDateFromCache(BasePoint const& ordinal) const
{
    return startDateFromReal(cacheToReal(ordinal));
}

pt::ptime Calendar::lastDateFromCache(BasePoint const& ordinal) const
{
    return lastDateFromReal(cacheToReal(ordinal));
}

pt::ptime Calendar::startDateFromReal(BasePoint const& real) const
{
    if (real.unit <= Days)
        return m_cacheOrigin + pt::microseconds(std::int64_t(real.ordinal) * unitTicks(real.unit));
    return m_startCaches[static_cast<std::size_t>(real.unit)].fromCache(real.ordinal);
}

pt::ptime Calendar::lastDateFromReal(BasePoint const& real) const
{
    return m_lastCaches[static_cast<std::size_t>(real.unit)].fromCache(real.ordinal);
}

void Calendar::updateWorkMaskCache(RealBasePeriod const& period) const
{
    ensureCaches(period.begin);
    WorkMask& mask = m_workMasks[static_cast<std::size_t>(period.unit)];
    if (period.begin < mask.start())
        mask |= generateWorkMask(RealBasePeriod(period.begin, mask.start(), period.unit));
    pt::ptime const maskEnd = mask.end();
    if (maskEnd < period.end)
        mask |= generateWorkMask(RealBasePeriod(maskEnd, period.end, period.unit));
}

WorkMask Calendar::generateWorkMask(RealBasePeriod const& period) const
{
    WorkMask mask(period.begin, period.unit);
    if (period.count <= 0)
        return mask;
    std::size_t const cells = static_cast<std::size_t>(period.count);
    mask[cells - 1] = 0;
    BaseUnit const unit = period.unit;
    std::int64_t const first = unit < Days && hasCaches() ? plainGridIndex(period.begin, unit) : 0;
    pt::ptime const end = period.begin + pt::microseconds(period.count * unitTicks(unit));
    std::int32_t day = 0;
    bool midnight = false;
    if (unit < Days && hasCaches() &&
        m_cacheOrigin + pt::microseconds(first * unitTicks(unit)) == period.begin &&
        period.begin.date().year() >= 1400 && end.date().year() <= 9999 &&
        dayOf(period.begin, day, midnight) && dayOf(end, day, midnight)) {
        // On the unit's grid each cell is one grid unit, and the counts of working units, kept per day, tell
        // where each run of work begins and ends: a few counts per run instead of a rule question per cell,
        // which in seconds would be tens of thousands a day.
        std::int64_t const last = first + period.count;
        if (noRuleApplies(unit)) {
            std::fill_n(&mask[0], cells, 1u);
            return mask;
        }
        auto const before = [this, unit](std::int64_t real) { return workingUnitsBefore(real, unit); };
        std::int64_t const total = before(last);
        std::int64_t w = before(first);
        std::int64_t from = first;
        while (w < total) {
            // The run begins at the first working unit at or after `from`, the one with working ordinal w.
            std::int64_t lo = from;
            std::int64_t hi = last - 1;
            while (lo < hi) {
                std::int64_t const middle = lo + (hi - lo) / 2;
                if (before(middle + 1) > w)
                    hi = middle;
                else
                    lo = middle + 1;
            }
            std::int64_t const start = lo;
            // It ends where the units from its start stop being working units one for one.
            hi = last;
            lo = start + 1;
            while (lo < hi) {
                std::int64_t const middle = lo + (hi - lo + 1) / 2;
                if (before(middle) - w == middle - start)
                    lo = middle;
                else
                    hi = middle - 1;
            }
            std::fill_n(&mask[static_cast<std::size_t>(start - first)], static_cast<std::size_t>(lo - start),
                        1u);
            w += lo - start;
            from = lo;
        }
        return mask;
    }
    if (period.unit < Days && !shortRulesApply(period.unit)) {
        std::int64_t const length = kMicrosPerSubDayUnit[period.unit];
        for (std::size_t i = 0; i < cells; ++i) {
            pt::ptime const from = period.begin + pt::microseconds(std::int64_t(i) * length);
            mask[i] = subDayInterrupted(from, period.unit) ? 0u : 1u;
        }
        return mask;
    }
    // The mask keeps each cell's answer, so the cells are not memoised one by one as well: a mask over
    // centuries would otherwise fill the memo with a node per day.
    pt::ptime from = period.begin;
    for (std::size_t i = 0; i < cells; ++i) {
        pt::ptime const to = period.begin + BaseSpan(static_cast<std::int32_t>(i + 1), period.unit);
        mask[i] = rulesInterrupt(pt::time_period(from, to), period.unit) ? 0u : 1u;
        from = to;
    }
    return mask;
}

// ---- Probing for work

bool Calendar::interrupted(pt::time_period const& period, BaseUnit unit) const
{
    InterruptedKey const key{period.begin(), period.last(), unit};
    auto const found = m_interrupted.find(key);
    if (found != m_interrupted.end())
        return found->second;
    bool const answer = rulesInterrupt(period, unit);
    if (m_interrupted.empty())
        m_interrupted.max_load_factor(1.0f);
    m_interrupted.emplace(key, answer);
    return answer;
}

bool Calendar::rulesInterrupt(pt::time_period const& period, BaseUnit unit) const
{
    for (auto const& rule : m_rules) {
        if (rule->unit() >= unit && rule->intersects(period))
            return true;
    }
    return false;
}

bool Calendar::dayInterrupted(gr::date const& day) const
{
    return interrupted(pt::time_period(pt::ptime(day), pt::ptime(day + gr::days(1))), Days);
}

bool Calendar::subDayInterrupted(pt::ptime const& t, BaseUnit unit) const
{
    gr::date const first = t.date();
    if (dayInterrupted(first))
        return true;
    gr::date const last = (t + pt::microseconds(kMicrosPerSubDayUnit[unit] - 1)).date();
    return last != first && dayInterrupted(last);
}

bool Calendar::realIsWorking(std::int32_t real, BaseUnit unit) const
{
    pt::ptime const start = startDateFromReal(BasePoint(real, unit));
    pt::ptime const next = startDateFromReal(BasePoint(real + 1, unit));
    return !interrupted(pt::time_period(start, next), unit);
}

std::int32_t Calendar::nextWorkingReal(std::int32_t real, BaseUnit unit, bool upward) const
{
    gr::date const fromDay = startDateFromReal(BasePoint(real, unit)).date();
    for (;;) {
        if (unit == Days && countsDays(Days)) {
            // The day counts know which days work: the ordinal tables grow without a rule question or a memo
            // entry per day.
            if (dayWorks(real))
                return real;
            real += upward ? 1 : -1;
        } else if (unit < Days && !shortRulesApply(unit)) {
            // A unit shorter than a day works exactly when its day does: step over whole days off at once.
            gr::date const day = startDateFromReal(BasePoint(real, unit)).date();
            if (!dayInterrupted(day))
                return real;
            std::int64_t const perDay = kMicrosPerDay / kMicrosPerSubDayUnit[unit];
            std::int64_t const dayIndex = (day - m_cacheOrigin.date()).days();
            real = static_cast<std::int32_t>(upward ? (dayIndex + 1) * perDay : dayIndex * perDay - 1);
        } else {
            if (realIsWorking(real, unit))
                return real;
            real += upward ? 1 : -1;
        }
        gr::date const reached = startDateFromReal(BasePoint(real, unit)).date();
        if (std::abs((reached - fromDay).days()) > MaxSearchDays)
            throwNoWorkingTime(pt::ptime(fromDay), upward);
    }
}

pt::ptime Calendar::skipNonWork(pt::ptime t, BaseUnit unit) const
{
    requireUnit(unit);
    gr::date const fromDay = t.date();
    if (countsPartialDays(unit) && hasCaches()) {
        // On the grid the counts know the first working unit at or after t.
        std::int64_t const real = plainGridIndex(t, unit);
        if (t == m_cacheOrigin + pt::microseconds(real * unitTicks(unit))) {
            PartialDayCounts& counts = partialDays(unit);
            std::int64_t const first = counts.realOf(counts.workingBefore(real));
            return m_cacheOrigin + pt::microseconds(first * unitTicks(unit));
        }
    }
    for (;;) {
        if (unit < Days && !shortRulesApply(unit)) {
            gr::date const day = t.date();
            std::int64_t const length = kMicrosPerSubDayUnit[unit];
            if (dayInterrupted(day)) {
                // Every step that starts on this day is interrupted: take them all at once.
                std::int64_t const gap = (pt::ptime(day + gr::days(1)) - t).total_microseconds();
                t += pt::microseconds((gap + length - 1) / length * length);
            } else if (subDayInterrupted(t, unit)) {
                t += pt::microseconds(length);
            } else {
                return t;
            }
        } else {
            pt::ptime const next = t + BaseSpan(1, unit);
            if (!interrupted(pt::time_period(t, next), unit))
                return t;
            t = next;
        }
        if ((t.date() - fromDay).days() > MaxSearchDays)
            throwNoWorkingTime(pt::ptime(fromDay), true);
    }
}

void Calendar::throwNoWorkingTime(pt::ptime const& from, bool upward) const
{
    throw NoWorkingTimeError("Calendar " + quotedName(m_name) + " has no working time within " +
                             std::to_string(MaxSearchDays / 365) + " years " +
                             (upward ? "after " : "before ") + gr::to_iso_extended_string(from.date()));
}

// ---- Fast paths

bool Calendar::dayOf(pt::ptime const& t, std::int32_t& day, bool& atMidnight) const
{
    std::int64_t const ticks = (t - m_cacheOrigin).ticks();
    std::int64_t const index = floorDivBy<kDayTicks>(ticks);
    if (index < -kCountedDays || index > kCountedDays)
        return false;
    day = static_cast<std::int32_t>(index);
    atMidnight = ticks == index * kDayTicks;
    return true;
}

std::int32_t Calendar::workingDaysBefore(std::int32_t day) const
{
    if (m_dayIndex && m_dayIndex->covers(day))
        return m_dayIndex->before[static_cast<std::size_t>(day - m_dayIndex->first)];
    if (m_dayCounts.empty()) {
        m_firstCountedDay = 0;
        m_dayCounts.push_back(0);
    }
    // The counts keep each day's answer, so the days are asked of the rules a stretch at a time, without the
    // memo, and a stretch is at least a block long (within the dates the library holds): a walk along a
    // schedule asks for a day or two more at a time.
    static gr::date const firstDate(1400, 1, 1);
    static gr::date const lastDate(9999, 12, 31);
    constexpr std::int32_t block = 512;
    // The origin's date only when the counts grow: the conversion costs more than the look-up it guards.
    if (day < m_firstCountedDay) {
        auto const firstDay = static_cast<std::int32_t>((firstDate - m_cacheOrigin.date()).days());
        std::int32_t const from = std::min(day, std::max(m_firstCountedDay - block, firstDay));
        markNonWorkingDays(from, m_firstCountedDay);
        for (std::int32_t d = m_firstCountedDay - 1; d >= from; --d)
            m_dayCounts.push_front(m_dayCounts.front() -
                                   (m_dayOff[static_cast<std::size_t>(d - from)] ? 0 : 1));
        m_firstCountedDay = from;
    }
    std::int32_t const last = m_firstCountedDay + static_cast<std::int32_t>(m_dayCounts.size()) - 1;
    if (day > last) {
        auto const lastDay = static_cast<std::int32_t>((lastDate - m_cacheOrigin.date()).days());
        std::int32_t const to = std::max(day, std::min(last + block, lastDay + 1));
        markNonWorkingDays(last, to);
        for (std::int32_t d = last; d < to; ++d)
            m_dayCounts.push_back(m_dayCounts.back() +
                                  (m_dayOff[static_cast<std::size_t>(d - last)] ? 0 : 1));
    }
    return m_dayCounts[static_cast<std::size_t>(day - m_firstCountedDay)];
}

void Calendar::markNonWorkingDays(std::int32_t from, std::int32_t to) const
{
    m_dayOff.assign(static_cast<std::size_t>(to - from), 0);
    gr::date const first = m_cacheOrigin.date() + gr::days(from);
    for (auto const& rule : m_rules) {
        if (rule->unit() >= Days)
            rule->markNonWorkingDays(first, m_dayOff);
    }
}

std::int32_t Calendar::countedWorkingDay(pt::ptime const& t, std::int32_t offset) const
{
    std::int32_t day = 0;
    bool atMidnight = true;
    if (!dayOf(t, day, atMidnight))
        return tableWorkingReal(t, BasePoint(offset, Days));
    if (atMidnight) {
        // The schedule's usual question: a whole working day from a midnight, two array look-ups.
        if (DayIndex const* index = DayIndex::holding(*this, day)) {
            std::int64_t const ordinal =
                std::int64_t(index->before[static_cast<std::size_t>(day - index->first)]) + offset;
            std::int32_t real = 0;
            if (DayIndex::dayOf(*this, ordinal, real))
                return real;
        }
    } else {
        // The day-long window from t touches its day and the next: both must work.
        std::int32_t const from = day;
        while (!(dayWorks(day) && dayWorks(day + 1))) {
            ++day;
            if (day - from > MaxSearchDays || day > kCountedDays)
                throwNoWorkingTime(pt::ptime(t.date()), true);
        }
    }
    // The count before a day is the working ordinal of the first working day at or after it.
    std::int32_t const ordinal = requireTableOrdinal(std::int64_t(workingDaysBefore(day)) + offset, Days);
    return m_ordinals[static_cast<std::size_t>(Days)][BasePoint(ordinal, Days)].ordinal;
}

std::int32_t Calendar::countedWorkingUnit(pt::ptime const& t, BasePoint const& point) const
{
    pt::ptime const first = skipNonWork(t, point.unit);
    std::int32_t day = 0;
    bool atMidnight = true;
    if (!dayOf(first, day, atMidnight))
        return tableWorkingReal(t, point);
    std::int64_t const perDay = kMicrosPerDay / kMicrosPerSubDayUnit[point.unit];
    // The first workable unit's day works, so the units before it count in full up to it.
    std::int64_t const ordinal =
        workingUnitsBefore(plainGridIndex(first, point.unit), point.unit) + point.ordinal;
    if (countsPartialDays(point.unit)) {
        std::int64_t const real = partialDays(point.unit).realOf(ordinal);
        if (real > kCountLimit || real < -kCountLimit)
            throw tooFar(m_name, point.unit, m_cacheOrigin);
        return static_cast<std::int32_t>(real);
    }
    std::int64_t const workingDay = floorDiv(ordinal, perDay);
    if (workingDay > kCountLimit || workingDay < -kCountLimit)
        throw tooFar(m_name, point.unit, first);
    std::int32_t const realDay =
        m_ordinals[static_cast<std::size_t>(Days)][BasePoint(static_cast<std::int32_t>(workingDay), Days)]
            .ordinal;
    std::int64_t const real = std::int64_t(realDay) * perDay + (ordinal - workingDay * perDay);
    if (real > kCountLimit || real < -kCountLimit)
        throw tooFar(m_name, point.unit, m_cacheOrigin);
    return static_cast<std::int32_t>(real);
}

std::int64_t Calendar::workingUnitsBefore(std::int64_t real, BaseUnit unit) const
{
    if (countsPartialDays(unit))
        return partialDays(unit).workingBefore(real);
    std::int64_t const perDay = kMicrosPerDay / kMicrosPerSubDayUnit[unit];
    std::int64_t const day = floorDiv(real, perDay);
    auto const counted = static_cast<std::int32_t>(day);
    std::int64_t const within = dayWorks(counted) ? real - day * perDay : 0;
    return std::int64_t(workingDaysBefore(counted)) * perDay + within;
}

PartialDayCounts& Calendar::partialDays(BaseUnit unit) const
{
    std::unique_ptr<PartialDayCounts>& counts = m_partialDays[unit];
    if (counts)
        return *counts;
    std::vector<NonWork const*> rules;
    for (auto const& rule : m_rules) {
        if (rule->unit() >= unit && rule->unit() < Days)
            rules.push_back(rule.get());
    }
    static gr::date const firstDate(1400, 1, 1);
    static gr::date const lastDate(9999, 12, 31);
    gr::date const originDay = m_cacheOrigin.date();
    auto const firstDay =
        static_cast<std::int32_t>(std::max<std::int64_t>((firstDate - originDay).days(), -kCountedDays));
    auto const lastDay =
        static_cast<std::int32_t>(std::min<std::int64_t>((lastDate - originDay).days(), kCountedDays));
    counts = std::make_unique<PartialDayCounts>(
        unit, pt::ptime(originDay), std::move(rules), firstDay, lastDay, MaxSearchDays,
        [this](std::int32_t from, std::int32_t to, std::vector<std::uint8_t>& off) {
            markNonWorkingDays(from, to);
            off = m_dayOff;
        },
        [this, unit, originDay](std::int32_t day, bool upward, bool beyond) {
            pt::ptime const near(originDay + gr::days(day + (upward ? -1 : 1)));
            if (beyond)
                throw tooFar(m_name, unit, near);
            throwNoWorkingTime(near, upward);
        });
    return *counts;
}

std::int64_t Calendar::plainGridIndex(pt::ptime const& t, BaseUnit unit) const
{
    // Each unit divides by its own constant: a division by a variable costs more than the rest of a count.
    std::int64_t const ticks = (t - m_cacheOrigin).ticks();
    if (unit >= Days)
        return floorDivBy<kDayTicks>(ticks);
    switch (unit) {
    case Seconds:
        return floorDivBy<kMicrosPerSubDayUnit[Seconds]>(ticks);
    case Minutes:
        return floorDivBy<kMicrosPerSubDayUnit[Minutes]>(ticks);
    default:
        return floorDivBy<kMicrosPerSubDayUnit[Hours]>(ticks);
    }
}

// ---- Conversions

std::int32_t Calendar::gridIndex(pt::ptime const& t, BaseUnit unit) const
{
    // The unit count truncates toward zero, which before the origin names the unit after the one holding t;
    // step back so that the answer is the same whatever the first query of the calendar was.
    std::int32_t real = 0;
    if ((unit == Months || unit == Years) && !t.is_special() && !m_cacheOrigin.is_special()) {
        // Month (year) k of the grid begins k months (years) after the origin, inside that calendar month
        // (year): the one beginning in t's month (year) holds t unless it begins after t, and then the one
        // before does. Counting whole months by stepping from the origin works out many more dates.
        CivilMonth const to = civilMonthOfDay(dateOf(t).day_number());
        CivilMonth const from = civilMonthOfDay(dateOf(m_cacheOrigin).day_number());
        std::int32_t const years = to.year - from.year;
        real = unit == Years ? years : years * 12 + (to.month - from.month);
    } else {
        real = cacheOffset(t, unit).count;
    }
    while (startDateFromReal(BasePoint(real, unit)) > t)
        --real;
    return real;
}

std::int32_t Calendar::requireTableOrdinal(std::int64_t ordinal, BaseUnit unit) const
{
    // The working units are counted in a table that grows to the ordinal asked: far more than any schedule
    // counts would take memory without end (working seconds over decades).
    constexpr std::int64_t most = std::int64_t(1) << 26;
    if (ordinal > most || ordinal < -most)
        throw CalendarRangeError("Calendar " + quotedName(m_name) + " cannot count " +
                                 std::to_string(ordinal) + " working " + formattedBaseUnit(unit, true, 0));
    return static_cast<std::int32_t>(ordinal);
}

void Calendar::requireWithinYears(pt::ptime const& t, BasePoint const& point) const
{
    // The first and the end of the instants a date-time can hold.
    static pt::ptime const first(gr::date(1400, 1, 1));
    static pt::ptime const end = pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24);
    // A short count from a date well inside the years cannot leave them, whatever the unit up to weeks: the
    // schedule's counts nearly all are, and the divisions below cost more than the step they guard.
    constexpr std::int32_t kShortCount = 5000;
    static pt::ptime const innerFirst = first + gr::days(7 * kShortCount + 7);
    static pt::ptime const innerEnd = end - gr::days(7 * kShortCount + 7);
    if (point.unit <= Weeks && point.ordinal <= kShortCount && point.ordinal >= -kShortCount &&
        !t.is_special() && innerFirst <= t && t < innerEnd)
        return;
    std::int64_t ahead = 0;
    std::int64_t behind = 0;
    if (point.unit <= Weeks) {
        std::int64_t const ticks = point.unit == Weeks ? 7 * kDayTicks : unitTicks(point.unit);
        ahead = (end - t).ticks() / ticks + 1;
        behind = (t - first).ticks() / ticks + 1;
    } else {
        ahead = behind = (point.unit == Years ? 1 : 12) * 8600 + 1;
    }
    // Working units are never denser than real ones: a count past the real units left cannot end in time.
    if (point.ordinal > ahead || point.ordinal < -behind)
        throw CalendarRangeError("Calendar " + quotedName(m_name) + " cannot count " +
                                 std::to_string(point.ordinal) + " " +
                                 formattedBaseUnit(point.unit, true, point.ordinal) +
                                 ": the date would lie outside the years 1400 to 9999");
}

std::int32_t Calendar::workingReal(pt::ptime const& t, BasePoint const& point) const
{
    requireWithinYears(t, point);
    if (usesPlainGrid(point.unit) || countsDays(point.unit) || countsPartialDays(point.unit)) {
        // The first query of a calendar fixes its origin on the first workable unit, as the general path
        // does.
        if (!hasCaches())
            ensureCaches(skipNonWork(t, point.unit));
        // The grid place is worked out once, for the range check and the plain count alike.
        std::int64_t const index = plainGridIndex(t, point.unit);
        if (index > kCountLimit || index < -kCountLimit)
            requireCountable(t, point.unit);
        if (usesPlainGrid(point.unit)) {
            std::int64_t const real = index + point.ordinal;
            if (real > std::numeric_limits<std::int32_t>::max() ||
                real < std::numeric_limits<std::int32_t>::min())
                throw CalendarRangeError("Calendar " + quotedName(m_name) + " cannot count " +
                                         formattedBaseUnit(point.unit, true, 0) + " that far");
            return static_cast<std::int32_t>(real);
        }
        if (point.unit == Days)
            return countedWorkingDay(t, point.ordinal);
        return countedWorkingUnit(t, point);
    }
    if (noRuleApplies(point.unit)) {
        // No rule is as long as the unit: every unit of the grid works, so the unit holding t is the first
        // workable one and working ordinals are real ones.
        requireUnit(point.unit);
        ensureCaches(t);
        return requireTableOrdinal(std::int64_t(gridIndex(t, point.unit)) + point.ordinal, point.unit);
    }
    return tableWorkingReal(t, point);
}

void Calendar::requireCountable(pt::ptime const& t, BaseUnit unit) const
{
    if (unit > Days || !hasCaches())
        return;
    std::int64_t const index = plainGridIndex(t, unit);
    if (index > kCountLimit || index < -kCountLimit)
        throw CalendarRangeError("Calendar " + quotedName(m_name) + " cannot count " +
                                 formattedBaseUnit(unit, true, 0) + " between " +
                                 gr::to_iso_extended_string(m_cacheOrigin.date()) + " and " +
                                 gr::to_iso_extended_string(t.date()));
}

std::int32_t Calendar::tableWorkingReal(pt::ptime const& t, BasePoint const& point) const
{
    pt::ptime const first = skipNonWork(t, point.unit);
    ensureCaches(first);
    requireCountable(first, point.unit);
    std::int32_t const c = gridIndex(first, point.unit);
    OrdinalTranslator& table = m_ordinals[static_cast<std::size_t>(point.unit)];
    std::int32_t const k = table.reverseLookup(c);
    return table[BasePoint(requireTableOrdinal(std::int64_t(k) + point.ordinal, point.unit), point.unit)]
        .ordinal;
}

pt::ptime Calendar::virtualToStartDate(pt::ptime t, BasePoint point) const
{
    if (t.is_special())
        return t;
    return startDateFromReal(BasePoint(workingReal(t, point), point.unit));
}

pt::ptime Calendar::virtualToFinishDate(pt::ptime const& t, BasePoint const& point) const
{
    if (t.is_special())
        return t;
    return virtualToStartDate(t, point) + BaseSpan(1, point.unit);
}

pt::ptime Calendar::virtualToLastDate(pt::ptime t, BasePoint point) const
{
    if (t.is_special())
        return t;
    return lastDateFromReal(BasePoint(workingReal(t, point), point.unit));
}

pt::ptime Calendar::generalSpanToStartDate(pt::ptime const& t, BaseSpan const& span) const
{
    pt::ptime start;
    if (span.unit == Days && DayIndex::quickDayStart(*this, t, span.count, start))
        return start;
    return virtualToStartDate(t, BasePoint(span.count, span.unit));
}

pt::ptime Calendar::generalSpanToFinishDate(pt::ptime const& t, BaseSpan const& span) const
{
    if (span.count == 0 || t.is_special())
        return t;
    // One unit less than the least count does not fit a count.
    if (span.count == std::numeric_limits<std::int32_t>::min())
        requireWithinYears(t, BasePoint(span.count, span.unit));
    pt::ptime start;
    if (span.unit == Days && DayIndex::quickDayStart(*this, t, span.count - 1, start))
        return start + BaseSpan(1, Days);
    return virtualToStartDate(t, BasePoint(span.count - 1, span.unit)) + BaseSpan(1, span.unit);
}

pt::ptime Calendar::virtualSpanToLastDate(pt::ptime const& t, BaseSpan const& span) const
{
    if (span.count == 0 || t.is_special())
        return t;
    return virtualSpanToFinishDate(t, span) - pt::microseconds(1);
}

pt::time_period Calendar::virtualSpanToTimePeriod(pt::ptime const& t, BasePeriod const& period) const
{
    return pt::time_period(virtualToStartDate(t, BasePoint(period.begin, period.unit)),
                           virtualToStartDate(t, BasePoint(period.end, period.unit)));
}

pt::ptime Calendar::dateToNextWorkableStartDate(pt::ptime const& t, BaseUnit unit) const
{
    return virtualToStartDate(t, BasePoint(0, unit));
}

pt::ptime Calendar::dateToNextWorkableFinishDate(pt::ptime const& t, BaseUnit unit) const
{
    return virtualToFinishDate(t, BasePoint(0, unit));
}

pt::ptime Calendar::dateToNextWorkableLastDate(pt::ptime const& t, BaseUnit unit) const
{
    return virtualToLastDate(t, BasePoint(0, unit));
}

BaseSpan Calendar::dateToVirtual(pt::ptime t, BaseUnit unit, pt::ptime const& ref) const
{
    requireUnit(unit);
    if (t.is_special() || ref.is_special())
        return BaseSpan(0, unit);
    t = skipNonWork(t, unit);
    ensureCaches(t);
    std::int32_t const m = RealBasePeriod::unitsBetween(t, ref, unit);
    std::int32_t const c = gridIndex(t, unit);
    OrdinalTranslator& table = m_ordinals[static_cast<std::size_t>(unit)];
    std::int32_t const from = table.reverseLookup(c);
    std::int32_t const to = table.reverseLookup(c + m);
    return BaseSpan(to - from, unit);
}

BaseSpan Calendar::virtualWithinPeriod(RealBasePeriod const& period) const
{
    return workingUnitsBetween(period.begin, period.end, period.unit);
}

BaseSpan Calendar::generalWorkingUnitsBetween(pt::ptime const& begin, pt::ptime const& end,
                                              BaseUnit unit) const
{
    requireUnit(unit);
    if (begin.is_special() || end.is_special())
        return BaseSpan(0, unit);
    // The schedule's usual count, whole days between dates near each other: the day indexes of both from one
    // subtraction each, and the counts before them from the flat index. The same numbers as below.
    if (unit == Days && hasCaches() && (usesPlainGrid(Days) || countsDays(Days))) {
        std::int64_t const from = floorDivBy<kDayTicks>((begin - m_cacheOrigin).ticks());
        std::int64_t const to = floorDivBy<kDayTicks>((end - m_cacheOrigin).ticks());
        if (from >= -kCountedDays && from <= kCountedDays && to >= -kCountedDays && to <= kCountedDays) {
            if (usesPlainGrid(Days))
                return BaseSpan(static_cast<std::int32_t>(to - from), Days);
            DayIndex const* index = m_dayIndex.get();
            if (index != nullptr && index->covers(static_cast<std::int32_t>(from)) &&
                index->covers(static_cast<std::int32_t>(to)))
                return BaseSpan(index->before[static_cast<std::size_t>(to - index->first)] -
                                    index->before[static_cast<std::size_t>(from - index->first)],
                                Days);
        }
    }
    bool const reversed = end < begin;
    pt::ptime const& lo = reversed ? end : begin;
    pt::ptime const& hi = reversed ? begin : end;
    if (usesPlainGrid(unit)) {
        ensureCaches(lo);
        auto const n = static_cast<std::int32_t>(plainGridIndex(hi, unit) - plainGridIndex(lo, unit));
        return BaseSpan(reversed ? -n : n, unit);
    }
    if (countsDays(unit) || countsPartialDays(unit)) {
        ensureCaches(lo);
        std::int32_t from = 0;
        std::int32_t to = 0;
        bool midnight = false;
        if (dayOf(lo, from, midnight) && dayOf(hi, to, midnight)) {
            std::int64_t const n = unit == Days ? workingDaysBefore(to) - workingDaysBefore(from)
                                                : workingUnitsBefore(plainGridIndex(hi, unit), unit) -
                                                      workingUnitsBefore(plainGridIndex(lo, unit), unit);
            if (n > std::numeric_limits<std::int32_t>::max())
                throw tooFar(m_name, unit, lo);
            auto const count = static_cast<std::int32_t>(n);
            return BaseSpan(reversed ? -count : count, unit);
        }
    }
    RealBasePeriod const forward(lo, hi, unit);
    updateWorkMaskCache(forward);
    auto const n = static_cast<std::int32_t>(m_workMasks[static_cast<std::size_t>(unit)].workCount(forward));
    return BaseSpan(reversed ? -n : n, unit);
}

WorkMask Calendar::buildWorkMask(RealBasePeriod const& period) const
{
    requireUnit(period.unit);
    pt::ptime const lo = std::min(period.begin, period.end);
    pt::ptime const hi = std::max(period.begin, period.end);
    if (lo.is_special() || hi.is_special())
        return WorkMask(lo, period.unit);
    if (period.unit < Days) {
        // The period's own cells: a cached mask reaching to today would hold a cell for every second (or
        // minute) of the days between, built anew after every change of the rules.
        ensureCaches(lo);
        pt::ptime const from =
            m_cacheOrigin + pt::microseconds(plainGridIndex(lo, period.unit) * unitTicks(period.unit));
        return generateWorkMask(RealBasePeriod(from, hi, period.unit)).slice(lo, hi);
    }
    updateWorkMaskCache(RealBasePeriod(lo, hi, period.unit));
    return m_workMasks[static_cast<std::size_t>(period.unit)].slice(lo, hi);
}

} // namespace schedule
