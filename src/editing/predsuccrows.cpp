/*
 * Builds the rows of one activity's relationships on one side and works out which types a row can
 * be given. pred_succ_rows fetches and sorts the relationships, then append_rows lists each one
 * and, if it is ignored, descends into its replacements. The predecessors flag must mean the same
 * all the way down: when set, the far end is the predecessor and the subject is the successor.
 */
#include "editing/predsuccrows.h"

#include <algorithm>
#include <unordered_set>

#include "model/activity.h"
#include "model/activitymanager.h"

bool relate_sort::operator()(Relationship const& a, Relationship const& b) const
{
    Activity const* const left = predecessors ? a.getPredecessor() : a.getSuccessor();
    Activity const* const right = predecessors ? b.getPredecessor() : b.getSuccessor();
    // Relationships with the same far activity compare as equal, so their order is left to the
    // sort.
    return Activity::idLessThan(left->getId(), right->getId());
}

Activity const* other_activity(Relationship const& relationship, bool predecessors)
{
    return predecessors ? relationship.getPredecessor() : relationship.getSuccessor();
}

namespace {

using Visited = std::unordered_set<Relationship, RelationshipHash>;

// Works depth first: a replacement that is itself ignored is followed at once by its own
// replacements, before its siblings.
void append_rows(ActivityManager const& manager, Activity const* subject, bool predecessors,
                 Relationship const& relationship, bool replacement, Visited& visited,
                 std::vector<PredSuccRow>& rows)
{
    // Replacements may lead back to a relationship already listed (a cycle of ignored links read from a
    // file): each relationship is listed at most once.
    if (!visited.insert(relationship).second)
        return;
    PredSuccRow row;
    row.relationship = relationship;
    row.replacement = replacement;
    row.ignored = manager.ignoredRelationship(relationship);
    rows.push_back(row);
    if (!row.ignored)
        return;
    auto const& set = manager.ignoredRelationshipReplacement(relationship);
    std::vector<Relationship> replacements(set.begin(), set.end());
    std::stable_sort(replacements.begin(), replacements.end(), relate_sort{predecessors});
    for (Relationship const& r : replacements) {
        // A replacement may join two other activities. For subject B with predecessors set, X to B
        // is followed because its successor is B, while A to C is passed over.
        Activity const* const subjectSide = predecessors ? r.getSuccessor() : r.getPredecessor();
        if (subjectSide == subject)
            append_rows(manager, subject, predecessors, r, true, visited, rows);
    }
}

} // namespace

std::vector<PredSuccRow> pred_succ_rows(ActivityManager const& manager, Activity const* subject,
                                        bool predecessors)
{
    std::vector<Relationship> relationships = predecessors
                                                  ? manager.getActivityPredecessorRelationships(subject)
                                                  : manager.getActivitySuccessorRelationships(subject);
    // A stable sort keeps two relationships to the same activity, say of different types, in the
    // manager's order.
    std::stable_sort(relationships.begin(), relationships.end(), relate_sort{predecessors});
    std::vector<PredSuccRow> rows;
    rows.reserve(relationships.size() + 1);
    for (Relationship const& r : relationships) {
        // The guard follows one relationship's chain of replacements; another listed relationship starts
        // afresh, so that every relationship of the subject gets its own row.
        Visited visited;
        append_rows(manager, subject, predecessors, r, false, visited, rows);
    }
    return rows;
}

std::vector<Relationship::Type> relationship_type_choices(ActivityManager const& manager,
                                                          Relationship const& relationship)
{
    Activity const* const predecessor = relationship.getPredecessor();
    Activity const* const successor = relationship.getSuccessor();
    unsigned const mask = possibleRelationshipTypes(predecessor->getType(), successor->getType());
    std::vector<Relationship::Type> choices;
    for (int i = 0; i < 4; ++i) {
        auto const type = static_cast<Relationship::Type>(i);
        // Bit i of the mask allows type i, so a mask of binary 0101 leaves types 0 and 2. The
        // row's own type skips the duplicate test, which would otherwise find this very
        // relationship.
        if ((mask & (1u << i)) &&
            (type == relationship.getType() || !manager.hasRelationship(predecessor, successor, type)))
            choices.push_back(type);
    }
    return choices;
}
