// The comparisons dialog over a real view: the choice of storepoints not yet compared, adding, moving,
// removing and clearing rows, colours, display names, the matcher, and what OK and Cancel leave in the
// active layout.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/colordlg.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "columns/identitycolumns.h"
#include "controls/colorbutton.h"
#include "controls/fieldlistctrl.h"
#include "manage/comparisons.h"
#include "manage/managehelp.h"
#include "style/bardrawinginfo.h"
#include "tests/manage/planfixture.h"
#include "tests/support/pickcolour.h"

namespace {

// Reads the dialog from two sides, the labels its rows show and the entries of its working list,
// so a test can demand that both agree after a button press. The layout is read separately through
// compared(), because the dialog's changes must not reach it before OK.
class ComparisonsTest : public PlanFixture {
protected:
    // Takes the rows in display order by turning an index into a row id first. The cast is
    // unchecked, so the "Storepoint" cell has to be a wxStaticText in each row.
    static Names shownRows(ComparisonWnd& dialog)
    {
        Names names;
        FieldListCtrl& list = *dialog.list();
        for (unsigned i = 0; i < list.rowCount(); ++i)
            names.push_back(
                static_cast<wxStaticText*>(list.row(list.rowIndexId(i))->control("Storepoint"))->GetLabel().utf8_string());
        return names;
    }
    static Names working(ComparisonWnd& dialog)
    {
        Names names;
        for (ComparedStorepoint const& entry : dialog.working())
            names.push_back(entry.storepoint->name().utf8_string());
        return names;
    }
    static Names choices(ComparisonWnd& dialog)
    {
        Names names;
        for (unsigned i = 0; i < dialog.choice()->GetCount(); ++i)
            names.push_back(dialog.choice()->GetString(i).utf8_string());
        return names;
    }
    static FieldListCtrl::Row* row(ComparisonWnd& dialog, unsigned i)
    {
        return dialog.list()->row(dialog.list()->rowIndexId(i));
    }
    // A click on the row, as the list reports it.
    static void pick(ComparisonWnd& dialog, unsigned i)
    {
        // The selection is set before the event goes out, so a handler that asks the list for its
        // selection already finds the new row.
        dialog.list()->setSelection(dialog.list()->rowIndexId(i));
        wxCommandEvent selected(qvkEVT_COMMAND_FIELDLIST_ROW_SELECTED, ComparisonWnd::ID_LIST);
        selected.SetInt(static_cast<int>(i));
        dialog.ProcessWindowEvent(selected);
    }
    // A fatal assertion returns from this helper alone, not from the calling test, so a name that
    // is not on offer is reported here and the test runs on without the press.
    static void add(ComparisonWnd& dialog, std::string const& name)
    {
        int const index = dialog.choice()->FindString(wxString::FromUTF8(name));
        ASSERT_GE(index, 0) << name;
        dialog.choice()->SetSelection(index);
        press(dialog, ComparisonWnd::ID_ADD);
    }
    // Gives one digit per button in the order Up, Down, Remove, Clear. "0101" therefore means that
    // Down and Clear are enabled while Up and Remove are not.
    static std::string buttons(ComparisonWnd& dialog)
    {
        std::string state;
        for (int id : {ComparisonWnd::ID_MOVE_UP, ComparisonWnd::ID_MOVE_DOWN, ComparisonWnd::ID_REMOVE,
                       ComparisonWnd::ID_CLEAR})
            state += enabled(dialog, id) ? '1' : '0';
        return state;
    }
    // Reads what the layout has stored, in contrast to working(), which reads the dialog's own
    // entries.
    Names compared() const
    {
        Names names;
        for (ComparedStorepoint const& entry : layout().getComparisons())
            names.push_back(entry.storepoint->name().utf8_string());
        return names;
    }
};

TEST_F(ComparisonsTest, ASingleStorepointIsActiveAndCannotBeRemovedOrJoined)
{
    openPlan({"Only"});
    ComparisonWnd dialog(m_view, nullptr);
    EXPECT_EQ(shownRows(dialog), (Names{"Only"}));
    EXPECT_EQ(static_cast<wxStaticText*>(row(dialog, 0)->control("Active"))->GetLabel(), "Active");
    EXPECT_TRUE(choices(dialog).empty());
    EXPECT_FALSE(dialog.choice()->IsEnabled());
    EXPECT_FALSE(enabled(dialog, ComparisonWnd::ID_ADD));
    EXPECT_EQ(buttons(dialog), "0000");
    pick(dialog, 0);
    // Selecting the row enables nothing: it has no neighbour to change places with, it is the
    // active entry, which cannot be removed, and there is no other entry to clear.
    EXPECT_EQ(buttons(dialog), "0000");
    // Remove was just seen disabled, so this checks that the entry also stays when the command is
    // sent regardless.
    press(dialog, ComparisonWnd::ID_REMOVE);
    EXPECT_EQ(working(dialog), (Names{"Only"}));
}

TEST_F(ComparisonsTest, AddedStorepointsLeaveTheChoiceAndComeBackInCreationOrder)
{
    // The last name becomes the active storepoint. Week 2 is therefore in the list from the start,
    // and the choice offers just the two others.
    openPlan({"Base", "Week 1", "Week 2"});
    ComparisonWnd dialog(m_view, nullptr);
    EXPECT_EQ(choices(dialog), (Names{"Base", "Week 1"}));

    add(dialog, "Week 1");
    EXPECT_EQ(working(dialog), (Names{"Week 2", "Week 1"}));
    EXPECT_EQ(shownRows(dialog), working(dialog));
    // The new row takes the selection, index 1 behind Week 2. Its entry starts with the default
    // colour and with the storepoint's own name as display name.
    EXPECT_EQ(dialog.list()->rowIndex(dialog.list()->selectedId()), 1u);
    EXPECT_EQ(dialog.working().back().colour, dialog.defaultColour());
    EXPECT_EQ(dialog.working().back().listName, "Week 1");
    EXPECT_EQ(static_cast<wxTextCtrl*>(row(dialog, 1)->control("Display Name"))->GetValue(), "Week 1");
    EXPECT_EQ(static_cast<wxStaticText*>(row(dialog, 1)->control("Active"))->GetLabel(), "");
    EXPECT_EQ(choices(dialog), (Names{"Base"}));

    add(dialog, "Base");
    EXPECT_TRUE(choices(dialog).empty());
    EXPECT_FALSE(dialog.choice()->IsEnabled());
    EXPECT_FALSE(enabled(dialog, ComparisonWnd::ID_ADD));

    // The rows now stand as Week 2, Week 1, Base, so index 1 is Week 1, the first one added.
    pick(dialog, 1);
    press(dialog, ComparisonWnd::ID_REMOVE);
    EXPECT_EQ(working(dialog), (Names{"Week 2", "Base"}));
    EXPECT_EQ(shownRows(dialog), working(dialog));
    EXPECT_EQ(choices(dialog), (Names{"Week 1"}));
    // The selection passed to the row that took the removed one's place.
    EXPECT_EQ(dialog.list()->rowIndex(dialog.list()->selectedId()), 1u);
    // No row is picked before this press. It acts on Base, which moved up to index 1 and inherited
    // the selection.
    press(dialog, ComparisonWnd::ID_REMOVE);
    // Base was removed after Week 1 and still comes first, because the choice follows the order in
    // which the storepoints were created and not the order of removal.
    EXPECT_EQ(choices(dialog), (Names{"Base", "Week 1"}));
    EXPECT_EQ(shownRows(dialog), (Names{"Week 2"}));
    EXPECT_TRUE(enabled(dialog, ComparisonWnd::ID_ADD));
}

TEST_F(ComparisonsTest, RowButtonsFollowTheSelectedRowAndMovesKeepRowsAndListInStep)
{
    openPlan({"Base", "Week 1", "Week 2"});
    ComparisonWnd dialog(m_view, nullptr);
    add(dialog, "Base");
    add(dialog, "Week 1");
    // Up, Down, Remove, Clear for each selected row of Week 2 (active), Base, Week 1.
    char const* const expected[] = {"0101", "1111", "1011"};
    for (unsigned i = 0; i < 3; ++i) {
        pick(dialog, i);
        EXPECT_EQ(buttons(dialog), expected[i]) << i;
    }
    pick(dialog, 2);
    // The selection travels with the moved row, so the following presses need no new pick. Week 1
    // goes from index 2 to 1 to 0, and the third press finds it at the top and changes nothing.
    press(dialog, ComparisonWnd::ID_MOVE_UP);
    EXPECT_EQ(working(dialog), (Names{"Week 2", "Week 1", "Base"}));
    EXPECT_EQ(buttons(dialog), "1111");
    press(dialog, ComparisonWnd::ID_MOVE_UP);
    // The active entry has no fixed place: Week 2 gives up the top to Week 1.
    EXPECT_EQ(working(dialog), (Names{"Week 1", "Week 2", "Base"}));
    EXPECT_EQ(shownRows(dialog), working(dialog));
    EXPECT_EQ(buttons(dialog), "0111");
    press(dialog, ComparisonWnd::ID_MOVE_UP);
    EXPECT_EQ(working(dialog), (Names{"Week 1", "Week 2", "Base"}));
    // Index 1 is now the active Week 2. At the bottom its buttons read "1001": Down is off because
    // no row follows, and Remove is off because the entry is active.
    pick(dialog, 1);
    press(dialog, ComparisonWnd::ID_MOVE_DOWN);
    EXPECT_EQ(working(dialog), (Names{"Week 1", "Base", "Week 2"}));
    EXPECT_EQ(shownRows(dialog), working(dialog));
    EXPECT_EQ(buttons(dialog), "1001");
    press(dialog, ComparisonWnd::ID_MOVE_DOWN);
    EXPECT_EQ(working(dialog), (Names{"Week 1", "Base", "Week 2"}));
}

TEST_F(ComparisonsTest, ClearKeepsTheActiveEntryAndDropsItsUnconfirmedName)
{
    openPlan({"Base", "Week 1", "Week 2"});
    ComparisonWnd dialog(m_view, nullptr);
    add(dialog, "Base");
    // ChangeValue sets the text without sending a text event, so the dialog has not been told of
    // "Typed" when Clear is pressed. The row shown afterwards carries the name the entry held
    // before.
    static_cast<wxTextCtrl*>(row(dialog, 0)->control("Display Name"))->ChangeValue("Typed");
    press(dialog, ComparisonWnd::ID_CLEAR);
    EXPECT_EQ(working(dialog), (Names{"Week 2"}));
    EXPECT_EQ(shownRows(dialog), (Names{"Week 2"}));
    EXPECT_EQ(static_cast<wxTextCtrl*>(row(dialog, 0)->control("Display Name"))->GetValue(), "Week 2");
    EXPECT_TRUE(dialog.list()->hasSelection());
    EXPECT_EQ(choices(dialog), (Names{"Base", "Week 1"}));
    EXPECT_EQ(buttons(dialog), "0000");
}

// Checks the function behind Clear without a dialog, including lists in which the active
// storepoint is missing or appears twice.
TEST(ComparisonsClearedTest, TheActiveEntryIsKeptOrBuiltWhenAFileLostIt)
{
    auto const active = std::make_shared<Storepoint>("Week 2", nullptr, false);
    auto const other = std::make_shared<Storepoint>("Base", nullptr, false);
    wxColour const fallback(1, 2, 3);
    // In the first case the active storepoint appears twice and the first entry wins, giving
    // "Mine" in blue and not "Again" in green. In the next two it is absent, so an entry is built
    // from its name and the fallback colour. Without an active storepoint the result is empty.
    struct Case {
        std::deque<ComparedStorepoint> comparisons;
        std::shared_ptr<Storepoint> active;
        std::size_t size;
        wxString listName;
        wxColour colour;
    } const cases[] = {
        {{{other, *wxRED, "B"}, {active, *wxBLUE, "Mine"}, {active, *wxGREEN, "Again"}}, active, 1, "Mine", *wxBLUE},
        {{{other, *wxRED, "B"}}, active, 1, "Week 2", fallback},
        {{}, active, 1, "Week 2", fallback},
        {{{other, *wxRED, "B"}}, nullptr, 0, "", fallback},
    };
    for (Case const& c : cases) {
        std::deque<ComparedStorepoint> const cleared = comparisons_cleared(c.comparisons, c.active, fallback);
        ASSERT_EQ(cleared.size(), c.size);
        // An empty deque has no front element, so the case without an active storepoint must stop
        // here.
        if (c.size == 0)
            continue;
        EXPECT_EQ(cleared.front().storepoint, active);
        EXPECT_EQ(cleared.front().listName, c.listName);
        EXPECT_EQ(cleared.front().colour, c.colour);
    }
}

TEST_F(ComparisonsTest, DefaultColourComesFromTheActivityBarOrTheDefaultFill)
{
    openPlan({"Base", "Week 1"});
    auto const bar = layout().getBar("Bar Activity");
    // The bar info is a copy: a changed brush counts only once setCenterBarInfo has written it
    // back. The brush belongs to wxTheBrushList and must not be deleted here.
    BarDrawingInfo::BarInfo centre = bar->getCenterBarInfo();
    centre.setBarBrush(wxTheBrushList->FindOrCreateBrush(wxColour(10, 20, 30), wxBRUSHSTYLE_SOLID));
    bar->setCenterBarInfo(centre);
    EXPECT_EQ(default_comparison_colour(layout()), wxColour(10, 20, 30));
    // With no brush on the bar there is no colour to take over, and the default fill of 174, 250,
    // 0 is returned.
    centre.setBarBrush(nullptr);
    bar->setCenterBarInfo(centre);
    EXPECT_EQ(default_comparison_colour(layout()), wxColour(174, 250, 0));

    // A layout without the bar still opens, adds and confirms.
    layout().clearBars();
    ComparisonWnd dialog(m_view, nullptr);
    EXPECT_EQ(dialog.defaultColour(), wxColour(174, 250, 0));
    add(dialog, "Base");
    press(dialog, wxID_OK);
    EXPECT_EQ(compared(), (Names{"Week 1", "Base"}));
}

TEST_F(ComparisonsTest, OkWritesOrderNamesColoursMatcherAndBarsWithOneHint)
{
    openPlan({"Base", "Week 1", "Week 2"});
    layout().setComparisonMatcher(std::make_shared<IdColumn>());
    {
        std::deque<ComparedStorepoint> stored = layout().getComparisons();
        // Gives the active entry a colour different from the default. The row must show the
        // default, yet OK has to leave 9, 9, 9 in the layout.
        stored.front().colour = wxColour(9, 9, 9);
        layout().setComparisons(stored, nullptr);
    }
    // Clears the flag raised by the preparations, so that the check after OK sees a change made by
    // the dialog.
    layout().setModified(false);
    ComparisonWnd dialog(m_view, nullptr);
    EXPECT_EQ(dialog.matcher()->GetSelection(), 1);
    // The active row shows the default colour, whatever its entry holds, and cannot change it.
    auto* const activeButton = static_cast<ColorButton*>(row(dialog, 0)->control("Color"));
    EXPECT_EQ(activeButton->m_color, dialog.defaultColour());
    EXPECT_FALSE(activeButton->IsEnabled());

    add(dialog, "Base");
    add(dialog, "Week 1");
    auto* const button = static_cast<ColorButton*>(row(dialog, 1)->control("Color"));
    EXPECT_GT(button->GetId(), ComparisonWnd::ID_FIRST_COLOR);
    EXPECT_LE(button->GetId(), ComparisonWnd::ID_LAST_COLOR);
    // The event goes to the button's own handler and, being a command event, travels up to the
    // dialog. The same event serves twice: a cancelled colour dialog must leave the entry alone, a
    // confirmed one must change it.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    wxTEST_DIALOG(button->GetEventHandler()->ProcessEvent(click), PickColour(wxColour(200, 0, 0), wxID_CANCEL));
    EXPECT_EQ(dialog.working()[1].colour, dialog.defaultColour());
    wxTEST_DIALOG(button->GetEventHandler()->ProcessEvent(click), PickColour(wxColour(200, 0, 0), wxID_OK));
    EXPECT_EQ(dialog.working()[1].colour, wxColour(200, 0, 0));
    // ChangeValue sends no event, so the dialog has to read these boxes itself. The names must
    // then follow their storepoints through the move: "Baseline" ends at index 2 with Base, the
    // empty name at index 1 with Week 1.
    static_cast<wxTextCtrl*>(row(dialog, 1)->control("Display Name"))->ChangeValue("Baseline");
    static_cast<wxTextCtrl*>(row(dialog, 2)->control("Display Name"))->ChangeValue("");
    pick(dialog, 2);
    press(dialog, ComparisonWnd::ID_MOVE_UP);
    dialog.matcher()->SetSelection(0);

    EXPECT_EQ(hintsOf([&] { press(dialog, wxID_OK); }), 0x180Cu);
    EXPECT_EQ(compared(), (Names{"Week 2", "Week 1", "Base"}));
    auto const& stored = layout().getComparisons();
    EXPECT_EQ(stored[0].colour, wxColour(9, 9, 9));
    EXPECT_EQ(stored[1].listName, "");
    EXPECT_EQ(stored[2].listName, "Baseline");
    EXPECT_EQ(stored[2].colour, wxColour(200, 0, 0));
    EXPECT_EQ(layout().SP(), storepoint("Week 2").get());
    ASSERT_NE(layout().comparisonMatcher(), nullptr);
    EXPECT_STREQ(layout().comparisonMatcher()->defaultLabel(), UuidColumn().defaultLabel());
    // The colour of the entry must also reach the bar drawn for that comparison, not just the
    // stored entry.
    auto const bar = layout().getComparisonBar(stored[2], "Bar Activity");
    ASSERT_NE(bar->getCenterBarInfo().getBarBrush(), nullptr);
    EXPECT_EQ(bar->getCenterBarInfo().getBarBrush()->GetColour(), wxColour(200, 0, 0));
    EXPECT_TRUE(layout().isModified());
    // The change marks the layout as modified but not the document, and it adds no command to the
    // undo history.
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

TEST_F(ComparisonsTest, CancelLeavesTheLayoutAsItWas)
{
    openPlan({"Base", "Week 1", "Week 2"});
    layout().setModified(false);
    // Keeps the matcher object itself, so the later comparison fails even if Cancel replaced it
    // with an equal one.
    auto const matcher = layout().comparisonMatcher();
    {
        // The inner block destroys the dialog before the layout is checked, which covers its
        // destructor as well.
        ComparisonWnd dialog(m_view, nullptr);
        EXPECT_EQ(dialog.matcher()->GetSelection(), 0);
        add(dialog, "Base");
        press(dialog, ComparisonWnd::ID_CLEAR);
        dialog.matcher()->SetSelection(1);
        EXPECT_EQ(hintsOf([&] { press(dialog, wxID_CANCEL); }), 0u);
    }
    EXPECT_EQ(compared(), (Names{"Week 2"}));
    EXPECT_EQ(layout().comparisonMatcher(), matcher);
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(ComparisonsTest, HelpShowsItsSectionAndTheMenuItemOpensTheDialog)
{
    openPlan({"Base", "Week 1"});
    int shown = 0;
    // The hook captures a local variable by reference, so it has to be emptied before the test
    // ends.
    manage_help() = [&](int section) { shown = section; };
    {
        ComparisonWnd dialog(m_view, nullptr);
        press(dialog, wxID_HELP);
    }
    manage_help() = nullptr;
    EXPECT_EQ(shown, 1036);

    wxCommandEvent item(wxEVT_MENU, 1140);
    wxTEST_DIALOG(m_view->ProcessEvent(item), EndsWith<ComparisonWnd>(wxID_CANCEL));
    EXPECT_TRUE(m_captions.empty());
    // Without the installed handler the same menu item shows a message instead, and its caption is
    // what m_captions records.
    viewDialogs().manage = nullptr;
    m_view->ProcessEvent(item);
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Comparisons"}));
}

} // namespace
