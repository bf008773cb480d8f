/*
 * Drives the personal dictionary dialog through its own controls and checks that the list on
 * screen and the engine's words stay in step. The fixture swaps the message box handler for a
 * recorder, so a test sets the answer beforehand and reads the boxes afterwards as "caption:
 * text". Each test opens the dialog over the fake engine, or over none, and then sends button
 * events to it.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "document/messagebox.h"
#include "editing/personaldictdialog.h"
#include "fakespelling.h"

namespace {

class PersonalDictDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous =
            setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
                m_messages.push_back(caption + ": " + text);
                return m_answer;
            });
        m_engine.personal = {"Quorval", "rebar"};
    }
    void TearDown() override
    {
        // A test that never called open() has no dialog to destroy. The old handler goes back
        // last, because the recorder holds this fixture's pointer and must not outlive it.
        if (m_dialog != nullptr)
            m_dialog->Destroy();
        setMessageBoxHandler(m_previous);
    }
    PersonalDictDialog* open(wxSpellCheckEngineInterface* engine)
    {
        m_dialog = new PersonalDictDialog(nullptr, engine, 10013, "Personal Dictionary", wxDefaultPosition,
                                          wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        return m_dialog;
    }
    void press(int id)
    {
        // The event goes straight to the button's handler, so no modal loop is needed; as a
        // command event it also travels up to the dialog.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(m_dialog->FindWindow(id));
        m_dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    wxListBox* list() const
    {
        return dynamic_cast<wxListBox*>(m_dialog->FindWindow(PersonalDictDialog::ID_WORD_LIST));
    }
    std::vector<wxString> shown() const
    {
        std::vector<wxString> words;
        for (unsigned i = 0; i < list()->GetCount(); ++i)
            words.push_back(list()->GetString(i));
        return words;
    }
    void type(wxString const& word)
    {
        // ChangeValue, unlike SetValue, sends no text event.
        dynamic_cast<wxTextCtrl*>(m_dialog->FindWindow(PersonalDictDialog::ID_NEW_WORD))->ChangeValue(word);
    }

    FakeSpellingEngine m_engine;
    PersonalDictDialog* m_dialog = nullptr;
    std::vector<wxString> m_messages;
    // Returned for questions and error boxes alike.
    int m_answer = wxYES;
    MessageBoxHandler m_previous;
};

TEST_F(PersonalDictDialogTest, AddWordKeepsLeadingBlanksAndRefusesWhatCannotBeAWord)
{
    struct Case {
        wxString typed;
        std::vector<wxString> after;
        // A running total: m_messages is not emptied between cases.
        std::size_t messages;
    };
    open(&m_engine);
    EXPECT_EQ(shown(), (std::vector<wxString>{"Quorval", "rebar"}));
    // The cases share one dialog, so each expected list builds on the one before. Blanks alone are
    // dropped without a message, "  shoring \t" loses only its trailing blanks, and the line break
    // and the bell character add one message each.
    for (Case const& c : std::vector<Case>{{"formwork", {"Quorval", "rebar", "formwork"}, 0},
                                           {"   ", {"Quorval", "rebar", "formwork"}, 0},
                                           {"  shoring \t", {"Quorval", "rebar", "formwork", "  shoring"}, 0},
                                           {"two\nlines", {"Quorval", "rebar", "formwork", "  shoring"}, 1},
                                           {"bell\a", {"Quorval", "rebar", "formwork", "  shoring"}, 2}}) {
        type(c.typed);
        press(PersonalDictDialog::ID_ADD_WORD);
        EXPECT_EQ(m_engine.personal, c.after) << c.typed;
        EXPECT_EQ(shown(), c.after) << c.typed;
        EXPECT_EQ(m_messages.size(), c.messages) << c.typed;
    }
    // The engine now fails for this word, so the third message appears and the list stays at four.
    m_engine.refuse = {"grout"};
    type("grout");
    press(PersonalDictDialog::ID_ADD_WORD);
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages.back(), "Message: There was an error adding \"grout\" to the custom dictionary.");
    EXPECT_EQ(shown().size(), 4u);
}

TEST_F(PersonalDictDialogTest, RemoveTakesTheSelectedWordOnly)
{
    open(&m_engine);
    // Nothing is selected yet, so nothing goes and no box appears; the single message counted at
    // the end belongs to the refused removal.
    press(PersonalDictDialog::ID_REMOVE);
    EXPECT_EQ(m_engine.personal.size(), 2u);
    list()->SetSelection(1);
    press(PersonalDictDialog::ID_REMOVE);
    EXPECT_EQ(m_engine.personal, (std::vector<wxString>{"Quorval"}));
    EXPECT_EQ(shown(), (std::vector<wxString>{"Quorval"}));
    m_engine.refuse = {"Quorval"};
    list()->SetSelection(0);
    press(PersonalDictDialog::ID_REMOVE);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Message: There was an error removing \"Quorval\" from the custom dictionary.");
}

TEST_F(PersonalDictDialogTest, ClearAsksFirstAndNamesEachWordTheEngineKeeps)
{
    m_engine.personal = {"Quorval", "rebar", "formwork"};
    open(&m_engine);
    // Answering No costs one question and leaves the three words in place.
    m_answer = wxNO;
    press(PersonalDictDialog::ID_CLEAR);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Personal Dictionary: Remove all 3 words from the personal dictionary?");
    EXPECT_EQ(m_engine.personal.size(), 3u);

    m_answer = wxYES;
    m_engine.refuse = {"rebar"};
    press(PersonalDictDialog::ID_CLEAR);
    // Two questions, one for each press of Clear, and one failure; the words the engine did let go
    // are gone although "rebar" stayed.
    ASSERT_EQ(m_messages.size(), 3u);
    EXPECT_EQ(m_messages[2], "Message: There was an error removing \"rebar\" from the custom dictionary.");
    EXPECT_EQ(shown(), (std::vector<wxString>{"rebar"}));

    m_engine.refuse.clear();
    press(PersonalDictDialog::ID_CLEAR);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(m_engine.personal.empty());
}

TEST_F(PersonalDictDialogTest, WithoutAnEngineOnlyCloseWorks)
{
    open(nullptr);
    type("formwork");
    // Even Clear asks nothing here, as the empty message list shows below.
    for (int id :
         {PersonalDictDialog::ID_ADD_WORD, PersonalDictDialog::ID_REMOVE, PersonalDictDialog::ID_CLEAR})
        press(id);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(m_dialog->updateWordList());
    press(wxID_CLOSE);
    EXPECT_EQ(m_dialog->GetReturnCode(), wxID_CLOSE);
}

} // namespace
