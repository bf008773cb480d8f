#pragma once

#include <vector>

#include <boost/optional.hpp>

#include "commands/indirectrelationship.h"
#include "model/activity.h"

class ActivityManager;

// What a change of an activity's type did to its relationships, in the order it was done: each relationship
// the new type does not allow is re-typed to the first allowed fallback, or removed when none is allowed.
class RelationshipRetyping {
public:
    struct Change {
        IndirectRelationship old;
        // Empty when the relationship was removed.
        boost::optional<IndirectRelationship> replacement;
    };

    void clear() { m_changes.clear(); }
    bool empty() const { return m_changes.empty(); }
    std::vector<Change> const& changes() const { return m_changes; }

    // Applies and records the changes the new type calls for on the stored activity's relationships.
    // A re-typed relationship that the schedule refuses (the pair already has one of that type) counts as
    // removed, so that undoing never deletes a relationship this step did not make.
    void apply(ActivityManager& manager, Activity const* activity, Activity::Type newType);
    // Puts the relationships back, last change first.
    void undo(ActivityManager& manager) const;
    // Makes the recorded changes again, first change first.
    void redo(ActivityManager& manager) const;

private:
    std::vector<Change> m_changes;
};

// Creates the relationship when both ends are found, with the loop check on; true when it was created.
bool createIndirect(ActivityManager& manager, IndirectRelationship const& relationship);
// Deletes it when both ends are found.
bool deleteIndirect(ActivityManager& manager, IndirectRelationship const& relationship);
