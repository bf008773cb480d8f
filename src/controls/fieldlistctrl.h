#pragma once

// FieldListCtrl: an editable table whose rows hold live controls (text entries, choices, check boxes,
// static texts, colour and font buttons, date pickers) in named columns under a painted header.
//
// How to use it:
//  - setColumns() once with ColumnDefinition records (id, title, growable, alignments, minimum width: 0 or
//    more pixels, -2 for the title's width, -1 for none), then addRow(id) or addRow() (generated ids "0",
//    "1", ...) for each row.
//  - Create each control with row->controlParent() as parent (any window will do, but the list then has
//    to move it there, which costs more than making it) and hand it over with
//    row->insertColumnControl(columnId, control): the row owns it from then on (never destroy it yourself,
//    never hand one control to two cells). Replaced and removed controls are destroyed once the current
//    event has been handled, so a handler may remove the row whose control sent its event.
//  - Keep what a row stands for in row->userData() (a boost::any). In a control's event handler,
//    locateControl(control) gives the row and column that hold it.
//  - One row at most is selected. A mouse click on a row (or on any of its controls) selects it and sends
//    qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED (a wxCommandEvent with the list's id and the row's index as its
//    integer) synchronously; catch it with EVT_COMMAND(listId, qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, ...).
//    setSelection() and the other calls send nothing.
//  - Lookups that find nothing log at ERROR level and throw std::runtime_error (see each function); the
//    operations that answer with a bool never throw for the cases they answer.
//  - Adding rows and controls lays the list out once the current event has been handled (or at the next
//    Layout() or paint), so that filling a list of thousands of rows costs time in proportion to its size.

#include <cstdint>
#include <map>
#include <vector>

#include <boost/any.hpp>
#include <boost/container/flat_map.hpp>
#include <wx/event.h>
#include <wx/panel.h>
#include <wx/string.h>
#include <wx/vscroll.h>

class wxControl;
class wxGBSizerItem;
class wxGridBagSizer;
class wxPaintEvent;

// Sent by a FieldListCtrl when the user selects a row with the mouse.
wxDECLARE_EVENT(qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, wxCommandEvent);

class FieldListCtrl : public wxPanel {
public:
    struct ColumnDefinition {
        wxString id;    // non-empty, unique within the list
        wxString title; // the header text
        bool growable = false;
        int horizontalAlignment = 0; // 1 centred, 2 right, 3 fills the cell, other values left
        int verticalAlignment = 0;   // 1 centred, 2 bottom, 3 fills the cell, other values top
        int minimumWidth = -1;       // 0 or more: pixels; -2: the title's width; other negatives: none
    };

    struct Position {
        Position() = default;
        Position(wxString row, wxString column) : rowId(std::move(row)), columnId(std::move(column)) {}
        wxString rowId;
        wxString columnId;
    };

    class Row : public wxEvtHandler {
    public:
        // Compares a row's id with a given one (whole strings, case matters).
        struct IdEqualityAgainstPtr {
            explicit IdEqualityAgainstPtr(wxString const& id) : m_id(id) {}
            bool operator()(Row const* row) const { return row->id() == m_id; }
            wxString const& m_id;
        };

        Row(FieldListCtrl* owner, wxString const& id);
        ~Row() override;
        Row(Row const&) = delete;
        Row& operator=(Row const&) = delete;

        wxString const& id() const { return m_id; }
        // The window to create this row's controls on: a control made there needs no moving, which costs
        // the toolkit more than making it.
        wxWindow* controlParent() const;

        // Puts a control (not null) into this row's cell of the column, destroying the one that was there;
        // true when one was replaced. A column id without a definition throws before anything changes, and
        // the control handed in is destroyed.
        bool insertColumnControl(wxString const& columnId, wxControl* control);
        // Destroys this row's control in the column; false when the row has none there.
        bool destroyColumnControl(wxString const& columnId);
        // This row's control in the column, or null.
        wxControl* control(wxString const& columnId) const;
        // The column id under which this row holds the control, or an empty string.
        wxString locateControl(wxControl const* control) const;
        // Every control of the row by column id.
        boost::container::flat_map<wxString, wxControl*> const& controls() const { return m_controls; }

        void attachUserData(boost::any const& data) { m_userData = data; }
        void clearUserData() { m_userData = boost::any(); }
        boost::any& userData() { return m_userData; }
        boost::any const& userData() const { return m_userData; }

        // Applies the selected or unselected colours, whichever this row's state asks.
        void updateState();
        void updateColorsForSelected();
        void updateColorsForUnselected();

    private:
        friend class FieldListCtrl;
        void onChildControlClick(wxMouseEvent& event);
        // Takes the control out of the map and the grid and destroys it; refill puts a placeholder into
        // the first row's emptied cell.
        bool discardColumnControl(wxString const& columnId, bool refill);
        void applyColors(wxColour const& foreground, wxColour const& background);

        FieldListCtrl* m_owner;
        wxString m_id;
        boost::container::flat_map<wxString, wxControl*> m_controls;
        boost::any m_userData;
    };

    class Header : public wxWindow {
    public:
        explicit Header(FieldListCtrl* owner);

    private:
        void onPaint(wxPaintEvent& event);
        void onMouse(wxMouseEvent& event);
        FieldListCtrl* m_owner;
        wxDECLARE_EVENT_TABLE();
    };

    // The scrolled window of the rows. Its grid-bag sizer places every control at (row index, column index);
    // the controls themselves live in blocks of rowsPerBlock rows (child windows stacked in the body), so
    // that no window holds thousands of children, which the toolkit handles in quadratic time.
    class Body : public wxVScrolledWindow {
    public:
        static unsigned const rowsPerBlock = 32;

        explicit Body(FieldListCtrl* owner);

        wxGridBagSizer* grid() const { return m_grid; }
        // The width the header gives the column: the grid column's width plus the gap once the grid has
        // been laid out with rows, an equal share of the client width before; throws for an unknown column.
        int getColumnWidth(wxString const& columnId) const;
        wxCoord OnGetRowHeight(size_t row) const override;
        // The window that holds the controls of a row.
        wxWindow* blockFor(unsigned row);
        // Repaints the body and the blocks of rows.
        void refreshRows();

    private:
        friend class FieldListCtrl;
        class Block;
        // Stacks the blocks over the rows they hold, from the first visible row's offset.
        void placeBlocks();
        // Selects the row under a height in the body's client area, as a click there does.
        void clickAt(int y);
        void paintBlock(wxWindow* block, unsigned firstRow);
        void onPaint(wxPaintEvent& event);
        void onMouseLeftDown(wxMouseEvent& event);
        FieldListCtrl* m_owner;
        wxGridBagSizer* m_grid;
        std::vector<wxWindow*> m_blocks;
        wxDECLARE_EVENT_TABLE();
    };

    FieldListCtrl(wxWindow* parent, int id, wxPoint const& pos = wxDefaultPosition,
                  wxSize const& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                  wxString const& name = wxPanelNameStr);
    // For code written against a choice-like constructor: n and choices are ignored.
    FieldListCtrl(wxWindow* parent, int id, wxPoint const& pos, wxSize const& size, int n, wxString choices[],
                  long style, wxString const& name);
    ~FieldListCtrl() override;

    // Makes the header and the body; the constructors call it.
    void Create();

    Header* header() const { return m_header; }
    // The window of the rows: the natural parent for controls made for the list (they are moved into it).
    Body* body() const { return m_body; }

    // Columns. Set them once, before adding rows.
    bool setColumns(std::vector<ColumnDefinition> const& columns);
    std::vector<ColumnDefinition> const& columns() const { return m_columns; }
    unsigned columnIndex(wxString const& id) const;
    wxString columnIndexId(unsigned index) const;
    ColumnDefinition& columnDefinition(wxString const& id);

    // Rows.
    Row* addRow(wxString const& id);
    Row* addRow();
    bool hasRow(wxString const& id) const;
    Row* row(wxString const& id);
    unsigned rowIndex(wxString const& id) const;
    wxString rowIndexId(unsigned index) const;
    unsigned rowCount() const { return static_cast<unsigned>(m_rows.size()); }
    bool removeRow(wxString const& id);
    void clear();
    bool moveRowUp(wxString const& id);
    bool moveRowDown(wxString const& id);
    bool swapRows(wxString const& a, wxString const& b);

    // Selection.
    bool hasSelection() const { return !m_noSelection; }
    wxString selectedId() const;
    Row* selectedRow();
    bool setSelection(wxString const& id);
    bool clearSelection();
    bool removeSelected();

    // The row and column that hold the control; throws when no row holds it.
    Position locateControl(wxControl const* control) const;

    // The counter that generated ids come from.
    std::uint32_t idCounter() const { return m_idCounter; }

    // Lays out what adding rows and controls left pending, then the list itself.
    bool Layout() override;

    // Grid operations the rows and the row moves are built on.
    bool insertControlIntoGrid(Position const& position, wxControl* control);
    bool destroyControlAtPosition(Position const& position);
    bool ensureFullRowExists();
    std::vector<wxControl*> detachRowIndex(unsigned row);
    bool attachRowIndex(unsigned row, std::vector<wxControl*> const& controls);

protected:
    wxSize DoGetBestSize() const override;

private:
    friend class Row;
    friend class Header;
    friend class Body;

    Row* findRow(wxString const& id) const;
    unsigned indexOfRow(Row const* row) const;
    [[noreturn]] void throwNoRow() const;
    int sizerFlags(ColumnDefinition const& column, bool bottomBorder) const;
    int titleWidth(unsigned column);
    // Puts a control into grid line row, column c, and records its grid item.
    wxGBSizerItem* placeInGrid(wxControl* control, unsigned row, unsigned column, int flags);
    // Takes whatever the grid holds at (row, column) out of it; the control, or null.
    wxControl* takeFromGrid(unsigned row, unsigned column);
    // Tells the items of a grid line the line they now sit on (after the lines above it changed).
    void moveGridLine(unsigned line);
    void scrollRowToTop(unsigned index);
    void sendRowSelected(unsigned index);
    void requestLayout();
    void flushLayout();

    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);

    Header* m_header = nullptr;
    Body* m_body = nullptr;
    std::vector<Row*> m_rows;
    std::vector<ColumnDefinition> m_columns;
    bool m_noSelection = true;
    wxString m_selectedId;
    std::uint32_t m_idCounter = 0;

    // Row by id, beside the display order, so that adding a row does not compare every id.
    std::map<wxString, Row*> m_rowsById;
    // The grid item of each cell, by grid line and column.
    std::vector<std::vector<wxGBSizerItem*>> m_cells;
    // Title widths in the default GUI font, measured once per column (0: not yet).
    std::vector<int> m_titleWidths;
    bool m_layoutPending = false;
    bool m_layoutQueued = false;

    wxDECLARE_EVENT_TABLE();
};
