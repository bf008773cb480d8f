/*
 * Stores each relationship by value in a list, a set and two maps, which insert and clear change
 * together; eraseActivity is built from those two, so the four containers keep the same content.
 */
#include "model/retainedlogic.h"

#include <algorithm>

bool RetainedLogicRelationships::insert(Relationship const& relationship)
{
    // The set decides first, so a duplicate leaves the list and both maps untouched.
    if (!m_all.insert(relationship).second)
        return false;
    m_ordered.push_back(relationship);
    m_byPredecessor[relationship.m_predecessor].push_back(relationship);
    m_bySuccessor[relationship.m_successor].push_back(relationship);
    return true;
}

void RetainedLogicRelationships::clear()
{
    m_ordered.clear();
    m_all.clear();
    m_byPredecessor.clear();
    m_bySuccessor.clear();
}

void RetainedLogicRelationships::eraseActivity(Activity const* activity)
{
    if (!hasPredecessor(activity) && !hasSuccessor(activity))
        return;
    std::vector<Relationship> kept;
    kept.reserve(m_ordered.size());
    for (auto const& relationship : m_ordered) {
        if (relationship.m_predecessor != activity && relationship.m_successor != activity)
            kept.push_back(relationship);
    }
    // The survivors were copied out beforehand because this empties m_ordered too; inserting them
    // in list order preserves their sequence.
    clear();
    for (auto const& relationship : kept)
        insert(relationship);
}

std::vector<Relationship> RetainedLogicRelationships::byPredecessor(Activity const* activity) const
{
    // An unknown activity gets an empty vector and no map entry, which hasPredecessor would count
    // as a relationship.
    auto const found = m_byPredecessor.find(activity);
    return found == m_byPredecessor.end() ? std::vector<Relationship>() : found->second;
}

std::vector<Relationship> RetainedLogicRelationships::bySuccessor(Activity const* activity) const
{
    auto const found = m_bySuccessor.find(activity);
    return found == m_bySuccessor.end() ? std::vector<Relationship>() : found->second;
}
