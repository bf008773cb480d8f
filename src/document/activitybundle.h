#pragma once

// Copied activities as the clipboard carries them: the activities with their code assignments, the
// relationships among them, the activity user-defined-field library, a resource library holding their
// assignments, the calendars they use with the default calendar, and their network lines. It travels as
// compact XML in the project file's own vocabulary under a root element `bundle`; within it everything is
// tied together by activity ID, calendar name and field uuid.
//
// The text comes from other programs' clipboards too: the reader takes only the given bytes and refuses
// text that is not a whole bundle of this writer's kind with an ActivityBundleError saying why.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <wx/string.h>

#include "model/activity.h"
#include "model/relationship.h"
#include "model/userdefinedlibrary.h"
#include "projectfile/resourceselement.h"

class ResourceLibrary;

namespace schedule {
class Calendar;
}

class ActivityBundleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ActivityBundle {
public:
    using WxHash = boost::hash<wxString>;
    using CodeAssignments =
        std::unordered_map<wxString, std::unordered_map<wxString, wxString, WxHash>, WxHash>;
    using CalendarPtr = std::shared_ptr<schedule::Calendar>;
    using CalendarsByName = std::unordered_map<std::string, CalendarPtr>;
    using ActivityCalendars = std::unordered_map<wxString, CalendarPtr, WxHash>;
    using NetworkLines = std::unordered_map<wxString, int, WxHash>;

    ActivityBundle() = default;
    // Takes the containers over and re-points the library's assignments at its own activity copies. The
    // relationships must point into the activities given.
    ActivityBundle(std::vector<Activity>&& activities, std::vector<Relationship>&& relationships,
                   CodeAssignments&& codes, UserDefinedFieldLibrary&& fields,
                   std::shared_ptr<ResourceLibrary> const& resources, CalendarsByName&& calendars,
                   CalendarPtr const& defaultCalendar, ActivityCalendars&& activityCalendars,
                   NetworkLines&& networkLines);
    // The relationships point into the activities: a copy would point into the original.
    ActivityBundle(ActivityBundle const&) = delete;
    ActivityBundle& operator=(ActivityBundle const&) = delete;
    ActivityBundle(ActivityBundle&&) = default;
    ActivityBundle& operator=(ActivityBundle&&) = default;

    // The XML declaration and the `bundle` element, without line breaks or indentation. Calendars are
    // written in name order, the default one marked default="true" and added when no other has its name.
    std::string generateXml() const;
    // Replaces the content with the bundle in the text, which ends at its first NUL or after `size` bytes,
    // whichever comes first. Every pasted activity gets a fresh uuid. Throws ActivityBundleError when the
    // text is not XML, lacks `bundle`, `activities`, `relationships` or `calendars`, holds an activity or
    // relationship that does not read, a relationship naming an activity the bundle does not carry, an
    // activity naming a calendar the bundle does not carry, or two activities of one ID; the content is
    // then left empty.
    void parseXml(char const* text, std::size_t size);
    void clear();

    std::vector<Activity> activities;
    std::vector<Relationship> relationships;
    CodeAssignments codes;
    UserDefinedFieldLibrary fields;
    std::shared_ptr<ResourceLibrary> resources;
    CalendarsByName calendars;
    CalendarPtr defaultCalendar;
    ActivityCalendars activityCalendars;
    NetworkLines networkLines;
};

class ActivityManager;
class LayoutData;

// What a copy of the given activities (in the order they are shown) takes from their schedule: copies of
// them, the relationships among them, their code assignments, the activity user-defined-field library, the
// resources their assignments use with those assignments, a copy of the default calendar and of each other
// calendar they use, and, from the layout when one is given, their network lines.
ActivityBundle gather_activity_bundle(ActivityManager const& manager, LayoutData const* layout,
                                      std::vector<Activity const*> const& activities);

// The text of the bundle gather_activity_bundle(...).generateXml() gives, written from the activities where
// they stand, without copying them first. A large copy is written in `parts` at once, each on a thread of
// its own, while the model stays as it is; 0 lets the copy's size and the machine's cores decide. The text
// is the same whatever the count.
std::string write_activity_bundle(ActivityManager const& manager, LayoutData const* layout,
                                  std::vector<Activity const*> const& activities, std::size_t parts = 0);

// Finds copied activities by ID for the resource reader; when two share an ID the first wins.
class BackHashedActivityExtractor : public ActivityExtractor {
public:
    explicit BackHashedActivityExtractor(std::vector<Activity> const& activities);
    Activity const* find(wxString const& id) const override;

private:
    std::unordered_map<wxString, Activity const*, boost::hash<wxString>> m_activities;
};

// Finds copied activities by ID for the relationship reader; when two share an ID the last wins.
class activity_vector_lookup {
public:
    explicit activity_vector_lookup(std::vector<Activity> const& activities);
    // Null when the bundle carries no activity of that ID.
    Activity const* operator()(wxString const& id) const;

private:
    std::shared_ptr<std::unordered_map<wxString, Activity const*, boost::hash<wxString>>> m_activities;
};
