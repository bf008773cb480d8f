#include "libschedule/src/nonwork.h"

#include <algorithm>
#include <cstdint>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/signals2/signal.hpp>

#include "libschedule/src/dateof.h"
#include "libschedule/src/workmask.h"

namespace schedule {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

struct NonWork::ChangedSignal {
    boost::signals2::signal<void(NonWork const&)> signal;
};

namespace {

pt::ptime midnight(gr::date const& d)
{
    if (d.is_not_a_date())
        return pt::ptime(pt::not_a_date_time);
    if (d.is_neg_infinity())
        return pt::ptime(pt::neg_infin);
    if (d.is_pos_infinity())
        return pt::ptime(pt::pos_infin);
    return pt::ptime(d);
}

bool sameTime(pt::ptime const& a, pt::ptime const& b)
{
    if (a.is_not_a_date_time() || b.is_not_a_date_time())
        return a.is_not_a_date_time() && b.is_not_a_date_time();
    return a == b;
}

// Occurrences must lie before this date; a rule without an until date has no end.
gr::date untilDate(pt::ptime const& until)
{
    if (until.is_not_a_date_time() || until.is_pos_infinity())
        return pos_infin_date;
    return dateOf(until);
}

// The days that a period touches as the rules see them: its first and its last microsecond's dates.
struct DayRange {
    gr::date lo;
    gr::date hi;
};

bool dayRange(pt::time_period const& period, DayRange& range)
{
    pt::ptime const first = period.begin();
    pt::ptime const last = period.last();
    if (first.is_not_a_date_time() || last.is_not_a_date_time())
        return false;
    range.lo = dateOf(first);
    range.hi = dateOf(last);
    return true;
}

gr::date const kLastDate(9999, 12, 31);

// Whether an occurrence day of first + k * step (k counted from 0, fewer than count when count is set) lies
// in the range and before the until date. The answer is computed directly rather than by walking from the
// start, so that rules far in the past cost nothing extra.
bool progressionHits(gr::date const& first, std::int64_t step, unsigned count, DayRange const& range,
                     gr::date const& until)
{
    if (first.is_special() || range.lo.is_pos_infinity() || range.hi.is_neg_infinity())
        return false;
    std::int64_t k = 0;
    if (!range.lo.is_neg_infinity() && range.lo > first)
        k = ((range.lo - first).days() + step - 1) / step;
    if (count != 0 && k >= count)
        return false;
    if (k * step > (kLastDate - first).days())
        return false;
    gr::date const day = first + gr::days(k * step);
    return day <= range.hi && day < until;
}

// Marks the occurrences first + k * step (k counted from 0, fewer than count when count is set) that lie
// before the until date, in the stretch of days from `from` on: the days progressionHits answers one by one.
void markProgression(gr::date const& first, std::int64_t step, unsigned count, gr::date const& until,
                     gr::date const& from, std::vector<std::uint8_t>& off)
{
    if (first.is_special() || from.is_special() || until.is_neg_infinity())
        return;
    std::int64_t end = static_cast<std::int64_t>(off.size());
    if (!until.is_pos_infinity())
        end = std::min(end, static_cast<std::int64_t>((until - from).days()));
    std::int64_t const offset = (first - from).days();
    if (step <= 0) {
        if (offset >= 0 && offset < end)
            off[static_cast<std::size_t>(offset)] = 1;
        return;
    }
    for (std::int64_t k = offset >= 0 ? 0 : (step - 1 - offset) / step; count == 0 || k < count; ++k) {
        std::int64_t const i = offset + k * step;
        if (i >= end)
            break;
        off[static_cast<std::size_t>(i)] = 1;
    }
}

// Walks the occurrences in order from the first. next() moves to the following occurrence and answers false
// when there is none before the range ends.
template <class Next>
bool walkOccurrences(gr::date day, unsigned count, DayRange const& range, gr::date const& until, Next next,
                     std::uint64_t seen, gr::date& found)
{
    for (;; ++seen) {
        if (count != 0 && seen >= count)
            return false;
        if (day > range.hi || day >= until)
            return false;
        if (day >= range.lo) {
            found = day;
            return true;
        }
        if (!next(day))
            return false;
    }
}

// A month iterator that remembers the start's day of month: the j-th step is start + j * step months.
class MonthIterator {
public:
    MonthIterator(gr::date const& start, std::int64_t step)
        : m_start(start), m_step(std::max<std::int64_t>(1, step))
    {
    }
    // False once the step leaves the years the date library holds: a rule has no occurrence there.
    bool current(gr::date& day) const
    {
        std::int64_t const months = m_index * m_step;
        if (months > kMonthsInRange || months < -kMonthsInRange)
            return false;
        try {
            day = addMonths(m_start, static_cast<int>(months));
            return true;
        } catch (std::out_of_range const&) {
            return false;
        }
    }
    void advance() { ++m_index; }
    std::int64_t index() const { return m_index; }

    // Jumps to the last step that lies at least one whole step before the month of `day`; rules that started
    // long ago then walk only the last stretch. Answers the index reached (0 when no jump helps).
    std::int64_t jumpBefore(gr::date const& day)
    {
        if (day.is_special() || day <= m_start)
            return m_index;
        std::int64_t const monthsAhead = (std::int64_t(day.year()) - std::int64_t(m_start.year())) * 12 +
                                         (int(day.month()) - int(m_start.month()));
        m_index = std::max(m_index, monthsAhead / m_step - 1);
        return m_index;
    }

private:
    // The date library holds the years 1400 to 9999.
    static constexpr std::int64_t kMonthsInRange = 12 * 8600;

    gr::date m_start;
    std::int64_t m_step;
    std::int64_t m_index = 0;
};

// Moves the iterator to its next date that the rule accepts, skipping dates whose day of month differs from
// the start's unless the rule snaps to the month's end. The walk tests its stop rules on what this returns;
// false only when every further date would lie past the range or the until date.
bool nextDayOfMonthOccurrence(MonthIterator& it, gr::date const& start, bool snaps, DayRange const& range,
                              gr::date const& until, gr::date& day)
{
    // Month-end clamping repeats within four years, so a day that can occur does so within 48 iterator steps;
    // the bound only guards against a walk that could otherwise run to the end of the calendar.
    for (int guard = 0; guard < 4 * 12 + 1; ++guard) {
        it.advance();
        gr::date candidate;
        if (!it.current(candidate))
            return false;
        if (snaps || candidate.day() == start.day()) {
            day = candidate;
            return true;
        }
        if (candidate > range.hi || candidate >= until)
            return false;
    }
    return false;
}

} // namespace

int nth_dow_from(unsigned n)
{
    return (n >= 1 && n <= 5) ? int(n) : 1;
}

gr::date nthWeekdayOfMonth(unsigned n, gr::greg_weekday weekday, gr::greg_year year, gr::greg_month month)
{
    gr::date const first(year, month, 1);
    int const shift = (int(weekday.as_number()) - int(first.day_of_week().as_number()) + 7) % 7;
    gr::date day = first + gr::days(shift + 7 * (nth_dow_from(n) - 1));
    if (day.month() != month)
        day -= gr::days(7);
    return day;
}

NonWork::NonWork(BaseUnit unit, pt::ptime const& start, pt::ptime const& until, unsigned interval,
                 unsigned count)
    : m_unit(unit), m_start(start), m_until(until), m_interval(interval == 0 ? 1 : interval), m_count(count),
      m_changed(new ChangedSignal)
{
    pt::ptime const earliest = m_start + BaseSpan(1, m_unit);
    if (m_until < earliest)
        m_until = earliest;
}

NonWork::NonWork(NonWork const& other)
    : m_unit(other.m_unit), m_quiet(other.m_quiet), m_start(other.m_start), m_until(other.m_until),
      m_interval(other.m_interval), m_count(other.m_count), m_changed(new ChangedSignal)
{
}

NonWork& NonWork::operator=(NonWork const& other)
{
    m_unit = other.m_unit;
    m_quiet = other.m_quiet;
    m_start = other.m_start;
    m_until = other.m_until;
    m_interval = other.m_interval;
    m_count = other.m_count;
    return *this;
}

NonWork::~NonWork() = default;

bool NonWork::equals(NonWork const& other) const
{
    return m_unit == other.m_unit && m_quiet == other.m_quiet && sameTime(m_start, other.m_start) &&
           sameTime(m_until, other.m_until) && m_interval == other.m_interval && m_count == other.m_count;
}

bool operator==(NonWork const& a, NonWork const& b)
{
    return a.equals(b);
}

bool NonWork::setStart(pt::ptime const& start)
{
    if (sameTime(start, m_start))
        return true;
    m_start = start;
    pt::ptime const earliest = m_start + BaseSpan(1, m_unit);
    if (m_until < earliest)
        m_until = earliest;
    emitChanged();
    return true;
}

bool NonWork::setUntil(pt::ptime const& until)
{
    if (sameTime(until, m_until))
        return true;
    if (until < m_start + BaseSpan(1, m_unit))
        return false;
    m_until = until;
    emitChanged();
    return true;
}

bool NonWork::setInterval(unsigned interval)
{
    if (interval == m_interval)
        return true;
    if (interval == 0)
        return false;
    m_interval = interval;
    emitChanged();
    return true;
}

boost::signals2::connection NonWork::subscribeToChanged(ChangedSlot const& slot)
{
    return m_changed->signal.connect(slot);
}

void NonWork::emitChanged()
{
    if (!m_quiet)
        m_changed->signal(*this);
}

std::vector<pt::time_period> NonWork::nonWorkingWithin(pt::time_period const& period) const
{
    std::vector<pt::time_period> days;
    // A rule shorter than a day takes parts of days, never a whole one.
    if (m_unit < Days)
        return days;
    pt::ptime const from = m_start.is_not_a_date_time() ? period.begin() : std::max(period.begin(), m_start);
    pt::ptime const periodEnd = period.last() + pt::microseconds(1);
    pt::ptime const to = m_until.is_not_a_date_time() ? periodEnd : std::min(periodEnd, m_until);
    if (from.is_special() || to.is_special())
        return days;
    for (gr::date day = from.date(); day < to.date(); day += gr::days(1)) {
        pt::time_period const whole(pt::ptime(day), pt::ptime(day + gr::days(1)));
        if (intersects(whole))
            days.push_back(whole);
    }
    return days;
}

WorkMask NonWork::workMask(pt::time_period const& period) const
{
    pt::ptime const begin = period.begin();
    pt::ptime const end = period.last() + pt::microseconds(1);
    WorkMask mask(pt::ptime(begin.date()), m_unit);
    std::int32_t const cells = RealBasePeriod::unitsBetween(begin, end, m_unit);
    gr::date day = begin.date();
    for (std::int32_t i = 0; i < cells && day < end.date(); ++i, day += gr::days(1))
        mask[static_cast<std::size_t>(i)] =
            intersects(pt::time_period(pt::ptime(day), pt::ptime(day + gr::days(1))));
    return mask;
}

void NonWork::markNonWorkingDays(gr::date const& first, std::vector<std::uint8_t>& off) const
{
    for (std::size_t i = 0; i < off.size(); ++i) {
        if (off[i])
            continue;
        gr::date const day = first + gr::days(static_cast<long>(i));
        if (intersects(pt::time_period(pt::ptime(day), pt::ptime(day + gr::days(1)))))
            off[i] = 1;
    }
}

// ---- Daily

Daily::Daily(gr::date const& start, gr::date const& until, unsigned interval, unsigned count)
    : NonWork(Days, midnight(start), midnight(until), interval, count)
{
}

std::shared_ptr<NonWork> Daily::clone() const
{
    return std::make_shared<Daily>(*this);
}

bool Daily::intersects(pt::time_period const& period) const
{
    DayRange range;
    if (!dayRange(period, range) || start().is_special())
        return false;
    gr::date const first = dateOf(start());
    if (count() == 1)
        return range.lo <= first && first <= range.hi;
    return progressionHits(first, interval(), count(), range, untilDate(until()));
}

void Daily::markNonWorkingDays(gr::date const& first, std::vector<std::uint8_t>& off) const
{
    if (start().is_special())
        return;
    // A single day off stands whatever the until date says, as intersects() has it.
    gr::date const day = dateOf(start());
    if (count() == 1) {
        markProgression(day, 0, 1, pos_infin_date, first, off);
        return;
    }
    markProgression(day, std::int64_t(interval()), count(), untilDate(until()), first, off);
}

bool Daily::equals(NonWork const& other) const
{
    return dynamic_cast<Daily const*>(&other) != nullptr && NonWork::equals(other);
}

// ---- InternalWeekly

InternalWeekly::InternalWeekly(gr::greg_weekday weekday)
    : NonWork(Days, pt::ptime(pt::neg_infin), pt::ptime(pt::pos_infin), 1, 0), m_weekday(weekday)
{
}

std::shared_ptr<NonWork> InternalWeekly::clone() const
{
    return std::make_shared<InternalWeekly>(*this);
}

bool InternalWeekly::intersects(pt::time_period const& period) const
{
    DayRange range;
    if (!dayRange(period, range))
        return false;
    if (range.lo.is_special() || range.hi.is_special())
        return !(range.lo.is_pos_infinity() || range.hi.is_neg_infinity());
    if (range.hi < range.lo)
        return range.lo.day_of_week() == m_weekday;
    if ((range.hi - range.lo).days() >= 6)
        return true;
    // Every calendar walk asks this once a day: the weekday follows from the day number (day 0 of the count
    // is a Monday) without the year, month and day the library would work out first.
    auto const weekday = static_cast<unsigned>(m_weekday.as_number());
    for (std::uint32_t day = range.lo.day_number(); day <= range.hi.day_number(); ++day) {
        if ((day + 1) % 7 == weekday)
            return true;
    }
    return false;
}

void InternalWeekly::markNonWorkingDays(gr::date const& first, std::vector<std::uint8_t>& off) const
{
    if (first.is_special())
        return;
    // Day 0 of the day numbers is a Monday, as in intersects().
    auto const weekday = static_cast<std::uint32_t>(m_weekday.as_number());
    std::uint32_t const shift = (first.day_number() + 1) % 7;
    for (std::size_t i = (weekday + 7 - shift) % 7; i < off.size(); i += 7)
        off[i] = 1;
}

bool InternalWeekly::equals(NonWork const& other) const
{
    auto const* weekly = dynamic_cast<InternalWeekly const*>(&other);
    return weekly != nullptr && NonWork::equals(other) && weekly->m_weekday == m_weekday;
}

bool InternalWeekly::setWeekday(gr::greg_weekday weekday)
{
    if (weekday != m_weekday) {
        m_weekday = weekday;
        emitChanged();
    }
    return true;
}

// ---- Weekly

Weekly::Weekly(gr::date const& start, gr::date const& until, unsigned interval, unsigned count)
    : NonWork(Days, midnight(start), midnight(until), interval, count)
{
}

std::shared_ptr<NonWork> Weekly::clone() const
{
    return std::make_shared<Weekly>(*this);
}

bool Weekly::intersects(pt::time_period const& period) const
{
    DayRange range;
    if (!dayRange(period, range) || start().is_special())
        return false;
    // Every occurrence falls on the start's weekday, so the progression test also covers the weekday
    // shortcut.
    return progressionHits(dateOf(start()), 7 * std::int64_t(interval()), count(), range, untilDate(until()));
}

void Weekly::markNonWorkingDays(gr::date const& first, std::vector<std::uint8_t>& off) const
{
    if (start().is_special())
        return;
    markProgression(dateOf(start()), 7 * std::int64_t(interval()), count(), untilDate(until()), first, off);
}

bool Weekly::equals(NonWork const& other) const
{
    return dynamic_cast<Weekly const*>(&other) != nullptr && NonWork::equals(other);
}

// ---- MonthlyOptions

MonthlyOptions::MonthlyOptions(gr::date const& start, gr::date const& until, unsigned interval,
                               unsigned count, bool snapsToEndOfMonth, unsigned nthDayOfWeek)
    : NonWork(Days, midnight(start), midnight(until), interval, count),
      m_snapsToEndOfMonth(snapsToEndOfMonth), m_nthDayOfWeek(nthDayOfWeek > 5 ? 0 : nthDayOfWeek)
{
}

void MonthlyOptions::markNonWorkingDays(gr::date const& first, std::vector<std::uint8_t>& off) const
{
    if (off.empty() || first.is_special())
        return;
    // Occurrence by occurrence, each found from the day after the last: a walk jumps to the months it needs,
    // where a question per day would walk to each day.
    gr::date const last = first + gr::days(static_cast<long>(off.size()) - 1);
    gr::date from = first;
    gr::date found;
    while (firstOccurrence(from, last, found)) {
        off[static_cast<std::size_t>((found - first).days())] = 1;
        if (found >= last)
            break;
        from = found + gr::days(1);
    }
}

bool MonthlyOptions::sameOptions(MonthlyOptions const& other) const
{
    return NonWork::equals(other) && m_snapsToEndOfMonth == other.m_snapsToEndOfMonth &&
           m_nthDayOfWeek == other.m_nthDayOfWeek;
}

bool MonthlyOptions::equals(NonWork const& other) const
{
    auto const* options = dynamic_cast<MonthlyOptions const*>(&other);
    return options != nullptr && sameOptions(*options);
}

bool MonthlyOptions::setSnapsToEndOfMonth(bool snaps)
{
    if (snaps != m_snapsToEndOfMonth) {
        m_snapsToEndOfMonth = snaps;
        emitChanged();
    }
    return true;
}

bool MonthlyOptions::setNthDayOfWeek(unsigned nth)
{
    if (nth == m_nthDayOfWeek)
        return true;
    if (nth > 5)
        return false;
    m_nthDayOfWeek = nth;
    if (nth != 0 && !start().is_special()) {
        gr::date const current = start().date();
        gr::date const day = nthWeekdayOfMonth(nth, current.day_of_week(), current.year(), current.month());
        if (day != current) {
            // Moving the start is part of this one change: announce it once, below.
            bool const wasQuiet = quiet();
            setQuiet(true);
            setStart(pt::ptime(day));
            setQuiet(wasQuiet);
        }
    }
    emitChanged();
    return true;
}

// ---- Monthly

Monthly::Monthly(gr::date const& start, gr::date const& until, unsigned interval, unsigned count,
                 bool snapsToEndOfMonth, unsigned nthDayOfWeek)
    : MonthlyOptions(start, until, interval, count, snapsToEndOfMonth, nthDayOfWeek)
{
}

std::shared_ptr<NonWork> Monthly::clone() const
{
    return std::make_shared<Monthly>(*this);
}

bool Monthly::intersects(pt::time_period const& period) const
{
    DayRange range;
    gr::date found;
    return dayRange(period, range) && firstOccurrence(range.lo, range.hi, found);
}

bool Monthly::firstOccurrence(gr::date const& lo, gr::date const& hi, gr::date& found) const
{
    DayRange const range{lo, hi};
    if (start().is_special())
        return false;
    gr::date const first = start().date();
    gr::date const until = untilDate(this->until());
    MonthIterator it(first, std::int64_t(interval()));
    gr::greg_weekday const weekday = first.day_of_week();
    auto occurrenceAt = [&](gr::date const& month) {
        return nthDayOfWeek() == 0 ? month
                                   : nthWeekdayOfMonth(nthDayOfWeek(), weekday, month.year(), month.month());
    };
    // Each step is one occurrence unless days of another day of month are skipped; only then does a jump lose
    // the occurrence count, which matters only when the count is limited.
    bool const stepPerOccurrence = nthDayOfWeek() != 0 || snapsToEndOfMonth();
    gr::date day = first;
    std::uint64_t seen = 0;
    if (stepPerOccurrence || count() == 0) {
        if (std::int64_t const jumped = it.jumpBefore(range.lo); jumped > 0) {
            // The day reached lies before the range: walking on from it cannot miss an occurrence that
            // matters.
            gr::date reached;
            if (!it.current(reached))
                return false;
            day = occurrenceAt(reached);
            seen = stepPerOccurrence ? std::uint64_t(jumped) : 0;
        }
    }
    if (nthDayOfWeek() == 0) {
        return walkOccurrences(
            day, count(), range, until,
            [&](gr::date& next) {
                return nextDayOfMonthOccurrence(it, first, snapsToEndOfMonth(), range, until, next);
            },
            seen, found);
    }
    return walkOccurrences(
        day, count(), range, until,
        [&](gr::date& next) {
            it.advance();
            gr::date reached;
            if (!it.current(reached))
                return false;
            next = occurrenceAt(reached);
            return true;
        },
        seen, found);
}

bool Monthly::equals(NonWork const& other) const
{
    auto const* monthly = dynamic_cast<Monthly const*>(&other);
    return monthly != nullptr && sameOptions(*monthly);
}

// ---- Yearly

Yearly::Yearly(gr::date const& start, gr::date const& until, unsigned interval, unsigned count,
               bool snapsToEndOfMonth, unsigned nthDayOfWeek)
    : MonthlyOptions(start, until, interval, count, snapsToEndOfMonth, nthDayOfWeek)
{
}

std::shared_ptr<NonWork> Yearly::clone() const
{
    return std::make_shared<Yearly>(*this);
}

bool Yearly::intersects(pt::time_period const& period) const
{
    DayRange range;
    gr::date found;
    return dayRange(period, range) && firstOccurrence(range.lo, range.hi, found);
}

bool Yearly::firstOccurrence(gr::date const& lo, gr::date const& hi, gr::date& found) const
{
    DayRange const range{lo, hi};
    if (start().is_special())
        return false;
    gr::date const first = start().date();
    gr::date const until = untilDate(this->until());
    MonthIterator it(first, 12 * std::int64_t(interval()));
    gr::greg_weekday const weekday = first.day_of_week();
    gr::greg_month const month = first.month();
    bool const stepPerOccurrence = nthDayOfWeek() != 0 || snapsToEndOfMonth();
    gr::date day =
        nthDayOfWeek() == 0 ? first : nthWeekdayOfMonth(nthDayOfWeek(), weekday, first.year(), month);
    std::uint64_t seen = 0;
    if (stepPerOccurrence || count() == 0) {
        if (std::int64_t const jumped = it.jumpBefore(range.lo); jumped > 0) {
            // The day reached lies before the range: walking on from it cannot miss an occurrence that
            // matters.
            gr::date reached;
            if (!it.current(reached))
                return false;
            day = nthDayOfWeek() == 0 ? reached
                                      : nthWeekdayOfMonth(nthDayOfWeek(), weekday, reached.year(), month);
            seen = stepPerOccurrence ? std::uint64_t(jumped) : 0;
        }
    }
    if (nthDayOfWeek() == 0) {
        // A 28 February start in a common year snaps to 29 February in leap years; it stays on the 28th.
        bool const startsOn28February = first.month() == gr::Feb && first.day() == 28;
        return walkOccurrences(
            day, count(), range, until,
            [&](gr::date& next) {
                if (!nextDayOfMonthOccurrence(it, first, snapsToEndOfMonth(), range, until, next))
                    return false;
                if (startsOn28February && next.month() == gr::Feb && next.day() == 29)
                    next = gr::date(next.year(), gr::Feb, 28);
                return true;
            },
            seen, found);
    }
    return walkOccurrences(
        day, count(), range, until,
        [&](gr::date& next) {
            it.advance();
            gr::date reached;
            if (!it.current(reached))
                return false;
            next = nthWeekdayOfMonth(nthDayOfWeek(), weekday, reached.year(), month);
            return true;
        },
        seen, found);
}

bool Yearly::equals(NonWork const& other) const
{
    auto const* yearly = dynamic_cast<Yearly const*>(&other);
    return yearly != nullptr && sameOptions(*yearly);
}

} // namespace schedule
