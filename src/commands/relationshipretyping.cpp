/*
 * Adapts an activity's relationships to a new activity type and can take that back or repeat it.
 * apply walks the relationships, replaces or removes those the type does not allow and appends
 * each change to m_changes; undo and redo replay that list without working out the types again.
 * Ends are looked up afresh in the manager for every creation and deletion, so a relationship
 * whose end is not found is left out.
 */
#include "commands/relationshipretyping.h"

#include "model/activitymanager.h"

namespace {

// The result of ActivityManager::createRelationship that means the relationship was added.
constexpr int created = 4;

} // namespace

bool createIndirect(ActivityManager& manager, IndirectRelationship const& relationship)
{
    boost::optional<Relationship> const direct = relationship.resolve(manager);
    return direct && manager.createRelationship(*direct, true) == created;
}

bool deleteIndirect(ActivityManager& manager, IndirectRelationship const& relationship)
{
    boost::optional<Relationship> const direct = relationship.resolve(manager);
    return direct && manager.deleteRelationship(*direct);
}

void RelationshipRetyping::apply(ActivityManager& manager, Activity const* activity, Activity::Type newType)
{
    if (!activity)
        return;
    for (Relationship const& relationship : manager.getActivityRelationships(activity)) {
        // The activity may still carry its old type, so newType stands in for it at whichever end
        // it is.
        Activity::Type const predecessorType =
            relationship.getPredecessor() == activity ? newType : relationship.getPredecessor()->getType();
        Activity::Type const successorType =
            relationship.getSuccessor() == activity ? newType : relationship.getSuccessor()->getType();
        Relationship::Type const allowed =
            compatibleRelationshipType(predecessorType, successorType, relationship.getType());
        if (allowed == relationship.getType())
            continue;
        Change change{IndirectRelationship(relationship), boost::none};
        manager.deleteRelationship(relationship);
        if (allowed != Relationship::NoType) {
            // The copy starts from the recorded relationship, so the type is the one thing that
            // differs.
            IndirectRelationship retyped = change.old;
            retyped.type = allowed;
            if (createIndirect(manager, retyped))
                change.replacement = retyped;
        }
        m_changes.push_back(change);
    }
}

void RelationshipRetyping::undo(ActivityManager& manager) const
{
    for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
        // The replacement leaves before the old relationship returns; when it is empty there is
        // nothing to delete.
        if (change->replacement)
            deleteIndirect(manager, *change->replacement);
        createIndirect(manager, change->old);
    }
}

void RelationshipRetyping::redo(ActivityManager& manager) const
{
    for (Change const& change : m_changes) {
        deleteIndirect(manager, change.old);
        if (change.replacement)
            createIndirect(manager, *change.replacement);
    }
}
