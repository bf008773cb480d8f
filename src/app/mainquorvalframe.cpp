/*
 * Builds the main window and keeps it in step with the project it shows. The constructor starts
 * the spell-checker thread, makes the menus and binds the closing of the projects; the destructor
 * waits for that thread before it frees the checker. syncInterface copies a view's layout, panes
 * and modes into the title, tool bar and menus, and a null view puts them in the state without a
 * project. Closing enters pending typing first, then has the document manager close the projects,
 * and is vetoed when either step is refused. The remaining handlers serve the import, help and
 * debug commands.
 */
#include "app/mainquorvalframe.h"

#include <vector>

#include <glog/logging.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/toolbar.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/desktopfolder.h"
#include "app/fatalsignals.h"
#include "app/quorvalapp.h"
#include "app/sendreport.h"
#include "app/spellcheck.h"
#include "app/statusbar.h"
#include "controls/displayfit.h"
#include "exchangeoptions/impfile.h"
#include "document/messagebox.h"
#include "document/programfolders.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "view/projectview.h"

namespace {

// The maker's web site (a setting); Check for Updates adds its page to it.
wxString website()
{
    wxString address = wxString::FromUTF8(wxGetApp().setting<std::string>("help.website").value_or(std::string()));
    // Callers append a page's path directly, so the address must end in exactly the slash they
    // count on.
    if (!address.EndsWith("/"))
        address += "/";
    return address;
}

// The tools that stand for docked panes, with the pane each follows ("" for the resource graph).
struct PaneTool {
    int id;
    char const* pane;
};
PaneTool const kPaneTools[] = {{1023, "ae"},        {1024, "acs"},       {1025, "pred"}, {1026, "succ"},
                               {1027, "resources"}, {1028, ""},          {1074, "tasknotes"},
                               {1029, "userdefined"}};
// Usable whenever a project is shown, whatever its layout; syncInterface turns them off when there
// is none.
int const kProjectTools[] = {1105, 1136, 1147, 1148, 1149};
// Usable only while the active layout shows the network view. The numbers run from 1150 to 1153,
// which syncInterface relies on when it works out the pressed one.
int const kModeTools[] = {1152, 1153, 1150, 1151};

// Before the program asks about any project or shows another one, what the panes of every open project hold
// is entered: the shown project's first, where the user typed last, then the others in their order. A
// question or a tab switch must never meet a pane half way through its typing. Typing a pane refuses is said
// once, by that pane, with its project brought to the front; false then, and the end stops there.
bool enterEveryProjectsTyping(wxDocManager& manager)
{
    // With A, B and C open and B shown, the order is B, A, C. The loop below skips the shown
    // project, so that none is asked twice.
    std::vector<ProjectDocument*> projects;
    auto* const shown = dynamic_cast<ProjectDocument*>(manager.GetCurrentDocument());
    if (shown != nullptr)
        projects.push_back(shown);
    for (wxDocument* const document : manager.GetDocumentsVector()) {
        auto* const project = dynamic_cast<ProjectDocument*>(document);
        if (project != nullptr && project != shown)
            projects.push_back(project);
    }
    for (ProjectDocument* const project : projects) {
        // Only a refusal stops the run; every other result counts as entered and the next project
        // follows.
        if (project->enterPendingTyping() != TypingEntry::Refused)
            continue;
        if (project != shown)
            project->showToTheUser();
        return false;
    }
    return true;
}

void checkItem(wxMenu* menu, int id, bool check)
{
    // An id that the menu does not hold is passed over, so callers need not know which items a
    // menu was built with. The menu itself must not be null.
    if (wxMenuItem* const item = menu->FindItem(id))
        item->Check(check);
}

void enableItem(wxMenu* menu, int id, bool enable)
{
    if (wxMenuItem* const item = menu->FindItem(id))
        item->Enable(enable);
}

} // namespace

// Shared by the whole class. The weak reference does not own the bar and turns null by itself when
// the toolkit destroys that window.
wxWeakRef<QuorvalStatusBar> MainQuorvalFrame::m_statusBar;

wxIMPLEMENT_CLASS(MainQuorvalFrame, wxDocMDIParentFrame);

// The close event meets closeProjects first, which the constructor binds; OnClose in this table
// gets it only when the handlers before it skip it.
wxBEGIN_EVENT_TABLE(MainQuorvalFrame, wxDocMDIParentFrame)
    EVT_MENU(MainQuorvalFrame::ID_HELP, MainQuorvalFrame::OnHelpQuorvalHelp)
    EVT_MENU(MainQuorvalFrame::ID_CHECK_UPDATES, MainQuorvalFrame::OnHelpCheckForUpdates)
    EVT_MENU(MainQuorvalFrame::ID_SEND_FEEDBACK, MainQuorvalFrame::OnHelpSendFeedback)
    EVT_MENU(MainQuorvalFrame::ID_AUTO_SAVES, MainQuorvalFrame::OnHelpAutoSaves)
    EVT_MENU(MainQuorvalFrame::ID_WEBSITE, MainQuorvalFrame::OnHelpQuorvalWebsite)
    EVT_MENU(wxID_ABOUT, MainQuorvalFrame::OnHelpAbout)
    EVT_MENU(MainQuorvalFrame::ID_IMPORT_MPX, MainQuorvalFrame::onToolsImportMpx)
    EVT_MENU(MainQuorvalFrame::ID_IMPORT_MSXML, MainQuorvalFrame::onToolsImportMsXml)
    EVT_MENU(MainQuorvalFrame::ID_IMPORT_CSV, MainQuorvalFrame::onToolsImportCsv)
    EVT_MENU(MainQuorvalFrame::ID_IMPORT_XER, MainQuorvalFrame::onToolsImportXer)
    EVT_MENU(MainQuorvalFrame::ID_FORCE_CRASH, MainQuorvalFrame::onDebugForceCrash)
    EVT_MENU(MainQuorvalFrame::ID_SHOW_LOG, MainQuorvalFrame::onDebugShowLog)
    EVT_SIZE(MainQuorvalFrame::OnSize)
    EVT_CLOSE(MainQuorvalFrame::OnClose)
    EVT_KEY_DOWN(MainQuorvalFrame::onKeyDown)
    EVT_LEAVE_WINDOW(MainQuorvalFrame::OnMouseLeaveWindow)
wxEND_EVENT_TABLE()

MainQuorvalFrame::MainQuorvalFrame(wxDocManager* manager, wxFrame* parent, wxString const& title,
                                   wxPoint const& pos, wxSize const& size, long style)
    : wxDocMDIParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "frame")
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Nothing erases this frame's background but the theme: the toolkit would otherwise set up an erasing
    // context for it at every redraw of a window inside it, only to find no handler.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    startSpellChecker();
    createMenus();
    // Without a view this gives the window the product's name as its title.
    syncInterface(nullptr);
    // Bound after the document frame's own closing, so that it runs first.
    Bind(wxEVT_CLOSE_WINDOW, &MainQuorvalFrame::closeProjects, this);
}

void MainQuorvalFrame::closeProjects(wxCloseEvent& event)
{
    // The projects close one by one, each asked about when it holds unsaved work, until one is cancelled.
    // Those closed before it took the window's title and tools with them: the window follows again the
    // project it shows.
    wxDocManager* const manager = GetDocumentManager();
    // Only a close that can be vetoed may stop for typing that a pane refuses. At this point no
    // project has been closed yet, so the veto leaves everything open.
    if (manager != nullptr && event.CanVeto() && !enterEveryProjectsTyping(*manager)) {
        event.Veto();
        return;
    }
    // The argument is the force flag: a close that cannot be vetoed goes on past a project that
    // would otherwise hold it up. After success, or without a manager, skipping the event lets the
    // frame's own closing follow.
    if (manager == nullptr || manager->Clear(!event.CanVeto())) {
        event.Skip();
        return;
    }
    event.Veto();
    // The active child may be missing or of another kind; then there is no view to bring back and
    // the veto alone stands.
    auto* const child = dynamic_cast<wxDocMDIChildFrame*>(GetActiveChild());
    if (wxView* const shown = child != nullptr ? child->GetView() : nullptr)
        shown->Activate(true);
}

MainQuorvalFrame::~MainQuorvalFrame()
{
    // The thread was given a pointer to this frame, so it must have ended before the members go.
    // The pointer is null when the thread could not be started, and then there is nothing to wait
    // for.
    if (m_spellCheckThread != nullptr) {
        m_spellCheckThread->Wait();
        delete m_spellCheckThread;
        m_spellCheckThread = nullptr;
    }
    // Done after the wait, when the thread can no longer touch the checker. Deleting null does
    // nothing, so a checker that never came into being needs no test.
    delete m_spellChecker.exchange(nullptr);
}

void MainQuorvalFrame::startSpellChecker()
{
    // The installation path is joined without a separator, so it must end in a slash; the user
    // data folder below gets one added.
    wxString const dictionaries = wxGetApp().m_installationPath + "Resources/dictionaries";
    m_spellCheckThread = new SpellCheckInitializeThread(this, dictionaries);
    // Set while the thread is not running yet, so that this write cannot collide with it.
    m_spellCheckThread->setPersonalDictionaryPath(QuorvalApp::userDataDir() + "/personal.dic");
    // Run is tried only when Create succeeded; a failure of either ends in the same clean-up.
    if (m_spellCheckThread->Create() != wxTHREAD_NO_ERROR || m_spellCheckThread->Run() != wxTHREAD_NO_ERROR) {
        LOG(ERROR) << "Could not initialize spellchecking interface";
        // A joinable thread that never ran is an ordinary object: it is deleted, not asked to stop.
        delete m_spellCheckThread;
        // The null pointer keeps the destructor from waiting, and the false flag keeps the
        // spelling tool and menu item, 1100, disabled. The program goes on without spell checking.
        m_spellCheckThread = nullptr;
        m_spellChecker.store(nullptr);
        m_spellCheckerReady.store(false);
    }
}

void MainQuorvalFrame::createMenus()
{
    m_fileMenu = new wxMenu;
    m_fileMenu->Append(wxID_NEW, _("&New...\tCtrl+N"), _("Create a new project."));
    m_fileMenu->Append(wxID_OPEN, _("&Open...\tCtrl+O"), _("Open an existing Quorval project."));
    m_fileMenu->AppendSeparator();
    m_recentMenu = new wxMenu;
    m_fileMenu->Append(ID_RECENT, _("&Recent Projects"), m_recentMenu, _("A list of projects you have recently worked on."));
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(wxID_EXIT, _("E&xit"), wxEmptyString);

    m_toolsMenu = new wxMenu;
    m_importMenu = new wxMenu;
    m_importMenu->Append(ID_IMPORT_XER, _("Primavera P6 &XER..."), wxEmptyString);
    m_importMenu->Append(ID_IMPORT_MSXML, _("Microsoft Pro&ject XML..."), wxEmptyString);
    m_importMenu->Append(ID_IMPORT_MPX, _("&MPX..."), wxEmptyString);
    m_importMenu->Append(ID_IMPORT_CSV, _("&CSV..."), wxEmptyString);
    m_toolsMenu->Append(ID_IMPORT, _("&Import"), m_importMenu, wxEmptyString);

    // A missing setting counts as off. The menu is then not made, and the menu bar below leaves it
    // out.
    if (wxGetApp().setting<bool>("developer.tools.enable").value_or(false)) {
        m_debugMenu = new wxMenu;
        m_debugMenu->Append(ID_SHOW_LOG, _("Show Log"), wxEmptyString);
        m_debugMenu->Append(ID_FORCE_CRASH, _("Force Crash"), wxEmptyString);
    }

    m_helpMenu = new wxMenu;
    m_helpMenu->Append(ID_HELP, _("&Quorval Help...\tF1"), _("Read the User Manual."));
    m_helpMenu->Append(ID_CHECK_UPDATES, _("&Check for Updates..."), _("Check the Quorval Website for updates."));
    m_helpMenu->Append(ID_SEND_FEEDBACK, _("Send &Feedback..."), wxEmptyString);
    m_helpMenu->Append(ID_AUTO_SAVES, _("Show Auto-&Saves..."), wxEmptyString);
    m_helpMenu->Append(ID_WEBSITE, _("Quorval &Website..."), wxEmptyString);
    m_helpMenu->Append(wxID_ABOUT, _("&About Quorval..."), wxEmptyString);

    m_menuBar = new wxMenuBar;
    m_menuBar->Append(m_fileMenu, _("&File"));
    m_menuBar->Append(m_toolsMenu, _("&Tools"));
    if (m_debugMenu != nullptr)
        m_menuBar->Append(m_debugMenu, _("&Debug"));
    m_menuBar->Append(m_helpMenu, _("&Help"));
    // From here the frame owns the bar, and the bar its menus; the member pointers are for access
    // only and must not be deleted.
    SetMenuBar(m_menuBar);
    // Hands the submenu to the manager's file history, which puts the recently used files in it.
    if (GetDocumentManager() != nullptr)
        GetDocumentManager()->FileHistoryUseMenu(m_recentMenu);
}

// The toolkit calls this from CreateStatusBar. The number of fields it asks for is ignored, and
// the frame, as the parent window, destroys the bar.
wxStatusBar* MainQuorvalFrame::OnCreateStatusBar(int, long style, wxWindowID id, wxString const& name)
{
    auto* const bar = new QuorvalStatusBar(this, id, style, name);
    m_statusBar = bar;
    return bar;
}

wxString MainQuorvalFrame::projectTitle(wxDocument const& document)
{
    // A saved project is named by its file, a new one by its title: until the first save the toolkit's file
    // name is only the made-up "unnamed1".
    wxString const file = document.GetFilename();
    wxString title = file.empty() || !document.GetDocumentSaved() ? document.GetUserReadableName()
                                                                  : wxFileName(file).GetFullName();
    auto const* const project = dynamic_cast<ProjectDocument const*>(&document);
    // A project is asked whether it holds unsaved work; other documents have only the toolkit's
    // modified flag. A changed, read-only "plan.x" reads "plan.x* Read-Only - Quorval".
    if (project != nullptr ? project->holdsUnsavedWork() : document.IsModified())
        title += "*";
    if (project != nullptr && project->isReadOnly())
        title += " Read-Only";
    return title + " - Quorval";
}

void MainQuorvalFrame::showTitle(ProjectView* view)
{
    wxDocument const* const document = view != nullptr ? view->GetDocument() : nullptr;
    wxString const title = document != nullptr ? projectTitle(*document) : wxGetApp().getProductName();
    // Set only when the text differs, so that a sync that changes nothing leaves the window alone.
    if (GetTitle() != title)
        SetTitle(title);
}

// Call it on the GUI thread whenever the shown project or its state changes: it stores no state of
// the project but reads it afresh and sets every item from it.
void MainQuorvalFrame::syncInterface(ProjectView* view)
{
    showTitle(view);
    if (view == nullptr) {
        // The bar remembered from the last view that was synced; null when there is none left to
        // update.
        wxToolBar* const toolBar = m_toolBar.get();
        if (toolBar == nullptr)
            return;
        for (PaneTool const& tool : kPaneTools) {
            toolBar->ToggleTool(tool.id, false);
            toolBar->EnableTool(tool.id, false);
        }
        for (int id : kProjectTools)
            toolBar->EnableTool(id, false);
        toolBar->EnableTool(1100, false);
        toolBar->EnableTool(1101, false);
        // Without a project the mode tools rest on 1150, the same one that network editing presses
        // below.
        toolBar->ToggleTool(1150, true);
        for (int id : kModeTools)
            toolBar->EnableTool(id, false);
        return;
    }
    auto* const document = view->projectDocument();
    // May be null, so the uses below test it first.
    auto const layout = document != nullptr ? document->PM()->getActiveLayout() : nullptr;
    // Remembered for the later call with a null view, which has no other way to reach the bar.
    m_toolBar = view->m_toolBar;
    if (wxToolBar* const toolBar = m_toolBar.get()) {
        for (PaneTool const& tool : kPaneTools) {
            toolBar->EnableTool(tool.id, true);
            // The empty name marks the resource graph, a window of its own rather than a docked
            // pane. It may not have been made yet, which counts as not shown.
            bool const shown = *tool.pane == '\0'
                                   ? view->m_resourceWindow != nullptr && view->m_resourceWindow->IsShown()
                                   : view->isDockPaneShown(tool.pane);
            toolBar->ToggleTool(tool.id, shown);
        }
        for (int id : kProjectTools)
            toolBar->EnableTool(id, true);
        // The flag is atomic because the spelling engine loads on another thread. Reading true
        // with acquire also makes visible what was written before the releasing store that set it.
        toolBar->EnableTool(1100, m_spellCheckerReady.load(std::memory_order_acquire));
        // Disabled while the check is running, so that it cannot be pressed again in the meantime.
        toolBar->EnableTool(1101, !view->m_cpmCheckerRunning);
        // Network editing wins and gives 1150. Otherwise the drawing kinds 0 to 3 give 1150 to
        // 1153, so kind 2 presses 1152; any other kind gives 0, and the tools stay as they are.
        int const modeTool = view->m_networkEditMode ? 1150
                             : view->m_drawingKind >= 0 && view->m_drawingKind <= 3
                                 ? 1150 + view->m_drawingKind
                                 : 0;
        if (modeTool != 0)
            toolBar->ToggleTool(modeTool, true);
        // Without a layout this is false too, and the mode tools are disabled.
        bool const network = layout && layout->currentView == NETWORK_VIEW;
        for (int id : kModeTools)
            toolBar->EnableTool(id, network);
    }
    if (view->m_viewMenu != nullptr && layout) {
        wxMenu* const menu = view->m_viewMenu;
        checkItem(menu, 1067, layout->currentView == BAR_CHART_VIEW);
        checkItem(menu, 1068, layout->currentView == NETWORK_VIEW);
        // While relationships are hidden, the two items that refine them are disabled and lose
        // their check marks. The layout keeps its own settings, so the marks return when
        // relationships are shown again.
        bool const relationships = layout->showRelationships;
        checkItem(menu, 1078, relationships);
        enableItem(menu, 1079, relationships);
        checkItem(menu, 1079, relationships && layout->showNonDrivingRelationships);
        // 1080 also needs retained logic in the scheduling options to be enabled. Its check mark
        // does not depend on that, so under another logic it can be checked and greyed at once.
        bool const retained = layout->schedulingOptions().outOfSequenceLogic == OutOfSequenceLogic::RetainedLogic;
        enableItem(menu, 1080, relationships && retained);
        checkItem(menu, 1080, relationships && layout->showRetainedLogicRelationships);
        checkItem(menu, 1081, layout->workRemaining());
        checkItem(menu, 1082, layout->showOnlyCritical());
        // The pane items ask the view the same question as the tools above, so that menu and tool
        // bar agree.
        checkItem(menu, 1073, view->isDockPaneShown("ae"));
        checkItem(menu, 1084, view->isDockPaneShown("acs"));
        checkItem(menu, 1069, view->isDockPaneShown("pred"));
        checkItem(menu, 1070, view->isDockPaneShown("succ"));
        checkItem(menu, 1071, view->isDockPaneShown("resources"));
        checkItem(menu, 1074, view->isDockPaneShown("tasknotes"));
        checkItem(menu, 1075, view->isDockPaneShown("userdefined"));
    }
    // This mark follows a flag of the whole application, not of a layout, and so is set even when
    // the view has no layout.
    if (view->m_debugMenu != nullptr)
        checkItem(view->m_debugMenu, 1157, wxGetApp().m_autoSaveEnabled);
    // A project opened while the spelling engine was still loading gets the item enabled here.
    if (view->m_toolsMenu != nullptr)
        enableItem(view->m_toolsMenu, 1100, m_spellCheckerReady.load(std::memory_order_acquire));
}

// Brings the spelling item and tool of every open project in line with the flag, where
// syncInterface reaches only the view it is given. It changes menus and tool bars, so it must run
// on the GUI thread.
void MainQuorvalFrame::spellCheckerLoaded()
{
    bool const ready = m_spellCheckerReady.load(std::memory_order_acquire);
    wxDocManager* const manager = wxGetApp().m_docManager;
    if (manager == nullptr)
        return;
    for (wxDocument* const document : manager->GetDocumentsVector()) {
        for (wxView* const view : document->GetViewsVector()) {
            // Views of other kinds have no spelling item here and are passed over.
            auto* const project = dynamic_cast<ProjectView*>(view);
            if (project == nullptr)
                continue;
            if (project->m_toolsMenu != nullptr)
                enableItem(project->m_toolsMenu, 1100, ready);
            if (project->m_toolBar != nullptr)
                project->m_toolBar->EnableTool(1100, ready);
        }
    }
}

wxString MainQuorvalFrame::updateCheckAddress(wxString const& version)
{
    // wxURI escapes characters that an address cannot hold: a space in the version becomes %20.
    wxURI const uri(website() + "downloads/updatecheck.php?version=" + version);
    return uri.BuildURI();
}

void MainQuorvalFrame::OnHelpQuorvalHelp(wxCommandEvent&)
{
    wxHtmlHelpController* const help = wxGetApp().m_helpController;
    // Without a help controller the command does nothing.
    if (help == nullptr)
        return;
    // Comes before GetFrame because opening the contents is what creates the viewer's window.
    help->DisplayContents();
    // The viewer opens where it was last, or where the toolkit puts it: both can lie off the display.
    if (wxFrame* const frame = help->GetFrame())
        keepOnDisplay(frame, this);
}

void MainQuorvalFrame::OnHelpCheckForUpdates(wxCommandEvent&)
{
    showPageOrSayWhere(updateCheckAddress(wxGetApp().getVersionString()), _("Check for Updates"), this);
}

void MainQuorvalFrame::OnHelpSendFeedback(wxCommandEvent&)
{
    // The two log lines enclose the whole feedback step, so a log that ends between them shows
    // where the program was.
    LOG(INFO) << "Entering Help > Send Feedback";
    sendFeedback(this, GetDocumentManager(), wxGetApp().reportContext());
    LOG(INFO) << "Leaving Help > Send Feedback";
}

void MainQuorvalFrame::OnHelpAutoSaves(wxCommandEvent&)
{
    // The folder the auto-saver and the crash handling write to.
    wxString const folder =
        wxString::FromUTF8(wxGetApp().setting<std::string>("autosave.path").value_or(std::string()));
    // No folder is set, so there is nothing to show.
    if (folder.empty())
        return;
    // Made first, so that the folder can be opened even when nothing has been auto-saved yet.
    makeFolders(folder);
    // Without a file manager the desktop shows nothing: the user is told where the copies are instead.
    showFolderOrSayWhere(folder, _("The auto-saved copies are in\n\n%s"), _("Show Auto-Saves"), this);
}

void MainQuorvalFrame::OnHelpQuorvalWebsite(wxCommandEvent&)
{
    showPageOrSayWhere(website(), _("Quorval Website"), this);
}

void MainQuorvalFrame::OnHelpAbout(wxCommandEvent&)
{
    // Lives on the stack: ShowModal returns only when the dialog is closed, and it is destroyed
    // right after.
    AboutQuorval dialog(this, 10000, _("About Quorval"), wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.ShowModal();
}

// An import runs as the making of a new document: wxDOC_NEW has the toolkit start one instead of
// opening the path as a file. The four commands below differ only in the ImportFile value they
// hand over.
void MainQuorvalFrame::importAs(wxString const& pseudoPath)
{
    if (GetDocumentManager() != nullptr)
        GetDocumentManager()->CreateDocument(pseudoPath, wxDOC_NEW);
}

void MainQuorvalFrame::onToolsImportMpx(wxCommandEvent&)
{
    importAs(ImportFile.mpx);
}

void MainQuorvalFrame::onToolsImportMsXml(wxCommandEvent&)
{
    importAs(ImportFile.msxml);
}

void MainQuorvalFrame::onToolsImportCsv(wxCommandEvent&)
{
    importAs(ImportFile.csv);
}

void MainQuorvalFrame::onToolsImportXer(wxCommandEvent&)
{
    importAs(ImportFile.xer);
}

void MainQuorvalFrame::onDebugForceCrash(wxCommandEvent&)
{
    // forceCrashNow does not return; the fault goes through the same crash handling as a real one,
    // so the question comes first.
    if (wxMessageBox(_("You sure you want to do this?"), _("Force Crash"), wxYES_NO) != wxNO)
        forceCrashNow();
}

void MainQuorvalFrame::onDebugShowLog(wxCommandEvent&)
{
    // Log lines may still sit in memory; without the flush the opened file could lack the newest
    // ones.
    google::FlushLogFiles(google::GLOG_INFO);
    // The logging library keeps a link to the newest INFO file under the program's name.
    for (std::string const& folder : google::GetLoggingDirectories()) {
        // For a program file named "quorval" this looks for "quorval.INFO" in each logging folder.
        // The first one found is opened; when none exists the command ends silently.
        wxString const link = wxString(folder) + "/" + wxFileName(wxGetApp().m_applicationPathname).GetFullName() + ".INFO";
        if (wxFileName::FileExists(link)) {
            wxLaunchDefaultApplication(link);
            return;
        }
    }
}

void MainQuorvalFrame::OnSize(wxSizeEvent& event)
{
    // Passed on, because the frame's own size handling lays out the windows inside it and would
    // not run otherwise.
    event.Skip();
}

void MainQuorvalFrame::OnClose(wxCloseEvent& event)
{
    // By now the projects have agreed to close. The dashboard is put away first, and the skipped
    // event lets the toolkit finish closing the frame.
    wxGetApp().showDashboard(false);
    event.Skip();
    LOG(INFO) << "Main frame closed";
}

void MainQuorvalFrame::onKeyDown(wxKeyEvent& event)
{
    // Escape abandons a mouse gesture of the current project's view.
    if (event.GetKeyCode() == WXK_ESCAPE && wxGetApp().m_docManager != nullptr) {
        // The cast gives null both when there is no current view and when it is of another kind,
        // and Escape then has no effect here.
        if (auto* const view = dynamic_cast<ProjectView*>(wxGetApp().m_docManager->GetCurrentView()))
            view->abortMouseAction(false, "abort mouse action due to escape key down");
    }
    // Every key is passed on, Escape included, so that the focused control still gets it.
    event.Skip();
}

void MainQuorvalFrame::OnMouseLeaveWindow(wxMouseEvent& event)
{
    // Puts the standard cursor back, so that a shape set on this window does not stay behind once
    // the pointer has left.
    SetCursor(*wxSTANDARD_CURSOR);
    event.Skip();
}
