#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/trackable.hpp>
#include <wx/colour.h>
#include <wx/string.h>

#include "layout/dateformat.h"
#include "model/common.h"
#include "resources/resourcegraph.h"

class Column;
class ProjectAccess;
class Storepoint;
class wxFont;

// The view kind a setting applies to.
enum ViewLayout : int { BAR_CHART_VIEW = 0, NETWORK_VIEW = 1 };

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

// One named layout of a project: which storepoint it shows and compares, how it schedules and how its
// table rows look. Always owned by a shared pointer.
class LayoutData : public boost::signals2::trackable, public std::enable_shared_from_this<LayoutData> {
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
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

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

    // ---- Views and rows, set directly by the project file and the format dialogs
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

    // Fonts come from the toolkit's font list, which owns them.
    wxFont const* rowFont() const { return m_rowFont; }
    wxFont const* boldRowFont() const { return m_boldRowFont; }
    void setRowFont(wxFont const* font);

private:
    void subscribe();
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
    bool m_modified = true;
    StorepointSignal m_activeStorepointSwitched;
    boost::signals2::scoped_connection m_storepointAdded;
    boost::signals2::scoped_connection m_storepointRemoved;
};

bool layout_name_less(std::shared_ptr<LayoutData> const& a, std::shared_ptr<LayoutData> const& b);
