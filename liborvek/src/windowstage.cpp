/*
 * Connects a stage to a toolkit window in both directions. Mouse and size events bound by
 * setWindow go into the stage's own processing, and damage travels back as refreshes of the
 * window, after scroll and scale have been applied. Tweens run on a timer that activateTweening
 * starts and deactivateTweening stops; each tick hands the clock's reading to the tweeners.
 * Without a window the device size reads as zero, and damage and mouse capture do nothing.
 */
#include "liborvek/src/windowstage.h"

#include <wx/window.h>

#include <chrono>
#include <cmath>

namespace orvek {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

wxOrvekStage::wxOrvekStage(rgba_t const& background) : Stage(background), m_clock(steadySeconds) {}

wxOrvekStage::~wxOrvekStage()
{
    m_timer.reset();
    m_retiredTimer.reset();
    setWindow(nullptr);
}

void wxOrvekStage::bindTo(wxWindow* window)
{
    window->Bind(wxEVT_LEFT_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Bind(wxEVT_MIDDLE_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Bind(wxEVT_RIGHT_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Bind(wxEVT_LEFT_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Bind(wxEVT_MIDDLE_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Bind(wxEVT_RIGHT_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Bind(wxEVT_MOTION, &wxOrvekStage::handleWxMouseMotion, this);
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxOrvekStage::handleWxMouseCaptureLost, this);
    window->Bind(wxEVT_LEAVE_WINDOW, &wxOrvekStage::handleWxMouseLeaveWindow, this);
    window->Bind(wxEVT_SIZE, &wxOrvekStage::handleWxSizeChange, this);
    window->Bind(wxEVT_DESTROY, &wxOrvekStage::handleWxWindowDestroy, this);
}

// Has to mirror bindTo entry for entry: Unbind finds a handler only by the same event type, method
// and object.
void wxOrvekStage::unbindFrom(wxWindow* window)
{
    window->Unbind(wxEVT_LEFT_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Unbind(wxEVT_MIDDLE_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Unbind(wxEVT_RIGHT_DOWN, &wxOrvekStage::handleWxMouseDown, this);
    window->Unbind(wxEVT_LEFT_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Unbind(wxEVT_MIDDLE_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Unbind(wxEVT_RIGHT_UP, &wxOrvekStage::handleWxMouseRelease, this);
    window->Unbind(wxEVT_MOTION, &wxOrvekStage::handleWxMouseMotion, this);
    window->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &wxOrvekStage::handleWxMouseCaptureLost, this);
    window->Unbind(wxEVT_LEAVE_WINDOW, &wxOrvekStage::handleWxMouseLeaveWindow, this);
    window->Unbind(wxEVT_SIZE, &wxOrvekStage::handleWxSizeChange, this);
    window->Unbind(wxEVT_DESTROY, &wxOrvekStage::handleWxWindowDestroy, this);
}

void wxOrvekStage::setWindow(wxWindow* window)
{
    if (m_window)
        unbindFrom(m_window);
    // Forgotten on detaching as well: nothing may reach a window the stage no longer listens to.
    m_window = window;
    if (window)
        bindTo(window);
}

double wxOrvekStage::deviceWidth() const
{
    return m_window ? m_window->GetClientSize().GetWidth() : 0.0;
}

double wxOrvekStage::deviceHeight() const
{
    return m_window ? m_window->GetClientSize().GetHeight() : 0.0;
}

// With no scroll and a scale of 1.5, x = 10.5 and width = 20 map to 15.75..45.75, which is rounded
// outwards and widened to 14..47, a refresh 33 pixels wide.
bool wxOrvekStage::refreshStageRectangle(double x, double y, double width, double height)
{
    double const left = std::floor((x - scrollX()) * scaleX()) - 1;
    double const right = std::ceil((x + width - scrollX()) * scaleX()) + 1;
    double const top = std::floor((y - scrollY()) * scaleY()) - 1;
    double const bottom = std::ceil((y + height - scrollY()) * scaleY()) + 1;
    // The negated form also rejects NaN coordinates, for which these comparisons are false, before
    // the casts to int.
    if (!m_window || !(right > 0 && left < deviceWidth() && bottom > 0 && top < deviceHeight()))
        return false;
    wxRect const area(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top));
    m_window->Refresh(true, &area);
    countDamageRequest();
    return true;
}

// The request count is 1 right after the first refresh that reached the window. The overlay goes
// through refreshStageRectangle rather than back through damage, which avoids recursion, and later
// areas of the frame find a count above 1.
void wxOrvekStage::damage(double x, double y, double width, double height)
{
    if (!refreshStageRectangle(x, y, width, height))
        return;
    // The overlay reports on every frame, so it is repainted with the first area of each frame.
    if (Actor* overlay = statusOverlayActor(); overlay && damageRequests() == 1)
        refreshStageRectangle(overlay->x(), overlay->y(), overlay->width(), overlay->height());
}

void wxOrvekStage::captureMouse()
{
    if (m_window)
        m_window->CaptureMouse();
}

void wxOrvekStage::releaseMouse()
{
    // Once the capture has been lost the window no longer holds it, and wxWidgets asserts on
    // releasing a capture that is not held.
    if (m_window && m_window->HasCapture())
        m_window->ReleaseMouse();
}

void wxOrvekStage::activateTweening()
{
    if (m_timer)
        return;
    m_timer = std::make_unique<wxTweenTimer>(this);
    m_timer->Start(10, wxTIMER_CONTINUOUS);
}

void wxOrvekStage::deactivateTweening()
{
    if (!m_timer)
        return;
    m_timer->Stop();
    if (m_notifying)
        m_retiredTimer = std::move(m_timer);
    else
        m_timer.reset();
}

void wxOrvekStage::handleTweenTimer(double now)
{
    processTweeners(now);
}

void wxOrvekStage::setClock(Clock clock)
{
    // An empty function restores the steady clock, because now() calls m_clock without testing it.
    m_clock = clock ? std::move(clock) : Clock(steadySeconds);
}

void wxOrvekStage::notifyTimer()
{
    m_retiredTimer.reset();
    m_notifying = true;
    // The flag has to be cleared on an exception too; left set, a later deactivateTweening outside
    // a tick would keep the stopped timer instead of deleting it.
    try {
        handleTweenTimer(now());
    } catch (...) {
        m_notifying = false;
        throw;
    }
    m_notifying = false;
}

void wxTweenTimer::Notify()
{
    m_stage->notifyTimer();
}

// Skip leaves the event to the window's default handling, which on a button press includes taking
// the focus.
void wxOrvekStage::handleWxMouseDown(wxMouseEvent& event)
{
    processButtonPress(event.GetX(), event.GetY(), 0);
    event.Skip();
}

void wxOrvekStage::handleWxMouseRelease(wxMouseEvent& event)
{
    processButtonRelease(event.GetX(), event.GetY(), 0);
    event.Skip();
}

void wxOrvekStage::handleWxMouseMotion(wxMouseEvent& event)
{
    processMotion(event.GetX(), event.GetY());
    event.Skip();
}

void wxOrvekStage::handleWxMouseLeaveWindow(wxMouseEvent& event)
{
    processMotion(event.GetX(), event.GetY());
    event.Skip();
}

// Not skipped, so the event counts as handled; wxWidgets asserts when a window that captured the
// mouse leaves the loss unhandled.
void wxOrvekStage::handleWxMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    processMouseCaptureLost();
}

void wxOrvekStage::handleWxSizeChange(wxSizeEvent& event)
{
    layoutChildren();
    event.Skip();
}

// Destroy events also travel up from child windows, so the object is compared first: a dying child
// must not detach the stage from its window.
void wxOrvekStage::handleWxWindowDestroy(wxWindowDestroyEvent& event)
{
    // A window destroyed before the stage must not be unbound from or read afterwards.
    if (event.GetEventObject() == m_window)
        m_window = nullptr;
    event.Skip();
}

} // namespace orvek
