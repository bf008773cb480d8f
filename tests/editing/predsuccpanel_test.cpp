// The predecessor and successor panes of a real view: the prompt row, lag and type cells, Delete, Go to,
// replacement rows, and the history and modified flag of each change.

#include <algorithm>

#include <gtest/gtest.h>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "controls/fieldlistctrl.h"
#include "editing/editrelationships.h"
#include "editing/predsuccpanel.h"
#include "editing/predsuccrows.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"
#include "tests/view/viewfixture.h"

namespace {

// Opens a small project in a real view and drives its two panes by grid and button events.
// Expected results are read from the activity manager and the command history as well as from the
// cells.
class PredSuccPanelTest : public ViewFixture {
protected:
    // A1 "One" has the predecessor A2 (FS); A3 is free; H1, H2 are hammocks; F1 a start flag; M1 a
    // start milestone.
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        auto const& manager = storepoint->activityManager();
        struct Made {
            char const* id;
            char const* description;
            Activity::Type type;
        } const made[] = {{"A1", "One", Activity::Task},     {"A2", "Two", Activity::Task},
                          {"A3", "", Activity::Task},        {"H1", "Hammock", Activity::Hammock},
                          {"H2", "", Activity::Hammock},     {"F1", "Flag", Activity::StartFlag},
                          {"A10", "Ten", Activity::Task}};
        for (Made const& m : made) {
            Activity activity(m.id);
            activity.setDescription(m.description);
            activity.setType(m.type);
            manager->createActivity(activity);
        }
        // A result below zero counts as failure. The assertion is fatal, so the test body does not
        // run on a half-built project.
        ASSERT_GE(manager->createRelationship(Relationship(act(*manager, "A2"), act(*manager, "A1"),
                                                           Relationship::FinishToStart),
                                              true),
                  0);
        // From here on manager() and the one-argument act() look in the opened view's active
        // storepoint, not in the local project built above.
        ASSERT_NE(open(project), nullptr);
        m_pred = m_view->predecessorsPanel();
        m_succ = m_view->successorsPanel();
        ASSERT_NE(m_pred, nullptr);
        ASSERT_NE(m_succ, nullptr);
    }
    // The lookup result is dereferenced unchecked, so the id must be one that the manager holds.
    static Activity const* act(ActivityManager const& manager, wxString const& id)
    {
        return *manager.getActivityPtr(id);
    }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    Activity const* act(wxString const& id) const { return act(manager(), id); }
    // Replaces the selection, gives the focus to the first id and only then syncs, so that the
    // panes see the finished selection. An empty list leaves the focus unset here. Tests also call
    // it again to make the panes read a model they changed directly.
    void select(std::vector<wxString> const& ids)
    {
        m_view->clearSelection();
        for (wxString const& id : ids)
            m_view->selectActivity(act(id));
        if (!ids.empty())
            m_view->setFocusedActivity(act(ids.front()));
        m_view->syncActivitySelection();
    }
    int rows(PredSuccPanel* panel) const { return panel->m_grid->GetNumberRows(); }
    wxString cell(PredSuccPanel* panel, int row, int col) const { return panel->m_grid->GetCellValue(row, col); }
    // Typing into a cell: the editor writes the value and the grid reports the change.
    void edit(PredSuccPanel* panel, int row, int col, wxString const& text)
    {
        // SetCellValue sends no change event of its own, so one is built by hand. Handling it may
        // rebuild the pane, after which the same row number can mean another relationship.
        panel->m_grid->SetCellValue(row, col, text);
        wxGridEvent event(panel->m_grid->GetId(), wxEVT_GRID_CELL_CHANGED, panel->m_grid, row, col);
        panel->m_grid->GetEventHandler()->ProcessEvent(event);
    }
    // The event goes to the panel itself and not to a button, so the id alone decides what is
    // done.
    void press(PredSuccPanel* panel, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    // Undone commands are counted too: wxCommandProcessor keeps them for Redo, so this number does
    // not fall after Undo().
    std::size_t commands() const { return history().GetCommands().GetCount(); }
    // The prompt row whenever the pane is filled; -1 when the pane has no rows.
    int lastRow(PredSuccPanel* panel) const { return rows(panel) - 1; }

    PredSuccPanel* m_pred = nullptr;
    PredSuccPanel* m_succ = nullptr;
};

TEST_F(PredSuccPanelTest, PanesFollowASingleSelectionAndAFlagHasNoSuccessorPane)
{
    select({});
    EXPECT_FALSE(m_pred->IsEnabled());
    EXPECT_EQ(rows(m_pred), 0);
    select({"A1"});
    EXPECT_TRUE(m_pred->IsEnabled());
    // One relationship and the prompt row.
    ASSERT_EQ(rows(m_pred), 2);
    EXPECT_EQ(cell(m_pred, 0, PredSuccPanel::COL_ID), "A2");
    EXPECT_EQ(cell(m_pred, 0, PredSuccPanel::COL_DESCRIPTION), "Two");
    EXPECT_EQ(cell(m_pred, 0, PredSuccPanel::COL_TYPE), "Finish to Start");
    EXPECT_EQ(cell(m_pred, 1, PredSuccPanel::COL_DESCRIPTION), "Enter ID to create new relationship");
    // A1 has no successor, so only the prompt row is there.
    EXPECT_EQ(rows(m_succ), 1);
    // Two selected activities leave the panes as empty as none does.
    select({"A1", "A2"});
    EXPECT_FALSE(m_pred->IsEnabled());
    EXPECT_EQ(rows(m_succ), 0);
    select({"F1"});
    EXPECT_TRUE(m_pred->IsEnabled());
    EXPECT_FALSE(m_succ->IsEnabled());
    EXPECT_EQ(rows(m_succ), 0);
}

TEST_F(PredSuccPanelTest, PromptRowCreatesThePreferredFreeTypeOrRefuses)
{
    struct Case {
        bool predecessors;
        char const* typed;
        int answer;
        char const* caption; // empty: no message
        // Null when the entry must be refused; otherwise the two ends of the relationship that
        // must exist afterwards.
        char const* predecessor;
        char const* successor;
        Relationship::Type type;
    } const cases[] = {
        {true, "ZZ", wxNO, "Invalid Value", nullptr, nullptr, Relationship::NoType},
        {true, "A1", wxNO, "Invalid Value", nullptr, nullptr, Relationship::NoType},
        {true, "A2", wxNO, "", "A2", "A1", Relationship::StartToStart},
        {true, "A3", wxNO, "", "A3", "A1", Relationship::FinishToStart},
        {false, "A3", wxNO, "", "A1", "A3", Relationship::FinishToStart},
        {true, "H1", wxNO, "Invalid Relationship", nullptr, nullptr, Relationship::NoType},
        {true, "H1", wxYES, "Invalid Relationship", "A1", "H1", Relationship::FinishToStart},
    };
    // Each case starts from the fixture's relationships, because a created one is undone at the
    // end. A2 already has Finish to Start with A1 and so gets Start to Start, while the free A3
    // gets Finish to Start. H1 typed as a predecessor brings a question: No creates nothing, and
    // Yes creates the link the other way round, from A1 to H1.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.typed);
        select({"A1"});
        // The command undone by the previous case is still in the list, and the next submit would
        // drop it before adding its own. The count would then go from 1 to 1 instead of rising by
        // one.
        history().ClearCommands();
        PredSuccPanel* const panel = c.predecessors ? m_pred : m_succ;
        std::vector<wxString> captions;
        // The handler refers to locals of this loop pass, so it is taken out straight after the
        // edit, before an assertion can leave the function.
        MessageBoxHandler const previous =
            setMessageBoxHandler([&](wxString const&, wxString const& caption, long, wxWindow*) {
                captions.push_back(caption);
                return c.answer;
            });
        std::size_t const before = commands();
        edit(panel, lastRow(panel), PredSuccPanel::COL_ID, c.typed);
        setMessageBoxHandler(previous);
        if (*c.caption != '\0') {
            ASSERT_EQ(captions.size(), 1u);
            EXPECT_EQ(captions[0], c.caption);
        } else {
            EXPECT_TRUE(captions.empty());
        }
        // A refused entry adds no command, and the prompt row is blank again instead of keeping
        // the typed text.
        if (c.predecessor == nullptr) {
            EXPECT_EQ(commands(), before);
            EXPECT_EQ(cell(panel, lastRow(panel), PredSuccPanel::COL_ID), "");
            continue;
        }
        ASSERT_EQ(commands(), before + 1);
        EXPECT_TRUE(manager().hasRelationship(act(c.predecessor), act(c.successor), c.type));
        EXPECT_TRUE(m_document->IsModified());
        // The pane was rebuilt by the command's update: the new row is listed and the prompt is empty.
        EXPECT_EQ(cell(panel, lastRow(panel), PredSuccPanel::COL_ID), "");
        history().Undo();
        EXPECT_FALSE(manager().hasRelationship(act(c.predecessor), act(c.successor), c.type));
    }
}

TEST_F(PredSuccPanelTest, EveryTypeUsedRefusesAnotherAndTypeChoicesSkipUsedTypes)
{
    // With the fixture's Finish to Start this makes three types between A2 and A1, hence three
    // rows and the prompt. The calls go straight to the manager and leave no command behind.
    for (auto type : {Relationship::StartToStart, Relationship::FinishToFinish})
        manager().createRelationship(Relationship(act("A2"), act("A1"), type), true);
    select({"A1"});
    ASSERT_EQ(rows(m_pred), 4);
    // Each row offers its own type and the unused SF only.
    for (int row = 0; row < 3; ++row) {
        Relationship const& shown = m_pred->rowRelationships()[row];
        // min and max put the row's own type and Start to Finish in enum order, whichever of the
        // two comes first; the choices are expected in that order.
        EXPECT_EQ(relationship_type_choices(manager(), shown),
                  (std::vector<Relationship::Type>{std::min(shown.getType(), Relationship::StartToFinish),
                                                   std::max(shown.getType(), Relationship::StartToFinish)}));
    }
    // The fourth and last type is now taken, so typing A2 again has nothing left to create and
    // must end in a message without a command.
    manager().createRelationship(Relationship(act("A2"), act("A1"), Relationship::StartToFinish), true);
    select({"A1"});
    edit(m_pred, lastRow(m_pred), PredSuccPanel::COL_ID, "A2");
    ASSERT_FALSE(m_captions.empty());
    EXPECT_EQ(m_captions.back(), "Cannot create relationship");
    EXPECT_EQ(commands(), 0u);
}

TEST_F(PredSuccPanelTest, LagTextsChangeTheLagInItsOwnUnitOrAreRefused)
{
    struct Case {
        char const* text;
        // Whether the text must lead to a command; a refused text and an unchanged lag both add
        // none.
        bool changes;
        std::int32_t count;
        char const* shown;
    } const cases[] = {
        {"-2", true, -2, "-2"},   {"3", true, 3, "3"},     {"", false, 0, "0"}, // 0 is the lag already
        {"2.5", false, 0, "0"},   {"1e3", false, 0, "0"}, {"4294967297", false, 0, "0"},
    };
    // The case 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to 32 bits; the
    // expected 0 shows that it is refused instead. After a refusal the cell shows the old lag
    // again, not the typed text.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        select({"A1"});
        history().ClearCommands();
        std::size_t const before = commands();
        edit(m_pred, 0, PredSuccPanel::COL_LAG, c.text);
        auto const now = manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->getLag().count, c.count);
        EXPECT_EQ(cell(m_pred, 0, PredSuccPanel::COL_LAG), c.shown);
        EXPECT_EQ(commands(), before + (c.changes ? 1 : 0));
        if (c.changes) {
            EXPECT_TRUE(m_document->IsModified());
            // Takes the lag back to 0, which the next case relies on.
            history().Undo();
            EXPECT_EQ(manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart)->getLag().count, 0);
        }
    }
    // A lag kept in hours stays in hours when its count is edited.
    Relationship const old = *manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart);
    // A copy that differs from the old relationship only in its lag. The old one is deleted first,
    // since both join the same pair with the same type.
    Relationship hours = old;
    hours.m_lag = schedule::BaseSpan(16, schedule::Hours);
    manager().deleteRelationship(old);
    manager().createRelationship(hours, true);
    select({"A1"});
    // The count is shown as it is kept, 16 hours as "16", with no conversion to another unit.
    EXPECT_EQ(cell(m_pred, 0, PredSuccPanel::COL_LAG), "16");
    edit(m_pred, 0, PredSuccPanel::COL_LAG, "17");
    EXPECT_EQ(manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart)->getLag(),
              schedule::BaseSpan(17, schedule::Hours));
}

TEST_F(PredSuccPanelTest, TypeChangeIsOneStepAndARefusedOneShowsTheModelAgain)
{
    select({"A1"});
    edit(m_pred, 0, PredSuccPanel::COL_TYPE, "Finish to Finish");
    // The old type goes and the new one comes in a single command, so the one Undo below brings
    // Finish to Start back.
    ASSERT_EQ(commands(), 1u);
    EXPECT_TRUE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToFinish));
    EXPECT_FALSE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToStart));
    EXPECT_EQ(m_pred->rowRelationships()[0].getType(), Relationship::FinishToFinish);
    history().Undo();
    EXPECT_TRUE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToStart));

    // A choice made stale by a change elsewhere: the pair gained SS after the row was built.
    select({"A1"});
    // Made directly in the manager, so the pane still holds the row built by select() and can
    // offer a type that is no longer free.
    manager().createRelationship(Relationship(act("A2"), act("A1"), Relationship::StartToStart), true);
    std::size_t const before = commands();
    edit(m_pred, 0, PredSuccPanel::COL_TYPE, "Start to Start");
    EXPECT_EQ(commands(), before);
    EXPECT_TRUE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToStart));
    // The pane shows the model again, not the refused choice.
    ASSERT_EQ(rows(m_pred), 3);
    std::vector<wxString> shown{cell(m_pred, 0, PredSuccPanel::COL_TYPE), cell(m_pred, 1, PredSuccPanel::COL_TYPE)};
    // Sorted because only the two types matter here, not which row shows which.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<wxString>{"Finish to Start", "Start to Start"}));
}

TEST_F(PredSuccPanelTest, DeleteAndGoToActOnRelationshipRowsOnly)
{
    select({"A1"});
    // The prompt row stands for no relationship, so Delete must add no command and Go to must
    // leave the focus on A1.
    m_pred->m_grid->SetGridCursor(lastRow(m_pred), 0);
    press(m_pred, PredSuccPanel::ID_DELETE);
    press(m_pred, PredSuccPanel::ID_GOTO);
    EXPECT_EQ(commands(), 0u);
    EXPECT_EQ(m_view->focusedActivity(), act("A1"));

    m_pred->m_grid->SetGridCursor(0, 0);
    press(m_pred, PredSuccPanel::ID_GOTO);
    EXPECT_EQ(m_view->focusedActivity(), act("A2"));
    ASSERT_EQ(m_view->selectedActivities().size(), 1u);
    // The panes now show A2, whose successor is A1.
    EXPECT_EQ(cell(m_succ, 0, PredSuccPanel::COL_ID), "A1");

    // The same relationship as before, now seen from its predecessor's side; deleting it here must
    // remove it for A1 as well.
    m_succ->m_grid->SetGridCursor(0, 0);
    press(m_succ, PredSuccPanel::ID_DELETE);
    ASSERT_EQ(commands(), 1u);
    EXPECT_FALSE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToStart));
    // Only the prompt row is left for A2.
    EXPECT_EQ(rows(m_succ), 1);
    history().Undo();
    EXPECT_TRUE(manager().hasRelationship(act("A2"), act("A1"), Relationship::FinishToStart));
}

TEST_F(PredSuccPanelTest, IgnoredRelationshipsAreGreyAndTheirReplacementsPurpleEvenInACycle)
{
    manager().createRelationship(Relationship(act("A3"), act("A2"), Relationship::FinishToStart), true);
    manager().createRelationship(Relationship(act("A10"), act("A1"), Relationship::FinishToStart), true);
    Relationship const ignored = *manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart);
    Relationship const replacement = *manager().getRelationship(act("A10"), act("A1"), Relationship::FinishToStart);
    // This one is never created in the manager and lives only in the list of replacements. A3
    // therefore appears as an indented row but never as a row of its own.
    Relationship stray(act("A3"), act("A1"), Relationship::FinishToStart);
    // Each stands in for the other: a cycle that must still end.
    manager().ignoredRelationships()[ignored] = {replacement, stray};
    manager().ignoredRelationships()[replacement] = {ignored};
    select({"A1"});
    // In ID order: A2 grey with its replacements in purple, one of which stands in for A2 again; then A10,
    // itself ignored, whose chain comes back to A2 and stops there.
    std::vector<wxString> ids;
    for (int row = 0; row < lastRow(m_pred); ++row)
        ids.push_back(cell(m_pred, row, PredSuccPanel::COL_ID));
    // Under A2 come its replacements A3 and A10, and A10's own replacement is A2, where the chain
    // stops. Under A10 come A2 and then A2's replacement A3, at the same indent although it is one
    // step further away. Plain text order would have put A10 before A2.
    ASSERT_EQ(ids, (std::vector<wxString>{"A2", "  A3", "  A10", "A10", "  A2", "  A3"}));
    EXPECT_EQ(m_pred->m_grid->GetCellTextColour(0, PredSuccPanel::COL_ID), wxColour(128, 128, 128));
    EXPECT_EQ(m_pred->m_grid->GetCellTextColour(1, PredSuccPanel::COL_ID), wxColour(168, 57, 255));
    // Delete and Lag to do nothing on a replacement row; Go to selects the activity it names.
    m_pred->m_grid->SetGridCursor(2, 0);
    press(m_pred, PredSuccPanel::ID_DELETE);
    EXPECT_EQ(commands(), 0u);
    press(m_pred, PredSuccPanel::ID_GOTO);
    EXPECT_EQ(m_view->focusedActivity(), act("A10"));
}

// ---- The relationship editor over the same schedule

class EditRelationshipsTest : public PredSuccPanelTest {
protected:
    // Adds two more relationships, again without a command, and then opens the editor on three.
    // Their order in m_relationships gives the row numbers the tests use: 0 is A2 to A1, 1 is A3
    // to A1, 2 is A2 to A10.
    void SetUp() override
    {
        PredSuccPanelTest::SetUp();
        manager().createRelationship(Relationship(act("A3"), act("A1"), Relationship::FinishToStart), true);
        manager().createRelationship(Relationship(act("A2"), act("A10"), Relationship::StartToStart), true);
        m_relationships = {*manager().getRelationship(act("A2"), act("A1"), Relationship::FinishToStart),
                           *manager().getRelationship(act("A3"), act("A1"), Relationship::FinishToStart),
                           *manager().getRelationship(act("A2"), act("A10"), Relationship::StartToStart)};
        m_dialog = new EditRelationships(m_view, m_relationships, nullptr);
    }
    void TearDown() override
    {
        // The dialog was built on m_view, so it goes before the base fixture takes the view down.
        m_dialog->Destroy();
        PredSuccPanelTest::TearDown();
    }
    // The list addresses rows by id, and the index is only a position. After a deletion or a move
    // the same index can therefore mean another relationship.
    FieldListCtrl::Row* row(unsigned index) { return m_dialog->m_list->row(m_dialog->m_list->rowIndexId(index)); }
    wxChoice* type(unsigned index) { return static_cast<wxChoice*>(row(index)->control("Type")); }
    wxTextCtrl* lag(unsigned index) { return static_cast<wxTextCtrl*>(row(index)->control("Lag")); }
    wxString rowText(unsigned index, char const* column)
    {
        return static_cast<wxStaticText*>(row(index)->control(column))->GetLabel();
    }
    // Hides the two-argument press() of the base fixture and sends to the dialog instead of a
    // pane.
    void press(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        m_dialog->GetEventHandler()->ProcessEvent(event);
    }
    // True when OK let the dialog end.
    bool pressOk()
    {
        // The handler is called directly and the skip flag read from the event: a skipped event
        // would go on to the default handling that ends a dialog. Here it goes no further, so a
        // test can press OK again on the same dialog.
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        m_dialog->OnOkClick(event);
        return event.GetSkipped();
    }
    // Tries the values 0 to 3 and returns the first one that joins the pair, or NoType when they
    // are not related.
    Relationship::Type typeOf(char const* predecessor, char const* successor)
    {
        for (int i = 0; i < 4; ++i) {
            if (manager().hasRelationship(act(predecessor), act(successor), static_cast<Relationship::Type>(i)))
                return static_cast<Relationship::Type>(i);
        }
        return Relationship::NoType;
    }

    std::vector<Relationship> m_relationships;
    EditRelationships* m_dialog = nullptr;
};

TEST_F(EditRelationshipsTest, RowsShowEachRelationshipAndOkWithoutAChangeLeavesHistoryAlone)
{
    ASSERT_EQ(m_dialog->m_list->rowCount(), 3u);
    EXPECT_EQ(rowText(0, "Predecessor"), "A2");
    EXPECT_EQ(rowText(0, "Successor"), "A1");
    EXPECT_EQ(type(2)->GetStringSelection(), "Start to Start");
    EXPECT_EQ(lag(0)->GetValue(), "0");
    // OK is accepted, but with nothing changed it must neither add a command nor mark the document
    // as modified.
    EXPECT_TRUE(pressOk());
    EXPECT_EQ(commands(), 0u);
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(EditRelationshipsTest, DeletionsAndRetypesAreOneStepAndBadLagsKeepTheDialogOpen)
{
    m_dialog->m_list->setSelection(m_dialog->m_list->rowIndexId(1));
    press(EditRelationships::ID_DELETE);
    ASSERT_EQ(m_dialog->m_list->rowCount(), 2u);
    // Delete only takes the row out of the dialog; the model keeps the relationship until OK.
    EXPECT_TRUE(manager().hasRelationship(act("A3"), act("A1"), Relationship::FinishToStart));
    // Setting the choice from code sends no event, so the new type reaches the model only because
    // the control is read on OK.
    type(0)->SetStringSelection("Finish to Finish");
    struct Case {
        char const* text;
        bool accepted;
        std::int32_t count;
    } const cases[] = {{"2.5", false, 0}, {"", true, 0}, {"+3", true, 3}, {"-2", true, -2}};
    // Row 1 is A2 to A10 now that the old row 1 is gone. "2.5" brings one message and changes
    // nothing, while an empty text is accepted as 0. Each accepted case applies the deletion, the
    // new type and the lag together, and the dialog keeps its entries for the next one.
    for (Case const& c : cases) {
        lag(1)->ChangeValue(c.text);
        m_captions.clear();
        EXPECT_EQ(pressOk(), c.accepted) << c.text;
        EXPECT_EQ(m_captions.size(), c.accepted ? 0u : 1u) << c.text;
        if (!c.accepted)
            continue;
        EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Change Relationships");
        EXPECT_EQ(typeOf("A2", "A1"), Relationship::FinishToFinish);
        EXPECT_EQ(typeOf("A3", "A1"), Relationship::NoType);
        EXPECT_EQ(manager().getRelationship(act("A2"), act("A10"), Relationship::StartToStart)->getLag().count,
                  c.count);
        EXPECT_TRUE(m_document->IsModified());
        // A single Undo has to bring back the deleted relationship and the old type alike.
        history().Undo();
        EXPECT_EQ(typeOf("A2", "A1"), Relationship::FinishToStart);
        EXPECT_EQ(typeOf("A3", "A1"), Relationship::FinishToStart);
        history().ClearCommands();
    }
}

TEST_F(EditRelationshipsTest, LagToMovesTheRowDownAndKeepsTheOtherRowsEntries)
{
    LagDatePrompt const previous = lagDatePrompt();
    // Stands in for the date window and answers with a date seven days after the one it is given.
    // The prompt is shared state reached by reference, so the previous one is put back once the
    // button has been pressed.
    lagDatePrompt() = [](wxWindow*, wxString const&, wxString const&, boost::posix_time::ptime const& from) {
        return boost::optional<boost::posix_time::ptime>(from + boost::gregorian::days(7));
    };
    m_dialog->m_list->setSelection(m_dialog->m_list->rowIndexId(2));
    press(EditRelationships::ID_DELETE);
    // Entries on the A3 row that have not been applied yet; Lag to on the other row must not lose
    // them.
    type(1)->SetStringSelection("Start to Start");
    lag(1)->ChangeValue("4");
    m_dialog->m_list->setSelection(m_dialog->m_list->rowIndexId(0));
    press(EditRelationships::ID_LAG_TO);
    lagDatePrompt() = previous;
    // The lag changed at once as a step of its own.
    ASSERT_EQ(commands(), 1u);
    // The changed relationship is moved to the end of the working list, which is why A2 is read
    // from row 1 and A3 from row 0 below.
    Relationship const lagged = m_dialog->working().back();
    EXPECT_EQ(lagged.getPredecessor(), act("A2"));
    EXPECT_NE(lagged.getLag().count, 0);
    ASSERT_EQ(m_dialog->m_list->rowCount(), 2u);
    EXPECT_EQ(rowText(1, "Predecessor"), "A2");
    EXPECT_EQ(rowText(0, "Predecessor"), "A3");
    EXPECT_EQ(type(0)->GetStringSelection(), "Start to Start");
    EXPECT_EQ(lag(0)->GetValue(), "4");
    // The earlier deletion is still waiting for OK, and Lag to has added nothing to it.
    EXPECT_EQ(m_dialog->deleted().size(), 1u);
}

TEST_F(PredSuccPanelTest, JourneyRelateRelagRetypeUndoRedoSaveReopen)
{
    // Lists the links as sorted text with their lag counts, so two states can be compared whatever
    // order the manager returns. Going by successors alone names a link once, at its predecessor.
    // The manager is looked up on each call, so the same lambda also serves after the file is
    // opened again.
    auto const snapshot = [this] {
        std::vector<wxString> links;
        for (char const* id : {"A1", "A2", "A3", "A10"}) {
            for (Relationship const& r : manager().getActivitySuccessorRelationships(act(id)))
                links.push_back(r.toString() + wxString::Format(" %d", static_cast<int>(r.getLag().count)));
        }
        std::sort(links.begin(), links.end());
        return links;
    };
    std::vector<wxString> const fixture = snapshot();
    select({"A1"});
    edit(m_pred, lastRow(m_pred), PredSuccPanel::COL_ID, "A3");
    // The pane was rebuilt after the new relationship was made, so its row is searched for by ID;
    // -1 means that it is not listed.
    int row = -1;
    for (int r = 0; r < lastRow(m_pred); ++r) {
        if (cell(m_pred, r, PredSuccPanel::COL_ID) == "A3")
            row = r;
    }
    ASSERT_GE(row, 0);
    edit(m_pred, row, PredSuccPanel::COL_LAG, "3");
    edit(m_pred, row, PredSuccPanel::COL_TYPE, "Start to Start");
    // One command each for the new relationship, its lag and its type; the loops below undo and
    // redo just these three.
    ASSERT_EQ(commands(), 3u);
    std::vector<wxString> const edited = snapshot();
    // The lag of 3 set before the change of type must survive it.
    EXPECT_EQ(manager().getRelationship(act("A3"), act("A1"), Relationship::StartToStart)->getLag().count, 3);
    for (int i = 0; i < 3; ++i)
        history().Undo();
    EXPECT_EQ(snapshot(), fixture);
    for (int i = 0; i < 3; ++i)
        history().Redo();
    EXPECT_EQ(snapshot(), edited);
    ASSERT_TRUE(m_document->Save());
    // Closing first makes the last comparison read what was saved. m_pred and m_succ are set only
    // in SetUp(), so they must not be used after this.
    m_manager->CloseDocuments(true);
    settle();
    ASSERT_NE(openFile(path("Plan.qvx")), nullptr);
    EXPECT_EQ(snapshot(), edited);
}

} // namespace
