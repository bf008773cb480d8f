#include "model/workingtime.h"

#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"

namespace pt = boost::posix_time;

bool has_working_time(schedule::Calendar const& calendar, pt::ptime const& from)
{
    pt::ptime const start = from.is_special() ? pt::ptime(schedule::today()) : from;
    try {
        calendar.dateToNextWorkableStartDate(start, schedule::Days);
        return true;
    } catch (schedule::NoWorkingTimeError const&) {
        return false;
    } catch (std::exception const&) {
        // A date too near the end of the years to search from says nothing about the calendar's weeks.
        return true;
    }
}

namespace {

// The instants a schedule can hold: a start, or the exclusive finish, within the years 1400 to 9999.
bool heldByTheYears(pt::ptime const& t)
{
    return !t.is_special() && t >= pt::ptime(boost::gregorian::date(1400, 1, 1)) &&
           t <= pt::ptime(boost::gregorian::date(9999, 12, 31)) + pt::hours(24);
}

// The refusal of work the calendar counts only past the years a schedule holds; `where` says where the work
// is placed ("there", "from 2027-01-04").
std::string outsideTheYears(schedule::Calendar const& calendar, schedule::BaseSpan const& work,
                            std::string const& where)
{
    return "Calendar \"" + calendar.name() + "\" cannot place " + std::to_string(work.count) + " " +
           schedule::formattedBaseUnit(work.unit, true, work.count) + " " + where +
           ": the dates would lie outside the years 1400 to 9999";
}

} // namespace

std::string constraint_date_problem(schedule::Calendar const& calendar, Constraint const& constraint,
                                    schedule::BaseSpan const& duration)
{
    if (constraint.type == AsSoonAsPossible || constraint.type == AsLateAsPossible || constraint.date.is_special())
        return std::string();
    bool const atStart =
        constraint.type == StartNoEarlier || constraint.type == StartNoLater || constraint.type == MustStartOn;
    schedule::BaseSpan const work(duration.count < 0 ? 0 : duration.count, duration.unit);
    try {
        pt::ptime const first = calendar.dateToNextWorkableStartDate(constraint.date, work.unit);
        pt::ptime const other =
            atStart ? calendar.virtualSpanToFinishDate(first, work)
                    : calendar.virtualSpanToStartDate(constraint.date, schedule::BaseSpan(-work.count, work.unit));
        if (heldByTheYears(first) && heldByTheYears(other))
            return std::string();
    } catch (schedule::CalendarError const& error) {
        return error.what();
    } catch (std::exception const&) {
        // The date library's own refusal of a year says nothing of the calendar: worded below.
    }
    return outsideTheYears(calendar, work, "there");
}

std::string work_span_problem(schedule::Calendar const& calendar, pt::ptime const& start,
                              schedule::BaseSpan const& duration)
{
    if (start.is_special())
        return std::string();
    schedule::BaseSpan const work(duration.count < 0 ? 0 : duration.count, duration.unit);
    try {
        if (heldByTheYears(calendar.virtualSpanToFinishDate(start, work)))
            return std::string();
    } catch (schedule::CalendarError const& error) {
        return error.what();
    } catch (std::exception const&) {
        // The date library's own refusal of a year says nothing of the calendar: worded below.
    }
    return outsideTheYears(calendar, work, "from " + boost::gregorian::to_iso_extended_string(start.date()));
}
