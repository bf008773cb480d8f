#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

class Activity;
class ActivityManager;
class CommandContext;

namespace schedule {
class Calendar;
}

// Puts activities on calendars that a command recorded or was given. The calendar dialog removes calendars
// outside the undo history, so a recorded one may be gone by the time Undo or Redo runs; such a calendar is
// never given back (nothing would list it, and the file would drop it): the activity keeps the calendar it is
// on, and the user is told once, after the step, which activities kept theirs.
class CalendarRestore {
public:
    explicit CalendarRestore(ActivityManager& manager) : m_manager(manager) {}

    // Assigns the calendar; false, noted for the message, when the schedule no longer lists it.
    bool assign(Activity const* activity, std::shared_ptr<schedule::Calendar> const& calendar);
    // One message naming every activity that kept its calendar; nothing when none did.
    void tell(CommandContext* context) const;
    bool anyKept() const { return !m_kept.empty(); }

private:
    struct Kept {
        wxString activity;
        std::string removed;
        std::string kept;
    };

    ActivityManager& m_manager;
    std::vector<Kept> m_kept;
};
