#pragma once

// A small schedule as Microsoft Project writes it: two phases whose tasks are given by their outline level,
// a link from the first phase to the second and one from the second phase to a milestone, the way a user
// links whole phases. The same record goes out as MPX, as Microsoft Project XML without summary flags (the
// older files) and as XML that flags its summaries.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include "prjconv/prjconv/records.h"

namespace exchangetest {

struct PhasedTask {
    int id;
    char const* name;
    bool summary;
    // The days the file gives the task, from its first to its last working day.
    boost::gregorian::date first;
    boost::gregorian::date last;
};

// Gives the file the base calendar "Standard" (UID 1) of a Monday to Friday from 08:00 to 12:00 and 13:00 to
// `finishSecond` (seconds after midnight), as its default, and the day, week and month lengths, currency and
// default start and finish Microsoft Project writes with it.
void useStandardCalendar(mpp::project_file& file, std::int64_t finishSecond);

// The tasks in outline order, the project's own summary row (ID 0) first.
std::vector<PhasedTask> const& phasedTasks();

// The record; flagged marks each summary as Microsoft Project 2003 and later do.
mpp::project_file phasedRecord(bool flagged);

std::string phasedXml(bool flagged);
std::string phasedMpx();

} // namespace exchangetest
