/*
 * Rebuilds the code list in a requested order and can put the former one back. Do works out the
 * order on copies, returns false if no code changes place, and otherwise saves codes and
 * assignments before replaceCodes touches the schedule. Undo calls the same replaceCodes with the
 * saved codes. One saved assignment table serves both directions, because a reorder changes
 * neither names nor values.
 */
#include "commands/activitycodesreordercommand.h"

#include <set>

#include "commands/commandcontext.h"
#include "layout/layout.h"

namespace {

constexpr char const* activityCodesReorderCommandName = "activity codes reorder command";

} // namespace

ActivityCodesReorderCommand::ActivityCodesReorderCommand(CommandContext* context,
                                                         std::vector<wxString> const& order)
    : wxCommand(true, "Reorder Activity Codes"), m_context(context), m_order(order)
{
}

void ActivityCodesReorderCommand::replaceCodes(ActivityManager& manager, std::vector<ActivityCode> const& codes) const
{
    std::set<wxString> ids;
    for (wxString const& id : m_savedAssignments.ids())
        ids.insert(id);
    for (wxString const& id : ids)
        manager.unassignAllCodes(id);
    manager.setActivityCodes(codes);
    for (wxString const& id : ids) {
        CodeAssignmentTable::Row const* saved = m_savedAssignments.row(id);
        // By the time of an Undo an activity may have left the schedule; its saved row is then
        // skipped.
        if (saved == nullptr || !manager.hasActivity(id))
            continue;
        ActivityManager::CodeValueMap values;
        // Passes on names rather than the saved table's numbers, so nothing depends on how the
        // rebuilt list is numbered.
        for (auto const& [code, value] : *saved)
            values.emplace(m_savedAssignments.codeName(code), m_savedAssignments.valueName(value));
        manager.assignCodes(id, values);
    }
}

bool ActivityCodesReorderCommand::Do()
{
    Schedule const schedule = m_schedule.resolve(m_context, activityCodesReorderCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    std::vector<std::shared_ptr<ActivityCode>> remaining = manager.getActivityCodes();
    std::vector<ActivityCode> reordered;
    reordered.reserve(remaining.size());
    // With codes A, B, C, D and the order C, A, C, the second C finds nothing left to take, and
    // the result is C, A, B, D.
    for (wxString const& name : m_order) {
        for (auto it = remaining.begin(); it != remaining.end(); ++it) {
            if ((*it)->getCode() == name) {
                reordered.push_back(**it);
                // Erasing invalidates the iterator, so the loop must be left at once; the code was
                // copied out just before.
                remaining.erase(it);
                break;
            }
        }
    }
    // A code the order does not name is never lost.
    for (auto const& code : remaining)
        reordered.push_back(*code);

    std::vector<ActivityCode> current;
    for (auto const& code : manager.getActivityCodes())
        current.push_back(*code);
    bool moved = false;
    // Each code went into reordered exactly once, so both lists are equally long and one index
    // fits both.
    for (std::size_t i = 0; i < current.size() && !moved; ++i)
        moved = current[i].getCode() != reordered[i].getCode();
    if (!moved)
        return false;

    // Must be saved before replaceCodes, which reads m_savedAssignments to know what to clear and
    // assign again.
    m_savedCodes = std::move(current);
    m_savedAssignments = manager.getAllActivityCodeAssignments();
    replaceCodes(manager, reordered);
    afterChange(schedule, "activity codes reorder command do");
    return true;
}

bool ActivityCodesReorderCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, activityCodesReorderCommandName);
    if (!schedule)
        return false;
    replaceCodes(*schedule.manager, m_savedCodes);
    afterChange(schedule, "activity codes reorder command undo");
    return true;
}

void ActivityCodesReorderCommand::afterChange(Schedule const& schedule, char const* reason)
{
    m_context->modify(true);
    schedule.layout->syncCodes();
    if (schedule.isShown())
        m_context->syncActivityEditorCodes(true);
    m_context->updateAllViews(0x180C, reason);
}
