/*
 * Exercises a small tree of cost accounts tied to one ActivityManager: summing money, searching,
 * removing and cloning accounts, and keeping membership in step when activities are made, edited
 * or deleted. The fixture builds the tree afresh for each test and gives it to the manager. A
 * helper then creates activities through the manager, which places them in the accounts they name,
 * and the tests look at the accounts to see the effect. The last two tests do this for whole
 * batches, including the signals that accounts send on removal.
 */
#include "model/costaccount.h"

#include <map>

#include <boost/signals2/connection.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

using schedule::BaseSpan;
using schedule::Days;

// root -> A -> (A1, A2), B; B owns one activity.
class CostAccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::make_shared<CostAccount>("Total Project", m_manager);
        m_a = std::make_shared<CostAccount>("A", m_manager);
        m_a1 = std::make_shared<CostAccount>("A1", m_manager);
        m_a2 = std::make_shared<CostAccount>("A2", m_manager);
        m_b = std::make_shared<CostAccount>("B", m_manager);
        m_a->children() = {m_a1, m_a2};
        m_root->children() = {m_a, m_b};
        // Without this root the manager has no tree in which to find the account an activity
        // names, so it comes before any call of charged().
        m_manager->setRootCostAccount(m_root);
    }

    // An activity charged to the account with the given budget, 40 % done.
    Activity* charged(wxString const& id, std::shared_ptr<CostAccount> const& account, std::int64_t budget)
    {
        Activity activity(id, Days);
        activity.setDurationAtCompletion(BaseSpan(10, Days));
        activity.setActualStart(boost::posix_time::ptime(boost::gregorian::date(2015, 6, 1)));
        // Four of the ten days are done, so 40 % of the budget counts as billed: 40000 of 100000.
        activity.setRemainingDuration(BaseSpan(6, Days));
        activity.setCost(currency_t(budget));
        activity.assignCostAccount(account);
        // The local object is only a pattern. The returned pointer is the manager's own activity,
        // the one that accounts hold and tests compare.
        return m_manager->createActivity(activity);
    }

    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
    std::shared_ptr<CostAccount> m_root, m_a, m_a1, m_a2, m_b;
};

TEST_F(CostAccountTest, TotalsAddUpTheTree)
{
    charged("X1", m_a1, 100000);
    EXPECT_EQ(m_a1->budget(), currency_t(100000));
    EXPECT_EQ(m_a1->billed(), currency_t(40000));
    EXPECT_EQ(m_a1->remainingBudget(), currency_t(60000));
    EXPECT_EQ(m_a->totalRemainingBudget(), currency_t(60000));
    EXPECT_EQ(m_root->totalRemainingBudget(), currency_t(60000));

    Activity* done = charged("X2", m_b, 50000);
    // The finish is set after creation, yet the totals follow: the whole 50000 of X2 is now
    // billed, and the root shows 40000 + 50000 = 90000.
    done->setActualFinish(boost::posix_time::ptime(boost::gregorian::date(2015, 6, 5)));
    EXPECT_EQ(m_b->remainingBudget(), currency_t(0));
    EXPECT_EQ(m_root->totalBudget(), currency_t(150000));
    EXPECT_EQ(m_root->totalBilled(), currency_t(90000));
    // budget() covers just the account's own activities, so the root has 0 here against a
    // totalBudget() of 150000.
    EXPECT_EQ(m_root->budget(), currency_t(0));
}

TEST_F(CostAccountTest, SearchesWalkTheTreeInOrder)
{
    EXPECT_EQ(m_root->findAccount(m_root->getUuid()), m_root);
    EXPECT_EQ(m_root->findAccount(m_a2->getUuid()), m_a2);
    // Passing false limits the search to direct children, and A2 sits one level further down.
    EXPECT_EQ(m_root->findChild(m_a2->getUuid(), false), nullptr);
    EXPECT_EQ(m_root->findParent(m_a2->getUuid()), m_a);
    EXPECT_EQ(m_root->findParent(m_root->getUuid()), nullptr);
    EXPECT_EQ(m_root->deepChildren(), (std::vector<std::shared_ptr<CostAccount>>{m_a, m_a1, m_a2, m_b}));

    Activity* x = charged("X1", m_a1, 1000);
    Activity* y = charged("Y1", m_root, 1000);
    // An account's own activities come before those of its descendants, so Y1 leads although X1
    // was made first.
    EXPECT_EQ(m_root->deepActivities(), (std::vector<Activity const*>{y, x}));
}

TEST_F(CostAccountTest, RemovingChildren)
{
    LogCapture logs;
    // With false only a direct child can be removed. A1 belongs to A, so the call fails and is
    // logged as an error; with true the search goes down the tree.
    EXPECT_FALSE(m_root->removeChild(m_a1, false));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Attempt to remove cost account 'A1' (" + to_string(m_a1->getUuid()) +
                                  ") child which is not a child of cost account 'Total Project' (" +
                                  to_string(m_root->getUuid()) + ")"));
    EXPECT_TRUE(m_root->removeChild(m_a1, true));
    EXPECT_EQ(m_a->children(), (std::vector<std::shared_ptr<CostAccount>>{m_a2}));
    EXPECT_FALSE(m_root->removeChild(m_a1, true));
    EXPECT_FALSE(m_root->removeChild(nullptr, true));
    m_root->clear();
    EXPECT_TRUE(m_root->children().empty());
}

TEST_F(CostAccountTest, ActivitiesJoinTheAccountTheyNameAndFollowEdits)
{
    Activity* x = charged("X1", m_a1, 1000);
    EXPECT_TRUE(m_a1->contains(x));

    // An account the tree does not have sends the activity to the root.
    Activity stray("S1", Days);
    stray.setCostAccount(boost::uuids::uuid{{1}});
    Activity* s = m_manager->createActivity(stray);
    EXPECT_TRUE(m_root->contains(s));
    // The activity's own field is rewritten to the root as well, so that field and membership
    // agree.
    EXPECT_EQ(s->getCostAccount(), m_root->getUuid());

    // Editing this copy changes nothing until setActivity applies it and moves the activity from
    // A1 to B.
    Activity edited = *x;
    edited.assignCostAccount(m_b);
    ASSERT_TRUE(m_manager->setActivity(edited, "-1"));
    EXPECT_FALSE(m_a1->contains(x));
    EXPECT_TRUE(m_b->contains(x));

    m_manager->deleteActivity("X1");
    EXPECT_TRUE(m_b->empty());
}

TEST_F(CostAccountTest, ClonesBindToAnotherManager)
{
    charged("X1", m_a1, 1000);
    charged("X2", m_a1, 1000);
    auto other = std::make_shared<ActivityManager>(Days);
    // This has to exist before the clone, which takes its activities from the other manager. X2
    // has no counterpart there and drops out of the copied account.
    Activity* x1 = other->createActivity(Activity("X1", Days));
    LogCapture logs;
    auto const copy = m_root->clone(other);
    EXPECT_EQ(copy->getUuid(), m_root->getUuid());
    ASSERT_EQ(copy->deepChildren().size(), 4u);
    auto const a1 = copy->findAccount(m_a1->getUuid());
    EXPECT_NE(a1, m_a1);
    EXPECT_EQ(a1->getName(), "A1");
    EXPECT_EQ(a1->deepActivities(), (std::vector<Activity const*>{x1}));
}


// Creating many activities at once gives each the place, account and refusal creating them one by one
// gives: accounts take theirs in the order made, an unknown account sends one to the root, and a taken ID
// or uuid is refused with the activity left to the caller.
TEST_F(CostAccountTest, CreatingManyAsCreatingEach)
{
    Activity* const existing = charged("X0", m_b, 10);
    auto make = [](wxString const& id, std::shared_ptr<CostAccount> const& account) {
        auto activity = std::make_unique<Activity>(id, Days);
        if (account)
            activity->assignCostAccount(account);
        return activity;
    };
    std::vector<std::unique_ptr<Activity>> batch;
    batch.push_back(make("X1", m_a1));
    batch.push_back(make("X2", m_b));
    batch.push_back(make("X3", m_a1));
    batch.push_back(make("X4", nullptr));
    batch.push_back(make("X0", m_a2));
    batch.push_back(make("X5", m_b));
    // The ID X5 is free but the uuid is taken, which is enough for a refusal.
    batch.back()->setUuid(existing->getUuid());
    batch.push_back(make("X6", m_b));
    // This replaces the account B that make() assigned, so X6 goes to the root.
    batch.back()->setCostAccount(boost::uuids::uuid{{7}});
    // Accepted activities are moved out of the batch and leave null slots. The result has one
    // entry per input, null where refused, so the same index fits both.
    std::vector<Activity const*> const created = m_manager->createActivities(batch);

    ASSERT_EQ(created.size(), 7u);
    std::vector<char const*> const ids = {"X1", "X2", "X3", "X4", "", "", "X6"};
    for (std::size_t n : {0u, 1u, 2u, 3u, 6u}) {
        ASSERT_NE(created[n], nullptr) << n;
        EXPECT_EQ(created[n]->getId(), ids[n]);
        EXPECT_EQ(batch[n], nullptr) << n;
    }
    EXPECT_EQ(created[4], nullptr);
    EXPECT_EQ(created[5], nullptr);
    ASSERT_NE(batch[4], nullptr);
    ASSERT_NE(batch[5], nullptr);
    EXPECT_EQ(batch[4]->getId(), "X0");

    std::vector<Activity const*> all;
    m_manager->getAllActivities(all);
    EXPECT_EQ(all, (std::vector<Activity const*>{existing, created[0], created[1], created[2], created[3],
                                                  created[6]}));
    EXPECT_EQ(m_a1->activityCount(), 2u);
    EXPECT_TRUE(m_a1->contains(created[0]) && m_a1->contains(created[2]));
    EXPECT_EQ(m_b->activityCount(), 2u);
    EXPECT_TRUE(m_b->contains(existing) && m_b->contains(created[1]));
    // The refused X0 named A2, so a refusal must leave no trace in the account.
    EXPECT_TRUE(m_a2->empty());
    EXPECT_EQ(m_root->activityCount(), 2u);
    EXPECT_TRUE(m_root->contains(created[3]) && m_root->contains(created[6]));
    EXPECT_EQ(created[6]->getCostAccount(), m_root->getUuid());
    EXPECT_EQ(m_manager->getActivityCount(), 6u);
}


// A deletion of many tells each account once, of exactly its own members, in the order the deletion gives
// them; the accounts keep what stays. Deleting everything takes the same road as deleting part.
TEST_F(CostAccountTest, DeletingManyTellsEachAccountItsOwnOnceInTheDeletionsOrder)
{
    struct Case {
        char const* name;
        std::vector<int> deleted; // indexes into the activities made below, in the order handed over
    };
    Case const cases[] = {
        {"everything, reversed", {6, 5, 4, 3, 2, 1, 0}},
        {"everything, in order", {0, 1, 2, 3, 4, 5, 6}},
        {"part, across accounts", {5, 0, 3}},
        {"one account only", {4, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The accounts are reused by each case, so what the last one left has to go first.
        m_manager->clearActivities();
        std::shared_ptr<CostAccount> const accounts[] = {m_a1, m_b, m_a1, m_root, m_b, m_a1, m_a2};
        std::vector<Activity const*> made;
        for (std::size_t n = 0; n < 7; ++n)
            made.push_back(charged(wxString::Format("X%d", int(n)), accounts[n], 10));
        std::map<CostAccount const*, std::vector<Activity const*>> heard;
        std::map<CostAccount const*, int> notices;
        // The accounts outlive this pass but the lambdas refer to its local maps, so the
        // connections must be cut when it ends. scoped_connection does that, and being declared
        // after the maps it is destroyed before them.
        std::vector<boost::signals2::scoped_connection> connections;
        for (auto const& account : {m_root, m_a, m_a1, m_a2, m_b}) {
            CostAccount const* const key = account.get();
            connections.emplace_back(account->subscribeToRemoved(
                [&heard, key](Activity const* activity) { heard[key].push_back(activity); }));
            connections.emplace_back(
                account->subscribeToRemovedMany([&notices, key](RemovedActivities const&) { ++notices[key]; }));
        }
        std::vector<Activity const*> given;
        for (int n : c.deleted)
            given.push_back(made[n]);
        std::map<CostAccount const*, std::vector<Activity const*>> expected;
        std::map<CostAccount const*, std::size_t> staying;
        for (std::size_t n = 0; n < 7; ++n)
            ++staying[accounts[n].get()];
        // For {5, 0, 3} A1 is to hear X5 and then X0, and the root X3. Of the three in A1 one
        // stays, B keeps its two, A2 its one and the root none.
        for (Activity const* activity : given) {
            CostAccount const* const account = accounts[std::find(made.begin(), made.end(), activity) - made.begin()].get();
            expected[account].push_back(activity);
            --staying[account];
        }
        EXPECT_EQ(m_manager->deleteActivities(given).size(), given.size());
        // Comparing whole maps also catches an account that hears of a removal without losing
        // anything, since that would add a key.
        EXPECT_EQ(heard, expected);
        for (auto const& entry : expected)
            EXPECT_EQ(notices[entry.first], 1) << entry.first->getName();
        for (auto const& account : {m_root, m_a1, m_a2, m_b}) {
            EXPECT_EQ(account->activityCount(), staying[account.get()]) << account->getName();
            for (Activity const* activity : given)
                EXPECT_FALSE(account->contains(activity)) << account->getName();
        }
    }
}

} // namespace
