#pragma once

// What the CPM checker leaves in the project file: per storepoint, the user's explanations of findings; once
// per project, the checker's limits and the outcome of its last run. The readers accept the names of older
// files ("explainations", "cpmparams", "openstart" ...) and write only the current ones.

#include <boost/optional.hpp>

class Activity;
class ActivityManager;
class CPMParams;
class CPMResults;
class Explanation;
class QuorvalVersion;
class XmlWriter;

namespace tinyxml2 {
class XMLElement;
}

// Writes one `explanation` with type, activity ID and text; false, logged, without an activity.
bool writeExplanation(XmlWriter& out, Activity const* activity, Explanation const& explanation);
// The same appended to the parent.
bool constructExplanation(tinyxml2::XMLElement* parent, Activity const* activity,
                          Explanation const& explanation);
// Appends `cpm_checker_explanations`: the explanations by type (Excessive Duration, Excessive Free Float,
// Excessive Total Float, Excessive Lag, Non-Exempt Constraint, Open Start, Open Finish), each type's in the
// natural order of the activity IDs, so that the same explanations always give the same text. An entry
// whose activity the manager does not hold is left out with a logged error.
void writeExplanations(XmlWriter& out, ActivityManager const& manager);
bool constructExplanations(tinyxml2::XMLElement* parent, ActivityManager const& manager);

// Writes `parameters` with the nine limits.
void writeCPMParams(XmlWriter& out, CPMParams const& params);
bool constructCPMParams(CPMParams const& params, tinyxml2::XMLElement* parent);
// Appends `results` with the run's date, the eight check results and the limits the run used; nothing when
// the results have no date (the checker never ran).
void writeCPMResults(XmlWriter& out, CPMResults const& results);
bool constructCPMResults(tinyxml2::XMLElement* parent, CPMResults const& results);
// Writes `cpm_checker` with the project's limits and, when the checker ran, its last results.
void writeCPMChecker(XmlWriter& out, CPMParams const& params, CPMResults const& results);
bool constructCPMChecker(tinyxml2::XMLElement* parent, CPMParams const& params, CPMResults const& results);

// Sets the explanations of the storepoint's `cpm_checker_explanations` (or older `explainations`) element.
// An explanation of an activity the manager does not hold, or of an unknown type, is dropped with a logged
// line; the others are read. Always true.
bool loadExplanations(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const& version,
                      ActivityManager& manager);

// Reads the parent's `parameters` (or `cpmparams`) element into the limits; without either element the
// limits are left as they are. Each limit is taken under its current name, else its older one; a limit
// missing under both names, or one that is not a 32-bit integer, is logged and raises an exception, leaving
// the limits read before it stored. Always true otherwise.
bool loadCPMParams(CPMParams& params, tinyxml2::XMLElement const* parent, QuorvalVersion const& version);

// The results of the parent's `results` (or `cpmresults`) element; none without either element. From
// version "0.53" on the date is the `date` (or `dateran`) attribute; one missing, or of the wrong shape, is
// logged and gives today at 00:00, as does every file before "0.53"; digits naming no date (a month 13)
// raise std::out_of_range. Without `checkerPassed` the run passed when no check Failed. The limits the run
// used start from the defaults; a missing or unreadable limit raises as in loadCPMParams.
boost::optional<CPMResults> loadCPMResults(tinyxml2::XMLElement const* parent, QuorvalVersion const& version);

// Reads the root's `cpm_checker` element, or the root itself in files that keep the checker's elements
// there. params becomes the limits read, the defaults when there are none; results becomes the results read
// and is left as it was when there are none. Both are changed only once everything has been read, so an
// exception leaves them untouched. Always true otherwise.
bool loadCPMChecker(tinyxml2::XMLElement const* rootElement, QuorvalVersion const& version, CPMParams& params,
                    boost::optional<CPMResults>& results);
