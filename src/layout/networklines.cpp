// The network diagram's line of each activity, kept by the layout, and the grouping of activities by the
// layout's activity-code levels into lines and into Gantt order.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "layout/networklines.h"

#include <unordered_set>

#include "columns/columnmanager.h"
#include "layout/layout.h"
#include "libschedule/src/baseunit.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace {

char const* const kNetworkLinesElement = "network_lines";
char const* const kNetworkActivityElement = "network_activity";

// ---- The temporary tree of code-value groups

struct CodeGroup {
    wxString code;
    wxString value;
    // The code whose values name this group's children; null below the last level.
    ActivityCode const* childCode = nullptr;
    std::vector<Activity const*> activities;
    std::vector<std::unique_ptr<CodeGroup>> children;
    // The children by their value: a code of thousands of values would otherwise be searched child by child
    // for every activity. The code is that of the level below, the same for every child.
    std::map<wxString, CodeGroup*> childByValue;
};

// Counts the steps of a grouping (each activity three times: into its group, onto its line, numbered) and
// tells the caller's progress every few of them; false once the progress asked to stop.
class GroupingSteps {
public:
    static constexpr std::size_t kStepsPerActivity = 3;

    GroupingSteps(LayoutData::GroupingProgress const& progress, std::size_t activities)
        : m_progress(progress), m_total(kStepsPerActivity * activities)
    {
    }
    bool step()
    {
        ++m_done;
        if (!m_progress || m_done % kStepsPerCall != 0)
            return true;
        return m_going = m_progress(m_done, m_total);
    }
    bool going() const { return m_going; }

private:
    // Often enough for a bar that moves smoothly and a Cancel that is heard at once.
    static constexpr std::size_t kStepsPerCall = 64;
    LayoutData::GroupingProgress const& m_progress;
    std::size_t const m_total;
    std::size_t m_done = 0;
    bool m_going = true;
};

// Children in their code's value order, "<unassigned>" after the values. Values the code does not know share
// one position, so the value text decides among them and the order never depends on the activities' order.
void orderChildren(CodeGroup& group)
{
    auto position = [&group](CodeGroup const& child) {
        return group.childCode ? group.childCode->valuePosition(child.value) : -1;
    };
    std::stable_sort(group.children.begin(), group.children.end(),
                     [&position](std::unique_ptr<CodeGroup> const& a, std::unique_ptr<CodeGroup> const& b) {
                         int const positionA = position(*a);
                         int const positionB = position(*b);
                         if (positionA != positionB)
                             return positionA < positionB;
                         return a->value < b->value;
                     });
    for (auto& child : group.children)
        orderChildren(*child);
}

// Depth first, a group's own activities before its children; iterative, so deep grouping cannot overflow.
// Stops when visit answers false.
template <typename Visit> void walkGroups(CodeGroup const& root, Visit visit)
{
    std::vector<CodeGroup const*> stack{&root};
    while (!stack.empty()) {
        CodeGroup const* group = stack.back();
        stack.pop_back();
        if (!visit(*group))
            return;
        for (auto child = group->children.rbegin(); child != group->children.rend(); ++child)
            stack.push_back(child->get());
    }
}

// The finish a node occupies on its line: milestones and flags are drawn with their description beside
// them, which takes about three quarters of a base unit per character.
boost::posix_time::ptime occupiedFinish(Activity const& activity)
{
    boost::posix_time::ptime finish = activity.getCurrentFinish();
    if (activity.isSingleDated()) {
        int const units = static_cast<int>(0.75 * static_cast<double>(activity.getDescription().length()));
        schedule::operator+=(finish, schedule::BaseSpan(units, activity.getBaseUnit()));
    }
    return finish;
}

struct PlacedActivity {
    Activity const* activity;
    boost::posix_time::ptime start;
    boost::posix_time::ptime finish;
};

bool fitsWith(PlacedActivity const& a, PlacedActivity const& b, ActivityManager const& manager)
{
    if (a.start < b.finish && b.start < a.finish)
        return false;
    bool const touch = a.start == b.finish || a.finish == b.start;
    return !touch || manager.isDirectlyRelated(a.activity, b.activity);
}

// One line of the network diagram being packed. Its nodes never overlap, so in the order of their (start,
// finish) their finishes never go down either: the only nodes a new one can overlap or touch are the last few
// that start no later than it finishes, walked back until one finishes before it starts. A long chain on one
// line thus costs a search per node instead of a comparison with every node before it. A node that
// finishes before it starts breaks that order: one is compared node by node, as is a line that holds one.
class PackedLine {
public:
    // What decides whether a node may fit on the line at all, so that lines it cannot fit on are passed over
    // without a look at their nodes. Kept for ordered lines only (see `ordered`).
    struct Reach {
        // Whether every node has real dates and finishes no earlier than it starts.
        bool ordered = true;
        boost::posix_time::ptime firstStart{boost::posix_time::pos_infin};
        boost::posix_time::ptime lastFinish{boost::posix_time::neg_infin};
        // With two nodes or more: the finish of the first, the start of the last, and at least the widest
        // gap between two neighbours (a gap a later node filled may still count: this only passes over
        // fewer lines).
        boost::posix_time::ptime firstFinish{boost::posix_time::pos_infin};
        boost::posix_time::ptime lastStart{boost::posix_time::neg_infin};
        boost::posix_time::time_duration widestGap{boost::posix_time::neg_infin};
    };

    bool fits(PlacedActivity const& placed, ActivityManager const& manager) const
    {
        if (m_inverted || placed.finish < placed.start) {
            return std::all_of(m_nodes.begin(), m_nodes.end(), [&](auto const& node) {
                return fitsWith(placed, node.second, manager);
            });
        }
        auto const key = std::make_pair(placed.finish, boost::posix_time::ptime(boost::posix_time::pos_infin));
        for (auto node = m_nodes.upper_bound(key); node != m_nodes.begin();) {
            --node;
            if (node->second.finish < placed.start)
                break;
            if (!fitsWith(placed, node->second, manager))
                return false;
        }
        return true;
    }
    void add(PlacedActivity const& placed)
    {
        m_inverted = m_inverted || placed.finish < placed.start;
        auto const added = m_nodes.emplace(std::make_pair(placed.start, placed.finish), placed);
        m_order.push_back(placed.activity);
        m_reach.ordered = m_reach.ordered && isOrdered(placed);
        if (!m_reach.ordered)
            return;
        // Nodes that fit with each other leave gaps between neighbours in (start, finish) order: the new node
        // splits one of them, or opens one at an end.
        if (added != m_nodes.begin())
            widen(placed.start - std::prev(added)->second.finish);
        if (std::next(added) != m_nodes.end())
            widen(std::next(added)->second.start - placed.finish);
        m_reach.firstStart = m_nodes.begin()->second.start;
        m_reach.lastFinish = std::max(m_reach.lastFinish, placed.finish);
        if (m_nodes.size() >= 2) {
            m_reach.firstFinish = m_nodes.begin()->second.finish;
            m_reach.lastStart = std::prev(m_nodes.end())->second.start;
        }
    }
    // The nodes in the order they joined the line.
    std::vector<Activity const*> const& nodes() const { return m_order; }
    Reach const& reach() const { return m_reach; }

    static bool isOrdered(PlacedActivity const& placed)
    {
        return !placed.start.is_special() && !placed.finish.is_special() && placed.start <= placed.finish;
    }

private:
    void widen(boost::posix_time::time_duration const& gap)
    {
        m_reach.widestGap = std::max(m_reach.widestGap, gap);
    }

    std::multimap<std::pair<boost::posix_time::ptime, boost::posix_time::ptime>, PlacedActivity> m_nodes;
    std::vector<Activity const*> m_order;
    bool m_inverted = false;
    Reach m_reach;
};

// The lines of one group as they are packed, each node on the first line it fits on. Activities that all
// overlap (a schedule not scheduled yet) each open a line of their own, so that trying every line for every
// node would cost nodes x lines. A tree over the lines keeps, for every range of them, what the lines' reach
// allows at best; a node looks only into ranges holding a line it may fit on, and tries those lines in
// order, as trying them all would, so that every node lands where it always did.
class PackedLines {
public:
    explicit PackedLines(ActivityManager const& manager) : m_manager(manager) {}

    void place(PlacedActivity const& placed)
    {
        std::size_t const line = firstFitting(placed);
        if (line == m_lines.size())
            open();
        m_lines[line].add(placed);
        refresh(line);
    }
    std::vector<PackedLine> const& lines() const { return m_lines; }

private:
    using Reach = PackedLine::Reach;

    // A line of the range may take a node of these dates (a node without ordered dates may fit anywhere).
    static bool mayFit(Reach const& reach, PlacedActivity const& placed)
    {
        if (!reach.ordered || !PackedLine::isOrdered(placed))
            return true;
        // After all of a line's nodes, before all of them, or in a gap between two of them.
        return placed.start >= reach.lastFinish || placed.finish <= reach.firstStart ||
               (reach.widestGap >= placed.finish - placed.start && reach.firstFinish <= placed.start &&
                reach.lastStart >= placed.finish);
    }
    static Reach join(Reach const& a, Reach const& b)
    {
        Reach joined;
        joined.ordered = a.ordered && b.ordered;
        joined.firstStart = std::max(a.firstStart, b.firstStart);
        joined.lastFinish = std::min(a.lastFinish, b.lastFinish);
        joined.firstFinish = std::min(a.firstFinish, b.firstFinish);
        joined.lastStart = std::max(a.lastStart, b.lastStart);
        joined.widestGap = std::max(a.widestGap, b.widestGap);
        return joined;
    }
    // The reach of a range without lines, which no node fits in.
    static Reach none()
    {
        Reach reach;
        reach.firstStart = boost::posix_time::ptime(boost::posix_time::neg_infin);
        reach.lastFinish = boost::posix_time::ptime(boost::posix_time::pos_infin);
        return reach;
    }

    // The first line the node fits on, or the number of lines when it fits on none.
    std::size_t firstFitting(PlacedActivity const& placed) const
    {
        if (m_lines.empty())
            return 0;
        // Depth first, left before right, from the root of the tree.
        std::vector<std::size_t>& pending = m_pending;
        pending.assign(1, 1);
        while (!pending.empty()) {
            std::size_t const node = pending.back();
            pending.pop_back();
            if (!mayFit(m_tree[node], placed))
                continue;
            if (node >= m_leaves) {
                std::size_t const line = node - m_leaves;
                if (m_lines[line].fits(placed, m_manager))
                    return line;
                continue;
            }
            pending.push_back(2 * node + 1);
            pending.push_back(2 * node);
        }
        return m_lines.size();
    }
    void open()
    {
        m_lines.emplace_back();
        if (m_lines.size() <= m_leaves)
            return;
        // Twice the leaves, the lines' reaches copied over and every range made again.
        std::size_t const leaves = std::max<std::size_t>(1, 2 * m_leaves);
        std::vector<Reach> tree(2 * leaves, none());
        for (std::size_t line = 0; line + 1 < m_lines.size(); ++line)
            tree[leaves + line] = m_tree[m_leaves + line];
        for (std::size_t node = leaves - 1; node >= 1; --node)
            tree[node] = join(tree[2 * node], tree[2 * node + 1]);
        m_tree.swap(tree);
        m_leaves = leaves;
    }
    void refresh(std::size_t line)
    {
        std::size_t node = m_leaves + line;
        m_tree[node] = m_lines[line].reach();
        for (node /= 2; node >= 1; node /= 2)
            m_tree[node] = join(m_tree[2 * node], m_tree[2 * node + 1]);
    }

    ActivityManager const& m_manager;
    std::vector<PackedLine> m_lines;
    // A complete binary tree over m_leaves lines (a power of two): node 1 the root, node n's children 2n and
    // 2n + 1, line l at node m_leaves + l.
    std::vector<Reach> m_tree;
    std::size_t m_leaves = 0;
    // The ranges still to look into while a node looks for its line, kept to spare an allocation per node.
    mutable std::vector<std::size_t> m_pending;
};

} // namespace

// ---- Lines of single activities

int LayoutData::getNetworkLine(wxString const& id)
{
    auto const found = networkLines.find(id);
    if (found != networkLines.end())
        return found->second;
    int const line = getHighestNetworkLine() + 1;
    networkLines.emplace(id, line);
    return line;
}

LayoutData::NetworkLineMap LayoutData::getNetworkLines(std::vector<Activity const*> const& activities)
{
    std::vector<int> const inOrder = networkLinesInOrder(activities);
    NetworkLineMap lines;
    for (std::size_t i = 0; i < activities.size(); ++i)
        lines[activities[i]->getId()] = inOrder[i];
    return lines;
}

std::vector<int> LayoutData::networkLinesInOrder(std::vector<Activity const*> const& activities)
{
    std::vector<int> lines;
    lines.reserve(activities.size());
    // The highest line is found once: looking it up for every activity without a line would make a schedule
    // of many new activities quadratic. New lines are handed out one after another, as single lookups do.
    int highest = getHighestNetworkLine();
    for (Activity const* activity : activities) {
        auto const found = networkLines.find(activity->getId());
        if (found != networkLines.end()) {
            lines.push_back(found->second);
            continue;
        }
        lines.push_back(++highest);
        networkLines.emplace(activity->getId(), highest);
    }
    return lines;
}

int LayoutData::getHighestNetworkLine() const
{
    int highest = 0;
    for (auto const& entry : networkLines)
        highest = std::max(highest, entry.second);
    return highest;
}

void LayoutData::setNetworkLine(wxString const& id, int line)
{
    if (line < 0)
        return;
    networkLines[id] = line;
    m_modified = true;
}

void LayoutData::setNetworkLines(NetworkLineMap const& lines)
{
    for (auto const& entry : lines)
        setNetworkLine(entry.first, entry.second);
}

void LayoutData::replaceNetworkLines(NetworkLineMap lines)
{
    networkLines.swap(lines);
}

bool LayoutData::eraseNetworkLine(Activity const* activity)
{
    if (networkLines.erase(activity->getId()) == 0) {
        LOG(WARNING) << "Trying to remove network line for activity '" << activity->getId().utf8_string()
                     << "' that has none";
        return false;
    }
    return true;
}

bool LayoutData::eraseNetworkLines(std::vector<wxString> const& ids)
{
    for (wxString const& id : ids)
        networkLines.erase(id);
    return true;
}

namespace {

// Moves the entries of IDs the schedule does not hold from one map into another.
template <class Map> void moveMissingTraces(Map& from, Map& to, ActivityManager const& schedule)
{
    for (auto entry = from.begin(); entry != from.end();) {
        if (schedule.hasActivity(entry->first)) {
            ++entry;
            continue;
        }
        to.insert(*entry);
        entry = from.erase(entry);
    }
}

} // namespace

LayoutData::ActivityTraces LayoutData::takeTracesOfMissing(ActivityManager const& schedule)
{
    ActivityTraces taken;
    // Everything deleted: the maps are taken whole rather than entry by entry.
    if (schedule.activityCount() == 0) {
        taken.lines.swap(networkLines);
        taken.startNodeDates.swap(networkStartNodeDates);
        taken.finishNodeDates.swap(networkFinishNodeDates);
    } else {
        moveMissingTraces(networkLines, taken.lines, schedule);
        moveMissingTraces(networkStartNodeDates, taken.startNodeDates, schedule);
        moveMissingTraces(networkFinishNodeDates, taken.finishNodeDates, schedule);
    }
    if (!taken.empty())
        m_modified = true;
    return taken;
}

void LayoutData::restoreTraces(ActivityTraces const& traces)
{
    for (auto const& entry : traces.lines)
        networkLines[entry.first] = entry.second;
    for (auto const& entry : traces.startNodeDates)
        networkStartNodeDates[entry.first] = entry.second;
    for (auto const& entry : traces.finishNodeDates)
        networkFinishNodeDates[entry.first] = entry.second;
    if (!traces.empty())
        m_modified = true;
}

void LayoutData::injectNetworkLines(int at, int count, bool below)
{
    if (below) {
        for (auto& entry : networkLines) {
            if (entry.second > at)
                entry.second += count;
        }
        return;
    }
    int smallest = 0;
    for (auto& entry : networkLines) {
        if (entry.second < at)
            entry.second -= count;
        smallest = std::min(smallest, entry.second);
    }
    // Lines pushed above the top: move the whole diagram down so that the topmost line is 1 again.
    if (smallest < 0) {
        for (auto& entry : networkLines)
            entry.second += 1 - smallest;
    }
}

// ---- The network_lines element

bool LayoutData::constructNetworkLines(tinyxml2::XMLElement* parent, NetworkLineMap const& lines)
{
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement(kNetworkLinesElement);
    // Sorted by ID, so that saving the same layout twice gives the same file.
    std::vector<std::pair<wxString, int>> entries(lines.begin(), lines.end());
    std::sort(entries.begin(), entries.end());
    for (auto const& entry : entries) {
        if (entry.second <= 0)
            continue;
        tinyxml2::XMLElement* activity = element->InsertNewChildElement(kNetworkActivityElement);
        activity->SetAttribute("id", entry.first.utf8_string().c_str());
        activity->SetAttribute("line", entry.second);
    }
    parent->InsertEndChild(element);
    return true;
}

bool LayoutData::constructNetworkLines(tinyxml2::XMLElement* parent) const
{
    return constructNetworkLines(parent, networkLines);
}

bool LayoutData::loadNetworkLines(tinyxml2::XMLElement const* parent, NetworkLineMap& lines)
{
    lines.clear();
    tinyxml2::XMLElement const* element = parent->FirstChildElement(kNetworkLinesElement);
    if (element == nullptr)
        return true;
    for (tinyxml2::XMLElement const* activity = element->FirstChildElement(kNetworkActivityElement);
         activity != nullptr; activity = activity->NextSiblingElement(kNetworkActivityElement)) {
        char const* id = activity->Attribute("id");
        char const* line = activity->Attribute("line");
        // atoi's reading: the leading integer, 0 when there is none.
        lines[id ? wxString::FromUTF8(id) : wxString()] = line ? std::atoi(line) : 0;
    }
    return true;
}

bool LayoutData::loadNetworkLines(tinyxml2::XMLElement const* parent)
{
    loadNetworkLines(parent, networkLines);
    ActivityManager const* manager = activeManager();
    std::vector<wxString> unknown;
    for (auto const& entry : networkLines) {
        if (manager == nullptr || !manager->getActivityPtr(entry.first))
            unknown.push_back(entry.first);
    }
    if (manager == nullptr && !unknown.empty())
        LOG(ERROR) << "Network lines read for a layout without an active storepoint";
    eraseNetworkLines(unknown);
    return true;
}

// ---- Grouping by activity codes

namespace {

// Builds the group tree of the layout's shown levels over the activities, which are already sorted; null
// when the steps were stopped.
std::unique_ptr<CodeGroup> buildGroups(LayoutData const& layout, ActivityManager const& manager,
                                       std::vector<Activity const*> const& activities, GroupingSteps& steps)
{
    // getCodeOptions first: it re-links or drops levels whose code was renamed or deleted, so that the shown
    // levels name codes that exist. A level still naming no code is left out rather than thrown to the menu
    // that asked for the grouping.
    layout.getCodeOptions();
    std::vector<CodeOptions> levels;
    std::vector<ActivityCode const*> codes;
    for (CodeOptions const& level : layout.getTrimmedCodeOptions()) {
        if (!manager.hasActivityCode(level.code())) {
            LOG(ERROR) << "Grouping level '" << level.code().utf8_string() << "' names no activity code";
            continue;
        }
        levels.push_back(level);
        codes.push_back(&manager.getActCode(level.code()));
    }

    auto root = std::make_unique<CodeGroup>();
    root->childCode = codes.empty() ? nullptr : codes.front();
    for (Activity const* activity : activities) {
        if (!steps.step())
            return nullptr;
        CodeGroup* group = root.get();
        auto const pairs = layout.getOrderedCodeAssignments(activity->getId(), levels, true);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            auto const& pair = pairs[i];
            if (pair.second == ActivityCode::s_noneString)
                break;
            // Pairs of one level name the same code: the value alone tells the children apart.
            auto const found = group->childByValue.find(pair.second);
            if (found != group->childByValue.end() && found->second->code == pair.first) {
                group = found->second;
                continue;
            }
            auto child = std::make_unique<CodeGroup>();
            child->code = pair.first;
            child->value = pair.second;
            child->childCode = i + 1 < codes.size() ? codes[i + 1] : nullptr;
            group->childByValue.emplace(child->value, child.get());
            group->children.push_back(std::move(child));
            group = group->children.back().get();
        }
        group->activities.push_back(activity);
    }
    orderChildren(*root);
    return root;
}

} // namespace

LayoutData::NetworkLineMap LayoutData::groupNetworkLinesByCode()
{
    // Without a progress nothing stops it.
    return groupNetworkLinesByCode(GroupingProgress()).value_or(NetworkLineMap());
}

boost::optional<LayoutData::NetworkLineMap>
LayoutData::groupNetworkLinesByCode(GroupingProgress const& progress)
{
    std::shared_ptr<LayoutData> const self = shared_from_this();
    ActivityManager const* manager = activeManager();
    if (manager == nullptr) {
        LOG(ERROR) << "Grouping network lines of a layout without an active storepoint";
        return NetworkLineMap();
    }
    std::vector<Activity const*> activities;
    manager->getAllActivities(activities);
    // Line 1 stays empty above the first group.
    return groupNetworkLinesByCode(activities, 2, progress);
}

LayoutData::NetworkLineMap LayoutData::groupNetworkLinesByCode(std::vector<Activity const*> const& activities,
                                                               int firstLine)
{
    return groupNetworkLinesByCode(activities, firstLine, GroupingProgress()).value_or(NetworkLineMap());
}

boost::optional<LayoutData::NetworkLineMap>
LayoutData::groupNetworkLinesByCode(std::vector<Activity const*> const& activities, int firstLine,
                                    GroupingProgress const& progress)
{
    std::shared_ptr<LayoutData> const self = shared_from_this();
    ActivityManager const* manager = activeManager();
    NetworkLineMap result;
    if (manager == nullptr) {
        LOG(ERROR) << "Grouping network lines of a layout without an active storepoint";
        return result;
    }
    std::vector<Activity const*> sorted = activities;
    sortActivitiesByLayout(sorted, true, m_activeStorepoint, self);
    GroupingSteps steps(progress, sorted.size());
    std::unique_ptr<CodeGroup> const root = buildGroups(*this, *manager, sorted, steps);
    if (!root)
        return boost::none;
    // Every activity gets a line: the map never grows and moves its entries.
    result.reserve(sorted.size());

    int line = firstLine;
    walkGroups(*root, [&](CodeGroup const& group) {
        if (group.activities.empty())
            return true;
        PackedLines packed(*manager);
        for (Activity const* activity : group.activities) {
            if (!steps.step())
                return false;
            packed.place(PlacedActivity{activity, activity->getCurrentStart(), occupiedFinish(*activity)});
        }
        for (PackedLine const& row : packed.lines()) {
            for (Activity const* activity : row.nodes()) {
                if (!steps.step())
                    return false;
                result[activity->getId()] = line;
            }
            ++line;
        }
        // One empty line before the next group.
        ++line;
        return true;
    });
    if (!steps.going())
        return boost::none;
    return result;
}

std::vector<boost::uuids::uuid>
LayoutData::getAllActivitiesByGanttOrder(std::vector<Activity const*>&& activities)
{
    std::shared_ptr<LayoutData> const self = shared_from_this();
    std::vector<boost::uuids::uuid> order;
    order.reserve(activities.size());
    ActivityManager const* manager = activeManager();
    if (manager == nullptr) {
        LOG(ERROR) << "Gantt order asked of a layout without an active storepoint";
        for (Activity const* activity : activities)
            order.push_back(activity->getUuid());
        return order;
    }
    sortActivitiesByLayout(activities, true, m_activeStorepoint, self);
    GroupingProgress const unstoppable;
    GroupingSteps steps(unstoppable, activities.size());
    std::unique_ptr<CodeGroup> const root = buildGroups(*this, *manager, activities, steps);
    walkGroups(*root, [&order](CodeGroup const& group) {
        for (Activity const* activity : group.activities)
            order.push_back(activity->getUuid());
        return true;
    });
    return order;
}

// ---- The network organisation

namespace {

// A new layout's line height, for the queries asked before there is a layout to ask. Taken on first use: the
// settings hold fonts, which need the toolkit.
double defaultLineHeight()
{
    static double const height = LayoutSettings().networkLineHeight;
    return height;
}

} // namespace

NetworkOrganization::NetworkOrganization(OrganizationContext& context, DateMapper const& mapper)
    : Organization(context, NETWORK), m_mapper(mapper)
{
}

double NetworkOrganization::lineHeight() const
{
    std::shared_ptr<LayoutData> const layout = m_context.activeLayout();
    // The network diagram is drawn unzoomed, so a line is as high as the layout says. A height of 0 (a
    // setting not made yet) would turn every position into a division by zero: a line is at least one unit.
    double const height = layout ? static_cast<double>(layout->networkLineHeight) : defaultLineHeight();
    return std::max(1.0, height);
}

bool NetworkOrganization::organize()
{
    m_lineSpans.reset();
    m_highestLine = 1;
    m_unassignedLines = 0;
    m_shownActivityCount = 0;
    deleteItems();
    bool organized = false;
    // The view's update calls this; whatever goes wrong leaves an empty diagram rather than ending the
    // program.
    try {
        std::shared_ptr<LayoutData> const layout = m_context.activeLayout();
        if (!layout)
            throw std::runtime_error("there is no active layout");
        organized = organizeLayout(*layout, layout);
    } catch (std::exception const& error) {
        LOG(ERROR) << "Could not organize the network diagram: " << error.what();
    }
    if (!organized) {
        deleteItems();
        m_highestLine = 1;
        m_unassignedLines = 0;
        m_shownActivityCount = 0;
    }
    return organized;
}

bool NetworkOrganization::organizeLayout(LayoutData& layout, std::shared_ptr<LayoutData> const& shared)
{
    if (layout.SP() == nullptr)
        throw std::runtime_error("the layout shows no storepoint");
    // Throws when the active storepoint is not among the compared ones: nodes would have no active activity.
    layout.getActiveComparison();
    std::shared_ptr<Storepoint> const active = layout.getActiveStorepoint();
    ActivityManager const& manager = *active->activityManager();
    std::deque<ComparedStorepoint> const comparisons = layout.getComparisons();

    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    std::vector<Activity const*> shown;
    layout.getAppliedFilters().filter(manager, &all, &shown);
    sortActivitiesByLayout(shown, true, active, shared);

    int unassigned = 0;
    std::vector<int> const lines = layout.networkLinesInOrder(shown);
    m_items.reserve(shown.size());
    m_organizedActivities.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        Activity const* activity = shown[i];
        auto* node = new OrganizedNetworkActivity();
        m_items.push_back(node);
        for (ComparedStorepoint const& compared : comparisons)
            node->addActivity(compared.storepoint, activity, compared.storepoint.get() == active.get());
        int const line = lines[i];
        if (line < 0) {
            node->m_line = -1;
            node->m_unassignedIndex = unassigned++;
        } else {
            node->m_line = line;
            m_highestLine = std::max(m_highestLine, static_cast<double>(line));
        }
        node->m_shown = true;
        m_organizedActivities[activity] = node;
    }
    m_unassignedLines = unassigned > 0 ? unassigned + 1 : 0;

    for (OrganizedItem* item : m_items) {
        auto* node = static_cast<OrganizedNetworkActivity*>(item);
        if (!node->m_shown)
            continue;
        Activity const* activity = node->getActiveActivity();
        for (Relationship const& relationship : manager.getActivitySuccessorRelationships(activity)) {
            try {
                node->m_relationships.push_back(
                    organizeRelationship(relationship, false, manager.ignoredRelationship(relationship)));
            } catch (std::runtime_error const&) {
                // The successor is filtered out: the diagram draws no line to it.
            }
        }
        if (!manager.successorHasRetainedLogicRelationship(activity))
            continue;
        for (Relationship const& relationship : manager.successorRetainedLogicRelationships(activity)) {
            OrganizedActivity* predecessor = organizedActivity(relationship.getPredecessor());
            if (predecessor == nullptr || predecessor->type() != ORGANIZED_NETWORKACTIVITY)
                continue;
            try {
                static_cast<OrganizedNetworkActivity*>(predecessor)
                    ->m_relationships.push_back(organizeRelationship(relationship, true, false));
            } catch (std::runtime_error const&) {
            }
        }
    }

    organizeBalloonNotes();
    m_shownActivityCount = getOrganizedActivities().size();
    return true;
}

void NetworkOrganization::organizeBalloonNotes()
{
    for (CpmNoteAnchor* note : m_context.cpmNotes()) {
        if (note == nullptr)
            continue;
        OrganizedActivity const* item = organizedActivity(note->activity());
        if (item == nullptr || item->type() != ORGANIZED_NETWORKACTIVITY)
            continue;
        auto const* node = static_cast<OrganizedNetworkActivity const*>(item);
        note->setOrigin(node->m_line >= 0 ? node->m_line : -node->m_unassignedIndex, NETWORK_VIEW);
    }
}

OrganizedNetworkActivity::NetworkRelationship
NetworkOrganization::organizeRelationship(Relationship const& relationship, bool retainedLogic,
                                          bool ignored) const
{
    OrganizedActivity const* item = organizedActivity(relationship.getSuccessor());
    if (item == nullptr)
        throw std::runtime_error("can't find organized successor");
    if (item->type() != ORGANIZED_NETWORKACTIVITY)
        throw std::runtime_error("can't find organized network successor");
    auto const* successor = static_cast<OrganizedNetworkActivity const*>(item);
    if (!successor->m_shown)
        throw std::runtime_error("can't find shown organized network successor");

    OrganizedNetworkActivity::NetworkRelationship line;
    line.successor = relationship.getSuccessor();
    line.lag = relationship.getLag();
    line.successorLine = successor->m_line > 0 ? successor->m_line : -successor->m_unassignedIndex;
    std::shared_ptr<LayoutData> const layout = m_context.activeLayout();
    if (layout && layout->SP() != nullptr) {
        ActivityManager const& manager = *layout->SP()->activityManager();
        line.driving = relationship.isDriving(manager.assignedCalendar(relationship.getPredecessor()),
                                              manager.assignedCalendar(relationship.getSuccessor()));
    }
    line.retainedLogic = retainedLogic;
    line.ignored = ignored;
    line.type = relationship.getType();
    return line;
}

void NetworkOrganization::removeOrganizedRelationships(std::vector<Relationship const*> const& relationships)
{
    m_lineSpans.reset();
    for (Relationship const* relationship : relationships) {
        OrganizedActivity* item = organizedActivity(relationship->getPredecessor());
        if (item == nullptr || item->type() != ORGANIZED_NETWORKACTIVITY)
            continue;
        auto& lines = static_cast<OrganizedNetworkActivity*>(item)->m_relationships;
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [relationship](OrganizedNetworkActivity::NetworkRelationship const& line) {
                                       return line.successor == relationship->getSuccessor() &&
                                              line.type == relationship->getType();
                                   }),
                    lines.end());
    }
}

int NetworkOrganization::displayLine(OrganizedNetworkActivity const& node) const
{
    return node.m_line > 0 ? node.m_line : node.m_unassignedIndex + static_cast<int>(m_highestLine) + 2;
}

int NetworkOrganization::displayLine(OrganizedNetworkActivity::NetworkRelationship const& relationship) const
{
    return relationship.successorLine > 0 ? relationship.successorLine
                                          : static_cast<int>(m_highestLine) - relationship.successorLine + 2;
}

void NetworkOrganization::itemsNearLines(double first, double last, std::vector<OrganizedItem*>& out) const
{
    // The nodes come first in the items, in organising order; floating copies follow them.
    if (!m_lineSpans) {
        std::vector<SpanIndex::Span> spans;
        m_indexedNodes = 0;
        for (std::size_t i = 0; i < m_items.size() && m_items[i]->type() == ORGANIZED_NETWORKACTIVITY; ++i) {
            ++m_indexedNodes;
            auto const* node = static_cast<OrganizedNetworkActivity const*>(m_items[i]);
            double const line = displayLine(*node);
            auto const id = static_cast<std::uint32_t>(i);
            spans.push_back({line, line, id});
            for (auto const& relationship : node->m_relationships) {
                double const other = displayLine(relationship);
                spans.push_back({std::min(line, other), std::max(line, other), id});
            }
        }
        m_lineSpans = std::make_unique<SpanIndex>(std::move(spans));
    }
    for (std::uint32_t i : m_lineSpans->idsMeeting(first, last))
        out.push_back(m_items[i]);
    for (std::size_t i = m_indexedNodes; i < m_items.size(); ++i) {
        if (m_items[i]->type() == ORGANIZED_LOOSENETWORKACTIVITY)
            out.push_back(m_items[i]);
    }
}

bool NetworkOrganization::getUnassignedActivities(std::vector<OrganizedNetworkActivity*>& out) const
{
    for (OrganizedItem* item : m_items) {
        if (item->type() == ORGANIZED_NETWORKACTIVITY &&
            static_cast<OrganizedNetworkActivity*>(item)->m_line == -1)
            out.push_back(static_cast<OrganizedNetworkActivity*>(item));
    }
    return true;
}

// ---- Queries

std::vector<Activity const*> NetworkOrganization::getOrganizedActivities() const
{
    std::vector<Activity const*> activities;
    for (OrganizedItem const* item : m_items) {
        if (item->type() == ORGANIZED_NETWORKACTIVITY)
            activities.push_back(static_cast<OrganizedActivity const*>(item)->getActiveActivity());
    }
    return activities;
}

std::size_t NetworkOrganization::getVerticalLineCount() const
{
    return static_cast<std::size_t>(m_highestLine + m_unassignedLines);
}

double NetworkOrganization::getVerticalLineHeight(int) const
{
    return lineHeight();
}

double NetworkOrganization::getVisualViewHeight() const
{
    double const h = lineHeight();
    return h * m_unassignedLines + m_highestLine * h;
}

int NetworkOrganization::findActivityVerticalLine(Activity const* activity) const
{
    for (OrganizedItem const* item : m_items) {
        if (item->type() != ORGANIZED_NETWORKACTIVITY)
            continue;
        auto const* node = static_cast<OrganizedNetworkActivity const*>(item);
        if (node->getActiveActivity() != activity)
            continue;
        if (node->m_line != -1)
            return node->m_line;
        return node->m_unassignedIndex + static_cast<int>(m_highestLine) + 1;
    }
    return -1;
}

double NetworkOrganization::getLastVisibleOrganizedItemPos(double top, double height) const
{
    double const h = lineHeight();
    return ((top + height) + h / 2) / h * h - h / 2;
}

// ---- Floating copies

OrganizedLooseNetworkActivity* NetworkOrganization::makeFloatItem(OrganizedNetworkActivity& node,
                                                                  dpoint position, dpoint grab)
{
    node.m_floated = true;
    auto* copy = new OrganizedLooseNetworkActivity();
    for (auto const& entry : node.activities())
        copy->addActivity(entry.first, entry.second.activity,
                          entry.first.get() == node.activeStorepoint().get());
    copy->m_position = position;
    copy->m_offset = dpoint{position.x - grab.x, position.y - grab.y};
    m_items.push_back(copy);
    return copy;
}

void NetworkOrganization::floatActivities(std::vector<Activity const*> const& activities, dpoint grab)
{
    std::unordered_set<Activity const*> const set(activities.begin(), activities.end());
    std::vector<OrganizedNetworkActivity*> nodes;
    for (auto it = m_items.begin(); it != m_items.end();) {
        OrganizedItem* item = *it;
        bool const listed =
            (item->type() == ORGANIZED_NETWORKACTIVITY || item->type() == ORGANIZED_LOOSENETWORKACTIVITY) &&
            set.count(static_cast<OrganizedActivity*>(item)->getActiveActivity()) != 0;
        if (listed && item->type() == ORGANIZED_LOOSENETWORKACTIVITY) {
            delete item;
            it = m_items.erase(it);
            continue;
        }
        if (listed)
            nodes.push_back(static_cast<OrganizedNetworkActivity*>(item));
        ++it;
    }
    double const h = lineHeight();
    double const halfLine = static_cast<double>(static_cast<long>(h) / 2);
    for (OrganizedNetworkActivity* node : nodes) {
        Activity const* activity = node->getActiveActivity();
        double const x = m_mapper.toX(activity->getCurrentStart());
        double const y = node->m_line >= 0 ? node->m_line * h - halfLine
                                           : node->m_unassignedIndex * h + (m_highestLine + 2) * h;
        makeFloatItem(*node, dpoint{x, y}, grab);
    }
}

bool NetworkOrganization::floatActivity(Activity const* activity, dpoint position, dpoint grab)
{
    if (!getFloatItems({activity}).empty()) {
        LOG(WARNING) << "Trying to float network activity that is already floating";
        return false;
    }
    OrganizedActivity* item = organizedActivity(activity);
    if (item == nullptr || item->type() != ORGANIZED_NETWORKACTIVITY) {
        LOG(WARNING) << "Could not find organized network activity '"
                     << (activity ? activity->getId().utf8_string() : std::string()) << "' to float";
        return false;
    }
    makeFloatItem(*static_cast<OrganizedNetworkActivity*>(item), position, grab);
    return true;
}

void NetworkOrganization::unfloatActivities(std::vector<Activity const*> const& activities)
{
    std::unordered_set<Activity const*> const set(activities.begin(), activities.end());
    for (auto it = m_items.begin(); it != m_items.end();) {
        OrganizedItem* item = *it;
        bool const listed =
            (item->type() == ORGANIZED_NETWORKACTIVITY || item->type() == ORGANIZED_LOOSENETWORKACTIVITY) &&
            set.count(static_cast<OrganizedActivity*>(item)->getActiveActivity()) != 0;
        if (listed && item->type() == ORGANIZED_LOOSENETWORKACTIVITY) {
            delete item;
            it = m_items.erase(it);
            continue;
        }
        if (listed)
            static_cast<OrganizedNetworkActivity*>(item)->m_floated = false;
        ++it;
    }
}

void NetworkOrganization::unfloatActivity(Activity const* activity)
{
    unfloatActivities({activity});
}

std::vector<OrganizedLooseNetworkActivity*>
NetworkOrganization::getFloatItems(std::vector<Activity const*> const& activities) const
{
    std::unordered_set<Activity const*> const set(activities.begin(), activities.end());
    std::vector<OrganizedLooseNetworkActivity*> copies;
    // The copies follow the nodes at the end of the items: a drag asks at every step, and the nodes of a
    // large diagram are not walked for it.
    std::size_t first = m_items.size();
    while (first > 0 && m_items[first - 1]->type() == ORGANIZED_LOOSENETWORKACTIVITY)
        --first;
    for (std::size_t i = first; i < m_items.size(); ++i) {
        OrganizedItem* const item = m_items[i];
        if (set.count(static_cast<OrganizedActivity*>(item)->getActiveActivity()) != 0)
            copies.push_back(static_cast<OrganizedLooseNetworkActivity*>(item));
    }
    return copies;
}

OrganizedLooseNetworkActivity* NetworkOrganization::getFloatItem(wxString const& id) const
{
    for (OrganizedItem* item : m_items) {
        if (item->type() != ORGANIZED_LOOSENETWORKACTIVITY)
            continue;
        Activity const* activity = static_cast<OrganizedActivity*>(item)->getActiveActivity();
        if (activity != nullptr && activity->getId() == id)
            return static_cast<OrganizedLooseNetworkActivity*>(item);
    }
    return nullptr;
}
