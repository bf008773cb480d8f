#pragma once

#include <memory>
#include <utility>

#include <boost/container/flat_map.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/colour.h>

#include "layout/geometry.h"
#include "libschedule/src/baseunit.h"

namespace tinyxml2 {
class XMLElement;
}

typedef struct _cairo cairo_t;
class ProjectView;
class ResourceUtilizationData;
class ScheduleVisualizer;
class wxFont;

// The selected resource's allocation per day, week, month or year drawn against its limit, with the running
// total, on the bar chart's time axis. The settings type lives here because every layout stores one; the
// drawing is defined with the resource dialogs, above the view that gives it its time axis.
class ResourceUtilizationGraph {
public:
    // What the graph draws and in which colours. Every layout keeps one by value and the project file stores
    // it as the attributes of the layout's resource_graph_layout element.
    class Layout {
    public:
        Layout();

        // Writes all twelve settings as attributes, replacing any of the same names in place; always true.
        bool serialize(tinyxml2::XMLElement* element) const;
        // False, with an error logged and nothing changed, when one of the eight shown-flag and colour
        // attributes is missing. The four base attributes came later: unless all four are present the base
        // settings stay as they are. A base text that names no unit raises boost::bad_lexical_cast, leaving
        // the settings read before it changed.
        bool deserialize(tinyxml2::XMLElement const* element);

        bool m_showAllocationBars;
        wxColour m_allocationBarsColour;
        bool m_showAllocationBarsOver;
        wxColour m_allocationBarsOverColour;
        bool m_showMaximumAllocation;
        wxColour m_maximumAllocationColour;
        bool m_showAccumulationCurve;
        wxColour m_accumulationCurveColour;
        // When automatic, the graph picks the unit itself and the stored one waits unused for the user to
        // turn the choice off again.
        bool m_allocationBaseAuto;
        schedule::BaseUnit m_allocationBase;
        bool m_accumulationBaseAuto;
        schedule::BaseUnit m_accumulationBase;
    };

    // The scales of one draw, in the device units of the cairo context.
    struct graph_sizing {
        double plotX = 0, plotY = 0, plotWidth = 0, plotHeight = 0;
        double allocationMaximum = 0, allocationStep = 0, allocationPixelsPerUnit = 0;
        double accumulationMaximum = 0, accumulationStep = 0, accumulationPixelsPerUnit = 0;
        schedule::BaseUnit allocationUnit = schedule::Days;
        schedule::BaseUnit accumulationUnit = schedule::Days;
    };

    // The bins of one series that the plot's dates show, with one bin to spare on the left.
    class range_generator {
    public:
        range_generator(graph_sizing const& sizing, std::shared_ptr<ResourceUtilizationData> series,
                        ScheduleVisualizer const* visualizer);
        boost::posix_time::ptime const& date() const { return m_date; }
        int index() const { return m_index; }
        double allocation() const;
        double maximumLimit() const;
        explicit operator bool() const;
        range_generator& operator++();

    private:
        std::shared_ptr<ResourceUtilizationData> m_series;
        boost::posix_time::ptime m_date;
        int m_index = 0;
        boost::posix_time::ptime m_end;
        schedule::BaseUnit m_unit = schedule::Days;
    };

    using SeriesMap =
        boost::container::flat_map<schedule::BaseUnit, std::shared_ptr<ResourceUtilizationData>>;

    explicit ResourceUtilizationGraph(ProjectView* view);

    // Draws nothing without a day series with bins. Coordinates that a degenerate scale would make infinite
    // never reach cairo.
    void draw(cairo_t* cr, drect const& rect) const;
    // (allocation unit, accumulation unit), each from Days to Years, the units series exist for.
    std::pair<schedule::BaseUnit, schedule::BaseUnit> calculateBaseUnit() const;
    graph_sizing calculateGraphSizing(drect const& rect, double maximum, schedule::BaseUnit unit) const;
    void drawAllocationAxis(cairo_t* cr, graph_sizing const& sizing) const;
    void drawAccumulationAxis(cairo_t* cr, graph_sizing const& sizing) const;
    void drawMaximumLimit(cairo_t* cr, graph_sizing const& sizing) const;
    void drawAllocationBars(cairo_t* cr, graph_sizing const& sizing) const;
    void drawAllocationBar(cairo_t* cr, graph_sizing const& sizing, drect const& rect, double allocation,
                           double limit) const;
    void drawAccumulationCurve(cairo_t* cr, graph_sizing const& sizing) const;
    void drawAllocationAxisLabels(cairo_t* cr, graph_sizing const& sizing) const;
    void drawAccumulationAxisLabels(cairo_t* cr, graph_sizing const& sizing) const;
    // A step of 1, 2, 5 or 10 times a power of ten near value / count; zero when there is none.
    static double calculateStepSize(double value, double count);

    SeriesMap m_series;
    ProjectView* m_view;
    wxFont const* m_font;
    Layout m_layout;

private:
    std::shared_ptr<ResourceUtilizationData> series(schedule::BaseUnit unit) const;
    void drawLabels(cairo_t* cr, graph_sizing const& sizing, bool accumulation) const;
};
