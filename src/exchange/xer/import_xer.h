#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "exchange/xer/xercalendar.h"
#include "exchangeoptions/importengine.h"
#include "exchangeoptions/importnotices.h"
#include "model/codeassignments.h"

struct sqlite3;
class Activity;
class ActivityManager;
class ExchangeProgress;

namespace schedule {
class Calendar;
}

namespace qvlimp {

// The question an XER import asks once the file is staged: organise the new schedule by its WBS or by
// chosen activity code types. The application installs its dialog; without one the import is cancelled.
class XerImportDialog {
public:
    enum Organize { ByWbs = 0, ByCodes = 1 };

    virtual ~XerImportDialog() = default;
    // The file's code type names in their order; false when the user cancels. On true, organizeBy and (for
    // ByCodes) the checked code types, in list order.
    virtual bool ask(std::vector<wxString> const& codeTypes, int& organizeBy,
                     std::vector<wxString>& visibleCodes) = 0;
};

// Answers as the dialog starts out: organised by WBS, the first four code types checked.
class XerImportDialogDefaults : public XerImportDialog {
public:
    bool ask(std::vector<wxString> const& codeTypes, int& organizeBy,
             std::vector<wxString>& visibleCodes) override;
};

XerImportDialog& xerImportDialog();
// Installs a dialog (null restores the one that cancels) and answers the one it replaces.
std::shared_ptr<XerImportDialog> setXerImportDialog(std::shared_ptr<XerImportDialog> dialog);

// Reads a Primavera XER file into the active storepoint of a new project: the whole file is staged in an
// in-memory SQLite database, then project, WBS, calendars, activities, codes and relationships are built
// from queries on it. Nothing from the file reaches SQL but bound values and checked, quoted names.
class XerImportEngine : public ImportEngine {
public:
    XerImportEngine(ProjectManager* project, std::shared_ptr<ImportOptions> options);
    explicit XerImportEngine(ProjectManager* project);
    ~XerImportEngine() override;

    bool prepare() override;
    bool run() override;
    wxString sourceFile() const override { return m_fileName; }

    void setFileName(wxString const& fileName) { m_fileName = fileName; }

    std::vector<std::string> addRequiredColumns(std::string const& table,
                                                std::vector<std::string> columns) const;
    XerCalendar parseCalendarData(std::string const& text) const { return parseXerCalendarData(text); }

    // The phases, public for the bench, which times them apart. Staging answers whether a table was made.
    bool stage();
    bool importProjectInfo();
    bool importWbs();
    bool importCalendars();
    bool importActivities();
    bool importActivityCodes();
    bool importRelationships();
    // The values of the file's user-defined fields of tasks (UDFTYPE, UDFVALUE), given to the activities
    // their tasks became in fields of the same names; the values it cannot bring are noted.
    bool importUserFieldValues();

    sqlite3* database() const { return m_db; }
    // What the import left out or changed so far, as the user is told at its end.
    qvlexch::ImportNotices const& notices() const { return m_notices; }

private:
    using CalendarPtr = std::shared_ptr<schedule::Calendar>;

    ActivityManager& manager() const;
    void progress(int value, wxString const& message);
    bool importCalendarRows(bool projectCalendars);
    CalendarPtr defaultCalendarOrFirst();
    // The project whose activities are imported: the one of the PROJECT table holding most activities.
    void chooseMainProject();
    // With several projects holding activities: each one's data date, and the earliest data date and planned
    // start of them all, which the schedule takes.
    void readProjectDates(boost::posix_time::ptime& dataDate, boost::posix_time::ptime& start);
    // Marks each activity with its project (a value of the code the import makes for the purpose) and gives
    // each project its data date, so that each schedules from its own.
    void markProjects(std::vector<std::pair<std::string, CodeAssignmentTable::Slot>> const& members);
    // Ends a run: fails with the notices when no activity was imported, else shows them.
    // Notes the resources and resource assignments of the file, which the import leaves out.
    void noteLeftOutResources();
    // Notes the rows of the file's tables of task values that the import does not bring (task notes,
    // steps, expenses).
    void noteLeftOutTaskTables();
    // Notes the texts staging found unlikely in the code page they were read in.
    void noteUnlikelyTexts();
    void reportNotices();
    // The file's name, without its folder, for the user's messages.
    std::string shownFileName() const;
    // A file the import refuses: the user is told why, naming the file; the run then fails.
    bool refuse(std::string const& why);
    double dayHours(CalendarPtr const& calendar) const;
    // The key under which an XER task id is kept: its number in decimal, or the text when it is none.
    static std::string taskKey(std::string_view text);
    // The activity of a task id from the file: null when the id names no activity in the schedule; `known`
    // tells whether the activity step recorded the id at all. `hoursPerDay` is the working day of the
    // activity's calendar when the activity step could keep it, 0 when the calendar must be asked.
    Activity const* taskActivity(std::string_view taskId, bool& known, double& hoursPerDay);

    XerImportOptions* m_xerOptions = nullptr;
    wxString m_fileName;
    sqlite3* m_db = nullptr;
    // Without a PROJWBS table every activity joins the schedule; with one, only those under its nodes.
    bool m_hasWbsTable = false;
    int m_organizeBy = XerImportDialog::ByWbs;
    std::vector<wxString> m_visibleCodes;
    // The ID of each row that the numeric map cannot answer for: a task id that is no number, or a row left
    // out of the schedule (so that a later row's activity of the same ID can still be found).
    std::unordered_map<std::string, wxString> m_activityIds;
    // The activity each numeric task id's row made or joined (null when it was not in the schedule then), so
    // that the later steps reach it without turning the id into text and looking its ID up again; with the
    // hours of a working day of the calendar the row gave it, for the relationships' lags.
    struct TaskActivity {
        Activity const* activity = nullptr;
        double hoursPerDay = 0.0;
        // The activity's number in the model's code assignment table, once a code was assigned to it.
        boost::optional<CodeAssignmentTable::Slot> assignee;
    };
    std::unordered_map<std::uint32_t, TaskActivity> m_taskActivities;
    // A row joined an activity an earlier row made: its calendar may have changed after the earlier row's
    // hours were kept, so that the relationships ask each activity's calendar instead.
    bool m_rowsJoinedActivities = false;
    std::unordered_map<std::uint32_t, CalendarPtr> m_calendars;
    // The week and exceptions of each calendar's text (its base's where its own gives no work periods), for
    // the times of day its constraints and data dates stand at.
    std::unordered_map<std::uint32_t, XerCalendar> m_xerCalendars;
    // Hours of a working day by each calendar's own work periods (or its base's), for the calendars whose
    // text gives periods: a derived calendar without a week of its own counts its base's.
    std::unordered_map<std::uint32_t, double> m_periodHours;
    // Hours of a working day (the file may give a fraction, such as 7.5).
    std::unordered_map<CalendarPtr, double> m_calendarDayHours;
    std::unordered_map<unsigned, std::pair<wxString, wxString>> m_wbsCodes;
    std::unordered_map<unsigned, std::unordered_set<unsigned>> m_wbsAncestors;
    std::unique_ptr<ExchangeProgress> m_progress;
    qvlexch::ImportNotices m_notices;
    // A row's first text that reads as unlikely text in the code page the file was read in, most likely
    // written in another: its table, line, task id (for a TASK row) and text as read.
    struct UnlikelyText {
        std::string table;
        std::size_t line = 0;
        std::string taskId;
        std::string text;
    };
    std::vector<UnlikelyText> m_unlikelyTexts;
    // The code page the file's texts were read in, for the user.
    std::string m_codePage;
    // The proj_id whose dates the schedule takes and whose activities keep their codes as IDs; empty when
    // the file has no PROJECT table. Other projects' short names, for the IDs of their activities whose code
    // is taken.
    std::string m_mainProject;
    std::unordered_map<std::string, std::string> m_projectShortNames;
    // The projects holding activities, in the file's order, and the data date of each when there are
    // several.
    std::vector<std::string> m_holdingProjects;
    std::unordered_map<std::string, boost::posix_time::ptime> m_projectDataDates;
};

} // namespace qvlimp
