#pragma once

// The child frame of a project view, a tab of the application's main frame. The toolkit's tabbed child
// frames have no tool bar or status bar of their own, so this frame lays them out itself: the tool bar on
// top, the managed window (where the view's windows and docked panes live) in the middle, the project
// status bar at the bottom.

#include <wx/docmdi.h>

class ProjectDocument;
class ProjectView;
class wxBoxSizer;

class CustomMDIChildFrame : public wxDocMDIChildFrame {
public:
    CustomMDIChildFrame(ProjectDocument* document, ProjectView* view, wxMDIParentFrame* parent, wxWindowID id,
                        wxString const& title, wxPoint const& pos, wxSize const& size, long style,
                        wxString const& name);

    wxWindow* getManagedWindow() const { return m_managedWindow; }

    wxStatusBar* CreateStatusBar(int number = 1, long style = wxSTB_DEFAULT_STYLE, wxWindowID id = 0,
                                 wxString const& name = wxStatusLineNameStr) override;
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, wxString const& name) override;
    wxStatusBar* GetStatusBar() const override { return m_statusBar; }
    void SetStatusText(wxString const& text, int number = 0) override;
    void SetStatusWidths(int count, int const widths[]) override;

    wxToolBar* CreateToolBar(long style = -1, wxWindowID id = wxID_ANY,
                             wxString const& name = wxToolBarNameStr) override;
    void SetToolBar(wxToolBar* toolBar) override;
    wxToolBar* GetToolBar() const override { return m_toolBar; }

    void onKeyDown(wxKeyEvent& event);

private:
    wxBoxSizer* m_sizer = nullptr;
    wxWindow* m_managedWindow = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxToolBar* m_toolBar = nullptr;
};
