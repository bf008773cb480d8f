#pragma once

// Organisations turn the active layout's storepoint into what the views draw, scroll and hit-test: activity
// rows grouped in activity-code bands for the bar chart, nodes on network lines for the network diagram.
// They rebuild their items from scratch on every organise, so an item pointer held outside is valid only
// until the next one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/container/small_vector.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "layout/activityitemindex.h"
#include "layout/codeoptions.h"
#include "layout/geometry.h"
#include "layout/layout.h"
#include "layout/spanindex.h"
#include "model/largepageallocator.h"
#include "model/relationship.h"

namespace schedule {
class Calendar;
}

class Activity;
class ActivityManager;
class ActivityCode;
class CodeAssignmentTable;
class BarDrawingInfo;
class LayoutData;
class Storepoint;
class wxFont;

// ---- What organisations ask of the world around them, so that they run without a display

// Measures text as the drawing code will draw it.
class TextMeasurer {
public:
    struct Extent {
        double width = 0.0;
        double height = 0.0;
    };
    virtual ~TextMeasurer() = default;
    // The font comes from the toolkit's font list; it may be null, meaning the default font.
    virtual Extent measure(wxString const& text, wxFont const* font) const = 0;
};

// Maps a date to a horizontal position in device units, as the view that will draw the result does.
class DateMapper {
public:
    virtual ~DateMapper() = default;
    virtual double toX(boost::posix_time::ptime const& date) const = 0;
};

// A CPM-checker balloon note: the bar organisation anchors it at the vertical middle of its activity's row.
class CpmNoteAnchor {
public:
    virtual ~CpmNoteAnchor() = default;
    virtual Activity const* activity() const = 0;
    virtual void setOrigin(int y, ViewLayout view) = 0;
};

// The project as the organisations see it.
class OrganizationContext {
public:
    virtual ~OrganizationContext() = default;
    // The layout the views show; null when there is none.
    virtual std::shared_ptr<LayoutData> activeLayout() const = 0;
    // The project's CPM-checker notes, in the notepad's order; the project keeps them.
    virtual std::vector<CpmNoteAnchor*> cpmNotes() const = 0;
};

// ---- Organised items

enum OrganizedItemType : std::int32_t {
    ORGANIZED_BARACTIVITY = 0,
    ORGANIZED_BARRELATIONSHIP = 1,
    ORGANIZED_NETWORKACTIVITY = 2,
    ORGANIZED_LOOSENETWORKACTIVITY = 3,
    ORGANIZED_ACTIVITYCODEVALUE = 4
};

// Code holding an item dispatches on type() and then casts.
class OrganizedItem {
public:
    virtual ~OrganizedItem() = default;
    // A new deep copy, owned by the caller.
    virtual OrganizedItem* clone() const = 0;
    OrganizedItemType type() const { return m_type; }

protected:
    explicit OrganizedItem(OrganizedItemType type) : m_type(type) {}
    OrganizedItem(OrganizedItem const&) = default;
    OrganizedItem& operator=(OrganizedItem const&) = default;

private:
    OrganizedItemType m_type;
};

// One activity as seen in every storepoint the layout compares. Storepoints are told apart by address.
class OrganizedActivity : public OrganizedItem {
public:
    struct ActivityData {
        Activity const* activity = nullptr;
        // The bar style of that storepoint's bar; empty until set.
        std::shared_ptr<BarDrawingInfo const> drawingInfo;
    };
    // The row's activity in each compared storepoint, told apart by address, in the order they were added.
    // A row compares a few storepoints at most: a short list in place costs no allocation per row, where a
    // hash table cost two.
    class ActivityMap {
    public:
        using value_type = std::pair<std::shared_ptr<Storepoint>, ActivityData>;
        using Entries = boost::container::small_vector<value_type, 1>;
        using iterator = Entries::iterator;
        using const_iterator = Entries::const_iterator;

        iterator find(std::shared_ptr<Storepoint> const& storepoint)
        {
            return std::find_if(m_entries.begin(), m_entries.end(), [&](value_type const& entry) {
                return entry.first.get() == storepoint.get();
            });
        }
        const_iterator find(std::shared_ptr<Storepoint> const& storepoint) const
        {
            return std::find_if(m_entries.begin(), m_entries.end(), [&](value_type const& entry) {
                return entry.first.get() == storepoint.get();
            });
        }
        std::size_t count(std::shared_ptr<Storepoint> const& storepoint) const
        {
            return find(storepoint) == end() ? 0 : 1;
        }
        std::pair<iterator, bool> emplace(std::shared_ptr<Storepoint> const& storepoint,
                                          ActivityData const& data)
        {
            auto const found = find(storepoint);
            if (found != end())
                return {found, false};
            m_entries.emplace_back(storepoint, data);
            return {m_entries.end() - 1, true};
        }
        iterator begin() { return m_entries.begin(); }
        iterator end() { return m_entries.end(); }
        const_iterator begin() const { return m_entries.begin(); }
        const_iterator end() const { return m_entries.end(); }
        std::size_t size() const { return m_entries.size(); }
        bool empty() const { return m_entries.empty(); }

    private:
        Entries m_entries;
    };

    // Null when the storepoint is not compared here.
    Activity const* getActivity(std::shared_ptr<Storepoint> const& storepoint) const;
    // Null when no active storepoint is set or it has no entry.
    Activity const* getActiveActivity() const;
    // Refused, with an error line, when the storepoint has an entry already.
    bool addActivity(std::shared_ptr<Storepoint> const& storepoint, Activity const* activity,
                     bool makeActive);
    // Refused, with an error line, for a storepoint without an entry.
    bool setDrawingInfo(std::shared_ptr<Storepoint> const& storepoint,
                        std::shared_ptr<BarDrawingInfo const> const& info);
    // The three below throw std::runtime_error "invalid storepoint specified" for a storepoint without an
    // entry.
    ActivityData& getActivityData(std::shared_ptr<Storepoint> const& storepoint);
    ActivityData const& getActivityData(std::shared_ptr<Storepoint> const& storepoint) const;
    std::shared_ptr<BarDrawingInfo const> getDrawingInfo(std::shared_ptr<Storepoint> const& storepoint) const;
    std::shared_ptr<BarDrawingInfo const> getActiveDrawingInfo() const;
    // Refused, with an error line, for a storepoint without an entry.
    bool setActiveStorepoint(std::shared_ptr<Storepoint> const& storepoint);

    std::shared_ptr<Storepoint> const& activeStorepoint() const { return m_activeStorepoint; }
    ActivityMap const& activities() const { return m_activities; }

protected:
    explicit OrganizedActivity(OrganizedItemType type) : OrganizedItem(type) {}
    OrganizedActivity(OrganizedActivity const& other, OrganizedItemType type);

    std::shared_ptr<Storepoint> m_activeStorepoint;
    ActivityMap m_activities;
};

// The row of one activity in the bar chart and the table beside it.
class OrganizedBarActivity : public OrganizedActivity {
public:
    OrganizedBarActivity() : OrganizedActivity(ORGANIZED_BARACTIVITY) {}
    OrganizedBarActivity(OrganizedBarActivity const& other);
    OrganizedItem* clone() const override { return new OrganizedBarActivity(*this); }

    // Position in the filtered and sorted list, counted before rows were dropped: there may be gaps.
    int m_index = 0;
    double m_y = 0.0;
    double m_height = 0.0;
    // Inside a rolled-up band.
    bool m_hidden = false;
};

// The node of one activity in the network diagram.
class OrganizedNetworkActivity : public OrganizedActivity {
public:
    struct NetworkRelationship {
        Activity const* successor = nullptr;
        schedule::BaseSpan lag{0, schedule::Days};
        // The successor's line when above 0, otherwise minus its unassigned index.
        int successorLine = 0;
        bool driving = false;
        bool retainedLogic = false;
        bool ignored = false;
        int type = 0;
    };

    OrganizedNetworkActivity() : OrganizedActivity(ORGANIZED_NETWORKACTIVITY) {}
    OrganizedNetworkActivity(OrganizedNetworkActivity const& other);
    OrganizedItem* clone() const override { return new OrganizedNetworkActivity(*this); }

    // -1 without a network line.
    int m_line = -1;
    bool m_floated = false;
    bool m_shown = false;
    // Rank among the nodes without a line, in organising order; 0 for nodes with a line.
    int m_unassignedIndex = 0;
    std::vector<NetworkRelationship> m_relationships;
};

// The floating copy of a node while the user drags it.
class OrganizedLooseNetworkActivity : public OrganizedActivity {
public:
    OrganizedLooseNetworkActivity() : OrganizedActivity(ORGANIZED_LOOSENETWORKACTIVITY) {}
    OrganizedLooseNetworkActivity(OrganizedLooseNetworkActivity const& other);
    OrganizedItem* clone() const override { return new OrganizedLooseNetworkActivity(*this); }

    dpoint m_position;
    // The position minus the point where the drag started.
    dpoint m_offset;
};

// The line of one relationship between two shown bar rows.
class OrganizedBarRelationship : public OrganizedItem {
public:
    OrganizedBarRelationship() : OrganizedItem(ORGANIZED_BARRELATIONSHIP) {}
    OrganizedBarRelationship(OrganizedBarRelationship const&) = default;
    OrganizedBarRelationship& operator=(OrganizedBarRelationship const&) = default;
    OrganizedBarRelationship(OrganizedBarRelationship&&) = default;
    OrganizedBarRelationship& operator=(OrganizedBarRelationship&&) = default;
    OrganizedItem* clone() const override { return new OrganizedBarRelationship(*this); }

    bool m_fromStart = false;
    bool m_toStart = false;
    bool m_driving = false;
    bool m_retainedLogic = false;
    bool m_ignored = false;
    Relationship m_relationship;
    // Whole-number tops and heights of the two rows; -1 until set.
    double m_predecessorY = -1;
    double m_successorY = -1;
    double m_predecessorHeight = -1;
    double m_successorHeight = -1;
    // Shared with the successor's row.
    std::shared_ptr<BarDrawingInfo const> m_successorDrawingInfo;
};

// A band: one value of one activity code at one level of the grouping, or the root of the tree. A band owns
// its sub-bands and its rows.
class OrganizedActivityCodeValue : public OrganizedItem {
public:
    // Orders sub-band keys by the value order of a code: real values first, then "<unassigned>", then
    // "<none>". The code is held as a copy, so the tree never points into a code list that has changed.
    struct ValueLess {
        explicit ValueLess(std::shared_ptr<ActivityCode const> code = nullptr);
        bool operator()(wxString const& a, wxString const& b) const;
        std::shared_ptr<ActivityCode const> m_activityCode;
    };
    using Children = boost::container::flat_map<wxString, OrganizedActivityCodeValue*, ValueLess>;

    // orderingCode orders the sub-bands; null stands for a code without values (a band of the last level).
    OrganizedActivityCodeValue(wxString const& code, wxString value,
                               std::shared_ptr<ActivityCode const> const& orderingCode,
                               OrganizedActivityCodeValue const* parent);
    // A deep copy without parent links.
    OrganizedActivityCodeValue(OrganizedActivityCodeValue const& other);
    OrganizedActivityCodeValue& operator=(OrganizedActivityCodeValue const&) = delete;
    ~OrganizedActivityCodeValue() override;
    OrganizedItem* clone() const override { return new OrganizedActivityCodeValue(*this); }

    // Takes ownership: activity rows and nodes join the rows, bands the sub-bands. Any other item, and a band
    // whose value sorts as one already here, is refused with false and stays the caller's.
    bool addChild(OrganizedItem* child);
    // Bands and rows below this band, the band itself not counted.
    std::size_t deepSubitemCount() const;
    // Without includeHidden, hidden bar rows are left out.
    std::size_t deepActivityChildrenCount(bool includeHidden) const;
    // The UUIDs of the active activities below, sub-bands first (in key order), then the band's own rows.
    std::vector<boost::uuids::uuid> deepActivityChildren() const;
    // (code, value) from the top level down to this band; empty for the root.
    std::vector<std::pair<wxString, wxString>> valuePath() const;
    // Raises lowest to the lowest item bottom that still lies within top + height.
    void findLowestVisiblePosition(double top, double height, double& lowest) const;

    OrganizedActivityCodeValue const* m_parent;
    wxString m_code;
    wxString m_value;
    int m_y = 0;
    double m_height = 0.0;
    double m_headingHeight = 0.0;
    Children m_children;
    std::vector<OrganizedActivity*> m_activities;
    // The band or one of its ancestors is rolled up.
    bool m_rolledUp = false;
    // False when the organisation that made the band keeps its rows and sub-bands (each kind in one block):
    // the band then leaves them alone when it goes. A copy owns everything below it.
    bool m_ownsBelow = true;
};

// ---- Organisations

class Organization {
public:
    enum Type : std::int32_t { NETWORK = 0, ACTIVITYCODEBAR = 1 };

    Organization(OrganizationContext& context, Type type);
    Organization(Organization const&) = delete;
    Organization& operator=(Organization const&) = delete;
    virtual ~Organization();

    // Rebuilds every item from the active layout. Never throws: what cannot be organised leaves an empty
    // result and an error line, and the answer is false.
    virtual bool organize() = 0;
    // The shown activities in display order.
    virtual std::vector<Activity const*> getOrganizedActivities() const = 0;
    virtual double getLastVisibleOrganizedItemPos(double top, double height) const = 0;
    virtual double getVisualViewHeight() const = 0;
    virtual std::size_t getVerticalLineCount() const = 0;
    // -1 when the activity is not shown on a line of its own.
    virtual int findActivityVerticalLine(Activity const* activity) const = 0;
    virtual double getVerticalLineHeight(int line) const = 0;

    Type type() const { return m_type; }
    std::size_t shownActivityCount() const { return m_shownActivityCount; }
    std::vector<OrganizedItem*> const& items() const { return m_items; }
    // The item showing an activity of the layout's active storepoint; null when none does.
    OrganizedActivity* organizedActivity(Activity const* activity) const;

protected:
    void deleteItems();

    Type m_type;
    std::size_t m_shownActivityCount = 0;
    // Owned, in creation order.
    std::vector<OrganizedItem*> m_items;
    ActivityItemIndex m_organizedActivities;
    OrganizationContext& m_context;
};

// The bar chart's organisation: rows grouped in activity-code bands, with relationship lines.
class ActivityCodeBarOrganization : public Organization {
public:
    ActivityCodeBarOrganization(OrganizationContext& context, TextMeasurer const& measurer);
    ~ActivityCodeBarOrganization() override;

    bool organize() override;
    std::vector<Activity const*> getOrganizedActivities() const override;
    double getLastVisibleOrganizedItemPos(double top, double height) const override;
    double getVisualViewHeight() const override;
    std::size_t getVerticalLineCount() const override;
    int findActivityVerticalLine(Activity const* activity) const override;
    double getVerticalLineHeight(int line) const override;

    // Deletes every relationship line equal to one of these.
    void removeOrganizedRelationships(std::vector<Relationship> const& relationships);
    // The relationship lines whose rows, from the predecessor's top to the successor's, reach [top, bottom];
    // in organising order.
    void relationshipsReaching(double top, double bottom, std::vector<OrganizedBarRelationship*>& out) const;
    // The same as numbers, ascending, each naming its line for relationshipAt until the lines change.
    void relationshipIdsReaching(double top, double bottom, std::vector<std::uint32_t>& ids) const;
    OrganizedBarRelationship* relationshipAt(std::uint32_t id) const
    {
        return static_cast<OrganizedBarRelationship*>(m_items[id]);
    }
    // Changes whenever the relationship lines or their numbers may have changed: what was kept of the lines
    // by their numbers holds for as long as it stays the same.
    std::uint64_t relationshipsVersion() const { return m_relationshipsVersion; }

    // An organise for a change that the user may undo (a deletion) can set aside the organisation it
    // replaces, so that the Undo, which puts the schedule back as it was, takes it back instead of organising
    // that schedule again. One is kept at most, under the number of the change that set it aside; any other
    // organise frees it.
    // Organises as organize() does, setting what it replaces aside under the number (not 0).
    bool organizeSettingAside(std::uint64_t change);
    // Whether what the change set aside is kept, and made for the layout and storepoint shown now.
    bool canTakeBack(std::uint64_t change) const;
    // Puts back what the change set aside, freeing what is here now: what an organise of the schedule and
    // layout it was made from would make again. False, changing nothing, unless canTakeBack.
    bool takeBack(std::uint64_t change);
    void forgetSetAside();

    // The display list, top to bottom: bands and activity rows.
    std::vector<OrganizedItem*> const& rows() const { return m_rows; }
    // The bands and rows of the display list whose extent, from the top down to the top plus the whole
    // height, meets [top, bottom]; in display order.
    std::vector<OrganizedItem*> rowsReaching(double top, double bottom) const;
    OrganizedActivityCodeValue const* root() const { return m_root; }
    std::size_t comparisonLineCount() const { return m_comparisonLineCount; }
    double rowHeight() const { return m_rowHeight; }
    // The height of one activity row: one line per compared storepoint.
    double rowBlock() const { return static_cast<double>(m_comparisonLineCount) * m_rowHeight; }

private:
    bool organizeLayout(LayoutData& layout, std::shared_ptr<LayoutData> const& shared);
    OrganizedActivityCodeValue* organizeActivities(std::vector<Activity const*>& activities,
                                                   std::shared_ptr<LayoutData> const& layout);
    // One copy of each grouping code per organise, which every band ordered by that code shares: a copy per
    // band would copy the code's values and their user-defined data thousands of times.
    std::shared_ptr<ActivityCode const> orderingCode(ActivityManager const& manager, wxString const& code);
    // The bands of an organise while its rows are placed, kept as numbers; the band items are made once every
    // row has its place (buildBands).
    struct ValueTree;
    void insertActivityIntoValueTree(OrganizedBarActivity* row, ValueTree& tree,
                                     ActivityManager const& manager);
    // Makes the band items below the root, each with its sub-bands in key order and its rows in the order
    // they were placed.
    void buildBands(ValueTree& tree, OrganizedActivityCodeValue* root);
    // states: the layout's rolled-up node of the band's path; null when the layout keeps none for it.
    void updateRolledUpStates(OrganizedActivityCodeValue* band, RolledUpValue const* states,
                              bool parentRolledUp, bool isRoot);
    void indexTree(OrganizedActivityCodeValue* band, std::vector<OrganizedItem*>& out, bool isRoot);
    // The extents of the band headings measured by one organise, by font and text: a band looks its heading
    // up without copying the text.
    using HeadingExtents = std::map<wxFont const*, std::map<wxString, TextMeasurer::Extent>>;
    // Places the bands and rows from y down; each band comes with its heading's height measured.
    void recursiveHeightCalculate(OrganizedActivityCodeValue* band, int& y, bool isRoot);
    // The relationships of the compared storepoint's schedule, and the retained-logic ones.
    void organizeRelationships(ActivityManager const& compared, std::vector<Relationship> const& retained,
                               LayoutData const& layout);
    // The row an activity is drawn on; null when it is not shown or its band is rolled up.
    OrganizedBarActivity const* shownRow(Activity const* activity) const;
    // The line between the two rows, driving or not by the two calendars; false as first when either end has
    // no shown row.
    std::pair<bool, OrganizedBarRelationship>
    makeOrganizedRelationship(Relationship const& relationship, OrganizedBarActivity const* predecessor,
                              std::shared_ptr<schedule::Calendar> const& predecessorCalendar,
                              OrganizedBarActivity const* successor,
                              std::shared_ptr<schedule::Calendar> const& successorCalendar) const;
    void organizeBalloonNotes();
    // Whether the item is a relationship line in the organisation's block, which the items do not own.
    bool storedLine(OrganizedItem const* item) const;
    // Drops the lines of the block from the items, which own the rest, and empties the block.
    void forgetStoredLines();

    // What one organise made, moved out whole (the rows, bands and lines keep their addresses), with what
    // it was made from.
    struct Made;
    void swapMade(Made& other);

    TextMeasurer const& m_measurer;
    std::vector<OrganizedItem*> m_rows;
    // The display list by extent and the relationship lines by the rows they run between, each made on the
    // first question after an organise: a paint then visits what can show, not the whole schedule.
    mutable std::unique_ptr<SpanIndex> m_rowSpans;
    mutable std::unique_ptr<SpanIndex> m_relationshipSpans;
    std::uint64_t m_relationshipsVersion;
    std::size_t m_comparisonLineCount = 1;
    double m_rowHeight = 0.0;
    OrganizedActivityCodeValue* m_root = nullptr;
    // The blocks below grow with the schedule. The heap maps a block past 32 MB (the bands and the lines of
    // some 150,000 activities) on its own and gives it back when it is freed, so the organise after each open
    // of a big schedule wrote them into fresh memory, and the system stopped it at every small page it
    // touched: that cost more than the organise itself. The large-page allocator hands out again the blocks
    // the last organisation gave back, at every size, and a fresh block costs one stop per large page. Each
    // block keeps its room for the next organise.
    template <class T> using Block = std::vector<T, LargePageAllocator<T>>;
    // The activity rows of the last organise, in one block whose room is reserved before the first row is
    // made, so that the rows never move; the bands point into it.
    Block<OrganizedBarActivity> m_rowStore;
    // The bands below the root, likewise made in room reserved for all of them.
    Block<OrganizedActivityCodeValue> m_bandStore;
    // The relationship lines of the last organise, likewise in one block; the items point into it.
    Block<OrganizedBarRelationship> m_lineStore;
    // The grouping codes copied by the organise that runs, by name.
    std::vector<std::pair<wxString, std::shared_ptr<ActivityCode const>>> m_orderingCodes;
    // The layout and the storepoint shown that the last organise was made from; compared by address, never
    // followed.
    LayoutData const* m_madeFor = nullptr;
    Storepoint const* m_madeForStorepoint = nullptr;
    // What organizeSettingAside set aside, and under which number.
    std::unique_ptr<Made> m_setAside;
    std::uint64_t m_setAsideFor = 0;
};
