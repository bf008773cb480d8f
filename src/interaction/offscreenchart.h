#pragma once

// A project's active layout painted onto a cairo image surface, the way the project window shows it: the
// timescale over the chart, and the activity table with its header beside the bar chart, or the
// network-line margin beside the network diagram. The developer's render tool and the drawing tests use it;
// it has no window.

#include <cairo.h>

#include <memory>
#include <set>

#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

class NetworkVisualizer;
class ScheduleVisualizer;
class TierActor;
namespace orvek {
class MemoryStage;
class VBox;
} // namespace orvek

// A view with fixed state: no gesture, no printing, the selection it is given.
class OffscreenView : public VisualizerView {
public:
    explicit OffscreenView(ProjectManager& project) : m_project(project) {}

    ProjectManager& project() const override { return m_project; }
    ViewLayout getLayoutStyle() const override;
    bool isSelected(Activity const* activity) const override { return m_selection.count(activity) != 0; }
    Activity const* focusedActivity() const override { return nullptr; }
    std::shared_ptr<Column> focusedColumn() const override { return nullptr; }
    bool inUpdateMode() const override;
    bool isPrinting() const override { return false; }
    int selectedLooseText() const override { return m_selectedText; }
    int selectedLooseImage() const override { return m_selectedImage; }
    ChartActionPreview actionPreview() const override { return m_preview; }
    InPlaceEdit inPlaceEdit(Activity const*) const override { return InPlaceEdit::None; }
    double timescaleHeight() const override { return 0.0; }
    int scrollUnitsHoriz(ViewLayout) const override { return 0; }
    int scrollUnitsVert(ViewLayout) const override { return 0; }

    std::set<Activity const*> m_selection;
    int m_selectedText = -1;
    int m_selectedImage = -1;
    ChartActionPreview m_preview;

private:
    ProjectManager& m_project;
};

class OffscreenChart {
public:
    struct Page {
        int width = 1280;
        int height = 720;
        // The user position at the chart's top-left corner.
        double scrollX = 0.0;
        double scrollY = 0.0;
        double zoom = 1.0;
    };

    // Binds a visualizer to the project: organising it from now on measures and maps with this chart.
    explicit OffscreenChart(ProjectManager& project);
    ~OffscreenChart();
    OffscreenChart(OffscreenChart const&) = delete;
    OffscreenChart& operator=(OffscreenChart const&) = delete;

    // Reorganises both organisations of the active layout and takes up its timescale's tiers.
    bool organize();
    // A new ARGB32 surface the caller destroys; null when the page has no size.
    cairo_surface_t* render(Page const& page);
    // Paints the whole page (timescale, chart and table or margin) onto a context of at least the page's size.
    void paint(cairo_t* context, Page const& page);
    // Queues and draws only the chart area onto the context (no timescale, table or margin); the bench's
    // paint. The area is the page below the timescale.
    unsigned paintChart(cairo_t* context, Page const& page, int chartWidth);

    // Where the chart area starts on the page: right of the table or of the line margin.
    int chartLeft() const;
    // The height of the timescale's shown tiers at the zoom, as the window sizes its strip; the table's
    // header beside it takes the same height. Where the chart area starts on the page.
    int timescaleHeight(double zoom);
    static constexpr int kLineMarginWidth = 40;

    OffscreenView& view() { return *m_view; }
    ScheduleVisualizer& visualizer() { return *m_visualizer; }
    // The regions of the last render, in each area's user coordinates.
    MouseRegionList& chartRegions() { return m_chartRegions; }
    MouseRegionList& tableRegions() { return m_tableRegions; }
    MouseRegionList& headerRegions() { return m_headerRegions; }

private:
    void buildTimescale();
    void paintTimescale(cairo_t* context, Page const& page, int left, int height);

    std::unique_ptr<OffscreenView> m_view;
    std::unique_ptr<ScheduleVisualizer> m_visualizer;
    std::unique_ptr<NetworkVisualizer> m_network;
    MouseRegionList m_chartRegions;
    MouseRegionList m_tableRegions;
    MouseRegionList m_headerRegions;
    MouseRegionList m_marginRegions;
    std::shared_ptr<orvek::MemoryStage> m_stage;
    std::shared_ptr<orvek::VBox> m_tierBox;
    std::shared_ptr<TierActor> m_tiers[3];
    double m_timescaleTiersHeight = 0.0;
};
