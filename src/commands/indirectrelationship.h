#pragma once

#include <vector>

#include <boost/optional.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/relationship.h"

class ActivityManager;

// A relationship kept by its activities' IDs, the form in which commands remember relationships: it stays
// valid while other commands delete and re-create the activities, which makes new objects.
class IndirectRelationship {
public:
    IndirectRelationship() = default;
    explicit IndirectRelationship(Relationship const& relationship);
    IndirectRelationship(Relationship::Type type, wxString const& predecessor, wxString const& successor,
                         schedule::BaseSpan const& lag);

    // Both ends looked up by ID; a missing end is logged and left empty.
    Relationship toDirect(ActivityManager const& manager) const;
    // The relationship when both ends exist; commands create nothing from a record with a missing end.
    boost::optional<Relationship> resolve(ActivityManager const& manager) const;

    bool operator==(IndirectRelationship const& other) const;
    bool operator!=(IndirectRelationship const& other) const { return !(*this == other); }

    Relationship::Type type = Relationship::NoType;
    wxString predecessorId;
    wxString successorId;
    schedule::BaseSpan lag{0, schedule::Days};
};

std::vector<IndirectRelationship> indirect(std::vector<Relationship> const& relationships);
