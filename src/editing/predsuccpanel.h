#pragma once

// The docked pane that lists the predecessors or the successors of the one selected activity and edits
// them: a prompt row to relate an ID, the lag and type cells, Delete, Go to, Lag to and Relate multiple.
// Every change is one command; the pane is rebuilt from the model when the view syncs its selection.

#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/optional.hpp>

#include <wx/grid.h>
#include <wx/scrolwin.h>

#include "document/heldtyping.h"
#include "document/pendingtyping.h"
#include "model/relationship.h"

class Activity;
class ActivityManager;
class EditingPaneHost;
class wxButton;
class wxCommand;

class PredSuccGrid : public wxGrid {
    wxDECLARE_EVENT_TABLE();

public:
    PredSuccGrid(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style,
                 wxString const& name);
    ~PredSuccGrid() override = default;

    void DrawCellHighlight(wxDC& dc, wxGridCellAttr const* attr) override;
    void OnCellDLeftClick(wxGridEvent& event);
    void OnChar(wxKeyEvent& event);

    bool m_drawHighlight = false;
};

// The editor of the panes' ID and lag cells: a text whose typing is the pane's to enter or to keep. The grid's
// own editors close, entering or dropping what they hold, once the keyboard has left them; this one stays
// open with the typing, and tells the pane of every text typed and of the keyboard's leaving.
class PaneCellEditor : public wxGridCellTextEditor {
public:
    // A cell of numbers takes the characters of a number only.
    explicit PaneCellEditor(bool numbers = false);
    ~PaneCellEditor() override;
    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    void Destroy() override;
    wxGridCellEditor* Clone() const override;

private:
    bool m_numbers;
};

class PredSuccPanel : public wxScrolledWindow, public PendingTypingPane {
    wxDECLARE_DYNAMIC_CLASS(PredSuccPanel);
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_GRID = 10001, ID_LAG_TO = 10002, ID_RELATE_MULTIPLE = 10003, ID_DELETE = 10004, ID_GOTO = 10008 };
    // Grid columns.
    enum { COL_ID, COL_DESCRIPTION, COL_LAG, COL_TYPE, COL_DRIVING, COL_START, COL_FINISH, COL_TOTAL_FLOAT,
           COL_FREE_FLOAT, COL_PATH_FLOAT, COL_COUNT };

    PredSuccPanel() = default;
    PredSuccPanel(EditingPaneHost* view, bool predecessors, wxWindow* parent, wxWindowID id = wxID_ANY,
                  wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                  long style = wxTAB_TRAVERSAL);
    ~PredSuccPanel() override = default;

    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();
    static bool ShowToolTips() { return true; }

    void syncFromData();
    // Widens each column of bounded values (not the description) to its widest value; never narrows one.
    void widenColumnsToTheirValues();
    // A cell being typed (a lag, an ID) is stored as Enter stores it. A refusal is said (or, while the rows
    // are about to show another activity, said once they have), and the cell's editor opens again holding
    // the text.
    TypingEntry enterTyping() override;
    bool holdsTyping() const override { return m_typed.holds(); }
    void nameTyping(std::vector<TypingLeftOut>& leftOut) const override;
    // The open cell's text changed: typed, or put back as the cell holds it.
    void cellTyped();
    // The keyboard left the open cell: the view says whether its typing is entered now.
    void keyboardLeft();
    void keyboardMovedInProject() override { keyboardLeft(); }
    void keyboardBack() override;
    // The typing given up: an open cell closes holding what it held.
    void giveUpTyping();
    bool appendRelationship(Relationship const& relationship, bool replacement, bool ignored);
    bool validRowSelected() const;
    void gotoSelectedActivity();
    void deleteSelectedActivity();

    void onIdCellChange(wxGridEvent& event);
    void onLagCellChange(wxGridEvent& event);
    void onTypeCellChange(wxGridEvent& event);

    void OnCellChange(wxGridEvent& event);
    // Before a typed cell is stored: a lag that is no whole number is refused there, the cell as it was.
    void OnCellChanging(wxGridEvent& event);
    // The prompt row takes an ID alone: a cell of it other than the ID passes the cursor to the ID cell.
    void onSelectCell(wxGridEvent& event);
    void OnGotoClick(wxCommandEvent& event);
    void OnDeleteClick(wxCommandEvent& event);
    void OnLagToClick(wxCommandEvent& event);
    void OnRelateMultipleClick(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    // Escape anywhere in the pane gives its typing up.
    void onCharHook(wxKeyEvent& event);

    bool predecessors() const { return m_predecessors; }
    // The row relationships, index = grid row; the prompt row has none.
    std::vector<Relationship> const& rowRelationships() const { return m_rowRelationships; }

    PredSuccGrid* m_grid = nullptr;

private:
    ActivityManager* manager() const;
    // The activity whose relationships the rows show (the focused one when the pane last synced), looked up
    // afresh by its ID each time: typing entered after the selection has moved on still goes to it.
    Activity const* subject() const;
    // The other activity named by a row's ID cell (the two spaces of a replacement row dropped).
    Activity const* rowActivity(int row) const;
    bool isReplacementRow(int row) const;
    // Predecessor and successor of a link between the subject and the other activity.
    void orient(Activity const* other, Activity const*& predecessor, Activity const*& successor) const;
    void resetPromptCell(int row);
    // Says why the text typed into the cell was refused; then the cell's editor opens again holding it, for the
    // next typing to mend, unless the rows have moved on to another activity meanwhile.
    void refuseTyping(int row, int col, wxString const& text, wxString const& why, wxString const& caption);
    // Submits a command; when it is refused the pane shows the model again.
    bool submit(wxCommand* command, bool keepRows);
    void fillRowCells(int row, Relationship const& relationship);

    // What was typed into a cell and not entered: for which activity (the one the rows showed) and which
    // cell, and the text as it stands.
    struct TypedCell {
        wxString subject;
        int row = -1;
        int col = -1;
        wxString text;
    };
    EditingPaneHost* m_view = nullptr;
    HeldTyping<TypedCell> m_typed;
    bool m_predecessors = true;
    // The typing of a cell is being entered because the rows are about to show the model afresh.
    bool m_enteringForSync = false;
    // The typing of the cell entered last was refused.
    bool m_typingRefused = false;
    boost::container::flat_map<Relationship::Type, wxString> m_typeNames;
    boost::container::flat_map<wxString, Relationship::Type> m_typeLookup;
    bool m_busy = false;
    wxString m_subjectId;
    std::vector<Relationship> m_rowRelationships;
};
