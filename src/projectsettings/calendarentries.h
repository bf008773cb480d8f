#pragma once

// The calendars of one storepoint as the calendar creator edits them: a working copy of every calendar, the
// calendars added in the dialog, the ones removed and the chosen default. Nothing reaches the storepoint
// until the set is written back, which keeps every calendar object the storepoint had, so that the
// activities assigned to a calendar stay assigned to it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

class ActivityManager;

namespace schedule {
class Calendar;
}

// One calendar of the list: the copy the dialog edits and the storepoint's own calendar it came from. A
// calendar made in the dialog is both at once.
struct CalendarEntry {
    // Stable within one set; list rows keep it as their item data.
    long id = 0;
    std::shared_ptr<schedule::Calendar> working;
    std::shared_ptr<schedule::Calendar> model;

    bool isNew() const { return working == model; }
};

// Gives the calendar another name; its rules are copied along, as the calendar's own copy does.
void rename_calendar(schedule::Calendar& calendar, std::string const& name);

class CalendarEntries {
public:
    // Deep copies of the manager's calendars, in its order, and its default calendar.
    explicit CalendarEntries(ActivityManager const& manager);

    std::vector<CalendarEntry> const& entries() const { return m_entries; }
    // Null for an id the set does not hold.
    CalendarEntry const* find(long id) const;
    std::shared_ptr<schedule::Calendar> const& defaultCalendar() const { return m_default; }
    bool isDefault(CalendarEntry const& entry) const { return entry.model == m_default; }
    std::vector<std::shared_ptr<schedule::Calendar>> const& removed() const { return m_removed; }

    // A new calendar without non-work (every day works), appended.
    CalendarEntry const& add(std::string const& name);
    // A new calendar with the name and rules the entry has in the dialog now, appended. Null for an unknown
    // id.
    CalendarEntry const* copy(long id);
    // False, changing nothing, for the default calendar or an unknown id. A calendar of the storepoint is
    // remembered for removal; one made in the dialog is simply dropped.
    bool remove(long id);
    // False, changing nothing, when the entry already is the default or the id is unknown.
    bool setDefault(long id);

    // Every name used by more than one calendar with its count, in the order the names first appear in the
    // list. Names compare byte for byte.
    std::vector<std::pair<std::string, int>> duplicateNames() const;
    // The refusal of OK for those names.
    static wxString duplicateNamesMessage(std::vector<std::pair<std::string, int>> const& duplicates);
    // The names of the calendars in the list without any working day from the date on, in the list's order.
    std::vector<std::string> withoutWorkingTime(boost::posix_time::ptime const& from) const;
    // The refusal of OK for those names.
    static wxString withoutWorkingTimeMessage(std::vector<std::string> const& names);

    // Removes the removed calendars from the manager, adds the new ones, writes every working copy into its
    // storepoint calendar (which keeps its identity), then sets the default. The set is empty afterwards.
    void writeBack(ActivityManager& manager);

private:
    CalendarEntry const& append(std::shared_ptr<schedule::Calendar> const& working,
                                std::shared_ptr<schedule::Calendar> const& model);
    std::vector<CalendarEntry>::iterator findEntry(long id);

    std::vector<CalendarEntry> m_entries;
    std::vector<std::shared_ptr<schedule::Calendar>> m_removed;
    std::shared_ptr<schedule::Calendar> m_default;
    long m_nextId = 1;
};
