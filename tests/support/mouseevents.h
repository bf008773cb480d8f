/*
 * Builds wxMouseEvent objects by hand, so that a test can feed a window a gesture without a real
 * pointer. The public helpers all go through event, which sets the position and the modifier keys;
 * press and drag then add the flag of the held button. Nothing is remembered between calls, so the
 * steps of one gesture must be given the same button and modifiers each time.
 */
#pragma once

// Mouse events as the toolkit delivers them: a press, a drag with the button held, a release, with the
// modifier keys of the gesture.

#include <wx/event.h>

namespace mouse {

// Bit flags held in a plain int: Control | Shift is 3 and sets both key flags in event.
enum Modifier : int { None = 0, Control = 1, Shift = 2 };
enum class Button { Left, Middle, Right };

inline wxMouseEvent event(wxEventType type, int x, int y, int modifiers = None)
{
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.m_controlDown = (modifiers & Control) != 0;
    e.m_shiftDown = (modifiers & Shift) != 0;
    return e;
}

inline wxMouseEvent press(int x, int y, int modifiers = None, Button button = Button::Left)
{
    wxEventType const type = button == Button::Left     ? wxEVT_LEFT_DOWN
                             : button == Button::Middle ? wxEVT_MIDDLE_DOWN
                                                        : wxEVT_RIGHT_DOWN;
    wxMouseEvent e = event(type, x, y, modifiers);
    e.m_leftDown = button == Button::Left;
    e.m_middleDown = button == Button::Middle;
    e.m_rightDown = button == Button::Right;
    return e;
}

inline wxMouseEvent drag(int x, int y, int modifiers = None, Button button = Button::Left)
{
    wxMouseEvent e = event(wxEVT_MOTION, x, y, modifiers);
    e.m_leftDown = button == Button::Left;
    e.m_middleDown = button == Button::Middle;
    e.m_rightDown = button == Button::Right;
    return e;
}

// Sets no button flag, since the button is already up when its release arrives; only the event
// type tells which button it was.
inline wxMouseEvent release(int x, int y, int modifiers = None, Button button = Button::Left)
{
    wxEventType const type = button == Button::Left     ? wxEVT_LEFT_UP
                             : button == Button::Middle ? wxEVT_MIDDLE_UP
                                                        : wxEVT_RIGHT_UP;
    return event(type, x, y, modifiers);
}

inline wxMouseEvent move(int x, int y, int modifiers = None)
{
    return event(wxEVT_MOTION, x, y, modifiers);
}

} // namespace mouse
