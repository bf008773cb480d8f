#pragma once

#include <memory>

#include <wx/string.h>

#include "exchangeoptions/importoptions.h"

class ProjectManager;

namespace qvlimp {

// One import of a file into the fresh storepoint of a new project. The engine owns the option set it was
// built with from its first moment.
class ImportEngine {
public:
    ImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options);
    virtual ~ImportEngine();

    // Asks the user for what the import needs; false when cancelled or refused.
    virtual bool prepare();
    virtual bool run() = 0;

    // Whether the user asked for the new project to be scheduled once imported.
    bool scheduleAfterImport() const { return m_scheduleAfterImport; }
    // The file the import reads; empty until the engine has one.
    virtual wxString sourceFile() const { return wxString(); }

protected:
    ProjectManager* m_manager;
    std::shared_ptr<ImportOptions> m_options;
    bool m_scheduleAfterImport = false;
};

} // namespace qvlimp
