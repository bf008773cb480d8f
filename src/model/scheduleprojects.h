#pragma once

#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

// One schedule may bring several projects together (an import of a file that holds several). Each project
// names the value of an activity code that marks its activities and keeps its own data date: their remaining
// work starts no earlier than that date (nor than the schedule's), and their late dates come from the
// project's own early finish rather than the whole schedule's. Activities that carry no project's value are
// scheduled as one project from the schedule's data date. The exchange formats that hold several projects
// write and read these.
struct ScheduleProject {
    // The project's short name, as the exchange formats carry it.
    wxString name;
    // The activity code and value that mark the project's activities.
    wxString code;
    wxString value;
    boost::posix_time::ptime dataDate;

    bool operator==(ScheduleProject const& other) const
    {
        return name == other.name && code == other.code && value == other.value && dataDate == other.dataDate;
    }
    bool operator!=(ScheduleProject const& other) const { return !(*this == other); }
};

using ScheduleProjects = std::vector<ScheduleProject>;

class ActivityManager;

// Files written before the projects were a notion of their own kept each project's data date in a code-value
// field of this name: the projects those values describe, in the codes' order and each code's value order.
extern char const* const kLegacyProjectDataDateField;
ScheduleProjects legacyScheduleProjects(ActivityManager const& manager);
// Turns such a file's field into the schedule's projects and removes the field; true when it did.
bool adoptLegacyScheduleProjects(ActivityManager& manager);
