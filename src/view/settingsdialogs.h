#pragma once

// What the project view asks of the calendar, scheduling and project-settings dialogs, which live in a
// library above it. Each call runs one dialog modally over the view's frame (or the parent given). Dialogs
// that write the project themselves on OK (calendars, project information, the CPM checker's limits, the
// review of explanations) answer whether they did; the others hand their result back and the view applies it.

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <wx/string.h>

#include "model/common.h"
#include "model/explanation.h"
#include "model/userdefinedlibrary.h"

class Activity;
class ProjectView;
class wxWindow;

class SettingsDialogs {
public:
    virtual ~SettingsDialogs() = default;

    // Info > Calendars: the calendar creator over the active storepoint; true when OK wrote the calendars.
    virtual bool editCalendars(ProjectView& view) = 0;
    // Schedule > Scheduling Options: the options as the user left them; none when cancelled.
    virtual boost::optional<SchedulingOptions> chooseSchedulingOptions(ProjectView& view,
                                                                       SchedulingOptions const& options) = 0;
    // Schedule > Update on Schedule: the date up to which progress is recorded; none when cancelled.
    virtual boost::optional<boost::posix_time::ptime> chooseUpdateOnScheduleDate(ProjectView& view) = 0;
    // File > Project Info: true when OK wrote the project's information.
    virtual bool editProjectInfo(ProjectView& view) = 0;
    // Tools > CPM Checker Settings: true when Save stored the limits.
    virtual bool editCPMCheckerSettings(ProjectView& view) = 0;
    // The text the user gives to explain one checker finding on the activity; none when cancelled. The
    // checker's Explain reaches it through the view's explanation prompt, which the application points here.
    virtual boost::optional<wxString> writeExplanation(ProjectView& view, ExplanationType type,
                                                       Activity const* activity) = 0;
    // Tools > Review CPM Explanations: true when OK stored the reviewed explanations.
    virtual bool reviewExplanations(ProjectView& view) = 0;
    // Info > User Defined Fields and the field pane's Library button: the edited library of activity fields,
    // none when cancelled. The parent is the window the dialog opens over.
    virtual boost::optional<UserDefinedFieldLibrary> editUserDefinedFields(ProjectView& view,
                                                                           wxWindow* parent) = 0;
};
