#pragma once

// The texts of a project hold only what a project file can keep. XML 1.0 has no form at all for the control
// characters other than tab, line feed and carriage return, so a save could only drop them without a word,
// and two IDs that differ by one of them would come back from the file as one. Such characters are taken out
// of a text where it enters the project (typed or pasted into the activity editor or onto the chart, pasted
// activities, imports). What was cleaned is reported here as data; the document and the editors word it for
// the user (document/cleanedtexts.h).

#include <string>
#include <vector>

#include <wx/string.h>

class Activity;
class ActivityManager;

// Whether a project file (XML 1.0) can keep the character of this code: not a control character other than
// tab, line feed and carriage return, and a character at all (not half of a surrogate pair, not past
// U+10FFFF). The project's texts and the XML writer both follow this one rule.
constexpr bool isStorableCode(unsigned long code)
{
    if (code < 0x20)
        return code == '\t' || code == '\n' || code == '\r';
    return !(code >= 0xD800 && code < 0xE000) && code < 0x110000;
}

inline bool isStorableCharacter(wxUniChar c)
{
    return isStorableCode(c.GetValue());
}
// Removes the characters a project file cannot keep; true when there were any.
bool removeUnstorableCharacters(wxString& text);
bool removeUnstorableCharacters(std::string& utf8);
// The text as a message shows it: each character a file cannot keep written as <U+000B>.
wxString visibleUnstorable(wxString const& text);

// The texts of an activity that can lose characters.
enum class CleanedText { Id, Description, Notes, UserDefinedField };

// One activity whose texts lost characters: its ID now, which texts changed and, when the ID changed, the ID
// it had as visibleUnstorable shows it.
struct CleanedActivity {
    wxString id;
    std::vector<CleanedText> texts;
    wxString previousId;
};

// Removes the characters from the activity's ID, description, notes and text user-defined values; an ID
// made of nothing else becomes "ID". The record names what changed (nothing when `texts` is empty);
// `previousId` holds the ID as it came.
CleanedActivity cleanActivityTexts(Activity& activity);

// Cleans every activity of the schedule. An ID that cleaning makes equal to another activity's gets the
// first free one of "<ID>_1", "<ID>_2" ..., so that no activity takes another's place. Answers what changed,
// in the schedule's order.
std::vector<CleanedActivity> cleanScheduleTexts(ActivityManager& manager);
