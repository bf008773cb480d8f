// The task notes pane beside the activity editor: its buttons follow the text, Save commits through the
// editor, Discard restores, F8 and a close request hide it.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/textctrl.h>

#include "editing/editactivity.h"
#include "editing/tasknotesdlg.h"
#include "editorfixture.h"
#include "model/activity.h"
#include "view/activityselection.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

class TaskNotesTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        openPlan();
    }
    bool buttons() const { return notes().m_save->IsEnabled() && notes().m_discard->IsEnabled(); }
    bool noButtons() const { return !notes().m_save->IsEnabled() && !notes().m_discard->IsEnabled(); }
};

TEST_F(TaskNotesTest, TheButtonsFollowTheText)
{
    select("A1050");
    // After a load with one activity selected everything is enabled.
    EXPECT_TRUE(notes().m_notes->IsEnabled());
    EXPECT_TRUE(buttons());
    notes().SetNotes("Bring the level");
    EXPECT_TRUE(noButtons());
    type(notes().m_notes, "Bring the levelx");
    EXPECT_TRUE(buttons());
    type(notes().m_notes, "Bring the level");
    EXPECT_TRUE(noButtons());
    type(notes().m_notes, "bring the level");
    EXPECT_TRUE(buttons());
    EXPECT_EQ(notes().GetNotes(), "bring the level");

    // Discard restores the notes and leaves the editor's other edits alone.
    type(editor().m_description, "Inspect twice");
    press(notes().m_discard);
    EXPECT_EQ(notes().GetNotes(), "Bring the level");
    EXPECT_TRUE(noButtons());
    EXPECT_EQ(editor().m_description->GetValue(), "Inspect twice");
    EXPECT_FALSE(history().CanUndo());

    // Several activities: all disabled.
    m_view->getActivitySelection()->insert(activity("A1000"));
    m_view->syncActivitySelection();
    EXPECT_FALSE(notes().m_notes->IsEnabled());
    EXPECT_TRUE(noButtons());
}

TEST_F(TaskNotesTest, SaveCommitsTheNotesWithTheEditorsEditsOrNothing)
{
    select("A1050");
    press(notes().m_save);
    EXPECT_FALSE(history().CanUndo());

    type(editor().m_description, "Inspect the slab");
    type(notes().m_notes, "Bring the level and a torch");
    press(notes().m_save);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(activity("A1050")->getNotes(), "Bring the level and a torch");
    EXPECT_EQ(activity("A1050")->getDescription(), "Inspect the slab");
    EXPECT_TRUE(notes().m_notes->IsEnabled());

    // The editor refuses: the typed notes and the buttons stay.
    type(editor().m_originalDuration, "-1");
    type(notes().m_notes, "Torch");
    press(notes().m_save);
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(notes().GetNotes(), "Torch");
    EXPECT_TRUE(buttons());
}

TEST_F(TaskNotesTest, F8AndACloseRequestHideThePane)
{
    m_view->toggleDockPane(pane_task_notes);
    ASSERT_TRUE(m_view->isDockPaneShown(pane_task_notes));
    select("A1050");
    type(notes().m_notes, "Kept while hidden");
    key(&notes(), WXK_F8);
    EXPECT_FALSE(m_view->isDockPaneShown(pane_task_notes));
    m_view->toggleDockPane(pane_task_notes);
    EXPECT_TRUE(m_view->isDockPaneShown(pane_task_notes));
    EXPECT_EQ(notes().GetNotes(), "Kept while hidden");
    wxCloseEvent close(wxEVT_CLOSE_WINDOW, notes().GetId());
    close.SetCanVeto(true);
    notes().GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.GetVeto());
    EXPECT_FALSE(m_view->isDockPaneShown(pane_task_notes));
    // View > Task Notes shows it again.
    wxCommandEvent item(wxEVT_MENU, 1074);
    m_view->ProcessEvent(item);
    EXPECT_TRUE(m_view->isDockPaneShown(pane_task_notes));
}

} // namespace
