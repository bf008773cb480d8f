#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"

class CommandContext;

namespace schedule {
class Calendar;
}

// Deletes activities with everything attached to them; Undo brings back each activity with its
// relationships, code assignments, own calendar and resource assignments.
class ActivityDeleteCommand : public wxCommand {
public:
    ActivityDeleteCommand(std::vector<Activity const*> const& activities, CommandContext* context);
    ~ActivityDeleteCommand() override;

    bool Do() override;
    bool Undo() override;

private:
    // Records the resource assignments of the activities found (placeOf names an activity's place among
    // them), activity by activity.
    template <class PlaceOf>
    void keepAssignments(ActivityManager const& manager, std::vector<Activity const*> const& found,
                         PlaceOf const& placeOf);
    // False when a code or one of its values had to be made again, or was gone.
    bool restoreCodes(ActivityManager& manager, std::vector<Activity const*> const& restored) const;
    // The activity restored at this place in the list of deleted ones; where the schedule refused it, the
    // one holding its ID now, if any.
    Activity const* heldAt(ActivityManager const& manager, std::vector<Activity const*> const& restored,
                           std::size_t place) const;
    // False when a link could not be made again.
    bool restoreLinks(ActivityManager& manager, std::vector<Activity const*> const& restored) const;

    // The IDs given, each once, in the order given: their characters one after another in one block, each
    // ID's end beside them. A Select All of a big schedule hands over a hundred thousand; a text of its own
    // for each took longer to make and to free than to read.
    class Ids {
    public:
        void reserve(std::size_t count) { m_ends.reserve(count); }
        void add(wxString const& id);
        std::size_t size() const { return m_ends.size(); }
        bool equals(std::size_t n, wxString const& id) const;
        // Makes text the nth ID, in the room it has.
        void copy(std::size_t n, wxString& text) const;

    private:
        std::size_t begin(std::size_t n) const { return n == 0 ? 0 : m_ends[n - 1]; }
        std::wstring m_chars;
        std::vector<std::size_t> m_ends;
    };
    Ids m_ids;
    CommandContext* m_context;
    // The number of the last Do's change when its Undo can put the schedule back exactly as the Do found it
    // (every activity was deleted, and their links come back in the order each activity listed them), else 0.
    std::uint64_t m_change = 0;
    BoundSchedule m_schedule;
    // Records of the last Do: the activities it deleted, in order, kept whole for Undo to put back, and what
    // was attached to them.
    std::vector<std::unique_ptr<Activity>> m_deleted;
    // A relationship of a deleted activity. Its ends are named by their places in m_deleted, so that Undo
    // links the activities it restores without looking their IDs up (and Do copies no IDs); an end that
    // stays in the schedule is named by its ID, kept apart beside the link's number: few links have one,
    // and the records of a large deletion stay small.
    struct Link {
        static constexpr std::size_t kStays = ~std::size_t(0);
        Relationship::Type type;
        schedule::BaseSpan lag;
        std::size_t predecessor;
        std::size_t successor;
    };
    std::vector<Link> m_links;
    std::vector<std::pair<std::size_t, wxString>> m_stayingIds;
    // Each deleted activity's codes as numbers into the two lists of names beside them: a hundred thousand
    // maps of texts took longer to make, and to assign back one by one, than the deletion itself. The pairs
    // of all records lie one after another in m_codePairs, each record's ending where the record says.
    struct CodeRecord {
        // The activity's place in the list of deleted activities, which names its ID too.
        std::size_t place;
        std::size_t end;
    };
    std::vector<CodeRecord> m_codes;
    std::vector<std::pair<CodeAssignmentTable::Slot, CodeAssignmentTable::Slot>> m_codePairs;
    std::vector<wxString> m_codeNames;
    std::vector<wxString> m_valueNames;
    // Own calendars and resource assignments, each beside its activity's place in the list of deleted
    // activities, which names the activity without a copy of its ID.
    std::vector<std::pair<std::size_t, std::shared_ptr<schedule::Calendar>>> m_calendars;
    struct KeptAssignment {
        std::shared_ptr<Resource> resource;
        ResourceAssignment::FixedType fixedType;
        double allocation;
        ResourceAssignment::AccrueAt accrual;
        std::size_t place;
    };
    std::vector<KeptAssignment> m_assignments;
    // What the layouts of the schedule kept of the deleted activities (network lines, node dates), taken out
    // by Do and put back by Undo.
    struct KeptTraces;
    std::vector<KeptTraces> m_traces;
};
