// The loose-text editor pane of a real view: live edits, one command per selection, font descriptions.

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "commands/loosetextdeletecommand.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "layout/looseimage.h"
#include "controls/fontbutton.h"
#include "view/loosetextedit.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

// The font dialog answered with Cancel.
class CancelFontDialog : public wxModalExpectation {
protected:
    // Answers the font dialog alone. For another dialog wxID_NONE says that it is not the expected
    // one, so wxTEST_DIALOG reports a failure instead of cancelling the wrong dialog.
    int Invoke(wxDialog* dialog) const override
    {
        return dynamic_cast<wxFontDialog*>(dialog) != nullptr ? wxID_CANCEL : wxID_NONE;
    }
    wxString GetDefaultDescription() const override { return "the font dialog"; }
};

class LooseTextEditTest : public ViewFixture {
protected:
    // The network style is set straight in the layout and updateLayout() makes the view follow.
    // Both texts exist before the editor is fetched, so each test starts with two known ids and
    // nothing selected through select().
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 1);
        ASSERT_NE(open(project), nullptr);
        layout().currentView = NETWORK_VIEW;
        m_view->updateLayout();
        m_first = addText("First");
        m_second = addText("Second");
        m_editor = m_view->looseTextEditor();
        ASSERT_NE(m_editor, nullptr);
    }
    LayoutData& layout() const { return *m_view->activeLayout(); }
    // Puts the text straight into the layout, past the command processor, so the history stays
    // empty and the tests can count commands from zero.
    int addText(wxString const& body)
    {
        // The font list owns the font and hands out the same pointer for the same description, so
        // the layout may keep the bare pointer.
        wxFont const* const font = wxTheFontList->FindOrCreateFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                                                   wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
        return layout().addLooseText(LooseText(body,
                                               boost::posix_time::ptime(boost::gregorian::date(2024, 1, 8)),
                                               2, font, LooseObject::TopLeft));
    }
    // An id of -1 selects nothing. Syncing the editor ends the tracking of the text selected
    // before, and that is the moment a pending edit becomes a command.
    void select(int id)
    {
        m_view->setSelectedLooseText(id);
        m_editor->syncFromData();
    }
    // Typing: the body box changes and reports it, as a keystroke does.
    void type(wxString const& text) { m_editor->m_txtText->SetValue(text); }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    LooseTextEdit* m_editor = nullptr;
    int m_first = -1;
    int m_second = -1;
};

TEST_F(LooseTextEditTest, TypingEditsTheTextLiveAndMovingOnMakesOneChangeCommand)
{
    // The two typed values reach the layout at once, yet the history stays at 0 commands until the
    // selection moves on.
    select(m_first);
    EXPECT_EQ(m_editor->m_txtText->GetValue(), "First");
    type("First edited");
    type("First edited twice");
    EXPECT_EQ(layout().getLooseText(m_first).getText(), "First edited twice");
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);

    select(m_second);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Change text");
    // One undo goes from "First edited twice" to "First", not to "First edited": the command keeps
    // the state the text had when it was selected.
    history().Undo();
    EXPECT_EQ(layout().getLooseText(m_first).getText(), "First");
    // Selecting without typing makes no command.
    select(m_first);
    select(m_second);
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
}

TEST_F(LooseTextEditTest, FillingTheBoxesWritesNothingBack)
{
    // A copy, not a reference, so that it can't change along with the stored text.
    LooseText const before = layout().getLooseText(m_first);
    select(m_first);
    select(-1);
    select(m_first);
    EXPECT_TRUE(layout().getLooseText(m_first) == before);
    EXPECT_EQ(m_editor->m_txtText->GetValue(), "First");
    // Nothing selected: both boxes show a single space, and no text takes it.
    select(-1);
    // Filling a box reports a change just as typing does, so the space must not be taken for an
    // edit of either text.
    EXPECT_EQ(m_editor->m_txtText->GetValue(), " ");
    EXPECT_EQ(m_editor->m_txtFont->GetValue(), " ");
    EXPECT_EQ(layout().getLooseText(m_second).getText(), "Second");
}

TEST_F(LooseTextEditTest, AnEmptySelectionEndsTheTrackingSoTheNextEditsGetTheirOwnCommand)
{
    select(m_first);
    type("One");
    // Selecting nothing ends the tracking like selecting another text does: "First" to "One"
    // becomes the first command.
    select(-1);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    select(m_first);
    type("Two");
    select(-1);
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    // Takes back "Two" alone. The result "One" shows that the second tracking began from the text
    // as it then stood, not from "First".
    history().Undo();
    EXPECT_EQ(layout().getLooseText(m_first).getText(), "One");
}

TEST_F(LooseTextEditTest, ADeletedTextEndsItsTrackingEvenWhenANewTextTakesItsId)
{
    select(m_second);
    type("Gone");
    // The delete is submitted while "Gone" is still a live edit without a command, so the editor
    // is left tracking an id whose text no longer exists.
    history().Submit(new LooseTextDeleteCommand(m_second, m_view), true);
    int const reused = addText("Newcomer");
    // The rest of the test needs the freed id to be given out again; with a new id it would prove
    // nothing.
    ASSERT_EQ(reused, m_second);
    std::size_t const commands = history().GetCommands().GetCount();
    select(reused);
    // No change command for the deleted text, and the newcomer is tracked from its own state.
    EXPECT_EQ(history().GetCommands().GetCount(), commands);
    EXPECT_EQ(m_editor->m_txtText->GetValue(), "Newcomer");
    type("Newcomer edited");
    select(-1);
    // Back to "Newcomer". Had the old tracking lived on, the undo would bring back the deleted
    // text's words under this id.
    history().Undo();
    EXPECT_EQ(layout().getLooseText(reused).getText(), "Newcomer");
}

TEST_F(LooseTextEditTest, TheFontIsDescribedInTheTextsColour)
{
    wxFont const* const font = wxTheFontList->FindOrCreateFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC,
                                                               wxFONTWEIGHT_BOLD, false, "DejaVu Sans");
    // getLooseText() is copied, changed and written back whole, since the layout is altered
    // through setLooseText().
    LooseText text = layout().getLooseText(m_first);
    text.setFont(font);
    text.setColour(*wxRED);
    layout().setLooseText(m_first, text);
    select(m_first);
    EXPECT_EQ(m_editor->m_txtFont->GetValue(), "DejaVu Sans - 12 point - Bold - Italic");
    EXPECT_EQ(m_editor->m_btnFont->m_color, *wxRED);
    // Compares pointers: the button must hold the very font from wxTheFontList, not an equal copy.
    EXPECT_EQ(m_editor->m_btnFont->m_font, font);
    wxFont const underlined(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, true,
                            "DejaVu Sans");
    // Face and size are named in each case, while normal weight and style are left out, so only
    // "Underlined" follows here.
    EXPECT_EQ(LooseTextEdit::describeFont(underlined), "DejaVu Sans - 10 point - Underlined");
}

TEST_F(LooseTextEditTest, EnterHidesThePaneAndShiftEnterGoesOn)
{
    m_view->showLooseTextEditor(true);
    wxAuiPaneInfo& pane = m_view->dockManager().GetPane("loosetext");
    ASSERT_TRUE(pane.IsOk());
    EXPECT_TRUE(pane.IsShown());
    wxKeyEvent shiftEnter(wxEVT_KEY_DOWN);
    shiftEnter.m_keyCode = WXK_RETURN;
    shiftEnter.SetShiftDown(true);
    // The handler is called directly, so the test needs neither keyboard focus nor a real key
    // press.
    m_editor->onKeyDown(shiftEnter);
    EXPECT_TRUE(pane.IsShown());
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    m_editor->onKeyDown(enter);
    EXPECT_FALSE(m_view->dockManager().GetPane("loosetext").IsShown());
}

TEST_F(LooseTextEditTest, DeleteRemovesTheSelectedText)
{
    select(m_first);
    wxCommandEvent click(wxEVT_BUTTON, LooseTextEdit::ID_DELETE);
    // Sent through the pane's own event handling, so the binding of ID_DELETE is tested along with
    // the deletion.
    m_editor->ProcessWindowEvent(click);
    EXPECT_FALSE(layout().hasLooseText(m_first));
    history().Undo();
    EXPECT_TRUE(layout().hasLooseText(m_first));
}

TEST_F(LooseTextEditTest, ACancelledFontDialogChangesNothing)
{
    select(m_first);
    LooseText const before = layout().getLooseText(m_first);
    wxCommandEvent click(wxEVT_BUTTON, LooseTextEdit::ID_FONT);
    click.SetEventObject(m_editor->m_btnFont);
    wxTEST_DIALOG(m_editor->ProcessWindowEvent(click), CancelFontDialog());
    EXPECT_TRUE(layout().getLooseText(m_first) == before);
    // Moving on would submit a command if the text differed from its tracked state, so 0 commands
    // shows that the cancelled dialog left no hidden change.
    select(-1);
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
}

} // namespace
