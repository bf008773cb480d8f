#pragma once

// The application's parent frame: the menu bar seen while no project is open, the handlers that both menu
// bars share, and the keeper of the project tool bar's and the view menus' states. It owns the spelling
// engine that a thread loads at start-up.

#include <atomic>
#include <memory>

#include <wx/docmdi.h>
#include <wx/weakref.h>

class ProjectView;
class QuorvalStatusBar;
class SpellCheckEngine;
class SpellCheckInitializeThread;
class wxMenu;
class wxMenuBar;
class wxToolBar;
class wxTopLevelWindow;

class MainQuorvalFrame : public wxDocMDIParentFrame {
    wxDECLARE_CLASS(MainQuorvalFrame);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_RECENT = 1001,
        ID_IMPORT = 1006,
        ID_IMPORT_MPX = 1009,
        ID_IMPORT_MSXML = 1010,
        ID_IMPORT_CSV = 1011,
        ID_IMPORT_XER = 1012,
        ID_FORCE_CRASH = 1013,
        ID_SHOW_LOG = 1014,
        ID_HELP = 1160,
        ID_CHECK_UPDATES = 1161,
        ID_SEND_FEEDBACK = 1162,
        ID_AUTO_SAVES = 1163,
        ID_WEBSITE = 1164,
    };

    MainQuorvalFrame(wxDocManager* manager, wxFrame* parent, wxString const& title, wxPoint const& pos,
                     wxSize const& size, long style);
    ~MainQuorvalFrame() override;

    void createMenus();
    void syncInterface(ProjectView* view);
    // On the GUI thread once the spelling engine's loader has finished: every open project's Spell Checker
    // item and tool follow whether the engine is ready, without waiting for the next activation.
    void spellCheckerLoaded();
    // The window title: "<file name> - Quorval" for the project the user works in (its title while it has no
    // file), with the modified and read-only marks; the product name while none is open.
    void showTitle(ProjectView* view);
    static wxString projectTitle(wxDocument const& document);
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, wxString const& name) override;

    void OnHelpQuorvalHelp(wxCommandEvent& event);
    void OnHelpCheckForUpdates(wxCommandEvent& event);
    void OnHelpSendFeedback(wxCommandEvent& event);
    void OnHelpAutoSaves(wxCommandEvent& event);
    void OnHelpQuorvalWebsite(wxCommandEvent& event);
    void OnHelpAbout(wxCommandEvent& event);
    void onToolsImportMpx(wxCommandEvent& event);
    void onToolsImportMsXml(wxCommandEvent& event);
    void onToolsImportCsv(wxCommandEvent& event);
    void onToolsImportXer(wxCommandEvent& event);
    void onDebugForceCrash(wxCommandEvent& event);
    void onDebugShowLog(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void OnMouseLeaveWindow(wxMouseEvent& event);

    // The address Help > Check for Updates opens.
    static wxString updateCheckAddress(wxString const& version);

    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_recentMenu = nullptr;
    wxMenu* m_helpMenu = nullptr;
    wxMenu* m_toolsMenu = nullptr;
    wxMenu* m_importMenu = nullptr;
    wxMenu* m_debugMenu = nullptr;
    // The tool bar of the project view synchronised last; it belongs to that view's frame, and the weak
    // reference forgets it when the frame goes.
    wxWeakRef<wxToolBar> m_toolBar;
    // Written by the loader thread: the engine first, then the ready flag (release); read with acquire.
    std::atomic<SpellCheckEngine*> m_spellChecker{nullptr};
    std::atomic<bool> m_spellCheckerReady{false};
    SpellCheckInitializeThread* m_spellCheckThread = nullptr;

    // The status bar of the project view activated last; forgotten when its frame goes.
    static wxWeakRef<QuorvalStatusBar> m_statusBar;

private:
    void closeProjects(wxCloseEvent& event);
    void startSpellChecker();
    void importAs(wxString const& pseudoPath);
};
