// The spell-check dialog answering the engine, and Tools > Spell Checker walking a view's descriptions.

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "editing/personaldictdialog.h"
#include "editing/spellcheckdialog.h"
#include "editorfixture.h"
#include "fakespelling.h"
#include "modalanswers.h"
#include "model/activitymanager.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class SpellCheckDialogTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // These words cover the plan's descriptions, so a run asks only about the words that a
        // test erases from the list. "teh" is the one misspelling that has suggestions from the
        // start.
        m_engine.known = {"Pour",     "footings", "Frame",   "walls", "Roof",
                          "Handover", "Permit",   "Inspect", "the"};
        m_engine.suggestions["teh"] = {"the", "ten"};
        // The shell is given its engine before the plan is opened, so the view finds it in place
        // from the beginning.
        m_shell.spelling = true;
        m_shell.engine = &m_engine;
        openPlan();
    }
    // Creates the dialog on the heap and registers it with the engine as the one that answers.
    // Tests do not delete it themselves; each one that calls this ends by setting the engine's
    // user interface to nullptr, so that the engine no longer refers to the dialog.
    SpellCheckDialog* makeDialog(bool report = true)
    {
        auto* const dialog = new SpellCheckDialog(m_view->m_frame, &m_engine, m_view, report, 10000,
                                                  "Spell Checker", wxDefaultPosition, wxSize(267, 154),
                                                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        m_engine.SetSpellCheckUserInterface(dialog);
        return dialog;
    }
    // The cast gives null for an ID that is absent or belongs to another kind of control, and
    // callers use the result unchecked, so the ID must be that of a text field.
    static wxTextCtrl* field(wxDialog* dialog, int id)
    {
        return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    }
    static wxListBox* suggestions(wxDialog* dialog)
    {
        return dynamic_cast<wxListBox*>(dialog->FindWindow(SpellCheckDialog::ID_SUGGESTIONS));
    }
    // Imitates a click or a double click, depending on the event type. SetSelection alone sends no
    // event, so the event is built by hand and carries the list and the row as a real one would.
    static void select(wxDialog* dialog, int row, wxEventType type)
    {
        wxListBox* const list = suggestions(dialog);
        list->SetSelection(row);
        wxCommandEvent event(type, SpellCheckDialog::ID_SUGGESTIONS);
        event.SetEventObject(list);
        event.SetInt(row);
        list->GetEventHandler()->ProcessEvent(event);
    }
    // The dialogs of a run open inside this call, so the scripted answers have to be installed
    // before it.
    void run()
    {
        wxCommandEvent event(wxEVT_MENU, 1100);
        m_view->ProcessEvent(event);
    }

    // The shell holds a plain pointer to this engine, which therefore has to live as long as the
    // fixture.
    FakeSpellingEngine m_engine;
};

TEST_F(SpellCheckDialogTest, AQuestionShowsTheWordAndItsSuggestions)
{
    SpellCheckDialog* const dialog = makeDialog(false);
    // Setting the word does three things at once: it shows the word, lists its suggestions and
    // offers the first of them, "the", as the replacement.
    dialog->SetMisspelledWord("teh");
    EXPECT_EQ(field(dialog, SpellCheckDialog::ID_MISSPELLED)->GetValue(), "teh");
    EXPECT_EQ(field(dialog, SpellCheckDialog::ID_REPLACE_WITH)->GetValue(), "the");
    EXPECT_EQ(suggestions(dialog)->GetSelection(), 0);
    EXPECT_TRUE(suggestions(dialog)->IsEnabled());

    // A suggestion chosen by one click becomes the replacement; the question stays open.
    select(dialog, 1, wxEVT_LISTBOX);
    EXPECT_EQ(field(dialog, SpellCheckDialog::ID_REPLACE_WITH)->GetValue(), "ten");
    // The initial action means that the engine has no answer yet, so picking a suggestion has not
    // ended the question.
    EXPECT_EQ(dialog->GetLastAction(), wxSpellCheckUserInterface::ACTION_INITIAL);

    // Check Word lists the suggestions of the typed text and keeps it.
    m_engine.suggestions["thw"] = {"thaw", "the"};
    // ChangeValue sends no text event, so the new list below can only be the work of the Check
    // Word button.
    field(dialog, SpellCheckDialog::ID_REPLACE_WITH)->ChangeValue("thw");
    press_in(dialog, SpellCheckDialog::ID_CHECK_WORD);
    EXPECT_EQ(suggestions(dialog)->GetCount(), 2u);
    EXPECT_EQ(suggestions(dialog)->GetString(0), "thaw");
    EXPECT_EQ(field(dialog, SpellCheckDialog::ID_REPLACE_WITH)->GetValue(), "thw");

    // A word without suggestions: an empty, disabled list, and the replacement as it was.
    dialog->SetMisspelledWord("qzx");
    EXPECT_EQ(suggestions(dialog)->GetCount(), 0u);
    EXPECT_FALSE(suggestions(dialog)->IsEnabled());
    EXPECT_EQ(field(dialog, SpellCheckDialog::ID_MISSPELLED)->GetValue(), "qzx");
    m_engine.SetSpellCheckUserInterface(nullptr);
}

TEST_F(SpellCheckDialogTest, EachButtonAnswersTheEngine)
{
    // The action is the number the dialog reports to the engine. Add Word is expected to leave it
    // at 0, because its effect is on the personal dictionary and not on the text.
    struct Case {
        int button;
        int action;
        wxString replacement;
    };
    for (Case const& c :
         {Case{SpellCheckDialog::ID_REPLACE, 1, "typed"}, Case{SpellCheckDialog::ID_IGNORE, 2, ""},
          Case{SpellCheckDialog::ID_REPLACE_ALL, 3, "typed"}, Case{SpellCheckDialog::ID_IGNORE_ALL, 4, ""},
          Case{wxID_CLOSE, 5, ""}, Case{SpellCheckDialog::ID_ADD_WORD, 0, ""}}) {
        // Every case gets a new dialog, so an action left by the previous button cannot pass for
        // the answer of this one.
        SpellCheckDialog* const dialog = makeDialog(false);
        // spellCheckCancelled returns a reference, so the flag can be reset here. Only the Close
        // case may set it again.
        m_view->spellCheckCancelled() = false;
        dialog->SetMisspelledWord("teh");
        field(dialog, SpellCheckDialog::ID_REPLACE_WITH)->ChangeValue("typed");
        press_in(dialog, c.button);
        EXPECT_EQ(dialog->GetLastAction(), c.action) << c.button;
        // The replacement counts only for the two replacing actions; for the other buttons the
        // table's empty text is not compared.
        if (c.action == 1 || c.action == 3) {
            EXPECT_EQ(dialog->GetReplacementText(), c.replacement);
        }
        EXPECT_EQ(m_view->spellCheckCancelled(), c.action == 5) << c.button;
        m_engine.SetSpellCheckUserInterface(nullptr);
    }
    // Six buttons were pressed on the same word, and only Add Word put it into the personal
    // dictionary.
    EXPECT_EQ(m_engine.personal, std::vector<wxString>{"teh"});
    // A double click replaces at once.
    SpellCheckDialog* const dialog = makeDialog(false);
    dialog->SetMisspelledWord("teh");
    // Row 1 is "ten", while the field was filled with the first suggestion, "the". Getting "ten"
    // back shows that the double click takes the clicked row and needs no button.
    select(dialog, 1, wxEVT_LISTBOX_DCLICK);
    EXPECT_EQ(dialog->GetLastAction(), 1);
    EXPECT_EQ(dialog->GetReplacementText(), "ten");
    m_engine.SetSpellCheckUserInterface(nullptr);
}

TEST_F(SpellCheckDialogTest, AWordTheDictionaryRefusesIsNamedAndIgnored)
{
    // Makes the fake dictionary turn the word down, which leads to one message that names it. The
    // action stays at 0, as it does after a successful add.
    m_engine.refuse = {"teh"};
    SpellCheckDialog* const dialog = makeDialog(false);
    dialog->SetMisspelledWord("teh");
    press_in(dialog, SpellCheckDialog::ID_ADD_WORD);
    EXPECT_EQ(dialog->GetLastAction(), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Message: There was an error adding \"teh\" to the custom dictionary.");
    m_engine.SetSpellCheckUserInterface(nullptr);
}

TEST_F(SpellCheckDialogTest, EditOpensThePersonalDictionary)
{
    m_engine.personal = {"Quorval"};
    SpellCheckDialog* const dialog = makeDialog(false);
    unsigned listed = 0;
    ModalAnswers const answers({[&](wxDialog* shown) {
        auto* const dictionary = dynamic_cast<PersonalDictDialog*>(shown);
        EXPECT_NE(dictionary, nullptr);
        EXPECT_EQ(shown->GetTitle(), "Personal Dictionary");
        // The words are counted while the dictionary dialog is open, because its list cannot be
        // relied on once the dialog is closed.
        listed = dynamic_cast<wxListBox*>(shown->FindWindow(PersonalDictDialog::ID_WORD_LIST))->GetCount();
        return static_cast<int>(wxID_CLOSE);
    }});
    press_in(dialog, SpellCheckDialog::ID_EDIT);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(listed, 1u);
    m_engine.SetSpellCheckUserInterface(nullptr);
}

TEST_F(SpellCheckDialogTest, TheSpellCheckerCorrectsDescriptionsOneCommandEach)
{
    // Each erased word occurs in one description, "footings" in A1000 and "Frame" in A1010, so the
    // run asks exactly two questions.
    m_engine.known.erase("footings");
    m_engine.known.erase("Frame");
    std::vector<wxString> selected;
    // Builds one scripted answer. The button and the replacement are captured by value because the
    // returned function is called after this one has ended. An empty replacement leaves the field
    // as the dialog filled it.
    auto const answer = [&](int button, wxString const& replacement) {
        return [&, button, replacement](wxDialog* shown) {
            // Recorded while the question is open, which shows that the run moves the focus to the
            // activity whose text it is asking about.
            selected.push_back(m_view->getActivitySelection()->getFocused()->getId());
            if (!replacement.empty())
                field(shown, SpellCheckDialog::ID_REPLACE_WITH)->ChangeValue(replacement);
            press_in(shown, button);
            return 1;
        };
    };
    {
        ModalAnswers const answers(
            {answer(SpellCheckDialog::ID_REPLACE, "footing"), answer(SpellCheckDialog::ID_IGNORE, "")});
        run();
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(selected, (std::vector<wxString>{"A1000", "A1010"}));
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footing");
    EXPECT_EQ(activity("A1010")->getDescription(), "Frame walls");
    // Only the corrected description is recorded.
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_EQ(m_messages, std::vector<wxString>{"Message: Spelling check finished."});
    // The run leaves no dialog registered with the engine, so a later check cannot reach one that
    // is gone.
    EXPECT_EQ(m_engine.GetSpellCheckUserInterface(), nullptr);
    history().Undo();
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour footings");
}

TEST_F(SpellCheckDialogTest, ClosingStopsTheRunWithoutTheLastText)
{
    // One unknown word in each of three activities: the first two are replaced by X and the third
    // question is answered with Close.
    for (char const* word : {"footings", "walls", "Roof"})
        m_engine.known.erase(word);
    auto const replace = [&](wxDialog* shown) {
        field(shown, SpellCheckDialog::ID_REPLACE_WITH)->ChangeValue("X");
        press_in(shown, SpellCheckDialog::ID_REPLACE);
        return 1;
    };
    ModalAnswers const answers({replace, replace, [&](wxDialog* shown) {
                                    press_in(shown, wxID_CLOSE);
                                    return 1;
                                }});
    run();
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour X");
    EXPECT_EQ(activity("A1010")->getDescription(), "Frame X");
    // Close drops the text being checked but keeps the corrections already made to A1000 and
    // A1010. A stopped run also shows no message that the check has finished.
    EXPECT_EQ(activity("A1020")->getDescription(), "Roof");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(m_engine.GetSpellCheckUserInterface(), nullptr);
}

TEST_F(SpellCheckDialogTest, WithoutAnEngineTheSpellCheckerSaysSo)
{
    // The engine pointer stays set; the flag alone is enough for the spell checker to report the
    // problem and ask nothing.
    m_shell.spelling = false;
    run();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "Spell Checker: There was a problem initializing the spell check engine\nMake sure "
              "the dictionaries are installed");
}

} // namespace
