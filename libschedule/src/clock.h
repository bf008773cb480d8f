#pragma once

#include <functional>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/ptime.hpp>

namespace schedule {

// The one source of "now" and "today" for the whole program. Everything that needs the current time asks
// here, so that tests can pin it with a ScopedClock and get the same answers on every run.
using ClockFunction = std::function<boost::posix_time::ptime()>;

// The local wall-clock time, to the microsecond, from the installed clock (the system clock by default).
boost::posix_time::ptime now();

// The local date of now().
boost::gregorian::date today();

// Installs a clock; an empty function restores the system clock.
void setClock(ClockFunction clock);

// Pins the clock to a fixed time (or any function) for the lifetime of the object, then restores the previous
// one.
class ScopedClock {
public:
    explicit ScopedClock(boost::posix_time::ptime const& fixed);
    explicit ScopedClock(ClockFunction clock);
    ~ScopedClock();
    ScopedClock(ScopedClock const&) = delete;
    ScopedClock& operator=(ScopedClock const&) = delete;

private:
    ClockFunction m_previous;
};

} // namespace schedule
