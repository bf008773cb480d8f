// What the activity table and its column header do with the keyboard and their menus: the table's context
// menu, moving the focused cell and typing into it; sorting by a header's label and the header's menu.

#include <algorithm>
#include <functional>
#include <memory>

#include <glog/logging.h>
#include <wx/menu.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "document/projectdocument.h"
#include "document/shell.h"
#include "layout/layout.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/copycolumns.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

namespace {

bool developerTools()
{
    ApplicationShell* const shell = applicationShell();
    boost::optional<bool> const flag =
        shell != nullptr ? shell->settingFlag("developer.tools.enable") : boost::none;
    return flag && *flag;
}

// The entry one step from the focused column, round the ends, among those the filter keeps; the focused
// column itself when no other is kept, none when the focused column is not listed and none is kept.
std::shared_ptr<Column> stepped(ColumnManager::ColumnLayouts const& columns,
                                std::shared_ptr<Column> const& focused, bool back,
                                std::function<bool(Column const&)> const& keep)
{
    std::size_t const count = columns.size();
    if (count == 0)
        return nullptr;
    auto const at = std::find_if(columns.begin(), columns.end(), [&](std::shared_ptr<ColumnLayout> const& c) {
        return focused && c->column == focused;
    });
    // Not listed: the walk starts just outside the ends, so that the first step lands on the first (or last).
    std::size_t index =
        at != columns.end() ? static_cast<std::size_t>(at - columns.begin()) : (back ? 0 : count - 1);
    for (std::size_t step = 0; step < count; ++step) {
        index = back ? (index + count - 1) % count : (index + 1) % count;
        if (columns[index]->column && keep(*columns[index]->column))
            return columns[index]->column;
    }
    return nullptr;
}

void appendItems(wxMenu* menu, std::initializer_list<std::pair<int, char const*>> items)
{
    for (auto const& item : items)
        menu->Append(item.first, wxGetTranslation(item.second));
}

} // namespace

// ---- The activity table

void ListControlView::bindInput()
{
    Bind(wxEVT_CHAR, &ListControlView::onKeyDown, this);
    Bind(wxEVT_MENU, &ListControlView::onFormatColumns, this, 1092);
    bindMouse();
}

wxMenu* ListControlView::buildContextMenu(ProjectView& view)
{
    std::shared_ptr<ActivitySelection> const selection = view.getActivitySelection();
    std::size_t const count = selection ? selection->activityCount() : 0;
    auto* const menu = new wxMenu;
    appendItems(menu, {{1038, "C&ut\tCtrl+X"},
                       {1039, "&Copy\tCtrl+C"},
                       {1040, "&Paste\tCtrl+V"},
                       {ProjectView::ID_EDIT_DELETE, "&Delete\tDelete"}});
    menu->AppendSeparator();
    appendItems(menu, {{ProjectView::ID_FILL_CELL, "Fill Cell\tCtrl+E"}});
    // The view's own list, refreshed for the focused column now: an item chosen here is carried out by the
    // view on the same list, so it writes the column it names.
    auto* const copyCells = new wxMenu;
    std::vector<std::shared_ptr<ColumnLayout>> const targets = view.refreshCopyColumns();
    fill_copy_columns_menu(copyCells, targets);
    menu->Append(ProjectView::ID_COPY_CELLS_TO, _("Copy Cells To"), copyCells);
    menu->AppendSeparator();
    appendItems(menu, {{1062, "Renumber..."}});
    bool const preview = developerTools();
    if (preview) {
        menu->AppendSeparator();
        appendItems(menu, {{1083, "Hide Other Paths (feature preview)"}});
    }
    menu->AppendSeparator();
    auto* const link = new wxMenu;
    link->Append(1051, _("Link F to S\tCtrl+L"),
                 _("Create Finish-to-Start relationships between all selected activities."));
    link->Append(1052, _("Link S to F"),
                 _("Create Start-to-Finish relationships between all selected activities."));
    link->Append(1053, _("Link F to F"),
                 _("Create Finish-to-Finish relationships between all selected activities."));
    link->Append(1054, _("Link S to S"),
                 _("Create Start-to-Start relationships between all selected activities."));
    menu->Append(ProjectView::ID_LINK_SELECTION, _("&Link Selection"), link);
    auto* const unlink = new wxMenu;
    unlink->Append(1060, _("Unlink All\tCtrl+Shift+L"),
                   _("Remove all predecessors and successors of the selected activities."));
    unlink->Append(1056, _("Unlink F to S"),
                   _("Remove any Finish-to-Start relationships that exist between selected activities."));
    unlink->Append(1057, _("Unlink S to F"),
                   _("Remove any Start-to-Finish relationships that exist between selected activities."));
    unlink->Append(1058, _("Unlink F to F"),
                   _("Remove any Finish-to-Finish relationships that exist between selected activities."));
    unlink->Append(1059, _("Unlink S to S"),
                   _("Remove any Start-to-Start relationships that exist between selected activities."));
    menu->Append(ProjectView::ID_UNLINK_SELECTION, _("&Unlink Selection"), unlink);
    menu->AppendSeparator();
    appendItems(menu, {{1092, "&Format Columns..."}});

    bool const some = count > 0;
    for (int id :
         {1038, 1039, static_cast<int>(ProjectView::ID_EDIT_DELETE),
          static_cast<int>(ProjectView::ID_FILL_CELL), static_cast<int>(ProjectView::ID_COPY_CELLS_TO)})
        menu->Enable(id, some);
    if (preview)
        menu->Enable(1083, some);
    menu->Enable(ProjectView::ID_LINK_SELECTION, count >= 2);
    menu->Enable(ProjectView::ID_UNLINK_SELECTION, count >= 2);
    return menu;
}

void ListControlView::onKeyDown(wxKeyEvent& event)
{
    if (m_view == nullptr || m_view->getLayoutStyle() != BAR_CHART_VIEW) {
        event.Skip();
        return;
    }
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    auto const layout = m_view->activeLayout();
    if (!selection || !layout) {
        event.Skip();
        return;
    }
    std::shared_ptr<Column> const focused = selection->m_focusedColumn;

    int key = event.GetKeyCode();
    if (key == WXK_TAB || key == WXK_NUMPAD_TAB)
        key = event.ShiftDown() ? WXK_LEFT : WXK_RIGHT;

    // Ctrl+A on the one cell being edited selects its text in the field that edits it, as in any field, so
    // that the typing after it replaces the text; without such a cell it is the Edit menu's Select All.
    bool const selectAll =
        event.GetModifiers() == wxMOD_CONTROL && (key == WXK_CONTROL_A || key == 'A' || key == 'a');
    if (selectAll && selection->activityCount() == 1 && focused) {
        ActivityEditorPane const* const editor = m_view->activityEditor();
        if (editor != nullptr && editor->editsColumn(*focused)) {
            editCell(focused, nullptr);
            return;
        }
    }

    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Without a focused column there is no field to edit.
        if (selection->activityCount() == 1 && focused)
            editCell(focused, nullptr);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        stepFocusedColumn(key == WXK_LEFT || key == WXK_NUMPAD_LEFT, false);
        return;
    case WXK_ESCAPE:
        // Escape on a row that a move down from the last row has just added, untouched: it goes again.
        if (!m_view->takeBackAddedRow())
            event.Skip();
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        // As after a click: typing a pane holds is entered first, and a refusal keeps the selection.
        if (m_view->commitPendingTyping() != TypingEntry::Refused)
            m_view->onEditSelectPrev(event.ShiftDown(), event.ControlDown());
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (m_view->commitPendingTyping() != TypingEntry::Refused)
            m_view->onEditSelectNext(event.ShiftDown(), event.ControlDown(), true, true);
        return;
    default:
        break;
    }
    if (event.ControlDown() || event.AltDown() || event.RawControlDown() || key < 33 || key > 126) {
        event.Skip();
        return;
    }
    if (selection->activityCount() == 1 && focused)
        editCell(focused, &event);
}

void ListControlView::stepFocusedColumn(bool back, bool editableOnly)
{
    std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
    auto const layout = m_view->activeLayout();
    if (!selection || !layout)
        return;
    ColumnManager::ColumnLayouts const& columns = layout->columns()->getColumns();
    std::shared_ptr<Column> const focused = selection->m_focusedColumn;
    ActivityEditorPane const* const editor = m_view->activityEditor();
    std::shared_ptr<Column> next;
    if (!editableOnly) {
        // A focused column that is not in the table stays where it is.
        if (focused &&
            std::any_of(columns.begin(), columns.end(),
                        [&](std::shared_ptr<ColumnLayout> const& c) { return c->column == focused; }))
            next = stepped(columns, focused, back, [](Column const&) { return true; });
    } else if (editor != nullptr) {
        next = stepped(columns, focused, back, [editor](Column const& c) { return editor->editsColumn(c); });
    }
    if (next)
        selection->m_focusedColumn = next;
    m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL, "columns key down");
}

void ListControlView::editCell(std::shared_ptr<Column> const& column, wxKeyEvent* key)
{
    // As in a spreadsheet: Tab in the field stores the cell and the next editable cell of the row is the
    // focused one. A refused edit stays in its field, as after Enter.
    if (ActivityEditorPane* const editor = m_view->activityEditor()) {
        editor->setTabHandler([this](bool back) {
            m_view->editActEnter();
            stepFocusedColumn(back, true);
            SetFocus();
        });
    }
    m_view->setColumn(column, key);
}

void ListControlView::onFormatColumns(wxCommandEvent&)
{
    if (m_view != nullptr)
        m_view->openFormatWindow(nullptr, ProjectView::FORMAT_PAGE_COLUMNS);
}

// ---- The column header

void ListHeaderWindow::bindInput()
{
    Bind(wxEVT_MENU, &ListHeaderWindow::onFormatColumns, this, 1092);
    bindMouse();
}

wxMenu* ListHeaderWindow::buildContextMenu()
{
    auto* const menu = new wxMenu;
    menu->Append(1092, _("Format Columns..."), wxString());
    return menu;
}

bool ListHeaderWindow::sortByColumn(ColumnLayout const& column)
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    if (!layout || !column.column || (column.column->flags & Column::Sortable) == 0)
        return false;
    std::vector<SortColumn> keys = layout->sortColumns;
    if (keys.size() == 1 && keys.front().column == column.column) {
        keys.front().ascending = !keys.front().ascending;
    } else {
        keys.clear();
        keys.push_back(SortColumn{column.column, true});
    }
    layout->sortColumns = keys;
    layout->setModified(true);
    m_view->updateAllViews(UH_SYNC_SELECTION | UH_REFRESH_ALL | UH_REORGANIZE | UH_SYNC_SCROLLBARS,
                           "columns header mouse double click");
    return true;
}

void ListHeaderWindow::onFormatColumns(wxCommandEvent&)
{
    if (m_view == nullptr)
        return;
    m_view->openFormatWindow(nullptr, ProjectView::FORMAT_PAGE_COLUMNS);
    Refresh();
}
