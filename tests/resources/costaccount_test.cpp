// The cost-account editor and picker, driven through their handlers inside a real project view with the real
// resource dialogs installed.

#include <memory>
#include <vector>

#include <boost/uuid/nil_generator.hpp>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>
#include <wx/treelist.h>

#include "document/projectdocument.h"
#include "editing/promptradio.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/storepoint.h"
#include "resources/costaccountassigndialog.h"
#include "resources/costaccountdialog.h"
#include "tests/resources/resourcefixture.h"

namespace {

// The id passed to menu() to open the editor from the real menu. It has to match the id of that
// menu item.
constexpr int costAccountsItem = 1143;

// The delete question answered by the test: the index chosen, or -1 to cancel; how often it was asked.
int g_choice = 0;
int g_asked = 0;

// A text prompt answered with OK after typing the text.
Drive<wxTextEntryDialog> typing(wxString const& text)
{
    // The text is captured by value because the driver runs later, when the dialog opens, and the
    // reference passed to this function may no longer be valid by then.
    return Drive<wxTextEntryDialog>([text](wxTextEntryDialog* entry) {
        entry->SetValue(text);
        return wxID_OK;
    });
}

// Takes the place of the function that shows the delete question, so no window waits for input. A
// negative g_choice returns wxID_CANCEL and leaves the dialog untouched. Otherwise the value is
// the index of the radio to pick and must be one the dialog has.
int answerPrompt(PromptRadio& dialog)
{
    // Counted before the cancel check, so that a question that was asked and then cancelled still
    // counts as asked.
    ++g_asked;
    if (g_choice < 0)
        return wxID_CANCEL;
    dialog.radio(g_choice)->SetValue(true);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    // The dialog's own OK handler runs after the radio is set, so it meets the dialog in the state
    // a user would leave it in.
    dialog.OnOkClick(event);
    return wxID_OK;
}

// Total Project
//   Civil          A1000 ($1,000 budget, $300 to date)
//     Earthworks   A1010 ($200)
//   Mech
//     Pumps
// A1020 ($5) stays on the root.
class CostAccountTest : public ResourceDialogTest {
protected:
    // Builds the tree drawn above in the live project, charges three activities to it and then
    // wipes the traces of doing so, so that each test starts from an unmodified document.
    void SetUp() override
    {
        ResourceDialogTest::SetUp();
        std::shared_ptr<ActivityManager> const live = storepoint().activityManager();
        m_root = std::make_shared<CostAccount>("Total Project", live);
        auto civil = std::make_shared<CostAccount>("Civil", live);
        auto earthworks = std::make_shared<CostAccount>("Earthworks", live);
        auto mech = std::make_shared<CostAccount>("Mech", live);
        // The order of the children matters: tests reach accounts by position, with Civil at
        // children()[0], Mech at children()[1] and Earthworks as the first child of Civil.
        mech->children().push_back(std::make_shared<CostAccount>("Pumps", live));
        civil->children().push_back(earthworks);
        m_root->children() = {civil, mech};
        live->setRootCostAccount(m_root);
        // Amounts are in thousandths, so 1000000 is $1,000.00 and 5000 is $5.00.
        charge("A1000", civil, 1000000, 300000);
        charge("A1010", earthworks, 200000, 0);
        charge("A1020", m_root, 5000, 0);
        // The runner is shared by the whole program, so the former one is kept for TearDown to put
        // back.
        m_previousPrompt = promptRadioRunner();
        promptRadioRunner() = &answerPrompt;
        g_choice = 0;
        g_asked = 0;
        // Building the fixture changed the project. Clearing the modified flag and the command
        // history lets the tests read modified() and commandCount() as effects of the dialogs
        // alone.
        m_document->Modify(false);
        m_document->GetCommandProcessor()->ClearCommands();
    }

    void TearDown() override
    {
        // Restored before the base class takes the project down, so that later tests do not get
        // their questions answered by this fixture.
        promptRadioRunner() = m_previousPrompt;
        ResourceDialogTest::TearDown();
    }

    // Edits a copy and hands it to the manager instead of changing the live activity in place. The
    // ASSERT leaves only this helper when it fails, so the test itself would carry on with the
    // failure recorded.
    void charge(wxString const& id, std::shared_ptr<CostAccount> const& account, std::int64_t budget,
                std::int64_t billed)
    {
        Activity copy = **manager().getActivityPtr(id);
        copy.setCost(currency_t(budget));
        copy.setBilled(currency_t(billed), true);
        copy.assignCostAccount(account);
        ASSERT_TRUE(manager().setActivity(copy, "-1"));
    }

    // Walks the rows depth first and returns the first match, or an invalid item if there is none.
    // Names need not be unique, so with two accounts of the same name the lower one cannot be
    // reached this way.
    static wxTreeListItem find(wxTreeListCtrl* tree, wxString const& name)
    {
        for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row)) {
            if (tree->GetItemText(row, 0) == name)
                return row;
        }
        return wxTreeListItem();
    }

    // Selects the row and then passes the selection event to the tree's handlers, so that the
    // dialog updates its buttons as it would for a click. Buttons and actions checked afterwards
    // depend on that event.
    static void select(wxTreeListCtrl* tree, wxString const& name)
    {
        wxTreeListItem const row = find(tree, name);
        ASSERT_TRUE(row.IsOk()) << name;
        tree->Select(row);
        wxTreeListEvent event;
        event.SetEventType(wxEVT_TREELIST_SELECTION_CHANGED);
        event.SetId(tree->GetId());
        event.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(event);
    }

    // Name, budget and cost to date of every row, depth first.
    static std::vector<std::vector<wxString>> rows(wxTreeListCtrl* tree)
    {
        std::vector<std::vector<wxString>> out;
        for (wxTreeListItem row = tree->GetFirstItem(); row.IsOk(); row = tree->GetNextItem(row))
            out.push_back({tree->GetItemText(row, 0), tree->GetItemText(row, 1), tree->GetItemText(row, 2)});
        return out;
    }

    // Flattens a tree of accounts into indented names. Each level adds two spaces to everything
    // its children return, so Earthworks, two levels below the root, comes out with four.
    static std::vector<wxString> names(CostAccount const& account)
    {
        std::vector<wxString> out{account.getName()};
        for (auto const& child : account.children()) {
            for (wxString const& name : names(*child))
                out.push_back("  " + name);
        }
        return out;
    }

    // Reads the account from the dialog's working copies, not from the project. A nil uuid means
    // the activity is not among them. Its counterpart liveAccountOf() reads the project, and
    // comparing the two shows whether a change has been submitted.
    static boost::uuids::uuid workingAccountOf(CostAccountDialog const& dialog, wxString const& id)
    {
        for (Activity const* activity : dialog.workingActivities()) {
            if (activity->getId() == id)
                return activity->getCostAccount();
        }
        return boost::uuids::nil_uuid();
    }

    boost::uuids::uuid liveAccountOf(wxString const& id) const
    {
        return (*manager().getActivityPtr(id))->getCostAccount();
    }

    // Searches the tree that is live at the time of the call, which after OK is no longer m_root.
    // Returns null if no account below matches, so callers must be sure that the name exists.
    std::shared_ptr<CostAccount> account(wxString const& name) const
    {
        for (auto const& child : manager().getRootCostAccount()->deepChildren()) {
            if (child->getName() == name)
                return child;
        }
        return nullptr;
    }

    // Adds an account under the selected row, typing this name.
    static void addChild(CostAccountDialog& dialog, wxString const& name)
    {
        // Calls the handler directly and answers the name prompt it opens. A row must have been
        // selected beforehand, since the new account goes under it.
        wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_ADD_CHILD);
        wxTEST_DIALOG(dialog.OnAddChildClick(event), typing(name));
    }

    // Runs Info > Cost Accounts with the dialog driven by the function; the hint it sent.
    ProjectViewUpdateHints runEditor(std::function<int(CostAccountDialog*)> const& drive)
    {
        // Opens the editor through the menu, so the view's own code shows the dialog and deals
        // with its result. The driver has to call OnOkClick itself, because returning wxID_OK only
        // sets the modal result.
        ProjectViewUpdateHints hints;
        wxTEST_DIALOG(hints = hintOf([this] { menu(costAccountsItem); }), Drive<CostAccountDialog>(drive));
        return hints;
    }

    // The root as built by SetUp. Comparing pointers with the manager's current root tells whether
    // the tree has been replaced, which names or uuids could not show.
    std::shared_ptr<CostAccount> m_root;
    PromptRadioRunner m_previousPrompt = nullptr;
};

using Rows = std::vector<std::vector<wxString>>;

TEST_F(CostAccountTest, ShowsTheTreeWithTotalsAndEnablesButtonsBySelection)
{
    CostAccountDialog dialog(m_view, m_view->GetFrame());
    // Totals include everything below an account: Civil is 1,000 + 200 = 1,200, and the root adds
    // its own 5 to make 1,205. The cost to date of 300 comes from A1000 alone and shows on Civil
    // and the root.
    EXPECT_EQ(rows(dialog.tree()), (Rows{{"Total Project", "$1,205.00", "$300.00"},
                                         {"Civil", "$1,200.00", "$300.00"},
                                         {"Earthworks", "$200.00", "$0.00"},
                                         {"Mech", "$0.00", "$0.00"},
                                         {"Pumps", "$0.00", "$0.00"}}));
    // The working tree is a copy with the same uuids.
    EXPECT_NE(dialog.workingRoot(), m_root);
    // Equal uuids let activities in the working set refer to accounts in the working tree just as
    // they do in the live one.
    EXPECT_EQ(dialog.workingRoot()->getUuid(), m_root->getUuid());
    EXPECT_EQ(dialog.workingActivities().size(), 3u);

    // With no row selected the whole button panel is off. Selecting a row enables the panel, after
    // which single buttons are ruled out: the root can take children and be renamed, but it cannot
    // have siblings or be deleted.
    EXPECT_FALSE(dialog.buttonPanel()->IsEnabled());
    select(dialog.tree(), "Total Project");
    EXPECT_TRUE(dialog.buttonPanel()->IsEnabled());
    EXPECT_TRUE(dialog.addChildButton()->IsEnabled());
    EXPECT_TRUE(dialog.editButton()->IsEnabled());
    EXPECT_FALSE(dialog.addSiblingButton()->IsEnabled());
    EXPECT_FALSE(dialog.deleteButton()->IsEnabled());
    select(dialog.tree(), "Pumps");
    for (wxButton* button : {dialog.addChildButton(), dialog.addSiblingButton(), dialog.editButton(),
                             dialog.deleteButton()})
        EXPECT_TRUE(button->IsEnabled()) << button->GetLabel();
}

TEST_F(CostAccountTest, AddingAChildCanTakeOverTheParentsOwnActivities)
{
    struct Case {
        int answer;
        wxString figure;
        bool moved;
    };
    // Each answer gets a dialog of its own, so the second case starts again from the untouched
    // project and not from the first case's working copy.
    for (Case const& c : {Case{wxYES, "$200.00", true}, Case{wxNO, "$0.00", false}}) {
        m_answer = c.answer;
        m_messages.clear();
        CostAccountDialog dialog(m_view, m_view->GetFrame());
        select(dialog.tree(), "Earthworks");
        addChild(dialog, "Trenches");
        // The question comes up because A1010 sits directly on Earthworks. The messages are
        // cleared for each case so that exactly one is expected here.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].caption, "New Cost Account");
        EXPECT_EQ(m_messages[0].text, "There are activities assigned to the parent of your new account.\nWould "
                                      "you like to assign them to this new account instead?");
        // Rows are listed depth first: Total Project 0, Civil 1, Earthworks 2, Trenches 3. With
        // Yes, the new account takes the $200.00 of A1010, and with No it starts at zero.
        EXPECT_EQ(rows(dialog.tree())[3], (std::vector<wxString>{"Trenches", c.figure, "$0.00"})) << c.answer;
        // The parent's total already held the activity either way.
        EXPECT_EQ(rows(dialog.tree())[2], (std::vector<wxString>{"Earthworks", "$200.00", "$0.00"}));
        EXPECT_EQ(dialog.tree()->GetItemText(dialog.tree()->GetSelection()), "Trenches");
        // The path runs from the root through Civil and Earthworks to the new account. Using at(0)
        // makes a missing child throw instead of reading past the end.
        auto const trenches = dialog.workingRoot()->children()[0]->children()[0]->children().at(0);
        EXPECT_EQ(workingAccountOf(dialog, "A1010") == trenches->getUuid(), c.moved);
    }
    // Nothing was touched until OK.
    EXPECT_EQ(names(*m_root).size(), 5u);
    EXPECT_FALSE(modified());
}

TEST_F(CostAccountTest, AddRefusalsAndSiblings)
{
    CostAccountDialog dialog(m_view, m_view->GetFrame());
    // An account without own activities asks nothing; an empty name adds nothing.
    select(dialog.tree(), "Pumps");
    addChild(dialog, "");
    EXPECT_EQ(rows(dialog.tree()).size(), 5u);
    wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_ADD_SIBLING);
    select(dialog.tree(), "Total Project");
    // No prompt is answered around this call: the root is refused before any name is asked for.
    // The single message also proves that adding under Pumps raised no question.
    dialog.OnAddSiblingClick(event);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Sibling accounts can not be added to the root cost account.");
    EXPECT_EQ(m_messages[0].caption, "New Cost Account");

    select(dialog.tree(), "Civil");
    wxTEST_DIALOG(dialog.OnAddSiblingClick(event), typing("Civil"));
    // A sibling of a top-level account is the root's new last child; names need not be unique.
    EXPECT_EQ(names(*dialog.workingRoot()),
              (std::vector<wxString>{"Total Project", "  Civil", "    Earthworks", "  Mech", "    Pumps", "  Civil"}));
    // The root holds an activity of its own, so the user is asked whether it moves (and keeps it).
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1].caption, "New Cost Account");
    // The working copy of the root has the live root's uuid, so the comparison with m_root holds
    // although the two are different objects.
    EXPECT_EQ(workingAccountOf(dialog, "A1020"), m_root->getUuid());
}

TEST_F(CostAccountTest, EditRenamesTheRowAndTheWorkingAccount)
{
    CostAccountDialog dialog(m_view, m_view->GetFrame());
    select(dialog.tree(), "Mech");
    wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_EDIT);
    // The rename must reach both the working account and the visible row, which is why each is
    // checked. Mech is row 3, after Total Project, Civil and Earthworks.
    wxTEST_DIALOG(dialog.OnEditClick(event), typing("Mechanical"));
    EXPECT_EQ(dialog.workingRoot()->children()[1]->getName(), "Mechanical");
    EXPECT_EQ(rows(dialog.tree())[3][0], "Mechanical");
    // Cancel keeps the name; the empty name is accepted.
    wxTEST_DIALOG(dialog.OnEditClick(event),
                  Drive<wxTextEntryDialog>([](wxTextEntryDialog* entry) {
                      entry->SetValue("Ignored");
                      return wxID_CANCEL;
                  }));
    EXPECT_EQ(dialog.workingRoot()->children()[1]->getName(), "Mechanical");
    wxTEST_DIALOG(dialog.OnEditClick(event), typing(""));
    EXPECT_EQ(dialog.workingRoot()->children()[1]->getName(), "");
    // None of the renames reach the project, because the dialog was never confirmed.
    EXPECT_EQ(m_root->children()[1]->getName(), "Mech");
}

TEST_F(CostAccountTest, DeleteMovesActivitiesAndSelectsTheNextRow)
{
    // One deletion: the account to select, the radio to pick (0 moves activities to the root, 1 to
    // the parent, -1 cancels), how many questions are expected, and then the selection and rows
    // left behind.
    struct Case {
        wxString account;
        int choice;
        int asked;
        wxString selected;
        Rows rows;
        wxString civilAfter; // the account A1000 ends up on
    };
    // The root's total never changes, since the activities stay somewhere below it. Civil's total
    // shows where they went: with Earthworks moved to the root it falls to 1,200 - 200 = 1,000,
    // and with the same activity moved to Civil it stays at 1,200.
    Case const cases[] = {
        // No activities anywhere below: the branch goes without a question; the last child's parent is
        // selected.
        {"Mech", 0, 0, "Total Project",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Civil", "$1,200.00", "$300.00"},
          {"Earthworks", "$200.00", "$0.00"}}, "Civil"},
        // Activities on the account and below it go to the root; the next sibling is selected.
        {"Civil", 0, 1, "Mech",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Mech", "$0.00", "$0.00"}, {"Pumps", "$0.00", "$0.00"}},
         "Total Project"},
        // The parent when that is the root is the root.
        {"Civil", 1, 1, "Mech",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Mech", "$0.00", "$0.00"}, {"Pumps", "$0.00", "$0.00"}},
         "Total Project"},
        // A last child moved to the root: the parent, whose total no longer holds it, is selected and redrawn.
        {"Earthworks", 0, 1, "Civil",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Civil", "$1,000.00", "$300.00"},
          {"Mech", "$0.00", "$0.00"}, {"Pumps", "$0.00", "$0.00"}}, "Civil"},
        {"Earthworks", 1, 1, "Civil",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Civil", "$1,200.00", "$300.00"},
          {"Mech", "$0.00", "$0.00"}, {"Pumps", "$0.00", "$0.00"}}, "Civil"},
        // Cancelling the question deletes nothing.
        {"Earthworks", -1, 1, "Earthworks",
         {{"Total Project", "$1,205.00", "$300.00"}, {"Civil", "$1,200.00", "$300.00"},
          {"Earthworks", "$200.00", "$0.00"}, {"Mech", "$0.00", "$0.00"}, {"Pumps", "$0.00", "$0.00"}}, "Civil"},
    };
    for (Case const& c : cases) {
        g_choice = c.choice;
        g_asked = 0;
        // A fresh dialog for each case copies the live project again, so the deletions do not
        // build on one another.
        CostAccountDialog dialog(m_view, m_view->GetFrame());
        select(dialog.tree(), c.account);
        wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_DELETE);
        dialog.OnDeleteClick(event);
        EXPECT_EQ(g_asked, c.asked) << c.account << " " << c.choice;
        EXPECT_EQ(rows(dialog.tree()), c.rows) << c.account << " " << c.choice;
        EXPECT_EQ(dialog.tree()->GetItemText(dialog.tree()->GetSelection()), c.selected) << c.account;
        // Looked up in the working tree to make sure that A1000 does not point at an account that
        // has just been deleted. An unmatched uuid would give no target.
        auto const target = dialog.workingRoot()->findAccount(workingAccountOf(dialog, "A1000"));
        ASSERT_TRUE(target) << c.account;
        EXPECT_EQ(target->getName(), c.civilAfter) << c.account << " " << c.choice;
        EXPECT_EQ(dialog.rowOf(dialog.workingRoot()).IsOk(), true);
    }
    // The delete question goes through the radio prompt and not a message box, so none of the
    // cases may have left a message.
    EXPECT_TRUE(m_messages.empty());

    CostAccountDialog dialog(m_view, m_view->GetFrame());
    select(dialog.tree(), "Total Project");
    wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_DELETE);
    // The root is refused with a message, and the tree keeps its five rows.
    dialog.OnDeleteClick(event);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "The root cost account can not be deleted.");
    EXPECT_EQ(m_messages[0].caption, "Delete Cost Account");
    EXPECT_EQ(rows(dialog.tree()).size(), 5u);
}

TEST_F(CostAccountTest, OkSubmitsOneUndoableChangeAndCancelLeavesTheProject)
{
    // Cancel after changes: the project is as it was.
    {
        // The inner scope destroys the dialog without OK, and its working copy goes with it.
        // Deleting Civil moved both of its activities inside that copy only.
        CostAccountDialog dialog(m_view, m_view->GetFrame());
        select(dialog.tree(), "Civil");
        wxCommandEvent event(wxEVT_BUTTON, CostAccountDialog::ID_DELETE);
        dialog.OnDeleteClick(event);
    }
    EXPECT_EQ(manager().getRootCostAccount(), m_root);
    EXPECT_EQ(names(*m_root).size(), 5u);
    EXPECT_EQ(liveAccountOf("A1000"), m_root->children()[0]->getUuid());
    EXPECT_TRUE(m_root->children()[0]->contains(*manager().getActivityPtr("A1000")));
    EXPECT_FALSE(modified());
    EXPECT_EQ(commandCount(), 0u);

    // The uuid is noted before the change because OK replaces the tree. Accounts keep their uuids
    // across the replacement, so it still identifies Civil afterwards.
    boost::uuids::uuid const civil = m_root->children()[0]->getUuid();
    ProjectViewUpdateHints const hints = runEditor([](CostAccountDialog* dialog) {
        select(dialog->tree(), "Earthworks");
        wxCommandEvent remove(wxEVT_BUTTON, CostAccountDialog::ID_DELETE);
        // 1 picks the parent, so A1010 goes from Earthworks to Civil.
        g_choice = 1;
        dialog->OnDeleteClick(remove);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOkClick(ok);
        return wxID_OK;
    });
    EXPECT_EQ(hints.m_flags, 0x1804u);
    EXPECT_TRUE(modified());
    ASSERT_EQ(commandCount(), 1u);
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCurrentCommand()->GetName(), "Cost Account Change(s)");
    EXPECT_EQ(names(*manager().getRootCostAccount()),
              (std::vector<wxString>{"Total Project", "  Civil", "  Mech", "    Pumps"}));
    EXPECT_EQ(liveAccountOf("A1010"), civil);
    EXPECT_TRUE(account("Civil")->contains(*manager().getActivityPtr("A1010")));
    // 1,000 from A1000 plus 200 from A1010 is 1200000 thousandths. The total is unchanged, as
    // A1010 only moved up within the same branch.
    EXPECT_EQ(account("Civil")->totalBudget(), currency_t(1200000));

    // Undo brings back the very same root object, not an equal copy, and also returns A1010 to
    // Earthworks. Tree and activities must be switched together, or an activity would refer to an
    // account that is not in the tree.
    m_document->GetCommandProcessor()->Undo();
    EXPECT_EQ(manager().getRootCostAccount(), m_root);
    EXPECT_EQ(liveAccountOf("A1010"), m_root->children()[0]->children()[0]->getUuid());
    EXPECT_EQ(m_root->children()[0]->children()[0]->totalBudget(), currency_t(200000));
    m_document->GetCommandProcessor()->Redo();
    EXPECT_EQ(liveAccountOf("A1010"), civil);
    EXPECT_EQ(account("Civil")->totalBudget(), currency_t(1200000));

    // OK without a change is still one step.
    runEditor([](CostAccountDialog* dialog) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->OnOkClick(ok);
        return wxID_OK;
    });
    // The first change counts as one again after Redo, and this OK adds the second even though
    // nothing differs.
    EXPECT_EQ(commandCount(), 2u);
}

TEST_F(CostAccountTest, PickerReturnsTheChosenAccountOnlyAfterOk)
{
    CostAccountAssignDialog dialog(m_view, m_view->GetFrame(), wxString());
    EXPECT_EQ(dialog.label()->GetLabel(), "Select Cost Account:");
    EXPECT_EQ(rows(dialog.tree())[3], (std::vector<wxString>{"Mech", "$0.00", "$0.00"}));
    // Nothing is selected at the start, so OK without a click cannot pick an account by accident.
    EXPECT_FALSE(dialog.tree()->GetSelection().IsOk());
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog.OnOkClick(ok);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "No cost account has been selected.");
    EXPECT_EQ(m_messages[0].caption, "Assign to Cost Account");
    // The refused OK shows its message and leaves the chosen account nil, so a caller can tell
    // that there is no choice.
    EXPECT_TRUE(dialog.chosenAccount().is_nil());
    // The same dialog is confirmed twice to show that a later OK replaces the earlier choice.
    // Unlike deleting or adding a sibling, picking is allowed on the root as well as on a leaf.
    for (wxString const name : {"Total Project", "Pumps"}) {
        select(dialog.tree(), name);
        dialog.OnOkClick(ok);
        // The chosen uuid is resolved in the live tree, so the picker has to hand out uuids the
        // project knows.
        EXPECT_EQ(dialog.chosenAccount(), manager().getRootCostAccount()->findAccount(dialog.chosenAccount())->getUuid());
        EXPECT_EQ(manager().getRootCostAccount()->findAccount(dialog.chosenAccount())->getName(), name);
    }
    EXPECT_EQ(m_messages.size(), 1u);

    CostAccountAssignDialog labelled(m_view, m_view->GetFrame(), "Account for A1000:");
    EXPECT_EQ(labelled.label()->GetLabel(), "Account for A1000:");
}

TEST_F(CostAccountTest, TheViewAsksThePickerAndCancelGivesNothing)
{
    boost::uuids::uuid chosen = boost::uuids::nil_uuid();
    // Starts as true so that the false checked below can only come from the cancelled call.
    bool answered = true;
    wxTEST_DIALOG(answered = m_view->chooseCostAccount(chosen),
                  Drive<CostAccountAssignDialog>([](CostAccountAssignDialog*) { return wxID_CANCEL; }));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(chosen.is_nil());
    // On OK the function returns true and writes the uuid into its argument. After Cancel the
    // argument was still nil, so the value found here stems from this second call.
    wxTEST_DIALOG(answered = m_view->chooseCostAccount(chosen),
                  Drive<CostAccountAssignDialog>([](CostAccountAssignDialog* dialog) {
                      select(dialog->tree(), "Earthworks");
                      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                      dialog->OnOkClick(ok);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(answered);
    EXPECT_EQ(chosen, m_root->children()[0]->children()[0]->getUuid());
}

} // namespace
