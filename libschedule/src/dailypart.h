#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/nonwork.h"

namespace schedule {

// A part of every day that is not worked, from one time of day up to, not including, another: the hours
// before a working day starts, a lunch break, the evening. It is a rule in hours, so that it applies to
// hours, minutes and seconds (an hour it takes a part of does not work; minutes count exactly) and leaves
// day counts alone: a project counted in days schedules on whole working days whatever hours its calendar
// keeps. A part may be bound to one weekday, for a calendar whose days work different hours.
class DailyPart : public NonWork {
public:
    // weekday: 0 Sunday to 6 Saturday, or -1 for every day. Throws std::invalid_argument unless valid(from,
    // to) and the weekday is one of those.
    DailyPart(boost::posix_time::time_duration const& from, boost::posix_time::time_duration const& to,
              int weekday = -1);

    // Whether the times make a part of a day: 0 <= from < to <= 24:00, on whole minutes.
    static bool valid(boost::posix_time::time_duration const& from,
                      boost::posix_time::time_duration const& to);

    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    // Whether the part takes every instant of the period: a period that lies within one day's part (false
    // for one that reaches into another day or is empty).
    bool covers(boost::posix_time::time_period const& period) const;
    // A part of a day never takes a whole day.
    void markNonWorkingDays(boost::gregorian::date const& first,
                            std::vector<std::uint8_t>& off) const override;
    bool equals(NonWork const& other) const override;

    boost::posix_time::time_duration const& from() const { return m_from; }
    boost::posix_time::time_duration const& to() const { return m_to; }
    // 0 Sunday to 6 Saturday; -1 for a part of every day.
    int weekday() const { return m_weekday; }

private:
    boost::posix_time::time_duration m_from;
    boost::posix_time::time_duration m_to;
    int m_weekday;
};

class Calendar;

// The working times of a day, each from a time of day up to, not including, another, in order.
using DayWorkingTimes =
    std::vector<std::pair<boost::posix_time::time_duration, boost::posix_time::time_duration>>;

// The parts of a day outside its working times, as rules: what a calendar needs to work those times on every
// working day (weekday -1) or on one weekday. Times that overlap or touch are joined; none for a day without
// working times.
std::vector<std::shared_ptr<DailyPart>> partsOutside(DayWorkingTimes const& times, int weekday = -1);

// The parts that make a calendar work a week's times (Sunday first; a day without times is left alone): parts
// of every day when all days with times work the same, else parts of each weekday. A week whose days all work
// the standard times needs none, as a calendar of whole working days stands for them; among days of other
// hours a standard day gets its parts too.
std::vector<std::shared_ptr<DailyPart>> weekParts(std::array<DayWorkingTimes, 7> const& week,
                                                  DayWorkingTimes const& standard);

// The working times of the calendar's working days (weekday -1: its parts of every day; 0 Sunday to 6
// Saturday: those and the parts of that weekday), the reverse of its daily parts; empty for a day without
// any, which works whole.
DayWorkingTimes dailyWorkingTimes(Calendar const& calendar, int weekday = -1);

} // namespace schedule
