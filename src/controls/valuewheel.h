#pragma once

// The mouse wheel over a control whose value steps through a list (a drop-down, a combo box, a spin box, a
// slider) or through the months (a month calendar, whose selected day moves with its month) steps its value
// in the toolkit, whether the control has the keyboard or not: a user who scrolls a pane with the pointer
// resting on a drop-down changes an activity without seeing it. Over such a control without the keyboard the
// wheel scrolls the nearest window around it that can scroll further that way (the pane, or a list within
// it), and otherwise does nothing. A control that has the keyboard keeps the toolkit's stepping: the user
// chose it.

class wxWindow;

// Installs the rule for every window of the program, once.
void installValueWheel();

// Whether the wheel over the window steps a value in the toolkit.
bool stepsValueByWheel(wxWindow const* window);
