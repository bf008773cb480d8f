#pragma once

// The words for the projects of a schedule that a project file did not hold whole: the reader keeps what it
// can of each and reports it as data; these tell the user once the file is open.

#include <vector>

#include <wx/string.h>

#include "projectfile/storepointelement.h"

// The message that names each project and what became of it (at most 20 named); the same project noted
// twice (a storepoint and its update-mode copy) is named once.
wxString repairedProjectsMessage(std::vector<RepairedProject> const& repaired);
wxString repairedProjectsCaption();
