/*
 * Edits the resource assignments of the focused activity as rows of controls, holding every add,
 * delete and changed figure back until a commit. Rows are loaded from the resource library;
 * typing, radio clicks and accrual choices flag the row as changed and the pane as modified. A
 * commit reads the flagged rows into before-and-after pairs and submits them with the pending adds
 * and deletes as one command. Reloading rebuilds the rows and drops what is pending, so
 * syncFromData commits first, while Cancel and Escape reload directly. One unreadable figure stops
 * Apply, whereas enterWhatCanBeEntered submits the rest around it.
 */
#include "resources/assignresources.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include <glog/logging.h>
#include <wx/wrapsizer.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/resourceassignmentsmanipcommand.h"
#include "controls/lowpanescroll.h"
#include "controls/refusedtext.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "resources/addresourceassignmentdialog.h"
#include "resources/fixedfieldctrl.h"
#include "resources/numbertext.h"
#include "resources/resourcelibrarydialog.h"
#include "view/activityselection.h"
#include "view/projectview.h"

// Each text is both the id by which a row's control is looked up and the heading on screen, so
// changing one changes both.
wxString const AssignResources::ResourceColumn = "Resource";
wxString const AssignResources::TotalColumn = "Total";
wxString const AssignResources::DailyColumn = "Daily";
wxString const AssignResources::AccrueAtColumn = "Accrue At";

namespace {

// Gives the position of an accrual in the row's choice. It must match the order in which
// addAssignmentRow appends the items: Start 0, End 1, Prorated 2.
int accrualItem(ResourceAssignment::AccrueAt accrual)
{
    switch (accrual) {
    case ResourceAssignment::Start:
        return 0;
    case ResourceAssignment::End:
        return 1;
    default:
        return 2;
    }
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(AssignResources, wxScrolledWindow);

// The radio, text and choice ids are the same in every row, so one entry serves all rows; the
// command events climb from the row to the pane, and rowOf finds the row from the sending window,
// not from the id.
wxBEGIN_EVENT_TABLE(AssignResources, wxScrolledWindow)
    EVT_BUTTON(ID_LIBRARY, AssignResources::OnOpenResourceLibraryClick)
    EVT_BUTTON(ID_ADD, AssignResources::OnAddAssignmentClick)
    EVT_BUTTON(ID_DELETE, AssignResources::OnDeleteAssignmentClick)
    EVT_BUTTON(ID_APPLY, AssignResources::OnApplyClick)
    EVT_BUTTON(ID_CANCEL, AssignResources::OnCancelClick)
    EVT_RADIOBUTTON(ID_TOTAL_RADIO, AssignResources::OnFixedTotalRadio)
    EVT_TEXT(ID_TOTAL_TEXT, AssignResources::OnTotalAllocation)
    EVT_RADIOBUTTON(ID_DAILY_RADIO, AssignResources::OnFixedDailyRadio)
    EVT_TEXT(ID_DAILY_TEXT, AssignResources::OnDailyAllocation)
    EVT_CHOICE(ID_ACCRUE_AT, AssignResources::OnAccrueAt)
wxEND_EVENT_TABLE()

AssignResources::AssignResources()
{
    Init();
}

AssignResources::AssignResources(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const& caption,
                                 wxPoint const& pos, wxSize const& size, long style)
{
    Init();
    Create(view, parent, id, caption, pos, size, style);
}

AssignResources::~AssignResources()
{
    // The fields go while the pane is whole: the keyboard leaving them as they go is told to the pane.
    DestroyChildren();
}

// Both constructors run this first. The row list and the buttons stay null until CreateControls,
// and updateButtons uses the buttons without testing them, so nothing may call it earlier.
void AssignResources::Init()
{
    m_view = nullptr;
    m_modified = false;
    m_rows = nullptr;
    m_library = m_add = m_delete = m_apply = m_cancel = nullptr;
}

bool AssignResources::Create(ProjectView* view, wxWindow* parent, wxWindowID id, wxString const&,
                             wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_view = view;
    // Command events that the pane leaves unhandled stop here and do not climb on to the parent
    // windows.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxScrolledWindow::Create(parent, id, pos, size, style | wxVSCROLL, "panel");
    // Has to come before the size hints, which are measured from the sizer it fills.
    CreateControls();
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    scrollWhenLow(this);
    Centre();
    // The hook climbs from the focused control through its parents before the ordinary key events,
    // so the pane sees Escape whichever field has the keyboard.
    Bind(wxEVT_CHAR_HOOK, &AssignResources::onCharHook, this);
    if (m_view != nullptr)
        m_view->registerTypingPane(this);
    return true;
}

void AssignResources::CreateControls()
{
    // Dialog units follow the window's font, so the border keeps its proportion to the text.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    m_rows = new FieldListCtrl(this, ID_ROWS, wxDefaultPosition, ConvertDialogToPixels(wxSize(183, 77)),
                               wxBORDER_THEME, "panel");
    // A low pane keeps room for its buttons: the list may get as low as its header and a row or two, and
    // scrolls its rows.
    m_rows->SetMinSize(wxSize(wxDefaultCoord, ConvertDialogToPixels(wxSize(0, 32)).y));
    // Proportion 1 gives the list all the height left over; the buttons, at 0, take just what they
    // need.
    top->Add(m_rows, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    // A pane narrower than the row of buttons puts the rest on a second row instead of squeezing them.
    auto* const buttons = new wxWrapSizer(wxHORIZONTAL, 0);
    top->Add(buttons, 0, wxEXPAND);
    m_library = new wxButton(this, ID_LIBRARY, _("Library..."));
    m_add = new wxButton(this, ID_ADD, _("Add..."));
    m_delete = new wxButton(this, ID_DELETE, _("Delete"));
    m_apply = new wxButton(this, ID_APPLY, _("Apply"));
    m_cancel = new wxButton(this, ID_CANCEL, _("Cancel"));
    for (wxButton* const button : {m_library, m_add, m_delete})
        buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The stretching spacer pushes Apply and Cancel away from the buttons that work on the list.
    buttons->Add(4, 4, 1);
    for (wxButton* const button : {m_apply, m_cancel})
        buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    std::vector<FieldListCtrl::ColumnDefinition> columns;
    for (wxString const& id : {ResourceColumn, TotalColumn, DailyColumn, AccrueAtColumn}) {
        FieldListCtrl::ColumnDefinition column;
        column.id = id;
        column.title = id;
        column.growable = true;
        column.horizontalAlignment = 0;
        column.verticalAlignment = 1;
        column.minimumWidth = -1;
        columns.push_back(column);
    }
    m_rows->setColumns(columns);
    // Nothing is modified yet, so Apply and Cancel start disabled whatever is selected.
    updateButtons();
}

// Packs what a row remembers: the assignment as it was before editing, whether the row was added
// in this pane, and whether it has been edited. Other methods read these by position, as std::get
// 0, 1 and 2, so the order must not change.
AssignResources::RowData AssignResources::make_data(ResourceAssignment const& assignment, bool added, bool changed)
{
    return RowData(assignment, added, changed);
}

// Looked up through the active storepoint on each call and not cached, so a change of storepoint
// is followed. Null without a view or an active storepoint; callers test for it.
ResourceLibrary* AssignResources::library() const
{
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    return storepoint != nullptr ? &storepoint->activityManager()->resourceLibrary() : nullptr;
}

Activity const* AssignResources::focusedActivity() const
{
    std::shared_ptr<ActivitySelection> const selection = m_view != nullptr ? m_view->getActivitySelection() : nullptr;
    return selection ? selection->getFocused() : nullptr;
}

// Null when the column holds no control of this type, which callers test for before use.
FixedFieldCtrl* AssignResources::totalControl(FieldListCtrl::Row const& row) const
{
    return dynamic_cast<FixedFieldCtrl*>(row.control(TotalColumn));
}

FixedFieldCtrl* AssignResources::dailyControl(FieldListCtrl::Row const& row) const
{
    return dynamic_cast<FixedFieldCtrl*>(row.control(DailyColumn));
}

// Brings the rows in line with the project, committing pending edits first so that the reload does
// not lose them.
void AssignResources::syncFromData()
{
    // The flag is up while enterWhatCanBeEntered submits its command. A reload in that time would
    // throw away the very rows it leaves out and keeps as typed.
    if (m_enteringWhatReads)
        return;
    // A commit refused for a figure that does not read leaves the rows as they are: the user has been told,
    // and reloading would throw away every other add, delete and edit along with the bad figure.
    bool const refused = m_modified && !apply();
    // With nothing pending, refused is false without apply being called, and the pane simply
    // reloads.
    if (!refused)
        populatePreexistingAllocations();
    updateButtons();
}

// Keeps Apply and Cancel in step with the flag; setting the member alone would leave them showing
// the old state.
void AssignResources::setModified(bool modified)
{
    m_modified = modified;
    updateButtons();
}

// The rows belong to the one focused activity, and editing is offered only while exactly one is
// selected. With two selected, Apply and Cancel are disabled even if edits are pending. The
// library button is not touched, as it needs no activity.
void AssignResources::updateButtons()
{
    std::shared_ptr<ActivitySelection> const selection = m_view != nullptr ? m_view->getActivitySelection() : nullptr;
    bool const one = selection && selection->activityCount() == 1;
    m_add->Enable(one);
    m_delete->Enable(one);
    m_apply->Enable(one && m_modified);
    m_cancel->Enable(one && m_modified);
}

// Drops every pending add, delete and edit and rebuilds the rows from the library. A caller that
// wants to keep the edits has to commit them first.
void AssignResources::populatePreexistingAllocations()
{
    m_added.clear();
    m_deleted.clear();
    m_rows->clear();
    // Cleared before the early return below, so a pane left empty for want of a selection or
    // library does not stay marked as modified.
    m_modified = false;
    updateButtons();
    std::shared_ptr<ActivitySelection> const selection = m_view != nullptr ? m_view->getActivitySelection() : nullptr;
    ResourceLibrary* const resources = library();
    Activity const* const focused = focusedActivity();
    if (!selection || selection->empty() || resources == nullptr || focused == nullptr)
        return;
    // Passing false marks the row as one the project already has, so deleting it is recorded in
    // m_deleted.
    for (ResourceAssignment const& assignment : resources->assignments(focused))
        addAssignmentRow(assignment, false);
    fitListWidth();
}

// Sets the list's minimum width to its columns plus room for a vertical scroll bar. Columns of 300
// with a scroll bar of 17 give 300 + 2 + 17 = 319; columns without any width give wxDefaultCoord,
// which sets no minimum.
void AssignResources::fitListWidth()
{
    // The rows are laid out now, not once the event is over, to be measured.
    m_rows->Layout();
    int const columns = m_rows->body()->grid()->GetMinSize().GetWidth();
    int const width =
        columns > 0 ? columns + 2 + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_rows) : wxDefaultCoord;
    // An unchanged width ends here and spares the pane a further layout.
    if (m_rows->GetMinSize().GetWidth() == width)
        return;
    m_rows->SetMinSize(wxSize(width, m_rows->GetMinSize().GetHeight()));
    fitScrolledPane(this);
    Layout();
}

// Builds the controls of one row and stores its data. The added argument is just remembered in the
// row: putting the assignment into m_added is up to the caller. The row starts as not changed, so
// an added row that is never edited is committed through m_added alone.
void AssignResources::addAssignmentRow(ResourceAssignment const& assignment, bool added)
{
    FieldListCtrl::Row* const row = m_rows->addRow();
    wxWindow* const parent = row->controlParent();
    row->insertColumnControl(ResourceColumn, new wxStaticText(parent, wxID_ANY, assignment.resource()->getName()));
    auto* const total = new FixedFieldCtrl(parent, wxID_ANY, ID_TOTAL_RADIO, ID_TOTAL_TEXT);
    auto* const daily = new FixedFieldCtrl(parent, wxID_ANY, ID_DAILY_RADIO, ID_DAILY_TEXT);
    bool const totalFixed = assignment.fixedType() == ResourceAssignment::Total;
    // The fixed figure is shown in full so that committing it never rounds it; the other is for reading.
    total->setValue(totalFixed ? losslessNumberText(assignment.allocation())
                               : allocationDisplayText(assignment.totalAllocation()));
    daily->setValue(totalFixed ? allocationDisplayText(assignment.baseAllocation())
                               : losslessNumberText(assignment.allocation()));
    row->insertColumnControl(TotalColumn, total);
    row->insertColumnControl(DailyColumn, daily);
    // A click into the radio or the text inside a figure selects the row, as a click on any cell does; the
    // keyboard leaving one is looked at.
    wxString const rowId = row->id();
    // The click handler keeps the list and the row's id, not the row pointer, and asks hasRow
    // first, so a click that comes after the row is gone does nothing.
    FieldListCtrl* const list = m_rows;
    for (FixedFieldCtrl* const field : {total, daily}) {
        for (wxWindow* const inner :
             {static_cast<wxWindow*>(field->radio()), static_cast<wxWindow*>(field->text())}) {
            inner->Bind(wxEVT_LEFT_DOWN, [list, rowId](wxMouseEvent& event) {
                if (list->hasRow(rowId))
                    list->setSelection(rowId);
                // Lets the control go on to handle the click itself; without this the radio would
                // not switch and the text would not take the caret.
                event.Skip();
            });
            inner->Bind(wxEVT_KILL_FOCUS, &AssignResources::onKeyboardLeft, this);
        }
    }
    total->bindSibling(daily);
    (totalFixed ? total : daily)->select();
    auto* const accrual = new wxChoice(parent, ID_ACCRUE_AT);
    // The item texts are written with the stream operator, and buildFromRow reads the chosen one
    // back with the matching extraction, so they have to stay readable by it. The order is the one
    // accrualItem relies on.
    for (ResourceAssignment::AccrueAt value :
         {ResourceAssignment::Start, ResourceAssignment::End, ResourceAssignment::Prorated}) {
        std::ostringstream text;
        text << value;
        accrual->Append(wxString::FromUTF8(text.str()));
    }
    accrual->SetSelection(accrualItem(assignment.accrual()));
    accrual->Bind(wxEVT_KILL_FOCUS, &AssignResources::onKeyboardLeft, this);
    row->insertColumnControl(AccrueAtColumn, accrual);
    row->attachUserData(make_data(assignment, added, false));
}

// Climbs from the sending window towards m_rows and asks every row about each control on the way.
// The climb is needed because a row knows the FixedFieldCtrl in its column, not the radio or text
// inside it. Null when the sender is in no row.
FieldListCtrl::Row* AssignResources::rowOf(wxCommandEvent const& event) const
{
    // The event comes from a row's choice or from the radio or text inside a row's fixed-field control.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    for (; window != nullptr && window != m_rows; window = window->GetParent()) {
        auto* const control = dynamic_cast<wxControl*>(window);
        if (control == nullptr)
            continue;
        for (unsigned index = 0; index < m_rows->rowCount(); ++index) {
            FieldListCtrl::Row* const row = m_rows->row(m_rows->rowIndexId(index));
            if (!row->locateControl(control).empty())
                return row;
        }
    }
    return nullptr;
}

// Flags the pane even when no row was found. The cast yields a pointer into the row's own data, so
// the flag is set in place; readEditedRows passes over rows without it.
void AssignResources::markChanged(FieldListCtrl::Row* row)
{
    setModified(true);
    if (row != nullptr) {
        if (auto* const data = boost::any_cast<RowData>(&row->userData()))
            std::get<2>(*data) = true;
    }
}

// The factor between the two figures: total = daily * count. It is 0 for a row without data or
// activity and may be 0 for an activity, so callers test it before dividing.
double AssignResources::durationCount(FieldListCtrl::Row const& row) const
{
    auto const* const data = boost::any_cast<RowData>(&row.userData());
    if (data == nullptr || std::get<0>(*data).activity() == nullptr)
        return 0.0;
    return static_cast<double>(std::get<0>(*data).activity()->getDurationAtCompletion().count);
}

// Recomputes the partner of the figure being typed. With a duration count of 5, typing 40 as total
// shows 40 / 5 = 8 as daily, and typing 8 as daily shows 8 * 5 = 40 as total; a count of 0 shows
// 0. Text that is not a number yet leaves the partner alone, but the row is already flagged, so a
// commit will look at it.
void AssignResources::figureTyped(wxCommandEvent& event, bool total)
{
    // Remembered so that keyboardBack can return the keyboard to the field last typed in.
    m_typedField = dynamic_cast<wxWindow*>(event.GetEventObject());
    FieldListCtrl::Row* const row = rowOf(event);
    markChanged(row);
    if (row == nullptr)
        return;
    boost::optional<double> const value = readDecimalNumber(event.GetString());
    if (!value)
        return;
    double const n = durationCount(*row);
    double const other = n == 0.0 ? 0.0 : total ? *value / n : *value * n;
    if (FixedFieldCtrl* const field = total ? dailyControl(*row) : totalControl(*row))
        field->setValue(allocationDisplayText(other));
}

// Moves the fixed role from one figure to the other. With a count of 5 and 8 as daily, choosing
// total reads 8, writes 8 * 5 = 40 in full and then shortens daily to its display text. The old
// figure has to be read before it is rewritten, or its rounding would enter the new one. If it
// does not read, both texts stay; with a count of 0 the new figure is 0.
void AssignResources::radioChosen(wxCommandEvent& event, bool total)
{
    FieldListCtrl::Row* const row = rowOf(event);
    markChanged(row);
    if (row == nullptr)
        return;
    // The figure that becomes fixed takes its exact value from the one that was, not its rounded text.
    FixedFieldCtrl* const now = total ? totalControl(*row) : dailyControl(*row);
    FixedFieldCtrl* const before = total ? dailyControl(*row) : totalControl(*row);
    if (now == nullptr || before == nullptr)
        return;
    if (boost::optional<double> const value = readDecimalNumber(before->text()->GetValue())) {
        double const n = durationCount(*row);
        double const exact = n == 0.0 ? 0.0 : total ? *value * n : *value / n;
        now->setValue(losslessNumberText(exact));
        before->setValue(allocationDisplayText(*value));
    }
}

void AssignResources::OnTotalAllocation(wxCommandEvent& event)
{
    figureTyped(event, true);
}

void AssignResources::OnDailyAllocation(wxCommandEvent& event)
{
    figureTyped(event, false);
}

void AssignResources::OnFixedTotalRadio(wxCommandEvent& event)
{
    radioChosen(event, true);
}

void AssignResources::OnFixedDailyRadio(wxCommandEvent& event)
{
    radioChosen(event, false);
}

// Flagging is enough here, since buildFromRow reads the choice itself at commit time.
void AssignResources::OnAccrueAt(wxCommandEvent& event)
{
    markChanged(rowOf(event));
}

// Reads a row's controls into a new assignment for the same activity and resource. The figure
// comes from whichever control is fixed, so the rounded text of the other never enters it; with
// neither fixed the result is a Total of 0. None means that the row has no data, readAllocation
// refused the figure or the accrual text did not parse.
boost::optional<ResourceAssignment> AssignResources::buildFromRow(FieldListCtrl::Row const& row) const
{
    auto const* const data = boost::any_cast<RowData>(&row.userData());
    if (data == nullptr)
        return boost::none;
    ResourceAssignment const& original = std::get<0>(*data);
    FixedFieldCtrl* const total = totalControl(row);
    FixedFieldCtrl* const daily = dailyControl(row);
    double allocation = 0.0;
    ResourceAssignment::FixedType fixed = ResourceAssignment::Total;
    if (total != nullptr && total->isFixed()) {
        boost::optional<double> const value = readAllocation(total->text()->GetValue());
        if (!value)
            return boost::none;
        allocation = *value;
    } else if (daily != nullptr && daily->isFixed()) {
        boost::optional<double> const value = readAllocation(daily->text()->GetValue());
        if (!value)
            return boost::none;
        allocation = *value;
        fixed = ResourceAssignment::Base;
    }
    auto* const choice = dynamic_cast<wxChoice*>(row.control(AccrueAtColumn));
    // Stands unchanged if the column holds no choice control.
    ResourceAssignment::AccrueAt accrual = original.accrual();
    if (choice != nullptr) {
        std::istringstream text(choice->GetStringSelection().utf8_string());
        if (!(text >> accrual))
            return boost::none;
    }
    return ResourceAssignment(original.activity(), original.resource(), fixed, allocation, accrual);
}

// Asks total before daily, as buildFromRow does, so both agree on the figure that counts. Null
// when neither is fixed.
FixedFieldCtrl* AssignResources::fixedControl(FieldListCtrl::Row const& row) const
{
    FixedFieldCtrl* const total = totalControl(row);
    FixedFieldCtrl* const daily = dailyControl(row);
    return total != nullptr && total->isFixed()   ? total
           : daily != nullptr && daily->isFixed() ? daily
                                                  : nullptr;
}

// Sorts the flagged rows into pairs of old and new assignment and rows that could not be read.
// Unflagged rows are skipped, so an untouched figure is never read back from its text. The unread
// entries point at rows of m_rows and must not be used once those rows are removed or rebuilt.
AssignResources::EditedRows AssignResources::readEditedRows() const
{
    EditedRows rows;
    for (unsigned index = 0; index < m_rows->rowCount(); ++index) {
        FieldListCtrl::Row const* const row = m_rows->row(m_rows->rowIndexId(index));
        auto const* const data = boost::any_cast<RowData>(&row->userData());
        if (data == nullptr || !std::get<2>(*data))
            continue;
        if (boost::optional<ResourceAssignment> const edited = buildFromRow(*row))
            rows.read.emplace_back(std::get<0>(*data), *edited);
        else
            rows.unread.push_back(row);
    }
    return rows;
}

// All or nothing: a single unreadable row gives none, and the user is told of the first such row
// alone. A list that is present but empty is a success, as when just adds or deletes are pending.
boost::optional<std::vector<std::pair<ResourceAssignment, ResourceAssignment>>>
AssignResources::buildModifiedList() const
{
    EditedRows const rows = readEditedRows();
    if (rows.unread.empty())
        return rows.read;
    FieldListCtrl::Row const& row = *rows.unread.front();
    // The cast cannot give null here, as readEditedRows puts only rows that carry RowData into the
    // unread list.
    wxString const name = std::get<0>(*boost::any_cast<RowData>(&row.userData())).resource()->getName();
    LOG(WARNING) << "The allocation of resource '" << name.utf8_string() << "' is negative or not a number";
    showMessageBox(allocationRefusal(name), _("Resource Assignments"), wxOK | wxICON_ERROR,
                   const_cast<AssignResources*>(this));
    // The keyboard goes back to the figure that was refused, for the next typing to mend.
    FixedFieldCtrl* const fixed = fixedControl(row);
    // A figure that is not on screen, as in a hidden pane, is not given the keyboard.
    if (fixed != nullptr && fixed->IsShownOnScreen())
        returnToRefusedText(fixed->text());
    return boost::none;
}

// Commits everything or nothing and reports which. The refusal message takes the keyboard from the
// field, and m_applying keeps that from being taken as the user leaving the pane. The earlier
// value is put back, not plain false, so a nested call leaves the outer one's flag up.
TypingEntry AssignResources::enterTyping()
{
    if (!m_modified)
        return TypingEntry::NothingPending;
    bool const before = m_applying;
    m_applying = true;
    bool const applied = apply();
    m_applying = before;
    return applied ? TypingEntry::Entered : TypingEntry::Refused;
}

// Climbs from the focused window and stops at a top-level one, so a dialog opened over the pane
// does not count as the pane even though the pane is its parent. False when the program has no
// focused window.
bool AssignResources::keyboardInPane() const
{
    for (wxWindow const* w = wxWindow::FindFocus(); w != nullptr && !w->IsTopLevel(); w = w->GetParent()) {
        if (w == this)
            return true;
    }
    return false;
}

void AssignResources::onKeyboardLeft(wxFocusEvent& event)
{
    // The control still has to do its own work on losing the keyboard.
    event.Skip();
    keyboardMovedInProject();
}

void AssignResources::keyboardMovedInProject()
{
    if (!m_modified || m_applying)
        return;
    // Gone to another pane of the project, the pane's typing is entered there and then, as the other panes'
    // typing is; gone within the pane, to another project, a dialog or another program, it stays.
    m_look.lookOnce(*this, [this] {
        // Everything is tested again because a commit or a cancel may have come in between. Where
        // the keyboard went is asked here and not in the focus event, during which the new focus
        // need not be settled.
        if (m_modified && !m_applying && m_view != nullptr && !keyboardInPane())
            m_view->typingPaneLeft(*this);
    });
}

void AssignResources::keyboardBack()
{
    if (m_modified && m_typedField)
        m_typedField->SetFocus();
}

void AssignResources::onCharHook(wxKeyEvent& event)
{
    // Escape gives up what the pane holds typed, as its Cancel does.
    if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers() && m_modified && !m_applying) {
        // The rows are made anew once the key is over: the field it came from goes with them.
        CallAfter([this] {
            // Asked once more, since the edits may have been committed between the key and this
            // call.
            if (m_modified)
                populatePreexistingAllocations();
        });
        // Leaving without Skip uses up the key, so this Escape does nothing else; in the other
        // cases it keeps its usual meaning.
        return;
    }
    event.Skip();
}

// Gives a name such as "Resources: Crane, Total". The row must carry RowData, because the cast is
// not tested here; both callers pass only rows that do.
wxString AssignResources::figureName(FieldListCtrl::Row const& row) const
{
    ResourceAssignment const& assignment = std::get<0>(*boost::any_cast<RowData>(&row.userData()));
    FixedFieldCtrl* const fixed = fixedControl(row);
    return wxString::Format(_("Resources: %s, %s"), assignment.resource()->getName(),
                            fixed == dailyControl(row) ? DailyColumn : TotalColumn);
}

// Reports the fixed figure of each changed row as typed, readable or not, and commits nothing. A
// row where just the accrual changed is named by its figure too. Entries are appended, so what the
// caller has already gathered stays.
void AssignResources::nameTyping(std::vector<TypingLeftOut>& leftOut) const
{
    if (!m_modified)
        return;
    Activity const* const focused = focusedActivity();
    for (unsigned index = 0; index < m_rows->rowCount(); ++index) {
        FieldListCtrl::Row const* const row = m_rows->row(m_rows->rowIndexId(index));
        auto const* const data = boost::any_cast<RowData>(&row->userData());
        FixedFieldCtrl* const fixed = data != nullptr && std::get<2>(*data) ? fixedControl(*row) : nullptr;
        if (fixed != nullptr)
            leftOut.push_back({focused != nullptr ? focused->getId() : wxString(), figureName(*row),
                               fixed->text()->GetValue()});
    }
}

// Commits the rows that read and keeps the others pending. If all read, this is plain enterTyping.
// Otherwise the answer is Refused even after a successful submit, because at least one figure is
// still waiting to be mended.
TypingEntry AssignResources::enterWhatCanBeEntered(std::vector<TypingLeftOut>& leftOut)
{
    if (!m_modified)
        return TypingEntry::NothingPending;
    EditedRows const rows = readEditedRows();
    if (rows.unread.empty())
        return enterTyping();
    // Each figure that does not read is named, and stays as typed; a row added with it is not added.
    Activity const* const focused = focusedActivity();
    // A copy is thinned out, so m_added is still whole if nothing gets submitted.
    std::vector<ResourceAssignment> added = m_added;
    for (FieldListCtrl::Row const* const row : rows.unread) {
        ResourceAssignment const& assignment = std::get<0>(*boost::any_cast<RowData>(&row->userData()));
        if (FixedFieldCtrl* const fixed = fixedControl(*row))
            leftOut.push_back({focused != nullptr ? focused->getId() : wxString(), figureName(*row),
                               fixed->text()->GetValue()});
        // The resource is enough to find a pending add, since OnAddAssignmentClick turns down one
        // that the activity already has or that is already pending. For an unread row that was not
        // added here nothing matches.
        added.erase(std::remove_if(added.begin(), added.end(),
                                   [&assignment](ResourceAssignment const& one) {
                                       return one.resource() == assignment.resource();
                                   }),
                    added.end());
    }
    // The rest as Apply would enter it, in one command that one Undo takes back (an added row's pair changes
    // it to the figure typed).
    wxCommandProcessor* const processor = m_view != nullptr && m_view->projectDocument() != nullptr
                                              ? m_view->projectDocument()->GetCommandProcessor()
                                              : nullptr;
    // With nothing left to enter, this returns before an empty command could reach the undo
    // history.
    if (processor == nullptr || (added.empty() && m_deleted.empty() && rows.read.empty()))
        return TypingEntry::Refused;
    m_enteringWhatReads = true;
    bool const entered =
        processor->Submit(new ResourceAssignmentsManipCommand(m_view, added, m_deleted, rows.read), true);
    m_enteringWhatReads = false;
    // The pending lists and row flags have not been touched yet, so a failed submit can be tried
    // again.
    if (!entered)
        return TypingEntry::Refused;
    // What is entered is the project's now: the pane holds only the rows left out, as typed.
    for (unsigned index = 0; index < m_rows->rowCount(); ++index) {
        FieldListCtrl::Row* const row = m_rows->row(m_rows->rowIndexId(index));
        auto* const data = boost::any_cast<RowData>(&row->userData());
        if (data == nullptr || !std::get<2>(*data))
            continue;
        // A flagged row that reads has just been entered. Its new assignment becomes the starting
        // point for later edits; with the old data and flag left in place the next commit would
        // submit the same change again.
        if (boost::optional<ResourceAssignment> const edited = buildFromRow(*row))
            *data = make_data(*edited, false, false);
    }
    // Removes just the adds that went into the command; one held back for its unreadable figure
    // stays pending.
    m_added.erase(std::remove_if(m_added.begin(), m_added.end(),
                                 [&added](ResourceAssignment const& one) {
                                     return std::any_of(added.begin(), added.end(),
                                                        [&one](ResourceAssignment const& entered) {
                                                            return entered.resource() == one.resource();
                                                        });
                                 }),
                  m_added.end());
    m_deleted.clear();
    // m_modified is still true here, which keeps the rows left out pending for a later Apply or
    // Cancel.
    return TypingEntry::Refused;
}

// False stands both for nothing pending and for a refused figure, so enterTyping and syncFromData
// look at m_modified before they call this.
bool AssignResources::apply()
{
    if (!m_modified)
        return false;
    boost::optional<std::vector<std::pair<ResourceAssignment, ResourceAssignment>>> const changed =
        buildModifiedList();
    if (!changed)
        return false;
    // Cleared before the submit, so that a syncFromData set off by the command finds nothing
    // pending and reloads instead of submitting the same edits twice.
    setModified(false);
    if (m_view != nullptr && m_view->projectDocument() != nullptr) {
        // The processor takes ownership of the command, and passing true has it kept for Undo.
        if (wxCommandProcessor* const processor = m_view->projectDocument()->GetCommandProcessor())
            processor->Submit(new ResourceAssignmentsManipCommand(m_view, m_added, m_deleted, *changed), true);
    }
    return true;
}

void AssignResources::OnApplyClick(wxCommandEvent&)
{
    apply();
}

void AssignResources::OnCancelClick(wxCommandEvent&)
{
    populatePreexistingAllocations();
}

void AssignResources::OnOpenResourceLibraryClick(wxCommandEvent&)
{
    ResourceLibraryDialog dialog(m_view, this, 10000, _("Resource Library"));
    dialog.ShowModal();
}

// The project is not changed here: the assignment goes into m_added and a new row, and the next
// commit submits it. A refused figure or a duplicate leaves the pane as it was.
void AssignResources::OnAddAssignmentClick(wxCommandEvent&)
{
    Activity const* const focused = focusedActivity();
    ResourceLibrary* const resources = library();
    if (focused == nullptr || resources == nullptr)
        return;
    AddResourceAssignmentDialog dialog(m_view, this, 10002, _("Add Resource Assignment"));
    if (dialog.ShowModal() != wxID_OK || !dialog.resource())
        return;
    ResourceAssignment const assignment(focused, dialog.resource(), dialog.fixedType(), dialog.allocation(),
                                        dialog.accrueAt());
    if (!isAllocation(dialog.allocation())) {
        showMessageBox(allocationRefusal(assignment.resource()->getName()), _("Resource Assignments"),
                       wxOK | wxICON_ERROR, this);
        return;
    }
    // A pending add is not in the library yet, so both places are searched. An assignment whose
    // delete is still pending is in the library until the commit and therefore counts as a
    // duplicate.
    bool duplicate = resources->hasAssignment(focused, assignment.resource());
    for (ResourceAssignment const& added : m_added)
        duplicate = duplicate || (added.activity() == focused && added.resource() == assignment.resource());
    if (duplicate) {
        showMessageBox("You are attempting to add an assignment which already exists between the selected "
                       "activity and resource",
                       "Duplicate resource assignment", wxOK | wxICON_ERROR, this);
        return;
    }
    m_added.push_back(assignment);
    addAssignmentRow(assignment, true);
    fitListWidth();
    setModified(true);
}

// A row flagged as added is just taken out of m_added; any other goes into m_deleted, as it was
// before editing, for the next commit.
void AssignResources::OnDeleteAssignmentClick(wxCommandEvent&)
{
    if (!m_rows->hasSelection())
        return;
    FieldListCtrl::Row* const row = m_rows->selectedRow();
    if (auto const* const data = boost::any_cast<RowData>(&row->userData())) {
        ResourceAssignment const& assignment = std::get<0>(*data);
        if (std::get<1>(*data)) {
            for (auto added = m_added.begin(); added != m_added.end(); ++added) {
                if (added->resource() == assignment.resource()) {
                    // The erase invalidates the iterator, so the loop has to end right after it.
                    m_added.erase(added);
                    break;
                }
            }
        } else {
            m_deleted.push_back(assignment);
        }
    }
    // Comes last, because the assignment used above is a reference into the data this row holds.
    m_rows->removeRow(m_rows->selectedId());
    setModified(true);
}
