#pragma once

// Every message box of the open project goes through here, so that tests can answer and record them
// instead of blocking on a modal box.

#include <functional>

#include <wx/string.h>

class wxWindow;

using MessageBoxHandler =
    std::function<int(wxString const& message, wxString const& caption, long style, wxWindow* parent)>;

// The toolkit's message box, or the installed handler.
int showMessageBox(wxString const& message, wxString const& caption, long style, wxWindow* parent);

// Installs a handler; an empty one restores the toolkit's message box. Returns the previous handler.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);
