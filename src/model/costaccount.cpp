/*
 * Sums money over a tree of accounts and searches, edits and copies that tree. An account's own
 * figures come from the activities it views; the totals add those of the children by recursion,
 * and nothing is cached, so each call walks the whole subtree. Accounts are matched by uuid, not
 * by pointer. A child holds no link to its parent, so finding a parent means a walk down from
 * above.
 */
#include "model/costaccount.h"

#include <algorithm>

#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "model/activity.h"
#include "model/activitymanager.h"

CostAccount::CostAccount(wxString const& name, std::weak_ptr<ActivityManager> const& manager)
    : CostAccount(name, randomUuid(), manager)
{
}

// Keeps the given uuid, which clone() needs so that lookups by uuid find the same accounts in the
// copy.
CostAccount::CostAccount(wxString const& name, boost::uuids::uuid const& uuid,
                         std::weak_ptr<ActivityManager> const& manager)
    : ExplicitActivityView<ActivityManager>(manager), m_uuid(uuid), m_name(name)
{
}

currency_t CostAccount::budget() const
{
    currency_t sum;
    for (Activity const* activity : members())
        sum = sum + activity->getBudget();
    return sum;
}

currency_t CostAccount::billed() const
{
    currency_t sum;
    for (Activity const* activity : members())
        sum = sum + activity->getBilled();
    return sum;
}

currency_t CostAccount::remainingBudget() const
{
    currency_t sum;
    for (Activity const* activity : members()) {
        // The earned part is truncated before it is subtracted: 10010 thousandths at 0.25 earn
        // 2502, not 2502.5, and leave 7508, so both parts still add up to the budget.
        percent_t const done = activity->getAtCompletionPercentComplete();
        // Past 100 % the difference would turn negative for a positive budget and eat into what
        // other activities have left.
        if (done < percent_t(1.0))
            sum = sum + (activity->getBudget() - activity->getBudget() * done);
    }
    return sum;
}

// An activity that belongs to two accounts of the subtree counts once for each.
currency_t CostAccount::totalBudget() const
{
    currency_t sum = budget();
    for (auto const& child : m_children)
        sum = sum + child->totalBudget();
    return sum;
}

currency_t CostAccount::totalBilled() const
{
    currency_t sum = billed();
    for (auto const& child : m_children)
        sum = sum + child->totalBilled();
    return sum;
}

currency_t CostAccount::totalRemainingBudget() const
{
    currency_t sum = remainingBudget();
    for (auto const& child : m_children)
        sum = sum + child->totalRemainingBudget();
    return sum;
}

bool CostAccount::removeChild(std::shared_ptr<CostAccount> const& child, bool recursive)
{
    if (!child) {
        LOG(ERROR) << "Attempt to remove a null child from cost account '" << m_name.utf8_string() << "' ("
                   << boost::uuids::to_string(m_uuid) << ")";
        return false;
    }
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if ((*it)->m_uuid == child->m_uuid) {
            // The erase invalidates the iterator, and also `child` if the caller passed a
            // reference to this very element, so neither may be used afterwards.
            m_children.erase(it);
            return true;
        }
        if (recursive && (*it)->findChild(child->m_uuid, true)) {
            // Only the subtree that holds it can succeed, and it logs nothing on success.
            return (*it)->removeChild(child, true);
        }
    }
    LOG(ERROR) << "Attempt to remove cost account '" << child->m_name.utf8_string() << "' ("
               << boost::uuids::to_string(child->m_uuid) << ")"
               << (recursive ? " child which is not a descendent of cost account '"
                             : " child which is not a child of cost account '")
               << m_name.utf8_string() << "' (" << boost::uuids::to_string(m_uuid) << ")";
    return false;
}

std::shared_ptr<CostAccount> CostAccount::findAccount(boost::uuids::uuid const& uuid)
{
    // shared_from_this() needs the account to be owned by a shared_ptr already; otherwise it
    // throws std::bad_weak_ptr.
    if (m_uuid == uuid)
        return shared_from_this();
    return findChild(uuid, true);
}

// Depth first: a child is compared before its own subtree is searched, and the first match wins.
std::shared_ptr<CostAccount> CostAccount::findChild(boost::uuids::uuid const& uuid, bool recursive) const
{
    for (auto const& child : m_children) {
        if (child->m_uuid == uuid)
            return child;
        if (recursive) {
            if (auto found = child->findChild(uuid, true))
                return found;
        }
    }
    return nullptr;
}

// Gives null for this account's own uuid, because only children are compared.
std::shared_ptr<CostAccount> CostAccount::findParent(boost::uuids::uuid const& uuid)
{
    for (auto const& child : m_children) {
        if (child->m_uuid == uuid)
            return shared_from_this();
        if (auto found = child->findParent(uuid))
            return found;
    }
    return nullptr;
}

std::vector<Activity const*> CostAccount::deepActivities() const
{
    std::vector<Activity const*> out;
    deepActivitiesAdd(out);
    return out;
}

std::vector<std::shared_ptr<CostAccount>> CostAccount::deepChildren() const
{
    std::vector<std::shared_ptr<CostAccount>> out;
    deepChildrenAdd(out);
    return out;
}

void CostAccount::deepActivitiesAdd(std::vector<Activity const*>& out) const
{
    // The member set has no order of its own; lists reach reports and files, so give them the ID order.
    auto const first = out.insert(out.end(), members().begin(), members().end());
    // Sorts just the tail appended here, so each account's activities stay together, ahead of its
    // children's. It must precede the recursion, whose inserts may reallocate and invalidate
    // `first`.
    std::stable_sort(first, out.end(), [](Activity const* a, Activity const* b) { return *a < *b; });
    for (auto const& child : m_children)
        child->deepActivitiesAdd(out);
}

// Parents come before their descendants: children B (with child C) and D give B, C, D. This
// account itself is not listed.
void CostAccount::deepChildrenAdd(std::vector<std::shared_ptr<CostAccount>>& out) const
{
    for (auto const& child : m_children) {
        out.push_back(child);
        child->deepChildrenAdd(out);
    }
}

std::shared_ptr<CostAccount> CostAccount::clone(std::shared_ptr<ActivityManager> const& manager) const
{
    auto copy = std::make_shared<CostAccount>(m_name, m_uuid, manager);
    for (Activity const* activity : members()) {
        // An activity is looked up by ID because the copy must view the other manager's object,
        // not this one's.
        if (auto found = manager->getActivityPtr(activity->getId()))
            copy->insert(*found);
    }
    for (auto const& child : m_children)
        copy->m_children.push_back(child->clone(manager));
    return copy;
}
