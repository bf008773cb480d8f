#pragma once

// The view of one project document: its child frame with the project tool bar and status bar. The chart,
// the table and the docked panes join it as they are built; until then the frame holds only these.

#include <wx/docview.h>
#include <wx/weakref.h>

#include "document/documentview.h"

class CustomMDIChildFrame;
class ProjectDocument;
class wxMenu;
class wxToolBar;

class ProjectView : public wxView, public DocumentView {
    wxDECLARE_DYNAMIC_CLASS(ProjectView);

public:
    ProjectView() = default;
    ~ProjectView() override;

    bool OnCreate(wxDocument* document, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnChangeFilename() override;

    ProjectDocument* projectDocument() const;
    // Whether the docked pane of that name exists and is shown; no pane exists yet.
    bool isDockPaneShown(wxString const& name) const;

    // DocumentView
    bool isCPMCheckingMode() const override { return m_cpmCheckingMode; }
    ProjectStatusBar* getStatusBar() const override;

    CustomMDIChildFrame* m_frame = nullptr;
    wxToolBar* m_toolBar = nullptr;
    // The menus that the main frame keeps in step; the view's menu bar arrives with its menus.
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_debugMenu = nullptr;
    // The resource utilisation window, when the view has one.
    wxWindow* m_resourceWindow = nullptr;
    bool m_networkEditMode = true;
    int m_drawingKind = 0;
    bool m_cpmCheckerRunning = false;
    bool m_cpmCheckingMode = false;

private:
    // Destroyed with the frame; the weak reference notices.
    wxWeakRef<wxStatusBar> m_statusBar;
};
