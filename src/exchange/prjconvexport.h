#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <wx/string.h>

#include "exchange/mppvalues.h"
#include "exchangeoptions/elapsedcalendar.h"
#include "exchangeoptions/exportoptions.h"
#include "libschedule/src/baseunit.h"
#include "prjconv/prjconv/records.h"

class Activity;
class ActivityManager;
class ProjectManager;
class Relationship;
class Storepoint;
struct Constraint;

namespace qvlexp {

using IdNumbers = boost::container::flat_map<wxString, int>;

// The conversions of model values into the Microsoft Project records, steered by the export's options.
class PrjconvConverters {
public:
    explicit PrjconvConverters(PrjconvExportOptions* options);

    // The values every exported project starts from.
    void defaultPrjconvProject(mpp::project_file& file) const;

    static mpp::duration_unit convertBaseUnit(schedule::BaseUnit unit);
    // A duration, lag or float as seconds of working time in the project's days and weeks; an hour stays an
    // hour.
    static mpp::duration_t convertDuration(schedule::BaseSpan const& span,
                                           qvlexch::WorkingTime const& working);
    static mpp::constraint_type convertConstraintType(Constraint const& constraint);
    // The constraint's date and time as a file time; 0 without a date.
    static std::int64_t convertConstraintDate(Constraint const& constraint);
    // The link from the predecessor's unique ID to the relationship's successor, the lag kept in its unit.
    mpp::task_dep convertRelationship(Relationship const& relationship, int predecessorUid,
                                      qvlexch::WorkingTime const& working) const;
    // Fills the freshly made task from the activity and its predecessor relationships; starts go out at the
    // start of the working day, finishes at its end.
    // A task (not a milestone) whose finish is its start: scheduled with no length.
    static bool lengthless(Activity const& activity);
    bool convertActivity(Activity const& activity, int uid, int id,
                         std::vector<Relationship> const& predecessors, IdNumbers const& predecessorUids,
                         qvlexch::WorkingTime const& working,
                         mpp::shared_ptr<mpp::project_task> const& task) const;

protected:
    bool isSet(ImExOption option) const;
    bool isXml() const;

    PrjconvExportOptions* m_options;
};

// One export of the active storepoint into a Microsoft Project record: the numbering of the activities, and
// the pass that fills the record's project information, calendars and tasks.
class PrjconvExportHelper : public PrjconvConverters {
public:
    // Numbers the activities present now.
    PrjconvExportHelper(ProjectManager const* manager, PrjconvExportOptions* options);
    virtual ~PrjconvExportHelper();

    void generateIdMap();
    // The record the next pass fills; the helper owns it from now on.
    void setProjectFile(std::unique_ptr<mpp::project_file> file);
    mpp::project_file* projectFile() const { return m_file.get(); }

    // True when the record is complete; false when the pass discarded it (no calendar to write).
    bool exportProjectFile();
    bool exportProjectFile_FileInfo();
    bool exportProjectFile_DefaultsInfo();
    bool exportProjectFile_CurrencyInfo();
    bool exportProjectFile_ProjectInfo();
    bool exportProjectFile_Calendars();
    bool exportProjectFile_Tasks();

    IdNumbers const& uniqueIds() const { return m_uniqueIds; }
    IdNumbers const& ids() const { return m_ids; }
    // The hammocks that go out as ordinary tasks, since they span no outline of summary tasks.
    std::size_t flattenedHammocks() const { return m_flattenedHammocks; }
    // The working day and week of the project's default calendar, which durations are counted in.
    qvlexch::WorkingTime const& workingTime() const { return m_working; }
    // The activities whose calendar the file cannot name, so that they work on its base calendar there, by
    // the calendar they work on in the schedule, each list in the file's order of tasks. XML names a task's
    // calendar when that calendar went out; MPX has no place for a task's calendar.
    std::map<std::string, std::vector<wxString>> const& calendarsLeftOut() const
    {
        return m_calendarsLeftOut;
    }
    // The tasks of no length, which go out as milestones at their start, by their number in the file.
    std::vector<std::pair<int, wxString>> const& lengthlessTasks() const { return m_lengthless; }

protected:
    Storepoint* storepoint() const;
    // Whether the activity's lengths are elapsed time: it is a task on the calendar of elapsed lengths ("24
    // Hours", without a rule), when that is not the file's base calendar.
    bool runsElapsed(Activity const& activity) const;
    // Writes the task's lengths as elapsed time, in hours of the clock, so that the file's program counts
    // them through nights, weekends and holidays as the schedule does; in Microsoft Project XML its finishes
    // go out that far after its starts (MPX dates have no time of day, and keep the last day).
    void writeElapsed(Activity const& activity, mpp::project_task& task) const;

    IdNumbers m_uniqueIds;
    IdNumbers m_ids;
    // Where each activity stands in the outline: its level, whether it is a summary and its dotted number.
    struct OutlinePlace {
        int level = 1;
        bool summary = false;
        std::string number;
    };
    boost::container::flat_map<wxString, OutlinePlace> m_outline;
    std::size_t m_flattenedHammocks = 0;
    ProjectManager const* m_manager;
    bool m_success = false;
    std::unique_ptr<mpp::project_file> m_file;
    qvlexch::WorkingTime m_working;
    // The calendars that go out working around the clock.
    qvlexch::ClockCalendars m_clockCalendars;
    // The working day of each calendar that went out, by name: a task that names its calendar starts and ends
    // its days at that calendar's times, and its lengths are hours of work on it, counted in its days.
    std::map<std::string, qvlexch::WorkingTime> m_calendarWorking;
    std::map<std::string, std::vector<wxString>> m_calendarsLeftOut;
    std::vector<std::pair<int, wxString>> m_lengthless;
};

// The calendars an MPX or Microsoft Project XML export writes unless the user unticks them: the default
// calendar and every calendar an activity works on, in the storepoint's order of calendars.
std::vector<wxString> calendarsInUse(ActivityManager const& manager);

} // namespace qvlexp
