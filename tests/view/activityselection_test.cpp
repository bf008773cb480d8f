#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "view/activityselection.h"

namespace {

// Records the selection's signals in the order they come.
class SelectionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_manager = std::make_shared<ActivityManager>(schedule::Days);
        for (char const* id : {"A1", "A2", "A3"})
            m_activities.push_back(m_manager->createActivity(Activity(id)));
        m_selection = std::make_unique<ActivitySelection>(m_manager);
        m_connections.emplace_back(m_selection->subscribeToReload([this] { m_events.push_back("reload"); }));
        m_connections.emplace_back(m_selection->subscribeToAdded(
            [this](Activity const* a, Activity const*) { m_events.push_back("added " + a->getId().utf8_string()); }));
        m_connections.emplace_back(m_selection->subscribeToRemoved(
            [this](Activity const* a) { m_events.push_back("removed " + a->getId().utf8_string()); }));
        m_connections.emplace_back(m_selection->subscribeToFocusChanged([this](Activity const* a) {
            m_events.push_back("focus " + (a != nullptr ? a->getId().utf8_string() : std::string("none")));
        }));
    }

    Activity const* a(int n) const { return m_activities[static_cast<std::size_t>(n)]; }

    std::shared_ptr<ActivityManager> m_manager;
    std::vector<Activity*> m_activities;
    std::unique_ptr<ActivitySelection> m_selection;
    std::vector<boost::signals2::scoped_connection> m_connections;
    std::vector<std::string> m_events;
};

using Events = std::vector<std::string>;

TEST_F(SelectionFixture, InsertingFocusesTheFirstMemberAndSignalsOnlyChanges)
{
    m_selection->insert(a(0));
    m_selection->insert(a(0));
    m_selection->insert(a(1));
    EXPECT_EQ(m_events, (Events{"added A1", "focus A1", "added A2"}));
    EXPECT_EQ(m_selection->getFocused(), a(0));

    // An activity of another schedule is no member and says nothing.
    Activity stranger("X1");
    m_events.clear();
    m_selection->insert(&stranger);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(m_selection->activityCount(), 2u);
    // Toggling it still answers true, as nothing was there to remove.
    EXPECT_TRUE(m_selection->toggle(&stranger));
    EXPECT_EQ(m_selection->activityCount(), 2u);
}

TEST_F(SelectionFixture, ToggleTwiceRestoresTheSelection)
{
    m_selection->insert(a(0));
    EXPECT_TRUE(m_selection->toggle(a(1)));
    EXPECT_FALSE(m_selection->toggle(a(1)));
    EXPECT_EQ(m_selection->activityCount(), 1u);
    EXPECT_TRUE(m_selection->contains(a(0)));
    EXPECT_EQ(m_selection->getFocused(), a(0));
}

TEST_F(SelectionFixture, SetFocusedAddsAndAnnounces)
{
    // A non-member of an empty selection: focused by its insertion, then once more by the call.
    EXPECT_TRUE(m_selection->setFocused(a(1)));
    EXPECT_EQ(m_events, (Events{"added A2", "focus A2", "focus A2"}));
    m_events.clear();
    EXPECT_FALSE(m_selection->setFocused(a(1)));
    EXPECT_TRUE(m_events.empty());

    // Outside the selection: it joins, the old focus stays selected.
    EXPECT_TRUE(m_selection->setFocused(a(2)));
    EXPECT_TRUE(m_selection->contains(a(1)));
    EXPECT_TRUE(m_selection->contains(a(2)));
    EXPECT_EQ(m_selection->getFocused(), a(2));

    // An activity the schedule refuses still takes the focus until the schedule says otherwise.
    Activity stranger("X1");
    EXPECT_TRUE(m_selection->setFocused(&stranger));
    EXPECT_EQ(m_selection->getFocused(), &stranger);
    EXPECT_FALSE(m_selection->contains(&stranger));
}

TEST_F(SelectionFixture, FocusingNothingIsLoggedAndClearsTheFocus)
{
    LogCapture log;
    EXPECT_FALSE(m_selection->setFocused(nullptr));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "null activity being focused"));
    m_selection->insert(a(0));
    m_events.clear();
    EXPECT_TRUE(m_selection->setFocused(nullptr));
    EXPECT_EQ(m_events, (Events{"focus none"}));
    EXPECT_EQ(m_selection->getFocused(), nullptr);
    EXPECT_TRUE(m_selection->contains(a(0)));
}

TEST_F(SelectionFixture, ClearSignalsOneReloadAndDropsTheFocus)
{
    m_selection->clear();
    EXPECT_EQ(m_events, (Events{"reload", "focus none"}));
    m_selection->insert(a(0));
    m_selection->insert(a(1));
    m_events.clear();
    // Cleared and refilled: reload, the focus goes, then the new member takes it.
    m_selection->clear();
    m_selection->insert(a(2));
    EXPECT_EQ(m_events, (Events{"reload", "focus none", "added A3", "focus A3"}));
}

TEST_F(SelectionFixture, DeletedActivitiesLeaveAndTheFocusMovesOn)
{
    for (int n : {0, 1, 2})
        m_selection->insert(a(n));
    m_selection->setFocused(a(1));
    m_events.clear();
    // Deleting the focused activity moves the focus to the first survivor in the schedule's order.
    m_manager->deleteActivity(a(1));
    EXPECT_EQ(m_events, (Events{"removed A2", "focus A1"}));
    EXPECT_EQ(m_selection->activityCount(), 2u);

    // Deleting another member leaves the focus alone.
    m_events.clear();
    m_manager->deleteActivity(a(2));
    EXPECT_EQ(m_events, (Events{"removed A3"}));
    EXPECT_EQ(m_selection->getFocused(), a(0));

    // Once the schedule is gone nothing more can join.
    Activity const* survivor = a(0);
    m_manager.reset();
    m_selection->insert(survivor);
    EXPECT_EQ(m_selection->activityCount(), 1u);
}

TEST_F(SelectionFixture, AReloadOfTheScheduleDropsWhatItNoLongerHolds)
{
    m_selection->insert(a(0));
    m_selection->insert(a(1));
    m_events.clear();
    m_manager->clearActivities();
    EXPECT_EQ(m_selection->activityCount(), 0u);
    EXPECT_EQ(m_events, (Events{"reload", "focus none"}));
}


// A deletion of many moves the focus once, after the members left, to the first one that stays; a deletion
// that spares the focused member leaves the focus alone.
TEST_F(SelectionFixture, ADeletionOfManyMovesTheFocusOnceToAMemberThatStays)
{
    Activity const* const a4 = m_manager->createActivity(Activity("A4"));
    for (Activity const* activity : {a(0), a(1), a(2), a4})
        m_selection->insert(activity);
    m_events.clear();
    m_manager->deleteActivities({a(1), a(0)});
    EXPECT_EQ(m_events, (Events{"removed A2", "removed A1", "focus A3"}));
    m_events.clear();
    m_manager->deleteActivities({a4});
    EXPECT_EQ(m_events, (Events{"removed A4"}));
    EXPECT_EQ(m_selection->getFocused(), a(2));
}

// Rows joining in one go focus what a row-by-row insertion would: the first row that joins an empty selection,
// and the focus a selection already has is kept, in whatever order the rows come.
TEST_F(SelectionFixture, ARangeOfRowsKeepsTheFocusARowByRowInsertionGives)
{
    Activity stranger("X1");
    m_selection->insert(std::vector<Activity const*>{&stranger, a(2), a(0), a(1)});
    EXPECT_EQ(m_events, (Events{"added A3", "focus A3", "reload"}));
    EXPECT_EQ(m_selection->getFocused(), a(2));
    EXPECT_EQ(m_selection->activityCount(), 3u);

    m_selection->clear();
    m_selection->setFocused(a(1));
    m_events.clear();
    m_selection->insert(std::vector<Activity const*>{a(2), a(1), a(0)});
    EXPECT_EQ(m_events, (Events{"reload"}));
    EXPECT_EQ(m_selection->getFocused(), a(1));
}

} // namespace
