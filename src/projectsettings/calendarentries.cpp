/*
 * Keeps an editable set of calendars apart from the manager's own until they are written back.
 * Each entry pairs a working copy, which takes the edits, with the model pointer, which gives the
 * calendar its identity; for a calendar made here both are the same object. Default and
 * new-or-existing checks therefore compare pointers, not names or contents. The two name checks
 * only report, so a caller has to run them before writeBack, which applies whatever the set holds
 * and then empties it.
 */
#include "projectsettings/calendarentries.h"

#include <algorithm>

#include <wx/translation.h>

#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/workingtime.h"

void rename_calendar(schedule::Calendar& calendar, std::string const& name)
{
    // The rules are gathered in a separate object, so the list being looped over stays unchanged.
    // The final assignment goes into the existing object, so every shared pointer to it sees the
    // new name.
    schedule::Calendar renamed(name);
    for (auto const& rule : calendar.nonWork())
        renamed.addNonWork(rule);
    calendar = renamed;
}

CalendarEntries::CalendarEntries(ActivityManager const& manager) : m_default(manager.getDefaultCalendar())
{
    for (auto const& calendar : manager.getCalendars()) {
        // Null pointers from the manager get no entry, so later code can dereference working and
        // model unchecked.
        if (calendar)
            append(std::make_shared<schedule::Calendar>(*calendar), calendar);
    }
}

CalendarEntry const& CalendarEntries::append(std::shared_ptr<schedule::Calendar> const& working,
                                             std::shared_ptr<schedule::Calendar> const& model)
{
    // Ids only count up and are not reused: after removing 2 from 1, 2, 3, the next entry gets 4.
    // The returned reference lasts only until the list next changes, as push_back may reallocate.
    m_entries.push_back(CalendarEntry{m_nextId++, working, model});
    return m_entries.back();
}

std::vector<CalendarEntry>::iterator CalendarEntries::findEntry(long id)
{
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [id](CalendarEntry const& e) { return e.id == id; });
}

CalendarEntry const* CalendarEntries::find(long id) const
{
    auto const found =
        std::find_if(m_entries.begin(), m_entries.end(), [id](CalendarEntry const& e) { return e.id == id; });
    return found == m_entries.end() ? nullptr : &*found;
}

CalendarEntry const& CalendarEntries::add(std::string const& name)
{
    auto const calendar = std::make_shared<schedule::Calendar>(name);
    return append(calendar, calendar);
}

CalendarEntry const* CalendarEntries::copy(long id)
{
    auto const source = findEntry(id);
    if (source == m_entries.end())
        return nullptr;
    // What the user sees in the dialog is copied: renames and non-work edits made here come along.
    auto const calendar = std::make_shared<schedule::Calendar>(*source->working);
    // The append may invalidate source, so the copy has to be made before it.
    return &append(calendar, calendar);
}

bool CalendarEntries::remove(long id)
{
    auto const found = findEntry(id);
    if (found == m_entries.end() || isDefault(*found))
        return false;
    // The model pointer must be saved before the erase destroys the entry.
    if (!found->isNew())
        m_removed.push_back(found->model);
    m_entries.erase(found);
    return true;
}

bool CalendarEntries::setDefault(long id)
{
    auto const found = findEntry(id);
    if (found == m_entries.end() || isDefault(*found))
        return false;
    // The model is stored, not the working copy, because isDefault compares models and writeBack
    // hands this pointer to the manager.
    m_default = found->model;
    return true;
}

std::vector<std::pair<std::string, int>> CalendarEntries::duplicateNames() const
{
    // A vector searched linearly keeps first-appearance order: B, A, B counts as (B,2), (A,1), and
    // the final filter leaves (B,2).
    std::vector<std::pair<std::string, int>> counts;
    for (CalendarEntry const& entry : m_entries) {
        std::string const name = entry.working->name();
        auto const found =
            std::find_if(counts.begin(), counts.end(),
                         [&name](std::pair<std::string, int> const& c) { return c.first == name; });
        if (found == counts.end())
            counts.emplace_back(name, 1);
        else
            ++found->second;
    }
    counts.erase(std::remove_if(counts.begin(), counts.end(),
                                [](std::pair<std::string, int> const& c) { return c.second < 2; }),
                 counts.end());
    return counts;
}

wxString CalendarEntries::duplicateNamesMessage(std::vector<std::pair<std::string, int>> const& duplicates)
{
    wxString message =
        _("Calendar names must be unique.  Please rename calendars with the following names:\n\n");
    bool first = true;
    for (auto const& duplicate : duplicates) {
        if (!first)
            message += "\n";
        first = false;
        message += wxString::FromUTF8(duplicate.first) + _(" is used by ") +
                   wxString::Format("%d", duplicate.second) + _(" calendars");
    }
    return message;
}

std::vector<std::string> CalendarEntries::withoutWorkingTime(boost::posix_time::ptime const& from) const
{
    std::vector<std::string> names;
    for (CalendarEntry const& entry : m_entries) {
        // Testing the working copy makes edits not yet written back count.
        if (!has_working_time(*entry.working, from))
            names.push_back(entry.working->name());
    }
    return names;
}

wxString CalendarEntries::withoutWorkingTimeMessage(std::vector<std::string> const& names)
{
    wxString message = _("Every calendar needs working time: activities on a calendar without any can never "
                         "finish. Please give these calendars working days:\n");
    for (std::string const& name : names)
        message += "\n\"" + wxString::FromUTF8(name) + "\"";
    return message;
}

void CalendarEntries::writeBack(ActivityManager& manager)
{
    for (auto const& calendar : m_removed)
        manager.removeCalendar(calendar);
    // Assigning through the model pointer changes the manager's object in place, so others holding
    // it keep the same calendar.
    for (CalendarEntry const& entry : m_entries) {
        if (entry.isNew())
            manager.addCalendar(entry.model);
        else
            *entry.model = *entry.working;
    }
    m_entries.clear();
    m_removed.clear();
    // Comes last so that a default made in this set has already been added; m_default holds its
    // own reference, so clearing the entries does not release it.
    manager.setDefaultCalendar(m_default);
}
