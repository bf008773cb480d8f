#pragma once

// The rows of a predecessor or successor pane: the subject's relationships on one side in the natural ID
// order of the other activity, each ignored one (set aside by the last retained-logic run) followed by the
// replacements that lead to or from the subject.

#include <vector>

#include "model/relationship.h"

class Activity;
class ActivityManager;

struct PredSuccRow {
    Relationship relationship;
    // Set aside by the last scheduling run: drawn grey.
    bool ignored = false;
    // Stands in for an ignored relationship above it: drawn purple, read-only.
    bool replacement = false;
};

// Orders relationships by the ID of their predecessor (predecessors set) or successor.
struct relate_sort {
    bool predecessors;
    bool operator()(Relationship const& a, Relationship const& b) const;
};

// The activity at the far end from the subject.
Activity const* other_activity(Relationship const& relationship, bool predecessors);

std::vector<PredSuccRow> pred_succ_rows(ActivityManager const& manager, Activity const* subject,
                                        bool predecessors);

// The types a row's type cell offers: those the two activities' types allow, less those another
// relationship of the pair already has; always the row's own type.
std::vector<Relationship::Type> relationship_type_choices(ActivityManager const& manager,
                                                          Relationship const& relationship);
