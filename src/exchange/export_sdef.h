#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "exchangeoptions/exportengine.h"
#include "exchangeoptions/sdefoptions.h"
#include "libschedule/src/baseunit.h"

class Activity;
class ActivityManager;
class Relationship;
class Storepoint;

namespace schedule {
class Calendar;
}

namespace qvlexp {

// The schedule of the active storepoint as an SDEF file: the fixed-width records VOLM, PROJ, CLDR, HOLI,
// ACTV, PRED, UNIT, PROG and END. Every calendar gets its one-character code and every activity its SDEF ID
// before anything is written. What the format cannot hold as the schedule has it (a value longer than its
// field, a line break or control character in a text, a length that is no whole number of days, a
// start-to-finish relationship) is written as near as the format allows and listed for the user once the file
// is written.
class SdefExportEngine : public ExportEngine {
public:
    using CalendarCodes = std::unordered_map<std::shared_ptr<schedule::Calendar>, std::string,
                                             boost::hash<std::shared_ptr<schedule::Calendar>>>;
    using SdefIds = std::unordered_map<Activity const*, std::string, boost::hash<Activity const*>>;

    // Throws std::runtime_error for an option set of another format; the set is released either way.
    SdefExportEngine(ProjectManager const* manager, std::shared_ptr<ExportOptions> options);

    bool prepare() override;
    bool run() override;
    ExportOptions* options() const override;

    // Opens the file, remaps the identifiers and writes every record; false, after telling the user, when
    // the schedule cannot be written as SDEF or the file cannot be written.
    bool writeSdef();
    // Writes every record into the stream; false, with the reason as the first problem, when the schedule
    // cannot be written as SDEF.
    bool writeRecords(std::ostream& out);
    void remapIds();

    // What an export of the project's schedule with these settings (and the texts and code mapping the
    // project keeps for SDEF) could not write as the schedule has it, or why it would be refused.
    static std::vector<wxString> generateWarnings(ProjectManager const* manager,
                                                  bool alphanumericCalendarCodes,
                                                  bool alphanumericActivityIds, bool negativeLag,
                                                  bool extendedConstraintTypes);

    // The seven-character date of a record (05MAR15); empty for no date.
    static std::string sdef_date(boost::posix_time::ptime const& time);

    bool writeVolumeRecord(std::ostream& out) const;
    bool writeProjectRecord(std::ostream& out) const;
    bool writeCalendarRecords(std::ostream& out) const;
    bool writeHolidayRecords(std::ostream& out) const;
    bool writeActivityRecords(std::ostream& out) const;
    bool writePrecedenceRecords(std::ostream& out) const;
    bool writeUnitCostRecords(std::ostream& out) const;
    bool writeProgressRecords(std::ostream& out) const;
    bool writeFileEndRecord(std::ostream& out) const;

    CalendarCodes const& calendarCodes() const { return m_calendarCodes; }
    SdefIds const& sdefIds() const { return m_sdefIds; }
    std::string const& sdefId(Activity const* activity) const;
    // What the last write could not carry as the schedule has it, one line each.
    std::vector<wxString> const& problems() const { return m_problems; }

    wxString const& fileName() const { return m_fileName; }

private:
    SdefExportOptions const& sdefOptions() const;
    Storepoint const& storepoint() const;
    ActivityManager const& manager() const;
    // A text on one line (each control character a space) and cut to the width in bytes on a character
    // boundary; a replacement and a cut are reported.
    std::string fitted(std::string const& text, std::size_t width, wxString const& what) const;
    // A number in a field of the width; one that needs more columns is written whole and reported.
    std::string number(long long value, std::size_t width, wxString const& what) const;
    // A length in whole working days; one that is not a whole number of days is rounded and reported.
    long long days(schedule::BaseSpan const& span, wxString const& what) const;
    void report(wxString const& problem) const;

    CalendarCodes m_calendarCodes;
    SdefIds m_sdefIds;
    wxString m_fileName;
    mutable std::vector<wxString> m_problems;
};

// The orders of the precedence records: by the SDEF ID of the successor, then by that of the predecessor.
struct SuccessorSdefIdSort {
    SdefExportEngine const* engine;
    bool operator()(Relationship const& a, Relationship const& b) const;
};

struct PredecessorSdefIdSort {
    SdefExportEngine const* engine;
    bool operator()(Relationship const& a, Relationship const& b) const;
};

} // namespace qvlexp
