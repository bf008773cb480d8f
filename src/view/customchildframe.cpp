#include "view/customchildframe.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "document/projectdocument.h"
#include "document/shell.h"
#include "view/projectview.h"

CustomMDIChildFrame::CustomMDIChildFrame(ProjectDocument* document, ProjectView* view, wxMDIParentFrame* parent,
                                         wxWindowID id, wxString const& title, wxPoint const& pos,
                                         wxSize const& size, long style, wxString const& name)
    : wxDocMDIChildFrame(document, view, parent, id, title, pos, size, style, name)
{
    // Nothing erases this frame's background but the theme: every redraw of a pane inside it draws the frame
    // first, and the toolkit would otherwise set up an erasing context and ask for the frame's default font
    // and colours each time, only to find no handler.
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_sizer = new wxBoxSizer(wxVERTICAL);
    m_managedWindow = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                  "managed");
    m_sizer->Add(m_managedWindow, 1, wxEXPAND);
    SetSizer(m_sizer);
    Bind(wxEVT_KEY_DOWN, &CustomMDIChildFrame::onKeyDown, this);
    Bind(wxEVT_LEAVE_WINDOW, &CustomMDIChildFrame::OnMouseLeaveWindow, this);
    Bind(wxEVT_FIND, &CustomMDIChildFrame::onFindClick, this);
    Bind(wxEVT_FIND_NEXT, &CustomMDIChildFrame::onFindNextClick, this);
    Bind(wxEVT_FIND_REPLACE, &CustomMDIChildFrame::onReplaceClick, this);
    Bind(wxEVT_FIND_REPLACE_ALL, &CustomMDIChildFrame::onReplaceAllClick, this);
    Bind(wxEVT_FIND_CLOSE, &CustomMDIChildFrame::onFindClose, this);
}

void CustomMDIChildFrame::OnMouseLeaveWindow(wxMouseEvent& event)
{
    // Back to the standard cursor: no cursor of the program's stays over the window the pointer goes to. On
    // GTK a cursor given to wxSetCursor would stay over every window of the program, new ones too, in place
    // of their own (the timescale's sizing cursor, a text's I-beam); clearing it lets each show its own.
    wxSetCursor(wxNullCursor);
    event.Skip();
}

void CustomMDIChildFrame::onKeyDown(wxKeyEvent& event)
{
    // Escape abandons whatever mouse gesture runs, in this project's window or another.
    if (event.GetKeyCode() == WXK_ESCAPE) {
        if (auto* const view = dynamic_cast<ProjectView*>(GetView()))
            view->abortMouseAction(true, "mdi frame key down");
    }
    event.Skip();
}

wxStatusBar* CustomMDIChildFrame::CreateStatusBar(int number, long style, wxWindowID id, wxString const& name)
{
    if (m_statusBar != nullptr)
        return m_statusBar;
    m_statusBar = OnCreateStatusBar(number, style, id, name);
    if (m_statusBar != nullptr) {
        m_sizer->Add(m_statusBar, 0, wxEXPAND);
        Layout();
    }
    return m_statusBar;
}

wxStatusBar* CustomMDIChildFrame::OnCreateStatusBar(int number, long style, wxWindowID id, wxString const& name)
{
    if (ApplicationShell* const shell = applicationShell()) {
        if (wxStatusBar* const bar = shell->createProjectStatusBar(this, id, style, name))
            return bar;
    }
    auto* const bar = new wxStatusBar(this, id, style, name);
    bar->SetFieldsCount(number);
    return bar;
}

void CustomMDIChildFrame::SetStatusText(wxString const& text, int number)
{
    if (m_statusBar != nullptr)
        m_statusBar->SetStatusText(text, number);
}

void CustomMDIChildFrame::SetStatusWidths(int count, int const widths[])
{
    if (m_statusBar != nullptr)
        m_statusBar->SetStatusWidths(count, widths);
}

wxToolBar* CustomMDIChildFrame::CreateToolBar(long style, wxWindowID id, wxString const& name)
{
    if (m_toolBar != nullptr)
        return m_toolBar;
    if (style == -1)
        style = wxTB_HORIZONTAL | wxTB_FLAT | wxBORDER_NONE;
    m_toolBar = new wxToolBar(this, id, wxDefaultPosition, wxDefaultSize, style, name);
    m_sizer->Insert(0, m_toolBar, 0, wxEXPAND);
    return m_toolBar;
}

void CustomMDIChildFrame::SetToolBar(wxToolBar* toolBar)
{
    if (toolBar == m_toolBar) {
        Layout();
        return;
    }
    if (m_toolBar != nullptr)
        m_sizer->Detach(m_toolBar);
    m_toolBar = toolBar;
    if (m_toolBar != nullptr)
        m_sizer->Insert(0, m_toolBar, 0, wxEXPAND);
    Layout();
}

bool CustomMDIChildFrame::TryBefore(wxEvent& event)
{
    // The toolkit hands a child frame's commands to the document manager, which gives them to its current
    // view: a menu command sent to this window while another project's window was the current one would
    // copy, delete or undo in that other project. A command sent here makes this window's view the current
    // one first, as a click into the window would.
    if (event.GetEventType() == wxEVT_MENU) {
        wxView* const view = GetView();
        wxDocument* const document = view != nullptr ? view->GetDocument() : nullptr;
        wxDocManager* const manager = document != nullptr ? document->GetDocumentManager() : nullptr;
        if (manager != nullptr && manager->GetCurrentView() != view)
            view->Activate(true);
        // Every command of the window (its menus, tool bar, keys and context menus all come this way) passes
        // what the panes hold typed first, as a click on another activity does: entered once before the
        // command, or refused in front of this project, and then the command does not run.
        auto* const projectView = dynamic_cast<ProjectView*>(view);
        if (projectView != nullptr &&
            !projectView->passTypingBeforeCommand(static_cast<wxCommandEvent&>(event)))
            return true;
    }
    return wxDocMDIChildFrame::TryBefore(event);
}
