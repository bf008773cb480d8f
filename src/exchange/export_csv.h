#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <wx/string.h>

#include "exchangeoptions/exportengine.h"
#include "libschedule/src/baseunit.h"

class Activity;
class ActivityManager;

namespace qvlexp {

// The activities of the active storepoint as a CSV file: a header line, then one line per activity in the
// order of the IDs, its predecessors on request. The CSV import maps a file that starts with this header by
// itself.
class CsvExportEngine : public ExportEngine {
public:
    // Throws std::runtime_error for an option set of another format; the set is released either way.
    CsvExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);

    bool prepare() override;
    bool run() override;
    // Writes the whole file; false, after telling the user, when it could not be written.
    bool writeCsv();

    // The header and the activity lines of the manager, as the file holds them.
    void writeLines(std::ostream& out, ActivityManager const& manager) const;

    wxString const& fileName() const { return m_fileName; }

private:
    CsvExportOptions* m_csvOptions;
    wxString m_fileName;
};

// A length or lag with the letter of its unit ("5d", "12h", "-1d", "30min"), which the CSV import reads back.
std::string csvSpan(schedule::BaseSpan const& span);
// A length of elapsed time in the clock's days where it makes whole days, in its hours, minutes or seconds
// otherwise, with the "e" of elapsed time ("3ed", "36eh"), which the CSV import reads back as elapsed time.
std::string elapsedCsvSpan(schedule::BaseSpan const& span);

} // namespace qvlexp
