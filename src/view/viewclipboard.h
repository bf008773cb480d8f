#pragma once

// The clipboard the project view's Cut, Copy and Paste use: the toolkit's, unless another was installed
// (tests install one that can refuse to open or to take data).

class wxClipboardBase;

wxClipboardBase* view_clipboard();
// Installs a clipboard; null restores the toolkit's. Returns the previous one.
wxClipboardBase* set_view_clipboard(wxClipboardBase* clipboard);
