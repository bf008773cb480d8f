/*
 * Builds the page that picks a layout's table columns and styles its header and rows, and writes
 * the result back to the layout on request. The constructor makes a column manager of its own from
 * the layout's; the column and header handlers change that one and repaint the preview strip from
 * it. Row settings stay in their controls until OnOK reads them. OnOK compares the page with the
 * layout, stores what differs and then notifies the views. List rows stand for columns by
 * position, so both lists must be refilled whenever the vectors behind them change.
 */
#include "format/formatcolumns.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <glog/logging.h>
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/fontpicker.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include "controls/colorbutton.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "commands/commandcontext.h"
#include "document/updatehints.h"
#include "format/formathost.h"
#include "layout/layout.h"
#include "style/cairoimage.h"
#include "visualizer/schedulevisualizer.h"

// The row font and height controls have no entry, since OnOK reads their values directly.
wxBEGIN_EVENT_TABLE(FormatColumns, wxPanel)
    EVT_TEXT(FormatColumns::ID_SEARCH, FormatColumns::OnSearchAvailableColumnsTextUpdated)
    EVT_TEXT_ENTER(FormatColumns::ID_SEARCH, FormatColumns::OnSearchAvailableColumnsEnter)
    EVT_LISTBOX(FormatColumns::ID_AVAILABLE, FormatColumns::OnAvailableColumnsSelected)
    EVT_LISTBOX_DCLICK(FormatColumns::ID_AVAILABLE, FormatColumns::OnAvailableColumnsDoubleClicked)
    EVT_BUTTON(FormatColumns::ID_ADD, FormatColumns::OnAddClick)
    EVT_LIST_ITEM_SELECTED(FormatColumns::ID_COLUMNS, FormatColumns::OnColumnsListSelected)
    EVT_LIST_ITEM_DESELECTED(FormatColumns::ID_COLUMNS, FormatColumns::OnColumnsListDeselected)
    EVT_BUTTON(FormatColumns::ID_MOVE_UP, FormatColumns::OnMoveUpClick)
    EVT_BUTTON(FormatColumns::ID_MOVE_DOWN, FormatColumns::OnMoveDownClick)
    EVT_BUTTON(FormatColumns::ID_EDIT, FormatColumns::OnEditClick)
    EVT_BUTTON(FormatColumns::ID_REMOVE, FormatColumns::OnRemoveClick)
    EVT_FONTPICKER_CHANGED(FormatColumns::ID_HEADER_FONT, FormatColumns::OnFontPickerChanged)
    EVT_BUTTON(FormatColumns::ID_HEADER_FOREGROUND, FormatColumns::OnForegroundClick)
    EVT_BUTTON(FormatColumns::ID_HEADER_BACKGROUND, FormatColumns::OnBackgroundClick)
    EVT_CHOICE(FormatColumns::ID_HALIGN, FormatColumns::OnHAlignSelected)
    EVT_CHOICE(FormatColumns::ID_VALIGN, FormatColumns::OnVAlignSelected)
    EVT_BUTTON(FormatColumns::ID_ROW_FOREGROUND, FormatColumns::OnRowForegroundClick)
    EVT_BUTTON(FormatColumns::ID_ROW_BACKGROUND, FormatColumns::OnRowBackgroundClick)
    EVT_BUTTON(FormatColumns::ID_GRID_LINES, FormatColumns::OnRowGridLinesClick)
wxEND_EVENT_TABLE()

namespace {

// The column manager and the layout are handed a font pointer, so the font must outlive the
// picker's returned value. The global font list owns the font it returns and gives back the same
// one for equal attributes.
wxFont const* listed(wxFont const& font)
{
    return wxTheFontList->FindOrCreateFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(), font.GetWeight(),
                                           font.GetUnderlined(), font.GetFaceName());
}

// Compares by value when both pointers are set. Two null pointers count as equal, and a null never
// equals a font.
bool same_font(wxFont const* a, wxFont const* b)
{
    if (a == b)
        return true;
    return a && b && *a == *b;
}

// Puts a label with line breaks on one line for the list. The pair must be replaced first, or each
// "\r\n" would turn into two spaces.
wxString shown_label(wxString label)
{
    label.Replace("\r\n", " ");
    label.Replace("\n", " ");
    label.Replace("\r", " ");
    return label;
}

} // namespace

// Returns true for a column to be dropped. The label is lowered here but the token is not, so the
// caller must pass it in lower case, as filter_columns does.
bool DoesNotHaveSearchToken::operator()(std::shared_ptr<Column> const& column) const
{
    wxString label = wxString::FromUTF8(column->defaultLabel());
    label.MakeLower();
    return label.Find(m_token) == wxNOT_FOUND;
}

// Keeps the columns whose default label contains every word of the search, in any order and
// anywhere in the label. "var st" keeps "Start Variance" but drops "Start". A blank search keeps
// them all. The vector is taken by value, so the caller's full list stays whole, and the order of
// the remaining columns does not change.
std::vector<std::shared_ptr<Column>> filter_columns(std::vector<std::shared_ptr<Column>> columns,
                                                     wxString const& search)
{
    wxStringTokenizer tokens(search, " \t\r\n");
    while (tokens.HasMoreTokens()) {
        wxString const token = tokens.GetNextToken().Lower();
        if (token.empty())
            continue;
        columns.erase(std::remove_if(columns.begin(), columns.end(), DoesNotHaveSearchToken(token)), columns.end());
    }
    return columns;
}

// Breaks a long default label over two lines by overwriting the space before the first matching
// ending, so the length stays the same: "Start Variance" becomes "Start\nVariance". Since each
// ending begins with a space, a label that starts with such a word is not broken.
wxString added_column_label(wxString const& defaultLabel)
{
    wxString label = defaultLabel;
    for (char const* part : {" Variance", " Calendar Ordinal", " Working Ordinal"}) {
        int const at = label.Find(part);
        if (at != wxNOT_FOUND) {
            label[static_cast<size_t>(at)] = '\n';
            break;
        }
    }
    return label;
}

// Estimates the width from the longer line at 5.5 per character, with 75 as the minimum. "Actual
// Duration\nVariance" has 24 characters with the break at 15, so the basis is the larger of 15 and
// 9 and the width 82. The second figure counts the break itself. Up to 13 characters the minimum
// applies.
int added_column_width(wxString const& label)
{
    size_t const n = label.length();
    size_t basis = n;
    int const at = label.Find('\n');
    if (at != wxNOT_FOUND) {
        size_t const p = static_cast<size_t>(at);
        basis = std::max(p, n - p);
    }
    return std::max(75, static_cast<int>(static_cast<double>(basis) * 5.5));
}

// Decides whether OnOK has columns to store. Entries are compared position by position, so a move
// alone counts as a difference. Only the properties listed here are looked at; a new one that the
// page can change must be added, or a change to it alone would not be stored.
bool same_column_set(ColumnManager const& a, ColumnManager const& b)
{
    auto const& x = a.getColumns();
    auto const& y = b.getColumns();
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i]->column != y[i]->column || x[i]->label != y[i]->label || x[i]->width != y[i]->width)
            return false;
    return a.getBackgroundColour() == b.getBackgroundColour() && same_font(a.getFont(), b.getFont()) &&
           a.getFontColour() == b.getFontColour() && a.nestPadding == b.nestPadding &&
           a.verticalAlignment == b.verticalAlignment && a.horizontalAlignment == b.horizontalAlignment;
}

// The panel is created in two steps: the column manager comes first, then Create builds the
// controls, and only after that can values be put into them. A missing view or layout is allowed
// and leaves the row controls at their initial values.
FormatColumns::FormatColumns(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                             wxSize const& size, long style)
    : m_view(view)
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (layout && layout->columns())
        m_columns = std::make_shared<ColumnManager>(*layout->columns(), layout.get());
    else
        m_columns = std::make_shared<ColumnManager>(layout.get());
    // Fetched once and kept whole. Each search filters this full list again, so deleting a letter
    // brings columns back.
    m_availableColumns = m_columns->availableColumns(true);
    Create(parent, id, pos, size, style);

    m_list->AppendColumn(_("Column"));
    m_list->AppendColumn(_("Label"));

    if (wxFont const* font = m_columns->getFont())
        m_headerFont->SetSelectedFont(*font);
    m_headerForeground->setColor(m_columns->getFontColour());
    m_headerBackground->setColor(m_columns->getBackgroundColour());
    // The numbers are positions in the choice lists filled by CreateControls. A value that is
    // neither left nor right shows as Center; below, one that is neither bottom nor centre shows
    // as Top.
    m_hAlign->SetSelection(m_columns->horizontalAlignment == HAlign::Left    ? 0
                           : m_columns->horizontalAlignment == HAlign::Right ? 2
                                                                             : 1);
    m_vAlign->SetSelection(m_columns->verticalAlignment == VAlign::Bottom   ? 2
                           : m_columns->verticalAlignment == VAlign::Center ? 1
                                                                            : 0);
    if (layout) {
        // A layout without a row font shows the normal font. OnOK makes the same substitution, so
        // leaving the picker alone does not count as a change.
        m_rowFont->SetSelectedFont(layout->rowFont() ? *layout->rowFont() : *wxNORMAL_FONT);
        m_rowForeground->setColor(layout->rowForeground);
        m_rowBackground->setColor(layout->rowBackground);
        m_gridLines->setColor(layout->rowGridLines);
        m_height->SetValue(layout->customRowSize);
    }

    m_preview->Bind(wxEVT_PAINT, &FormatColumns::OnPreviewPaint, this);
    // Erasing first would flicker, and the paint handler covers the whole strip anyway.
    m_preview->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // The strip ignores the mouse.
    m_preview->Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});
    m_preview->Bind(wxEVT_LEFT_UP, [](wxMouseEvent&) {});
    m_preview->Bind(wxEVT_MOTION, [](wxMouseEvent&) {});
    int const height = m_preview->GetClientSize().GetHeight();
    // Replaces the ten-pixel steps set in CreateControls. With one pixel per unit, the virtual
    // width is the width of the columns; the minimum of 1 covers an empty set.
    m_preview->SetScrollRate(1, 0);
    m_preview->SetVirtualSize(std::max(1, m_columns->getWidth()), height);
    populateAvailableColumnsList();
    refreshColumnList();
    // Comes after both lists are filled, because the button states are read from their selections.
    syncButtons();
    m_search->SetFocus();
}

FormatColumns::~FormatColumns() = default;

// The controls and their sizer must exist before the size hints can be taken from them.
bool FormatColumns::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

// Lays out three bands: the preview strip, the two lists with their buttons, and the header and
// row settings. Sizes are given in dialog units so that they follow the panel's font. The controls
// are left without values, which the constructor fills in afterwards.
void FormatColumns::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    m_preview = new wxScrolled<wxPanel>(this, ID_PREVIEW, wxDefaultPosition, ConvertDialogToPixels(wxSize(-1, 14)),
                                        wxHSCROLL | wxBORDER_NONE);
    // Tells wxWidgets that the paint handler draws every pixel, so no background is drawn
    // beforehand.
    m_preview->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_preview->SetScrollbars(10, 10, 2, 1);
    top->Add(m_preview, 0, wxEXPAND | wxALL, border);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    top->Add(middle, 1, wxEXPAND | wxALL, border);
    auto* left = new wxBoxSizer(wxVERTICAL);
    middle->Add(left, 1, wxEXPAND | wxALL, border);
    // Without wxTE_PROCESS_ENTER the search box would not send the event that
    // OnSearchAvailableColumnsEnter handles.
    m_search = new wxSearchCtrl(this, ID_SEARCH, wxEmptyString, wxDefaultPosition,
                                ConvertDialogToPixels(wxSize(-1, 12)), wxTE_PROCESS_ENTER);
    m_search->SetDescriptiveText("Search Available Columns");
    left->Add(m_search, 0, wxEXPAND | wxBOTTOM, border);
    // Extended selection allows several entries at once, which is why addSelected loops.
    m_available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, 80)), 0,
                                nullptr, wxLB_EXTENDED);
    left->Add(m_available, 1, wxEXPAND);

    m_add = new wxBitmapButton(this, ID_ADD, wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_BUTTON),
                               wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    m_add->SetToolTip(_("Add Column"));
    middle->Add(m_add, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    // Single selection matters here: selectedColumnLayout reads one row, and selecting another one
    // replaces it.
    m_list = new wxListCtrl(this, ID_COLUMNS, wxDefaultPosition, ConvertDialogToPixels(wxSize(160, -1)),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    middle->Add(m_list, 1, wxEXPAND | wxALL, border);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    middle->Add(buttons, 0, wxALL, border);
    m_moveUp = new wxButton(this, ID_MOVE_UP, _("Move Up"));
    m_moveDown = new wxButton(this, ID_MOVE_DOWN, _("Move Down"));
    m_edit = new wxButton(this, ID_EDIT, _("Edit..."));
    m_remove = new wxButton(this, ID_REMOVE, _("Remove"));
    buttons->Add(m_moveUp, 0, wxEXPAND | wxBOTTOM, border);
    buttons->Add(m_moveDown, 0, wxEXPAND | wxBOTTOM, border);
    buttons->AddSpacer(ConvertDialogToPixels(wxSize(4, 4)).y);
    buttons->Add(m_edit, 0, wxEXPAND | wxBOTTOM, border);
    buttons->AddSpacer(ConvertDialogToPixels(wxSize(4, 4)).y);
    buttons->Add(m_remove, 0, wxEXPAND);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    top->Add(bottom, 0, wxEXPAND | wxALL, border);
    // Makes a titled box that takes an equal share of the bottom band and returns its two-column
    // grid, which the row helper fills with a caption and a control at a time.
    auto group = [&](wxString const& title) {
        auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, title), wxVERTICAL);
        bottom->Add(box, 1, wxEXPAND | wxALL, border);
        auto* grid = new wxFlexGridSizer(2, border, border);
        box->Add(grid, 0, wxALL, border);
        return grid;
    };
    auto row = [&](wxFlexGridSizer* grid, wxString const& text, wxWindow* control) {
        grid->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    };
    auto fontPicker = [&](int id) {
        auto* picker = new wxFontPickerCtrl(this, id, wxNullFont, wxDefaultPosition, wxDefaultSize,
                                            wxFNTP_FONTDESC_AS_LABEL | wxFNTP_USEFONT_FOR_LABEL);
        picker->SetMaxPointSize(100);
        return picker;
    };
    auto colour = [&](int id) {
        return new ColorButton(this, id, wxNullBitmap, wxDefaultPosition, ConvertDialogToPixels(wxSize(27, 14)),
                               wxBU_AUTODRAW);
    };
    wxFlexGridSizer* header = group(_("Header"));
    m_headerFont = fontPicker(ID_HEADER_FONT);
    row(header, _("Font"), m_headerFont);
    m_headerForeground = colour(ID_HEADER_FOREGROUND);
    row(header, _("Foreground"), m_headerForeground);
    m_headerBackground = colour(ID_HEADER_BACKGROUND);
    row(header, _("Background"), m_headerBackground);
    // The order must match the positions used in the constructor and the array in
    // OnHAlignSelected.
    wxString const horizontal[] = {_("Left"), _("Center"), _("Right")};
    m_hAlign = new wxChoice(this, ID_HALIGN, wxDefaultPosition, ConvertDialogToPixels(wxSize(53, -1)), 3, horizontal);
    row(header, _("Horizontal Text Alignment"), m_hAlign);
    // Likewise tied to the constructor and to OnVAlignSelected.
    wxString const vertical[] = {_("Top"), _("Center"), _("Bottom")};
    m_vAlign = new wxChoice(this, ID_VALIGN, wxDefaultPosition, ConvertDialogToPixels(wxSize(53, -1)), 3, vertical);
    row(header, _("Vertical Text Alignment"), m_vAlign);

    wxFlexGridSizer* rows = group(_("Rows"));
    m_rowFont = fontPicker(ID_ROW_FONT);
    row(rows, _("Font"), m_rowFont);
    m_rowForeground = colour(ID_ROW_FOREGROUND);
    row(rows, _("Foreground"), m_rowForeground);
    m_rowBackground = colour(ID_ROW_BACKGROUND);
    row(rows, _("Background"), m_rowBackground);
    m_gridLines = colour(ID_GRID_LINES);
    row(rows, _("Grid Lines"), m_gridLines);
    // As wide as the box needs for its largest number beside its buttons.
    m_height = new wxSpinCtrl(this, ID_HEIGHT, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                              10000, 0);
    row(rows, _("Height"), m_height);
}

// Refills m_listed and the list box together, since addSelected uses a list position as an index
// into m_listed. Neither may change without the other.
void FormatColumns::populateAvailableColumnsList()
{
    m_listed = filter_columns(m_availableColumns, m_search->GetValue());
    wxArrayString labels;
    for (auto const& column : m_listed)
        labels.Add(wxString::FromUTF8(column->defaultLabel()));
    m_available->Set(labels);
    // An empty list has no first item to scroll to.
    if (!m_listed.empty())
        m_available->SetFirstItem(0);
}

// Rebuilds the rows in column order and selects again the column found at the old row. That lookup
// uses the order as it is now: if B in A, B, C has just moved up, row 1 already holds A. The move
// handlers therefore select their own column again after this call.
void FormatColumns::refreshColumnList()
{
    std::shared_ptr<ColumnLayout> const selected = selectedColumnLayout();
    m_list->DeleteAllItems();
    auto const& columns = m_columns->getColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        long const index = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(columns[i]->column->defaultLabel()));
        m_list->SetItem(index, 1, shown_label(columns[i]->label));
        if (columns[i] == selected)
            m_list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Automatic sizing measures the items, so with no rows there is nothing to size by and the
    // widths are left alone.
    if (!columns.empty()) {
        m_list->SetColumnWidth(0, wxLIST_AUTOSIZE);
        m_list->SetColumnWidth(1, wxLIST_AUTOSIZE);
    }
}

// Derives each button's state from the current selections. It has to be called after code changes
// a selection in the available list, as that sends no event. Move Up and Move Down look at whether
// a row is selected, not where it is; at either end the handlers rely on the manager's return
// value.
void FormatColumns::syncButtons()
{
    wxArrayInt selections;
    m_add->Enable(m_available->GetSelections(selections) > 0);
    bool const row = selectedColumnLayout() != nullptr;
    m_moveUp->Enable(row);
    m_moveDown->Enable(row);
    m_edit->Enable(row);
    m_remove->Enable(row);
}

// Applies a new total width while keeping the scroll position, which is read before the virtual
// size changes.
void FormatColumns::syncPreviewScrollbar()
{
    int x = 0, y = 0;
    m_preview->GetViewStart(&x, &y);
    m_preview->SetVirtualSize(std::max(1, m_columns->getWidth()), m_preview->GetClientSize().GetHeight());
    m_preview->Scroll(x, 0);
}

void FormatColumns::columnsResized()
{
    syncPreviewScrollbar();
    m_preview->Refresh(false);
}

// Maps the selected row to the column at the same position, which holds as long as the list has
// been refilled since the last change. The range check covers a row left over after a removal, and
// null means that nothing usable is selected.
std::shared_ptr<ColumnLayout> FormatColumns::selectedColumnLayout() const
{
    long const index = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    auto const& columns = m_columns->getColumns();
    if (index < 0 || static_cast<size_t>(index) >= columns.size())
        return nullptr;
    return columns[static_cast<size_t>(index)];
}

// Finds the column by pointer, not by label, and scrolls its row into view. The list must already
// show the current columns, since the position in the manager is used as the row. Returns false
// for null or for a column the manager does not hold.
bool FormatColumns::selectColumnLayout(std::shared_ptr<ColumnLayout> const& layout)
{
    if (!layout) {
        LOG(ERROR) << "Null column layout";
        return false;
    }
    auto const& columns = m_columns->getColumns();
    auto const at = std::find(columns.begin(), columns.end(), layout);
    if (at == columns.end())
        return false;
    long const index = static_cast<long>(at - columns.begin());
    m_list->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_list->EnsureVisible(index);
    return true;
}

// Adds a new column layout for each selected entry, placed relative to the selected column or at
// the end when there is none, and leaves the last one added selected.
void FormatColumns::addSelected()
{
    wxArrayInt selections;
    m_available->GetSelections(selections);
    // Puts the entries in list order, so that the column selected at the end is the lowest one
    // chosen.
    std::sort(selections.begin(), selections.end());
    std::shared_ptr<ColumnLayout> const after = selectedColumnLayout();
    std::shared_ptr<ColumnLayout> last;
    for (int entry : selections) {
        // The entry's own column by its position in the list, never by its label: two columns may share one.
        if (entry < 0 || static_cast<size_t>(entry) >= m_listed.size())
            continue;
        std::shared_ptr<Column> const& column = m_listed[static_cast<size_t>(entry)];
        wxString const label = added_column_label(wxString::FromUTF8(column->defaultLabel()));
        last = std::make_shared<ColumnLayout>(column, label, added_column_width(label));
        if (after)
            m_columns->insertColumnAfter(last, after);
        else
            m_columns->addColumn(last);
    }
    // With nothing added, the lists and the preview are still right.
    if (!last)
        return;
    columnsResized();
    // The refill selects the earlier column again, so its highlight is cleared next. Without an
    // earlier column there is no selected row, and the call would get -1 as its row.
    refreshColumnList();
    if (after)
        m_list->SetItemState(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0,
                             wxLIST_STATE_SELECTED);
    selectColumnLayout(last);
    syncButtons();
}

// Selects the first match so that Enter adds it straight away. Selecting from code sends no event,
// hence the explicit button update.
void FormatColumns::OnSearchAvailableColumnsTextUpdated(wxCommandEvent&)
{
    populateAvailableColumnsList();
    if (!m_listed.empty()) {
        m_available->SetSelection(0);
        syncButtons();
    }
}

// Adding must come first: clearing the text sends a text event, which refills the list and
// replaces the selection.
void FormatColumns::OnSearchAvailableColumnsEnter(wxCommandEvent&)
{
    addSelected();
    m_search->SetValue(wxEmptyString);
}

void FormatColumns::OnAvailableColumnsSelected(wxCommandEvent&)
{
    syncButtons();
}

void FormatColumns::OnAvailableColumnsDoubleClicked(wxCommandEvent&)
{
    addSelected();
}

void FormatColumns::OnAddClick(wxCommandEvent&)
{
    addSelected();
}

void FormatColumns::OnColumnsListSelected(wxListEvent&)
{
    syncButtons();
}

void FormatColumns::OnColumnsListDeselected(wxListEvent&)
{
    syncButtons();
}

// Up in the list is left in the table. When the manager reports no move, nothing is redrawn. The
// total width stays the same, so a repaint is enough and the scroll range needs no update.
void FormatColumns::OnMoveUpClick(wxCommandEvent&)
{
    std::shared_ptr<ColumnLayout> const selected = selectedColumnLayout();
    if (selected && m_columns->moveColumnLeft(selected)) {
        refreshColumnList();
        selectColumnLayout(selected);
        m_preview->Refresh(false);
    }
}

void FormatColumns::OnMoveDownClick(wxCommandEvent&)
{
    std::shared_ptr<ColumnLayout> const selected = selectedColumnLayout();
    if (selected && m_columns->moveColumnRight(selected)) {
        refreshColumnList();
        // The refill has selected whichever column now sits at the old row, so the moved one is
        // selected again.
        selectColumnLayout(selected);
        m_preview->Refresh(false);
    }
}

// The host runs the editing and returns whether to go on. Label and width may both have changed by
// then, so the rows, the scroll range and the preview are all brought up to date.
void FormatColumns::OnEditClick(wxCommandEvent&)
{
    std::shared_ptr<ColumnLayout> const selected = selectedColumnLayout();
    if (!selected || !m_view || !m_view->formatEditColumn(selected, this))
        return;
    refreshColumnList();
    columnsResized();
}

// Keeps a row selected so that Remove can be pressed repeatedly. The row number is taken before
// the removal and then names the next column; past the end it falls back to the last. Removing row
// 3 of four leaves three rows and selects row 2. With no rows left, syncButtons disables the row
// buttons.
void FormatColumns::OnRemoveClick(wxCommandEvent&)
{
    std::shared_ptr<ColumnLayout> const selected = selectedColumnLayout();
    if (!selected)
        return;
    long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    m_columns->removeColumn(selected);
    refreshColumnList();
    columnsResized();
    long const rows = m_list->GetItemCount();
    if (rows > 0) {
        if (row >= rows)
            row = rows - 1;
        m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    syncButtons();
}

// Goes through the font list because the manager is given a pointer, and the picker's font is a
// temporary value.
void FormatColumns::OnFontPickerChanged(wxFontPickerEvent&)
{
    m_columns->setFont(listed(m_headerFont->GetSelectedFont()));
    m_preview->Refresh(false);
}

void FormatColumns::OnForegroundClick(wxCommandEvent&)
{
    // The manager is left alone when the dialog reports no choice.
    if (m_headerForeground->showColorDialog()) {
        m_columns->setFontColour(m_headerForeground->m_color);
        m_preview->Refresh(false);
    }
}

// The strip is also filled with this colour where no column covers it, so the repaint shows it
// across the whole width.
void FormatColumns::OnBackgroundClick(wxCommandEvent&)
{
    if (m_headerBackground->showColorDialog()) {
        m_columns->setBackgroundColor(m_headerBackground->m_color);
        m_preview->Refresh(false);
    }
}

void FormatColumns::OnHAlignSelected(wxCommandEvent& event)
{
    static HAlign const aligns[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    int const at = m_hAlign->GetSelection();
    // The selection is -1 when nothing is chosen, which must not reach the array.
    if (at >= 0 && at < 3)
        m_columns->horizontalAlignment = aligns[at];
    m_preview->Refresh(false);
    event.Skip();
}

void FormatColumns::OnVAlignSelected(wxCommandEvent& event)
{
    // Runs from top to bottom like the entries of the choice, and must stay in that order.
    static VAlign const aligns[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
    int const at = m_vAlign->GetSelection();
    if (at >= 0 && at < 3)
        m_columns->verticalAlignment = aligns[at];
    m_preview->Refresh(false);
    event.Skip();
}

// The chosen colour stays in the button until OnOK. The preview shows just the header, so row
// colours need no repaint.
void FormatColumns::OnRowForegroundClick(wxCommandEvent&)
{
    m_rowForeground->showColorDialog();
}

void FormatColumns::OnRowBackgroundClick(wxCommandEvent&)
{
    m_rowBackground->showColorDialog();
}

void FormatColumns::OnRowGridLinesClick(wxCommandEvent&)
{
    m_gridLines->showColorDialog();
}

// Draws the header with the chart's own routine into m_previewBitmap, shifted by the scroll
// position. Without a visualizer the picture is the plain background colour.
void FormatColumns::renderPreview()
{
    // Only the visible part: a table of any width makes a picture no larger than the strip.
    wxSize const client = m_preview->GetClientSize();
    int const width = std::max(1, client.GetWidth());
    int const height = std::max(1, client.GetHeight());
    int x = 0, y = 0;
    m_preview->GetViewStart(&x, &y);
    int ppuX = 1, ppuY = 1;
    m_preview->GetScrollPixelsPerUnit(&ppuX, &ppuY);
    // The view start is in scroll units, so it is multiplied into pixels; a rate of 0 is treated
    // as 1.
    double const scroll = static_cast<double>(x) * std::max(1, ppuX);

    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* const context = cairo_create(surface);
    wxColour const background = m_columns->getBackgroundColour();
    cairo_set_source_rgb(context, background.Red() / 255.0, background.Green() / 255.0, background.Blue() / 255.0);
    cairo_paint(context);
    ScheduleVisualizer* const visualizer = m_view ? m_view->formatVisualizer() : nullptr;
    if (visualizer) {
        cairo_save(context);
        // Moves the table left by the scrolled distance, with one pixel of margin at the start. At
        // a scroll of 40 the shift is -39, so the strip's left edge shows table position 39.
        cairo_translate(context, 1 - scroll, 1);
        double x0 = 0, y0 = 0, x1 = width - 1, y1 = height - 1;
        cairo_device_to_user(context, &x0, &y0);
        cairo_device_to_user(context, &x1, &y1);
        x0 = std::floor(x0);
        y0 = std::floor(y0);
        PaintData paint;
        // The visible strip in table coordinates, rounded outwards. With a strip 300 wide and a
        // scroll of 40, x runs from 39 to 338, a width of 299.
        paint.area = drect{x0, y0, std::ceil(x1) - x0, std::ceil(y1) - y0};
        paint.visible = paint.area;
        paint.context = context;
        cairo_rectangle(context, paint.area.x, paint.area.y, paint.area.width, paint.area.height);
        cairo_clip(context);
        m_regions.beginList();
        visualizer->queueListControlHeader(paint, m_regions, *m_columns);
        // Draws the queued header while the shift and clip still apply, so it must stay ahead of
        // the restore.
        visualizer->drawQueue(context);
        m_regions.endList();
        cairo_restore(context);
    }
    cairo_destroy(context);
    cairo_surface_flush(surface);
    wxImage const image = cairo_image_surface_to_wximage(surface);
    cairo_surface_destroy(surface);
    // A failed conversion leaves an invalid bitmap, which the paint handler then skips.
    m_previewBitmap = image.IsOk() ? wxBitmap(image) : wxBitmap();
}

// The picture is made anew on each paint, so handlers only need to call Refresh to show a change.
// It already accounts for scrolling and therefore goes at 0, 0 without adjusting the device
// context.
void FormatColumns::OnPreviewPaint(wxPaintEvent&)
{
    // Must be created even if nothing is drawn, because on Windows the area would otherwise stay
    // invalid and be painted again and again.
    wxPaintDC dc(m_preview);
    renderPreview();
    if (m_previewBitmap.IsOk())
        dc.DrawBitmap(m_previewBitmap, 0, 0);
}

// Stores the page's state in the layout and returns true only if something differed. False means
// either that there is no layout or that nothing changed, and in both cases no view is notified.
bool FormatColumns::OnOK()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return false;
    bool changed = false;
    bool columnsChanged = false;
    if (!layout->columns() || !same_column_set(*layout->columns(), *m_columns)) {
        layout->setColumnManager(*m_columns);
        columnsChanged = true;
        changed = true;
    }
    wxFont const* rowFont = listed(m_rowFont->GetSelectedFont());
    wxFont const* current = layout->rowFont() ? layout->rowFont() : wxNORMAL_FONT;
    if (!same_font(rowFont, current)) {
        layout->setRowFont(rowFont);
        changed = true;
    }
    // Assigns through a reference to the layout's own field, and sets the flag only on a real
    // difference.
    auto write = [&changed](wxColour& field, wxColour const& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    write(layout->rowForeground, m_rowForeground->m_color);
    write(layout->rowBackground, m_rowBackground->m_color);
    write(layout->rowGridLines, m_gridLines->m_color);
    if (layout->customRowSize != m_height->GetValue()) {
        layout->customRowSize = m_height->GetValue();
        changed = true;
    }
    if (!changed)
        return false;
    // The table's width matters to the view only when the columns changed. It is passed on at the
    // current zoom: 400 at a zoom of 1.5 is reported as 600.
    if (columnsChanged)
        m_view->formatTableWidthChanged(
            static_cast<int>(m_columns->getWidth() * layout->getRealZoomLevel(CURRENT_VIEW)));
    // Comes after the last field is written, so views that redraw during the update read the
    // finished layout. The view cannot be null here, as the layout came from it.
    layout->setModified(true);
    m_view->formatContext()->updateAllViews(UH_REFRESH_ALL | UH_SYNC_SELECTION | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                                            "formatting columns");
    m_view->formatContext()->modify(true);
    return true;
}
