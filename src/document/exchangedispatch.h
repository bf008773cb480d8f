#pragma once

// How the open project reaches the import and export engines, which live above it: the engines' dispatch
// installs itself here. The paths through which the Tools > Import items ask for an import are here too.

#include <wx/string.h>

#include "exchange/options/exportoptions.h"
#include "exchange/options/importformat.h"

class ProjectManager;
class wxWindow;

// The import pseudo-paths: a new document asked for at one of these runs the import instead of starting
// an empty project.
struct ImpFile {
    wxString MPX{"<:IMPORT/MPX"};
    wxString MSXML{"<:IMPORT/MSXML"};
    wxString P3{"<:IMPORT/P3:>"};
    wxString Suretrak{"<:IMPORT/Suretrak:>"};
    wxString CSV{"<:IMPORT/CSV"};
    wxString XER{"<:IMPORT/XER"};
    wxString SDEF{"<:IMPORT/SDEF"};
};
extern ImpFile const ImportFile;

class ProjectExchange {
public:
    virtual ~ProjectExchange() = default;

    // Imports into the project's active storepoint: from the file at `path` for MPX and MS Project XML,
    // otherwise asking its own questions. The low byte is 1 on success, the second byte asks for a
    // reschedule. Shows its own messages.
    virtual unsigned runImport(ProjectManager* project, ImportFormat format, wxString const& path) = 0;

    // Exports the project's active storepoint, after the options dialog for the formats that have options.
    // False when cancelled or failed; shows its own messages.
    virtual bool runExport(ProjectManager* project, ExportFormat format, wxWindow* parent) = 0;
};

// The installed engines; null in a program without them.
ProjectExchange* projectExchange();
void setProjectExchange(ProjectExchange* exchange);
