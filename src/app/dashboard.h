#pragma once

// The start window: a welcome picture, New Project and Open Project, the recent projects (grey when their
// file is gone) to open or show in the file manager, and a yellow strip when the background update check
// finds a newer version (a dialog instead when the program was started with a file). It owns the check: a
// worker thread started by the constructor, a 500 ms timer that polls it on the GUI thread, and the
// destructor, which stops the check and waits for the worker.

#include <functional>
#include <thread>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "app/httpclient.h"
#include "app/updatechecker.h"

class DashboardButton;
class wxBoxSizer;
class wxDocManager;
class wxHyperlinkCtrl;
class wxListEvent;
class wxListView;
class wxPanel;

// What the start window works with, from the application (tests give their own).
struct DashboardContext {
    // Creates and opens documents; its file history is the list of recent projects.
    wxDocManager* documents = nullptr;
    // The shipped sample projects, which seed an empty history when the user has no copies of them.
    wxString samplesFolder;
    // The user's copies of the samples in the schedules folder, which seed an empty history first.
    wxString userSamplesFolder;
    // Whether and where to check for a newer version.
    bool checkForUpdates = true;
    HttpEndpoint updateServer;
    std::string runningVersion = "0.0.0.0";
    // Whether the program was started with a project file (the start window was then not shown).
    std::function<bool()> openedFromCommandLine;
    // Shows a folder in the desktop's file manager.
    std::function<void(wxString const& folder)> revealFolder;
};

class Dashboard : public wxDialog {
public:
    enum {
        ID_DASHBOARD = 10000,
        ID_RECENT_LIST = 10001,
        ID_NEW = 10002,
        ID_OPEN_RECENT = 10003,
        ID_SHOW_FOLDER = 10004,
        ID_OPEN = 10005,
        ID_UPDATE_STRIP = 10006,
        ID_FILE_LINK = 10007,
        ID_WHATS_NEW = 10008,
    };

    Dashboard();
    Dashboard(DashboardContext context, wxWindow* parent, int id, wxString const& caption, wxPoint const& pos,
              wxSize const& size, long style);
    ~Dashboard() override;

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    // Refills the list from the file history (seeded with the samples when empty).
    void refreshRecentProjects();

    // The timer's work: shows the result of the update check once it has one.
    void checkUpdateCheckStatus(wxTimerEvent& event);
    void pollUpdateCheck();
    bool pollingUpdates() const { return m_pollTimer.IsRunning(); }

    void OnCloseWindow(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnDashboardNewClick(wxCommandEvent& event);
    void OnDashboardOpenClick(wxCommandEvent& event);
    void OnShowFolderClick(wxCommandEvent& event);
    void OnRecentOpenClick(wxCommandEvent& event);
    void OnRecentProjectSelected(wxListEvent& event);
    void OnRecentProjectDeselected(wxListEvent& event);
    void OnRecentProjectsLeftDClick(wxMouseEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

    DashboardButton* m_newButton = nullptr;
    DashboardButton* m_openButton = nullptr;
    DashboardButton* m_showFolderButton = nullptr;
    DashboardButton* m_openRecentButton = nullptr;
    wxListView* m_recentList = nullptr;
    wxPanel* m_updateStrip = nullptr;
    wxHyperlinkCtrl* m_fileLink = nullptr;
    wxHyperlinkCtrl* m_whatsNewLink = nullptr;
    UpdateChecker m_updateChecker;
    wxBitmap m_welcomeBitmap;

private:
    // The full path of the selected recent project; empty when none is selected.
    wxString selectedPath() const;
    void syncRecentButtons();
    void showUpdate();
    // Whether the update dialog may pop up now: not over another modal dialog, not in the middle of a drag.
    bool mayInterrupt() const;

    DashboardContext m_context;
    std::thread m_checkerThread;
    wxTimer m_pollTimer;
    bool m_updateShown = false;
    bool m_dialogPending = false;
    wxBoxSizer* m_topSizer = nullptr;
    wxBoxSizer* m_bandSizer = nullptr;
    wxBoxSizer* m_buttonColumn = nullptr;

    wxDECLARE_DYNAMIC_CLASS(Dashboard);
    wxDECLARE_EVENT_TABLE();
};
