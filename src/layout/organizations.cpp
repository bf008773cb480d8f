#include "layout/organizations.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <stdexcept>

#include <boost/uuid/uuid_io.hpp>
#include <glog/logging.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/codeassignments.h"
#include "model/storepoint.h"
#include "style/bardrawinginfo.h"

namespace {

// The ordering of a band of the last level, which never receives sub-bands.
ActivityCode const& codeWithoutValues()
{
    static ActivityCode const code{wxString()};
    return code;
}

wxString barStyleName(Activity const* activity)
{
    switch (activity->getType()) {
    case 0:
        return "Bar Activity";
    case 1:
        return "Start Milestone";
    case 2:
        return "Finish Milestone";
    case 3:
        return "Start Flag";
    case 4:
        return "Finish Flag";
    case 5:
        return "Hammock";
    default:
        LOG(ERROR) << "Invalid Activity Type while organizing.";
        return "Bar Activity";
    }
}

wxString const& noValueAssigned()
{
    static wxString const text("No value assigned");
    return text;
}

double whole(double value)
{
    return static_cast<double>(static_cast<long long>(value));
}

} // namespace

// ---- OrganizedActivity

OrganizedActivity::OrganizedActivity(OrganizedActivity const& other, OrganizedItemType type)
    : OrganizedItem(type), m_activeStorepoint(other.m_activeStorepoint), m_activities(other.m_activities)
{
}

Activity const* OrganizedActivity::getActivity(std::shared_ptr<Storepoint> const& storepoint) const
{
    auto const found = m_activities.find(storepoint);
    return found == m_activities.end() ? nullptr : found->second.activity;
}

Activity const* OrganizedActivity::getActiveActivity() const
{
    return m_activeStorepoint ? getActivity(m_activeStorepoint) : nullptr;
}

bool OrganizedActivity::addActivity(std::shared_ptr<Storepoint> const& storepoint, Activity const* activity,
                                    bool makeActive)
{
    if (m_activities.count(storepoint) != 0) {
        LOG(ERROR) << "Attempt to add storepoint to organized activity that already exists";
        return false;
    }
    m_activities.emplace(storepoint, ActivityData{activity, nullptr});
    if (makeActive)
        m_activeStorepoint = storepoint;
    return true;
}

bool OrganizedActivity::setDrawingInfo(std::shared_ptr<Storepoint> const& storepoint,
                                       std::shared_ptr<BarDrawingInfo const> const& info)
{
    auto const found = m_activities.find(storepoint);
    if (found == m_activities.end()) {
        LOG(ERROR) << "Attempt to add drawing info to organized activity for storepoint that isn't being "
                      "compared";
        return false;
    }
    found->second.drawingInfo = info;
    return true;
}

OrganizedActivity::ActivityData&
OrganizedActivity::getActivityData(std::shared_ptr<Storepoint> const& storepoint)
{
    auto const found = m_activities.find(storepoint);
    if (found == m_activities.end())
        throw std::runtime_error("invalid storepoint specified");
    return found->second;
}

OrganizedActivity::ActivityData const&
OrganizedActivity::getActivityData(std::shared_ptr<Storepoint> const& storepoint) const
{
    auto const found = m_activities.find(storepoint);
    if (found == m_activities.end())
        throw std::runtime_error("invalid storepoint specified");
    return found->second;
}

std::shared_ptr<BarDrawingInfo const>
OrganizedActivity::getDrawingInfo(std::shared_ptr<Storepoint> const& storepoint) const
{
    return getActivityData(storepoint).drawingInfo;
}

std::shared_ptr<BarDrawingInfo const> OrganizedActivity::getActiveDrawingInfo() const
{
    return getDrawingInfo(m_activeStorepoint);
}

bool OrganizedActivity::setActiveStorepoint(std::shared_ptr<Storepoint> const& storepoint)
{
    if (m_activities.count(storepoint) == 0) {
        LOG(ERROR) << "Attempt to set active storepoint to storepoint '"
                   << (storepoint ? storepoint->name().utf8_string() : std::string()) << "' ("
                   << (storepoint ? boost::uuids::to_string(storepoint->uuid()) : std::string())
                   << ") that isn't being compared";
        return false;
    }
    m_activeStorepoint = storepoint;
    return true;
}

OrganizedBarActivity::OrganizedBarActivity(OrganizedBarActivity const& other)
    : OrganizedActivity(other, ORGANIZED_BARACTIVITY), m_index(other.m_index), m_y(other.m_y),
      m_height(other.m_height), m_hidden(other.m_hidden)
{
}

OrganizedNetworkActivity::OrganizedNetworkActivity(OrganizedNetworkActivity const& other)
    : OrganizedActivity(other, ORGANIZED_NETWORKACTIVITY), m_line(other.m_line), m_floated(other.m_floated),
      m_shown(other.m_shown), m_unassignedIndex(other.m_unassignedIndex),
      m_relationships(other.m_relationships)
{
}

OrganizedLooseNetworkActivity::OrganizedLooseNetworkActivity(OrganizedLooseNetworkActivity const& other)
    : OrganizedActivity(other, ORGANIZED_LOOSENETWORKACTIVITY), m_position(other.m_position),
      m_offset(other.m_offset)
{
}

// ---- OrganizedActivityCodeValue

OrganizedActivityCodeValue::ValueLess::ValueLess(std::shared_ptr<ActivityCode const> code)
    : m_activityCode(std::move(code))
{
}

bool OrganizedActivityCodeValue::ValueLess::operator()(wxString const& a, wxString const& b) const
{
    ActivityCode const& code = m_activityCode ? *m_activityCode : codeWithoutValues();
    // A text the code does not know (-1) sorts after everything.
    return static_cast<unsigned>(code.valuePosition(a)) < static_cast<unsigned>(code.valuePosition(b));
}

OrganizedActivityCodeValue::OrganizedActivityCodeValue(
    wxString const& code, wxString value, std::shared_ptr<ActivityCode const> const& orderingCode,
    OrganizedActivityCodeValue const* parent)
    : OrganizedItem(ORGANIZED_ACTIVITYCODEVALUE), m_parent(parent), m_code(code),
      m_children(ValueLess(orderingCode))
{
    // wxString has no move: a swap takes the text over without a copy.
    m_value.swap(value);
}

OrganizedActivityCodeValue::OrganizedActivityCodeValue(OrganizedActivityCodeValue const& other)
    : OrganizedItem(other), m_parent(nullptr), m_code(other.m_code), m_value(other.m_value), m_y(other.m_y),
      m_height(other.m_height), m_headingHeight(other.m_headingHeight),
      m_children(other.m_children.key_comp()), m_rolledUp(other.m_rolledUp)
{
    for (auto const& child : other.m_children)
        m_children.emplace(child.first, new OrganizedActivityCodeValue(*child.second));
    for (OrganizedActivity const* row : other.m_activities)
        m_activities.push_back(static_cast<OrganizedActivity*>(row->clone()));
}

OrganizedActivityCodeValue::~OrganizedActivityCodeValue()
{
    if (!m_ownsBelow)
        return;
    for (auto const& child : m_children)
        delete child.second;
    for (OrganizedActivity* row : m_activities)
        delete row;
}

bool OrganizedActivityCodeValue::addChild(OrganizedItem* child)
{
    switch (child->type()) {
    case ORGANIZED_BARACTIVITY:
    case ORGANIZED_NETWORKACTIVITY:
        m_activities.push_back(static_cast<OrganizedActivity*>(child));
        return true;
    case ORGANIZED_ACTIVITYCODEVALUE: {
        auto* band = static_cast<OrganizedActivityCodeValue*>(child);
        if (!m_children.emplace(band->m_value, band).second) {
            LOG(ERROR) << "Band '" << band->m_value.utf8_string() << "' sorts as one already in '"
                       << m_value.utf8_string() << "'";
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

std::size_t OrganizedActivityCodeValue::deepSubitemCount() const
{
    std::size_t count = m_children.size() + m_activities.size();
    for (auto const& child : m_children)
        count += child.second->deepSubitemCount();
    return count;
}

std::size_t OrganizedActivityCodeValue::deepActivityChildrenCount(bool includeHidden) const
{
    std::size_t count = 0;
    for (auto const& child : m_children)
        count += child.second->deepActivityChildrenCount(includeHidden);
    for (OrganizedActivity const* row : m_activities) {
        if (!includeHidden && row->type() == ORGANIZED_BARACTIVITY &&
            static_cast<OrganizedBarActivity const*>(row)->m_hidden)
            continue;
        ++count;
    }
    return count;
}

std::vector<boost::uuids::uuid> OrganizedActivityCodeValue::deepActivityChildren() const
{
    std::vector<boost::uuids::uuid> uuids;
    for (auto const& child : m_children) {
        std::vector<boost::uuids::uuid> const below = child.second->deepActivityChildren();
        uuids.insert(uuids.end(), below.begin(), below.end());
    }
    for (OrganizedActivity const* row : m_activities) {
        if (Activity const* activity = row->getActiveActivity())
            uuids.push_back(activity->getUuid());
    }
    return uuids;
}

std::vector<std::pair<wxString, wxString>> OrganizedActivityCodeValue::valuePath() const
{
    if (m_parent == nullptr)
        return {};
    std::vector<std::pair<wxString, wxString>> path = m_parent->valuePath();
    path.emplace_back(m_code, m_value);
    return path;
}

void OrganizedActivityCodeValue::findLowestVisiblePosition(double top, double height, double& lowest) const
{
    double const limit = top + height;
    auto const consider = [&](double bottom) {
        if (bottom > lowest && bottom <= limit)
            lowest = bottom;
    };
    consider(m_y + whole(m_height));
    for (auto const& child : m_children)
        child.second->findLowestVisiblePosition(top, height, lowest);
    for (OrganizedActivity const* row : m_activities) {
        if (row->type() != ORGANIZED_BARACTIVITY)
            continue;
        auto const* bar = static_cast<OrganizedBarActivity const*>(row);
        consider(whole(bar->m_y) + whole(bar->m_height));
    }
}

// ---- Organization

Organization::Organization(OrganizationContext& context, Type type) : m_type(type), m_context(context) {}

Organization::~Organization()
{
    deleteItems();
}

OrganizedActivity* Organization::organizedActivity(Activity const* activity) const
{
    return m_organizedActivities.find(activity);
}

void Organization::deleteItems()
{
    m_organizedActivities.clear();
    for (OrganizedItem* item : m_items)
        delete item;
    m_items.clear();
}

// ---- ActivityCodeBarOrganization

namespace {

// Versions are unique across organisations, so that one made where another was freed never passes for it.
std::uint64_t freshRelationshipsVersion()
{
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

} // namespace

ActivityCodeBarOrganization::ActivityCodeBarOrganization(OrganizationContext& context,
                                                         TextMeasurer const& measurer)
    : Organization(context, ACTIVITYCODEBAR), m_measurer(measurer),
      m_relationshipsVersion(freshRelationshipsVersion())
{
}

struct ActivityCodeBarOrganization::Made {
    Made() = default;
    Made(Made const&) = delete;
    Made& operator=(Made const&) = delete;
    // Frees the items as an organise frees its own: the lines of the block are not theirs to delete.
    ~Made()
    {
        for (OrganizedItem* item : items) {
            bool const stored = !lineStore.empty() &&
                                !std::less<OrganizedItem const*>()(item, lineStore.data()) &&
                                !std::less<OrganizedItem const*>()(&lineStore.back(), item);
            if (!stored)
                delete item;
        }
    }

    std::vector<OrganizedItem*> items;
    ActivityItemIndex organizedActivities;
    std::size_t shownActivityCount = 0;
    std::vector<OrganizedItem*> rows;
    std::unique_ptr<SpanIndex> rowSpans;
    std::unique_ptr<SpanIndex> relationshipSpans;
    std::size_t comparisonLineCount = 1;
    double rowHeight = 0.0;
    OrganizedActivityCodeValue* root = nullptr;
    Block<OrganizedBarActivity> rowStore;
    Block<OrganizedActivityCodeValue> bandStore;
    Block<OrganizedBarRelationship> lineStore;
    std::vector<std::pair<wxString, std::shared_ptr<ActivityCode const>>> orderingCodes;
    LayoutData const* madeFor = nullptr;
    Storepoint const* madeForStorepoint = nullptr;
};

ActivityCodeBarOrganization::~ActivityCodeBarOrganization()
{
    // The base deletes what the items still hold; the lines in the block go with it.
    forgetStoredLines();
}

void ActivityCodeBarOrganization::swapMade(Made& other)
{
    std::swap(m_items, other.items);
    std::swap(m_organizedActivities, other.organizedActivities);
    std::swap(m_shownActivityCount, other.shownActivityCount);
    std::swap(m_rows, other.rows);
    std::swap(m_rowSpans, other.rowSpans);
    std::swap(m_relationshipSpans, other.relationshipSpans);
    std::swap(m_comparisonLineCount, other.comparisonLineCount);
    std::swap(m_rowHeight, other.rowHeight);
    std::swap(m_root, other.root);
    std::swap(m_rowStore, other.rowStore);
    std::swap(m_bandStore, other.bandStore);
    std::swap(m_lineStore, other.lineStore);
    std::swap(m_orderingCodes, other.orderingCodes);
    std::swap(m_madeFor, other.madeFor);
    std::swap(m_madeForStorepoint, other.madeForStorepoint);
}

bool ActivityCodeBarOrganization::organizeSettingAside(std::uint64_t change)
{
    // Moved out whole, rather than freed: the next organise starts from nothing either way.
    auto made = std::make_unique<Made>();
    swapMade(*made);
    bool const organized = organize();
    m_setAside = std::move(made);
    m_setAsideFor = change;
    return organized;
}

bool ActivityCodeBarOrganization::canTakeBack(std::uint64_t change) const
{
    if (!m_setAside || change == 0 || change != m_setAsideFor)
        return false;
    std::shared_ptr<LayoutData> const layout = m_context.activeLayout();
    // The row height and the compared storepoints are read from the layout by every organise.
    return layout && layout.get() == m_setAside->madeFor && layout->SP() == m_setAside->madeForStorepoint &&
           m_setAside->rowHeight == layout->customRowSize &&
           m_setAside->comparisonLineCount == layout->getHighComparisonLine();
}

bool ActivityCodeBarOrganization::takeBack(std::uint64_t change)
{
    if (!canTakeBack(change))
        return false;
    swapMade(*m_setAside);
    forgetSetAside();
    // Lines kept by their numbers elsewhere were dropped when the organisation was set aside.
    m_relationshipsVersion = freshRelationshipsVersion();
    // The notes are the project's, and may have changed since.
    organizeBalloonNotes();
    LOG(INFO) << "Took back the organisation set aside";
    return true;
}

void ActivityCodeBarOrganization::forgetSetAside()
{
    m_setAside.reset();
    m_setAsideFor = 0;
}

bool ActivityCodeBarOrganization::storedLine(OrganizedItem const* item) const
{
    if (m_lineStore.empty())
        return false;
    std::less<OrganizedItem const*> const before;
    OrganizedItem const* const first = m_lineStore.data();
    OrganizedItem const* const last = &m_lineStore.back();
    return !before(item, first) && !before(last, item);
}

void ActivityCodeBarOrganization::forgetStoredLines()
{
    if (m_lineStore.empty())
        return;
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [this](OrganizedItem const* item) { return storedLine(item); }),
                  m_items.end());
    m_lineStore.clear();
}

bool ActivityCodeBarOrganization::organize()
{
    auto const started = std::chrono::steady_clock::now();
    forgetSetAside();
    m_rowSpans.reset();
    m_relationshipSpans.reset();
    m_relationshipsVersion = freshRelationshipsVersion();
    m_rows.clear();
    m_root = nullptr;
    m_shownActivityCount = 0;
    m_madeFor = nullptr;
    m_madeForStorepoint = nullptr;
    forgetStoredLines();
    deleteItems();
    m_bandStore.clear();
    m_rowStore.clear();
    bool organized = false;
    // The view's update calls this; whatever goes wrong leaves an empty chart rather than ending the program.
    try {
        std::shared_ptr<LayoutData> const layout = m_context.activeLayout();
        if (!layout)
            throw std::runtime_error("there is no active layout");
        organized = organizeLayout(*layout, layout);
    } catch (std::exception const& error) {
        LOG(ERROR) << "Could not organize the bar chart: " << error.what();
    }
    if (!organized) {
        m_rows.clear();
        m_root = nullptr;
        m_shownActivityCount = 0;
        forgetStoredLines();
        deleteItems();
        m_bandStore.clear();
        m_rowStore.clear();
        return false;
    }
    auto const elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    LOG(INFO) << "Time to organize project: " << elapsed.count() / 1000 << "ms";
    return true;
}

bool ActivityCodeBarOrganization::organizeLayout(LayoutData& layout,
                                                 std::shared_ptr<LayoutData> const& shared)
{
    m_rowHeight = layout.customRowSize;
    m_comparisonLineCount = layout.getHighComparisonLine();
    m_madeFor = &layout;
    m_madeForStorepoint = layout.SP();
    ComparedStorepoint const active = layout.getActiveComparison();
    if (layout.SP() == nullptr || !active.storepoint)
        throw std::runtime_error("the layout shows no storepoint");
    ActivityManager const& manager = *active.storepoint->activityManager();

    std::vector<Activity const*> activities;
    layout.SP()->activityManager()->getAllActivities(activities);
    std::vector<Relationship> const retained(manager.retainedLogicRelationships().begin(),
                                             manager.retainedLogicRelationships().end());

    m_root = organizeActivities(activities, shared);
    organizeRelationships(manager, retained, layout);
    organizeBalloonNotes();
    // The rows shown are those of the bands not rolled up (the others are hidden): counted band by band in
    // the blocks rather than row by row through the tree.
    std::size_t shown = m_root->m_rolledUp ? 0 : m_root->m_activities.size();
    for (OrganizedActivityCodeValue const& band : m_bandStore) {
        if (!band.m_rolledUp)
            shown += band.m_activities.size();
    }
    m_shownActivityCount = shown;
    return true;
}

namespace {

// Band numbers by a 64-bit key (a band's number above, a value's below), in one table probed in place: the
// organise asks it once per row and level, and a band of its own per key would cost an allocation each.
class BandKeys {
public:
    static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

    // Room for this many keys without growing.
    explicit BandKeys(std::size_t expected)
    {
        std::size_t capacity = kMinimumCapacity;
        while (capacity < expected * 2)
            capacity *= 2;
        m_slots.resize(capacity);
    }

    // The band kept under the key; kMissing when there is none. No key kept is all ones.
    std::uint32_t find(std::uint64_t key) const
    {
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t at = slotOf(key, mask);; at = (at + 1) & mask) {
            Slot const& slot = m_slots[at];
            if (slot.key == key)
                return slot.band;
            if (slot.key == kEmpty)
                return kMissing;
        }
    }

    // Keeps the band under a key not kept yet.
    void insert(std::uint64_t key, std::uint32_t band)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            grow();
        place(key, band);
        ++m_size;
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    static constexpr std::size_t kMinimumCapacity = 256;
    struct Slot {
        std::uint64_t key = kEmpty;
        std::uint32_t band = 0;
    };

    static std::size_t slotOf(std::uint64_t key, std::size_t mask)
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    void place(std::uint64_t key, std::uint32_t band)
    {
        std::size_t const mask = m_slots.size() - 1;
        std::size_t at = slotOf(key, mask);
        while (m_slots[at].key != kEmpty)
            at = (at + 1) & mask;
        m_slots[at] = Slot{key, band};
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Slot const& slot : old) {
            if (slot.key != kEmpty)
                place(slot.key, slot.band);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
};

std::uint64_t bandKey(std::uint32_t band, std::uint32_t below)
{
    return (std::uint64_t(band) << 32) | below;
}

} // namespace

struct ActivityCodeBarOrganization::ValueTree {
    static constexpr std::uint32_t kUnassigned = 0xFFFFFFFFu;
    // Kept for a value in place of a band: rows with this value stay in the band they have reached.
    static constexpr std::uint32_t kStayHere = 0xFFFFFFFFu;
    struct Band {
        std::uint32_t parent = 0;
        // The grouping level of the band's own value; 0 for the root, whose value is none.
        std::uint32_t level = 0;
        // The number of the value in the code assignment table of the first row that made the band, or
        // kUnassigned.
        std::uint32_t value = kUnassigned;
        // The place of the value in the ordering code: the band's sub-bands are listed by it.
        std::uint32_t place = 0;
    };
    // rows: how many rows the tree may receive, which sizes its tables.
    ValueTree(LayoutData const& layout, std::vector<CodeOptions> const& options,
              ActivityCodeBarOrganization& organization, ActivityManager const& manager, std::size_t rows);
    ValueTree(ValueTree const&) = delete;
    ValueTree& operator=(ValueTree const&) = delete;
    CodeAssignmentTable const* table = nullptr;
    // The row the assignment table numbered after the last one found: rows are looked up in sorted order,
    // which often follows the order the table numbered them in.
    std::uint32_t nextRow = 0;
    std::vector<wxString> codes;
    std::vector<boost::optional<std::uint32_t>> codeSlots;
    // The code ordering each level's bands, shared with the band items; null until a band of the level
    // above is made.
    std::vector<std::shared_ptr<ActivityCode const>> orders;
    // Parents before their sub-bands; the root first.
    std::vector<Band> bands;
    // (band, value number) -> the sub-band, or kStayHere: the search of each row.
    BandKeys byValue;
    // (band, place of the value in the ordering code) -> the sub-band: values in the same place share it.
    BandKeys byPlace;
    // The band of each placed row, in the order the rows were placed (the order of the row block).
    std::vector<std::uint32_t> rowBands;
    // Each level's heading font, and the headings measured by this organise.
    std::vector<wxFont const*> fonts;
    HeadingExtents headings;
};

ActivityCodeBarOrganization::ValueTree::ValueTree(LayoutData const& layout,
                                                  std::vector<CodeOptions> const& options,
                                                  ActivityCodeBarOrganization& organization,
                                                  ActivityManager const& manager, std::size_t rows)
    : byValue(rows), byPlace(rows)
{
    ActivityManager const* shown = layout.SP() != nullptr ? layout.SP()->activityManager().get() : nullptr;
    table = shown != nullptr ? &shown->getAllActivityCodeAssignments() : nullptr;
    for (CodeOptions const& level : options) {
        fonts.push_back(level.font());
        codes.push_back(level.code());
        codeSlots.push_back(table != nullptr ? table->codeSlot(codes.back()) : boost::none);
    }
    // The other levels' codes are copied when their first band is made, as a level nobody reaches needs none.
    orders.resize(codes.size());
    if (!codes.empty())
        orders.front() = organization.orderingCode(manager, codes.front());
    bands.emplace_back();
    rowBands.reserve(rows);
}

OrganizedActivityCodeValue*
ActivityCodeBarOrganization::organizeActivities(std::vector<Activity const*>& activities,
                                                std::shared_ptr<LayoutData> const& shared)
{
    LayoutData const& layout = *shared;
    ActivityManager const& manager = *layout.SP()->activityManager();

    std::vector<Activity const*> filtered;
    layout.getAppliedFilters().filter(manager, &activities, &filtered);
    sortActivitiesByLayout(filtered, true, layout.getActiveStorepoint(), shared);

    std::vector<CodeOptions> const options = layout.getTrimmedCodeOptions();
    std::deque<ComparedStorepoint> const comparisons = layout.getComparisons();
    bool const matchById =
        layout.comparisonMatcher() && wxString(layout.comparisonMatcher()->defaultLabel()) == "ID";

    m_orderingCodes.clear();
    std::shared_ptr<ActivityCode const> rootOrder;
    if (!options.empty())
        rootOrder = orderingCode(manager, options.front().code());
    // Owned through the items from here on, so that a failure below leaks nothing.
    auto* root = new OrganizedActivityCodeValue(wxString(), wxString(), rootOrder, nullptr);
    root->m_ownsBelow = false;
    m_items.push_back(root);

    ValueTree tree(layout, options, *this, manager, filtered.size());
    // Each compared storepoint's bar style of each activity type, asked of the layout once per organise
    // rather than by name for every row.
    struct BarStyles {
        bool asked[6] = {false, false, false, false, false, false};
        std::shared_ptr<BarDrawingInfo const> bars[6];
    };
    std::vector<BarStyles> styles(comparisons.size());
    m_organizedActivities.reserve(filtered.size());
    // At most one row per activity: the block never grows past this, so the rows stay where they are made.
    m_rowStore.reserve(filtered.size());
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        m_rowStore.emplace_back();
        OrganizedBarActivity* const row = &m_rowStore.back();
        row->m_index = static_cast<int>(i);
        Activity const* activity = filtered[i];
        for (std::size_t c = 0; c < comparisons.size(); ++c) {
            ComparedStorepoint const& entry = comparisons[c];
            if (!entry.storepoint)
                continue;
            ActivityManager const& compared = *entry.storepoint->activityManager();
            // The activity's own storepoint needs no search.
            boost::optional<Activity const*> const counterpart =
                &compared == &manager ? boost::optional<Activity const*>(activity)
                : matchById           ? compared.getActivityPtr(activity->getId())
                                      : compared.getActivity(activity->getUuid());
            if (!counterpart || *counterpart == nullptr)
                continue;
            bool const isActive = entry.storepoint == layout.getActiveStorepoint();
            row->addActivity(entry.storepoint, *counterpart, isActive);
            if (isActive)
                row->setActiveStorepoint(entry.storepoint);
            int const type = (*counterpart)->getType();
            bool const known = type >= 0 && type < 6;
            if (known && styles[c].asked[type]) {
                if (styles[c].bars[type])
                    row->setDrawingInfo(entry.storepoint, styles[c].bars[type]);
                continue;
            }
            wxString const name = barStyleName(*counterpart);
            try {
                std::shared_ptr<BarDrawingInfo const> const bar =
                    isActive ? layout.getBar(name) : layout.getComparisonBar(entry, name);
                row->setDrawingInfo(entry.storepoint, bar);
                if (known)
                    styles[c].bars[type] = bar;
            } catch (std::runtime_error const&) {
                // The bar is drawn without a style; the lookup has logged which one is missing.
            }
            if (known)
                styles[c].asked[type] = true;
        }
        Activity const* shown = row->getActiveActivity();
        bool const dropped =
            shown == nullptr ||
            (layout.workRemaining() && shown->hasActualStart() && shown->hasActualFinish()) ||
            (layout.showOnlyCritical() && !layout.isCritical(shown));
        if (dropped) {
            m_rowStore.pop_back();
            continue;
        }
        insertActivityIntoValueTree(row, tree, manager);
        m_organizedActivities[shown] = row;
    }
    buildBands(tree, root);

    updateRolledUpStates(root, &layout.rolledUpStates(), false, true);
    indexTree(root, m_rows, true);
    int y = 0;
    recursiveHeightCalculate(root, y, true);
    return root;
}

std::shared_ptr<ActivityCode const> ActivityCodeBarOrganization::orderingCode(ActivityManager const& manager,
                                                                              wxString const& code)
{
    for (auto const& held : m_orderingCodes) {
        if (held.first == code)
            return held.second;
    }
    m_orderingCodes.emplace_back(code, std::make_shared<ActivityCode const>(manager.getActCode(code)));
    return m_orderingCodes.back().second;
}

void ActivityCodeBarOrganization::insertActivityIntoValueTree(OrganizedBarActivity* row, ValueTree& tree,
                                                              ActivityManager const& manager)
{
    // The levels' values as numbers of the assignment table: a band's sub-bands are found by number, the
    // texts are looked at only when a band meets a value for the first time.
    CodeAssignmentTable::Row const* assigned =
        tree.table != nullptr ? tree.table->row(row->getActiveActivity()->getId(), tree.nextRow) : nullptr;
    std::uint32_t band = 0;
    for (std::size_t level = 0; level < tree.codes.size(); ++level) {
        CodeAssignmentTable::Slot value = ValueTree::kUnassigned;
        if (assigned != nullptr && tree.codeSlots[level]) {
            for (auto const& pair : *assigned) {
                if (pair.first == *tree.codeSlots[level]) {
                    value = pair.second;
                    break;
                }
            }
        }
        std::uint64_t const key = bandKey(band, value);
        std::uint32_t const known = tree.byValue.find(key);
        if (known != BandKeys::kMissing) {
            if (known == ValueTree::kStayHere)
                break;
            band = known;
            continue;
        }
        wxString const& text =
            value == ValueTree::kUnassigned ? ActivityCode::s_unassignedString : tree.table->valueName(value);
        std::uint32_t index = ValueTree::kStayHere;
        // A row assigned "<none>" stays in the band it has reached.
        if (value == ValueTree::kUnassigned || text != ActivityCode::s_noneString) {
            // A value the code does not know sorts as another such value: the row joins that value's band
            // rather than being lost.
            auto const place = static_cast<std::uint32_t>(tree.orders[level]->valuePosition(text));
            std::uint64_t const placeKey = bandKey(band, place);
            index = tree.byPlace.find(placeKey);
            if (index == BandKeys::kMissing) {
                if (level + 1 < tree.codes.size() && !tree.orders[level + 1])
                    tree.orders[level + 1] = orderingCode(manager, tree.codes[level + 1]);
                index = static_cast<std::uint32_t>(tree.bands.size());
                tree.byPlace.insert(placeKey, index);
                tree.bands.push_back({band, static_cast<std::uint32_t>(level), value, place});
            }
        }
        tree.byValue.insert(key, index);
        if (index == ValueTree::kStayHere)
            break;
        band = index;
    }
    tree.rowBands.push_back(band);
}

void ActivityCodeBarOrganization::buildBands(ValueTree& tree, OrganizedActivityCodeValue* root)
{
    std::size_t const count = tree.bands.size();
    // Each band's sub-bands, by their place in the ordering code: grouped by parent (a counting sort), then
    // each group sorted. No two sub-bands of a band share a place.
    std::vector<std::uint32_t> firstChild(count + 1, 0);
    for (std::size_t i = 1; i < count; ++i)
        ++firstChild[tree.bands[i].parent + 1];
    for (std::size_t i = 0; i < count; ++i)
        firstChild[i + 1] += firstChild[i];
    std::vector<std::uint32_t> children(count > 0 ? count - 1 : 0);
    {
        std::vector<std::uint32_t> next(firstChild.begin(), firstChild.end() - 1);
        for (std::size_t i = 1; i < count; ++i)
            children[next[tree.bands[i].parent]++] = static_cast<std::uint32_t>(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::sort(children.begin() + firstChild[i], children.begin() + firstChild[i + 1],
                  [&](std::uint32_t a, std::uint32_t b) { return tree.bands[a].place < tree.bands[b].place; });
    }
    std::vector<std::uint32_t> rowCounts(count, 0);
    for (std::uint32_t band : tree.rowBands)
        ++rowCounts[band];

    // The band items live in the organisation's block, reserved for all of them so that none moves; the
    // parents come first in the tree's order, so each is made before its sub-bands point at it.
    m_bandStore.reserve(count);
    BandKeys measured(0);
    std::vector<double> headingHeights;
    std::vector<OrganizedActivityCodeValue*> items(count, nullptr);
    items[0] = root;
    for (std::size_t i = 1; i < count; ++i) {
        ValueTree::Band const& band = tree.bands[i];
        std::size_t const below = band.level + 1;
        m_bandStore.emplace_back(tree.codes[band.level],
                                 band.value == ValueTree::kUnassigned ? ActivityCode::s_unassignedString
                                                                      : tree.table->valueName(band.value),
                                 below < tree.orders.size() ? tree.orders[below] : nullptr, items[band.parent]);
        items[i] = &m_bandStore.back();
        items[i]->m_ownsBelow = false;
        // The heading's height, measured once for each level and value; recursiveHeightCalculate keeps it
        // for the bands that show their heading.
        std::uint64_t const key = bandKey(band.level, band.value);
        std::uint32_t at = measured.find(key);
        if (at == BandKeys::kMissing) {
            wxString const& value = items[i]->m_value;
            wxString const& label = value == ActivityCode::s_unassignedString ? noValueAssigned() : value;
            wxFont const* font = band.level < tree.fonts.size() ? tree.fonts[band.level] : nullptr;
            auto& byText = tree.headings[font];
            auto found = byText.find(label);
            if (found == byText.end())
                found = byText.emplace(label, m_measurer.measure(label, font)).first;
            at = static_cast<std::uint32_t>(headingHeights.size());
            headingHeights.push_back(whole(found->second.height + 8));
            measured.insert(key, at);
        }
        items[i]->m_headingHeight = headingHeights[at];
    }
    for (std::size_t i = 0; i < count; ++i) {
        OrganizedActivityCodeValue& item = *items[i];
        if (firstChild[i] != firstChild[i + 1]) {
            OrganizedActivityCodeValue::Children::sequence_type sequence;
            sequence.reserve(firstChild[i + 1] - firstChild[i]);
            for (std::uint32_t c = firstChild[i]; c < firstChild[i + 1]; ++c)
                sequence.emplace_back(items[children[c]]->m_value, items[children[c]]);
            // Ordered by the place of each value in the code, which is the order the map keeps.
            item.m_children.adopt_sequence(boost::container::ordered_unique_range, std::move(sequence));
        }
        item.m_activities.reserve(rowCounts[i]);
    }
    // Each band's rows in the order they were placed.
    for (std::size_t r = 0; r < tree.rowBands.size(); ++r)
        items[tree.rowBands[r]]->m_activities.push_back(&m_rowStore[r]);
}

void ActivityCodeBarOrganization::updateRolledUpStates(OrganizedActivityCodeValue* band,
                                                       RolledUpValue const* states, bool parentRolledUp,
                                                       bool isRoot)
{
    // The layout's rolled-up tree is walked beside the bands: the band's node is the first child of its
    // parent's node with the band's code and value, and a band without one is not rolled up of its own.
    RolledUpValue const* node = states;
    if (!isRoot) {
        node = nullptr;
        if (states != nullptr) {
            for (RolledUpValue const& child : states->children()) {
                if (child.code() == band->m_code && child.value() == band->m_value) {
                    node = &child;
                    break;
                }
            }
        }
        band->m_rolledUp = parentRolledUp || (node != nullptr && node->isRolledUp());
    }
    for (auto const& child : band->m_children)
        updateRolledUpStates(child.second, node, isRoot ? false : band->m_rolledUp, false);
}

void ActivityCodeBarOrganization::indexTree(OrganizedActivityCodeValue* band,
                                            std::vector<OrganizedItem*>& out, bool isRoot)
{
    if (!isRoot && !(band->m_parent != nullptr && band->m_parent->m_rolledUp))
        out.push_back(band);
    if (!band->m_rolledUp) {
        for (OrganizedActivity* row : band->m_activities)
            out.push_back(row);
    }
    for (auto const& child : band->m_children)
        indexTree(child.second, out, false);
}

void ActivityCodeBarOrganization::recursiveHeightCalculate(OrganizedActivityCodeValue* band, int& y,
                                                           bool isRoot)
{
    double const rowBlockHeight = rowBlock();
    bool const parentRolledUp = band->m_parent != nullptr && band->m_parent->m_rolledUp;
    // Only the outermost rolled-up band shows its summary line; the bands inside it take no space.
    bool const summarised = band->m_rolledUp && !parentRolledUp;
    if (!isRoot) {
        band->m_y = y;
        // The band came with its heading's height measured (buildBands); inside a rolled-up band it shows
        // none.
        if (parentRolledUp)
            band->m_headingHeight = 0.0;
        else
            y += static_cast<int>(band->m_headingHeight);
    }
    if (!band->m_activities.empty()) {
        for (OrganizedActivity* item : band->m_activities) {
            if (item->type() != ORGANIZED_BARACTIVITY)
                continue;
            auto* row = static_cast<OrganizedBarActivity*>(item);
            row->m_y = y;
            if (band->m_rolledUp) {
                row->m_height = 0;
                row->m_hidden = true;
            } else {
                row->m_height = rowBlockHeight;
                row->m_hidden = false;
                y += static_cast<int>(rowBlockHeight);
            }
        }
        if (!summarised) {
            band->m_height = y - band->m_y;
        } else {
            y += 1;
            band->m_height = whole((y - band->m_y) + rowBlockHeight);
            if (band->m_children.empty())
                y = static_cast<int>(y + rowBlockHeight);
        }
    }
    if (!band->m_children.empty()) {
        for (auto const& child : band->m_children)
            recursiveHeightCalculate(child.second, y, false);
        if (!summarised) {
            band->m_height = y - band->m_y;
        } else {
            y = static_cast<int>((y + 1) + rowBlockHeight);
            band->m_height = y - band->m_y;
        }
    }
}

void ActivityCodeBarOrganization::organizeRelationships(ActivityManager const& compared,
                                                        std::vector<Relationship> const& retained,
                                                        LayoutData const& layout)
{
    ActivityManager const& manager = *layout.SP()->activityManager();
    // Every relationship once, from its predecessor, read where it is kept rather than copied out first; the
    // predecessor's row and calendar are looked up once for all its successors.
    std::vector<Activity const*> predecessors;
    compared.getAllActivities(predecessors);
    // Each shown activity's calendar, by its row's place in the sorted list, asked of the manager once.
    std::vector<ActivityManager::CalendarPtr> calendars(predecessors.size());
    std::vector<bool> known(predecessors.size(), false);
    auto calendarOf = [&](OrganizedBarActivity const& row, Activity const* activity) {
        auto const at = static_cast<std::size_t>(row.m_index);
        if (row.m_index < 0 || at >= calendars.size())
            return manager.assignedCalendar(activity);
        if (!known[at]) {
            calendars[at] = manager.assignedCalendar(activity);
            known[at] = true;
        }
        return calendars[at];
    };
    // Room for every line there can be, so that the block never moves under the items that point into it.
    std::size_t most = retained.size();
    for (Activity const* predecessor : predecessors)
        most += compared.getActivitySuccessorRelationships(predecessor).size();
    m_lineStore.reserve(most);
    auto keep = [this](OrganizedBarRelationship&& line) {
        m_lineStore.push_back(std::move(line));
        m_items.push_back(&m_lineStore.back());
    };
    for (Activity const* predecessor : predecessors) {
        std::vector<Relationship> const& successors = compared.getActivitySuccessorRelationships(predecessor);
        if (successors.empty())
            continue;
        OrganizedBarActivity const* row = shownRow(predecessor);
        if (row == nullptr)
            continue;
        ActivityManager::CalendarPtr const calendar = calendarOf(*row, predecessor);
        for (Relationship const& relationship : successors) {
            OrganizedBarActivity const* successor = shownRow(relationship.getSuccessor());
            if (successor == nullptr)
                continue;
            std::pair<bool, OrganizedBarRelationship> line = makeOrganizedRelationship(
                relationship, row, calendar, successor, calendarOf(*successor, relationship.getSuccessor()));
            if (!line.first)
                continue;
            line.second.m_ignored = manager.ignoredRelationship(relationship);
            keep(std::move(line.second));
        }
    }
    for (Relationship const& relationship : retained) {
        std::pair<bool, OrganizedBarRelationship> line = makeOrganizedRelationship(
            relationship, shownRow(relationship.getPredecessor()),
            manager.assignedCalendar(relationship.getPredecessor()), shownRow(relationship.getSuccessor()),
            manager.assignedCalendar(relationship.getSuccessor()));
        if (!line.first)
            continue;
        line.second.m_retainedLogic = true;
        keep(std::move(line.second));
    }
}

OrganizedBarActivity const* ActivityCodeBarOrganization::shownRow(Activity const* activity) const
{
    OrganizedActivity const* item = organizedActivity(activity);
    if (item == nullptr || item->type() != ORGANIZED_BARACTIVITY)
        return nullptr;
    auto const* row = static_cast<OrganizedBarActivity const*>(item);
    return row->m_hidden ? nullptr : row;
}

std::pair<bool, OrganizedBarRelationship> ActivityCodeBarOrganization::makeOrganizedRelationship(
    Relationship const& relationship, OrganizedBarActivity const* predecessor,
    ActivityManager::CalendarPtr const& predecessorCalendar, OrganizedBarActivity const* successor,
    ActivityManager::CalendarPtr const& successorCalendar) const
{
    OrganizedBarRelationship line;
    line.m_relationship = relationship;
    line.m_driving = relationship.isDriving(predecessorCalendar, successorCalendar);
    Relationship::Type const type = relationship.getType();
    line.m_fromStart = type == Relationship::StartToStart || type == Relationship::StartToFinish;
    line.m_toStart = type == Relationship::StartToStart || type == Relationship::FinishToStart;

    if (predecessor != nullptr) {
        line.m_predecessorY = whole(predecessor->m_y);
        line.m_predecessorHeight = whole(predecessor->m_height);
    }
    if (successor != nullptr) {
        line.m_successorY = whole(successor->m_y);
        line.m_successorHeight = whole(successor->m_height);
        line.m_successorDrawingInfo = successor->getActiveDrawingInfo();
    }
    return {predecessor != nullptr && successor != nullptr, line};
}

void ActivityCodeBarOrganization::removeOrganizedRelationships(std::vector<Relationship> const& relationships)
{
    m_relationshipSpans.reset();
    m_relationshipsVersion = freshRelationshipsVersion();
    for (Relationship const& relationship : relationships) {
        for (auto it = m_items.begin(); it != m_items.end();) {
            if ((*it)->type() == ORGANIZED_BARRELATIONSHIP &&
                static_cast<OrganizedBarRelationship const*>(*it)->m_relationship == relationship) {
                // A line of the block stays there, unlisted, until the next organise.
                if (!storedLine(*it))
                    delete *it;
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void ActivityCodeBarOrganization::relationshipsReaching(double top, double bottom,
                                                        std::vector<OrganizedBarRelationship*>& out) const
{
    std::vector<std::uint32_t> ids;
    relationshipIdsReaching(top, bottom, ids);
    for (std::uint32_t i : ids)
        out.push_back(relationshipAt(i));
}

void ActivityCodeBarOrganization::relationshipIdsReaching(double top, double bottom,
                                                          std::vector<std::uint32_t>& ids) const
{
    if (!m_relationshipSpans) {
        std::vector<SpanIndex::Span> spans;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->type() != ORGANIZED_BARRELATIONSHIP)
                continue;
            auto const* line = static_cast<OrganizedBarRelationship const*>(m_items[i]);
            spans.push_back({std::min(line->m_predecessorY, line->m_successorY),
                             std::max(line->m_predecessorY, line->m_successorY),
                             static_cast<std::uint32_t>(i)});
        }
        m_relationshipSpans = std::make_unique<SpanIndex>(std::move(spans));
    }
    std::size_t const first = ids.size();
    m_relationshipSpans->query(top, bottom, ids);
    std::sort(ids.begin() + static_cast<std::ptrdiff_t>(first), ids.end());
}

std::vector<OrganizedItem*> ActivityCodeBarOrganization::rowsReaching(double top, double bottom) const
{
    if (!m_rowSpans) {
        std::vector<SpanIndex::Span> spans;
        spans.reserve(m_rows.size());
        // The rows a few on are fetched meanwhile: the display order is not the order the rows lie in.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (i + kAhead < m_rows.size()) {
                // A row's type leads it, its place and height lie a line further on.
                char const* const ahead = reinterpret_cast<char const*>(m_rows[i + kAhead]);
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            double low = 0.0, height = 0.0;
            if (m_rows[i]->type() == ORGANIZED_ACTIVITYCODEVALUE) {
                auto const* band = static_cast<OrganizedActivityCodeValue const*>(m_rows[i]);
                low = band->m_y;
                height = band->m_height;
            } else if (m_rows[i]->type() == ORGANIZED_BARACTIVITY) {
                auto const* row = static_cast<OrganizedBarActivity const*>(m_rows[i]);
                low = std::trunc(row->m_y);
                height = row->m_height;
            } else {
                continue;
            }
            spans.push_back({low, low + std::trunc(height), static_cast<std::uint32_t>(i)});
        }
        m_rowSpans = std::make_unique<SpanIndex>(std::move(spans));
    }
    std::vector<OrganizedItem*> reaching;
    for (std::uint32_t i : m_rowSpans->idsMeeting(top, bottom))
        reaching.push_back(m_rows[i]);
    return reaching;
}

void ActivityCodeBarOrganization::organizeBalloonNotes()
{
    double const rowBlockHeight = rowBlock();
    for (CpmNoteAnchor* note : m_context.cpmNotes()) {
        if (note == nullptr)
            continue;
        OrganizedActivity const* item = organizedActivity(note->activity());
        if (item == nullptr || item->type() != ORGANIZED_BARACTIVITY)
            continue;
        double const rowTop = whole(static_cast<OrganizedBarActivity const*>(item)->m_y);
        note->setOrigin(static_cast<int>(rowBlockHeight * 0.5 + rowTop), BAR_CHART_VIEW);
    }
}

std::vector<Activity const*> ActivityCodeBarOrganization::getOrganizedActivities() const
{
    std::vector<Activity const*> shown;
    for (OrganizedItem const* item : m_rows) {
        if (item->type() != ORGANIZED_BARACTIVITY)
            continue;
        if (Activity const* activity = static_cast<OrganizedBarActivity const*>(item)->getActiveActivity())
            shown.push_back(activity);
    }
    return shown;
}

double ActivityCodeBarOrganization::getLastVisibleOrganizedItemPos(double top, double height) const
{
    double lowest = 0;
    if (m_root != nullptr)
        m_root->findLowestVisiblePosition(top, height, lowest);
    return lowest;
}

double ActivityCodeBarOrganization::getVisualViewHeight() const
{
    for (OrganizedItem const* item : m_items) {
        if (item->type() == ORGANIZED_ACTIVITYCODEVALUE)
            return whole(static_cast<OrganizedActivityCodeValue const*>(item)->m_height);
    }
    return 0;
}

std::size_t ActivityCodeBarOrganization::getVerticalLineCount() const
{
    return m_rows.size();
}

int ActivityCodeBarOrganization::findActivityVerticalLine(Activity const* activity) const
{
    for (std::size_t line = 0; line < m_rows.size(); ++line) {
        OrganizedItem const* item = m_rows[line];
        if (item->type() == ORGANIZED_BARACTIVITY &&
            static_cast<OrganizedBarActivity const*>(item)->getActiveActivity() == activity)
            return static_cast<int>(line);
    }
    return -1;
}

double ActivityCodeBarOrganization::getVerticalLineHeight(int line) const
{
    if (line < 0 || static_cast<std::size_t>(line) >= m_rows.size())
        return rowBlock();
    OrganizedItem const* item = m_rows[static_cast<std::size_t>(line)];
    switch (item->type()) {
    case ORGANIZED_ACTIVITYCODEVALUE: {
        auto const* band = static_cast<OrganizedActivityCodeValue const*>(item);
        return whole(band->m_rolledUp ? band->m_height : band->m_headingHeight);
    }
    case ORGANIZED_BARACTIVITY:
        return whole(static_cast<OrganizedBarActivity const*>(item)->m_height);
    default:
        return rowBlock();
    }
}
