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
    : OrganizedItem(ORGANIZED_ACTIVITYCODEVALUE), m_parent(parent), m_code(code), m_value(std::move(value)),
      m_children(ValueLess(orderingCode))
{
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

bool ActivityCodeBarOrganization::organize()
{
    auto const started = std::chrono::steady_clock::now();
    m_rowSpans.reset();
    m_relationshipSpans.reset();
    m_relationshipsVersion = freshRelationshipsVersion();
    m_rows.clear();
    m_root = nullptr;
    m_shownActivityCount = 0;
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
    m_shownActivityCount = m_root->deepActivityChildrenCount(false);
    return true;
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

    ValueTree tree(layout, options, *this, manager);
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
        bool const dropped = shown == nullptr ||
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

    BandPath path;
    updateRolledUpStates(root, path, false, true, layout);
    indexTree(root, m_rows, true);
    int y = 0;
    HeadingExtents headings;
    recursiveHeightCalculate(root, y, options, 0, true, headings);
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

ActivityCodeBarOrganization::ValueTree::ValueTree(LayoutData const& layout,
                                                  std::vector<CodeOptions> const& options,
                                                  ActivityCodeBarOrganization& organization,
                                                  ActivityManager const& manager)
{
    ActivityManager const* shown = layout.SP() != nullptr ? layout.SP()->activityManager().get() : nullptr;
    table = shown != nullptr ? &shown->getAllActivityCodeAssignments() : nullptr;
    for (CodeOptions const& level : options) {
        codes.push_back(level.code());
        codeSlots.push_back(table != nullptr ? table->codeSlot(codes.back()) : boost::none);
    }
    // The other levels' codes are copied when their first band is made, as a level nobody reaches needs none.
    orders.resize(codes.size());
    if (!codes.empty())
        orders.front() = organization.orderingCode(manager, codes.front());
    bands.emplace_back();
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
        using Child = std::pair<std::uint32_t, std::uint32_t>;
        auto const byValue = [](Child const& child, std::uint32_t v) { return child.first < v; };
        auto& children = tree.bands[band].children;
        auto const found = std::lower_bound(children.begin(), children.end(), value, byValue);
        if (found != children.end() && found->first == value) {
            if (found->second == ValueTree::kStayHere)
                break;
            band = found->second;
            continue;
        }
        auto const at = found - children.begin();
        wxString const& text =
            value == ValueTree::kUnassigned ? ActivityCode::s_unassignedString : tree.table->valueName(value);
        std::uint32_t index = ValueTree::kStayHere;
        // A row assigned "<none>" stays in the band it has reached.
        if (value == ValueTree::kUnassigned || text != ActivityCode::s_noneString) {
            // A value the code does not know sorts as another such value: the row joins that value's band
            // rather than being lost.
            auto const place = static_cast<std::uint32_t>(tree.orders[level]->valuePosition(text));
            auto& ordered = tree.bands[band].ordered;
            auto const slot = std::lower_bound(ordered.begin(), ordered.end(), place, byValue);
            if (slot != ordered.end() && slot->first == place) {
                index = slot->second;
            } else {
                if (level + 1 < tree.codes.size() && !tree.orders[level + 1])
                    tree.orders[level + 1] = orderingCode(manager, tree.codes[level + 1]);
                index = static_cast<std::uint32_t>(tree.bands.size());
                ordered.insert(slot, {place, index});
                ValueTree::Band made;
                made.parent = band;
                made.level = static_cast<std::uint32_t>(level);
                made.value = text;
                tree.bands.push_back(std::move(made));
            }
        }
        auto& siblings = tree.bands[band].children;
        siblings.insert(siblings.begin() + at, {value, index});
        if (index == ValueTree::kStayHere)
            break;
        band = index;
    }
    tree.bands[band].rows.push_back(row);
}

void ActivityCodeBarOrganization::buildBands(ValueTree& tree, OrganizedActivityCodeValue* root)
{
    // The band items live in the organisation's block, reserved for all of them so that none moves; the
    // parents come first in the tree's order, so each is made before its sub-bands point at it.
    m_bandStore.reserve(tree.bands.size());
    std::vector<OrganizedActivityCodeValue*> items(tree.bands.size(), nullptr);
    items[0] = root;
    for (std::size_t i = 1; i < tree.bands.size(); ++i) {
        ValueTree::Band& band = tree.bands[i];
        std::size_t const below = band.level + 1;
        m_bandStore.emplace_back(tree.codes[band.level], std::move(band.value),
                                 below < tree.orders.size() ? tree.orders[below] : nullptr, items[band.parent]);
        items[i] = &m_bandStore.back();
        items[i]->m_ownsBelow = false;
    }
    for (std::size_t i = 0; i < tree.bands.size(); ++i) {
        ValueTree::Band& band = tree.bands[i];
        OrganizedActivityCodeValue& item = *items[i];
        if (!band.ordered.empty()) {
            OrganizedActivityCodeValue::Children::sequence_type sequence;
            sequence.reserve(band.ordered.size());
            for (auto const& child : band.ordered)
                sequence.emplace_back(items[child.second]->m_value, items[child.second]);
            // Ordered by the place of each value in the code, which is the order the map keeps.
            item.m_children.adopt_sequence(boost::container::ordered_unique_range, std::move(sequence));
        }
        item.m_activities = std::move(band.rows);
        band.rows.clear();
    }
}

void ActivityCodeBarOrganization::updateRolledUpStates(OrganizedActivityCodeValue* band, BandPath& path,
                                                       bool parentRolledUp, bool isRoot,
                                                       LayoutData const& layout)
{
    // One path grows and shrinks along the walk: a copy per band would copy every level's texts above it.
    if (!isRoot) {
        path.emplace_back(band->m_code, band->m_value);
        band->m_rolledUp = parentRolledUp || layout.isRolledUp(path);
    }
    for (auto const& child : band->m_children)
        updateRolledUpStates(child.second, path, isRoot ? false : band->m_rolledUp, false, layout);
    if (!isRoot)
        path.pop_back();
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
                                                           std::vector<CodeOptions> const& options,
                                                           std::size_t level, bool isRoot,
                                                           HeadingExtents& headings)
{
    double const rowBlockHeight = rowBlock();
    bool const parentRolledUp = band->m_parent != nullptr && band->m_parent->m_rolledUp;
    // Only the outermost rolled-up band shows its summary line; the bands inside it take no space.
    bool const summarised = band->m_rolledUp && !parentRolledUp;
    if (!isRoot) {
        wxString const& label =
            band->m_value == ActivityCode::s_unassignedString ? noValueAssigned() : band->m_value;
        wxFont const* font = level < options.size() ? options[level].font() : nullptr;
        // The bands of a level show a few hundred texts between them: each is measured once.
        auto found = headings.find({font, label});
        if (found == headings.end())
            found = headings.emplace(std::make_pair(font, label), m_measurer.measure(label, font)).first;
        TextMeasurer::Extent const extent = found->second;
        band->m_y = y;
        if (!parentRolledUp) {
            band->m_headingHeight = whole(extent.height + 8);
            y += static_cast<int>(band->m_headingHeight);
        }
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
        std::size_t const below = isRoot ? level : level + 1;
        for (auto const& child : band->m_children)
            recursiveHeightCalculate(child.second, y, options, below, false, headings);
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
            m_items.push_back(new OrganizedBarRelationship(std::move(line.second)));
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
        m_items.push_back(new OrganizedBarRelationship(std::move(line.second)));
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
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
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
