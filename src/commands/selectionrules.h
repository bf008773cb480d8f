#pragma once

#include <wx/string.h>

class Activity;
class ActivityManager;
class CommandContext;
struct Schedule;

// Before a created activity is taken away again, the selection moves to the activity enumerated just before
// it; with fewer than two activities it is emptied; when the activity comes first it stays as it is.
void moveSelectionOffCreated(CommandContext* context, Schedule const& schedule, wxString const& id);
// The view's selection becomes the one activity, when the view shows the schedule.
void selectOnly(CommandContext* context, Schedule const& schedule, wxString const& id);
// Creates the activity and makes it the only selected one. An ID the schedule already has is refused: the
// Undo of a creation must never take away an activity it did not add.
bool createAndSelectOnly(CommandContext* context, Schedule const& schedule, Activity const& activity,
                         char const* command);
