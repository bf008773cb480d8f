#include "editing/predsuccpanel.h"

#include <cstdint>
#include <limits>

#include <glog/logging.h>
#include <wx/wrapsizer.h>
#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/valtext.h>

#include "columns/datecolumns.h"
#include "commands/commandcontext.h"
#include "commands/relationshipcreatecommand.h"
#include "commands/relationshipdeletecommand.h"
#include "commands/relationshipmanipcommand.h"
#include "controls/lowpanescroll.h"
#include "controls/refusedtext.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "document/shell.h"
#include "editing/editingpanehost.h"
#include "editing/measuredtextrenderer.h"
#include "editing/multirelatedlg.h"
#include "editing/predsuccrows.h"
#include "editing/predsucctypeeditor.h"
#include "editing/relationshiptexts.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/showntext.h"
#include "model/storepoint.h"

namespace {

wxColour const prompt_colour(175, 175, 175);
wxColour const ignored_colour(128, 128, 128);
wxColour const replacement_colour(168, 57, 255);
char const prompt_text[] = "Enter ID to create new relationship";
char const replacement_indent[] = "  ";

// Nested rebuilds from any pane (a command's update reaches both panes while one is rebuilding) are dropped.
int sync_guard = 0;

wxString count_text(std::int32_t count) { return wxString::Format("%d", static_cast<int>(count)); }

// Pushed onto a cell editor's text over the grid's own handler: the typing is told to the pane, and the
// keyboard's leaving too, which does not reach the grid's handler (it would close the editor).
class CellTyping : public wxEvtHandler {
public:
    explicit CellTyping(wxWindow* text)
    {
        Bind(wxEVT_TEXT, [text](wxCommandEvent& event) {
            event.Skip();
            if (PredSuccPanel* const pane = paneOf(text))
                pane->cellTyped();
        });
        Bind(wxEVT_KILL_FOCUS, [text](wxFocusEvent&) {
            if (PredSuccPanel* const pane = paneOf(text))
                pane->keyboardLeft();
        });
    }

private:
    static PredSuccPanel* paneOf(wxWindow* window)
    {
        for (; window != nullptr; window = window->GetParent()) {
            if (auto* const pane = wxDynamicCast(window, PredSuccPanel))
                return pane;
        }
        return nullptr;
    }
};

} // namespace

// ---- The cells that take typing

PaneCellEditor::PaneCellEditor(bool numbers) : m_numbers(numbers)
{
    // Any text made of the characters of a number is handed on, so that one that is no whole number ("2.5")
    // is refused in words rather than dropped by the editor without a trace.
    if (numbers)
        SetValidator(wxTextValidator(wxFILTER_NUMERIC));
}

PaneCellEditor::~PaneCellEditor()
{
    // The base's own destruction pops one handler only.
    Destroy();
}

void PaneCellEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    wxGridCellTextEditor::Create(parent, id, evtHandler);
    GetControl()->PushEventHandler(new CellTyping(GetControl()));
}

void PaneCellEditor::Destroy()
{
    if (wxControl* const control = GetControl())
        delete control->PopEventHandler();
    wxGridCellTextEditor::Destroy();
}

wxGridCellEditor* PaneCellEditor::Clone() const
{
    return new PaneCellEditor(m_numbers);
}

// ---- The grid

wxBEGIN_EVENT_TABLE(PredSuccGrid, wxGrid)
    EVT_GRID_CELL_LEFT_DCLICK(PredSuccGrid::OnCellDLeftClick)
    EVT_KEY_DOWN(PredSuccGrid::OnChar)
wxEND_EVENT_TABLE()

PredSuccGrid::PredSuccGrid(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style,
                           wxString const& name)
    : wxGrid(parent, id, pos, size, style, name)
{
}

void PredSuccGrid::DrawCellHighlight(wxDC& dc, wxGridCellAttr const* attr)
{
    if (m_drawHighlight)
        wxGrid::DrawCellHighlight(dc, attr);
}

void PredSuccGrid::OnCellDLeftClick(wxGridEvent& event)
{
    if (auto* const panel = wxDynamicCast(GetParent(), PredSuccPanel)) {
        if (event.GetCol() == PredSuccPanel::COL_ID || event.GetCol() == PredSuccPanel::COL_DESCRIPTION)
            panel->gotoSelectedActivity();
    } else {
        LOG(ERROR) << "PredSuccGrid being used as a child of window which is not a PredSuccPanel";
    }
    event.Skip();
}

void PredSuccGrid::OnChar(wxKeyEvent& event)
{
    if (auto* const panel = wxDynamicCast(GetParent(), PredSuccPanel)) {
        if (event.GetKeyCode() == WXK_DELETE)
            panel->deleteSelectedActivity();
    } else {
        LOG(ERROR) << "PredSuccGrid being used as a child of window which is not a PredSuccPanel";
    }
    event.Skip();
}

// ---- The pane

wxIMPLEMENT_DYNAMIC_CLASS(PredSuccPanel, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(PredSuccPanel, wxScrolledWindow)
    EVT_GRID_CMD_CELL_CHANGING(wxID_ANY, PredSuccPanel::OnCellChanging)
    EVT_GRID_CMD_CELL_CHANGED(wxID_ANY, PredSuccPanel::OnCellChange)
    EVT_GRID_CMD_SELECT_CELL(wxID_ANY, PredSuccPanel::onSelectCell)
    EVT_BUTTON(ID_RELATE_MULTIPLE, PredSuccPanel::OnRelateMultipleClick)
    EVT_BUTTON(ID_GOTO, PredSuccPanel::OnGotoClick)
    EVT_BUTTON(ID_LAG_TO, PredSuccPanel::OnLagToClick)
    EVT_BUTTON(ID_DELETE, PredSuccPanel::OnDeleteClick)
    EVT_CLOSE(PredSuccPanel::onClose)
    EVT_KEY_DOWN(PredSuccPanel::OnKeyDown)
    EVT_CHAR_HOOK(PredSuccPanel::onCharHook)
wxEND_EVENT_TABLE()

PredSuccPanel::PredSuccPanel(EditingPaneHost* view, bool predecessors, wxWindow* parent, wxWindowID id,
                             wxPoint const& pos, wxSize const& size, long style)
    : m_view(view), m_predecessors(predecessors)
{
    if (m_view != nullptr && m_view->paneAccelerators() != nullptr) {
        SetAcceleratorTable(*m_view->paneAccelerators());
        // The pane keeps its controls' commands from its parents, so the commands its keys send go to the
        // view here; the pane has no menu commands of its own.
        Bind(wxEVT_MENU, [this](wxCommandEvent& command) { m_view->runPaneCommand(command); });
    }
    Create(parent, id, pos, size, style);
    if (m_view != nullptr)
        m_view->registerTypingPane(this);
}

bool PredSuccPanel::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxScrolledWindow::Create(parent, id, pos, size, style | wxVSCROLL, "panel");
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    scrollWhenLow(this);
    Centre();
    Enable(false);
    return true;
}

void PredSuccPanel::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_grid = new PredSuccGrid(this, ID_GRID, wxDefaultPosition, ConvertDialogToPixels(wxSize(200, 62)),
                              wxHSCROLL | wxVSCROLL | wxBORDER_NONE, "panel");
    m_grid->m_drawHighlight = false;
    // The ID cell of the prompt row takes typing as the lag cells do.
    m_grid->SetDefaultEditor(new PaneCellEditor);
    m_grid->SetDefaultColSize(65);
    m_grid->SetDefaultRowSize(25);
    m_grid->SetColLabelSize(25);
    m_grid->SetRowLabelSize(0);
    m_grid->CreateGrid(1, COL_COUNT, wxGrid::wxGridSelectRows);
    // Every step through the schedule sizes the rows again.
    measure_grid_texts_once(*m_grid);
    top->Add(m_grid, 1, wxGROW, 0);

    // On the right; a pane narrower than the row puts the rest on a second row instead of squeezing them.
    auto* const buttons = new wxWrapSizer(wxHORIZONTAL, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 0);
    buttons->AddStretchSpacer(1);
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    buttons->Add(new wxButton(this, ID_RELATE_MULTIPLE, _("Relate multiple")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_GOTO, _("Go to")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_LAG_TO, _("Lag to")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    buttons->Add(new wxButton(this, ID_DELETE, _("Delete")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    m_grid->SetUseNativeColLabels(true);
    m_grid->SetColMinimalAcceptableWidth(25);
    for (int i = 0; i < 4; ++i) {
        auto const type = static_cast<Relationship::Type>(i);
        m_typeNames[type] = relationship_type_name(type);
        m_typeLookup[relationship_type_name(type)] = type;
    }
    m_grid->SetGridLineColour(wxColour(230, 230, 230));
    m_grid->SetCellHighlightColour(wxColour(127, 127, 127));
    m_grid->SetColLabelSize(wxGRID_AUTOSIZE);
    m_grid->SetDefaultRowSize(18);
    static char const* const titles[COL_COUNT] = {"ID",    "Description", "Lag",         "Type",       "Driving",
                                                  "Start", "Finish",      "Total Float", "Free Float", "Path Float"};
    static int const minimal[COL_COUNT] = {50, 10, 25, 75, 40, 60, 60, 55, 55, 55};
    for (int col = 0; col < COL_COUNT; ++col) {
        m_grid->SetColLabelValue(col, wxGetTranslation(titles[col]));
        m_grid->SetColMinimalWidth(col, minimal[col]);
    }
    m_grid->SetColFormatNumber(COL_LAG);
    m_grid->SetColFormatBool(COL_DRIVING);
    m_grid->DisableDragRowSize();
    m_grid->SetLabelFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_grid->SetDefaultCellFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_grid->AutoSizeColumns(false);
    // Until a selection is shown the grid holds nothing, not even the prompt row.
    m_grid->DeleteRows(0, m_grid->GetNumberRows());
    // A low pane keeps the grid's header and a row above the buttons; the grid scrolls the other rows.
    m_grid->SetMinSize(wxSize(m_grid->GetMinSize().GetWidth(),
                              m_grid->GetColLabelSize() + m_grid->GetDefaultRowSize() +
                                  wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, m_grid)));
}

ActivityManager* PredSuccPanel::manager() const
{
    if (m_view == nullptr)
        return nullptr;
    auto const layout = m_view->paneLayout();
    if (!layout || layout->SP() == nullptr)
        return nullptr;
    return layout->SP()->activityManager().get();
}

Activity const* PredSuccPanel::subject() const
{
    ActivityManager* const activities = manager();
    if (activities == nullptr || m_subjectId.empty() || !activities->hasActivity(m_subjectId))
        return nullptr;
    return *activities->getActivityPtr(m_subjectId);
}

void PredSuccPanel::syncFromData()
{
    if (sync_guard > 0 || m_busy)
        return;
    // A cell being typed belongs to the activity the rows show: it is entered before they show another. In
    // the middle of a command's Do or Undo the history takes no command: the typing goes with the rows, and
    // the log says so.
    if (m_view != nullptr && !commandUnderWay(m_view->paneCommandProcessor())) {
        m_enteringForSync = true;
        enterTyping();
        m_enteringForSync = false;
    }
    if (m_typed) {
        LOG(WARNING) << "Relationship pane: the typing \"" << m_typed->text.utf8_string()
                     << "\" goes with the rows, which show the model afresh";
        m_typed.drop();
    }
    ++sync_guard;
    m_busy = true;
    // The cell the user is on stays the current one when the rows show the same activity again (another
    // pane's typing entered as the user clicked this pane's cell).
    wxString const shownBefore = m_subjectId;
    int const cursorRow = m_grid->GetGridCursorRow();
    int const cursorCol = m_grid->GetGridCursorCol();
    m_subjectId.clear();
    m_grid->ClearSelection();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_rowRelationships.clear();

    CommandContext* const context = m_view != nullptr ? m_view->paneCommandContext() : nullptr;
    ActivityManager* const activities = manager();
    Activity const* const focused = context != nullptr ? context->focusedActivity() : nullptr;
    bool show = context != nullptr && activities != nullptr && focused != nullptr &&
                context->selectedActivityCount() == 1;
    // Flags have no successors.
    if (show && !m_predecessors &&
        (focused->getType() == Activity::StartFlag || focused->getType() == Activity::FinishFlag))
        show = false;
    Enable(show);
    if (show) {
        m_subjectId = focused->getId();
        for (PredSuccRow const& row : pred_succ_rows(*activities, focused, m_predecessors))
            appendRelationship(row.relationship, row.replacement, row.ignored);
        m_grid->AppendRows(1);
        int const prompt = m_grid->GetNumberRows() - 1;
        m_grid->SetCellSize(prompt, COL_DESCRIPTION, 1, COL_COUNT - 1);
        m_grid->SetCellTextColour(prompt, COL_DESCRIPTION, prompt_colour);
        m_grid->SetCellValue(prompt, COL_DESCRIPTION, wxGetTranslation(prompt_text));
        for (int col = COL_DESCRIPTION; col <= COL_PATH_FLOAT - 1; ++col)
            m_grid->SetReadOnly(prompt, col);
        m_grid->SetCellAlignment(prompt, COL_DRIVING, wxALIGN_CENTRE, wxALIGN_CENTRE);
        widenColumnsToTheirValues();
        if (m_subjectId == shownBefore && cursorRow >= 0 && cursorCol >= 0 && cursorRow < m_grid->GetNumberRows() &&
            cursorCol < m_grid->GetNumberCols())
            m_grid->SetGridCursor(cursorRow, cursorCol);
    }
    m_grid->AutoSizeRows(true);
    m_busy = false;
    --sync_guard;
}

void PredSuccPanel::widenColumnsToTheirValues()
{
    // A type cut to "Finish to St" or a date cut short reads as another; a column the user widened stays so.
    // The description may be as long as a paragraph: it keeps the width it has.
    for (int col = 0; col < COL_COUNT; ++col) {
        if (col == COL_DESCRIPTION)
            continue;
        int const before = m_grid->GetColSize(col);
        m_grid->AutoSizeColumn(col, false);
        if (m_grid->GetColSize(col) < before)
            m_grid->SetColSize(col, before);
    }
}

bool PredSuccPanel::appendRelationship(Relationship const& relationship, bool replacement, bool ignored)
{
    m_rowRelationships.push_back(relationship);
    m_grid->AppendRows(1);
    int const row = m_grid->GetNumberRows() - 1;
    fillRowCells(row, relationship);
    wxColour const colour = replacement ? replacement_colour : ignored ? ignored_colour : wxColour();
    for (int col = 0; col < COL_COUNT; ++col) {
        if (colour.IsOk())
            m_grid->SetCellTextColour(row, col, colour);
        if (replacement)
            m_grid->SetReadOnly(row, col);
    }
    if (replacement)
        m_grid->SetCellValue(row, COL_ID, replacement_indent + m_grid->GetCellValue(row, COL_ID));
    return true;
}

void PredSuccPanel::fillRowCells(int row, Relationship const& relationship)
{
    ActivityManager const& activities = *manager();
    Activity const* const other = other_activity(relationship, m_predecessors);
    Activity const* const predecessor = relationship.getPredecessor();
    Activity const* const successor = relationship.getSuccessor();
    m_grid->SetCellValue(row, COL_ID, other->getId());
    m_grid->SetReadOnly(row, COL_ID);
    // A cell shows one line: a description of millions of characters is not laid out for it.
    m_grid->SetCellValue(row, COL_DESCRIPTION, shownText(other->getDescription()));
    m_grid->SetReadOnly(row, COL_DESCRIPTION);
    m_grid->SetCellValue(row, COL_LAG, count_text(relationship.getLag().count));
    m_grid->SetCellEditor(row, COL_LAG, new PaneCellEditor(true));

    wxArrayString choices;
    for (Relationship::Type type : relationship_type_choices(activities, relationship))
        choices.Add(m_typeNames[type]);
    m_grid->SetCellEditor(row, COL_TYPE, new PredSuccTypeEditor(choices));
    m_grid->SetCellValue(row, COL_TYPE, relationship_type_name(relationship.getType()));

    m_grid->SetCellAlignment(row, COL_DRIVING, wxALIGN_CENTRE, wxALIGN_CENTRE);
    bool const driving =
        relationship.isDriving(activities.assignedCalendar(predecessor), activities.assignedCalendar(successor));
    m_grid->SetCellValue(row, COL_DRIVING, driving ? "1" : "0");
    m_grid->SetCellEditor(row, COL_DRIVING, new wxGridCellBoolEditor);
    m_grid->SetReadOnly(row, COL_DRIVING);

    static CurrentStartColumn const startColumn;
    static CurrentFinishColumn const finishColumn;
    auto const layout = m_view->paneLayout();
    m_grid->SetCellValue(row, COL_START, startColumn.getCell(other, layout->getActiveStorepoint(), layout).text);
    m_grid->SetCellValue(row, COL_FINISH,
                         finishColumn.getCell(other, layout->getActiveStorepoint(), layout).text);
    m_grid->SetCellValue(row, COL_TOTAL_FLOAT, count_text(other->getTotalFloat().count));
    m_grid->SetCellValue(row, COL_FREE_FLOAT, count_text(other->getFreeFloat().count));
    m_grid->SetCellValue(row, COL_PATH_FLOAT, count_text(other->getPathFloat().count));
    for (int col = COL_START; col <= COL_PATH_FLOAT; ++col)
        m_grid->SetReadOnly(row, col);
}

bool PredSuccPanel::validRowSelected() const
{
    int const row = m_grid->GetGridCursorRow();
    return row >= 0 && row < m_grid->GetNumberRows() - 1 && !m_grid->GetCellValue(row, COL_ID).empty();
}

bool PredSuccPanel::isReplacementRow(int row) const { return m_grid->IsReadOnly(row, COL_TYPE); }

Activity const* PredSuccPanel::rowActivity(int row) const
{
    ActivityManager* const activities = manager();
    if (activities == nullptr)
        return nullptr;
    wxString id = m_grid->GetCellValue(row, COL_ID);
    if (isReplacementRow(row) && id.StartsWith(replacement_indent))
        id = id.Mid(2);
    if (!activities->hasActivity(id))
        return nullptr;
    return *activities->getActivityPtr(id);
}

void PredSuccPanel::orient(Activity const* other, Activity const*& predecessor, Activity const*& successor) const
{
    Activity const* const self = subject();
    predecessor = m_predecessors ? other : self;
    successor = m_predecessors ? self : other;
}

void PredSuccPanel::resetPromptCell(int row) { m_grid->SetCellValue(row, COL_ID, wxString()); }

void PredSuccPanel::refuseTyping(int row, int col, wxString const& text, wxString const& why,
                                 wxString const& caption)
{
    m_typingRefused = true;
    if (why.empty()) {
        // Said already.
    } else if (m_enteringForSync) {
        // The rows are about to show another activity: the typing cannot stay in its cell. It is said once
        // the selection has settled, as a modal box inside the sync would let another sync meet it.
        CallAfter([why, caption] { showMessageBox(why, caption, wxOK | wxICON_WARNING, nullptr); });
    } else {
        showMessageBox(why, caption, wxOK | wxICON_WARNING, nullptr);
    }
    if (m_enteringForSync)
        return;
    wxString const subject = m_subjectId;
    CallAfter([this, row, col, text, subject] {
        if (m_busy || m_subjectId != subject)
            return;
        // The cell opening on what it held is no giving up: the refused text is the pane's typing again.
        {
            HeldTyping<TypedCell>::Entering const reopening(m_typed);
            reopenRefusedCell(m_grid, row, col, text);
        }
        if (m_grid->IsCellEditControlEnabled())
            m_typed.hold(TypedCell{subject, row, col, text});
    });
}

void PredSuccPanel::OnCellChanging(wxGridEvent& event)
{
    event.Skip();
    if (!m_busy)
        m_typingRefused = false;
    if (m_busy || event.GetCol() != COL_LAG)
        return;
    wxString const typed = event.GetString();
    std::int32_t count = 0;
    LagTextResult const read = parse_lag_count(typed, count);
    if (read == LagTextResult::Empty || read == LagTextResult::Number)
        return;
    event.Veto();
    wxString const why =
        read == LagTextResult::OutOfRange
            ? wxString::Format(_("\"%s\" is too large a lag. Enter a whole number from %d to %d."), typed,
                               std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
            : wxString::Format(_("\"%s\" is not a lag. Enter a whole number, such as 2 or -1."), typed);
    refuseTyping(event.GetRow(), COL_LAG, typed, why, _("Invalid Value"));
}

void PredSuccPanel::onSelectCell(wxGridEvent& event)
{
    event.Skip();
    int const prompt = m_grid->GetNumberRows() - 1;
    if (m_busy || m_subjectId.empty() || event.GetRow() != prompt || event.GetCol() == COL_ID)
        return;
    // A click on the grey prompt (or anywhere along it) means the user is about to type the ID: the ID
    // cell becomes the current one, so that the typing goes there as after a click on it.
    event.Veto();
    m_grid->SetGridCursor(prompt, COL_ID);
}

bool PredSuccPanel::submit(wxCommand* command, bool keepRows)
{
    wxCommandProcessor* const processor = m_view->paneCommandProcessor();
    if (keepRows)
        m_busy = true;
    bool const done = processor->Submit(command, true);
    m_busy = false;
    // The view's update skipped this pane while it was busy. A refused change leaves the model as it was: show
    // it so, not the refused text; a change that was made may have moved dates and floats of every row (the
    // schedule runs with it): show them as they are now. The cell the user was on stays the current one.
    if (keepRows) {
        int const row = m_grid->GetGridCursorRow();
        int const col = m_grid->GetGridCursorCol();
        syncFromData();
        if (row >= 0 && col >= 0 && row < m_grid->GetNumberRows() && col < m_grid->GetNumberCols())
            m_grid->SetGridCursor(row, col);
    }
    return done;
}

void PredSuccPanel::cellTyped()
{
    if (m_busy || m_typed.entering() || !m_grid->IsCellEditControlEnabled())
        return;
    int const row = m_grid->GetGridCursorRow();
    int const col = m_grid->GetGridCursorCol();
    wxGridCellEditor* const editor = m_grid->GetCellEditor(row, col);
    wxString const text = editor != nullptr ? editor->GetValue() : wxString();
    if (editor != nullptr)
        editor->DecRef();
    // The text the cell holds is no typing: the editor opening on it, or Escape putting it back.
    if (text == m_grid->GetCellValue(row, col)) {
        m_typed.drop();
        return;
    }
    m_typed.hold(TypedCell{m_subjectId, row, col, text});
}

void PredSuccPanel::keyboardLeft()
{
    // A cell the grid closed meanwhile (its typing entered, or refused and about to open again) was left by
    // no one, and neither was one whose keyboard went to the grid around it.
    m_typed.lookOnceMoved(*this, [this] {
        wxWindow* const focus = wxWindow::FindFocus();
        bool const inGrid = focus != nullptr && m_grid->IsDescendant(focus);
        if (!m_busy && m_view != nullptr && m_grid->IsCellEditControlEnabled() && !inGrid)
            m_view->typingPaneLeft(*this);
    });
}

void PredSuccPanel::keyboardBack()
{
    if (!m_typed || !m_grid->IsCellEditControlEnabled())
        return;
    wxGridCellEditor* const editor =
        m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol());
    if (editor == nullptr)
        return;
    if (wxControl* const cell = editor->GetControl())
        cell->SetFocus();
    editor->DecRef();
}

void PredSuccPanel::giveUpTyping()
{
    if (!m_typed || m_typed.entering())
        return;
    m_typed.drop();
    if (!m_grid->IsCellEditControlEnabled())
        return;
    // As Escape in the open cell: the cell holds what it held, and closes without a change.
    HeldTyping<TypedCell>::Entering const givingUp(m_typed);
    wxGridCellEditor* const editor =
        m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol());
    if (editor != nullptr) {
        editor->Reset();
        editor->DecRef();
    }
    m_grid->DisableCellEditControl();
}

void PredSuccPanel::onCharHook(wxKeyEvent& event)
{
    // Escape gives the typing up wherever the keyboard is in the pane: in the cell, or on the grid around it
    // (where the pane's window put it back as the project came to the front again).
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && m_typed && !m_typed.entering()) {
        giveUpTyping();
        return;
    }
    event.Skip();
}

TypingEntry PredSuccPanel::enterTyping()
{
    if (m_grid == nullptr)
        return TypingEntry::NothingPending;
    // Being entered already, by a step under way that is saying its refusal.
    if (m_typed.entering())
        return m_typed ? TypingEntry::Refused : TypingEntry::NothingPending;
    HeldTyping<TypedCell>::Entering const entering(m_typed);
    if (!m_grid->IsCellEditControlEnabled()) {
        // Typing whose cell the grid closed without it (the rows laid out anew for the same activity) comes
        // back to its cell first.
        if (!m_typed || m_typed->subject != m_subjectId || m_typed->row >= m_grid->GetNumberRows() ||
            m_typed->col >= m_grid->GetNumberCols())
            return TypingEntry::NothingPending;
        m_grid->SetGridCursor(m_typed->row, m_typed->col);
        if (!m_grid->CanEnableCellControl())
            return TypingEntry::NothingPending;
        m_grid->EnableCellEditControl();
        wxGridCellEditor* const editor = m_grid->GetCellEditor(m_typed->row, m_typed->col);
        auto* const text = editor != nullptr ? dynamic_cast<wxTextCtrl*>(editor->GetControl()) : nullptr;
        if (editor != nullptr)
            editor->DecRef();
        if (text == nullptr)
            return TypingEntry::NothingPending;
        text->ChangeValue(m_typed->text);
    }
    m_typingRefused = false;
    m_grid->DisableCellEditControl();
    // Refused, the typing stays (its cell opens again with it) unless the rows go to another activity.
    if (!m_typingRefused || m_enteringForSync)
        m_typed.drop();
    return m_typingRefused ? TypingEntry::Refused : TypingEntry::Entered;
}

void PredSuccPanel::nameTyping(std::vector<TypingLeftOut>& leftOut) const
{
    if (!m_typed && (m_grid == nullptr || !m_grid->IsCellEditControlEnabled()))
        return;
    int const col = m_typed ? m_typed->col : m_grid->GetGridCursorCol();
    wxString typed = m_typed ? m_typed->text : wxString();
    if (!m_typed) {
        if (wxGridCellEditor* const editor = m_grid->GetCellEditor(m_grid->GetGridCursorRow(), col)) {
            typed = editor->GetValue();
            editor->DecRef();
        }
        // A cell open on what it holds holds no typing.
        if (typed == m_grid->GetCellValue(m_grid->GetGridCursorRow(), col))
            return;
    }
    leftOut.push_back({m_typed ? m_typed->subject : m_subjectId,
                       wxString::Format("%s: %s", m_predecessors ? _("Predecessors") : _("Successors"),
                                        m_grid->GetColLabelValue(col)),
                       typed});
}

void PredSuccPanel::OnCellChange(wxGridEvent& event)
{
    if (m_busy)
        return;
    // The cell holds the typing now; refused, it comes back to the reopened cell.
    m_typed.drop();
    switch (event.GetCol()) {
    case COL_ID:
        onIdCellChange(event);
        break;
    case COL_LAG:
        onLagCellChange(event);
        break;
    case COL_TYPE:
        onTypeCellChange(event);
        break;
    default:
        break;
    }
    event.Skip();
}

void PredSuccPanel::onIdCellChange(wxGridEvent& event)
{
    int const row = event.GetRow();
    ActivityManager* const activities = manager();
    Activity const* const self = subject();
    if (activities == nullptr || self == nullptr)
        return;
    wxString const text = m_grid->GetCellValue(row, COL_ID);
    if (!activities->hasActivity(text)) {
        resetPromptCell(row);
        refuseTyping(row, COL_ID, text, _("There are no activities with that ID."), _("Invalid Value"));
        return;
    }
    if (text == self->getId()) {
        resetPromptCell(row);
        refuseTyping(row, COL_ID, text, _("An activity can not relate to itself."), _("Invalid Value"));
        return;
    }
    Activity const* predecessor = nullptr;
    Activity const* successor = nullptr;
    orient(*activities->getActivityPtr(text), predecessor, successor);
    if (predecessor->getType() == Activity::Hammock) {
        if (successor->getType() == Activity::Hammock) {
            resetPromptCell(row);
            refuseTyping(row, COL_ID, text, _("You may not relate two hammock activities."), _("Invalid Value"));
            return;
        }
        wxString const question = _("Activity ") + predecessor->getId() +
                                  _(" is a Hammock and cannot be the predecessor in a relationship.  Would you "
                                    "like to reverse the relationship?");
        if (showMessageBox(question, _("Invalid Relationship"), wxYES_NO | wxICON_QUESTION, this) != wxYES) {
            resetPromptCell(row);
            return;
        }
        std::swap(predecessor, successor);
    }
    unsigned mask = possibleRelationshipTypes(predecessor->getType(), successor->getType());
    for (int i = 0; i < 4; ++i) {
        if (activities->hasRelationship(predecessor, successor, static_cast<Relationship::Type>(i)))
            mask &= ~(1u << i);
    }
    Relationship::Type const type = preferred_relationship_type(mask);
    if (type == Relationship::NoType) {
        resetPromptCell(row);
        refuseTyping(row, COL_ID, text, _("All possible relationships between these two activities already exist."),
                     _("Cannot create relationship"));
        return;
    }
    Relationship const relationship(predecessor, successor, type);
    if (!submit(new RelationshipCreateCommand({relationship}, m_view->paneCommandContext(), true), false)) {
        // The command has said why.
        resetPromptCell(row);
        refuseTyping(row, COL_ID, text, wxString(), wxString());
    }
}

void PredSuccPanel::onLagCellChange(wxGridEvent& event)
{
    int const row = event.GetRow();
    ActivityManager* const activities = manager();
    Activity const* const other = rowActivity(row);
    if (activities == nullptr || other == nullptr || subject() == nullptr)
        return;
    Activity const* predecessor = nullptr;
    Activity const* successor = nullptr;
    orient(other, predecessor, successor);
    auto const type = relationship_type_from_name(m_grid->GetCellValue(row, COL_TYPE));
    auto const old = activities->getRelationship(predecessor, successor, type);
    if (!old)
        return;
    std::int32_t count = 0;
    switch (parse_lag_count(m_grid->GetCellValue(row, COL_LAG), count)) {
    case LagTextResult::Empty:
        m_grid->SetCellValue(row, COL_LAG, "0");
        break;
    case LagTextResult::Number:
        break;
    case LagTextResult::NotANumber:
    case LagTextResult::OutOfRange:
        m_grid->SetCellValue(row, COL_LAG, count_text(old->getLag().count));
        return;
    }
    // The count is read in the lag's own unit, as the cell shows it: a lag of 16 hours edited to 17 stays in
    // hours whatever the project's base unit.
    Relationship changed = *old;
    changed.m_lag = schedule::BaseSpan(count, old->getLag().unit);
    if (changed == *old)
        return;
    submit(new RelationshipManipCommand(*old, changed, m_view->paneCommandContext()), true);
}

void PredSuccPanel::onTypeCellChange(wxGridEvent& event)
{
    int const row = event.GetRow();
    ActivityManager* const activities = manager();
    if (activities == nullptr || row >= static_cast<int>(m_rowRelationships.size()))
        return;
    auto const newType = relationship_type_from_name(m_grid->GetCellValue(row, COL_TYPE));
    auto const oldType = m_rowRelationships[row].getType();
    Activity const* const other = rowActivity(row);
    if (other == nullptr || subject() == nullptr || newType == Relationship::NoType || newType == oldType)
        return;
    Activity const* predecessor = nullptr;
    Activity const* successor = nullptr;
    orient(other, predecessor, successor);
    auto const old = activities->getRelationship(predecessor, successor, oldType);
    if (!old)
        return;
    Relationship changed = *old;
    changed.m_type = newType;
    submit(new RelationshipManipCommand(*old, changed, m_view->paneCommandContext()), true);
}

void PredSuccPanel::deleteSelectedActivity()
{
    if (!validRowSelected())
        return;
    int const row = m_grid->GetGridCursorRow();
    if (isReplacementRow(row))
        return;
    ActivityManager* const activities = manager();
    Activity const* const other = rowActivity(row);
    Activity const* const self = subject();
    wxString const typeText = m_grid->GetCellValue(row, COL_TYPE);
    boost::optional<Relationship> found;
    if (activities != nullptr && other != nullptr && self != nullptr) {
        Activity const* predecessor = nullptr;
        Activity const* successor = nullptr;
        orient(other, predecessor, successor);
        found = activities->getRelationship(predecessor, successor, relationship_type_from_name(typeText));
        if (!found || found->getType() == Relationship::NoType) {
            LOG(ERROR) << "Could not look up " << typeText.utf8_string() << " relationship between '"
                       << predecessor->getId().utf8_string() << "' and '" << successor->getId().utf8_string()
                       << "'";
            found = boost::none;
        }
    } else {
        std::string const id = m_grid->GetCellValue(row, COL_ID).utf8_string();
        if (m_predecessors) {
            if (other == nullptr)
                LOG(ERROR) << "Predecessor \"" << id << "\" is NULL while deleting from predecessor window";
            if (self == nullptr)
                LOG(ERROR) << "Successor is NULL while deleting from successor window";
        } else {
            if (self == nullptr)
                LOG(ERROR) << "Predecessor is NULL while deleting from successor window";
            if (other == nullptr)
                LOG(ERROR) << "Successor \"" << id << "\" is NULL while deleting from successor window";
        }
    }
    m_grid->ClearSelection();
    if (found)
        submit(new RelationshipDeleteCommand({*found}, m_view->paneCommandContext()), false);
}

void PredSuccPanel::gotoSelectedActivity()
{
    if (!validRowSelected())
        return;
    Activity const* const other = rowActivity(m_grid->GetGridCursorRow());
    if (other == nullptr)
        return;
    CommandContext* const context = m_view->paneCommandContext();
    context->clearSelection();
    context->selectActivity(other);
    context->updateAllViews(0x5804, "go to activity from pred/succ");
}

void PredSuccPanel::OnGotoClick(wxCommandEvent& event)
{
    gotoSelectedActivity();
    event.Skip();
}

void PredSuccPanel::OnDeleteClick(wxCommandEvent& event)
{
    deleteSelectedActivity();
    event.Skip();
}

void PredSuccPanel::OnLagToClick(wxCommandEvent&)
{
    if (!validRowSelected())
        return;
    int const row = m_grid->GetGridCursorRow();
    if (isReplacementRow(row))
        return;
    ActivityManager* const activities = manager();
    Activity const* const other = rowActivity(row);
    if (activities == nullptr || other == nullptr || subject() == nullptr)
        return;
    Activity const* predecessor = nullptr;
    Activity const* successor = nullptr;
    orient(other, predecessor, successor);
    auto const found = activities->getRelationship(predecessor, successor,
                                                   relationship_type_from_name(m_grid->GetCellValue(row, COL_TYPE)));
    if (found)
        m_view->lagRelationshipTo(*found);
}

void PredSuccPanel::OnRelateMultipleClick(wxCommandEvent&)
{
    Activity const* const self = subject();
    if (self == nullptr || manager() == nullptr)
        return;
    MultiRelateDlg dialog(m_view, self, !m_predecessors, Relationship::FinishToStart, m_view->paneDialogParent(),
                          10000, _("Add"), wxDefaultPosition, wxSize(267, 185),
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    if (dialog.ShowModal() != wxID_OK)
        return;
    submit(dialog.makeCommand(m_view->paneCommandContext(), self, !m_predecessors), false);
}

void PredSuccPanel::onClose(wxCloseEvent& event)
{
    if (event.CanVeto())
        event.Veto();
    if (m_view != nullptr && m_view->paneCommandContext() != nullptr)
        m_view->paneCommandContext()->toggleDockPane(m_predecessors ? "pred" : "succ");
}

void PredSuccPanel::OnKeyDown(wxKeyEvent& event)
{
    int const code = event.GetKeyCode();
    if (code >= WXK_F1 && code <= WXK_F12) {
        ApplicationShell* const shell = applicationShell();
        if (shell != nullptr && shell->mainWindow() != nullptr)
            shell->mainWindow()->GetEventHandler()->AddPendingEvent(event);
    }
    event.Skip();
}
