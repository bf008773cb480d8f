// The paste command's choice of new IDs, made once by its constructor.

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "commands/commandcontext.h"
#include "commands/pasteactivitycommand.h"
#include "layout/layout.h"
#include "model/common.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace {

wxString idText(ActivityIdComponents const& components)
{
    std::ostringstream out;
    out << components;
    return wxString::FromUTF8(out.str());
}

// Zeroing the last number makes one key of all IDs that differ only there, so "A1000" and "A1010"
// draw on the same set of used numbers.
ActivityIdComponents withoutLastNumber(wxString const& id)
{
    return ActivityIdComponents::split(id).replaceLastNumber(0);
}

} // namespace

// The first call for a pattern fills its set from the schedule's IDs, and later calls reuse that
// set. Each number given out is added to it, because pasted activities are not in the schedule yet
// and two of them could otherwise get the same ID. The set is mutable, so the const remap
// functions can share it.
wxString PasteActivityCommand::numberedId(ActivityIdComponents const& pattern, unsigned start,
                                          unsigned step) const
{
    Schedule const schedule =
        const_cast<BoundSchedule&>(m_schedule).resolve(m_context, "paste activity command");
    auto found = m_usedNumbers.find(pattern);
    if (found == m_usedNumbers.end()) {
        found = m_usedNumbers.emplace(pattern, std::unordered_set<unsigned>()).first;
        schedule.manager->getActivityIdNumbers(found->second, pattern);
    }
    // The increment is raised to at least 1, since a step of 0 would test the same number over and
    // over.
    if (step == 0)
        step = static_cast<unsigned>(std::max(1, schedule.storepoint->IDIncrement()));
    // With start 10, step 10 and the numbers 10 and 20 taken, the loop ends at 30.
    unsigned n = start;
    // Bounded: numbers wrap in 32 bits, and the set cannot hold every one of them.
    for (std::size_t tries = 0; found->second.count(n) && tries < found->second.size() + 1; ++tries)
        n += step;
    found->second.insert(n);
    return idText(pattern.replaceLastNumber(n));
}

wxString PasteActivityCommand::remapIdAutoNumber(Activity const& activity, unsigned start) const
{
    return numberedId(withoutLastNumber(activity.getId()), start, 0);
}

// The activity's own last number is tried first, so "A100" with the prefix "X" becomes "XA100" if
// that is free, and otherwise moves on by the storepoint's increment.
wxString PasteActivityCommand::remapIdPrefix(Activity const& activity) const
{
    wxString const text =
        m_options.prefix ? m_options.text + activity.getId() : activity.getId() + m_options.text;
    return numberedId(withoutLastNumber(text), activity.getIdComponents().lastNumber(), 0);
}

// The activity itself plays no part: all of them share the pattern of the option text and differ
// only because numberedId marks each number as used. An increment of 0 in the options falls back
// to the storepoint's.
wxString PasteActivityCommand::remapIdIncrement(Activity const&) const
{
    wxString prefix;
    unsigned start = 10;
    // A text from which no number can be split starts at 10. The value is set again because
    // splitId is handed the variable to fill.
    if (!Activity::splitId(m_options.text, prefix, start))
        start = 10;
    return numberedId(ActivityIdComponents::split(m_options.text), start, m_options.number);
}

// The option number only moves the starting point: 100 with 50 added tries 150 first, and if that
// is taken the search goes on by the storepoint's increment.
wxString PasteActivityCommand::remapIdAddTo(Activity const& activity) const
{
    return numberedId(withoutLastNumber(activity.getId()),
                      activity.getIdComponents().lastNumber() + m_options.number, 0);
}

// The ID stays as it is, so an activity already in the schedule under it is captured by
// remapActivities as replaced.
wxString PasteActivityCommand::remapIdMerge(Activity const& activity) const
{
    return activity.getId();
}

// Must run before the other remap functions, which read the ID map filled here and, for codes, the
// new IDs set on the activities. Activities are handled in list order, which matters because
// earlier ones take numbers that later ones must skip. The schedule is only read.
void PasteActivityCommand::remapActivities(Schedule const& schedule)
{
    ActivityManager& manager = *schedule.manager;
    unsigned offset = 0;
    std::unordered_set<wxString, WxHash> given;
    for (std::size_t i = 0; i < m_activities.size(); ++i) {
        Activity& pasted = m_activities[i];
        // What another program's clipboard brought that a project file cannot keep goes before the new ID is
        // chosen; the copied ID still ties the activity to its relationships, codes and calendars.
        wxString const copiedId = pasted.getId();
        CleanedActivity cleaned = cleanActivityTexts(pasted);
        unsigned const own = pasted.getIdComponents().lastNumber();
        wxString newId;
        switch (m_options.mode) {
        case PasteOptions::AutoNumber:
            newId = remapIdAutoNumber(pasted, own + offset);
            // The first activity's shift is applied to all later ones, which keeps their spacing.
            // If 1000 and 1020 are copied, 1000 to 1020 are taken in tens and the first becomes
            // 1030, the offset is 30 and the second starts its search at 1050. Should the new
            // number be lower than the old, the unsigned difference wraps and the addition above
            // wraps back.
            if (i == 0)
                offset = ActivityIdComponents::split(newId).lastNumber() - own;
            break;
        case PasteOptions::PrefixSuffix:
            newId = remapIdPrefix(pasted);
            break;
        case PasteOptions::AutoIncrement:
            newId = remapIdIncrement(pasted);
            break;
        case PasteOptions::AddTo:
            newId = remapIdAddTo(pasted);
            break;
        default:
            newId = remapIdMerge(pasted);
            break;
        }
        // Two copied IDs that differed only by what was removed would be one: the later gets a free one.
        if (!cleaned.texts.empty() && given.count(newId) != 0) {
            wxString const base = newId;
            wxString free = base;
            // Checked against the schedule as well as this paste, so that an invented ID does not
            // replace an existing activity. If "A" is given and "A_1" exists, the result is "A_2".
            for (unsigned n = 1; given.count(free) != 0 || manager.hasActivity(free); ++n)
                free = wxString::Format("%s_%u", base, n);
            newId = free;
        }
        // Recorded for activities with untouched texts too, since a later cleaned one may collide
        // with them.
        given.insert(newId);
        m_idMap[copiedId] = newId;
        if (!cleaned.texts.empty()) {
            cleaned.id = newId;
            m_cleaned.push_back(cleaned);
        }
        // The new ID belongs to an existing activity, so everything Undo needs to bring it back is
        // captured now, while the schedule still holds it.
        if (manager.hasActivity(newId)) {
            Activity const* const existing = *manager.getActivityPtr(newId);
            Replaced replaced{*existing, manager.getAssignedCodes(newId), {}, nullptr};
            for (ResourceAssignment const& assignment : manager.resourceLibrary().assignments(existing))
                replaced.assignments.push_back(AssignmentRecord::of(assignment));
            if (!manager.usesDefaultCalendar(existing))
                replaced.calendar = manager.assignedCalendar(existing);
            // Kept by activity ID rather than by pointer, so the records do not depend on the
            // activity objects that the paste replaces.
            for (IndirectRelationship const& relationship :
                 indirect(manager.getActivityRelationships(existing)))
                m_replacedRelationships.push_back(relationship);
            m_replaced.emplace_back(newId, replaced);
        } else if (manager.getActivity(pasted.getUuid())) {
            // A copy pasted beside its original would share its identity; the schedule refuses that.
            pasted.setUuid(randomUuid());
        }
        // Set last, because the remap functions above work from the copied ID.
        pasted.setId(newId);
    }
}

void PasteActivityCommand::remapRelationships(std::vector<Relationship> const& relationships)
{
    for (Relationship const& relationship : relationships) {
        IndirectRelationship remapped(relationship);
        auto const predecessor = m_idMap.find(remapped.predecessorId);
        auto const successor = m_idMap.find(remapped.successorId);
        // Both ends must be among the pasted activities; a relationship leading out of the copied
        // set is dropped.
        if (predecessor == m_idMap.end() || successor == m_idMap.end())
            continue;
        remapped.predecessorId = predecessor->second;
        remapped.successorId = successor->second;
        m_relationships.push_back(remapped);
    }
}

void PasteActivityCommand::remapCodeAssignments(CodeAssignments const& codes)
{
    // In the order of the pasted activities, so that codes are added in the same order every time.
    for (Activity const& pasted : m_activities) {
        for (auto const& entry : codes) {
            // The codes are keyed by copied ID while the activities already carry new ones, so the
            // map links the two: codes copied with "A100" go to the activity that is now "A200".
            auto const mapped = m_idMap.find(entry.first);
            if (mapped != m_idMap.end() && mapped->second == pasted.getId())
                m_codes.emplace_back(pasted.getId(),
                                     ActivityManager::CodeValueMap(entry.second.begin(), entry.second.end()));
        }
    }
}

// Places the pasted lines as a block below the selection, or below the layout's highest line when
// nothing is selected or the schedule is not shown.
void PasteActivityCommand::remapNetworkLines(Schedule const& schedule, NetworkLines const& lines)
{
    // The search for the lowest line below reads the first entry, so there must be one.
    if (lines.empty())
        return;
    int base = 0;
    std::vector<Activity const*> const selected =
        schedule.isShown() ? m_context->selectedActivities() : std::vector<Activity const*>();
    if (selected.empty())
        base = schedule.layout->getHighestNetworkLine();
    // A selected activity without a line counts as the one below the last line, which is not stored: the
    // paste's construction changes nothing.
    for (Activity const* activity : selected) {
        auto const found = schedule.layout->networkLines.find(activity->getId());
        base = std::max(base, found == schedule.layout->networkLines.end()
                                  ? schedule.layout->getHighestNetworkLine() + 1
                                  : found->second);
    }
    int lowest = lines.begin()->second;
    for (auto const& entry : lines)
        lowest = std::min(lowest, entry.second);
    for (auto const& entry : lines) {
        auto const mapped = m_idMap.find(entry.first);
        if (mapped != m_idMap.end())
            m_networkLines[mapped->second] = entry.second - lowest + base + 1;
    }
}
