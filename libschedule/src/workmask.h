#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "libschedule/src/baseunit.h"

namespace schedule {

// A run of consecutive calendar units, each marked work (1) or non-work (0). Calendars keep one per unit
// to count working units; the chart draws non-work gaps from them.
class WorkMask {
public:
    class IncompatibleWorkMask : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    WorkMask() = default;
    WorkMask(boost::posix_time::ptime const& start, BaseUnit unit);

    boost::posix_time::ptime const& start() const { return m_start; }
    BaseUnit unit() const { return m_unit; }
    std::size_t size() const { return m_cells.size(); }
    std::vector<std::uint32_t> const& cells() const { return m_cells; }
    // The instant after the last cell.
    boost::posix_time::ptime end() const;
    // The cell that contains t, counted from the start; negative before it.
    std::int32_t indexOf(boost::posix_time::ptime const& t) const;

    // The cells from a up to b as a new mask starting at a. Cells outside this mask read as non-work.
    WorkMask slice(boost::posix_time::ptime const& a, boost::posix_time::ptime const& b) const;

    // Grows the mask with non-work cells up to i when needed.
    std::uint32_t& operator[](std::size_t i);
    std::uint32_t& at(std::size_t i);
    bool at(std::size_t i) const;

    WorkMask operator&(WorkMask const& other) const;
    WorkMask operator|(WorkMask const& other) const;
    WorkMask operator^(WorkMask const& other) const;
    WorkMask& operator&=(WorkMask const& other);
    WorkMask& operator|=(WorkMask const& other);
    WorkMask& operator^=(WorkMask const& other);

    // Widens this mask to cover the other's range too; new cells are non-work.
    void mergeRange(WorkMask const& other);
    // Marks every cell between the first and the last working cell as work.
    void fillGaps();

    std::uint64_t workCount() const;
    // Working cells from the cell of the period's begin up to, not including, the cell of its end.
    std::uint64_t workCount(RealBasePeriod const& period) const;

private:
    enum class Op { And, Or, Xor };
    WorkMask& combine(WorkMask const& other, Op op, char const* opText);

    boost::posix_time::ptime m_start;
    BaseUnit m_unit = Days;
    std::vector<std::uint32_t> m_cells;
    mutable bool m_stale = true;
    mutable std::uint64_t m_workCount = 0;
};

WorkMask operator~(WorkMask const& mask);

} // namespace schedule
