#pragma once

// What the project view asks of the reports and printing dialogs, which live in a library above it.

class ProjectView;
class wxPrintout;

class ReportDialogs {
public:
    virtual ~ReportDialogs() = default;

    // Tools > Reports: the reports dialog for the view's project, modally over the view's frame.
    virtual void showReports(ProjectView& view) = 0;

    // File > Page Setup: the toolkit's page set-up dialog on the program's print settings.
    virtual void pageSetup(ProjectView& view) = 0;
    // File > Print Preview: the pages of the view's active layout in a preview window over the view's frame.
    virtual void printPreview(ProjectView& view) = 0;
    // File > Page Layout: the page layout dialog on the active layout; true when it ended with OK.
    virtual bool pageLayout(ProjectView& view) = 0;
    // File > Print: the pages of the view's active layout on the printer the user chooses.
    virtual void print(ProjectView& view) = 0;
    // A printout of the view's active layout, owned by the caller.
    virtual wxPrintout* createPrintout(ProjectView& view) = 0;
    // Closes at once every print preview open on the view: their printouts point at the view, so they go
    // before it does.
    virtual void closePrintPreviews(ProjectView& view) = 0;
};
