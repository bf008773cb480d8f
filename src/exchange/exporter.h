#pragma once

#include <memory>

#include <wx/arrstr.h>

#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/imexoption.h"

class ProjectManager;

namespace qvlexp {

class ExportEngine;

// The engine that writes the option set's format, owning the set; null for a format without an engine.
// Each format's engine is one case here.
std::unique_ptr<ExportEngine> createExportEngine(ProjectManager const* manager,
                                                 std::shared_ptr<ExportOptions> options);

// The default option set of a format exported without its options dialog; null for a format without one.
std::unique_ptr<ExportOptions> defaultExportOptions(ExportFormat format);

// Runs one export of the project's active storepoint: picks the format's engine, lets it ask for its file
// (prepare) and runs it. Whatever an engine throws is shown in an "Export Error" box; nothing escapes.
class Exporter {
public:
    explicit Exporter(ProjectManager* manager);
    ~Exporter();
    Exporter(Exporter const&) = delete;
    Exporter& operator=(Exporter const&) = delete;

    // Takes ownership of the options. False when cancelled, refused or failed, and after an earlier success.
    bool operator()(ExportOptions* options);
    // With the format's default options.
    bool operator()(ExportFormat const& format);

    bool done() const { return m_done; }
    ExportEngine* engine() const { return m_engine.get(); }

    static ImExOptionMap blankExportOptions(bool flag);
    // The formats the export options dialog offers, ordered by short name; descriptions or short names.
    // A mask of 0 means every offered format.
    static wxArrayString getSupportedExportFormats(bool descriptions, unsigned formats);

private:
    ProjectManager* m_manager;
    std::unique_ptr<ExportEngine> m_engine;
    bool m_done = false;
};

} // namespace qvlexp
