/*
 * Moves the CPM checker's limits, last results and the user's explanations between the model and
 * XML elements. Each write function streams into an XmlWriter, and its construct twin hands that
 * same function to appendWritten, so an element's layout is defined once. Two tables tie attribute
 * names to struct members and drive both writing and reading. loadCPMChecker reads the project's
 * limits and then the results, which carry a second set of limits of their own. Explanations go a
 * separate way: they are keyed by activity, so the manager must hold its activities before
 * loadExplanations runs.
 */
#include "projectfile/checkerelement.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/quorvalversion.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "libschedule/src/clock.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/cpmparams.h"
#include "model/cpmresults.h"
#include "model/explanation.h"

namespace pt = boost::posix_time;

namespace {

// A row is both written and demanded on reading, so with a new row here loadCPMParams raises on
// files that lack the attribute.
struct Limit {
    char const* name;
    char const* olderName;
    // A pointer to member lets the same row serve the project's limits and the copy kept inside
    // the results.
    std::int32_t CPMParams::*field;
};

// In the order of the file.
Limit const kLimits[] = {
    {"open_starts", "openstart", &CPMParams::m_openStarts},
    {"open_finishes", "openfin", &CPMParams::m_openFinishes},
    {"excess_duration", "excessdur", &CPMParams::m_excessDuration},
    {"excess_lag", "excesslag", &CPMParams::m_excessLag},
    {"excess_free_float", "excessfloat", &CPMParams::m_excessFreeFloat},
    {"excess_total_float", "excesstotalfloat", &CPMParams::m_excessTotalFloat},
    {"constraints", "constraints", &CPMParams::m_constraints},
    {"minimum_percent_critical", "perclow", &CPMParams::m_minimumPercentCritical},
    {"maximum_percent_critical", "perchigh", &CPMParams::m_maximumPercentCritical},
};

// The older names differ from those of the limits ("openfinish" here, "openfin" there), so the two
// tables cannot share them.
struct Check {
    char const* name;
    char const* olderName;
    CPMResultType CPMResults::*field;
};

// Percent critical has a single outcome here, though it has two limits, a minimum and a maximum.
// An outcome missing from the file does not raise as a missing limit does; loadCPMResults takes it
// as Failed.
Check const kChecks[] = {
    {"open_starts", "openstart", &CPMResults::m_openStarts},
    {"open_finishes", "openfinish", &CPMResults::m_openFinishes},
    {"excess_duration", "duration", &CPMResults::m_excessDuration},
    {"excess_lag", "lag", &CPMResults::m_excessLag},
    {"excess_free_float", "freefloat", &CPMResults::m_excessFreeFloat},
    {"excess_total_float", "totalfloat", &CPMResults::m_excessTotalFloat},
    {"constraints", "constraints", &CPMResults::m_constraints},
    {"percent_critical", "percentcritical", &CPMResults::m_percentCritical},
};

// An explanation type left out of this list is not saved, since writeExplanations asks the manager
// for these tables only.
ExplanationType const kWrittenTypes[] = {ExcessiveDurationExplanation,   ExcessiveFreeFloatExplanation,
                                         ExcessiveTotalFloatExplanation, ExcessiveLagExplanation,
                                         NonExemptConstraintExplanation, OpenStartExplanation,
                                         OpenFinishExplanation};

std::string checkerUtf8(wxString const& text)
{
    return text.utf8_string();
}

// Gives empty text for a missing attribute, which keeps a null pointer away from
// wxString::FromUTF8; callers cannot tell missing from empty.
wxString checkerTextAttribute(tinyxml2::XMLElement const* element, char const* name)
{
    char const* text = element->Attribute(name);
    return text ? wxString::FromUTF8(text) : wxString();
}

bool idLess(Activity const* a, Activity const* b)
{
    // The natural order holds "A01" and "A1" equal; the plain text keeps even those apart.
    if (a->getIdComponents() < b->getIdComponents())
        return true;
    // Without this reverse test the order would contradict itself: for "A10" and "A9" the
    // components put "A9" first, while the plain text compared below puts "A10" first. The text
    // may decide only when neither side is less.
    if (b->getIdComponents() < a->getIdComponents())
        return false;
    return a->getId() < b->getId();
}

// Two words are settled here before Explanation::stringToType is asked. An explanation without a
// type arrives as empty text and goes on to stringToType.
ExplanationType explanationType(std::string const& text)
{
    if (text == "No Type")
        return NoExplanation;
    if (text == "Constraint")
        return NonExemptConstraintExplanation;
    return Explanation::stringToType(wxString::FromUTF8(text));
}

pt::ptime runDate(tinyxml2::XMLElement const* element, QuorvalVersion const& version)
{
    pt::ptime const today(schedule::today());
    if (!(version >= "0.53"))
        return today;
    char const* text = firstAttribute(element, "date", "dateran");
    if (text == nullptr) {
        LOG(WARNING) << "CPM checker results without a date, dated today";
        return today;
    }
    // The two kinds of failure part here: text of the wrong shape falls back to today, while any
    // other exception is logged and passed on, which ends the load.
    try {
        return textToDateTime(text);
    } catch (boost::bad_lexical_cast const&) {
        LOG(WARNING) << "Unreadable date \"" << text << "\" of the CPM checker results, dated today";
        return today;
    } catch (...) {
        // firstAttribute gave back only the text, so the name for the log is worked out again, the
        // current one first.
        logUnreadableAttribute(element, element->Attribute("date") ? "date" : "dateran", text);
        throw;
    }
}

} // namespace

bool writeExplanation(XmlWriter& out, Activity const* activity, Explanation const& explanation)
{
    // Checked before the element is opened, so a refusal leaves nothing half written in the
    // output.
    if (activity == nullptr) {
        LOG(ERROR) << "Explanation without an activity not saved";
        return false;
    }
    out.open("explanation");
    out.attribute("type", Explanation::typeToString(explanation.m_type));
    out.attribute("id", activity->getId());
    out.attribute("text", explanation.m_text);
    out.close();
    return true;
}

bool constructExplanation(tinyxml2::XMLElement* parent, Activity const* activity,
                          Explanation const& explanation)
{
    // Set from inside the lambda, so the caller gets the verdict of writeExplanation itself.
    bool written = false;
    appendWritten(parent, [&](XmlWriter& out) { written = writeExplanation(out, activity, explanation); });
    return written;
}

void writeExplanations(XmlWriter& out, ActivityManager const& manager)
{
    // Opened before any entry is looked at, so a manager without explanations still gives an empty
    // element.
    out.open("cpm_checker_explanations");
    for (ExplanationType const type : kWrittenTypes) {
        // The tables are hashed by pointer; their own order would change from one run to the next.
        std::vector<std::pair<Activity const*, Explanation const*>> entries;
        for (auto const& [activity, explanation] : manager.explanationTable(type)) {
            // The message names the explanation's text and not the activity's ID, which must not
            // be read through a pointer the manager no longer knows.
            if (activity == nullptr || manager.findActivity(activity) == manager.activitiesEnd()) {
                LOG(ERROR) << "Explanation \"" << checkerUtf8(explanation.m_text)
                           << "\" of an activity no longer in the schedule not saved";
                continue;
            }
            entries.emplace_back(activity, &explanation);
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](auto const& a, auto const& b) { return idLess(a.first, b.first); });
        for (auto const& [activity, explanation] : entries)
            writeExplanation(out, activity, *explanation);
    }
    out.close();
}

bool constructExplanations(tinyxml2::XMLElement* parent, ActivityManager const& manager)
{
    appendWritten(parent, [&](XmlWriter& out) { writeExplanations(out, manager); });
    return true;
}

// Limits at their default value are written too, because loadCPMParams raises when one is absent.
void writeCPMParams(XmlWriter& out, CPMParams const& params)
{
    out.open("parameters");
    for (Limit const& limit : kLimits)
        out.attribute(limit.name, std::to_string(params.*limit.field));
    out.close();
}

// Takes the limits first and the parent second, the reverse of the other construct functions here.
bool constructCPMParams(CPMParams const& params, tinyxml2::XMLElement* parent)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCPMParams(out, params); });
    return true;
}

void writeCPMResults(XmlWriter& out, CPMResults const& results)
{
    // An empty `results` element would not do for a checker that never ran: loadCPMResults would
    // read it as a run dated today with every check Failed.
    if (results.m_date.is_not_a_date_time())
        return;
    out.open("results");
    out.attribute("date", dateTimeToText(results.m_date));
    for (Check const& check : kChecks)
        out.attribute(check.name, CPMResults::typeToString(results.*check.field));
    // Nested inside `results`, these stay apart from the project's own `parameters` directly under
    // `cpm_checker`, which can change after the run.
    writeCPMParams(out, results.m_params);
    out.close();
}

bool constructCPMResults(tinyxml2::XMLElement* parent, CPMResults const& results)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCPMResults(out, results); });
    return true;
}

void writeCPMChecker(XmlWriter& out, CPMParams const& params, CPMResults const& results)
{
    out.open("cpm_checker");
    writeCPMParams(out, params);
    writeCPMResults(out, results);
    out.close();
}

bool constructCPMChecker(tinyxml2::XMLElement* parent, CPMParams const& params, CPMResults const& results)
{
    appendWritten(parent, [&](XmlWriter& out) { writeCPMChecker(out, params, results); });
    return true;
}

// Explanations already in the manager are not cleared first; those from the file are set on top of
// them.
bool loadExplanations(tinyxml2::XMLElement const* storepointElement, QuorvalVersion const&,
                      ActivityManager& manager)
{
    tinyxml2::XMLElement const* list =
        firstElement(storepointElement, "cpm_checker_explanations", "explainations");
    if (list == nullptr)
        return true;
    for (auto const* item = firstElement(list, "explanation", "explaination"); item != nullptr;
         item = nextSiblingElement(item, "explanation", "explaination")) {
        wxString const id = checkerTextAttribute(item, "id");
        char const* typeText = item->Attribute("type");
        ExplanationType const type = explanationType(typeText ? typeText : "");
        boost::optional<Activity const*> const activity = manager.getActivityPtr(id);
        // Only the manager's own activities may key an explanation: any other pointer could dangle.
        if (!activity || *activity == nullptr) {
            LOG(WARNING) << "Explanation of unknown activity \"" << checkerUtf8(id) << "\" not loaded";
            continue;
        }
        if (!manager.setExplanation(*activity, Explanation(checkerTextAttribute(item, "text"), type)))
            LOG(WARNING) << "Explanation of type \"" << (typeText ? typeText : "") << "\" for activity \""
                         << checkerUtf8(id) << "\" not loaded";
    }
    return true;
}

bool loadCPMParams(CPMParams& params, tinyxml2::XMLElement const* parent, QuorvalVersion const&)
{
    tinyxml2::XMLElement const* element = firstElement(parent, "parameters", "cpmparams");
    if (element == nullptr)
        return true;
    for (Limit const& limit : kLimits) {
        // Keeps the spelling the file uses, so a failed conversion is reported under that name.
        // With perclow="5" and no minimum_percent_critical, name is "perclow" and 5 goes to
        // m_minimumPercentCritical.
        char const* name = element->Attribute(limit.name) ? limit.name : limit.olderName;
        // Under neither name: logged and refused under the current one.
        char const* text =
            element->Attribute(name) ? element->Attribute(name) : requiredAttribute(element, limit.name);
        params.*limit.field = convertAttribute(element, name, text, textToInt);
    }
    return true;
}

boost::optional<CPMResults> loadCPMResults(tinyxml2::XMLElement const* parent, QuorvalVersion const& version)
{
    tinyxml2::XMLElement const* element = firstElement(parent, "results", "cpmresults");
    if (element == nullptr)
        return boost::none;
    CPMResults results;
    results.m_date = runDate(element, version);
    bool allPassed = true;
    for (Check const& check : kChecks) {
        char const* text = firstAttribute(element, check.name, check.olderName);
        // A missing outcome counts as Failed, so it also keeps allPassed from staying true.
        CPMResultType const result =
            text ? CPMResults::stringToType(wxString::FromUTF8(text)) : CPMResultType::Failed;
        results.*check.field = result;
        allPassed = allPassed && result != CPMResultType::Failed;
    }
    // writeCPMResults does not write this attribute, so for files in the current form the outcomes
    // decide. Where it is present it overrides them, and only the exact text "true" means passed:
    // "1" or "True" gives false.
    char const* passed = element->Attribute("checkerPassed");
    results.m_passed = passed ? std::strcmp(passed, "true") == 0 : allPassed;
    loadCPMParams(results.m_params, element, version);
    return results;
}

bool loadCPMChecker(tinyxml2::XMLElement const* rootElement, QuorvalVersion const& version, CPMParams& params,
                    boost::optional<CPMResults>& results)
{
    tinyxml2::XMLElement const* checker = rootElement->FirstChildElement("cpm_checker");
    if (checker == nullptr)
        checker = rootElement;
    // Starts from the defaults and not from params, so a file without limits resets the project's
    // limits, whereas a file without results keeps the earlier results.
    CPMParams limits;
    loadCPMParams(limits, checker, version);
    boost::optional<CPMResults> const read = loadCPMResults(checker, version);
    params = limits;
    if (read)
        results = read;
    return true;
}
