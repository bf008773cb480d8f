/*
 * Paints one page of a project's active layout onto a cairo context with no window behind it.
 * organize() comes first: it sets the scales, lays out both organisations and builds the timescale
 * tiers. paint() then works area by area, setting a clip, an offset and a zoom, queueing that
 * area's items and drawing the queue before the next area is begun, since one visualizer serves
 * them all. The timescale goes another way, through a memory stage painted straight onto the
 * target surface.
 */
#include "interaction/offscreenchart.h"

#include <cmath>

#include "columns/columnmanager.h"
#include "document/balloonnotes.h"
#include "document/projectmanager.h"
#include "interaction/networkvisualization.h"
#include "layout/networklines.h"
#include "liborvek/src/boxlayout.h"
#include "liborvek/src/stage.h"
#include "liborvek/src/surface.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

// With no active layout the bar chart stands in; paint() then draws no table and chartLeft() gives
// 0, so the chart takes the page's full width.
ViewLayout OffscreenView::getLayoutStyle() const
{
    auto const layout = m_project.getActiveLayout();
    return layout ? layout->currentView : BAR_CHART_VIEW;
}

bool OffscreenView::inUpdateMode() const
{
    return m_project.isUpdateMode();
}

// Each of these is built on the one before, the view, then the visualizer, then the network
// visualizer, so their declaration order in the class must stay as it is.
OffscreenChart::OffscreenChart(ProjectManager& project)
    : m_view(std::make_unique<OffscreenView>(project)),
      m_visualizer(std::make_unique<ScheduleVisualizer>(m_view.get())),
      m_network(std::make_unique<NetworkVisualizer>(*m_visualizer))
{
    m_visualizer->setProjectView(m_view.get());
    m_chartRegions.followNotepad(project.balloonNotepad());
}

OffscreenChart::~OffscreenChart() = default;

// The scales go in before the organisations run, and the timescale tiers are measured after both.
// A remembered scale of zero or less is passed over, which leaves the visualizer's own.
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
    // Both results are taken before they are combined, so that a bar organisation that fails does
    // not keep the network one from running.
    bool const bars = m_view->project().barOrganization().organize();
    bool const network = m_view->project().networkOrganization().organize();
    buildTimescale();
    return bars && network;
}

// Starts from a new stage each time. A tier that is hidden, or has no layout behind it, leaves a
// null slot in m_tiers, which a loop over the slots has to skip.
void OffscreenChart::buildTimescale()
{
    m_stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(1, 1, 1));
    m_stage->setDeviceSize(0, 0);
    m_tierBox = std::make_shared<orvek::VBox>(m_stage);
    orvek::ChildAttributes attributes;
    attributes.expandWeight = 1;
    attributes.horizontalAlignment = orvek::ChildAttributes::Keep;
    attributes.verticalAlignment = orvek::ChildAttributes::Keep;
    attributes.depthPlacement = orvek::ChildAttributes::Unchanged;
    auto const layout = m_view->project().getActiveLayout();
    for (int i = 0; i < 3; ++i) {
        m_tiers[i].reset();
        if (!layout || !layout->timescale())
            continue;
        Timescale const& timescale = *layout->timescale();
        Timescale::Tier const* const tiers[3] = {&timescale.top, &timescale.middle, &timescale.bottom};
        if (!tiers[i]->shown)
            continue;
        m_tiers[i] = std::make_shared<TierActor>(m_stage, *m_visualizer, *tiers[i]);
        m_tierBox->add(m_tiers[i], attributes);
    }
    orvek::ChildAttributes fill;
    fill.horizontalAlignment = orvek::ChildAttributes::Fill;
    fill.verticalAlignment = orvek::ChildAttributes::Fill;
    m_stage->add(m_tierBox, fill);
    // Measured as the window measures its strip: the tiers' least heights, whole, zoomed, plus one.
    orvek::image::Surface measure(CAIRO_FORMAT_ARGB32, 1, 1);
    double total = 0;
    for (auto const& tier : m_tiers) {
        if (!tier)
            continue;
        tier->recalculateMinimumHeight(measure);
        total += tier->minimumHeight();
    }
    // The fraction is dropped before any zoom: least heights of 14.6 and 15.7 make 30, and
    // timescaleHeight() at zoom 1.5 turns that into 45 + 1 = 46.
    m_timescaleTiersHeight = std::trunc(total);
}

int OffscreenChart::timescaleHeight(double zoom)
{
    // The stage doubles as the sign that the tiers were measured. Once it exists, a changed
    // timescale shows in the height only after organize() has built it again.
    if (!m_stage)
        buildTimescale();
    return static_cast<int>(std::round(m_timescaleTiersHeight * zoom)) + 1;
}

void OffscreenChart::paintTimescale(cairo_t* cr, Page const& page, int left, int height)
{
    int const width = page.width - left;
    if (width <= 0 || height <= 0)
        return;
    // The stage paints on the target surface without going through this context, so cairo's
    // pending drawing is flushed first and the surface marked dirty afterwards.
    cairo_surface_flush(cairo_get_target(cr));
    m_stage->setDeviceSize(width, height);
    m_stage->setScale(page.zoom, page.zoom);
    m_stage->setScrollX(page.scrollX * page.zoom);
    m_stage->layoutChildren();
    for (auto const& tier : m_tiers) {
        if (!tier)
            continue;
        tier->setX(page.scrollX);
        tier->setWidth(width / page.zoom);
    }
    double x = left, y = 0;
    cairo_user_to_device(cr, &x, &y);
    orvek::SubSurface surface(cairo_get_target(cr), x, y, width, height, 96.0, 96.0);
    m_stage->paint(surface, {orvek::Stage::DamageRectangle(0.0, 0.0, width, height)});
    cairo_surface_mark_dirty(cairo_get_target(cr));
}

int OffscreenChart::chartLeft() const
{
    if (m_view->getLayoutStyle() == NETWORK_VIEW)
        return kLineMarginWidth;
    auto const layout = m_view->project().getActiveLayout();
    return layout ? layout->columns()->getWidth() : 0;
}

// The context must already be shifted and zoomed to user units, as paint() does; only the area to
// queue is worked out here.
unsigned OffscreenChart::paintChart(cairo_t* cr, Page const& page, int chartWidth)
{
    int const top = timescaleHeight(page.zoom);
    ViewLayout const kind = m_view->getLayoutStyle();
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
    // Written as a negation so that a zoom that is not a number is refused too, along with zero
    // and negative ones.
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
    // Capped at the page, so that a table wider than the page leaves the chart a width of 0 and
    // not a negative one; paintTimescale() then returns at once.
    int const left = std::min(chartLeft(), page.width);
    int const top = std::min(timescaleHeight(page.zoom), page.height);
    ScheduleVisualizer& v = *m_visualizer;
    auto const layout = m_view->project().getActiveLayout();

    // The chart, right of the table or margin, scrolled and zoomed.
    cairo_save(cr);
    // The clip is set while the context still counts page pixels; the scroll is applied last, in
    // user units. With left 40, zoom 2 and scrollX 100, user x 150 lands on page pixel 40 + 50 * 2
    // = 140.
    cairo_rectangle(cr, left, top, page.width - left, page.height - top);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, page.zoom, page.zoom);
    cairo_translate(cr, -page.scrollX, -page.scrollY);
    paintChart(cr, page, page.width - left);
    cairo_restore(cr);

    // The timescale over the chart, on the chart's date scale and horizontal scroll.
    paintTimescale(cr, page, left, top);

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
        // Drawn now, while this area's clip and zoom are in force and before the header is queued
        // in the same visualizer.
        v.drawQueue(cr);
        cairo_restore(cr);

        // The header takes the timescale's height and is zoomed with the table.
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, left, top);
        cairo_clip(cr);
        cairo_scale(cr, page.zoom, page.zoom);
        PaintData header;
        header.area = drect{0, 0, left / page.zoom, top / page.zoom};
        header.visible = header.area;
        header.context = cr;
        m_headerRegions.beginList();
        v.queueListControlHeader(header, m_headerRegions, *layout->columns());
        m_headerRegions.endList();
        v.drawQueue(cr);
        cairo_restore(cr);
    } else if (kind == NETWORK_VIEW) {
        // The margin's lines stand beside the chart's, below the timescale.
        cairo_save(cr);
        cairo_rectangle(cr, 0, top, left, page.height - top);
        cairo_clip(cr);
        cairo_translate(cr, 0, top);
        cairo_scale(cr, page.zoom, page.zoom);
        cairo_translate(cr, 0, -page.scrollY);
        PaintData margin;
        // One unit narrower than the strip, which leaves a gap before the chart: 40 pixels at zoom
        // 1 give 39 units, at zoom 2 they give 19.
        margin.area =
            drect{0, std::floor(page.scrollY), left / page.zoom - 1, std::ceil((page.height - top) / page.zoom)};
        margin.visible = margin.area;
        margin.context = cr;
        m_marginRegions.beginList();
        m_network->queueNetworkLineLabels(margin, m_marginRegions, false, false, false);
        m_marginRegions.endList();
        v.drawQueue(cr);
        cairo_restore(cr);
    }
}
