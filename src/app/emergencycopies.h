#pragma once

// The copies the fatal-signal handling makes of the open projects (in a forked copy of the process): every
// modified project document is written as a new numbered copy in the auto-save folder, under a crash copy's
// name of its own that the timer never prunes, through a temporary file that takes the copy's name only
// once it is complete. No file is ever written over: not the user's, not an older copy.

#include <wx/string.h>

class wxDocManager;

// Notes on the record's descriptor "project: <auto-save name>" for every open project, and for each modified
// one "document: <its file, or its title>" and then "copy: <path>" (or "failed: <name>"); last a "copies: "
// line that sums up what was written.
void writeEmergencyCopies(wxDocManager* documents, wxString const& folder, int recordFd);
