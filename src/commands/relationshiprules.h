#pragma once

#include <boost/optional.hpp>
#include <wx/string.h>

#include "model/relationship.h"

// The rules that keep relationships off the wrong end of milestones and flags, tested in order before every
// relationship that user input creates. The answer is the refusal's message, "Activity <ID>" and the rule's
// sentence; none when the relationship passes. Both ends must be set. The change and create-related commands
// show the flag sentence without its full stop.
enum class FlagSentence { WithFullStop, WithoutFullStop };
boost::optional<wxString> relationshipRuleRefusal(Relationship const& relationship,
                                                  FlagSentence flagSentence);

// A relationship that starts at a hammock turned around so that the hammock is its successor: FS becomes SF
// and SF becomes FS, and the lag becomes zero in the hammock's unit. Others come back unchanged.
Relationship reverseHammockPredecessor(Relationship const& relationship);

// The relationship as the schedule stores it: one that starts at a hammock is turned around, keeping its lag.
Relationship asStored(Relationship const& relationship);
