#pragma once

// Showing a folder in the desktop's file manager. The desktop's opener starts the file manager and ends; when
// no program can show folders it ends with a failure, which is the only sign the user would otherwise never
// get, so it is watched for.

#include <functional>

#include <wx/string.h>

// Hands the folder to the desktop's opener (xdg-open) without a shell. `failed` runs on the GUI thread, at
// once when there is no opener or it cannot be started, or later when it ends with a failure; it never runs
// when the folder was shown.
void showFolderOnDesktop(wxString const& folder, std::function<void()> failed);
