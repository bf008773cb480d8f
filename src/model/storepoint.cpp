/*
 * Keeps one version of a schedule together with its identity and dates, and derives further
 * versions from it. Branching and cloning both construct a new object, set its identity and then
 * fill it through the same copying step; they differ in which identity they give it. The data
 * dates are cut to midnight when set, which the update-range test relies on when it compares whole
 * days. New activity IDs are worked out from the IDs already in a schedule and this version's
 * numbering step.
 */
#include "model/storepoint.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/uuid/nil_generator.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activityidcomponents.h"
#include "model/activityidorder.h"
#include "model/activitymanager.h"
#include "model/common.h"
#include "model/projectaccess.h"

namespace pt = boost::posix_time;

namespace {

pt::ptime dayOf(pt::ptime const& time)
{
    return time.is_special() ? time : pt::ptime(time.date());
}

// Drops the fraction of a second, so 09:15:42.7 becomes 09:15:42. A special time has no usable
// hours and minutes to rebuild from and is passed on as it is.
pt::ptime nowToTheSecond()
{
    pt::ptime const now = schedule::now();
    if (now.is_special())
        return now;
    pt::time_duration const time = now.time_of_day();
    return pt::ptime(now.date(), pt::time_duration(time.hours(), time.minutes(), time.seconds()));
}

} // namespace

// The proposed date is copied from m_dataDate, which works because m_dataDate is declared first in
// the class and so is initialised first.
Storepoint::Storepoint(wxString const& name, ProjectAccess* project, bool standardCalendars)
    : m_projectManager(project), m_name(name), m_uuid(randomUuid()), m_parentUuid(boost::uuids::nil_uuid()),
      m_creationTime(nowToTheSecond()),
      m_activityManager(std::make_shared<ActivityManager>(project ? project->baseUnit() : schedule::Days)),
      m_dataDate(pt::ptime(schedule::today())), m_proposedDataDate(m_dataDate)
{
    m_activityManager->setProjectStart(pt::ptime(schedule::today()));
    if (standardCalendars) {
        for (auto const& calendar : ActivityManager::standardCalendars())
            m_activityManager->addCalendar(calendar);
    }
}

bool Storepoint::setIDIncrement(int increment)
{
    m_idIncrement = increment;
    return true;
}

void Storepoint::setDataDate(pt::ptime const& date)
{
    m_dataDate = dayOf(date);
}

void Storepoint::setProposedDataDate(pt::ptime const& date)
{
    m_proposedDataDate = dayOf(date);
}

void Storepoint::setProjectStart(pt::ptime const& start)
{
    m_activityManager->setProjectStart(start);
}

pt::ptime const& Storepoint::getProjectStart() const
{
    return m_activityManager->getProjectStart();
}

// Assigns the manager's contents, not the pointer, since a shared pointer would make edits in one
// version show up in the other. Name, uuids and creation time are left to the caller.
void Storepoint::copyVersionFrom(Storepoint const& other)
{
    // The copy's schedule counts in days until the assignment brings over the source's unit.
    m_activityManager = std::make_shared<ActivityManager>(schedule::Days);
    *m_activityManager = *other.m_activityManager;
    m_idIncrement = other.m_idIncrement;
    m_dataDate = other.m_dataDate;
    m_proposedDataDate = other.m_proposedDataDate;
    m_metadata = other.m_metadata;
}

std::shared_ptr<Storepoint> Storepoint::branch(wxString const& name) const
{
    // No standard calendars are asked for, because copyVersionFrom replaces the manager they would
    // be added to.
    auto result = std::make_shared<Storepoint>(name, m_projectManager, false);
    result->m_uuid = randomUuid();
    result->m_parentUuid = m_uuid;
    result->copyVersionFrom(*this);
    return result;
}

std::shared_ptr<Storepoint> Storepoint::clone() const
{
    // The constructor hands out a fresh uuid, a nil parent and the current time, so all three must
    // be overwritten to keep the identity.
    auto result = std::make_shared<Storepoint>(m_name, m_projectManager, false);
    result->m_uuid = m_uuid;
    result->m_parentUuid = m_parentUuid;
    result->m_creationTime = m_creationTime;
    result->copyVersionFrom(*this);
    return result;
}

bool Storepoint::hasMetadata(std::string const& key) const
{
    return m_metadata.count(key) != 0;
}

// An unknown key is inserted with an empty value, after which hasMetadata answers true for it. The
// const overload is the one that throws.
boost::any& Storepoint::metadata(std::string const& key)
{
    return m_metadata[key];
}

boost::any const& Storepoint::metadata(std::string const& key) const
{
    auto const found = m_metadata.find(key);
    if (found == m_metadata.end()) {
        LOG(ERROR) << "Invalid storepoint metadata key";
        throw std::runtime_error("invalid metadata key");
    }
    return found->second;
}

wxString Storepoint::getNewActivityIdAfterId(wxString const& id) const
{
    // Callers number activities of the storepoint the active layout shows, which is this one; without a
    // project this one is the only candidate.
    Storepoint const* shown = m_projectManager ? m_projectManager->activeLayoutStorepoint() : nullptr;
    // The IDs may come from the shown storepoint, but the step used at the end is this one's.
    ActivityManager const& manager = *(shown ? shown : this)->m_activityManager;

    std::vector<std::pair<ActivityIdComponents, Activity const*>> sorted;
    sorted.reserve(manager.getActivityCount());
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        sorted.emplace_back(ActivityIdComponents::split((*it)->getId()), *it);
    // This return also protects std::prev below, which needs at least one element.
    if (sorted.empty())
        return "10";
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });

    // An id that is not found counts as the last one. With 10, 20 and 30, the id "10" stops at the
    // first entry, while "30" and "99" both leave `after` at 30; the loop can therefore skip the
    // last entry.
    auto const last = std::prev(sorted.end());
    auto after = last;
    for (auto it = sorted.begin(); it != last; ++it) {
        if (it->second->getId() == id) {
            after = it;
            break;
        }
    }
    return ActivityIdOrder::newIdFrom(after, last, m_idIncrement);
}

wxString Storepoint::getNewActivityIdWithId(ActivityIdComponents const& pattern, unsigned base,
                                            unsigned increment, unsigned offset,
                                            std::unordered_set<unsigned> const& usedNumbers) const
{
    if (increment == 0)
        increment = static_cast<unsigned>(m_idIncrement);
    // Looks for a free ID in this storepoint's own schedule, whatever layout is active. A base of
    // 100 with an offset of 20 starts at 120.
    return m_activityManager->getNewId(pattern, base + offset, increment, usedNumbers);
}

bool Storepoint::isInUpdateRange(Activity const* activity) const
{
    pt::ptime const& d = m_dataDate;
    pt::ptime const& p = m_proposedDataDate;
    pt::ptime const& s = activity->getCurrentStart();
    pt::ptime const& l = activity->getCurrentLast();
    // The activity ends after the data date. With a data date of day 10 and a proposed one of day
    // 20, days 12 to 30 count by their start, 5 to 15 by their end, and 5 to 30 because they span
    // the period; 25 to 30 start too late.
    if (d < l) {
        if ((d <= s && s <= p) || (d <= l && l <= p))
            return true;
        if (s > d)
            return false;
        return l >= p;
    }
    // The activity was due to end by the data date. It counts while it has not started or is still
    // running, and drops out once it has an actual finish.
    if (activity->hasActualStart())
        return !activity->hasActualFinish();
    return true;
}

bool storepoint_name_less(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b)
{
    return a->name().compare(b->name()) < 0;
}

// Versions with the same data day are equal here, so their relative order is up to the sort that
// uses this.
bool storepoint_data_date_less(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b)
{
    return a->dataDate() < b->dataDate();
}

bool storepoint_creation_time_less(std::shared_ptr<Storepoint> const& a, std::shared_ptr<Storepoint> const& b)
{
    return a->creationTime() < b->creationTime();
}
