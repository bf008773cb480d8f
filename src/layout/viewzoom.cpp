// The zoom a layout keeps for each of its two views.

#include "layout/layout.h"

namespace {

double const kMinimumZoom = 0.2;
double const kMaximumZoom = 4.0;

// The lower bound first, so that a zoom that is not a number ends at the smallest zoom.
double clampedZoom(double zoom)
{
    double const atLeast = zoom >= kMinimumZoom ? zoom : kMinimumZoom;
    return atLeast > kMaximumZoom ? kMaximumZoom : atLeast;
}

} // namespace

double LayoutData::setZoomLevel(double zoom, ViewLayout kind)
{
    if (kind == CURRENT_VIEW)
        kind = currentView;
    switch (kind) {
    case BAR_CHART_VIEW:
        barChartZoomLevel = clampedZoom(zoom);
        return barChartZoomLevel;
    case NETWORK_VIEW:
        networkZoomLevel = clampedZoom(zoom);
        return networkZoomLevel;
    default:
        return zoom;
    }
}

double LayoutData::getZoomLevel(ViewLayout) const
{
    return 1.0;
}

double LayoutData::getRealZoomLevel(ViewLayout kind) const
{
    if (kind == CURRENT_VIEW)
        kind = currentView;
    return kind == BAR_CHART_VIEW ? barChartZoomLevel : networkZoomLevel;
}
