#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "model/activityidcomponents.h"
#include "model/common.h"
#include "model/relationship.h"
#include "model/userdefined.h"

class ActivityManager;
class CostAccount;
namespace schedule {
class Calendar;
}

enum ConstraintType : std::int32_t {
    AsSoonAsPossible = 0,
    AsLateAsPossible = 1,
    FinishNoEarlier = 2,
    FinishNoLater = 3,
    MustStartOn = 4,
    MustFinishOn = 5,
    StartNoEarlier = 6,
    StartNoLater = 7,
};

// A date constraint on an activity; AsSoonAsPossible without a date is no constraint.
struct Constraint {
    ConstraintType type = AsSoonAsPossible;
    boost::posix_time::ptime date;

    static wxString typeToString(ConstraintType type);
    // Exact names only; anything else is AsSoonAsPossible.
    static ConstraintType stringToType(wxString const& text);

    bool operator==(Constraint const& other) const;
    bool operator!=(Constraint const& other) const { return !(*this == other); }
};

// One schedule activity: identity, type, planned, actual and computed dates, durations, progress, floats,
// constraint, costs, notes, user-defined values and its logic links. Every period is kept as a start and a
// last instant; the finish is the last plus one microsecond. Milestones and flags hold one date and no
// duration. Edits that need a calendar go through CalendarActivity, edits that need other activities
// through the activity manager.
class Activity {
public:
    enum Type : std::int32_t {
        Task = 0,
        StartMilestone = 1,
        FinishMilestone = 2,
        StartFlag = 3,
        FinishFlag = 4,
        Hammock = 5,
    };

    // Throws the std::runtime_error of ActivityIdComponents::split for an ID that cannot be split.
    explicit Activity(wxString const& id, schedule::BaseUnit unit = schedule::Days);
    // With the uuid already known (a reader's), so that none is drawn only to be replaced.
    Activity(wxString const& id, schedule::BaseUnit unit, boost::uuids::uuid const& uuid);
    // A copy has the same identity (uuid) but no relationships.
    Activity(Activity const& other);
    // Copies everything but the relationship lists, which stay the target's own.
    Activity& operator=(Activity const& other);

    // ---- Identity
    wxString const& getId() const { return m_id; }
    ActivityIdComponents const& getIdComponents() const { return m_idComponents; }
    // Refuses the empty ID. When the new ID cannot be split, the text is still taken but the components
    // stay those of the previous ID.
    bool setId(wxString const& id);
    boost::uuids::uuid const& getUuid() const { return m_uuid; }
    void setUuid(boost::uuids::uuid const& uuid)
    {
        noteChange();
        m_uuid = uuid;
    }
    schedule::BaseUnit getBaseUnit() const { return m_baseUnit; }
    void setBaseUnit(schedule::BaseUnit unit)
    {
        noteChange();
        m_baseUnit = unit;
    }
    wxString const& getDescription() const { return m_description; }
    void setDescription(wxString const& description)
    {
        noteChange();
        m_description = description;
    }
    wxString const& getNotes() const { return m_notes; }
    void setNotes(wxString const& notes)
    {
        noteChange();
        m_notes = notes;
    }
    boost::posix_time::ptime const& getCreationTime() const { return m_creationTime; }
    void setCreationTime(boost::posix_time::ptime const& time)
    {
        noteChange();
        m_creationTime = time;
    }

    // The natural order of the IDs (A2 before A10).
    bool operator<(Activity const& other) const;

    // Cuts an ID into the text before its last number (at most nine digits) and that number; an ID with
    // no digit is refused and leaves both untouched.
    static bool splitId(wxString const& id, wxString& prefix, unsigned& number);
    // Orders by prefix, then by number; an ID without digits counts as an empty prefix and number 0.
    static bool idLessThan(wxString const& a, wxString const& b);
    static bool idLessThan(wxString const& prefixA, unsigned numberA, wxString const& prefixB,
                           unsigned numberB);

    // ---- Type
    Type getType() const { return m_type; }
    void setType(Type type);
    bool isSingleDated() const { return isSingleDated(m_type); }
    static bool isSingleDated(Type type) { return type >= StartMilestone && type <= FinishFlag; }
    static bool isStartType(Type type) { return type == StartMilestone || type == StartFlag; }
    static bool isFinishType(Type type) { return type == FinishMilestone || type == FinishFlag; }
    static wxString activityTypeToString(Type type);
    // Exact names only; anything else is a Task.
    static Type stringToActivityType(wxString const& text);

    // ---- Progress state
    bool hasActualStart() const;
    bool hasActualFinish() const;
    bool isUnstarted() const { return !hasActualStart() && !hasActualFinish(); }

    // ---- Durations (milestones and flags have none)
    schedule::BaseSpan getOriginalDuration() const;
    schedule::BaseSpan getDurationAtCompletion() const;
    schedule::BaseSpan getRemainingDuration() const;
    schedule::BaseSpan getActualDuration() const;
    // The stored values, whatever the type and progress say.
    schedule::BaseSpan const& getStoredOriginalDuration() const { return m_originalDuration; }
    schedule::BaseSpan const& getStoredDurationAtCompletion() const { return m_durationAtCompletion; }
    schedule::BaseSpan const& getStoredRemainingDuration() const { return m_remainingDuration; }
    void setOriginalDuration(schedule::BaseSpan const& duration)
    {
        noteChange();
        m_originalDuration = duration;
    }
    void setDurationAtCompletion(schedule::BaseSpan const& duration)
    {
        noteChange();
        m_durationAtCompletion = duration;
    }
    bool setRemainingDuration(schedule::BaseSpan const& remaining);

    // ---- Dates
    boost::posix_time::ptime const& getCurrentStart() const { return m_currentStart; }
    boost::posix_time::ptime const& getCurrentLast() const { return m_currentLast; }
    boost::posix_time::ptime getCurrentFinish() const { return finishOf(m_currentLast); }
    boost::posix_time::ptime const& getActualStart() const { return m_actualStart; }
    boost::posix_time::ptime const& getActualLast() const { return m_actualLast; }
    boost::posix_time::ptime getActualFinish() const { return finishOf(m_actualLast); }
    boost::posix_time::ptime const& getEarlyStart() const { return m_earlyStart; }
    boost::posix_time::ptime const& getEarlyLast() const { return m_earlyLast; }
    boost::posix_time::ptime getEarlyFinish() const { return finishOf(m_earlyLast); }
    boost::posix_time::ptime const& getLateStart() const { return m_lateStart; }
    boost::posix_time::ptime const& getLateLast() const { return m_lateLast; }
    boost::posix_time::ptime getLateFinish() const { return finishOf(m_lateLast); }
    boost::posix_time::ptime const& getLatePathStart() const { return m_latePathStart; }
    boost::posix_time::ptime const& getLatePathLast() const { return m_latePathLast; }
    boost::posix_time::ptime getLatePathFinish() const { return finishOf(m_latePathLast); }

    void setCurrentStart(boost::posix_time::ptime const& start)
    {
        setPlannedStart(m_currentStart, m_currentLast, start);
    }
    void setCurrentFinish(boost::posix_time::ptime const& finish)
    {
        setPlannedFinish(m_currentStart, m_currentLast, finish);
    }
    void setEarlyStart(boost::posix_time::ptime const& start)
    {
        setPlannedStart(m_earlyStart, m_earlyLast, start);
    }
    void setEarlyFinish(boost::posix_time::ptime const& finish)
    {
        setPlannedFinish(m_earlyStart, m_earlyLast, finish);
    }
    void setLateStart(boost::posix_time::ptime const& start)
    {
        setPlannedStart(m_lateStart, m_lateLast, start);
    }
    void setLateFinish(boost::posix_time::ptime const& finish)
    {
        setPlannedFinish(m_lateStart, m_lateLast, finish);
    }
    void setLatePathStart(boost::posix_time::ptime const& start)
    {
        setPlannedStart(m_latePathStart, m_latePathLast, start);
    }
    void setLatePathFinish(boost::posix_time::ptime const& finish)
    {
        setPlannedFinish(m_latePathStart, m_latePathLast, finish);
    }

    void setActualStart(boost::posix_time::ptime const& start);
    void setActualFinish(boost::posix_time::ptime const& finish);
    void setStartActual(boost::posix_time::ptime const& start) { setActualStart(start); }
    // Sets the actual finish and, when the activity has not started, starts it at its current start.
    void setFinishActual(boost::posix_time::ptime const& finish);
    // Takes the actual start away (and a Task's or Hammock's actual finish with it).
    void setStartEarly();
    // Takes the actual finish away; a milestone or flag loses its single actual date and its duration.
    void setFinishEarly();

    // ---- Progress
    percent_t getAtCompletionPercentComplete() const;
    percent_t getOriginalDurationPercentComplete() const;
    percent_t getPhysicalPercentComplete() const { return m_physicalPercentComplete; }
    bool setPhysicalPercentComplete(percent_t percent)
    {
        noteChange();
        m_physicalPercentComplete = percent;
        return true;
    }
    bool setAtCompletionPercentComplete(percent_t percent);
    bool setOriginalDurationPercentComplete(percent_t percent);

    // ---- Floats, written by the CPM passes
    schedule::BaseSpan const& getFreeFloat() const { return m_freeFloat; }
    schedule::BaseSpan const& getTotalFloat() const { return m_totalFloat; }
    schedule::BaseSpan const& getPathFloat() const { return m_pathFloat; }
    void setFreeFloat(schedule::BaseSpan const& value)
    {
        noteChange();
        m_freeFloat = value;
    }
    void setTotalFloat(schedule::BaseSpan const& value)
    {
        noteChange();
        m_totalFloat = value;
    }
    void setPathFloat(schedule::BaseSpan const& value)
    {
        noteChange();
        m_pathFloat = value;
    }
    bool isNegativePath() const { return m_negativePath; }
    void setNegativePath(bool negative)
    {
        noteChange();
        m_negativePath = negative;
    }
    std::int32_t& forwardVisits()
    {
        noteChange();
        return m_forwardVisits;
    }
    std::int32_t& backwardVisits()
    {
        noteChange();
        return m_backwardVisits;
    }
    std::int32_t getForwardVisits() const { return m_forwardVisits; }
    // The activity's place in the scheduling run under way: lets the engine reach its scratch without
    // hashing. The run's own bookkeeping, not a change of the activity.
    std::int32_t getRunIndex() const { return m_runIndex; }
    void setRunIndex(std::int32_t index) { m_runIndex = index; }
    std::int32_t getBackwardVisits() const { return m_backwardVisits; }

    // ---- Constraint
    Constraint const& getConstraint() const { return m_constraint; }
    void setConstraint(Constraint const& constraint)
    {
        noteChange();
        m_constraint = constraint;
    }
    void clearConstraint()
    {
        noteChange();
        m_constraint = Constraint();
    }

    // ---- Costs
    currency_t getBudget() const { return m_budget; }
    // Unless the cost to date was entered, it is re-derived from the new budget and the progress.
    bool setCost(currency_t budget);
    // The cost to date: as entered, or the budget earned by the progress.
    currency_t getBilled() const;
    bool isBilledExplicit() const { return m_billedExplicit; }
    bool setBilled(currency_t value, bool isExplicit);
    boost::uuids::uuid const& getCostAccount() const { return m_costAccount; }
    void setCostAccount(boost::uuids::uuid const& account)
    {
        noteChange();
        m_costAccount = account;
    }
    // Takes the account's uuid; the account's own bookkeeping is the activity manager's.
    void assignCostAccount(std::shared_ptr<CostAccount> const& account);

    // ---- User-defined values
    boost::optional<UserDefinedValue> userDefinedData(boost::uuids::uuid const& field) const;
    void setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value);
    bool eraseUserDefinedData(boost::uuids::uuid const& field);
    UserDefinedData const& getUserDefinedData() const { return m_userDefinedData; }

    // ---- Logic links, kept by the activity manager
    std::vector<Relationship> const& getPredecessors() const { return m_predecessors; }
    std::vector<Relationship> const& getSuccessors() const { return m_successors; }
    std::vector<Relationship>& predecessors()
    {
        noteChange();
        return m_predecessors;
    }
    std::vector<Relationship>& successors()
    {
        noteChange();
        return m_successors;
    }
    void addPredecessorRelationship(Relationship const& relationship)
    {
        noteChange();
        m_predecessors.push_back(relationship);
    }
    void addSuccessorRelationship(Relationship const& relationship)
    {
        noteChange();
        m_successors.push_back(relationship);
    }
    // Appends the links at this activity's start: predecessors by SS or FS, then successors by SS or SF.
    void getStartRelationships(std::vector<Relationship>& out) const;
    // Appends the links at its finish: predecessors by SF or FF, then successors by FS or FF.
    void getFinishRelationships(std::vector<Relationship>& out) const;

    static boost::posix_time::ptime finishOf(boost::posix_time::ptime const& last);
    static boost::posix_time::ptime lastOf(boost::posix_time::ptime const& finish);

private:
    // ---- Change marks
    //
    // Every member that can change an activity (all but setRunIndex) marks it with the number of the latest
    // scheduling run begun and notes that number as the latest change to any activity. A run that began as
    // number R thus knows, without reading them, that no activity changed after it read them while the
    // latest change is below R, and which did by their marks (R or above). Only the activity manager's own
    // writes bypass the members: the calendar assignments (which change the manager's structure version)
    // and the scheduling runs' results.
    void noteChange()
    {
        std::uint64_t const run = s_runsBegun.load(std::memory_order_relaxed);
        m_changeMark = run;
        s_latestChange.store(run, std::memory_order_relaxed);
    }
    // The number of a new scheduling run: changes from now on are marked with it.
    static std::uint64_t beginRun() { return s_runsBegun.fetch_add(1, std::memory_order_relaxed) + 1; }
    static std::uint64_t latestChange() { return s_latestChange.load(std::memory_order_relaxed); }
    bool changedSince(std::uint64_t run) const { return m_changeMark >= run; }
    inline static std::atomic<std::uint64_t> s_runsBegun{1};
    inline static std::atomic<std::uint64_t> s_latestChange{1};

    void setPlannedStart(boost::posix_time::ptime& start, boost::posix_time::ptime& last,
                         boost::posix_time::ptime const& value);
    void setPlannedFinish(boost::posix_time::ptime& start, boost::posix_time::ptime& last,
                          boost::posix_time::ptime const& value);
    percent_t percentCompleteAgainst(schedule::BaseSpan const& duration) const;
    bool setPercentCompleteAgainst(schedule::BaseSpan const& duration, percent_t percent);
    void rederiveBilled();

    // The calendar an activity manager assigned to this activity, kept here so that the look-ups of every
    // save, schedule and drawing read it in place instead of searching a table that grows with the project.
    // Only that manager reads and writes it; it names the manager so that another one (a compared
    // storepoint's) asking about this activity still finds no assignment. Copies and assignments of an
    // activity leave it out: an assignment belongs to the manager, not to the activity's values.
    friend class ActivityManager;
    struct CalendarSlot {
        ActivityManager const* manager = nullptr;
        std::shared_ptr<schedule::Calendar> calendar;
    };

    // Everything a scheduling run reads and writes of an activity when it loads its record and writes the
    // results back comes first and together (200 bytes, change mark and calendar included), so that each of
    // those walks over the whole schedule costs three or four cache lines an activity rather than five or
    // six; the logic links, which only a change of the network makes the run read again, follow, then
    // identity, texts and costs. The change mark leads: a run that only asks which activities changed reads
    // one line of each.
    std::uint64_t m_changeMark = 0;
    std::int32_t m_runIndex = -1;
    Type m_type = Task;
    schedule::BaseUnit m_baseUnit;
    std::int32_t m_forwardVisits = 0;
    std::int32_t m_backwardVisits = 0;
    bool m_negativePath = false;
    boost::posix_time::ptime m_earlyStart;
    boost::posix_time::ptime m_earlyLast;
    boost::posix_time::ptime m_actualStart;
    boost::posix_time::ptime m_actualLast;
    schedule::BaseSpan m_originalDuration;
    schedule::BaseSpan m_remainingDuration;
    Constraint m_constraint;
    boost::posix_time::ptime m_lateStart;
    boost::posix_time::ptime m_lateLast;
    boost::posix_time::ptime m_latePathStart;
    boost::posix_time::ptime m_latePathLast;
    schedule::BaseSpan m_freeFloat;
    schedule::BaseSpan m_totalFloat;
    schedule::BaseSpan m_pathFloat;
    boost::posix_time::ptime m_currentStart;
    boost::posix_time::ptime m_currentLast;
    schedule::BaseSpan m_durationAtCompletion;
    mutable CalendarSlot m_calendarSlot;
    std::vector<Relationship> m_predecessors;
    std::vector<Relationship> m_successors;

    wxString m_id;
    ActivityIdComponents m_idComponents;
    boost::uuids::uuid m_uuid;
    wxString m_description;
    percent_t m_physicalPercentComplete;
    currency_t m_budget;
    currency_t m_billed;
    bool m_billedExplicit = false;
    boost::uuids::uuid m_costAccount;
    wxString m_notes;
    boost::posix_time::ptime m_creationTime;
    UserDefinedData m_userDefinedData;
};
