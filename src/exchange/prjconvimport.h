#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/container/flat_set.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "exchange/calendarhours.h"
#include "exchange/mppvalues.h"
#include "exchange/taskoutline.h"
#include "exchangeoptions/importnotices.h"
#include "exchangeoptions/importoptions.h"
#include "model/activity.h"
#include "model/relationship.h"
#include "prjconv/prjconv/records.h"

class ExchangeProgress;
class LayoutData;
class ProjectManager;
class Storepoint;

namespace qvlimp {

// The conversions of a Microsoft Project record's values into the model, steered by the import's options,
// and what the tasks leave behind for the relationships and the codes.
class PrjconvConverters {
public:
    using CodeValues = boost::container::flat_map<wxString, boost::container::flat_set<wxString>>;

    PrjconvConverters(PrjconvImportOptions* options, ProjectManager* manager);
    virtual ~PrjconvConverters();

    // A new activity made from the task, not yet in any storepoint.
    Activity convertActivity(mpp::project_task const& task);
    // The relationship of one of the task's predecessor links (asPredecessor false: the task is the
    // successor); empty, with a warning, when the link cannot be made.
    boost::optional<Relationship> convertRelationship(mpp::shared_ptr<mpp::project_task> const& task,
                                                      bool asPredecessor, mpp::task_dep const& link);
    // A length of working time, kept in days when it is whole days and in hours, minutes or seconds
    // otherwise, so that nothing is cut away.
    schedule::BaseSpan convertDuration(mpp::duration_t const& duration) const;
    // Types 0 to 7 give the constraint of the same number on the date's day and set the flag; others clear
    // it.
    static Constraint convertConstraint(std::int32_t type, std::int64_t date, bool& isConstrained);
    static schedule::BaseUnit convertBaseUnit(mpp::duration_unit unit);

    mpp::project_file* projectFile() const { return m_file.get(); }
    void setProjectFile(std::unique_ptr<mpp::project_file> file) { m_file = std::move(file); }
    CodeValues const& codes() const { return m_codes; }
    // What the last pass left out of the file or brought in otherwise than it stands.
    qvlexch::ImportNotices const& notices() const { return m_notices; }

protected:
    bool isSet(ImExOption option) const;
    bool isXml() const;
    Storepoint* storepoint() const;
    std::shared_ptr<LayoutData> layout() const;
    // An ID the storepoint does not hold yet, starting from the given one.
    wxString freeId(wxString const& id) const;
    // The working day a length of the default calendar counts in (for elapsed lengths, whole days of 24
    // hours).
    qvlexch::WorkingTime const& workingTimeOf(mpp::duration_t const& duration) const;
    // The same for a length of the task's: a length of work is hours of work on the task's own calendar,
    // counted in that calendar's days and starting and ending at its times.
    qvlexch::WorkingTime const& workingTimeOf(mpp::duration_t const& duration,
                                              mpp::project_task const& task) const;
    // The working day of the task's calendar: its own, when it names one the import brought, or the default
    // calendar's.
    qvlexch::WorkingTime const& workingDayOf(mpp::project_task const& task) const;
    // Whether a milestone whose date gives no time of day (as MPX dates) sits at the end of the day on which
    // a predecessor it follows finishes, as Microsoft Project places it, rather than at the start of its day.
    bool closesPredecessorsDay(mpp::project_task const& task) const;
    // The unique ID of the calendar the task names (CalendarUID); none when it names none.
    boost::optional<std::int32_t> taskCalendarUid(mpp::project_task const& task) const;
    // Whether the task runs in elapsed time: a length of its own that runs through nights, weekends and
    // holidays.
    static bool runsElapsed(mpp::project_task const& task);
    // A started, unfinished task whose file gives no remaining length takes one from its length less its
    // actual length, or from its percent complete; what it was given ("their duration less ..."), or none
    // when the file gives one or the task is not such a task.
    boost::optional<std::string> takeRemainingFromProgress(mpp::project_task& task) const;
    // A task of the file as the notices name it: the ID of the activity made from it, with the file's task
    // number beside an ID that is not that number ("P1-5190 (task 7)"); "task 7" when no activity was made.
    // `more` (a line of the file) goes in the same brackets: "P1-5190 (task 7, line 12)", "7 (line 12)".
    std::string taskItem(std::int32_t uid, std::string const& more = std::string()) const;
    // The texts of the task's text fields that hold something, by field name ("Text1" ...), in the fields'
    // order: an MPX file gives them among its extra fields, Microsoft Project XML as extended attributes.
    std::vector<std::pair<std::string, std::string>> taskTexts(mpp::project_task const& task) const;
    // The unique IDs of the file's tasks by their IDs, as records that name a task by its ID need them.
    std::unordered_map<std::int32_t, std::int32_t> taskUidsById() const;

    PrjconvImportOptions* m_options;
    ProjectManager* m_manager;
    std::unique_ptr<mpp::project_file> m_file;
    CodeValues m_codes;
    // Task ID to the ID of the activity made from it.
    std::unordered_map<int, wxString> m_taskNumbers;
    qvlexch::WorkingTime m_working;
    // The working day of each imported calendar that gives its own times, by the file's unique ID: the
    // lengths of its tasks count in it.
    std::unordered_map<std::int32_t, qvlexch::WorkingTime> m_calendarWorking;
    // The calendars whose working days the file gives around the clock, which keep no working times.
    std::set<std::shared_ptr<schedule::Calendar>> m_clockCalendars;
    // The activities that a length of working hours, minutes or seconds (not elapsed time) runs on: their
    // own, or a lag's successor.
    std::vector<Activity const*> m_shortLengthsOn;
    // The file's summaries, which become hammocks over their tasks when the file's links come along.
    qvlexch::TaskOutline m_outline;
    qvlexch::ImportNotices m_notices;
};

// The pass that copies a Microsoft Project record into the active storepoint, under a progress dialog.
class PrjconvImportHelper : public PrjconvConverters {
public:
    PrjconvImportHelper(ProjectManager* manager, PrjconvImportOptions* options);
    ~PrjconvImportHelper() override;

    // The result of the tasks step: false when some task could not become an activity.
    bool importProjectFile();
    bool importProjectFile_DefaultsInfo();
    bool importProjectFile_CurrencyInfo();
    bool importProjectFile_ProjectInfo();
    bool importProjectFile_Calendars();
    bool importProjectFile_Tasks();
    bool importProjectFile_Predecessors();

private:
    void advance(unsigned by, wxString const& message = wxString());
    // Gives the activity the calendar its task names by unique ID (CalendarUID), when that is not the
    // default; an ID of no imported calendar leaves the default, with a warning.
    void assignTaskCalendar(mpp::project_task const& task, Activity const& activity);
    // Counts the lengths of tasks without a calendar of their own in the working day of the file's calendar
    // of that name, when it gives its times.
    void useWorkingDayOf(std::string const& calendarName,
                         std::unordered_map<std::int32_t, mpp::project_calendar const*> const& byUid);
    // The working day of a calendar's week of times, its months of the file's days.
    qvlexch::WorkingTime calendarDay(std::array<qvlexch::DayTimes, 7> const& days) const;
    // The relationships of one of the file's links: a link of a summary holds for every task under it.
    void relateLink(mpp::shared_ptr<mpp::project_task> const& task, mpp::task_dep const& link);
    // A link of the file as the notices name it, by the two tasks' activity IDs: "A40 to A20 (task 2)".
    std::string linkItem(std::int32_t predecessorUid, mpp::project_task const& successor) const;
    // Notes a relationship made of a link whose type the milestones it joins do not allow, under the type
    // they do.
    void noteRetyped(Relationship::Type requested, Relationship const& relationship, std::string const& item);
    // Ties each summary's hammock to the tasks under it and gives it their span.
    void spanSummaries();
    // Gives each calendar that a length of working hours, minutes or seconds runs on the working day it
    // stands for, when it has no times of its own: those lengths count working time, as in the file.
    void countShortLengthsInWorkingTime();
    // Notes a start or finish the file gives at a time of day that the schedule's whole days move.
    void noteTimesOfDay(mpp::project_task const& task, Activity const& activity);
    // Notes what the file holds that the import never brings (resources and their assignments) and what
    // the reader found cut short.
    void noteLeftOut();
    // Marks the lengths of each task whose DurationFormat is one of elapsed time as elapsed: Microsoft
    // Project XML gives them in hours of the clock and tells them only by that format.
    void markElapsedLengths();
    // Puts the activities of elapsed lengths on the calendar that works around the clock every day ("24
    // Hours"), so that their days run through nights, weekends and holidays as in the file, and names them in
    // the notice.
    void keepElapsedLengths();
    // Names the tasks of elapsed hours that start in the file after the data date with no link or constraint
    // to hold them there: they run around the clock, so the schedule, which starts such work at the data
    // date, moves them.
    void noteUnheldElapsedStarts();
    // Names the started task that took its remaining length from its progress, and what it took.
    void noteRemainingTaken(Activity const& activity, std::string const& how);
    // Names the links of elapsed lags whose successors work on a calendar with time off, where the lag
    // counts working time.
    void noteElapsedLags();
    // Notes the texts the MPX reader found unlikely in the file's code page, and the recurring tasks'
    // definitions it passed over.
    void noteReading();

    // The activities made from the file's summaries, by the task's unique ID.
    std::unordered_map<std::int32_t, Activity*> m_summaryActivities;
    // The activities whose lengths run in elapsed time, in the file's order of tasks.
    std::vector<Activity const*> m_elapsedOn;
    // The relationships made of links with elapsed lags, as the notices name them.
    std::vector<std::pair<Relationship, std::string>> m_elapsedLags;

    std::unique_ptr<ExchangeProgress> m_progress;
    unsigned m_position = 0;
    unsigned m_shown = 0;
    unsigned m_step = 1;
};

} // namespace qvlimp
