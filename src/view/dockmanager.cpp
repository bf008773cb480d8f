/*
 * Sets up the dock panes of a project view and adapts wxAuiManager to them. One table of setups
 * feeds the pane infos, the check for known names and the least widths. The manager works directly
 * on the toolkit's own lists: it narrows the part list while painting, and edits dock sizes that
 * take effect at the next layout. Drops pass through it as well, so that the activity code
 * selector and the activity editor each keep a dock row to themselves.
 */
#include "view/dockmanager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <wx/aui/dockart.h>

#include "view/paintclip.h"
#include "view/panes.h"

// Built once, at the first call, so references to its entries stay valid. Captions are kept
// untranslated here. Predecessors, successors and resources share the top dock of layer 0 and
// stand in the order of their positions 0, 1 and 3.
std::vector<DockPaneSetup> const& dockPaneSetups()
{
    // Sizes: best, minimum, maximum, floating. The activity editor's height follows its fields, so its sizes
    // here are the width and the bounds only.
    static std::vector<DockPaneSetup> const setups = {
        {pane_code_selector, "Activity Code Editor", wxAUI_DOCK_TOP, 1, 0, {1000, 30}, wxDefaultSize, {9999, 50},
         {600, 300}, false, false, true},
        {pane_activity_editor, "Activity Editor", wxAUI_DOCK_BOTTOM, 0, 0, {1000, 60}, {200, 60}, {9999, 125},
         {1000, 60}, false, true, false},
        {pane_task_notes, "Task Notes Editor", wxAUI_DOCK_RIGHT, 0, 0, {250, 160}, {120, 120}, {9999, 9999},
         {250, 160}, false, false, true},
        {pane_user_defined, "User Defined Fields", wxAUI_DOCK_RIGHT, 0, 0, {250, 160}, {120, 120}, {9999, 9999},
         {250, 160}, false, false, true},
        {pane_loose_text, "Text Editor", wxAUI_DOCK_NONE, 0, 0, {250, 160}, {140, 120}, {9999, 9999}, {250, 160},
         true, false, true},
        {pane_predecessors, "Predecessors", wxAUI_DOCK_TOP, 0, 0, {488, 160}, {200, 100}, {9999, 9999},
         {488, 160}, false, false, true},
        {pane_successors, "Successors", wxAUI_DOCK_TOP, 0, 1, {488, 160}, {200, 100}, {9999, 9999}, {488, 160},
         false, false, true},
        {pane_resources, "Resources", wxAUI_DOCK_TOP, 0, 3, {488, 160}, {200, 100}, {9999, 9999}, {488, 160},
         false, false, true},
    };
    return setups;
}

// The view's own pane has no setup, so asking for pane_view throws although isKnownDockPane
// accepts it; callers rule that name out first, as leastRowWidth does.
DockPaneSetup const& dockPaneSetupOf(char const* name)
{
    for (DockPaneSetup const& setup : dockPaneSetups()) {
        // The wxString makes this a comparison of the text, not of two pointers.
        if (wxString(setup.name) == name)
            return setup;
    }
    throw std::logic_error(std::string("no dock pane named ") + name);
}

bool isKnownDockPane(wxString const& name)
{
    if (name == pane_view)
        return true;
    auto const& setups = dockPaneSetups();
    return std::any_of(setups.begin(), setups.end(), [&](DockPaneSetup const& pane) { return name == pane.name; });
}

// The caption is translated here, at each call, so it follows the language in force then and not
// the one at the time the table was built.
wxAuiPaneInfo dockPaneInfo(DockPaneSetup const& pane)
{
    wxAuiPaneInfo info;
    info.Name(pane.name).Caption(wxGetTranslation(pane.caption)).PinButton(true);
    // A pane that starts floating gets no dock place; the text editor's setup has wxAUI_DOCK_NONE
    // for a direction.
    if (pane.floatingAtStart)
        info.Float();
    else
        info.Direction(pane.direction).Layer(pane.layer).Position(pane.position);
    info.BestSize(pane.best).MaxSize(pane.maximum).FloatingSize(pane.floating);
    if (pane.minimum != wxDefaultSize)
        info.MinSize(pane.minimum);
    if (!pane.dockableLeftRight)
        info.LeftDockable(false).RightDockable(false);
    info.Show(pane.shownAtStart);
    return info;
}

// Places each axis on its own: after the point if the pane fits there, else before it, else pushed
// inside the area. With an area from 0 to 1000, a point at 900 and a length of 250, 916 would end
// at 1166, so the pane starts at 900 - 16 - 250 = 634. A pane longer than the area starts at the
// area's edge.
wxPoint floatingPaneBeside(wxRect const& area, wxPoint const& point, wxSize const& size)
{
    // A gap, so that the pane covers neither the point nor what is drawn right at it.
    int const gap = 16;
    auto place = [gap](int from, int extent, int at, int length) {
        int const after = at + gap;
        if (after + length <= from + extent)
            return after;
        int const before = at - gap - length;
        if (before >= from)
            return before;
        // Fits on neither side: as far inside the area as it goes.
        return std::max(from, std::min(after, from + extent - length));
    };
    return wxPoint(place(area.x, area.width, point.x, size.x), place(area.y, area.height, point.y, size.y));
}

DockManager::DockManager()
{
    // Handlers bound at run time are tried before the toolkit's event table, so onRender sees the
    // event first and Skip() hands it on to the toolkit's drawing.
    Bind(wxEVT_AUI_RENDER, &DockManager::onRender, this);
}

// Draws just the parts that meet the area to be painted. When the list is narrowed the event is
// not skipped, or the toolkit would draw once more with the full list.
void DockManager::onRender(wxAuiManagerEvent& event)
{
    wxDC* const dc = event.GetDC();
    if (dc == nullptr) {
        event.Skip();
        return;
    }
    PaintClip const clip = PaintClip::of(*dc);
    wxAuiDockUIPartArray shown;
    for (size_t i = 0; i < m_uiParts.GetCount(); ++i)
        if (clip.meets(m_uiParts.Item(i).rect))
            shown.Add(m_uiParts.Item(i));
    if (shown.GetCount() == m_uiParts.GetCount()) {
        event.Skip();
        return;
    }
    // The toolkit's own drawing, over the parts that show; the full list is back before anything else
    // (hit tests, layout) looks at it.
    wxAuiDockUIPartArray all(m_uiParts);
    m_uiParts = shown;
    OnRender(event);
    m_uiParts = all;
}

// A dock size of 0 makes the toolkit work the height out again from the panes' sizes at the next
// layout; otherwise the dock keeps the height it had. Docks at the sides are left alone, since
// their size is a width.
void DockManager::refitDockHeight(wxAuiPaneInfo const& pane)
{
    if (!pane.IsDocked() ||
        (pane.dock_direction != wxAUI_DOCK_TOP && pane.dock_direction != wxAUI_DOCK_BOTTOM))
        return;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo& dock = m_docks.Item(i);
        if (dock.dock_direction == pane.dock_direction && dock.dock_layer == pane.dock_layer &&
            dock.dock_row == pane.dock_row)
            dock.size = 0;
    }
}

// Takes height from the top and bottom docks in list order, each down to its minimum, and returns
// what it got, which may be less than `excess`. For an excess of 50, a dock of 100 with minimum 80
// gives 20 and the next, 160 with minimum 100, gives the other 30.
int DockManager::lowerDocks(int excess, std::vector<wxString> const& keep)
{
    int taken = 0;
    for (size_t i = 0; i < m_docks.GetCount() && taken < excess; ++i) {
        wxAuiDockInfo& dock = m_docks.Item(i);
        if ((dock.dock_direction != wxAUI_DOCK_TOP && dock.dock_direction != wxAUI_DOCK_BOTTOM) ||
            dock.panes.IsEmpty() || dock.fixed)
            continue;
        // The panes of a dock share its height, so one pane named in `keep` spares the whole dock.
        bool kept = false;
        for (size_t j = 0; j < dock.panes.GetCount() && !kept; ++j)
            kept = std::find(keep.begin(), keep.end(), dock.panes.Item(j)->name) != keep.end();
        int const take = std::min(excess - taken, dock.size - dock.min_size);
        if (kept || take <= 0)
            continue;
        dock.size -= take;
        taken += take;
    }
    return taken;
}

// Docks at the top and bottom lie above one another, so the widest row counts, not the sum. Three
// bordered panes of least width 200, with a border of 1 and a sash of 4, need 600 + 6 + 8 = 614.
int DockManager::leastRowWidth() const
{
    wxAuiDockArt* const art = const_cast<DockManager*>(this)->GetArtProvider();
    int const sash = art->GetMetric(wxAUI_DOCKART_SASH_SIZE);
    int const border = art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    int widest = 0;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo const& dock = m_docks.Item(i);
        if (dock.dock_direction != wxAUI_DOCK_TOP && dock.dock_direction != wxAUI_DOCK_BOTTOM)
            continue;
        int row = 0;
        int shown = 0;
        for (size_t j = 0; j < dock.panes.GetCount(); ++j) {
            wxAuiPaneInfo const& pane = *dock.panes.Item(j);
            if (!pane.IsShown())
                continue;
            // A pane's least width is its setup's: the view gives the activity editor its controls' whole
            // width as its minimum, which it scrolls to sideways in a narrower window.
            int const least = pane.name != pane_view && isKnownDockPane(pane.name)
                                  ? dockPaneSetupOf(pane.name.utf8_str()).minimum.GetWidth()
                                  : pane.min_size.GetWidth();
            // An unset minimum is -1 wide, as the code selector's is, and counts as 0.
            row += std::max(least, 0) + (pane.HasBorder() ? 2 * border : 0);
            ++shown;
        }
        if (shown > 1)
            row += (shown - 1) * sash;
        widest = std::max(widest, row);
    }
    return widest;
}

bool DockManager::joinsRowOf(wxAuiPaneInfo const& pane, wxAuiPaneInfo const& newPos)
{
    return !newPos.IsFloating() && newPos.dock_direction == pane.dock_direction &&
           newPos.dock_layer == pane.dock_layer && newPos.dock_row == pane.dock_row;
}

// A direction, layer or row of -1 matches any: with docks up to row 2, a row of -1 searches rows 0
// to 2.
bool DockManager::dockExistsAt(wxAuiPaneInfo const& newPos) const
{
    int maxLayer = 0, maxRow = 0;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        maxLayer = std::max(maxLayer, m_docks.Item(i).dock_layer);
        maxRow = std::max(maxRow, m_docks.Item(i).dock_row);
    }
    int const direction = newPos.dock_direction;
    int const layerLow = newPos.dock_layer == -1 ? 0 : newPos.dock_layer;
    int const layerHigh = newPos.dock_layer == -1 ? maxLayer : newPos.dock_layer;
    int const rowLow = newPos.dock_row == -1 ? 0 : newPos.dock_row;
    int const rowHigh = newPos.dock_row == -1 ? maxRow : newPos.dock_row;
    for (size_t i = 0; i < m_docks.GetCount(); ++i) {
        wxAuiDockInfo const& dock = m_docks.Item(i);
        if ((direction == -1 || dock.dock_direction == direction) && dock.dock_layer >= layerLow &&
            dock.dock_layer <= layerHigh && dock.dock_row >= rowLow && dock.dock_row <= rowHigh)
            return true;
    }
    return false;
}

// Returning false refuses the drop and leaves `target` as it was.
bool DockManager::ProcessDockResult(wxAuiPaneInfo& target, wxAuiPaneInfo const& newPos)
{
    // GetPane gives an invalid pane info for a name it does not hold, hence the IsOk() tests
    // before the names are compared.
    wxAuiPaneInfo& codes = GetPane(pane_code_selector);
    wxAuiPaneInfo& editor = GetPane(pane_activity_editor);
    bool const movingCodes = codes.IsOk() && target.name == codes.name;
    bool const movingEditor = editor.IsOk() && target.name == editor.name;
    for (wxAuiPaneInfo const* keeper : {&codes, &editor}) {
        if (keeper->IsOk() && keeper->window != nullptr && target.name != keeper->name &&
            joinsRowOf(*keeper, newPos))
            return false;
    }
    // The other half of the rule: these two panes may float, or dock where no dock is yet, but not
    // join an existing one.
    if ((movingCodes || movingEditor) && !newPos.IsFloating() && dockExistsAt(newPos))
        return false;

    // Read before the base call, which overwrites `target` with the new place.
    int const oldDirection = target.dock_direction;
    bool const wasFloating = target.IsFloating();
    bool const result = wxAuiManager::ProcessDockResult(target, newPos);
    // Reported only when the code selector changes side or goes between docked and floating; a
    // move to another row on the same side is not.
    if (result && movingCodes && (target.dock_direction != oldDirection || target.IsFloating() != wasFloating) &&
        m_codeSelectorMoved)
        m_codeSelectorMoved();
    return result;
}
