#pragma once

// The folders the program keeps its files in (its data folder, the auto-save and crash folders, the folder of
// the recent-projects list, the schedules folder and its samples) are made when they are first needed,
// together with every missing folder above them. Two programs started at the same moment in a new home make
// the same folders at the same moment: a folder that another program made in the meantime is no error.

#include <wx/string.h>

// Makes the folder and every missing folder above it; true when the folder is there now, whoever made it.
// A failure is logged, never shown in the toolkit's boxes: the caller tells the user what it means, where it
// means anything.
bool makeFolders(wxString const& path);
