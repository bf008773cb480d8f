#pragma once

// A window's pixels as the X server holds them, for tests that prove what the user sees.

#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/window.h>

// An RGB24 image of the window's client area that the caller destroys; null when the window shows nothing.
inline cairo_surface_t* grab_window(wxWindow* window)
{
    GdkWindow* const drawing = window->GTKGetDrawingWindow();
    wxSize const size = window->GetClientSize();
    if (drawing == nullptr || size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return nullptr;
    GdkPixbuf* const pixels = gdk_pixbuf_get_from_window(drawing, 0, 0, size.GetWidth(), size.GetHeight());
    if (pixels == nullptr)
        return nullptr;
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.GetWidth(), size.GetHeight());
    cairo_t* const context = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(context, pixels, 0, 0);
    cairo_paint(context);
    cairo_destroy(context);
    g_object_unref(pixels);
    cairo_surface_flush(surface);
    return surface;
}
