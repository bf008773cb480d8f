#pragma once

#include <memory>
#include <vector>

#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "model/activitysource.h"
#include "model/common.h"

class ActivityManager;

// A node of the cost-account tree: the activities charged to it (an explicit view of its activity manager's
// activities) and its child accounts. Totals are computed on demand, so they are never stale.
class CostAccount : public ExplicitActivityView<ActivityManager>,
                    public std::enable_shared_from_this<CostAccount> {
public:
    using Children = std::vector<std::shared_ptr<CostAccount>>;

    CostAccount(wxString const& name, std::weak_ptr<ActivityManager> const& manager);
    CostAccount(wxString const& name, boost::uuids::uuid const& uuid,
                std::weak_ptr<ActivityManager> const& manager);

    boost::uuids::uuid const& getUuid() const { return m_uuid; }
    wxString const& getName() const { return m_name; }
    void setName(wxString const& name) { m_name = name; }
    Children& children() { return m_children; }
    Children const& children() const { return m_children; }

    // The figures of the account's own activities.
    currency_t budget() const;
    currency_t billed() const;
    // The budget not yet earned by activities that are not complete.
    currency_t remainingBudget() const;
    // The same over this account and all its descendants.
    currency_t totalBudget() const;
    currency_t totalBilled() const;
    currency_t totalRemainingBudget() const;

    // Drops all children; the own activities stay.
    void clear() { m_children.clear(); }
    bool removeChild(std::shared_ptr<CostAccount> const& child, bool recursive);
    std::shared_ptr<CostAccount> findAccount(boost::uuids::uuid const& uuid);
    std::shared_ptr<CostAccount> findChild(boost::uuids::uuid const& uuid, bool recursive) const;
    // The account at or below this one whose direct child has the uuid.
    std::shared_ptr<CostAccount> findParent(boost::uuids::uuid const& uuid);

    std::vector<Activity const*> deepActivities() const;
    std::vector<std::shared_ptr<CostAccount>> deepChildren() const;
    void deepActivitiesAdd(std::vector<Activity const*>& out) const;
    void deepChildrenAdd(std::vector<std::shared_ptr<CostAccount>>& out) const;

    // A deep copy bound to another manager: activities are found there by ID; missing ones are left out.
    std::shared_ptr<CostAccount> clone(std::shared_ptr<ActivityManager> const& manager) const;

private:
    boost::uuids::uuid m_uuid;
    wxString m_name;
    Children m_children;
};
