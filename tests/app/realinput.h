#pragma once

// Input as a user gives it: key presses and mouse clicks through the display server, so that the toolkit's
// own widgets (text entries, check boxes, buttons) handle them exactly as they handle a person's.

#include <functional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxPropertyGrid;
class wxWindow;

namespace realinput {

// Lets the toolkit run for a while (20 turns of 10 ms by default), whatever comes.
void settle(int turns = 20);
// Waits until the toolkit has handled every event the display has sent so far, and what those events started:
// nothing left waiting for a frame's time. Each press, click and text typed below ends with it.
void handled();
// Lets the toolkit handle what the display sends until `done` holds, for about three seconds at most;
// whether it came to hold.
bool settleUntil(std::function<bool()> const& done, int turnsAtMost = 300);
// Shows and raises the window's top-level window and gives it the keyboard: no window manager runs on the
// test display, so the window takes the focus itself.
void focusTopLevel(wxWindow* window);
// A left click in the middle of the window (a second one makes it a double click).
void click(wxWindow* window, bool doubleClick = false);
// A left click in the middle of that pixel of the screen, as the user clicks.
void clickAt(wxPoint const& at);
// A double click on that pixel of the screen. It comes after a pause as long as the toolkit takes two clicks
// for a double click, as a hand pauses between two double clicks: clicks following others at once would be
// the toolkit's triple click.
void doubleClickAt(wxPoint const& at);
// A drag with the left button held, from one pixel of the screen to another, through the point halfway.
void drag(wxPoint const& from, wxPoint const& to);
// Turns the mouse wheel over that point of the screen, towards the bottom for positive notches and towards the
// top for negative ones, one notch at a time as the display server sends them.
void wheel(wxPoint const& at, int notches);
// A left click on the value of the grid's row of that label, where the user sees it; false when the grid has
// no such row.
bool clickGridValue(wxPropertyGrid* grid, wxString const& label);
// A left click on the tab of the main window that shows the page holding the window (a project's frame);
// false when the window is on no tab.
bool clickTab(wxWindow* window);
// Whether the keyboard focus is in the window or in one of its children.
bool keyboardIn(wxWindow const* window);
// Gives the window the keyboard focus and waits until the toolkit reports it there.
bool focus(wxWindow* window);
// Types the text one key at a time.
void type(wxString const& text);
// One key press, by its key code (WXK_TAB, WXK_BACK, ' ' ...), with the modifier keys held (wxMOD_CONTROL ...).
void press(int key, int modifiers = 0);
// Waits, in a call after the one under way, for the next modal dialog to stand on the screen and closes it
// with Escape; what went wrong (no dialog came, Escape did not close it) is told to `wrong`. The caller then
// opens the dialog.
void escapeTheNextDialog(std::function<void(std::string const&)> wrong);

} // namespace realinput
