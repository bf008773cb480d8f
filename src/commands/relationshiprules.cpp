/*
 * Decides whether a relationship may attach to the given ends of its two activities, and converts
 * relationships that start at a hammock. The refusal check goes through its rules in order and
 * answers with the first that is broken, naming the activity at fault. The two conversions share
 * one turning step and differ in what becomes of the lag.
 */
#include "commands/relationshiprules.h"

#include "model/activity.h"

namespace {

using Type = Relationship::Type;

bool isOneOf(Type type, Type a, Type b)
{
    return type == a || type == b;
}

} // namespace

boost::optional<wxString> relationshipRuleRefusal(Relationship const& relationship, FlagSentence flagSentence)
{
    Activity const* const predecessor = relationship.getPredecessor();
    Activity const* const successor = relationship.getSuccessor();
    // With an end missing no rule applies, so an empty answer does not prove that both ends are
    // set.
    if (!predecessor || !successor)
        return boost::none;
    Type const type = relationship.getType();
    Activity::Type const from = predecessor->getType();
    Activity::Type const to = successor->getType();
    auto refuse = [](Activity const* named, char const* sentence) {
        return boost::make_optional(wxString("Activity ") + named->getId() + wxString::FromUTF8(sentence));
    };
    // A flag as predecessor is refused whatever the type, so the flag rules further down look at
    // the successor alone.
    if (from == Activity::StartFlag || from == Activity::FinishFlag)
        return refuse(predecessor, flagSentence == FlagSentence::WithFullStop
                                       ? " is a flag activity and may not have successors."
                                       : " is a flag activity and may not have successors");
    // The first word of a type is the predecessor's end and the second the successor's. From a
    // Start Milestone, FS and FF leave its finish and are refused, while SS and SF pass this rule.
    if (from == Activity::StartMilestone &&
        isOneOf(type, Relationship::FinishToStart, Relationship::FinishToFinish))
        return refuse(predecessor, " is a Start Milestone and may not have its finish relate to anything.");
    if (to == Activity::StartMilestone &&
        isOneOf(type, Relationship::StartToFinish, Relationship::FinishToFinish))
        return refuse(successor, " is a Start Milestone and may not have its finish relate to anything.");
    if (from == Activity::FinishMilestone &&
        isOneOf(type, Relationship::StartToStart, Relationship::StartToFinish))
        return refuse(predecessor, " is a Finish Milestone and may not have its start relate to anything.");
    if (to == Activity::FinishFlag && isOneOf(type, Relationship::StartToStart, Relationship::FinishToStart))
        return refuse(successor, " is a Finish Flag and may not have its start relate to anything.");
    if (to == Activity::StartFlag && isOneOf(type, Relationship::StartToFinish, Relationship::FinishToFinish))
        return refuse(successor, " is a Start Flag and may not have its finish relate to anything.");
    if (to == Activity::FinishMilestone &&
        isOneOf(type, Relationship::StartToStart, Relationship::FinishToStart))
        return refuse(successor, " is a Finish Milestone and may not have its start relate to anything.");
    return boost::none;
}

namespace {

bool startsAtHammock(Relationship const& relationship)
{
    return relationship.getPredecessor() && relationship.getSuccessor() &&
           relationship.getPredecessor()->getType() == Activity::Hammock;
}

Relationship turnedAround(Relationship const& relationship)
{
    // Swapping the ends mirrors the type: H's finish to B's start (FS) reads from B as start to
    // finish (SF). SS and FF read the same both ways and stay.
    Type type = relationship.getType();
    if (type == Relationship::FinishToStart)
        type = Relationship::StartToFinish;
    else if (type == Relationship::StartToFinish)
        type = Relationship::FinishToStart;
    Relationship reversed(relationship.getSuccessor(), relationship.getPredecessor(), type);
    reversed.m_lag = relationship.getLag();
    return reversed;
}

} // namespace

Relationship reverseHammockPredecessor(Relationship const& relationship)
{
    if (!startsAtHammock(relationship))
        return relationship;
    Relationship reversed = turnedAround(relationship);
    // Replaces the lag that turnedAround carried over; the unit comes from the original
    // predecessor, which is the hammock.
    reversed.m_lag = schedule::BaseSpan(0, relationship.getPredecessor()->getBaseUnit());
    return reversed;
}

// Call this once per relationship: between two hammocks the turned one starts at a hammock again,
// so a second call would turn it back.
Relationship asStored(Relationship const& relationship)
{
    return startsAtHammock(relationship) ? turnedAround(relationship) : relationship;
}
