// Relating one activity to many from the predecessor and successor panes: what the list offers and how its
// items read, the title per pane, the preset type, OK without a choice, and the one step it makes.

#include <vector>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/cmdproc.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/testing.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/multirelatedlg.h"
#include "editing/predsuccpanel.h"
#include "editing/virtuallist.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/projectview.h"
#include "tests/view/viewfixture.h"

namespace {

// A1 "One" follows A2 and precedes A5; "A4" - "x - y" and "A4 - x" - "y" read alike in a list; H1, H2 are
// hammocks.
class MultiRelateTest : public ViewFixture {
protected:
    // Builds the plan in a local project and then opens it. The local `manager` hides the method
    // of that name and belongs to the project being built; the tests use the method, which reaches
    // the opened plan's manager.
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
        } const made[] = {{"A1", "One", Activity::Task},   {"A2", "Two", Activity::Task},
                          {"A3", "", Activity::Task},      {"A4", "x - y", Activity::Task},
                          {"A4 - x", "y", Activity::Task}, {"A5", "", Activity::Task},
                          {"A10", "Ten", Activity::Task},  {"H1", "Hammock", Activity::Hammock},
                          {"H2", "", Activity::Hammock}};
        for (Made const& m : made) {
            Activity activity(m.id);
            activity.setDescription(m.description);
            activity.setType(m.type);
            manager->createActivity(activity);
        }
        // A2 comes before A1 and A1 before A5, so A1 has a relation on either side. The result
        // must not be negative for the relationship to count as made.
        for (auto const& [from, to] : {std::pair<char const*, char const*>{"A2", "A1"}, {"A1", "A5"}})
            ASSERT_GE(manager->createRelationship(Relationship(*manager->getActivityPtr(from),
                                                               *manager->getActivityPtr(to),
                                                               Relationship::FinishToStart),
                                                  true),
                      0);
        ASSERT_NE(open(project), nullptr);
    }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    // Dereferences the lookup without a check, so the id must exist in the plan. Tests compare the
    // pointers, which tells A4 from "A4 - x" although they read alike.
    Activity const* act(wxString const& id) const { return *manager().getActivityPtr(id); }
    // Makes the activity both the only selected one and the focused one before the view is
    // synchronised, so the panes have a single activity to work from.
    void select(wxString const& id)
    {
        m_view->clearSelection();
        m_view->selectActivity(act(id));
        m_view->setFocusedActivity(act(id));
        m_view->syncActivitySelection();
    }
    static std::vector<wxString> items(MultiRelateDlg const& dialog)
    {
        std::vector<wxString> texts;
        for (unsigned i = 0; i < dialog.m_list->GetCount(); ++i)
            texts.push_back(dialog.m_list->GetString(i));
        return texts;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    // Counts the steps held in the history. An undone step stays in that list, so this shows how
    // many steps an action made only when it is read before an undo.
    std::size_t commands() const { return history().GetCommands().GetCount(); }
};

// For A1, which is asked for successors, both A2 and A5 are missing, so an existing relation in
// either direction keeps an activity out. For H1 only H1 itself and H2 are missing, whereas A1 is
// offered both hammocks. An activity without a description shows its bare id, and A10 stands after
// the A4 rows, not next to A1 as sorting by text would place it.
TEST_F(MultiRelateTest, ListLeavesOutItselfItsRelatedOnesAndOtherHammocks)
{
    struct Case {
        char const* reference;
        std::vector<wxString> listed;
    } const cases[] = {
        {"A1", {"A3", "A4 - x - y", "A4 - x - y", "A10 - Ten", "H1 - Hammock", "H2"}},
        {"H1", {"A1 - One", "A2 - Two", "A3", "A4 - x - y", "A4 - x - y", "A5", "A10 - Ten"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.reference);
        MultiRelateDlg dialog(m_view, act(c.reference), true, Relationship::FinishToStart, m_view->GetFrame());
        EXPECT_EQ(items(dialog), c.listed);
    }
}

TEST_F(MultiRelateTest, TitleFollowsThePaneAndTheTypeIsPreset)
{
    // The index is the position in the radio box: Finish to Start 0, Finish to Finish 1, Start to
    // Start 2, Start to Finish 3. getType() has to turn the position back into the same type, so a
    // change in the order of the items must be matched there.
    struct Case {
        bool successors;
        Relationship::Type type;
        char const* title;
        int index;
    } const cases[] = {{true, Relationship::StartToFinish, "Add Successor", 3},
                       {false, Relationship::FinishToStart, "Add Predecessor", 0},
                       {false, Relationship::FinishToFinish, "Add Predecessor", 1},
                       {true, Relationship::StartToStart, "Add Successor", 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.title);
        MultiRelateDlg dialog(m_view, act("A1"), c.successors, c.type, m_view->GetFrame(), 10000, "Add");
        EXPECT_EQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(dialog.m_type->GetSelection(), c.index);
        EXPECT_EQ(dialog.getType(), c.type);
    }
}

TEST_F(MultiRelateTest, OkWithoutAChoiceSaysSoAndEqualTextsKeepTheirOwnActivity)
{
    MultiRelateDlg dialog(m_view, act("A1"), true, Relationship::FinishToStart, m_view->GetFrame());
    // The OK event is sent straight to the dialog, which was never shown. With nothing ticked it
    // must end in one message box whose caption names the side, here the successor.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(ok);
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions[0], "No successor chosen");
    // The two items reading "A4 - x - y" stand for two activities.
    std::vector<wxString> const texts = items(dialog);
    for (unsigned i = 0; i < texts.size(); ++i)
        dialog.m_list->Check(i, texts[i] == "A4 - x - y");
    std::vector<Activity const*> const chosen = dialog.getRelations();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_NE(chosen[0], chosen[1]);
    // Either order is accepted, since nothing tells the two equal rows apart. What matters is that
    // each row keeps its own activity; a lookup by text would give the same one twice.
    EXPECT_TRUE((chosen[0] == act("A4") && chosen[1] == act("A4 - x")) ||
                (chosen[0] == act("A4 - x") && chosen[1] == act("A4")));
}

TEST_F(MultiRelateTest, TheListDrawsEachRowsTextAndKeepsTheTicksMadeThroughTheList)
{
    MultiRelateDlg dialog(m_view, act("A1"), true, Relationship::FinishToStart, m_view->GetFrame());
    VirtualList& list = *dialog.m_list;
    // The text a row is drawn with is the item's own.
    std::vector<wxString> drawn;
    for (long i = 0; i < list.GetItemCount(); ++i)
        drawn.push_back(list.GetItemText(i));
    EXPECT_EQ(drawn, items(dialog));
    // A tick through the list's own check box (a click ends there), a click's event, and the space key on
    // the focused row all stay with their row.
    list.CheckItem(0, true);
    // This event reaches the list without any change to its check state beforehand, so the list
    // itself has to record the tick for row 3.
    wxListEvent click(wxEVT_LIST_ITEM_CHECKED, list.GetId());
    click.m_itemIndex = 3;
    click.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(click);
    // The space key acts on the focused row, so the focus is placed on row 5 first. With A1 as
    // reference the rows are 0 A3, 1 and 2 "A4 - x - y", 3 A10, 4 H1 and 5 H2, which gives A3, A10
    // and H2 below.
    list.SetItemState(5, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    wxKeyEvent space(wxEVT_KEY_DOWN);
    space.m_keyCode = WXK_SPACE;
    list.GetEventHandler()->ProcessEvent(space);
    EXPECT_TRUE(list.IsItemChecked(0));
    EXPECT_TRUE(list.IsItemChecked(3));
    EXPECT_EQ(dialog.getRelations(), (std::vector<Activity const*>{act("A3"), act("A10"), act("H2")}));
    list.CheckItem(3, false);
    // The focus is still on row 5, so a second space takes the tick off H2. Row 3 was cleared just
    // above, and only A3 is left.
    list.GetEventHandler()->ProcessEvent(space);
    EXPECT_EQ(dialog.getRelations(), (std::vector<Activity const*>{act("A3")}));
    // OK with a tick closes the dialog without a word.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(ok);
    EXPECT_TRUE(m_captions.empty());
}

// Answers the dialog: records its title, ticks the items of the IDs (whose texts are unique), picks the
// radio item and presses the button.
class MultiRelateAnswer : public wxExpectModalBase<MultiRelateDlg, MultiRelateAnswer> {
public:
    // The manager is held by reference and the title is written through a pointer, so both must
    // outlive the dialog call this answer is passed to.
    MultiRelateAnswer(ActivityManager const& manager, std::vector<wxString> ids, int type, int button,
                      wxString* title)
        : m_manager(manager), m_ids(std::move(ids)), m_type(type), m_button(button), m_title(title)
    {
    }

protected:
    // Runs in place of showing the dialog, and the value returned is what ShowModal() gives the
    // pane. The title goes out through the pointer because this method is const.
    int OnInvoked(MultiRelateDlg* dialog) const override
    {
        *m_title = dialog->GetTitle();
        for (unsigned i = 0; i < dialog->m_list->GetCount(); ++i) {
            for (wxString const& id : m_ids) {
                // Rows are found by the text the dialog's own function builds for an activity. An
                // id that is not offered ticks nothing, and "A4" would tick two rows, so the ids
                // passed in must be listed and have unique texts.
                if (dialog->m_list->GetString(i) == multi_relate_item_text(*m_manager.getActivityPtr(id)))
                    dialog->m_list->Check(i);
            }
        }
        dialog->m_type->SetSelection(m_type);
        return m_button;
    }

private:
    ActivityManager const& m_manager;
    std::vector<wxString> m_ids;
    int m_type;
    int m_button;
    wxString* m_title;
};

TEST_F(MultiRelateTest, RelateMultipleFromAPaneIsOneStepThatUndoes)
{
    select("A1");
    // Building the selection and opening the plan must not colour the checks of IsModified()
    // below, so the flag is cleared first.
    m_document->Modify(false);
    wxString title;
    // One event serves both panes, as their buttons share the id. The panel that handles it
    // decides whether predecessors or successors are made.
    wxCommandEvent press(wxEVT_BUTTON, PredSuccPanel::ID_RELATE_MULTIPLE);
    // Cancel from the predecessor pane creates nothing.
    wxTEST_DIALOG(m_view->predecessorsPanel()->GetEventHandler()->ProcessEvent(press),
                  MultiRelateAnswer(manager(), {"A3"}, 0, wxID_CANCEL, &title));
    EXPECT_EQ(title, "Add Predecessor");
    EXPECT_EQ(commands(), 0u);
    EXPECT_FALSE(m_document->IsModified());
    // Start to Finish successors A3 and A10 from the successor pane.
    wxTEST_DIALOG(m_view->successorsPanel()->GetEventHandler()->ProcessEvent(press),
                  MultiRelateAnswer(manager(), {"A3", "A10"}, 3, wxID_OK, &title));
    EXPECT_EQ(title, "Add Successor");
    // Two relationships must arrive as a single step, so that the one Undo() below removes both.
    ASSERT_EQ(commands(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    for (char const* id : {"A3", "A10"})
        EXPECT_TRUE(manager().hasRelationship(act("A1"), act(id), Relationship::StartToFinish)) << id;
    // The three are A5 from SetUp() and the new A3 and A10. After the undo only A5 remains.
    EXPECT_EQ(manager().getActivitySuccessorRelationships(act("A1")).size(), 3u);
    history().Undo();
    for (char const* id : {"A3", "A10"})
        EXPECT_FALSE(manager().hasRelationship(act("A1"), act(id), Relationship::StartToFinish)) << id;
    EXPECT_EQ(manager().getActivitySuccessorRelationships(act("A1")).size(), 1u);
}

} // namespace
