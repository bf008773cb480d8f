// The docked panes, the resource graph below the chart and the splitters that keep the table and the graph's
// list the same width.

#include <algorithm>
#include <cmath>
#include <vector>

#include <glog/logging.h>
#include <wx/aui/framemanager.h>
#include <wx/mdi.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/toplevel.h>

#include "controls/displayfit.h"
#include "document/shell.h"
#include "editing/editactivity.h"
#include "layout/layout.h"
#include "view/activitycodeselector.h"
#include "view/barsplitter.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/resourcedialogs.h"
#include "view/tablewindows.h"
#include "visualizer/timescale.h"

bool ProjectView::isDockPaneShown(wxString const& name) const
{
    if (!isKnownDockPane(name)) {
        wxFAIL_MSG_AT("Invalid dock window pane specified.", __FILE__, __LINE__, __WXFUNCTION__);
        return false;
    }
    // The toolkit's lookup is not const, although it changes nothing.
    wxAuiPaneInfo& pane = const_cast<DockManager&>(m_dockManager).GetPane(name);
    return pane.IsOk() && pane.IsShown();
}

void ProjectView::toggleDockPane(wxString const& name)
{
    wxAuiPaneInfo& pane = m_dockManager.GetPane(name);
    if (!pane.IsOk())
        return;
    pane.Show(!pane.IsShown());
    m_dockManager.Update();
    // A pane shown again takes the size it had when it was hidden; the code pane's rows follow the width it
    // has now.
    if (name == pane_code_selector && pane.IsShown() && fitCodePane())
        m_dockManager.Update();
    fitPanesToDisplay();
    keepWindowMinimumOnDisplay();
    if (ApplicationShell* const shell = applicationShell())
        shell->syncInterface(this);
}

void ProjectView::onActivityEditorToggle(wxCommandEvent&)
{
    toggleDockPane(pane_activity_editor);
}

void ProjectView::onActivityCodesToggle(wxCommandEvent&)
{
    toggleDockPane(pane_code_selector);
}

void ProjectView::onPredecessorsToggle(wxCommandEvent&)
{
    toggleDockPane(pane_predecessors);
}

void ProjectView::onSuccessorsToggle(wxCommandEvent&)
{
    toggleDockPane(pane_successors);
}

void ProjectView::onResourcesToggle(wxCommandEvent&)
{
    toggleDockPane(pane_resources);
}

void ProjectView::onUserDefinedFieldsToggle(wxCommandEvent&)
{
    toggleDockPane(pane_user_defined);
}

void ProjectView::onResourceUtilizationToggle(wxCommandEvent&)
{
    auto const layout = activeLayout();
    if (!layout)
        return;
    showResourceUtilizationGraph(!layout->resourceGraphShown);
    // The graph's list keeps its height below the chart, the panes around giving up theirs on a low display.
    fitPanesToDisplay();
    keepWindowMinimumOnDisplay();
}

void ProjectView::showResourceUtilizationGraph(bool show)
{
    auto const layout = activeLayout();
    if (!layout)
        return;
    // Where the graph stands is kept with the layout for its next save, as where the views stand: showing or
    // hiding it is no change to ask the user to save.
    if (layout->resourceGraphShown != show) {
        layout->resourceGraphShown = show;
        layout->markViewMoved();
    }
    if (m_outerSplitter == nullptr || m_resourceWindow == nullptr)
        return;
    if (!show && m_outerSplitter->IsSplit()) {
        int const height = m_outerSplitter->GetSize().GetHeight();
        if (height > 0)
            m_resourceGraphRatio = static_cast<double>(m_outerSplitter->GetSashPosition()) / height;
        m_outerSplitter->Unsplit(m_resourceWindow);
        if (m_viewMenu != nullptr && m_viewMenu->FindItem(ID_VIEW_RESOURCE_GRAPH) != nullptr)
            m_viewMenu->Check(ID_VIEW_RESOURCE_GRAPH, false);
    } else if (show && !m_outerSplitter->IsSplit()) {
        int const height = m_outerSplitter->GetSize().GetHeight();
        m_outerSplitter->SplitHorizontally(m_barSplitter, m_resourceWindow,
                                           static_cast<int>(height * m_resourceGraphRatio));
        if (m_viewMenu != nullptr && m_viewMenu->FindItem(ID_VIEW_RESOURCE_GRAPH) != nullptr)
            m_viewMenu->Check(ID_VIEW_RESOURCE_GRAPH, true);
    }
}

bool ProjectView::resourceGraphShown() const
{
    return m_resourceWindow != nullptr && m_outerSplitter != nullptr && m_outerSplitter->IsSplit();
}

int ProjectView::chartScrollPixelsHoriz() const
{
    return m_visualWindow != nullptr ? m_visualWindow->getScrollPixelsHoriz() : 0;
}

int ProjectView::getBarSashPosition() const
{
    return m_barSplitter != nullptr ? m_barSplitter->GetSashPosition() : 0;
}

void ProjectView::onSyncResourceSplitter(wxSplitterEvent& event)
{
    // The two dividers keep one place only where the graph's list stands beside the graph, under the table:
    // in the network view the graph's divider runs across the pane, between the graph and the list below it.
    auto* const graph = dynamic_cast<wxSplitterWindow*>(m_resourceWindow);
    bool const sideBySide = graph != nullptr && graph->IsSplit() && graph->GetSplitMode() == wxSPLIT_VERTICAL;
    if (event.GetEventObject() == m_resourceWindow && m_barSplitter != nullptr) {
        // As if the user had dragged the table's divider there: the table keeps no more than its columns'
        // width (the graph's divider follows back to it), the chart and its scroll bar take the rest.
        if (sideBySide && m_barSplitter->IsSplit() &&
            event.GetSashPosition() != m_barSplitter->GetSashPosition())
            m_barSplitter->followDrag(event.GetSashPosition());
    } else if (event.GetEventObject() == m_barSplitter) {
        if (sideBySide)
            graph->SetSashPosition(event.GetSashPosition());
        m_barSplitter->SetSashPosition(event.GetSashPosition());
    }
    event.Skip();
}

void ProjectView::onFrameSizeEvent(wxSizeEvent& event)
{
    fitPanesToFrame();
    event.Skip();
}

wxSize ProjectView::editorPaneNeeds()
{
    wxAuiPaneInfo const& editor = m_dockManager.GetPane(pane_activity_editor);
    if (!editor.IsOk() || editor.window->GetSizer() == nullptr)
        return wxSize();
    // The editor measured while its window was still hidden, lower than it is on the screen.
    if (m_editActivity != nullptr)
        m_editActivity->fitToFields();
    wxSize size = editor.window->GetSizer()->GetMinSize();
    if (editor.window->GetClientSize().GetWidth() < size.GetWidth())
        size.IncBy(0, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, editor.window));
    return size;
}

bool ProjectView::editorPaneNeedsRefit()
{
    return editorPaneNeeds().GetHeight() != m_editorPaneFitted.GetHeight();
}

bool ProjectView::fitEditorPane()
{
    wxAuiPaneInfo& editor = m_dockManager.GetPane(pane_activity_editor);
    if (!editor.IsOk() || editor.window->GetSizer() == nullptr)
        return false;
    wxSize const size = editorPaneNeeds();
    bool const changed = size != m_editorPaneFitted;
    editor.BestSize(size).MinSize(size).MaxSize(size).FloatingSize(editor.window->GetSize());
    m_editorPaneFitted = size;
    return changed;
}

void ProjectView::fitPanesToFrame()
{
    fitEditorPane();
    fitCodePane();
    if (m_dockManager.GetPane(pane_activity_editor).IsOk() ||
        m_dockManager.GetPane(pane_code_selector).IsOk()) {
        m_dockManager.Update();
        fitPanesToDisplay();
        keepWindowMinimumOnDisplay();
    }
}

void ProjectView::onManagedWindowSize(wxSizeEvent& event)
{
    // The dock layout has handled the size already (it sees the event first), so the panes have their new
    // widths.
    event.Skip();
    bool changed = fitCodePane();
    // The editor's fields scroll sideways in a pane narrower than they are, with a scroll bar below them.
    if (editorPaneNeedsRefit())
        changed = fitEditorPane() || changed;
    if (changed)
        m_dockManager.Update();
    fitPanesToDisplay();
    keepWindowMinimumOnDisplay();
}

bool ProjectView::fitCodePane()
{
    wxAuiPaneInfo& codes = m_dockManager.GetPane(pane_code_selector);
    if (!codes.IsOk() || m_codeSelector == nullptr)
        return false;
    // The codes' wrapping layout asks for its rows at the width it last had, or for a row per code before
    // it had one: neither is what the pane needs at its width now.
    int const width = m_codeSelector->GetClientSize().GetWidth();
    int const height = m_codeSelector->rowsHeightAt(width > 0 ? width : codes.best_size.GetWidth());
    bool const shownDocked = codes.IsShown() && codes.IsDocked();
    bool const changed = codes.best_size.GetHeight() != height ||
                         (shownDocked && m_codeSelector->GetClientSize().GetHeight() != height);
    if (!changed)
        return false;
    codes.BestSize(codes.best_size.GetWidth(), height);
    // Codes that wrapped onto more rows than the usual maximum allows are shown all the same.
    wxSize const maximum = dockPaneSetupOf(pane_code_selector).maximum;
    codes.MaxSize(maximum.GetWidth(), std::max(maximum.GetHeight(), height));
    if (shownDocked)
        m_dockManager.refitDockHeight(codes);
    return true;
}

namespace {

// The panes of a list above the chart, which give up height together (they share a dock row).
std::vector<char const*> const& listPanes()
{
    static std::vector<char const*> const panes = {pane_predecessors, pane_successors, pane_resources};
    return panes;
}

// Every pane whose controls scroll when the window gives it less height than they need, in the order in which
// they give up height on a low display: the fields and the notes beside the chart first (each on its own),
// then the panes of a list above it (together), then the resource graph below the chart, the activity editor,
// and the code selector last, down to a row of codes. The table and the chart keep their rows.
std::vector<std::vector<char const*>> const& panesGivingUpHeight()
{
    static std::vector<std::vector<char const*>> const order = {
        {pane_user_defined}, {pane_task_notes}, listPanes(), {pane_activity_editor}, {pane_code_selector}};
    return order;
}

// The least height at which a scrolling pane still shows each of its controls whole once it is scrolled to
// it: its tallest control with the borders around it.
int scrolledFloorOf(wxWindow* pane)
{
    // A pane that holds one window (the activity editor) holds its controls there.
    wxWindow* holder = pane;
    while (holder->GetChildren().size() == 1 && !holder->GetChildren().front()->IsTopLevel())
        holder = holder->GetChildren().front();
    int tallest = 0;
    for (wxWindow* child : holder->GetChildren()) {
        if (child->IsShown() && !child->IsTopLevel())
            tallest = std::max(tallest, child->GetEffectiveMinSize().GetHeight());
    }
    // A pane narrower than its controls shows its sideways scroll bar below them.
    int bar = 0;
    for (wxWindow* window = holder; window != nullptr; window = window == pane ? nullptr : window->GetParent()) {
        if (window->GetVirtualSize().GetWidth() > window->GetClientSize().GetWidth() &&
            window->HasScrollbar(wxHORIZONTAL)) {
            bar = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, window);
            break;
        }
    }
    return tallest + bar + pane->FromDIP(8);
}

} // namespace

bool ProjectView::fitPaneHeights(std::vector<char const*> const& names, bool floor)
{
    bool changed = false;
    for (char const* name : names) {
        wxAuiPaneInfo& pane = m_dockManager.GetPane(name);
        if (!pane.IsOk() || !pane.IsShown() || !pane.IsDocked() || pane.window == nullptr ||
            pane.window->GetSizer() == nullptr)
            continue;
        // A wrapping row of buttons knows how many rows it takes only once it is told its width.
        wxSizer* const sizer = pane.window->GetSizer();
        int const width = pane.window->GetClientSize().GetWidth();
        sizer->InformFirstDirection(wxHORIZONTAL, width > 0 ? width : pane.best_size.GetWidth(), -1);
        int height = sizer->GetMinSize().GetHeight();
        if (floor)
            height = std::min(height, scrolledFloorOf(pane.window));
        if (height <= 0 || pane.min_size.GetHeight() == height)
            continue;
        pane.MinSize(pane.min_size.GetWidth(), height);
        changed = true;
    }
    return changed;
}

int ProjectView::centreMinimumHeight() const
{
    // The table's header (as high as the timescale), a row and the scroll bar below them.
    if (m_listHeader == nullptr || m_listView == nullptr)
        return 0;
    auto const layout = activeLayout();
    double const zoom = layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
    int const row = static_cast<int>(std::ceil(zoomStepHeight() * zoom));
    return m_listHeader->GetMinSize().GetHeight() + std::max(row, 1) +
           wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_listView);
}

wxTopLevelWindow* ProjectView::fittedWindow() const
{
    wxWindow* const managed = getManagedWindow();
    if (m_frame == nullptr || managed == nullptr || managed->GetSizer() == nullptr || !m_frame->IsShown())
        return nullptr;
    // Only the project on show decides; another one's tab has the say when it is activated.
    wxMDIParentFrame* const parent = m_frame->GetMDIParent();
    if (parent != nullptr && parent->GetActiveChild() != m_frame)
        return nullptr;
    auto* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(managed));
    if (top == nullptr || managed->GetSize().GetHeight() <= 0)
        return nullptr;
    return top;
}

int ProjectView::dockRoom(wxTopLevelWindow const* top) const
{
    // Menus, tool bars, tabs and status bar take what the main window has beyond the managed window.
    int const around = top->GetSize().GetHeight() - getManagedWindow()->GetSize().GetHeight();
    if (around < 0)
        return -1;
    // The window's room on its display leaves the title bar free.
    return roomOf(top).GetHeight() - around;
}

bool ProjectView::fitCentreHeight(bool graphFloor)
{
    // The table and the chart keep their headers and a row; the resource graph below them, when shown, its
    // list's header, a row and its button, or, giving up height, its taller one (it then scrolls to the
    // other). The outer splitter keeps each side at its own lowest height.
    int const table = centreMinimumHeight();
    if (table <= 0)
        return false;
    if (m_barSplitter != nullptr && m_barSplitter->GetMinSize().GetHeight() != table)
        m_barSplitter->SetMinSize(wxSize(wxDefaultCoord, table));
    int rows = table;
    wxWindow* const list = m_resourceGraphPane != nullptr ? m_resourceGraphPane->listSide() : nullptr;
    if (resourceGraphShown() && list != nullptr && list->GetSizer() != nullptr) {
        int listHeight = list->GetSizer()->GetMinSize().GetHeight();
        if (graphFloor)
            listHeight = std::min(listHeight, scrolledFloorOf(list));
        // In the network view the graph stands above the list and keeps as much height.
        int const height = m_resourceGraphPane->keepListHeight(listHeight);
        if (m_resourceWindow->GetMinSize().GetHeight() != height)
            m_resourceWindow->SetMinSize(wxSize(wxDefaultCoord, height));
        rows += std::max(height, m_outerSplitter->GetMinimumPaneSize()) + m_outerSplitter->GetSashSize();
        // The splitter holds its sash between the sides' lowest heights when it is set, not when it is sized.
        m_outerSplitter->SetSashPosition(m_outerSplitter->GetSashPosition());
    }
    wxAuiPaneInfo& centre = m_dockManager.GetPane(pane_view);
    if (!centre.IsOk() || centre.min_size.GetHeight() == rows)
        return false;
    centre.MinSize(wxDefaultCoord, rows);
    return true;
}

void ProjectView::fitPanesToDisplay()
{
    wxTopLevelWindow* const top = fittedWindow();
    if (top == nullptr)
        return;
    bool changed = false;
    for (std::vector<char const*> const& panes : panesGivingUpHeight()) {
        // The editor's pane takes its height from its fields as the frame is sized.
        if (panes.front() != pane_activity_editor)
            changed = fitPaneHeights(panes, false) || changed;
    }
    changed = fitCentreHeight(false) || changed;
    if (changed)
        m_dockManager.Update();
    // The dock layout makes the managed window's sizer anew at every Update.
    auto needed = [this] { return getManagedWindow()->GetSizer()->GetMinSize().GetHeight(); };
    int const room = dockRoom(top);
    if (room < 0 || needed() <= room)
        return;
    // The window is never higher than the display's room: what the panes need beyond it comes first from the
    // docks above and below the centre (down to what their panes' controls need), then from the scrolling
    // panes in turn, each down to its tallest control, which it then scrolls to (the activity editor, then the
    // code selector, last).
    std::vector<wxString> keep = {pane_code_selector, pane_activity_editor};
    if (m_dockManager.lowerDocks(needed() - room, keep) > 0)
        m_dockManager.Update();
    for (std::vector<char const*> const& panes : panesGivingUpHeight()) {
        if (needed() <= room)
            break;
        if (panes.front() == pane_activity_editor) {
            // The resource graph gives up height before the activity editor.
            if (fitCentreHeight(true))
                m_dockManager.Update();
            if (needed() <= room)
                break;
            keep = {pane_code_selector};
        } else if (panes.front() == pane_code_selector) {
            keep.clear();
        }
        if (fitPaneHeights(panes, true))
            m_dockManager.Update();
        if (m_dockManager.lowerDocks(needed() - room, keep) > 0)
            m_dockManager.Update();
    }
}

void ProjectView::keepWindowMinimumOnDisplay()
{
    wxTopLevelWindow* const top = fittedWindow();
    if (top == nullptr)
        return;
    int const needed = getManagedWindow()->GetSizer()->GetMinSize().GetHeight();
    int const room = dockRoom(top);
    if (needed <= 0 || room < 0)
        return;
    int const around = top->GetSize().GetHeight() - getManagedWindow()->GetSize().GetHeight();
    int const lowest = std::max(std::min(needed, room), 0) + around;
    // Nor narrower than the panes side by side above or below the centre at their least widths, as far as
    // the display allows: a narrower row squeezes its last pane to an empty box. The width the other panes'
    // controls would like is no minimum: those panes scroll sideways to them.
    int const row = m_dockManager.leastRowWidth();
    int const aroundWidth = top->GetSize().GetWidth() - getManagedWindow()->GetSize().GetWidth();
    int const narrowest =
        row > 0 && aroundWidth >= 0 ? std::min(row + aroundWidth, roomOf(top).GetWidth()) : wxDefaultCoord;
    wxSize const minimum(narrowest, lowest);
    if (top->GetMinSize() != minimum)
        top->SetMinSize(minimum);
}

void ProjectView::releaseWindowMinimum()
{
    wxWindow* const managed = getManagedWindow();
    auto* const top =
        managed != nullptr ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(managed)) : nullptr;
    if (top != nullptr && top->GetMinSize() != wxDefaultSize)
        top->SetMinSize(wxDefaultSize);
}

void ProjectView::refitPanes()
{
    wxSizeEvent event;
    onFrameSizeEvent(event);
}

void ProjectView::OnPaneClosed(wxAuiManagerEvent& event)
{
    // The pane is kept for the next toggle; only its window is hidden.
    if (wxAuiPaneInfo* const pane = event.GetPane())
        pane->Hide();
    if (ApplicationShell* const shell = applicationShell())
        shell->syncInterface(this);
    // The dock layout drops the pane after this handler; the window's lowest height follows once it has.
    CallAfter([this] {
        fitPanesToDisplay();
        keepWindowMinimumOnDisplay();
    });
}

void ProjectView::onListControlWindowScrollWinEvent(wxScrollWinEvent& event)
{
    // The toolkit moves the pane's position after this handler, so the repaint waits for the next paint
    // rather than drawing the old position now.
    if (m_listHeader != nullptr)
        m_listHeader->Refresh(true);
    if (m_listView != nullptr)
        m_listView->Refresh(true);
    event.Skip();
}

void ProjectView::onTimescaleSize(wxSizeEvent& event)
{
    if (m_listHeader != nullptr && m_timescaleWindow != nullptr) {
        m_listHeader->SetSizeHints(1, m_timescaleWindow->GetMinSize().GetHeight());
        if (m_listHeader->GetContainingSizer() != nullptr)
            m_listHeader->GetContainingSizer()->Layout();
    }
    event.Skip();
}

void ProjectView::refreshTableWindows()
{
    // The header shows no rows: it stays as it is.
    for (ChartSideWindow* window : {static_cast<ChartSideWindow*>(m_listView),
                                    static_cast<ChartSideWindow*>(m_networkLineWindow)}) {
        if (window != nullptr)
            window->followVerticalScroll();
    }
}
