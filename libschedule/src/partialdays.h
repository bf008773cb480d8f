#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "libschedule/src/baseunit.h"

namespace schedule {

class NonWork;

// The working units of one unit shorter than a day, for a calendar with rules in that unit or a longer one
// that is still shorter than a day: such rules take parts of days, so a working day no longer holds a whole
// day of working units. The counts grow a stretch of days at a time. Whole days off come from the
// calendar's day rules; the parts of days from asking the short rules about whole stretches and halving
// only where they answer yes, so that a rule that leaves most days alone costs a question per stretch and
// one that takes an hour of every day a handful per day, not one per unit.
class PartialDayCounts {
public:
    // Sets off[i] to 1 where the day from + i, counted from the origin's day, is a whole day off.
    using MarkDaysOff =
        std::function<void(std::int32_t from, std::int32_t to, std::vector<std::uint8_t>& off)>;
    // Throws: past the days the counts may reach (beyond), or no working unit within the search bound.
    using Refuse = std::function<void(std::int32_t day, bool upward, bool beyond)>;

    // origin: a midnight, the start of grid unit 0. rules: the short rules that apply to the unit. The counts
    // reach the days firstDay to lastDay from the origin's day.
    PartialDayCounts(BaseUnit unit, boost::posix_time::ptime const& origin, std::vector<NonWork const*> rules,
                     std::int32_t firstDay, std::int32_t lastDay, std::int32_t searchDays,
                     MarkDaysOff markDaysOff, Refuse refuse);

    // Working units from grid unit 0 up to, not including, grid unit `real` (negative before unit 0).
    std::int64_t workingBefore(std::int64_t real);
    // The working grid unit whose workingBefore is `ordinal`.
    std::int64_t realOf(std::int64_t ordinal);

private:
    struct Day {
        // Working units of the days before this one, from the origin's day.
        std::int64_t before;
        // The day's runs of non-working units, by their place in m_lists; -1 for a day that works whole or
        // not at all.
        std::int32_t runs;
    };
    // Non-working units [begin, end) of a day that works in part, in order.
    struct Run {
        std::int32_t begin;
        std::int32_t end;
    };

    std::int64_t floorDay(std::int64_t real) const;
    // Makes the days up to `index` (at least) counted.
    void reach(std::int32_t index);
    void growUp(std::int32_t to);
    void growDown(std::int32_t from);
    // Counts the days [from, to): their working units, and their runs appended to m_runs.
    void countStretch(std::int32_t from, std::int32_t to, std::vector<std::int64_t>& working,
                      std::vector<std::int32_t>& lists);
    bool shortRulesHit(boost::posix_time::ptime const& from, boost::posix_time::ptime const& to) const;
    void findHitDays(std::int32_t from, std::int32_t to, std::vector<std::uint8_t> const& off,
                     std::vector<std::int32_t>& hit);
    void findRuns(boost::posix_time::ptime const& midnight, std::int32_t from, std::int32_t to);
    Day const& day(std::int32_t index) const { return m_days[static_cast<std::size_t>(index - m_first)]; }
    std::int64_t afterDay(std::int32_t index) const;
    std::int32_t last() const { return m_first + static_cast<std::int32_t>(m_days.size()) - 1; }

    boost::posix_time::ptime m_origin;
    std::vector<NonWork const*> m_rules;
    std::int64_t m_unitTicks;
    std::int64_t m_perDay;
    std::int32_t m_firstDay;
    std::int32_t m_lastDay;
    std::int32_t m_searchDays;
    MarkDaysOff m_markDaysOff;
    Refuse m_refuse;
    std::deque<Day> m_days;
    std::int32_t m_first = 0;
    // Working units before the day after the last one counted.
    std::int64_t m_after = 0;
    std::vector<Run> m_runs;
    // Each day's runs in m_runs: the first and how many.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_lists;
    // The ranges still to halve, kept between questions.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_pending;
};

} // namespace schedule
