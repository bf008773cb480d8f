/*
 * Checks the colour helpers, relative depth positions, the font face cache and the cairo surfaces
 * that actors are painted on. The surface tests draw through a surface inside an inner scope, let
 * it be destroyed, and then look at what is left in the image, the bitmap or the file. That order
 * matters, because the results are read once the surface has let go of its target. Pixels are
 * compared as whole 32-bit values through one helper.
 */
#include "liborvek/src/surface.h"

#include "liborvek/src/actor.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/image.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

using orvek::rgba_t;

void expectColour(rgba_t const& actual, rgba_t const& expected)
{
    EXPECT_DOUBLE_EQ(actual.r, expected.r);
    EXPECT_DOUBLE_EQ(actual.g, expected.g);
    EXPECT_DOUBLE_EQ(actual.b, expected.b);
    EXPECT_DOUBLE_EQ(actual.a, expected.a);
}

// A byte b becomes (b + 1) / 256, so 0xff gives exactly 1 and 0x80 gives 129 / 256 = 0.50390625.
// Black therefore comes out as 1 / 256 and not as 0. These fractions are exact in binary, which is
// why exact expectations work.
TEST(Colour, HexReadsBytesAsOneMoreOver256)
{
    struct Case {
        char const* text;
        rgba_t expected;
    } const cases[] = {
        {"#FFFFFF", {1, 1, 1, 1}},
        {"#ffffff", {1, 1, 1, 1}},
        {"#000000", {0.00390625, 0.00390625, 0.00390625, 1}},
        {"#ff8000", {1, 0.50390625, 0.00390625, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        expectColour(orvek::hex(c.text), c.expected);
    }
}

TEST(Colour, HexRefusesAnythingButHashAndSixDigits)
{
    // In order: too short, no hash, one digit too many, a leading blank, letters that are not hex
    // digits, and nothing at all.
    for (char const* text : {"#fff", "ffffff", "#fffffff", " #ffffff", "#gggggg", ""}) {
        SCOPED_TRACE(text);
        try {
            orvek::hex(text);
            ADD_FAILURE() << "no exception";
        } catch (std::runtime_error const& error) {
            EXPECT_STREQ(error.what(), "invalid color hex string: must be in the form of #ffffff");
        }
    }
}

TEST(Colour, HslAndHsla)
{
    expectColour(orvek::hsl(0, 0, 0.3), {0.3, 0.3, 0.3, 1});
    expectColour(orvek::hsl(0, 1, 0.5), {1, 0, 0, 1});
    rgba_t const green = orvek::hsl(1.0 / 3.0, 1, 0.5);
    // 1.0 / 3.0 is not exact in binary, so the channels may miss 0 and 1 by a rounding error.
    EXPECT_NEAR(green.r, 0, 1e-12);
    EXPECT_NEAR(green.g, 1, 1e-12);
    EXPECT_NEAR(green.b, 0, 1e-12);
    expectColour(orvek::hsla(0, 1, 0.5, 0.25), {1, 0, 0, 0.25});
    expectColour(orvek::rgb(0.1, 0.2, 0.3), {0.1, 0.2, 0.3, 1});
    expectColour(orvek::rgba(0.1, 0.2, 0.3, 0.4), {0.1, 0.2, 0.3, 0.4});
}

TEST(Colour, BrightenAndDarkenClampAndKeepAlpha)
{
    rgba_t const colour{0.8, 0.2, 0.2, 0.5};
    // Red would reach 1.3 and is held at 1; the other channels go from 0.2 to 0.7. Darkening by
    // the same amount would take them to -0.3, which is held at 0. Alpha stays 0.5 in both.
    expectColour(colour.brighten(0.5), {1, 0.7, 0.7, 0.5});
    expectColour(colour.darken(0.5), {0.3, 0, 0, 0.5});
    // A negative amount goes the other way but keeps its own clamp only.
    expectColour(colour.darken(-0.5), {1.3, 0.7, 0.7, 0.5});
    expectColour(colour, {0.8, 0.2, 0.2, 0.5});
}

class Plain : public orvek::Actor {
public:
    using Actor::Actor;
    int fixedPaint(orvek::SurfaceBase&) override { return 1; }
    bool fixedHitTest(double, double) override { return false; }
};

TEST(DepthPosition, RelativePositionsResolveThroughTheirReference)
{
    orvek::ActorOptions options;
    options.z = 5;
    auto base = std::make_shared<Plain>(options);
    orvek::zpos_t const above(base, 1);
    EXPECT_EQ(above.num(), 6);

    // middle takes its depth from above, which refers to base: 5 + 1 = 6. A position 2 over middle
    // then resolves through both steps to 8.
    options.z = above;
    auto middle = std::make_shared<Plain>(options);
    EXPECT_EQ(orvek::zpos_t(middle, 2).num(), 8);
    EXPECT_EQ(orvek::zpos_t(-3).num(), -3);

    // Positions refer to their actor weakly, so dropping this last owner breaks the chain. A
    // position over middle fails as well, although middle is still alive, because its own depth
    // leads to base.
    base.reset();
    EXPECT_THROW(above.num(), std::bad_weak_ptr);
    EXPECT_THROW(orvek::zpos_t(middle, 2).num(), std::bad_weak_ptr);
}

TEST(FontFaces, EqualFontsShareOneFaceWhateverTheirAddress)
{
    wxFont const sans(wxFontInfo(10).FaceName("Liberation Sans"));
    // Only the size differs from sans, and the size is no part of the face, so both share one.
    // Weight is part of it, so the bold font below gets another.
    wxFont const sameAgain(wxFontInfo(14).FaceName("Liberation Sans"));
    wxFont const bold(wxFontInfo(10).FaceName("Liberation Sans").Bold());
    cairo_font_face_t* const face = orvek::cairo_font_from_wx(&sans);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(cairo_font_face_status(face), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(orvek::cairo_font_from_wx(&sans), face);
    EXPECT_EQ(orvek::cairo_font_from_wx(&sameAgain), face);
    EXPECT_NE(orvek::cairo_font_from_wx(&bold), face);

    // A font made at the address of a destroyed one gets its own face, not the old one's.
    auto* first = new wxFont(wxFontInfo(10).FaceName("DejaVu Serif"));
    cairo_font_face_t* const serif = orvek::cairo_font_from_wx(first);
    delete first;
    // Whether the allocator hands out the old address again is up to it; the check below holds in
    // either case.
    auto* second = new wxFont(wxFontInfo(10).FaceName("DejaVu Sans Mono"));
    EXPECT_NE(orvek::cairo_font_from_wx(second), serif);
    delete second;

    EXPECT_THROW(orvek::cairo_font_from_wx(nullptr), std::invalid_argument);
    wxFont const invalid;
    EXPECT_THROW(orvek::cairo_font_from_wx(&invalid), std::invalid_argument);
}

std::uint32_t pixel(cairo_surface_t* image, int x, int y)
{
    // Cairo may hold back drawing until the surface is flushed, so this comes before reading the
    // memory. The stride counts bytes, so the row offset is added to the byte pointer before the
    // cast, and x then counts whole pixels. ARGB32 reads as 0xAARRGGBB, so opaque red is
    // 0xffff0000.
    cairo_surface_flush(image);
    unsigned char const* data = cairo_image_surface_get_data(image);
    int const stride = cairo_image_surface_get_stride(image);
    return reinterpret_cast<std::uint32_t const*>(data + y * stride)[x];
}

TEST(Surfaces, SubSurfaceDrawsInsideItsRectangleOnly)
{
    orvek::image::Surface page(CAIRO_FORMAT_ARGB32, 40, 40);
    EXPECT_EQ(page.dpiX(), 72.0);
    EXPECT_EQ(page.width(), 40.0);
    {
        // The size is cut to whole units, 10.7 by 20.2 becoming 10 by 20, so columns 10 to 19 and
        // rows 5 to 24 get painted. The checks after the scope take the first and the last painted
        // pixel, and points beyond each of the four sides.
        orvek::SubSurface part(page.cairoSurface(), 10, 5, 10.7, 20.2, 300, 600);
        EXPECT_EQ(part.width(), 10.0);
        EXPECT_EQ(part.height(), 20.0);
        EXPECT_EQ(part.dpiX(), 300.0);
        EXPECT_EQ(part.dpiY(), 600.0);
        cairo_set_source_rgb(part.context(), 1, 0, 0);
        cairo_paint(part.context()); // would cover the whole page without the rectangle
    }
    EXPECT_EQ(pixel(page.cairoSurface(), 10, 5), 0xffff0000u);
    EXPECT_EQ(pixel(page.cairoSurface(), 19, 24), 0xffff0000u);
    EXPECT_EQ(pixel(page.cairoSurface(), 9, 5), 0u);
    EXPECT_EQ(pixel(page.cairoSurface(), 10, 4), 0u);
    EXPECT_EQ(pixel(page.cairoSurface(), 21, 10), 0u);
    EXPECT_EQ(pixel(page.cairoSurface(), 15, 26), 0u);
}

TEST(Surfaces, BorrowedContextKeepsItsTransformationAndClip)
{
    orvek::image::Surface window(CAIRO_FORMAT_ARGB32, 30, 30);
    cairo_t* const gtkContext = cairo_create(window.cairoSurface());
    // With the origin moved to (10, 10), the 5 by 5 clip covers device pixels 10 to 14 both ways.
    // A surface that reset either the translation or the clip would colour pixel (9, 9) or (15,
    // 15).
    cairo_translate(gtkContext, 10, 10);
    cairo_rectangle(gtkContext, 0, 0, 5, 5);
    cairo_clip(gtkContext);
    {
        orvek::gtk::Surface surface(gtkContext, 5, 5);
        EXPECT_EQ(surface.context(), gtkContext);
        EXPECT_EQ(surface.dpiX(), 96.0);
        EXPECT_EQ(surface.dpiY(), 96.0);
        cairo_set_source_rgb(surface.context(), 0, 0, 1);
        cairo_paint(surface.context());
    }
    // The context outlives the surface that borrowed it.
    EXPECT_EQ(cairo_status(gtkContext), CAIRO_STATUS_SUCCESS);
    cairo_destroy(gtkContext);
    EXPECT_EQ(pixel(window.cairoSurface(), 10, 10), 0xff0000ffu);
    EXPECT_EQ(pixel(window.cairoSurface(), 14, 14), 0xff0000ffu);
    EXPECT_EQ(pixel(window.cairoSurface(), 9, 9), 0u);
    EXPECT_EQ(pixel(window.cairoSurface(), 15, 15), 0u);
}

TEST(Surfaces, DeviceContextSurfaceDrawsIntoTheDc)
{
    wxBitmap bitmap(20, 20, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // Declared after dc, so it is destroyed first and finishes its drawing while the device
        // context still exists. Both are gone before the bitmap is converted, since a bitmap
        // should not be read while it is selected into a memory DC.
        orvek::gtk::Surface surface(dc, 20, 20);
        cairo_set_source_rgb(surface.context(), 1, 0, 0);
        cairo_rectangle(surface.context(), 0, 0, 10, 20);
        cairo_fill(surface.context());
    }
    wxImage const image = bitmap.ConvertToImage();
    EXPECT_EQ(image.GetRed(2, 2), 255);
    EXPECT_EQ(image.GetGreen(2, 2), 0);
    // Column 15 lies outside the red half, so the white background keeps its green at 255.
    EXPECT_EQ(image.GetGreen(15, 2), 255);
}

TEST(Surfaces, PdfSurfaceWritesItsFile)
{
    std::string const path = wxFileName::CreateTempFileName("orvek").utf8_string();
    {
        // The file is complete only once the surface is destroyed, hence the scope. The size is
        // cut to whole points, 100.6 to 100 and 50.2 to 50.
        orvek::pdf::Surface surface(path, 100.6, 50.2);
        EXPECT_EQ(surface.width(), 100.0);
        EXPECT_EQ(surface.height(), 50.0);
        EXPECT_EQ(surface.dpiX(), 72.0);
        cairo_rectangle(surface.context(), 10, 10, 20, 20);
        cairo_fill(surface.context());
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // One byte more than is read, all zero, so the four bytes form a terminated string for the
    // comparison.
    char head[5] = {};
    EXPECT_EQ(std::fread(head, 1, 4, file), 4u);
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_STREQ(head, "%PDF");
}

} // namespace
