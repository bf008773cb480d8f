#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/container_hash/hash.hpp>
#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/trackable.hpp>
#include <wx/colour.h>
#include <wx/string.h>

#include "layout/appliedfilters.h"
#include "layout/codeoptions.h"
#include "layout/dateformat.h"
#include "layout/nodedateoptions.h"
#include "layout/pagelayoutsettings.h"
#include "layout/rolledupvalue.h"
#include "layout/sightlinesettings.h"
#include "layout/timescale.h"
#include "model/common.h"
#include "layout/resourcegraphlayout.h"
#include "style/bardrawinginfo.h"

class Activity;
class ActivityManager;
class Column;
class ColumnManager;
class LayoutData;
class LooseImage;
class LooseText;
class ProjectAccess;
class QuorvalVersion;
class Storepoint;
class wxFont;
namespace tinyxml2 {
class XMLElement;
}

// The view kind a setting applies to; operations that take one read CURRENT_VIEW as the layout's own.
enum ViewLayout : int { CURRENT_VIEW = -1, BAR_CHART_VIEW = 0, NETWORK_VIEW = 1 };

// One compared storepoint of a layout: the bar chart draws one bar per entry in each activity's row.
struct ComparedStorepoint {
    ComparedStorepoint();
    ComparedStorepoint(std::shared_ptr<Storepoint> storepoint, wxColour colour, wxString const& listName);

    std::shared_ptr<Storepoint> storepoint;
    wxColour colour;
    wxString listName;
};

// One sort key of a layout; the column may be empty.
struct SortColumn {
    std::shared_ptr<Column> column;
    bool ascending = true;
};

// What the project file remembers of the view that shows a layout, per view kind. The project view answers
// for its own document only, so one document's save never records another's scroll positions.
class LayoutViewState {
public:
    virtual ~LayoutViewState() = default;
    // Whether the view shows this layout; only that layout's element records the view's state.
    virtual bool showsLayout(LayoutData const& layout) const = 0;
    virtual int scrollUnitsHoriz(ViewLayout kind) const = 0;
    virtual int scrollUnitsVert(ViewLayout kind) const = 0;
    virtual double deviceUnitsPerBaseUnit(ViewLayout kind) const = 0;
};

// The settings of a layout that are plain values: a copy of a layout copies them as they are.
struct LayoutSettings {
    enum CriticalityMethod : std::int32_t { TOTAL_FLOAT = 0, PATH_FLOAT = 1 };

    // ---- Views and rows
    ViewLayout currentView = BAR_CHART_VIEW;
    bool resourceGraphShown = false;
    ResourceUtilizationGraph::Layout resourceGraphLayout;
    // Applied one stable sort after another, so the last entry is the primary key.
    std::vector<SortColumn> sortColumns;
    bool autoRowSizing = false;
    int customRowSize = 18;
    wxColour rowForeground;
    wxColour rowBackground;
    wxColour rowGridLines;
    bool showRelationships = true;
    bool showNonDrivingRelationships = true;
    bool showRetainedLogicRelationships = true;

    // ---- Critical settings
    wxColour criticalColour;
    bool criticalTasks = true;
    bool criticalEndpoints = true;
    bool criticalMilestones = true;
    bool criticalRelationships = true;
    std::int32_t criticalityMethod = TOTAL_FLOAT;
    std::int32_t criticalThreshold = 0;

    // ---- Code groups of the network diagram
    bool networkLabelsVisible = true;
    bool networkOutlinesVisible = false;
    bool networkBackgroundsVisible = false;

    // ---- Currency options, handed to and taken from the Microsoft Project exchange
    wxString currencySymbol = "$";
    int currencySymbolPosition = 1;
    int currencyDigits = 2;
    wxString currencyThousandsSeparator = ",";
    wxString currencyDecimalSeparator = ".";

    // ---- Network formatting
    bool networkNodesVisible = true;
    // From the toolkit's font list.
    wxFont const* networkDescriptionFont = nullptr;
    wxFont const* networkNodeFont = nullptr;
    wxColour networkCompletedColour;
    wxColour networkNonCriticalColour;
    unsigned networkLineHeight = 40;

    // ---- View state
    // A view's scroll position and scale as the project file remembers it.
    struct RememberedView {
        int horizontalScroll = 0;
        int verticalScroll = 0;
        double zoom = 1.0;
        double deviceUnitsPerBaseUnit = 0.0;
        bool operator==(RememberedView const& other) const;
    };
    double networkZoomLevel = 1.0;
    double barChartZoomLevel = 1.0;
    boost::optional<RememberedView> rememberedBarChartView;
    boost::optional<RememberedView> rememberedNetworkView;

    // ---- Network lines: activity ID to line
    std::unordered_map<wxString, int, boost::hash<wxString>> networkLines;
    // Dates shown beside chosen network nodes, by activity ID.
    std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>> networkStartNodeDates;
    std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>> networkFinishNodeDates;

    // ---- Print page layout
    PageLayoutSettings pageLayout;

    // ---- Docked panes, copied with the layout and not stored in the file
    bool dockActivityEditor = true;
    bool dockACToolBar = false;
    bool dockPredecessors = false;
    bool dockSuccessors = false;
    bool dockTaskNotes = false;
};

// One named layout of a project: which storepoint it shows and compares, how it schedules and how its
// table rows look. Always owned by a shared pointer.
class LayoutData : public LayoutSettings,
                   public boost::signals2::trackable,
                   public std::enable_shared_from_this<LayoutData> {
public:
    using StorepointSignal = boost::signals2::signal<void(std::shared_ptr<Storepoint> const&)>;

    // project is never null; the layout follows the storepoints it adds and removes.
    LayoutData(wxString const& name, ProjectAccess* project);
    LayoutData(LayoutData const& other);
    LayoutData& operator=(LayoutData const& other);
    ~LayoutData();

    std::shared_ptr<LayoutData> branch(wxString const& name) const;
    void setProjectManager(ProjectAccess* project);
    ProjectAccess* projectManager() const { return m_projectManager; }

    wxString const& name() const { return m_name; }
    void setName(wxString const& name);
    // Whether anything a save keeps differs from the file: a change, or only where the views stand.
    bool isModified() const { return m_modified || m_viewMoved; }
    // Clearing also forgets a moved view: the save that clears it has written the position.
    void setModified(bool modified)
    {
        m_modified = modified;
        if (!modified)
            m_viewMoved = false;
    }
    // A scroll or a zoom: the layout keeps the position, and a save writes it, but on its own it is no change
    // to ask the user to save.
    void markViewMoved() { m_viewMoved = true; }
    // Whether a change other than a moved view waits to be saved.
    bool hasChangesToSave() const { return m_modified; }

    // ---- Active and compared storepoints
    Storepoint* SP() const { return m_activeStorepoint.get(); }
    std::shared_ptr<Storepoint> const& getActiveStorepoint() const { return m_activeStorepoint; }
    std::deque<ComparedStorepoint> const& getComparisons() const { return m_comparisons; }
    void setComparisons(std::deque<ComparedStorepoint> const& comparisons,
                        std::shared_ptr<Storepoint> const& storepoint);
    // Throws std::runtime_error when the active storepoint has no entry.
    ComparedStorepoint const& getActiveComparison() const;
    bool setActiveStorepoint(std::shared_ptr<Storepoint> const& storepoint, bool reset);
    bool setNewestAsActive();
    bool getTrackNewest() const { return m_trackNewest; }
    bool setTrackNewest(bool track);
    bool addComparison(std::shared_ptr<Storepoint> const& storepoint, bool markModified);
    bool isCompared(std::shared_ptr<Storepoint> const& storepoint) const;
    bool swapOutComparison(std::shared_ptr<Storepoint> const& old,
                           std::shared_ptr<Storepoint> const& replacement);
    void clearComparisons();
    unsigned getHighComparisonLine() const { return static_cast<unsigned>(m_comparisons.size()); }
    int getActiveStorepointLine() const;
    boost::signals2::connection subscribeActiveStorepointSwitched(StorepointSignal::slot_type const& slot);
    void handleStorepointAdded(std::shared_ptr<Storepoint> const& storepoint);
    void handleStorepointRemoved(std::shared_ptr<Storepoint> const& storepoint);

    // ---- Scheduling
    SchedulingOptions& schedulingOptions() { return m_schedulingOptions; }
    SchedulingOptions const& schedulingOptions() const { return m_schedulingOptions; }
    bool workRemaining() const { return m_workRemaining; }
    void setWorkRemaining(bool workRemaining);
    bool showOnlyCritical() const { return m_showOnlyCritical; }
    void setShowOnlyCritical(bool showOnlyCritical);
    DateFormat const& dateFormat() const { return m_dateFormat; }
    bool setDateFormat(DateFormat const& format);
    // The page-layout dialog edits a copy and stores it back here.
    void setPageLayoutSettings(PageLayoutSettings const& settings);

    // ---- Docked panes (the flags are settings; these are the names the view uses)
    void setDockActivityEditor(bool dock) { dockActivityEditor = dock; }
    void setDockACToolBar(bool dock) { dockACToolBar = dock; }
    void setDockPredecessors(bool dock) { dockPredecessors = dock; }
    void setDockSuccessors(bool dock) { dockSuccessors = dock; }
    void setDockTaskNotes(bool dock) { dockTaskNotes = dock; }

    // ---- Timescale: one object for the layout's life, so whoever holds it sees every change
    static Timescale defaultTimescale(schedule::BaseUnit unit) { return ::defaultTimescale(unit); }
    std::shared_ptr<Timescale> const& timescale() const { return m_timescale; }
    void setTimescale(Timescale const& timescale);

    // ---- Filters applied to the views
    AppliedFilters const& getAppliedFilters() const { return m_appliedFilters; }
    bool setAppliedFilters(AppliedFilters const& filters);

    // ---- Sightlines and non-work shading
    SightlineSettings const& sightlineSettings() const { return m_sightlines; }
    bool setSightlineSettings(SightlineSettings const& settings);

    // ---- Loose texts and images by id (0 and up, each table numbered on its own); a copy of a layout gets
    // copies of them
    using LooseTexts = boost::container::flat_map<int, std::shared_ptr<LooseText>>;
    using LooseImages = boost::container::flat_map<int, std::shared_ptr<LooseImage>>;
    LooseTexts const& looseTexts() const { return m_looseTexts; }
    LooseImages const& looseImages() const { return m_looseImages; }
    LooseTexts& looseTexts() { return m_looseTexts; }
    LooseImages& looseImages() { return m_looseImages; }
    // A copy under the largest id plus 1; -1 for a text without a date.
    int addLooseText(LooseText const& text);
    bool hasLooseText(int id) const;
    // Throws std::runtime_error for an unknown id.
    LooseText getLooseText(int id) const;
    // The stored text takes every field of the argument; false for a text without a date or an unknown id.
    bool setLooseText(int id, LooseText const& text);
    bool deleteLooseText(int id);
    // New copies of every text, entered into the map under their ids.
    void getAllLooseTexts(LooseTexts& texts) const;
    // A copy under the largest id plus 1; -1 for an image whose picture is not valid.
    int addLooseImage(LooseImage const& image);
    // The stored image itself (empty for an unknown id): a later set replaces it and leaves holders with it.
    std::shared_ptr<LooseImage> getLooseImage(int id) const;
    bool setLooseImage(int id, LooseImage const& image);
    bool deleteLooseImage(int id);
    void getAllLooseImages(LooseImages& images) const;

    // ---- Zoom of each view kind, kept within 0.2 to 4
    // Stores the clamped zoom of the bar chart or the network diagram and returns it; another kind stores
    // nothing and returns the zoom as given. Does not mark the layout changed.
    double setZoomLevel(double zoom, ViewLayout kind = CURRENT_VIEW);
    // The network drawing and its organisation work at zoom 1 whatever the stored zoom.
    double getZoomLevel(ViewLayout kind = CURRENT_VIEW) const;
    // The stored zoom: the bar chart's for kind 0, the network diagram's for any other.
    double getRealZoomLevel(ViewLayout kind = CURRENT_VIEW) const;

    // ---- Network formatting; the setters leave the modified flag alone
    wxFont const* getNetworkDescriptionFont() const { return networkDescriptionFont; }
    void setNetworkDescriptionFont(wxFont const* font) { networkDescriptionFont = font; }
    wxFont const* getNetworkNodeFont() const { return networkNodeFont; }
    void setNetworkNodeFont(wxFont const* font) { networkNodeFont = font; }
    wxColour getNetworkCompletedDurationColor() const { return networkCompletedColour; }
    void setNetworkCompletedDurationColor(wxColour const& colour) { networkCompletedColour = colour; }
    wxColour getNetworkNonCriticalDurationColor() const { return networkNonCriticalColour; }
    void setNetworkNonCriticalDurationColor(wxColour const& colour) { networkNonCriticalColour = colour; }
    unsigned getNetworkLineHeight() const { return networkLineHeight; }
    void setNetworkLineHeight(unsigned height) { networkLineHeight = height; }

    // ---- Start and finish dates beside network nodes, by activity ID
    // Options that are not shown remove the entry, as hiding does; both mark the layout changed.
    void showNetworkStartNodeDate(wxString const& id, NodeDateOptions const& options);
    void showNetworkFinishNodeDate(wxString const& id, NodeDateOptions const& options);
    void hideNetworkStartNodeDate(wxString const& id);
    void hideNetworkFinishNodeDate(wxString const& id);
    // HiddenNodeDate for an activity whose date is not shown.
    NodeDateOptions getNetworkStartNodeDate(wxString const& id) const;
    NodeDateOptions getNetworkFinishNodeDate(wxString const& id) const;

    // ---- Table columns, owned by the layout
    std::shared_ptr<ColumnManager> const& columns() const { return m_columns; }
    // Copies the columns into the layout's own set, which stays the same object.
    void setColumnManager(ColumnManager const& columns);

    // ---- Which activities of different storepoints are the same one (by UUID or by ID)
    std::shared_ptr<Column> const& comparisonMatcher() const { return m_comparisonMatcher; }
    void setComparisonMatcher(std::shared_ptr<Column> matcher) { m_comparisonMatcher = std::move(matcher); }
    bool constructComparisons(tinyxml2::XMLElement* layoutElement) const;
    // Throws boost::bad_lexical_cast for an unreadable number of an older entry.
    bool loadComparisons(tinyxml2::XMLElement const* layoutElement);

    // ---- Bar styles, looked up by name (the first of a name)
    std::vector<std::shared_ptr<BarDrawingInfo>> const& bars() const { return m_bars; }
    bool addDefaultBars();
    // Throws std::runtime_error when no style has the name.
    std::shared_ptr<BarDrawingInfo> getBar(wxString const& name) const;
    bool appendBar(BarDrawingInfo const& bar);
    void removeTemporaryBars();
    bool resetBarsToDefaults();
    void clearBars();
    // Rebuilds the recoloured, textless styles of every compared storepoint but the active one.
    bool syncComparisonBars();
    // Throws std::runtime_error when the entry has no style for the base style.
    std::shared_ptr<BarDrawingInfo> getComparisonBar(ComparedStorepoint const& entry,
                                                     wxString const& base) const;

    // ---- Critical settings
    bool isCritical(Activity const* activity) const;
    void defaultCriticalSettings();
    bool constructCriticalSettings(tinyxml2::XMLElement* layoutElement) const;
    bool loadCriticalSettings(tinyxml2::XMLElement const* layoutElement);

    // ---- Rolled-up code bands
    bool isRolledUp(BandPath const& path) const;
    void rollUp(BandPath const& path);
    void unroll(BandPath const& path);
    void unrollAll();
    RolledUpValue const& rolledUpStates() const { return m_rolledUp; }
    bool constructRolledUpStates(tinyxml2::XMLElement* layoutElement) const;
    bool loadRolledUpStates(tinyxml2::XMLElement const* layoutElement);

    // ---- Grouping by activity codes
    // Repairs dead links (by name, or drops the level) and returns copies of every level.
    std::vector<CodeOptions> getCodeOptions() const;
    // Copies of the shown levels: the grouping.
    std::vector<CodeOptions> getTrimmedCodeOptions() const;
    bool setCodeOptions(std::vector<CodeOptions> const& options);
    std::vector<std::pair<wxString, wxString>>
    getOrderedCodeAssignments(wxString const& id, std::vector<CodeOptions> const& levels,
                              bool stopAtNone) const;
    // One level per code of the active storepoint, in the code list's order; new levels are shown when named
    // (all when no names are given).
    bool syncCodes(boost::optional<std::vector<wxString>> shownCodes = boost::none);
    bool constructCodeOptions(tinyxml2::XMLElement* layoutElement);
    bool loadCodeOptions(tinyxml2::XMLElement const* layoutElement, QuorvalVersion const& version,
                         ActivityManager const& manager);
    static void intializeOrganizationColorPool();
    static std::vector<OrganizationColors> const& organizationColors() { return m_colors; }

    // ---- Network lines: the diagram row of each activity, by activity ID (line 1 is the top)
    using NetworkLineMap = std::unordered_map<wxString, int, boost::hash<wxString>>;
    // An activity without a line is given the one below the lowest line in use, and keeps it.
    int getNetworkLine(wxString const& id);
    NetworkLineMap getNetworkLines(std::vector<Activity const*> const& activities);
    // The same lines, handed out the same way, in the order of the activities.
    std::vector<int> networkLinesInOrder(std::vector<Activity const*> const& activities);
    int getHighestNetworkLine() const;
    // Negative lines are refused; line 0 is kept in memory but never written.
    void setNetworkLine(wxString const& id, int line);
    void setNetworkLines(NetworkLineMap const& lines);
    void replaceNetworkLines(NetworkLineMap lines);
    bool eraseNetworkLine(Activity const* activity);
    bool eraseNetworkLines(std::vector<wxString> const& ids);
    // What the layout keeps of single activities by their IDs: network lines and node dates.
    struct ActivityTraces {
        NetworkLineMap lines;
        std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>> startNodeDates;
        std::unordered_map<wxString, NodeDateOptions, boost::hash<wxString>> finishNodeDates;
        bool empty() const { return lines.empty() && startNodeDates.empty() && finishNodeDates.empty(); }
    };
    // Takes out what the layout keeps of activities the schedule does not hold (those just deleted from
    // it), so that nothing of them is written with the layout or handed to a later activity of the same ID.
    ActivityTraces takeTracesOfMissing(ActivityManager const& schedule);
    // Puts taken traces back, over any entry an activity of the same ID was given meanwhile.
    void restoreTraces(ActivityTraces const& traces);
    // Opens count empty lines below (or above) line at; renumbers from 1 when lines would leave the top.
    void injectNetworkLines(int at, int count, bool below);
    static bool constructNetworkLines(tinyxml2::XMLElement* parent, NetworkLineMap const& lines);
    bool constructNetworkLines(tinyxml2::XMLElement* parent) const;
    static bool loadNetworkLines(tinyxml2::XMLElement const* parent, NetworkLineMap& lines);
    // Drops the lines of activities the active storepoint does not hold.
    bool loadNetworkLines(tinyxml2::XMLElement const* parent);
    // Lines that lay the diagram out group by group of the grouping levels, each group packed onto as few
    // lines as its activities allow and followed by one empty line. Computes only; the layout is unchanged.
    // The sort needs the layout's owning pointer: std::bad_weak_ptr for a layout not owned by one.
    NetworkLineMap groupNetworkLinesByCode();
    NetworkLineMap groupNetworkLinesByCode(std::vector<Activity const*> const& activities, int firstLine);
    // Told, many times a second, how many of how many steps a grouping has done; answers false to stop it.
    using GroupingProgress = std::function<bool(std::size_t done, std::size_t total)>;
    // The same, telling the progress as they go: none when it asked to stop.
    boost::optional<NetworkLineMap> groupNetworkLinesByCode(GroupingProgress const& progress);
    boost::optional<NetworkLineMap> groupNetworkLinesByCode(std::vector<Activity const*> const& activities,
                                                            int firstLine, GroupingProgress const& progress);
    // The UUIDs in the order of the groups and, inside a group, of the layout's sort; sorts the argument.
    std::vector<boost::uuids::uuid> getAllActivitiesByGanttOrder(std::vector<Activity const*>&& activities);

    // ---- The layout element of the project file
    // Writes every section after the attributes the project file put there; view settings only when a view
    // is given. False when the columns, filters, date format or page layout could not be written. Clears the
    // modified flag either way.
    bool serialize(tinyxml2::XMLElement* layoutElement, LayoutViewState const* view = nullptr);
    // Reads the sections in the order the active storepoint must come before comparisons, sort keys and
    // columns. Unreadable numbers and units throw (boost::bad_lexical_cast, std::runtime_error).
    bool deserialize(tinyxml2::XMLElement const* layoutElement, QuorvalVersion const& version);
    bool constructSortSettings(tinyxml2::XMLElement* layoutElement) const;
    // Without a `sort` child the sort columns stay; unknown columns are skipped.
    bool loadSortSettings(tinyxml2::XMLElement const* layoutElement);
    bool constructTimescale(tinyxml2::XMLElement* layoutElement) const;
    bool loadTimescale(tinyxml2::XMLElement const* layoutElement);
    bool constructCurrencyOptions(tinyxml2::XMLElement* layoutElement) const;
    bool loadCurrencyOptions(tinyxml2::XMLElement const* layoutElement);
    // Loose texts only when there are some; images as PNG in Base64 with their byte count.
    bool constructLooseTexts(tinyxml2::XMLElement* layoutElement) const;
    bool constructLooseImages(tinyxml2::XMLElement* layoutElement) const;
    // Never fail: a picture that is not a PNG of bounded size is kept as an image that is not valid.
    bool loadLooseTexts(tinyxml2::XMLElement const* layoutElement);
    bool loadLooseImages(tinyxml2::XMLElement const* layoutElement);
    bool constructBars(tinyxml2::XMLElement* layoutElement) const;
    // Replaces the styles when there is a `bars` child. Older files' comparison styles are renamed after
    // their storepoint or dropped. A non-work word that names no behaviour throws boost::bad_lexical_cast.
    bool loadBars(tinyxml2::XMLElement const* layoutElement, QuorvalVersion const& version);
    bool constructNetworkFormatting(tinyxml2::XMLElement* layoutElement) const;
    bool loadNetworkFormatting(tinyxml2::XMLElement const* layoutElement);
    bool constructNetworkStartNodeDates(tinyxml2::XMLElement* layoutElement) const;
    bool constructNetworkFinishNodeDates(tinyxml2::XMLElement* layoutElement) const;
    bool loadNetworkStartNodeDates(tinyxml2::XMLElement const* layoutElement);
    bool loadNetworkFinishNodeDates(tinyxml2::XMLElement const* layoutElement);
    // Without a view: a warning and nothing written.
    bool serializeViewSettings(tinyxml2::XMLElement* layoutElement, LayoutViewState const* view) const;
    // Both remembered views change together, or neither does.
    bool loadViewSettings(tinyxml2::XMLElement const* layoutElement);

    // Fonts come from the toolkit's font list, which owns them.
    wxFont const* rowFont() const { return m_rowFont; }
    wxFont const* boldRowFont() const { return m_boldRowFont; }
    void setRowFont(wxFont const* font);

private:
    void subscribe();
    // The schedule of the active storepoint; null when the layout shows none.
    ActivityManager const* activeManager() const;
    void repairCodeOptions() const;
    void relinkCodeOptions();
    std::shared_ptr<Storepoint> newestStorepoint() const;

    ProjectAccess* m_projectManager;
    std::shared_ptr<Storepoint> m_activeStorepoint;
    std::deque<ComparedStorepoint> m_comparisons;
    bool m_trackNewest = true;
    wxString m_name;
    DateFormat m_dateFormat;
    SchedulingOptions m_schedulingOptions;
    bool m_workRemaining = false;
    bool m_showOnlyCritical = false;
    wxFont const* m_rowFont = nullptr;
    wxFont const* m_boldRowFont = nullptr;
    SightlineSettings m_sightlines;
    AppliedFilters m_appliedFilters;
    std::shared_ptr<Timescale> m_timescale;
    LooseTexts m_looseTexts;
    LooseImages m_looseImages;
    std::shared_ptr<Column> m_comparisonMatcher;
    std::shared_ptr<ColumnManager> m_columns;
    std::vector<std::shared_ptr<BarDrawingInfo>> m_bars;
    RolledUpValue m_rolledUp;
    // Repaired by const readers, as the grouping levels follow the codes they name.
    mutable std::vector<CodeOptions> m_codeOptions;
    static std::vector<OrganizationColors> m_colors;
    bool m_modified = true;
    bool m_viewMoved = false;
    StorepointSignal m_activeStorepointSwitched;
    boost::signals2::scoped_connection m_storepointAdded;
    boost::signals2::scoped_connection m_storepointRemoved;
};

// The style's text slots with their type None; colours and fonts stay for when a type is set again.
BarDrawingInfo::TextInfo clear_text_info(BarDrawingInfo::TextInfo info);
void remove_all_text_info(BarDrawingInfo& bar);

bool layout_name_less(std::shared_ptr<LayoutData> const& a, std::shared_ptr<LayoutData> const& b);

// The network fonts a new layout starts with, from the toolkit's font list.
wxFont const* default_network_description_font();
wxFont const* default_network_node_font();

// The `date_format` child of the layout element. The reader throws std::runtime_error ("cannot deserialize
// dateformat") when the element or one of its six attributes is missing.
bool serializeDateFormat(DateFormat const& format, tinyxml2::XMLElement* parent);
DateFormat deserializeDateFormat(tinyxml2::XMLElement const* parent, QuorvalVersion const& version);
