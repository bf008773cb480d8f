/*
 * Checks the size, appearance and line breaking of the rectangle and the two text actors without a
 * stage: an actor is built from plain options, then painted straight into a small cairo image
 * whose pixels are read back, or asked for its metrics. Expected text sizes come from measure() at
 * run time, so they follow the font cairo finds. Many are compared for exact equality, so
 * measure() has to set up cairo just as the actors do.
 */
#include "liborvek/src/shapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace orvek;

namespace {

std::string const face = "DejaVu Sans";

ActorOptions placedAt(double x, double y, double width, double height)
{
    ActorOptions o;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    return o;
}

std::uint32_t shapePixelAt(image::Surface& surface, int px, int py)
{
    // Cairo may hold back drawing, so the surface is flushed before its memory is read. The stride
    // counts bytes: with a stride of 80, pixel (5, 2) starts at byte 2 * 80 + 5 * 4 = 180. Nothing
    // checks px and py, which must lie inside the image.
    cairo_surface_flush(surface.cairoSurface());
    unsigned char const* data = cairo_image_surface_get_data(surface.cairoSurface());
    int const stride = cairo_image_surface_get_stride(surface.cairoSurface());
    return *reinterpret_cast<std::uint32_t const*>(data + py * stride + px * 4);
}

// Ink extents of a text as cairo measures it with the actors' font set-up.
cairo_text_extents_t measure(std::string const& text, double points)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    cairo_select_font_face(context, face.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Points become pixels at 96 to the inch, so 12 points give a font size of 16.
    cairo_set_font_size(context, points * 4.0 / 3.0);
    cairo_text_extents_t extents;
    cairo_text_extents(context, text.c_str(), &extents);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return extents;
}

std::vector<std::string> lineTexts(WrappedText const& text)
{
    std::vector<std::string> result;
    for (auto const& line : text.lines())
        result.push_back(line.text);
    return result;
}

} // namespace

TEST(ShapesTest, RectangleFillsInsideAndOutlinesJustWithinItsBounds)
{
    image::Surface surface(CAIRO_FORMAT_ARGB32, 20, 20);
    auto rectangle = std::make_shared<Rectangle>(placedAt(0, 0, 10, 10));
    EXPECT_EQ(rectangle->fillColour(), rgba(1, 1, 1, 1));
    rectangle->setFillColour(rgb(0, 0, 1));
    rectangle->paint(surface);
    std::uint32_t const black = 0xff000000;
    std::uint32_t const blue = 0xff0000ff;
    // Indices 0 and 1 touch the near edge and 8 and 9 the far edge of the 10 unit box, so the
    // outline must be two pixels thick and lie wholly inside; 2 and 7 already show the fill.
    for (int i : {0, 1, 8, 9}) {
        EXPECT_EQ(shapePixelAt(surface, i, 5), black) << i;
        EXPECT_EQ(shapePixelAt(surface, 5, i), black) << i;
    }
    EXPECT_EQ(shapePixelAt(surface, 0, 0), black);
    EXPECT_EQ(shapePixelAt(surface, 9, 9), black);
    EXPECT_EQ(shapePixelAt(surface, 2, 2), blue);
    EXPECT_EQ(shapePixelAt(surface, 7, 5), blue);
    EXPECT_EQ(shapePixelAt(surface, 10, 5), 0u);
    EXPECT_EQ(shapePixelAt(surface, 5, 10), 0u);
    // The hit area includes its far edge, so (10, 10) counts although the last painted pixel is
    // (9, 9).
    EXPECT_TRUE(rectangle->hitTest(10, 10));
    EXPECT_FALSE(rectangle->hitTest(10.5, 5));
}

TEST(ShapesTest, SimpleTextIsAsLargeAsItsInkAndNeverShrinks)
{
    // Made without an owner: the first measurement must not try to announce the new size.
    SimpleText empty(placedAt(0, 0, 0, 0), "", face, 12, rgb(0, 0, 0), false);
    EXPECT_EQ(empty.minimumWidth(), 0);
    EXPECT_EQ(empty.minimumHeight(), 0);

    auto text = std::make_shared<SimpleText>(placedAt(0, 0, 0, 0), "Quorval", face, 12, rgb(0, 0, 0), false);
    cairo_text_extents_t const at12 = measure("Quorval", 12);
    EXPECT_GT(at12.width, 0);
    EXPECT_EQ(text->minimumWidth(), at12.width);
    EXPECT_EQ(text->minimumHeight(), at12.height);
    EXPECT_EQ(text->width(), at12.width);
    EXPECT_EQ(text->xAdvance(), at12.x_advance);
    EXPECT_EQ(text->yBearing(), at12.y_bearing);

    int widthChanges = 0;
    text->subscribeToWidthChange([&](Actor::Ptr const&, double) { ++widthChanges; });
    text->setFontSize(24);
    cairo_text_extents_t const at24 = measure("Quorval", 24);
    EXPECT_EQ(text->minimumWidth(), at24.width);
    EXPECT_EQ(text->height(), at24.height);
    EXPECT_EQ(widthChanges, 1);

    // The minimum follows the smaller font, but the actual width stays at its 24 point value, so
    // no second width change is announced.
    text->setFontSize(8);
    EXPECT_EQ(text->minimumWidth(), measure("Quorval", 8).width);
    EXPECT_EQ(text->width(), at24.width);
    EXPECT_EQ(widthChanges, 1);
}

TEST(ShapesTest, SimpleTextPaintsOnItsBottomEdge)
{
    image::Surface surface(CAIRO_FORMAT_ARGB32, 200, 60);
    auto text = std::make_shared<SimpleText>(placedAt(10, 10, 0, 0), "HHHH", face, 20, rgb(0, 0, 0), true);
    text->paint(surface);
    // Capitals stand on the baseline: ink just above the bottom edge, none below it.
    int const bottom = static_cast<int>(text->y() + text->height());
    int inkAbove = 0;
    int inkBelow = 0;
    for (int x = 10; x < 10 + static_cast<int>(text->width()); ++x) {
        // Alpha is the top byte of a pixel. Above the edge only fully opaque pixels count, below
        // it any trace of ink does. The rows sit 2 and 4 pixels away, clear of soft edges and the
        // truncated bottom.
        inkAbove += (shapePixelAt(surface, x, bottom - 2) >> 24) == 0xff;
        inkBelow += (shapePixelAt(surface, x, bottom + 4) >> 24) != 0;
    }
    EXPECT_GT(inkAbove, 0);
    EXPECT_EQ(inkBelow, 0);
}

TEST(ShapesTest, WrappedTextTokensAndMinimumWidth)
{
    auto text = std::make_shared<WrappedText>(placedAt(0, 0, 0, 30), "a  bb\n", face, 12, rgb(0, 0, 0));
    std::vector<std::string> tokens;
    for (auto const& token : text->tokens())
        tokens.push_back(token.text);
    // Each space is a token of its own, so two in a row have an empty word between them, and the
    // final line feed is followed by an empty word too.
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", " ", "", " ", "bb", "\n", ""}));
    cairo_text_extents_t const bb = measure("bb", 12);
    EXPECT_EQ(text->minimumWidth(), bb.x_bearing + bb.width);
    EXPECT_EQ(text->minimumHeight(), 0);
    EXPECT_EQ(text->height(), 30);

    text->setText("");
    ASSERT_EQ(text->tokens().size(), 1u);
    EXPECT_EQ(text->tokens()[0].text, "");

    text->setText("Quorval plan");
    text->setSingleLineAsNatural();
    cairo_text_extents_t const whole = measure("Quorval plan", 12);
    EXPECT_EQ(text->naturalWidth(), whole.x_bearing + whole.width + 1);
    EXPECT_EQ(text->naturalHeight(), whole.height);
}

TEST(ShapesTest, WrappedTextBreaksAtSpacesAndLineFeeds)
{
    auto text = std::make_shared<WrappedText>(placedAt(0, 0, 0, 50), "a b", face, 12, rgb(0, 0, 0));
    auto const& t = text->tokens();
    // The last word needs room only up to the right end of its ink, not its full advance. This is
    // therefore the least width that holds "a b", and the next two widths lie half a unit to
    // either side of it.
    double const fitsBoth = t[0].xAdvance + t[1].xAdvance + t[2].inkRight;

    text->setWidth(fitsBoth + 0.5);
    EXPECT_EQ(lineTexts(*text), (std::vector<std::string>{"a b"}));
    // The space fits after the first word but the second word does not: the space is trimmed.
    text->setWidth(fitsBoth - 0.5);
    EXPECT_EQ(lineTexts(*text), (std::vector<std::string>{"a", "b"}));
    // Too narrow even for the space: it is skipped before the second line.
    text->setWidth(t[0].xAdvance);
    EXPECT_EQ(lineTexts(*text), (std::vector<std::string>{"a", "b"}));

    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    text->setWidth(1000);
    // Two line feeds in a row leave an empty line between the words, a final one leaves an empty
    // line at the end, and a space just before a line feed is dropped.
    for (Case const& c : {Case{"one\n\ntwo", {"one", "", "two"}}, Case{"\nword", {"", "word"}},
                          Case{"", {""}}, Case{"end \n", {"end", ""}}}) {
        text->setText(c.text);
        EXPECT_EQ(lineTexts(*text), c.lines) << c.text;
    }
    // A word wider than the actor stands alone and is not split.
    text->setText("extraordinarily long");
    text->setWidth(5);
    EXPECT_EQ(lineTexts(*text), (std::vector<std::string>{"extraordinarily", "long"}));
}

// Centring and right alignment place a line by its width; a line whose trailing space was trimmed must
// report the width of what is drawn, not the width with the space less some other token's ink.
TEST(ShapesTest, TrimmedLineHasItsTrueWidth)
{
    auto text = std::make_shared<WrappedText>(placedAt(0, 0, 0, 50), "Wo  b", face, 12, rgb(0, 0, 0));
    auto const& t = text->tokens();
    ASSERT_EQ(t.size(), 5u); // "Wo", " ", "", " ", "b"
    // Both spaces fit but "b" misses by half a unit, so the first line has two spaces to trim.
    text->setWidth(t[0].xAdvance + 2 * t[1].xAdvance + t[4].inkRight - 0.5);
    auto const lines = text->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Wo");
    EXPECT_DOUBLE_EQ(lines[0].width, measure("Wo", 12).x_advance);
    EXPECT_DOUBLE_EQ(lines[1].width, measure("b", 12).x_advance);

    // Drawn right-aligned, the trimmed line's ink ends at the actor's right edge, not a space's width short.
    image::Surface surface(CAIRO_FORMAT_ARGB32, 200, 80);
    text->setX(20);
    text->setHorizontalAlignment(WrappedText::End);
    text->paint(surface);
    int rightmostInk = -1;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 20; ++y)
            if ((shapePixelAt(surface, x, y) >> 24) != 0)
                rightmostInk = std::max(rightmostInk, x);
    cairo_text_extents_t const wo = measure("Wo", 12);
    // The line starts one advance left of the right edge; its ink starts x_bearing further on and
    // is wo.width wide.
    double const inkEnd = text->x() + text->width() - wo.x_advance + wo.x_bearing + wo.width;
    EXPECT_NEAR(rightmostInk, inkEnd, 1.5);
}
