#include "model/activitynodepool.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/activitysource.h"

namespace {

using Plain = std::unordered_set<Activity const*>;
using Members = ExplicitActivityView<ActivityManager>::Members;

template <class Set> std::vector<Activity const*> walk(Set const& set)
{
    return std::vector<Activity const*>(set.begin(), set.end());
}

// Activities at the addresses a schedule gives them: the set's order follows their addresses.
class ActivityNodePoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int n = 0; n < 3000; ++n)
            m_all.push_back(m_manager->createActivity(Activity("A" + std::to_string(n))));
    }

    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(schedule::Days);
    std::vector<Activity const*> m_all;
};

// The pooled set must walk its members exactly as the plain hash set did after every sequence of changes:
// selections, cost accounts and undo take the members in that order.
TEST_F(ActivityNodePoolTest, APooledSetWalksInThePlainSetsOrderThroughEveryChange)
{
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        std::mt19937 random(seed);
        ActivityNodePool pool;
        Members pooled{ActivityNodeAllocator<Activity const*>(&pool)};
        Plain plain;
        auto pick = [&] { return m_all[random() % m_all.size()]; };
        for (int step = 0; step < 400; ++step) {
            switch (random() % 8) {
            case 0:
            case 1: {
                Activity const* const activity = pick();
                EXPECT_EQ(pooled.insert(activity).second, plain.insert(activity).second);
                break;
            }
            case 2: {
                // A range of rows, as a Shift-click gives: room reserved first, then each inserted.
                std::size_t const from = random() % m_all.size();
                std::size_t const to = std::min(m_all.size(), from + random() % 1500);
                pooled.reserve(pooled.size() + (to - from));
                plain.reserve(plain.size() + (to - from));
                for (std::size_t n = from; n < to; ++n) {
                    pooled.insert(m_all[n]);
                    plain.insert(m_all[n]);
                }
                break;
            }
            case 3:
            case 4: {
                Activity const* const activity = pick();
                EXPECT_EQ(pooled.erase(activity), plain.erase(activity));
                break;
            }
            case 5: {
                // Erasing while walking, as a view drops what its source no longer holds.
                for (auto it = pooled.begin(); it != pooled.end();)
                    it = reinterpret_cast<std::uintptr_t>(*it) % 3 == 0 ? pooled.erase(it) : std::next(it);
                for (auto it = plain.begin(); it != plain.end();)
                    it = reinterpret_cast<std::uintptr_t>(*it) % 3 == 0 ? plain.erase(it) : std::next(it);
                break;
            }
            case 6:
                if (random() % 4 == 0) {
                    pooled.clear();
                    plain.clear();
                }
                break;
            default: {
                // Cleared and filled again with all of them, as the release of a Shift-click does.
                pooled.clear();
                plain.clear();
                pooled.insert(m_all.front());
                plain.insert(m_all.front());
                pooled.reserve(m_all.size());
                plain.reserve(m_all.size());
                for (Activity const* activity : m_all) {
                    pooled.insert(activity);
                    plain.insert(activity);
                }
                break;
            }
            }
            ASSERT_EQ(walk(pooled), walk(plain)) << "seed " << seed << ", step " << step;
            ASSERT_EQ(pooled.bucket_count(), plain.bucket_count());
        }
    }
}

TEST_F(ActivityNodePoolTest, AClearedSetIsFilledAgainFromTheNodesItGaveBack)
{
    ActivityNodePool pool;
    Members members{ActivityNodeAllocator<Activity const*>(&pool)};
    members.insert(m_all.begin(), m_all.end());
    std::size_t const held = pool.capacity();
    EXPECT_GE(held, m_all.size());
    for (int round = 0; round < 3; ++round) {
        members.clear();
        members.insert(m_all.begin(), m_all.end());
        EXPECT_EQ(members.size(), m_all.size());
    }
    EXPECT_EQ(pool.capacity(), held);
}

// A copy of a view's members takes its nodes from the heap: it may outlive the view and its pool.
TEST_F(ActivityNodePoolTest, ACopyOfTheMembersOutlivesTheView)
{
    Members copy;
    {
        ExplicitActivityView<ActivityManager> view(m_manager);
        view.insert(m_all);
        copy = view.members();
        EXPECT_EQ(copy.get_allocator().pool(), nullptr);
        Members const constructed(view.members());
        EXPECT_EQ(constructed.get_allocator().pool(), nullptr);
        EXPECT_EQ(walk(constructed), walk(view.members()));
    }
    Plain const expected(m_all.begin(), m_all.end());
    ASSERT_EQ(copy.size(), expected.size());
    for (Activity const* activity : m_all)
        EXPECT_EQ(copy.count(activity), 1u);
    copy.insert(m_all.front());
    copy.clear();
}

// The view drives its set as it always did: a selection cleared and filled with a range, then filled again
// the same way, walks as a plain set driven through the same steps.
TEST_F(ActivityNodePoolTest, AViewClearedAndRefilledWalksAsBefore)
{
    ExplicitActivityView<ActivityManager> view(m_manager);
    Plain plain;
    auto fill = [&](std::size_t from, std::size_t to) {
        std::vector<Activity const*> const range(m_all.begin() + from, m_all.begin() + to);
        view.insert(range);
        // An empty view takes the first one alone, then reserves room for the rest.
        auto it = range.begin();
        if (plain.empty())
            plain.insert(*it++);
        plain.reserve(plain.size() + static_cast<std::size_t>(range.end() - it));
        plain.insert(it, range.end());
    };
    fill(0, m_all.size());
    EXPECT_EQ(walk(view.members()), walk(plain));
    for (std::size_t to : {m_all.size(), std::size_t(10), m_all.size() / 2, m_all.size()}) {
        view.clear();
        plain.clear();
        view.insert(m_all.front());
        plain.insert(m_all.front());
        fill(0, to);
        ASSERT_EQ(walk(view.members()), walk(plain)) << to;
    }
    for (std::size_t n = 0; n < m_all.size(); n += 7) {
        view.remove(m_all[n]);
        plain.erase(m_all[n]);
    }
    fill(m_all.size() / 3, m_all.size());
    EXPECT_EQ(walk(view.members()), walk(plain));
}

} // namespace
