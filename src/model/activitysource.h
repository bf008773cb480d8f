#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/trackable.hpp>

#include "model/activitynodepool.h"

class Activity;

// The activities one operation takes out of a source, in the order it took them, told to the listeners in
// one notice. The look-ups build their index once, on first use, for every listener of the notice.
class RemovedActivities {
public:
    explicit RemovedActivities(std::vector<Activity const*> activities);

    std::vector<Activity const*> const& activities() const { return m_activities; }
    std::size_t size() const { return m_activities.size(); }
    bool contains(Activity const* activity) const { return position(activity) != m_activities.size(); }
    // The activity's place in the notice; size() when it is not in it.
    std::size_t position(Activity const* activity) const;

private:
    std::vector<Activity const*> m_activities;
    mutable std::unordered_map<Activity const*, std::size_t> m_positions;
};

// A set of activities that tells its listeners when the set changes: the activity manager (all activities
// of a storepoint), cost accounts and view selections.
class ActivitySource : public boost::signals2::trackable {
public:
    using ReloadSlot = boost::function<void()>;
    using AddedSlot = boost::function<void(Activity const*, Activity const*)>;
    using RemovedSlot = boost::function<void(Activity const*)>;
    using RemovedManySlot = boost::function<void(RemovedActivities const&)>;

    ActivitySource();
    ActivitySource(ActivitySource const&) = delete;
    ActivitySource& operator=(ActivitySource const&) = delete;
    virtual ~ActivitySource();

    virtual std::size_t activityCount() const = 0;
    virtual bool empty() const { return activityCount() == 0; }

    // Slots run in connection order, synchronously inside the operation that emits.
    boost::signals2::connection subscribeToReload(ReloadSlot const& slot);
    boost::signals2::connection subscribeToAdded(AddedSlot const& slot);
    // Called once per removed activity, also for each activity of a removal of many.
    boost::signals2::connection subscribeToRemoved(RemovedSlot const& slot);
    // Called once per removal with all it removed, also for a removal of one.
    boost::signals2::connection subscribeToRemovedMany(RemovedManySlot const& slot);

protected:
    // For a derived set that reacts to its own changes: these slots run after every other subscriber's, so
    // that what they announce in turn reaches the subscribers after the change itself.
    boost::signals2::connection subscribeToOwnReload(ReloadSlot const& slot);
    boost::signals2::connection subscribeToOwnAdded(AddedSlot const& slot);
    boost::signals2::connection subscribeToOwnRemoved(RemovedSlot const& slot);
    boost::signals2::connection subscribeToOwnRemovedMany(RemovedManySlot const& slot);

    void emitReload();
    // The second activity is always null.
    void emitAdded(Activity const* activity);
    // The listeners of single removals hear first, one activity at a time, then those of removals of many.
    void emitRemoved(Activity const* activity);
    void emitRemoved(RemovedActivities const& activities);

private:
    struct Signals;
    std::unique_ptr<Signals> m_signals;
};

// An explicit subset of one source's activities: members enter only through insert() and leave through
// remove() or when the source drops them, so the view never holds an activity its source no longer has.
template <class Source> class ExplicitActivityView : public ActivitySource {
public:
    // Members are walked in the order of the hash set. Its nodes come from the view's own pool: a selection
    // cleared and filled again over a long table reuses them instead of freeing and allocating each.
    using Members = std::unordered_set<Activity const*, std::hash<Activity const*>, std::equal_to<Activity const*>,
                                       ActivityNodeAllocator<Activity const*>>;

    explicit ExplicitActivityView(std::weak_ptr<Source> const& source);
    ~ExplicitActivityView() override;

    std::size_t activityCount() const override { return m_members.size(); }

    void insert(Activity const* activity);
    // Inserts those of the activities the source holds, in one notice: a reload when more than one joined.
    // An empty view takes the first of them as a single insertion, so that it hears what a lone insert tells.
    void insert(std::vector<Activity const*> const& activities);
    void remove(Activity const* activity);
    // Drops those of the activities it holds and announces them in one removal.
    void remove(RemovedActivities const& activities);
    // Drops every member at once and announces one reload, not one removal per member.
    void clear();
    bool contains(Activity const* activity) const { return m_members.count(activity) != 0; }
    Members const& members() const { return m_members; }
    std::weak_ptr<Source> const& source() const { return m_source; }

    virtual void handleSourceReload();
    virtual void handleSourceRemoved(Activity const* activity);
    virtual void handleSourceRemovedMany(RemovedActivities const& activities);

private:
    std::weak_ptr<Source> m_source;
    // Before the members, which give their nodes back to it when they go.
    ActivityNodePool m_pool;
    Members m_members;
    boost::signals2::connection m_reloadConnection;
    boost::signals2::connection m_removedConnection;
};

class ActivityManager;
extern template class ExplicitActivityView<ActivityManager>;
