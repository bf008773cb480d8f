// The Bars page's pictures: the sample bar's eleven region images and the grid's "Appearance" cells, both
// drawn by the chart's own bar routines through the view's render queue, so they look like real bars.

#include <algorithm>
#include <cmath>

#include <glog/logging.h>
#include <wx/bmpbuttn.h>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/settings.h>

#include "format/formatbars.h"
#include "format/formathost.h"
#include "style/cairoimage.h"
#include "style/guiutils.h"
#include "visualizer/renderoperations.h"

namespace {

// Turns a pixel position into the units of the context's current transform, so the result depends
// on which scales were applied before the call.
dpoint toUser(cairo_t* context, double x, double y)
{
    cairo_device_to_user(context, &x, &y);
    return dpoint{x, y};
}

// Converts a length rather than a position: the scale applies but a translation does not. At a
// scale of 1.5, 30 pixels become 20 units.
dpoint toUserDistance(cairo_t* context, double x, double y)
{
    cairo_device_to_user_distance(context, &x, &y);
    return dpoint{x, y};
}

// The casts cut fractions towards zero, so at a scale of 1.5 a width of 100 pixels becomes 66, not
// 67.
wxRect userRect(cairo_t* context, double x, double y, double width, double height)
{
    dpoint const origin = toUser(context, x, y);
    dpoint const size = toUserDistance(context, width, height);
    return wxRect(static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(size.x),
                  static_cast<int>(size.y));
}

// Meant for the eight text regions. The default branch returns the bottom right text for whatever
// has no case, so drawRegion sorts out the endpoints and the centre bar before calling. The
// reference points into bar and is valid as long as bar is.
BarDrawingInfo::TextInfo const& regionText(BarDrawingInfo const& bar, int region)
{
    switch (region) {
    case FormatBars::REGION_TOP_LEFT:
        return bar.getTopLeftTextInfo();
    case FormatBars::REGION_TOP_MIDDLE:
        return bar.getTopCenterTextInfo();
    case FormatBars::REGION_TOP_RIGHT:
        return bar.getTopRightTextInfo();
    case FormatBars::REGION_MIDDLE_LEFT:
        return bar.getMiddleLeftTextInfo();
    case FormatBars::REGION_MIDDLE_RIGHT:
        return bar.getMiddleRightTextInfo();
    case FormatBars::REGION_BOTTOM_LEFT:
        return bar.getBottomLeftTextInfo();
    case FormatBars::REGION_BOTTOM_MIDDLE:
        return bar.getBottomCenterTextInfo();
    default:
        return bar.getBottomRightTextInfo();
    }
}

} // namespace

// Scales the context itself as well as filling the PaintData, so a caller that wants plain pixels
// afterwards must save and restore around it. The area is the given pixel size in the new units,
// rounded outwards: at 144 DPI the scale is 1.5 and 100 pixels give 66.67, hence a width of 67.
PaintData dpi_adjusted_paintdata(wxWindow* window, cairo_t* context, wxSize size)
{
    std::pair<double, double> const dpi = dpi_for_handle(window);
    int const resolutionX = static_cast<int>(dpi.first);
    int const resolutionY = static_cast<int>(dpi.second);
    cairo_scale(context, resolutionX / 96.0, resolutionY / 96.0);
    dpoint const first = toUser(context, 0, 0);
    dpoint const second = toUser(context, size.GetWidth(), size.GetHeight());
    PaintData paint;
    paint.area.x = std::floor(first.x);
    paint.area.y = std::floor(first.y);
    paint.area.width = std::ceil(second.x) - paint.area.x;
    paint.area.height = std::ceil(second.y) - paint.area.y;
    paint.visible = paint.area;
    paint.context = context;
    paint.resolutionX = resolutionX;
    paint.resolutionY = resolutionY;
    return paint;
}

// Records the picture size for each region button, one pixel less than its client area each way.
// drawRegion reads these sizes, including the left endpoint's when it places the middle texts, so
// the whole array must be filled before the first picture is drawn.
void FormatBars::setupBarSurface()
{
    for (std::size_t i = 0; i < m_regionButtons.size(); ++i) {
        wxSize const client = m_regionButtons[i]->GetClientSize();
        m_cellSizes[i] = wxSize(client.GetWidth() - 1, client.GetHeight() - 1);
    }
}

// Draws one region at its cached size and returns an invalid image when there is no room.
// Positions are worked out in pixels and converted to user units, while the highlight and divider
// lines are drawn in plain pixels after the restore. Without a current bar or a visualizer, the
// white cell and its lines remain.
wxImage FormatBars::drawRegion(int region) const
{
    wxSize const cell = m_cellSizes[region - 1];
    int const w = cell.GetWidth();
    int const h = cell.GetHeight();
    // A button laid out too small for a picture gets none.
    if (w <= 0 || h <= 0)
        return wxImage();

    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* const context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);

    ScheduleVisualizer* const visualizer = m_view ? m_view->formatVisualizer() : nullptr;
    if (m_current && visualizer) {
        // Keeps the DPI scale and the clip away from the highlight and divider lines below.
        cairo_save(context);
        PaintData const paint = dpi_adjusted_paintdata(const_cast<FormatBars*>(this), context, cell);
        cairo_rectangle(context, paint.area.x, paint.area.y, paint.area.width, paint.area.height);
        cairo_clip(context);
        // The centre bar runs through three adjoining cells, and each draws its own piece past the
        // inner edges so that no gap shows. With w at 100 the pieces span 50 to 160, -5 to 105 and
        // -50 to 50; the clip cuts off the excess.
        if (region == REGION_LEFT_ENDPOINT || region == REGION_CENTER_BAR || region == REGION_RIGHT_ENDPOINT) {
            BarDrawingInfo::BarInfo const& centre = m_current->getCenterBarInfo();
            double left = 0, width = 0;
            if (region == REGION_LEFT_ENDPOINT) {
                visualizer->drawVisualActivityLeftEndpoint(paint, userRect(context, 0, 0, w, h),
                                                           m_current->getLeftEndpointInfo(), false);
                left = w / 2;
                width = w + 10;
            } else if (region == REGION_CENTER_BAR) {
                left = -5;
                width = w + 10;
            } else {
                visualizer->drawVisualActivityRightEndpoint(paint, userRect(context, 0, 0, w, h),
                                                            m_current->getRightEndpointInfo(), false);
                left = -w / 2;
                width = w;
            }
            dpoint const origin = toUser(context, left, h / 2 - centre.getBarHeight() / 2);
            visualizer->drawVisualActivityCenterBar(paint, toUserDistance(context, width, 0).x, origin, centre, -1,
                                                    -1);
        } else {
            BarDrawingInfo::TextInfo const& text = regionText(*m_current, region);
            wxString label = BarDrawingInfo::TextInfo::typeToString(text.getType());
            // A region without a text type gets a blank label, whatever typeToString returns for
            // None.
            if (text.getType() == BarDrawingInfo::TextInfo::TextType::None)
                label.clear();
            std::pair<double, double> const extent = RenderOperation::measureString(label, text.getFont(), context);
            // The starting value serves the right-hand regions, which the switch leaves alone.
            // Left-hand texts end 5 short of the right edge instead: with w at 80 and a text 30
            // wide, x is 45.
            double x = 5;
            int const leftEndWidth = m_cellSizes[REGION_LEFT_ENDPOINT - 1].GetWidth();
            switch (region) {
            case REGION_TOP_LEFT:
            case REGION_MIDDLE_LEFT:
            case REGION_BOTTOM_LEFT:
                x = w - 5 - extent.first;
                break;
            case REGION_TOP_MIDDLE:
                x = leftEndWidth / 2.0;
                break;
            case REGION_BOTTOM_MIDDLE:
                x = leftEndWidth / 2;
                break;
            }
            double const y = h / 2.0 - extent.second / 2;
            visualizer->drawVisualActivityText(paint, toUser(context, x, y), text, label);
        }
        // Must run before the restore, while the scale and clip that the queued positions rely on
        // are still in force.
        visualizer->drawQueue(context);
        cairo_restore(context);
    }

    // Marks the selected region. The two-pixel line is centred 3 pixels in, so it covers pixels 2
    // to 4 from the edge.
    if (region == m_region) {
        wxColour const highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        cairo_set_source_rgb(context, highlight.Red() / 255.0, highlight.Green() / 255.0, highlight.Blue() / 255.0);
        cairo_set_line_width(context, 2);
        cairo_rectangle(context, 3, 3, w - 6, h - 6);
        cairo_stroke(context);
    }
    cairo_set_source_rgb(context, 0.9, 0.9, 0.9);
    cairo_set_line_width(context, 1);
    bool const rightColumn = region == REGION_TOP_RIGHT || region == REGION_MIDDLE_RIGHT ||
                             region == REGION_BOTTOM_RIGHT;
    // Relies on the enumerators of the bottom row coming last. Cells in that row get no lower line
    // and those in the right column no right line, so dividers appear between cells and not around
    // the outside.
    bool const bottomRow = region >= REGION_BOTTOM_LEFT;
    if (!rightColumn) {
        // The half-pixel offset centres a one-pixel line on a pixel column; on a whole coordinate
        // it would blur over two.
        cairo_move_to(context, w - 0.5, 0.5);
        cairo_line_to(context, w - 0.5, h - 0.5);
        cairo_stroke(context);
    }
    if (!bottomRow) {
        cairo_move_to(context, w - 0.5, h - 0.5);
        cairo_line_to(context, 0.5, h - 0.5);
        cairo_stroke(context);
    }
    cairo_destroy(context);
    // Pending drawing has to reach the pixel buffer before the conversion reads it.
    cairo_surface_flush(surface);
    wxImage const image = cairo_image_surface_to_wximage(surface);
    cairo_surface_destroy(surface);
    return image;
}

// Measures first because drawRegion works from the cached sizes. Regions count from 1 and the
// arrays from 0, hence the subtraction. A button whose image is invalid keeps the bitmap it had.
void FormatBars::drawBar()
{
    setupBarSurface();
    for (int region = REGION_TOP_LEFT; region <= REGION_BOTTOM_RIGHT; ++region) {
        wxImage const image = drawRegion(region);
        if (image.IsOk())
            m_regionButtons[region - 1]->SetBitmapLabel(wxBitmap(image));
    }
}

wxImage GridCellBarRenderer::drawCell(FormatBars const* page, BarDrawingInfo const& style, wxSize size,
                                      wxColour const& background)
{
    int const w = size.GetWidth();
    int const h = size.GetHeight();
    ScheduleVisualizer* const visualizer = page && page->host() ? page->host()->formatVisualizer() : nullptr;
    // A cell of no height would scale the drawing by zero.
    if (w <= 0 || h <= 0 || !visualizer)
        return wxImage();

    using EndpointType = BarDrawingInfo::EndpointInfo::EndpointType;
    BarDrawingInfo::EndpointInfo const& leftEnd = style.getLeftEndpointInfo();
    BarDrawingInfo::EndpointInfo const& rightEnd = style.getRightEndpointInfo();
    BarDrawingInfo::BarInfo const& centre = style.getCenterBarInfo();
    // The height the drawing wants: the bar plus an eighth, or a taller endpoint. A bar of 16
    // needs 18; endpoints of type None do not count.
    int needed = std::max(0, centre.getBarHeight() + centre.getBarHeight() / 8);
    if (leftEnd.getType() != EndpointType::None)
        needed = std::max(needed, leftEnd.getSize().GetHeight());
    if (rightEnd.getType() != EndpointType::None)
        needed = std::max(needed, rightEnd.getSize().GetHeight());
    // Shrinks a tall bar to the cell but never enlarges a small one: a needed height of 40 in a
    // cell of 20 gives 0.5.
    double const s = needed > 0 ? std::min(1.0, static_cast<double>(h) / needed) : 1.0;

    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* const context = cairo_create(surface);
    cairo_set_source_rgb(context, background.Red() / 255.0, background.Green() / 255.0, background.Blue() / 255.0);
    cairo_paint(context);
    PaintData const paint = dpi_adjusted_paintdata(nullptr, context, size);
    cairo_scale(context, s, s);

    // The room at each end is an eighth of the cell, or the endpoint's width if that is larger. At
    // 96 DPI with s at 1 and w at 100, small endpoints give 12.5 each: the bar starts at 12.5 and
    // is 75 wide, and the left endpoint's box starts at 6.25, centring it on the bar's start.
    double const L = std::max(w * 0.125, leftEnd.getType() != EndpointType::None ? leftEnd.getSize().GetWidth() : 0.0);
    double const R =
        std::max(w * 0.125, rightEnd.getType() != EndpointType::None ? rightEnd.getSize().GetWidth() : 0.0);
    // The picture is drawn at the cell's origin; positions are in the scaled space.
    visualizer->drawVisualActivityLeftEndpoint(paint, userRect(context, L / 2, 0, L, h / s), leftEnd, false);
    dpoint const origin = toUser(context, L, (h / s) / 2 - centre.getBarHeight() / 2.0);
    visualizer->drawVisualActivityCenterBar(paint, toUserDistance(context, w / s - L - R, 0).x, origin, centre, -1,
                                            -1);
    visualizer->drawVisualActivityRightEndpoint(paint, userRect(context, (w - 1) / s - 1.5 * R, 0, R, h / s),
                                                rightEnd, false);
    visualizer->drawQueue(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    wxImage const image = cairo_image_surface_to_wximage(surface);
    cairo_surface_destroy(surface);
    return image;
}

// The grid row is the index of the bar style on the page. The selection flag is ignored, so a
// selected row keeps the attribute's background.
void GridCellBarRenderer::Draw(wxGrid&, wxGridCellAttr& attr, wxDC& dc, wxRect const& rect, int row, int,
                               bool)
{
    // Holding the shared pointer keeps the style alive until the cell is painted.
    std::shared_ptr<BarDrawingInfo> const style = m_page ? m_page->barAt(row) : nullptr;
    if (!style)
        return;
    // Drawn offscreen at the cell's size and placed in it, so nothing reaches the neighbouring cells.
    wxImage const image = drawCell(m_page, *style, rect.GetSize(), attr.GetBackgroundColour());
    if (image.IsOk())
        dc.DrawBitmap(wxBitmap(image), rect.GetTopLeft());
}

wxSize GridCellBarRenderer::GetBestSize(wxGrid&, wxGridCellAttr&, wxDC&, int, int)
{
    return wxSize(50, 20);
}
