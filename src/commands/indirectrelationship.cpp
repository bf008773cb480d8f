/*
 * Holds a relationship by the IDs of its two activities instead of by pointers, so a command can
 * keep it while activities are deleted and created again. The constructors and indirect() go from
 * live relationships or plain values to IDs; toDirect() and resolve() look the IDs up in a manager
 * to get back.
 */
#include "commands/indirectrelationship.h"

#include <glog/logging.h>

#include "model/activity.h"
#include "model/activitymanager.h"

IndirectRelationship::IndirectRelationship(Relationship const& relationship)
    : type(relationship.getType()), lag(relationship.getLag())
{
    // Either end may be null; its ID then simply keeps its default value.
    if (relationship.getPredecessor())
        predecessorId = relationship.getPredecessor()->getId();
    if (relationship.getSuccessor())
        successorId = relationship.getSuccessor()->getId();
}

IndirectRelationship::IndirectRelationship(Relationship::Type type_, wxString const& predecessor,
                                           wxString const& successor, schedule::BaseSpan const& lag_)
    : type(type_), predecessorId(predecessor), successorId(successor), lag(lag_)
{
}

// A missing end is logged and left null in the result, so a caller has to test both ends or use
// resolve().
Relationship IndirectRelationship::toDirect(ActivityManager const& manager) const
{
    boost::optional<Activity const*> const predecessor = manager.getActivityPtr(predecessorId);
    boost::optional<Activity const*> const successor = manager.getActivityPtr(successorId);
    if (!predecessor)
        LOG(ERROR) << "could not retreive predecessor to create direct relationship ("
                   << predecessorId.utf8_string() << ")";
    if (!successor)
        LOG(ERROR) << "could not retreive successor to create direct relationship ("
                   << successorId.utf8_string() << ")";
    Relationship result(predecessor ? *predecessor : nullptr, successor ? *successor : nullptr, type);
    // The constructor call above takes no lag, so it is set separately; without this the stored
    // lag would be lost.
    result.m_lag = lag;
    return result;
}

boost::optional<Relationship> IndirectRelationship::resolve(ActivityManager const& manager) const
{
    // The result points at live activities of this manager, so it is meant for use at once and not
    // for keeping.
    Relationship const result = toDirect(manager);
    if (!result.getPredecessor() || !result.getSuccessor())
        return boost::none;
    return result;
}

bool IndirectRelationship::operator==(IndirectRelationship const& other) const
{
    // Direction counts: A to B differs from B to A, even with equal type and lag.
    return type == other.type && predecessorId == other.predecessorId && successorId == other.successorId &&
           lag == other.lag;
}

// Keeps order and number, one entry for each relationship given.
std::vector<IndirectRelationship> indirect(std::vector<Relationship> const& relationships)
{
    std::vector<IndirectRelationship> result;
    result.reserve(relationships.size());
    for (Relationship const& relationship : relationships)
        result.emplace_back(relationship);
    return result;
}
