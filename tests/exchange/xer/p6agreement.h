#pragma once

#include <map>
#include <string>
#include <vector>

class ProjectManager;

// An XER file read plainly, table by table, apart from the importer: rows as field name to UTF-8 text.
struct XerTables {
    using Row = std::map<std::string, std::string>;
    std::map<std::string, std::vector<Row>> tables;

    explicit XerTables(std::string const& path);
    std::vector<Row> const& rows(std::string const& table) const;
};

// The ID the import gives each TASK row, in the table's order: the row's task_code, or, for an activity whose
// code the main project's (the one holding most activities) or an earlier project's activity has, the short
// name of its project, a hyphen and the code.
std::vector<std::string> xerActivityIds(XerTables const& file);

// How far a schedule computed here agrees with the one Primavera stored in the file: imported, scheduled with
// the options SCHEDOPTIONS names, and compared activity by activity (dates by day, floats in days).
struct P6Agreement {
    int compared = 0;
    int early = 0;
    int late = 0;
    int totalFloat = 0;
    int all = 0;
    // Early start and finish within one working day of Primavera's (of the activity's calendar).
    int nearEarly = 0;
    // Activities Primavera left without early dates (never scheduled): not compared.
    int unscheduled = 0;
    // Rows whose ID an earlier row (of another project) already gave an activity: not compared.
    int sharedIds = 0;
    std::string options;
    // One line per activity that differs: its ID, then ours and Primavera's dates and floats.
    std::vector<std::string> differences;

    std::string line(std::string const& file) const;
};

// Imports the file into the project (through the XER engine) and schedules it; throws when the import fails.
P6Agreement p6Agreement(std::string const& path, ProjectManager& project);

// The folder of the sample files: the one beside the repository, or the one QUORVAL_XER_SAMPLES names.
std::string xerSamplesFolder();
// The sample files, sorted; empty when the folder is absent.
std::vector<std::string> xerSamples();
