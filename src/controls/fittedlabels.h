#pragma once

// Labels that a layout made narrower than their text (a fixed width chosen for one language and one font, as
// in some of the toolkit's own dialogs) are given room for the whole text, and the window is fitted again.

class wxWindow;

// Widens every label of the window (and of its children) that is narrower than its text, then lets the
// window's sizer lay it out again and fit it; true when a label was widened.
bool fitClippedLabels(wxWindow* window);
