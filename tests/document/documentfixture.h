#pragma once

// A document manager with the project template, a view that records its updates, a shell that records
// what the document asks of the application, and message boxes answered from a queue: enough to open,
// save and close real project files under the display without a modal box blocking the test.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/msgdlg.h>

#include "document/documentview.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "document/updatehints.h"
#include "tests/support/recordingstatusbar.h"

// The view of the tests: no window, its updates recorded.
class RecordingView : public wxView, public DocumentView {
    wxDECLARE_DYNAMIC_CLASS(RecordingView);

public:
    bool OnCreate(wxDocument*, long) override { return true; }
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override
    {
        if (auto const* hints = dynamic_cast<ProjectViewUpdateHints const*>(hint))
            updates.emplace_back(hints->m_flags, hints->m_reason);
    }
    bool isCPMCheckingMode() const override { return cpmChecking; }
    ProjectStatusBar* getStatusBar() const override { return statusBar; }
    TypingEntry commitPendingTyping(TypingRefusals how) override
    {
        typingAsked.push_back(how);
        if (typingAskedAfter != nullptr)
            typingAskedAfter->push_back(how);
        return typing;
    }

    std::vector<std::pair<unsigned, wxString>> updates;
    // What the panes' typing answers, and how each walk asked for it.
    TypingEntry typing = TypingEntry::NothingPending;
    std::vector<TypingRefusals> typingAsked;
    // The same record kept outside the view, for a close that deletes it.
    std::vector<TypingRefusals>* typingAskedAfter = nullptr;
    bool cpmChecking = false;
    ProjectStatusBar* statusBar = nullptr;
};

class FakeShell : public ApplicationShell {
public:
    wxWindow* mainWindow() override { return nullptr; }
    wxDocManager* documentManager() override { return manager; }
    void showDashboard(bool show) override { dashboard.push_back(show); }
    void syncInterface(wxView* view) override { synced.push_back(view); }
    ProjectStatusBar* currentStatusBar() override { return statusBar; }
    void setCurrentStatusBar(ProjectStatusBar* bar) override { statusBar = bar; }
    boost::optional<std::string> settingText(std::string const& key) const override
    {
        if (key == "autosave.path")
            return autosavePath;
        return boost::none;
    }
    boost::optional<unsigned int> settingNumber(std::string const& key) const override
    {
        if (key == "autosave.maximum")
            return maximum;
        return boost::none;
    }
    boost::optional<bool> settingFlag(std::string const&) const override { return boost::none; }
    bool autoSaveEnabled() const override { return autoSave; }
    void setAutoSaveEnabled(bool enabled) override { autoSave = enabled; }
    void forceCrash() override {}
    void showLog() override {}
    bool spellCheckerReady() const override { return false; }
    wxFrame* createChildFrame(wxDocument*, wxView*) override { return nullptr; }
    wxToolBar* createProjectToolbar(wxFrame*) override { return nullptr; }
    wxStatusBar* createProjectStatusBar(wxWindow*, wxWindowID, long, wxString const&) override { return nullptr; }

    wxDocManager* manager = nullptr;
    std::vector<bool> dashboard;
    std::vector<wxView*> synced;
    ProjectStatusBar* statusBar = nullptr;
    std::string autosavePath;
    unsigned maximum = 6;
    bool autoSave = true;
};

struct ShownMessage {
    wxString message;
    wxString caption;
};

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A project file with one storepoint and `activities` activities, written by path.
    std::string writeProject(std::string const& name, int activities = 3, bool compressed = false);
    std::string path(std::string const& name) const { return m_folder + "/" + name; }
    bool exists(std::string const& name) const;
    std::string readFile(std::string const& name) const;
    void writeFile(std::string const& name, std::string const& text) const;

    // Opens through the document manager as the command line does.
    ProjectDocument* open(std::string const& file);
    void close(ProjectDocument* document);
    RecordingView* viewOf(ProjectDocument* document) const;

    // Message boxes answer from this queue (wxOK when it is empty) and are recorded.
    std::deque<int> m_answers;
    std::vector<ShownMessage> m_messages;
    bool shown(wxString const& caption) const;

    std::string m_folder;
    FakeShell m_shell;
    wxDocManager* m_manager = nullptr;

private:
    MessageBoxHandler m_previousHandler;
};
