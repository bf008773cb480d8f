#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include "model/activity.h"

namespace qvlexch {

// The start and the last instant an export writes for a pair of an activity's dates, so that no start is
// written after its finish. A milestone or flag has one date: the day it opens for a start type, the day it
// closes for a finish type, written as both. Anything else of no length sits at its start.
inline boost::posix_time::ptime writtenStart(Activity::Type type, boost::posix_time::ptime const& start,
                                             boost::posix_time::ptime const& last)
{
    return Activity::isFinishType(type) ? last : start;
}

inline boost::posix_time::ptime writtenLast(Activity::Type type, boost::posix_time::ptime const& start,
                                            boost::posix_time::ptime const& last)
{
    if (Activity::isFinishType(type))
        return last;
    return Activity::isStartType(type) || (!start.is_special() && !last.is_special() && last < start) ? start
                                                                                                      : last;
}

} // namespace qvlexch
