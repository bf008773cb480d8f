#pragma once

// The application object: start-up and exit, the program's folders and names, the settings, the shared
// colours, bar styles, pictures and cursors, the document manager with the project template, the help
// controller, the main frame and the auto-save timer. Every other part reaches it through wxGetApp().

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <boost/optional.hpp>
#include <wx/app.h>
#include <wx/weakref.h>

#include "app/crashrecovery.h"
#include "app/dashboard.h"
#include "app/exchangedialogs.h"
#include "app/sendreport.h"
#include "app/settings.h"
#include "app/startsequence.h"
#include "app/version.h"
#include "document/autosave.h"
#include "document/shell.h"
#include "projectsettings/projectsettingsdialogs.h"
#include "reports/reportdialogsgroup.h"
#include "style/colorsettings.h"

class MainQuorvalFrame;
class wxDocManager;
class wxFileConfig;
class wxHtmlHelpController;
class wxPageSetupDialogData;
class wxPrintData;

class QuorvalApp : public wxApp, public ApplicationShell {
public:
    QuorvalApp();
    ~QuorvalApp() override;

    bool OnInit() override;
    int OnExit() override;
    // An exception that reaches the event loop, or escapes start-up or the loop itself, ends the program as a
    // fatal signal does: crash record, copies of the modified projects, the report.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;
    // Every event handler runs through here. A calendar that cannot answer (no working time, dates beyond
    // what it counts) is the project's fault, not the program's: a handler that meets one stops, the user
    // hears why when the event was theirs, and the program goes on.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
    // F1 in a dialog: the dialog's own Help, or the help book when it has none (the main window's F1 is its
    // Help menu's).
    int FilterEvent(wxEvent& event) override;

    void initPaths();
    void initApplicationDetails();
    bool loadSettings();
    void initGraphics();
    void initFullCursors();

    wxFrame* createChildFrame(wxDocument* doc, wxView* view) override;
    void showDashboard(bool show) override;
    // The end of the start, once the main window is on the screen: the questions of the start (the settings
    // file that could not be read, what the last crash or kill left), then the project named on the command
    // line, or else the dashboard.
    void finishStartUp();
    bool startUpFinished() const { return m_start.finished(); }
    // Rewrites the record of this run when what it says has changed: the open projects, which of them have
    // unsaved changes, and their newest copies.
    void keepRunningRecord();

    // The per-user data folder by the desktop's layout: $XDG_DATA_HOME (or ~/.local/share) and the
    // application name. Settings and auto-saves live there.
    static wxString userDataDir();

    // The start window's world and the report's, from the settings and the folders.
    DashboardContext dashboardContext();
    ReportContext reportContext() const;
    // A server by its settings group ("update", "report"): scheme, host and port.
    HttpEndpoint serverSetting(std::string const& group) const;
    // The crash records of this user.
    static wxString crashFolder();
    // Fatal errors save the open projects and start the program again in report mode.
    void installCrashHandling();

    wxString getProductName() const;
    VersionValue getVersion() const;
    wxString getVersionString() const;

    template <typename T>
    boost::optional<T> setting(std::string const& key) const
    {
        return m_settings.get<T>(key);
    }
    // Changes a setting for this run and the next: the settings file is written at once.
    bool changeSetting(std::string const& key, std::string const& value) { return m_settings.set(key, value); }
    static wxString BoolToString(bool value);
    static bool StringToBool(wxString const& text);

    // ApplicationShell
    wxWindow* mainWindow() override;
    wxDocManager* documentManager() override { return m_docManager; }
    void syncInterface(wxView* view) override;
    void documentTitleChanged(wxView* view) override;
    ProjectStatusBar* currentStatusBar() override;
    void setCurrentStatusBar(ProjectStatusBar* statusBar) override;
    boost::optional<std::string> settingText(std::string const& key) const override;
    boost::optional<unsigned int> settingNumber(std::string const& key) const override;
    boost::optional<bool> settingFlag(std::string const& key) const override;
    bool autoSaveEnabled() const override { return m_autoSaveEnabled; }
    void setAutoSaveEnabled(bool enabled) override { m_autoSaveEnabled = enabled; }
    void forceCrash() override;
    void showLog() override;
    bool spellCheckerReady() const override;
    wxSpellCheckEngineInterface* spellCheckEngine() override;
    void displayHelpSection(int section) override;
    // What the dialogs' Help buttons and the panes call: `displayHelpSection`.
    std::function<void(int)> helpOpener();
    void unsavedChangesDiscarded(wxDocument& document) override { m_autoSaveTimer.discardCopies(&document); }
    void documentClosed(wxDocument& document) override { m_autoSaveTimer.documentClosed(&document); }
    void documentSaved(wxDocument& document) override { m_autoSaveTimer.documentSaved(&document); }
    wxString schedulesFolder() const override { return m_defaultSchedulesPath; }
    wxToolBar* createProjectToolbar(wxFrame* frame) override;
    wxStatusBar* createProjectStatusBar(wxWindow* parent, wxWindowID id, long style, wxString const& name) override;

    static wxString const ProductName;

    MainQuorvalFrame* m_mainFrame = nullptr;
    wxHtmlHelpController* m_helpController = nullptr;
    Settings m_settings;
    ColorSettings m_colorSettings;
    wxDocManager* m_docManager = nullptr;
    wxFileConfig* m_fileHistoryConfig = nullptr;
    wxString m_applicationPath;
    wxString m_applicationPathname;
    wxString m_installationPath;
    wxString m_defaultSchedulesPath;
    // The start window; it goes with the main frame, its parent.
    wxWeakRef<Dashboard> m_dashboard;
    bool m_openedFromCommandLine = false;
    // This start made the schedules folder and copied the samples into it.
    bool m_samplesCopied = false;
    bool m_autoSaveEnabled = true;
    AutoSaveTimer m_autoSaveTimer;
    EngineDispatch m_exchange;
    // The calendar, scheduling and project-settings dialogs the project views open.
    ProjectSettingsDialogs m_settingsDialogs;
    ReportDialogsGroup m_reportDialogs;
    // Why the settings file could not be read; shown once the main frame is up.
    std::string m_settingsProblem;

private:
    void onMainFrameShown(wxShowEvent& event);
    void onIdle(wxIdleEvent& event);

    // A window manager may put the main window on the screen only after it has told the toolkit the size of
    // the window's frame, which is after OnInit; the end of the start waits for it, and the dashboard closes
    // the start unless a project has come first.
    StartSequence m_start;
    // What the last crashes and kills left, found first thing; told at the end of the start.
    CrashFindings m_recovery;
    // The record of this run as last written.
    std::string m_runningRecord;
    // What the record was last worded from, at idle times: each open project, whether it is modified, its
    // file and the name the record gives it.
    std::vector<std::tuple<void const*, bool, wxString, wxString>> m_recordedProjects;
};

wxDECLARE_APP(QuorvalApp);

// The print settings shared by printing and page setup.
extern wxPrintData* g_printData;
extern wxPageSetupDialogData* g_pageSetupDialogData;
