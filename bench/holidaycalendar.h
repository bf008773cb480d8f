#pragma once

#include <memory>

#include <boost/date_time/gregorian/gregorian.hpp>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"

namespace benchproject {

// Monday to Friday with the holidays a real calendar has: fixed dates, a weekday of a month and a monthly day
// off, so that calendar walks meet every kind of rule.
inline std::shared_ptr<schedule::Calendar> fiveDayWithHolidays(char const* name)
{
    namespace gr = boost::gregorian;
    auto calendar = std::make_shared<schedule::Calendar>(name);
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    for (auto const& holiday : {gr::date(2000, 1, 1), gr::date(2000, 7, 4), gr::date(2000, 12, 25)})
        calendar->addNonWork(
            std::make_shared<schedule::Yearly>(holiday, schedule::pos_infin_date, 1, 0, false, 0));
    calendar->addNonWork(
        std::make_shared<schedule::Yearly>(gr::date(2000, 11, 23), schedule::pos_infin_date, 1, 0, false, 4));
    calendar->addNonWork(
        std::make_shared<schedule::Monthly>(gr::date(2000, 1, 7), schedule::pos_infin_date, 1, 0, false, 1));
    return calendar;
}

// Monday to Friday with ten holidays a year: four on fixed dates, six on a weekday of their month.
inline std::shared_ptr<schedule::Calendar> fiveDayWithTenHolidays(char const* name)
{
    namespace gr = boost::gregorian;
    auto calendar = std::make_shared<schedule::Calendar>(name);
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Saturday));
    calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::Sunday));
    for (auto const& holiday :
         {gr::date(2000, 1, 1), gr::date(2000, 7, 4), gr::date(2000, 11, 11), gr::date(2000, 12, 25)})
        calendar->addNonWork(
            std::make_shared<schedule::Yearly>(holiday, schedule::pos_infin_date, 1, 0, false, 0));
    // The n-th weekday of a month, from a year 2000 date that is one.
    struct Floating {
        gr::date day;
        unsigned nth;
    };
    for (Floating const& holiday : {Floating{gr::date(2000, 1, 17), 3}, Floating{gr::date(2000, 2, 21), 3},
                                    Floating{gr::date(2000, 5, 29), 5}, Floating{gr::date(2000, 9, 4), 1},
                                    Floating{gr::date(2000, 10, 9), 2}, Floating{gr::date(2000, 11, 23), 4}})
        calendar->addNonWork(std::make_shared<schedule::Yearly>(holiday.day, schedule::pos_infin_date, 1, 0,
                                                                false, holiday.nth));
    return calendar;
}

} // namespace benchproject
