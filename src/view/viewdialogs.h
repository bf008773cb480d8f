#pragma once

// What a project view opens that lives in the libraries above it: the filter, layout, find and storepoint
// dialogs; the calendar, scheduling and project-settings dialogs; the resource and cost-account dialogs
// and panes; the reports, page layout, printing and preview. The view declares here what it asks of each
// group (one small interface per group, in its own header beside this one); the application installs the
// real groups at start-up and tests install fakes. A group left null is not installed: its menu items say
// so instead of doing nothing.

class ManageDialogs;
class SettingsDialogs;
class ResourceDialogs;
class ReportDialogs;
class RelateDialogs;

struct ViewDialogs {
    ManageDialogs* manage = nullptr;
    SettingsDialogs* settings = nullptr;
    ResourceDialogs* resources = nullptr;
    ReportDialogs* reports = nullptr;
    RelateDialogs* relate = nullptr;
};

// The installed groups, process-wide like the shell.
ViewDialogs& viewDialogs();
