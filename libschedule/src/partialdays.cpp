#include "libschedule/src/partialdays.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"

namespace schedule {

namespace pt = boost::posix_time;

namespace {

std::int64_t const kTicksPerDay = 86400000000LL;
std::int64_t const kUnitTicks[] = {1000000LL, 60000000LL, 3600000000LL};
// Days counted at least at a time: a walk along a schedule asks for a day or two more at a time.
std::int32_t const kBlock = 1024;

std::int64_t floorQuotient(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Whether one of the rules takes the whole period, so that it is one run of non-work without halving it unit
// by unit: a part of a day answers that; any other rule says nothing and its ranges are halved.
bool shortRulesCover(std::vector<NonWork const*> const& rules, pt::ptime const& from, pt::ptime const& to)
{
    pt::time_period const period(from, to);
    for (NonWork const* rule : rules) {
        auto const* part = dynamic_cast<DailyPart const*>(rule);
        if (part != nullptr && part->covers(period))
            return true;
    }
    return false;
}

} // namespace

PartialDayCounts::PartialDayCounts(BaseUnit unit, pt::ptime const& origin, std::vector<NonWork const*> rules,
                                   std::int32_t firstDay, std::int32_t lastDay, std::int32_t searchDays,
                                   MarkDaysOff markDaysOff, Refuse refuse)
    : m_origin(origin), m_rules(std::move(rules)), m_unitTicks(kUnitTicks[unit]),
      m_perDay(kTicksPerDay / m_unitTicks), m_firstDay(firstDay), m_lastDay(lastDay),
      m_searchDays(searchDays), m_markDaysOff(std::move(markDaysOff)), m_refuse(std::move(refuse))
{
}

std::int64_t PartialDayCounts::floorDay(std::int64_t real) const
{
    return floorQuotient(real, m_perDay);
}

std::int64_t PartialDayCounts::afterDay(std::int32_t index) const
{
    return index == last() ? m_after : day(index + 1).before;
}

std::int64_t PartialDayCounts::workingBefore(std::int64_t real)
{
    std::int64_t const d = floorDay(real);
    if (d < m_firstDay || d > m_lastDay)
        m_refuse(static_cast<std::int32_t>(
                     std::max<std::int64_t>(std::min<std::int64_t>(d, m_lastDay + 1), m_firstDay - 1)),
                 d > 0, true);
    auto const index = static_cast<std::int32_t>(d);
    reach(index);
    Day const& entry = day(index);
    std::int64_t const within = real - d * m_perDay;
    std::int64_t const working = afterDay(index) - entry.before;
    if (entry.runs < 0)
        return entry.before + (working == 0 ? 0 : within);
    // Units before `within`, less the non-working ones among them.
    std::int64_t off = 0;
    auto const& list = m_lists[static_cast<std::size_t>(entry.runs)];
    for (std::int32_t r = list.first; r < list.first + list.second; ++r) {
        Run const& run = m_runs[static_cast<std::size_t>(r)];
        if (run.begin >= within)
            break;
        off += std::min<std::int64_t>(run.end, within) - run.begin;
    }
    return entry.before + within - off;
}

std::int64_t PartialDayCounts::realOf(std::int64_t ordinal)
{
    reach(0);
    // Grow toward the ordinal until a counted day holds it; stretches without a working unit count
    // against the search bound.
    std::int32_t empty = 0;
    while (ordinal >= m_after) {
        if (last() >= m_lastDay)
            m_refuse(m_lastDay + 1, true, true);
        std::int64_t const before = m_after;
        std::int32_t const from = last() + 1;
        growUp(std::min<std::int64_t>(m_lastDay,
                                      std::int64_t(from) + std::max<std::int32_t>(kBlock, last() - m_first)));
        empty = m_after == before ? empty + (last() + 1 - from) : 0;
        if (empty > m_searchDays)
            m_refuse(from, true, false);
    }
    empty = 0;
    while (ordinal < m_days.front().before) {
        if (m_first <= m_firstDay)
            m_refuse(m_firstDay - 1, false, true);
        std::int64_t const before = m_days.front().before;
        std::int32_t const to = m_first;
        growDown(std::max<std::int64_t>(m_firstDay,
                                        std::int64_t(to) - std::max<std::int32_t>(kBlock, last() - m_first)));
        empty = m_days.front().before == before ? empty + (to - m_first) : 0;
        if (empty > m_searchDays)
            m_refuse(to, false, false);
    }
    // The last day whose count before it is at most the ordinal: it has working units, the ordinal's.
    auto const found =
        std::upper_bound(m_days.begin(), m_days.end(), ordinal,
                         [](std::int64_t value, Day const& entry) { return value < entry.before; });
    auto const index = m_first + static_cast<std::int32_t>(found - m_days.begin()) - 1;
    Day const& entry = day(index);
    std::int64_t k = ordinal - entry.before;
    std::int64_t unit = k;
    if (entry.runs >= 0) {
        // Step over the runs that lie before the k-th working unit.
        auto const& list = m_lists[static_cast<std::size_t>(entry.runs)];
        for (std::int32_t r = list.first; r < list.first + list.second; ++r) {
            Run const& run = m_runs[static_cast<std::size_t>(r)];
            if (run.begin > unit)
                break;
            unit += run.end - run.begin;
        }
    }
    return std::int64_t(index) * m_perDay + unit;
}

void PartialDayCounts::reach(std::int32_t index)
{
    if (m_days.empty()) {
        m_first = std::max(m_firstDay, std::min(0, m_lastDay));
        growUp(std::min(m_lastDay, m_first + kBlock - 1));
    }
    if (index > last())
        growUp(
            std::min<std::int64_t>(m_lastDay, std::max<std::int64_t>(index, std::int64_t(last()) + kBlock)));
    if (index < m_first)
        growDown(std::max<std::int64_t>(m_firstDay,
                                        std::min<std::int64_t>(index, std::int64_t(m_first) - kBlock)));
}

void PartialDayCounts::growUp(std::int32_t to)
{
    std::int32_t const from = m_days.empty() ? m_first : last() + 1;
    if (to < from)
        return;
    std::vector<std::int64_t> working;
    std::vector<std::int32_t> lists;
    countStretch(from, to + 1, working, lists);
    for (std::size_t i = 0; i < working.size(); ++i) {
        m_days.push_back(Day{m_after, lists[i]});
        m_after += working[i];
    }
}

void PartialDayCounts::growDown(std::int32_t from)
{
    std::int32_t const to = m_first;
    if (from >= to)
        return;
    std::vector<std::int64_t> working;
    std::vector<std::int32_t> lists;
    countStretch(from, to, working, lists);
    std::int64_t before = m_days.front().before;
    for (std::size_t i = working.size(); i-- > 0;) {
        before -= working[i];
        m_days.push_front(Day{before, lists[i]});
    }
    m_first = from;
}

void PartialDayCounts::countStretch(std::int32_t from, std::int32_t to, std::vector<std::int64_t>& working,
                                    std::vector<std::int32_t>& lists)
{
    std::vector<std::uint8_t> off;
    m_markDaysOff(from, to, off);
    std::vector<std::int32_t> hit;
    findHitDays(from, to, off, hit);
    working.assign(static_cast<std::size_t>(to - from), 0);
    lists.assign(static_cast<std::size_t>(to - from), -1);
    for (std::int32_t d = from; d < to; ++d) {
        if (!off[static_cast<std::size_t>(d - from)])
            working[static_cast<std::size_t>(d - from)] = m_perDay;
    }
    for (std::int32_t const d : hit) {
        auto const i = static_cast<std::size_t>(d - from);
        auto const first = static_cast<std::int32_t>(m_runs.size());
        findRuns(m_origin + pt::microseconds(std::int64_t(d) * kTicksPerDay), 0,
                 static_cast<std::int32_t>(m_perDay));
        // Halving finds a run in pieces where it crosses a half: join the touching ones.
        auto const begin = m_runs.begin() + first;
        auto kept = begin;
        for (auto it = begin; it != m_runs.end(); ++it) {
            if (kept != begin && (kept - 1)->end == it->begin)
                (kept - 1)->end = it->end;
            else
                *kept++ = *it;
        }
        m_runs.erase(kept, m_runs.end());
        std::int64_t taken = 0;
        for (auto it = m_runs.begin() + first; it != m_runs.end(); ++it)
            taken += it->end - it->begin;
        working[i] = m_perDay - taken;
        if (taken != 0 && taken != m_perDay) {
            lists[i] = static_cast<std::int32_t>(m_lists.size());
            m_lists.emplace_back(first, static_cast<std::int32_t>(m_runs.size()) - first);
        } else {
            m_runs.erase(m_runs.begin() + first, m_runs.end());
        }
    }
}

bool PartialDayCounts::shortRulesHit(pt::ptime const& from, pt::ptime const& to) const
{
    pt::time_period const period(from, to);
    for (NonWork const* rule : m_rules) {
        if (rule->intersects(period))
            return true;
    }
    return false;
}

void PartialDayCounts::findHitDays(std::int32_t from, std::int32_t to, std::vector<std::uint8_t> const& off,
                                   std::vector<std::int32_t>& hit)
{
    // Halves the stretch while the short rules meet it, down to a few days, whose working ones are each
    // asked about; a day they meet is asked about its units.
    auto const midnight = [this](std::int32_t day) {
        return m_origin + pt::microseconds(std::int64_t(day) * kTicksPerDay);
    };
    std::vector<std::pair<std::int32_t, std::int32_t>>& pending = m_pending;
    pending.assign(1, {from, to});
    while (!pending.empty()) {
        auto const [a, b] = pending.back();
        pending.pop_back();
        if (b - a <= 4) {
            for (std::int32_t d = a; d < b; ++d) {
                if (!off[static_cast<std::size_t>(d - from)] && shortRulesHit(midnight(d), midnight(d + 1)))
                    hit.push_back(d);
            }
            continue;
        }
        if (!shortRulesHit(midnight(a), midnight(b)))
            continue;
        std::int32_t const middle = a + (b - a) / 2;
        // The upper half first, so that the lower one comes off the stack first and days come in order.
        pending.emplace_back(middle, b);
        pending.emplace_back(a, middle);
    }
}

void PartialDayCounts::findRuns(pt::ptime const& midnight, std::int32_t from, std::int32_t to)
{
    std::vector<std::pair<std::int32_t, std::int32_t>>& pending = m_pending;
    pending.assign(1, {from, to});
    while (!pending.empty()) {
        auto const [a, b] = pending.back();
        pending.pop_back();
        pt::ptime const from = midnight + pt::microseconds(std::int64_t(a) * m_unitTicks);
        pt::ptime const to = midnight + pt::microseconds(std::int64_t(b) * m_unitTicks);
        if (!shortRulesHit(from, to))
            continue;
        // A range wholly inside one rule's part of the day is a run as it stands: halving it down to its
        // units would ask a question per unit, tens of thousands a day in seconds.
        if (b - a == 1 || shortRulesCover(m_rules, from, to)) {
            m_runs.push_back(Run{a, b});
            continue;
        }
        std::int32_t const middle = a + (b - a) / 2;
        pending.emplace_back(middle, b);
        pending.emplace_back(a, middle);
    }
}

} // namespace schedule
