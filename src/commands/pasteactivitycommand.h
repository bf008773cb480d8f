#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <wx/cmdproc.h>

#include "commands/assignmentrecord.h"
#include "commands/boundschedule.h"
#include "commands/indirectrelationship.h"
#include "commands/pasteoptions.h"
#include "model/activity.h"
#include "model/activityidcomponents.h"
#include "model/activitymanager.h"
#include "model/storabletext.h"
#include "model/userdefinedlibrary.h"

class CommandContext;
class Resource;
class ResourceLibrary;

namespace schedule {
class Calendar;
}

// Pastes copied activities into the storepoint with new IDs chosen by the paste dialog's rule, with their
// relationships, codes, user-defined fields, resources, calendars and network lines. The constructor fixes
// the new IDs and captures the activities they replace; Undo removes what the paste added and brings back
// what it replaced, each with its relationships, codes, resource assignments, calendar and network line.
class PasteActivityCommand : public wxCommand {
public:
    using WxHash = boost::hash<wxString>;
    // The copied activities' codes: activity ID to code name to value name.
    using CodeAssignments = std::unordered_map<wxString, std::unordered_map<wxString, wxString, WxHash>, WxHash>;
    using CalendarPtr = std::shared_ptr<schedule::Calendar>;
    using CalendarsByName = std::unordered_map<std::string, CalendarPtr>;
    using ActivityCalendars = std::unordered_map<wxString, CalendarPtr, WxHash>;
    using NetworkLines = std::unordered_map<wxString, int, WxHash>;

    PasteActivityCommand(std::vector<Activity> const& activities,
                         std::vector<Relationship> const& relationships, CodeAssignments const& codes,
                         UserDefinedFieldLibrary const& fields, CalendarsByName const& calendars,
                         ActivityCalendars const& activityCalendars, CalendarPtr const& defaultCalendar,
                         std::shared_ptr<ResourceLibrary> const& resources, NetworkLines const& networkLines,
                         PasteOptions const& options, CommandContext* context);

    // The new ID of every pasted activity, by its copied ID.
    std::unordered_map<wxString, wxString, WxHash> const& idMap() const { return m_idMap; }
    NetworkLines const& networkLines() const { return m_networkLines; }
    // The pasted activities whose texts held characters a project file cannot keep, which were removed (by
    // their new IDs).
    std::vector<CleanedActivity> const& cleanedTexts() const { return m_cleaned; }

    bool Do() override;
    bool Undo() override;

private:
    using UsedNumbers = std::unordered_map<ActivityIdComponents, std::unordered_set<unsigned>,
                                           boost::hash<ActivityIdComponents>>;
    struct Replaced {
        Activity activity;
        ActivityManager::CodeValueMap codes;
        std::vector<AssignmentRecord> assignments;
        // Empty when it used the default calendar.
        CalendarPtr calendar;
    };

    // ---- Fixing the new IDs, once, at construction
    void remapActivities(Schedule const& schedule);
    void remapRelationships(std::vector<Relationship> const& relationships);
    void remapCodeAssignments(CodeAssignments const& codes);
    void remapNetworkLines(Schedule const& schedule, NetworkLines const& lines);
    wxString remapIdAutoNumber(Activity const& activity, unsigned start) const;
    wxString remapIdPrefix(Activity const& activity) const;
    wxString remapIdIncrement(Activity const& activity) const;
    wxString remapIdAddTo(Activity const& activity) const;
    wxString remapIdMerge(Activity const& activity) const;
    // The pattern with its last number set to the first free number from start on, stepping by step (the
    // storepoint's increment for 0); the number is taken for later pastes of the same pattern.
    wxString numberedId(ActivityIdComponents const& pattern, unsigned start, unsigned step) const;

    // ---- Do's steps
    void pasteCodes(ActivityManager& manager, ActivityManager::CodeValueMap const& focusedCodes);
    void pasteResources(ActivityManager& manager);
    void pasteCalendars(ActivityManager& manager);

    CommandContext* m_context;
    BoundSchedule m_schedule;
    bool m_valid = true;
    wxString m_refusal;
    std::vector<Activity> m_activities;
    std::vector<std::pair<wxString, Replaced>> m_replaced;
    std::vector<IndirectRelationship> m_relationships;
    std::vector<IndirectRelationship> m_replacedRelationships;
    std::vector<std::pair<wxString, ActivityManager::CodeValueMap>> m_codes;
    std::vector<wxString> m_codesAdded;
    std::vector<std::pair<wxString, wxString>> m_codeValuesAdded;
    UserDefinedFieldLibrary m_fields;
    UserDefinedFieldLibrary m_savedFields;
    // Pasted calendars in name order, and which of them each pasted activity (by new ID) uses.
    std::vector<CalendarPtr> m_calendars;
    std::vector<std::pair<wxString, CalendarPtr>> m_activityCalendars;
    std::vector<CalendarPtr> m_calendarsAdded;
    std::unordered_map<CalendarPtr, CalendarPtr> m_calendarMap;
    // The copied assignments by the copied activities' IDs, in the copied library's order.
    std::vector<AssignmentRecord> m_assignments;
    std::unordered_map<std::shared_ptr<Resource>, std::shared_ptr<Resource>> m_resourceMap;
    std::vector<std::shared_ptr<Resource>> m_resourcesAdded;
    NetworkLines m_networkLines;
    // The bound layout's lines of the pasted IDs before the last Do.
    NetworkLines m_savedLines;
    std::unordered_map<wxString, wxString, WxHash> m_idMap;
    std::vector<CleanedActivity> m_cleaned;
    mutable UsedNumbers m_usedNumbers;
    PasteOptions m_options;
};
