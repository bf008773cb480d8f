#pragma once

// What a project window asks of the application, answered for the benchmarks that open real project windows:
// no settings, no auto-save, no spelling engine, and child frames of a fixed size in the given parent.

#include <string>

#include <boost/optional.hpp>
#include <wx/docmdi.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "document/projectdocument.h"
#include "document/shell.h"
#include "view/customchildframe.h"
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
        return new CustomMDIChildFrame(dynamic_cast<ProjectDocument*>(document), dynamic_cast<ProjectView*>(view),
                                       parent, wxID_ANY, "Plan", wxDefaultPosition, wxSize(1900, 1100),
                                       wxDEFAULT_FRAME_STYLE, "frame");
    }
    wxToolBar* createProjectToolbar(wxFrame* frame) override { return frame->CreateToolBar(); }
    wxStatusBar* createProjectStatusBar(wxWindow* owner, wxWindowID id, long style, wxString const& name) override
    {
        return new wxStatusBar(owner, id, style, name);
    }

    wxDocMDIParentFrame* parent = nullptr;
    wxDocManager* manager = nullptr;
};
