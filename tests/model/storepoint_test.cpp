/*
 * Checks how a version of a schedule is made, dated, copied, numbered and sorted. The fixture
 * holds the clock at one moment, from which a new storepoint takes its creation time and its
 * dates; tests that need another moment set a further clock for their own scope. A storepoint
 * keeps its activities and calendars in an activity manager, whose base unit comes from the
 * project if there is one, here a small fake. Branch and clone must copy that manager, so several
 * tests edit one side and look at the other. New activity IDs follow from the IDs already in the
 * manager and the storepoint's step.
 */
#include "model/storepoint.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/any.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activityidcomponents.h"
#include "model/activityidorder.h"
#include "model/activitymanager.h"
#include "model/projectaccess.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
using schedule::Days;

// Without a time this is midnight. Boost throws on a day that does not exist, so 29 February needs
// a leap year such as 2024.
pt::ptime storepointAt(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return pt::ptime(boost::gregorian::date(y, m, d), pt::time_duration(h, min, s));
}

// The project as far as a storepoint sees it: its base unit and the storepoint its active layout shows.
class FakeProject final : public ProjectAccess {
public:
    schedule::BaseUnit baseUnit() const override { return unit; }
    wxString projectTitle() const override { return "Bridge"; }
    Storepoint* activeLayoutStorepoint() const override { return shown; }
    std::shared_ptr<Storepoint> getNewestStorepoint() const override { return nullptr; }
    bool hasStorepoint(std::shared_ptr<Storepoint> const&) const override { return false; }
    std::vector<std::shared_ptr<Storepoint>> const& storepoints() const override { return none; }
    std::shared_ptr<Storepoint> getStorepoint(boost::uuids::uuid const&) const override { return nullptr; }
    boost::signals2::connection subscribeStorepointAdded(StorepointSlot const&) override { return {}; }
    boost::signals2::connection subscribeStorepointRemoved(StorepointSlot const&) override { return {}; }
    // Empty, but a member: storepoints() returns a reference, which needs an object that outlives
    // the call.
    std::vector<std::shared_ptr<Storepoint>> none;

    // Differs from the Days that a storepoint without a project gets, so a test can tell where the
    // unit came from.
    schedule::BaseUnit unit = schedule::Hours;
    Storepoint* shown = nullptr;
};

// A nil UUID fails this check too, so passing it shows that an identity was generated and not left
// empty.
bool isVersion4(boost::uuids::uuid const& uuid)
{
    return uuid.version() == boost::uuids::uuid::version_random_number_based &&
           uuid.variant() == boost::uuids::uuid::variant_rfc_4122;
}

// Left in the manager's own order, so comparing these lists checks the order of the calendars too.
std::vector<wxString> calendarNames(Storepoint const& storepoint)
{
    std::vector<wxString> names;
    for (auto const& calendar : storepoint.activityManager()->getCalendars())
        names.push_back(wxString::FromUTF8(calendar->name()));
    return names;
}

// Sorted, so that a comparison depends on which activities there are and not on the order in which
// the manager gives them.
std::vector<wxString> activityIds(Storepoint const& storepoint)
{
    std::vector<Activity const*> activities;
    storepoint.activityManager()->getAllActivities(activities);
    std::vector<wxString> ids;
    for (Activity const* activity : activities)
        ids.push_back(activity->getId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

class StorepointTest : public ::testing::Test {
protected:
    static Activity* add(Storepoint& storepoint, wxString const& id)
    {
        return storepoint.activityManager()->createActivity(Activity(id, Days));
    }

    // Microseconds on the clock, so that the creation time has something to drop.
    schedule::ScopedClock m_clock{storepointAt(2024, 3, 5, 14, 30, 10) + pt::microseconds(750000)};
    // Midnight of the clock's day: the dates of a new storepoint drop the time of day, while its
    // creation time keeps it to the second.
    pt::ptime const m_today = storepointAt(2024, 3, 5);
};

TEST_F(StorepointTest, ConstructionStartsTodayWithOrWithoutTheStandardCalendars)
{
    for (bool const standard : {true, false}) {
        SCOPED_TRACE(standard);
        Storepoint const storepoint("Baseline", nullptr, standard);
        EXPECT_EQ(storepoint.name(), "Baseline");
        EXPECT_EQ(storepoint.projectManager(), nullptr);
        EXPECT_TRUE(isVersion4(storepoint.uuid()));
        EXPECT_TRUE(storepoint.parentUuid().is_nil());
        // The 0.75 seconds on the clock are cut off, not rounded up to 14:30:11.
        EXPECT_EQ(storepoint.creationTime(), storepointAt(2024, 3, 5, 14, 30, 10));
        EXPECT_EQ(storepoint.dataDate(), m_today);
        EXPECT_EQ(storepoint.proposedDataDate(), m_today);
        EXPECT_EQ(storepoint.getProjectStart(), m_today);
        EXPECT_EQ(storepoint.IDIncrement(), 10);
        EXPECT_TRUE(storepoint.allMetadata().empty());
        ASSERT_TRUE(storepoint.activityManager());
        EXPECT_EQ(storepoint.activityManager()->getBaseUnit(), Days);
        EXPECT_EQ(storepoint.activityManager()->getActivityCount(), 0u);
        // The caller picks the default calendar, not the storepoint.
        EXPECT_FALSE(storepoint.activityManager()->getDefaultCalendar());
        std::vector<wxString> const expected =
            standard ? std::vector<wxString>{"5 Day", "6 Day", "7 Day"} : std::vector<wxString>{};
        EXPECT_EQ(calendarNames(storepoint), expected);
    }
    // The same name and the same clock still give two identities.
    EXPECT_NE(Storepoint("A", nullptr, false).uuid(), Storepoint("A", nullptr, false).uuid());

    // Declared before the storepoint that keeps a pointer to it, so that it is destroyed after it.
    FakeProject project;
    Storepoint const inProject("Baseline", &project, false);
    EXPECT_EQ(inProject.projectManager(), &project);
    EXPECT_EQ(inProject.activityManager()->getBaseUnit(), schedule::Hours);
    // The manager is shared-owned from the start, as its deep copy requires.
    EXPECT_EQ(inProject.activityManager()->shared_from_this(), inProject.activityManager());
}

TEST_F(StorepointTest, DateSettersKeepTheDayAtMidnightAndSpecialValuesAsTheyAre)
{
    // One microsecond before New Year stays 31 December: the time is cut off, not rounded to the
    // nearest day.
    struct Case {
        pt::ptime given;
        pt::ptime stored;
    } const cases[] = {
        {storepointAt(2024, 3, 5, 14, 30, 10), storepointAt(2024, 3, 5)},
        {storepointAt(2023, 12, 31, 23, 59, 59) + pt::microseconds(999999), storepointAt(2023, 12, 31)},
        {storepointAt(2024, 2, 29), storepointAt(2024, 2, 29)},
        {pt::ptime(pt::not_a_date_time), pt::ptime(pt::not_a_date_time)},
        {pt::ptime(pt::neg_infin), pt::ptime(pt::neg_infin)},
        {pt::ptime(pt::pos_infin), pt::ptime(pt::pos_infin)},
    };
    // std::function takes a pointer to a member and expects the storepoint as first argument, so
    // one loop can drive three pairs of setter and getter.
    struct Setter {
        char const* name;
        std::function<void(Storepoint&, pt::ptime const&)> set;
        std::function<pt::ptime(Storepoint const&)> get;
    } const setters[] = {
        {"data date", &Storepoint::setDataDate, &Storepoint::dataDate},
        {"proposed data date", &Storepoint::setProposedDataDate, &Storepoint::proposedDataDate},
        {"project start", &Storepoint::setProjectStart, &Storepoint::getProjectStart},
    };
    Storepoint storepoint("Baseline", nullptr, false);
    for (auto const& setter : setters) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(setter.name) + " " + pt::to_simple_string(c.given));
            setter.set(storepoint, c.given);
            pt::ptime const stored = setter.get(storepoint);
            // Not-a-date-time equals nothing, itself included.
            if (c.stored.is_not_a_date_time())
                EXPECT_TRUE(stored.is_not_a_date_time());
            else
                EXPECT_EQ(stored, c.stored);
        }
    }
}

TEST_F(StorepointTest, BranchIsANewVersionWithItsOwnCopyOfTheSchedule)
{
    Storepoint source("Baseline", nullptr, true);
    add(source, "A10");
    add(source, "A20");
    // These values differ from those of a new storepoint (step 10, today's dates), so one that the
    // branch failed to take over would show.
    source.setIDIncrement(5);
    source.setDataDate(storepointAt(2024, 2, 1));
    source.setProposedDataDate(storepointAt(2024, 2, 15));
    source.setProjectStart(storepointAt(2024, 1, 8));
    source.metadata("legacy-version") = 7;

    // This clock replaces the fixture's until the test ends, so the branch's creation time can be
    // told from the source's. Its one microsecond is dropped as well.
    schedule::ScopedClock later(storepointAt(2024, 3, 6, 8, 0, 0) + pt::microseconds(1));
    auto const branch = source.branch("Update 1");
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->name(), "Update 1");
    EXPECT_TRUE(isVersion4(branch->uuid()));
    EXPECT_NE(branch->uuid(), source.uuid());
    EXPECT_EQ(branch->parentUuid(), source.uuid());
    EXPECT_EQ(branch->creationTime(), storepointAt(2024, 3, 6, 8));
    EXPECT_EQ(branch->IDIncrement(), 5);
    EXPECT_EQ(branch->dataDate(), storepointAt(2024, 2, 1));
    EXPECT_EQ(branch->proposedDataDate(), storepointAt(2024, 2, 15));
    EXPECT_EQ(branch->getProjectStart(), storepointAt(2024, 1, 8));
    ASSERT_TRUE(branch->hasMetadata("legacy-version"));
    // any_cast needs the very type that was stored, int here, and throws on another.
    EXPECT_EQ(boost::any_cast<int>(branch->metadata("legacy-version")), 7);

    // The same schedule in objects of its own.
    ActivityManager& copy = *branch->activityManager();
    ActivityManager& original = *source.activityManager();
    ASSERT_NE(&copy, &original);
    EXPECT_EQ(activityIds(*branch), activityIds(source));
    // The IDs agree but the addresses differ, so the activities were copied and are not shared.
    for (wxString const id : {"A10", "A20"})
        EXPECT_NE(copy.getActivityPtr(id).value(), original.getActivityPtr(id).value());
    // Once, not on top of the standard calendars of a fresh storepoint.
    EXPECT_EQ(calendarNames(*branch), calendarNames(source));
    ASSERT_EQ(copy.getCalendars().size(), 3u);
    EXPECT_NE(copy.getCalendars().front(), original.getCalendars().front());

    // Editing either version leaves the other as it was.
    ASSERT_TRUE(copy.deleteActivity(wxString("A10")));
    // The source gains A30 while the branch loses A10, so a shared list would show in both
    // comparisons below.
    add(source, "A30");
    branch->setDataDate(storepointAt(2024, 3, 1));
    branch->metadata("legacy-version") = 8;
    EXPECT_EQ(activityIds(source), (std::vector<wxString>{"A10", "A20", "A30"}));
    EXPECT_EQ(activityIds(*branch), (std::vector<wxString>{"A20"}));
    EXPECT_EQ(source.dataDate(), storepointAt(2024, 2, 1));
    EXPECT_EQ(boost::any_cast<int>(source.metadata("legacy-version")), 7);
    EXPECT_TRUE(source.parentUuid().is_nil());
}

TEST_F(StorepointTest, CloneKeepsTheIdentityAndCopiesTheSchedule)
{
    // The source is itself a branch, so its parent is neither nil nor itself, and a clone that
    // recorded the wrong parent would be caught.
    Storepoint root("Baseline", nullptr, false);
    auto const source = root.branch("Update 1");
    add(*source, "A10");
    source->setIDIncrement(3);
    source->setDataDate(storepointAt(2024, 2, 1));
    source->setProposedDataDate(storepointAt(2024, 2, 15));
    source->metadata("legacy-revision") = 2;

    schedule::ScopedClock later(storepointAt(2024, 4, 1, 9));
    auto const clone = source->clone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->name(), "Update 1");
    EXPECT_EQ(clone->uuid(), source->uuid());
    EXPECT_EQ(clone->parentUuid(), root.uuid());
    // The source's time in March, though the clock now stands in April: a clone stays the same
    // version, whereas a branch is dated anew.
    EXPECT_EQ(clone->creationTime(), storepointAt(2024, 3, 5, 14, 30, 10));
    EXPECT_EQ(clone->IDIncrement(), 3);
    EXPECT_EQ(clone->dataDate(), storepointAt(2024, 2, 1));
    EXPECT_EQ(clone->proposedDataDate(), storepointAt(2024, 2, 15));
    EXPECT_EQ(boost::any_cast<int>(clone->metadata("legacy-revision")), 2);
    EXPECT_NE(clone->activityManager(), source->activityManager());
    EXPECT_EQ(activityIds(*clone), (std::vector<wxString>{"A10"}));
    add(*clone, "A20");
    EXPECT_EQ(activityIds(*source), (std::vector<wxString>{"A10"}));
}

TEST_F(StorepointTest, MetadataIsInsertedOnWriteAndAMissingKeyFailsOnRead)
{
    Storepoint storepoint("Baseline", nullptr, false);
    // The same object through a const reference, which selects the const overload of metadata;
    // that one throws on a missing key.
    Storepoint const& readOnly = storepoint;
    EXPECT_FALSE(storepoint.hasMetadata("legacy-version"));
    {
        LogCapture logs;
        // Has to run before the first non-const access, which would create the key and leave
        // nothing to fail.
        EXPECT_THROW(readOnly.metadata("legacy-version"), std::runtime_error);
        EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Invalid storepoint metadata key"));
    }
    // The non-const access makes the key with an empty value.
    EXPECT_TRUE(storepoint.metadata("legacy-version").empty());
    EXPECT_TRUE(storepoint.hasMetadata("legacy-version"));
    EXPECT_TRUE(readOnly.metadata("legacy-version").empty());

    // The std::string is spelled out because a bare literal would be stored under another type,
    // and the cast below would throw.
    storepoint.metadata("legacy-version") = std::string("4.2");
    EXPECT_EQ(boost::any_cast<std::string>(readOnly.metadata("legacy-version")), "4.2");
    EXPECT_EQ(storepoint.allMetadata().size(), 1u);
}

TEST_F(StorepointTest, NewActivityIdAfterIdLeavesRoomBetweenNeighbours)
{
    // After A10 with A40 next, the gap of 30 exceeds the step of 10, which gives A20; with A13
    // next the gap is 3, and half of it, rounded down, gives A11. In 10, 11, 30 there is no room
    // after 10, so the search moves on to 11, and 11 + 10 gives 21. In natural order A10 follows
    // A2, and half the gap of 8 gives A6.
    struct Case {
        std::vector<wxString> ids;
        int increment;
        wxString after;
        wxString expected;
    } const cases[] = {
        // An empty schedule starts at 10 whatever the step.
        {{}, 5, "A10", "10"},
        {{}, 10, "", "10"},
        // More room than one step: one step on; otherwise the midpoint.
        {{"A10", "A20"}, 10, "A10", "A15"},
        {{"A10", "A20"}, 5, "A10", "A15"},
        {{"A10", "A40"}, 10, "A10", "A20"},
        {{"A10", "A13"}, 10, "A10", "A11"},
        // After the last one, or after an ID nobody has: the last one plus a step.
        {{"A10", "A20"}, 10, "A20", "A30"},
        {{"A10", "A20"}, 10, "Z99", "A30"},
        // No room after an activity: the new one goes after its neighbour, and so on.
        {{"10", "11", "30"}, 10, "10", "21"},
        {{"10", "11", "15"}, 10, "10", "13"},
        {{"10", "11", "12"}, 10, "10", "22"},
        // A neighbour of another series leaves all the room.
        {{"A10", "B10"}, 10, "A10", "A20"},
        {{"A10", "A10-1"}, 10, "A10", "A20"},
        // The neighbour in natural order, whatever the order of creation.
        {{"A20", "A10", "A2"}, 10, "A2", "A6"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.after.ToStdString() + " with step " + std::to_string(c.increment));
        FakeProject project;
        Storepoint storepoint("Baseline", &project, false);
        // Storepoint and project point at each other, so this half can be set only once both
        // exist.
        project.shown = &storepoint;
        storepoint.setIDIncrement(c.increment);
        for (wxString const& id : c.ids)
            ASSERT_TRUE(add(storepoint, id));
        EXPECT_EQ(storepoint.getNewActivityIdAfterId(c.after), c.expected);
    }
}

TEST_F(StorepointTest, NewActivityIdAfterALongRunOfConsecutiveIds)
{
    Storepoint storepoint("Baseline", nullptr, false);
    // With numbers one apart there is no room until the end: 50000 plus the default step of 10
    // gives 50010.
    unsigned const count = 50000;
    for (unsigned number = 1; number <= count; ++number)
        ASSERT_TRUE(add(storepoint, wxString::Format("%u", number)));

    // Started after the activities are made, so the limit covers the search and not the filling. A
    // steady clock does not jump when the system time is changed.
    auto const started = std::chrono::steady_clock::now();
    EXPECT_EQ(storepoint.getNewActivityIdAfterId("1"), "50010");
    // One pass over the sorted list, not a new search for each full neighbour.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// A run that numbers the rows of a file without IDs counts the IDs it gave that became activities, and the
// first and last of them: an ID given to a row left out is not counted, nor a later row's own ID that happens
// to equal it.
TEST_F(StorepointTest, NewActivityIdsCountTheActivitiesTheyNumbered)
{
    Storepoint storepoint("Baseline", nullptr, false);
    ActivityManager& manager = *storepoint.activityManager();
    NewActivityIds ids;
    // A10 was not given out by ids, so it is not counted. The empty text passed to after asks for
    // the ID behind the last activity.
    ids.added(add(storepoint, "A10"));
    EXPECT_EQ(ids.after(storepoint, wxString()), "A20");
    ids.added(add(storepoint, "A20"));
    EXPECT_EQ(ids.after(storepoint, wxString()), "A30");
    ids.added(nullptr);                                            // that row left out
    ids.added(add(storepoint, "A30"));                             // a later row's own ID
    // The null above closed the offer of A30, so the A30 made since is not counted, although it
    // equals the last ID given. The next ID is 30 + 10, and with A20 that makes two numbered
    // activities out of four.
    ids.added(add(storepoint, ids.after(storepoint, wxString()))); // A40
    EXPECT_EQ(manager.getActivityCount(), 4u);
    EXPECT_EQ(ids.numbered(), 2u);
    EXPECT_EQ(ids.firstNumbered(), "A20");
    EXPECT_EQ(ids.lastNumbered(), "A40");
}

TEST_F(StorepointTest, NewActivityIdWithIdUsesTheStorepointStepWhenGivenNone)
{
    Storepoint storepoint("Baseline", nullptr, false);
    storepoint.setIDIncrement(5);
    ActivityIdComponents const pattern = ActivityIdComponents::split("A1");
    // A step of 0 means none given, so the storepoint's 5 applies: 10 + 5 = 15, which is not among
    // the taken numbers 10 and 20. A step of 10 lands on 20, which is taken, and goes on to 30.
    // With 5 as the fourth argument the result is 15 even though the step is 10. The pattern gives
    // the letter, not its own number 1.
    EXPECT_EQ(storepoint.getNewActivityIdWithId(pattern, 10, 0, 0, {10, 20}), "A15");
    EXPECT_EQ(storepoint.getNewActivityIdWithId(pattern, 10, 10, 0, {10, 20}), "A30");
    EXPECT_EQ(storepoint.getNewActivityIdWithId(pattern, 10, 10, 5, {10, 20}), "A15");
}

TEST_F(StorepointTest, UpdateRangeHoldsWhatRunsIntoThePeriodOrShouldHaveFinished)
{
    pt::ptime const none(pt::not_a_date_time);
    // The period runs from the data date, 4 March, to the proposed one, 11 March. A start on 11
    // March still counts, one on 12 March does not. At the other end, an activity that actually
    // finished on 4 March is out. Planned dates wholly before the period, 20 to 25 February, are
    // in range as long as there is no actual finish, whether or not the work has started.
    struct Case {
        char const* what;
        pt::ptime start;
        pt::ptime finish;
        pt::ptime actualStart;
        pt::ptime actualFinish;
        bool inRange;
    } const cases[] = {
        {"finished before the data date", storepointAt(2024, 2, 20), storepointAt(2024, 2, 25), storepointAt(2024, 2, 20), storepointAt(2024, 2, 25),
         false},
        {"finishing at the data date", storepointAt(2024, 2, 20), storepointAt(2024, 3, 4), storepointAt(2024, 2, 20), storepointAt(2024, 3, 4),
         false},
        {"not started, should have finished", storepointAt(2024, 2, 20), storepointAt(2024, 2, 25), none, none, true},
        {"started, should have finished", storepointAt(2024, 2, 20), storepointAt(2024, 2, 25), storepointAt(2024, 2, 20), none, true},
        {"spanning the whole period", storepointAt(2024, 2, 20), storepointAt(2024, 3, 20), storepointAt(2024, 2, 20), none, true},
        {"starting inside", storepointAt(2024, 3, 6), storepointAt(2024, 3, 20), none, none, true},
        {"starting on the proposed data date", storepointAt(2024, 3, 11), storepointAt(2024, 3, 20), none, none, true},
        {"finishing inside", storepointAt(2024, 2, 20), storepointAt(2024, 3, 8), storepointAt(2024, 2, 20), none, true},
        {"starting after the period", storepointAt(2024, 3, 12), storepointAt(2024, 3, 20), none, none, false},
    };
    Storepoint storepoint("Baseline", nullptr, false);
    storepoint.setDataDate(storepointAt(2024, 3, 4));
    storepoint.setProposedDataDate(storepointAt(2024, 3, 11));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Not added to the storepoint's manager, so the answer rests on the activity's own dates
        // and the storepoint's two data dates.
        Activity activity("A10", Days);
        activity.setCurrentStart(c.start);
        activity.setCurrentFinish(c.finish);
        activity.setActualStart(c.actualStart);
        activity.setActualFinish(c.actualFinish);
        EXPECT_EQ(storepoint.isInUpdateRange(&activity), c.inRange);
    }
}

TEST_F(StorepointTest, SortPredicatesOrderByNameDataDateAndCreationTime)
{
    auto make = [](wxString const& name, pt::ptime const& created, pt::ptime const& dataDate) {
        // Lasts until the lambda returns, long enough for the constructor to take its creation
        // time from it. The data date is set afterwards, because the constructor starts it at the
        // clock's day.
        schedule::ScopedClock clock(created);
        auto storepoint = std::make_shared<Storepoint>(name, nullptr, false);
        storepoint->setDataDate(dataDate);
        return storepoint;
    };
    std::vector<std::shared_ptr<Storepoint>> const storepoints = {
        make("b", storepointAt(2024, 3, 2), storepointAt(2024, 1, 10)),
        make("B", storepointAt(2024, 3, 3), storepointAt(2024, 1, 1)),
        make("a", storepointAt(2024, 3, 1), storepointAt(2024, 1, 20)),
        // Ties with "b" in data date and creation time keep their place.
        make("c", storepointAt(2024, 3, 2), storepointAt(2024, 1, 10)),
    };
    using Predicate = bool (*)(std::shared_ptr<Storepoint> const&, std::shared_ptr<Storepoint> const&);
    struct Case {
        char const* what;
        Predicate less;
        std::vector<wxString> ascending;
        std::vector<wxString> descending;
    } const cases[] = {
        // Case-sensitive code-point order puts capitals first.
        {"name", storepoint_name_less, {"B", "a", "b", "c"}, {"c", "b", "a", "B"}},
        {"data date", storepoint_data_date_less, {"B", "b", "c", "a"}, {"a", "b", "c", "B"}},
        {"creation time", storepoint_creation_time_less, {"a", "b", "c", "B"}, {"B", "b", "c", "a"}},
    };
    auto names = [](std::vector<std::shared_ptr<Storepoint>> const& list) {
        std::vector<wxString> result;
        for (auto const& storepoint : list)
            result.push_back(storepoint->name());
        return result;
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Begins from the unsorted list, since the order among ties comes from the input: b and c
        // share their dates, and b stays first in both directions.
        auto sorted = storepoints;
        std::stable_sort(sorted.begin(), sorted.end(), c.less);
        EXPECT_EQ(names(sorted), c.ascending);
        sorted = storepoints;
        // Swapping the arguments reverses the order and still says no for equal elements. Negating
        // c.less would say yes for them, which std::stable_sort does not allow.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](auto const& a, auto const& b) { return c.less(b, a); });
        EXPECT_EQ(names(sorted), c.descending);
    }
}

} // namespace
