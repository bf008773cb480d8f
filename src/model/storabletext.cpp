/*
 * Strips the characters that isStorableCode rejects from single texts, from one activity or from a
 * whole schedule. The schedule pass copies each activity, cleans the copy, settles a clash of IDs
 * against the manager and then stores the copy under the old ID. Each step passes on a record of
 * the texts that changed, and an empty list there means the activity needs no storing.
 */
#include "model/storabletext.h"

#include <algorithm>
#include <utility>

#include <boost/variant/get.hpp>

#include "model/activity.h"
#include "model/activitymanager.h"

bool removeUnstorableCharacters(wxString& text)
{
    // The scan comes first so that a clean text is neither copied nor written to.
    bool const any =
        std::any_of(text.begin(), text.end(), [](wxUniChar c) { return !isStorableCharacter(c); });
    if (!any)
        return false;
    wxString kept;
    kept.reserve(text.length());
    for (wxUniChar c : text) {
        if (isStorableCharacter(c))
            kept += c;
    }
    text.swap(kept);
    return true;
}

bool removeUnstorableCharacters(std::string& utf8)
{
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or more: the control characters stand alone.
    auto const unstorable = [](char c) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass the test below;
        // without the cast, multi-byte characters would be stripped.
        auto const byte = static_cast<unsigned char>(c);
        return byte < 0x80 && !isStorableCode(byte);
    };
    // remove_if only moves the kept bytes forward; the leftover tail has to be erased separately.
    auto const end = std::remove_if(utf8.begin(), utf8.end(), unstorable);
    if (end == utf8.end())
        return false;
    utf8.erase(end, utf8.end());
    return true;
}

wxString visibleUnstorable(wxString const& text)
{
    wxString shown;
    for (wxUniChar c : text) {
        if (isStorableCharacter(c))
            shown += c;
        else
            shown += wxString::Format("<U+%04lX>", static_cast<unsigned long>(c.GetValue()));
    }
    return shown;
}

CleanedActivity cleanActivityTexts(Activity& activity)
{
    CleanedActivity record;
    wxString id = activity.getId();
    if (removeUnstorableCharacters(id)) {
        // Read from the activity, which still has its old ID here; `id` is already cleaned.
        record.previousId = visibleUnstorable(activity.getId());
        record.texts.push_back(CleanedText::Id);
        // An activity always has an ID.
        activity.setId(id.empty() ? wxString("ID") : id);
    }
    wxString description = activity.getDescription();
    if (removeUnstorableCharacters(description)) {
        record.texts.push_back(CleanedText::Description);
        activity.setDescription(description);
    }
    wxString notes = activity.getNotes();
    if (removeUnstorableCharacters(notes)) {
        record.texts.push_back(CleanedText::Notes);
        activity.setNotes(notes);
    }
    // Changed values are gathered first and stored after the loop, so that the map is not written
    // while it is walked.
    std::vector<std::pair<boost::uuids::uuid, std::string>> fields;
    for (auto const& entry : activity.getUserDefinedData().values()) {
        std::string const* const text = boost::get<std::string>(&entry.second);
        std::string cleaned = text != nullptr ? *text : std::string();
        if (text != nullptr && removeUnstorableCharacters(cleaned))
            fields.emplace_back(entry.first, cleaned);
    }
    for (auto const& field : fields)
        activity.setUserDefinedData(field.first, UserDefinedValue(field.second));
    // One entry stands for however many fields changed.
    if (!fields.empty())
        record.texts.push_back(CleanedText::UserDefinedField);
    record.id = activity.getId();
    return record;
}

std::vector<CleanedActivity> cleanScheduleTexts(ActivityManager& manager)
{
    // The list is complete before the first change, so that storing an activity cannot disturb the
    // manager's iterators.
    std::vector<Activity const*> activities;
    for (auto at = manager.activitiesBegin(); at != manager.activitiesEnd(); ++at)
        activities.push_back(*at);
    std::vector<CleanedActivity> changed;
    for (Activity const* stored : activities) {
        Activity values = *stored;
        wxString const oldId = values.getId();
        CleanedActivity record = cleanActivityTexts(values);
        if (record.texts.empty())
            continue;
        // An unchanged ID is left out of the test, since the activity would clash with itself. If
        // "A" and "A_1" are both taken, the loop tries "A", then "A_1", and stops at "A_2".
        if (values.getId() != oldId && manager.hasActivity(values.getId())) {
            wxString const base = values.getId();
            wxString free = base;
            for (unsigned n = 1; manager.hasActivity(free); ++n)
                free = wxString::Format("%s_%u", base, n);
            values.setId(free);
            record.id = free;
        }
        if (manager.setActivity(values, oldId))
            changed.push_back(record);
    }
    return changed;
}
