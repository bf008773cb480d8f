#pragma once

// A real project view under the display: a parent frame for the tabbed child frames, a shell that makes
// the view's frame, tool bar and recording status bar, the document manager with the project template, and
// message boxes and model messages recorded instead of shown.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>

#include "document/messagebox.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "model/notifier.h"
#include "tests/support/recordingstatusbar.h"

class ProjectDocument;
class ProjectManager;
class ProjectView;

// The frame's status bar: a toolkit window that records what it is given.
class RecordingWindowStatusBar : public wxStatusBar, public RecordingStatusBar {
public:
    RecordingWindowStatusBar(wxWindow* parent, wxWindowID id, long style, wxString const& name)
        : wxStatusBar(parent, id, style, name)
    {
        SetFieldsCount(5);
    }
};

class ViewShell : public ApplicationShell {
public:
    wxWindow* mainWindow() override { return parent; }
    wxDocManager* documentManager() override { return manager; }
    void showDashboard(bool) override {}
    void syncInterface(wxView*) override { ++synced; }
    ProjectStatusBar* currentStatusBar() override { return statusBar; }
    void setCurrentStatusBar(ProjectStatusBar* bar) override { statusBar = bar; }
    boost::optional<std::string> settingText(std::string const&) const override { return boost::none; }
    boost::optional<unsigned int> settingNumber(std::string const&) const override { return boost::none; }
    boost::optional<bool> settingFlag(std::string const& key) const override
    {
        if (key == "developer.tools.enable")
            return developerTools;
        return boost::none;
    }
    bool autoSaveEnabled() const override { return autoSave; }
    void setAutoSaveEnabled(bool enabled) override { autoSave = enabled; }
    void forceCrash() override { ++crashes; }
    void showLog() override { ++logsShown; }
    bool spellCheckerReady() const override { return spelling; }
    wxSpellCheckEngineInterface* spellCheckEngine() override { return engine; }
    wxFrame* createChildFrame(wxDocument* document, wxView* view) override;
    wxToolBar* createProjectToolbar(wxFrame* frame) override;
    wxStatusBar* createProjectStatusBar(wxWindow* parent, wxWindowID id, long style,
                                        wxString const& name) override
    {
        return new RecordingWindowStatusBar(parent, id, style, name);
    }

    wxDocMDIParentFrame* parent = nullptr;
    wxDocManager* manager = nullptr;
    ProjectStatusBar* statusBar = nullptr;
    boost::optional<bool> developerTools;
    bool autoSave = true;
    bool spelling = false;
    wxSpellCheckEngineInterface* engine = nullptr;
    int synced = 0;
    int crashes = 0;
    int logsShown = 0;
};

class RecordingNotifier : public ModelNotifier {
public:
    void showMessage(wxString const& caption, wxString const& text) override
    {
        captions.push_back(caption);
        if (onMessage)
            onMessage();
        (void)text;
    }
    std::vector<wxString> captions;
    std::function<void()> onMessage;
};

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the project to a file of its own and opens it as the command line does.
    ProjectDocument* open(ProjectManager& project, std::string const& name = "Plan.qvx");
    ProjectDocument* openFile(std::string const& path);
    std::string path(std::string const& name) const { return m_folder + "/" + name; }
    // Lets pending events and idle handlers run (layouts, deferred deletions).
    void settle();

    std::string m_folder;
    ViewShell m_shell;
    wxDocManager* m_manager = nullptr;
    wxDocMDIParentFrame* m_parent = nullptr;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_captions;
    std::shared_ptr<RecordingNotifier> m_notifier;

private:
    MessageBoxHandler m_previousHandler;
    std::shared_ptr<ModelNotifier> m_previousNotifier;
};

// A project of n unrelated activities A1000, A1010, ... with one storepoint.
void fill_project(ProjectManager& project, int activities);
