#pragma once

// The image a chart window paints into before the finished picture goes to the screen in one copy. It only
// grows: a window made smaller keeps its larger image, one made wider or taller than ever gets a new one.

#include <cairo.h>

#include "layout/geometry.h"

class wxDC;
struct PaintData;

class OffscreenBuffer {
public:
    OffscreenBuffer() = default;
    ~OffscreenBuffer();
    OffscreenBuffer(OffscreenBuffer const&) = delete;
    OffscreenBuffer& operator=(OffscreenBuffer const&) = delete;

    // A context on an image of at least width x height, painted white; the caller destroys it.
    cairo_t* begin(int width, int height);
    // A context on the image as it stands; the caller destroys it.
    cairo_t* resume() const;
    // Moves the top rows rows of the image up by dy (down when negative), as the window's content moves when it
    // scrolls down by dy pixels; the rows that move in keep what was there before.
    void shiftRows(int dy, int rows);
    // Copies the image onto the window's paint context, replacing what was there.
    void present(wxDC& dc, int width, int height) const;
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    cairo_surface_t* m_surface = nullptr;
    int m_width = -1;
    int m_height = -1;
};

// Sets a context up for one paint pass of a window drawing in user units: scaled by the zoom and the
// resolution factors, translated so that the device offset (the window's scroll position in pixels) moves
// the drawing, and clipped to the window's area. The context state stays saved for the caller to restore.
PaintData prepare_paint(cairo_t* context, double zoom, double resolutionX, double resolutionY, dpoint offset,
                        int width, int height);

// Queues a whole paint on a one-pixel context (queue prepares the paint, leaving its state saved) and draws it
// with a clip that shows nothing: what the paint gathers on the way (the mouse regions) is all that is wanted.
template <class Queue, class Draw>
void paint_unseen(Queue queue, Draw draw)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* const context = cairo_create(surface);
    queue(context);
    cairo_reset_clip(context);
    cairo_rectangle(context, 0, 0, 0, 0);
    cairo_clip(context);
    draw(context);
    cairo_restore(context);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}
