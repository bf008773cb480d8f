#pragma once

#include <memory>

#include <wx/string.h>

#include "exchangeoptions/exportoptions.h"

class ProjectManager;

namespace qvlexp {

// One export of a project's active storepoint into a file. The engine owns the option set it was built
// with from its first moment, so that a constructor that refuses the set still releases it.
class ExportEngine {
public:
    ExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);
    virtual ~ExportEngine();

    // Asks the user for what the export needs (its file, its options); false when cancelled or refused.
    virtual bool prepare();
    virtual bool run() = 0;
    virtual ExportOptions* options() const;

protected:
    ProjectManager const* m_manager;
    std::shared_ptr<ExportOptions> m_options;
};

// The save dialog of the engines that write one file: with the engine's title and wildcard; the chosen
// path gets the extension when it has none. False, with the name left as it was, when the user cancels.
bool chooseExportFile(wxString const& title, wxString const& wildcard, wxString const& extension,
                      wxString& fileName);

} // namespace qvlexp
