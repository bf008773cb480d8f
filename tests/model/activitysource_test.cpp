#include "model/activitysource.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"

namespace {

struct Recorder {
    std::vector<std::string> events;
    void attach(ActivitySource& source)
    {
        source.subscribeToReload([this] { events.push_back("reload"); });
        source.subscribeToAdded([this](Activity const* a, Activity const* second) {
            events.push_back("added " + a->getId().utf8_string() + (second ? " with second" : ""));
        });
        source.subscribeToRemoved(
            [this](Activity const* a) { events.push_back("removed " + a->getId().utf8_string()); });
    }
};

class ActivitySourceTest : public ::testing::Test {
protected:
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(schedule::Days);
    Activity* m_a = m_manager->createActivity(Activity("A1"));
    Activity* m_b = m_manager->createActivity(Activity("B1"));
};

TEST_F(ActivitySourceTest, TheManagerAnnouncesAdditionsAndRemovals)
{
    Recorder recorder;
    recorder.attach(*m_manager);
    m_manager->createActivity(Activity("C1"));
    m_manager->deleteActivity("A1");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"added C1", "removed A1"}));
    EXPECT_EQ(m_manager->activityCount(), 2u);
    EXPECT_FALSE(m_manager->empty());
}

TEST_F(ActivitySourceTest, AnExplicitViewHoldsOnlyWhatItIsGivenFromItsSource)
{
    ExplicitActivityView<ActivityManager> view(m_manager);
    EXPECT_TRUE(view.empty());
    Recorder recorder;
    recorder.attach(view);

    view.insert(m_a);
    view.insert(m_a);
    Activity const stranger("Z9");
    view.insert(&stranger);
    m_manager->createActivity(Activity("C1"));
    EXPECT_EQ(view.activityCount(), 1u);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"added A1"}));

    view.remove(m_b);
    view.remove(m_a);
    EXPECT_EQ(recorder.events.back(), "removed A1");
    EXPECT_TRUE(view.empty());
}

TEST_F(ActivitySourceTest, ViewsFollowTheirSource)
{
    ExplicitActivityView<ActivityManager> view(m_manager);
    view.insert(m_a);
    view.insert(m_b);
    std::string seenWhileRemoved;
    view.subscribeToRemoved([&](Activity const* a) { seenWhileRemoved = a->getId().utf8_string(); });
    m_manager->deleteActivity("A1");
    EXPECT_EQ(seenWhileRemoved, "A1");
    EXPECT_FALSE(view.contains(m_a));

    Recorder recorder;
    recorder.attach(view);
    m_manager->clearActivities();
    EXPECT_TRUE(view.empty());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reload"}));
}

// A deletion of many: listeners of single removals hear each activity in the order given, listeners of
// whole removals hear once, and each view drops exactly its members and announces them in that order,
// whether it holds few of the deleted (it walks its members) or most of them (it walks the notice).
TEST_F(ActivitySourceTest, ADeletionOfManyIsAnnouncedOnceAndEveryViewDropsItsOwn)
{
    std::vector<Activity const*> all{m_a, m_b};
    for (int n = 0; n < 30; ++n)
        all.push_back(m_manager->createActivity(Activity(wxString::Format("C%d", n))));
    ExplicitActivityView<ActivityManager> few(m_manager);
    ExplicitActivityView<ActivityManager> most(m_manager);
    for (Activity const* activity : {all[30], all[3], all[31]})
        few.insert(activity);
    for (std::size_t n = 0; n < all.size(); ++n) {
        if (n != 7)
            most.insert(all[n]);
    }
    Recorder manager, fewSeen, mostSeen;
    manager.attach(*m_manager);
    fewSeen.attach(few);
    mostSeen.attach(most);
    std::vector<std::vector<std::string>> notices;
    auto record = [](std::vector<std::vector<std::string>>& into) {
        return [&into](RemovedActivities const& removed) {
            into.emplace_back();
            for (Activity const* activity : removed.activities())
                into.back().push_back(activity->getId().utf8_string());
        };
    };
    m_manager->subscribeToRemovedMany(record(notices));
    std::vector<std::vector<std::string>> fewNotices;
    few.subscribeToRemovedMany(record(fewNotices));

    // Deleted: C29, then C0 .. C27, with a pointer given twice and one from no schedule. A1, B1 and C28 stay.
    Activity const stranger("Z9");
    std::vector<Activity const*> doomed{all[31], &stranger};
    for (std::size_t n = 2; n < 30; ++n)
        doomed.push_back(all[n]);
    doomed.push_back(all[31]);
    std::vector<std::string> expected;
    for (Activity const* activity : doomed) {
        if (activity != &stranger && (expected.empty() || activity != all[31]))
            expected.push_back(activity->getId().utf8_string());
    }
    std::vector<std::unique_ptr<Activity>> const deleted = m_manager->deleteActivities(doomed);

    ASSERT_EQ(deleted.size(), expected.size());
    for (std::size_t n = 0; n < deleted.size(); ++n)
        EXPECT_EQ(deleted[n]->getId().utf8_string(), expected[n]);
    EXPECT_EQ(notices, (std::vector<std::vector<std::string>>{expected}));
    std::vector<std::string> removedOneByOne;
    for (std::string const& id : expected)
        removedOneByOne.push_back("removed " + id);
    EXPECT_EQ(manager.events, removedOneByOne);
    EXPECT_EQ(m_manager->activityCount(), 3u);

    EXPECT_EQ(fewSeen.events, (std::vector<std::string>{"removed C29", "removed C1"}));
    EXPECT_EQ(fewNotices, (std::vector<std::vector<std::string>>{{"C29", "C1"}}));
    EXPECT_EQ(few.members(), (ExplicitActivityView<ActivityManager>::Members{all[30]}));
    std::vector<std::string> mostRemoved;
    for (std::string const& id : expected) {
        if (id != "C5")
            mostRemoved.push_back("removed " + id);
    }
    EXPECT_EQ(mostSeen.events, mostRemoved);
    EXPECT_EQ(most.members(), (ExplicitActivityView<ActivityManager>::Members{m_a, m_b, all[30]}));

    // Nothing held: nothing deleted, nothing said.
    manager.events.clear();
    EXPECT_TRUE(m_manager->deleteActivities({&stranger, nullptr}).empty());
    EXPECT_TRUE(manager.events.empty());
    EXPECT_EQ(notices.size(), 1u);
}

// Deleting every activity: a view that held them all announces exactly the notice, in its order; one that
// held some announces its share in that order; both end empty, and a view of one hears a single removal.
TEST_F(ActivitySourceTest, DeletingEverythingEmptiesEveryView)
{
    std::vector<Activity const*> all{m_a, m_b};
    for (int n = 0; n < 20; ++n)
        all.push_back(m_manager->createActivity(Activity(wxString::Format("C%d", n))));
    ExplicitActivityView<ActivityManager> whole(m_manager);
    ExplicitActivityView<ActivityManager> part(m_manager);
    ExplicitActivityView<ActivityManager> one(m_manager);
    whole.insert(all);
    part.insert(std::vector<Activity const*>{all[9], all[2], all[15]});
    one.insert(all[4]);
    Recorder wholeSeen, partSeen, oneSeen;
    wholeSeen.attach(whole);
    partSeen.attach(part);
    oneSeen.attach(one);

    std::vector<Activity const*> doomed(all.rbegin(), all.rend());
    std::vector<std::string> expected;
    for (Activity const* activity : doomed)
        expected.push_back("removed " + activity->getId().utf8_string());
    std::vector<std::unique_ptr<Activity>> const deleted = m_manager->deleteActivities(doomed);

    ASSERT_EQ(deleted.size(), all.size());
    EXPECT_TRUE(m_manager->empty());
    EXPECT_EQ(wholeSeen.events, expected);
    EXPECT_EQ(partSeen.events, (std::vector<std::string>{"removed C13", "removed C7", "removed C0"}));
    EXPECT_EQ(oneSeen.events, (std::vector<std::string>{"removed C2"}));
    EXPECT_TRUE(whole.empty());
    EXPECT_TRUE(part.empty());
    EXPECT_TRUE(one.empty());
}

// A range of rows joins an explicit view with one notice, in whatever order the rows come and with members,
// strangers and repeats among them; an empty view hears its first new member alone, as from a single insert.
TEST_F(ActivitySourceTest, ARangeJoinsAnExplicitViewInOneNotice)
{
    std::vector<Activity const*> const all{m_a, m_b, m_manager->createActivity(Activity("C1")),
                                           m_manager->createActivity(Activity("D1")),
                                           m_manager->createActivity(Activity("E1"))};
    Activity const stranger("Z9");
    auto pick = [&](std::vector<int> const& indices) {
        std::vector<Activity const*> picked;
        for (int n : indices)
            picked.push_back(n < 0 ? &stranger : all[static_cast<std::size_t>(n)]);
        return picked;
    };
    struct Case {
        char const* name;
        std::vector<int> before; // -1: an activity of no schedule
        std::vector<int> range;
        std::vector<std::string> members;
        std::vector<std::string> events;
    };
    Case const cases[] = {
        {"schedule order into an empty view", {}, {0, 1, 2, 3}, {"A1", "B1", "C1", "D1"}, {"added A1", "reload"}},
        {"reversed over a member", {1}, {4, 3, 2, 1}, {"B1", "C1", "D1", "E1"}, {"reload"}},
        {"shuffled, a stranger and a repeat", {0}, {3, -1, 1, 3, 4}, {"A1", "B1", "D1", "E1"}, {"reload"}},
        {"one new among members", {0, 1}, {0, 2, 1}, {"A1", "B1", "C1"}, {"added C1"}},
        {"nothing new", {0}, {0, -1}, {"A1"}, {}},
        {"one into an empty view past a stranger", {}, {-1, 2}, {"C1"}, {"added C1"}},
        {"an empty range", {2}, {}, {"C1"}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ExplicitActivityView<ActivityManager> view(m_manager);
        for (Activity const* activity : pick(c.before))
            view.insert(activity);
        Recorder recorder;
        recorder.attach(view);
        view.insert(pick(c.range));
        std::vector<std::string> members;
        for (Activity const* activity : view.members())
            members.push_back(activity->getId().utf8_string());
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(recorder.events, c.events);
    }
}

// A range as long as a Shift-click over a long table is checked against the schedule in one pass: strangers,
// a null row and repeats stay out, every activity of the schedule joins once, in one notice.
TEST_F(ActivitySourceTest, ALongRangeTakesExactlyTheScheduleActivitiesItLists)
{
    std::vector<Activity const*> all{m_a, m_b};
    for (int n = 0; n < 700; ++n)
        all.push_back(m_manager->createActivity(Activity("L" + std::to_string(n))));
    std::vector<Activity> strangers;
    strangers.reserve(40);
    for (int n = 0; n < 40; ++n)
        strangers.emplace_back("S" + std::to_string(n));
    struct Case {
        char const* name;
        std::size_t membersBefore;
        std::size_t stride; // every stride-th activity of the schedule, in the order of a reversed walk
        std::vector<std::string> events;
    };
    Case const cases[] = {
        {"every activity into an empty view", 0, 1, {"added L699", "reload"}},
        {"every other one over members", 5, 2, {"reload"}},
        {"a third of them", 0, 3, {"added L699", "reload"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ExplicitActivityView<ActivityManager> view(m_manager);
        for (std::size_t n = 0; n < c.membersBefore; ++n)
            view.insert(all[n]);
        std::vector<Activity const*> range{nullptr};
        std::vector<Activity const*> expected(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.membersBefore));
        for (std::size_t n = all.size(); n-- > 0;) {
            if ((all.size() - 1 - n) % c.stride != 0)
                continue;
            range.push_back(all[n]);
            expected.push_back(all[n]);
            if (n % 20 == 0)
                range.push_back(&strangers[n / 20]);
            if (n % 7 == 0)
                range.push_back(all[n]);
        }
        Recorder recorder;
        recorder.attach(view);
        view.insert(range);
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        std::vector<Activity const*> members(view.members().begin(), view.members().end());
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, expected);
        EXPECT_EQ(view.activityCount(), expected.size());
        EXPECT_EQ(recorder.events, c.events);
    }
}

// Whatever share of a big deletion a view holds (a row or two, a few, most of it), it drops exactly those it
// held and announces them in the order of the deletion's notice.
TEST_F(ActivitySourceTest, ViewsOfEverySizeDropTheirShareOfABigDeletionInTheNoticesOrder)
{
    std::vector<Activity const*> all;
    for (int n = 0; n < 700; ++n)
        all.push_back(m_manager->createActivity(Activity(wxString::Format("D%d", n))));
    // Every activity but the first ten, the last made first.
    std::vector<Activity const*> const doomed(all.rbegin(), all.rend() - 10);
    for (std::size_t step : {std::size_t(350), std::size_t(80), std::size_t(1)}) {
        SCOPED_TRACE(step);
        ExplicitActivityView<ActivityManager> view(m_manager);
        // Given in an order of their own, so that the set's order tells nothing.
        for (std::size_t n = all.size(); n-- > 0;) {
            if (n % step == 0 || n == 3)
                view.insert(all[n]);
        }
        ExplicitActivityView<ActivityManager>::Members expectedKept;
        for (std::size_t n = 0; n < 10; ++n) {
            if (view.contains(all[n]))
                expectedKept.insert(all[n]);
        }
        std::vector<std::string> expectedGone;
        for (Activity const* activity : doomed) {
            if (view.contains(activity))
                expectedGone.push_back(activity->getId().utf8_string());
        }
        std::vector<std::string> gone;
        view.subscribeToRemovedMany([&gone](RemovedActivities const& removed) {
            for (Activity const* activity : removed.activities())
                gone.push_back(activity->getId().utf8_string());
        });
        view.remove(RemovedActivities(doomed));
        EXPECT_FALSE(expectedGone.empty());
        EXPECT_EQ(gone, expectedGone);
        EXPECT_EQ(view.members(), expectedKept);
    }
}

} // namespace
