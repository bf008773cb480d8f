#pragma once

// One storepoint of the project file: its identity and dates as attributes, then every part of its
// schedule as child elements (calendars, codes, the three field libraries, activities, resources,
// relationships, cost accounts, checker explanations). The writer writes the current form; the reader also
// takes the files before "0.52" (no uuid, a version and revision number instead) and before "0.53" (dates
// as "Mon, 05 Jan 2009 08:00:00", names run together).

#include <memory>
#include <string>
#include <vector>

#include "projectfile/activityelement.h"
#include "projectfile/costaccountselement.h"
#include "projectfile/resourceselement.h"

class ProjectAccess;
class QuorvalVersion;
class Storepoint;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// A project of a storepoint's `projects` element that the file did not hold whole, and what the reader kept.
struct RepairedProject {
    std::string storepoint;
    // The project's name as the file has it (its value where it has no name); empty when it has neither.
    std::string project;
    // Its data date was missing or could not be read ("2025-13-45", a year beyond 9999 or before 1400): it
    // takes the storepoint's data date.
    bool dataDateFromStorepoint = false;
    // It had no value: its name is taken as the value that marks its activities.
    bool valueFromName = false;
    // Neither a code nor a value (or name) says which activities are its own: it is left out.
    bool leftOut = false;

    bool operator==(RepairedProject const& other) const
    {
        return storepoint == other.storepoint && project == other.project &&
               dataDateFromStorepoint == other.dataDateFromStorepoint &&
               valueFromName == other.valueFromName && leftOut == other.leftOut;
    }
};

// What the element readers share across all storepoints of one file read: older cost-account numbers, the
// uuids given to activity IDs and to resource names in files that did not store them. One instance lives
// for the whole read so that the same ID or name gets the same uuid in every storepoint.
struct StorepointReadTables {
    LegacyCostAccountIds costAccounts;
    ActivityIdToUuid idToUuid;
    LegacyResourceUuids resources;
    // The projects of a schedule that the file did not hold whole, in the order read.
    std::vector<RepairedProject> repairedProjects;
};

// Writes the storepoint as an element of the given name with its attributes (name, uuid, parent_uuid,
// creation_time, start, data_date, proposed_data_date, default_calendar, id_increment) and its children in
// this order: calendars (under the empty default name), activity_codes, user_defined, codes_user_defined,
// code_values_user_defined, activities, resources, relationships, cost_accounts, cpm_checker_explanations.
void writeStorepoint(XmlWriter& out, char const* elementName, Storepoint const& storepoint);
// The same into an element the caller created: its attributes set, its children appended. True.
bool constructStorepoint(tinyxml2::XMLElement* storepointElement, Storepoint const& storepoint);

// A new storepoint of the project (which may be null) built from the element, holding only the calendars
// the element brings. Dates that are missing or unreadable in a current file are repaired with a logged
// error (data date from the project start, proposed data date from the data date); so are the schedule's
// projects that the file does not hold whole, each noted in the tables' repairedProjects. No storepoint, with
// a logged error, when one of the calendars, cost accounts, codes, activities or relationships readers
// refuses the file version, or when a date of a file before "0.53" does not read.
// Throws when a uuid, number or required date does not convert or is missing (boost::bad_lexical_cast), when
// digits name no date (std::out_of_range), or when a child reader throws; the caller discards the read.
std::shared_ptr<Storepoint> loadStorepoint(tinyxml2::XMLElement const* storepointElement,
                                           QuorvalVersion const& version, ProjectAccess* project,
                                           StorepointReadTables& tables,
                                           ElementChildren const& children = ElementChildren::tree());
