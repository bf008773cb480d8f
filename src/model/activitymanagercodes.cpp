/*
 * Keeps the activity codes of a schedule, the values each code offers, and the link between
 * activities and those values. The codes are shared objects in an ordered list, while the
 * assignments sit in a separate table that is addressed by activity ID, code name and value name.
 * Since names join the two, deleting or renaming a code or value has to change the list and the
 * table together, and a rename also reaches the projects marked by that code. Assigning checks the
 * request first, then adds the value to the code, then writes the table. Searches run the other
 * way, from code and value pairs to IDs and from there to activities.
 */
#include <algorithm>
#include <iterator>
#include <stdexcept>

#include <glog/logging.h>

#include "model/activitycode.h"
#include "model/activitymanager.h"

namespace {

using CodeList = std::vector<std::shared_ptr<ActivityCode>>;
using IdList = std::vector<wxString>;

// Scans in list order and stops at the first match. The pointer is borrowed from the list's
// shared_ptr, so it must not be deleted or kept after the code leaves the list. It is not const
// even though the list is, which lets const methods such as getActCode hand out a code that can be
// changed.
ActivityCode* findManagedCode(CodeList const& codes, wxString const& name)
{
    for (auto const& code : codes) {
        if (code->getCode() == name)
            return code.get();
    }
    return nullptr;
}

} // namespace

// Stores copies, so later changes to the caller's codes have no effect here. The assignment table
// is left as it is, and pointers or references to the former codes must not be used afterwards.
// Names are taken as given: the caller has to keep them distinct, because lookups by name reach
// only the first.
bool ActivityManager::setActivityCodes(std::vector<ActivityCode> const& codes)
{
    m_activityCodes.clear();
    for (auto const& code : codes)
        m_activityCodes.push_back(std::make_shared<ActivityCode>(code));
    return true;
}

bool ActivityManager::addNewCode(wxString const& name)
{
    return addNewCode(ActivityCode(name));
}

// The name must be new, since every lookup goes by name. The copy goes to the end of the list,
// which is also its place in the ordering that getActivityCodesOrdering reports.
bool ActivityManager::addNewCode(ActivityCode const& code)
{
    if (hasActivityCode(code.getCode())) {
        LOG(WARNING) << "Attempt to add activity code which already exists: " << code.getCode().utf8_string();
        return false;
    }
    m_activityCodes.push_back(std::make_shared<ActivityCode>(code));
    return true;
}

bool ActivityManager::hasActivityCode(wxString const& name) const
{
    return findManagedCode(m_activityCodes, name) != nullptr;
}

// Returns the managed code itself, not a copy, so changes made through the reference take effect
// at once. A missing name throws; callers that are unsure should ask hasActivityCode first.
ActivityCode& ActivityManager::getActCode(wxString const& name) const
{
    ActivityCode* const code = findManagedCode(m_activityCodes, name);
    if (!code) {
        LOG(ERROR) << "Invalid code requested";
        throw std::runtime_error("Invalid code requested");
    }
    return *code;
}

// Overwrites the stored object in place instead of replacing the shared_ptr, so weak pointers from
// getInternalActivityCode and references from getActCode go on seeing the current content. The
// name serves as the key here, so this cannot rename a code; renameActivityCodes does that.
bool ActivityManager::setActCode(ActivityCode const& code)
{
    ActivityCode* const stored = findManagedCode(m_activityCodes, code.getCode());
    if (!stored)
        return false;
    *stored = code;
    return true;
}

// Needs its own loop because a weak_ptr can only be made from the shared_ptr in the list, not from
// the raw pointer findManagedCode returns.
std::weak_ptr<ActivityCode> ActivityManager::getInternalActivityCode(wxString const& name) const
{
    for (auto const& code : m_activityCodes) {
        if (code->getCode() == name)
            return code;
    }
    return std::weak_ptr<ActivityCode>();
}

ActivityCode ActivityManager::deleteActivityCode(wxString const& name)
{
    // A code with an empty name is what the caller gets back when nothing was found.
    ActivityCode result{wxString()};
    auto const found =
        std::find_if(m_activityCodes.begin(), m_activityCodes.end(),
                     [&name](std::shared_ptr<ActivityCode> const& code) { return code->getCode() == name; });
    if (found != m_activityCodes.end()) {
        // Copied before the erase, which may destroy the object if the list held its last
        // shared_ptr.
        result = **found;
        m_activityCodes.erase(found);
    }
    // Every assignment goes, not only those of current activities: a code added later under the same name
    // must not find old values waiting for it.
    m_codeAssignments.unassignCode(name);
    return result;
}

// Appends to the caller's list without clearing it, so names already there stay in front.
void ActivityManager::getActivityCodesOrdering(std::vector<wxString>& out) const
{
    for (auto const& code : m_activityCodes)
        out.push_back(code->getCode());
}

void ActivityManager::getActivityCodes(std::vector<wxString>& names, CodeOrdering& values) const
{
    getActivityCodesOrdering(names);
    getActivityCodesValues(values);
}

void ActivityManager::getActivityCodesValues(CodeOrdering& out) const
{
    for (auto const& code : m_activityCodes) {
        auto const& values = code->getValues();
        // Skipped before the lookup below, because operator[] would create an empty entry. A code
        // without values therefore adds no key to the result.
        if (values.empty())
            continue;
        auto& entry = out[code->getCode()];
        entry.insert(entry.end(), values.begin(), values.end());
    }
}

void ActivityManager::getActivityCodeValueOrdering(CodeOrdering& out) const
{
    getActivityCodesValues(out);
}

// Codes that the ordering does not mention keep the order they have, and names in it that match no
// code are ignored.
void ActivityManager::setActivityCodeValueOrdering(CodeOrdering const& ordering)
{
    for (auto const& code : m_activityCodes) {
        auto const found = ordering.find(code->getCode());
        if (found != ordering.end())
            code->reorderValues(found->second);
    }
}

// An empty result can mean an unknown code or a code without values; only the log tells them
// apart.
std::vector<wxString> ActivityManager::getActivityCodeValues(wxString const& name) const
{
    ActivityCode const* const code = findManagedCode(m_activityCodes, name);
    if (!code) {
        LOG(ERROR) << "Code \"" << name.utf8_string() << "\" not found while trying to retrieve values";
        return std::vector<wxString>();
    }
    return code->getValues();
}

// Takes old names mapped to new ones and returns the renames carried out the other way round, new
// name to old. An empty result means that the request was refused or that it changed nothing.
ActivityManager::RenameMap ActivityManager::renameActivityCodes(RenameMap const& renames)
{
    // Two codes under one name would merge their assignments and lose one of them, so such a request is
    // refused as a whole; swapping two names is fine.
    std::vector<wxString> names;
    // The names as they would stand afterwards. With codes A and B, renaming only A to B gives B,
    // B and is refused, while swapping them gives B, A, where each name occurs once.
    for (auto const& code : m_activityCodes) {
        auto const rename = renames.find(code->getCode());
        names.push_back(rename == renames.end() ? code->getCode() : rename->second);
    }
    // All renames are checked before the first one is made, so a refusal leaves every code
    // untouched.
    for (auto const& code : m_activityCodes) {
        auto const rename = renames.find(code->getCode());
        if (rename == renames.end() || rename->second == rename->first)
            continue;
        if (rename->second.empty() || std::count(names.begin(), names.end(), rename->second) > 1) {
            LOG(ERROR) << "Attempt to rename activity code \"" << rename->first.utf8_string()
                       << "\" to empty or repeated name \"" << rename->second.utf8_string() << "\"";
            return RenameMap();
        }
    }

    RenameMap result;
    for (auto const& code : m_activityCodes) {
        auto const rename = renames.find(code->getCode());
        if (rename == renames.end() || rename->second == rename->first)
            continue;
        // Keyed by the new name, which the check above has shown to be unique, so no entry
        // overwrites another.
        result[rename->second] = rename->first;
        code->setCode(rename->second);
    }
    // Pairs of old and new name, handed to the table in a single call. Applied as separate calls,
    // a swap of A and B would first put A's assignments under B, where they could no longer be
    // told from B's own.
    std::vector<std::pair<wxString, wxString>> moves;
    for (auto const& renamed : result)
        moves.emplace_back(renamed.second, renamed.first);
    m_codeAssignments.renameCodes(moves);
    // A project keeps the activities its code marks under the code's new name.
    for (ScheduleProject& project : m_scheduleProjects) {
        for (auto const& [renamedTo, renamedFrom] : result) {
            if (project.code == renamedFrom) {
                project.code = renamedTo;
                // A project is renamed once at most. In a swap of A and B, a project just moved
                // from B to A could otherwise match the entry for A next and be turned back to B.
                break;
            }
        }
    }
    return result;
}

bool ActivityManager::addNewValue(wxString const& code, wxString const& value)
{
    ActivityCode* const stored = findManagedCode(m_activityCodes, code);
    if (!stored) {
        LOG(ERROR) << "Attempt to add value '" << value.utf8_string() << "' to non-existant activity code '"
                   << code.utf8_string() << "'";
        return false;
    }
    return stored->addValue(value);
}

// Returns the value whenever the code exists, whether or not the code held it, and an empty string
// for an unknown code. The assignments are cleared in both cases.
wxString ActivityManager::deleteActivityCodeValue(wxString const& code, wxString const& value)
{
    wxString result;
    if (ActivityCode* const stored = findManagedCode(m_activityCodes, code)) {
        result = value;
        stored->removeValue(value);
    }
    m_codeAssignments.unassignValue(code, value);
    return result;
}

ActivityManager::RenameMap ActivityManager::renameActivityCodeValues(wxString const& code,
                                                                     RenameMap const& renames)
{
    ActivityCode* const stored = findManagedCode(m_activityCodes, code);
    if (!stored)
        return RenameMap();
    // Maps new value to old, like the result of renameActivityCodes; the pairs built below turn it
    // round again.
    RenameMap const result = stored->renameValues(renames);

    // Only the renames the code carried out move assignments: a refused or idle rename must not drag
    // activities onto a value the code does not have.
    std::vector<std::pair<wxString, wxString>> moves;
    for (auto const& renamed : result)
        moves.emplace_back(renamed.second, renamed.first);
    m_codeAssignments.renameValues(code, moves);
    for (ScheduleProject& project : m_scheduleProjects) {
        // Looks for the project's value among the old values, once per project, so a swap of two
        // values cannot be applied twice to the same project.
        auto const renamed = std::find_if(result.begin(), result.end(), [&project](auto const& entry) {
            return entry.second == project.value;
        });
        // Another code may have a value of the same text, so the project's code has to match as
        // well.
        if (project.code == code && renamed != result.end())
            project.value = renamed->first;
    }
    return result;
}

namespace {

void logUnknownActivity(wxString const& id)
{
    LOG(ERROR) << "Attempt to assign an activity code to a non-existant activity '" << id.utf8_string()
               << "'";
}

} // namespace

// Whether the code and value may be assigned (logging why not); the text of the activities is for the log.
bool ActivityManager::assignableCodeValue(wxString const& activities, wxString const& code,
                                          wxString const& value) const
{
    if (!hasActivityCode(code)) {
        LOG(ERROR) << "Attempt to assign activity (" << activities.utf8_string()
                   << ") to a non-existant activity code (" << code.utf8_string() << "."
                   << value.utf8_string() << ")";
        return false;
    }
    // An empty value could never be told apart from no value in lists and files; "<none>" says that.
    if (value.empty()) {
        LOG(ERROR) << "Attempt to assign an empty value of activity code '" << code.utf8_string()
                   << "' to activity '" << activities.utf8_string() << "'";
        return false;
    }
    return true;
}

// The result does not say whether the assignment was made. It is true after unassigning, after
// assigning the none value, or when the code accepted the value as an addition; if addNewValue
// returns false, the assignment is still written.
bool ActivityManager::assignCode(wxString const& id, wxString const& code, wxString const& value)
{
    if (!hasActivity(id)) {
        logUnknownActivity(id);
        return false;
    }
    if (!assignableCodeValue(id, code, value))
        return false;
    // This reserved text is a request to clear the assignment and is never stored in the table by
    // this method. It comes after the checks, so clearing under an unknown code fails like any
    // other assignment.
    if (value == ActivityCode::s_unassignedString) {
        unassignCode(id, code);
        return true;
    }
    // The none value is assigned without becoming one of the code's own values: the short circuit
    // keeps it away from addNewValue.
    bool const result = value == ActivityCode::s_noneString || addNewValue(code, value);
    m_codeAssignments.assign(id, code, value);
    return result;
}

// Checks an activity once and gives its slot in the table, so that a caller can collect slots for
// the group version of assignCode, which does not check the activities again.
boost::optional<CodeAssignmentTable::Slot> ActivityManager::codeAssignee(wxString const& id)
{
    if (!hasActivity(id)) {
        logUnknownActivity(id);
        return boost::none;
    }
    return m_codeAssignments.idSlot(id);
}

bool ActivityManager::assignCode(std::vector<CodeAssignmentTable::Slot> const& activities,
                                 wxString const& code, wxString const& value)
{
    if (activities.empty())
        return false;
    // Stands in the log where the single version puts the activity ID, for example "3 activities"
    // for three slots.
    wxString const count = activities.size() == 1 ? wxString("1 activity")
                                                  : wxString::Format("%zu activities", activities.size());
    if (!assignableCodeValue(count, code, value))
        return false;
    if (value == ActivityCode::s_unassignedString) {
        m_codeAssignments.unassign(activities, code);
        return true;
    }
    // The value is added to the code once for the whole group, before the table is written.
    bool const result = value == ActivityCode::s_noneString || addNewValue(code, value);
    m_codeAssignments.assign(activities, code, value);
    return result;
}

bool ActivityManager::setActivityCode(wxString const& id, wxString const& code, wxString const& value)
{
    if (!hasActivityCode(code)) {
        LOG(ERROR) << "Attempt to assign activity '" << id.utf8_string() << "' to non-existant code '"
                   << code.utf8_string() << "'";
        return false;
    }
    if (!hasActivity(id)) {
        LOG(ERROR) << "Attempt to assign non-existant activity '" << id.utf8_string() << "' to code '"
                   << code.utf8_string() << "'";
        return false;
    }
    assignCode(id, code, value);
    // With the code and activity known, an empty value is all that assignCode still turns down, so
    // this tells whether the request went through. The result of assignCode would not, as it can
    // be false for an assignment that was made.
    return !value.empty();
}

ActivityManager::CodeValueMap ActivityManager::assignCodes(wxString const& id,
                                                           CodeValueMap const& assignments)
{
    CodeValueMap result;
    for (auto const& assignment : assignments) {
        if (assignCode(id, assignment.first, assignment.second))
            result.insert(assignment);
    }
    return result;
}

// Returns the pairs whose value was added to its code, not the pairs assigned. The values have to
// be added here first, because assignCodes adds them too and would leave no record of which ones
// were new.
ActivityManager::CodeValueMap ActivityManager::assignActivityCodes(wxString const& id,
                                                                   CodeValueMap const& assignments)
{
    CodeValueMap created;
    for (auto const& code : m_activityCodes) {
        auto const assignment = assignments.find(code->getCode());
        if (assignment == assignments.end() || ActivityCode::isReservedValue(assignment->second))
            continue;
        if (code->addValue(assignment->second))
            created.insert(*assignment);
    }
    assignCodes(id, assignments);
    return created;
}

bool ActivityManager::assignActivityCode(wxString const& id, wxString const& code, wxString const& value)
{
    // Reserved values are never added to a code; trying would only log a refusal.
    bool created = false;
    if (!ActivityCode::isReservedValue(value)) {
        for (auto const& stored : m_activityCodes) {
            if (stored->getCode() == code && stored->addValue(value))
                created = true;
        }
    }
    assignCode(id, code, value);
    return created;
}

void ActivityManager::unassignCode(wxString const& id, wxString const& code)
{
    m_codeAssignments.unassign(id, code);
}

void ActivityManager::unassignAllCodes(wxString const& id)
{
    m_codeAssignments.unassignAll(id);
}

// The table's rows hold keys for codes and values, which are turned back into names here. An
// activity without a row gives an empty map.
ActivityManager::CodeValueMap ActivityManager::getAssignedCodes(wxString const& id) const
{
    CodeValueMap result;
    if (CodeAssignmentTable::Row const* row = m_codeAssignments.row(id)) {
        for (auto const& pair : *row)
            result.emplace(m_codeAssignments.codeName(pair.first), m_codeAssignments.valueName(pair.second));
    }
    return result;
}

ActivityManager::CodeValueMap
ActivityManager::getAssignedCodes(wxString const& id,
                                  std::unordered_set<wxString, WxStringHash> const& codes) const
{
    CodeValueMap result;
    if (CodeAssignmentTable::Row const* row = m_codeAssignments.row(id)) {
        for (auto const& pair : *row) {
            wxString const& code = m_codeAssignments.codeName(pair.first);
            if (codes.count(code) != 0)
                result.emplace(code, m_codeAssignments.valueName(pair.second));
        }
    }
    return result;
}

// An absent assignment reads as the same reserved text that assignCode takes as a request to
// clear, so a value read here can be passed back to assignCode.
wxString ActivityManager::getAssignedCodeValue(wxString const& id, wxString const& code) const
{
    wxString const* value = m_codeAssignments.value(id, code);
    return value ? *value : ActivityCode::s_unassignedString;
}

bool ActivityManager::isCodeAssigned(wxString const& id, wxString const& code) const
{
    return m_codeAssignments.value(id, code) != nullptr;
}

// An activity without an assignment matches no value, not even the reserved text that
// getAssignedCodeValue returns for it.
bool ActivityManager::isCodeValueAssigned(wxString const& id, wxString const& code,
                                          wxString const& value) const
{
    wxString const* assigned = m_codeAssignments.value(id, code);
    return assigned != nullptr && *assigned == value;
}

std::map<wxString, ActivityManager::CodeValueMap>
ActivityManager::getActivityCodeAssignments(std::unordered_set<wxString, WxStringHash> const& ids) const
{
    std::map<wxString, CodeValueMap> result;
    for (auto const& id : ids) {
        // IDs without a row are left out of the result instead of getting an empty map.
        if (m_codeAssignments.hasRow(id))
            result[id] = getAssignedCodes(id);
    }
    return result;
}

std::map<wxString, ActivityManager::CodeValueMap>
ActivityManager::getActivityCodeAssignments(std::vector<Activity const*> const& activities) const
{
    // Null pointers are skipped below, and the set reduces repeated activities to one ID.
    std::unordered_set<wxString, WxStringHash> ids;
    for (Activity const* activity : activities) {
        if (activity)
            ids.insert(activity->getId());
    }
    return getActivityCodeAssignments(ids);
}

namespace {

// Keeps the order of the IDs. An ID the manager does not know is logged and dropped, so the result
// can be shorter than the input.
template <typename Ids>
std::vector<Activity const*> activitiesOf(ActivityManager const& manager, Ids const& ids)
{
    std::vector<Activity const*> result;
    for (auto const& id : ids) {
        auto const activity = manager.getActivityPtr(id);
        if (!activity) {
            LOG(ERROR) << "Invalid activity '" << id.utf8_string()
                       << "' while looking up matching coded activities.";
            continue;
        }
        result.push_back(*activity);
    }
    return result;
}

// The IDs that carry every pair. A pair nobody carries empties the result whatever its place among the
// criteria.
IdList matchingIds(CodeAssignmentTable const& table, ActivityManager::CodeValueMap const& criteria)
{
    IdList running;
    // Tells the first criterion, whose carriers are taken whole, from later ones, which can only
    // narrow the list. Without any criteria the result is empty, not every activity.
    bool first = true;
    for (auto const& criterion : criteria) {
        IdList const next = table.carriers(criterion.first, criterion.second);
        if (next.empty())
            return IdList();
        if (first) {
            running = next;
            first = false;
            continue;
        }
        IdList both;
        // Needs both lists in ascending order, so carriers has to return its IDs sorted. For
        // example, A, B, D and B, C, D leave B, D, which is sorted again and ready for the next
        // round.
        std::set_intersection(running.begin(), running.end(), next.begin(), next.end(),
                              std::back_inserter(both));
        running.swap(both);
        // An empty intersection cannot grow again, so the remaining criteria need no lookup.
        if (running.empty())
            break;
    }
    return running;
}

} // namespace

std::vector<Activity const*>
ActivityManager::getMatchingCodedActivities(std::pair<wxString, wxString> const& criterion) const
{
    return activitiesOf(*this, m_codeAssignments.carriers(criterion.first, criterion.second));
}

std::vector<Activity const*> ActivityManager::getMatchingCodedActivities(CodeValueMap const& criteria) const
{
    return activitiesOf(*this, matchingIds(m_codeAssignments, criteria));
}

// Works on the IDs alone, which spares looking up the activities when only a yes or no is wanted.
bool ActivityManager::hasMatchingCodedActivities(CodeValueMap const& criteria) const
{
    return !matchingIds(m_codeAssignments, criteria).empty();
}
