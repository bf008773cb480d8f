#pragma once

// The relationship element: one logic link between two activities, named by their IDs. The project file
// resolves the IDs in the storepoint's activity manager; the clipboard resolves them among the pasted
// activities and uses the same element reader with its own lookup.

#include <functional>
#include <string>

#include <boost/optional.hpp>
#include <wx/string.h>

#include "model/relationship.h"
#include "projectfile/elementchildren.h"

class Activity;
class ActivityManager;
class QuorvalVersion;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// "StartToStart", "StartToFinish", "FinishToStart", "FinishToFinish"; null for a type without a name.
char const* relationshipTypeToText(Relationship::Type type);
// The exact texts above only.
boost::optional<Relationship::Type> textToRelationshipType(std::string const& text);

// Writes a `relationship` element with predecessor, successor, lag and type. A relationship without both
// activities or with a type outside the four is not written: it could not be read back. That refusal is
// logged and gives false.
bool writeRelationship(XmlWriter& out, Relationship const& relationship);
bool constructRelationship(tinyxml2::XMLElement* parent, Relationship const& relationship);
// Writes `relationships` with every relationship of the manager, in the manager's order.
void writeRelationships(XmlWriter& out, ActivityManager const& manager);
bool constructRelationships(tinyxml2::XMLElement* parent, ActivityManager const& manager);

// Finds an activity by ID; none, or a null activity, when there is no such activity.
using ActivityLookup = std::function<boost::optional<Activity const*>(wxString const& id)>;

// Reads one relationship element (whatever its name). An empty or missing ID reads as "ID_MISSING_01".
// Throws std::runtime_error when an activity is not found, the type text is unknown or the lag or type is
// missing, and boost::bad_lexical_cast when the lag does not convert; each reason is logged first. Files
// before "0.53" hold the lag in the older form of deserializeLegacyDateTimeSpan; a text of that form that
// does not read is logged and reads as 0 days, as it always did.
Relationship loadRelationship(tinyxml2::XMLElement const* element, QuorvalVersion const& version,
                              ActivityLookup const& lookup);

// Adds the relationships of the parent's `relationships` element to the manager. An element that does not
// read is logged and skipped; a type that the two activities do not allow is repaired to the first allowed
// one, and refused with a logged error when they allow none. False, with the error
// "<relationships> not loaded", for versions below "0.25". A `numitems` that is not an integer raises the
// conversion error.
bool loadRelationships(tinyxml2::XMLElement const* parent, QuorvalVersion const& version,
                       ActivityManager& manager, ElementChildren const& children = ElementChildren::tree());
