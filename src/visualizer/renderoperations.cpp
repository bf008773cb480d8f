#include "visualizer/renderoperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <wx/brush.h>
#include <wx/pen.h>

namespace {

void fillAndStroke(cairo_t* context, wxPen const* pen, wxBrush const* brush)
{
    if (draws_fill(brush)) {
        set_source_colour(context, brush->GetColour());
        cairo_fill_preserve(context);
    }
    if (draws_outline(pen)) {
        set_source_colour(context, pen->GetColour());
        cairo_set_line_width(context, pen->GetWidth());
        cairo_stroke(context);
    }
}

} // namespace

void RenderOperation::draw(cairo_t* context)
{
    cairo_save(context);
    cairo_new_path(context);
    doDraw(context);
    cairo_restore(context);
}

bool RO_GreaterThan(RenderOperation const* a, RenderOperation const* b)
{
    return a->layer() > b->layer();
}

void set_source_colour(cairo_t* context, wxColour const& colour)
{
    cairo_set_source_rgba(context, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}

double snap_to_pixel(double c, int width)
{
    double const whole = std::trunc(c + 0.5);
    return width % 2 != 0 ? whole - 0.5 : whole;
}

bool draws_outline(wxPen const* pen)
{
    return pen != nullptr && pen->IsOk() && *pen != wxNullPen && pen != wxTRANSPARENT_PEN &&
           pen->GetStyle() != wxPENSTYLE_TRANSPARENT;
}

bool draws_fill(wxBrush const* brush)
{
    return brush != nullptr && brush->IsOk() && *brush != wxNullBrush && brush != wxTRANSPARENT_BRUSH &&
           brush->GetStyle() != wxBRUSHSTYLE_TRANSPARENT;
}

bool pen_dash_grid(wxPen const* pen, int& on, int& off)
{
    int const w = pen->GetWidth();
    on = off = 0;
    switch (pen->GetStyle()) {
    case wxPENSTYLE_SOLID:
        return true;
    case wxPENSTYLE_DOT:
        on = w, off = w;
        return true;
    case wxPENSTYLE_LONG_DASH:
        on = 5 * w, off = w;
        return true;
    case wxPENSTYLE_SHORT_DASH:
        on = 3 * w, off = w;
        return true;
    default:
        return false;
    }
}

void apply_wxpen_to_cairo(wxPen const* pen, cairo_t* context)
{
    if (pen == nullptr || !pen->IsOk())
        return;
    set_source_colour(context, pen->GetColour());
    double const w = pen->GetWidth();
    cairo_set_line_width(context, w);
    switch (pen->GetStyle()) {
    case wxPENSTYLE_SOLID:
        cairo_set_dash(context, nullptr, 0, 0);
        break;
    case wxPENSTYLE_DOT: {
        double const dashes[] = {w, w};
        cairo_set_dash(context, dashes, 2, 0);
        break;
    }
    case wxPENSTYLE_LONG_DASH: {
        double const dashes[] = {5 * w, w};
        cairo_set_dash(context, dashes, 2, 0);
        break;
    }
    case wxPENSTYLE_SHORT_DASH: {
        double const dashes[] = {3 * w, w};
        cairo_set_dash(context, dashes, 2, 0);
        break;
    }
    case wxPENSTYLE_DOT_DASH: {
        double const dashes[] = {w, w, 3 * w, w};
        cairo_set_dash(context, dashes, 4, 0);
        break;
    }
    default:
        break;
    }
}

// ---- Lines and shapes

RO_Line::RO_Line(cairo_t* context, double x1, double y1, double x2, double y2, int layer, wxPen const* pen,
                 double dashStart)
    : RenderOperation(context, layer), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_pen(pen), m_dashStart(dashStart)
{
}

namespace {

// The length of one repeat of the context's dash pattern; 0 when lines are solid.
double dashPeriod(cairo_t* context)
{
    int const count = cairo_get_dash_count(context);
    if (count <= 0 || count > 4)
        return 0.0;
    double dashes[4];
    cairo_get_dash(context, dashes, nullptr);
    double period = 0.0;
    for (int i = 0; i < count; ++i)
        period += dashes[i];
    // An odd count repeats the pattern with on and off swapped.
    return count % 2 != 0 ? 2 * period : period;
}

// A cleared one-byte-per-pixel mask ready to write into, or null when it cannot be made.
cairo_surface_t* newMask(int width, int height)
{
    cairo_surface_t* const mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(mask);
    return mask;
}

// Cuts the run [from, to] of an axis-parallel dashed line down to what can reach [low, high], in whole dash
// periods counted from its start, so that every dash still lies where it lay on the whole line. Cairo walks a
// dashed line dash by dash, even outside the clip: a relationship line running through thousands of rows
// would cost more than the rest of the page. False when nothing of the run can be seen.
bool trimDashedRun(double& from, double& to, double low, double high, double period)
{
    double const direction = to >= from ? 1.0 : -1.0;
    double const length = std::abs(to - from);
    // Distances along the run, from its start, where it enters and leaves the kept stretch.
    double const enter = direction > 0 ? low - from : from - high;
    double const leave = direction > 0 ? high - from : from - low;
    if (leave < 0 || enter > length)
        return false;
    double const skipped = enter > 0 ? std::floor(enter / period) * period : 0.0;
    double const kept = std::min(length, std::ceil(leave / period) * period);
    double const start = from;
    from = start + direction * skipped;
    to = start + direction * kept;
    return true;
}

// Cuts the run [from, to] of an axis-parallel solid line down to [low, high], keeping its direction. False when
// the run misses that stretch.
bool trimSolidRun(double& from, double& to, double low, double high)
{
    if (std::max(from, to) < low || std::min(from, to) > high)
        return false;
    from = std::clamp(from, low, high);
    to = std::clamp(to, low, high);
    return true;
}

// Strokes an axis-parallel dashed line of even width at whole device pixels without cairo's dasher: the
// dashes are written into a mask one byte per pixel and the pen's colour painted through it. Every dash edge
// then falls on a pixel edge, so the pixels are those the dasher would give, at a fraction of its cost (it
// fills each dash as a shape of its own). False when the line is not of that kind and must be stroked.
bool maskDashes(cairo_t* context, double x1, double y1, double x2, double y2, int width)
{
    int const count = cairo_get_dash_count(context);
    if (width <= 0 || width % 2 != 0 || count <= 0 || count > 4 || count % 2 != 0)
        return false;
    bool const vertical = x1 == x2;
    if (vertical == (y1 == y2))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(context, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::trunc(m.x0) ||
        m.y0 != std::trunc(m.y0))
        return false;
    double dashes[4];
    double offset = 0;
    cairo_get_dash(context, dashes, &offset);
    if (offset < 0 || offset != std::trunc(offset))
        return false;
    double const from = vertical ? y1 : x1, to = vertical ? y2 : x2, across = vertical ? x1 : y1;
    if (from != std::trunc(from) || to != std::trunc(to) || across != std::trunc(across))
        return false;
    for (int i = 0; i < count; ++i) {
        if (dashes[i] < 0 || dashes[i] != std::trunc(dashes[i]))
            return false;
    }
    int const length = static_cast<int>(std::abs(to - from));
    cairo_surface_t* const mask = vertical ? newMask(width, length) : newMask(length, width);
    if (mask == nullptr)
        return false;
    unsigned char* const data = cairo_image_surface_get_data(mask);
    int const stride = cairo_image_surface_get_stride(mask);
    bool const forward = to > from;
    // Along the run from its start, the pattern entered at the offset: on for the even entries of the
    // pattern, off for the odd ones.
    int along = -static_cast<int>(offset);
    for (int i = 0; along < length; i = (i + 1) % count) {
        int const end = std::min(length, along + static_cast<int>(dashes[i]));
        int const begin = std::max(along, 0);
        if (i % 2 == 0 && end > begin) {
            // Positions in the mask run from the run's lower end.
            int const low = forward ? begin : length - end, high = forward ? end : length - begin;
            if (vertical) {
                for (int row = low; row < high; ++row)
                    std::memset(data + row * stride, 0xFF, static_cast<std::size_t>(width));
            } else {
                for (int row = 0; row < width; ++row)
                    std::memset(data + row * stride + low, 0xFF, static_cast<std::size_t>(high - low));
            }
        }
        along = end;
    }
    cairo_surface_mark_dirty(mask);
    double const left = vertical ? across - width / 2 : std::min(from, to);
    double const top = vertical ? std::min(from, to) : across - width / 2;
    cairo_mask_surface(context, mask, left, top);
    cairo_surface_destroy(mask);
    return true;
}

// A vertical line of whole pixels in a box of the image: its columns [first, last) and its rows [low, high)
// and the row its grid of dashes starts on, all from the box's corner.
struct WholeColumn {
    int first, last;
    long long low, high, grid;
};

// The vertical lines of a batch as whole pixels of the box at (left, top), columns wide, as the general
// dash walk places them; lines whose columns miss the box are left out. False when a coordinate is too large
// to be held whole, and the general walk must draw them.
bool whole_verticals(std::vector<RO_Lines::Line> const& lines, int width, int on, double left, double top,
                     int columns, std::vector<WholeColumn>& verticals)
{
    constexpr double kWhole = 1e15;
    double const half = width / 2;
    for (RO_Lines::Line const& line : lines) {
        double const x1 = snap_to_pixel(line.x1, width), y1 = snap_to_pixel(line.y1, width);
        double const x2 = snap_to_pixel(line.x2, width), y2 = snap_to_pixel(line.y2, width);
        if (x1 != x2)
            continue;
        double const grid = !std::isnan(line.dashStart) ? line.dashStart : y2 >= y1 ? y1 : y1 - on;
        if (!(std::abs(x1) < kWhole && std::abs(y1) < kWhole && std::abs(y2) < kWhole && std::abs(grid) < kWhole &&
              std::abs(left) < kWhole && std::abs(top) < kWhole))
            return false;
        // The columns as the general walk's cells give them: truncated, then held to the box.
        double const c0 = x1 - half - left, c1 = x1 + half - left;
        int const first = c0 <= 0 ? 0 : c0 >= columns ? columns : static_cast<int>(c0);
        int const last = c1 <= 0 ? 0 : c1 >= columns ? columns : static_cast<int>(c1);
        if (last <= first)
            continue;
        verticals.push_back({first, last, static_cast<long long>(std::min(y1, y2) - top),
                             static_cast<long long>(std::max(y1, y2) - top), static_cast<long long>(grid - top)});
    }
    return true;
}

// Where the pixels of a box go in an image of 32-bit pixels, and the ink's pixel.
struct Image {
    unsigned char* data;
    int stride;
    int left, top;
    int rows;
    std::uint32_t pixel;
};

// Writes the dashes of the vertical lines within the rows [bandFrom, bandTo) of the box: in whole numbers the
// dashes the general walk finds in doubles.
void write_verticals(std::vector<WholeColumn> const& verticals, int on, int period, int bandFrom, int bandTo,
                     Image const& image)
{
    auto const fill = [&](WholeColumn const& v, long long from, long long to) {
        int const r0 = static_cast<int>(std::max<long long>(0, from));
        int const r1 = static_cast<int>(std::min<long long>(image.rows, to));
        for (int r = r0; r < r1; ++r) {
            auto* const row = reinterpret_cast<std::uint32_t*>(image.data + (image.top + r) * image.stride) + image.left;
            std::fill(row + v.first, row + v.last, image.pixel);
        }
    };
    for (WholeColumn const& v : verticals) {
        long long const first = std::max<long long>(v.low, bandFrom), last = std::min<long long>(v.high, bandTo);
        if (first >= last)
            continue;
        if (period == 0) {
            fill(v, first, last);
            continue;
        }
        // The dash at or before the band's first row: grid plus whole periods, rounded down.
        long long const steps = first - v.grid;
        long long dash = v.grid + (steps >= 0 ? steps / period : -((-steps + period - 1) / period)) * period;
        for (; dash < last; dash += period)
            fill(v, std::max(dash, first), std::min(dash + on, last));
    }
}

} // namespace

void RO_Line::doDraw(cairo_t* context)
{
    draw_line(context, m_x1, m_y1, m_x2, m_y2, m_pen, m_dashStart);
}

void draw_line(cairo_t* context, double fromX, double fromY, double toX, double toY, wxPen const* pen,
               double dashStart)
{
    if (pen == nullptr || !pen->IsOk())
        return;
    int const width = pen->GetWidth();
    double x1 = snap_to_pixel(fromX, width), y1 = snap_to_pixel(fromY, width);
    double x2 = snap_to_pixel(toX, width), y2 = snap_to_pixel(toY, width);
    apply_wxpen_to_cairo(pen, context);
    double const period = dashPeriod(context);
    if (period > 0 && !std::isnan(dashStart) && (x1 == x2) != (y1 == y2)) {
        // The dashes of a grid run up its axis, whichever way the line is drawn.
        if ((x1 == x2 ? y2 < y1 : x2 < x1)) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        double dashes[4];
        int const count = cairo_get_dash_count(context);
        cairo_get_dash(context, dashes, nullptr);
        double offset = std::fmod((x1 == x2 ? y1 : x1) - dashStart, period);
        if (offset < 0)
            offset += period;
        cairo_set_dash(context, dashes, count, offset);
    }
    if (period > 0 && (x1 == x2 || y1 == y2)) {
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(context, &left, &top, &right, &bottom);
        // A dash and the pen's width of slack on every side, so that caps and partial dashes at the edges
        // come out as they would on the whole line.
        double const margin = width + period;
        left -= margin, top -= margin, right += margin, bottom += margin;
        bool const vertical = x1 == x2 && y1 != y2;
        double const across = vertical ? x1 : y1;
        if (across < (vertical ? left : top) || across > (vertical ? right : bottom))
            return;
        bool const seen = vertical ? trimDashedRun(y1, y2, top, bottom, period)
                                   : trimDashedRun(x1, x2, left, right, period);
        if (!seen || maskDashes(context, x1, y1, x2, y2, width))
            return;
    } else if (period <= 0 && (x1 == x2) != (y1 == y2)) {
        // A solid line across thousands of rows is cut to the clip with the pen's width and its cap to spare:
        // what lies beyond leaves no pixel, but cairo would still work through all of it.
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(context, &left, &top, &right, &bottom);
        double const margin = std::max(width, 1) + 2.0;
        left -= margin, top -= margin, right += margin, bottom += margin;
        bool const vertical = x1 == x2;
        double const across = vertical ? x1 : y1;
        if (across < (vertical ? left : top) || across > (vertical ? right : bottom))
            return;
        if (!trimSolidRun(vertical ? y1 : x1, vertical ? y2 : x2, vertical ? top : left,
                          vertical ? bottom : right))
            return;
    }
    cairo_move_to(context, x1, y1);
    cairo_line_to(context, x2, y2);
    cairo_stroke(context);
}

void RO_Lines::doDraw(cairo_t* context)
{
    if (m_pen == nullptr || !m_pen->IsOk() || drawMasked(context))
        return;
    for (Line const& line : m_lines) {
        cairo_save(context);
        cairo_new_path(context);
        draw_line(context, line.x1, line.y1, line.x2, line.y2, m_pen, line.dashStart);
        cairo_restore(context);
    }
}

bool RO_Lines::drawMasked(cairo_t* context) const
{
    int const width = m_pen->GetWidth();
    wxColour const colour = m_pen->GetColour();
    // Even widths put both edges of a line, and every dash end, on pixel edges.
    if (width <= 0 || width % 2 != 0 || colour.Alpha() != 255)
        return false;
    int on = 0, off = 0;
    if (!pen_dash_grid(m_pen, on, off))
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(context, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::trunc(m.x0) || m.y0 != std::trunc(m.y0))
        return false;
    for (Line const& line : m_lines) {
        double const x1 = snap_to_pixel(line.x1, width), y1 = snap_to_pixel(line.y1, width);
        double const x2 = snap_to_pixel(line.x2, width), y2 = snap_to_pixel(line.y2, width);
        if (x1 != x2 && y1 != y2)
            return false;
        if (!std::isnan(line.dashStart) && line.dashStart != std::trunc(line.dashStart))
            return false;
    }
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(context, &clipLeft, &clipTop, &clipRight, &clipBottom);
    double const left = std::floor(clipLeft), top = std::floor(clipTop);
    int const columns = static_cast<int>(std::ceil(clipRight) - left), rows = static_cast<int>(std::ceil(clipBottom) - top);
    if (columns <= 0 || rows <= 0)
        return true;
    double const half = width / 2;
    int const period = on + off;
    // Calls mark(x0, x1, y0, y1) for the pixels [x0, x1) x [y0, y1) of every dash within the clip's box, in
    // user units: of the horizontal lines, of the vertical ones, or of both, and of the vertical ones only
    // within the rows [rowsFrom, rowsTo) of the box.
    enum Lines { Horizontal = 1, Vertical = 2, Both = 3 };
    auto const eachDash = [&](auto const& mark, int which, double rowsFrom, double rowsTo) {
        for (Line const& line : m_lines) {
            double const x1 = snap_to_pixel(line.x1, width), y1 = snap_to_pixel(line.y1, width);
            double const x2 = snap_to_pixel(line.x2, width), y2 = snap_to_pixel(line.y2, width);
            bool const vertical = x1 == x2;
            if ((which & (vertical ? Vertical : Horizontal)) == 0)
                continue;
            double const from = vertical ? y1 : x1, to = vertical ? y2 : x2, across = vertical ? x1 : y1;
            double const low = std::min(from, to), high = std::max(from, to);
            // The stretch of the line within the box.
            double const first = std::max(low, vertical ? top + rowsFrom : left);
            double const last = std::min(high, vertical ? top + rowsTo : left + columns);
            if (first >= last)
                continue;
            auto const run = [&](double a, double b) {
                if (vertical)
                    mark(across - half, across + half, a, b);
                else
                    mark(a, b, across - half, across + half);
            };
            if (period == 0) {
                run(first, last);
                continue;
            }
            // The dashes lie at grid + k periods; a line drawn back from its first point has its first dash
            // just before that point.
            double const grid = !std::isnan(line.dashStart) ? line.dashStart : to >= from ? from : from - on;
            double dash = grid + std::floor((first - grid) / period) * period;
            for (; dash < last; dash += period)
                run(std::max(dash, first), std::min(dash + on, last));
        }
    };
    // The pixels of [x0, x1) x [y0, y1), in user units, as columns and rows of the box.
    auto const cells = [&](double x0, double x1, double y0, double y1, int& c0, int& c1, int& r0, int& r1) {
        c0 = std::max(0, static_cast<int>(x0 - left));
        c1 = std::min(columns, static_cast<int>(x1 - left));
        r0 = std::max(0, static_cast<int>(y0 - top));
        r1 = std::min(rows, static_cast<int>(y1 - top));
    };
    // Every pixel a dash covers it covers whole, in an opaque ink, and no other: painted through a mask of
    // the dashes, each such pixel takes the ink's colour and every other pixel stays. Into an image whose
    // clip is one rectangle of whole pixels those pixels are written directly, which spares the mask as large
    // as the window and its composition, a paint's most costly step when lines run across a whole chart.
    cairo_surface_t* const target = cairo_get_group_target(context);
    cairo_format_t const format =
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_format(target)
                                                                   : CAIRO_FORMAT_INVALID;
    double deviceX = 1, deviceY = 1;
    cairo_surface_get_device_offset(target, &deviceX, &deviceY);
    bool direct = cairo_get_operator(context) == CAIRO_OPERATOR_OVER &&
                  (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) && deviceX == 0 && deviceY == 0;
    if (direct) {
        cairo_rectangle_list_t* const clip = cairo_copy_clip_rectangle_list(context);
        direct = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 &&
                 clip->rectangles[0].x == left && clip->rectangles[0].y == top &&
                 clip->rectangles[0].width == columns && clip->rectangles[0].height == rows;
        cairo_rectangle_list_destroy(clip);
    }
    int const imageLeft = static_cast<int>(left + m.x0), imageTop = static_cast<int>(top + m.y0);
    if (direct) {
        direct = imageLeft >= 0 && imageTop >= 0 && imageLeft + columns <= cairo_image_surface_get_width(target) &&
                 imageTop + rows <= cairo_image_surface_get_height(target);
    }
    if (direct) {
        cairo_surface_flush(target);
        unsigned char* const data = cairo_image_surface_get_data(target);
        int const stride = cairo_image_surface_get_stride(target);
        std::uint32_t const pixel = 0xFF000000u | std::uint32_t(colour.Red()) << 16 |
                                    std::uint32_t(colour.Green()) << 8 | std::uint32_t(colour.Blue());
        auto const write = [&](double x0, double x1, double y0, double y1) {
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            cells(x0, x1, y0, y1, c0, c1, r0, r1);
            for (int r = r0; r < r1; ++r) {
                auto* const row = reinterpret_cast<std::uint32_t*>(data + (imageTop + r) * stride) + imageLeft;
                if (c1 > c0)
                    std::fill(row + c0, row + c1, pixel);
            }
        };
        eachDash(write, Horizontal, 0, rows);
        // Vertical lines a band of rows at a time, which the cache holds: line after line down the whole
        // window would fetch every row once for each line.
        constexpr int kBand = 32;
        std::vector<WholeColumn> verticals;
        if (whole_verticals(m_lines, width, on, left, top, columns, verticals)) {
            Image const image{data, stride, imageLeft, imageTop, rows, pixel};
            for (int band = 0; band < rows; band += kBand)
                write_verticals(verticals, on, period, band, std::min(rows, band + kBand), image);
        } else {
            for (int band = 0; band < rows; band += kBand)
                eachDash(write, Vertical, band, std::min(rows, band + kBand));
        }
        cairo_surface_mark_dirty_rectangle(target, imageLeft, imageTop, columns, rows);
        return true;
    }
    // A target without bounds (a printer's) would want a mask beyond reason.
    if (static_cast<double>(columns) * rows > 64.0 * 1024 * 1024)
        return false;
    cairo_surface_t* const mask = newMask(columns, rows);
    if (mask == nullptr)
        return false;
    unsigned char* const data = cairo_image_surface_get_data(mask);
    int const stride = cairo_image_surface_get_stride(mask);
    eachDash(
        [&](double x0, double x1, double y0, double y1) {
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            cells(x0, x1, y0, y1, c0, c1, r0, r1);
            for (int r = r0; r < r1; ++r) {
                if (c1 > c0)
                    std::memset(data + r * stride + c0, 0xFF, static_cast<std::size_t>(c1 - c0));
            }
        },
        Both, 0, rows);
    cairo_surface_mark_dirty(mask);
    set_source_colour(context, colour);
    cairo_mask_surface(context, mask, left, top);
    cairo_surface_destroy(mask);
    return true;
}

RO_Rectangle::RO_Rectangle(cairo_t* context, dpoint origin, dsize size, int layer, wxPen const* pen,
                           wxBrush const* brush)
    : RenderOperation(context, layer), m_x(origin.x), m_y(origin.y), m_width(size.width),
      m_height(size.height), m_pen(pen), m_brush(brush)
{
}

RO_Rectangle::RO_Rectangle(cairo_t* context, drect rect, int layer, wxPen const* pen, wxBrush const* brush)
    : RO_Rectangle(context, dpoint{rect.x, rect.y}, dsize{rect.width, rect.height}, layer, pen, brush)
{
}

void RO_Rectangle::doDraw(cairo_t* context)
{
    draw_rectangle(context, m_x, m_y, m_width, m_height, m_pen, m_brush);
}

void draw_rectangle(cairo_t* context, double x, double y, double width, double height, wxPen const* pen,
                    wxBrush const* brush)
{
    if (draws_fill(brush)) {
        cairo_rectangle(context, x, y, width, height);
        set_source_colour(context, brush->GetColour());
        cairo_fill(context);
    }
    if (draws_outline(pen)) {
        int const w = pen->GetWidth();
        double const left = snap_to_pixel(x, w), top = snap_to_pixel(y, w);
        double const right = snap_to_pixel(x + width, w), bottom = snap_to_pixel(y + height, w);
        cairo_rectangle(context, left, top, right - left, bottom - top);
        set_source_colour(context, pen->GetColour());
        cairo_set_line_width(context, w);
        cairo_stroke(context);
    }
}

RO_RoundedRectangle::RO_RoundedRectangle(cairo_t* context, dpoint origin, dsize size, double radius, int layer,
                                         wxPen const* pen, wxBrush const* brush)
    : RO_Rectangle(context, origin, size, layer, pen, brush), m_radius(radius)
{
}

namespace {

void roundedPath(cairo_t* context, double left, double top, double right, double bottom, double r)
{
    cairo_new_sub_path(context);
    cairo_arc(context, left + r, top + r, r, kPi, 3 * kPi / 2);
    cairo_arc(context, right - r, top + r, r, 3 * kPi / 2, 2 * kPi);
    cairo_arc(context, right - r, bottom - r, r, 0, kPi / 2);
    cairo_arc(context, left + r, bottom - r, r, kPi / 2, kPi);
    cairo_close_path(context);
}

} // namespace

void RO_RoundedRectangle::doDraw(cairo_t* context)
{
    if (draws_fill(m_brush)) {
        roundedPath(context, m_x, m_y, m_x + m_width, m_y + m_height, m_radius);
        set_source_colour(context, m_brush->GetColour());
        cairo_fill(context);
    }
    if (draws_outline(m_pen)) {
        int const w = m_pen->GetWidth();
        roundedPath(context, snap_to_pixel(m_x, w), snap_to_pixel(m_y, w), snap_to_pixel(m_x + m_width, w),
                    snap_to_pixel(m_y + m_height, w), m_radius);
        set_source_colour(context, m_pen->GetColour());
        cairo_set_line_width(context, w);
        cairo_stroke(context);
    }
}

RO_Circle::RO_Circle(cairo_t* context, double x, double y, double radius, int layer, wxPen const* pen,
                     wxBrush const* brush)
    : RenderOperation(context, layer), m_x(x), m_y(y), m_radius(radius), m_pen(pen), m_brush(brush)
{
}

void RO_Circle::doDraw(cairo_t* context)
{
    cairo_translate(context, m_x + m_radius, m_y + m_radius);
    cairo_arc(context, 0, 0, m_radius, 0, 2 * kPi);
    fillAndStroke(context, m_pen, m_brush);
    cairo_new_path(context);
}

RO_Triangle::RO_Triangle(cairo_t* context, double x1, double y1, double x2, double y2, double x3, double y3,
                         int layer, wxPen const* pen, wxBrush const* brush)
    : RenderOperation(context, layer), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2), m_x3(x3), m_y3(y3), m_pen(pen),
      m_brush(brush)
{
}

RO_Triangle::RO_Triangle(cairo_t* context, double cx, double cy, double side, int layer, wxPen const* pen,
                         wxBrush const* brush)
    : RenderOperation(context, layer), m_pen(pen), m_brush(brush)
{
    double const r = (side / 2) / kSin60;
    m_x1 = cx;
    m_y1 = cy - r;
    m_x2 = cx + side / 2;
    m_y2 = cy + r / 2;
    m_x3 = cx - side / 2;
    m_y3 = cy + r / 2;
}

RO_Triangle::RO_Triangle(cairo_t* context, double cx, double cy, double side, double angle, int layer,
                         wxPen const* pen, wxBrush const* brush)
    : RenderOperation(context, layer), m_pen(pen), m_brush(brush)
{
    double const r = (side / 2) / kSin60;
    double const a = angle * kPi / 180.0;
    auto turn = [&](double dx, double dy, double& x, double& y) {
        x = cx + std::trunc(dx * std::cos(a) - dy * std::sin(a) + 0.5);
        y = cy + std::trunc(dx * std::sin(a) + dy * std::cos(a) + 0.5);
    };
    turn(0, -r, m_x1, m_y1);
    turn(side / 2, r / 2, m_x2, m_y2);
    turn(-side / 2, r / 2, m_x3, m_y3);
}

void RO_Triangle::doDraw(cairo_t* context)
{
    cairo_move_to(context, m_x1, m_y1);
    cairo_line_to(context, m_x2, m_y2);
    cairo_line_to(context, m_x3, m_y3);
    cairo_close_path(context);
    fillAndStroke(context, m_pen, m_brush);
    cairo_new_path(context);
}

RO_Image::RO_Image(cairo_t* context, cairo_surface_t* image, double x, double y, double width, double height,
                   int layer)
    : RenderOperation(context, layer), m_x(x), m_y(y), m_width(width), m_height(height), m_image(image)
{
}

RO_Image::RO_Image(cairo_t* context, cairo_surface_t* image, drect rect, int layer)
    : RO_Image(context, image, rect.x, rect.y, rect.width, rect.height, layer)
{
}

void RO_Image::doDraw(cairo_t* context)
{
    if (m_image == nullptr)
        return;
    cairo_set_source_surface(context, m_image, m_x, m_y);
    cairo_rectangle(context, m_x, m_y, m_width, m_height);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    cairo_fill(context);
}
