#pragma once

// A program killed while it wrote a project file by path (an auto-save copy, an emergency copy, the
// settings) leaves the new file it was writing beside the target, never renamed over it. Such files of
// processes that no longer run are removed at the next start; the last good copies beside them are never
// touched, and neither are the files of a program still running.

#include <wx/string.h>

// Removes the unfinished writes of ended processes from the folder (not its subfolders), only this user's
// own regular files. Answers how many were removed; each is logged.
int removeUnfinishedWrites(wxString const& folder);
