// The activity table's keys and context menu, and sorting from the column header, on a real view.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/menu.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/logiccolumns.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "viewfixture.h"

namespace {

// Drives the activity table of a real view with synthetic keys, menu commands and header sorts,
// and checks what they leave behind in the selection, the layout and the document's commands. Each
// fixture test starts from a four-activity project whose view has been handed a recording editor,
// so a started cell edit shows up as a list entry. A test first puts the selection and focused
// column into a known state, then sends the event and reads the same state back through the view.
// The editor accepts any column, so its refusal is never why an edit fails to start.
class RecordingEditor : public ActivityEditorPane {
public:
    void enter() override { ++entered; }
    void cancel() override {}
    void setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key) override
    {
        // Both lists grow once per call, so the same index in each describes one edit. A null key
        // is recorded as 0, which is how Enter is told from a typed character.
        columns.push_back(column);
        keys.push_back(key != nullptr ? key->GetKeyCode() : 0);
    }
    bool editsColumn(Column const&) const override { return true; }
    void setTabHandler(std::function<void(bool back)>) override {}
    int entered = 0;
    std::vector<std::shared_ptr<Column>> columns;
    std::vector<int> keys;
};

class TableInputTest : public ViewFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because open and the view rely on the fixture it prepares.
        // If opening fails, the assertion returns before m_view is used, and the test body is not
        // run.
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 4);
        ASSERT_NE(open(project), nullptr);
        // The view gets only an address; the fixture keeps ownership of the editor.
        m_view->setActivityEditor(&m_editor);
    }
    ActivitySelection& selection() const { return *m_view->getActivitySelection(); }
    std::vector<std::shared_ptr<ColumnLayout>> const& columns() const
    {
        return m_view->activeLayout()->columns()->getColumns();
    }
    // Returns a fresh vector at each call, so a test that inserts or reorders rows sees the new
    // order only by calling it again.
    std::vector<Activity const*> rows() const { return m_view->getOrganization().getOrganizedActivities(); }
    void selectOnly(std::size_t row)
    {
        // Clearing is needed because setFocused adds to the selection; the context menu test
        // builds a two-row selection by calling it twice. A row past the end makes at() throw.
        selection().clear();
        selection().setFocused(rows().at(row));
    }
    // A character event as the toolkit delivers it to the table.
    bool press(int key, int modifiers = wxMOD_NONE)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        // Only codes below 127 also count as characters: 'k' (107) is sent as both key code and
        // character, while an arrow key's code lies above that and carries character 0.
        event.m_uniChar = key < 127 ? key : 0;
        event.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        event.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        event.SetEventObject(m_view->m_listView);
        // True means a handler consumed the event; false means it was skipped or found no handler,
        // which the network layout test relies on.
        return m_view->m_listView->ProcessWindowEvent(event);
    }

    RecordingEditor m_editor;
};

TEST_F(TableInputTest, ArrowsAndTabMoveTheFocusedColumnRoundTheTable)
{
    // With only two columns the neighbour of the first would also be the last, and wrapping round
    // could not be told from a plain step.
    ASSERT_GE(columns().size(), 3u);
    std::shared_ptr<Column> const first = columns().front()->column;
    std::shared_ptr<Column> const last = columns().back()->column;
    selectOnly(0);
    selection().m_focusedColumn = first;
    press(WXK_LEFT);
    EXPECT_EQ(selection().m_focusedColumn, last);
    press(WXK_RIGHT);
    EXPECT_EQ(selection().m_focusedColumn, first);
    selection().m_focusedColumn = last;
    press(WXK_TAB);
    EXPECT_EQ(selection().m_focusedColumn, first);
    press(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(selection().m_focusedColumn, last);
}

TEST_F(TableInputTest, EnterAndTypingEditTheFocusedCellOfOneSelectedRowOnly)
{
    std::shared_ptr<Column> const description = columns().at(1)->column;
    selectOnly(1);
    selection().m_focusedColumn = description;
    press(WXK_RETURN);
    press('k');
    ASSERT_EQ(m_editor.columns.size(), 2u);
    EXPECT_EQ(m_editor.columns[0], description);
    EXPECT_EQ(m_editor.keys, (std::vector<int>{0, 'k'}));
    // A space and control keys are not typing.
    press(' ');
    // The count stays at the two edits above, so Control with a letter must not reach the editor
    // even though one row and a column are focused.
    press('c', wxMOD_CONTROL);
    EXPECT_EQ(m_editor.columns.size(), 2u);
    // Two rows selected, or none: nothing to edit.
    selection().insert(rows().at(2));
    press('k');
    press(WXK_RETURN);
    selection().clear();
    press('k');
    EXPECT_EQ(m_editor.columns.size(), 2u);
    // No focused column: nothing either.
    selectOnly(1);
    // One row is selected again, so the missing column alone is what stops the edit here.
    selection().m_focusedColumn.reset();
    press('k');
    press(WXK_RETURN);
    EXPECT_EQ(m_editor.columns.size(), 2u);
}

TEST_F(TableInputTest, UpAndDownMoveTheSelectionAndDownOnTheLastRowInserts)
{
    selectOnly(0);
    // The top row has nothing above it, so the focus stays put rather than wrapping as the columns
    // do.
    press(WXK_UP);
    EXPECT_EQ(selection().getFocused(), rows().at(0));
    press(WXK_DOWN);
    EXPECT_EQ(selection().getFocused(), rows().at(1));
    EXPECT_EQ(selection().activityCount(), 1u);
    // With Control the row below joins instead.
    press(WXK_DOWN, wxMOD_CONTROL);
    EXPECT_EQ(selection().activityCount(), 2u);
    // Row 3 is the last of the four, so the next Down has no row to move to and adds an activity
    // instead.
    selectOnly(3);
    std::size_t const before = m_view->activeStorepoint()->activityManager()->activityCount();
    press(WXK_DOWN);
    EXPECT_EQ(m_view->activeStorepoint()->activityManager()->activityCount(), before + 1);
    // The insertion passes through the document's command processor, which makes it the current
    // command.
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCurrentCommand()->GetName(), "New Activity");
    // Nothing focused: Down takes the top row and the first column.
    selection().clear();
    selection().m_focusedColumn.reset();
    press(WXK_DOWN);
    EXPECT_EQ(selection().getFocused(), rows().at(0));
    EXPECT_EQ(selection().m_focusedColumn, columns().front()->column);
}

TEST_F(TableInputTest, InANetworkLayoutTheKeysGoOn)
{
    selectOnly(0);
    selection().m_focusedColumn = columns().front()->column;
    // One selected row and a focused column would let both keys act in the table; only the view
    // kind differs. Each press must therefore return false and leave the column and the editor
    // untouched.
    m_view->activeLayout()->currentView = NETWORK_VIEW;
    EXPECT_FALSE(press(WXK_RIGHT));
    EXPECT_FALSE(press('k'));
    EXPECT_EQ(selection().m_focusedColumn, columns().front()->column);
    EXPECT_TRUE(m_editor.columns.empty());
}

TEST_F(TableInputTest, TheContextMenuFollowsTheSelection)
{
    // One flag can cover several items: cut stands for 1038, 1039, delete and fill, and link for
    // both linking and unlinking. Linking needs two rows, while 1040 stays enabled even with none.
    struct Expect {
        std::size_t selected;
        bool cut, paste, copyCells, link;
    };
    for (Expect const& e : {Expect{0, false, true, false, false}, Expect{1, true, true, true, false},
                            Expect{2, true, true, true, true}}) {
        selection().clear();
        for (std::size_t n = 0; n < e.selected; ++n)
            selection().setFocused(rows().at(n));
        // The menu is built again for each selection, and the caller owns it.
        std::unique_ptr<wxMenu> const menu(ListControlView::buildContextMenu(*m_view));
        EXPECT_EQ(menu->IsEnabled(1038), e.cut) << e.selected;
        EXPECT_EQ(menu->IsEnabled(1039), e.cut) << e.selected;
        EXPECT_EQ(menu->IsEnabled(ProjectView::ID_EDIT_DELETE), e.cut) << e.selected;
        EXPECT_EQ(menu->IsEnabled(ProjectView::ID_FILL_CELL), e.cut) << e.selected;
        EXPECT_EQ(menu->IsEnabled(1040), e.paste) << e.selected;
        EXPECT_EQ(menu->IsEnabled(ProjectView::ID_COPY_CELLS_TO), e.copyCells) << e.selected;
        EXPECT_EQ(menu->IsEnabled(ProjectView::ID_LINK_SELECTION), e.link) << e.selected;
        EXPECT_EQ(menu->IsEnabled(ProjectView::ID_UNLINK_SELECTION), e.link) << e.selected;
        EXPECT_TRUE(menu->IsEnabled(1062));
        EXPECT_TRUE(menu->IsEnabled(1092));
        EXPECT_EQ(menu->FindItem(1083), nullptr);
    }
    // The extra item is decided while the menu is built, so the flag needs a new menu to show its
    // effect.
    m_shell.developerTools = true;
    std::unique_ptr<wxMenu> const withPreview(ListControlView::buildContextMenu(*m_view));
    EXPECT_NE(withPreview->FindItem(1083), nullptr);
}

TEST_F(TableInputTest, CopyCellsToOffersTheViewsOwnList)
{
    selectOnly(0);
    // The focused column changed after the view last synchronised: the menu and the view agree all the same.
    selection().m_focusedColumn = columns().at(1)->column;
    std::unique_ptr<wxMenu> const menu(ListControlView::buildContextMenu(*m_view));
    wxMenu* const copyCells = menu->FindItem(ProjectView::ID_COPY_CELLS_TO)->GetSubMenu();
    std::vector<std::shared_ptr<ColumnLayout>> const& list = m_view->m_copyColumns;
    // With nothing to offer, the one item the submenu holds says so and carries no command.
    ASSERT_EQ(copyCells->GetMenuItemCount(), std::max<std::size_t>(list.size(), 1));
    if (list.empty()) {
        wxMenuItem const* const only = copyCells->FindItemByPosition(0);
        EXPECT_FALSE(only->IsEnabled());
        EXPECT_TRUE(only->GetId() < ProjectView::ID_COPY_CELLS_FIRST || only->GetId() > ProjectView::ID_COPY_CELLS_LAST);
    }
    // An item's id is the first id plus the column's index in the view's list, so the third column
    // sits at ID_COPY_CELLS_FIRST + 2.
    for (std::size_t n = 0; n < list.size(); ++n) {
        wxMenuItem const* const item =
            copyCells->FindItem(static_cast<int>(ProjectView::ID_COPY_CELLS_FIRST + n));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetHelp(), wxString::FromUTF8(list[n]->column->defaultLabel()));
        // The focused column is the source of the copy and must not be offered as its own target.
        EXPECT_NE(list[n]->column, selection().m_focusedColumn);
    }
}

TEST_F(TableInputTest, HeaderSortingGoesUpDownUpAndReplacesSeveralKeys)
{
    LayoutData& layout = *m_view->activeLayout();
    ColumnLayout const& description = *columns().at(1);
    ColumnLayout const& id = *columns().at(0);
    ListHeaderWindow* const header = m_view->m_listHeader;
    // The first sort is ascending, and each repeat on the same column flips the direction while
    // keeping a single key.
    for (bool ascending : {true, false, true}) {
        ASSERT_TRUE(header->sortByColumn(description));
        ASSERT_EQ(layout.sortColumns.size(), 1u);
        EXPECT_EQ(layout.sortColumns[0].column, description.column);
        EXPECT_EQ(layout.sortColumns[0].ascending, ascending);
    }
    // Two descending keys are set up; sorting by the first must drop the id key and leave
    // description ascending.
    layout.sortColumns = {SortColumn{description.column, false}, SortColumn{id.column, false}};
    header->sortByColumn(description);
    ASSERT_EQ(layout.sortColumns.size(), 1u);
    EXPECT_TRUE(layout.sortColumns[0].ascending);
    EXPECT_TRUE(layout.isModified());

    // A column that cannot be sorted changes nothing.
    layout.setModified(false);
    // This column is made for the test and never joins the layout. The refusal must leave both the
    // earlier sort key and the cleared modified flag as they were.
    ColumnLayout const predecessors(std::make_shared<PredecessorsColumn>(), "Predecessors", 80);
    EXPECT_FALSE(header->sortByColumn(predecessors));
    EXPECT_EQ(layout.sortColumns[0].column, description.column);
    EXPECT_FALSE(layout.isModified());

    std::unique_ptr<wxMenu> const menu(ListHeaderWindow::buildContextMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Format Columns...");
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), 1092);
}

TEST_F(TableInputTest, TheFormatItemsOpenTheFormatWindowOnTheirPage)
{
    std::vector<int> pages;
    std::vector<wxWindow*> parents;
    // The opener is set through a returned reference and the lambda captures this test's local
    // vectors, so it has to be reset before they go out of scope.
    formatWindowOpener() = [&](ProjectView&, wxWindow* parent, int page) {
        pages.push_back(page);
        parents.push_back(parent);
    };
    // Item 1099 opens page 0, and 1092 to 1098 open pages 1 to 7, which is why 1099 is sent first.
    for (int id : {1099, 1092, 1093, 1094, 1095, 1096, 1097, 1098}) {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(parents.front(), static_cast<wxWindow*>(m_view->m_frame));
    // The table's and the header's own item: the Columns page, without a parent.
    wxCommandEvent columnsItem(wxEVT_MENU, 1092);
    // These two events bring the eight recorded pages to ten, both going to page 1.
    m_view->m_listView->ProcessWindowEvent(columnsItem);
    m_view->m_listHeader->ProcessWindowEvent(columnsItem);
    EXPECT_EQ(pages.size(), 10u);
    EXPECT_EQ(pages.back(), 1);
    EXPECT_EQ(parents.back(), nullptr);
    // Emptying the opener also sets up the last check, where the same kind of command must produce
    // a message captioned Format instead.
    formatWindowOpener() = nullptr;
    // Without the Format window the user is told so.
    m_captions.clear();
    wxCommandEvent bars(wxEVT_MENU, 1093);
    m_view->ProcessEvent(bars);
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Format"}));
}

} // namespace
