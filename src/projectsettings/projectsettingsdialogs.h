#pragma once

// The calendar, scheduling and project-settings dialogs as the project view reaches them: each call runs its
// dialog modally with the caption, size and style the menu gives it.

#include <functional>

#include "view/settingsdialogs.h"

class ProjectSettingsDialogs : public SettingsDialogs {
public:
    // The help book's sections are shown through the function; the dialogs offer no help without one.
    explicit ProjectSettingsDialogs(std::function<void(int)> showHelp = {});

    bool editCalendars(ProjectView& view) override;
    boost::optional<SchedulingOptions> chooseSchedulingOptions(ProjectView& view,
                                                               SchedulingOptions const& options) override;
    boost::optional<boost::posix_time::ptime> chooseUpdateOnScheduleDate(ProjectView& view) override;
    bool editProjectInfo(ProjectView& view) override;
    bool editCPMCheckerSettings(ProjectView& view) override;
    boost::optional<wxString> writeExplanation(ProjectView& view, ExplanationType type,
                                               Activity const* activity) override;
    bool reviewExplanations(ProjectView& view) override;
    boost::optional<UserDefinedFieldLibrary> editUserDefinedFields(ProjectView& view,
                                                                   wxWindow* parent) override;

private:
    std::function<void(int)> m_showHelp;
};
