/*
 * Snapshots each given activity twice, once untouched and once with a user-defined field set or
 * erased, then swaps one whole set or the other into the schedule. Both constructors fill the old
 * and new copies in step, so an index means the same activity in both. Do stores the new copies
 * and Undo the old ones through one shared write-back, which looks up the schedule bound at
 * construction.
 */
#include "commands/activityudfmanipcommand.h"

#include "commands/activityvalues.h"
#include "commands/commandcontext.h"
#include "model/activitymanager.h"

namespace {

constexpr char const* activityUdfManipCommandName = "activity udf manip command";

} // namespace

ActivityUDFManipCommand::ActivityUDFManipCommand(std::vector<Activity const*> const& activities,
                                                 boost::uuids::uuid const& field,
                                                 UserDefinedValue const& value, CommandContext* context)
    : wxCommand(true, "Activity User Defined Field Change"), m_context(context)
{
    // The copies come from the schedule shown now, so the command belongs to it.
    m_schedule.resolve(context, activityUdfManipCommandName);
    // The pointers are read only here. Later steps work on the copies, so the activities may be
    // replaced once the constructor is done.
    for (Activity const* activity : activities) {
        m_old.push_back(*activity);
        m_new.push_back(*activity);
        m_new.back().setUserDefinedData(field, value);
    }
}

ActivityUDFManipCommand::ActivityUDFManipCommand(std::vector<Activity const*> const& activities,
                                                 boost::uuids::uuid const& field, CommandContext* context)
    : wxCommand(true, "Activity User Defined Field Clear"), m_context(context)
{
    m_schedule.resolve(context, activityUdfManipCommandName);
    for (Activity const* activity : activities) {
        m_old.push_back(*activity);
        m_new.push_back(*activity);
        m_new.back().eraseUserDefinedData(field);
    }
}

bool ActivityUDFManipCommand::writeBack(std::vector<Activity> const& snapshots)
{
    Schedule const schedule = m_schedule.resolve(m_context, activityUdfManipCommandName);
    // A layout or storepoint that has left the project gives an empty schedule, and the step fails
    // before any activity is written.
    if (!schedule)
        return false;
    for (Activity const& snapshot : snapshots)
        schedule.manager->setActivity(snapshot, "-1");
    modifyAndUpdate(m_context, 0x1804, "activity udf manipulation command");
    return true;
}

bool ActivityUDFManipCommand::Do()
{
    bool changes = false;
    for (std::size_t i = 0; i < m_old.size(); ++i)
        changes = changes || !sameActivityValues(m_old[i], m_new[i]);
    // Clearing a field no activity has a value for changes nothing.
    m_foundNothingToChange = !changes;
    // wxCommandProcessor does not store a command whose Do returns false, so an edit without
    // effect leaves no undo step.
    if (!changes)
        return false;
    return writeBack(m_new);
}

bool ActivityUDFManipCommand::Undo()
{
    return writeBack(m_old);
}
