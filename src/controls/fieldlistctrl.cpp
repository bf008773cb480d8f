/*
 * Shows a list of rows whose cells are real controls, under a painted header, with at most one row
 * selected. Each row records its controls by column id, a grid sizer in the scrolled body places
 * them, and a table of grid items by row and column finds them again without a search. The
 * controls' parents are blocks of consecutive rows, which also paint the selected row's band. The
 * rows, their index by id and the table's lines must change together. Changes ask for a layout
 * that runs once later, or at once where current sizes are needed.
 */
#include "controls/fieldlistctrl.h"

#include <algorithm>
#include <stdexcept>

#include <glog/logging.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/gbsizer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// Sent after a click on a row or on one of its controls, with the row's index as the event's int.
// A selection made by calling setSelection sends nothing.
wxDEFINE_EVENT(qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, wxCommandEvent);

namespace {

// The grid's gap between rows and between columns, which the header and the row heights count in.
int const gridGap = 4;
// Which sides get the border comes from sizerFlags. A control 20 high with it above and below
// takes 26, and with the gap of 4 its row takes 30 of the scroll height.
int const cellBorder = 3;

// A grid item that the list moves between grid lines itself: every cell is known to be free where the
// list puts an item, so the grid's search of all its items for an overlap is not needed.
class GridCell : public wxGBSizerItem {
public:
    // Each item covers exactly one cell; FieldGridSizer::CalcMin counts on that, since it looks at
    // an item's position and not at its span.
    GridCell(wxWindow* window, wxGBPosition const& pos, int flags, wxWindow* body)
        : wxGBSizerItem(window, pos, wxGBSpan(1, 1), flags, cellBorder, nullptr), m_body(body)
    {
    }
    // Writes the position without asking the sizer whether the cell is free, so the caller must
    // move lines in an order that leaves no two items in one cell.
    void moveTo(wxGBPosition const& pos) { m_pos = pos; }

    // The grid places in the body's coordinates; the control sits in a block of rows inside the body.
    void SetDimension(wxPoint const& pos, wxSize const& size) override
    {
        // With a block at y 240 in the body, a cell at y 264 puts its control at y 24 of the
        // block. The block must therefore have its place before the grid is laid out, as
        // flushLayout sees to.
        wxPoint inParent = pos;
        wxWindow* const window = GetWindow();
        if (window != nullptr && window->GetParent() != nullptr && window->GetParent() != m_body)
            inParent -= window->GetParent()->GetPosition();
        wxGBSizerItem::SetDimension(inParent, size);
    }
    wxWindow* m_body = nullptr;
};

// Leaves out the searches over all items that make a grid with many rows slow. In return its users
// must keep to one item per cell and to spans of one.
class FieldGridSizer : public wxGridBagSizer {
public:
    using wxGridBagSizer::wxGridBagSizer;
    // Adds an item whose cell is known to be free, as the grid's own Add does after it has compared the
    // item with every other one.
    void addToFreeCell(wxGBSizerItem* item)
    {
        // The end position is the item's last row and column, counted from 0: an item in row 4
        // needs at least 5 rows.
        int row = 0;
        int column = 0;
        item->GetEndPos(row, column);
        if (GetRows() < row + 1)
            SetRows(row + 1);
        if (GetCols() < column + 1)
            SetCols(column + 1);
        // From here on the sizer owns the item and deletes it when its window is detached.
        m_children.Append(item);
        item->SetGBSizer(this);
        // The window must know its sizer: discardControl finds the grid through it to take the
        // control out.
        if (wxWindow* window = item->GetWindow())
            window->SetContainingSizer(this);
    }

    // What the grid's own measuring gives for items of one cell each, without its search of every item for
    // every cell: a row as high as its highest item, a column as wide as its widest, empty ones at the
    // empty-cell size; rows of one height where only columns are flexible.
    wxSize CalcMin() override
    {
        // The heights and widths of the last measuring stay in place here, so whoever reads them
        // must also ask whether there are rows.
        if (m_children.GetCount() == 0)
            return GetEmptyCellSize();
        // -1 marks a row or column in which no shown item was met, which is different from one
        // whose items measure 0.
        std::vector<int> heights;
        std::vector<int> widths;
        for (wxSizerItemList::compatibility_iterator node = m_children.GetFirst(); node;
             node = node->GetNext()) {
            auto* item = static_cast<wxGBSizerItem*>(node->GetData());
            if (!item->IsShown())
                continue;
            wxGBPosition const pos = item->GetPos();
            wxSize const size = item->CalcMin();
            if (heights.size() <= std::size_t(pos.GetRow()))
                heights.resize(pos.GetRow() + 1, -1);
            if (widths.size() <= std::size_t(pos.GetCol()))
                widths.resize(pos.GetCol() + 1, -1);
            heights[pos.GetRow()] = std::max(heights[pos.GetRow()], size.GetHeight());
            widths[pos.GetCol()] = std::max(widths[pos.GetCol()], size.GetWidth());
        }
        m_rowHeights.clear();
        for (int height : heights)
            m_rowHeights.push_back(height < 0 ? GetEmptyCellSize().GetHeight() : height);
        m_colWidths.clear();
        for (int width : widths)
            m_colWidths.push_back(width < 0 ? GetEmptyCellSize().GetWidth() : width);
        // As the body makes only columns flexible, this raises each row to the highest: heights of
        // 20, 24 and 22 all become 24.
        AdjustForFlexDirection();
        // The counts follow the items found, so the grid gets smaller again after rows were
        // removed from its end.
        m_rows = static_cast<int>(m_rowHeights.size());
        m_cols = static_cast<int>(m_colWidths.size());
        // Gaps lie between columns only, none after the last: widths of 50 and 30 with a gap of 4
        // make 84. The heights are added up the same way.
        int width = 0;
        for (int c = 0; c < m_cols; ++c)
            width += m_colWidths[c] + (c + 1 == m_cols ? 0 : m_hgap);
        int height = 0;
        for (int r = 0; r < m_rows; ++r)
            height += m_rowHeights[r] + (r + 1 == m_rows ? 0 : m_vgap);
        return wxSize(width, height);
    }
};

// Takes the control out of its sizer and destroys it once the event being handled has ended: a row may be
// removed by a handler of an event that one of its own controls is still delivering.
void discardControl(wxControl* control)
{
    // Null is accepted. A control may also come here twice, as from discardColumnControl: the
    // application's list of objects to destroy takes each one once.
    if (control == nullptr)
        return;
    if (wxSizer* sizer = control->GetContainingSizer())
        sizer->Detach(control);
    // The control lives on until the event is over and must not be seen or clicked in the
    // meantime.
    control->Hide();
    if (wxTheApp != nullptr)
        wxTheApp->ScheduleForDestruction(control);
    else
        control->Destroy();
}

// Logs one text and throws the other as a runtime_error. It never returns, so the lookups that end
// with it need no value to give back.
[[noreturn]] void fail(char const* logText, char const* exceptionText)
{
    LOG(ERROR) << logText;
    throw std::runtime_error(exceptionText);
}

wxColour systemColour(wxSystemColour which)
{
    return wxSystemSettings::GetColour(which);
}

} // namespace

// ---- Row

FieldListCtrl::Row::Row(FieldListCtrl* owner, wxString const& id) : m_owner(owner), m_id(id) {}

// Discards the controls but leaves the owner's containers alone: whoever deletes a row also takes
// it out of the list, the index and the table of cells.
FieldListCtrl::Row::~Row()
{
    for (auto const& entry : m_controls)
        discardControl(entry.second);
}

// The window to create this row's controls in. It depends on the row's present index, so it can
// change when rows are moved or removed; placeInGrid then gives the controls their new parent.
// Throws when the row is not in the list.
wxWindow* FieldListCtrl::Row::controlParent() const
{
    return m_owner->m_body->blockFor(m_owner->indexOfRow(this));
}

// Takes over the control in every case, also when it throws for an unknown column. A control
// already in the cell is discarded first, and the result tells whether there was one.
bool FieldListCtrl::Row::insertColumnControl(wxString const& columnId, wxControl* control)
{
    // The column is looked up before anything changes, so that a control for a column the list does not
    // have is neither recorded nor left half placed.
    try {
        m_owner->columnIndex(columnId);
    } catch (...) {
        discardControl(control);
        throw;
    }
    // No refill here: a blank text put into the first row now would only be in the way of the new
    // control.
    bool const replaced = discardColumnControl(columnId, false);
    m_controls[columnId] = control;
    // A click on the control does not reach the block behind it, so the row listens on the control
    // itself to become selected.
    control->Bind(wxEVT_LEFT_DOWN, &Row::onChildControlClick, this);
    m_owner->insertControlIntoGrid(Position(m_id, columnId), control);
    return replaced;
}

// In the first row the emptied cell gets a blank text in place of the control, so the column still
// holds an item there.
bool FieldListCtrl::Row::destroyColumnControl(wxString const& columnId)
{
    return discardColumnControl(columnId, true);
}

bool FieldListCtrl::Row::discardColumnControl(wxString const& columnId, bool refill)
{
    auto const found = m_controls.find(columnId);
    if (found == m_controls.end())
        return false;
    // This empties the cell in the grid and the table; the row's own record is erased only below,
    // once the control is no longer needed.
    m_owner->destroyControlAtPosition(Position(m_id, columnId));
    // The grid no longer holds it; a control that some other code took out of the grid goes too.
    discardControl(found->second);
    m_controls.erase(found);
    // The first row alone is kept full, which gives every column an item to measure.
    if (refill && !m_owner->m_rows.empty() && m_owner->m_rows.front() == this)
        m_owner->ensureFullRowExists();
    return true;
}

wxControl* FieldListCtrl::Row::control(wxString const& columnId) const
{
    for (auto const& entry : m_controls) {
        if (entry.first == columnId)
            return entry.second;
    }
    return nullptr;
}

// An empty text means that the control is not in this row; FieldListCtrl::locateControl goes on to
// the next row on it. Column ids therefore must not be empty.
wxString FieldListCtrl::Row::locateControl(wxControl const* control) const
{
    for (auto const& entry : m_controls) {
        if (entry.second == control)
            return entry.first;
    }
    return wxString();
}

// Brings the colours in line with the selection after the row's controls were moved or added; it
// changes no selection.
void FieldListCtrl::Row::updateState()
{
    if (m_owner->hasSelection() && m_owner->m_selectedId == m_id)
        updateColorsForSelected();
    else
        updateColorsForUnselected();
}

void FieldListCtrl::Row::updateColorsForSelected()
{
    applyColors(systemColour(wxSYS_COLOUR_HIGHLIGHTTEXT), systemColour(wxSYS_COLOUR_HIGHLIGHT));
}

void FieldListCtrl::Row::updateColorsForUnselected()
{
    applyColors(systemColour(wxSYS_COLOUR_WINDOWTEXT), systemColour(wxSYS_COLOUR_LISTBOX));
}

void FieldListCtrl::Row::applyColors(wxColour const& foreground, wxColour const& background)
{
    // Entries, choices and buttons keep their own colours; the body's highlight band shows behind them.
    for (auto const& entry : m_controls) {
        // The controls passed over paint a background of their own, on which the highlight's text
        // colour could be unreadable.
        wxControl* const control = entry.second;
        if (wxDynamicCast(control, wxBitmapButton) == nullptr && !control->HasTransparentBackground())
            continue;
        control->SetForegroundColour(foreground);
        control->SetBackgroundColour(background);
        control->ClearBackground();
    }
}

void FieldListCtrl::Row::onChildControlClick(wxMouseEvent& event)
{
    // The control still handles the click (a check box toggles, a button fires).
    event.Skip();
    // The dialog's handler may remove this very row: nothing of it is touched after the event is sent.
    FieldListCtrl* const owner = m_owner;
    wxString const id = m_id;
    // setSelection gives false when the id is no longer in the list, and then no event is sent. An
    // exception ends here in the log instead of passing through the toolkit's event handling.
    try {
        if (owner->setSelection(id))
            owner->sendRowSelected(owner->rowIndex(id));
    } catch (std::exception const& e) {
        LOG(ERROR) << "Selecting a row of a FieldListCtrl failed: " << e.what();
    }
}

// ---- Header

wxBEGIN_EVENT_TABLE(FieldListCtrl::Header, wxWindow) EVT_PAINT(FieldListCtrl::Header::onPaint)
    EVT_MOUSE_EVENTS(FieldListCtrl::Header::onMouse) wxEND_EVENT_TABLE()

        FieldListCtrl::Header::Header(FieldListCtrl* owner)
    : wxWindow(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel"), m_owner(owner)
{
    // Only the height is fixed; the sizer in Create stretches the width to that of the list.
    SetMinSize(wxSize(-1, 17));
    SetBackgroundColour(systemColour(wxSYS_COLOUR_LISTBOX));
    // The buffered paint DC needs this style: the paint handler draws the whole window, background
    // included, and nothing erases it beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void FieldListCtrl::Header::onPaint(wxPaintEvent&)
{
    // The column widths come from the grid's last layout, so a layout still waiting must run
    // before they are read.
    m_owner->flushLayout();
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // Measured on a text with high and low letters, so that all titles stand at the same height
    // whatever letters they have.
    int const textHeight = dc.GetTextExtent("Wyg").GetHeight();
    wxSize const client = GetClientSize();
    auto const& columns = m_owner->m_columns;
    int x = 0;
    try {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            int const w = m_owner->m_body->getColumnWidth(columns[i].id);
            // Each cell is a pixel wider than its column and shares its edge with the next; the
            // first also starts a pixel outside. With columns of 100 and 60 in a header 200 wide,
            // the first covers -1 to 100 and the last 100 to 201.
            wxRect cell(x, 0, w + 1, client.GetHeight());
            if (i == 0) {
                cell.x = -1;
                cell.width = w + 2;
            }
            // The last cell runs past the right edge.
            if (i + 1 == columns.size())
                cell.width = client.GetWidth() - x + 2;
            wxRendererNative::Get().DrawHeaderButton(this, dc, cell, 0, wxHDR_SORT_ICON_NONE);
            dc.DrawText(columns[i].title, cell.x + 7, client.GetHeight() / 2 - textHeight / 2);
            x += w;
        }
    } catch (std::exception const& e) {
        LOG(ERROR) << "Painting the header of a FieldListCtrl failed: " << e.what();
    }
}

void FieldListCtrl::Header::onMouse(wxMouseEvent& event)
{
    event.Skip();
}

// ---- Body

wxBEGIN_EVENT_TABLE(FieldListCtrl::Body, wxVScrolledWindow) EVT_PAINT(FieldListCtrl::Body::onPaint)
    EVT_LEFT_DOWN(FieldListCtrl::Body::onMouseLeftDown) wxEND_EVENT_TABLE()

        FieldListCtrl::Body::Body(FieldListCtrl* owner)
    : wxVScrolledWindow(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel"),
      m_owner(owner), m_grid(new FieldGridSizer(gridGap, gridGap))
{
    SetBackgroundColour(systemColour(wxSYS_COLOUR_LISTBOX));
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Columns take their own widths; every row is as high as the highest.
    m_grid->SetFlexibleDirection(wxHORIZONTAL);
    // The body owns the grid from here on; m_grid only refers to it.
    SetSizer(m_grid);
    m_grid->SetSizeHints(this);
    // The blocks hold the controls and take their clicks: a block left at the width the body had when its
    // rows were placed (a page not yet shown is narrow) would leave the controls beyond it deaf to the mouse.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        placeBlocks();
    });
}

// The distance from this column's left edge to the next one's, gap included, so the header can add
// the widths up. Without rows the client width is shared out evenly: 300 for three columns gives
// 100 each. Throws for an unknown id when there are rows.
int FieldListCtrl::Body::getColumnWidth(wxString const& columnId) const
{
    auto const& columns = m_owner->m_columns;
    if (columns.empty())
        return 0;
    // The grid keeps the widths of its last layout with rows when the rows go: a list emptied (another
    // activity, an Undo) shares the width out again instead of giving every column but the last nothing.
    wxArrayInt const& widths = m_grid->GetColWidths();
    if (widths.empty() || m_owner->m_rows.empty())
        return GetClientSize().GetWidth() / static_cast<int>(columns.size());
    unsigned const index = m_owner->columnIndex(columnId);
    if (index < widths.size())
        return widths[index] + gridGap;
    // The column was not part of the last measuring, so it has no width yet.
    return 0;
}

// The height in scroll units' terms includes the gap below the row, so that sums of it agree with
// the grid's positions: rows of 20 begin at 0, 24 and 48.
wxCoord FieldListCtrl::Body::OnGetRowHeight(size_t row) const
{
    wxArrayInt const& heights = m_grid->GetRowHeights();
    if (row < heights.size())
        return heights[row] + gridGap;
    return 0;
}

// A block of rows: paints the list's background and the selected row's band behind its controls, and
// passes clicks between controls on to the body.
class FieldListCtrl::Body::Block : public wxWindow {
public:
    // Starts with no size; placeBlocks gives it its place. Its first row never changes, since rows
    // move between blocks and the blocks keep their order.
    Block(Body* body, unsigned firstRow)
        : wxWindow(body, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE), m_body(body),
          m_firstRow(firstRow)
    {
        SetBackgroundColour(systemColour(wxSYS_COLOUR_LISTBOX));
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { m_body->paintBlock(this, m_firstRow); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            event.Skip();
            // The click is in the block's coordinates and the hit test wants the body's: y 10 in a
            // block at 240 becomes 250.
            m_body->clickAt(GetPosition().y + event.GetY());
        });
    }

private:
    Body* m_body;
    unsigned m_firstRow;
};

// Row r belongs to block r / rowsPerBlock. Missing blocks are created up to that one, without
// gaps, so that a block's place in the list tells its first row. The body owns them as its child
// windows, and blocks left without rows are kept for later use.
wxWindow* FieldListCtrl::Body::blockFor(unsigned row)
{
    unsigned const index = row / rowsPerBlock;
    while (m_blocks.size() <= index)
        m_blocks.push_back(new Block(this, static_cast<unsigned>(m_blocks.size()) * rowsPerBlock));
    return m_blocks[index];
}

// Refreshing the body alone is not relied on for the band: it is painted by the blocks, so each is
// asked as well.
void FieldListCtrl::Body::refreshRows()
{
    Refresh();
    for (wxWindow* block : m_blocks)
        block->Refresh();
}

// Stacks the blocks from top to bottom, each as high as its rows together. The row heights must be
// current, as they are once flushLayout has measured the grid and set the row count.
void FieldListCtrl::Body::placeBlocks()
{
    std::size_t const rows = m_owner->m_rows.size();
    int const width = GetClientSize().GetWidth();
    // Positions count from the visible top edge: scrolled down by two rows of 24, the first block
    // begins at -48.
    int y = -GetScrollOffset();
    for (std::size_t k = 0; k < m_blocks.size(); ++k) {
        std::size_t const first = k * rowsPerBlock;
        // Rows were removed and none is left for this block, so it is hidden and not destroyed.
        if (first >= rows) {
            m_blocks[k]->Hide();
            continue;
        }
        int const height = GetUnitsSize(first, std::min(rows, first + rowsPerBlock));
        m_blocks[k]->SetSize(0, y, width, height);
        m_blocks[k]->Show();
        m_blocks[k]->Refresh();
        y += height;
    }
}

void FieldListCtrl::Body::paintBlock(wxWindow* block, unsigned firstRow)
{
    // The selected row's place and height are only right after a waiting layout has run.
    m_owner->flushLayout();
    wxAutoBufferedPaintDC dc(block);
    dc.SetBackground(wxBrush(systemColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    if (!m_owner->hasSelection())
        return;
    Row const* const selected = m_owner->findRow(m_owner->m_selectedId);
    if (selected == nullptr)
        return;
    unsigned const index = m_owner->indexOfRow(selected);
    // The selected row lies in one block only; the other blocks are done with their plain
    // background.
    if (index < firstRow || index >= firstRow + rowsPerBlock)
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(systemColour(wxSYS_COLOUR_HIGHLIGHT)));
    // The band starts below the block's rows before the selected one: as the third row of a block
    // with rows of 24, it starts at 48 and is 24 high.
    dc.DrawRectangle(0, GetUnitsSize(firstRow, index), block->GetClientSize().GetWidth(),
                     OnGetRowHeight(index));
}

void FieldListCtrl::Body::onPaint(wxPaintEvent&)
{
    // The blocks cover the rows; what is painted here shows where no block lies, as below the last
    // row.
    m_owner->flushLayout();
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(systemColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
}

void FieldListCtrl::Body::onMouseLeftDown(wxMouseEvent& event)
{
    event.Skip();
    clickAt(event.GetY());
}

// Both the body and its blocks bring their clicks here, with y in the body's coordinates. A click
// below the last row changes nothing.
void FieldListCtrl::Body::clickAt(int y)
{
    FieldListCtrl* const owner = m_owner;
    owner->flushLayout();
    int const index = VirtualHitTest(y);
    if (index == wxNOT_FOUND || index < 0 || static_cast<unsigned>(index) >= owner->rowCount())
        return;
    try {
        owner->setSelection(owner->rowIndexId(static_cast<unsigned>(index)));
        SetFocus();
        // Sent last, as the handler may remove rows and the index would then no longer hold.
        owner->sendRowSelected(static_cast<unsigned>(index));
    } catch (std::exception const& e) {
        LOG(ERROR) << "Selecting a row of a FieldListCtrl failed: " << e.what();
    }
}

// ---- The list

wxBEGIN_EVENT_TABLE(FieldListCtrl, wxPanel) EVT_SIZE(FieldListCtrl::onSize) EVT_PAINT(FieldListCtrl::onPaint)
    wxEND_EVENT_TABLE()

        FieldListCtrl::FieldListCtrl(wxWindow* parent, int id, wxPoint const& pos, wxSize const& size,
                                     long style, wxString const& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create();
}

FieldListCtrl::FieldListCtrl(wxWindow* parent, int id, wxPoint const& pos, wxSize const& size, int,
                             wxString[], long style, wxString const& name)
    : FieldListCtrl(parent, id, pos, size, style, name)
{
}

// The body can still be used here: child windows are destroyed by the base class, after this
// destructor has run. The rows are deleted by hand, as they are no windows.
FieldListCtrl::~FieldListCtrl()
{
    // The rows' controls go with the body; the grid forgets them first so that none is detached twice.
    m_body->grid()->Clear(false);
    for (Row* row : m_rows)
        delete row;
}

void FieldListCtrl::Create()
{
    m_header = new Header(this);
    m_body = new Body(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // One pixel is left free at the left, right and bottom for the frame that onPaint draws.
    sizer->Add(m_header, 0, wxEXPAND | wxLEFT | wxRIGHT, 1);
    sizer->Add(m_body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 1);
    SetSizer(sizer);
}

// A fixed size in place of what the sizer would work out from its content, so the size the list
// asks for does not depend on its rows.
wxSize FieldListCtrl::DoGetBestSize() const
{
    return wxSize(100, 100);
}

// ---- Columns

bool FieldListCtrl::setColumns(std::vector<ColumnDefinition> const& columns)
{
    m_columns = columns;
    // 0 stands for a title not measured yet; titleWidth measures it when it is first needed.
    m_titleWidths.assign(m_columns.size(), 0);
    m_header->Refresh();
    return true;
}

unsigned FieldListCtrl::columnIndex(wxString const& id) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].id == id)
            return static_cast<unsigned>(i);
    }
    fail("No column with the specified id exists in this FieldListCtrl",
         "no column with the specified id exists");
}

wxString FieldListCtrl::columnIndexId(unsigned index) const
{
    if (index >= m_columns.size())
        fail("index requested higher than highest index in this FieldListCtrl",
             "index requested higher than highest index");
    return m_columns[index].id;
}

// The reference points into m_columns and no longer holds once setColumns has replaced them.
FieldListCtrl::ColumnDefinition& FieldListCtrl::columnDefinition(wxString const& id)
{
    for (ColumnDefinition& column : m_columns) {
        if (column.id == id)
            return column;
    }
    fail("No column definition with the specified id in this FieldListCtrl",
         "no column definition with the specified id");
}

// ---- Rows

FieldListCtrl::Row* FieldListCtrl::findRow(wxString const& id) const
{
    auto const found = m_rowsById.find(id);
    return found == m_rowsById.end() ? nullptr : found->second;
}

// Compares addresses and not ids, and throws for a row the list does not hold. The result holds
// only until rows are added before it, moved or removed.
unsigned FieldListCtrl::indexOfRow(Row const* row) const
{
    // Rows are mostly worked on just after they were added: search from the bottom.
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        if (m_rows[i] == row)
            return static_cast<unsigned>(i);
    }
    throwNoRow();
}

void FieldListCtrl::throwNoRow() const
{
    fail("no row with the specified id exists in this FieldListCtrl", "no row with the specified id exists");
}

// An id already in use gives back its row unchanged, so ids stay unique. The list owns the new
// row; callers only borrow the pointer until the row is removed.
FieldListCtrl::Row* FieldListCtrl::addRow(wxString const& id)
{
    if (Row* existing = findRow(id))
        return existing;
    auto* row = new Row(this, id);
    m_rows.push_back(row);
    m_rowsById.emplace(id, row);
    // Line i of the cells belongs to row i of m_rows. The line must exist before
    // ensureFullRowExists, which puts controls into it when this is the first row.
    m_cells.emplace_back(m_columns.size(), nullptr);
    ensureFullRowExists();
    requestLayout();
    Refresh();
    return row;
}

FieldListCtrl::Row* FieldListCtrl::addRow()
{
    // The counter stays at the id it gave, so the next call finds that id taken and moves on.
    wxString id;
    // With the counter at 5 and rows "5" and "6" present, the new row is "6" plus one, "7". The
    // counter is not set back, so ids freed below it are not given out again.
    for (;;) {
        id.Printf("%u", static_cast<unsigned>(m_idCounter));
        if (!hasRow(id))
            break;
        ++m_idCounter;
    }
    return addRow(id);
}

bool FieldListCtrl::hasRow(wxString const& id) const
{
    return findRow(id) != nullptr;
}

FieldListCtrl::Row* FieldListCtrl::row(wxString const& id)
{
    Row* const found = findRow(id);
    if (found == nullptr)
        throwNoRow();
    return found;
}

// Throws for an unknown id, unlike hasRow and removeRow, which answer false.
unsigned FieldListCtrl::rowIndex(wxString const& id) const
{
    Row const* const found = findRow(id);
    if (found == nullptr)
        throwNoRow();
    return indexOfRow(found);
}

wxString FieldListCtrl::rowIndexId(unsigned index) const
{
    if (index >= m_rows.size())
        fail("index requested higher than highest index in this FieldListCtrl",
             "index requested higher than highest index");
    return m_rows[index]->id();
}

bool FieldListCtrl::removeRow(wxString const& removedId)
{
    // A copy: the caller's text may be the selected id itself (removeSelected), which moving the selection
    // to the neighbour below changes before the row leaves the index.
    wxString const id = removedId;
    Row* const row = findRow(id);
    if (row == nullptr)
        return false;
    unsigned const index = indexOfRow(row);
    // The selection moves on while the row is still in the list, since setSelection must find both
    // rows. Of A, B and C, removing the selected B selects C, removing C selects B, and removing
    // an only row leaves no selection. No row event is sent.
    if (!m_noSelection && m_selectedId == id) {
        if (m_rows.size() == 1)
            m_noSelection = true;
        else if (index + 1 == m_rows.size())
            setSelection(m_rows[index - 1]->id());
        else
            setSelection(m_rows[index + 1]->id());
    }
    // The row's controls leave the grid with it; the lines below move up one.
    m_rows.erase(m_rows.begin() + index);
    m_rowsById.erase(id);
    delete row;
    // Deleting the row detached its controls, which deleted the grid items this line points to: it
    // must go before anything reads it.
    m_cells.erase(m_cells.begin() + index);
    // Goes from the top down, so each line moves into the one just freed above it.
    for (unsigned line = index; line < m_cells.size(); ++line)
        moveGridLine(line);
    // The row that is now first may have empty cells, which no row before it fills any more.
    if (index == 0)
        ensureFullRowExists();
    requestLayout();
    Refresh();
    return true;
}

void FieldListCtrl::clear()
{
    // Deletes the grid's items and leaves the windows, which the rows discard below. The table of
    // cells points to those items and is emptied along with them.
    m_body->grid()->Clear(false);
    m_cells.clear();
    std::vector<Row*> rows;
    // The list is empty before the first row is deleted, so nothing called on the way finds a row
    // that is half gone.
    rows.swap(m_rows);
    m_rowsById.clear();
    for (Row* row : rows)
        delete row;
    requestLayout();
    Refresh();
    m_noSelection = true;
}

// False means that the row is at the top already; an unknown id throws.
bool FieldListCtrl::moveRowUp(wxString const& id)
{
    unsigned const index = rowIndex(id);
    if (index == 0)
        return false;
    return swapRows(id, m_rows[index - 1]->id());
}

bool FieldListCtrl::moveRowDown(wxString const& id)
{
    unsigned const index = rowIndex(id);
    if (index + 1 >= m_rows.size())
        return false;
    return swapRows(id, m_rows[index + 1]->id());
}

// Both rows are looked up before anything is touched, so an unknown id throws with the list
// unchanged. The controls change lines in the grid, then the rows change places in m_rows.
bool FieldListCtrl::swapRows(wxString const& a, wxString const& b)
{
    if (a == b)
        return false;
    unsigned const ia = rowIndex(a);
    unsigned const ib = rowIndex(b);
    // Both lines are emptied before either is filled: placeInGrid needs free cells.
    std::vector<wxControl*> const upper = detachRowIndex(ia);
    std::vector<wxControl*> const lower = detachRowIndex(ib);
    attachRowIndex(ib, upper);
    attachRowIndex(ia, lower);
    std::swap(m_rows[ia], m_rows[ib]);
    m_rows[ia]->updateState();
    m_rows[ib]->updateState();
    // The row that came to the top gets blank texts for its empty cells; the one that left keeps
    // those it had.
    if (ia == 0 || ib == 0)
        ensureFullRowExists();
    // The selection goes by id and so travels with its row. If that took it out of view, the list
    // scrolls after it.
    if (!m_noSelection) {
        if (Row const* selected = findRow(m_selectedId)) {
            flushLayout();
            unsigned const index = indexOfRow(selected);
            if (index < m_body->GetVisibleRowsBegin() || index >= m_body->GetVisibleRowsEnd())
                scrollRowToTop(index);
        }
    }
    requestLayout();
    Refresh();
    return true;
}

// ---- Selection

wxString FieldListCtrl::selectedId() const
{
    if (m_noSelection)
        fail("No selected row in this FieldListCtrl", "no selected row");
    return m_selectedId;
}

// Throws when no row has the remembered id.
FieldListCtrl::Row* FieldListCtrl::selectedRow()
{
    Row* const found = findRow(m_selectedId);
    if (found == nullptr)
        fail("The row marked as selected doesn't exist in this FieldListCtrl",
             "the row marked as selected doesn't exist");
    return found;
}

// An unknown id gives false and leaves the selection as it was. Otherwise the old row gets its
// plain colours back, the new one is highlighted and, if out of view, scrolled to. Sending the row
// event is left to the caller.
bool FieldListCtrl::setSelection(wxString const& id)
{
    Row* const row = findRow(id);
    if (row == nullptr)
        return false;
    if (!m_noSelection) {
        if (Row* previous = findRow(m_selectedId))
            previous->updateColorsForUnselected();
    }
    m_selectedId = id;
    m_noSelection = false;
    row->updateColorsForSelected();
    // A row just added is not counted in the scrolled window until the layout has run, and could
    // not be scrolled to before.
    flushLayout();
    unsigned const index = indexOfRow(row);
    // The end of the visible range is the first row after it, hence the comparison with "or
    // equal".
    if (index < m_body->GetVisibleRowsBegin() || index >= m_body->GetVisibleRowsEnd())
        scrollRowToTop(index);
    Refresh();
    m_body->refreshRows();
    return true;
}

bool FieldListCtrl::clearSelection()
{
    if (m_noSelection)
        return false;
    if (Row* previous = findRow(m_selectedId))
        previous->updateColorsForUnselected();
    // Only the flag tells that nothing is selected; m_selectedId keeps its old text and must not
    // be read without asking the flag.
    m_noSelection = true;
    Refresh();
    m_body->refreshRows();
    return true;
}

bool FieldListCtrl::removeSelected()
{
    if (m_noSelection)
        return false;
    return removeRow(m_selectedId);
}

FieldListCtrl::Position FieldListCtrl::locateControl(wxControl const* control) const
{
    for (Row const* row : m_rows) {
        wxString const column = row->locateControl(control);
        if (!column.empty())
            return Position(row->id(), column);
    }
    fail("Could not locate control in this FieldListCtrl", "could not locate control");
}

// ---- The grid

int FieldListCtrl::sizerFlags(ColumnDefinition const& column, bool bottomBorder) const
{
    int flags = 0;
    switch (column.horizontalAlignment) {
    case 1:
        flags |= wxALIGN_CENTER_HORIZONTAL;
        break;
    case 2:
        flags |= wxALIGN_RIGHT;
        break;
    case 3:
        flags |= wxEXPAND;
        break;
    default:
        break;
    }
    switch (column.verticalAlignment) {
    case 1:
        flags |= wxALIGN_CENTER_VERTICAL;
        break;
    case 2:
        flags |= wxALIGN_BOTTOM;
        break;
    case 3:
        flags |= wxEXPAND;
        break;
    default:
        break;
    }
    // A sizer refuses alignments along a direction the item fills: filling wins.
    if (flags & wxEXPAND)
        flags &= ~(wxALIGN_CENTER_HORIZONTAL | wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALIGN_BOTTOM);
    return flags | wxLEFT | wxRIGHT | wxTOP | (bottomBorder ? wxBOTTOM : 0);
}

// Measured once with the font the header paints with, then remembered. The index must be that of
// an existing column.
int FieldListCtrl::titleWidth(unsigned column)
{
    if (m_titleWidths.size() < m_columns.size())
        m_titleWidths.resize(m_columns.size(), 0);
    if (m_titleWidths[column] == 0) {
        wxClientDC dc(this);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        // At least 1, so an empty title does not look unmeasured and is not measured again at each
        // call.
        m_titleWidths[column] = std::max(1, dc.GetTextExtent(m_columns[column].title).GetWidth());
    }
    return m_titleWidths[column];
}

// The cell must be free and the row's line must exist in m_cells. The grid owns the item created
// here; the table only points to it.
wxGBSizerItem* FieldListCtrl::placeInGrid(wxControl* control, unsigned row, unsigned column, int flags)
{
    wxWindow* const block = m_body->blockFor(row);
    // A row that moved may belong to another block now, and GridCell takes the control's position
    // from its parent block.
    if (control->GetParent() != block)
        control->Reparent(block);
    auto* item =
        new GridCell(control, wxGBPosition(static_cast<int>(row), static_cast<int>(column)), flags, m_body);
    static_cast<FieldGridSizer*>(m_body->grid())->addToFreeCell(item);
    std::vector<wxGBSizerItem*>& line = m_cells[row];
    if (line.size() <= column)
        line.resize(column + 1, nullptr);
    line[column] = item;
    return item;
}

// Empties the cell and hands back the control, still alive and still recorded in its row; null
// when the cell is empty or does not exist.
wxControl* FieldListCtrl::takeFromGrid(unsigned row, unsigned column)
{
    if (row >= m_cells.size() || column >= m_cells[row].size() || m_cells[row][column] == nullptr)
        return nullptr;
    wxGBSizerItem* const item = m_cells[row][column];
    // Cleared before the window is detached, since detaching deletes the item.
    m_cells[row][column] = nullptr;
    wxWindow* const window = item->GetWindow();
    if (window == nullptr)
        return nullptr;
    m_body->grid()->Detach(window);
    return wxDynamicCast(window, wxControl);
}

// Called once the table's line already stands at its new index: it brings the items' grid
// positions and the controls' parent blocks after it.
void FieldListCtrl::moveGridLine(unsigned to)
{
    // Moved controls get a border on all four sides, as a swap gives them.
    if (to >= m_cells.size())
        return;
    std::vector<wxGBSizerItem*>& line = m_cells[to];
    for (std::size_t c = 0; c < line.size(); ++c) {
        if (line[c] == nullptr)
            continue;
        static_cast<GridCell*>(line[c])->moveTo(wxGBPosition(static_cast<int>(to), static_cast<int>(c)));
        wxWindow* const block = m_body->blockFor(to);
        if (line[c]->GetWindow() != nullptr && line[c]->GetWindow()->GetParent() != block)
            line[c]->GetWindow()->Reparent(block);
        if (c < m_columns.size())
            line[c]->SetFlag(sizerFlags(m_columns[c], true));
    }
}

bool FieldListCtrl::insertControlIntoGrid(Position const& position, wxControl* control)
{
    // Frees the cell, as placeInGrid requires. It does not touch the row's own record, which
    // insertColumnControl has dealt with before.
    destroyControlAtPosition(position);
    unsigned const rowIdx = rowIndex(position.rowId);
    unsigned const columnIdx = columnIndex(position.columnId);
    ColumnDefinition const& column = columnDefinition(position.columnId);
    bool const isStaticText = wxDynamicCast(control, wxStaticText) != nullptr;
    // A static text gets no border below it when it is inserted; other controls do.
    placeInGrid(control, rowIdx, columnIdx, sizerFlags(column, !isStaticText));
    // From 0 up the width is a fixed minimum, -2 asks for at least the title's width, and other
    // negative values leave the control's own. With -2, a title 80 wide and a control that wants
    // 60, the minimum becomes 80.
    if (column.minimumWidth >= 0) {
        control->SetMinSize(wxSize(column.minimumWidth, -1));
    } else if (column.minimumWidth == -2) {
        int const title = titleWidth(columnIdx);
        if (control->GetBestSize().GetWidth() < title)
            control->SetMinSize(wxSize(title, -1));
    }
    wxGridBagSizer* const grid = m_body->grid();
    // Each control of the column comes through here, but a column may be made growable only once.
    if (column.growable && !grid->IsColGrowable(columnIdx))
        grid->AddGrowableCol(columnIdx, 0);
    requestLayout();
    if (!m_noSelection && m_selectedId == position.rowId) {
        // Scrolling counts in row heights, which the new control may have changed.
        flushLayout();
        scrollRowToTop(rowIdx);
    }
    Refresh();
    return true;
}

bool FieldListCtrl::destroyControlAtPosition(Position const& position)
{
    unsigned const rowIdx = rowIndex(position.rowId);
    unsigned const columnIdx = columnIndex(position.columnId);
    wxControl* const control = takeFromGrid(rowIdx, columnIdx);
    if (control == nullptr)
        return false;
    discardControl(control);
    return true;
}

// Fills the first row's empty cells with blank texts, so each column has an item and thus a width.
// The result tells whether any was added; an empty list gives false.
bool FieldListCtrl::ensureFullRowExists()
{
    if (m_rows.empty())
        return false;
    Row* const first = m_rows.front();
    // A copy, because inserting the blank texts changes the row's own map.
    auto const present = first->m_controls;
    bool added = false;
    for (ColumnDefinition const& column : m_columns) {
        if (present.find(column.id) != present.end())
            continue;
        // The blanks grow with the column's id: "Name" gives 4 + 5 = 9 of them.
        wxString const label(' ', column.id.length() + 5);
        first->insertColumnControl(column.id, new wxStaticText(m_body->blockFor(0), wxID_ANY, label,
                                                               wxDefaultPosition, wxDefaultSize, 0));
        added = true;
    }
    if (added)
        first->updateState();
    return added;
}

// The result has one entry per column, null for an empty cell. The controls belong to no sizer
// until attachRowIndex places them again.
std::vector<wxControl*> FieldListCtrl::detachRowIndex(unsigned row)
{
    std::vector<wxControl*> controls(m_columns.size(), nullptr);
    for (unsigned c = 0; c < m_columns.size(); ++c)
        controls[c] = takeFromGrid(row, c);
    return controls;
}

bool FieldListCtrl::attachRowIndex(unsigned row, std::vector<wxControl*> const& controls)
{
    if (row >= m_rows.size())
        return false;
    for (unsigned c = 0; c < controls.size() && c < m_columns.size(); ++c) {
        if (controls[c] != nullptr)
            placeInGrid(controls[c], row, c, sizerFlags(m_columns[c], true));
    }
    return true;
}

void FieldListCtrl::scrollRowToTop(unsigned index)
{
    m_body->ScrollToRow(index);
    m_body->refreshRows();
}

// The handler runs before this returns and may change the list, so callers do nothing with rows or
// indexes afterwards.
void FieldListCtrl::sendRowSelected(unsigned index)
{
    wxCommandEvent event(qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, GetId());
    event.SetEventObject(this);
    event.SetInt(static_cast<int>(index));
    GetEventHandler()->ProcessEvent(event);
}

// ---- Layout and painting

void FieldListCtrl::requestLayout()
{
    // Pending means that sizes are out of date, queued that a call is on its way. Adding many rows
    // in one handler thus leads to one layout, and a queued call that comes after an early
    // flushLayout finds nothing to do.
    m_layoutPending = true;
    if (m_layoutQueued)
        return;
    m_layoutQueued = true;
    CallAfter([this] {
        m_layoutQueued = false;
        flushLayout();
    });
}

void FieldListCtrl::flushLayout()
{
    if (!m_layoutPending)
        return;
    // Cleared before the work starts, so that calls coming back here from within the layout return
    // at once.
    m_layoutPending = false;
    // The row heights first, which the scroll units are counted in; then the placing, which starts at
    // the first visible row.
    m_body->grid()->CalcMin();
    m_body->SetRowCount(m_rows.size());
    m_body->placeBlocks();
    m_body->Layout();
    m_header->Refresh();
    Refresh();
}

// Whoever lays the list out gets the waiting changes to the rows as well, before the header and
// body are placed.
bool FieldListCtrl::Layout()
{
    flushLayout();
    return wxPanel::Layout();
}

void FieldListCtrl::onSize(wxSizeEvent& event)
{
    // The last header cell reaches to the right edge, so a new width needs a new painting.
    // Skipping the event lets the panel lay out its children as usual.
    m_header->Refresh();
    event.Skip();
}

void FieldListCtrl::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetPen(wxPen(systemColour(wxSYS_COLOUR_INACTIVEBORDER), 1, wxPENSTYLE_SOLID));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
}
