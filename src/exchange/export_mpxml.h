#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "exchange/prjconvexport.h"
#include "exchangeoptions/exportengine.h"
#include "prjconv/prjconv/mpx_export.h"

namespace qvlexp {

// What tells the MPX and the Microsoft Project XML export apart.
struct PrjconvExportFormat {
    ExportFormat format;
    char const* title;
    char const* wildcard;
    char const* extension;
    char const* emptyNameMessage;
    // The format as the list of what it could not hold names it.
    char const* name;
    // Writes the file and tells what it changed of the project's texts to write them.
    void (*write)(std::ostream&, mpp::project_file const&, std::vector<mpp::mpx_text_change>&);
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
    // The lines that tell the user which activities, resources, calendars or project texts were changed.
    std::vector<wxString> describe(std::vector<mpp::mpx_text_change> const& changes) const;
    // The lines that count and name the activities the file puts on its base calendar although they work on
    // another: by calendar for XML, which left those calendars out; together for MPX, which cannot name one.
    std::vector<wxString> describeCalendarsLeftOut() const;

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
