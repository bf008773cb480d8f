#pragma once

// The activities element of a storepoint: one `activity` per activity with its dates, durations, progress,
// floats, costs, constraint, code assignments and user-defined values. The writer writes the current form;
// the reader also takes the older forms (camelCase names and textual dates before "0.53", constraint kinds
// before "0.50"), repairs inconsistent progress, and honours stored uuids from "4.5" on. The clipboard's
// bundle writes and reads single activities with the same two functions.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/string.h>

#include "projectfile/costaccountselement.h"
#include "projectfile/elementchildren.h"
#include "libschedule/src/baseunit.h"

class Activity;
class ActivityManager;
class QuorvalVersion;
class UserDefinedFieldLibrary;
class XmlWriter;

namespace schedule {
class Calendar;
}

namespace tinyxml2 {
class XMLElement;
}

// Code name to value name, sorted so that the file lists the assignments in one order.
using ActivityCodeMap = std::map<wxString, wxString>;
// The same as (code, value) pairs in code-name order, pointing at texts the caller holds.
using ActivityCodePairs = std::vector<std::pair<wxString const*, wxString const*>>;
// Activity ID to uuid for one whole read of a project file: it gives an activity of a file older than
// "4.5" the same uuid in every storepoint where its ID occurs.
using ActivityIdToUuid = std::unordered_map<wxString, boost::uuids::uuid, boost::hash<wxString>>;

// Writes one `activity` element. Assignments to "<unassigned>" are not written; the calendar is the
// activity's own (null for one on the default calendar).
void writeActivity(XmlWriter& out, Activity const& activity, ActivityCodePairs const& codes,
                   schedule::Calendar const* calendar);
// The same appended to the parent. Always true.
bool constructActivity(tinyxml2::XMLElement* parent, Activity const& activity, ActivityCodeMap const& codes,
                       std::shared_ptr<schedule::Calendar> const& calendar);
// Writes `activities` with the given activities in vector order; each one's codes and own calendar come
// from the manager.
void writeActivities(XmlWriter& out, std::vector<Activity const*> const& activities,
                     ActivityManager const& manager);
// All the manager's activities, in its order.
void writeActivities(XmlWriter& out, ActivityManager const& manager);
// The same two appended to the parent. Always true.
bool constructActivities(tinyxml2::XMLElement* parent, std::vector<Activity const*> const& activities,
                         ActivityManager const& manager);
bool constructActivities(tinyxml2::XMLElement* storepointElement, ActivityManager const& manager);

// Reads one `activity` element. Fills the element's code assignments and calendar name (the caller assigns
// them), types the user-defined values by the library, and takes the uuid from the element ("4.5" on) or
// from the ID-to-UUID table (entering new IDs). The manager, which may be null, supplies the calendar for
// older date forms and the root cost account. A missing or empty ID reads as missingId.
// Throws when a required attribute is missing or a text does not convert (boost::bad_lexical_cast,
// std::out_of_range for an impossible date, std::runtime_error for a missing attribute), logging why.
Activity loadActivity(tinyxml2::XMLElement const* element, ActivityCodeMap& codesOut,
                      UserDefinedFieldLibrary const& library, QuorvalVersion const& version,
                      schedule::BaseUnit defaultUnit, std::string& calendarNameOut,
                      LegacyCostAccountIds const& legacyAccounts, ActivityIdToUuid& idToUuid,
                      ActivityManager const* manager, wxString const& missingId = "ID_MISSING_01");

// Replaces the manager's activities (and their code and calendar assignments) with those of the
// storepoint element's `activities`. Activities without an ID get distinct IDs "ID_MISSING_01",
// "ID_MISSING_02" ... that the file does not use otherwise; a repeated ID is logged and the later activity
// renamed "<ID>_DUPLICATE_1" (or the next free number), so that neither its data nor the first activity's
// calendar and codes are lost or mixed. A calendar name that names no calendar is logged and leaves the
// activity on the default calendar. False, with the error "<activities> not loaded", for versions below
// "0.25"; a storepoint element without `activities` holds no activities. Conversion errors are thrown as
// loadActivity throws them, with the activities read before still in the manager.
bool loadActivities(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                    ActivityManager& manager, LegacyCostAccountIds const& legacyAccounts,
                    ActivityIdToUuid& idToUuid, ElementChildren const& children = ElementChildren::tree());
