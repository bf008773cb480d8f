/*
 * Checks how HammockOutline turns hammocks and their links into numbered outline places. Each row
 * of a table describes a small project; outlineOf builds it afresh, runs the outline over the
 * activities in id order and renders every place as text, which the test compares with the row's
 * expected lines. The projects are never scheduled, so the expected outlines rest on ids, types
 * and links, not on calculated dates.
 */
#include "exchange/hammockoutline.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/projectmanager.h"
#include "exchange/activityorder.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fixture.h"

namespace {

struct Link {
    char const* from;
    char const* to;
    Relationship::Type type;
    int lagDays;
};

// Rows are filled by position, so the order of these fields is also the order of the values in the
// table.
struct Case {
    char const* name;
    std::vector<std::pair<char const*, Activity::Type>> activities;
    // Hammocks linked from each task, at its start and finish, as an import of a summary links them.
    std::vector<std::pair<char const*, std::vector<char const*>>> spans;
    // Links made exactly as given, after those of the spans. They also serve to build hammocks
    // that miss the summary pattern, such as one with a lag of a day on its finish link.
    std::vector<Link> links;
    // Each activity in outline order as "number id", a summary marked with " S".
    std::vector<std::string> outline;
    // The expected number of hammocks that did not become summaries, which are the hammocks
    // without " S" in the outline.
    std::size_t flattened;
};

std::vector<std::string> outlineOf(Case const& c)
{
    auto project = exchangetest::emptyProject();
    ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
    for (auto const& [id, type] : c.activities) {
        Activity activity(id, schedule::Days);
        activity.setType(type);
        am.createActivity(activity);
    }
    // Both ends are dereferenced unchecked, so every id in spans and links must also be in the
    // row's activities.
    auto link = [&](char const* from, char const* to, Relationship::Type type, int lagDays) {
        Relationship relationship(*am.getActivityPtr(from), *am.getActivityPtr(to), type);
        relationship.m_lag = schedule::BaseSpan(lagDays, schedule::Days);
        am.createRelationship(relationship, true);
    };
    for (auto const& [hammock, tasks] : c.spans) {
        for (char const* task : tasks) {
            Activity::Type const type = (*am.getActivityPtr(task))->getType();
            for (Relationship::Type const wanted :
                 {Relationship::StartToStart, Relationship::FinishToFinish}) {
                // A milestone may not allow the wanted link, so the type is first turned into one
                // that fits the task's type.
                Relationship::Type const allowed =
                    compatibleRelationshipType(type, Activity::Hammock, wanted);
                // Both wanted links can come out as the same allowed type; the second is then left
                // out instead of being created twice.
                if (!am.getRelationship(*am.getActivityPtr(task), *am.getActivityPtr(hammock), allowed))
                    link(task, hammock, allowed, 0);
            }
        }
    }
    for (Link const& l : c.links)
        link(l.from, l.to, l.type, l.lagDays);
    // The places are copied into strings before the return, as the project the outline was built
    // from ends with this function.
    qvlexch::HammockOutline const outline(am, qvlexch::activitiesInIdOrder(am));
    EXPECT_EQ(outline.flattened(), c.flattened);
    std::vector<std::string> places;
    for (qvlexch::HammockOutline::Place const& place : outline.places()) {
        // The level must agree with the number: "1.1.2" has two dots and is level 3.
        EXPECT_EQ(place.level, 1 + std::count(place.number.begin(), place.number.end(), '.'));
        places.push_back(place.number + " " + place.id.utf8_string() + (place.summary ? " S" : ""));
    }
    return places;
}

// Hammocks that span their activities as summaries do nest into an outline, each right above what it spans;
// any other hammock stays an activity of the top level, and is counted.
TEST(HammockOutline, SummariesNestAndOtherHammocksAreCounted)
{
    auto const task = Activity::Task;
    auto const hammock = Activity::Hammock;
    // A hammock nests when its tasks all lie within another's: H2 over T2 and T3 goes inside H1
    // over T1, T2 and T3. Siblings follow id order, so H2 is 1.1 and T1 is 1.2. With equal spans
    // H1 is the outer one, although the row links H2 first. When spans cross, H1 keeps T1 and T2,
    // while H2 becomes plain activity 2 and T3 moves to the top level, giving a count of 1.
    Case const cases[] = {
        {"no hammocks",
         {{"A", task}, {"B", task}},
         {},
         {{"A", "B", Relationship::FinishToStart, 0}},
         {"1 A", "2 B"},
         0},
        {"a summary inside a summary",
         {{"H1", hammock}, {"H2", hammock}, {"T1", task}, {"T2", task}, {"T3", task}, {"T4", task}},
         {{"H1", {"T1", "T2", "T3"}}, {"H2", {"T2", "T3"}}},
         {{"T1", "T2", Relationship::FinishToStart, 0}},
         {"1 H1 S", "1.1 H2 S", "1.1.1 T2", "1.1.2 T3", "1.2 T1", "2 T4"},
         0},
        {"two summaries over the same tasks, the first outside",
         {{"H1", hammock}, {"H2", hammock}, {"T1", task}},
         {{"H2", {"T1"}}, {"H1", {"T1"}}},
         {},
         {"1 H1 S", "1.1 H2 S", "1.1.1 T1"},
         0},
        {"a milestone under a summary",
         {{"H1", hammock}, {"M1", Activity::StartMilestone}, {"M2", Activity::FinishMilestone}, {"T1", task}},
         {{"H1", {"M1", "T1", "M2"}}},
         {},
         {"1 H1 S", "1.1 M1", "1.2 M2", "1.3 T1"},
         0},
        {"spans that cut across each other",
         {{"H1", hammock}, {"H2", hammock}, {"T1", task}, {"T2", task}, {"T3", task}},
         {{"H1", {"T1", "T2"}}, {"H2", {"T2", "T3"}}},
         {},
         {"1 H1 S", "1.1 T1", "1.2 T2", "2 H2", "3 T3"},
         1},
        {"a hammock from one task's start to another's finish",
         {{"H1", hammock}, {"T1", task}, {"T2", task}},
         {},
         {{"T1", "H1", Relationship::StartToStart, 0}, {"T2", "H1", Relationship::FinishToFinish, 0}},
         {"1 H1", "2 T1", "3 T2"},
         1},
        {"a hammock with a lag",
         {{"H1", hammock}, {"T1", task}},
         {},
         {{"T1", "H1", Relationship::StartToStart, 0}, {"T1", "H1", Relationship::FinishToFinish, 1}},
         {"1 H1", "2 T1"},
         1},
        {"a hammock of no links", {{"H1", hammock}, {"T1", task}}, {}, {}, {"1 H1", "2 T1"}, 1},
    };
    for (Case const& c : cases) {
        // The row's name is attached to failures inside outlineOf too, and a failing row does not
        // stop the later ones.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outlineOf(c), c.outline);
    }
}

} // namespace
