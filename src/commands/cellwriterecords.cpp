/*
 * Keeps a record of each target of a bulk cell write, tells whether the write changed anything and
 * puts the targets back. Before each write, record saves the activity together with its calendar,
 * codes and resource assignments, which are held by ID beside it. changedSomething compares these
 * records with the live schedule. undo restores the activities and relationships first, then each
 * target's calendar, codes and assignments, and finally trims the codes' value lists.
 */
#include "commands/cellwriterecords.h"

#include <algorithm>

#include "columns/column.h"
#include "commands/activityvalues.h"
#include "commands/calendarrestore.h"

namespace {

bool sameAssignments(std::vector<AssignmentRecord> const& a, std::vector<AssignmentRecord> const& b)
{
    // Resources are compared as shared pointers, so they match only when both are the same object.
    // Order counts as well: the same assignments in another sequence are unequal.
    auto const same = [](AssignmentRecord const& x, AssignmentRecord const& y) {
        return x.activityId == y.activityId && x.resource == y.resource && x.fixedType == y.fixedType &&
               x.allocation == y.allocation && x.accrual == y.accrual;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

} // namespace

bool receivesCellValues(Column const& column)
{
    return (column.flags & Column::Writable) && !(column.flags & Column::UniqueIdentity);
}

void CellWriteRecords::clear()
{
    m_saved.clear();
    m_codes.clear();
    m_calendars.clear();
    m_assignments.clear();
    m_codeValues.clear();
    m_retyping.clear();
}

std::vector<AssignmentRecord> CellWriteRecords::assignmentsOf(ActivityManager const& manager,
                                                              Activity const* activity) const
{
    std::vector<AssignmentRecord> result;
    for (ResourceAssignment const& assignment : manager.resourceLibrary().assignments(activity))
        result.push_back(AssignmentRecord::of(assignment));
    return result;
}

void CellWriteRecords::record(ActivityManager& manager, Activity const* target)
{
    // The value lists are taken once, before the first write; a later snapshot would already
    // contain values the writes had added.
    if (m_saved.empty())
        manager.getActivityCodeValueOrdering(m_codeValues);
    m_saved.push_back(*target);
    // Only a target with a calendar of its own gets an entry. A missing entry later tells undo to
    // unassign the calendar.
    if (!manager.usesDefaultCalendar(target))
        m_calendars[target->getId()] = manager.assignedCalendar(target);
    m_codes[target->getId()] = manager.getAssignedCodes(target->getId());
    m_assignments[target->getId()] = assignmentsOf(manager, target);
}

bool CellWriteRecords::changedSomething(ActivityManager const& manager) const
{
    if (!m_retyping.empty())
        return true;
    for (Activity const& saved : m_saved) {
        if (!manager.hasActivity(saved.getId()))
            continue;
        Activity const* const stored = *manager.getActivityPtr(saved.getId());
        auto const calendar = m_calendars.find(saved.getId());
        bool const hadOwn = calendar != m_calendars.end();
        // The second test catches a switch to or from the default calendar: a target that had its
        // own (true) and now uses the default (true) compares equal and so counts as changed.
        if (!sameActivityValues(saved, *stored) || hadOwn == manager.usesDefaultCalendar(stored) ||
            (hadOwn && manager.assignedCalendar(stored) != calendar->second) ||
            manager.getAssignedCodes(saved.getId()) != m_codes.at(saved.getId()) ||
            !sameAssignments(assignmentsOf(manager, stored), m_assignments.at(saved.getId())))
            return true;
    }
    return false;
}

void CellWriteRecords::undo(ActivityManager& manager, CalendarRestore& calendars)
{
    for (Activity const& saved : m_saved)
        manager.setActivity(saved, "-1");
    m_retyping.undo(manager);
    for (Activity const& saved : m_saved) {
        if (!manager.hasActivity(saved.getId()))
            continue;
        Activity const* const stored = *manager.getActivityPtr(saved.getId());
        auto const calendar = m_calendars.find(saved.getId());
        if (calendar != m_calendars.end())
            calendars.assign(stored, calendar->second);
        else
            manager.unassignCalendar(stored);
        // Clearing all codes first also removes those the write added, which assigning the
        // recorded ones alone might leave behind.
        manager.unassignAllCodes(saved.getId());
        manager.assignActivityCodes(saved.getId(), m_codes[saved.getId()]);
        std::vector<AssignmentRecord> const& recorded = m_assignments[saved.getId()];
        // The list is replaced as a whole, in recorded order, and only when it differs.
        if (!sameAssignments(assignmentsOf(manager, stored), recorded)) {
            manager.resourceLibrary().removeAssignments(stored);
            for (AssignmentRecord const& record : recorded) {
                if (boost::optional<ResourceAssignment> const assignment = record.live(manager))
                    manager.resourceLibrary().addAssignment(*assignment);
            }
        }
    }
    // A code column may have added its value to the code; take away values the codes did not have.
    ActivityManager::CodeOrdering now;
    manager.getActivityCodeValueOrdering(now);
    for (auto const& code : now) {
        auto const before = m_codeValues.find(code.first);
        // A code absent from the snapshot has no earlier list to compare with, so its values stay.
        if (before == m_codeValues.end())
            continue;
        // If a code had the values A and B before the write and has A, B and C now, only C is
        // deleted.
        for (wxString const& value : code.second) {
            if (std::find(before->second.begin(), before->second.end(), value) == before->second.end())
                manager.deleteActivityCodeValue(code.first, value);
        }
    }
    // Makes empty() true again, so the next record takes a new snapshot of the value lists.
    m_saved.clear();
}
