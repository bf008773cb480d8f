/*
 * Maps dates to horizontal chart positions and back, and draws a frame's queued operations in
 * layer order. The conversions share a start date, a lead-in counted in base units and a scale per
 * layout, so changing one of these moves every date placed through them. Project, layout and base
 * unit are reached through the bound view, and setProjectView also registers this object with the
 * project as its organisation services. Painters fill the typed pools during a pass, then
 * drawQueue sorts, draws and empties them.
 */
#include "visualizer/schedulevisualizer.h"

#include <algorithm>
#include <cmath>

#include <glog/logging.h>
#include <wx/font.h>

#include "document/projectmanager.h"
#include "layout/networklines.h"
#include "libschedule/src/baseunit.h"
#include "liborvek/src/surface.h"
#include "model/activity.h"
#include "model/storepoint.h"
#include "style/fonts.h"
#include "visualizer/visualizerview.h"

namespace pt = boost::posix_time;

namespace {

// Text measured outside a paint pass (the organisations, the bench) needs a context; one scratch surface
// serves for the whole run.
cairo_t* scratchContext()
{
    // Both statics are created on the first call and kept until the process ends, so callers must
    // not destroy the context. One pixel is enough because text is only measured here.
    static cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    static cairo_t* const context = cairo_create(surface);
    return context;
}

} // namespace

// Only stores the view: the services are registered and the start date is taken when
// setProjectView runs.
ScheduleVisualizer::ScheduleVisualizer(VisualizerView* view) : m_view(view)
{
    m_queue.reserve(2048);
}

// The project holds plain pointers to this object, so they are withdrawn here. A view that is
// still bound must therefore be alive at this point.
ScheduleVisualizer::~ScheduleVisualizer()
{
    if (m_view != nullptr)
        m_view->project().setOrganizationServices(nullptr, nullptr);
}

bool ScheduleVisualizer::setProjectView(VisualizerView* view)
{
    // The old project is released before the new one is registered. Binding the same view again
    // skips the release and simply registers once more.
    if (m_view != nullptr && m_view != view)
        m_view->project().setOrganizationServices(nullptr, nullptr);
    m_view = view;
    if (m_view != nullptr)
        m_view->project().setOrganizationServices(this, this);
    // Must follow the assignment of m_view, since the project start is looked up through it.
    setStartToProjectStart();
    return true;
}

// Needs a bound view, as does organization(); activeLayout() and baseUnit() can be called without
// one.
ProjectManager& ScheduleVisualizer::project() const
{
    return m_view->project();
}

std::shared_ptr<LayoutData> ScheduleVisualizer::activeLayout() const
{
    return m_view != nullptr ? m_view->project().getActiveLayout() : nullptr;
}

Organization& ScheduleVisualizer::organization() const
{
    if (m_view->getLayoutStyle() == NETWORK_VIEW)
        return project().networkOrganization();
    return project().barOrganization();
}

schedule::BaseUnit ScheduleVisualizer::baseUnit() const
{
    return m_view != nullptr ? m_view->project().baseUnit() : schedule::Days;
}

// ---- Scale

double ScheduleVisualizer::getDeviceUnitsPerBaseUnit(int layout) const
{
    // -1 asks for the layout on display. With no view it stays -1 and falls through to the
    // reference scale.
    if (layout == -1 && m_view != nullptr)
        layout = m_view->getLayoutStyle();
    if (layout == BAR_CHART_VIEW)
        return m_barchartScale;
    if (layout == NETWORK_VIEW)
        return m_networkScale;
    return m_referenceScale;
}

double ScheduleVisualizer::currentScale() const
{
    return getDeviceUnitsPerBaseUnit(-1);
}

bool ScheduleVisualizer::setDeviceUnitsPerBaseUnit(double value, int layout, bool noModify)
{
    // Written as a negated comparison so that NaN is refused too. Accepted values lie above 0.025
    // and below 1000.
    if (!(value > 0.025)) {
        LOG(ERROR) << wxString::Format("Attempt to set the device units per base unit to <= 0.025 (%f)", value);
        return false;
    }
    if (value >= 1000)
        return false;
    if (layout == -1 && m_view != nullptr)
        layout = m_view->getLayoutStyle();
    if (layout == BAR_CHART_VIEW)
        m_barchartScale = value;
    else if (layout == NETWORK_VIEW)
        m_networkScale = value;
    // With noModify the scale changes without marking the layout's view as moved.
    if (!noModify) {
        if (auto const layoutData = activeLayout())
            layoutData->markViewMoved();
    }
    return true;
}

// The range begins at the earliest visible date, so the lead-in takes its share of the width: 800
// across 100 units gives 8. The 0 returned on failure is a value setDeviceUnitsPerBaseUnit
// refuses.
double ScheduleVisualizer::getDeviceUnitsPerBaseUnitToFit(int width, pt::ptime const& end) const
{
    if (m_start.is_special() || end.is_special())
        return 0.0;
    int const units = schedule::RealBasePeriod::unitsBetween(getEarliestVisibleDate(), end, baseUnit());
    // A page cannot fit a range that does not run forward; a zero scale tells the caller so.
    if (units <= 0)
        return 0.0;
    return static_cast<double>(width) / static_cast<double>(units);
}

// ---- Start

void ScheduleVisualizer::setStart(pt::ptime const& start, int leadIn)
{
    m_start = start;
    m_leadIn = leadIn;
}

void ScheduleVisualizer::setStartDateOverride(pt::ptime const& start, int leadIn)
{
    setStart(start, leadIn);
}

// Without a layout or a start point the previous start stays, but the lead-in still returns to its
// default.
void ScheduleVisualizer::setStartToProjectStart()
{
    auto const layout = activeLayout();
    if (layout && layout->SP() != nullptr)
        m_start = layout->SP()->getProjectStart();
    m_leadIn = m_defaultLeadIn;
}

void ScheduleVisualizer::removeStartDateOverride()
{
    setStartToProjectStart();
}

// Puts start and lead-in back to the project's, so a start date override does not survive this
// call.
void ScheduleVisualizer::clearDevUnitCache()
{
    setStartToProjectStart();
}

pt::ptime ScheduleVisualizer::getEarliestVisibleDate() const
{
    // The lead-in of a project that starts in the first days of 1400 stops at the first of them.
    return schedule::steppedWithinDates(m_start,
                                        schedule::opposite(schedule::BaseSpan(m_leadIn, baseUnit())));
}

// ---- Conversions

double ScheduleVisualizer::dateX(pt::ptime const& date, pt::ptime const& origin, int offset) const
{
    // An unset origin together with offset -1 selects the chart's own start and lead-in. With
    // lead-in 3 and scale 10, a date 4 units after the start lies at (3 + 4) * 10 = 70.
    pt::ptime from = origin;
    if (origin.is_not_a_date_time() && offset == -1) {
        from = m_start;
        offset = m_leadIn;
    }
    // Before a view binds the chart has no start; a date that is not set has no place either.
    if (from.is_special() || date.is_special())
        return offset * currentScale();
    return (offset + schedule::RealBasePeriod::unitsBetween(from, date, baseUnit())) * currentScale();
}

int ScheduleVisualizer::xOrdinal(double x, pt::ptime origin, int offset) const
{
    if (x < 0) {
        // Once: a paint that meets this for every bar would otherwise flood the log.
        LOG_FIRST_N(ERROR, 1) << "Negative device units passed into dev to base unit conversion function.";
        // One below the lowest ordinal the lead-in allows, which is how xDate recognises a failed
        // conversion.
        return -m_leadIn - 1;
    }
    if (origin.is_not_a_date_time() && offset == -1) {
        origin = m_start;
        offset = m_leadIn;
    }
    double const scale = currentScale();
    if (origin.is_special() || !(scale > 0))
        return -m_leadIn - 1;
    // Reverses dateX: at scale 10 and offset 3, x = 75 gives 7.5 - 3 = 4.5, cut to ordinal 4. The
    // left edge, x = 0, gives -3.
    int const n = static_cast<int>(std::trunc(x / scale - offset));
    // Beyond the last day of 9999 (or before 1400) the chart holds no date: an x there is the end it passed.
    return schedule::RealBasePeriod::unitsBetween(
        origin, schedule::steppedWithinDates(origin, schedule::BaseSpan(n, baseUnit())), baseUnit());
}

pt::ptime ScheduleVisualizer::xDate(double x, pt::ptime const& origin, int offset) const
{
    if (x < 0 || m_start.is_special())
        return pt::ptime(pt::not_a_date_time);
    int const n = xOrdinal(x, origin, offset);
    // Ordinals down to -m_leadIn are real dates before the start; anything lower is xOrdinal's
    // failure value.
    if (n < -m_leadIn)
        return pt::ptime(pt::not_a_date_time);
    return schedule::steppedWithinDates(m_start, schedule::BaseSpan(n, baseUnit()));
}

// Taking the difference of two positions cancels the lead-in. While the chart has no start both
// positions are equal and the width is 0.
double ScheduleVisualizer::periodWidth(pt::ptime const& date, schedule::BaseSpan const& span) const
{
    return dateX(schedule::steppedWithinDates(date, span)) - dateX(date);
}

int ScheduleVisualizer::getLineWidth(int) const
{
    return 15;
}

// Returns the row and the horizontal step of the activity's anchor date, in steps of 15 units, the
// same 15 getLineWidth returns. A date at x = 70 falls in step 4.
wxPosition ScheduleVisualizer::findActivity(Activity const* activity) const
{
    Organization& organization = this->organization();
    int row = -1;
    // The bar chart's row is found by the address of the activity's item: an arrow step on a long schedule
    // asks for it at every step, and comparing addresses costs a fraction of asking every row its activity.
    auto const* const bars = organization.type() == Organization::ACTIVITYCODEBAR
                                 ? dynamic_cast<ActivityCodeBarOrganization const*>(&organization)
                                 : nullptr;
    OrganizedActivity const* const item = bars != nullptr ? organization.organizedActivity(activity) : nullptr;
    // The address search is used only if the item is a bar whose active activity is this one;
    // otherwise the row stays -1 and the organisation's own lookup decides.
    if (item != nullptr && item->type() == ORGANIZED_BARACTIVITY && item->getActiveActivity() == activity) {
        std::vector<OrganizedItem*> const& rows = bars->rows();
        auto const found = std::find(rows.begin(), rows.end(), item);
        if (found != rows.end())
            row = static_cast<int>(found - rows.begin());
    }
    if (row < 0)
        row = organization.findActivityVerticalLine(activity);
    if (row < 0) {
        LOG(ERROR) << wxString::Format("Couldn't find \"%s\" vertical line number.", activity->getId());
        // An activity without a row is logged and reported on row 0, so callers never receive a
        // negative row.
        row = 0;
    }
    bool const finishType = Activity::isFinishType(activity->getType());
    pt::ptime const date = finishType ? activity->getCurrentLast() : activity->getCurrentStart();
    return wxPosition(row, static_cast<int>(std::trunc(dateX(date) / 15)));
}

// ---- Services to the organisations and the project file

TextMeasurer::Extent ScheduleVisualizer::measure(wxString const& text, wxFont const* font) const
{
    // A missing or invalid font is replaced by an 8 point default from wxWidgets' font list, which
    // owns it, so nothing is freed here.
    if (font == nullptr || !font->IsOk())
        font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                               false, ARIAL_FACE_NAME);
    auto const extent = RenderOperation::measureString(text, font, scratchContext());
    return Extent{extent.first, extent.second};
}

bool ScheduleVisualizer::showsLayout(LayoutData const& layout) const
{
    // Compares identity, not content: an equal copy of the active layout does not count, and with
    // no active layout the answer is false.
    return activeLayout().get() == &layout;
}

int ScheduleVisualizer::scrollUnitsHoriz(ViewLayout kind) const
{
    return m_view != nullptr ? m_view->scrollUnitsHoriz(kind) : 0;
}

int ScheduleVisualizer::scrollUnitsVert(ViewLayout kind) const
{
    return m_view != nullptr ? m_view->scrollUnitsVert(kind) : 0;
}

int ScheduleVisualizer::networkLinePitch() const
{
    auto const layout = activeLayout();
    unsigned const height = layout ? layout->networkLineHeight : 40u;
    // The pitch is at least 1 even if the layout's line height is 0; with no layout it is 40.
    return std::max(1, static_cast<int>(height));
}

drect ScheduleVisualizer::boxSelectionRect() const
{
    if (m_view != nullptr) {
        ChartActionPreview const preview = m_view->actionPreview();
        if (preview.boxSelection.active)
            return preview.boxSelection.band;
    }
    // Stands for no active box selection, as when no view is bound.
    return drect{-1, -1, 0, 0};
}

// ---- Queue

unsigned ScheduleVisualizer::drawQueue(cairo_t* context)
{
    std::apply(
        [this](auto&... pools) {
            (
                [this](auto& pool) {
                    // The queue holds addresses of elements inside the pools, so nothing may be
                    // added to a pool from here until drawing is done.
                    for (auto& operation : pool)
                        m_queue.push_back(&operation);
                }(pools),
                ...);
        },
        m_pools);
    // Layers 5, 3, 5 are drawn as 5, 5, 3, leaving the lowest layer on top. Stability keeps equal
    // layers in collection order: by pool first, then by the order they were queued in.
    std::stable_sort(m_queue.begin(), m_queue.end(), RO_GreaterThan);
    // Each operation saves and restores the context around its own drawing.
    for (RenderOperation* operation : m_queue)
        operation->draw(context);
    auto const drawn = static_cast<unsigned>(m_queue.size());
    // The pointers go before the operations they refer to. The vector keeps its capacity for the
    // next pass.
    m_queue.clear();
    std::apply([](auto&... pools) { (pools.clear(), ...); }, m_pools);
    m_nonWork.clear();
    m_shadedCalendars.clear();
    return drawn;
}

// Counts operations the pools have room for, not bytes.
std::uint64_t ScheduleVisualizer::poolCapacity() const
{
    std::uint64_t total = 0;
    std::apply([&total](auto const&... pools) { ((total += pools.capacity()), ...); }, m_pools);
    return total;
}

// Operations waiting to be drawn; 0 again once drawQueue has run.
std::size_t ScheduleVisualizer::queuedCount() const
{
    std::size_t total = 0;
    std::apply([&total](auto const&... pools) { ((total += pools.size()), ...); }, m_pools);
    return total;
}
