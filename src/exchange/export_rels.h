#pragma once

#include <memory>
#include <ostream>

#include <wx/string.h>

#include "exchangeoptions/exportengine.h"

class ActivityManager;

namespace qvlexp {

// Every relationship of the active storepoint as one line of a CSV file: predecessor, successor, lag with the
// letter of its unit, type. No header; predecessors in the order of their IDs.
class RelExportEngine : public ExportEngine {
public:
    RelExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);

    bool prepare() override;
    bool run() override;

    // The lines of the manager's relationships.
    static void writeLines(std::ostream& out, ActivityManager const& manager);

    wxString const& fileName() const { return m_fileName; }

private:
    wxString m_fileName;
};

} // namespace qvlexp
