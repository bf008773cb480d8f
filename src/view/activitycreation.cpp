// New activities made from the chart or the activity editor: next to a reference activity or after the
// last row, optionally related to one or two activities, on a network line, and selected; all of it one
// undoable step.

#include <sstream>

#include <glog/logging.h>
#include <wx/cmdproc.h>

#include "commands/activitycreatecommand.h"
#include "commands/createrelatedactivitycommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/organizations.h"
#include "model/activityidcomponents.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/projectview.h"

namespace {

wxString idText(ActivityIdComponents const& components)
{
    std::ostringstream out;
    out << components;
    return wxString::FromUTF8(out.str());
}

// The relationship from predecessor to successor of the first type their types allow, finish-to-start when
// it is allowed.
IndirectRelationship relate(Activity const& predecessor, Activity const& successor)
{
    Relationship::Type const type =
        compatibleRelationshipType(predecessor.getType(), successor.getType(), Relationship::FinishToStart);
    return IndirectRelationship(type, predecessor.getId(), successor.getId(),
                                schedule::BaseSpan(0, schedule::Days));
}

} // namespace

wxString next_free_activity_id(ActivityManager const& manager, wxString const& candidate, int increment)
{
    // An empty candidate means that no ID could be proposed; it passes through, and createActivity
    // takes an empty ID as the order to create nothing.
    if (candidate.empty())
        return candidate;
    ActivityIdComponents components;
    try {
        // The split comes before the first look into the manager, so a text without a usable ID
        // structure ends in an empty ID instead of an exception reaching the caller.
        components = ActivityIdComponents::split(candidate);
    } catch (std::exception const& error) {
        LOG(ERROR) << "Cannot number after '" << candidate.utf8_string() << "': " << error.what();
        return wxString();
    }
    // The candidate itself is tried first and returned unchanged when it is free. With increment
    // 10 and the numbers 1000 and 1010 taken, a candidate numbered 1000 leaves the loop as 1020.
    wxString id = candidate;
    // Every step raises the number, so among one more steps than there are activities one is free, unless
    // the numbers wrap round.
    for (std::uint64_t steps = 0; manager.hasActivity(id); ++steps) {
        // With three activities the loop tries the candidate and four numbers after it; if all
        // five are reported as taken, the numbers repeat and the search gives up rather than run
        // for ever.
        if (steps > manager.activityCount()) {
            LOG(ERROR) << "No free activity ID after '" << candidate.utf8_string() << "'";
            return wxString();
        }
        // A zero increment would test the same ID again and a negative one would count down, so
        // both become 1.
        components = components.increment(increment > 0 ? increment : 1);
        id = idText(components);
    }
    return id;
}

// With a reference the storepoint proposes the ID that follows it. Without one the last organised
// row is counted on by the storepoint's increment, and an empty organisation leaves the proposal
// to the storepoint, asked with an empty ID. Whichever way it came, the proposal goes through
// next_free_activity_id. Without an active storepoint the result is empty.
wxString ProjectView::newActivityId(Activity const* reference) const
{
    Storepoint* const storepoint = activeStorepoint();
    if (storepoint == nullptr)
        return wxString();
    ActivityManager const& manager = *storepoint->activityManager();
    wxString candidate;
    if (reference != nullptr) {
        candidate = storepoint->getNewActivityIdAfterId(reference->getId());
    } else {
        std::vector<Activity const*> const shown = getOrganization().getOrganizedActivities();
        if (shown.empty())
            candidate = storepoint->getNewActivityIdAfterId(wxString());
        else
            candidate = idText(shown.back()->getIdComponents().increment(storepoint->IDIncrement()));
    }
    // The organisation leaves out filtered and rolled-up activities, which may hold the ID it suggests.
    return next_free_activity_id(manager, candidate, storepoint->IDIncrement());
}

void ProjectView::createActivity(bool related, bool insertLine, int line, Activity const* reference,
                                 bool after, bool related2, bool after2, Activity const* reference2,
                                 boost::posix_time::ptime const& start, schedule::BaseSpan const& duration)
{
    ProjectDocument* const document = projectDocument();
    Storepoint* const storepoint = activeStorepoint();
    if (document == nullptr || storepoint == nullptr)
        return;
    updateFreeze();
    // The destructor thaws the view on each way out, early returns and exceptions included, so the
    // freeze above stays paired.
    struct Thaw {
        ProjectView* view;
        ~Thaw() { view->updateThaw(); }
    } const thaw{this};

    ActivityManager& manager = *storepoint->activityManager();
    // The focused activity stands in for a missing reference, and from here on it counts fully as
    // one: for the ID, the start, the first relationship, the codes and the network placement.
    if (reference == nullptr && m_selection)
        reference = m_selection->getFocused();

    // The ID is settled before anything is built, so a failure here leaves the document and its
    // undo history untouched.
    wxString const id = newActivityId(reference);
    if (id.empty()) {
        LOG(ERROR) << "No ID for a new activity; nothing created";
        return;
    }

    boost::posix_time::ptime begin = start;
    // not_a_date_time means that the caller named no start. A related activity then begins at the
    // reference's finish when it comes after it, or else at its start; an unrelated one begins
    // with the project.
    if (begin.is_not_a_date_time()) {
        if (reference != nullptr && related)
            begin = after ? reference->getCurrentFinish() : reference->getCurrentStart();
        else
            begin = storepoint->getProjectStart();
    }

    schedule::BaseUnit const unit = document->PM()->baseUnit();
    Activity activity(id, unit);
    // One day stands for one unit of the document's base unit, whatever that unit is. Other
    // durations are taken as given, and a count of zero also turns the activity into a start
    // milestone.
    if (duration == schedule::BaseSpan(1, schedule::Days)) {
        activity.setOriginalDuration(schedule::BaseSpan(1, unit));
        activity.setRemainingDuration(schedule::BaseSpan(1, unit));
    } else {
        if (duration.count == 0)
            activity.setType(Activity::StartMilestone);
        activity.setOriginalDuration(duration);
        activity.setRemainingDuration(duration);
    }
    // The project start taken above may itself be a special value, which is no date to schedule
    // from. A calendar that throws costs only the start: the activity is still created, with the
    // dates it has.
    if (!begin.is_special() && !activity.hasActualStart() && !activity.hasActualFinish()) {
        try {
            CalendarActivity(&activity, manager.getDefaultCalendar()).setCurrentStart(begin, DurationLocked);
        } catch (std::exception const& error) {
            LOG(WARNING) << "The new activity keeps its own dates: " << error.what();
        }
    }

    // The two flags run in opposite senses: after puts the new activity behind reference, after2
    // puts it in front of reference2. With both set, the chain is reference, new activity,
    // reference2, which is how one is inserted between two others.
    std::vector<IndirectRelationship> relationships;
    if (reference != nullptr && related)
        relationships.push_back(after ? relate(*reference, activity) : relate(activity, *reference));
    if (reference2 != nullptr && related2)
        relationships.push_back(after2 ? relate(activity, *reference2) : relate(*reference2, activity));

    // The command processor owns the command once it is submitted: it stores it for undo on
    // success and deletes it on failure, so the pointer must not be used after Submit.
    auto* const command = new CreateRelatedActivityCommand(activity, relationships, this);
    // The codes come along even when no relationship is wanted; a reference is enough.
    if (reference != nullptr)
        command->setCodeValues(manager.getAssignedCodes(reference->getId()));
    CreateRelatedActivityCommand::NetworkPlacement placement;
    if (reference != nullptr)
        placement.referenceId = reference->getId();
    placement.insertLine = insertLine;
    placement.line = line;
    command->setNetworkPlacement(placement);
    if (!document->GetCommandProcessor()->Submit(command, true)) {
        LOG(ERROR) << "Activity " << id.utf8_string() << " was not created";
        return;
    }

    // The local activity is not the one in the manager, so the selection needs the manager's own
    // pointer, looked up by the new ID.
    boost::optional<Activity const*> const created = manager.getActivityPtr(id);
    if (!created || *created == nullptr)
        return;
    if (m_selection) {
        m_selection->clear();
        m_selection->insert(*created);
    }
    modify(true);
}

// Has to run right after the creation, while the new activity is the only one selected and its
// command is the current one. The old record is dropped first, so when a condition fails there is
// nothing for takeBackAddedRow to undo.
void ProjectView::noteAddedRow(Activity const* below)
{
    m_addedRow = AddedRow();
    ProjectDocument* const document = projectDocument();
    Activity const* const added = m_selection ? m_selection->getFocused() : nullptr;
    if (document == nullptr || below == nullptr || added == nullptr || added == below ||
        m_selection->activityCount() != 1)
        return;
    wxCommandProcessor* const processor = document->GetCommandProcessor();
    // Only the bar chart's single creation: a network layout's insertion also relates the new activity, which
    // one undo would not take back whole.
    auto const* const creation = dynamic_cast<ActivityCreateCommand const*>(processor->GetCurrentCommand());
    if (creation == nullptr)
        return;
    // The command's address is kept for comparison only and never followed, since the processor
    // may delete the command in the meantime.
    m_addedRow.command = creation;
    m_addedRow.history = processor->GetCommands().GetCount();
    m_addedRow.activity = added->getUuid();
    m_addedRow.below = below->getUuid();
}

// Undoes the creation recorded by noteAddedRow, provided nothing has happened since, and selects
// the row below again. The record is used up by the first call, whatever its outcome, so a second
// call returns false.
bool ProjectView::takeBackAddedRow()
{
    AddedRow const row = m_addedRow;
    m_addedRow = AddedRow();
    ProjectDocument* const document = projectDocument();
    Storepoint* const storepoint = activeStorepoint();
    if (row.command == nullptr || document == nullptr || storepoint == nullptr || !m_selection)
        return false;
    // The length of the history is compared as well as the current command, because the address of
    // a deleted command can be given to a later one.
    wxCommandProcessor* const processor = document->GetCommandProcessor();
    Activity const* const focused = m_selection->getFocused();
    // Anything stored, undone or selected since means the row is the user's now.
    if (processor->GetCurrentCommand() != row.command || processor->GetCommands().GetCount() != row.history ||
        m_selection->activityCount() != 1 || focused == nullptr || focused->getUuid() != row.activity)
        return false;
    if (!processor->Undo())
        return false;
    // Looked up by UUID after the undo, as a pointer kept from before might no longer be valid. If
    // that activity is gone, the selection is left as it is and the result is still true, because
    // the row was taken back.
    boost::optional<Activity const*> const below = storepoint->activityManager()->getActivity(row.below);
    if (below && *below != nullptr) {
        m_selection->clear();
        m_selection->insert(*below);
        updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL | UH_SCROLL_TO_SELECTION,
                       "take back the added row");
    }
    return true;
}
