#pragma once

// What the recurrence editor shows of a repeating non-work rule, and the rule it builds back from that. The
// choices are kept by position, as the editor's controls offer them.

#include <memory>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/optional.hpp>

namespace schedule {
class NonWork;
}

// Positions of the frequency choice.
enum class RecurrenceFrequency { Daily = 0, Weekly = 1, Monthly = 2, Yearly = 3 };
enum class RecurrenceEnd { Never, AfterCount, ByDate };

struct RecurrenceSettings {
    // The start of the rule; the editor never shows it, and only the n-th weekday moves it.
    boost::gregorian::date start;
    RecurrenceFrequency frequency = RecurrenceFrequency::Monthly;
    unsigned interval = 1;
    // Monthly and yearly rules: the n-th weekday of the month instead of the day of the month.
    bool dayOfWeek = false;
    bool snapToEndOfMonth = true;
    // 0 First, 1 Second, 2 Third, 3 Fourth, 4 Last.
    int which = 0;
    // 0 Sunday .. 6 Saturday.
    int weekday = 1;
    RecurrenceEnd end = RecurrenceEnd::Never;
    unsigned occurrences = 10;
    boost::gregorian::date until;
};

// The settings of a daily, weekly, monthly or yearly rule; none for any other kind (a weekday rule), which
// the editor cannot show. The until date of a rule without one is `today`, as the date picker shows it.
boost::optional<RecurrenceSettings> recurrence_settings_of(schedule::NonWork const& rule,
                                                           boost::gregorian::date const& today);

// The week of the month a day falls in, counted from the month's first day: 0 for days 1 to 7 ... 4 for 29
// to 31.
int week_of_month(boost::gregorian::date const& day);

// A daily rule for every day without an end would leave no working time at all.
bool recurrence_needs_expiration(RecurrenceSettings const& settings);

// The rule the settings describe. A monthly or yearly rule on the n-th weekday starts on that weekday of the
// start's month. An end date is taken as it is; the rule itself moves one before its start to after it.
std::shared_ptr<schedule::NonWork> build_recurrence(RecurrenceSettings const& settings);
