/*
 * Exercises a FieldListCtrl in a shown frame: its rows and their ids, the controls placed in its
 * columns, selection, layout, scrolling and painting. Controls are created on the list's body and
 * handed to a row by column id; the tests then compare the row order with each control's place in
 * the body's grid sizer, which must agree after every insertion, move and removal. Mouse clicks
 * are synthesized, and the fixture records the row index carried by each selection event. Windows
 * may be deleted late, so tests that check for a destroyed control run an idle pass first.
 */
#include "controls/fieldlistctrl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "tests/support/logcapture.h"

namespace {

// A list in a shown frame, with three columns whose ids have different lengths.
class FieldListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "field list", wxDefaultPosition, wxSize(500, 400));
        m_list = new FieldListCtrl(m_frame, 4711, wxDefaultPosition, wxSize(480, 380));
        m_list->setColumns({column("a", "Alpha"), column("bb", "Beta"), column("ccc", "Gamma")});
        m_frame->Show();
        // Records the row index before running the test's own hook, so the event is on record even
        // when the hook removes the row.
        m_list->Bind(qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, [this](wxCommandEvent& event) {
            m_events.push_back(event.GetInt());
            EXPECT_EQ(event.GetId(), 4711);
            if (m_onSelected)
                m_onSelected(event);
        });
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroying a top-level window only queues it for deletion; the idle pass carries that
        // out before the next test builds its own frame.
        wxTheApp->ProcessIdle();
    }

    // The minimum width is a number of pixels, such as 80, or -2 for a column that must be at
    // least as wide as its title.
    static FieldListCtrl::ColumnDefinition column(wxString const& id, wxString const& title,
                                                  int minimumWidth = -1)
    {
        FieldListCtrl::ColumnDefinition definition;
        definition.id = id;
        definition.title = title;
        definition.minimumWidth = minimumWidth;
        return definition;
    }

    // The body is the parent at creation, but a control placed in a row ends up as the child of
    // the block window that holds the row.
    wxTextCtrl* text(wxString const& value = "x") { return new wxTextCtrl(m_list->body(), wxID_ANY, value); }

    // A row with a text entry in every column.
    FieldListCtrl::Row* fullRow(wxString const& id)
    {
        FieldListCtrl::Row* row = m_list->addRow(id);
        // The text joins both ids, so row "a" shows "abb" in column "bb".
        for (auto const& c : m_list->columns())
            row->insertColumnControl(c.id, text(id + c.id));
        return row;
    }

    // The ids from the top row to the bottom one, read through the index lookup, so the result
    // also shows the order of the rows.
    std::vector<wxString> ids() const
    {
        std::vector<wxString> out;
        for (unsigned i = 0; i < m_list->rowCount(); ++i)
            out.push_back(m_list->rowIndexId(i));
        return out;
    }

    // The row and column the sizer has on record for the control, which can be compared without a
    // layout; pixel positions need one.
    wxGBPosition gridPosition(wxControl* control) const
    {
        return m_list->body()->grid()->GetItemPosition(control);
    }

    // The event carries no position, so it suits controls, whose row follows from the window
    // itself. Clicks on the body or a block need a point and are built by hand.
    void click(wxWindow* window)
    {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
    FieldListCtrl* m_list = nullptr;
    std::vector<int> m_events;
    // Empty unless a test sets it; it then runs inside the selection event, while the click is
    // still being handled.
    std::function<void(wxCommandEvent&)> m_onSelected;
};

TEST_F(FieldListTest, GeneratedIdsTakeTheFirstFreeCounterValueAndSurviveClear)
{
    FieldListCtrl::Row* x = m_list->addRow("x");
    // Adding an id that is already there hands back the existing row instead of making a second
    // one.
    EXPECT_EQ(m_list->addRow("x"), x);
    EXPECT_EQ(m_list->rowCount(), 1u);

    m_list->addRow("0");
    m_list->addRow("2");
    // "0" is taken, so the first generated id is "1". The counter stays on the value it handed
    // out, and the next search passes "1" and "2" and stops at "3".
    EXPECT_EQ(m_list->addRow()->id(), "1");
    EXPECT_EQ(m_list->idCounter(), 1u);
    EXPECT_EQ(m_list->addRow()->id(), "3");
    EXPECT_EQ(m_list->idCounter(), 3u);

    m_list->clear();
    EXPECT_EQ(m_list->rowCount(), 0u);
    // Clearing keeps the counter at 3, and since no row holds that id any more, "3" is handed out
    // again.
    EXPECT_EQ(m_list->addRow()->id(), "3");
}

TEST_F(FieldListTest, TheFirstRowHoldsPlaceholdersInTheColumnsLeftEmpty)
{
    FieldListCtrl::Row* first = m_list->addRow("first");
    for (auto const& c : m_list->columns()) {
        auto* placeholder = wxDynamicCast(first->control(c.id), wxStaticText);
        ASSERT_NE(placeholder, nullptr) << c.id;
        // wxString takes the character first and the count second. The label is the id's length
        // plus five spaces: 6 for "a", 7 for "bb" and 8 for "ccc".
        EXPECT_EQ(placeholder->GetLabel(), wxString(' ', c.id.length() + 5)) << c.id;
        EXPECT_EQ(gridPosition(placeholder), wxGBPosition(0, int(m_list->columnIndex(c.id))));
    }
    // A real control replaces the placeholder; removing it brings a placeholder back.
    wxTextCtrl* entry = text();
    EXPECT_TRUE(first->insertColumnControl("bb", entry));
    EXPECT_EQ(first->control("bb"), entry);
    EXPECT_TRUE(first->destroyColumnControl("bb"));
    EXPECT_NE(wxDynamicCast(first->control("bb"), wxStaticText), nullptr);

    // A second row gets no placeholders; once it is first, it does.
    FieldListCtrl::Row* second = m_list->addRow("second");
    wxTextCtrl* only = text();
    second->insertColumnControl("a", only);
    EXPECT_EQ(second->control("bb"), nullptr);
    // There is nothing to destroy in an empty cell of a row that is not first, so the answer is
    // false.
    EXPECT_FALSE(second->destroyColumnControl("bb"));
    ASSERT_TRUE(m_list->removeRow("first"));
    EXPECT_EQ(second->control("a"), only);
    EXPECT_EQ(gridPosition(only), wxGBPosition(0, 0));
    EXPECT_NE(wxDynamicCast(second->control("bb"), wxStaticText), nullptr);
    EXPECT_NE(wxDynamicCast(second->control("ccc"), wxStaticText), nullptr);

    // Moving a row with gaps to the top fills them too.
    FieldListCtrl::Row* third = m_list->addRow("third");
    // Only "ccc" is filled, so reaching the top has to add placeholders for "a" and "bb".
    third->insertColumnControl("ccc", text());
    ASSERT_TRUE(m_list->moveRowUp("third"));
    EXPECT_EQ(ids(), (std::vector<wxString>{"third", "second"}));
    EXPECT_NE(wxDynamicCast(third->control("a"), wxStaticText), nullptr);
    EXPECT_EQ(gridPosition(third->control("a")), wxGBPosition(0, 0));
    EXPECT_EQ(gridPosition(only), wxGBPosition(1, 0));
}

// Every failed lookup logs its own text and throws another, and leaves the list as it was.
TEST_F(FieldListTest, FailedLookupsLogAndThrowTheirTexts)
{
    fullRow("r");
    // A child of the body that was not inserted into any row, which is what makes locateControl
    // fail.
    wxTextCtrl* stray = text();
    struct Case {
        char const* what;
        std::function<void()> call;
        char const* log;
        // The logged text and the thrown text differ, so each case lists both. The two index cases
        // use the first invalid value: 1 with one row, 3 with three columns.
        char const* exception;
    } const cases[] = {
        {"rowIndexId", [&] { m_list->rowIndexId(1); },
         "index requested higher than highest index in this FieldListCtrl",
         "index requested higher than highest index"},
        {"columnIndexId", [&] { m_list->columnIndexId(3); },
         "index requested higher than highest index in this FieldListCtrl",
         "index requested higher than highest index"},
        {"row", [&] { m_list->row("nope"); }, "no row with the specified id exists in this FieldListCtrl",
         "no row with the specified id exists"},
        {"rowIndex", [&] { m_list->rowIndex("nope"); },
         "no row with the specified id exists in this FieldListCtrl", "no row with the specified id exists"},
        {"moveRowUp", [&] { m_list->moveRowUp("nope"); },
         "no row with the specified id exists in this FieldListCtrl", "no row with the specified id exists"},
        {"swapRows", [&] { m_list->swapRows("r", "nope"); },
         "no row with the specified id exists in this FieldListCtrl", "no row with the specified id exists"},
        {"columnIndex", [&] { m_list->columnIndex("nope"); },
         "No column with the specified id exists in this FieldListCtrl",
         "no column with the specified id exists"},
        {"columnDefinition", [&] { m_list->columnDefinition("nope"); },
         "No column definition with the specified id in this FieldListCtrl",
         "no column definition with the specified id"},
        {"selectedId", [&] { m_list->selectedId(); }, "No selected row in this FieldListCtrl",
         "no selected row"},
        {"selectedRow", [&] { m_list->selectedRow(); },
         "The row marked as selected doesn't exist in this FieldListCtrl",
         "the row marked as selected doesn't exist"},
        {"locateControl", [&] { m_list->locateControl(stray); },
         "Could not locate control in this FieldListCtrl", "could not locate control"},
    };
    for (Case const& c : cases) {
        // A fresh capture for each case, so that a message logged by an earlier case cannot
        // satisfy this one.
        LogCapture log;
        try {
            c.call();
            ADD_FAILURE() << c.what << " did not throw";
        } catch (std::runtime_error const& e) {
            EXPECT_STREQ(e.what(), c.exception) << c.what;
        }
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.log)) << c.what;
        EXPECT_EQ(ids(), std::vector<wxString>{"r"}) << c.what;
    }
    // The operations that answer with a bool answer instead of throwing.
    EXPECT_FALSE(m_list->hasRow("nope"));
    EXPECT_FALSE(m_list->removeRow("nope"));
    EXPECT_FALSE(m_list->removeSelected());
    EXPECT_FALSE(m_list->setSelection("nope"));
    EXPECT_FALSE(m_list->clearSelection());
    // A known row that is already at the edge gives false, while an unknown id throws, as in the
    // table above. With a single row, both directions are at the edge.
    EXPECT_FALSE(m_list->moveRowUp("r"));
    EXPECT_FALSE(m_list->moveRowDown("r"));
    EXPECT_FALSE(m_list->swapRows("r", "r"));
}

// A control for a column the list does not have is refused before the row records it: the row keeps
// what it held, and the refused control is destroyed instead of lingering in the window.
TEST_F(FieldListTest, AControlForAnUnknownColumnIsRefusedBeforeTheRowChanges)
{
    FieldListCtrl::Row* row = fullRow("r");
    wxControl* before = row->control("a");
    // The weak reference turns null when the window is deleted, so the test can ask about the
    // control without touching freed memory.
    wxWeakRef<wxTextCtrl> refused(text());
    LogCapture log;
    EXPECT_THROW(row->insertColumnControl("nope", refused.get()), std::runtime_error);
    EXPECT_EQ(row->control("nope"), nullptr);
    EXPECT_EQ(row->controls().size(), 3u);
    EXPECT_EQ(row->control("a"), before);
    // Gives a deletion that was put off until idle time the chance to happen before the check.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(refused);
}

TEST_F(FieldListTest, RemovingTheSelectedRowSelectsItsNeighbour)
{
    struct Case {
        int rows;
        int selected; // -1: none
        int removed;
        wxString expected; // empty: nothing selected
    } const cases[] = {
        {3, 1, 1, "2"}, {3, 2, 2, "1"}, {1, 0, 0, ""}, {3, 0, 2, "0"}, {3, -1, 1, ""},
    };
    for (Case const& c : cases) {
        // The fourth case ends with row "0" selected and the fifth expects no selection, so
        // clearing must drop the selection as well.
        m_list->clear();
        std::vector<wxString> names;
        for (int i = 0; i < c.rows; ++i)
            names.push_back(fullRow(wxString::Format("%d", i))->id());
        if (c.selected >= 0)
            m_list->setSelection(names[c.selected]);
        ASSERT_TRUE(m_list->removeRow(names[c.removed]));
        if (c.expected.empty()) {
            EXPECT_FALSE(m_list->hasSelection()) << c.rows << " " << c.selected << " " << c.removed;
        } else {
            ASSERT_TRUE(m_list->hasSelection()) << c.rows << " " << c.selected << " " << c.removed;
            EXPECT_EQ(m_list->selectedId(), c.expected);
            EXPECT_EQ(m_list->selectedRow()->id(), c.expected);
        }
        // Every remaining control sits on its row's grid line.
        for (unsigned r = 0; r < m_list->rowCount(); ++r) {
            for (auto const& entry : m_list->row(m_list->rowIndexId(r))->controls())
                EXPECT_EQ(gridPosition(entry.second).GetRow(), int(r));
        }
    }
    // Selections made by the program, and those that move on after a removal, send no event; only
    // mouse clicks do.
    EXPECT_TRUE(m_events.empty());
}

TEST_F(FieldListTest, SwapsAndMovesCarryControlsUserDataAndTheSelection)
{
    FieldListCtrl::Row* a = fullRow("a");
    FieldListCtrl::Row* b = fullRow("b");
    fullRow("c");
    // The data comes back through boost::any_cast, which needs the exact stored type, hence the
    // explicit std::string instead of a literal.
    a->attachUserData(std::string("first"));
    m_list->setSelection("a");
    wxControl* aText = a->control("bb");

    ASSERT_TRUE(m_list->moveRowDown("a"));
    EXPECT_EQ(ids(), (std::vector<wxString>{"b", "a", "c"}));
    EXPECT_EQ(m_list->selectedId(), "a");
    EXPECT_EQ(gridPosition(aText), wxGBPosition(1, 1));
    EXPECT_EQ(boost::any_cast<std::string>(m_list->row("a")->userData()), "first");
    EXPECT_EQ(m_list->locateControl(aText).rowId, "a");
    EXPECT_EQ(m_list->locateControl(aText).columnId, "bb");

    // The two rows are not neighbours: "c" goes from index 2 to 0 and "b" from 0 to 2, while "a"
    // stays in the middle.
    ASSERT_TRUE(m_list->swapRows("c", "b"));
    EXPECT_EQ(ids(), (std::vector<wxString>{"c", "a", "b"}));
    EXPECT_EQ(gridPosition(b->control("a")), wxGBPosition(2, 0));
    EXPECT_FALSE(m_list->moveRowUp("c"));
    EXPECT_FALSE(m_list->moveRowDown("b"));
    EXPECT_TRUE(m_events.empty());
}

TEST_F(FieldListTest, MouseClicksSelectAndTellTheOwnerEveryTime)
{
    fullRow("a");
    auto* check = new wxCheckBox(m_list->body(), wxID_ANY, "done");
    m_list->addRow("b")->insertColumnControl("a", check);
    m_list->Layout();

    EXPECT_TRUE(m_list->setSelection("a"));
    EXPECT_TRUE(m_events.empty());

    // On a control: the row is selected, the owner told, and the control still gets the click.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetEventObject(check);
    check->GetEventHandler()->ProcessEvent(down);
    // The skipped flag shows that the list passed the click on, without which the check box could
    // not react to it.
    EXPECT_TRUE(down.GetSkipped());
    EXPECT_EQ(m_list->selectedId(), "b");
    EXPECT_EQ(m_events, std::vector<int>{1});

    // The same row again: selected again, told again.
    click(check);
    EXPECT_EQ(m_events, (std::vector<int>{1, 1}));

    // On the body, inside the first row's band.
    wxMouseEvent onBody(wxEVT_LEFT_DOWN);
    // Half a row's height below the body's top edge is the middle of row 0 while nothing is
    // scrolled.
    onBody.SetPosition(wxPoint(2, m_list->body()->OnGetRowHeight(0) / 2));
    onBody.SetEventObject(m_list->body());
    m_list->body()->GetEventHandler()->ProcessEvent(onBody);
    EXPECT_EQ(m_list->selectedId(), "a");
    EXPECT_EQ(m_events, (std::vector<int>{1, 1, 0}));

    // Below the last row: nothing.
    onBody.SetPosition(wxPoint(2, 3 * m_list->body()->OnGetRowHeight(0)));
    m_list->body()->GetEventHandler()->ProcessEvent(onBody);
    EXPECT_EQ(m_list->selectedId(), "a");
    EXPECT_EQ(m_events.size(), 3u);
}

// Removing the selected row through its own id moves the selection on and leaves every other row findable.
TEST_F(FieldListTest, RemoveSelectedRemovesOnlyTheSelectedRow)
{
    for (wxString const id : {"0", "1", "2"})
        fullRow(id);
    m_list->setSelection("0");
    struct Step {
        wxString selectedAfter; // empty: none
        // The row below takes over each time: "0" gives way to "1", then "1" to "2", and removing
        // "2" leaves nothing to select.
        std::vector<wxString> left;
    } const steps[] = {{"1", {"1", "2"}}, {"2", {"2"}}, {"", {}}};
    for (Step const& step : steps) {
        ASSERT_TRUE(m_list->removeSelected());
        EXPECT_EQ(ids(), step.left);
        for (wxString const& id : step.left) {
            ASSERT_TRUE(m_list->hasRow(id)) << id;
            // Going from id to index and back to the id fails if a removal leaves a stale index
            // behind.
            EXPECT_EQ(m_list->rowIndexId(m_list->rowIndex(id)), id);
        }
        EXPECT_EQ(m_list->hasSelection(), !step.selectedAfter.empty());
        if (!step.selectedAfter.empty()) {
            EXPECT_EQ(m_list->selectedRow()->id(), step.selectedAfter);
        }
    }
    EXPECT_FALSE(m_list->removeSelected());
}

// A dialog's handler may remove the row whose control was clicked, while that control is still handling
// the click: the control outlives the event and goes afterwards.
TEST_F(FieldListTest, AHandlerMayRemoveTheRowWhoseControlWasClicked)
{
    FieldListCtrl::Row* row = fullRow("a");
    fullRow("b");
    wxWeakRef<wxControl> clicked(row->control("bb"));
    bool laterHandlerRan = false;
    // Skipping lets the search for handlers go on, so this one does not swallow the click before
    // the list can react to it.
    clicked->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        laterHandlerRan = true;
        event.Skip();
    });
    // The clicked row is already selected when the owner is told, so removeSelected takes out the
    // very row whose control sent the click.
    m_onSelected = [this](wxCommandEvent&) { m_list->removeSelected(); };
    click(clicked.get());
    // The row leaves the list during the click itself, whereas its control is only required to be
    // gone after the idle pass.
    EXPECT_EQ(ids(), std::vector<wxString>{"b"});
    EXPECT_TRUE(laterHandlerRan);
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(clicked);
}

TEST_F(FieldListTest, ColumnsHonourTheirMinimumWidths)
{
    m_list->setColumns({column("fixed", "F", 80), column("title", "A rather long column title", -2),
                        column("free", "Free", -1)});
    FieldListCtrl::Row* row = m_list->addRow("r");
    // A single narrow letter, so that the width of this column can only come from its title.
    wxStaticText* narrow = new wxStaticText(m_list->body(), wxID_ANY, "i");
    row->insertColumnControl("title", narrow);
    m_list->Layout();

    int const titleWidth = [&] {
        wxClientDC dc(m_list);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetTextExtent("A rather long column title").GetWidth();
    }();
    wxArrayInt const& widths = m_list->body()->grid()->GetColWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GE(widths[0], 80);
    EXPECT_GE(widths[1], titleWidth);
    // The width the body reports includes a gap of 4 pixels, so a grid column of 80 counts as 84.
    EXPECT_EQ(m_list->body()->getColumnWidth("fixed"), widths[0] + 4);
    EXPECT_EQ(m_list->body()->getColumnWidth("title"), widths[1] + 4);
}

TEST_F(FieldListTest, TheHeaderSharesTheWidthEquallyUntilTheGridHasRows)
{
    m_list->Layout();
    // The division drops the remainder: a body 475 pixels wide gives each column 158 and leaves
    // one pixel over.
    int const share = m_list->body()->GetClientSize().GetWidth() / 3;
    for (auto const& c : m_list->columns())
        EXPECT_EQ(m_list->body()->getColumnWidth(c.id), share) << c.id;
    fullRow("a");
    m_list->Layout();
    // With a row present, the width comes from the grid's own column plus the gap, no longer from
    // the equal share.
    EXPECT_EQ(m_list->body()->getColumnWidth("a"), m_list->body()->grid()->GetColWidths()[0] + 4);
    LogCapture log;
    EXPECT_THROW(m_list->body()->getColumnWidth("nope"), std::runtime_error);
}

TEST_F(FieldListTest, EveryRowIsAsHighAsTheHighestPlusTheGap)
{
    fullRow("a");
    FieldListCtrl::Row* tall = m_list->addRow("tall");
    tall->insertColumnControl(
        "a", new wxTextCtrl(m_list->body(), wxID_ANY, "", wxDefaultPosition, wxSize(-1, 90), wxTE_MULTILINE));
    fullRow("c");
    m_list->Layout();
    wxCoord const height = m_list->body()->OnGetRowHeight(1);
    // The control's 90 pixels, a border of 3 above and below and the gap of 4 make at least 100.
    EXPECT_GE(height, 90 + 2 * 3 + 4);
    for (size_t r = 0; r < 3; ++r)
        EXPECT_EQ(m_list->body()->OnGetRowHeight(r), height) << r;
    // An index just past the last row has the height 0 rather than being an error.
    EXPECT_EQ(m_list->body()->OnGetRowHeight(3), 0);
    EXPECT_EQ(m_list->body()->GetRowCount(), 3u);
}

// Rows live in blocks of child windows; wherever a row sits, its controls show on its own line of the
// grid, also after the body has scrolled, and a click on the space between them selects that row.
TEST_F(FieldListTest, ControlsSitOnTheirRowsLineInEveryBlockAndAfterScrolling)
{
    // Two full blocks and a third with five rows. Rows up to index 42 are used below, so a block
    // must hold at least 19 rows: 2 * 19 + 5 = 43.
    int const rows = 2 * int(FieldListCtrl::Body::rowsPerBlock) + 5;
    std::vector<wxControl*> firsts;
    for (int r = 0; r < rows; ++r)
        firsts.push_back(fullRow(wxString::Format("r%d", r))->control("a"));
    m_list->Layout();
    FieldListCtrl::Body* body = m_list->body();
    // Controls in different blocks have different parents, so their own positions cannot be
    // compared; going through the screen puts them all in the body's coordinates.
    auto topInBody = [body](wxControl* control) {
        return body->ScreenToClient(control->GetScreenPosition()).y;
    };
    int const height = body->OnGetRowHeight(0);
    int const top = topInBody(firsts[0]);
    // A neighbour in the same block, the first row of the second block and the last row of the
    // third.
    for (int r : {1, int(FieldListCtrl::Body::rowsPerBlock), rows - 1})
        EXPECT_EQ(topInBody(firsts[r]) - top, r * height) << r;
    EXPECT_NE(firsts[rows - 1]->GetParent(), firsts[0]->GetParent());

    body->ScrollToRow(40);
    m_list->Refresh();
    // Adding a row while the body is scrolled must neither move the view nor place the blocks as
    // if it started at row 0.
    fullRow("last");
    m_list->Layout();
    EXPECT_EQ(body->GetVisibleRowsBegin(), 40u);
    // Row 40 now stands where row 0 stood before scrolling.
    EXPECT_EQ(topInBody(firsts[40]), top);
    EXPECT_EQ(topInBody(firsts[41]), top + height);

    // A click between the controls lands on the block that holds them.
    wxWindow* block = firsts[41]->GetParent();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    // The point is the middle of the second visible line, close to the right edge, which is row 41
    // with row 40 on top. A mouse position is relative to the window that receives it, hence the
    // way over the screen to the block.
    down.SetPosition(block->ScreenToClient(
        body->ClientToScreen(wxPoint(body->GetClientSize().GetWidth() - 2, height + height / 2))));
    down.SetEventObject(block);
    block->GetEventHandler()->ProcessEvent(down);
    EXPECT_EQ(m_list->selectedId(), "r41");
    EXPECT_EQ(m_events, std::vector<int>{41});

    // Removing a row above moves the rows below up a line and across the blocks' borders.
    ASSERT_TRUE(m_list->removeRow("r0"));
    m_list->Layout();
    // The row that opened the second block is now the last of the first one and must have changed
    // its parent. The control firsts[0] went with its row, so firsts[1] stands for the first block
    // here.
    EXPECT_EQ(firsts[int(FieldListCtrl::Body::rowsPerBlock)]->GetParent(), firsts[1]->GetParent());
    EXPECT_EQ(gridPosition(firsts[int(FieldListCtrl::Body::rowsPerBlock)]),
              wxGBPosition(int(FieldListCtrl::Body::rowsPerBlock) - 1, 0));
    EXPECT_EQ(topInBody(firsts[42]) - topInBody(firsts[41]), height);
}

TEST_F(FieldListTest, SelectedRowsShowTheirTransparentControlsInHighlightColours)
{
    FieldListCtrl::Row* row = m_list->addRow("a");
    wxTextCtrl* entry = text();
    row->insertColumnControl("a", entry);
    wxColour const entryBackground = entry->GetBackgroundColour();
    // The row is the first one and has no control for "bb", so this label is the placeholder the
    // list made itself.
    auto* label = wxDynamicCast(row->control("bb"), wxStaticText);
    ASSERT_NE(label, nullptr);

    m_list->setSelection("a");
    EXPECT_EQ(label->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    EXPECT_EQ(label->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    // The entry keeps its own background; only the label takes on the highlight.
    EXPECT_EQ(entry->GetBackgroundColour(), entryBackground);

    m_list->clearSelection();
    EXPECT_EQ(label->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    EXPECT_EQ(label->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
}

// Painting walks the columns and rows; it must work with rows, without rows and after a clear.
TEST_F(FieldListTest, PaintsInEveryState)
{
    auto paint = [this] {
        // Refresh only marks the windows as needing paint, and Update paints them at once. The
        // header and the body are windows of their own, so each gets its own Update.
        m_list->Refresh();
        m_list->Update();
        m_list->header()->Update();
        m_list->body()->Update();
    };
    paint();
    fullRow("a");
    fullRow("b");
    m_list->setSelection("b");
    paint();
    // Clearing while a row is selected also checks that painting does not look for the row that
    // was highlighted.
    m_list->clear();
    paint();
    // An emptied list shares its width out again: its columns keep their titles readable.
    EXPECT_GT(m_list->body()->getColumnWidth("a"), 0);
    EXPECT_EQ(m_list->body()->getColumnWidth("a"), m_list->body()->getColumnWidth("b"));
}

} // namespace
