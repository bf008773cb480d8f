#pragma once

// The child frame of a project view, a tab of the application's main frame. The toolkit's tabbed child
// frames have no tool bar or status bar of their own, so this frame lays them out itself: the tool bar on
// top, the managed window (where the view's windows and docked panes live) in the middle, the project
// status bar at the bottom.

#include <wx/docmdi.h>
#include <wx/fdrepdlg.h>

class Activity;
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
    void OnMouseLeaveWindow(wxMouseEvent& event);

    // ---- Find and replace over the descriptions of the shown activities (findreplace.cpp)
    // Opens the modeless dialog; while it is open, the open one stays as it is.
    void openFindDialog();
    wxFindReplaceDialog* findDialog() const { return m_findDialog; }
    wxFindReplaceData& findReplaceData() { return m_findReplaceData; }
    // The ID of the activity that holds the current match; empty when there is none.
    wxString const& lastFoundId() const { return m_lastFoundId; }
    void onFindClick(wxFindDialogEvent& event);
    void onFindNextClick(wxFindDialogEvent& event);
    void onReplaceClick(wxFindDialogEvent& event);
    void onReplaceAllClick(wxFindDialogEvent& event);
    void onFindClose(wxFindDialogEvent& event);
    // (-1, -1) when the texts are equal as wholes, else the first occurrence [start, end); false for none.
    static bool findSubStringPos(wxString const& text, wxString const& search, wxPoint& range, bool matchCase);

protected:
    bool TryBefore(wxEvent& event) override;

private:
    // Searches from below the current match to the bottom; false, after "Finished Searching", for none.
    bool findNext(wxFindDialogEvent& event, wxString const& reason, wxWindow* messageParent);
    // Rewrites the current match; false when nothing was replaced.
    bool replaceCurrent(wxFindDialogEvent& event);
    void showFound(Activity const* activity);

    wxFindReplaceData m_findReplaceData;
    wxFindReplaceDialog* m_findDialog = nullptr;
    bool m_findDialogOpen = false;
    wxString m_lastFoundId;
    bool m_replacingAll = false;

    wxBoxSizer* m_sizer = nullptr;
    wxWindow* m_managedWindow = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxToolBar* m_toolBar = nullptr;
};
