#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "exchangeoptions/importengine.h"
#include "exchangeoptions/importnotices.h"
#include "model/activity.h"
#include "model/activityidorder.h"

class Storepoint;

namespace schedule {
class Calendar;
}

namespace qvlimp {

// The activity field a column of the file can hold, in the column order of the CSV export.
enum csv_column : std::int32_t {
    CSV_ACTIVITY_ID = 0,
    CSV_DESCRIPTION = 1,
    CSV_ORIGINAL_DURATION = 2,
    CSV_REMAINING_DURATION = 3,
    CSV_PERCENT_COMPLETE = 4,
    CSV_START_TYPE = 5,
    CSV_START_DATE = 6,
    CSV_FINISH_TYPE = 7,
    CSV_FINISH_DATE = 8,
    CSV_CONSTRAINT_TYPE = 9,
    CSV_CONSTRAINT_DATE = 10,
    CSV_MILESTONE = 11,
    CSV_COST_ACCOUNT = 12,
    CSV_BUDGETED_COST = 13,
    CSV_COST_TO_DATE = 14,
    CSV_PREDECESSORS = 15,
    CSV_SUCCESSORS = 16,
};

// Column to the number of the field (from 1) that holds it; 0 or absent: not in the file.
using CsvColumnMap = boost::container::flat_map<csv_column, int>;

// What the CSV import dialog gives back.
struct CsvImportChoices {
    CsvColumnMap indices;
    // "File includes column headers"; the start line already skips the header.
    bool header = true;
    // Lines skipped at the top of the file.
    int startLine = 1;
    int workdayHours = 8;
    int workdaysPerWeek = 5;
    int workdaysPerYear = 260;
    char delimiter = ',';
    // "Schedule immediately after importing".
    bool scheduleAfterImport = false;

    // The state the dialog starts in for a file: headers ticked, a comma, and each column whose name is the
    // text of a header field mapped to that field.
    static CsvImportChoices forFile(wxString const& path);
};

// The column names of the dialog, as the export writes them in its header; empty for the columns the dialog
// does not offer.
wxString csvColumnName(csv_column column);
// The columns whose names are the texts of the header's fields.
CsvColumnMap csvColumnsFromHeader(std::string const& header, char delimiter);

// The CSV import dialog. The application installs the toolkit's dialog; without one the import is
// cancelled. Tests install their own.
class CsvImportDialog {
public:
    virtual ~CsvImportDialog() = default;
    // False when the user cancels.
    virtual bool choose(wxString const& path, CsvImportChoices& choices) = 0;
};

CsvImportDialog& csvImportDialog();
// Installs a dialog (null restores the one that cancels) and answers the one it replaces.
std::shared_ptr<CsvImportDialog> setCsvImportDialog(std::shared_ptr<CsvImportDialog> dialog);

// The import of a CSV file of activities into the new project's storepoint: one activity per line, the
// relationships from a predecessor or successor column, and the earliest start as the project's start.
class CsvImportEngine : public ImportEngine {
public:
    using ParsedLine = std::unordered_map<int, std::string>;

    // A length of the file, and whether it is elapsed time: a unit with an "e" in front ("3ed", "36eh"),
    // which runs through nights, weekends and holidays as the clock does.
    struct Length {
        schedule::BaseSpan span;
        bool elapsed = false;
    };
    // The activity of one line, made on the heap so that the manager can take this very activity rather than
    // a copy, with what it needs once the manager has it.
    struct Row {
        std::unique_ptr<Activity> activity;
        // The calendar it works on when that is not the default: the one of elapsed time.
        std::shared_ptr<schedule::Calendar> calendar;
        // Where the row's finish moved to, for the notice; empty when it stays where the file has it.
        std::string movedFinish;
        // The first and last days the file gives the activity (a milestone has one of them).
        boost::optional<boost::gregorian::date> fileFirst;
        boost::optional<boost::gregorian::date> fileLast;
    };

    // Throws std::runtime_error for an option set of another format; the set is released either way.
    CsvImportEngine(ProjectManager* manager, std::shared_ptr<ImportOptions> options);
    ~CsvImportEngine() override;

    // Asks for the file, gives the storepoint the standard calendars and runs the CSV import dialog.
    bool prepare() override;
    wxString sourceFile() const override { return m_filePath; }
    // Reads the file under a progress the user can cancel; false when the user cancelled or stopped at a line
    // that could not be read. Throws std::runtime_error for a file that cannot be opened. Rows and
    // relationships that cannot be made are left out and listed for the user, with a file cut short.
    bool run() override;

    static ParsedLine CsvParseLine(std::string const& line, char delimiter);
    // The activity of one line; throws std::runtime_error for a field that cannot be read.
    Row makeActivity(ParsedLine const& line);
    // The relationships of one activity's relationship text. An entry that names no activity of the file,
    // cannot be read or would close a loop is left out on its own and kept for relationshipProblems.
    void makeRelationships(std::string const& id, std::string const& text);
    // The entries the last run left out, one line each.
    std::vector<wxString> const& relationshipProblems() const { return m_relationshipProblems; }

    // The field parsers: each throws std::runtime_error with a short message for a text it cannot read.
    static Activity::Type parseMilestone(std::string const& text);
    static boost::posix_time::ptime parseDate(std::string const& text);
    static bool parseDateType(std::string const& text);
    // A duration converted with the option set's working time: days, weeks, months and years in whole
    // working days; hours, minutes and seconds in days when they make whole working days of the default
    // calendar (of the option set's hours when the calendar has no hours of its own), in their own unit
    // otherwise. Elapsed time counts the clock's days (a week of seven, a month of 30, a year of 365) in the
    // same way.
    Length readDuration(std::string const& text) const;
    schedule::BaseSpan parseDuration(std::string const& text) const { return readDuration(text).span; }
    // The length of a working day in seconds, as hours are counted into days.
    std::int64_t workingDaySeconds() const;
    // A lag: hours, minutes and seconds keep their unit, days stay days, longer units become days.
    Length readLag(std::string const& text) const;
    schedule::BaseSpan parseLag(std::string const& text) const { return readLag(text).span; }
    static Constraint parseConstraint(std::string const& type, std::string const& date);
    static double parseCurrency(std::string const& text);

    // For tests and for a caller that chose the file and the mapping itself.
    void setFilePath(wxString const& path) { m_filePath = path; }
    void setChoices(CsvImportChoices const& choices);
    boost::posix_time::ptime const& earliestStart() const { return m_earliestStart; }

private:
    // The last row of the file, when the file stops inside it or it holds fewer fields than the header: the
    // file is noted as cut short, and the row is kept only when it holds every field the mapping reads (the
    // row left out is noted too).
    bool keepLastRow(ParsedLine const& fields, std::size_t headerFields, bool ended, int lineNumber);
    // Makes the calendar, when it keeps whole days only, work the day the file's lengths of hours count in,
    // and names it.
    void workTheDay(std::shared_ptr<schedule::Calendar> const& calendar);
    // The data date the file's progress gives, named: the day after the last day of work it reports. None
    // for a file without progress.
    boost::optional<boost::posix_time::ptime> progressDataDate();
    // Schedules the project as the window will once the import is done and names each activity the schedule
    // moves off the days the file gives it (but for the unheld starts, named already); the activities keep
    // the file's dates until the window schedules them.
    void noteScheduleMoves();
    // Names the rows that the schedule takes off the start the file gives them: an early start after the
    // data date that no predecessor or constraint holds.
    void noteUnheldStarts();
    // A field's text when its column is mapped and the line has it; null otherwise (or when empty).
    std::string const* field(ParsedLine const& line, csv_column column) const;
    bool isMapped(csv_column column) const;

    CsvImportOptions* m_csvOptions;
    wxString m_filePath;
    CsvColumnMap m_indices;
    boost::posix_time::ptime m_earliestStart;
    // Activity ID to its relationship text, in the order of the file.
    std::vector<std::pair<std::string, std::string>> m_relationships;
    std::unordered_map<std::string, std::size_t> m_relationshipIndex;
    std::vector<wxString> m_relationshipProblems;
    // The rows the last run left out and a file cut short, one line each, in the order of the file.
    std::vector<wxString> m_leftOut;
    // What the last run brought in otherwise than the file has it.
    qvlexch::ImportNotices m_notices;
    char m_delimiter = ',';
    // The IDs of lines without one: what the storepoint proposes after the ID "0".
    NewActivityIds m_newIds;
    // Each activity made and the days the file gives it, in the order of the file.
    struct FileDays {
        Activity* activity;
        boost::optional<boost::gregorian::date> first;
        boost::optional<boost::gregorian::date> last;
    };
    std::vector<FileDays> m_fileDays;
    // The activities named as starts the schedule moves to the project's start.
    std::set<Activity const*> m_unheld;
    // The working day measured from a default calendar with hours of its own, and the calendar measured.
    mutable std::int64_t m_measuredDay = 0;
    mutable void const* m_measuredCalendar = nullptr;
};

} // namespace qvlimp
