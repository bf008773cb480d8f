#pragma once

#include <cstdint>

// The limits a schedule is judged against by the CPM checker. The three activity counts (open starts, open
// finishes, constraints) are how many offenders may go unexplained; the float, duration and lag limits are
// bare counts in the spans' own unit; the two percentages are whole percent, both bounds exclusive. The
// members keep the order in which the project file and the settings dialog know them.
class CPMParams {
public:
    CPMParams();

    bool operator==(CPMParams const& other) const;
    bool operator!=(CPMParams const& other) const { return !(*this == other); }

    std::int32_t m_openStarts;
    std::int32_t m_openFinishes;
    std::int32_t m_excessFreeFloat;
    std::int32_t m_excessTotalFloat;
    std::int32_t m_excessDuration;
    std::int32_t m_minimumPercentCritical;
    std::int32_t m_maximumPercentCritical;
    std::int32_t m_constraints;
    std::int32_t m_excessLag;
};
