#include "projectfile/storepointelement.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <boost/any.hpp>
#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <boost/optional.hpp>
#include <glog/logging.h>
#include <tinyxml2.h>

#include "projectfile/calendarselement.h"
#include "projectfile/checkerelement.h"
#include "projectfile/codeselement.h"
#include "projectfile/legacydate.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/relationshipelement.h"
#include "projectfile/xmlattribute.h"
#include "projectfile/xmlnames.h"
#include "projectfile/xmltext.h"
#include "projectfile/xmlwriter.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

namespace pt = boost::posix_time;

namespace {

char const* const kLegacyVersion = "legacy-version";
char const* const kLegacyRevision = "legacy-revision";

// A required attribute under its current or older name, converted. A missing one is a damaged file in the
// same way as a text that does not convert, and leaves the same way, so that no caller reads past it.
template <typename Convert>
auto requiredEitherOfStorepoint(tinyxml2::XMLElement const* element, char const* name, char const* olderName,
                    Convert convert) -> decltype(convert(std::string()))
{
    using Value = decltype(convert(std::string()));
    if (char const* const text = element->Attribute(name))
        return convertAttribute(element, name, text, convert);
    if (char const* const text = element->Attribute(olderName))
        return convertAttribute(element, olderName, text, convert);
    LOG(ERROR) << "Missing attribute \"" << name << "\" in <" << element->Name() << ">";
    throw boost::bad_lexical_cast(typeid(std::string), typeid(Value));
}

template <typename Convert>
auto requiredOne(tinyxml2::XMLElement const* element, char const* name, Convert convert)
    -> decltype(convert(std::string()))
{
    return requiredEitherOfStorepoint(element, name, name, convert);
}

// A data date of a current file; none when it is missing or its text does not convert, which the caller
// repairs. A data date must be a day, so the texts of the special values count as not converting. Digits
// that name no day (a month 13) are not a slip to repair but a damaged file: that leaves with the date
// library's std::out_of_range.
boost::optional<pt::ptime> currentDataDate(tinyxml2::XMLElement const* element, char const* name,
                                           char const* olderName)
{
    char const* const attribute = element->Attribute(name) ? name : olderName;
    char const* const text = element->Attribute(attribute);
    if (text == nullptr)
        return boost::none;
    try {
        pt::ptime const date = textToDateTime(text);
        if (date.is_special())
            return boost::none;
        return date;
    } catch (boost::bad_lexical_cast const&) {
        return boost::none;
    } catch (...) {
        logUnreadableAttribute(element, attribute, text);
        throw;
    }
}

// Whether every part of a time can be written again: a time past the years the date library holds reads
// but would make every later save of the project fail.
bool writable(pt::ptime const& time)
{
    if (time.is_special())
        return true;
    try {
        (void)time.date().year();
        return true;
    } catch (std::out_of_range const&) {
        return false;
    }
}

int legacyNumber(Storepoint const& storepoint, char const* key)
{
    int const* const number = boost::any_cast<int>(&storepoint.metadata(key));
    if (number == nullptr)
        throw std::runtime_error(std::string("Storepoint metadata ") + key + " is not a number");
    return *number;
}

// Files that did not store a creation time get one a little after the data date, so that storepoints of
// one file keep an order and rarely share a time. The older version and revision numbers give that order
// where they exist.
pt::ptime madeUpCreationTime(Storepoint const& storepoint)
{
    long long offset = 0;
    if (storepoint.hasMetadata(kLegacyVersion) && storepoint.hasMetadata(kLegacyRevision))
        offset = static_cast<long long>(legacyNumber(storepoint, kLegacyVersion)) * 100 +
                 legacyNumber(storepoint, kLegacyRevision);
    else
        offset = std::rand() % 999 + 1;
    pt::ptime const made = storepoint.dataDate() + pt::seconds(static_cast<long>(offset));
    if (writable(made))
        return made;
    LOG(ERROR) << "Made-up creation time out of range, using the data date ("
               << dateTimeToText(storepoint.dataDate()) << ")";
    return storepoint.dataDate();
}

// The projects a schedule brings together, each with the code value that marks its activities and its own
// data date; written only for a schedule of several.
void writeStorepointProjects(XmlWriter& out, ActivityManager const& manager)
{
    if (manager.scheduleProjects().empty())
        return;
    out.open("projects");
    for (ScheduleProject const& project : manager.scheduleProjects()) {
        out.open("project");
        out.attribute("name", project.name);
        out.attribute("code", project.code);
        out.attribute("value", project.value);
        out.attribute("data_date", dateTimeToText(project.dataDate));
        out.close();
    }
    out.close();
}

// Each project is kept as far as the file says which activities are its own (a code and a value; its name
// stands in for a missing value, as the value stands in for a missing name). One whose data date is missing
// or cannot be read is left without one here and takes the storepoint's data date once that is read (see
// giveProjectsDataDate); each such repair is noted for the user. Older files without the element keep their
// projects in a code-value field.
void loadStorepointProjects(tinyxml2::XMLElement const* element, ActivityManager& manager,
                            std::string const& storepointName, std::vector<RepairedProject>& repaired)
{
    tinyxml2::XMLElement const* const projects = element->FirstChildElement("projects");
    if (projects == nullptr) {
        // Older files kept each project's data date in a field of the code value that marks its activities.
        adoptLegacyScheduleProjects(manager);
        return;
    }
    ScheduleProjects read;
    for (tinyxml2::XMLElement const* project = projects->FirstChildElement("project"); project != nullptr;
         project = project->NextSiblingElement("project")) {
        char const* const name = project->Attribute("name");
        char const* const code = project->Attribute("code");
        char const* value = project->Attribute("value");
        char const* const dataDate = project->Attribute("data_date");
        RepairedProject repair;
        repair.storepoint = storepointName;
        repair.project = name != nullptr ? name : value != nullptr ? value : "";
        if (value == nullptr && name != nullptr && code != nullptr) {
            value = name;
            repair.valueFromName = true;
        }
        if (code == nullptr || value == nullptr) {
            LOG(ERROR) << "Project '" << repair.project << "' without code or value not loaded";
            repair.leftOut = true;
            repaired.push_back(repair);
            continue;
        }
        pt::ptime date;
        try {
            date = dataDate != nullptr ? textToDateTime(dataDate) : pt::ptime();
        } catch (std::exception const&) {
            date = pt::ptime();
        }
        if (date.is_special()) {
            LOG(ERROR) << "Bad data date of project '" << repair.project
                       << "', repairing with the storepoint's data date";
            repair.dataDateFromStorepoint = true;
        }
        if (repair.valueFromName)
            LOG(ERROR) << "Project '" << repair.project << "' without value, taking its name as the value";
        if (repair.valueFromName || repair.dataDateFromStorepoint)
            repaired.push_back(repair);
        read.push_back(ScheduleProject{wxString::FromUTF8(name != nullptr ? name : value),
                                       wxString::FromUTF8(code), wxString::FromUTF8(value), date});
    }
    manager.setScheduleProjects(std::move(read));
}

// The projects read without a data date take the storepoint's.
void giveProjectsDataDate(ActivityManager& manager, pt::ptime const& dataDate)
{
    ScheduleProjects projects = manager.scheduleProjects();
    bool changed = false;
    for (ScheduleProject& project : projects) {
        if (project.dataDate.is_special()) {
            project.dataDate = dataDate;
            changed = true;
        }
    }
    if (changed)
        manager.setScheduleProjects(std::move(projects));
}

} // namespace

void writeStorepoint(XmlWriter& out, char const* elementName, Storepoint const& storepoint)
{
    ActivityManager const& manager = *storepoint.activityManager();
    out.open(elementName);
    out.attribute("name", storepoint.name());
    out.attribute("uuid", uuidToText(storepoint.uuid()));
    out.attribute("parent_uuid", uuidToText(storepoint.parentUuid()));
    out.attribute("creation_time", dateTimeToText(storepoint.creationTime()));
    out.attribute("start", dateTimeToText(storepoint.getProjectStart()));
    out.attribute("data_date", dateTimeToText(storepoint.dataDate()));
    out.attribute("proposed_data_date", dateTimeToText(storepoint.proposedDataDate()));
    auto const& defaultCalendar = manager.getDefaultCalendar();
    out.attribute("default_calendar", defaultCalendar ? defaultCalendar->name() : std::string());
    out.attribute("id_increment", std::to_string(storepoint.IDIncrement()));

    writeCalendars(out, manager.getCalendars(), std::string());
    writeActivityCodes(out, manager);
    writeStorepointProjects(out, manager);
    writeUserDefinedLibraries(out, manager);
    writeActivities(out, manager);
    writeResources(out, manager.resourceLibrary());
    writeRelationships(out, manager);
    writeCostAccounts(out, manager);
    writeExplanations(out, manager);
    out.close();
}

bool constructStorepoint(tinyxml2::XMLElement* storepointElement, Storepoint const& storepoint)
{
    // Written under the element's own name, then moved into it: its attributes and children.
    tinyxml2::XMLDocument written(true, tinyxml2::PRESERVE_WHITESPACE);
    tinyxml2::XMLElement* holder = written.NewElement("holder");
    written.InsertEndChild(holder);
    appendWritten(holder, [&](XmlWriter& out) { writeStorepoint(out, storepointElement->Name(), storepoint); });
    tinyxml2::XMLElement const* element = holder->FirstChildElement();
    if (element == nullptr)
        return false;
    for (tinyxml2::XMLAttribute const* attribute = element->FirstAttribute(); attribute != nullptr;
         attribute = attribute->Next())
        storepointElement->SetAttribute(attribute->Name(), attribute->Value());
    for (tinyxml2::XMLNode const* child = element->FirstChild(); child != nullptr; child = child->NextSibling())
        storepointElement->InsertEndChild(child->DeepClone(storepointElement->GetDocument()));
    return true;
}

std::shared_ptr<Storepoint> loadStorepoint(tinyxml2::XMLElement const* storepointElement,
                                           QuorvalVersion const& version, ProjectAccess* project,
                                           StorepointReadTables& tables, ElementChildren const& children)
{
    tinyxml2::XMLElement const* const element = storepointElement;
    bool const identified = version >= "0.52";
    bool const isoDates = version >= "0.53";

    wxString name = wxString::FromUTF8(element->Attribute("name") ? element->Attribute("name") : "");
    if (!identified && (name == "HEAD" || name == "<current>"))
        name = "Unnamed Storepoint";

    // The file says which calendars the storepoint has; the standard ones would add to them.
    auto storepoint = std::make_shared<Storepoint>(name, project, false);
    ActivityManager& manager = *storepoint->activityManager();

    if (identified) {
        storepoint->setUuid(requiredOne(element, "uuid", textToUuid));
        storepoint->setParentUuid(requiredEitherOfStorepoint(element, "parent_uuid", "parentuuid", textToUuid));
    } else {
        storepoint->metadata(kLegacyVersion) = int(requiredOne(element, "version", textToInt));
        storepoint->metadata(kLegacyRevision) = int(requiredOne(element, "revision", textToInt));
    }

    if (isoDates) {
        storepoint->setProjectStart(requiredOne(element, "start", textToDateTime));
    } else {
        boost::optional<pt::ptime> const start = parseLegacyDateTime(element->Attribute("start"));
        if (!start) {
            LOG(ERROR) << "Invalid datetime format for Project Start Date";
            return nullptr;
        }
        storepoint->setProjectStart(*start);
    }

    bool const calendarsRead = loadCalendars(element, version, manager);
    if (char const* const defaultName = firstAttribute(element, "default_calendar", "defaultcalendar"))
        setDefaultCalendarByName(manager, defaultName);

    if (char const* const increment = element->Attribute("id_increment")) {
        int const step = convertAttribute(element, "id_increment", increment, textToInt);
        // A step below 1 would propose the ID of the activity it numbers from.
        if (step < 1)
            LOG(ERROR) << "Bad ID increment " << step << ", keeping " << storepoint->IDIncrement();
        else
            storepoint->setIDIncrement(step);
    }

    // Cost accounts come before the activities that name them, the libraries before the codes and
    // activities whose values they type, the activities before what refers to them by ID.
    bool const accountsRead = loadCostAccounts(element, version, manager, tables.costAccounts);
    loadUserDefined(element, version, manager);
    loadCodesUserDefined(element, version, manager);
    loadCodeValuesUserDefined(element, version, manager);
    bool const codesRead = loadActivityCodes(element, version, manager);
    loadStorepointProjects(element, manager, name.utf8_string(), tables.repairedProjects);
    bool const activitiesRead =
        loadActivities(element, version, manager, tables.costAccounts, tables.idToUuid, children);
    loadResources(element, version, manager, tables.resources, children);
    bool const relationshipsRead = loadRelationships(element, version, manager, children);
    if (version >= "0.23")
        loadExplanations(element, version, manager);
    if (!calendarsRead || !accountsRead || !codesRead || !activitiesRead || !relationshipsRead)
        return nullptr;

    if (isoDates) {
        boost::optional<pt::ptime> const dataDate = currentDataDate(element, "data_date", "datadate");
        if (dataDate) {
            storepoint->setDataDate(*dataDate);
        } else {
            LOG(ERROR) << "Bad data date, repairing with start date ("
                       << dateTimeToText(storepoint->getProjectStart()) << ")";
            storepoint->setDataDate(storepoint->getProjectStart());
        }
    } else {
        boost::optional<pt::ptime> const dataDate = parseLegacyDateTime(element->Attribute("datadate"));
        if (!dataDate) {
            LOG(ERROR) << "Invalid datetime format for Data Date";
            return nullptr;
        }
        storepoint->setDataDate(*dataDate);
    }

    giveProjectsDataDate(manager, storepoint->dataDate());

    char const* const creationName = element->Attribute("creation_time") ? "creation_time" : "creationtime";
    if (element->Attribute(creationName) == nullptr) {
        storepoint->setCreationTime(madeUpCreationTime(*storepoint));
    } else if (isoDates) {
        storepoint->setCreationTime(
            convertAttribute(element, creationName, element->Attribute(creationName), textToDateTime));
    } else {
        boost::optional<pt::ptime> const created = parseLegacyDateTime(element->Attribute("creationtime"));
        if (!created) {
            LOG(ERROR) << "Invalid datetime format for Creation Time";
            return nullptr;
        }
        storepoint->setCreationTime(*created);
    }

    if (isoDates) {
        boost::optional<pt::ptime> const proposed =
            currentDataDate(element, "proposed_data_date", "proposeddatadate");
        if (proposed) {
            storepoint->setProposedDataDate(*proposed);
        } else {
            LOG(ERROR) << "Bad proposed data date, repairing with current data date ("
                       << dateTimeToText(storepoint->dataDate()) << ")";
            storepoint->setProposedDataDate(storepoint->dataDate());
        }
    } else {
        boost::optional<pt::ptime> const proposed = parseLegacyDateTime(element->Attribute("proposeddatadate"));
        if (!proposed) {
            LOG(ERROR) << "Invalid datetime format for proposed DataDate";
            return nullptr;
        }
        storepoint->setProposedDataDate(*proposed);
    }
    return storepoint;
}
