// Decoration that a paint's clip cannot reach is skipped, and what the clip reaches is drawn as before.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
// After the manager, whose pane type it uses.
#include <wx/aui/dockart.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "view/dockmanager.h"
#include "view/paintclip.h"

namespace {

TEST(PaintClip, MeetsOnlyWhatTheClipRectanglesReach)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
    cairo_t* const cr = cairo_create(surface);
    // Two strips, as a scroll leaves invalid in a table and a chart side by side.
    cairo_rectangle(cr, 10, 10, 20, 20);
    cairo_rectangle(cr, 60, 10, 20, 20);
    cairo_clip(cr);
    PaintClip const clip(cr);
    struct Case {
        wxRect rect;
        bool meets;
    } const cases[] = {
        {{12, 12, 4, 4}, true},    // inside the first strip
        {{70, 0, 100, 100}, true}, // across the second
        {{30, 10, 30, 20}, false}, // the gap between them, edges touching both
        {{0, 30, 200, 70}, false}, // below both
        {{29, 29, 1, 1}, true},    // the last pixel of the first
        {{15, 15, 0, 0}, false},   // empty
    };
    for (Case const& c : cases)
        EXPECT_EQ(clip.meets(c.rect), c.meets)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    cairo_destroy(cr);

    // A clip cairo cannot list as rectangles, and no context at all, leave everything to draw.
    cairo_t* const rotated = cairo_create(surface);
    cairo_rotate(rotated, 0.3);
    cairo_rectangle(rotated, 10, 10, 20, 20);
    cairo_clip(rotated);
    EXPECT_TRUE(PaintClip(rotated).meets(wxRect(150, 80, 2, 2)));
    cairo_destroy(rotated);
    EXPECT_TRUE(PaintClip(nullptr).meets(wxRect(150, 80, 2, 2)));
    cairo_surface_destroy(surface);
}

// Counts the captions the manager asks for.
class CountingArt : public wxAuiDefaultDockArt {
public:
    void DrawCaption(wxDC& dc, wxWindow* window, wxString const& text, wxRect const& rect,
                     wxAuiPaneInfo& pane) override
    {
        ++captions;
        wxAuiDefaultDockArt::DrawCaption(dc, window, text, rect, pane);
    }
    int captions = 0;
};

// The manager with its render, which the frame's paint calls, in reach.
struct RenderingDockManager : DockManager {
    using DockManager::Render;
};

wxImage render(RenderingDockManager& manager, wxSize size, wxRect const* clip)
{
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (clip != nullptr)
        dc.SetClippingRegion(*clip);
    manager.Render(&dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

TEST(DockManagerRender, SkipsCaptionsOutsideTheClipAndDrawsTheSamePixelsInside)
{
    auto* const frame = new wxFrame(nullptr, wxID_ANY, "docks", wxDefaultPosition, wxSize(600, 400));
    {
        RenderingDockManager manager;
        manager.SetManagedWindow(frame);
        auto* const art = new CountingArt;
        manager.SetArtProvider(art);
        auto* const centre = new wxPanel(frame);
        manager.AddPane(centre, wxAuiPaneInfo().Name("centre").CenterPane());
        manager.AddPane(new wxPanel(frame),
                        wxAuiPaneInfo().Name("side").Caption("Side").Right().BestSize(150, 300));
        manager.AddPane(new wxPanel(frame),
                        wxAuiPaneInfo().Name("top").Caption("Top").Top().BestSize(600, 80));
        manager.Update();
        wxSize const size = frame->GetClientSize();

        art->captions = 0;
        wxImage const whole = render(manager, size, nullptr);
        EXPECT_EQ(art->captions, 2);

        // A strip inside the centre pane, as a scroll of the chart invalidates: no caption meets it.
        wxRect const strip = centre->GetRect().Deflate(4);
        ASSERT_FALSE(strip.IsEmpty());
        art->captions = 0;
        wxImage const clipped = render(manager, size, &strip);
        EXPECT_EQ(art->captions, 0);
        for (int y = strip.y; y < strip.GetBottom(); y += 3)
            for (int x = strip.x; x < strip.GetRight(); x += 3)
                ASSERT_EQ(clipped.GetRed(x, y) + 256 * clipped.GetGreen(x, y) + 65536 * clipped.GetBlue(x, y),
                          whole.GetRed(x, y) + 256 * whole.GetGreen(x, y) + 65536 * whole.GetBlue(x, y))
                    << x << "," << y;

        // A clip over the side pane's caption, just above its window, draws it, and the manager keeps all
        // its parts afterwards.
        wxAuiPaneInfo const& side = manager.GetPane("side");
        wxRect const sideTop(side.rect.x, side.rect.y - 10, side.rect.width, 8);
        art->captions = 0;
        render(manager, size, &sideTop);
        EXPECT_EQ(art->captions, 1);
        art->captions = 0;
        render(manager, size, nullptr);
        EXPECT_EQ(art->captions, 2);
        manager.UnInit();
    }
    frame->Destroy();
}

} // namespace
