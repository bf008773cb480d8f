#pragma once

#include <memory>

#include <wx/string.h>

#include "exchangeoptions/exportengine.h"
#include "exchange/prjconvexport.h"

namespace qvlexp {

// What tells the MPX and the Microsoft Project XML export apart.
struct PrjconvExportFormat {
    ExportFormat format;
    char const* title;
    char const* wildcard;
    char const* extension;
    char const* emptyNameMessage;
    void (*write)(std::ostream&, mpp::project_file const&);
};

// The export of the active storepoint as a Microsoft Project file: the record is filled from the model and
// the Microsoft Project file library writes it.
class PrjconvFileExportEngine : public ExportEngine, public PrjconvExportHelper {
public:
    bool prepare() override;
    bool run() override;

    wxString const& fileName() const { return m_fileName; }

protected:
    // Throws std::runtime_error for an option set of another format; the set is released either way.
    PrjconvFileExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options,
                            PrjconvExportFormat const& format);

    PrjconvExportOptions* m_prjconvOptions;
    wxString m_fileName;

private:
    PrjconvExportFormat const& m_format;
};

class MpxExportEngine : public PrjconvFileExportEngine {
public:
    MpxExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);
    // With an option set of its own that exports no optional piece.
    explicit MpxExportEngine(ProjectManager const* manager);
};

class MsXmlExportEngine : public PrjconvFileExportEngine {
public:
    MsXmlExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);
    explicit MsXmlExportEngine(ProjectManager const* manager);
};

} // namespace qvlexp
