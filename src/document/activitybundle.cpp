#include "document/activitybundle.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <system_error>
#include <thread>
#include <unordered_set>

#include <glog/logging.h>
#include <tinyxml2.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activityaddressset.h"
#include "model/activitymanager.h"
#include "model/codeassignments.h"
#include "model/common.h"
#include "model/resources.h"
#include "projectfile/activityelement.h"
#include "projectfile/calendarselement.h"
#include "projectfile/codeselement.h"
#include "projectfile/largebuffer.h"
#include "projectfile/projectskeleton.h"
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
    if (!resources)
        return;
    // A library made on these very copies (a gathered copy) has nothing to re-point.
    Activity const* const first = activities.data();
    Activity const* const last = first + activities.size();
    for (std::shared_ptr<Resource> const& resource : resources->resources()) {
        for (ResourceAssignment const& assignment : resources->assignments(resource)) {
            if (std::less<Activity const*>()(assignment.activity(), first) ||
                !std::less<Activity const*>()(assignment.activity(), last)) {
                resources->swapActivities(activities);
                return;
            }
        }
    }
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

namespace {

Activity const& deref(Activity const& activity)
{
    return activity;
}
Activity const& deref(Activity const* activity)
{
    return *activity;
}

// The elements of the activities from `begin` to `end`: `pairsOf(activity, pairs)` fills the activity's code
// assignments in code-name order, `calendarOf(activity)` gives its own calendar (null on the default one).
template <class Iterator, class PairsOf, class CalendarOf>
void write_activity_elements(XmlWriter& out, Iterator begin, Iterator end, PairsOf const& pairsOf,
                             CalendarOf const& calendarOf)
{
    ActivityCodePairs pairs;
    for (; begin != end; ++begin) {
        Activity const& activity = deref(*begin);
        pairs.clear();
        pairsOf(activity, pairs);
        writeActivity(out, activity, pairs, calendarOf(activity));
    }
}

// The one writer of the bundle's text, over the bundle's own copies or over the activities where they stand
// in their schedule. `writeActivityList(out)`, `writeRelationshipList(out)` and `writeResourceList(out)`
// write the `activities`, `relationships` and `resources` elements; `calendars` are the calendars the
// activities use by name, without the default, read once the activities are written; `lines` are (ID,
// line) pairs in ID order. The text is given `room` bytes from the start.
template <class WriteActivities, class WriteRelationships, class WriteResources>
std::string write_bundle(std::size_t room, UserDefinedFieldLibrary const& fields,
                         WriteActivities const& writeActivityList,
                         WriteRelationships const& writeRelationshipList,
                         WriteResources const& writeResourceList,
                         std::map<std::string, std::shared_ptr<schedule::Calendar>> const& calendars,
                         std::shared_ptr<schedule::Calendar> const& defaultCalendar,
                         std::vector<std::pair<wxString const*, int>> const& lines)
{
    std::string text;
    // Filled page by page, a buffer of a hundred megabytes costs as much in page faults as the writing.
    reserveLargeBuffer(text, room);
    XmlWriter out(text);
    out.declaration();
    out.open(kBundle);
    writeUserDefined(out, fields);
    writeActivityList(out);
    writeRelationshipList(out);
    writeResourceList(out);

    // In name order, so that the same copy always gives the same text.
    std::map<std::string, std::shared_ptr<schedule::Calendar>> named = calendars;
    std::string defaultName;
    if (defaultCalendar) {
        defaultName = defaultCalendar->name();
        named.emplace(defaultName, defaultCalendar);
    }
    CalendarList list;
    list.reserve(named.size());
    for (auto const& entry : named)
        list.push_back(entry.second);
    writeCalendars(out, list, defaultName);

    out.open("network_lines");
    for (auto const& entry : lines) {
        out.open("network_activity");
        out.attribute("id", *entry.first);
        out.attribute("line", std::to_string(entry.second));
        out.close();
    }
    out.close();
    out.close();
    out.flush();
    return text;
}

// What a text takes for activities and relationships in a project file, about: room made for it once.
std::size_t expected_size(std::size_t activities, std::size_t relationships)
{
    return activities * 1400 + relationships * 160;
}

// Network lines above 0 by ID, as the project file lists them, each ID once.
void sort_lines(std::vector<std::pair<wxString const*, int>>& lines)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](auto const& a, auto const& b) { return *a.first < *b.first; });
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](auto const& a, auto const& b) { return *a.first == *b.first; }),
                lines.end());
}

} // namespace

std::string ActivityBundle::generateXml() const
{
    auto const pairsOf = [this](Activity const& activity, ActivityCodePairs& pairs) {
        auto const assigned = codes.empty() ? codes.end() : codes.find(activity.getId());
        if (assigned == codes.end())
            return;
        for (auto const& codeValue : assigned->second)
            pairs.emplace_back(&codeValue.first, &codeValue.second);
        // In code-name order, so that the same copy always gives the same text.
        std::sort(pairs.begin(), pairs.end(),
                  [](auto const& a, auto const& b) { return *a.first < *b.first; });
    };
    auto const calendarOf = [this](Activity const& activity) -> schedule::Calendar const* {
        auto const calendar =
            activityCalendars.empty() ? activityCalendars.end() : activityCalendars.find(activity.getId());
        return calendar != activityCalendars.end() ? calendar->second.get() : nullptr;
    };
    std::map<std::string, CalendarPtr> byName;
    for (auto const& entry : calendars) {
        if (entry.second)
            byName.emplace(entry.first, entry.second);
    }
    std::vector<std::pair<wxString const*, int>> lines;
    lines.reserve(networkLines.size());
    for (auto const& entry : networkLines) {
        if (entry.second > 0)
            lines.emplace_back(&entry.first, entry.second);
    }
    sort_lines(lines);
    auto const writeActivityList = [&](XmlWriter& out) {
        out.open(kActivities);
        write_activity_elements(out, activities.begin(), activities.end(), pairsOf, calendarOf);
        out.close();
    };
    auto const writeRelationshipList = [this](XmlWriter& out) {
        out.open(kRelationships);
        for (Relationship const& relationship : relationships)
            writeRelationship(out, relationship);
        out.close();
    };
    auto const writeResourceList = [this](XmlWriter& out) {
        ResourceLibrary const none;
        writeResources(out, resources ? *resources : none);
    };
    return write_bundle(expected_size(activities.size(), relationships.size()) + (std::size_t(1) << 16), fields,
                        writeActivityList, writeRelationshipList, writeResourceList, byName, defaultCalendar,
                        lines);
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
        if (length == 0)
            throw ActivityBundleError("The clipboard holds no copied activities (no text).");
        // The walk of the long lists reads a NUL-terminated text of its own; the tree holds the rest, and
        // each activity, relationship and resource is parsed on its own when it is read.
        std::string const own(text, length);
        ProjectSkeleton skeleton;
        ElementChildren const* children = &ElementChildren::tree();
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        bool const skeletal = skeleton.read(own.c_str(), ProjectSkeleton::Root::Bundle);
        tinyxml2::XMLError const status = skeletal
                                              ? document.Parse(skeleton.text().data(), skeleton.text().size())
                                              : document.Parse(own.data(), own.size());
        if (skeletal)
            skeleton.releaseText();
        if (status != tinyxml2::XML_SUCCESS)
            throw ActivityBundleError(std::string("The copied activities are not readable XML: ") +
                                      document.ErrorStr());
        tinyxml2::XMLElement const* bundle = document.FirstChildElement(kBundle);
        if (bundle == nullptr)
            throw ActivityBundleError("The clipboard holds no copied activities (no <bundle> element).");
        if (skeletal && skeleton.attach(*bundle)) {
            children = &skeleton;
        } else if (skeletal) {
            // The walk and the parser disagree on where the lists are: the whole text is read as a tree.
            if (document.Parse(own.data(), own.size()) != tinyxml2::XML_SUCCESS ||
                (bundle = document.FirstChildElement(kBundle)) == nullptr)
                throw ActivityBundleError("The copied activities are not readable XML.");
        }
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
        // Room for every activity first: an activity is a large object, and a growing list would copy each
        // one several times over. Each opening tag counts (a '<' stands nowhere else in well-formed text).
        std::size_t count = 0;
        for (char const* at = own.c_str(); (at = std::strstr(at, "<activity ")) != nullptr; ++at)
            ++count;
        activities.reserve(count);
        std::unordered_set<wxString, boost::hash<wxString>> ids;
        ids.reserve(count);
        children->forEach(*activityList, "activity", [&](tinyxml2::XMLElement const& element) {
            ActivityCodeMap codeValues;
            std::string calendarName;
            activities.push_back(loadActivity(&element, codeValues, fields, version, schedule::Days,
                                              calendarName, accounts, scratch, nullptr));
            Activity& activity = activities.back();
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
            if (!codeValues.empty()) {
                auto& assigned = codes[activity.getId()];
                for (auto const& codeValue : codeValues)
                    assigned.emplace(codeValue.first, codeValue.second);
            }
        });

        // The relationships point into the activities, which stay where they are from here on.
        activity_vector_lookup const lookup(activities);
        ActivityLookup const find = [&lookup](wxString const& id) -> boost::optional<Activity const*> {
            Activity const* const activity = lookup(id);
            if (activity == nullptr)
                return boost::none;
            return activity;
        };
        children->forEach(*relationshipList, "relationship", [&](tinyxml2::XMLElement const& element) {
            relationships.push_back(loadRelationship(&element, version, find));
        });

        resources = std::make_shared<ResourceLibrary>();
        BackHashedActivityExtractor const extractor(activities);
        LegacyResourceUuids legacy;
        loadResources(bundle, version, *resources, extractor, legacy, *children);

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
    // Each copied activity by its original, so that the relationships among them are found and re-pointed
    // without a search by ID text.
    std::unordered_map<Activity const*, std::size_t> copyOf;
    copyOf.reserve(activities.size());
    std::vector<Activity const*> originals;
    originals.reserve(activities.size());
    for (Activity const* activity : activities) {
        if (copyOf.emplace(activity, copies.size()).second) {
            originals.push_back(activity);
            copies.push_back(*activity);
        }
    }

    ActivityBundle::NetworkLines lines;
    if (layout != nullptr && !layout->networkLines.empty()) {
        for (Activity const& copy : copies) {
            auto const found = layout->networkLines.find(copy.getId());
            if (found != layout->networkLines.end())
                lines.emplace(copy.getId(), found->second);
        }
    }

    // The relationships whose both ends are copied, from each copied predecessor's list in the copy's order.
    std::vector<Relationship> relationships;
    for (std::size_t n = 0; n < originals.size(); ++n) {
        for (Relationship const& link : originals[n]->getSuccessors()) {
            auto const successor = copyOf.find(link.m_successor);
            if (successor == copyOf.end())
                continue;
            Relationship copy = link;
            copy.m_predecessor = &copies[n];
            copy.m_successor = &copies[successor->second];
            relationships.push_back(copy);
        }
    }

    ActivityBundle::CodeAssignments codes;
    CodeAssignmentTable const& table = manager.getAllActivityCodeAssignments();
    codes.reserve(copies.size());
    CodeAssignmentTable::Slot next = 0;
    for (Activity const& copy : copies) {
        CodeAssignmentTable::Row const* const row = table.row(copy.getId(), next);
        if (row == nullptr || row->empty())
            continue;
        auto& assigned = codes[copy.getId()];
        assigned.reserve(row->size());
        for (auto const& pair : *row)
            assigned.emplace(table.codeName(pair.first), table.valueName(pair.second));
    }

    UserDefinedFieldLibrary fields = manager.getUserDefinedFieldsLibrary();
    // The resources the copied assignments use, copied once each, and those assignments made anew on the
    // copies.
    auto resources = std::make_shared<ResourceLibrary>();
    ResourceLibrary const& library = manager.resourceLibrary();
    if (library.assignmentCount() != 0) {
        for (std::size_t n = 0; n < originals.size(); ++n) {
            for (ResourceAssignment const& assignment : library.assignments(originals[n])) {
                if (!assignment.resource())
                    continue;
                std::shared_ptr<Resource> local = (*resources)[assignment.resource()->getName()];
                if (!local) {
                    local = std::make_shared<Resource>(*assignment.resource());
                    resources->addResource(local);
                }
                resources->addAssignment(ResourceAssignment(&copies[n], local, assignment.fixedType(),
                                                            assignment.allocation(), assignment.accrual()));
            }
        }
    }

    ActivityBundle::CalendarPtr const defaultCalendar =
        manager.getDefaultCalendar() ? std::make_shared<schedule::Calendar>(*manager.getDefaultCalendar())
                                     : nullptr;
    ActivityBundle::CalendarsByName calendars;
    ActivityBundle::ActivityCalendars activityCalendars;
    for (Activity const* activity : originals) {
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

namespace {

// A copy of at least this many activities for each part is written in parts at once: below it, the threads
// cost about what they save.
constexpr std::size_t kActivitiesPerPart = 8192;
constexpr std::size_t kMostParts = 4;

std::size_t part_count(std::size_t activities, std::size_t asked)
{
    std::size_t parts = asked;
    if (parts == 0) {
        unsigned const cores = std::thread::hardware_concurrency();
        parts = std::min({std::size_t(cores == 0 ? 1 : cores), kMostParts, activities / kActivitiesPerPart});
    }
    return std::max<std::size_t>(1, std::min(parts, activities));
}

// What one part of a copy writes on its own: the elements of its activities and of the relationships they
// lead, and the calendars its activities use besides the default one, each once, in the order first met.
struct BundlePart {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string activities;
    std::string relationships;
    std::size_t dropped = 0;
    std::vector<ActivityBundle::CalendarPtr> calendars;
    std::exception_ptr error;
};

// Joins the threads still running when it goes, also when the writing stops on an error.
class PartThreads {
public:
    explicit PartThreads(std::size_t count) { m_threads.reserve(count); }
    ~PartThreads() { join(); }
    PartThreads(PartThreads const&) = delete;
    PartThreads& operator=(PartThreads const&) = delete;

    // On a thread of its own; where the system gives none, here and now.
    template <class Work> void start(Work const& work)
    {
        try {
            m_threads.emplace_back(work);
        } catch (std::system_error const&) {
            work();
        }
    }
    void join()
    {
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    std::vector<std::thread> m_threads;
};

} // namespace

std::string write_activity_bundle(ActivityManager const& manager, LayoutData const* layout,
                                  std::vector<Activity const*> const& activities, std::size_t parts)
{
    // Each activity once, in the order given; the set tells which relationships have both ends copied. Its
    // slots lie far apart in a large copy: each is asked for a few activities ahead of its own.
    ActivityAddressSet copied(activities.size());
    std::vector<Activity const*> originals;
    originals.reserve(activities.size());
    constexpr std::size_t kAhead = 8;
    for (std::size_t n = 0; n < activities.size(); ++n) {
        if (n + kAhead < activities.size())
            copied.prefetch(activities[n + kAhead]);
        if (copied.insert(activities[n]))
            originals.push_back(activities[n]);
    }

    std::vector<std::pair<wxString const*, int>> lines;
    if (layout != nullptr && !layout->networkLines.empty()) {
        for (Activity const* activity : originals) {
            auto const found = layout->networkLines.find(activity->getId());
            if (found != layout->networkLines.end() && found->second > 0)
                lines.emplace_back(&activity->getId(), found->second);
        }
        sort_lines(lines);
    }

    // Every activity of the schedule copied (Select All, then Copy): each relationship and each assignment
    // has both its ends in the copy, and nothing needs asking.
    bool const everyActivity = originals.size() == manager.activityCount();

    // The activities from `begin` to `end` and the calendars they use besides the default one. A schedule
    // has a handful of calendars shared by thousands of activities: each is kept once.
    auto const writeActivityRange = [&manager, &originals](XmlWriter& out, std::size_t begin, std::size_t end,
                                                            std::vector<ActivityBundle::CalendarPtr>& used) {
        CodeAssignmentTable const& table = manager.getAllActivityCodeAssignments();
        CodeAssignmentTable::Slot next = 0;
        auto const pairsOf = [&table, &next](Activity const& activity, ActivityCodePairs& pairs) {
            CodeAssignmentTable::Row const* const row = table.row(activity.getId(), next);
            if (row == nullptr)
                return;
            for (auto const& pair : *row)
                pairs.emplace_back(&table.codeName(pair.first), &table.valueName(pair.second));
            std::sort(pairs.begin(), pairs.end(),
                      [](auto const& a, auto const& b) { return *a.first < *b.first; });
        };
        auto const calendarOf = [&manager, &used](Activity const& activity) -> schedule::Calendar const* {
            if (manager.usesDefaultCalendar(&activity))
                return nullptr;
            ActivityBundle::CalendarPtr calendar = manager.assignedCalendar(&activity);
            if (!calendar)
                return nullptr;
            schedule::Calendar const* const own = calendar.get();
            if (std::none_of(used.begin(), used.end(), [own](auto const& seen) { return seen.get() == own; }))
                used.push_back(std::move(calendar));
            return own;
        };
        write_activity_elements(out, originals.begin() + static_cast<std::ptrdiff_t>(begin),
                                originals.begin() + static_cast<std::ptrdiff_t>(end), pairsOf, calendarOf);
    };
    // The relationships the activities from `begin` to `end` lead whose successor is copied too, found while
    // they are written: a walk of their own beforehand would visit every activity once more, each far from
    // the last.
    auto const writeRelationshipRange = [&originals, &copied, everyActivity](XmlWriter& out, std::size_t begin,
                                                                             std::size_t end) {
        for (std::size_t n = begin; n < end; ++n) {
            for (Relationship const& link : originals[n]->getSuccessors()) {
                if (everyActivity || copied.contains(link.m_successor))
                    writeRelationship(out, link);
            }
        }
    };
    // The resources the copied activities' assignments use, with those assignments alone.
    auto const writeResourceList = [&manager, &copied, everyActivity](XmlWriter& out) {
        std::function<bool(Activity const*)> takes;
        if (!everyActivity)
            takes = [&copied](Activity const* activity) { return copied.contains(activity); };
        writeResources(out, manager.resourceLibrary(), takes);
    };
    // The first calendar of each name the activities use.
    std::map<std::string, ActivityBundle::CalendarPtr> calendars;
    auto const keepCalendars = [&calendars](std::vector<ActivityBundle::CalendarPtr> const& used) {
        for (ActivityBundle::CalendarPtr const& calendar : used)
            calendars.emplace(calendar->name(), calendar);
    };

    std::size_t const count = part_count(originals.size(), parts);
    if (count == 1) {
        std::vector<ActivityBundle::CalendarPtr> used;
        auto const writeActivityList = [&](XmlWriter& out) {
            out.open(kActivities);
            writeActivityRange(out, 0, originals.size(), used);
            out.close();
            keepCalendars(used);
        };
        auto const writeRelationshipList = [&](XmlWriter& out) {
            out.open(kRelationships);
            writeRelationshipRange(out, 0, originals.size());
            out.close();
        };
        // The text's room counts on the two or so successors an activity has in most schedules; more only
        // cost the text a move.
        return write_bundle(expected_size(originals.size(), originals.size() * 2) + (std::size_t(1) << 16),
                            manager.getUserDefinedFieldsLibrary(), writeActivityList, writeRelationshipList,
                            writeResourceList, calendars, manager.getDefaultCalendar(), lines);
    }

    // A large copy in parts of about as many activities each, every part on a thread of its own, while this
    // one writes the resources; the parts' texts then follow each other in the order of their activities,
    // and the text is the same as one writer's.
    std::vector<BundlePart> split(count);
    for (std::size_t n = 0; n < count; ++n) {
        split[n].begin = originals.size() * n / count;
        split[n].end = originals.size() * (n + 1) / count;
    }
    std::string resourceText;
    std::size_t resourceDropped = 0;
    {
        PartThreads threads(count);
        for (BundlePart& part : split) {
            threads.start([&part, &writeActivityRange, &writeRelationshipRange] {
                try {
                    std::size_t const activities = part.end - part.begin;
                    reserveLargeBuffer(part.activities, expected_size(activities, 0));
                    XmlWriter activityOut(part.activities);
                    writeActivityRange(activityOut, part.begin, part.end, part.calendars);
                    activityOut.flush();
                    reserveLargeBuffer(part.relationships, expected_size(0, activities * 2));
                    XmlWriter relationshipOut(part.relationships);
                    writeRelationshipRange(relationshipOut, part.begin, part.end);
                    relationshipOut.flush();
                    part.dropped = activityOut.droppedControlCharacters() +
                                   relationshipOut.droppedControlCharacters();
                } catch (...) {
                    part.error = std::current_exception();
                }
            });
        }
        XmlWriter resourceOut(resourceText);
        writeResourceList(resourceOut);
        resourceOut.flush();
        resourceDropped = resourceOut.droppedControlCharacters();
        threads.join();
    }
    std::size_t room = resourceText.size() + lines.size() * 64 + (std::size_t(1) << 16);
    for (BundlePart const& part : split) {
        if (part.error)
            std::rethrow_exception(part.error);
        keepCalendars(part.calendars);
        room += part.activities.size() + part.relationships.size();
    }
    auto const writeActivityList = [&split](XmlWriter& out) {
        out.open(kActivities);
        for (BundlePart const& part : split)
            out.written(part.activities, part.dropped);
        out.close();
    };
    auto const writeRelationshipList = [&split](XmlWriter& out) {
        out.open(kRelationships);
        for (BundlePart const& part : split)
            out.written(part.relationships);
        out.close();
    };
    auto const writeResourceText = [&resourceText, resourceDropped](XmlWriter& out) {
        out.written(resourceText, resourceDropped);
    };
    return write_bundle(room, manager.getUserDefinedFieldsLibrary(), writeActivityList, writeRelationshipList,
                        writeResourceText, calendars, manager.getDefaultCalendar(), lines);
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
