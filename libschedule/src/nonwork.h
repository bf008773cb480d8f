#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/date_time/gregorian/greg_weekday.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>

#include "libschedule/src/baseunit.h"

namespace schedule {

class WorkMask;

// A recurring set of whole non-working days. A calendar is a name plus a list of these; all it asks of a
// rule is whether one of its days overlaps a period.
class NonWork {
public:
    using ChangedSlot = boost::function<void(NonWork const&)>;

    NonWork(BaseUnit unit, boost::posix_time::ptime const& start, boost::posix_time::ptime const& until,
            unsigned interval, unsigned count);
    // A copy starts with no subscribers.
    NonWork(NonWork const& other);
    // Keeps this rule's own subscribers.
    NonWork& operator=(NonWork const& other);
    virtual ~NonWork();

    virtual std::shared_ptr<NonWork> clone() const = 0;
    virtual bool intersects(boost::posix_time::time_period const& period) const = 0;
    // Day by day, 1 where the rule is non-work (the reverse of a calendar's masks).
    virtual WorkMask workMask(boost::posix_time::time_period const& period) const;
    // Sets off[i] to 1 where the day first + i is one of the rule's non-working days and leaves the other
    // entries alone: a calendar counts working days a stretch at a time, not a rule question per day.
    virtual void markNonWorkingDays(boost::gregorian::date const& first, std::vector<std::uint8_t>& off) const;
    virtual bool equals(NonWork const& other) const;

    BaseUnit unit() const { return m_unit; }
    bool quiet() const { return m_quiet; }
    boost::posix_time::ptime const& start() const { return m_start; }
    boost::posix_time::ptime const& until() const { return m_until; }
    unsigned interval() const { return m_interval; }
    unsigned count() const { return m_count; }

    bool setStart(boost::posix_time::ptime const& start);
    bool setUntil(boost::posix_time::ptime const& until);
    bool setInterval(unsigned interval);

    boost::signals2::connection subscribeToChanged(ChangedSlot const& slot);

    // The rule's whole non-working days inside the period, each as its day, in date order.
    std::vector<boost::posix_time::time_period>
    nonWorkingWithin(boost::posix_time::time_period const& period) const;

protected:
    void emitChanged();
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    struct ChangedSignal;

    BaseUnit m_unit;
    bool m_quiet = false;
    boost::posix_time::ptime m_start;
    boost::posix_time::ptime m_until;
    std::uint32_t m_interval;
    std::uint32_t m_count;
    std::unique_ptr<ChangedSignal> m_changed;
};

bool operator==(NonWork const& a, NonWork const& b);

// Every interval days from the start; with count 1 only the start day.
class Daily : public NonWork {
public:
    Daily(boost::gregorian::date const& start, boost::gregorian::date const& until, unsigned interval,
          unsigned count);
    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    void markNonWorkingDays(boost::gregorian::date const& first, std::vector<std::uint8_t>& off) const override;
    bool equals(NonWork const& other) const override;
};

// The standing weekly day off of a calendar (the weekend pattern); start, until, interval and count play no
// part.
class InternalWeekly : public NonWork {
public:
    explicit InternalWeekly(boost::gregorian::greg_weekday weekday);
    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    void markNonWorkingDays(boost::gregorian::date const& first, std::vector<std::uint8_t>& off) const override;
    bool equals(NonWork const& other) const override;

    boost::gregorian::greg_weekday weekday() const { return m_weekday; }
    bool setWeekday(boost::gregorian::greg_weekday weekday);

private:
    boost::gregorian::greg_weekday m_weekday;
};

// The start's weekday every interval weeks.
class Weekly : public NonWork {
public:
    Weekly(boost::gregorian::date const& start, boost::gregorian::date const& until, unsigned interval,
           unsigned count);
    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    void markNonWorkingDays(boost::gregorian::date const& first, std::vector<std::uint8_t>& off) const override;
    bool equals(NonWork const& other) const override;
};

// What monthly and yearly rules share: snapping to the month's end, or the n-th of the start's weekday.
class MonthlyOptions : public NonWork {
public:
    MonthlyOptions(boost::gregorian::date const& start, boost::gregorian::date const& until,
                   unsigned interval, unsigned count, bool snapsToEndOfMonth, unsigned nthDayOfWeek);

    bool equals(NonWork const& other) const override;
    void markNonWorkingDays(boost::gregorian::date const& first,
                            std::vector<std::uint8_t>& off) const override;
    // The first occurrence from lo to hi (either may be special), as intersects finds it.
    virtual bool firstOccurrence(boost::gregorian::date const& lo, boost::gregorian::date const& hi,
                                 boost::gregorian::date& found) const = 0;

    bool snapsToEndOfMonth() const { return m_snapsToEndOfMonth; }
    unsigned nthDayOfWeek() const { return m_nthDayOfWeek; }
    bool setSnapsToEndOfMonth(bool snaps);
    // 0 keys the rule to the start's day of month; 1..5 to the first..fifth of the start's weekday, which
    // moves the start onto that day.
    bool setNthDayOfWeek(unsigned nth);

protected:
    bool sameOptions(MonthlyOptions const& other) const;

private:
    bool m_snapsToEndOfMonth;
    std::uint32_t m_nthDayOfWeek;
};

class Monthly : public MonthlyOptions {
public:
    Monthly(boost::gregorian::date const& start, boost::gregorian::date const& until, unsigned interval,
            unsigned count, bool snapsToEndOfMonth, unsigned nthDayOfWeek);
    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    bool firstOccurrence(boost::gregorian::date const& lo, boost::gregorian::date const& hi,
                         boost::gregorian::date& found) const override;
    bool equals(NonWork const& other) const override;
};

class Yearly : public MonthlyOptions {
public:
    Yearly(boost::gregorian::date const& start, boost::gregorian::date const& until, unsigned interval,
           unsigned count, bool snapsToEndOfMonth, unsigned nthDayOfWeek);
    std::shared_ptr<NonWork> clone() const override;
    bool intersects(boost::posix_time::time_period const& period) const override;
    bool firstOccurrence(boost::gregorian::date const& lo, boost::gregorian::date const& hi,
                         boost::gregorian::date& found) const override;
    bool equals(NonWork const& other) const override;
};

// The week-of-month selector of boost's nth_kday_of_month: 1 first .. 5 fifth; anything else first.
int nth_dow_from(unsigned n);

// The n-th (1..5) day of the month that falls on the weekday; the fifth is the last one in a month with four.
boost::gregorian::date nthWeekdayOfMonth(unsigned n, boost::gregorian::greg_weekday weekday,
                                         boost::gregorian::greg_year year,
                                         boost::gregorian::greg_month month);

} // namespace schedule
