#pragma once

// Escape closes every dialog. The toolkit hands the key to the window with the focus and passes it up to the
// dialog, which presses its Cancel (or Close) button; a panel of a dialog that keeps its events to itself
// stops the key on the way. A key that no window took then reaches the application, which gives it to the
// dialog once more.

class wxEvtHandler;

// Installs the handling on the application's event handler.
void installDialogEscape(wxEvtHandler& application);
