#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/relationship.h"

// The bridging relationships that the last Retained Logic run made, each once, in the order they were made,
// with hashed look-ups by predecessor and by successor.
class RetainedLogicRelationships {
public:
    using const_iterator = std::vector<Relationship>::const_iterator;

    // False when the relationship is there already.
    bool insert(Relationship const& relationship);
    void clear();
    // Drops every relationship that has the activity at either end.
    void eraseActivity(Activity const* activity);

    bool hasPredecessor(Activity const* activity) const { return m_byPredecessor.count(activity) != 0; }
    bool hasSuccessor(Activity const* activity) const { return m_bySuccessor.count(activity) != 0; }
    std::vector<Relationship> byPredecessor(Activity const* activity) const;
    std::vector<Relationship> bySuccessor(Activity const* activity) const;
    bool contains(Relationship const& relationship) const { return m_all.count(relationship) != 0; }

    const_iterator begin() const { return m_ordered.begin(); }
    const_iterator end() const { return m_ordered.end(); }
    std::size_t size() const { return m_ordered.size(); }
    bool empty() const { return m_ordered.empty(); }

private:
    std::vector<Relationship> m_ordered;
    std::unordered_set<Relationship, RelationshipHash> m_all;
    std::unordered_map<Activity const*, std::vector<Relationship>> m_byPredecessor;
    std::unordered_map<Activity const*, std::vector<Relationship>> m_bySuccessor;
};
