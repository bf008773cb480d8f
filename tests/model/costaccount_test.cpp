#include "model/costaccount.h"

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
        m_manager->setRootCostAccount(m_root);
    }

    // An activity charged to the account with the given budget, 40 % done.
    Activity* charged(wxString const& id, std::shared_ptr<CostAccount> const& account, std::int64_t budget)
    {
        Activity activity(id, Days);
        activity.setDurationAtCompletion(BaseSpan(10, Days));
        activity.setActualStart(boost::posix_time::ptime(boost::gregorian::date(2015, 6, 1)));
        activity.setRemainingDuration(BaseSpan(6, Days));
        activity.setCost(currency_t(budget));
        activity.assignCostAccount(account);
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
    done->setActualFinish(boost::posix_time::ptime(boost::gregorian::date(2015, 6, 5)));
    EXPECT_EQ(m_b->remainingBudget(), currency_t(0));
    EXPECT_EQ(m_root->totalBudget(), currency_t(150000));
    EXPECT_EQ(m_root->totalBilled(), currency_t(90000));
    EXPECT_EQ(m_root->budget(), currency_t(0));
}

TEST_F(CostAccountTest, SearchesWalkTheTreeInOrder)
{
    EXPECT_EQ(m_root->findAccount(m_root->getUuid()), m_root);
    EXPECT_EQ(m_root->findAccount(m_a2->getUuid()), m_a2);
    EXPECT_EQ(m_root->findChild(m_a2->getUuid(), false), nullptr);
    EXPECT_EQ(m_root->findParent(m_a2->getUuid()), m_a);
    EXPECT_EQ(m_root->findParent(m_root->getUuid()), nullptr);
    EXPECT_EQ(m_root->deepChildren(), (std::vector<std::shared_ptr<CostAccount>>{m_a, m_a1, m_a2, m_b}));

    Activity* x = charged("X1", m_a1, 1000);
    Activity* y = charged("Y1", m_root, 1000);
    EXPECT_EQ(m_root->deepActivities(), (std::vector<Activity const*>{y, x}));
}

TEST_F(CostAccountTest, RemovingChildren)
{
    LogCapture logs;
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
    EXPECT_EQ(s->getCostAccount(), m_root->getUuid());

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

} // namespace
