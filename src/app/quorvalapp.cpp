#include "app/quorvalapp.h"
#include "exchange/dialogs/exportoptions.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/importxerdlg.h"

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <ctime>

#include <glog/logging.h>
#include <wx/button.h>
#include <wx/cmndata.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "app/crashrecord.h"
#include "app/crashrecovery.h"
#include "app/desktopfolder.h"
#include "app/emergencycopies.h"
#include "app/fatalsignals.h"
#include "app/mainquorvalframe.h"
#include "app/politeend.h"
#include "app/recentprojects.h"
#include "app/sessionend.h"
#include "app/spellcheck.h"
#include "app/statusbar.h"
#include "app/toolbar.h"
#include "controls/dialogescape.h"
#include "controls/displayfit.h"
#include "controls/valuewheel.h"
#include "document/copyfolder.h"
#include "document/copynames.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/programfolders.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projecttemplate.h"
#include "document/unfinishedwrites.h"
#include "document/useridentity.h"
#include "exchangeoptions/impfile.h"
#include "interaction/mousehandler.h"
#include "libschedule/src/calendar.h"
#include "manage/managedialogsimpl.h"
#include "manage/managehelp.h"
#include "model/notifier.h"
#include "projectfile/projectcontainer.h"
#include "resources/resourcedialogsimpl.h"
#include "style/defaultbars.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/multirelatechooser.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

wxIMPLEMENT_APP_NO_MAIN(QuorvalApp);

wxString const QuorvalApp::ProductName = "Quorval Project Manager";

wxPrintData* g_printData = nullptr;
wxPageSetupDialogData* g_pageSetupDialogData = nullptr;

namespace {

// The logging library keeps a pointer to the program name for as long as the program runs.
std::string s_programPath;

std::string narrow(wxString const& text)
{
    return std::string(text.fn_str());
}

// Where the emergency copies go; set before the handlers are installed, read in a forked copy.
wxString s_emergencyCopiesFolder;

void writeCopiesOfOpenProjects(int recordFd)
{
    writeEmergencyCopies(wxGetApp().m_docManager, s_emergencyCopiesFolder, recordFd);
}

wxString autoSaveFolder()
{
    return wxString::FromUTF8(wxGetApp().setting<std::string>("autosave.path").value_or(std::string()));
}

// What the model has to tell the user (a loop, a schedule that cannot be computed), in the program's message
// box over the main window.
class MessageBoxNotifier : public ModelNotifier {
public:
    void showMessage(wxString const& caption, wxString const& text) override
    {
        showMessageBox(text, caption, wxOK | wxICON_ERROR | wxCENTRE,
                       wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr);
    }
};

// Brings forward the project recovered at this start that stands for the file at `path`: the file itself
// would open beside it through the lock the ended program left, and the two would then stand in each
// other's way when the recovered work is saved. False when no recovered project stands for the file.
bool showRecoveredProject(wxDocManager* documents, wxString const& path)
{
    wxFileName file(path);
    file.MakeAbsolute();
    for (wxObject* object : documents->GetDocumentsVector()) {
        auto* const document = dynamic_cast<ProjectDocument*>(object);
        if (document == nullptr || !document->isRecovered() ||
            !file.SameAs(wxFileName(document->recordName())))
            continue;
        LOG(INFO) << "The project of the command line was just recovered: "
                  << file.GetFullPath().utf8_string();
        if (wxView* const view = document->GetFirstView())
            view->Activate(true);
        return true;
    }
    return false;
}

// Copies each file of the shipped samples into the folder, never over a file there; true when the samples
// are there afterwards. A second program started at the same moment in a new home copies them too: a sample
// that it copied first is kept as it is, and is no error. What fails is logged, never shown in the toolkit's
// boxes, which would stand in front of the first start.
bool copySamples(wxString const& shippedFolder, wxString const& samples)
{
    wxLogNull const quiet;
    wxDir shipped(shippedFolder);
    if (!shipped.IsOpened()) {
        LOG(WARNING) << "No samples to copy in " << shippedFolder.utf8_string();
        return false;
    }
    bool there = false;
    wxString file;
    for (bool more = shipped.GetFirst(&file, wxEmptyString, wxDIR_FILES); more;
         more = shipped.GetNext(&file)) {
        wxString const copy = samples + wxFILE_SEP_PATH + file;
        if (wxCopyFile(shipped.GetNameWithSep() + file, copy, false) || wxFileExists(copy))
            there = true;
        else
            LOG(WARNING) << "Could not copy the sample " << file.utf8_string() << " into "
                         << samples.utf8_string();
    }
    return there;
}

// One project is opened from the command line, the first file named: what the user is told of the others.
wxString notOpenedMessage(std::vector<wxString> const& files)
{
    wxString named;
    for (wxString const& file : files)
        named << (named.empty() ? "" : ", ") << '"' << file << '"';
    return wxString::Format(wxPLURAL("Only one project is opened from the command line: %s was not opened. "
                                     "File > Open opens it.",
                                     "Only one project is opened from the command line: %s were not opened. "
                                     "File > Open opens them.",
                                     files.size()),
                            named);
}

// The help book's window, which the controller makes when it is first shown, closes with Escape as the
// dialogs it is opened from do.
class HelpBook : public wxHtmlHelpController {
public:
    using wxHtmlHelpController::wxHtmlHelpController;

protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override
    {
        wxHtmlHelpFrame* const frame = wxHtmlHelpController::CreateHelpFrame(data);
        if (frame != nullptr)
            closeWithEscape(*frame);
        return frame;
    }
};

} // namespace

QuorvalApp::QuorvalApp()
    : m_autoSaveTimer(this), m_settingsDialogs(helpOpener()), m_reportDialogs(helpOpener())
{
}

QuorvalApp::~QuorvalApp()
{
    m_autoSaveTimer.Stop();
    if (applicationShell() == this)
        setApplicationShell(nullptr);
}

bool QuorvalApp::OnInit()
{
    s_programPath = argc > 0 ? narrow(argv[0]) : std::string("quorval");
    if (!google::IsGoogleLoggingInitialized())
        google::InitGoogleLogging(s_programPath.c_str());
    LOG(INFO) << "Begin application initialization";
    // The toolkit sets the C library's locale from the environment; numbers in files are read and written
    // through the C library, so they keep the C form whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    setApplicationShell(this);
    // Names first: the per-user folders are derived from the application name.
    initApplicationDetails();
    initPaths();
    loadSettings();
    // Every dialog from here on, the crash report's too, fits the display it opens on.
    installDialogFitting();
    installDialogEscape(*this);
    installValueWheel();
    // Started again after a fatal error: only the report, then the program ends.
    if (argc > 2 && wxString(argv[1]) == "--crash-report") {
        initGraphics();
        generateCrashReport(argv[2], reportContext());
        return false;
    }
    // A program killed while it wrote an auto-save copy, an emergency copy or the settings left the file it
    // was writing beside them.
    removeUnfinishedWrites(autoSaveFolder());
    removeUnfinishedWrites(userDataDir());
    removeUnfinishedWrites(crashFolder());
    // What the last crash or kill left is found before this start opens a project or writes a copy: a
    // project opened first would carry this program's lock, and its auto-saves would prune the copies.
    m_recovery = prepareRecovery(crashFolder(), autoSaveFolder());
    installCrashHandling();
    installSystemEnds(*this, endAtSystemsRequest);
    // The record of this run follows the open projects, their unsaved changes and their newest copies.
    m_autoSaveTimer.setAfterRun([this] { keepRunningRecord(); });
    m_autoSaveTimer.setStillNamed([] { return copiesRecordsStillName(crashFolder()); });
    // The copies the user declined at a start, and their records, go once the project's file outdates them.
    m_autoSaveTimer.setDeclined(
        [](wxString const& name, wxString const& file) {
            return offeredCopiesOf(crashFolder(), autoSaveFolder(), name, file);
        },
        [] { removeSpentRecords(crashFolder()); });
    Bind(wxEVT_IDLE, &QuorvalApp::onIdle, this);
    installManageDialogs();
    manage_help() = helpOpener();
    installResourceDialogs();
    m_colorSettings.initialize();
    populateDefaultBars(m_colorSettings);
    initGraphics();
    wxToolTip::SetDelay(1500);

    // The history file's folder may not exist yet in a new home; the configuration cannot create it.
    wxFileName const history = wxFileConfig::GetLocalFile(GetAppName(), wxCONFIG_USE_LOCAL_FILE);
    makeFolders(history.GetPath());
    m_fileHistoryConfig = new RecentProjectsFile(history.GetFullPath());
    auto* const documents = new QuorvalDocManager;
    m_docManager = documents;
    if (!m_defaultSchedulesPath.empty() && wxDirExists(m_defaultSchedulesPath)) {
        // On the first run File > Open shows the samples just copied; later it starts in the schedules folder.
        wxString const samples = m_defaultSchedulesPath + wxFILE_SEP_PATH + "Samples";
        m_docManager->SetLastDirectory(m_samplesCopied && wxDirExists(samples) ? samples : m_defaultSchedulesPath);
    }
    new ProjectTemplate(m_docManager, "Quorval Project (XML)", "*.qvx", wxEmptyString, "qvx",
                        "Quorval Project Doc", "Quorval Project View", CLASSINFO(ProjectDocument),
                        CLASSINFO(ProjectView), wxTEMPLATE_VISIBLE);
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
    m_helpController = new HelpBook(wxHF_DEFAULT_STYLE, nullptr);
    m_helpController->Initialize(m_installationPath + "Resources/help/manual.htb");
    installFormatWindow();
    formatHelpDisplay() = helpOpener();

    // The size the main window asks for; on a smaller display it takes the display's room at most.
    wxSize const mainWindowSize(1200, 800);
    m_mainFrame = new MainQuorvalFrame(m_docManager, nullptr, getProductName(), wxDefaultPosition, mainWindowSize,
                                       wxDEFAULT_FRAME_STYLE);
    SetTopWindow(m_mainFrame);
    // Imports and exports ask their questions in the toolkit's dialogs over the main frame.
    setExchangeUi(std::make_shared<ToolkitExchangeUi>(m_mainFrame));
    setProjectExchange(&m_exchange);
    // The exports with options ask for them first.
    setExportOptionsDialog(std::make_shared<ToolkitExportOptionsDialog>(helpOpener()));
    // The MPX and Microsoft Project XML imports show what the file holds and take the user's choices.
    qvlimp::setPrjconvImportDialog(std::make_shared<ToolkitPrjconvImportDialog>(
        [this] { return static_cast<wxWindow*>(m_mainFrame); }, helpOpener()));
    // The CSV import maps the file's fields in its dialog; the XER import asks how to organise the schedule.
    qvlimp::setCsvImportDialog(std::make_shared<ToolkitCsvImportDialog>(
        [this] { return static_cast<wxWindow*>(m_mainFrame); }, helpOpener()));
    qvlimp::setXerImportDialog(
        std::make_shared<ToolkitXerImportDialog>([this] { return static_cast<wxWindow*>(m_mainFrame); }));
    viewDialogs().settings = &m_settingsDialogs;
    viewDialogs().relate = &multi_relate_chooser();
    m_reportDialogs.setReportsDir(m_installationPath + "Resources/reports");
    viewDialogs().reports = &m_reportDialogs;
    // The CPM checker's Explain asks through the view's prompt, which the settings dialogs answer.
    explanationPrompt() = [this](ProjectView& view, ExplanationType type, Activity const* activity) {
        return m_settingsDialogs.writeExplanation(view, type, activity);
    };
    setModelNotifier(std::make_shared<MessageBoxNotifier>());
    openOnDisplay(m_mainFrame, mainWindowSize);
    m_mainFrame->Bind(wxEVT_SHOW, &QuorvalApp::onMainFrameShown, this);
    m_mainFrame->Show(true);
    m_openedFromCommandLine = argc > 1;

    g_printData = new wxPrintData;
    g_pageSetupDialogData = new wxPageSetupDialogData;
    *g_printData = g_pageSetupDialogData->GetPrintData();
    g_printData->SetOrientation(wxLANDSCAPE);
    g_pageSetupDialogData->SetPrintData(*g_printData);
    m_reportDialogs.setPrintData(g_printData, g_pageSetupDialogData);

    // Each change of the list is written at once: a program that ends without a clean exit keeps it too.
    documents->recentProjects()->keepIn(m_fileHistoryConfig);
    // The copies the program keeps are opened from the recovery question, never from the recent list.
    documents->recentProjects()->setCopyFolders({autoSaveFolder(), crashFolder()});
    m_docManager->FileHistoryLoad(*m_fileHistoryConfig);
    m_dashboard = new Dashboard(dashboardContext(), m_mainFrame, 10000, _("Dashboard"), wxDefaultPosition,
                                wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    // The questions of the start, then the project of the command line or the dashboard, follow once the
    // main window is on the screen.
    if (m_start.prepared(m_openedFromCommandLine))
        CallAfter(&QuorvalApp::finishStartUp);

    unsigned int const seconds = setting<unsigned int>("autosave.seconds").value_or(600);
    LOG(INFO) << "Starting auto-save timer with value of " << seconds << " seconds";
    // A period of 0 would fire without pause; the timer takes at least one second.
    m_autoSaveTimer.Start(static_cast<int>(std::max(1u, std::min(seconds, 2000000u)) * 1000), wxTIMER_CONTINUOUS);
    LOG(INFO) << "Finished application initialization";
    return true;
}

int QuorvalApp::OnExit()
{
    m_autoSaveTimer.Stop();
    Unbind(wxEVT_IDLE, &QuorvalApp::onIdle, this);
    // A program that ends in order leaves no record of its run.
    if (!crashRecordPath().empty())
        ::unlink(crashRecordPath().c_str());
    // Only a change the user made is written; the file is otherwise left as the user wrote it.
    m_settings.saveChanges();
    if (m_docManager != nullptr && m_fileHistoryConfig != nullptr) {
        m_docManager->FileHistorySave(*m_fileHistoryConfig);
        if (auto* const documents = dynamic_cast<QuorvalDocManager*>(m_docManager))
            documents->recentProjects()->keepIn(nullptr);
    }
    delete m_fileHistoryConfig;
    m_fileHistoryConfig = nullptr;
    delete m_docManager;
    m_docManager = nullptr;
    delete g_mouseHandler;
    g_mouseHandler = nullptr;
    delete m_helpController;
    m_helpController = nullptr;
    m_reportDialogs.setPrintData(nullptr, nullptr);
    delete g_pageSetupDialogData;
    g_pageSetupDialogData = nullptr;
    delete g_printData;
    g_printData = nullptr;
    setProjectExchange(nullptr);
    setExportOptionsDialog(nullptr);
    qvlimp::setPrjconvImportDialog(nullptr);
    qvlimp::setCsvImportDialog(nullptr);
    qvlimp::setXerImportDialog(nullptr);
    setExchangeUi(nullptr);
    if (viewDialogs().settings == &m_settingsDialogs)
        viewDialogs().settings = nullptr;
    if (viewDialogs().reports == &m_reportDialogs)
        viewDialogs().reports = nullptr;
    explanationPrompt() = nullptr;
    setModelNotifier(nullptr);
    setApplicationShell(nullptr);
    LOG(INFO) << "Application exit complete";
    return 0;
}

namespace {

[[noreturn]] void endForException(char const* where)
{
    std::string const what = "unhandled exception " + describeCurrentException();
    LOG(ERROR) << what << " " << where;
    google::FlushLogFiles(google::GLOG_INFO);
    endWithFatalError(what.c_str());
}

} // namespace

bool QuorvalApp::OnExceptionInMainLoop()
{
    endForException("in an event handler");
}

void QuorvalApp::OnUnhandledException()
{
    endForException("outside the event loop");
}

void QuorvalApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    try {
        wxApp::CallEventHandler(handler, functor, event);
    } catch (schedule::CalendarError const& error) {
        LOG_FIRST_N(ERROR, 20) << "A calendar stopped the handler of event type " << event.GetEventType()
                               << ": " << error.what();
        // Paints, sizes, idle times and the mouse's moves come again at once: they only log. A command or a
        // key of the user's is answered, one message at a time.
        static bool telling = false;
        bool const users = event.IsCommandEvent() || event.GetEventType() == wxEVT_KEY_DOWN ||
                           event.GetEventType() == wxEVT_CHAR;
        if (!users || telling)
            return;
        telling = true;
        showMessageBox(wxString::FromUTF8(error.what()), _("Calendar Error"), wxOK | wxICON_ERROR | wxCENTRE,
                       GetTopWindow());
        telling = false;
    }
}

int QuorvalApp::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_CHAR_HOOK)
        return Event_Skip;
    auto const& key = static_cast<wxKeyEvent const&>(event);
    if (key.GetKeyCode() != WXK_F1 || key.GetModifiers() != wxMOD_NONE)
        return Event_Skip;
    auto* const window = wxDynamicCast(event.GetEventObject(), wxWindow);
    auto* const dialog = window != nullptr ? wxDynamicCast(wxGetTopLevelParent(window), wxDialog) : nullptr;
    if (dialog == nullptr)
        return Event_Skip;
    // The dialog's Help button knows its page of the book; pressing it is what a click does.
    auto* const help = wxDynamicCast(dialog->FindWindow(wxID_HELP), wxButton);
    if (help != nullptr && help->IsShownOnScreen() && help->IsEnabled()) {
        wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
        click.SetEventObject(help);
        help->GetEventHandler()->ProcessEvent(click);
    } else if (m_helpController != nullptr) {
        m_helpController->DisplayContents();
    }
    return Event_Processed;
}

void QuorvalApp::initApplicationDetails()
{
    LOG(INFO) << "Setting application name to '" << ProductName.utf8_string() << "'";
    SetAppName(ProductName);
    wxString const vendor = "Quorval Project Management Systems";
    LOG(INFO) << "Setting vendor name to '" << vendor.utf8_string() << "'";
    SetVendorName(vendor);
}

void QuorvalApp::initPaths()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    wxFileName const executable(paths.GetExecutablePath());
    m_applicationPath = executable.GetPath(wxPATH_GET_VOLUME);
    LOG(INFO) << "Using '" << m_applicationPath.utf8_string() << "' as application path";
    m_applicationPathname = executable.GetFullPath();
    LOG(INFO) << "Using '" << m_applicationPathname.utf8_string() << "' as application pathname";

    wxString documents = paths.GetUserDir(wxStandardPaths::Dir_Documents);
    wxString const home = wxFileName::GetHomeDir();
    if (documents.empty() || wxFileName(documents).SameAs(wxFileName(home)))
        documents = home + wxFILE_SEP_PATH + "Documents";
    m_defaultSchedulesPath = documents + wxFILE_SEP_PATH + "Schedules";
    LOG(INFO) << "Using '" << m_defaultSchedulesPath.utf8_string() << "' as user default schedules path";

    wxFileName installation = wxFileName::DirName(m_applicationPath);
    installation.RemoveLastDir();
    m_installationPath = installation.GetPathWithSep();

    if (!wxDirExists(m_defaultSchedulesPath)) {
        LOG(INFO) << "User default schedules path does not exist. Creating.";
        wxString const samples = m_defaultSchedulesPath + wxFILE_SEP_PATH + "Samples";
        makeFolders(samples);
        LOG(INFO) << "Copying Samples into user default schedules path";
        m_samplesCopied = copySamples(m_installationPath + "Resources/samples", samples);
    }
    LOG(INFO) << "Using '" << m_installationPath.utf8_string() << "' as application installation path";

    wxString const data = userDataDir();
    if (!wxDirExists(data)) {
        LOG(INFO) << "User data directory ('" << data.utf8_string() << "') does not exist. Creating.";
        makeFolders(data);
    }
}

bool QuorvalApp::loadSettings()
{
    wxString const data = userDataDir();
    m_settingsProblem = m_settings.load(narrow(wxFileName(data, "settings.dat").GetFullPath()), narrow(data));
    return true;
}

wxString QuorvalApp::userDataDir()
{
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.local/share";
    return base + wxFILE_SEP_PATH + wxTheApp->GetAppName();
}

wxFrame* QuorvalApp::createChildFrame(wxDocument* doc, wxView* view)
{
    auto* const document = dynamic_cast<ProjectDocument*>(doc);
    // The tab is named as the window's title names the project: by its file, or, before it has one, by
    // the first line's worth of its title.
    wxString title = getProductName();
    if (document != nullptr) {
        wxString const file = document->GetFilename();
        bool const named = !file.empty() && ImportFile.formatOf(file) == 0;
        title = named ? wxFileName(file).GetFullName() : document->GetUserReadableName();
    }
    return new CustomMDIChildFrame(document, dynamic_cast<ProjectView*>(view), m_mainFrame, wxID_ANY, title,
                                   wxDefaultPosition, wxSize(1080, 768),
                                   wxDEFAULT_FRAME_STYLE | wxMAXIMIZE | wxWANTS_CHARS, "frame");
}

void QuorvalApp::showDashboard(bool show)
{
    // A project opened before the start has finished takes the dashboard's turn.
    m_start.dashboardTaken();
    Dashboard* const dashboard = m_dashboard.get();
    if (dashboard == nullptr)
        return;
    if (show)
        dashboard->refreshRecentProjects();
    dashboard->Show(show);
    if (show)
        dashboard->Raise();
}

void QuorvalApp::onMainFrameShown(wxShowEvent& event)
{
    event.Skip();
    // After the window manager has had the main window's map request.
    if (event.IsShown() && m_start.mainWindowShown())
        CallAfter(&QuorvalApp::finishStartUp);
}

void QuorvalApp::finishStartUp()
{
    if (m_mainFrame == nullptr || m_mainFrame->IsBeingDeleted() || !m_start.begin())
        return;
    // Each question stands in front of the main window, the one window on the screen so far; the dashboard
    // comes after them, so that it never covers a question that blocks it.
    if (!m_settingsProblem.empty()) {
        showMessageBox(
            wxString::Format(_("The settings file could not be read, so the built-in settings are used.\n\n%s"),
                             wxString::FromUTF8(m_settingsProblem)),
            _("Settings Error"), wxOK | wxICON_EXCLAMATION, m_mainFrame);
    }
    // What a crash or a kill of an earlier run left is told once, before the command line's project opens,
    // so that the user decides about the copies before working on the project again.
    CrashFindings const recovery = std::move(m_recovery);
    m_recovery = CrashFindings();
    offerRecovery(recovery, m_docManager, autoSaveFolder(), m_mainFrame);
    // Projects never saved have no save to take their declined copies along: only the newest few stay.
    m_autoSaveTimer.releaseCopies(outnumberedCopiesOfNewProjects(crashFolder(), autoSaveFolder()),
                                  "declined, of a project never saved that newer ones outnumber");
    // Earlier runs' copies: stale locks beside them go, and a folder full of old ones is told of.
    copyfolder::tidyAtStart(autoSaveFolder(), crashFolder(), std::time(nullptr), m_mainFrame,
                            copiesRecordsStillName(crashFolder()), endsOfCopies(crashFolder()));
    switch (m_start.closing()) {
    case StartSequence::Closing::CommandLineProject:
        if (!showRecoveredProject(m_docManager, argv[1]))
            m_docManager->CreateDocument(argv[1], wxDOC_SILENT);
        if (argc > 2) {
            std::vector<wxString> others;
            for (int n = 2; n < argc; ++n)
                others.push_back(argv[n]);
            showMessageBox(notOpenedMessage(others), _("Not Opened"), wxOK | wxICON_INFORMATION, m_mainFrame);
        }
        break;
    case StartSequence::Closing::Dashboard:
        showDashboard(true);
        break;
    case StartSequence::Closing::Nothing:
        break;
    }
    m_start.finish();
}

void QuorvalApp::onIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_docManager == nullptr)
        return;
    // Idle times come after every burst of events: the record is worded again only when a project opened,
    // closed, was renamed or changed its modified state (the copies change with the auto-save, which keeps
    // the record itself).
    std::vector<std::tuple<void const*, bool, wxString, wxString>> projects;
    for (wxObject* object : m_docManager->GetDocumentsVector()) {
        if (auto const* const document = dynamic_cast<ProjectDocument const*>(object))
            projects.emplace_back(document, document->IsModified(), document->GetFilename(),
                                  document->recordName());
    }
    if (projects == m_recordedProjects && !m_runningRecord.empty())
        return;
    m_recordedProjects = std::move(projects);
    keepRunningRecord();
    m_autoSaveTimer.followDocuments();
}

void QuorvalApp::keepRunningRecord()
{
    std::string const path = crashRecordPath();
    if (path.empty() || m_docManager == nullptr)
        return;
    std::vector<crashrecord::OpenProject> projects;
    for (wxObject* object : m_docManager->GetDocumentsVector()) {
        auto* const document = dynamic_cast<ProjectDocument*>(object);
        if (document == nullptr || !document->isOpen())
            continue;
        crashrecord::OpenProject project;
        project.name = copynames::autoSaveName(*document).utf8_string();
        project.document = document->recordName().utf8_string();
        project.modified = document->IsModified();
        // Each document with its own newest copy (two open projects may have one name), and only a copy of
        // work since the last save: what the next start offers is judged by this record, never by the dates
        // of the files.
        project.copy =
            m_autoSaveTimer.copies().newestSince(document, document->changeCountAtSave()).utf8_string();
        projects.push_back(project);
    }
    static std::string const process = processIdentityText(currentProcess());
    std::string const text = crashrecord::runningRecord(getVersionString().utf8_string(), process, projects);
    if (text == m_runningRecord)
        return;
    // A file of the program's own: whatever was put at its name is replaced, never written through.
    if (projectfile::replaceWithOwnFile(path, text))
        m_runningRecord = text;
    else
        LOG(ERROR) << "Could not keep the record of the running program in " << path;
}

HttpEndpoint QuorvalApp::serverSetting(std::string const& group) const
{
    HttpEndpoint endpoint;
    endpoint.scheme = setting<std::string>(group + ".scheme").value_or("https");
    endpoint.host = setting<std::string>(group + ".host").value_or(std::string());
    unsigned int const port = setting<unsigned int>(group + ".port").value_or(0);
    endpoint.port = port == 0 ? std::string() : std::to_string(port);
    endpoint.caFile = setting<std::string>("network.cafile").value_or(std::string());
    return endpoint;
}

DashboardContext QuorvalApp::dashboardContext()
{
    DashboardContext context;
    context.documents = m_docManager;
    context.samplesFolder = m_installationPath + "Resources/samples";
    if (!m_defaultSchedulesPath.empty())
        context.userSamplesFolder = m_defaultSchedulesPath + wxFILE_SEP_PATH + "Samples";
    context.updateServer = serverSetting("update");
    context.runningVersion = getVersionString().utf8_string();
    context.openedFromCommandLine = [this] { return m_openedFromCommandLine; };
    // Without a file manager the desktop shows nothing: the user is told where the project is instead.
    context.revealFolder = [](wxString const& folder) {
        showFolderOrSayWhere(folder, _("The project is in\n\n%s"), _("Show in folder"), nullptr);
    };
    return context;
}

wxString QuorvalApp::crashFolder()
{
    return userDataDir() + wxFILE_SEP_PATH + "crashes";
}

ReportContext QuorvalApp::reportContext() const
{
    ReportContext context;
    std::vector<std::string> const logFolders = google::GetLoggingDirectories();
    context.sources.logFolder = logFolders.empty() ? std::string() : logFolders.front();
    context.sources.programName = wxFileName(wxString(s_programPath)).GetFullName().utf8_string();
    context.sources.crashFolder = crashFolder().utf8_string();
    context.sources.autosaveFolder = setting<std::string>("autosave.path").value_or(std::string());
    context.server = serverSetting("report");
    context.userAgent = (getProductName() + "/" + getVersionString()).utf8_string();
    context.version = getVersionString().utf8_string();
    return context;
}

void QuorvalApp::installCrashHandling()
{
    s_emergencyCopiesFolder = wxString::FromUTF8(setting<std::string>("autosave.path").value_or(std::string()));
    FatalSignalConfig config;
    config.recordFolder = crashFolder().utf8_string();
    config.version = getVersionString().utf8_string();
    config.writeCopies = writeCopiesOfOpenProjects;
    if (setting<bool>("crash.report").value_or(true)) {
        config.reportProgram = wxStandardPaths::Get().GetExecutablePath().utf8_string();
        config.reportArguments = {"--crash-report"};
    }
    installFatalSignalHandlers(config);
}

wxString QuorvalApp::getProductName() const
{
    try {
        // A build before the first release has no major version to name: "Quorval Project Manager 0" reads
        // as a fault, so the name stands alone.
        std::uint32_t const major = getVersion()[0];
        return major == 0 ? ProductName : ProductName + wxString::Format(" %u", major);
    } catch (...) {
        LOG(ERROR) << "Could not retrieve version";
        return ProductName;
    }
}

VersionValue QuorvalApp::getVersion() const
{
    return splitVersion(buildVersionText());
}

wxString QuorvalApp::getVersionString() const
{
    try {
        VersionValue const version = getVersion();
        return wxString::Format("%u.%u.%u.%u", version[0], version[1], version[2], version[3]);
    } catch (...) {
        return "0.0.0.0";
    }
}

wxString QuorvalApp::BoolToString(bool value)
{
    return value ? "true" : "false";
}

bool QuorvalApp::StringToBool(wxString const& text)
{
    return text.IsSameAs("true", false);
}

wxWindow* QuorvalApp::mainWindow()
{
    return m_mainFrame;
}

void QuorvalApp::syncInterface(wxView* view)
{
    if (m_mainFrame != nullptr)
        m_mainFrame->syncInterface(dynamic_cast<ProjectView*>(view));
}

void QuorvalApp::documentTitleChanged(wxView* view)
{
    if (m_mainFrame == nullptr || view == nullptr)
        return;
    // A document in the background keeps its name to its own tab.
    wxView* const current = m_docManager != nullptr ? m_docManager->GetCurrentView() : nullptr;
    if (current != nullptr && current != view)
        return;
    m_mainFrame->showTitle(dynamic_cast<ProjectView*>(view));
}

void QuorvalApp::forceCrash()
{
    wxCommandEvent event(wxEVT_MENU, MainQuorvalFrame::ID_FORCE_CRASH);
    if (m_mainFrame != nullptr)
        m_mainFrame->onDebugForceCrash(event);
}

void QuorvalApp::showLog()
{
    wxCommandEvent event(wxEVT_MENU, MainQuorvalFrame::ID_SHOW_LOG);
    if (m_mainFrame != nullptr)
        m_mainFrame->onDebugShowLog(event);
}

bool QuorvalApp::spellCheckerReady() const
{
    return m_mainFrame != nullptr && m_mainFrame->m_spellCheckerReady.load(std::memory_order_acquire);
}

wxSpellCheckEngineInterface* QuorvalApp::spellCheckEngine()
{
    return spellCheckerReady() ? m_mainFrame->m_spellChecker.load(std::memory_order_acquire) : nullptr;
}

void QuorvalApp::displayHelpSection(int section)
{
    if (m_helpController != nullptr)
        m_helpController->DisplaySection(section);
}

std::function<void(int)> QuorvalApp::helpOpener()
{
    return [this](int section) { displayHelpSection(section); };
}

ProjectStatusBar* QuorvalApp::currentStatusBar()
{
    return MainQuorvalFrame::m_statusBar.get();
}

void QuorvalApp::setCurrentStatusBar(ProjectStatusBar* statusBar)
{
    MainQuorvalFrame::m_statusBar = dynamic_cast<QuorvalStatusBar*>(statusBar);
}

boost::optional<std::string> QuorvalApp::settingText(std::string const& key) const
{
    return setting<std::string>(key);
}

boost::optional<unsigned int> QuorvalApp::settingNumber(std::string const& key) const
{
    return setting<unsigned int>(key);
}

boost::optional<bool> QuorvalApp::settingFlag(std::string const& key) const
{
    return setting<bool>(key);
}

wxToolBar* QuorvalApp::createProjectToolbar(wxFrame* frame)
{
    return CreateQuorvalToolbar(frame);
}

wxStatusBar* QuorvalApp::createProjectStatusBar(wxWindow* parent, wxWindowID id, long style, wxString const& name)
{
    return new QuorvalStatusBar(parent, id, style, name);
}
