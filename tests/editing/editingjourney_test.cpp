// What a user does with the editing panes from the project window: open a plan, pick an activity, type a
// new duration in the activity editor, Return, undo, save, reopen; run the spell checker over the
// descriptions, replace a word, undo.

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/editactivity.h"
#include "editing/spellcheckdialog.h"
#include "editorfixture.h"
#include "fakespelling.h"
#include "modalanswers.h"
#include "model/activitymanager.h"
#include "model/utils.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class EditingJourneyTest : public EditorFixture {
protected:
    // A menu item or tool of the project window, as the frame passes it on.
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        m_view->m_frame->ProcessWindowEvent(event);
    }
    // Closes the plan and loads it again from its file, so what a test reads afterwards is what
    // was saved. Activity pointers taken before the call must not be used after it; activity()
    // looks them up anew.
    void reopen()
    {
        std::string const file = path("Plan.qvx");
        ASSERT_TRUE(m_manager->CloseDocument(m_document, true));
        settle();
        ASSERT_NE(openFile(file), nullptr);
    }
};

TEST_F(EditingJourneyTest, ANewDurationMovesTheFinishReturnMovesOnUndoSaveAndReopen)
{
    openPlan();
    select("A1000");
    type(editor().m_originalDuration, "8");
    // The field shows the last working day, while the model holds the midnight that ends it. Eight
    // days from Monday the 8th are the 8th to 12th and the 15th to 17th, so the field reads the
    // 17th and getCurrentFinish() gives the 18th at 00:00.
    EXPECT_EQ(ptime_from_wx(editor().m_finish->GetValue()), january(17));
    key(editor().m_originalDuration, WXK_RETURN);
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(18));
    EXPECT_NE(m_view->getActivitySelection()->getFocused(), activity("A1000"));
    EXPECT_TRUE(m_document->IsModified());

    menu(wxID_UNDO);
    EXPECT_EQ(activity("A1000")->getOriginalDuration().count, 5);
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(13));

    select("A1050");
    type(editor().m_description, "Inspect the formwork");
    key(editor().m_description, WXK_RETURN);
    menu(wxID_SAVE);
    EXPECT_FALSE(m_document->IsModified());

    reopen();
    EXPECT_EQ(activity("A1000")->getOriginalDuration().count, 5);
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), january(13));
    EXPECT_EQ(activity("A1050")->getDescription(), "Inspect the formwork");
    EXPECT_EQ(activity("A1050")->getCurrentStart(), january(15, 8));
    EXPECT_EQ(activity("A1050")->getNotes(), "Bring the level");
    select("A1050");
    EXPECT_EQ(editor().m_description->GetValue(), "Inspect the formwork");
    // Filling the fields from a newly selected activity must not count as an edit.
    EXPECT_FALSE(editor().isModified());
}

TEST_F(EditingJourneyTest, TheSpellCheckerReplacesAMisspeltWordAndUndoTakesItBack)
{
    FakeSpellingEngine engine;
    // These words cover every description in the plan, so "Inspct" is the only word to ask about
    // and one scripted answer is enough.
    engine.known = {"Pour", "footings", "Frame", "walls", "Roof", "Handover", "Permit", "Inspect"};
    engine.suggestions["Inspct"] = {"Inspect"};
    m_shell.spelling = true;
    m_shell.engine = &engine;
    openPlan();
    select("A1050");
    type(editor().m_description, "Inspct");
    key(editor().m_description, WXK_RETURN);
    ASSERT_EQ(activity("A1050")->getDescription(), "Inspct");

    // The value a step returns becomes the dialog's modal result and the dialog is not shown, so
    // menu() below comes back without waiting for a user. A second dialog would fail the test.
    ModalAnswers const answers({[&](wxDialog* shown) {
        EXPECT_EQ(m_view->getActivitySelection()->getFocused(), activity("A1050"));
        press_in(shown, SpellCheckDialog::ID_REPLACE);
        return 1;
    }});
    menu(1100);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(activity("A1050")->getDescription(), "Inspect");
    EXPECT_EQ(m_messages.back(), "Message: Spelling check finished.");
    EXPECT_EQ(editor().m_description->GetValue(), "Inspect");

    // The typed "Inspct" and the replacement are separate steps. One undo therefore gives "Inspct"
    // and not the plan's original "Inspect", which reads the same as the replacement.
    menu(wxID_UNDO);
    EXPECT_EQ(activity("A1050")->getDescription(), "Inspct");
    // The engine is a local of this test, so the shell must drop its address before the test ends.
    m_shell.engine = nullptr;
}

} // namespace
