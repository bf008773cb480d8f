/*
 * Gives a logic link between two activities its texts, its progress tests, its driving test and
 * its hash. The link's type decides which end of each activity, start or finish, a test looks at.
 * The tests read dates and progress through plain pointers to activities that the link does not
 * own. They follow those pointers without checking them, so the ends must be set before a test is
 * called, while toString accepts a missing one. A type outside the four values gives "Unknown",
 * null or false, depending on the method.
 */
#include "model/relationship.h"

#include <boost/container_hash/hash.hpp>
#include <glog/logging.h>

#include "libschedule/src/calendar.h"
#include "model/activity.h"

namespace pt = boost::posix_time;

namespace {

bool isSetTime(pt::ptime const& t)
{
    // The special values are not-a-date-time and the two infinities, so a default-constructed
    // ptime counts as unset too.
    return !t.is_special();
}

bool startsAtPredecessorStart(Relationship::Type type)
{
    return type == Relationship::StartToStart || type == Relationship::StartToFinish;
}

} // namespace

void Relationship::setPredecessor(Activity const* predecessor)
{
    if (predecessor == nullptr)
        LOG(ERROR) << "null predecessor";
    m_predecessor = predecessor;
}

void Relationship::setSuccessor(Activity const* successor)
{
    if (successor == nullptr)
        LOG(ERROR) << "null successor";
    m_successor = successor;
}

Relationship::Type Relationship::getType(bool predecessorStart, bool successorStart)
{
    if (predecessorStart)
        return successorStart ? StartToStart : StartToFinish;
    return successorStart ? FinishToStart : FinishToFinish;
}

wxString Relationship::typeToString(Type type)
{
    switch (type) {
    case StartToStart:
        return "Start to Start";
    case StartToFinish:
        return "Start to Finish";
    case FinishToStart:
        return "Finish to Start";
    case FinishToFinish:
        return "Finish to Finish";
    }
    return "Unknown";
}

RelationshipTypeCode const kRelationshipTypeCodes[4] = {{"SS", Relationship::StartToStart},
                                                        {"SF", Relationship::StartToFinish},
                                                        {"FS", Relationship::FinishToStart},
                                                        {"FF", Relationship::FinishToFinish}};

char const* Relationship::typeCode(Type type)
{
    // Compared by value rather than used as an index, so NoType, which is -1, matches no row and
    // ends in null instead of reading before the table.
    for (RelationshipTypeCode const& code : kRelationshipTypeCodes) {
        if (code.type == type)
            return code.code;
    }
    return nullptr;
}

wxString Relationship::typeToStringCode(Type type)
{
    char const* const code = typeCode(type);
    return code != nullptr ? code : "Unknown";
}

wxString Relationship::toString() const
{
    // A missing activity leaves its place empty: without a predecessor the text reads " to A20
    // (Finish to Start)".
    return wxString::Format("%s to %s (%s)", m_predecessor ? m_predecessor->getId() : wxString(),
                            m_successor ? m_successor->getId() : wxString(), typeToString());
}

// A link that leaves the finish is open until the predecessor has an actual finish, one that
// leaves the start only until it has an actual start. A started but unfinished predecessor
// therefore still holds a Finish to Start link, but no longer a Start to Start one.
bool Relationship::isPredecessorActive() const
{
    switch (m_type) {
    case FinishToStart:
    case FinishToFinish:
        return !m_predecessor->hasActualFinish();
    case StartToStart:
    case StartToFinish:
        return !m_predecessor->hasActualStart();
    }
    LOG(ERROR) << "Invalid relationship type in isPredecessorActive()";
    return false;
}

bool Relationship::isSuccessorActive(OutOfSequenceLogic logic) const
{
    // Tested before the logic, because the branches below single out only some types and would
    // otherwise give NoType an answer as well.
    if (m_type < StartToStart || m_type > FinishToFinish) {
        LOG(ERROR) << "Invalid relationship type in isSuccessorActive()";
        return false;
    }
    switch (logic) {
    case OutOfSequenceLogic::RetainedLogic:
        // The type plays no part here: a successor that started out of sequence stays bound until
        // it finishes.
        return !m_successor->hasActualFinish();
    case OutOfSequenceLogic::ProgressOverride:
        // A link into the start lets go as soon as the successor has started, a link into the
        // finish only once it has finished.
        if (m_type == StartToStart || m_type == FinishToStart)
            return !m_successor->hasActualStart();
        return !m_successor->hasActualFinish();
    }
    LOG(ERROR) << "Invalid OutOfSequenceLogic in isSuccessorActive()";
    return false;
}

// Adds the lag to the predecessor's early date and compares the result with the successor's own
// date. The two must be the same instant, and a match on one of the two calendars is enough. Unset
// dates give false.
bool Relationship::isDriving(std::shared_ptr<schedule::Calendar> const& predecessorCalendar,
                             std::shared_ptr<schedule::Calendar> const& successorCalendar) const
{
    Activity const& predecessor = *m_predecessor;
    Activity const& successor = *m_successor;
    if (!isSetTime(predecessor.getEarlyStart()) || !isSetTime(predecessor.getEarlyFinish()) ||
        !isSetTime(successor.getEarlyStart()) || !isSetTime(successor.getEarlyFinish()))
        return false;

    pt::ptime const from =
        startsAtPredecessorStart(m_type) ? predecessor.getEarlyStart() : predecessor.getEarlyFinish();
    pt::ptime to;
    bool endsAtStart = false;
    switch (m_type) {
    case StartToStart:
    case FinishToStart:
        endsAtStart = true;
        if (successor.hasActualStart() && successorCalendar) {
            // A started successor's start is the one its remaining work implies.
            schedule::BaseSpan remaining = successor.getRemainingDuration();
            // Negated to count backwards: 5 days remaining become -5, applied from the early
            // finish.
            remaining.count = -remaining.count;
            try {
                to = successorCalendar->virtualSpanToStartDate(successor.getEarlyFinish(), remaining);
            } catch (schedule::CalendarError const&) {
                return false;
            }
        } else {
            to = successor.getEarlyStart();
        }
        break;
    case StartToFinish:
    case FinishToFinish:
        to = successor.getEarlyFinish();
        break;
    default:
        LOG(ERROR) << "Invalid relationship type in isDriving()";
        return false;
    }
    // The date in "to" may have come from a calendar, so the check of the early dates above does
    // not cover it.
    if (!isSetTime(from) || !isSetTime(to))
        return false;

    auto drivesOn = [&](std::shared_ptr<schedule::Calendar> const& calendar) {
        if (!calendar)
            return false;
        try {
            // A link into a start first moves the date to a workable start: a finish at the close
            // of one day and a start the next morning are different instants even when the lag is
            // zero. A link into a finish takes the date as it stands.
            pt::ptime const lagged = endsAtStart
                                         ? calendar->virtualSpanToStartDate(
                                               calendar->dateToNextWorkableStartDate(from, m_lag.unit), m_lag)
                                         : calendar->virtualSpanToFinishDate(from, m_lag);
            return lagged == to;
        } catch (schedule::CalendarError const&) {
            // A calendar without working time near these dates moves nothing onto the successor.
            return false;
        }
    };
    return drivesOn(predecessorCalendar) || drivesOn(successorCalendar);
}

// The pointers are hashed by address, so changing an end or the type of a link held in a hashed
// container would leave it in the wrong bucket.
std::size_t hash_value(Relationship const& relationship)
{
    std::size_t seed = 0;
    boost::hash_combine(seed, relationship.m_predecessor);
    boost::hash_combine(seed, relationship.m_successor);
    boost::hash_combine(seed, static_cast<std::int32_t>(relationship.m_type));
    return seed;
}
