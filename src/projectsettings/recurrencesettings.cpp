/*
 * Translates between a repeating non-work rule and the plain values an editor can show.
 * recurrence_settings_of finds the kind by dynamic_cast and copies the rule's values, and
 * build_recurrence makes a new rule from such settings. The two mirror each other: the n-th
 * weekday is 1-based in the rule and 0-based in the settings, and a count of 0 in the rule stands
 * for no count.
 */
#include "projectsettings/recurrencesettings.h"

#include <algorithm>

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "libschedule/src/nonwork.h"

namespace gr = boost::gregorian;

int week_of_month(gr::date const& day)
{
    // Taking 1 off first keeps day 7 in week 0: (7 - 1) / 7 is 0, while (8 - 1) / 7 is 1.
    return (day.day() - 1) / 7;
}

boost::optional<RecurrenceSettings> recurrence_settings_of(schedule::NonWork const& rule,
                                                           gr::date const& today)
{
    RecurrenceSettings settings;
    if (dynamic_cast<schedule::Daily const*>(&rule) != nullptr)
        settings.frequency = RecurrenceFrequency::Daily;
    else if (dynamic_cast<schedule::Weekly const*>(&rule) != nullptr)
        settings.frequency = RecurrenceFrequency::Weekly;
    else if (dynamic_cast<schedule::Monthly const*>(&rule) != nullptr)
        settings.frequency = RecurrenceFrequency::Monthly;
    else if (dynamic_cast<schedule::Yearly const*>(&rule) != nullptr)
        settings.frequency = RecurrenceFrequency::Yearly;
    else
        return boost::none;
    // A special start has no calendar date, which the settings below need.
    if (rule.start().is_special())
        return boost::none;

    settings.start = rule.start().date();
    settings.interval = rule.interval();
    // Every kind proposes the start's own week and weekday, should the user switch to the n-th weekday.
    settings.which = week_of_month(settings.start);
    settings.weekday = settings.start.day_of_week().as_number();
    if (auto const* const options = dynamic_cast<schedule::MonthlyOptions const*>(&rule)) {
        settings.snapToEndOfMonth = options->snapsToEndOfMonth();
        if (options->nthDayOfWeek() != 0) {
            settings.dayOfWeek = true;
            // From 1-based to 0-based, with 5 and above shown as Last: 2 gives 1, 5 gives 4, and 7
            // gives 4 as well.
            settings.which = static_cast<int>(std::min(options->nthDayOfWeek(), 5u)) - 1;
        }
    }
    settings.until = today;
    // A count takes precedence over an until date when a rule has both.
    if (rule.count() != 0) {
        settings.end = RecurrenceEnd::AfterCount;
        settings.occurrences = rule.count();
    } else if (rule.until().is_pos_infinity()) {
        settings.end = RecurrenceEnd::Never;
    } else {
        settings.end = RecurrenceEnd::ByDate;
        // Any other special value keeps today, set above.
        if (!rule.until().is_special())
            settings.until = rule.until().date();
    }
    return settings;
}

bool recurrence_needs_expiration(RecurrenceSettings const& settings)
{
    // An interval of 2 already leaves every second day free, and a count or a date ends the rule.
    return settings.frequency == RecurrenceFrequency::Daily && settings.interval == 1 &&
           settings.end == RecurrenceEnd::Never;
}

std::shared_ptr<schedule::NonWork> build_recurrence(RecurrenceSettings const& settings)
{
    gr::date const until = settings.end == RecurrenceEnd::ByDate ? settings.until : schedule::pos_infin_date;
    unsigned const count = settings.end == RecurrenceEnd::AfterCount ? settings.occurrences : 0;
    // The reverse of the reading side: which 4 (Last) becomes 5, and 0 stands for the day of the
    // month.
    unsigned const nth = settings.dayOfWeek ? static_cast<unsigned>(settings.which) + 1 : 0;
    gr::date start = settings.start;
    // Example: a start of 15 May 2024 with which 1 and weekday 1 gives nth 2, the second Monday,
    // so the start becomes 13 May, earlier than before. Only the year and month of the old start
    // matter then. Daily and weekly rules keep their start.
    bool const monthlyKind = settings.frequency == RecurrenceFrequency::Monthly ||
                             settings.frequency == RecurrenceFrequency::Yearly;
    if (monthlyKind && settings.dayOfWeek)
        start = schedule::nthWeekdayOfMonth(static_cast<unsigned>(schedule::nth_dow_from(nth)),
                                            gr::greg_weekday(static_cast<unsigned short>(settings.weekday)),
                                            start.year(), start.month());
    switch (settings.frequency) {
    case RecurrenceFrequency::Daily:
        return std::make_shared<schedule::Daily>(start, until, settings.interval, count);
    case RecurrenceFrequency::Weekly:
        return std::make_shared<schedule::Weekly>(start, until, settings.interval, count);
    case RecurrenceFrequency::Monthly:
        return std::make_shared<schedule::Monthly>(start, until, settings.interval, count,
                                                   settings.snapToEndOfMonth, nth);
    // Yearly is built after the switch, so the function returns a rule on each path.
    case RecurrenceFrequency::Yearly:
        break;
    }
    return std::make_shared<schedule::Yearly>(start, until, settings.interval, count,
                                              settings.snapToEndOfMonth, nth);
}
