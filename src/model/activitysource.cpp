#include "model/activitysource.h"

#include <algorithm>
#include <cstdint>

#include <boost/signals2/signal.hpp>

#include "model/activityaddressset.h"
#include "model/activitymanager.h"

struct ActivitySource::Signals {
    boost::signals2::signal<void()> reload;
    boost::signals2::signal<void(Activity const*, Activity const*)> added;
    boost::signals2::signal<void(Activity const*)> removed;
    boost::signals2::signal<void(RemovedActivities const&)> removedMany;
};

RemovedActivities::RemovedActivities(std::vector<Activity const*> activities) : m_activities(std::move(activities))
{
}

std::size_t RemovedActivities::position(Activity const* activity) const
{
    // A short notice is searched in place: a removal of one must not build an index.
    constexpr std::size_t kSearchedInPlace = 16;
    if (m_activities.size() <= kSearchedInPlace)
        return static_cast<std::size_t>(std::find(m_activities.begin(), m_activities.end(), activity) -
                                        m_activities.begin());
    if (m_positions.empty()) {
        m_positions.reserve(m_activities.size());
        for (std::size_t n = 0; n < m_activities.size(); ++n)
            m_positions.emplace(m_activities[n], n);
    }
    auto const found = m_positions.find(activity);
    return found != m_positions.end() ? found->second : m_activities.size();
}

ActivitySource::ActivitySource() : m_signals(new Signals) {}

ActivitySource::~ActivitySource() = default;

namespace {

// Subscribers are called group by group: everyone's first, the set's own reactions last.
constexpr int kSubscribers = 0;
constexpr int kOwnReactions = 1;

} // namespace

boost::signals2::connection ActivitySource::subscribeToReload(ReloadSlot const& slot)
{
    return m_signals->reload.connect(kSubscribers, slot);
}

boost::signals2::connection ActivitySource::subscribeToAdded(AddedSlot const& slot)
{
    return m_signals->added.connect(kSubscribers, slot);
}

boost::signals2::connection ActivitySource::subscribeToRemoved(RemovedSlot const& slot)
{
    return m_signals->removed.connect(kSubscribers, slot);
}

boost::signals2::connection ActivitySource::subscribeToRemovedMany(RemovedManySlot const& slot)
{
    return m_signals->removedMany.connect(kSubscribers, slot);
}

boost::signals2::connection ActivitySource::subscribeToOwnReload(ReloadSlot const& slot)
{
    return m_signals->reload.connect(kOwnReactions, slot);
}

boost::signals2::connection ActivitySource::subscribeToOwnAdded(AddedSlot const& slot)
{
    return m_signals->added.connect(kOwnReactions, slot);
}

boost::signals2::connection ActivitySource::subscribeToOwnRemoved(RemovedSlot const& slot)
{
    return m_signals->removed.connect(kOwnReactions, slot);
}

boost::signals2::connection ActivitySource::subscribeToOwnRemovedMany(RemovedManySlot const& slot)
{
    return m_signals->removedMany.connect(kOwnReactions, slot);
}

void ActivitySource::emitReload()
{
    m_signals->reload();
}

void ActivitySource::emitAdded(Activity const* activity)
{
    // Most sources have no listener of additions; a call of an empty signal still takes its lock and copies
    // its slot list, once per activity of a big undo or read.
    if (!m_signals->added.empty())
        m_signals->added(activity, nullptr);
}

void ActivitySource::emitRemoved(Activity const* activity)
{
    m_signals->removed(activity);
    if (!m_signals->removedMany.empty())
        m_signals->removedMany(RemovedActivities({activity}));
}

void ActivitySource::emitRemoved(RemovedActivities const& activities)
{
    if (activities.size() == 0)
        return;
    if (!m_signals->removed.empty()) {
        for (Activity const* activity : activities.activities())
            m_signals->removed(activity);
    }
    m_signals->removedMany(activities);
}

template <class Source>
ExplicitActivityView<Source>::ExplicitActivityView(std::weak_ptr<Source> const& source)
    : m_source(source), m_members(ActivityNodeAllocator<Activity const*>(&m_pool))
{
    std::shared_ptr<Source> const locked = m_source.lock();
    if (!locked)
        return;
    // Through the virtual handlers, so that a derived view's reactions are reached. Additions to the source
    // are not listened to: a new activity joins no explicit view by itself, and a schedule that takes back a
    // hundred thousand activities must not call every cost account and selection for each.
    m_reloadConnection = locked->subscribeToReload([this] { handleSourceReload(); });
    // Removals of one come as notices of one: a view hears each removal once, in one form.
    m_removedConnection = locked->subscribeToRemovedMany(
        [this](RemovedActivities const& activities) { handleSourceRemovedMany(activities); });
}

template <class Source> ExplicitActivityView<Source>::~ExplicitActivityView()
{
    m_reloadConnection.disconnect();
    m_removedConnection.disconnect();
}

template <class Source> void ExplicitActivityView<Source>::insert(Activity const* activity)
{
    std::shared_ptr<Source> const source = m_source.lock();
    if (!source || source->findActivity(activity) == source->activitiesEnd())
        return;
    if (m_members.insert(activity).second)
        emitAdded(activity);
}

template <class Source>
void ExplicitActivityView<Source>::insert(std::vector<Activity const*> const& activities)
{
    std::shared_ptr<Source> const source = m_source.lock();
    if (!source)
        return;
    auto const end = source->activitiesEnd();
    // A batch that covers a good share of the source (a Shift-click over a long table) asks a flat table of
    // the source's addresses, built once, rather than the source's index for every activity.
    constexpr std::size_t kFlatFrom = 256;
    std::unique_ptr<ActivityAddressSet> flat;
    if (activities.size() >= kFlatFrom && activities.size() * 8 >= source->activityCount())
        flat = std::make_unique<ActivityAddressSet>(source->activitiesBegin(), end, source->activityCount());
    // A range of rows mostly follows the source's own order: the one after the last one found is compared
    // first, and only a miss pays for the search of the source's index.
    auto next = end;
    auto held = [&](Activity const* activity) {
        if (flat)
            return flat->contains(activity);
        if (next != end && *next == activity) {
            ++next;
            return true;
        }
        auto const found = source->findActivity(activity);
        if (found == end)
            return false;
        next = found + 1;
        return true;
    };
    auto it = activities.begin();
    if (m_members.empty()) {
        for (; it != activities.end(); ++it) {
            if (held(*it)) {
                m_members.insert(*it);
                emitAdded(*it);
                ++it;
                break;
            }
        }
    }
    m_members.reserve(m_members.size() + static_cast<std::size_t>(activities.end() - it));
    Activity const* single = nullptr;
    std::size_t joined = 0;
    // The flat table's slots are asked for a few activities ahead of their questions.
    constexpr std::ptrdiff_t kAhead = 8;
    for (; it != activities.end(); ++it) {
        if (flat && activities.end() - it > kAhead)
            flat->prefetch(it[kAhead]);
        if (held(*it) && m_members.insert(*it).second) {
            single = *it;
            ++joined;
        }
    }
    if (joined == 1)
        emitAdded(single);
    else if (joined > 1)
        emitReload();
}

template <class Source> void ExplicitActivityView<Source>::remove(Activity const* activity)
{
    if (m_members.erase(activity) != 0)
        emitRemoved(activity);
}

template <class Source> void ExplicitActivityView<Source>::remove(RemovedActivities const& activities)
{
    if (m_members.empty())
        return;
    // A source left empty took every member with it: a view holding as many as the notice lists holds
    // exactly those and passes the notice itself on, with no list of its own to build.
    if (m_members.size() == activities.size()) {
        std::shared_ptr<Source> const source = m_source.lock();
        if (source && source->activitiesBegin() == source->activitiesEnd()) {
            m_members.clear();
            if (activities.size() == 1)
                emitRemoved(activities.activities().front());
            else
                emitRemoved(activities);
            return;
        }
    }
    std::vector<Activity const*> gone;
    // A view that holds few of the many a big deletion takes walks its members, looking each up in the
    // notice's index. Others walk the notice: a look-up in a set of some thousand members stays in the cache,
    // while one in the index of a hundred thousand pointers misses it, and the index is not built at all
    // when no view needs it.
    constexpr std::size_t kFewMembers = 64;
    // A handful of members (a selection of a row or two) are searched for in the notice itself, which costs
    // less than building its index.
    constexpr std::size_t kHandful = 8;
    std::vector<Activity const*> const& listed = activities.activities();
    auto placeOf = [&activities, &listed, few = m_members.size() <= kHandful](Activity const* member) {
        if (few)
            return static_cast<std::size_t>(std::find(listed.begin(), listed.end(), member) - listed.begin());
        return activities.position(member);
    };
    if (m_members.size() * kFewMembers < activities.size()) {
        // Each member's place in the notice is looked up once, not again at every comparison of the sort.
        std::vector<std::pair<std::size_t, Activity const*>> placed;
        for (auto it = m_members.begin(); it != m_members.end();) {
            std::size_t const position = placeOf(*it);
            if (position != activities.size()) {
                placed.emplace_back(position, *it);
                it = m_members.erase(it);
            } else {
                ++it;
            }
        }
        // Announced in the notice's order, not the order of the set.
        std::sort(placed.begin(), placed.end());
        gone.reserve(placed.size());
        for (auto const& entry : placed)
            gone.push_back(entry.second);
    } else {
        gone.reserve(std::min(m_members.size(), activities.size()));
        for (Activity const* activity : listed) {
            if (m_members.erase(activity) != 0) {
                gone.push_back(activity);
                if (m_members.empty())
                    break;
            }
        }
    }
    if (gone.size() == 1)
        emitRemoved(gone.front());
    else if (!gone.empty())
        emitRemoved(RemovedActivities(std::move(gone)));
}

template <class Source> void ExplicitActivityView<Source>::clear()
{
    m_members.clear();
    emitReload();
}

template <class Source> void ExplicitActivityView<Source>::handleSourceReload()
{
    std::shared_ptr<Source> const source = m_source.lock();
    for (auto it = m_members.begin(); it != m_members.end();) {
        if (!source || source->findActivity(*it) == source->activitiesEnd())
            it = m_members.erase(it);
        else
            ++it;
    }
    emitReload();
}

template <class Source> void ExplicitActivityView<Source>::handleSourceRemoved(Activity const* activity)
{
    remove(activity);
}

template <class Source>
void ExplicitActivityView<Source>::handleSourceRemovedMany(RemovedActivities const& activities)
{
    if (activities.size() == 1)
        handleSourceRemoved(activities.activities().front());
    else
        remove(activities);
}

template class ExplicitActivityView<ActivityManager>;
