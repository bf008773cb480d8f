#pragma once

class Activity;

// Whether two activities hold the same values in every field an edit can reach (identity, texts, type,
// dates, durations, floats, progress, constraint, costs, cost account, user-defined values), relationships
// aside. A command that would write back an equal activity changes nothing and is not recorded.
bool sameActivityValues(Activity const& a, Activity const& b);
