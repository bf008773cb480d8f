#pragma once

// The reports group the application installs for the view: the reports dialog over the view's frame.

#include <functional>

#include <wx/string.h>

#include "view/reportdialogs.h"

class ReportDialogsGroup : public ReportDialogs {
public:
    // The help book's sections are shown through the function; the dialogs offer no help without one.
    explicit ReportDialogsGroup(std::function<void(int)> showHelp = {}) : m_showHelp(std::move(showHelp)) {}

    // The folder of the installed report templates; empty for the "reports" folder of the toolkit's
    // resources directory.
    void setReportsDir(wxString const& dir) { m_reportsDir = dir; }

    void showReports(ProjectView& view) override;

private:
    std::function<void(int)> m_showHelp;
    wxString m_reportsDir;
};
