#pragma once

// The text fields of an activity's texts (ID, description, notes) keep only what a project file can keep: a
// control character typed or pasted into one is taken out at once, and the user is told.

#include <wx/string.h>

#include "model/storabletext.h"

class wxTextCtrl;
class wxWindow;

// Removes from the field the characters a project file cannot keep, leaving the caret where it was, keeps
// the field marked as edited and tells the user what `what` of the activity of that ID lost. True when the
// field's text changed.
bool keepStorableField(wxTextCtrl* field, wxString const& activityId, CleanedText what, wxWindow* parent);
