/*
 * Pastes copied activities with their relationships, codes, resources, calendars and network lines
 * into a schedule, and takes them out again. The constructor gives the incoming data its target
 * IDs, so that Do can run repeatedly from the same members. Do deletes the activities being
 * replaced, creates the pasted ones, then attaches the rest, noting what it added in the
 * m_...Added lists and what it overwrote in the m_saved... members. Undo reads those records, so
 * each Do has to start them afresh.
 */
#include "commands/pasteactivitycommand.h"

#include <algorithm>
#include <stdexcept>

#include <glog/logging.h>

#include "commands/calendarrestore.h"
#include "commands/commandcontext.h"
#include "commands/pastenames.h"
#include "commands/relationshipretyping.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitycode.h"
#include "model/resources.h"
#include "model/storepoint.h"

namespace {

constexpr char const* pasteActivityCommandName = "paste activity command";

} // namespace

PasteActivityCommand::PasteActivityCommand(
    std::vector<Activity> const& activities, std::vector<Relationship> const& relationships,
    CodeAssignments const& codes, UserDefinedFieldLibrary const& fields, CalendarsByName const& calendars,
    ActivityCalendars const& activityCalendars, CalendarPtr const&,
    std::shared_ptr<ResourceLibrary> const& resources, NetworkLines const& networkLines,
    PasteOptions const& options, CommandContext* context)
    : wxCommand(true, activities.size() == 1 ? "Paste Activity" : "Paste Activities"), m_context(context),
      m_activities(activities), m_fields(fields), m_options(options)
{
    Schedule const schedule = m_schedule.resolve(context, pasteActivityCommandName);
    if (!schedule) {
        m_valid = false;
        return;
    }
    if (m_options.mode == PasteOptions::AutoIncrement) {
        // The dialog does not check the text; one that cannot be cut into runs is refused with a message.
        try {
            // Called just to see whether it throws; the result is not used here.
            ActivityIdComponents::split(m_options.text);
        } catch (std::runtime_error const&) {
            m_valid = false;
            m_refusal = wxString("The ID '") + m_options.text +
                        "' cannot number the pasted activities. Please give an ID such as A1000.";
            return;
        }
    }
    // Flattens the library into one record per assignment, which pasteResources later walks.
    if (resources) {
        for (auto const& resource : resources->resources()) {
            for (ResourceAssignment const& assignment : resources->assignments(resource))
                m_assignments.push_back(AssignmentRecord::of(assignment));
        }
    }
    for (auto const& entry : calendars)
        m_calendars.push_back(entry.second);
    // Sorting by name makes the order in which calendars are added, and clashes renamed,
    // independent of the order of the incoming map.
    std::sort(m_calendars.begin(), m_calendars.end(),
              [](CalendarPtr const& a, CalendarPtr const& b) { return a->name() < b->name(); });

    // The loops below read m_idMap and the IDs in m_activities, so the remapping has to run before
    // them.
    remapActivities(schedule);
    remapRelationships(relationships);
    remapCodeAssignments(codes);
    remapNetworkLines(schedule, networkLines);
    for (Activity const& pasted : m_activities) {
        for (auto const& entry : activityCalendars) {
            // The calendars arrive keyed by the copied IDs. One is kept only if its ID maps to an
            // activity being pasted and the calendar is not null, and it is stored under the new
            // ID.
            auto const mapped = m_idMap.find(entry.first);
            if (mapped != m_idMap.end() && mapped->second == pasted.getId() && entry.second)
                m_activityCalendars.emplace_back(pasted.getId(), entry.second);
        }
    }
    for (AssignmentRecord& record : m_assignments) {
        auto const mapped = m_idMap.find(record.activityId);
        // An assignment whose activity has no mapped ID ends up with an empty one, so it does not
        // land on an activity that still bears the copied ID.
        record.activityId = mapped == m_idMap.end() ? wxString() : mapped->second;
    }
}

bool PasteActivityCommand::Do()
{
    // The constructor cannot report failure, so the refusal it stored is shown here, when the
    // command is run.
    if (!m_valid) {
        if (!m_refusal.empty() && m_context)
            m_context->showMessage(m_refusal, "Paste", CommandContext::MessageParent::Frame);
        LOG(ERROR) << "Invalid paste activity command";
        return false;
    }
    if (m_activities.empty())
        return false;
    Schedule const schedule = m_schedule.resolve(m_context, pasteActivityCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    bool const shown = schedule.isShown();

    // The focused activity's codes are read before anything is deleted: it may be one the paste replaces.
    ActivityManager::CodeValueMap focusedCodes;
    if (Activity const* const focused = shown ? m_context->focusedActivity() : nullptr)
        focusedCodes = manager.getAssignedCodes(focused->getId());

    int const activityCount = static_cast<int>(m_activities.size());
    // Five activities give a range of 5, or 10 when relationships are copied too; position runs on
    // from the activities into the relationships.
    m_context->showProgress("Pasting (activities)",
                            m_options.copyRelationships ? 2 * activityCount : activityCount);
    // A redo fills these again. Leftovers from the run before would make Undo remove or restore
    // things twice.
    m_codesAdded.clear();
    m_codeValuesAdded.clear();
    m_calendarsAdded.clear();
    m_calendarMap.clear();
    m_resourceMap.clear();
    m_resourcesAdded.clear();
    m_savedLines.clear();

    // Saved before the pasted fields are added, since Undo puts this whole library back.
    m_savedFields = manager.getUserDefinedFieldsLibrary();
    for (UserDefinedField const& field : m_fields)
        manager.addUserDefinedField(field);
    // The activities being replaced go before the pasted ones are created, as a pasted activity
    // may use the same ID.
    for (auto const& replaced : m_replaced)
        manager.deleteActivity(replaced.first);
    // Cleared once here, so that the selection built in the loop consists of the pasted
    // activities.
    if (shown)
        m_context->clearSelection();
    int position = 0;
    for (Activity const& pasted : m_activities) {
        Activity const* const created = manager.createActivity(pasted);
        // The position advances even when no activity was created, so the progress keeps pace with
        // the list.
        m_context->setProgressValue(++position);
        if (created && shown) {
            m_context->selectActivity(created);
            // The first pasted activity takes the focus. If it could not be created, no later one
            // takes its place.
            if (position == 1)
                m_context->setFocusedActivity(created);
        }
    }
    // Relationships are kept by ID, so both ends must exist first; that is why they wait until the
    // activity loop is done.
    if (m_options.copyRelationships) {
        m_context->setProgressLabel("Pasting (relationships)");
        for (IndirectRelationship const& relationship : m_relationships) {
            createIndirect(manager, relationship);
            m_context->setProgressValue(++position);
        }
    }
    pasteCodes(manager, focusedCodes);
    if (m_options.copyResourceAssignments)
        pasteResources(manager);
    if (m_options.copyCalendars)
        pasteCalendars(manager);
    // Lines that the paste is about to overwrite are saved first. IDs without a line are not
    // recorded, and Undo leaves them without one.
    for (auto const& entry : m_networkLines) {
        auto const line = schedule.layout->networkLines.find(entry.first);
        if (line != schedule.layout->networkLines.end())
            m_savedLines.insert(*line);
    }
    schedule.layout->setNetworkLines(
        LayoutData::NetworkLineMap(m_networkLines.begin(), m_networkLines.end()));
    m_context->hideProgress();
    schedule.layout->syncCodes();
    if (shown) {
        m_context->syncUserDefinedFields();
        m_context->syncActivityEditorCodes(true);
    }
    modifyAndUpdate(m_context, 0x580C, "paste activity command do");
    return true;
}

// With applyActivityCodes the pasted activities get the codes they were copied with, and codes the
// schedule lacks are added. Without it they take over the codes of the activity that had the focus
// before the paste, or none if there was no such activity or it had no codes.
void PasteActivityCommand::pasteCodes(ActivityManager& manager,
                                      ActivityManager::CodeValueMap const& focusedCodes)
{
    if (!m_options.applyActivityCodes) {
        if (!focusedCodes.empty()) {
            for (Activity const& pasted : m_activities)
                manager.assignCodes(pasted.getId(), focusedCodes);
        }
        return;
    }
    for (auto const& entry : m_codes) {
        for (auto const& codeValue : entry.second) {
            // A code is recorded only if this paste added it, so Undo does not delete one that the
            // schedule already had.
            if (!manager.hasActivityCode(codeValue.first) && manager.addNewCode(codeValue.first))
                m_codesAdded.push_back(codeValue.first);
        }
        // assignCodes returns the values it had to add; they are collected so that Undo can delete
        // them again.
        for (auto const& added : manager.assignCodes(entry.first, entry.second))
            m_codeValuesAdded.push_back(added);
    }
}

// Finds or makes a resource for each assignment and then places the assignment on it. A pasted
// resource either merges with an equal one of the same name or is added as a copy, renamed if its
// name is taken.
void PasteActivityCommand::pasteResources(ActivityManager& manager)
{
    ResourceLibrary& library = manager.resourceLibrary();
    for (AssignmentRecord const& record : m_assignments) {
        std::shared_ptr<Resource> const& pasted = record.resource;
        if (!pasted)
            continue;
        std::shared_ptr<Resource> used;
        // Keyed by the pasted object, so a resource with three assignments is copied once and the
        // other two reuse that copy. Without this the second assignment would find the name taken
        // and make another resource.
        auto const mapped = m_resourceMap.find(pasted);
        if (mapped != m_resourceMap.end()) {
            used = mapped->second;
        } else {
            std::shared_ptr<Resource> const existing = library[pasted->getName()];
            if (existing && m_options.mergeResources && *existing == *pasted) {
                used = existing;
            } else {
                // A copy is added instead of the pasted object, which stays unchanged as the
                // source for a redo.
                used = std::make_shared<Resource>(*pasted);
                if (existing)
                    used->setName(freeResourceName(pasted->getName(), [&library](wxString const& name) {
                        return library[name] != nullptr;
                    }));
                library.addResource(used);
                m_resourceMap[pasted] = used;
                m_resourcesAdded.push_back(used);
            }
        }
        AssignmentRecord placed = record;
        // The record itself is left alone and a changed copy is used, because a redo must again
        // start from the pasted resource.
        placed.resource = used;
        // A record that yields no assignment in this schedule is skipped.
        if (boost::optional<ResourceAssignment> const assignment = placed.live(manager))
            library.addAssignment(*assignment);
    }
}

// Works in two steps: first each pasted calendar is matched to an existing one or added, which
// fills m_calendarMap, then the activities are given the calendars found there.
void PasteActivityCommand::pasteCalendars(ActivityManager& manager)
{
    auto taken = [&manager](std::string const& name) { return manager.lookupCalendar(name) != nullptr; };
    for (CalendarPtr const& pasted : m_calendars) {
        CalendarPtr target;
        bool rename = false;
        for (CalendarPtr const& existing : manager.getCalendars()) {
            // Equality is tested before the name, so an equal calendar is merged instead of being
            // renamed when merging is on.
            if (m_options.mergeCalendars && *existing == *pasted) {
                target = existing;
                break;
            }
            if (existing->name() == pasted->name()) {
                rename = true;
                break;
            }
        }
        if (!target) {
            // With mergeCalendars off, a pasted calendar whose name exists is added under a free
            // name, even if the two are equal.
            target = std::make_shared<schedule::Calendar>(rename ? freeCalendarName(pasted->name(), taken)
                                                                 : pasted->name());
            // The rules are cloned so that the new calendar does not share rule objects with the
            // pasted one.
            for (auto const& rule : pasted->nonWork())
                target->addNonWork(rule->clone());
            // Merged calendars do not get here, so Undo removes just the ones this paste added.
            m_calendarsAdded.push_back(target);
            manager.addCalendar(target);
        }
        m_calendarMap[pasted] = target;
    }
    for (auto const& entry : m_activityCalendars) {
        auto const mapped = m_calendarMap.find(entry.second);
        // The activity may not have been created, so it is looked up before its calendar is set.
        if (mapped != m_calendarMap.end() && manager.hasActivity(entry.first))
            manager.assignCalendar(*manager.getActivityPtr(entry.first), mapped->second);
    }
}

// Removes what Do added and rebuilds what it replaced. The order matters: the pasted activities go
// before the replaced ones return, as they may share IDs, and relationships, codes, calendars and
// assignments wait until those activities exist again.
bool PasteActivityCommand::Undo()
{
    Schedule const schedule = m_schedule.resolve(m_context, pasteActivityCommandName);
    if (!schedule)
        return false;
    ActivityManager& manager = *schedule.manager;
    for (CalendarPtr const& calendar : m_calendarsAdded)
        manager.removeCalendar(calendar);
    for (Activity const& pasted : m_activities) {
        // An activity that Do could not create, or that has gone since, is passed over.
        if (manager.hasActivity(pasted.getId()))
            manager.deleteActivity(pasted.getId());
    }
    for (auto const& replaced : m_replaced)
        manager.createActivity(replaced.second.activity);
    for (IndirectRelationship const& relationship : m_replacedRelationships) {
        boost::optional<Relationship> const direct = relationship.resolve(manager);
        // A relationship is skipped if an end is missing or if one of the same ends and type is
        // already there, which avoids a duplicate.
        if (direct &&
            !manager.hasRelationship(direct->getPredecessor(), direct->getSuccessor(), direct->getType()))
            manager.createRelationship(*direct, true);
    }
    manager.setUserDefinedFieldsLibrary(m_savedFields);
    for (wxString const& code : m_codesAdded)
        manager.deleteActivityCode(code);
    // Values are recorded apart from codes because a paste can add a value to a code that the
    // schedule already had.
    for (auto const& value : m_codeValuesAdded)
        manager.deleteActivityCodeValue(value.first, value.second);
    CalendarRestore calendars(manager);
    // A second pass over m_replaced, now that each activity has been created again.
    for (auto const& replaced : m_replaced) {
        manager.assignCodes(replaced.first, replaced.second.codes);
        Activity const* const restored = *manager.getActivityPtr(replaced.first);
        if (replaced.second.calendar)
            calendars.assign(restored, replaced.second.calendar);
        for (AssignmentRecord const& record : replaced.second.assignments) {
            if (boost::optional<ResourceAssignment> const assignment = record.live(manager))
                manager.resourceLibrary().addAssignment(*assignment);
        }
    }
    // Holds just the copies that Do added; a resource the paste merged with stays in the library.
    for (std::shared_ptr<Resource> const& resource : m_resourcesAdded)
        manager.resourceLibrary().deleteResource(resource);
    std::vector<wxString> pastedIds;
    for (Activity const& pasted : m_activities)
        pastedIds.push_back(pasted.getId());
    schedule.layout->eraseNetworkLines(pastedIds);
    schedule.layout->setNetworkLines(LayoutData::NetworkLineMap(m_savedLines.begin(), m_savedLines.end()));
    schedule.layout->syncCodes();
    if (schedule.isShown())
        m_context->syncActivityEditorCodes(true);
    modifyAndUpdate(m_context, 0x180C, "paste activity command undo");
    calendars.tell(m_context);
    return true;
}
