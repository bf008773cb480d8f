// The activity-code pane of a real view: what it shows for the selection and what Enter and its check boxes
// change.

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>

#include "../support/logcapture.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitycodeselector.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

// The fixture drives the pane of a real view as a user would. openCoded() builds a coded project
// and opens it, select() changes the view's selection and refreshes the pane, and type() or a
// hand-made event enters a value. The results are read back from the combos with shown(), from the
// model with value() and from the undo list with commands(). Tests that use m_selector or combo()
// must call openCoded() first, since the pointer is null until then.
class CodeSelectorTest : public ViewFixture {
protected:
    // A1000 Area North, Phase One; A1010 Area North; A1020 Area South; A1030 nothing.
    void openCoded()
    {
        // This project is local to the function, so the tests reach the model through the opened
        // view with manager() and not through the reference taken here.
        ProjectManager project;
        fill_project(project, 4);
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        manager.addNewCode("Area");
        manager.addNewValue("Area", "North");
        manager.addNewValue("Area", "South");
        manager.addNewCode("Phase");
        manager.addNewValue("Phase", "One");
        manager.assignCode("A1000", "Area", "North");
        manager.assignCode("A1000", "Phase", "One");
        manager.assignCode("A1010", "Area", "North");
        manager.assignCode("A1020", "Area", "South");
        project.getActiveLayout()->syncCodes(std::vector<wxString>{});
        // ASSERT_NE can only stand in a function that returns void, so the pane is handed to the
        // tests through m_selector and not as a return value.
        ASSERT_NE(open(project), nullptr);
        m_selector = m_view->codeSelector();
        ASSERT_NE(m_selector, nullptr);
    }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    // The activities join the selection in the order of the list, so a caller can pick an order
    // that differs from the schedule's. An empty list leaves nothing selected.
    void select(std::initializer_list<char const*> ids)
    {
        auto const selection = m_view->getActivitySelection();
        selection->clear();
        for (char const* id : ids)
            selection->setFocused(*manager().getActivityPtr(id));
        // The sync comes once, after the whole list is in, so the pane is checked against the
        // final selection.
        m_view->syncActivitySelection();
    }
    // The code must have a row: row() gives null for a code that has none, and the result is
    // dereferenced here.
    CodeCombo* combo(wxString const& code) const { return m_selector->row(code)->m_cmbValues; }
    wxString shown(wxString const& code) const { return combo(code)->GetValue(); }
    void type(wxString const& code, wxString const& text)
    {
        // ChangeValue sets the text without sending a text event, so the Enter event below is the
        // only thing the pane gets to react to.
        combo(code)->ChangeValue(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, combo(code)->GetId());
        // Sending an event by hand does not fill in its source, so the combo is set here for
        // handlers that ask which control it came from.
        enter.SetEventObject(combo(code));
        combo(code)->ProcessWindowEvent(enter);
    }
    wxString value(char const* id, wxString const& code) const
    {
        return manager().getAssignedCodeValue(id, code);
    }
    // Undo leaves a command in the processor's list for a later redo, so this count does not fall
    // after an Undo().
    std::size_t commands() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }

    ActivityCodeSelector* m_selector = nullptr;
};

TEST_F(CodeSelectorTest, WithoutCodesThePaneSaysSo)
{
    // The project is built here because openCoded() would add codes. With none, the pane has the
    // label and no row controls.
    ProjectManager project;
    fill_project(project, 1);
    ASSERT_NE(open(project), nullptr);
    ActivityCodeSelector* const selector = m_view->codeSelector();
    ASSERT_NE(selector->noCodesLabel(), nullptr);
    EXPECT_EQ(selector->noCodesLabel()->GetLabel(), "No codes");
    EXPECT_TRUE(selector->m_codeCtrls.empty());
    // Laying out again keeps one label.
    selector->syncCodes();
    EXPECT_NE(selector->noCodesLabel(), nullptr);
}

// A box shows the value that the whole selection shares, the unassigned text when no selected
// activity has the code, and blank when they differ. Having a value and having none also counts as
// differing.
TEST_F(CodeSelectorTest, TheBoxesShowTheSelectionsValuesAndBlankWhereTheyDiffer)
{
    openCoded();
    // An empty selection reads as unassigned, not as mixed.
    select({});
    EXPECT_EQ(shown("Area"), ActivityCode::s_unassignedString);
    select({"A1000"});
    EXPECT_EQ(shown("Area"), "North");
    EXPECT_EQ(shown("Phase"), "One");
    // Both have North, but only A1000 has a Phase, so one box is filled and the other is blank.
    select({"A1000", "A1010"});
    EXPECT_EQ(shown("Area"), "North");
    EXPECT_EQ(shown("Phase"), "");
    select({"A1000", "A1020"});
    EXPECT_EQ(shown("Area"), "");
    // The first selected activity lacks the code, the other has it: mixed, not unassigned.
    select({"A1030", "A1010"});
    EXPECT_EQ(shown("Area"), "");
    // Neither A1030 nor A1010 has a Phase, so here they agree.
    EXPECT_EQ(shown("Phase"), ActivityCode::s_unassignedString);
    // The whole schedule, selected in another order than the schedule's.
    select({"A1030", "A1020", "A1010", "A1000"});
    // Makes sure that all four activities really are selected, which is the case the next checks
    // are about.
    ASSERT_EQ(m_view->getActivitySelection()->activityCount(), manager().activityCount());
    EXPECT_EQ(shown("Area"), "");
    EXPECT_EQ(shown("Phase"), "");
    // A1000 already has One, so these three make Phase uniform while Area stays mixed between
    // North, South and nothing.
    for (char const* id : {"A1010", "A1020", "A1030"})
        manager().assignCode(id, "Phase", "One");
    select({"A1030", "A1020", "A1010", "A1000"});
    EXPECT_EQ(shown("Area"), "");
    EXPECT_EQ(shown("Phase"), "One");
}

// Stepping from one activity to the next shows each one's values chosen from the combos' lists, as the
// toolkit's own search of a list finds them, also after text typed but not entered, a pick from the list and
// a new value that joined a code.
TEST_F(CodeSelectorTest, SteppingShowsEachActivitysValuesChosenFromTheList)
{
    openCoded();
    auto const expectChosen = [this](char const* id, wxString const& area, wxString const& phase) {
        SCOPED_TRACE(id);
        select({id});
        for (auto const& [code, text] : {std::make_pair(wxString("Area"), area), std::make_pair(wxString("Phase"), phase)}) {
            EXPECT_EQ(shown(code), text) << code;
            // The text alone could match without a list entry being chosen, so the index is
            // compared as well.
            EXPECT_EQ(combo(code)->GetSelection(), combo(code)->FindString(text)) << code;
            // Without this check, a value missing from the list would pass the line above, with
            // both sides being wxNOT_FOUND.
            EXPECT_NE(combo(code)->GetSelection(), wxNOT_FOUND) << code;
        }
    };
    wxString const none = ActivityCode::s_unassignedString;
    expectChosen("A1000", "North", "One");
    // Leaves "Nor" in the box without Enter. A1010 has the same value as A1000, so the box must be
    // rewritten even though the value to show has not changed.
    combo("Area")->ChangeValue("Nor");
    expectChosen("A1010", "North", none);
    expectChosen("A1000", "North", "One");
    // SetSelection sends no event, so A1000 keeps One in the model, and selecting it again must
    // bring One back into the box.
    combo("Phase")->SetSelection(combo("Phase")->FindString(none));
    expectChosen("A1000", "North", "One");
    expectChosen("A1020", "South", none);
    expectChosen("A1030", none, none);
    // A1030 is still selected, so West goes to it and joins the list. The following steps check
    // that entries are still found by their text in the longer list.
    type("Area", "West");
    expectChosen("A1020", "South", none);
    expectChosen("A1030", "West", none);
    expectChosen("A1030", "West", none);
}

TEST_F(CodeSelectorTest, EnterInAnotherRowLeavesMixedCodesAlone)
{
    // A1030 has no Area and A1010 has North, so the Area box is blank while Enter is pressed in
    // the Phase row. Writing that blank back would wipe North.
    openCoded();
    select({"A1030", "A1010"});
    type("Phase", "One");
    EXPECT_EQ(value("A1030", "Phase"), "One");
    EXPECT_EQ(value("A1010", "Phase"), "One");
    EXPECT_EQ(value("A1010", "Area"), "North");
    EXPECT_FALSE(manager().isCodeAssigned("A1030", "Area"));
    // Two activities changed, but it is one command and so one step to undo.
    EXPECT_EQ(commands(), 1u);
}

TEST_F(CodeSelectorTest, ANewValueGoesToEverySelectedActivityAndJoinsTheCode)
{
    openCoded();
    select({"A1000", "A1010", "A1020"});
    type("Area", "West");
    for (char const* id : {"A1000", "A1010", "A1020"})
        EXPECT_EQ(value(id, "Area"), "West") << id;
    // The new value has to reach both the code's own list in the model and the list of the combo.
    std::vector<wxString> const values = manager().getActivityCodeValues("Area");
    EXPECT_NE(std::find(values.begin(), values.end(), "West"), values.end());
    EXPECT_NE(combo("Area")->FindString("West"), wxNOT_FOUND);
    EXPECT_EQ(commands(), 1u);
    // Enter again changes nothing: no second command.
    type("Area", "West");
    EXPECT_EQ(commands(), 1u);
    // The three activities had different values before, so undo must restore each one's own: A1020
    // goes back to South, not to North.
    m_document->GetCommandProcessor()->Undo();
    EXPECT_EQ(value("A1020", "Area"), "South");
}

TEST_F(CodeSelectorTest, UnassignedRemovesTheValueFromEverySelectedActivity)
{
    openCoded();
    select({"A1000", "A1010"});
    // SetStringSelection changes the box without sending an event, so the pick is sent separately
    // below.
    combo("Area")->SetStringSelection(ActivityCode::s_unassignedString);
    wxCommandEvent pick(wxEVT_COMBOBOX, combo("Area")->GetId());
    pick.SetString(ActivityCode::s_unassignedString);
    pick.SetEventObject(combo("Area"));
    combo("Area")->ProcessWindowEvent(pick);
    EXPECT_FALSE(manager().isCodeAssigned("A1000", "Area"));
    EXPECT_FALSE(manager().isCodeAssigned("A1010", "Area"));
    // Removing the Area leaves the activity's other codes in place.
    EXPECT_EQ(value("A1000", "Phase"), "One");
}

TEST_F(CodeSelectorTest, TheNameFlipsTheGroupingAndOnlyThatSendsTheVisibilityHint)
{
    openCoded();
    select({"A1000"});
    LayoutData& layout = *m_view->activeLayout();
    // Reads the flag from the layout and not from the check box. A code without options in the
    // layout also gives false.
    auto shownFlag = [&](wxString const& code) {
        for (CodeOptions const& options : layout.getCodeOptions())
            if (options.code() == code)
                return options.isShown();
        return false;
    };
    ASSERT_FALSE(shownFlag("Area"));
    {
        // This capture ends with its block, so the messages of the Enter and those of the click
        // below are looked at separately.
        LogCapture log;
        type("Phase", "One");
        EXPECT_FALSE(log.contains(google::GLOG_INFO, "Beginning update (changing activity code visibility)"));
    }
    LogCapture log;
    CodeShownCheckBox* const check = m_selector->row("Area")->m_chkShown;
    // The press goes to the label inside the control, so this covers a click on the code's name.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(check->m_label);
    check->m_label->ProcessWindowEvent(click);
    EXPECT_TRUE(check->getShown());
    EXPECT_TRUE(shownFlag("Area"));
    EXPECT_FALSE(shownFlag("Phase"));
    EXPECT_TRUE(layout.isModified());
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Beginning update (changing activity code visibility)"));
}

TEST_F(CodeSelectorTest, RowsOfRemovedCodesGo)
{
    openCoded();
    ASSERT_NE(m_selector->row("Phase"), nullptr);
    // The code is deleted directly in the model, so the view is told to sync its rows afterwards.
    manager().deleteActivityCode("Phase");
    m_view->syncActivityEditorCodes(false);
    EXPECT_EQ(m_selector->row("Phase"), nullptr);
    EXPECT_NE(m_selector->row("Area"), nullptr);
    // Area still has its row, so the label for a project without codes must not appear.
    EXPECT_EQ(m_selector->noCodesLabel(), nullptr);
}

} // namespace
