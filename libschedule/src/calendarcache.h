#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/baseunit.h"

namespace schedule {

class Calendar;

// Real unit boundaries on a calendar's grid: index i is origin + i units. Month and year boundaries follow
// the month stepping from the origin's date, so they are generated once and kept; the fixed-length units
// are a multiplication away and are not stored (a cache of seconds over a few years would not fit in memory).
class RealCacheBase {
public:
    RealCacheBase(BaseUnit unit, boost::posix_time::ptime const& origin);
    virtual ~RealCacheBase() = default;

    boost::posix_time::ptime fromCache(std::int32_t i);
    BaseUnit unit() const { return m_unit; }
    boost::posix_time::ptime const& origin() const { return m_origin; }

protected:
    virtual boost::posix_time::ptime generate(std::int32_t i) const = 0;

    BaseUnit m_unit;
    boost::posix_time::ptime m_origin;

private:
    std::deque<boost::posix_time::ptime> m_times;
    std::int32_t m_below = 0;
};

// The first microsecond of real unit i.
class RealStartCache : public RealCacheBase {
public:
    using RealCacheBase::RealCacheBase;

protected:
    boost::posix_time::ptime generate(std::int32_t i) const override;
};

// The last microsecond of real unit i.
class RealLastCache : public RealCacheBase {
public:
    using RealCacheBase::RealCacheBase;

protected:
    boost::posix_time::ptime generate(std::int32_t i) const override;
};

// Maps working ordinals to real unit indexes for one unit. The table covers a contiguous range of ordinals
// and grows at either end on demand; entry p holds the real index of ordinal p - offset.
class OrdinalTranslator {
public:
    OrdinalTranslator(BaseUnit unit, Calendar const& calendar);

    BasePoint operator[](BasePoint const& ordinal);
    BasePoint generate(BasePoint const& ordinal);
    // The working ordinal of real index c; a non-working c gets the ordinal of the next working unit.
    std::int32_t reverseLookup(std::int32_t c);
    BasePoint expandUpperBound(BasePoint const& ordinal);
    BasePoint expandLowerBound(BasePoint const& ordinal);
    void clear();

    BaseUnit unit() const { return m_unit; }
    std::size_t size() const { return m_table.size(); }
    std::int32_t lowestOrdinal() const { return -m_offset; }

private:
    void seed();

    BaseUnit m_unit;
    Calendar const* m_calendar;
    std::deque<std::int32_t> m_table;
    std::int32_t m_offset = 0;
};

// Key of the memo of interrupted() answers: a period's first and last microsecond and the unit.
struct InterruptedKey {
    boost::posix_time::ptime first;
    boost::posix_time::ptime last;
    BaseUnit unit;

    bool operator==(InterruptedKey const& other) const
    {
        return unit == other.unit && first == other.first && last == other.last;
    }
};

struct InterruptedKeyHash {
    std::size_t operator()(InterruptedKey const& key) const;
};

} // namespace schedule
