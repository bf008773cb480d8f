#pragma once

// The frame-rate overlay a chart canvas or the activity table can show for diagnosis: how long the last
// paint pass took, the average, the number of passes, what the last queue drew and the pools' capacity.

#include <chrono>
#include <cstdint>

#include <cairo.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxBrush;
class wxFont;
class wxPen;

class FrameRateDisplay {
public:
    FrameRateDisplay();

    // Around each paint pass: restart before queueing, record after the queue is drawn.
    void restart();
    void recordFrame(int renderedObjects, std::uint64_t renderCapacity);
    // The overlay with its bottom-right corner at the corner; nothing before the first recorded frame.
    void renderDisplay(cairo_t* context, wxPoint const& corner) const;
    // The overlay's five lines: objects drawn, instant and average rate, frames, pool capacity.
    wxString overlayText() const;

    std::int64_t lastFrameTime() const { return m_lastFrameTime; }
    std::int64_t frames() const { return m_frames; }

    static wxPen const* s_pen;
    static wxBrush const* s_brush;
    static wxFont const* s_font;

private:
    std::chrono::steady_clock::time_point m_stopwatch;
    std::int64_t m_lastFrameTime = 0;
    std::int64_t m_totalFrameTime = 0;
    std::int64_t m_frames = 0;
    int m_renderedObjects = -1;
    std::uint64_t m_renderCapacity = 0;
};
