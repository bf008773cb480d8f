// A stage living in a toolkit window: the client area is its device, damage becomes a refresh of the window
// area covering it, the window's mouse and size events drive the stage, and a timer drives its tweens.
#pragma once

#include "liborvek/src/stage.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxSizeEvent;
class wxWindow;
class wxWindowDestroyEvent;

namespace orvek {

class wxOrvekStage;

// Ticks its stage's tweens every 10 ms.
class wxTweenTimer : public wxTimer {
public:
    explicit wxTweenTimer(wxOrvekStage* stage) : m_stage(stage) {}
    void Notify() override;

private:
    wxOrvekStage* m_stage;
};

class wxOrvekStage : public wxEvtHandler, public Stage {
public:
    // Seconds of some monotonic clock; the unit of tween delays and durations.
    using Clock = std::function<double()>;

    explicit wxOrvekStage(rgba_t const& background);
    ~wxOrvekStage() override;

    // Moves the stage's event handlers to the window; null detaches it from every window.
    void setWindow(wxWindow* window);
    wxWindow* window() const { return m_window; }

    double deviceWidth() const override;
    double deviceHeight() const override;
    void damage(double x, double y, double width, double height) override;
    void captureMouse() override;
    void releaseMouse() override;
    void activateTweening() override;
    void deactivateTweening() override;

    void handleTweenTimer(double now);
    // The tween timer reads this clock (a steady clock by default); tests put their own in.
    void setClock(Clock clock);
    double now() const { return m_clock(); }
    wxTimer const* tweenTimer() const { return m_timer.get(); }

private:
    friend class wxTweenTimer;

    void bindTo(wxWindow* window);
    void unbindFrom(wxWindow* window);
    void handleWxMouseDown(wxMouseEvent& event);
    void handleWxMouseRelease(wxMouseEvent& event);
    void handleWxMouseMotion(wxMouseEvent& event);
    void handleWxMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void handleWxMouseLeaveWindow(wxMouseEvent& event);
    void handleWxSizeChange(wxSizeEvent& event);
    void handleWxWindowDestroy(wxWindowDestroyEvent& event);
    // Refreshes the device area of a stage rectangle, widened by a pixel; false when it misses the client
    // area.
    bool refreshStageRectangle(double x, double y, double width, double height);
    void notifyTimer();

    wxWindow* m_window = nullptr;
    std::unique_ptr<wxTweenTimer> m_timer;
    // A timer stopped from inside its own notification is deleted later, once the notification has returned.
    std::unique_ptr<wxTweenTimer> m_retiredTimer;
    bool m_notifying = false;
    Clock m_clock;
};

} // namespace orvek
