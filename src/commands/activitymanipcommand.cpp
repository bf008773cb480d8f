/*
 * Replaces one activity's stored data with an edited copy and can put the earlier state back. The
 * command holds both versions by value; the setters fill in the new one before Do runs, and Do
 * records what it displaces (relationships, calendar, code values) for Undo to restore. Both
 * directions resolve the schedule afresh, change the manager, then send the views one update whose
 * hint is worked out from the differences between the two versions. Undo relies on the records of
 * the last successful Do.
 */
#include "commands/activitymanipcommand.h"

#include <glog/logging.h>

#include "columns/attributecolumns.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "columns/progresscolumns.h"
#include "commands/activityvalues.h"
#include "commands/calendarrestore.h"
#include "commands/commandcontext.h"
#include "layout/layout.h"
#include "model/activitycode.h"

namespace {

constexpr char const* activityManipCommandName = "activity manip command";

// Tests the column's dynamic type, so a class derived from Kind matches too, and a key with an
// empty column pointer matches nothing.
template <typename Kind> bool is(SortColumn const& key)
{
    return dynamic_cast<Kind const*>(key.column.get()) != nullptr;
}

} // namespace

// The activity is copied, so the command does not depend on the pointer afterwards. Null gives an
// old version with the ID "-1". The new version also starts as "-1", so setNewActivityData has to
// be called before Do.
ActivityManipCommand::ActivityManipCommand(Activity const* activity, CommandContext* context)
    : wxCommand(true, "Activity Change"), m_old(activity ? *activity : Activity("-1")), m_new("-1"),
      m_context(context)
{
}

// There are three outcomes: useDefault drops the calendar passed in, a calendar without useDefault
// is to be assigned, and neither leaves the activity's calendar as it is.
void ActivityManipCommand::setNewCalendar(bool useDefault,
                                          std::shared_ptr<schedule::Calendar> const& calendar)
{
    m_useDefault = useDefault;
    m_newCalendar = useDefault ? nullptr : calendar;
}

ActivityManager::CodeValueMap ActivityManipCommand::newCodeValues() const
{
    return ActivityManager::CodeValueMap(m_newCodeValues.begin(), m_newCodeValues.end());
}

// Compares the request with what the manager holds now, not with the copy taken at construction.
// Calendar and codes count only where the edit asks for them.
bool ActivityManipCommand::changesNothing(ActivityManager const& manager, Activity const* stored) const
{
    if (!sameActivityValues(*stored, m_new))
        return false;
    if (m_useDefault && !manager.usesDefaultCalendar(stored))
        return false;
    if (m_newCalendar &&
        (manager.usesDefaultCalendar(stored) || manager.assignedCalendar(stored) != m_newCalendar))
        return false;
    ActivityManager::CodeValueMap const assigned = manager.getAssignedCodes(stored->getId());
    for (auto const& codeValue : m_newCodeValues) {
        auto const found = assigned.find(codeValue.first);
        // A code without an assignment reads as the unassigned string, so asking for "unassigned"
        // on a code the activity lacks is no change.
        wxString const current = found == assigned.end() ? ActivityCode::s_unassignedString : found->second;
        if (current != codeValue.second)
            return false;
    }
    return true;
}

bool ActivityManipCommand::Do()
{
    // Do also runs as redo, so records of an earlier run must go first; otherwise Undo would
    // delete code values or restore relationships that belong to that run.
    m_createdCodeValues.clear();
    m_oldCodeValues.clear();
    m_retyping.clear();
    m_foundNothingToChange = false;
    Schedule const schedule = m_schedule.resolve(m_context, activityManipCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // Copied before anything changes, because hint() needs the same keys in Undo even if the
    // layout is sorted differently by then.
    m_sortKeys = schedule.layout->sortColumns;
    wxString const& oldId = m_old.getId();
    wxString const& newId = m_new.getId();
    bool const idChanges = newId != oldId;

    boost::optional<Activity const*> const stored = manager.getActivityPtr(oldId);
    if (stored && changesNothing(manager, *stored)) {
        LOG(INFO) << "Activity change of " << oldId.utf8_string() << " changes nothing";
        // Lets the caller tell this false return from a real failure.
        m_foundNothingToChange = true;
        return false;
    }
    // The schedule would hold two activities of one ID.
    if (idChanges && manager.hasActivity(newId)) {
        LOG(ERROR) << "Could not set activity in manip command Do, old: " << oldId.utf8_string()
                   << ", new: " << newId.utf8_string() << " (the new ID is taken)";
        return false;
    }
    // Relationships are adjusted before the activity takes its new type; if setActivity then
    // refuses, the adjustment is taken back below.
    if (stored)
        m_retyping.apply(manager, *stored, m_new.getType());
    // The second argument names the stored activity to replace when the ID changes; "-1" stands
    // for an unchanged ID. Renaming A10 to A20 passes the new data with "A10".
    if (!stored || !manager.setActivity(m_new, idChanges ? oldId : wxString("-1"))) {
        if (idChanges)
            LOG(ERROR) << "Could not set activity in manip command Do, old: " << oldId.utf8_string()
                       << ", new: " << newId.utf8_string();
        else
            LOG(ERROR) << "Could not set activity in manip command Do: " << oldId.utf8_string();
        m_retyping.undo(manager);
        m_retyping.clear();
        return false;
    }

    if (idChanges)
        m_lines.move(schedule, oldId, newId);
    // Looked up by the new ID, which the activity carries from here on. Its calendar must be read
    // before the assignment below replaces it.
    Activity const* const activity = *manager.getActivityPtr(newId);
    m_oldUsesDefault = manager.usesDefaultCalendar(activity);
    m_oldCalendar = manager.assignedCalendar(activity);
    CalendarRestore calendars(manager);
    if (m_useDefault)
        manager.unassignCalendar(activity);
    else if (m_newCalendar)
        calendars.assign(activity, m_newCalendar);
    if (!m_newCodeValues.empty()) {
        // The old assignments have to be read before assignActivityCodes overwrites them. The
        // values it returns are those Undo deletes again.
        m_oldCodeValues = manager.getAssignedCodes(newId);
        m_createdCodeValues = manager.assignActivityCodes(newId, newCodeValues());
    }
    modifyAndUpdate(m_context, hint(),
                    idChanges ? "activity manipulation command do" : "activity manipulation command");
    calendars.tell(m_context);
    return true;
}

bool ActivityManipCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, activityManipCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    wxString const& oldId = m_old.getId();
    wxString const& newId = m_new.getId();
    // With a rename, the old ID has to be back before the relationships and network lines are
    // restored. Without one, the relationships go first, and a refused setActivity makes redo
    // bring them back to their state after Do.
    if (newId != oldId) {
        if (!manager.setActivity(m_old, newId)) {
            LOG(ERROR) << "Could not set activity in manip command Undo, old: " << oldId.utf8_string()
                       << ", new: " << newId.utf8_string();
            return false;
        }
        m_retyping.undo(manager);
        m_lines.undo();
    } else {
        m_retyping.undo(manager);
        if (!manager.setActivity(m_old, "-1")) {
            LOG(ERROR) << "Could not set activity in manip command Undo: " << oldId.utf8_string();
            m_retyping.redo(manager);
            return false;
        }
    }

    Activity const* const activity = *manager.getActivityPtr(oldId);
    CalendarRestore calendars(manager);
    if (m_oldUsesDefault)
        manager.unassignCalendar(activity);
    else
        calendars.assign(activity, m_oldCalendar);
    if (!m_newCodeValues.empty()) {
        // Clearing first removes codes that Do added; assigning the old map alone would leave them
        // in place.
        manager.unassignAllCodes(oldId);
        manager.assignCodes(oldId, m_oldCodeValues);
    }
    // Deleted last, once the activity has its old values back and no longer uses the created ones.
    for (auto const& created : m_createdCodeValues)
        manager.deleteActivityCodeValue(created.first, created.second);
    modifyAndUpdate(m_context, hint(), "activity manipulation command undo");
    calendars.tell(m_context);
    return true;
}

unsigned ActivityManipCommand::hint() const
{
    // 0x580C contains every bit of 0x1804, so reorganising widens the plain update; the lowest bit
    // adds rescheduling. A new description under a description sort gives 0x580C, and a changed
    // original duration without a matching sort key gives 0x1805.
    return (isReorganizeNecessary() ? 0x580Cu : 0x1804u) | (isRescheduleNecessary() ? 0x1u : 0x0u);
}

bool ActivityManipCommand::isReorganizeNecessary() const
{
    if (m_new.getId() != m_old.getId() || m_new.getType() != m_old.getType() || !m_retyping.empty())
        return true;
    Activity const& a = m_old;
    Activity const& b = m_new;
    // A changed value matters here only if the layout sorts by its column, since only then can the
    // activity's position move. The calendar key goes by whether the edit sets a calendar, without
    // comparing old and new.
    for (SortColumn const& key : m_sortKeys) {
        if ((is<DescriptionColumn>(key) && a.getDescription() != b.getDescription()) ||
            (is<OriginalDurationColumn>(key) && a.getOriginalDuration() != b.getOriginalDuration()) ||
            (is<CurrentStartColumn>(key) && a.getCurrentStart() != b.getCurrentStart()) ||
            (is<CurrentFinishColumn>(key) && a.getCurrentFinish() != b.getCurrentFinish()) ||
            (is<ActualStartColumn>(key) && a.getActualStart() != b.getActualStart()) ||
            (is<ActualFinishColumn>(key) && a.getActualFinish() != b.getActualFinish()) ||
            (is<RemainingDurationColumn>(key) && a.getRemainingDuration() != b.getRemainingDuration()) ||
            (is<ConstraintTypeColumn>(key) && a.getConstraint().type != b.getConstraint().type) ||
            (is<ConstraintDateColumn>(key) && a.getConstraint().date != b.getConstraint().date) ||
            (is<AtCompletionPercentCompleteColumn>(key) &&
             !(a.getAtCompletionPercentComplete() == b.getAtCompletionPercentComplete())) ||
            (is<CostAccountColumn>(key) && a.getCostAccount() != b.getCostAccount()) ||
            (is<BudgetedCostColumn>(key) && !(a.getBudget() == b.getBudget())) ||
            (is<CostToDateColumn>(key) && !(a.getBilled() == b.getBilled())) ||
            (is<CalendarColumn>(key) && (m_newCalendar || m_useDefault)))
            return true;
    }
    return false;
}

bool ActivityManipCommand::isRescheduleNecessary() const
{
    Activity const& a = m_old;
    Activity const& b = m_new;
    if (a.getCurrentStart() != b.getCurrentStart() || a.getCurrentLast() != b.getCurrentLast() ||
        a.getOriginalDuration() != b.getOriginalDuration() ||
        a.getRemainingDuration() != b.getRemainingDuration() ||
        a.getDurationAtCompletion() != b.getDurationAtCompletion() ||
        a.getConstraint().type != b.getConstraint().type)
        return true;
    // The types are equal by this point, so testing one side is enough. A changed date counts from
    // type 2 upwards: with type 1 on both sides it returns false, with type 2 it returns true.
    return a.getConstraint().type >= 2 && a.getConstraint().date != b.getConstraint().date;
}
