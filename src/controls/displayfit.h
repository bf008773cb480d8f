#pragma once

// Every dialog of the program fits the display it opens on. As a dialog first shows, it is widened to the
// width its title needs in the title bar (as far as the display allows); a dialog larger than the display's
// work area (less the title bar) gets its content in a scrolled area with its buttons below it, and it is
// moved (and, when it must, shrunk) so that all of it lies on the display.

class wxDialog;
class wxRect;
class wxSize;
class wxTopLevelWindow;
class wxWindow;

// Installs the fitting for every dialog shown from now on.
void installDialogFitting();

// The work area of the display a window opens on: the display `over` is on, when it is given and on one; else
// the one the window is on; else its parent's; else the first display.
wxRect workAreaOf(wxWindow const* window, wxWindow const* over = nullptr);

// The height the window manager's title bar adds above a top-level window's own size, which every window that
// fits itself to its display leaves free.
int titleBarAllowance(wxWindow const* window);

// The size a top-level window may take on its display: the work area less the title bar.
wxSize roomOf(wxWindow const* window, wxWindow const* over = nullptr);

// Moves and, when it must, shrinks the top-level window so that all of it lies in the work area of its display,
// no larger than its room: where it did not lie there, centred over `over` (when all of that lies in the work
// area) or on the work area.
void keepOnDisplay(wxTopLevelWindow* window, wxWindow const* over);

// Gives a top-level window the size it asks for as far as the room of its display allows, centred on the work
// area.
void openOnDisplay(wxTopLevelWindow* window, wxSize const& wanted);

// A control that shows more of its content the larger it is (a list, a text of many lines) gives up width and
// height on a display too small for the dialog, down to `least` (a side of -1 keeps its measure), so that the
// dialog's other controls stay on the display: the dialog, fitted to its sizer once more, keeps the size it
// had as far as the display's room allows, centred as before. Called once the dialog has been fitted to its
// sizer.
void shrinkOnSmallDisplays(wxDialog* dialog, wxWindow* control, wxSize const& least);

// Centres the top-level window on the top-level window that `over` belongs to (the window the user sees it
// open from), then keeps it on the display as keepOnDisplay does.
void centreOnOwner(wxTopLevelWindow* window, wxWindow* over);

// A top-level window opened from another opens centred on it and in front with the keyboard: each time it is
// shown, once it is on the screen, it is centred on its owner again (a window manager maps a new window in its
// own time and places it by its own policy), raised, and gives the keyboard to `keyboard` (when given).
void openCentredWithKeyboard(wxTopLevelWindow* window, wxWindow* keyboard = nullptr);

// A top-level window that keeps the place it was given opens in front with the keyboard: each time it is
// shown, once it is on the screen, it is raised and gives the keyboard to `keyboard` (when given).
void openWithKeyboard(wxTopLevelWindow* window, wxWindow* keyboard = nullptr);
