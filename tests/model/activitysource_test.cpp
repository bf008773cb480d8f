#include "model/activitysource.h"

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

} // namespace
