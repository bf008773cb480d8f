/*
 * Keeps one activity's identity, dates, durations, progress, costs and links consistent with each
 * other. Finishes are stored as the last microsecond before them, and lastOf and finishOf convert
 * between the two. Whether an activity has started or finished is not stored but read from its
 * actual dates, according to its type. Percentages are turned into a remaining duration, and
 * setting that duration can finish a Task and derives the billed amount again unless it was set
 * explicitly. Mutating methods call noteChange before they write.
 */
#include "model/activity.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/regex.hpp>
#include <glog/logging.h>

#include "libschedule/src/clock.h"
#include "model/costaccount.h"

namespace pt = boost::posix_time;

namespace {

// Infinite dates are special values as well, so they count as unset, just like not_a_date_time.
bool isSet(pt::ptime const& t)
{
    return !t.is_special();
}

// Two missing dates count as the same, and a missing one differs from any other value.
bool sameTime(pt::ptime const& a, pt::ptime const& b)
{
    if (a.is_not_a_date_time() || b.is_not_a_date_time())
        return a.is_not_a_date_time() && b.is_not_a_date_time();
    return a == b;
}

// Indexed by the numeric value of the type and searched for the way back, so the order has to
// match the enumeration.
wchar_t const* const kTypeNames[] = {L"Task",      L"StartMilestone", L"FinishMilestone",
                                     L"StartFlag", L"FinishFlag",     L"Hammock"};
wchar_t const* const kConstraintNames[] = {L"AsSoonAsPossible", L"AsLateAsPossible", L"FinishNoEarlier",
                                           L"FinishNoLater",    L"MustStartOn",      L"MustFinishOn",
                                           L"StartNoEarlier",   L"StartNoLater"};

} // namespace

// ---- Constraint

wxString Constraint::typeToString(ConstraintType type)
{
    // The check keeps a value outside the enumeration from indexing past the table; it gives an
    // empty string instead.
    if (type < AsSoonAsPossible || type > StartNoLater)
        return wxString();
    return kConstraintNames[type];
}

ConstraintType Constraint::stringToType(wxString const& text)
{
    for (int type = AsSoonAsPossible; type <= StartNoLater; ++type) {
        if (text == kConstraintNames[type])
            return ConstraintType(type);
    }
    // Unknown text, including a name in different case, ends here, so a caller cannot tell it from
    // a real AsSoonAsPossible.
    return AsSoonAsPossible;
}

bool Constraint::operator==(Constraint const& other) const
{
    return type == other.type && sameTime(date, other.date);
}

// ---- Construction and copies

Activity::Activity(wxString const& id, schedule::BaseUnit unit) : Activity(id, unit, boost::uuids::uuid{{}})
{
    // Replaces the UUID passed to the delegated constructor, so each activity made without one
    // gets its own random identity.
    m_uuid = randomUuid();
}

// The durations and floats start at one unit, not zero. A runtime_error from splitting the ID is
// not caught here, unlike in setId, so it reaches the caller and no activity is created.
Activity::Activity(wxString const& id, schedule::BaseUnit unit, boost::uuids::uuid const& uuid)
    : m_baseUnit(unit), m_originalDuration(1, unit), m_remainingDuration(1, unit), m_freeFloat(1, unit),
      m_totalFloat(1, unit), m_pathFloat(1, unit), m_durationAtCompletion(1, unit), m_id(id),
      m_idComponents(ActivityIdComponents::split(id)), m_uuid(uuid), m_costAccount(boost::uuids::uuid{{}})
{
    noteChange();
    pt::ptime const now = schedule::now();
    // Drops the fraction of a second: 10:15:30.75 is stored as 10:15:30.
    m_creationTime = pt::ptime(now.date(), pt::seconds(now.time_of_day().total_seconds()));
}

Activity::Activity(Activity const& other)
    : m_baseUnit(other.m_baseUnit), m_id(other.m_id), m_idComponents(other.m_idComponents)
{
    *this = other;
}

// Copies the UUID too, so the copy has the same identity as its source. The predecessor and
// successor lists are not copied: a new copy starts without links, and an activity that is
// assigned to keeps its own. The copy constructor relies on this method, so a new member has to be
// added here to be copied.
Activity& Activity::operator=(Activity const& other)
{
    // Self-assignment returns before noteChange and so does not count as a change.
    if (this == &other)
        return *this;
    noteChange();
    m_id = other.m_id;
    m_idComponents = other.m_idComponents;
    m_uuid = other.m_uuid;
    m_baseUnit = other.m_baseUnit;
    m_description = other.m_description;
    m_currentStart = other.m_currentStart;
    m_currentLast = other.m_currentLast;
    m_actualStart = other.m_actualStart;
    m_actualLast = other.m_actualLast;
    m_earlyStart = other.m_earlyStart;
    m_earlyLast = other.m_earlyLast;
    m_lateStart = other.m_lateStart;
    m_lateLast = other.m_lateLast;
    m_latePathStart = other.m_latePathStart;
    m_latePathLast = other.m_latePathLast;
    m_originalDuration = other.m_originalDuration;
    m_durationAtCompletion = other.m_durationAtCompletion;
    m_remainingDuration = other.m_remainingDuration;
    m_physicalPercentComplete = other.m_physicalPercentComplete;
    m_freeFloat = other.m_freeFloat;
    m_totalFloat = other.m_totalFloat;
    m_pathFloat = other.m_pathFloat;
    m_negativePath = other.m_negativePath;
    m_type = other.m_type;
    m_constraint = other.m_constraint;
    m_budget = other.m_budget;
    m_billed = other.m_billed;
    m_billedExplicit = other.m_billedExplicit;
    m_costAccount = other.m_costAccount;
    m_notes = other.m_notes;
    m_creationTime = other.m_creationTime;
    m_userDefinedData = other.m_userDefinedData;
    m_forwardVisits = other.m_forwardVisits;
    m_backwardVisits = other.m_backwardVisits;
    return *this;
}

// ---- Identity

bool Activity::setId(wxString const& id)
{
    // An empty ID is refused before anything is written or noted as a change.
    if (id.empty())
        return false;
    noteChange();
    m_id = id;
    try {
        m_idComponents = ActivityIdComponents::split(id);
    } catch (std::runtime_error const&) {
        LOG(ERROR) << "Could not break up '" << id.utf8_string() << "' into components";
        return false;
    }
    return true;
}

bool Activity::operator<(Activity const& other) const
{
    // Compares the split components and not the text, so m_idComponents has to follow m_id for
    // sorting to be right.
    return m_idComponents < other.m_idComponents;
}

bool Activity::splitId(wxString const& id, wxString& prefix, unsigned& number)
{
    // [0-9] rather than \d: a digit class that followed the global locale could take other bytes for digits.
    static boost::regex const trailingNumber("(.*?)([0-9]{1,9}$)");
    // Tried only when the ID does not end in a digit. "A12B34" matches the first pattern and gives
    // "A12B" and 34, while "A12B" falls to this one and gives "A" and 12. Of a longer run of
    // digits at the end only the last nine are taken: "A1234567890" gives "A1" and 234567890.
    static boost::regex const firstNumber("(.*?)([0-9]{1,9}).*$");

    std::string const text = id.utf8_string();
    boost::smatch match;
    if (boost::regex_match(text, match, trailingNumber) || boost::regex_match(text, match, firstNumber)) {
        prefix = wxString::FromUTF8(match.str(1));
        // At most nine digits, so the value always fits.
        number = static_cast<unsigned>(std::stoul(match.str(2)));
        return true;
    }
    LOG(ERROR) << "Invalid activity id \"" << text << "\" in Activity::splitId";
    return false;
}

bool Activity::idLessThan(wxString const& a, wxString const& b)
{
    // An ID without digits keeps these starting values, so such IDs compare as equal to each other.
    wxString prefixA;
    wxString prefixB;
    unsigned numberA = 0;
    unsigned numberB = 0;
    splitId(a, prefixA, numberA);
    splitId(b, prefixB, numberB);
    return idLessThan(prefixA, numberA, prefixB, numberB);
}

bool Activity::idLessThan(wxString const& prefixA, unsigned numberA, wxString const& prefixB,
                          unsigned numberB)
{
    if (prefixA != prefixB)
        return prefixA < prefixB;
    // Numbers are compared by value, so "A9" comes before "A10", which plain text order would
    // reverse.
    return numberA < numberB;
}

// ---- Type

wxString Activity::activityTypeToString(Type type)
{
    if (type < Task || type > Hammock)
        return wxString();
    return kTypeNames[type];
}

Activity::Type Activity::stringToActivityType(wxString const& text)
{
    for (int type = Task; type <= Hammock; ++type) {
        if (text == kTypeNames[type])
            return Type(type);
    }
    // Unknown text becomes a Task, with no sign to the caller that nothing matched.
    return Task;
}

void Activity::setType(Type type)
{
    noteChange();
    Type const old = m_type;
    // The new type is stored before the dates are adjusted, because the date setters below look at
    // m_type to decide whether the activity has one date or two. The old type is passed on
    // explicitly where it matters.
    m_type = type;
    if (isSingleDated(old) && !isSingleDated(type)) {
        // A milestone or flag can hold a zero duration, for example after setFinishEarly. A type
        // with a length gets one unit instead.
        if (m_originalDuration.count == 0)
            m_originalDuration = schedule::BaseSpan(1, m_baseUnit);
        if (isStartType(old)) {
            // A started start milestone becomes a Task that started and finished at that instant.
            if (isSet(m_actualStart))
                setFinishActual(m_actualStart);
            else
                m_actualLast = pt::ptime(pt::not_a_date_time);
        } else if (isSet(m_actualStart) && isSet(m_actualLast)) {
            setActualStart(getActualFinish());
        } else {
            setActualStart(pt::ptime(pt::not_a_date_time));
        }
    }
    // The actual dates again under the new type: a milestone or flag keeps one actual date.
    if (isSet(m_actualStart))
        setActualStart(m_actualStart);
    if (isSet(m_actualLast) && isSingleDated(type))
        m_actualStart = getActualFinish();
}

// ---- Progress state and durations

bool Activity::hasActualStart() const
{
    // A finish milestone or flag has one actual date, so having started and having finished mean
    // the same for it. hasActualFinish reads the fields directly, so the two methods do not call
    // each other in a circle.
    if (isFinishType(m_type))
        return hasActualFinish();
    return isSet(m_actualStart);
}

bool Activity::hasActualFinish() const
{
    if (isStartType(m_type))
        return isSet(m_actualStart);
    // A finish without a start does not count, which is why setFinishActual supplies a missing
    // start.
    return isSet(m_actualStart) && isSet(m_actualLast);
}

schedule::BaseSpan Activity::getOriginalDuration() const
{
    // Only the reported value is zero. The stored duration is left as it is and can be read again
    // after a change to a type with a length.
    return isSingleDated() ? schedule::BaseSpan(0, m_baseUnit) : m_originalDuration;
}

schedule::BaseSpan Activity::getDurationAtCompletion() const
{
    return isSingleDated() ? schedule::BaseSpan(0, m_baseUnit) : m_durationAtCompletion;
}

// The stored remaining duration counts only while the activity is in progress. With an original
// duration of 10 and a stored 4, the result is 10 before the start, 4 after it and 0 once
// finished.
schedule::BaseSpan Activity::getRemainingDuration() const
{
    if (isSingleDated() || (isSet(m_actualStart) && isSet(m_actualLast)))
        return schedule::BaseSpan(0, m_baseUnit);
    if (!isSet(m_actualStart))
        return m_originalDuration;
    return m_remainingDuration;
}

// Work done is the duration at completion less what remains: 12 units with 5 remaining gives 7.
// The subtraction is done in 64 bits so that it cannot overflow before it is clamped.
schedule::BaseSpan Activity::getActualDuration() const
{
    if (isSingleDated() || isUnstarted())
        return schedule::BaseSpan(0, m_baseUnit);
    // Counts at the ends of their range do not subtract within it: the result saturates.
    std::int64_t const actual = std::int64_t(m_durationAtCompletion.count) - getRemainingDuration().count;
    std::int64_t const bounded = std::clamp<std::int64_t>(actual, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    return schedule::BaseSpan(static_cast<std::int32_t>(bounded), m_durationAtCompletion.unit);
}

bool Activity::setRemainingDuration(schedule::BaseSpan const& remaining)
{
    noteChange();
    // A finished activity has nothing remaining, so the argument is ignored, even a negative one,
    // and the call succeeds.
    if (hasActualFinish()) {
        m_remainingDuration = schedule::BaseSpan(0, m_baseUnit);
        return true;
    }
    if (remaining.count < 0) {
        LOG(ERROR) << "Attempt to set a negative remaining duration.";
        return false;
    }
    m_remainingDuration = remaining;
    // A started Task with nothing left to do is complete at its current finish. One that has not started
    // keeps reading its original duration, and a zero-length plan is no report of progress.
    if (hasActualStart() && getRemainingDuration().count == 0 && !hasActualFinish() && m_type == Task)
        setFinishActual(getCurrentFinish());
    // Runs after the possible finish above, so the amount is derived from the final percentage. An
    // explicit amount stays as it was set.
    if (!m_billedExplicit)
        rederiveBilled();
    return true;
}

// ---- Dates

pt::ptime Activity::finishOf(pt::ptime const& last)
{
    // Special values pass through unchanged, so an unset date stays unset.
    return last.is_special() ? last : last + pt::microseconds(1);
}

// The inverse of finishOf: a finish at 17:00:00 is stored as 16:59:59.999999.
pt::ptime Activity::lastOf(pt::ptime const& finish)
{
    return finish.is_special() ? finish : finish - pt::microseconds(1);
}

// The caller picks the pair of dates by reference. A milestone or flag keeps both fields on the
// same instant: 08:00 is stored as start 08:00 and last 07:59:59.999999, and finishOf turns the
// latter back into 08:00.
void Activity::setPlannedStart(pt::ptime& start, pt::ptime& last, pt::ptime const& value)
{
    noteChange();
    start = value;
    if (isSingleDated())
        last = lastOf(value);
}

void Activity::setPlannedFinish(pt::ptime& start, pt::ptime& last, pt::ptime const& value)
{
    noteChange();
    last = lastOf(value);
    if (isSingleDated())
        start = value;
}

void Activity::setActualStart(pt::ptime const& start)
{
    noteChange();
    m_actualStart = start;
    // A milestone or flag has one actual date, so its finish moves along. For other types a new
    // start leaves an existing finish alone.
    if (isSingleDated())
        m_actualLast = lastOf(start);
    if (!isSet(start)) {
        // Without an actual start there is no actual finish either.
        if (isSingleDated())
            m_actualStart = pt::ptime(pt::not_a_date_time);
        m_actualLast = pt::ptime(pt::not_a_date_time);
    }
}

// Does not supply a start for a type with two dates, so hasActualFinish can still be false
// afterwards. setFinishActual is the call that completes such an activity.
void Activity::setActualFinish(pt::ptime const& finish)
{
    noteChange();
    m_actualLast = lastOf(finish);
    if (isSingleDated())
        m_actualStart = finish;
}

void Activity::setFinishActual(pt::ptime const& finish)
{
    setActualFinish(finish);
    // Checked after the finish is set, because for a milestone or flag that call has already
    // filled in the start. If the current start is unset as well, setActualStart clears the finish
    // again.
    if (!hasActualStart())
        setActualStart(m_currentStart);
}

// Clears the actual start and, through setActualStart, the actual finish with it, so the activity
// is unstarted again.
void Activity::setStartEarly()
{
    setActualStart(pt::ptime(pt::not_a_date_time));
}

// A type with two dates keeps its actual start and is in progress again. A milestone or flag loses
// its only date, and its stored original duration becomes zero.
void Activity::setFinishEarly()
{
    noteChange();
    m_actualLast = pt::ptime(pt::not_a_date_time);
    if (isSingleDated()) {
        m_actualStart = pt::ptime(pt::not_a_date_time);
        m_originalDuration = schedule::BaseSpan(0, m_baseUnit);
    }
}

// ---- Progress

percent_t Activity::percentCompleteAgainst(schedule::BaseSpan const& duration) const
{
    if (hasActualFinish())
        return percent_t(1.0);
    // Also keeps the division below from dividing by zero.
    if (isSingleDated() || duration.count == 0)
        return percent_t(0.0);
    double const done =
        (double(duration.count) - double(getRemainingDuration().count)) / double(duration.count);
    // With a duration of 10, a remaining 4 gives 0.6. A remaining 12 would give -0.2 and is raised
    // to 0.
    return percent_t(std::min(1.0, std::max(0.0, done)));
}

percent_t Activity::getAtCompletionPercentComplete() const
{
    // Differs from the percentage against the original duration when the two durations differ:
    // with 6 units remaining, 12 at completion gives 0.5, while an original 10 gives 0.4.
    return percentCompleteAgainst(m_durationAtCompletion);
}

percent_t Activity::getOriginalDurationPercentComplete() const
{
    return percentCompleteAgainst(m_originalDuration);
}

bool Activity::setPercentCompleteAgainst(schedule::BaseSpan const& duration, percent_t percent)
{
    noteChange();
    if (hasActualFinish()) {
        m_remainingDuration = schedule::BaseSpan(0, m_baseUnit);
        return true;
    }
    if (percent.value() < 0.0 || percent.value() > 1.0) {
        std::ostringstream text;
        // The classic locale keeps the decimal point in the log message whatever the global locale
        // is.
        text.imbue(std::locale::classic());
        text << "Activity " << m_id.utf8_string() << ": Invalid percent value ( " << std::fixed
             << std::setprecision(6) << percent.value() << " ).";
        LOG(ERROR) << text.str();
        return true;
    }
    // Ten units at 0.6 leave about 4. At 1.0 nothing remains, and setRemainingDuration then
    // finishes a Task that has started.
    setRemainingDuration(duration * (percent_t(1.0) - percent));
    return true;
}

bool Activity::setAtCompletionPercentComplete(percent_t percent)
{
    return setPercentCompleteAgainst(getDurationAtCompletion(), percent);
}

bool Activity::setOriginalDurationPercentComplete(percent_t percent)
{
    return setPercentCompleteAgainst(getOriginalDuration(), percent);
}

// ---- Costs

void Activity::rederiveBilled()
{
    noteChange();
    // A budget of 1000 at 0.6 gives 600.
    m_billed = m_budget * getAtCompletionPercentComplete();
    m_billedExplicit = false;
}

bool Activity::setCost(currency_t budget)
{
    noteChange();
    m_budget = budget;
    // A new budget changes the billed amount only while that amount is derived.
    if (!m_billedExplicit)
        rederiveBilled();
    return true;
}

currency_t Activity::getBilled() const
{
    if (m_billedExplicit)
        return m_billed;
    // Computed afresh and not read from m_billed, because setters such as setActualFinish change
    // the percentage without deriving the stored amount again.
    return m_budget * getAtCompletionPercentComplete();
}

bool Activity::setBilled(currency_t value, bool isExplicit)
{
    noteChange();
    m_billed = value;
    // Without the explicit flag the value is stored, but getBilled ignores it and the next
    // rederiveBilled overwrites it.
    m_billedExplicit = isExplicit;
    return true;
}

void Activity::assignCostAccount(std::shared_ptr<CostAccount> const& account)
{
    noteChange();
    // A null account leaves the assigned one in place, so this method cannot remove an assignment.
    if (account)
        m_costAccount = account->getUuid();
}

// ---- Relationships

void Activity::getStartRelationships(std::vector<Relationship>& out) const
{
    // In a predecessor link this activity is the second end named by the type, in a successor link
    // the first. FinishToStart therefore touches its start in the first list but its finish in the
    // second. Matches are appended, and what out already holds stays.
    for (auto const& relationship : m_predecessors) {
        if (relationship.m_type == Relationship::StartToStart ||
            relationship.m_type == Relationship::FinishToStart)
            out.push_back(relationship);
    }
    for (auto const& relationship : m_successors) {
        if (relationship.m_type == Relationship::StartToStart ||
            relationship.m_type == Relationship::StartToFinish)
            out.push_back(relationship);
    }
}

void Activity::getFinishRelationships(std::vector<Relationship>& out) const
{
    // Takes the types that getStartRelationships leaves out for each list, so a link of one of the
    // four types is reported by exactly one of the two methods.
    for (auto const& relationship : m_predecessors) {
        if (relationship.m_type == Relationship::StartToFinish ||
            relationship.m_type == Relationship::FinishToFinish)
            out.push_back(relationship);
    }
    for (auto const& relationship : m_successors) {
        if (relationship.m_type == Relationship::FinishToStart ||
            relationship.m_type == Relationship::FinishToFinish)
            out.push_back(relationship);
    }
}

// ---- User-defined values

boost::optional<UserDefinedValue> Activity::userDefinedData(boost::uuids::uuid const& field) const
{
    return m_userDefinedData.userDefinedData(field);
}

void Activity::setUserDefinedData(boost::uuids::uuid const& field, UserDefinedValue const& value)
{
    noteChange();
    m_userDefinedData.setUserDefinedData(field, value);
}

bool Activity::eraseUserDefinedData(boost::uuids::uuid const& field)
{
    // Noted before the result is known, so a call that erases nothing is noted as a change too.
    noteChange();
    return m_userDefinedData.eraseUserDefinedData(field);
}
