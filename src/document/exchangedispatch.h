#pragma once

// How the open project reaches the import and export engines, which live above it: the application
// installs the engines' dispatch here.

#include <wx/string.h>

#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/impfile.h"
#include "exchangeoptions/importoptions.h"

class ProjectManager;
class wxWindow;

class ProjectExchange {
public:
    virtual ~ProjectExchange() = default;

    // Imports into the project's active storepoint: from the file at `path` for MPX and MS Project XML,
    // otherwise asking its own questions and leaving the file it read in `path`. The low byte is 1 on
    // success, the second byte asks for a reschedule. Shows its own messages.
    virtual unsigned runImport(ProjectManager* project, ImportFormat format, wxString& path) = 0;

    // Exports the project's active storepoint, after the options dialog for the formats that have options.
    // False when cancelled or failed; shows its own messages.
    virtual bool runExport(ProjectManager* project, ExportFormat format, wxWindow* parent) = 0;
};

// The installed engines; null in a program without them.
ProjectExchange* projectExchange();
void setProjectExchange(ProjectExchange* exchange);
