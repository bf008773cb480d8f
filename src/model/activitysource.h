#pragma once

#include <memory>
#include <unordered_set>

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/trackable.hpp>

class Activity;

// A set of activities that tells its listeners when the set changes: the activity manager (all activities
// of a storepoint), cost accounts and view selections.
class ActivitySource : public boost::signals2::trackable {
public:
    using ReloadSlot = boost::function<void()>;
    using AddedSlot = boost::function<void(Activity const*, Activity const*)>;
    using RemovedSlot = boost::function<void(Activity const*)>;

    ActivitySource();
    ActivitySource(ActivitySource const&) = delete;
    ActivitySource& operator=(ActivitySource const&) = delete;
    virtual ~ActivitySource();

    virtual std::size_t activityCount() const = 0;
    virtual bool empty() const { return activityCount() == 0; }

    // Slots run in connection order, synchronously inside the operation that emits.
    boost::signals2::connection subscribeToReload(ReloadSlot const& slot);
    boost::signals2::connection subscribeToAdded(AddedSlot const& slot);
    boost::signals2::connection subscribeToRemoved(RemovedSlot const& slot);

protected:
    // For a derived set that reacts to its own changes: these slots run after every other subscriber's, so
    // that what they announce in turn reaches the subscribers after the change itself.
    boost::signals2::connection subscribeToOwnReload(ReloadSlot const& slot);
    boost::signals2::connection subscribeToOwnAdded(AddedSlot const& slot);
    boost::signals2::connection subscribeToOwnRemoved(RemovedSlot const& slot);

    void emitReload();
    // The second activity is always null.
    void emitAdded(Activity const* activity);
    void emitRemoved(Activity const* activity);

private:
    struct Signals;
    std::unique_ptr<Signals> m_signals;
};

// An explicit subset of one source's activities: members enter only through insert() and leave through
// remove() or when the source drops them, so the view never holds an activity its source no longer has.
template <class Source> class ExplicitActivityView : public ActivitySource {
public:
    using Members = std::unordered_set<Activity const*>;

    explicit ExplicitActivityView(std::weak_ptr<Source> const& source);
    ~ExplicitActivityView() override;

    std::size_t activityCount() const override { return m_members.size(); }

    void insert(Activity const* activity);
    void remove(Activity const* activity);
    // Drops every member at once and announces one reload, not one removal per member.
    void clear();
    bool contains(Activity const* activity) const { return m_members.count(activity) != 0; }
    Members const& members() const { return m_members; }
    std::weak_ptr<Source> const& source() const { return m_source; }

    virtual void handleSourceReload();
    virtual void handleSourceAdded(Activity const* activity, Activity const* second);
    virtual void handleSourceRemoved(Activity const* activity);

private:
    std::weak_ptr<Source> m_source;
    Members m_members;
    boost::signals2::connection m_reloadConnection;
    boost::signals2::connection m_addedConnection;
    boost::signals2::connection m_removedConnection;
};

class ActivityManager;
extern template class ExplicitActivityView<ActivityManager>;
