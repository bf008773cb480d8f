#pragma once

// What a project window asks of the application, answered for the benchmarks that open real project windows:
// no settings, no auto-save, no spelling engine, and child frames of a fixed size in the given parent.

#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/filesystem/operations.hpp>
#include <boost/optional.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "bench/guitoolkit.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/shell.h"
#include "view/customchildframe.h"
#include "view/menupictures.h"
#include "view/projectview.h"

class BenchShell : public ApplicationShell {
public:
    wxWindow* mainWindow() override { return parent; }
    wxDocManager* documentManager() override { return manager; }
    void showDashboard(bool) override {}
    void syncInterface(wxView*) override {}
    ProjectStatusBar* currentStatusBar() override { return nullptr; }
    void setCurrentStatusBar(ProjectStatusBar*) override {}
    boost::optional<std::string> settingText(std::string const&) const override { return boost::none; }
    boost::optional<unsigned int> settingNumber(std::string const&) const override { return boost::none; }
    boost::optional<bool> settingFlag(std::string const&) const override { return boost::none; }
    bool autoSaveEnabled() const override { return false; }
    void setAutoSaveEnabled(bool) override {}
    void forceCrash() override {}
    void showLog() override {}
    bool spellCheckerReady() const override { return false; }
    wxFrame* createChildFrame(wxDocument* document, wxView* view) override
    {
        return new CustomMDIChildFrame(dynamic_cast<ProjectDocument*>(document),
                                       dynamic_cast<ProjectView*>(view), parent, wxID_ANY, "Plan",
                                       wxDefaultPosition, wxSize(1900, 1100), wxDEFAULT_FRAME_STYLE, "frame");
    }
    wxToolBar* createProjectToolbar(wxFrame* frame) override { return frame->CreateToolBar(); }
    wxStatusBar* createProjectStatusBar(wxWindow* owner, wxWindowID id, long style,
                                        wxString const& name) override
    {
        return new wxStatusBar(owner, id, style, name);
    }

    wxDocMDIParentFrame* parent = nullptr;
    wxDocManager* manager = nullptr;
};

namespace benchproject {

// What every benchmark program's main starts before its own set-up and stops after it: log lines from errors
// up on stderr, the toolkit's GUI and the benchmark library's flags. The library is shut down when the run
// object goes, after everything made after it.
class BenchRun {
public:
    BenchRun(int& argc, char** argv) : m_toolkit(argc, argv)
    {
        m_ok = m_toolkit.ok() && startBenchmarks(argc, argv, google::GLOG_ERROR);
    }
    ~BenchRun() { benchmark::Shutdown(); }
    BenchRun(BenchRun const&) = delete;
    BenchRun& operator=(BenchRun const&) = delete;

    // False, after saying why on stderr, when there is no display or a flag is not known.
    bool ok() const { return m_ok; }

private:
    GuiToolkit m_toolkit;
    bool m_ok = false;
};

// A folder of its own under /tmp for the files a benchmark program writes, removed with them at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string const& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) != nullptr)
            m_path = name.data();
    }
    ~ScratchFolder()
    {
        if (m_path.empty())
            return;
        boost::system::error_code error;
        boost::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(ScratchFolder const&) = delete;
    ScratchFolder& operator=(ScratchFolder const&) = delete;

    bool ok() const { return !m_path.empty(); }
    std::string const& path() const { return m_path; }

private:
    std::string m_path;
};

// Lets the toolkit deliver what the last steps queued (window closes, deferred deletes, idle work).
inline void settleEvents()
{
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// The document manager with the project template and the shown parent frame that a benchmark program opens
// its project windows in, the shell (a BenchShell or another with its `parent` and `manager`) answering for
// them, and message boxes answered No. When it goes, every document still open is closed, then the frame.
template <class Shell> class ProjectWindows {
public:
    explicit ProjectWindows(Shell& shell) : m_shell(shell)
    {
        preload_blank_menu_pictures();
        setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
        manager = new wxDocManager(0, true);
        new wxDocTemplate(manager, "Quorval Project (XML)", "*.qvx", "", "qvx", "Quorval Project Doc",
                          "Quorval Project View", CLASSINFO(ProjectDocument), CLASSINFO(ProjectView));
        shell.manager = manager;
        shell.parent = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Quorval", wxDefaultPosition,
                                               wxSize(1920, 1200));
        // As the application's main frame: nothing erases its background but the theme.
        shell.parent->SetBackgroundStyle(wxBG_STYLE_SYSTEM);
        shell.parent->Show();
        setApplicationShell(&shell);
    }
    ~ProjectWindows()
    {
        for (wxDocument* document : manager->GetDocumentsVector())
            manager->CloseDocument(document, true);
        settleEvents();
        m_shell.parent->Destroy();
        settleEvents();
        setApplicationShell(nullptr);
        delete manager;
    }
    ProjectWindows(ProjectWindows const&) = delete;
    ProjectWindows& operator=(ProjectWindows const&) = delete;

    wxDocManager* manager = nullptr;

private:
    Shell& m_shell;
};

} // namespace benchproject
