#pragma once

// What the open project and its view ask of the application around them: its main window, the dashboard,
// the tool bar and menus kept in step with a view, the status bar of the view activated last, the
// settings, and the decorations of a project frame. The application object implements it and installs
// itself at start-up; tests install their own. Without one (a program that only reads and writes
// projects), the document works without asking anything.

#include <string>

#include <boost/optional.hpp>
#include <wx/string.h>
#include <wx/window.h>

class ProjectStatusBar;
class wxDocManager;
class wxDocument;
class wxFrame;
class wxStatusBar;
class wxSpellCheckEngineInterface;
class wxToolBar;
class wxView;

class ApplicationShell {
public:
    virtual ~ApplicationShell() = default;

    // Parent of the document's dialogs (New Project, import file choice).
    virtual wxWindow* mainWindow() = 0;
    virtual wxDocManager* documentManager() = 0;
    virtual void showDashboard(bool show) = 0;
    // Brings the project tool bar and the view's menus in step with the view; null resets them.
    virtual void syncInterface(wxView* view) = 0;
    // The view's document changed its name or its modified state: the window title follows when the view
    // is the one the user works in. A shell without a window of its own has nothing to name.
    virtual void documentTitleChanged(wxView* /*view*/) {}

    // The status bar of the project view activated last.
    virtual ProjectStatusBar* currentStatusBar() = 0;
    virtual void setCurrentStatusBar(ProjectStatusBar* statusBar) = 0;

    // Settings by dotted key: the user's value, else the built-in default, else none (logged).
    virtual boost::optional<std::string> settingText(std::string const& key) const = 0;
    virtual boost::optional<unsigned int> settingNumber(std::string const& key) const = 0;
    virtual boost::optional<bool> settingFlag(std::string const& key) const = 0;
    // The auto-save switch of the debug menu.
    virtual bool autoSaveEnabled() const = 0;
    virtual void setAutoSaveEnabled(bool enabled) = 0;
    // The debug menu's commands that belong to the application: a deliberate crash (after asking) and the
    // log file in the desktop's viewer.
    virtual void forceCrash() = 0;
    virtual void showLog() = 0;
    // Whether the spelling engine has finished loading, so that a project's menus can offer the spell check.
    virtual bool spellCheckerReady() const = 0;
    // The loaded spelling engine, for the spell check and the personal dictionary; null until
    // spellCheckerReady(), and in a shell that has none.
    virtual wxSpellCheckEngineInterface* spellCheckEngine() { return nullptr; }
    // The folder where the user keeps schedules, where a project without a file is first saved; empty when
    // the shell has none.
    virtual wxString schedulesFolder() const { return wxString(); }
    // The help book at one of its numbered sections; a shell without the help book has nothing to show.
    virtual void displayHelpSection(int section) { (void)section; }
    // The user let the document's unsaved changes go: the copies the shell kept of them go too. A shell
    // that keeps no copies has nothing to remove.
    virtual void unsavedChangesDiscarded(wxDocument& document) { (void)document; }
    // The document closes: the copies the shell kept of work that is now in its file, or let go, go too.
    virtual void documentClosed(wxDocument& document) { (void)document; }
    // The document's work was written to its file: the copies the shell kept that the file outdates go.
    virtual void documentSaved(wxDocument& document) { (void)document; }

    // A project view's frame and its decorations.
    virtual wxFrame* createChildFrame(wxDocument* document, wxView* view) = 0;
    virtual wxToolBar* createProjectToolbar(wxFrame* frame) = 0;
    virtual wxStatusBar* createProjectStatusBar(wxWindow* parent, wxWindowID id, long style,
                                                wxString const& name) = 0;
};

// The installed shell; null when there is none.
ApplicationShell* applicationShell();
void setApplicationShell(ApplicationShell* shell);
