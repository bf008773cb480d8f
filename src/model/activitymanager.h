#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/activity.h"
#include "model/activityindex.h"
#include "model/activitysource.h"
#include "model/codeassignments.h"
#include "model/explanation.h"
#include "model/largepageallocator.h"
#include "model/relationship.h"
#include "model/retainedlogic.h"
#include "model/schedulenode.h"
#include "model/scheduleprojects.h"
#include "model/userdefinedlibrary.h"

class ActivityCode;
class CostAccount;
class CPMParams;
class CPMResults;
class ResourceLibrary;

namespace schedule {
class Calendar;
}

// The allowed relationship types between two activity types, as a mask: bit 0 SS, 1 SF, 2 FS, 3 FF.
unsigned possibleRelationshipTypes(Activity::Type predecessor, Activity::Type successor);
// The wanted type when allowed, else the first allowed fallback, else -1.
Relationship::Type compatibleRelationshipType(Activity::Type predecessor, Activity::Type successor,
                                              Relationship::Type wanted);

// The model of one schedule version (one storepoint): its activities and the relationships between them,
// calendars and which activity uses which, activity codes and their assignments, user-defined field
// libraries, resources, the cost-account tree, CPM-checker findings and explanations, and what the CPM
// engine leaves behind. Activities are owned here and handed out by pointer.
class ActivityManager : public ActivitySource, public std::enable_shared_from_this<ActivityManager> {
public:
    using ActivityList = std::vector<Activity*>;
    using const_iterator = ActivityList::const_iterator;
    // Code name to value name, and old name to new name for renames: sorted, so walks are deterministic.
    using CodeValueMap = std::map<wxString, wxString>;
    using RenameMap = std::map<wxString, wxString>;
    using CodeOrdering = std::map<wxString, std::vector<wxString>>;
    using WxStringHash = boost::hash<wxString>;
    using ExplanationTable = std::unordered_map<Activity const*, Explanation>;
    using IgnoredRelationships =
        std::unordered_map<Relationship, std::unordered_set<Relationship, RelationshipHash>,
                           RelationshipHash>;
    using CalendarPtr = std::shared_ptr<schedule::Calendar>;

    explicit ActivityManager(schedule::BaseUnit unit);
    ActivityManager(ActivityManager const&) = delete;
    // A deep copy added to what this manager holds; this manager must already be owned by a shared pointer.
    ActivityManager& operator=(ActivityManager const& other);
    ~ActivityManager() override;

    std::size_t activityCount() const override { return m_activities.size(); }

    schedule::BaseUnit getBaseUnit() const { return m_baseUnit; }
    void setBaseUnit(schedule::BaseUnit unit) { m_baseUnit = unit; }
    boost::posix_time::ptime const& getProjectStart() const { return m_projectStart; }
    // Keeps the day at 00:00; special values are stored as they are.
    void setProjectStart(boost::posix_time::ptime const& start);
    ResourceLibrary& resourceLibrary() { return *m_resourceLibrary; }
    ResourceLibrary const& resourceLibrary() const { return *m_resourceLibrary; }
    std::shared_ptr<CostAccount> const& getRootCostAccount() const { return m_rootCostAccount; }
    void setRootCostAccount(std::shared_ptr<CostAccount> const& root) { m_rootCostAccount = root; }

    // ---- Activities and relationships
    // Adds a copy; null when the ID is taken.
    Activity* createActivity(Activity const& activity);
    // The activity itself joins the schedule rather than a copy of it (an import makes each of its activities
    // once); a refused one stays with the caller.
    Activity* createActivity(std::unique_ptr<Activity>& activity);
    // Takes each activity over as createActivity does, in the order given; the answer holds null where one
    // was refused (it stays in the list). Each cost account takes its activities in one insertion.
    std::vector<Activity const*> createActivities(std::vector<std::unique_ptr<Activity>>& activities);
    // Room for this many activities in all, so that reading a large file does not regrow the indexes.
    void reserveActivities(std::size_t count);
    boost::optional<Activity const*> getActivityPtr(wxString const& id) const;
    boost::optional<Activity const*> getActivity(boost::uuids::uuid const& uuid) const;
    bool hasActivity(wxString const& id) const { return m_byId.contains(id); }
    std::uint32_t getActivityCount() const { return static_cast<std::uint32_t>(m_activities.size()); }
    const_iterator activitiesBegin() const { return m_activities.begin(); }
    const_iterator activitiesEnd() const { return m_activities.end(); }
    const_iterator findActivity(Activity const* activity) const;
    void getAllActivities(std::vector<Activity const*>& out) const;
    // Heap copies without relationships; the caller owns them.
    void getClonedActivities(std::vector<Activity*>& out) const;
    void getActivityIdNumbers(std::unordered_set<unsigned>& out, ActivityIdComponents const& pattern) const;
    // The earliest current start and the latest current finish; the project start when there are none.
    boost::posix_time::ptime getEarliestDate() const;
    boost::posix_time::ptime getLatestDate() const;

    // 0: an activity related to itself; 1: an activity not in this manager; 2: exists already; 3: would close
    // a loop (only when asked to check); 4: created; 5: no valid type (NoType). Nothing changes unless 4.
    int createRelationship(Relationship const& relationship, bool checkLoop);
    // createRelationship for each in turn, answering each one's result; each activity's lists grow once.
    std::vector<int> createRelationships(std::vector<Relationship> const& relationships, bool checkLoop);
    bool causesLoop(Activity const* predecessor, Activity const* successor) const;
    bool causesLoop(Activity const* target, Activity const* from,
                    std::unordered_set<Activity const*>& visited) const;

    bool clearActivities();
    bool clearActivityCodes();
    bool clear();
    bool deleteActivity(wxString const& id);
    bool deleteActivity(Activity const* activity);
    // Deletes those of the activities this manager holds, each once, with everything attached to them, as
    // deleteActivity does, and announces them in one removal. Hands the deleted activities back, in the
    // order given, without their links, codes, calendar and assignments: a caller may keep them to restore.
    std::vector<std::unique_ptr<Activity>> deleteActivities(std::vector<Activity const*> const& activities);
    void deleteRelationships(Activity const* activity);
    bool deleteRelationship(Relationship const& relationship);

    std::vector<Relationship> const& getActivityPredecessorRelationships(Activity const* activity) const;
    std::vector<Relationship> const& getActivitySuccessorRelationships(Activity const* activity) const;
    boost::optional<Relationship> getRelationship(Activity const* predecessor, Activity const* successor,
                                                  Relationship::Type type) const;
    bool hasRelationship(Activity const* predecessor, Activity const* successor,
                         Relationship::Type type) const;
    void getActivityInterconnectedRelationships(std::vector<Activity const*> const& activities,
                                                std::vector<Relationship>& out) const;
    bool isDirectlyRelated(Activity const* a, Activity const* b) const;
    std::vector<Relationship> getActivityRelationships(std::vector<Activity const*> const& activities) const;
    std::vector<Relationship> getActivityRelationships(Activity const* activity) const;
    void getAllRelationships(std::vector<Relationship>& out) const;
    // The activity with all its transitive predecessors and successors.
    std::unordered_set<Activity const*> getPathActivities(Activity const* activity) const;

    bool predecessorHasRetainedLogicRelationship(Activity const* activity) const;
    bool successorHasRetainedLogicRelationship(Activity const* activity) const;
    std::vector<Relationship> predecessorRetainedLogicRelationships(Activity const* activity) const;
    std::vector<Relationship> successorRetainedLogicRelationships(Activity const* activity) const;
    RetainedLogicRelationships const& retainedLogicRelationships() const
    {
        return m_retainedLogicRelationships;
    }
    bool ignoredRelationship(Relationship const& relationship) const;
    std::unordered_set<Relationship, RelationshipHash> const&
    ignoredRelationshipReplacement(Relationship const& relationship) const;

    // Copies the values into the stored activity; oldId "-1" keeps the ID, any other text is the ID to
    // change.
    bool setActivity(Activity const& values, wxString const& oldId);
    wxString getNewId(ActivityIdComponents const& pattern, unsigned start, unsigned increment,
                      std::unordered_set<unsigned> const& usedNumbers) const;

    // ---- Calendars
    std::vector<CalendarPtr> const& getCalendars() const { return m_calendars; }
    CalendarPtr const& getDefaultCalendar() const { return m_defaultCalendar; }
    bool addCalendar(CalendarPtr const& calendar);
    bool removeCalendar(CalendarPtr const& calendar);
    // Whether the calendar is one of this manager's list (a removed one no longer is).
    bool hasCalendar(CalendarPtr const& calendar) const;
    void clearCalendars();
    CalendarPtr lookupCalendar(std::string const& name) const;
    static std::vector<CalendarPtr> standardCalendars();
    bool setDefaultCalendar(CalendarPtr const& calendar);
    bool assignCalendar(Activity const* activity, CalendarPtr const& calendar);
    bool unassignCalendar(Activity const* activity);
    // The activity's own calendar, else the default calendar.
    CalendarPtr assignedCalendar(Activity const* activity) const;
    bool usesDefaultCalendar(Activity const* activity) const;
    // The activities that have this calendar as their own, in ID order.
    std::vector<Activity const*> assignedActivities(CalendarPtr const& calendar) const;
    unsigned calendarUseCount(CalendarPtr const& calendar) const;
    bool isNonWorkOnAllActiveCalendars(boost::posix_time::time_period const& period,
                                       schedule::BaseUnit unit) const;

    // ---- Statistics, counted on the default calendar
    int getTotalCalendarDays() const;
    int getTotalWorkDays() const;
    int getCalendarDaysRemaining(boost::posix_time::ptime const& from) const;
    int getWorkDaysRemaining(boost::posix_time::ptime const& from) const;
    int getTotalActivities() const;
    int getNumCompletedActivities() const;
    int getNumActivitiesInProgress() const;
    int getManDays() const;
    int getRemainingManDays() const;
    double getPercentComplete() const;

    // ---- Activity codes and their assignments
    std::vector<std::shared_ptr<ActivityCode>> const& getActivityCodes() const { return m_activityCodes; }
    bool setActivityCodes(std::vector<ActivityCode> const& codes);
    bool addNewCode(wxString const& name);
    bool addNewCode(ActivityCode const& code);
    bool hasActivityCode(wxString const& name) const;
    ActivityCode& getActCode(wxString const& name) const;
    bool setActCode(ActivityCode const& code);
    std::weak_ptr<ActivityCode> getInternalActivityCode(wxString const& name) const;
    ActivityCode deleteActivityCode(wxString const& name);
    void getActivityCodesOrdering(std::vector<wxString>& out) const;
    void getActivityCodes(std::vector<wxString>& names, CodeOrdering& values) const;
    void getActivityCodesValues(CodeOrdering& out) const;
    void getActivityCodeValueOrdering(CodeOrdering& out) const;
    void setActivityCodeValueOrdering(CodeOrdering const& ordering);
    std::vector<wxString> getActivityCodeValues(wxString const& name) const;
    RenameMap renameActivityCodes(RenameMap const& renames);

    bool addNewValue(wxString const& code, wxString const& value);
    wxString deleteActivityCodeValue(wxString const& code, wxString const& value);
    RenameMap renameActivityCodeValues(wxString const& code, RenameMap const& renames);

    bool assignCode(wxString const& id, wxString const& code, wxString const& value);
    // The activity's number for assigning codes in bulk; none (with assignCode's error) when there is no
    // activity of that ID.
    boost::optional<CodeAssignmentTable::Slot> codeAssignee(wxString const& id);
    // assignCode for each activity numbered by codeAssignee, in their order, with the code looked up and the
    // value added once; the answer is that of the first single call.
    bool assignCode(std::vector<CodeAssignmentTable::Slot> const& activities, wxString const& code,
                    wxString const& value);
    bool setActivityCode(wxString const& id, wxString const& code, wxString const& value);
    CodeValueMap assignCodes(wxString const& id, CodeValueMap const& assignments);
    CodeValueMap assignActivityCodes(wxString const& id, CodeValueMap const& assignments);
    bool assignActivityCode(wxString const& id, wxString const& code, wxString const& value);
    void unassignCode(wxString const& id, wxString const& code);
    void unassignAllCodes(wxString const& id);
    CodeValueMap getAssignedCodes(wxString const& id) const;
    CodeValueMap getAssignedCodes(wxString const& id,
                                  std::unordered_set<wxString, WxStringHash> const& codes) const;
    wxString getAssignedCodeValue(wxString const& id, wxString const& code) const;
    bool isCodeAssigned(wxString const& id, wxString const& code) const;
    bool isCodeValueAssigned(wxString const& id, wxString const& code, wxString const& value) const;
    std::map<wxString, CodeValueMap>
    getActivityCodeAssignments(std::unordered_set<wxString, WxStringHash> const& ids) const;
    std::map<wxString, CodeValueMap>
    getActivityCodeAssignments(std::vector<Activity const*> const& activities) const;
    // Every ID's assignments, with the reverse index from (code, value) to the IDs that carry it.
    CodeAssignmentTable const& getAllActivityCodeAssignments() const { return m_codeAssignments; }
    std::vector<Activity const*>
    getMatchingCodedActivities(std::pair<wxString, wxString> const& criterion) const;
    std::vector<Activity const*> getMatchingCodedActivities(CodeValueMap const& criteria) const;
    bool hasMatchingCodedActivities(CodeValueMap const& criteria) const;

    // ---- User-defined field libraries (fields of activities, of codes, of code values)
    UserDefinedFieldLibrary const& getUserDefinedFieldsLibrary() const { return m_userDefinedFields; }
    UserDefinedFieldLibrary const& getCodesUserDefinedFieldsLibrary() const
    {
        return m_codesUserDefinedFields;
    }
    UserDefinedFieldLibrary const& getCodeValuesUserDefinedFieldsLibrary() const
    {
        return m_codeValuesUserDefinedFields;
    }
    // A value that a change of the activity field library took from an activity (named by uuid).
    struct ErasedUserDefinedValue {
        boost::uuids::uuid activity;
        boost::uuids::uuid field;
        UserDefinedValue value;
    };
    void setUserDefinedFieldsLibrary(UserDefinedFieldLibrary library);
    // The same, answering the values the activities lost, so that an undo can give them back.
    std::vector<ErasedUserDefinedValue> replaceUserDefinedFieldsLibrary(UserDefinedFieldLibrary library);
    // Gives erased values back to the activities still here.
    void restoreUserDefinedData(std::vector<ErasedUserDefinedValue> const& values);
    bool addUserDefinedField(UserDefinedField const& field);
    bool removeUserDefinedField(UserDefinedField const& field);
    bool hasUserDefinedField(UserDefinedField const& field) const;
    bool hasUserDefinedField(boost::uuids::uuid const& id) const;
    void setCodesUserDefinedFieldsLibrary(UserDefinedFieldLibrary library);
    bool addCodesUserDefinedField(UserDefinedField const& field);
    bool removeCodesUserDefinedField(UserDefinedField const& field);
    bool hasCodesUserDefinedField(UserDefinedField const& field) const;
    bool hasCodesUserDefinedField(boost::uuids::uuid const& id) const;
    void setCodeValuesUserDefinedFieldsLibrary(UserDefinedFieldLibrary library);
    bool addCodeValuesUserDefinedField(UserDefinedField const& field);
    bool removeCodeValuesUserDefinedField(UserDefinedField const& field);
    bool hasCodeValuesUserDefinedField(UserDefinedField const& field) const;
    bool hasCodeValuesUserDefinedField(boost::uuids::uuid const& id) const;

    // ---- Scheduling
    // (done, total, phase); the answer is not acted on: a run always runs to its end.
    using ProgressCallback = std::function<bool(int, int, std::string const&)>;
    // The progress callback of a run nobody watches: does nothing, so a run given it skips the calls.
    static bool ignoreProgress(int, int, std::string const&) { return true; }
    // Early, late and late-path dates, floats, hammocks and current dates by the critical path method. False
    // when some activity cannot be reached because of a loop (after telling the user through the notifier).
    bool scheduleActivities(boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                            ProgressCallback const& progress = ignoreProgress);
    // For a schedule just read: builds the records the first run would build before its passes and notes the
    // results the activities hold, as a run notes what it wrote, changing nothing in them. The first run
    // after an open then has only to write what the file does not keep. True where the schedule is one the
    // whole-day run takes and every activity holds results such a run writes.
    bool prepareFirstRun();
    // Records progress as if the plan had been kept up to the date.
    void updateOnSchedule(boost::posix_time::ptime const& date);
    // The projects the schedule brings together, each with its own data date (model/scheduleprojects.h);
    // empty for a schedule of one project, as nearly every schedule.
    ScheduleProjects const& scheduleProjects() const { return m_scheduleProjects; }
    void setScheduleProjects(ScheduleProjects projects) { m_scheduleProjects = std::move(projects); }
    // The project (its place in scheduleProjects()) of each activity that belongs to one.
    std::unordered_map<Activity const*, std::size_t> scheduleProjectMembership() const;
    // Whether some project of the schedule has activities of its own to schedule from its data date.
    bool holdsSeveralProjects() const;

    // The phases of a run, each usable on its own.
    void scheduleResetData(boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                           std::vector<Activity*>& hammocks);
    void resetActivitySchedulingData(Activity* activity, boost::posix_time::ptime const& dataDate,
                                     SchedulingOptions const& options);
    // Bridges, under Retained Logic, each link into a finished activity over the finished chain behind it.
    void scheduleRetainLogic(SchedulingOptions const& options);
    void scheduleForwardPass(boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                             ProgressCallback const& progress);
    void scheduleBackwardPass(boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                              ProgressCallback const& progress);
    bool scheduleHammockActivity(Activity* hammock, boost::posix_time::ptime const& dataDate,
                                 SchedulingOptions const& options);
    void scheduleSynchronizeData();
    void recalculateExtents();
    // Updates the link's successor from the link; true when its early dates changed.
    bool updateActivityForward(Relationship const& link, boost::posix_time::ptime const& dataDate,
                               SchedulingOptions const& options);
    // Applies constraints, actual dates, the data date and the duration mode to a candidate early start.
    bool updateActivityForwardDetails(Relationship const& link, schedule::Calendar const& calendar,
                                      boost::posix_time::ptime const& candidate,
                                      boost::posix_time::ptime const& dataDate,
                                      SchedulingOptions const& options);
    // Dates an end activity against the project's early finish; answers its total and path float.
    std::pair<schedule::BaseSpan, schedule::BaseSpan>
    updateActivityBackwardRoot(Activity* activity, schedule::Calendar const& calendar,
                               boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                               bool& changed);
    // Dates the link's predecessor from the link; answers its total and path float.
    std::pair<schedule::BaseSpan, schedule::BaseSpan>
    updateActivityBackward(Relationship const& link, schedule::Calendar const& calendar,
                           boost::posix_time::ptime const& dataDate, SchedulingOptions const& options,
                           bool& changed);
    // Re-times one activity from the given links alone.
    bool scheduleSingleActivity(Activity* activity, std::vector<Relationship> const& predecessors,
                                std::vector<Relationship> const& successors,
                                boost::posix_time::ptime const& dataDate, SchedulingOptions const& options);

    // ---- CPM checker and explanations
    bool runCPMChecker(CPMParams const& limits, CPMResults& results,
                       std::function<bool(Activity const*)> const& isCritical);
    bool hasExplanation(ExplanationType type, Activity const* activity) const;
    Explanation getExplanation(ExplanationType type, Activity const* activity) const;
    bool setExplanation(Activity const* activity, Explanation const& explanation);
    std::unordered_multimap<Activity const*, Explanation> getCombinedExplanations() const;
    void setAllExplanation(std::unordered_multimap<Activity const*, Explanation> const& explanations);
    std::uint32_t getExplanationCount() const;
    void resetExpInUse();

    // ---- CPM-checker findings and explanations, keyed by activity
    ExplanationTable& explanationTable(ExplanationType type);
    ExplanationTable const& explanationTable(ExplanationType type) const;
    std::vector<Activity const*>& checkerFindings(ExplanationType type);
    std::vector<Activity const*> const& checkerFindings(ExplanationType type) const;
    double getPercentCritical() const { return m_percentCritical; }
    void setPercentCritical(double percent) { m_percentCritical = percent; }

    // ---- What the CPM engine leaves behind
    boost::posix_time::ptime const& getLatestEarlyFinish() const { return m_latestEarlyFinish; }
    void setLatestEarlyFinish(boost::posix_time::ptime const& finish) { m_latestEarlyFinish = finish; }
    std::int32_t getForwardComplexity() const { return m_forwardComplexity; }
    std::int32_t getBackwardComplexity() const { return m_backwardComplexity; }
    void setComplexity(std::int32_t forward, std::int32_t backward)
    {
        m_forwardComplexity = forward;
        m_backwardComplexity = backward;
    }
    RetainedLogicRelationships& retainedLogicRelationships() { return m_retainedLogicRelationships; }
    IgnoredRelationships& ignoredRelationships() { return m_ignoredRelationships; }
    IgnoredRelationships const& ignoredRelationships() const { return m_ignoredRelationships; }
    // Re-reads the activity's current start and finish into the earliest and latest date indexes.
    void updateDateHeaps(Activity const* activity);

private:
    Activity* mutableActivity(Activity const* activity) const;
    bool assignableCodeValue(wxString const& activities, wxString const& code, wxString const& value) const;
    void eraseIndexed(Activity* activity);
    // createRelationship between two activities of this manager; closesLoop, when given, tells whether the
    // link would close a loop.
    int relate(Relationship const& given, Activity* predecessor, Activity* successor,
               std::function<bool(Activity const*, Activity const*)> const& closesLoop);
    // Indexes the activity and settles its cost account, which it has still to join; null when refused.
    Activity* indexActivity(std::unique_ptr<Activity>& owned, std::shared_ptr<CostAccount>& account);
    // Empties the indexes and what is kept per activity once the manager holds no activity any more.
    void forgetAllActivities();
    void pushDates(Activity const* activity);
    void popDates(Activity const* activity);
    void recountExtents() const;
    void moveCostAccount(Activity* stored, boost::uuids::uuid const& from, boost::uuids::uuid const& to);
    void forgetCheckerData(Activity const* activity);
    void forgetCheckerData(RemovedActivities const& activities);
    // Everything deleteActivity undoes for one activity before it announces the removal.
    void detachActivity(Activity* activity);

    // ---- Scheduling internals: the rules work on the run's packed records.
    schedule::Calendar const* calendarFor(Activity const* activity) const;
    // Loads the record of the activity at this index of the manager's list and gives the activity that index.
    void prepareRunNode(std::size_t index, bool remainingWork);
    // Loads every record unless the run's reset already did.
    void ensureRunNodes(SchedulingOptions const& options);
    // Relationships and bridges as ranges of edges per record.
    void buildEdges();
    std::vector<std::int32_t> incomingLinkCounts() const;
    // The order in which the forward pass finished the records: a topological order.
    std::vector<std::int32_t> const& topologicalOrder();
    bool nodeForward(ScheduleNode& node, ScheduleNode const* predecessor, Relationship::Type type,
                     schedule::BaseSpan const& lag, boost::posix_time::ptime const& dataDate,
                     SchedulingOptions const& options);
    // nodeForward for one link, refused when it would take the record's dates out of the years a date can
    // hold: the record keeps the dates it had and is noted.
    bool nodeForwardWithinYears(ScheduleNode& node, ScheduleNode const* predecessor, Relationship::Type type,
                                schedule::BaseSpan const& lag, boost::posix_time::ptime const& dataDate,
                                SchedulingOptions const& options);
    void noteOutOfYears(ScheduleNode const& node, std::string const& why);
    // Tells the user of the activities whose dates left the years, once per run; false when there were any.
    bool reportOutOfYears();
    bool nodeForwardDetails(ScheduleNode& node, Relationship::Type linkType,
                            boost::posix_time::ptime const& candidate,
                            boost::posix_time::ptime const& dataDate, SchedulingOptions const& options);
    std::pair<schedule::BaseSpan, schedule::BaseSpan>
    nodeBackwardRoot(ScheduleNode& node, boost::posix_time::ptime const& dataDate,
                     SchedulingOptions const& options, bool& changed);
    std::pair<schedule::BaseSpan, schedule::BaseSpan>
    nodeBackwardLink(ScheduleNode& predecessor, ScheduleNode& successor, Relationship::Type type,
                     schedule::BaseSpan const& lag, boost::posix_time::ptime const& dataDate,
                     SchedulingOptions const& options, bool moveLate, bool& changed);
    // The free float a link leaves its predecessor; none when the link makes it an end activity.
    boost::optional<std::int32_t> nodeLinkFreeFloat(ScheduleNode const& predecessor, ScheduleNode& successor,
                                                    Relationship::Type type, schedule::BaseSpan const& lag,
                                                    SchedulingOptions const& options);
    void nodeStoreTotalFloat(ScheduleNode& node, schedule::BaseSpan const& total);
    void nodeStorePathFloat(ScheduleNode& node, schedule::BaseSpan const& path, bool ok, bool firstVisit,
                            bool& changed);
    void nodeHammock(ScheduleNode& hammock,
                     std::function<ScheduleNode const*(Activity const*)> const& predecessorOf,
                     boost::posix_time::ptime const& dataDate, SchedulingOptions const& options);
    // The start a successor's remaining work implies, early and late.
    void drivenDates(ScheduleNode& successor, boost::posix_time::ptime& early,
                     boost::posix_time::ptime& late);
    // Several projects in one schedule (model/scheduleprojects.h): the project of each record of the run,
    // each project's data date, and, for the backward pass, each one's early finish.
    void loadRunProjects();
    void findRunProjectFinishes();
    std::int32_t runProjectOf(ScheduleNode const& node) const;
    // The date before which the record's remaining work may not start: the later of the run's data date and
    // its project's.
    boost::posix_time::ptime const& runDataDate(ScheduleNode const& node,
                                                boost::posix_time::ptime const& dataDate) const;
    // The early finish the record's late dates come from: its project's, or the whole schedule's.
    boost::posix_time::ptime const& runProjectFinish(ScheduleNode const& node) const;

    schedule::BaseUnit m_baseUnit;
    // The activities in the order they were added (a deleted one's place is taken by the last), with hashed
    // indexes by ID, uuid and object: iteration is deterministic and every look-up is constant time.
    ActivityList m_activities;
    activityindex::ById m_byId;
    activityindex::ByUuid m_byUuid;
    activityindex::Places m_position;
    std::vector<CalendarPtr> m_calendars;
    CalendarPtr m_defaultCalendar;
    std::unordered_map<CalendarPtr, unsigned> m_calendarUseCounts;
    RetainedLogicRelationships m_retainedLogicRelationships;
    IgnoredRelationships m_ignoredRelationships;
    std::vector<std::shared_ptr<ActivityCode>> m_activityCodes;
    std::unique_ptr<ResourceLibrary> m_resourceLibrary;
    UserDefinedFieldLibrary m_userDefinedFields;
    UserDefinedFieldLibrary m_codesUserDefinedFields;
    UserDefinedFieldLibrary m_codeValuesUserDefinedFields;
    ScheduleProjects m_scheduleProjects;
    boost::posix_time::ptime m_projectStart;
    boost::posix_time::ptime m_latestEarlyFinish;
    // The earliest current start and latest current finish. Additions and later dates keep them exact at
    // once; a change that may have moved an extreme inward marks them stale, and the next read recounts.
    mutable boost::posix_time::ptime m_earliestStart;
    mutable boost::posix_time::ptime m_latestFinish;
    mutable bool m_extentsStale = false;
    std::shared_ptr<CostAccount> m_rootCostAccount;
    std::int32_t m_forwardComplexity = 0;
    std::int32_t m_backwardComplexity = 0;
    // Checker findings and explanations, one list and one table per finding type (index: ExplanationType).
    std::vector<Activity const*> m_checkerFindings[8];
    double m_percentCritical = 0.0;
    ExplanationTable m_explanations[8];
    CodeAssignmentTable m_codeAssignments;
    // The run under way: a record per activity (at the activity's index in m_activities), the edges leaving
    // each record, the order the forward pass finished them, and whether the records are live.
    RunList<ScheduleNode> m_nodes;
    RunList<std::int32_t> m_edgeBegin;
    RunList<ScheduleEdge> m_edges;
    std::vector<std::int32_t> m_runOrder;
    bool m_nodesLive = false;
    // The project of each record (-1 for none), empty while the schedule is one project; the projects' data
    // dates and early finishes.
    std::vector<std::int32_t> m_runProjects;
    std::vector<boost::posix_time::ptime> m_runProjectDataDates;
    std::vector<boost::posix_time::ptime> m_runProjectFinishes;
    // Counts the changes of the network the run's edges are built from: activities added or removed (their
    // places in m_activities), relationships added or removed, calendars assigned.
    std::uint64_t m_structureVersion = 0;
    // The records of the run under way whose dates would leave the years a date can hold, and why.
    std::map<std::size_t, std::string> m_outOfYears;
    // The progress total of the run under way: the previous run's complexity.
    int m_progressTotal = 0;
    // Inside the backward pass successors are final before their predecessors, so their driven dates keep.
    bool m_keepDrivenDates = false;
    // Working storage that the passes keep from one run to the next (model/schedulescratch.h).
    struct RunScratch;
    std::unique_ptr<RunScratch> m_runScratch;
};
