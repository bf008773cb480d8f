/*
 * Holds the activities of one schedule and keeps everything that refers to them in step: places,
 * ID and uuid indexes, links, calendars, codes, resource assignments, cost accounts, checker
 * findings and cached date extremes. The manager owns the activities through raw pointers in one
 * vector whose order changes on removal, and the indexes lead back into it. A link is stored by
 * value at both of its ends, and creation from single calls, batches and copies ends up in relate.
 * Removal undoes the references first, the indexes next, and tells listeners while the activity
 * can still be read. Batch methods do the same work as the single ones but group the index passes
 * and notices.
 */
#include "model/activitymanager.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitycode.h"
#include "model/schedulescratch.h"
#include "model/costaccount.h"
#include "model/resources.h"

namespace pt = boost::posix_time;

namespace {

// Each relationship type is one bit, placed by its enum value, so a set of allowed types fits in
// one unsigned and is tested with 1u << type.
constexpr unsigned kSS = 1u << Relationship::StartToStart;
constexpr unsigned kSF = 1u << Relationship::StartToFinish;
constexpr unsigned kFS = 1u << Relationship::FinishToStart;
constexpr unsigned kFF = 1u << Relationship::FinishToFinish;

// Must hold before a type is used as a shift count or as an index into the fallback table; a value
// outside the range would make either one undefined.
bool isValidType(Relationship::Type type)
{
    return type >= Relationship::StartToStart && type <= Relationship::FinishToFinish;
}

std::string latin1(wxString const& text)
{
    // When the text cannot be converted the buffer has no data, and building a std::string from a
    // null pointer is undefined, so the answer is then an empty string.
    wxCharBuffer const buffer = text.mb_str(wxConvISO8859_1);
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

std::string utf8(wxString const& text)
{
    return text.utf8_string();
}

// Tells each cost account of its own leaving members, in one notice per account and in the order of the
// whole removal. Told only the whole removal, every account searches all of it for its members: deleting
// every activity made each account walk the entire list. A member the account's uuid does not lead to is
// left to the whole removal's notice, which the accounts hear afterwards as before.
void tellCostAccounts(std::shared_ptr<CostAccount> const& root, std::vector<Activity const*> const& leaving)
{
    if (!root)
        return;
    // One entry per distinct uuid met, with the account it leads to, which may be null. shareOf
    // keeps an entry's index rather than its address because the vector moves its entries as it
    // grows.
    std::vector<std::pair<std::shared_ptr<CostAccount>, std::vector<Activity const*>>> shares;
    std::unordered_map<boost::uuids::uuid, std::size_t, boost::hash<boost::uuids::uuid>> shareOf;
    // Neighbours mostly share an account: the last one found answers before the map is asked.
    std::size_t last = 0;
    // Points at the uuid inside an activity of the list, which stays put because nothing is
    // changed or removed until the counting is over.
    boost::uuids::uuid const* lastUuid = nullptr;
    // Each activity's share, counted first so that every share's list is made at its size at once.
    constexpr std::size_t kNone = ~std::size_t(0);
    // Runs parallel to leaving. With members of accounts A, A, B, A the shares are [A, B], this
    // list is 0, 0, 1, 0 and counts is 3, 1.
    std::vector<std::size_t> shareOfActivity;
    shareOfActivity.reserve(leaving.size());
    std::vector<std::size_t> counts;
    constexpr std::size_t kAhead = 16;
    for (std::size_t n = 0; n < leaving.size(); ++n) {
        Activity const* const activity = leaving[n];
        // The accounts of the activities a few on are read meanwhile, each a cache miss of its own.
        if (n + kAhead < leaving.size())
            __builtin_prefetch(&leaving[n + kAhead]->getCostAccount());
        boost::uuids::uuid const& uuid = activity->getCostAccount();
        if (lastUuid == nullptr || *lastUuid != uuid) {
            // shares.size() is the index the new entry will get, so the entry has to be appended
            // right after a successful insertion, together with its count, to keep the three
            // containers aligned.
            auto const entry = shareOf.try_emplace(uuid, shares.size());
            if (entry.second) {
                shares.emplace_back(root->findAccount(uuid), std::vector<Activity const*>());
                counts.push_back(0);
            }
            last = entry.first->second;
            lastUuid = &uuid;
        }
        auto const& share = shares[last];
        // Both tests are needed: the uuid may lead to no account, and an account that is found may
        // not list the activity.
        bool const member = share.first && share.first->contains(activity);
        shareOfActivity.push_back(member ? last : kNone);
        if (member)
            ++counts[last];
    }
    for (std::size_t n = 0; n < shares.size(); ++n)
        shares[n].second.reserve(counts[n]);
    for (std::size_t n = 0; n < leaving.size(); ++n) {
        if (shareOfActivity[n] != kNone)
            shares[shareOfActivity[n]].second.push_back(leaving[n]);
    }
    // An entry without an account has counted no members, so the test for an empty list also keeps
    // a null account from being called.
    for (auto& share : shares) {
        if (!share.second.empty())
            share.first->remove(RemovedActivities(std::move(share.second)));
    }
}

} // namespace

// The predecessor decides which of its ends a link may leave from and the successor which end it
// may enter. A start milestone offers only its start and a finish milestone only its finish, so
// start milestone to finish milestone leaves just start-to-finish. Flags and hammocks allow
// nothing as predecessor, but as successor they are treated like an ordinary activity.
unsigned possibleRelationshipTypes(Activity::Type predecessor, Activity::Type successor)
{
    switch (predecessor) {
    case Activity::StartFlag:
    case Activity::FinishFlag:
    case Activity::Hammock:
        return 0;
    case Activity::StartMilestone:
        return successor == Activity::StartMilestone    ? kSS
               : successor == Activity::FinishMilestone ? kSF
                                                        : kSS | kSF;
    case Activity::FinishMilestone:
        return successor == Activity::StartMilestone    ? kFS
               : successor == Activity::FinishMilestone ? kFF
                                                        : kFS | kFF;
    // Any other predecessor can be left from its start or its finish, so only the successor
    // narrows the choice here.
    default:
        return successor == Activity::StartMilestone    ? kSS | kFS
               : successor == Activity::FinishMilestone ? kSF | kFF
                                                        : kSS | kSF | kFS | kFF;
    }
}

// Answers the wanted type if the two activities allow it, otherwise the first allowed one from the
// wanted type's row of fallbacks. Finish-to-start wanted from an ordinary activity to a finish
// milestone meets the allowed set SF and FF; its row starts with finish-to-finish, which is the
// answer.
Relationship::Type compatibleRelationshipType(Activity::Type predecessor, Activity::Type successor,
                                              Relationship::Type wanted)
{
    if (!isValidType(wanted))
        return Relationship::NoType;
    unsigned const allowed = possibleRelationshipTypes(predecessor, successor);
    if (allowed & (1u << wanted))
        return wanted;
    // Indexed by the wanted type's enum value: each row leaves out its own type and lists the
    // other three in order of preference. Reordering the enum would silently pair the rows with
    // the wrong types.
    static Relationship::Type const fallbacks[4][3] = {
        {Relationship::FinishToStart, Relationship::StartToFinish, Relationship::FinishToFinish},
        {Relationship::StartToStart, Relationship::FinishToFinish, Relationship::FinishToStart},
        {Relationship::FinishToFinish, Relationship::StartToStart, Relationship::StartToFinish},
        {Relationship::FinishToStart, Relationship::StartToFinish, Relationship::StartToStart},
    };
    for (Relationship::Type const fallback : fallbacks[wanted]) {
        if (allowed & (1u << fallback))
            return fallback;
    }
    // Reached only when nothing at all is allowed, since the wanted type and its row together
    // cover all four types.
    return Relationship::NoType;
}

// ---- Construction and copies

ActivityManager::ActivityManager(schedule::BaseUnit unit)
    : m_baseUnit(unit), m_resourceLibrary(std::make_unique<ResourceLibrary>()),
      m_projectStart(pt::ptime(schedule::today())), m_latestEarlyFinish(pt::not_a_date_time)
{
}

// An ordinary time is cut to midnight of its day, so the 2nd at 14:30 becomes the 2nd at 00:00.
// Special values such as not_a_date_time are stored as they are.
void ActivityManager::setProjectStart(pt::ptime const& start)
{
    m_projectStart = start.is_special() ? start : pt::ptime(start.date());
}

// Frees only what is still in m_activities; activities handed out by deleteActivities have left
// the vector and belong to the caller. No notices go out.
ActivityManager::~ActivityManager()
{
    for (Activity* activity : m_activities)
        delete activity;
}

// Rebuilds the other schedule here rather than copying pointers. Activities come first because
// calendars, links and checker data are all carried over by looking up the activity with the same
// ID, and a link can be made only when both of its ends are present.
ActivityManager& ActivityManager::operator=(ActivityManager const& other)
{
    if (this == &other)
        return *this;
    // Fails before anything is copied when this manager is not shared-owned, instead of half-way through.
    std::shared_ptr<ActivityManager> const self = shared_from_this();

    m_baseUnit = other.m_baseUnit;
    // The copy arrives without links, because indexActivity empties both lists; otherwise it would
    // keep pointing at activities of the other manager.
    for (Activity const* activity : other.m_activities)
        createActivity(*activity);

    // Leads from an activity of the other manager to the one here with the same ID, or to null if
    // there is none; the users below that test for null then leave the item out.
    auto counterpart = [this](Activity const* activity) -> Activity* { return m_byId.find(activity->getId()); };

    std::string const defaultName = other.m_defaultCalendar ? other.m_defaultCalendar->name() : std::string();
    for (CalendarPtr const& calendar : other.m_calendars) {
        // A calendar object of its own, so the two managers do not share one and a change made
        // through one does not show in the other.
        auto const copy = std::make_shared<schedule::Calendar>(*calendar);
        m_calendars.push_back(copy);
        if (other.m_defaultCalendar && calendar->name() == defaultName)
            m_defaultCalendar = copy;
        for (Activity const* assigned : other.assignedActivities(calendar)) {
            // Goes through assignCalendar so that the activity's slot names this manager and the
            // calendar's use is counted here.
            if (Activity* mine = counterpart(assigned))
                assignCalendar(mine, copy);
        }
    }

    for (Activity const* activity : other.m_activities) {
        // Taken by value because both ends are about to be repointed. Walking the successor lists
        // alone meets each link once, and createRelationship fills in both ends.
        for (Relationship relationship : activity->getSuccessors()) {
            relationship.m_predecessor = counterpart(relationship.m_predecessor);
            relationship.m_successor = counterpart(relationship.m_successor);
            // No loop check: the links are reproduced as the other manager holds them, even if
            // they already contain a loop.
            createRelationship(relationship, false);
        }
    }

    for (auto const& code : other.m_activityCodes)
        m_activityCodes.push_back(std::make_shared<ActivityCode>(*code));

    *m_resourceLibrary = *other.m_resourceLibrary;
    m_resourceLibrary->swapActivities(*this);

    m_userDefinedFields = other.m_userDefinedFields;
    m_codesUserDefinedFields = other.m_codesUserDefinedFields;
    m_codeValuesUserDefinedFields = other.m_codeValuesUserDefinedFields;
    m_scheduleProjects = other.m_scheduleProjects;
    m_projectStart = other.m_projectStart;
    m_latestEarlyFinish = other.m_latestEarlyFinish;
    m_rootCostAccount = other.m_rootCostAccount ? other.m_rootCostAccount->clone(self) : nullptr;
    m_forwardComplexity = other.m_forwardComplexity;
    m_backwardComplexity = other.m_backwardComplexity;

    // Findings and explanations are keyed by pointer, so each one is translated to the activity
    // here.
    for (int type = 0; type < 8; ++type) {
        for (Activity const* activity : other.m_checkerFindings[type]) {
            if (Activity* mine = counterpart(activity))
                m_checkerFindings[type].push_back(mine);
        }
        for (auto const& entry : other.m_explanations[type]) {
            if (Activity* mine = counterpart(entry.first))
                m_explanations[type][mine] = entry.second;
        }
    }
    m_percentCritical = other.m_percentCritical;
    // Rows of this table are looked up by activity ID, not by pointer, and the copies have the
    // same IDs, so it needs no translation.
    m_codeAssignments = other.m_codeAssignments;
    return *this;
}

// ---- Indexes

void ActivityManager::eraseIndexed(Activity* activity)
{
    // The last activity moves into the freed place, which avoids shifting all those behind it but
    // changes the order. Removing B from [A, B, C, D] leaves [A, D, C], with D now at place 1. An
    // activity that is not held changes nothing.
    std::size_t const index = m_position.find(activity);
    if (index == activityindex::Places::kNone)
        return;
    m_position.erase(activity);
    ++m_structureVersion;
    Activity* const last = m_activities.back();
    m_activities.pop_back();
    // If the leaving activity was itself the last, its slot is already gone; writing to it would
    // go past the end and enter the activity in m_position again.
    if (last != activity) {
        m_activities[index] = last;
        m_position.set(last, index);
    }
    // Both entries have to go while the activity still carries the ID and uuid it was indexed
    // under.
    m_byId.erase(activity);
    m_byUuid.erase(activity);
}

// Turns a const pointer from outside into the manager's own mutable one without a cast. Null means
// that this manager does not hold the activity, which callers use as their membership test.
Activity* ActivityManager::mutableActivity(Activity const* activity) const
{
    std::size_t const index = m_position.find(activity);
    return index == activityindex::Places::kNone ? nullptr : m_activities[index];
}

// The iterator points into m_activities, so adding or removing an activity can invalidate it.
ActivityManager::const_iterator ActivityManager::findActivity(Activity const* activity) const
{
    std::size_t const index = m_position.find(activity);
    if (index == activityindex::Places::kNone)
        return m_activities.end();
    return m_activities.begin() + static_cast<std::ptrdiff_t>(index);
}

// Widens the cached extremes by one activity. While they are stale nothing is done, since the
// coming recount reads every activity anyway.
void ActivityManager::pushDates(Activity const* activity)
{
    if (m_extentsStale)
        return;
    // Only real dates are ordered; an activity without current dates takes no part in the extremes.
    pt::ptime const& start = activity->getCurrentStart();
    // An extreme that is not set yet takes the first real date whatever it is; comparing with
    // not_a_date_time would not let it in.
    if (!start.is_not_a_date_time() && (m_earliestStart.is_not_a_date_time() || start < m_earliestStart))
        m_earliestStart = start;
    pt::ptime const finish = activity->getCurrentFinish();
    if (!finish.is_not_a_date_time() && (m_latestFinish.is_not_a_date_time() || m_latestFinish < finish))
        m_latestFinish = finish;
}

// Taking away a date that lies inside the range leaves the extremes right. Only a date equal to
// one of them raises doubt, because another activity may or may not share it, and that is settled
// by a recount at the next read. The activity must still have the dates it was counted with.
void ActivityManager::popDates(Activity const* activity)
{
    if (m_extentsStale)
        return;
    pt::ptime const& start = activity->getCurrentStart();
    pt::ptime const finish = activity->getCurrentFinish();
    if ((!start.is_not_a_date_time() && start == m_earliestStart) ||
        (!finish.is_not_a_date_time() && finish == m_latestFinish))
        m_extentsStale = true;
}

// Works from const getters on cached values only. The stale flag has to be cleared before the
// loop, because pushDates returns at once while it is set and the extremes would stay empty.
void ActivityManager::recountExtents() const
{
    m_earliestStart = pt::ptime(pt::not_a_date_time);
    m_latestFinish = pt::ptime(pt::not_a_date_time);
    m_extentsStale = false;
    for (Activity const* activity : m_activities)
        const_cast<ActivityManager*>(this)->pushDates(activity);
}

void ActivityManager::updateDateHeaps(Activity const*)
{
    // The activity's previous dates are gone: recount on the next read.
    m_extentsStale = true;
}

// Without any start date, as in an empty schedule, the project start stands in.
pt::ptime ActivityManager::getEarliestDate() const
{
    if (m_extentsStale)
        recountExtents();
    return m_earliestStart.is_not_a_date_time() ? m_projectStart : m_earliestStart;
}

// Falls back to the project start as well, so a schedule without dates reports the same day for
// its earliest and latest date.
pt::ptime ActivityManager::getLatestDate() const
{
    if (m_extentsStale)
        recountExtents();
    return m_latestFinish.is_not_a_date_time() ? m_projectStart : m_latestFinish;
}

// ---- Activities

Activity* ActivityManager::createActivity(Activity const& values)
{
    // The copy has the ID and uuid of the given values, so values of an activity already held here
    // are refused. A refused copy stays with this pointer and is destroyed on return.
    auto copy = std::make_unique<Activity>(values);
    return createActivity(copy);
}

// Does the part of creation that single and batch calls share: it indexes the activity, settles
// its cost account and widens the dates. It neither inserts into the account nor sends a notice;
// account tells the caller where to insert, and is null if there are no accounts. Ownership passes
// to the manager only on success; on a null answer owned still holds the activity.
Activity* ActivityManager::indexActivity(std::unique_ptr<Activity>& owned, std::shared_ptr<CostAccount>& account)
{
    // Batch callers pass the same variable for each activity, so the previous one's account must
    // not remain in it.
    account.reset();
    if (!owned)
        return nullptr;
    Activity* const activity = owned.get();
    // One search of each index both refuses a taken ID or uuid and makes the new activity's entry: an import
    // creates every activity of a file through here.
    if (!m_byId.insert(activity))
        return nullptr;
    if (!m_byUuid.insert(activity)) {
        // Takes back the entry just made for the ID; left behind, it would lead to an activity
        // that the manager does not own and the caller may destroy.
        m_byId.erase(activity);
        LOG(ERROR) << "Attempt to create activity '" << utf8(activity->getId()) << "' with the uuid "
                   << boost::uuids::to_string(activity->getUuid()) << " of another activity";
        return nullptr;
    }
    // Growing an index can throw. All three are then undone, and since owned has not been released
    // yet, the caller's pointer still frees the activity. The place recorded is the current size,
    // which is the slot push_back fills next.
    try {
        m_position.set(activity, m_activities.size());
        m_activities.push_back(activity);
        ++m_structureVersion;
    } catch (...) {
        m_byId.erase(activity);
        m_byUuid.erase(activity);
        m_position.erase(activity);
        throw;
    }
    owned.release();
    // Links are made through the manager, between activities it holds: like a copy, the activity starts
    // without any.
    activity->predecessors().clear();
    activity->successors().clear();

    if (activity->getCostAccount().is_nil())
        activity->assignCostAccount(m_rootCostAccount);
    // A uuid that no account of this tree answers to is replaced by the root's, so the activity
    // does not go on naming an account that cannot be found.
    if (m_rootCostAccount) {
        account = m_rootCostAccount->findAccount(activity->getCostAccount());
        if (!account) {
            activity->assignCostAccount(m_rootCostAccount);
            account = m_rootCostAccount;
        }
    }
    pushDates(activity);
    return activity;
}

// The account takes the activity in before the notice goes out, so listeners hear of it when its
// membership is already complete.
Activity* ActivityManager::createActivity(std::unique_ptr<Activity>& owned)
{
    std::shared_ptr<CostAccount> account;
    Activity* const activity = indexActivity(owned, account);
    if (activity == nullptr)
        return nullptr;
    if (account)
        account->insert(activity);
    emitAdded(activity);
    return activity;
}

// Answers one entry per given activity, in the same order, with null for a refused one; refused
// activities stay owned by the given vector, while accepted ones leave an empty pointer there.
// Everything is indexed first, then inserted into the accounts, then announced, so the first
// listener already finds the whole batch.
std::vector<Activity const*> ActivityManager::createActivities(std::vector<std::unique_ptr<Activity>>& activities)
{
    std::vector<Activity const*> created;
    created.reserve(activities.size());
    // Each account's new members in the order they were made, the accounts in the order first met: one
    // insertion per account spares a notice and a search of the schedule per activity.
    std::vector<std::pair<std::shared_ptr<CostAccount>, std::vector<Activity const*>>> joining;
    // Leads from an account to its index in joining. A raw pointer serves as key because joining
    // holds a shared pointer to each account and so keeps it alive.
    std::unordered_map<CostAccount const*, std::size_t> accountPlace;
    std::shared_ptr<CostAccount> account;
    // The activities a few on, and half as far their IDs' characters, are fetched meanwhile: each is a cache
    // miss of its own that indexing them one by one would wait for.
    constexpr std::size_t kAhead = 16;
    for (std::size_t n = 0; n < activities.size(); ++n) {
        if (n + kAhead < activities.size() && activities[n + kAhead]) {
            Activity const* const ahead = activities[n + kAhead].get();
            __builtin_prefetch(&ahead->getId());
            __builtin_prefetch(&ahead->getUuid());
            __builtin_prefetch(&ahead->getCostAccount());
            __builtin_prefetch(&ahead->getCurrentStart());
        }
        if (n + kAhead / 2 < activities.size() && activities[n + kAhead / 2])
            __builtin_prefetch(activities[n + kAhead / 2]->getId().wx_str());
        std::unique_ptr<Activity>& owned = activities[n];
        Activity* const activity = indexActivity(owned, account);
        created.push_back(activity);
        if (activity == nullptr || !account)
            continue;
        // Runs of the same account skip the map. With accounts A, B, A, B, the first two open
        // entries 0 and 1, the third finds place 0 through the map and is appended there, and the
        // fourth matches the last entry directly.
        if (joining.empty() || joining.back().first != account) {
            auto const place = accountPlace.try_emplace(account.get(), joining.size());
            if (place.second)
                joining.emplace_back(account, std::vector<Activity const*>());
            // The account was met before but is not the last entry, so the activity goes to the
            // earlier one instead of the push at the end of the loop.
            if (place.first->second != joining.size() - 1) {
                joining[place.first->second].second.push_back(activity);
                continue;
            }
        }
        joining.back().second.push_back(activity);
    }
    for (auto const& entry : joining)
        entry.first->insert(entry.second);
    for (Activity const* activity : created) {
        if (activity != nullptr)
            emitAdded(activity);
    }
    return created;
}

// Only sets memory aside. For the vector, count is the total to be held and not the number to be
// added: with 300 held and 200 to come, 500 is the figure to pass.
void ActivityManager::reserveActivities(std::size_t count)
{
    m_activities.reserve(count);
    m_position.reserve(count);
    m_byId.reserve(count);
    m_byUuid.reserve(count);
    m_codeAssignments.reserveIds(count);
}

// For IDs that are expected to exist, since a miss is logged as an error. A miss gives an empty
// optional, so a pointer that is present is not null.
boost::optional<Activity const*> ActivityManager::getActivityPtr(wxString const& id) const
{
    Activity const* const found = m_byId.find(id);
    if (found == nullptr) {
        LOG(ERROR) << "Invalid Activity requested \"" << utf8(id) << "\" (deleted?)";
        return boost::none;
    }
    return found;
}

boost::optional<Activity const*> ActivityManager::getActivity(boost::uuids::uuid const& uuid) const
{
    Activity const* const found = m_byUuid.find(uuid);
    if (found == nullptr) {
        LOG(ERROR) << "Invalid Activity requested \"" << boost::uuids::to_string(uuid) << "\" (deleted?)";
        return boost::none;
    }
    return found;
}

// Appends to out and keeps what it already holds. The pointers remain the manager's and end with
// the activities.
void ActivityManager::getAllActivities(std::vector<Activity const*>& out) const
{
    out.reserve(out.size() + m_activities.size());
    out.insert(out.end(), m_activities.begin(), m_activities.end());
}

// The clones belong to the caller, who has to delete them; the manager keeps no record of them.
void ActivityManager::getClonedActivities(std::vector<Activity*>& out) const
{
    out.reserve(out.size() + m_activities.size());
    for (Activity const* activity : m_activities)
        out.push_back(new Activity(*activity));
}

// Collects the last number of each ID that matches the pattern, for getNewId to steer around.
// Numbers are added to what out already holds, and equal ones merge.
void ActivityManager::getActivityIdNumbers(std::unordered_set<unsigned>& out,
                                           ActivityIdComponents const& pattern) const
{
    for (Activity const* activity : m_activities) {
        if (activity->getIdComponents().stringMatch(pattern))
            out.insert(activity->getIdComponents().lastNumber());
    }
}

// Empties the schedule with a single reload notice instead of one removal notice per activity.
// Until forgetAllActivities has run, the indexes still point at activities already destroyed, so
// nothing that looks up other activities may be added to the loop.
bool ActivityManager::clearActivities()
{
    for (Activity* activity : m_activities) {
        forgetCheckerData(activity);
        m_resourceLibrary->removeAssignments(activity);
        delete activity;
    }
    forgetAllActivities();
    // The destroyed activities took their calendars with them.
    for (auto& count : m_calendarUseCounts)
        count.second = 0;
    // Views over this manager (cost accounts, selections) drop what they held.
    emitReload();
    return true;
}

// Empties the indexes but destroys nothing: the caller has either deleted the activities or handed
// them on. The retained-logic and ignored links go too because they refer to activities by
// pointer, and with none left the unset extremes are correct, hence not stale.
void ActivityManager::forgetAllActivities()
{
    ++m_structureVersion;
    m_activities.clear();
    m_position.clear();
    m_byId.clear();
    m_byUuid.clear();
    m_earliestStart = pt::ptime(pt::not_a_date_time);
    m_latestFinish = pt::ptime(pt::not_a_date_time);
    m_extentsStale = false;
    m_retainedLogicRelationships.clear();
    m_ignoredRelationships.clear();
}

bool ActivityManager::clearActivityCodes()
{
    m_activityCodes.clear();
    return true;
}

bool ActivityManager::clear()
{
    clearActivities();
    m_activityCodes.clear();
    return true;
}

// Compares by pointer only, and walks every findings list once per call, which is why whole
// removals use the other overload.
void ActivityManager::forgetCheckerData(Activity const* activity)
{
    for (int type = 0; type < 8; ++type) {
        auto& findings = m_checkerFindings[type];
        findings.erase(std::remove(findings.begin(), findings.end(), activity), findings.end());
        m_explanations[type].erase(activity);
    }
}

// One pass per findings list serves the whole removal. With 1000 activities leaving, calling the
// single form for each would walk every list 1000 times.
void ActivityManager::forgetCheckerData(RemovedActivities const& activities)
{
    for (int type = 0; type < 8; ++type) {
        auto& findings = m_checkerFindings[type];
        findings.erase(std::remove_if(findings.begin(), findings.end(),
                                      [&activities](Activity const* found) { return activities.contains(found); }),
                       findings.end());
        if (m_explanations[type].empty())
            continue;
        for (Activity const* activity : activities.activities())
            m_explanations[type].erase(activity);
    }
}

bool ActivityManager::deleteActivity(wxString const& id)
{
    Activity* const activity = m_byId.find(id);
    if (activity == nullptr) {
        LOG(ERROR) << "Attempt to delete an activity not in the ActivityManager.";
        return false;
    }
    // Undoes every reference held in the manager first, so that listeners called below no longer
    // find the activity in the indexes.
    detachActivity(activity);
    forgetCheckerData(activity);
    // Views drop the activity now, while it can still be read.
    emitRemoved(activity);
    // The id parameter may be the activity's own string, as the pointer overload passes it, so it
    // must not be read after this line.
    delete activity;
    return true;
}

// Links have to go before the index entry: deleteRelationship looks up both ends in m_position,
// and for an activity already taken out it would give up and leave its neighbours with links to
// it. Codes are found by ID, so they too go while the activity is intact.
void ActivityManager::detachActivity(Activity* activity)
{
    unassignAllCodes(activity->getId());
    unassignCalendar(activity);
    deleteRelationships(activity);
    m_resourceLibrary->removeAssignments(activity);
    eraseIndexed(activity);
    popDates(activity);
}

// Ownership of the deleted activities passes to the caller, in the order given and each once;
// dropping the result destroys them. Pointers this manager does not hold are passed over without a
// message.
std::vector<std::unique_ptr<Activity>> ActivityManager::deleteActivities(std::vector<Activity const*> const& activities)
{
    std::vector<std::unique_ptr<Activity>> deleted;
    std::vector<Activity const*> announced;
    // Looked up in advance as mutable pointers, because places in m_activities shift as soon as
    // the first activity is erased.
    std::vector<Activity*> held;
    held.reserve(activities.size());
    {
        // A pointer given twice is deleted once, where it was first given: its place in the schedule, found
        // anyway, marks it as met.
        std::vector<bool> met(m_activities.size(), false);
        for (Activity const* activity : activities) {
            std::size_t const index = m_position.find(activity);
            if (index == activityindex::Places::kNone || met[index])
                continue;
            met[index] = true;
            held.push_back(m_activities[index]);
        }
    }
    // Codes and resource assignments first. The code index drops all the leaving IDs in one pass per code
    // value; resource assignments go from the last activity back: their index lists activities in the order
    // they were made, and taking each from the end spares moving up all the others behind it, which made
    // deleting a large part of a schedule take quadratic time.
    {
        std::vector<CodeAssignmentTable::Slot> coded;
        coded.reserve(held.size());
        CodeAssignmentTable::Slot next = 0;
        constexpr std::size_t kAhead = 16;
        for (std::size_t n = 0; n < held.size(); ++n) {
            Activity const* const activity = held[n];
            // The IDs a few activities on are fetched meanwhile, each a cache miss of its own.
            if (n + kAhead < held.size())
                __builtin_prefetch(&held[n + kAhead]->getId());
            if (n + kAhead / 2 < held.size())
                __builtin_prefetch(held[n + kAhead / 2]->getId().wx_str());
            // Rows are mostly found in the order activities were made, by the number after the last one.
            CodeAssignmentTable::Row const* const row = m_codeAssignments.row(activity->getId(), next);
            // After a find, next stands one past the row, so next - 1 is its slot: finding row 7
            // leaves next at 8. Rows without codes need no unassigning.
            if (row != nullptr && !row->empty())
                coded.push_back(next - 1);
        }
        m_codeAssignments.unassignAll(coded);
    }
    // Every activity going: the indexes are emptied at once at the end rather than entry by entry, and the
    // assignments, all of which belong to activities held here, at once too where no one hears them go.
    bool const all = held.size() == m_activities.size();
    // held contains no duplicates, so equal sizes do mean that every activity leaves. The library
    // may decline the bulk removal, and then the loop does it one by one. This has to happen while
    // m_position is still filled, since the test passed in reads it.
    if (!all || !m_resourceLibrary->removeAllAssignmentsOf([this](Activity const* activity) {
            return m_position.find(activity) != activityindex::Places::kNone;
        })) {
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            m_resourceLibrary->removeAssignments(*it);
    }
    // Room is made beforehand so that handing an activity to its new owner cannot fail on growth
    // after it has left the indexes, when nothing else would free it.
    deleted.reserve(held.size());
    announced.reserve(held.size());
    constexpr std::size_t kAhead = 16;
    for (std::size_t n = 0; n < held.size(); ++n) {
        Activity* const activity = held[n];
        // The activities a few on are fetched meanwhile, each a cache miss of its own.
        if (n + kAhead < held.size()) {
            __builtin_prefetch(held[n + kAhead]);
            __builtin_prefetch(&held[n + kAhead]->getSuccessors());
            __builtin_prefetch(&held[n + kAhead]->getPredecessors());
        }
        unassignCalendar(activity);
        if (all) {
            // Every link ends at two deleted activities: each one's lists are simply emptied.
            activity->predecessors().clear();
            activity->successors().clear();
        } else {
            // Same order as in detachActivity, for the same reason: the links need both ends still
            // indexed.
            deleteRelationships(activity);
            eraseIndexed(activity);
            popDates(activity);
        }
        deleted.emplace_back(activity);
        announced.push_back(activity);
    }
    // An empty request on an empty schedule counts as all too, and then leaves at the next test
    // without any notice.
    if (all)
        forgetAllActivities();
    if (announced.empty())
        return deleted;
    // Must come before the next line, which moves the list away and leaves announced without its
    // activities.
    tellCostAccounts(m_rootCostAccount, announced);
    RemovedActivities const removed(std::move(announced));
    forgetCheckerData(removed);
    // One notice for the lot, while every deleted activity can still be read.
    emitRemoved(removed);
    return deleted;
}

// The pointer is looked up before its ID is read, so an activity not held here is refused even if
// one with the same ID is.
bool ActivityManager::deleteActivity(Activity const* activity)
{
    if (activity == nullptr || findActivity(activity) == m_activities.end()) {
        LOG(ERROR) << "Attempt to delete an activity not in the ActivityManager.";
        return false;
    }
    return deleteActivity(activity->getId());
}

// Writes the values into the stored activity, so pointers to it held elsewhere stay good. oldId
// names the activity to change, or is "-1" if the ID stays and the values' own ID finds it. All
// refusals come before the first change, so a false answer leaves the schedule as it was.
bool ActivityManager::setActivity(Activity const& values, wxString const& oldId)
{
    bool const keepsId = oldId == "-1";
    wxString const& lookup = keepsId ? values.getId() : oldId;
    Activity* const stored = m_byId.find(lookup);
    if (stored == nullptr) {
        LOG(ERROR) << "setActivity attempted on activity that could not be found: " << utf8(lookup);
        return false;
    }
    // Renaming A10 to A20 is refused if A20 is held. An unchanged ID is let through, since the
    // lookup would only find the activity itself.
    if (!keepsId && values.getId() != oldId && m_byId.contains(values.getId())) {
        LOG(ERROR) << "setActivity attempted to give activity '" << utf8(oldId) << "' the ID '"
                   << utf8(values.getId()) << "' of another activity";
        return false;
    }
    // Finding the stored activity itself is no clash; only a uuid that belongs to another activity
    // is refused.
    if (values.getUuid() != stored->getUuid()) {
        Activity const* const owner = m_byUuid.find(values.getUuid());
        if (owner != nullptr && owner != stored) {
            LOG(ERROR) << "setActivity attempted to give activity '" << utf8(lookup) << "' the uuid "
                       << boost::uuids::to_string(values.getUuid()) << " of another activity";
            return false;
        }
    }

    // Code assignments are filed under the ID, so on a rename they are read and removed under the
    // old ID here and put back under the new one after the values are written.
    CodeValueMap codes;
    if (!keepsId) {
        codes = getAssignedCodes(oldId);
        unassignAllCodes(oldId);
    }
    // Out of the indexes under the keys it has, back in under those it takes.
    m_byId.erase(stored);
    m_byUuid.erase(stored);
    // Has to see the old dates, so it runs before the values are written; pushDates below then
    // counts the new ones.
    popDates(stored);
    // Likewise before the values are written, since afterwards the stored activity would no longer
    // tell which account it is leaving.
    if (values.getCostAccount() != stored->getCostAccount())
        moveCostAccount(stored, stored->getCostAccount(), values.getCostAccount());
    *stored = values;
    // The results need no test, because clashes of ID and uuid were ruled out above.
    m_byId.insert(stored);
    m_byUuid.insert(stored);
    if (!keepsId)
        assignCodes(stored->getId(), codes);
    // Does nothing if the old dates were an extreme, since the extremes are then stale and the
    // next read recounts them with the new dates included.
    pushDates(stored);
    return true;
}

// The two halves are independent: if one uuid leads to no account, the other account is still
// updated.
void ActivityManager::moveCostAccount(Activity* stored, boost::uuids::uuid const& from,
                                      boost::uuids::uuid const& to)
{
    if (!m_rootCostAccount)
        return;
    if (auto account = m_rootCostAccount->findAccount(from))
        account->remove(stored);
    if (auto account = m_rootCostAccount->findAccount(to))
        account->insert(stored);
}

// Steps from start until it meets a number not in use: start 1000, step 10 and used numbers 1000
// and 1010 give 1020. The manager's own IDs are consulted only if usedNumbers is empty, so a
// caller who passes numbers must include those of the schedule. Nothing is reserved, and an empty
// string means that no free number was found.
wxString ActivityManager::getNewId(ActivityIdComponents const& pattern, unsigned start, unsigned increment,
                                   std::unordered_set<unsigned> const& usedNumbers) const
{
    std::unordered_set<unsigned> own;
    if (usedNumbers.empty())
        getActivityIdNumbers(own, pattern);
    std::unordered_set<unsigned> const& used = usedNumbers.empty() ? own : usedNumbers;
    // A step of 0 would never leave a number in use.
    unsigned const step = increment == 0 ? 1 : increment;
    unsigned number = start;
    // More tries than numbers in use: a step that cycles through used numbers only must still end.
    for (std::size_t tries = 0; used.count(number) != 0; ++tries) {
        // The numbers in use can account for only so many different tries, so going past that
        // count means the steps repeat. With 32-bit numbers, 0 and 2147483648 used and a step of
        // 2147483648, the number flips between the two and the fourth try gives up.
        if (tries > used.size()) {
            LOG(ERROR) << "No unused activity number from " << start << " in steps of " << step;
            return wxString();
        }
        // Unsigned addition wraps, so the search carries on from low numbers after the largest
        // one.
        number += step;
    }
    std::ostringstream text;
    text << pattern.replaceLastNumber(number);
    if (!text)
        throw boost::bad_lexical_cast();
    return wxString::FromUTF8(text.str());
}

// ---- Calendars of activities

bool ActivityManager::assignCalendar(Activity const* activity, CalendarPtr const& calendar)
{
    // Each missing argument gets its own message before the shared return, so a call lacking both
    // reports both.
    if (activity == nullptr)
        LOG(ERROR) << "null activity passed into assignCalendar";
    if (!calendar)
        LOG(ERROR) << "null calendar passed into assignCalendar";
    if (activity == nullptr || !calendar)
        return false;
    // The assignment is kept in the activity, marked with the manager it belongs to. A slot that
    // names another manager counts as unassigned here, and no use count of this manager is lowered
    // for it.
    Activity::CalendarSlot& slot = activity->m_calendarSlot;
    if (slot.manager == this) {
        // Assigning the same calendar again changes neither its count nor the structure version.
        if (slot.calendar == calendar)
            return true;
        // The count stays listed at 0, as when the calendar is unassigned.
        auto const count = m_calendarUseCounts.find(slot.calendar);
        // The test keeps the count from dropping below zero.
        if (count != m_calendarUseCounts.end() && count->second > 0)
            --count->second;
    }
    slot.manager = this;
    slot.calendar = calendar;
    ++m_calendarUseCounts[calendar];
    ++m_structureVersion;
    return true;
}

// The answer is null if the default applies and none is set.
ActivityManager::CalendarPtr ActivityManager::assignedCalendar(Activity const* activity) const
{
    return usesDefaultCalendar(activity) ? m_defaultCalendar : activity->m_calendarSlot.calendar;
}

// ---- Relationships

int ActivityManager::createRelationship(Relationship const& given, bool checkLoop)
{
    // Stays empty if no check is wanted, which relate takes to mean that loops are accepted.
    std::function<bool(Activity const*, Activity const*)> closesLoop;
    if (checkLoop)
        closesLoop = [this](Activity const* predecessor, Activity const* successor) {
            return causesLoop(predecessor, successor);
        };
    // An end that this manager does not hold arrives as null and is refused by relate, so it needs
    // no check here.
    return relate(given, mutableActivity(given.m_predecessor), mutableActivity(given.m_successor), closesLoop);
}

// Answers one result code per link, in the given order. Links are made one after another, so each
// is checked against those made earlier in the same call: with the loop check on, A to B followed
// by B to A gives 4 and then 3.
std::vector<int> ActivityManager::createRelationships(std::vector<Relationship> const& relationships, bool checkLoop)
{
    constexpr std::size_t kAhead = 8;
    std::vector<std::pair<Activity*, Activity*>> ends;
    ends.reserve(relationships.size());
    // Room in each activity's lists for all it may take, made once, rather than grown link by link.
    std::vector<std::uint32_t> successorsAdded(m_activities.size(), 0);
    std::vector<std::uint32_t> predecessorsAdded(m_activities.size(), 0);
    for (std::size_t n = 0; n < relationships.size(); ++n) {
        Relationship const& relationship = relationships[n];
        // The ends of the links a few on are fetched meanwhile, for their types.
        if (n + kAhead < relationships.size()) {
            __builtin_prefetch(relationships[n + kAhead].m_predecessor);
            __builtin_prefetch(relationships[n + kAhead].m_successor);
        }
        std::size_t const from = m_position.find(relationship.m_predecessor);
        std::size_t const to = m_position.find(relationship.m_successor);
        bool const held = from != activityindex::Places::kNone && to != activityindex::Places::kNone;
        // If either end is missing both become null, and relate refuses the link.
        ends.emplace_back(held ? m_activities[from] : nullptr, held ? m_activities[to] : nullptr);
        if (!held)
            continue;
        // A hammock's links are kept with the hammock as successor.
        bool const swapped = m_activities[from]->getType() == Activity::Hammock;
        // Mirrors the swap that relate makes, so the room is reserved in the lists that really
        // grow. Links that relate later refuses are counted too; they only leave some room unused.
        ++successorsAdded[swapped ? to : from];
        ++predecessorsAdded[swapped ? from : to];
    }
    for (std::size_t n = 0; n < m_activities.size(); ++n) {
        if (successorsAdded[n] != 0)
            m_activities[n]->successors().reserve(m_activities[n]->successors().size() + successorsAdded[n]);
        if (predecessorsAdded[n] != 0)
            m_activities[n]->predecessors().reserve(m_activities[n]->predecessors().size() + predecessorsAdded[n]);
    }
    // The search for a loop marks the activities it has been through by their places, with one mark per
    // search, instead of filling and freeing a hashed set for every link.
    std::vector<std::uint32_t> marks;
    // A place was visited in the current search if its mark equals this number, so raising the
    // number by one forgets all earlier visits without touching the list.
    std::uint32_t mark = 0;
    std::unordered_set<Activity const*> strangers;
    std::vector<Activity const*> pending;
    std::function<bool(Activity const*, Activity const*)> closesLoop;
    if (checkLoop) {
        marks.assign(m_activities.size(), 0);
        // Searches forward from the new link's successor for its predecessor; reaching it means
        // the link would close a ring. With A to B and B to C in place, adding C to A starts at A,
        // passes B and finds C. It gives the same answer as causesLoop, and holds references to
        // locals, so it must not outlive this call.
        closesLoop = [&](Activity const* target, Activity const* from) {
            // When the counter wraps round to 0, old marks could equal new ones, so the list is
            // wiped and counting starts again at 1, with 0 meaning not visited.
            if (++mark == 0) {
                std::fill(marks.begin(), marks.end(), 0);
                mark = 1;
            }
            strangers.clear();
            pending.assign(1, from);
            while (!pending.empty()) {
                Activity const* const current = pending.back();
                pending.pop_back();
                for (Relationship const& link : current->getSuccessors()) {
                    Activity const* const next = link.m_successor;
                    if (next == target)
                        return true;
                    std::size_t const place = m_position.find(next);
                    // The exchange sets the mark and tells in the same step whether it was already
                    // there. Activities outside this manager have no place to mark and are
                    // remembered in strangers instead.
                    bool const fresh = place != activityindex::Places::kNone
                                           ? std::exchange(marks[place], mark) != mark
                                           : strangers.insert(next).second;
                    if (fresh)
                        pending.push_back(next);
                }
            }
            return false;
        };
    }
    std::vector<int> results;
    results.reserve(relationships.size());
    // The ends of the links a few on are fetched meanwhile: links of a large schedule join activities far
    // apart in memory, each a cache miss that linking them one by one would wait for.
    for (std::size_t n = 0; n < relationships.size(); ++n) {
        if (n + kAhead < ends.size()) {
            for (Activity* const ahead : {ends[n + kAhead].first, ends[n + kAhead].second}) {
                if (ahead != nullptr) {
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(&ahead->successors());
                    __builtin_prefetch(&ahead->predecessors());
                }
            }
        }
        results.push_back(relate(relationships[n], ends[n].first, ends[n].second, closesLoop));
    }
    return results;
}

// The one place where links are checked and stored. Answers 4 if the link was made, 0 for an
// activity linked to itself, 1 for an end not held, 2 for a link that exists, 3 for a loop and 5
// for an invalid type; the nonzero value alone therefore does not mean success.
int ActivityManager::relate(Relationship const& given, Activity* predecessor, Activity* successor,
                            std::function<bool(Activity const*, Activity const*)> const& closesLoop)
{
    Relationship relationship = given;
    if (predecessor == nullptr || successor == nullptr) {
        LOG(ERROR) << "Attempt to create a relationship with an activity that is not in the ActivityManager";
        return 1;
    }
    if (predecessor == successor) {
        LOG(ERROR) << "Attempt to relate an activity to itself (" << utf8(predecessor->getId()) << ")";
        return 0;
    }
    // A relationship without a type (what compatibleRelationshipType answers when no type fits) cannot be
    // scheduled or saved: stored, it would vanish silently at the next save.
    if (!isValidType(relationship.m_type)) {
        LOG(ERROR) << "Relationship without a valid type refused (" << utf8(predecessor->getId()) << " -> "
                   << utf8(successor->getId()) << ")";
        return 5;
    }
    unsigned const allowed = possibleRelationshipTypes(predecessor->getType(), successor->getType());
    // Only logs a type that does not suit the two activities; unlike the checks before it, it does
    // not return.
    if (!(allowed & (1u << relationship.m_type))) {
        LOG(ERROR) << "Invalid relationship type " << latin1(predecessor->getId()) << " -> "
                   << latin1(successor->getId()) << ".";
    }
    // Every link of a hammock is kept with the hammock as successor.
    if (predecessor->getType() == Activity::Hammock) {
        // Swapping the ends must keep the same two points joined. A link from the hammock's start
        // to an activity's finish becomes one from that activity's finish to the hammock's start,
        // so SF and FS change places, while SS and FF read the same both ways.
        std::swap(predecessor, successor);
        std::swap(relationship.m_predecessor, relationship.m_successor);
        if (relationship.m_type == Relationship::StartToFinish)
            relationship.m_type = Relationship::FinishToStart;
        else if (relationship.m_type == Relationship::FinishToStart)
            relationship.m_type = Relationship::StartToFinish;
    }
    // Done after the swap, so a hammock's link is recognised from whichever side it was given.
    // Type and successor alone decide: two activities may have several links of different types,
    // but just one of each.
    for (Relationship const& existing : predecessor->getSuccessors()) {
        if (existing.m_type == relationship.m_type && existing.m_successor == successor) {
            LOG(ERROR) << "Relationship already exists (" << utf8(predecessor->getId())
                       << " <=" << utf8(relationship.typeToStringCode()) << "=> "
                       << utf8(existing.m_successor->getId()) << ")";
            return 2;
        }
    }
    // Comes after the cheaper checks because it may walk a large part of the schedule, and uses
    // the ends as swapped.
    if (closesLoop && closesLoop(predecessor, successor)) {
        LOG(ERROR) << "New Relationship would cause a loop in the schedule (" << utf8(predecessor->getId())
                   << " ==" << utf8(relationship.typeToStringCode()) << "=> " << utf8(successor->getId())
                   << ")";
        return 3;
    }
    // The same value goes into both lists; deleteRelationship relies on that to find and erase
    // both by comparison.
    ++m_structureVersion;
    predecessor->addSuccessorRelationship(relationship);
    successor->addPredecessorRelationship(relationship);
    return 4;
}

bool ActivityManager::causesLoop(Activity const* predecessor, Activity const* successor) const
{
    std::unordered_set<Activity const*> visited;
    return causesLoop(predecessor, successor, visited);
}

bool ActivityManager::causesLoop(Activity const* target, Activity const* from,
                                 std::unordered_set<Activity const*>& visited) const
{
    // Iterative, marking on entry: a schedule that already holds a cycle (from a file or an import) must
    // neither hang this search nor overflow the stack on a long chain.
    std::vector<Activity const*> pending{from};
    while (!pending.empty()) {
        Activity const* const current = pending.back();
        pending.pop_back();
        for (Relationship const& link : current->getSuccessors()) {
            Activity const* const next = link.m_successor;
            // Only activities reached over a link are compared with the target, so a start equal
            // to the target is not noticed by itself; relate has already refused that case.
            if (next == target)
                return true;
            // The starting activity is not marked at first, so on a loop it is expanded a second
            // time, and no more.
            if (visited.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

void ActivityManager::deleteRelationships(Activity const* activity)
{
    // A copy, because deleteRelationship erases from the very list that would otherwise be walked.
    std::vector<Relationship> const predecessors = activity->getPredecessors();
    for (Relationship const& relationship : predecessors)
        deleteRelationship(relationship);
    std::vector<Relationship> const successors = activity->getSuccessors();
    for (Relationship const& relationship : successors)
        deleteRelationship(relationship);

    // An ignored link goes if it touches the activity itself or if no replacement is left for it.
    // Replacements that touch the activity are removed first, so that the test for an empty set
    // sees the final state.
    for (auto it = m_ignoredRelationships.begin(); it != m_ignoredRelationships.end();) {
        auto& replacements = it->second;
        for (auto r = replacements.begin(); r != replacements.end();) {
            if (r->m_predecessor == activity || r->m_successor == activity)
                r = replacements.erase(r);
            else
                ++r;
        }
        if (replacements.empty() || it->first.m_predecessor == activity || it->first.m_successor == activity)
            it = m_ignoredRelationships.erase(it);
        else
            ++it;
    }
    m_retainedLogicRelationships.eraseActivity(activity);
}

// Answers whether the successor's list got shorter, so false also means that the link was not
// there. The argument must not refer into either activity's own list, because erasing moves the
// elements it is compared with; deleteRelationships passes copies for that reason.
bool ActivityManager::deleteRelationship(Relationship const& relationship)
{
    Activity* const predecessor = mutableActivity(relationship.m_predecessor);
    Activity* const successor = mutableActivity(relationship.m_successor);
    if (predecessor == nullptr || successor == nullptr) {
        LOG(ERROR) << "Could not delete relationship due to NULL activities in relationship. Predecessor: "
                   << static_cast<void const*>(relationship.m_predecessor)
                   << " Successor: " << static_cast<void const*>(relationship.m_successor);
        return false;
    }
    std::size_t const before = successor->getPredecessors().size();
    ++m_structureVersion;
    auto& successors = predecessor->successors();
    successors.erase(std::remove(successors.begin(), successors.end(), relationship), successors.end());
    auto& predecessors = successor->predecessors();
    predecessors.erase(std::remove(predecessors.begin(), predecessors.end(), relationship),
                       predecessors.end());
    m_ignoredRelationships.erase(relationship);
    return successor->getPredecessors().size() < before;
}

// Refers to the activity's own list, so adding or deleting links may invalidate what a caller is
// walking. The activity must not be null.
std::vector<Relationship> const&
ActivityManager::getActivityPredecessorRelationships(Activity const* activity) const
{
    return activity->getPredecessors();
}

std::vector<Relationship> const&
ActivityManager::getActivitySuccessorRelationships(Activity const* activity) const
{
    return activity->getSuccessors();
}

// Looks only in the predecessor's list, so a hammock's link is found just with the hammock given
// as successor, the way it is stored. The answer is a copy.
boost::optional<Relationship> ActivityManager::getRelationship(Activity const* predecessor,
                                                               Activity const* successor,
                                                               Relationship::Type type) const
{
    if (predecessor == nullptr)
        return boost::none;
    for (Relationship const& relationship : predecessor->getSuccessors()) {
        if (relationship.m_type == type && relationship.m_successor == successor)
            return relationship;
    }
    return boost::none;
}

bool ActivityManager::hasRelationship(Activity const* predecessor, Activity const* successor,
                                      Relationship::Type type) const
{
    return getRelationship(predecessor, successor, type).has_value();
}

// Adds the links that have both ends in the list, each once: with A to B and B to C, the list {A,
// B} gives only A to B. Only successor lists are read, and an activity listed twice is walked
// once.
void ActivityManager::getActivityInterconnectedRelationships(std::vector<Activity const*> const& activities,
                                                             std::vector<Relationship>& out) const
{
    std::unordered_set<Activity const*> const members(activities.begin(), activities.end());
    std::unordered_set<Activity const*> walked;
    for (Activity const* activity : activities) {
        if (!walked.insert(activity).second)
            continue;
        for (Relationship const& relationship : activity->getSuccessors()) {
            if (members.count(relationship.m_successor) != 0)
                out.push_back(relationship);
        }
    }
}

// The direction does not matter, and a null on either side gives false.
bool ActivityManager::isDirectlyRelated(Activity const* a, Activity const* b) const
{
    auto linksTo = [](Activity const* from, Activity const* to) {
        auto const& successors = from->getSuccessors();
        return std::any_of(successors.begin(), successors.end(),
                           [to](Relationship const& relationship) { return relationship.m_successor == to; });
    };
    return a != nullptr && b != nullptr && (linksTo(a, b) || linksTo(b, a));
}

// Gathers the links on both sides of each activity, so a link between two of those given appears
// twice: {A, B} with A to B yields it once from each end.
std::vector<Relationship>
ActivityManager::getActivityRelationships(std::vector<Activity const*> const& activities) const
{
    std::vector<Relationship> out;
    for (Activity const* activity : activities) {
        out.insert(out.end(), activity->getSuccessors().begin(), activity->getSuccessors().end());
        out.insert(out.end(), activity->getPredecessors().begin(), activity->getPredecessors().end());
    }
    return out;
}

std::vector<Relationship> ActivityManager::getActivityRelationships(Activity const* activity) const
{
    return getActivityRelationships(std::vector<Activity const*>{activity});
}

// Reading successor lists alone gives each link once, although it is stored at both ends.
void ActivityManager::getAllRelationships(std::vector<Relationship>& out) const
{
    for (Activity const* activity : m_activities)
        out.insert(out.end(), activity->getSuccessors().begin(), activity->getSuccessors().end());
}

// Gives the activity, everything that leads to it and everything that follows from it. With A to
// C, B to C and C to D, starting at A gives A, C and D but not B, because a walk does not change
// direction. Null gives an empty set.
std::unordered_set<Activity const*> ActivityManager::getPathActivities(Activity const* activity) const
{
    std::unordered_set<Activity const*> result;
    if (activity == nullptr)
        return result;
    // Each walk needs a set of its own for what it has expanded: the start is already in the
    // result after the first walk, and testing against that would end the second before it began.
    auto walk = [&](bool backward) {
        // Each activity is expanded at most once per walk, so a loop in loaded data ends the walk.
        std::unordered_set<Activity const*> expanded;
        std::vector<Activity const*> pending{activity};
        while (!pending.empty()) {
            Activity const* const current = pending.back();
            pending.pop_back();
            if (!expanded.insert(current).second)
                continue;
            result.insert(current);
            for (Relationship const& link : backward ? current->getPredecessors() : current->getSuccessors())
                pending.push_back(backward ? link.m_predecessor : link.m_successor);
        }
    };
    walk(true);
    walk(false);
    return result;
}

// ---- Retained-logic data

bool ActivityManager::predecessorHasRetainedLogicRelationship(Activity const* activity) const
{
    return m_retainedLogicRelationships.hasPredecessor(activity);
}

bool ActivityManager::successorHasRetainedLogicRelationship(Activity const* activity) const
{
    return m_retainedLogicRelationships.hasSuccessor(activity);
}

std::vector<Relationship>
ActivityManager::predecessorRetainedLogicRelationships(Activity const* activity) const
{
    return m_retainedLogicRelationships.byPredecessor(activity);
}

std::vector<Relationship> ActivityManager::successorRetainedLogicRelationships(Activity const* activity) const
{
    return m_retainedLogicRelationships.bySuccessor(activity);
}

bool ActivityManager::ignoredRelationship(Relationship const& relationship) const
{
    return m_ignoredRelationships.count(relationship) != 0;
}

// A link that is not ignored gives a shared empty set, which an ignored link without replacements
// would look like too; ignoredRelationship tells them apart. The reference lasts only as long as
// the entry does.
std::unordered_set<Relationship, RelationshipHash> const&
ActivityManager::ignoredRelationshipReplacement(Relationship const& relationship) const
{
    static std::unordered_set<Relationship, RelationshipHash> const none;
    auto const found = m_ignoredRelationships.find(relationship);
    return found == m_ignoredRelationships.end() ? none : found->second;
}

// ---- CPM-checker data

namespace {

// Throws before an out-of-range type can be used as an array index. The loops over eight types in
// this class have to agree with this range if a type is added.
std::size_t checkedType(ExplanationType type)
{
    if (type < NoExplanation || type > NonExemptConstraintExplanation)
        throw std::out_of_range("invalid explanation type");
    return static_cast<std::size_t>(type);
}

} // namespace

ActivityManager::ExplanationTable& ActivityManager::explanationTable(ExplanationType type)
{
    return m_explanations[checkedType(type)];
}

ActivityManager::ExplanationTable const& ActivityManager::explanationTable(ExplanationType type) const
{
    return m_explanations[checkedType(type)];
}

// The caller may change the list through the reference. It holds plain pointers, which
// forgetCheckerData takes out when their activities leave.
std::vector<Activity const*>& ActivityManager::checkerFindings(ExplanationType type)
{
    return m_checkerFindings[checkedType(type)];
}

std::vector<Activity const*> const& ActivityManager::checkerFindings(ExplanationType type) const
{
    return m_checkerFindings[checkedType(type)];
}
