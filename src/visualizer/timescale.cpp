/*
 * Draws the strip of labelled date cells, one row per shown tier, and sizes the window that
 * carries it. The window builds its rows from the timescale, measures their fonts to find its
 * height, and lays them over the visible width. A paint event then runs through the stage to each
 * row's paintTier, which places its cells with the visualizer's dateX. The rows hold raw pointers
 * into the timescale, so replacing it calls for a rebuild before anything is measured or painted.
 */
#include "visualizer/timescale.h"

#include <cmath>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <wx/cursor.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/region.h>
#include <wx/sizer.h>

#include "layout/layout.h"
#include "liborvek/src/boxlayout.h"
#include "liborvek/src/decorator.h"
#include "liborvek/src/windowstage.h"
#include "model/utils.h"
#include "visualizer/schedulevisualizer.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

wxBEGIN_EVENT_TABLE(TimescaleWindow, wxPanel)
    EVT_PAINT(TimescaleWindow::onPaint)
    EVT_SIZE(TimescaleWindow::onSize)
wxEND_EVENT_TABLE()

namespace {

orvek::rgba_t timescaleWithLightness(hsl_t hsl, double lightness)
{
    // The parameter is a copy, so a caller can derive several shades from one hsl value; hue and
    // saturation stay as they were.
    hsl.lightness = lightness;
    rgb_t const rgb = hsl_to_rgb(hsl);
    return orvek::rgb(rgb.red, rgb.green, rgb.blue);
}

orvek::rgba_t fromWx(wxColour const& colour)
{
    return orvek::rgb(colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}

// A toolkit font of p points is drawn at p x 4/3 pixels.
double pixelSize(wxFont const* font)
{
    // The fallback of 12 pixels is what a 9-point font gives: 9 x 96 / 72 = 12.
    return font != nullptr && font->IsOk() ? font->GetPointSize() * 96.0 / 72.0 : 12.0;
}

char const* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// ---- TierActor

TierActor::TierActor(std::shared_ptr<orvek::Stage> const& stage, ScheduleVisualizer& visualizer,
                     Timescale::Tier const& tier)
    : orvek::Actor(stage), m_tier(&tier), m_visualizer(visualizer), m_colours(tierColours(tier.backgroundColour))
{
    // Fill and line colours are fixed here, so a changed background needs a new actor. The font is
    // read again at each measurement and the text colour at each paint.
    refreshFont();
    applyDecorator(orvek::BoxFilled(fromWx(tier.backgroundColour)));
    applyDecorator(orvek::Bordered(1, 2, 0, 1, m_colours.border));
}

// Shifts only the lightness, so lines keep the background's hue, and turns the shift round near
// the ends, where it would leave 0 to 1. White (1.0) gives border 0.8, halo 0.97, minor 0.9; a mid
// tone of 0.5 gives 0.4, 0.53, 0.45; black gives 0.2, 0.03, 0.1.
TierActor::Colours TierActor::tierColours(wxColour const& background)
{
    hsl_t const hsl = rgb_to_hsl(background.Red() / 255.0, background.Green() / 255.0, background.Blue() / 255.0);
    double const l = hsl.lightness;
    Colours colours;
    colours.border = timescaleWithLightness(hsl, l > 0.97 ? l - 0.2 : l < 0.2 ? l + 0.2 : l - 0.1);
    colours.halo = timescaleWithLightness(hsl, l > 0.97 ? l - 0.03 : l + 0.03);
    colours.minor = timescaleWithLightness(hsl, l > 0.975 ? l - 0.1 : l < 0.2 ? l + 0.1 : l - 0.05);
    return colours;
}

void TierActor::refreshFont()
{
    // Without a usable font the face is null, and the drawing code then keeps the cairo context's
    // current face at the fallback size.
    m_face = m_tier->font != nullptr && m_tier->font->IsOk() ? orvek::cairo_font_from_wx(m_tier->font) : nullptr;
}

void TierActor::recalculateMinimumHeight(orvek::SurfaceBase& surface)
{
    refreshFont();
    cairo_t* const context = surface.context();
    // Save and restore keep this tier's font from leaking into the next one, which is measured on
    // the same surface.
    cairo_save(context);
    if (m_face != nullptr)
        cairo_set_font_face(context, m_face);
    cairo_set_font_size(context, pixelSize(m_tier->font));
    cairo_text_extents_t extents;
    cairo_text_extents(context, "Mg", &extents);
    cairo_restore(context);
    double const minimum = extents.height + 3;
    setMinimumHeight(minimum);
    // The height is raised to the minimum but not lowered, so a taller row keeps its size.
    if (height() < minimum)
        setHeight(minimum);
}

std::string TierActor::baseString(schedule::BaseUnit unit, pt::ptime const& time)
{
    // A special time, such as not_a_date_time, has no calendar fields to read.
    if (time.is_special())
        return std::string();
    switch (unit) {
    case schedule::Seconds:
        return std::to_string(time.time_of_day().seconds());
    case schedule::Minutes:
        return std::to_string(time.time_of_day().minutes());
    case schedule::Hours:
        return std::to_string(time.time_of_day().hours());
    case schedule::Days:
        return std::to_string(static_cast<int>(time.date().day()));
    case schedule::Weeks:
        // Weeks are numbered by ISO 8601, so the first days of January can belong to the old year:
        // 1 January 2021 is in week 53.
        return std::to_string(time.date().week_number());
    case schedule::Months:
        // Months count from 1, the table from 0.
        return kMonths[time.date().month() - 1];
    case schedule::Years:
        return std::to_string(static_cast<int>(time.date().year()));
    default:
        return std::string();
    }
}

pt::ptime TierActor::snapStart(schedule::BaseUnit unit, pt::ptime const& e)
{
    return schedule::unitStart(unit, e);
}

pt::ptime TierActor::snapStart(schedule::BaseUnit unit) const
{
    return snapStart(unit, m_visualizer.getEarliestVisibleDate());
}

std::pair<int, int> TierActor::visibleOrdinals(schedule::BaseUnit unit, double x0, double x1) const
{
    pt::ptime const e = m_visualizer.getEarliestVisibleDate();
    double const scale = m_visualizer.getDeviceUnitsPerBaseUnit(-1);
    schedule::BaseUnit const base = m_visualizer.baseUnit();
    // The equal pair makes the caller's loop run zero times; the negated test also catches a scale
    // that is not a number.
    if (e.is_special() || !(scale > 0))
        return {0, 0};
    // Counted from the chart's start and lead-in as the chart places its dates: a lead-in that reaches back
    // before 1400 has its earliest visible date held at the first day, to the right of the chart's left edge.
    auto const at = [&](double x) {
        // With 10 device units per base unit and a lead-in of 5, x = 120 gives trunc(12) - 5 = 7
        // base units after the chart's start.
        return schedule::steppedWithinDates(
            m_visualizer.start(),
            schedule::BaseSpan(static_cast<std::int32_t>(std::trunc(x / scale)) - m_visualizer.leadIn(),
                               base));
    };
    // Cells are numbered from the start of the first one, not from the earliest visible date: counted from a
    // December day, the next January is not yet a whole year away, and the year it starts went unpainted.
    pt::ptime const start = snapStart(unit, e);
    int const first = schedule::RealBasePeriod::unitsBetween(start, at(x0), unit);
    // The 1 turns the last cell into an exclusive end: from 1 January to 15 March two whole months
    // pass, so the cells are 0, 1 and 2 and the end is 3.
    int const end = schedule::RealBasePeriod::unitsBetween(start, at(x1), unit) + 1;
    return {first, end};
}

// Works in two passes: the cell lines are drawn while the labels are only collected, then the
// labels go on top, so that a neighbour's wide halo cannot cover text.
void TierActor::paintTier(orvek::SurfaceBase& surface, schedule::BaseUnit unit)
{
    pt::ptime const start = snapStart(unit);
    if (start.is_special())
        return;
    auto const dateX = [this](pt::ptime const& time) { return m_visualizer.dateX(time); };
    // The cells step from the start and stop at the ends of the dates: a cell past them has no width.
    auto const step = [](pt::ptime const& time, int count, schedule::BaseUnit u) {
        return schedule::steppedWithinDates(time, schedule::BaseSpan(count, u));
    };
    double const cell = std::fabs(std::trunc(dateX(step(start, 1, unit)) - dateX(start)));
    double const h = height(), top = y(), left = x(), w = width();
    // Cells this narrow would merge into a solid block. Days are the exception as long as a week
    // stays wide enough: in a row 20 high, days 2 wide are still drawn, since 14 is more than 4.
    if (cell <= 0.2 * h) {
        double const week = dateX(step(start, 7, schedule::Days)) - dateX(start);
        if (unit != schedule::Days || !(week > 0.2 * h))
            return;
    }
    cairo_t* const cr = surface.context();
    cairo_save(cr);
    if (m_face != nullptr)
        cairo_set_font_face(cr, m_face);
    // Whole pixels only: a 10-point font is measured at 13.33 but painted at 13.
    cairo_set_font_size(cr, std::trunc(pixelSize(m_tier->font)));
    cairo_text_extents_t widest;
    // One fixed sample decides for the whole row whether labels fit, so cells do not differ by
    // their own text: minutes are judged by "58", years by "8888".
    std::string const sample = baseString(unit, pt::ptime(gr::date(8888, 12, 30), pt::time_duration(23, 58, 58)));
    cairo_text_extents(cr, sample.c_str(), &widest);
    double const sw = widest.width;
    bool const fit = sw + 4 < cell;

    struct Label {
        std::string text;
        double x;
        double yBearing;
    };
    std::vector<Label> labels;
    auto const [first, end] = visibleOrdinals(unit, left, left + w);
    for (int k = first; k < end; ++k) {
        cairo_save(cr);
        // Both edges are stepped from the common start, so one cell ends exactly where the next
        // begins.
        pt::ptime const t0 = step(start, k, unit);
        pt::ptime t1 = step(start, k + 1, unit);
        bool weekCell = false;
        // When day numbers do not fit, Monday's cell is stretched over its week and carries
        // Monday's number; the other days get at most a faint line.
        if (unit == schedule::Days && !fit && t0.date().day_of_week() == gr::Monday) {
            t1 = step(t0, 7, schedule::Days);
            weekCell = true;
        }
        double const x0 = dateX(t0), x1 = dateX(t1);
        std::string const label = baseString(unit, t0);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label.c_str(), &e);
        // A cell cut by the left edge is laid out in its visible part: with left at 100, a cell
        // from 80 to 160 is centred on 130, not 120.
        double const visibleLeft = std::max(left, x0);
        double const visibleWidth = std::min(left + w, x1) - visibleLeft;
        double const pixels = std::fabs(std::trunc(visibleWidth));
        if (pixels > 4) {
            double const lineX = orvek::Actor::sharpen(surface, visibleLeft, top).first;
            cairo_move_to(cr, lineX, top);
            cairo_line_to(cr, lineX, top + h);
            if (weekCell || fit) {
                m_colours.halo.apply(surface);
                cairo_set_line_width(cr, 3);
                // The path is preserved because the narrow border line is stroked along it again,
                // over the halo.
                cairo_stroke_preserve(cr);
                m_colours.border.apply(surface);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            } else {
                m_colours.minor.apply(surface);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
            if (pixels > sw + 4) {
                // Cairo places text by its origin, so the bearing is taken off to align the ink. A
                // visible part from 100, 40 wide, with ink 12 wide and bearing 1 gives 100 + 20 -
                // 6 - 1 - 1.5 = 111.5.
                double const labelX =
                    weekCell ? orvek::Actor::sharpen(surface, visibleLeft + 2 - e.x_bearing, top).first
                             : visibleLeft + visibleWidth / 2 - e.width / 2 - e.x_bearing - 1.5;
                labels.push_back(Label{label, labelX, e.y_bearing});
            }
        }
        cairo_restore(cr);
    }
    wxColour const& ink = m_tier->fontColour;
    cairo_set_source_rgb(cr, ink.Red() / 255.0, ink.Green() / 255.0, ink.Blue() / 255.0);
    for (Label const& label : labels) {
        // The bearing is negative for ink above the baseline: in a row from 0 to 20, a bearing of
        // -9 puts the baseline at 14.5.
        cairo_move_to(cr, label.x, top + h / 2 - label.yBearing / 2);
        cairo_show_text(cr, label.text.c_str());
    }
    cairo_restore(cr);
}

int TierActor::fixedPaint(orvek::SurfaceBase& surface)
{
    cairo_t* const cr = surface.context();
    cairo_save(cr);
    cairo_save(cr);
    paintTier(surface, m_tier->unit);
    cairo_restore(cr);
    cairo_restore(cr);
    return 1;
}

void TierActor::fixedPreparePaint(orvek::SurfaceBase&) {}

bool TierActor::fixedHitTest(double px, double py)
{
    return px >= x() && px <= x() + width() && py >= y() && py <= y() + height();
}

// ---- TimescaleWindow

TimescaleWindow::TimescaleWindow(wxWindow* parent, ScheduleVisualizer& visualizer,
                                 std::shared_ptr<Timescale> const& timescale, wxWindowID id, wxPoint const& pos,
                                 wxSize const& size, long style, wxString const& name)
    : wxPanel(parent, id, pos, size, style, name), m_visualizer(visualizer), m_timescale(timescale)
{
    m_stage = std::make_shared<orvek::wxOrvekStage>(orvek::rgb(1, 1, 1));
    m_box = std::make_shared<orvek::VBox>(m_stage);
    m_stage->setWindow(this);
    // wx then leaves the background alone, so onPaint has to cover it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    buildTierActors();
    orvek::ChildAttributes fill;
    fill.horizontalAlignment = orvek::ChildAttributes::Fill;
    fill.verticalAlignment = orvek::ChildAttributes::Fill;
    m_stage->add(m_box, fill);
    // Dragging the strip sideways stretches the chart: the sizing cursor says so.
    SetCursor(wxCursor(wxCURSOR_SIZEWE));
}

TimescaleWindow::~TimescaleWindow()
{
    // stage() hands out shared pointers, so the stage can outlive this window and must let go of
    // it.
    m_stage->setWindow(nullptr);
}

std::shared_ptr<orvek::Stage> TimescaleWindow::stage() const
{
    return m_stage;
}

void TimescaleWindow::setTimescale(std::shared_ptr<Timescale> const& timescale)
{
    // The old actors may point into a timescale freed by this assignment, so the rebuild has to
    // follow at once.
    m_timescale = timescale;
    buildTierActors();
    recalculateMinimumHeight();
}

void TimescaleWindow::updateFromTimescale()
{
    buildTierActors();
    recalculateMinimumHeight();
}

void TimescaleWindow::buildTierActors()
{
    m_box->clear();
    Timescale::Tier const* const tiers[3] = {m_timescale ? &m_timescale->top : nullptr,
                                             m_timescale ? &m_timescale->middle : nullptr,
                                             m_timescale ? &m_timescale->bottom : nullptr};
    orvek::ChildAttributes attributes;
    attributes.expandWeight = 1;
    attributes.horizontalAlignment = orvek::ChildAttributes::Keep;
    attributes.verticalAlignment = orvek::ChildAttributes::Keep;
    attributes.depthPlacement = orvek::ChildAttributes::Unchanged;
    for (int i = 0; i < 3; ++i) {
        // A hidden tier leaves its slot null, so index 0 stays the top tier, 1 the middle and 2
        // the bottom.
        m_tiers[i].reset();
        if (tiers[i] == nullptr || !tiers[i]->shown)
            continue;
        m_tiers[i] = std::make_shared<TierActor>(m_stage, m_visualizer, *tiers[i]);
        m_box->add(m_tiers[i], attributes);
    }
    placeTierActors();
}

int TimescaleWindow::recalculateMinimumHeight()
{
    // SetSize can raise a size event, whose handler calls this method again; the nested call still
    // measures but does not resize. Being static, the flag is shared by all windows of this class.
    static bool in_function = false;
    auto const layout = m_visualizer.activeLayout();
    double const zoom = layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
    m_stage->setScale(zoom, zoom);
    m_stage->layoutChildren();
    // One pixel is enough: the surface only supplies a cairo context for measuring text.
    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 1, 1);
    double total = 0;
    for (auto const& tier : m_tiers) {
        if (!tier)
            continue;
        tier->recalculateMinimumHeight(surface);
        total += tier->minimumHeight();
    }
    // A total of 40.6 at scale 1.5 without scroll gives 40 x 1.5 = 60, plus 1, so 61 pixels.
    int const h = static_cast<int>(std::trunc(std::round((std::trunc(total) - m_stage->scrollY()) * m_stage->scaleY()))) + 1;
    if (!in_function) {
        in_function = true;
        SetSizeHints(1, h);
        SetSize(GetSize().GetWidth(), h);
        if (GetContainingSizer() != nullptr)
            GetContainingSizer()->Layout();
        in_function = false;
    }
    placeTierActors();
    return h;
}

void TimescaleWindow::placeTierActors()
{
    // Turns device pixels into stage units: at scale 2 a client width of 800 becomes 400 and a
    // scroll of 100 puts the tiers at 50. A scale of zero would divide by zero, hence the 1.
    double const scale = m_stage->scaleX() > 0 ? m_stage->scaleX() : 1.0;
    double const width = GetClientSize().GetWidth() / scale;
    for (auto const& tier : m_tiers) {
        if (!tier)
            continue;
        tier->setX(m_stage->scrollX() / scale);
        tier->setWidth(width);
    }
}

void TimescaleWindow::setXScroll(int x)
{
    m_stage->setScrollX(x);
    // The tiers move along with the scroll, since paintTier takes their x as the left edge of what
    // is visible.
    placeTierActors();
    Refresh(true);
}

void TimescaleWindow::onSize(wxSizeEvent& event)
{
    recalculateMinimumHeight();
    placeTierActors();
    event.Skip();
}

void TimescaleWindow::onPaint(wxPaintEvent&)
{
    // Made before the early return, because wx requires a paint DC in every paint handler, even
    // one that draws nothing.
    wxPaintDC dc(this);
    wxSize const client = GetClientSize();
    if (client.GetWidth() <= 0 || client.GetHeight() <= 0)
        return;
    orvek::gtk::Surface surface(dc, static_cast<std::uint32_t>(client.GetWidth()),
                                static_cast<std::uint32_t>(client.GetHeight()));
    std::vector<orvek::Stage::DamageRectangle> rectangles;
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
        wxRect const r = it.GetRect();
        // wxRect's right and bottom are the last pixels inside; the 1 makes them exclusive: 10
        // pixels from 0 end at 9 and are passed as 10.
        rectangles.emplace_back(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1);
    }
    m_stage->paint(surface, rectangles);
}
