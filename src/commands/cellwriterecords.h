#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "commands/assignmentrecord.h"
#include "commands/relationshipretyping.h"
#include "model/activity.h"
#include "model/activitymanager.h"

class CalendarRestore;
class Column;
struct Schedule;

namespace schedule {
class Calendar;
}

// What Fill Cell and Copy Cells To write into many activities through one column, and what Undo needs to
// put back: each target as it was, its own calendar, its code assignments, its resource assignments (the
// resource columns write into the library at once), the codes' values (a code column may add one) and the
// relationships a type change re-typed.
class CellWriteRecords {
public:
    void clear();
    bool empty() const { return m_saved.empty(); }

    // Writes one target: records it, lets write change a working copy (and, for some columns, the schedule
    // directly), re-types its relationships when typeColumn is set, and stores the copy back.
    template <typename Write>
    void writeTarget(ActivityManager& manager, Activity const* target, bool typeColumn, Write const& write)
    {
        record(manager, target);
        Activity working = *target;
        write(working);
        if (typeColumn)
            m_retyping.apply(manager, target, working.getType());
        manager.setActivity(working, "-1");
    }

    // Whether the writes left any target different from its record.
    bool changedSomething(ActivityManager const& manager) const;
    // Puts every target back as recorded; a recorded calendar the schedule no longer lists is left to the
    // restore, which keeps the target on the calendar it is on.
    void undo(ActivityManager& manager, CalendarRestore& calendars);

private:
    void record(ActivityManager& manager, Activity const* target);
    std::vector<AssignmentRecord> assignmentsOf(ActivityManager const& manager,
                                                Activity const* activity) const;

    std::vector<Activity> m_saved;
    std::map<wxString, ActivityManager::CodeValueMap> m_codes;
    std::map<wxString, std::shared_ptr<schedule::Calendar>> m_calendars;
    std::map<wxString, std::vector<AssignmentRecord>> m_assignments;
    ActivityManager::CodeOrdering m_codeValues;
    RelationshipRetyping m_retyping;
};

// Whether a column can receive filled or copied values: writable and not a unique identity.
bool receivesCellValues(Column const& column);
