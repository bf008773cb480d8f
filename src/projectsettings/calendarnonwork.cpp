/*
 * Edits and queries the non-work rules of a schedule::Calendar, one date, weekday or month at a
 * time. The calendar's own rule list is the only state: the queries read it, and the edits add to
 * it or remove from it, so a query made after an edit sees the result. Questions about a single
 * date turn it into a midnight-to-midnight period and test the rules against that, while the month
 * query asks the calendar for one mask over all its days.
 */
#include "projectsettings/calendarnonwork.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "libschedule/src/nonworkrange.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// time_period leaves out its end, so 5 March runs from 5 March 00:00 to just before 6 March 00:00,
// and a rule that starts on the 6th does not touch it.
pt::time_period day_period(gr::date const& day)
{
    return pt::time_period(pt::ptime(day), pt::ptime(day + gr::days(1)));
}

bool is_non_work_day(schedule::Calendar const& calendar, gr::date const& day)
{
    return calendar.interrupted(day_period(day), schedule::Days);
}

void toggle_non_work_day(schedule::Calendar& calendar, gr::date const& day)
{
    if (is_non_work_day(calendar, day)) {
        // Only rules of whole days make a day non-work: the working hours, parts of every day, stay.
        pt::time_period const period = day_period(day);
        // Rules are gathered first and removed afterwards, because removing one inside the loop
        // would change the list being walked.
        std::vector<std::shared_ptr<schedule::NonWork>> touching;
        for (auto const& rule : calendar.nonWork()) {
            if (rule->unit() >= schedule::Days && rule->intersects(period))
                touching.push_back(rule);
        }
        for (auto const& rule : touching)
            calendar.removeNonWork(rule);
    } else
        calendar.addNonWork(std::make_shared<schedule::Daily>(day, schedule::pos_infin_date, 1, 1));
}

std::array<bool, 7> working_weekdays(schedule::Calendar const& calendar)
{
    std::array<bool, 7> working;
    // Each weekday works until a rule clears its entry: rules for Saturday and Sunday clear
    // entries 6 and 0.
    working.fill(true);
    schedule::NonWorkRange const rules(calendar.nonWork().begin(), calendar.nonWork().end());
    for (auto const& rule : schedule::make_internal_weekly_range(rules))
        working[static_cast<std::size_t>(
            static_cast<schedule::InternalWeekly const&>(*rule).weekday().as_number())] = false;
    return working;
}

void set_weekday_non_work(schedule::Calendar& calendar, int weekday, bool nonWork)
{
    // greg_weekday throws for a number above 6, and a negative one wraps to a large number in the
    // cast and throws too.
    gr::greg_weekday const day(static_cast<unsigned short>(weekday));
    if (nonWork) {
        calendar.addNonWork(std::make_shared<schedule::InternalWeekly>(day));
        return;
    }
    schedule::NonWorkRange const rules(calendar.nonWork().begin(), calendar.nonWork().end());
    for (auto const& rule : schedule::make_internal_weekly_range(rules)) {
        if (static_cast<schedule::InternalWeekly const&>(*rule).weekday() == day) {
            // The rule list changes under the range: take the rule out of it first.
            std::shared_ptr<schedule::NonWork> const found = rule;
            calendar.removeNonWork(found);
            return;
        }
    }
}

std::shared_ptr<schedule::NonWork> recurrence_covering(schedule::Calendar const& calendar,
                                                       gr::date const& day)
{
    pt::time_period const period = day_period(day);
    for (auto const& rule : calendar.nonWork()) {
        // Parts of every day (working hours) make no day non-work.
        if (dynamic_cast<schedule::InternalWeekly const*>(rule.get()) == nullptr &&
            rule->unit() >= schedule::Days && rule->intersects(period))
            return rule;
    }
    return nullptr;
}

std::shared_ptr<schedule::NonWork> new_monthly_recurrence(gr::date const& day)
{
    return std::make_shared<schedule::Monthly>(day, schedule::pos_infin_date, 1, 0, true, 0);
}

std::vector<bool> month_non_work_days(schedule::Calendar const& calendar, int year, int month)
{
    gr::date const first(static_cast<unsigned short>(year), static_cast<unsigned short>(month), 1);
    // The month's days counted from its first: December 9999 ends with the dates, where no next month begins.
    int const days = gr::gregorian_calendar::end_of_month_day(first.year(), first.month());
    pt::ptime const midnight(first);
    // ptime knows no daylight saving, so 24 hours a day ends exactly on a midnight: 29 days in
    // February 2024 make 696 hours.
    schedule::RealBasePeriod const period(midnight, midnight + pt::hours(24 * days), schedule::Days);
    schedule::WorkMask const mask = calendar.buildWorkMask(period);
    std::vector<bool> nonWork(static_cast<std::size_t>(period.count));
    // The mask is set for working days, so each entry is its inverse.
    for (std::size_t n = 0; n < nonWork.size(); ++n)
        nonWork[n] = !mask.at(n);
    return nonWork;
}
