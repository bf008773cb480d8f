#pragma once

// Showing a folder in the desktop's file manager. The desktop's opener starts the file manager and ends; when
// no program can show folders it ends with a failure, which is the only sign the user would otherwise never
// get, so it is watched for.

#include <wx/string.h>

class wxWindow;

// Hands the folder to the desktop's opener (xdg-open) without a shell. When there is no opener, it cannot be
// started or it later ends with a failure, the user is told that no file manager is available, followed by
// `where` (which names the folder with %s), in a box with the caption over the parent (when it is still
// there). Nothing is said when the folder was shown.
void showFolderOrSayWhere(wxString const& folder, wxString const& where, wxString const& caption,
                          wxWindow* parent);
