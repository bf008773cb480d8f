#pragma once

// Every dialog of the program fits the display it opens on. As a dialog first shows, it is widened to the
// width its title needs in the title bar (as far as the display allows); a dialog larger than the display's
// work area (less the title bar) gets its content in a scrolled area with its buttons below it, and it is
// moved (and, when it must, shrunk) so that all of it lies on the display.

class wxDialog;
class wxWindow;
class wxRect;

// Installs the fitting for every dialog shown from now on.
void installDialogFitting();

// The work area of the display the window is on (its parent's when it is on none).
wxRect workAreaOf(wxWindow const* window);

// Moves and, when it must, shrinks the dialog so that all of it lies in the work area of its display, centred
// over its parent where it was not.
void keepDialogOnDisplay(wxDialog* dialog);
