#include "model/activitysource.h"

#include <boost/signals2/signal.hpp>

#include "model/activitymanager.h"

struct ActivitySource::Signals {
    boost::signals2::signal<void()> reload;
    boost::signals2::signal<void(Activity const*, Activity const*)> added;
    boost::signals2::signal<void(Activity const*)> removed;
};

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

void ActivitySource::emitReload()
{
    m_signals->reload();
}

void ActivitySource::emitAdded(Activity const* activity)
{
    m_signals->added(activity, nullptr);
}

void ActivitySource::emitRemoved(Activity const* activity)
{
    m_signals->removed(activity);
}

template <class Source>
ExplicitActivityView<Source>::ExplicitActivityView(std::weak_ptr<Source> const& source) : m_source(source)
{
    std::shared_ptr<Source> const locked = m_source.lock();
    if (!locked)
        return;
    // Through the virtual handlers, so that a derived view's reactions are reached.
    m_reloadConnection = locked->subscribeToReload([this] { handleSourceReload(); });
    m_addedConnection = locked->subscribeToAdded(
        [this](Activity const* activity, Activity const* second) { handleSourceAdded(activity, second); });
    m_removedConnection =
        locked->subscribeToRemoved([this](Activity const* activity) { handleSourceRemoved(activity); });
}

template <class Source> ExplicitActivityView<Source>::~ExplicitActivityView()
{
    m_reloadConnection.disconnect();
    m_addedConnection.disconnect();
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

template <class Source> void ExplicitActivityView<Source>::remove(Activity const* activity)
{
    if (m_members.erase(activity) != 0)
        emitRemoved(activity);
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

template <class Source> void ExplicitActivityView<Source>::handleSourceAdded(Activity const*, Activity const*)
{
    // An explicit view takes new activities only through insert().
}

template <class Source> void ExplicitActivityView<Source>::handleSourceRemoved(Activity const* activity)
{
    remove(activity);
}

template class ExplicitActivityView<ActivityManager>;
