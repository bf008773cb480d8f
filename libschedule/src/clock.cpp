/*
 * Keeps one replaceable clock function, which now() calls and today() takes its date from. A
 * ScopedClock saves the function it replaces and puts it back when destroyed, so overlapping ones
 * must end in reverse order of creation.
 */
#include "libschedule/src/clock.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace schedule {

namespace {

ClockFunction& installedClock()
{
    // Built on the first call, so static initialisers elsewhere can already use it.
    static ClockFunction clock;
    return clock;
}

} // namespace

boost::posix_time::ptime now()
{
    auto const& clock = installedClock();
    if (clock)
        return clock();
    return boost::posix_time::microsec_clock::local_time();
}

boost::gregorian::date today()
{
    return now().date();
}

void setClock(ClockFunction clock)
{
    installedClock() = std::move(clock);
}

ScopedClock::ScopedClock(boost::posix_time::ptime const& fixed)
    : ScopedClock(ClockFunction([fixed] { return fixed; }))
{
}

ScopedClock::ScopedClock(ClockFunction clock) : m_previous(installedClock())
{
    installedClock() = std::move(clock);
}

ScopedClock::~ScopedClock()
{
    installedClock() = std::move(m_previous);
}

} // namespace schedule
