#include "document/activitybundle.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/common.h"
#include "model/resources.h"
#include "projectfile/activityelement.h"
#include "projectfile/calendarselement.h"
#include "projectfile/codeselement.h"
#include "projectfile/quorvalversion.h"
#include "projectfile/relationshipelement.h"
#include "projectfile/xmlwriter.h"

namespace {

char const* const kBundle = "bundle";
char const* const kActivities = "activities";
char const* const kRelationships = "relationships";
char const* const kCalendars = "calendars";

tinyxml2::XMLElement const* required(tinyxml2::XMLElement const* parent, char const* name)
{
    tinyxml2::XMLElement const* const element = parent->FirstChildElement(name);
    if (element == nullptr)
        throw ActivityBundleError(std::string("The copied activities lack their <") + name + "> element.");
    return element;
}

} // namespace

ActivityBundle::ActivityBundle(std::vector<Activity>&& activities_,
                               std::vector<Relationship>&& relationships_, CodeAssignments&& codes_,
                               UserDefinedFieldLibrary&& fields_,
                               std::shared_ptr<ResourceLibrary> const& resources_,
                               CalendarsByName&& calendars_, CalendarPtr const& defaultCalendar_,
                               ActivityCalendars&& activityCalendars_, NetworkLines&& networkLines_)
    : activities(std::move(activities_)), relationships(std::move(relationships_)), codes(std::move(codes_)),
      fields(std::move(fields_)), resources(resources_), calendars(std::move(calendars_)),
      defaultCalendar(defaultCalendar_), activityCalendars(std::move(activityCalendars_)),
      networkLines(std::move(networkLines_))
{
    if (resources)
        resources->swapActivities(activities);
}

void ActivityBundle::clear()
{
    relationships.clear();
    activities.clear();
    codes.clear();
    fields = UserDefinedFieldLibrary();
    resources.reset();
    calendars.clear();
    defaultCalendar.reset();
    activityCalendars.clear();
    networkLines.clear();
}

std::string ActivityBundle::generateXml() const
{
    std::string text;
    text.reserve(activities.size() * 900 + 4096);
    {
        XmlWriter out(text);
        out.declaration();
        out.open(kBundle);
        writeUserDefined(out, fields);

        out.open(kActivities);
        std::vector<std::pair<wxString, wxString>> sorted;
        ActivityCodePairs pairs;
        for (Activity const& activity : activities) {
            sorted.clear();
            pairs.clear();
            auto const assigned = codes.find(activity.getId());
            if (assigned != codes.end()) {
                sorted.assign(assigned->second.begin(), assigned->second.end());
                std::sort(sorted.begin(), sorted.end());
                for (auto const& codeValue : sorted)
                    pairs.emplace_back(&codeValue.first, &codeValue.second);
            }
            auto const calendar = activityCalendars.find(activity.getId());
            writeActivity(out, activity, pairs,
                          calendar != activityCalendars.end() ? calendar->second.get() : nullptr);
        }
        out.close();

        out.open(kRelationships);
        for (Relationship const& relationship : relationships)
            writeRelationship(out, relationship);
        out.close();

        if (resources) {
            writeResources(out, *resources);
        } else {
            ResourceLibrary const none;
            writeResources(out, none);
        }

        // In name order, so that the same copy always gives the same text.
        std::map<std::string, CalendarPtr> byName;
        for (auto const& entry : calendars) {
            if (entry.second)
                byName.emplace(entry.first, entry.second);
        }
        std::string defaultName;
        if (defaultCalendar) {
            defaultName = defaultCalendar->name();
            byName.emplace(defaultName, defaultCalendar);
        }
        CalendarList list;
        list.reserve(byName.size());
        for (auto const& entry : byName)
            list.push_back(entry.second);
        writeCalendars(out, list, defaultName);

        std::vector<std::pair<wxString, int>> lines(networkLines.begin(), networkLines.end());
        std::sort(lines.begin(), lines.end());
        out.open("network_lines");
        for (auto const& entry : lines) {
            if (entry.second <= 0)
                continue;
            out.open("network_activity");
            out.attribute("id", entry.first);
            out.attribute("line", std::to_string(entry.second));
            out.close();
        }
        out.close();
        out.close();
        out.flush();
    }
    return text;
}

void ActivityBundle::parseXml(char const* text, std::size_t size)
{
    clear();
    // The text ends at its first NUL within the size the clipboard gave, never beyond.
    std::size_t length = 0;
    if (text != nullptr) {
        void const* const nul = std::memchr(text, '\0', size);
        length = nul != nullptr ? static_cast<std::size_t>(static_cast<char const*>(nul) - text) : size;
    }
    try {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (length == 0 || document.Parse(text, length) != tinyxml2::XML_SUCCESS)
            throw ActivityBundleError(
                "The copied activities are not readable XML" +
                (length == 0 ? std::string() : std::string(": ") + document.ErrorStr()));
        tinyxml2::XMLElement const* const bundle = document.FirstChildElement(kBundle);
        if (bundle == nullptr)
            throw ActivityBundleError("The clipboard holds no copied activities (no <bundle> element).");
        tinyxml2::XMLElement const* const activityList = required(bundle, kActivities);
        tinyxml2::XMLElement const* const relationshipList = required(bundle, kRelationships);
        required(bundle, kCalendars);

        QuorvalVersion const version = QuorvalVersion::current();
        CalendarList list;
        loadCalendars(bundle, version, list, defaultCalendar);
        for (CalendarPtr const& calendar : list)
            calendars[calendar->name()] = calendar;
        loadUserDefinedLibrary(bundle, version, fields);

        LegacyCostAccountIds const accounts;
        ActivityIdToUuid scratch;
        std::unordered_set<wxString, boost::hash<wxString>> ids;
        std::vector<std::pair<wxString, std::string>> calendarNames;
        for (tinyxml2::XMLElement const* element = activityList->FirstChildElement("activity");
             element != nullptr; element = element->NextSiblingElement("activity")) {
            ActivityCodeMap codeValues;
            std::string calendarName;
            Activity activity = loadActivity(element, codeValues, fields, version, schedule::Days,
                                             calendarName, accounts, scratch, nullptr);
            activity.setUuid(randomUuid());
            if (!ids.insert(activity.getId()).second)
                throw ActivityBundleError("The copied activities hold the ID " +
                                          activity.getId().utf8_string() + " twice.");
            if (!calendarName.empty()) {
                auto const calendar = calendars.find(calendarName);
                if (calendar == calendars.end())
                    throw ActivityBundleError("The copied activity " + activity.getId().utf8_string() +
                                              " names the calendar \"" + calendarName +
                                              "\", which the copy does not carry.");
                activityCalendars[activity.getId()] = calendar->second;
            }
            auto& assigned = codes[activity.getId()];
            for (auto const& codeValue : codeValues)
                assigned.emplace(codeValue.first, codeValue.second);
            activities.push_back(std::move(activity));
        }

        // The relationships point into the activities, which stay where they are from here on.
        activity_vector_lookup const lookup(activities);
        ActivityLookup const find = [&lookup](wxString const& id) -> boost::optional<Activity const*> {
            Activity const* const activity = lookup(id);
            if (activity == nullptr)
                return boost::none;
            return activity;
        };
        for (tinyxml2::XMLElement const* element = relationshipList->FirstChildElement("relationship");
             element != nullptr; element = element->NextSiblingElement("relationship"))
            relationships.push_back(loadRelationship(element, version, find));

        resources = std::make_shared<ResourceLibrary>();
        BackHashedActivityExtractor const extractor(activities);
        LegacyResourceUuids legacy;
        loadResources(bundle, version, *resources, extractor, legacy);

        LayoutData::loadNetworkLines(bundle, networkLines);
        for (auto it = networkLines.begin(); it != networkLines.end();) {
            if (lookup(it->first) == nullptr || it->second <= 0)
                it = networkLines.erase(it);
            else
                ++it;
        }
    } catch (ActivityBundleError const&) {
        clear();
        throw;
    } catch (std::exception const& error) {
        clear();
        throw ActivityBundleError(std::string("The copied activities could not be read: ") + error.what());
    }
}

ActivityBundle gather_activity_bundle(ActivityManager const& manager, LayoutData const* layout,
                                      std::vector<Activity const*> const& activities)
{
    std::vector<Activity> copies;
    copies.reserve(activities.size());
    for (Activity const* activity : activities)
        copies.push_back(*activity);
    std::unordered_map<wxString, Activity const*, boost::hash<wxString>> byId;
    byId.reserve(copies.size());
    for (Activity const& copy : copies)
        byId.emplace(copy.getId(), &copy);

    ActivityBundle::NetworkLines lines;
    if (layout != nullptr) {
        for (Activity const* activity : activities) {
            auto const found = layout->networkLines.find(activity->getId());
            if (found != layout->networkLines.end())
                lines.emplace(activity->getId(), found->second);
        }
    }

    std::vector<Relationship> among;
    manager.getActivityInterconnectedRelationships(activities, among);
    std::vector<Relationship> relationships;
    relationships.reserve(among.size());
    for (Relationship relationship : among) {
        relationship.m_predecessor = byId.at(relationship.m_predecessor->getId());
        relationship.m_successor = byId.at(relationship.m_successor->getId());
        relationships.push_back(relationship);
    }

    ActivityBundle::CodeAssignments codes;
    for (auto const& assigned : manager.getActivityCodeAssignments(activities))
        codes[assigned.first].insert(assigned.second.begin(), assigned.second.end());

    UserDefinedFieldLibrary fields = manager.getUserDefinedFieldsLibrary();
    auto resources = std::make_shared<ResourceLibrary>();
    resources->cloneFrom(manager.resourceLibrary(), activities, true);

    ActivityBundle::CalendarPtr const defaultCalendar =
        manager.getDefaultCalendar() ? std::make_shared<schedule::Calendar>(*manager.getDefaultCalendar())
                                     : nullptr;
    ActivityBundle::CalendarsByName calendars;
    ActivityBundle::ActivityCalendars activityCalendars;
    for (Activity const* activity : activities) {
        if (manager.usesDefaultCalendar(activity))
            continue;
        ActivityBundle::CalendarPtr const own = manager.assignedCalendar(activity);
        if (!own)
            continue;
        auto found = calendars.find(own->name());
        if (found == calendars.end())
            found = calendars.emplace(own->name(), std::make_shared<schedule::Calendar>(*own)).first;
        activityCalendars.emplace(activity->getId(), found->second);
    }
    return ActivityBundle(std::move(copies), std::move(relationships), std::move(codes), std::move(fields),
                          resources, std::move(calendars), defaultCalendar, std::move(activityCalendars),
                          std::move(lines));
}

BackHashedActivityExtractor::BackHashedActivityExtractor(std::vector<Activity> const& activities)
{
    m_activities.reserve(activities.size());
    for (Activity const& activity : activities)
        m_activities.emplace(activity.getId(), &activity);
}

Activity const* BackHashedActivityExtractor::find(wxString const& id) const
{
    auto const found = m_activities.find(id);
    return found != m_activities.end() ? found->second : nullptr;
}

activity_vector_lookup::activity_vector_lookup(std::vector<Activity> const& activities)
    : m_activities(std::make_shared<std::unordered_map<wxString, Activity const*, boost::hash<wxString>>>())
{
    m_activities->reserve(activities.size());
    for (Activity const& activity : activities)
        (*m_activities)[activity.getId()] = &activity;
}

Activity const* activity_vector_lookup::operator()(wxString const& id) const
{
    auto const found = m_activities->find(id);
    return found != m_activities->end() ? found->second : nullptr;
}
