#include "commands/activitydeletecommand.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>

#include <glog/logging.h>

#include "commands/calendarrestore.h"
#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/resources.h"

namespace {

constexpr char const* activityDeleteCommandName = "activity delete command";

// How far ahead a walk over many activities fetches the activity that holds an ID, and half as far the ID's
// characters: each is a cache miss of its own, which the walk otherwise waits for activity by activity.
constexpr std::size_t kIdsAhead = 16;

void prefetchId(std::vector<Activity const*> const& activities, std::size_t n)
{
    if (n + kIdsAhead < activities.size())
        __builtin_prefetch(&activities[n + kIdsAhead]->getId());
    if (n + kIdsAhead / 2 < activities.size())
        __builtin_prefetch(activities[n + kIdsAhead / 2]->getId().wx_str());
}

// Numbers the changes of the Do runs, so that an Undo names its own Do's to the view and never another's.
std::uint64_t newChange()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

struct ActivityDeleteCommand::KeptTraces {
    std::weak_ptr<LayoutData> layout;
    LayoutData::ActivityTraces traces;
};

ActivityDeleteCommand::~ActivityDeleteCommand() = default;

ActivityDeleteCommand::ActivityDeleteCommand(std::vector<Activity const*> const& activities,
                                             CommandContext* context)
    : wxCommand(true, "Delete Activities"), m_context(context)
{
    // A Select All hands over every activity of a big schedule. One schedule holds one activity per ID, so
    // the pointers tell whether any was given twice; sorted, they tell it for less than a set of IDs costs.
    std::vector<Activity const*> given;
    given.reserve(activities.size());
    for (Activity const* activity : activities) {
        if (activity)
            given.push_back(activity);
    }
    std::vector<Activity const*> sorted(given);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        std::unordered_set<Activity const*> seen;
        given.erase(std::remove_if(given.begin(), given.end(),
                                   [&seen](Activity const* activity) { return !seen.insert(activity).second; }),
                    given.end());
    }
    m_ids.reserve(given.size());
    for (std::size_t n = 0; n < given.size(); ++n) {
        prefetchId(given, n);
        m_ids.add(given[n]->getId());
    }
}

void ActivityDeleteCommand::Ids::add(wxString const& id)
{
    m_chars.append(id.wc_str(), id.length());
    m_ends.push_back(m_chars.size());
}

bool ActivityDeleteCommand::Ids::equals(std::size_t n, wxString const& id) const
{
    std::size_t const from = begin(n);
    std::size_t const length = m_ends[n] - from;
    return id.length() == length && std::wmemcmp(id.wc_str(), m_chars.data() + from, length) == 0;
}

void ActivityDeleteCommand::Ids::copy(std::size_t n, wxString& text) const
{
    std::size_t const from = begin(n);
    text.assign(m_chars.data() + from, m_ends[n] - from);
}

bool ActivityDeleteCommand::Do()
{
    m_deleted.clear();
    m_links.clear();
    m_stayingIds.clear();
    m_codes.clear();
    m_codePairs.clear();
    m_codeNames.clear();
    m_valueNames.clear();
    m_calendars.clear();
    m_assignments.clear();
    m_traces.clear();
    m_change = 0;
    if (!m_context)
        return false;
    Schedule const schedule = m_schedule.resolve(m_context, activityDeleteCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;

    // Each with its place in the schedule, looked up once rather than at every comparison of the sort.
    std::vector<std::pair<std::ptrdiff_t, Activity const*>> placed;
    placed.reserve(m_ids.size());
    // A Select All lists every activity in the schedule's own order: the IDs compared in step with the
    // schedule tell it without a search of its indexes for each one.
    auto const inOrder = [&] {
        if (m_ids.size() != manager.activityCount())
            return false;
        std::size_t n = 0;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it, ++n) {
            if (n + kIdsAhead < m_ids.size())
                __builtin_prefetch(&it[kIdsAhead]->getId());
            if (n + kIdsAhead / 2 < m_ids.size())
                __builtin_prefetch(it[kIdsAhead / 2]->getId().wx_str());
            if (!m_ids.equals(n, (*it)->getId()))
                return false;
        }
        return true;
    };
    if (inOrder()) {
        std::ptrdiff_t position = 0;
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
            placed.emplace_back(position++, *it);
    } else {
        wxString id;
        for (std::size_t n = 0; n < m_ids.size(); ++n) {
            m_ids.copy(n, id);
            if (manager.hasActivity(id)) {
                Activity const* const activity = *manager.getActivityPtr(id);
                placed.emplace_back(manager.findActivity(activity) - manager.activitiesBegin(), activity);
            }
        }
        // In the schedule's own order: deleting every activity and creating them again in this order gives
        // the schedule back in the order it had, whatever order the caller listed them in.
        std::sort(placed.begin(), placed.end());
    }
    std::vector<Activity const*> found;
    found.reserve(placed.size());
    for (auto const& entry : placed)
        found.push_back(entry.second);
    if (found.empty()) {
        LOG(INFO) << "Activity delete command finds none of its activities";
        return false;
    }
    // A relationship between two deleted activities is listed by both; keeping it once spares Undo a refusal.
    // Each is kept where the walk (every activity's successors, then its predecessors) first meets it: at the
    // end that comes first in the list.
    // An activity's place in the list found is where its place in the schedule stands among those of the
    // list, which is sorted by them: the schedule's own index answers without a table of the list's own.
    bool const everything = found.size() == manager.activityCount();
    auto placeOf = [&](Activity const* activity) {
        auto const held = manager.findActivity(activity);
        if (held == manager.activitiesEnd())
            return Link::kStays;
        std::ptrdiff_t const position = held - manager.activitiesBegin();
        if (everything)
            return static_cast<std::size_t>(position);
        auto const at = std::lower_bound(placed.begin(), placed.end(), position,
                                         [](auto const& entry, std::ptrdiff_t value) { return entry.first < value; });
        return at != placed.end() && at->first == position ? static_cast<std::size_t>(at - placed.begin())
                                                           : Link::kStays;
    };
    std::size_t listed = 0;
    for (Activity const* activity : found)
        listed += activity->getSuccessors().size() + activity->getPredecessors().size();
    m_links.reserve(listed);
    // Undo makes the links again in the order kept, appending each to both its activities' lists: a list
    // comes back as it was when the links it shares with activities before its own come first, in their
    // order, and then the others. Whether every list is such is followed through the walk of each list: the
    // place of the last earlier end met, and whether a later one was met.
    bool linksInOrder = true;
    std::size_t lastEarlier = 0;
    bool laterMet = false;
    auto beginList = [&] {
        lastEarlier = 0;
        laterMet = false;
    };
    // Kept unless the other end was met before; the other end's place, or its ID when it stays.
    auto keep = [&](Relationship const& relationship, std::size_t here, bool hereIsSuccessor) {
        Activity const* const other = hereIsSuccessor ? relationship.getPredecessor() : relationship.getSuccessor();
        std::size_t const there = placeOf(other);
        if (there != Link::kStays && there < here) {
            // Two links to one earlier end come back in the order of that end's list: taken as out of order.
            if (laterMet || there + 1 <= lastEarlier)
                linksInOrder = false;
            lastEarlier = there + 1;
            return;
        }
        laterMet = true;
        if (there == Link::kStays)
            m_stayingIds.emplace_back(m_links.size(), other->getId());
        m_links.push_back(Link{relationship.getType(), relationship.getLag(), hereIsSuccessor ? there : here,
                               hereIsSuccessor ? here : there});
    };
    for (std::size_t n = 0; n < found.size(); ++n) {
        // The lists of the activities a few on are fetched meanwhile.
        if (n + kIdsAhead / 2 < found.size()) {
            __builtin_prefetch(found[n + kIdsAhead / 2]->getSuccessors().data());
            __builtin_prefetch(found[n + kIdsAhead / 2]->getPredecessors().data());
        }
        beginList();
        for (Relationship const& relationship : found[n]->getSuccessors())
            keep(relationship, n, false);
        beginList();
        for (Relationship const& relationship : found[n]->getPredecessors())
            keep(relationship, n, true);
    }
    m_codes.reserve(found.size());
    m_assignments.reserve(std::min(found.size(), manager.resourceLibrary().assignmentCount()));
    CodeAssignmentTable const& table = manager.getAllActivityCodeAssignments();
    // The table's numbers of codes and values to this command's own, given as first met.
    std::vector<CodeAssignmentTable::Slot> ownCode;
    std::vector<CodeAssignmentTable::Slot> ownValue;
    auto own = [](std::vector<CodeAssignmentTable::Slot>& own, std::vector<wxString>& names,
                  CodeAssignmentTable::Slot slot, wxString const& name) {
        constexpr CodeAssignmentTable::Slot unknown = ~CodeAssignmentTable::Slot(0);
        if (slot >= own.size())
            own.resize(slot + 1, unknown);
        if (own[slot] == unknown) {
            own[slot] = static_cast<CodeAssignmentTable::Slot>(names.size());
            names.push_back(name);
        }
        return own[slot];
    };
    CodeAssignmentTable::Slot next = 0;
    for (std::size_t n = 0; n < found.size(); ++n) {
        Activity const* const activity = found[n];
        prefetchId(found, n);
        CodeAssignmentTable::Row const* const row = table.row(activity->getId(), next);
        if (row != nullptr && !row->empty()) {
            for (auto const& pair : *row)
                m_codePairs.emplace_back(own(ownCode, m_codeNames, pair.first, table.codeName(pair.first)),
                                         own(ownValue, m_valueNames, pair.second, table.valueName(pair.second)));
            m_codes.push_back(CodeRecord{n, m_codePairs.size()});
        }
        if (!manager.usesDefaultCalendar(activity))
            m_calendars.emplace_back(n, manager.assignedCalendar(activity));
    }
    keepAssignments(manager, found, placeOf);
    placed = {};
    // All at once, so that the cost accounts, the selection and the view hear one removal; the activities
    // come back whole and are kept as they are instead of as copies.
    m_deleted = manager.deleteActivities(found);
    // The links name places in the list of deleted activities, which follows the list found: every activity
    // found is held by the schedule.
    if (m_deleted.size() != found.size()) {
        LOG(ERROR) << "Activity delete command deleted " << m_deleted.size() << " of " << found.size()
                   << " activities; what was attached to them is not kept";
        m_links.clear();
        m_stayingIds.clear();
        m_codes.clear();
        m_codePairs.clear();
        m_calendars.clear();
        m_assignments.clear();
    } else if (everything && linksInOrder && schedule.isShown()) {
        m_change = newChange();
    }
    // Every layout of this storepoint forgets the deleted activities' lines and node dates, which the
    // project file would otherwise keep naming.
    for (auto const& layout : schedule.project->layouts()) {
        if (!layout || layout->getActiveStorepoint() != schedule.storepoint)
            continue;
        LayoutData::ActivityTraces traces = layout->takeTracesOfMissing(manager);
        if (!traces.empty())
            m_traces.push_back(KeptTraces{layout, std::move(traces)});
    }
    m_context->modify(true);
    m_context->updateAllViewsSettingAside(0x180D, "activity delete command do", m_change);
    return true;
}

template <class PlaceOf>
void ActivityDeleteCommand::keepAssignments(ActivityManager const& manager, std::vector<Activity const*> const& found,
                                            PlaceOf const& placeOf)
{
    ResourceLibrary const& library = manager.resourceLibrary();
    auto keep = [this](ResourceAssignment const& assignment, std::size_t place) {
        m_assignments.push_back(KeptAssignment{assignment.resource(), assignment.fixedType(), assignment.allocation(),
                                               assignment.accrual(), place});
    };
    // Deleting a few activities of a large schedule asks for theirs; deleting many walks the library's list
    // once. Either way they are kept activity by activity, each activity's in the order they were added.
    if (found.size() * 2 < library.assignmentCount()) {
        for (std::size_t n = 0; n < found.size(); ++n) {
            for (ResourceAssignment const& assignment : library.assignments(found[n]))
                keep(assignment, n);
        }
        return;
    }
    std::vector<std::pair<std::size_t, ResourceAssignment const*>> placed;
    placed.reserve(library.assignmentCount());
    library.forEachAssignment([&](ResourceAssignment const& assignment) {
        std::size_t const place = placeOf(assignment.activity());
        if (place != Link::kStays)
            placed.emplace_back(place, &assignment);
    });
    std::stable_sort(placed.begin(), placed.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    for (auto const& entry : placed)
        keep(*entry.second, entry.first);
}

bool ActivityDeleteCommand::Undo()
{
    if (!m_context) {
        LOG(ERROR) << "Null view in delete command";
        return false;
    }
    Schedule const schedule = m_schedule.resolve(m_context, activityDeleteCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    // Back exactly as the Do found it only into the empty schedule the Do left, and with everything taken.
    bool exact = m_change != 0 && manager.activityCount() == 0;
    // The indexes grow once for all of them, not in steps as they fill.
    manager.reserveActivities(manager.activityCount() + m_deleted.size());
    // Null where the schedule refused one.
    std::vector<Activity const*> const restored = manager.createActivities(m_deleted);
    // The activities are back on their network lines, with their node dates, before anything looks at them.
    for (KeptTraces const& kept : m_traces) {
        if (auto const layout = kept.layout.lock())
            layout->restoreTraces(kept.traces);
    }
    m_traces.clear();
    exact = exact && std::find(restored.begin(), restored.end(), nullptr) == restored.end();
    if (schedule.isShown()) {
        std::vector<Activity const*> taken;
        taken.reserve(restored.size());
        for (Activity const* activity : restored) {
            if (activity != nullptr)
                taken.push_back(activity);
        }
        m_context->selectActivities(taken);
    }
    manager.resourceLibrary().reserveAssignments(m_assignments.size());
    for (KeptAssignment const& kept : m_assignments) {
        Activity const* const activity = heldAt(manager, restored, kept.place);
        if (activity == nullptr) {
            exact = false;
            continue;
        }
        ResourceAssignment const assignment(activity, kept.resource, kept.fixedType, kept.allocation, kept.accrual);
        if (!manager.resourceLibrary().addAssignment(assignment))
            exact = false;
    }
    exact = restoreCodes(manager, restored) && exact;
    // A calendar removed from the schedule meanwhile is not brought back through an activity.
    CalendarRestore calendars(manager);
    for (auto const& entry : m_calendars) {
        if (!manager.hasCalendar(entry.second))
            exact = false;
        if (Activity const* const activity = heldAt(manager, restored, entry.first))
            calendars.assign(activity, entry.second);
    }
    exact = restoreLinks(manager, restored) && exact;
    // Those the schedule took belong to it now; one it refused (its ID or uuid taken meanwhile) stays out.
    m_deleted.clear();
    m_context->modify(true);
    if (exact)
        m_context->updateAllViewsTakingBack(0x180D, "activity delete command undo", m_change);
    else
        m_context->updateAllViews(0x180D, "activity delete command undo");
    calendars.tell(m_context);
    return true;
}

Activity const* ActivityDeleteCommand::heldAt(ActivityManager const& manager,
                                              std::vector<Activity const*> const& restored, std::size_t place) const
{
    if (restored[place] != nullptr)
        return restored[place];
    wxString const& id = m_deleted[place]->getId();
    return manager.hasActivity(id) ? *manager.getActivityPtr(id) : nullptr;
}

bool ActivityDeleteCommand::restoreCodes(ActivityManager& manager, std::vector<Activity const*> const& restored) const
{
    bool unchanged = true;
    // Assigned value by value to all its activities at once. A value the code lost meanwhile comes back in
    // the order the activities meet it, as assigning activity by activity would add it.
    using Slot = CodeAssignmentTable::Slot;
    // The pairs as first met, each with the activities carrying it; found by a hashed number of the pair.
    std::vector<std::pair<std::pair<Slot, Slot>, std::vector<Slot>>> carriers;
    std::unordered_map<std::uint64_t, std::size_t> carrierOf;
    CodeAssignmentTable const& table = manager.getAllActivityCodeAssignments();
    Slot next = 0;
    std::size_t begin = 0;
    for (std::size_t r = 0; r < m_codes.size(); ++r) {
        CodeRecord const& record = m_codes[r];
        std::size_t const from = begin;
        begin = record.end;
        // The IDs of the records a few on are fetched meanwhile, each a cache miss of its own.
        if (r + kIdsAhead < m_codes.size()) {
            if (Activity const* const ahead = restored[m_codes[r + kIdsAhead].place])
                __builtin_prefetch(&ahead->getId());
        }
        if (r + kIdsAhead / 2 < m_codes.size()) {
            if (Activity const* const ahead = restored[m_codes[r + kIdsAhead / 2].place])
                __builtin_prefetch(ahead->getId().wx_str());
        }
        // The activity's ID: the restored one's, or the one the schedule refused to take back.
        Activity const* const back = restored[record.place];
        wxString const& id = back != nullptr ? back->getId() : m_deleted[record.place]->getId();
        // The row is found by the number after the last one for most records, without a search.
        CodeAssignmentTable::Row const* const row = table.row(id, next);
        if (row != nullptr && !row->empty())
            manager.unassignAllCodes(id);
        // A row found is numbered just before next; with the activity back under that ID, it is the row to
        // fill, and asking the schedule for the ID's number again would search both its tables.
        boost::optional<Slot> const assignee =
            row != nullptr && back != nullptr ? boost::optional<Slot>(next - 1) : manager.codeAssignee(id);
        for (std::size_t n = from; n < record.end; ++n) {
            auto const& pair = m_codePairs[n];
            auto const entry = carrierOf.try_emplace((std::uint64_t(pair.first) << 32) | pair.second, carriers.size());
            if (entry.second)
                carriers.emplace_back(pair, std::vector<Slot>());
            if (assignee)
                carriers[entry.first->second].second.push_back(*assignee);
        }
    }
    for (auto const& entry : carriers) {
        auto const& pair = entry.first;
        wxString const& value = m_valueNames[pair.second];
        if (!manager.hasActivityCode(m_codeNames[pair.first]))
            unchanged = false;
        else if (!ActivityCode::isReservedValue(value) && manager.addNewValue(m_codeNames[pair.first], value))
            unchanged = false;
    }
    // Code by code in the order of their names, as a map of the activity's codes was assigned, so that every
    // activity lists its codes in the order it did; the values of a code in the order of their numbers.
    std::vector<std::size_t> byName(carriers.size());
    for (std::size_t n = 0; n < byName.size(); ++n)
        byName[n] = n;
    std::sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
        auto const& first = carriers[a].first;
        auto const& second = carriers[b].first;
        if (first.first != second.first) {
            int const order = m_codeNames[first.first].compare(m_codeNames[second.first]);
            if (order != 0)
                return order < 0;
        }
        return first < second;
    });
    for (std::size_t const n : byName) {
        auto const& pair = carriers[n].first;
        std::vector<Slot>& ids = carriers[n].second;
        // Mostly in order already: the records follow the order the schedule numbered the IDs in.
        if (!std::is_sorted(ids.begin(), ids.end()))
            std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        manager.assignCode(ids, m_codeNames[pair.first], m_valueNames[pair.second]);
    }
    return unchanged;
}

bool ActivityDeleteCommand::restoreLinks(ActivityManager& manager, std::vector<Activity const*> const& restored) const
{
    bool all = true;
    // An end the schedule refused to take back is looked up by its ID, as is an end that stayed.
    auto end = [&](std::size_t place, wxString const* stayingId) -> Activity const* {
        if (place != Link::kStays && restored[place] != nullptr)
            return restored[place];
        boost::optional<Activity const*> const found =
            manager.getActivityPtr(place != Link::kStays ? m_deleted[place]->getId() : *stayingId);
        return found ? *found : nullptr;
    };
    std::vector<Relationship> relationships;
    relationships.reserve(m_links.size());
    auto staying = m_stayingIds.begin();
    for (std::size_t n = 0; n < m_links.size(); ++n) {
        Link const& link = m_links[n];
        wxString const* stayingId = nullptr;
        if (staying != m_stayingIds.end() && staying->first == n)
            stayingId = &(staying++)->second;
        Activity const* const predecessor = end(link.predecessor, stayingId);
        Activity const* const successor = end(link.successor, stayingId);
        if (predecessor == nullptr || successor == nullptr) {
            all = false;
            continue;
        }
        relationships.emplace_back(predecessor, successor, link.type);
        relationships.back().m_lag = link.lag;
    }
    // In this order, each as createRelationship would make it, loops refused as there.
    std::vector<int> const results = manager.createRelationships(relationships, true);
    // 4: made.
    return all && std::all_of(results.begin(), results.end(), [](int result) { return result == 4; });
}
