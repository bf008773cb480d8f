/*
 * Keeps one cell per calendar unit from a start time, and combines, widens, slices and counts such
 * runs. The binary operators copy the mask and apply the compound ones, which meet in combine;
 * that first widens the mask through mergeRange and then works cell by cell. Changes mark the
 * cached total stale, and the next workCount() recounts it. Cells are expected to hold 0 or 1,
 * since counting and gap filling look for exactly 1.
 */
#include "libschedule/src/workmask.h"

#include <algorithm>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace schedule {

namespace pt = boost::posix_time;

namespace {

// Cells of two masks can be matched by index only when both count in the same unit.
void requireSameUnit(WorkMask const& a, WorkMask const& b, char const* what)
{
    if (a.unit() != b.unit())
        throw WorkMask::IncompatibleWorkMask(std::string("WorkMask::") + what +
                                             " cannot operate on masks with differing base units");
}

} // namespace

WorkMask::WorkMask(pt::ptime const& start, BaseUnit unit) : m_start(start), m_unit(unit) {}

pt::ptime WorkMask::end() const
{
    return m_start + BaseSpan(static_cast<std::int32_t>(m_cells.size()), m_unit);
}

std::int32_t WorkMask::indexOf(pt::ptime const& t) const
{
    return RealBasePeriod::unitsBetween(m_start, t, m_unit);
}

WorkMask WorkMask::slice(pt::ptime const& a, pt::ptime const& b) const
{
    WorkMask result(a, m_unit);
    // An empty or reversed range gives a mask without cells that still starts at a.
    std::int32_t const n = RealBasePeriod::unitsBetween(a, b, m_unit);
    if (n <= 0)
        return result;
    std::int64_t const from = indexOf(a);
    result.m_cells.assign(static_cast<std::size_t>(n), 0);
    std::int64_t const size = static_cast<std::int64_t>(m_cells.size());
    // When a lies before this mask, from is negative: with from = -2 the copy starts at j = 2,
    // reading cell 0, and the first two result cells stay 0.
    for (std::int64_t j = std::max<std::int64_t>(0, -from); j < n && from + j < size; ++j)
        result.m_cells[static_cast<std::size_t>(j)] = m_cells[static_cast<std::size_t>(from + j)];
    return result;
}

std::uint32_t& WorkMask::operator[](std::size_t i)
{
    // The caller writes through the returned reference, so the total is marked stale beforehand;
    // finish the write before the next workCount(), and drop the reference before the mask grows,
    // which may move the cells.
    m_stale = true;
    if (i >= m_cells.size())
        m_cells.resize(i + 1, 0);
    return m_cells[i];
}

std::uint32_t& WorkMask::at(std::size_t i)
{
    m_stale = true;
    return m_cells.at(i);
}

bool WorkMask::at(std::size_t i) const
{
    if (i >= m_cells.size())
        throw std::out_of_range("outside mask range");
    return m_cells[i] != 0;
}

WorkMask WorkMask::operator&(WorkMask const& other) const
{
    requireSameUnit(*this, other, "operator &");
    WorkMask copy(*this);
    return copy &= other;
}

WorkMask WorkMask::operator|(WorkMask const& other) const
{
    requireSameUnit(*this, other, "operator |");
    WorkMask copy(*this);
    return copy |= other;
}

WorkMask WorkMask::operator^(WorkMask const& other) const
{
    requireSameUnit(*this, other, "operator ^");
    WorkMask copy(*this);
    return copy ^= other;
}

WorkMask& WorkMask::operator&=(WorkMask const& other)
{
    return combine(other, Op::And, "operator &=");
}

WorkMask& WorkMask::operator|=(WorkMask const& other)
{
    return combine(other, Op::Or, "operator |=");
}

WorkMask& WorkMask::operator^=(WorkMask const& other)
{
    return combine(other, Op::Xor, "operator ^=");
}

WorkMask& WorkMask::combine(WorkMask const& other, Op op, char const* opText)
{
    requireSameUnit(*this, other, opText);
    // Must come before indexOf: widening can move m_start back, which changes the other's offset.
    mergeRange(other);
    std::int64_t const offset = indexOf(other.m_start);
    std::size_t const needed =
        static_cast<std::size_t>(std::max<std::int64_t>(0, offset)) + other.m_cells.size();
    if (m_cells.size() < needed)
        m_cells.resize(needed, 0);
    for (std::size_t i = 0; i < other.m_cells.size(); ++i) {
        std::int64_t const at = offset + static_cast<std::int64_t>(i);
        if (at < 0)
            continue;
        std::uint32_t& cell = m_cells[static_cast<std::size_t>(at)];
        switch (op) {
        case Op::And:
            cell = cell & other.m_cells[i];
            break;
        case Op::Or:
            cell = cell | other.m_cells[i];
            break;
        case Op::Xor:
            cell = cell ^ other.m_cells[i];
            break;
        }
    }
    m_stale = true;
    return *this;
}

void WorkMask::mergeRange(WorkMask const& other)
{
    requireSameUnit(*this, other, "mergeRange");
    m_stale = true;
    if (m_start.is_special()) {
        // A mask that was never placed takes the other's place.
        m_start = other.m_start;
    }
    if (other.m_start.is_special())
        return;
    // Positive when the other starts earlier. With 3, three zero cells go in front and the start
    // moves back three units, so existing cells keep their times.
    std::int32_t const before = RealBasePeriod::unitsBetween(other.m_start, m_start, m_unit);
    if (before > 0) {
        m_cells.insert(m_cells.begin(), static_cast<std::size_t>(before), 0);
        m_start = m_start - BaseSpan(before, m_unit);
    }
    // Zero or negative when this mask already reaches as far; nothing is cut then.
    std::int32_t const after = RealBasePeriod::unitsBetween(end(), other.end(), m_unit);
    if (after >= 1)
        m_cells.resize(m_cells.size() + static_cast<std::size_t>(after), 0);
}

void WorkMask::fillGaps()
{
    m_stale = true;
    auto const first = std::find(m_cells.begin(), m_cells.end(), 1u);
    if (first == m_cells.end())
        return;
    // base() of the reverse find points one past the last 1, so 0 1 0 0 1 0 becomes 0 1 1 1 1 0.
    auto const last = std::find(m_cells.rbegin(), m_cells.rend(), 1u).base();
    std::fill(first, last, 1u);
}

std::uint64_t WorkMask::workCount() const
{
    if (m_stale) {
        m_workCount = static_cast<std::uint64_t>(std::count(m_cells.begin(), m_cells.end(), 1u));
        m_stale = false;
    }
    return m_workCount;
}

std::uint64_t WorkMask::workCount(RealBasePeriod const& period) const
{
    std::int64_t const size = static_cast<std::int64_t>(m_cells.size());
    // Clamps the period to the mask: with 10 cells, indexes -3 to 4 count cells 0 to 3.
    std::int64_t const from = std::max<std::int64_t>(0, indexOf(period.begin));
    std::int64_t const to = std::min<std::int64_t>(size, indexOf(period.end));
    if (from >= to)
        return 0;
    return static_cast<std::uint64_t>(std::count(m_cells.begin() + from, m_cells.begin() + to, 1u));
}

WorkMask operator~(WorkMask const& mask)
{
    WorkMask result(mask.start(), mask.unit());
    for (std::size_t i = 0; i < mask.size(); ++i)
        result[i] = mask.cells()[i] == 0 ? 1u : 0u;
    return result;
}

} // namespace schedule
