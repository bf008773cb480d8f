#pragma once

// What the project view asks of the reports and printing dialogs, which live in a library above it.

class ProjectView;

class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;

    // Tools > Reports: the reports dialog for the view's project, modally over the view's frame.
    virtual void showReports(ProjectView& view) = 0;
};
