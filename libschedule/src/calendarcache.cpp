/*
 * Turns unit indexes into boundary times, and working ordinals into real unit indexes, through
 * tables that grow on demand. Both tables are deques with a count of the entries below index zero,
 * so index i sits at position i plus that count, and each push at the front must raise the count
 * by one. The boundary caches fill theirs from the virtual generate(), the translator from the
 * calendar. What the calendar answered stays in the translator until clear(), after which the next
 * query seeds it again.
 */
#include "libschedule/src/calendarcache.h"

#include <algorithm>

#include <boost/container_hash/hash.hpp>

#include "libschedule/src/calendar.h"

namespace schedule {

namespace pt = boost::posix_time;

namespace {

bool isStoredUnit(BaseUnit unit)
{
    return unit == Months || unit == Years;
}

} // namespace

RealCacheBase::RealCacheBase(BaseUnit unit, pt::ptime const& origin) : m_unit(unit), m_origin(origin) {}

pt::ptime RealCacheBase::fromCache(std::int32_t i)
{
    if (!isStoredUnit(m_unit))
        return generate(i);
    // Index 0 goes in first, so both loops below start from a table whose range includes it.
    if (m_times.empty()) {
        m_times.push_back(generate(0));
        m_below = 0;
    }
    // Fills downwards one index at a time, as the table may have no gaps: with m_below at 2 the
    // front is index -2, so index -3 goes in and m_below becomes 3.
    while (i < -m_below) {
        m_times.push_front(generate(-m_below - 1));
        ++m_below;
    }
    // Five entries with two below zero cover -2 to 2: 5 - 2 - 1 = 2.
    std::int32_t highest = static_cast<std::int32_t>(m_times.size()) - m_below - 1;
    while (i > highest)
        m_times.push_back(generate(++highest));
    return m_times[static_cast<std::size_t>(i + m_below)];
}

pt::ptime RealStartCache::generate(std::int32_t i) const
{
    return m_origin + BaseSpan(i, m_unit);
}

pt::ptime RealLastCache::generate(std::int32_t i) const
{
    // Measured back from the start of unit i + 1, so that neighbouring units leave no gap and
    // share no microsecond, whatever their length.
    return m_origin + BaseSpan(i + 1, m_unit) - pt::microseconds(1);
}

OrdinalTranslator::OrdinalTranslator(BaseUnit unit, Calendar const& calendar)
    : m_unit(unit), m_calendar(&calendar)
{
}

void OrdinalTranslator::seed()
{
    // Seeded on first use rather than at once: a calendar may pass through a state with no working time
    // while the user edits it, and only a query has to fail for that.
    m_table.clear();
    m_offset = 0;
    // The calendar is asked before anything is pushed: if it throws, the table stays empty and the
    // next query tries again.
    m_table.push_back(m_calendar->nextWorkingReal(0, m_unit, true));
}

BasePoint OrdinalTranslator::operator[](BasePoint const& ordinal)
{
    return generate(ordinal);
}

BasePoint OrdinalTranslator::generate(BasePoint const& ordinal)
{
    if (m_table.empty())
        seed();
    std::int32_t const highest = static_cast<std::int32_t>(m_table.size()) - m_offset - 1;
    if (ordinal.ordinal > highest)
        return expandUpperBound(ordinal);
    if (ordinal.ordinal < -m_offset)
        return expandLowerBound(ordinal);
    return BasePoint(m_table[static_cast<std::size_t>(ordinal.ordinal + m_offset)], m_unit);
}

BasePoint OrdinalTranslator::expandUpperBound(BasePoint const& ordinal)
{
    if (m_table.empty())
        seed();
    // The search resumes one past the last known working unit; starting at that unit itself would
    // find it again.
    while (static_cast<std::int32_t>(m_table.size()) - m_offset - 1 < ordinal.ordinal)
        m_table.push_back(m_calendar->nextWorkingReal(m_table.back() + 1, m_unit, true));
    return BasePoint(m_table[static_cast<std::size_t>(ordinal.ordinal + m_offset)], m_unit);
}

BasePoint OrdinalTranslator::expandLowerBound(BasePoint const& ordinal)
{
    if (m_table.empty())
        seed();
    while (-m_offset > ordinal.ordinal) {
        m_table.push_front(m_calendar->nextWorkingReal(m_table.front() - 1, m_unit, false));
        ++m_offset;
    }
    return BasePoint(m_table[static_cast<std::size_t>(ordinal.ordinal + m_offset)], m_unit);
}

// Grows the table until it spans c, then searches it; the entries ascend, which the binary search
// needs. With real indexes 0, 1, 4 at ordinals 0, 1, 2, a c of 2 finds the 4 and gives ordinal 2.
std::int32_t OrdinalTranslator::reverseLookup(std::int32_t c)
{
    if (m_table.empty())
        seed();
    while (m_table.back() < c)
        m_table.push_back(m_calendar->nextWorkingReal(m_table.back() + 1, m_unit, true));
    // Without this, a c below the table would get the ordinal of the front entry, however far away
    // that is.
    while (m_table.front() > c) {
        m_table.push_front(m_calendar->nextWorkingReal(m_table.front() - 1, m_unit, false));
        ++m_offset;
    }
    auto const found = std::lower_bound(m_table.begin(), m_table.end(), c);
    return static_cast<std::int32_t>(found - m_table.begin()) - m_offset;
}

void OrdinalTranslator::clear()
{
    m_table.clear();
    m_offset = 0;
}

std::size_t InterruptedKeyHash::operator()(InterruptedKey const& key) const
{
    static pt::ptime const epoch(boost::gregorian::date(1970, 1, 1));
    // Periods of every unit and length begin at the same midnights: the end and the unit keep them apart,
    // or they would share buckets and a look-up would walk them all.
    std::size_t seed = 0;
    for (pt::ptime const* t : {&key.first, &key.last}) {
        // Special times have no tick distance from the epoch, so each kind is hashed as a small
        // number of its own.
        if (t->is_special())
            boost::hash_combine(seed, t->is_pos_infinity() ? 1 : t->is_neg_infinity() ? 2 : 3);
        else
            boost::hash_combine(seed, (*t - epoch).ticks());
    }
    boost::hash_combine(seed, static_cast<int>(key.unit));
    return seed;
}

} // namespace schedule
