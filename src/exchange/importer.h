#pragma once

#include <cstdint>
#include <memory>

#include "exchangeoptions/imexoption.h"
#include "exchangeoptions/importoptions.h"

class ProjectManager;

namespace qvlimp {

class ImportEngine;

// The engine that reads the option set's format, owning the set; null for a format without an engine
// (the refused Primavera P3 and SureTrak formats, unknown values). Each format's engine is one case here.
std::unique_ptr<ImportEngine> createImportEngine(ProjectManager* manager,
                                                 std::shared_ptr<ImportOptions> options);

// The default option set of a format; null for a format without one.
std::unique_ptr<ImportOptions> defaultImportOptions(ImportFormat format);

// Runs one import into the project's active storepoint: picks the format's engine, lets it ask for its
// file and options (prepare), runs it and regroups the active layout's network lines by code, with a
// progress the user can cancel (the import then fails). Whatever an engine throws is shown in an "Import
// Error" box; nothing escapes.
class Importer {
public:
    // The low byte of a result: 1 when the import succeeded; the high byte: the engine's wish to have the
    // new project scheduled.
    static constexpr std::uint16_t Succeeded = 0x0001;
    static constexpr std::uint16_t ScheduleAfterImport = 0x0100;

    explicit Importer(ProjectManager* manager);
    ~Importer();
    Importer(Importer const&) = delete;
    Importer& operator=(Importer const&) = delete;

    // Takes ownership of the options.
    std::uint16_t operator()(ImportOptions* options);
    std::uint16_t operator()(ImportFormat const& format);

    bool done() const { return m_done; }
    ImportEngine* engine() const { return m_engine.get(); }

    static ImExOptionMap blankImportOptions(bool flag);

private:
    // False when the user cancelled it.
    bool regroupNetworkLines();

    ProjectManager* m_manager;
    std::unique_ptr<ImportEngine> m_engine;
    bool m_done = false;
};

} // namespace qvlimp
