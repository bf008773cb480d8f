/*
 * Turns the clip of a cairo context into whole-pixel rectangles once, at construction, and
 * afterwards tests other rectangles against that copy. Where no rectangle list can be had, the
 * object keeps its initial state and answers yes.
 */
#include "view/paintclip.h"

#include <cmath>

#include <cairo.h>
#include <wx/dc.h>
#include <wx/graphics.h>

PaintClip::PaintClip(cairo_t* context)
{
    if (context == nullptr)
        return;
    cairo_rectangle_list_t* const list = cairo_copy_clip_rectangle_list(context);
    if (list->status == CAIRO_STATUS_SUCCESS) {
        // Cleared once the list has been read: an empty list then leaves m_rects empty, and meets
        // answers false.
        m_everything = false;
        m_rects.reserve(static_cast<std::size_t>(list->num_rectangles));
        for (int i = 0; i < list->num_rectangles; ++i) {
            cairo_rectangle_t const& r = list->rectangles[i];
            // Outward to whole pixels, so that a clip edge within a pixel still meets that pixel.
            int const left = static_cast<int>(std::floor(r.x));
            int const top = static_cast<int>(std::floor(r.y));
            int const right = static_cast<int>(std::ceil(r.x + r.width));
            int const bottom = static_cast<int>(std::ceil(r.y + r.height));
            // With x 10.4 and width 5.2, left is 10 and right 16, so the rectangle is 6 wide.
            if (right > left && bottom > top)
                m_rects.emplace_back(left, top, right - left, bottom - top);
        }
    }
    // A list that reports an error has to be destroyed too.
    cairo_rectangle_list_destroy(list);
}

PaintClip PaintClip::of(wxDC& dc)
{
    wxGraphicsContext* const context = dc.GetGraphicsContext();
    if (context == nullptr || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return PaintClip(nullptr);
    return PaintClip(static_cast<cairo_t*>(context->GetNativeContext()));
}

bool PaintClip::meets(wxRect const& rect) const
{
    if (m_everything)
        return true;
    if (rect.IsEmpty())
        return false;
    for (wxRect const& clip : m_rects)
        if (clip.Intersects(rect))
            return true;
    return false;
}
