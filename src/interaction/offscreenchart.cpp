#include "interaction/offscreenchart.h"

#include <cmath>

#include "columns/columnmanager.h"
#include "document/balloonnotes.h"
#include "document/projectmanager.h"
#include "interaction/networkvisualization.h"
#include "layout/networklines.h"
#include "visualizer/schedulevisualizer.h"

ViewLayout OffscreenView::getLayoutStyle() const
{
    auto const layout = m_project.getActiveLayout();
    return layout ? layout->currentView : BAR_CHART_VIEW;
}

bool OffscreenView::inUpdateMode() const
{
    return m_project.isUpdateMode();
}

OffscreenChart::OffscreenChart(ProjectManager& project)
    : m_view(std::make_unique<OffscreenView>(project)),
      m_visualizer(std::make_unique<ScheduleVisualizer>(m_view.get())),
      m_network(std::make_unique<NetworkVisualizer>(*m_visualizer))
{
    m_visualizer->setProjectView(m_view.get());
    m_chartRegions.followNotepad(project.balloonNotepad());
}

OffscreenChart::~OffscreenChart() = default;

bool OffscreenChart::organize()
{
    m_visualizer->setStartToProjectStart();
    // The scales the project file remembers, as the project view applies them with the layout.
    if (auto const layout = m_view->project().getActiveLayout()) {
        if (layout->rememberedBarChartView && layout->rememberedBarChartView->deviceUnitsPerBaseUnit > 0)
            m_visualizer->setDeviceUnitsPerBaseUnit(layout->rememberedBarChartView->deviceUnitsPerBaseUnit,
                                                    BAR_CHART_VIEW, true);
        if (layout->rememberedNetworkView && layout->rememberedNetworkView->deviceUnitsPerBaseUnit > 0)
            m_visualizer->setDeviceUnitsPerBaseUnit(layout->rememberedNetworkView->deviceUnitsPerBaseUnit,
                                                    NETWORK_VIEW, true);
    }
    bool const bars = m_view->project().barOrganization().organize();
    bool const network = m_view->project().networkOrganization().organize();
    return bars && network;
}

int OffscreenChart::chartLeft() const
{
    if (m_view->getLayoutStyle() == NETWORK_VIEW)
        return kLineMarginWidth;
    auto const layout = m_view->project().getActiveLayout();
    return layout ? layout->columns()->getWidth() : 0;
}

unsigned OffscreenChart::paintChart(cairo_t* cr, Page const& page, int chartWidth)
{
    ViewLayout const kind = m_view->getLayoutStyle();
    int const top = kind == BAR_CHART_VIEW ? kHeaderHeight : 0;
    double const width = chartWidth / page.zoom, height = (page.height - top) / page.zoom;
    PaintData paint;
    paint.area = drect{std::floor(page.scrollX), std::floor(page.scrollY), std::ceil(width), std::ceil(height)};
    paint.visible = paint.area;
    paint.context = cr;
    m_chartRegions.beginList();
    ScheduleVisualizer& v = *m_visualizer;
    v.queueActivities(paint, m_chartRegions, kind, true);
    auto const layout = m_view->project().getActiveLayout();
    if (layout && layout->showRelationships)
        v.queueRelationships(paint, m_chartRegions, kind);
    v.queueDataDate(paint, m_chartRegions);
    v.queueNonWorkDays(paint);
    v.queueProjectStart(paint);
    v.queueProjectFinish(paint);
    v.queueToday(paint);
    v.queueSightlines(paint);
    v.queueBalloonNotes(paint, m_chartRegions, kind, m_view->project().balloonNotepad());
    v.queueMiscellaneous(paint);
    if (kind == NETWORK_VIEW) {
        v.queueNetworkActivityCodes(paint, m_chartRegions);
        m_network->queueLooseTexts(paint, m_chartRegions);
        m_network->queueLooseImages(paint, m_chartRegions);
    }
    m_chartRegions.endList();
    return v.drawQueue(cr);
}

cairo_surface_t* OffscreenChart::render(Page const& page)
{
    if (page.width <= 0 || page.height <= 0 || !(page.zoom > 0))
        return nullptr;
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, page.width, page.height);
    cairo_t* const cr = cairo_create(surface);
    paint(cr, page);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

void OffscreenChart::paint(cairo_t* cr, Page const& page)
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_restore(cr);

    ViewLayout const kind = m_view->getLayoutStyle();
    int const left = std::min(chartLeft(), page.width);
    int const top = kind == BAR_CHART_VIEW ? kHeaderHeight : 0;
    ScheduleVisualizer& v = *m_visualizer;
    auto const layout = m_view->project().getActiveLayout();

    // The chart, right of the table or margin, scrolled and zoomed.
    cairo_save(cr);
    cairo_rectangle(cr, left, top, page.width - left, page.height - top);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, page.zoom, page.zoom);
    cairo_translate(cr, -page.scrollX, -page.scrollY);
    paintChart(cr, page, page.width - left);
    cairo_restore(cr);

    if (kind == BAR_CHART_VIEW && layout) {
        // The table scrolls with the chart vertically only.
        cairo_save(cr);
        cairo_rectangle(cr, 0, top, left, page.height - top);
        cairo_clip(cr);
        cairo_translate(cr, 0, top);
        cairo_scale(cr, page.zoom, page.zoom);
        cairo_translate(cr, 0, -page.scrollY);
        PaintData table;
        table.area = drect{0, std::floor(page.scrollY), left / page.zoom, std::ceil((page.height - top) / page.zoom)};
        table.visible = table.area;
        table.context = cr;
        m_tableRegions.beginList();
        v.queueListControl(table, true, -1, true, m_tableRegions);
        m_tableRegions.endList();
        v.drawQueue(cr);
        cairo_restore(cr);

        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, left, top);
        cairo_clip(cr);
        PaintData header;
        header.area = drect{0, 0, double(left), double(top)};
        header.visible = header.area;
        header.context = cr;
        m_headerRegions.beginList();
        v.queueListControlHeader(header, m_headerRegions, *layout->columns());
        m_headerRegions.endList();
        v.drawQueue(cr);
        cairo_restore(cr);
    } else if (kind == NETWORK_VIEW) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, left, page.height);
        cairo_clip(cr);
        cairo_scale(cr, page.zoom, page.zoom);
        cairo_translate(cr, 0, -page.scrollY);
        PaintData margin;
        margin.area = drect{0, std::floor(page.scrollY), left / page.zoom - 1, std::ceil(page.height / page.zoom)};
        margin.visible = margin.area;
        margin.context = cr;
        m_marginRegions.beginList();
        m_network->queueNetworkLineLabels(margin, m_marginRegions, false, false, false);
        m_marginRegions.endList();
        v.drawQueue(cr);
        cairo_restore(cr);
    }
}
