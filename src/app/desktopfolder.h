#pragma once

// Showing a folder in the desktop's file manager, or a web page in its browser. The desktop's opener starts
// the program that shows it and ends; when no program can show it, it ends with a failure, which is the only
// sign the user would otherwise never get, so it is watched for.

#include <wx/string.h>

class wxWindow;

// Hands the folder to the desktop's opener (xdg-open) without a shell. When there is no opener, it cannot be
// started or it later ends with a failure, the user is told that no file manager is available, followed by
// `where` (which names the folder with %s), in a box with the caption over the parent (when it is still
// there). Nothing is said when the folder was shown.
void showFolderOrSayWhere(wxString const& folder, wxString const& where, wxString const& caption,
                          wxWindow* parent);

// Hands the web address to the desktop's opener in the same way. When it cannot be shown, the user is told
// that no web browser is available, followed by the address, in a box with the caption over the parent.
void showPageOrSayWhere(wxString const& address, wxString const& caption, wxWindow* parent);
