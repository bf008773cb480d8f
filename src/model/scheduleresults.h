#pragma once

// What a scheduling run leaves in a schedule, copied out: the dates, floats and path marks it writes into
// every activity, and the retained-logic and ignored relationships it keeps. A view that keeps what it made
// from a schedule's results asks whether a run changed any of them.

#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "model/activitymanager.h"
#include "model/relationship.h"

class Activity;

class ScheduleResults {
public:
    enum Scope { RelationshipsOnly, Everything };

    ScheduleResults(ActivityManager const& manager, Scope scope);

    // Whether the schedule's activities, in its order, hold the results copied (a copy of Everything).
    bool heldBy(ActivityManager const& manager) const;
    // Whether the schedule keeps the retained-logic and ignored relationships copied.
    bool sameRelationships(ActivityManager const& manager) const;

private:
    struct Held {
        explicit Held(Activity const& activity);
        bool operator==(Held const& other) const;

        Activity const* activity;
        boost::posix_time::ptime earlyStart, earlyLast, lateStart, lateLast, latePathStart, latePathLast,
            currentStart, currentLast;
        schedule::BaseSpan freeFloat, totalFloat, pathFloat, durationAtCompletion;
        // The passes' own bookkeeping (their visits) is left out: nothing shown reads it.
        bool negativePath;
    };

    std::vector<Held> m_activities;
    std::vector<Relationship> m_retained;
    ActivityManager::IgnoredRelationships m_ignored;
};
