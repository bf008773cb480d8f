// The radio prompt and the paste dialog, built for real and driven through their handlers.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/messagebox.h"
#include "editing/pastedialog.h"
#include "editing/promptradio.h"

namespace {

// What the fake modal loop does with the dialog: select a choice (or none), then press OK or Cancel.
int g_select = 0;
bool g_ok = true;

// Takes the place of the modal loop, so no window waits for a user. An index without a button
// leaves the selection alone, which lets the case with no choices reach OK. It then still returns
// wxID_OK, and it is up to Get to turn that into a cancel.
int press(PromptRadio& dialog)
{
    if (g_select >= 0 && dialog.radio(g_select) != nullptr)
        dialog.radio(g_select)->SetValue(true);
    if (!g_ok)
        return wxID_CANCEL;
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    dialog.OnOkClick(event);
    return wxID_OK;
}

TEST(PromptRadio, GetAnswersTheChosenIndexOrCancelWithNoIndex)
{
    // The runner is one global function pointer, reached by reference. The previous one is kept
    // and put back at the end, so that other tests do not get the fake.
    PromptRadioRunner const previous = promptRadioRunner();
    promptRadioRunner() = &press;
    struct Case {
        std::vector<wxString> choices;
        int select;
        bool ok;
        int result;
        int choice;
    } const cases[] = {
        {{"Keep", "Move"}, 0, true, wxID_OK, 0},      {{"Keep", "Move"}, 1, true, wxID_OK, 1},
        {{"Keep", "Move"}, 1, false, wxID_CANCEL, -1}, {{"Only"}, 0, true, wxID_OK, 0},
        // Nothing to choose: OK cannot answer an index.
        {{}, 0, true, wxID_CANCEL, -1},
    };
    for (Case const& c : cases) {
        // The runner is a plain function pointer and cannot capture the case, so the case reaches
        // it through the globals.
        g_select = c.select;
        g_ok = c.ok;
        wxArrayString choices;
        for (wxString const& text : c.choices)
            choices.Add(text);
        // 42 is neither an index of these cases nor -1, so the check below proves that Get writes
        // the answer on each path, cancelling included.
        int choice = 42;
        // Fewer than two choices trip a debugging check that the shipped program runs without.
        wxAssertHandler_t const handler = wxSetAssertHandler(nullptr);
        int const result = PromptRadio::Get("Move the activities?", "Delete", choice, choices, nullptr);
        // The handler comes back right after the call, so that only this call runs without the
        // debugging checks.
        wxSetAssertHandler(handler);
        EXPECT_EQ(result, c.result) << c.choices.size() << " " << c.select;
        EXPECT_EQ(choice, c.choice) << c.choices.size() << " " << c.select;
    }
    promptRadioRunner() = previous;
}

TEST(PromptRadio, TheMessageReplacesThePlaceholderAndTheFirstChoiceStartsSelected)
{
    wxArrayString choices;
    choices.Add("Keep");
    choices.Add("Move");
    PromptRadio dialog(choices, nullptr, "Two\nlines");
    EXPECT_EQ(dialog.m_message->GetLabel(), "Two\nlines");
    EXPECT_TRUE(dialog.radio(0)->GetValue());
    EXPECT_FALSE(dialog.radio(1)->GetValue());
    EXPECT_EQ(dialog.radio(1)->GetId(), 11001);
    // The first button is selected, but that is no answer yet: the index is taken when the OK
    // handler runs.
    EXPECT_EQ(dialog.chosen(), -1);
}

// Runs a real paste dialog without showing it. Events go straight to its handlers, and message
// boxes are recorded in m_messages instead of opening.
class PasteDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler captures this fixture, so TearDown has to put the previous one back before
        // the fixture is gone.
        m_previous = setMessageBoxHandler([this](wxString const& text, wxString const&, long, wxWindow*) {
            m_messages.push_back(text);
            return static_cast<int>(wxOK);
        });
        m_dialog = new PasteDialog(nullptr);
    }
    void TearDown() override
    {
        m_dialog->Destroy();
        setMessageBoxHandler(m_previous);
    }
    // SetValue changes the button without sending an event, so the event a user's click would
    // cause is sent by hand.
    void choose(wxRadioButton* button)
    {
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        m_dialog->GetEventHandler()->ProcessEvent(event);
    }
    // True when OK let the dialog end.
    bool pressOk()
    {
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(m_dialog->m_ok);
        m_dialog->OnOkClick(event);
        // The handler skips the event when it accepts the input, which passes it on to the default
        // OK handling. A refusal leaves it unskipped, and the dialog would stay open.
        return event.GetSkipped();
    }

    PasteDialog* m_dialog = nullptr;
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

TEST_F(PasteDialogTest, OpensOnAutoNumberWithEverythingCopied)
{
    EXPECT_EQ(m_dialog->getMode(), PasteOptions::AutoNumber);
    EXPECT_TRUE(pressOk());
    PasteOptions const options = m_dialog->options();
    EXPECT_TRUE(options.applyActivityCodes && options.copyRelationships && options.copyCalendars &&
                options.mergeCalendars && options.copyResourceAssignments && options.mergeResources);
    // The default behaviour numbers by itself, so the inputs of the other behaviours start
    // disabled.
    EXPECT_FALSE(m_dialog->m_prefixText->IsEnabled());
    EXPECT_FALSE(m_dialog->m_incrementNumber->IsEnabled());
    EXPECT_FALSE(m_dialog->m_addToNumber->IsEnabled());
}

TEST_F(PasteDialogTest, EachBehaviourEnablesItsOwnInputsAndGivesItsValues)
{
    struct Case {
        // A pointer to member lets the table name a button without the dialog at hand; it is
        // resolved against m_dialog in the loop.
        wxRadioButton* PasteDialog::*button;
        int mode;
        bool prefix, increment, addTo;
    } const cases[] = {
        {&PasteDialog::m_prefix, PasteOptions::PrefixSuffix, true, false, false},
        {&PasteDialog::m_increment, PasteOptions::AutoIncrement, false, true, false},
        {&PasteDialog::m_addTo, PasteOptions::AddTo, false, false, true},
        {&PasteDialog::m_merge, PasteOptions::Merge, false, false, false},
        {&PasteDialog::m_autoNumber, PasteOptions::AutoNumber, false, false, false},
    };
    for (Case const& c : cases) {
        choose(m_dialog->*c.button);
        EXPECT_EQ(m_dialog->getMode(), c.mode);
        EXPECT_EQ(m_dialog->m_prefixChoice->IsEnabled(), c.prefix) << c.mode;
        EXPECT_EQ(m_dialog->m_prefixText->IsEnabled(), c.prefix) << c.mode;
        EXPECT_EQ(m_dialog->m_incrementId->IsEnabled(), c.increment) << c.mode;
        EXPECT_EQ(m_dialog->m_incrementNumber->IsEnabled(), c.increment) << c.mode;
        EXPECT_EQ(m_dialog->m_addToNumber->IsEnabled(), c.addTo) << c.mode;
        // Counts the selected buttons over all five behaviours: they must act as one group, with
        // exactly one on.
        int on = 0;
        for (auto* b : {m_dialog->m_autoNumber, m_dialog->m_prefix, m_dialog->m_increment, m_dialog->m_addTo,
                        m_dialog->m_merge})
            on += b->GetValue() ? 1 : 0;
        EXPECT_EQ(on, 1);
    }
    choose(m_dialog->m_prefix);
    m_dialog->m_prefixText->ChangeValue("NEW-");
    // The second entry of the choice makes getPrefixMode() false.
    m_dialog->m_prefixChoice->SetSelection(1);
    EXPECT_EQ(m_dialog->getPrefixID(), "NEW-");
    EXPECT_FALSE(m_dialog->getPrefixMode());
    EXPECT_TRUE(pressOk());
    // The text stays when another behaviour is chosen, and is not read.
    choose(m_dialog->m_autoNumber);
    EXPECT_EQ(m_dialog->getPrefixID(), "NEW-");
    EXPECT_TRUE(m_dialog->options().text.empty());
    // The spins stay within 1 to 10000.
    m_dialog->m_incrementNumber->SetValue(0);
    EXPECT_EQ(m_dialog->getIncrementNumber(), 1);
    m_dialog->m_addToNumber->SetValue(20000);
    EXPECT_EQ(m_dialog->getAddToNumber(), 10000);
}

TEST_F(PasteDialogTest, OkRefusesAnEmptyPrefixOrAnIdWithoutText)
{
    struct Case {
        wxRadioButton* PasteDialog::*button;
        char const* text;
        bool accepted;
    } const cases[] = {
        {&PasteDialog::m_prefix, "", false},
        {&PasteDialog::m_prefix, "X", true},
        {&PasteDialog::m_increment, "", false},
        {&PasteDialog::m_increment, "A100", true},
    };
    for (Case const& c : cases) {
        m_messages.clear();
        choose(m_dialog->*c.button);
        // Both inputs get the same text, so each case tests the one its behaviour reads. A refusal
        // gives exactly one message, an accepted text none.
        m_dialog->m_prefixText->ChangeValue(c.text);
        m_dialog->m_incrementId->ChangeValue(c.text);
        EXPECT_EQ(pressOk(), c.accepted) << c.text;
        EXPECT_EQ(m_messages.size(), c.accepted ? 0u : 1u) << c.text;
    }
}

// Clearing the copying of assignments disables the merge box but does not clear it, so the getter
// still gives its tick.
TEST_F(PasteDialogTest, MergeResourcesFollowsCopyAssignmentsButKeepsItsTick)
{
    m_dialog->m_resourceAssignments->SetValue(false);
    wxCommandEvent event(wxEVT_CHECKBOX, PasteDialog::ID_RESOURCE_ASSIGNMENTS);
    event.SetEventObject(m_dialog->m_resourceAssignments);
    m_dialog->GetEventHandler()->ProcessEvent(event);
    EXPECT_FALSE(m_dialog->m_mergeResources->IsEnabled());
    EXPECT_TRUE(m_dialog->getMergeResources());
}

} // namespace
