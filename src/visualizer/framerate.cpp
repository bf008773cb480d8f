/*
 * Times paint passes and draws the figures as a small text box in a corner of the canvas. A pass
 * is measured from the last restart to recordFrame, which adds it to a running total but does not
 * reset the clock, so each pass needs its own restart. The text is made from these stored figures
 * whenever the box is drawn. Pen, brush and font are shared by all instances.
 */
#include "visualizer/framerate.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include "visualizer/renderoperations.h"

wxPen const* FrameRateDisplay::s_pen = nullptr;
wxBrush const* FrameRateDisplay::s_brush = nullptr;
wxFont const* FrameRateDisplay::s_font = nullptr;

FrameRateDisplay::FrameRateDisplay() : m_stopwatch(std::chrono::steady_clock::now())
{
    // Created on first construction rather than at static initialisation, because the wxWidgets
    // lists exist only once the toolkit has started. The lists own the objects, so nothing here
    // deletes them.
    if (s_pen == nullptr)
        s_pen = wxThePenList->FindOrCreatePen(wxColour(191, 191, 191, 191), 1, wxPENSTYLE_SOLID);
    if (s_brush == nullptr)
        s_brush = wxTheBrushList->FindOrCreateBrush(wxColour(255, 255, 255, 223), wxBRUSHSTYLE_SOLID);
    if (s_font == nullptr)
        s_font = wxTheFontList->FindOrCreateFont(7, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                                 false, "DejaVu Sans Mono");
}

void FrameRateDisplay::restart()
{
    m_stopwatch = std::chrono::steady_clock::now();
}

void FrameRateDisplay::recordFrame(int renderedObjects, std::uint64_t renderCapacity)
{
    m_lastFrameTime =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_stopwatch).count();
    m_totalFrameTime += m_lastFrameTime;
    ++m_frames;
    m_renderedObjects = renderedObjects;
    m_renderCapacity = renderCapacity;
}

wxString FrameRateDisplay::overlayText() const
{
    // Both divisors are raised to at least 1 to avoid dividing by zero. Two frames totalling
    // 50000000 ns average 25000000 ns, shown as 40 fps and 25 ms.
    std::int64_t const last = m_lastFrameTime > 0 ? m_lastFrameTime : 1;
    std::int64_t const mean = m_frames > 0 ? m_totalFrameTime / m_frames : 0;
    std::int64_t const average = mean > 0 ? mean : 1;
    wxString const text = wxString::Format(
        "%7d rendered objects\n%7.3f instant fps (%lld ms)\n%7.3f average fps (%lld ms)\n%7ld frames "
        "rendered\n%7d render capacity",
        m_renderedObjects, 1e9 / double(last), static_cast<long long>(m_lastFrameTime / 1000000), 1e9 / double(average),
        static_cast<long long>(average / 1000000), static_cast<long>(m_frames), static_cast<int>(m_renderCapacity));
    return text;
}

void FrameRateDisplay::renderDisplay(cairo_t* context, wxPoint const& corner) const
{
    if (m_frames == 0)
        return;
    wxString const text = overlayText();
    RO_Rectangle box(context, drect{corner.x - 160.0, corner.y - 59.0, 160, 59}, 0, s_pen, s_brush);
    box.draw(context);
    RO_ClippedText label(context, corner.x - 155.0, corner.y - 59.0, 160, 59, text, 0, wxALIGN_CENTER_VERTICAL,
                         wxColour(0, 0, 0), s_font);
    label.draw(context);
}
