/*
 * Checks the drawing operations pixel by pixel: a test draws on a small white Canvas and reads
 * single pixels back, or draws the same picture a second, plainer way and compares the two
 * canvases. Pens, brushes and fonts come from the shared lists of wxWidgets, and inkIn() reduces a
 * drawing to its inked box where glyph shapes depend too much on the font for exact pixels. Other
 * tests cover text measurement, word wrapping and the conversion between wxImage and cairo
 * surfaces. An operation gets the cairo context both when it is built and when it is drawn, and
 * the tests set clip and transformation before either step.
 */
#include "visualizer/renderoperations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/pen.h>

#include "liborvek/src/surface.h"
#include "style/fonts.h"
#include "tests/visualizer/canvas.h"
#include "visualizer/activitybaroperations.h"

namespace {

// The list owns the pen and hands out the same object for the same colour, width and style, so a
// caller must neither delete it nor change its properties. The same goes for the brushes and fonts
// of the next two helpers.
wxPen const* pen(wxColour const& colour, int width, wxPenStyle style = wxPENSTYLE_SOLID)
{
    return wxThePenList->FindOrCreatePen(colour, width, style);
}

wxBrush const* brush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

wxFont const* font(int points)
{
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                           false, ARIAL_FACE_NAME);
}

wxColour const black(0, 0, 0);

// The expected values are those of rounding to a whole number and, for an odd width, going half a
// pixel back towards zero: 10.2 becomes 10 and then 9.5, while -3.7 becomes -4 and then -3.5. A
// line of odd width centred on a half has its sides on pixel edges, as has a line of even width
// centred on a whole number, so neither is blurred over an extra row.
TEST(PixelSnapping, OddLinesRunOnPixelCentresAndEvenLinesOnEdges)
{
    EXPECT_DOUBLE_EQ(9.5, snap_to_pixel(10.2, 1));
    EXPECT_DOUBLE_EQ(20.5, snap_to_pixel(20.6, 1));
    EXPECT_DOUBLE_EQ(10.0, snap_to_pixel(10.2, 2));
    EXPECT_DOUBLE_EQ(21.0, snap_to_pixel(20.6, 2));
    EXPECT_DOUBLE_EQ(-3.5, snap_to_pixel(-3.7, 1));

    Canvas thin;
    // The height 5.7 snaps to 5.5, so a width of 1 covers 5 to 6, which is row 5 alone. The start
    // at 9.5 lies in the middle of pixel 9, which may be inked in part; hence that pixel is asked
    // to be not white rather than black.
    RO_Line(thin.cr(), 10.2, 5.7, 20.6, 5.7, 0, pen(black, 1)).draw(thin.cr());
    EXPECT_TRUE(thin.is(15, 5, 0, 0, 0));
    EXPECT_TRUE(thin.white(15, 4));
    EXPECT_TRUE(thin.white(15, 6));
    EXPECT_FALSE(thin.white(9, 5)) << "the line starts on the centre of pixel 9";
    EXPECT_TRUE(thin.white(8, 5));

    Canvas thick;
    // With a width of 2 the height 5.7 snaps to 6 and the line covers 5 to 7, that is rows 5 and
    // 6.
    RO_Line(thick.cr(), 10.2, 5.7, 20.6, 5.7, 0, pen(black, 2)).draw(thick.cr());
    EXPECT_TRUE(thick.is(15, 5, 0, 0, 0));
    EXPECT_TRUE(thick.is(15, 6, 0, 0, 0));
    EXPECT_TRUE(thick.white(15, 4));
    EXPECT_TRUE(thick.white(15, 7));
}

TEST(RO_Rectangle, SkipsTransparentFillsAndOutlinesAndOutlinesSolidly)
{
    wxColour const red(255, 0, 0);
    Canvas outlineOnly;
    // The rectangle runs from 10 to 30 both ways. Its left side snaps from 10 to 9.5 and so inks
    // column 9, just outside the fill, which begins at column 10. Pixel (9, 15) therefore tells
    // whether there is an outline and (20, 20) whether there is a fill.
    RO_Rectangle(outlineOnly.cr(), drect{10, 10, 20, 20}, 0, pen(black, 1), wxTRANSPARENT_BRUSH).draw(outlineOnly.cr());
    EXPECT_TRUE(outlineOnly.is(9, 15, 0, 0, 0));
    EXPECT_TRUE(outlineOnly.white(20, 20));

    Canvas fillOnly;
    // The missing outline is passed as the address of wxNullPen, a pen that is not valid, and not
    // as a null pointer.
    RO_Rectangle(fillOnly.cr(), drect{10, 10, 20, 20}, 0, &wxNullPen, brush(red)).draw(fillOnly.cr());
    EXPECT_TRUE(fillOnly.is(20, 20, 255, 0, 0));
    EXPECT_TRUE(fillOnly.white(9, 15));

    // A dotted pen still draws a rectangle's outline solid: every pixel of the left edge is inked.
    Canvas dotted;
    RO_Rectangle(dotted.cr(), drect{10, 10, 20, 20}, 0, pen(black, 1, wxPENSTYLE_DOT), wxTRANSPARENT_BRUSH)
        .draw(dotted.cr());
    // Rows 11 to 28 keep clear of the corners: the top side lies on row 9, and the bottom side
    // snaps from 30 to 29.5, which is row 29.
    for (int y = 11; y < 29; ++y)
        EXPECT_TRUE(dotted.is(9, y, 0, 0, 0)) << y;
    Canvas dottedLine;
    RO_Line(dottedLine.cr(), 10, 40, 60, 40, 0, pen(black, 1, wxPENSTYLE_DOT)).draw(dottedLine.cr());
    // Dots of the pen's width, on then off, never one solid run.
    int solid = 0, inked = 0;
    // The line's height of 40 snaps to 39.5, so its pixels are in row 39. A pixel inked in part
    // counts as inked but not as solid: fewer than 50 solid pixels out of 50 prove at least one
    // gap, and more than 20 inked ones prove that the dots are really there.
    for (int x = 10; x < 60; ++x) {
        solid += dottedLine.is(x, 39, 0, 0, 0) ? 1 : 0;
        inked += dottedLine.white(x, 39) ? 0 : 1;
    }
    EXPECT_LT(solid, 50);
    EXPECT_GT(inked, 20);
}

TEST(RO_Line, DashedLinesFarBeyondTheClipKeepEveryDashInPlace)
{
    // Long relationship lines are cut down to the clip before cairo walks their dashes; the dashes that show
    // must be those of the whole line, whichever way it runs, however far off it starts.
    struct Case {
        double x1, y1, x2, y2;
        int width;
        wxPenStyle style;
    } const cases[] = {
        {50, -100003, 50, 100001, 2, wxPENSTYLE_DOT},
        {51, 90017, 51, -70001, 1, wxPENSTYLE_DOT},
        {-80001, 40, 90005, 40, 3, wxPENSTYLE_LONG_DASH},
        {70007, 61, -3, 61, 2, wxPENSTYLE_DOT_DASH},
        {-5, 77, 90001, 77, 1, wxPENSTYLE_SHORT_DASH},
        {120, -3, 120, 100, 2, wxPENSTYLE_DOT},
        {500, -90000, 500, 90000, 2, wxPENSTYLE_DOT},
        // Even widths at whole pixels, every pattern, both ways, starting inside and outside the clip.
        {30, 7, 30, 101, 2, wxPENSTYLE_LONG_DASH},
        {131, 98, 131, 9, 4, wxPENSTYLE_SHORT_DASH},
        {12, 33, 155, 33, 4, wxPENSTYLE_DOT_DASH},
        {149, 47, 11, 47, 2, wxPENSTYLE_SHORT_DASH},
        {-70003, 90, 70001, 90, 6, wxPENSTYLE_DOT},
    };
    for (double zoom : {1.0, 0.5, 2.0}) {
        for (Case const& c : cases) {
            // The ink is translucent, so a stretch painted twice would come out stronger than in
            // the reference and fail the comparison.
            wxPen const* const dashed = pen(wxColour(20, 40, 200, 200), c.width, c.style);
            Canvas cut, whole;
            for (Canvas* canvas : {&cut, &whole}) {
                // The clip is set before the scale and so stays at 10 to 160 across and 5 to 105
                // down in canvas pixels, while the lines grow or shrink. At zoom 0.5 it spans 20
                // to 320 by 10 to 210 in the lines' coordinates. The line at x 500 lands on 250,
                // 500 or 1000, outside the clip at each zoom, so both canvases must stay blank for
                // it.
                cairo_rectangle(canvas->cr(), 10, 5, 150, 100);
                cairo_clip(canvas->cr());
                cairo_scale(canvas->cr(), zoom, zoom);
            }
            RO_Line(cut.cr(), c.x1, c.y1, c.x2, c.y2, 0, dashed).draw(cut.cr());
            // The reference hands cairo the uncut line with the same snapping and the same pen,
            // which leaves the cutting as the difference under test. Cairo counts dashes from the
            // first point of a path, so a line that begins elsewhere matches only if its dash
            // offset makes up for the part left out, measured in the direction the line runs.
            cairo_move_to(whole.cr(), snap_to_pixel(c.x1, c.width), snap_to_pixel(c.y1, c.width));
            cairo_line_to(whole.cr(), snap_to_pixel(c.x2, c.width), snap_to_pixel(c.y2, c.width));
            apply_wxpen_to_cairo(dashed, whole.cr());
            cairo_stroke(whole.cr());
            EXPECT_TRUE(samePixels(cut, whole)) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                                << " at zoom " << zoom;
        }
    }
}

TEST(RO_Line, SolidLinesFarBeyondTheClipInkTheirWholeLinesPixels)
{
    // Solid lines through a printed page are cut to the clip as well; the page must show the pixels of the
    // whole line, caps included, at the scales and fractional origins a print preview paints at.
    struct Case {
        double x1, y1, x2, y2;
        int width;
        wxPenCap cap;
    } const cases[] = {
        {50, -100003, 50, 100001, 2, wxCAP_ROUND},  {51, 90017, 51, -70001, 1, wxCAP_BUTT},
        {-80001, 40, 90005, 40, 3, wxCAP_PROJECTING}, {70007, 61, -3, 61, 2, wxCAP_ROUND},
        {120, -90000, 120, 3, 4, wxCAP_PROJECTING},  {120, 104, 120, 90000, 4, wxCAP_ROUND},
        {30, 7, 30, 101, 2, wxCAP_BUTT},               {-5, 200, 90001, 200, 2, wxCAP_ROUND},
        {12, 33, 12, 33, 2, wxCAP_ROUND},
    };
    for (double zoom : {1.0, 0.5, 2.0, 0.999679}) {
        // The caps are what a cut can easily lose. The line that starts at y 104 with a round cap
        // of width 4 has ink from 102 on, which at zoom 1 is 101.39 on the canvas and so inside
        // the clip that ends at 105. The line from (12, 33) to itself has no length at all, yet
        // cairo paints a dot for it because of its round cap.
        for (Case const& c : cases) {
            // This pen is made by hand because SetCap() on a pen from wxThePenList would change it
            // for all other users of that shared pen. It must live until both canvases are drawn
            // and is deleted at the end of the round.
            wxPen* const solid = new wxPen(wxColour(200, 40, 20, 200), c.width, wxPENSTYLE_SOLID);
            solid->SetCap(c.cap);
            Canvas cut, whole;
            for (Canvas* canvas : {&cut, &whole}) {
                cairo_rectangle(canvas->cr(), 10, 5, 150, 100);
                cairo_clip(canvas->cr());
                // Coming before the scale, this shift is in canvas pixels. Its fractions leave the
                // sides of the lines between pixels, so the comparison also takes in pixels that
                // are inked in part.
                cairo_translate(canvas->cr(), 0.37, -0.61);
                cairo_scale(canvas->cr(), zoom, zoom);
            }
            RO_Line(cut.cr(), c.x1, c.y1, c.x2, c.y2, 0, solid).draw(cut.cr());
            cairo_move_to(whole.cr(), snap_to_pixel(c.x1, c.width), snap_to_pixel(c.y1, c.width));
            cairo_line_to(whole.cr(), snap_to_pixel(c.x2, c.width), snap_to_pixel(c.y2, c.width));
            apply_wxpen_to_cairo(solid, whole.cr());
            cairo_stroke(whole.cr());
            EXPECT_TRUE(samePixels(cut, whole)) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                                << " at zoom " << zoom;
            delete solid;
        }
    }
}

TEST(RO_Lines, DrawThePixelsOfTheirLinesOneByOne)
{
    // Lines of one pen, axis-parallel, both ways, some with a dash start of their own, through a clip and a
    // whole-pixel translation (written into the image, or through a mask where the clip is no one rectangle
    // or the lines go to a group) and at zooms that put edges between pixels (one by one), into images with
    // and without alpha.
    RO_Lines::Line const lines[] = {
        {50, -100003, 50, 100001, std::nan("")}, {51.3, 90017, 51.3, -70001, std::nan("")},
        {-80001, 40, 90005, 40, std::nan("")},   {120, 7, 120, 101, 1},
        {131, 98, 131, 9, 3},                    {149, 47, 11, 47, std::nan("")},
        {60, 30, 60, 30, std::nan("")},          {-3, 61, 70007, 61, 2},
    };
    // Rectangle leaves one area of rows 25 to 64. TwoRectangles adds a separate one in rows 70 to
    // 99, so that the clip can't be described by a single rectangle. Group keeps the first clip
    // but sends the drawing to an intermediate surface instead of the canvas's image.
    enum class Clip { Rectangle, TwoRectangles, Group };
    for (cairo_format_t format : {CAIRO_FORMAT_ARGB32, CAIRO_FORMAT_RGB24}) {
        for (Clip clip : {Clip::Rectangle, Clip::TwoRectangles, Clip::Group}) {
            for (wxPenStyle style : {wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_LONG_DASH, wxPENSTYLE_SHORT_DASH}) {
                for (double zoom : {1.0, 1.37}) {
                    // The ink is opaque here, which matters where lines cross: a translucent ink
                    // laid through one common mask would be blended once at a crossing, but twice
                    // by lines drawn one after the other.
                    wxPen const* const ink = pen(wxColour(20, 40, 200), 2, style);
                    Canvas together(200, 120, format), apart(200, 120, format);
                    for (Canvas* canvas : {&together, &apart}) {
                        cairo_rectangle(canvas->cr(), 10, 25, 150, 40);
                        if (clip == Clip::TwoRectangles)
                            cairo_rectangle(canvas->cr(), 30, 70, 20, 30);
                        cairo_clip(canvas->cr());
                        if (clip == Clip::Group)
                            cairo_push_group(canvas->cr());
                        // At zoom 1 this whole shift keeps the sides of the lines, 2 wide and
                        // snapped to whole coordinates, on pixel edges. At 1.37 they fall between
                        // pixels.
                        cairo_translate(canvas->cr(), 3, -4);
                        cairo_scale(canvas->cr(), zoom, zoom);
                    }
                    // The batch only collects in add() and paints in draw(), whereas each RO_Line
                    // paints at once. Both take the lines in the same order and get the same dash
                    // start, NaN included.
                    RO_Lines batch(together.cr(), 0, ink);
                    for (RO_Lines::Line const& line : lines) {
                        batch.add(line);
                        RO_Line(apart.cr(), line.x1, line.y1, line.x2, line.y2, 0, ink, line.dashStart)
                            .draw(apart.cr());
                    }
                    batch.draw(together.cr());
                    // Until the group is popped and painted, the canvas's own image holds none of
                    // the lines, so this has to come before the comparison.
                    if (clip == Clip::Group) {
                        for (Canvas* canvas : {&together, &apart}) {
                            cairo_pop_group_to_source(canvas->cr());
                            cairo_identity_matrix(canvas->cr());
                            cairo_paint(canvas->cr());
                        }
                    }
                    EXPECT_TRUE(samePixels(together, apart))
                        << "format " << format << ", clip " << int(clip) << ", style " << style << " at zoom "
                        << zoom;
                }
            }
        }
    }
}

TEST(RO_Lines, VerticalDashesWrittenByWholeRowsAreThoseOfEachLineDrawnAlone)
{
    // Vertical lines written straight into the image, in whole rows band by band, against each line drawn
    // alone: every phase of the dashes (dash starts above, below and inside the lines, and none), every
    // length from a point to past the clip, both directions, and columns cut by the clip's left and right
    // edges; a clip taller than a band and starting between bands.
    std::vector<RO_Lines::Line> lines;
    double const none = std::nan("");
    // The counter runs on through all columns, so that position, dash start and direction vary
    // independently of the column and don't repeat the same set for each x.
    int n = 0;
    for (double x : {9.0, 10.0, 11.4, 12.0, 40.0, 97.0, 160.0, 161.0, 162.0}) {
        for (int length = 0; length <= 13; ++length) {
            // For n = 5, in the first column, the length is also 5: y is 20 + 35 % 70 = 55, the
            // dash start is 55 - 13 = 42, and because n is odd the line runs upwards from 60 to
            // 55. The top end stays between 20 and 83 and the lengths go to 13, so these short
            // lines lie inside the clip's height.
            double const y = 20 + (n * 7) % 70;
            double const start = (n % 4 == 0) ? none : (n % 4 == 1) ? y - 13 : (n % 4 == 2) ? y + 5 : -n;
            if (n % 2 == 0)
                lines.push_back({x, y, x, y + length, start});
            else
                lines.push_back({x, y + length, x, y, start});
            ++n;
        }
        // Two long lines follow for each column. The first goes thousands of pixels past the clip
        // on both sides. The second ends close to the clip's edges: for n = 14 it runs from 7 to
        // 118, which the shift by 5 turns into 12 to 123, against a clip from 13 to 123.
        lines.push_back({x, -5000.0 - n, x, 5000.0 + n, n % 3 == 0 ? none : double(n)});
        lines.push_back({x, 3.0 + n % 5, x, 118.0 - n % 7, none});
        ++n;
    }
    for (wxPenStyle style : {wxPENSTYLE_SOLID, wxPENSTYLE_DOT, wxPENSTYLE_LONG_DASH, wxPENSTYLE_SHORT_DASH}) {
        for (int width : {2, 4}) {
            wxPen const* const ink = pen(wxColour(200, 30, 60), width, style);
            Canvas together(200, 140), apart(200, 140);
            for (Canvas* canvas : {&together, &apart}) {
                // The clip cuts through the outer columns. With the shift by 1, a line of width 2
                // at x 9 covers columns 9 and 10, of which the clip keeps column 10; a line of
                // width 4 at x 160 covers columns 159 to 162, of which it keeps column 159.
                cairo_rectangle(canvas->cr(), 10, 13, 150, 110);
                cairo_clip(canvas->cr());
                cairo_translate(canvas->cr(), 1, 5);
            }
            // Even widths and a whole shift put the sides of the lines on pixel edges, the
            // condition under which whole pixels can be written without blending.
            RO_Lines batch(together.cr(), 0, ink);
            for (RO_Lines::Line const& line : lines) {
                batch.add(line);
                RO_Line(apart.cr(), line.x1, line.y1, line.x2, line.y2, 0, ink, line.dashStart).draw(apart.cr());
            }
            batch.draw(together.cr());
            EXPECT_TRUE(samePixels(together, apart)) << "style " << style << ", width " << width;
        }
    }
}

TEST(BevelColours, FollowTheShadingTable)
{
    struct Row {
        // The ends of the scale have no room to move: white keeps 255 for both the darker and the
        // highlight colour and gives way only in its shadow, and black changes only in its
        // highlight. Code that uses these colours can't rely on the four being different.
        wxColour base, darker, highlight, shadow;
    } const rows[] = {
        {{174, 250, 0}, {127, 183, 0}, {215, 255, 81}, {108, 164, 0}},
        {{128, 128, 128}, {95, 95, 95}, {180, 180, 180}, {76, 76, 76}},
        {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {236, 236, 236}},
        {{0, 0, 0}, {0, 0, 0}, {57, 57, 57}, {0, 0, 0}},
    };
    for (Row const& row : rows) {
        BevelColours const bevel = bevel_colours(row.base);
        EXPECT_EQ(row.darker, bevel.darker) << row.base.GetAsString().utf8_string();
        EXPECT_EQ(row.highlight, bevel.highlight) << row.base.GetAsString().utf8_string();
        EXPECT_EQ(row.shadow, bevel.shadow) << row.base.GetAsString().utf8_string();
    }
}

// The brush is the grey of the shading table's second row, so the tests below can expect 95 for
// the darker rim. The height of 15 agrees with the height they pass to the bar.
BarDrawingInfo::BarInfo barInfo(BarDrawingInfo::BarInfo::NonWorkBehavior behavior)
{
    BarDrawingInfo::BarInfo info(BarDrawingInfo::BarInfo::BarType::Rectangle);
    info.setBarBrush(brush(wxColour(128, 128, 128)));
    info.setBarHeight(15);
    info.setNonWorkBehavior(behavior);
    return info;
}

TEST(RO_ActivityBar, NecksAcrossGapsAndIgnoresThemOtherwise)
{
    using Behavior = BarDrawingInfo::BarInfo::NonWorkBehavior;
    // A span is a start and a width in canvas coordinates, so these cover 0 to 30 and 40 to 70 and
    // leave a gap from 30 to 40. Column 35 is in the gap and column 71 just past the end.
    RO_ActivityBar::Spans const spans{{0, 30}, {40, 30}};
    Canvas neck;
    // The bar's top is 10, its height 15 and its layer 150. A fifth of the height is 3, so the
    // neck runs from 13 to 22: row 17 is in it, while rows 11 and 23 belong to the full bar but
    // not to the neck.
    RO_ActivityBar(neck.cr(), barInfo(Behavior::Neck), spans, 10, 15, 150).draw(neck.cr());
    // Over the spans the bar has its full height; across the gap only the neck from a fifth to four fifths.
    EXPECT_FALSE(neck.white(15, 11));
    EXPECT_FALSE(neck.white(35, 17));
    EXPECT_TRUE(neck.white(35, 11));
    EXPECT_TRUE(neck.white(35, 23));

    // Without a neck the gap is filled like the spans, and the darker rim on the top row, 10, goes
    // on across it.
    for (Behavior behavior : {Behavior::Ignored, Behavior::Lighten, Behavior::Darken}) {
        Canvas plain;
        RO_ActivityBar(plain.cr(), barInfo(behavior), spans, 10, 15, 150).draw(plain.cr());
        EXPECT_TRUE(plain.is(35, 17, 128, 128, 128)) << static_cast<int>(behavior);
        EXPECT_TRUE(plain.is(35, 10, 95, 95, 95)) << "darker rim";
        EXPECT_TRUE(plain.white(71, 17));
    }
}

TEST(RO_ActivityEndpoint, CentresItsShapeInTheBoxAndDrawsOnlyVectorMarks)
{
    BarDrawingInfo::EndpointInfo endpoint(BarDrawingInfo::EndpointInfo::EndpointType::Vector);
    endpoint.setVectorBrush(brush(wxColour(128, 128, 128)));
    Canvas canvas;
    // The inked mark is 12 pixels across in a box of 20, which leaves (20 - 12) / 2 = 4 on each
    // side: it covers 104 to 115 across and 54 to 65 down. Its edge has the shadow colour of the
    // grey brush, 76, and its middle the brush's own 128.
    RO_ActivityEndpoint(canvas.cr(), endpoint, wxRect(100, 50, 20, 20), 120).draw(canvas.cr());
    EXPECT_TRUE(canvas.is(104, 54, 76, 76, 76)) << canvas.at(104, 54);
    EXPECT_TRUE(canvas.is(115, 65, 76, 76, 76)) << canvas.at(115, 65);
    EXPECT_TRUE(canvas.white(103, 54));
    EXPECT_TRUE(canvas.white(116, 65));
    EXPECT_TRUE(canvas.is(110, 60, 128, 128, 128));

    for (auto type : {BarDrawingInfo::EndpointInfo::EndpointType::None,
                      BarDrawingInfo::EndpointInfo::EndpointType::Bitmap,
                      BarDrawingInfo::EndpointInfo::EndpointType::Text}) {
        // The brush set above stays in the endpoint, so it is the type alone that keeps the mark
        // from being drawn.
        endpoint.setType(type);
        Canvas nothing;
        RO_ActivityEndpoint(nothing.cr(), endpoint, wxRect(100, 50, 20, 20), 120).draw(nothing.cr());
        EXPECT_TRUE(nothing.white(110, 60));
    }
}

TEST(TextMeasurement, MeasuresOncePerFaceSizeAndText)
{
    Canvas canvas;
    cairo_font_face_t* const face = orvek::cairo_font_from_wx(font(7));
    // The cache belongs to no single canvas and may already hold entries from other tests, so its
    // growth is checked and not its size. This needs "Cache me" to be a text that nothing has
    // measured before at these sizes.
    std::size_t const before = extent_cache_size();
    cairo_text_extents_t const first = RenderOperation::measureString("Cache me", face, 9.0, canvas.cr());
    RenderOperation::measureString("Cache me", face, 9.0, canvas.cr());
    EXPECT_EQ(before + 1, extent_cache_size());
    // Given a wxFont, measureString() works out the pixel size itself: 7 points at 96 pixels to 72
    // points are 9.333. This overload returns a pair with the width first, not cairo's extents.
    RenderOperation::measureString("Cache me", font(7), canvas.cr());
    EXPECT_EQ(before + 2, extent_cache_size()) << "9 px and 9.333 px are separate entries";
    auto const bigger = RenderOperation::measureString("Cache me", font(14), canvas.cr());
    EXPECT_GT(bigger.first, first.width);
}

TEST(WordWrap, BreaksBetweenWordsAndGivesAnOverlongWordALineOfItsOwn)
{
    Canvas canvas;
    cairo_font_face_t* const face = orvek::cairo_font_from_wx(font(8));
    double const size = 11;
    // The word is measured with a space before it, and one more pixel makes the limit, enough for
    // "alpha" but not for "alpha beta".
    double const one = RenderOperation::measureString(" alpha", face, size, canvas.cr()).width;
    word_wrap_t const two = word_wrap("alpha beta", one + 1, canvas.cr(), face, size);
    // A wrapped line keeps a space after its last word, and the width reported is the limit that
    // was passed in, not that of the longest line.
    EXPECT_EQ((std::vector<wxString>{"alpha ", "beta "}), two.lines);
    EXPECT_DOUBLE_EQ(one + 1, two.width);

    // The line in progress is closed before a word that doesn't fit is placed, even when it is
    // still empty. That is why an overlong first word comes second, after an empty line.
    word_wrap_t const single = word_wrap("unbreakable", 5, canvas.cr(), face, size);
    EXPECT_EQ((std::vector<wxString>{"", "unbreakable "}), single.lines);

    // A text that fits as a whole is returned unchanged, without the added space, and an empty
    // text gives no lines at all rather than one empty line.
    word_wrap_t const fits = word_wrap("alpha beta", 1000, canvas.cr(), face, size);
    EXPECT_EQ(std::vector<wxString>{"alpha beta"}, fits.lines);
    EXPECT_TRUE(word_wrap("", 100, canvas.cr(), face, size).lines.empty());
}

TEST(ImageConversion, PremultipliesOnTheWayInAndBackOnTheWayOut)
{
    wxImage plain(2, 1);
    plain.SetRGB(0, 0, 200, 100, 50);
    cairo_surface_t* const rgb = wximage_to_cairo_surface(plain);
    EXPECT_EQ(CAIRO_FORMAT_RGB24, cairo_image_surface_get_format(rgb));
    cairo_surface_destroy(rgb);

    wxImage translucent(2, 1);
    translucent.SetRGB(0, 0, 200, 100, 50);
    translucent.InitAlpha();
    translucent.SetAlpha(0, 0, 128);
    cairo_surface_t* const argb = wximage_to_cairo_surface(translucent);
    // The format is asserted because the next step reads the data as a 32-bit pixel.
    ASSERT_EQ(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_format(argb));
    auto const pixel = *reinterpret_cast<std::uint32_t const*>(cairo_image_surface_get_data(argb));
    // Cairo stores colours already multiplied by alpha: 200 * 128 / 255 is 100.4, 100 gives 50.2
    // and 50 gives 25.1, which become 100, 50 and 25 below the alpha byte.
    EXPECT_EQ((128u << 24) | (100u << 16) | (50u << 8) | 25u, pixel);
    EXPECT_EQ(128, translucent.GetAlpha(0, 0)) << "the caller's image is not changed";

    wxImage const back = cairo_image_surface_to_wximage(argb);
    ASSERT_TRUE(back.IsOk());
    // The rounding on the way in can't be undone exactly: 100 * 255 / 128 is 199.2, not 200. Hence
    // the tolerance of 1 for the colours, while alpha is stored as it is and must come back
    // exactly.
    EXPECT_NEAR(200, back.GetRed(0, 0), 1);
    EXPECT_NEAR(100, back.GetGreen(0, 0), 1);
    EXPECT_NEAR(50, back.GetBlue(0, 0), 1);
    EXPECT_EQ(128, back.GetAlpha(0, 0));
    cairo_surface_destroy(argb);
}

TEST(ImageConversion, ReadsRowsAtTheSurfacesStride)
{
    // Three pixels need 12 bytes, but a row takes 64, so the second row begins far behind the end
    // of the first. A reader that took the rows as packed would find the zeros of the padding
    // there.
    int const width = 3, height = 2, stride = 64;
    std::vector<unsigned char> data(stride * height, 0);
    auto* rows = data.data();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + y * stride);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | (std::uint32_t(10 * x + 100 * y) << 16);
    }
    // Cairo uses this memory without copying it, so the vector has to outlive the surface.
    cairo_surface_t* const surface =
        cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    wxImage const image = cairo_image_surface_to_wximage(surface);
    // The surface is gone before the image is read, so the image must have its own copy of the
    // pixels.
    cairo_surface_destroy(surface);
    ASSERT_TRUE(image.IsOk());
    // Red is 10 * x + 100 * y, which makes 120 at (2, 1). The pixels are opaque, so undoing the
    // multiplication by alpha leaves these values alone.
    EXPECT_EQ(120, image.GetRed(2, 1));
    EXPECT_EQ(100, image.GetRed(0, 1));
    EXPECT_EQ(20, image.GetRed(2, 0));
}

// ---- Texts in boxes, flowed texts and triangle marks

// The box around every inked pixel inside the given stretch of the canvas; empty when nothing is inked.
struct Ink {
    // All four bounds are inclusive, so a width is right - left + 1, and the initial right of -1
    // marks the empty box. The centres are those of pixel indices: columns 10 to 13 give 11.5,
    // half a pixel less than the middle of the area they cover.
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
    double centreX() const { return (left + right) / 2.0; }
    double centreY() const { return (top + bottom) / 2.0; }
};

// The stretch excludes x1 and y1. A pixel that is not pure white counts as ink, so the faint edges
// of antialiased glyphs widen the box too.
Ink inkIn(Canvas const& canvas, int x0, int y0, int x1, int y1)
{
    Ink ink;
    // The first inked pixel sets all four bounds; taking the minimum with the initial 0 would pin
    // left and top to 0.
    bool first = true;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (canvas.white(x, y))
                continue;
            ink.left = first ? x : std::min(ink.left, x);
            ink.right = first ? x : std::max(ink.right, x);
            ink.top = first ? y : std::min(ink.top, y);
            ink.bottom = first ? y : std::max(ink.bottom, y);
            first = false;
        }
    }
    return ink;
}

TEST(RO_ClippedText, AlignsInItsBoxAndNeverInksOutsideIt)
{
    wxFont const* const f = font(10);
    Canvas probe;
    cairo_text_extents_t const mg = RenderOperation::measureString("Mg", orvek::cairo_font_from_wx(f),
                                                                   RenderOperation::pixelSize(f), probe.cr());
    // The distance from one line of text to the next, as the tests below expect it: the height of
    // "Mg", which has both a capital and a descender, plus 2.
    double const pitch = mg.height + 2;
    // The box: 40..160 across, 20..80 down, on a canvas that leaves room around it.
    struct Case {
        long alignment;
        char const* what;
    } const cases[] = {
        {wxALIGN_LEFT | wxALIGN_TOP, "left, top"},
        {wxALIGN_RIGHT | wxALIGN_TOP, "right, top"},
        {wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, "centred"},
        {wxALIGN_LEFT | wxALIGN_BOTTOM, "left, bottom"},
    };
    for (Case const& c : cases) {
        Canvas canvas;
        RO_ClippedText(canvas.cr(), 40, 20, 120, 60, "Mg", 0, c.alignment, black, f).draw(canvas.cr());
        Ink const ink = inkIn(canvas, 0, 0, 200, 120);
        ASSERT_FALSE(ink.empty()) << c.what;
        EXPECT_GE(ink.left, 40) << c.what;
        EXPECT_LE(ink.right, 160) << c.what;
        EXPECT_GE(ink.top, 20) << c.what;
        EXPECT_LE(ink.bottom, 80) << c.what;
        // wxALIGN_LEFT and wxALIGN_TOP are 0 and can't be tested as bits, so they are what remains
        // when the other flags are absent. The margins allow for the blank space around glyphs.
        if (c.alignment & wxALIGN_RIGHT)
            EXPECT_GE(ink.right, 160 - 4) << c.what;
        else if (c.alignment & wxALIGN_CENTER_HORIZONTAL)
            EXPECT_NEAR(100, ink.centreX(), 2) << c.what;
        else
            EXPECT_LE(ink.left, 40 + 3) << c.what;
        if (c.alignment & wxALIGN_BOTTOM)
            EXPECT_GE(ink.bottom, 80 - pitch) << c.what;
        else if (c.alignment & wxALIGN_CENTER_VERTICAL)
            EXPECT_NEAR(50, ink.centreY(), 3) << c.what;
        else
            EXPECT_LE(ink.top, 20 + pitch) << c.what;
    }

    // A text longer than its box is cut at the box; each line of a text with line breaks takes one pitch.
    Canvas clipped;
    // This box is 30 by 15 at (40, 20), so its last column is 69 and its last row 34. The text is
    // too wide for it and its second line too low.
    RO_ClippedText(clipped.cr(), 40, 20, 30, 15, "Mg Mg Mg Mg Mg Mg Mg\nMg Mg Mg Mg", 0, wxALIGN_LEFT, black,
                   f)
        .draw(clipped.cr());
    Ink const cut = inkIn(clipped, 0, 0, 200, 120);
    ASSERT_FALSE(cut.empty());
    EXPECT_LE(cut.right, 69);
    EXPECT_LE(cut.bottom, 34);
    // Centred or right-aligned, a text wider than its box shows its beginning (an ID such as "V.SB.FD.I"
    // cut on both sides reads as another): the box shows what the left-aligned text shows.
    Canvas leftAligned;
    RO_ClippedText(leftAligned.cr(), 40, 20, 30, 15, "Mg Wi Mg Wi", 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL,
                   black, f)
        .draw(leftAligned.cr());
    for (long const alignment : {long(wxALIGN_CENTER_HORIZONTAL), long(wxALIGN_RIGHT)}) {
        SCOPED_TRACE(alignment);
        Canvas wide;
        RO_ClippedText(wide.cr(), 40, 20, 30, 15, "Mg Wi Mg Wi", 0, alignment | wxALIGN_CENTER_VERTICAL, black, f)
            .draw(wide.cr());
        // The pictures are compared by which pixels are inked, over the whole canvas, so a text
        // shifted by one pixel would already show up.
        int differing = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 200; ++x)
                differing += wide.white(x, y) != leftAligned.white(x, y) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
    Canvas twoLines;
    RO_ClippedText(twoLines.cr(), 40, 10, 120, 100, "Mg\nMg", 0, wxALIGN_LEFT, black, f).draw(twoLines.cr());
    Ink const both = inkIn(twoLines, 0, 0, 200, 120);
    // The second line sits one pitch below the first, so the ink reaches from the top of the first
    // to the bottom of the second, a pitch plus one text height.
    EXPECT_NEAR(pitch + mg.height, both.bottom - both.top + 1, 2);
}

TEST(RO_RegionsText, FlowsWordByWordThroughItsRegionsAndEndsWhatDoesNotFitInDots)
{
    wxFont const* const f = font(10);
    Canvas probe(400, 160);
    cairo_font_face_t* const face = orvek::cairo_font_from_wx(f);
    double const size = RenderOperation::pixelSize(f);
    auto width = [&](wxString const& text) {
        return RenderOperation::measureString(text, face, size, probe.cr()).width;
    };
    // The first region takes "alpha beta" and no more; the rest goes on to the second.
    int const first = static_cast<int>(std::ceil(width("alpha  beta"))) + 1;
    std::vector<wxRect> const regions{wxRect(10, 10, first, 20), wxRect(10, 60, 300, 20)};
    Canvas flowed(400, 160);
    RO_RegionsText(flowed.cr(), "alpha beta gamma delta", regions, 0, black, f).draw(flowed.cr());
    // Row 40 lies between the two regions, which cover rows 10 to 29 and 60 to 79, so each half of
    // the canvas shows the text of one region.
    Ink const top = inkIn(flowed, 0, 0, 400, 40);
    Ink const below = inkIn(flowed, 0, 40, 400, 160);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(below.empty()) << "gamma delta go on in the second region";
    EXPECT_GE(top.left, 10);
    EXPECT_LE(top.right, 10 + first);
    EXPECT_GE(top.top, 10);
    EXPECT_GE(below.top, 60);
    EXPECT_NEAR(width("gamma delta"), below.right - below.left + 1, 3);

    // Text that fits the first region leaves the second empty.
    Canvas short_(400, 160);
    RO_RegionsText(short_.cr(), "alpha", regions, 0, black, f).draw(short_.cr());
    EXPECT_FALSE(inkIn(short_, 0, 0, 400, 40).empty());
    EXPECT_TRUE(inkIn(short_, 0, 40, 400, 160).empty());

    // The last region ends a word that does not fit in "...", inside the region.
    int const last = static_cast<int>(std::ceil(width("alpha beta  gamm..."))) + 1;
    Canvas dotted(400, 160);
    RO_RegionsText(dotted.cr(), "alpha beta gammagammagamma delta", {wxRect(10, 10, last, 20)}, 0, black, f)
        .draw(dotted.cr());
    Ink const end = inkIn(dotted, 0, 0, 400, 160);
    ASSERT_FALSE(end.empty());
    EXPECT_LE(end.right, 10 + last);
    // Had the long word been dropped altogether, the ink would end near the width of "alpha beta".
    EXPECT_GT(end.right, 10 + width("alpha beta") + 3) << "part of the cut word and its dots are drawn";
}

TEST(TriangleMarks, PointTheirWayCentredInTheirBox)
{
    using Shape = BarDrawingInfo::EndpointInfo::VectorShape;
    BarDrawingInfo::EndpointInfo endpoint(BarDrawingInfo::EndpointInfo::EndpointType::Vector);
    endpoint.setVectorBrush(brush(wxColour(128, 128, 128)));
    endpoint.setSize(wxSize(12, 12));
    // A box of 20 at (100, 50): the mark's centre is (110, 60); its tip lies 8 from the centre, its base 4.
    for (Shape shape : {Shape::Triangle, Shape::InvertedTriangle}) {
        ASSERT_TRUE(endpoint.setVectorShape(shape));
        Canvas canvas;
        RO_ActivityEndpoint(canvas.cr(), endpoint, wxRect(100, 50, 20, 20), 120).draw(canvas.cr());
        bool const up = shape == Shape::Triangle;
        // The upright mark has its tip at 60 - 8 = 52 and its base at 60 + 4 = 64. Row 54 is thus
        // close to the tip, where columns 104 and 116 are still white, row 62 is wide enough for
        // 105 and 115, and row 66 is below the base. The inverted mark mirrors these rows about
        // 60.
        int const nearTip = up ? 54 : 66, nearBase = up ? 62 : 58, beyondBase = up ? 66 : 54;
        EXPECT_FALSE(canvas.white(110, nearTip)) << up;
        EXPECT_TRUE(canvas.white(104, nearTip)) << up;
        EXPECT_TRUE(canvas.white(116, nearTip)) << up;
        EXPECT_FALSE(canvas.white(105, nearBase)) << up;
        EXPECT_FALSE(canvas.white(115, nearBase)) << up;
        EXPECT_TRUE(canvas.white(110, beyondBase)) << up;
        EXPECT_TRUE(canvas.is(110, 60, 128, 128, 128))
            << "the face in the brush's colour " << canvas.at(110, 60);
        Ink const ink = inkIn(canvas, 0, 0, 200, 120);
        // Only the horizontal centre is compared: the tip is farther from the centre than the
        // base, so the middle of the ink lies about 2 pixels off vertically.
        EXPECT_NEAR(110, ink.centreX(), 1) << up;
    }

    // The network's milestone mark: an equilateral triangle turned by its angle about its centre.
    for (double angle : {0.0, 180.0}) {
        Canvas canvas;
        RO_Triangle(canvas.cr(), 100, 60, 13.0, angle, 0, wxTRANSPARENT_PEN, brush(black)).draw(canvas.cr());
        bool const up = angle == 0.0;
        // On the centre column exactly one of the rows 54 and 66, each six from the centre, may be
        // inked: the upper one at 0 degrees and the lower one at 180.
        EXPECT_EQ(up, !canvas.white(100, 54)) << angle;
        EXPECT_EQ(!up, !canvas.white(100, 66)) << angle;
        Ink const ink = inkIn(canvas, 0, 0, 200, 120);
        EXPECT_NEAR(100, ink.centreX(), 1) << angle;
        // The size of 13 is the length of a side, which is level at both angles and so equals the
        // width of the ink.
        EXPECT_NEAR(13, ink.right - ink.left + 1, 2) << angle;
    }
}

} // namespace
