#pragma once

// Escape closes every dialog. The toolkit hands the key to the window with the focus and passes it up to the
// dialog, which presses its Cancel (or Close) button; a panel of a dialog that keeps its events to itself
// stops the key on the way. A key that no window took then reaches the application, which gives it to the
// dialog once more.

class wxEvtHandler;
class wxTopLevelWindow;
class wxWindow;

// Installs the handling on the application's event handler.
void installDialogEscape(wxEvtHandler& application);
// Escape closes the window as its close box does: for the windows that are no dialogs but are left as one
// (the print preview, the help book). A part of the window that keeps its keys to itself (a panel that blocks
// its events on their way up) is given as the one to listen to.
void closeWithEscape(wxTopLevelWindow& window, wxWindow* keysFrom = nullptr);
