#pragma once

// The words for what the model took out of activities' texts because a project file cannot keep it: the
// model reports which texts of which activities changed, and these tell the user.

#include <vector>

#include <wx/string.h>

#include "model/storabletext.h"

// The name of the text in a message: "ID", "description", "notes", "a user-defined field".
wxString cleanedTextName(CleanedText text);

// The message that tells the user what was removed and from which activities (at most 20 named).
wxString cleanedTextsMessage(std::vector<CleanedActivity> const& cleaned);
// The message for a text typed or pasted into a field: `what` of the activity of that ID held characters
// that were removed, and the text as typed (shown with visibleUnstorable) and as kept.
wxString cleanedTypedTextMessage(wxString const& activityId, CleanedText what, wxString const& typed,
                                 wxString const& kept);
// The title of both.
wxString cleanedTextsCaption();
