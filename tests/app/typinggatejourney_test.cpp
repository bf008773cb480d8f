// The steps of a project's window and what the panes hold typed, with two projects open, through the real main
// window with the keys and clicks of the display: every command (a menu's, a key's) passes the typing first,
// entering it once before it runs or stopping at its refusal; each pane gives its typing up with Escape and
// enters it when the keyboard goes to another pane of the project, the network's duration box as well, also
// after a tab round trip.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/modalhook.h>

#include "typingstatejourney.h"

using namespace typingstate;

namespace {

// Each dialog the program opens, by its title, closed at once as Cancel closes it.
class CancelDialogs : public wxModalDialogHook {
public:
    CancelDialogs() { Register(); }
    ~CancelDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        opened.push_back(dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

    std::vector<wxString> opened;
};

class TypingGateJourney : public TypingStateJourney {
protected:
    // The commands of the project's history that are done (not those undone, which a new one replaces).
    std::size_t steps(ProjectDocument* document) const
    {
        wxCommandProcessor* const history = document->GetCommandProcessor();
        wxCommand const* const current = history->GetCurrentCommand();
        std::size_t done = 0;
        for (wxList::compatibility_iterator node = history->GetCommands().GetFirst();
             node && current != nullptr; node = node->GetNext()) {
            ++done;
            if (node->GetData() == current)
                break;
        }
        return done;
    }
    std::size_t activityCount(ProjectDocument* document) const
    {
        return activitiesOf(document).getActivityCount();
    }
    static double crew(ActivityManager& activities, char const* id = "C1040")
    {
        ResourceLibrary& resources = activities.resourceLibrary();
        for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"])) {
            if (assignment.activity()->getId() == id)
                return assignment.allocation();
        }
        return -1;
    }
    static int duration(wxDocument* document, char const* id = "C1040")
    {
        return activity(document, id)->getOriginalDuration().count;
    }
    // T shown as the network, and the box over C1040's duration opened by a double click.
    DirectVisualTextCtrl* openDurationBox()
    {
        if (m_tView->getLayoutStyle() != NETWORK_VIEW) {
            journey::command(m_tView, ProjectView::ID_VIEW_NETWORK);
            realinput::settle(30);
        }
        wxPoint const at = journey::nodePart(m_tView, "C1040", MR_NetworkActivity::NIT_DURATION);
        EXPECT_NE(at, wxPoint()) << "no node of C1040";
        realinput::doubleClickAt(at);
        realinput::settle(30);
        DirectVisualTextCtrl* const box = m_tView->directVisualTextBox();
        EXPECT_NE(box, nullptr) << "no box over the duration";
        return box;
    }
    // Answers the question whether to delete with Yes, and keeps every message as the fixture does.
    void deleteAnsweredYes()
    {
        setMessageBoxHandler([this](wxString const& text, wxString const& caption, long style, wxWindow*) {
            m_said.push_back({caption + ": " + text, inFront(), title()});
            if (caption == "Delete")
                return static_cast<int>(wxYES);
            return static_cast<int>((style & wxCANCEL) != 0 ? wxCANCEL : wxOK);
        });
    }
};

// C1040's duration typed into the network's box, the other project's tab clicked and T's again: a click on
// the Activity Editor's Description (another pane of T) enters the box's typing then, once.
TEST_F(TypingGateJourney, TheDurationBoxsTypingIsEnteredByAClickOnAnotherPaneAfterATabRoundTrip)
{
    ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
    std::size_t const before = steps(m_t);
    ASSERT_NE(openDurationBox(), nullptr);
    realinput::type("5");
    ASSERT_EQ(m_tView->directVisualTextBox()->GetValue(), "5");
    ASSERT_NO_FATAL_FAILURE(bringToFront(m_uView));
    ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
    EXPECT_EQ(duration(m_t), 3) << "the tab round trip entered the box's typing";
    m_said.clear();

    realinput::click(m_tView->m_editActivity->m_description);
    realinput::settle();
    EXPECT_EQ(duration(m_t), 5) << "the click on another pane did not enter the box's typing";
    EXPECT_EQ(steps(m_t), before + 1);
    EXPECT_EQ(m_tView->directVisualTextBox(), nullptr) << "the box stayed";
    EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
}

// A Total typed into the Resources pane: Escape gives it up (the field shows the figure again, and a click on
// another activity enters nothing); typed again, a click on another pane enters it, and Undo takes it back.
TEST_F(TypingGateJourney, EscapeGivesUpTheResourcesPanesTypingAndAClickOnAnotherPaneEntersIt)
{
    enum class Other { Description, PredecessorsGrid };
    for (Other const other : {Other::Description, Other::PredecessorsGrid}) {
        SCOPED_TRACE(other == Other::Description ? "the Activity Editor's Description" : "the Predecessors grid");
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        std::size_t const before = steps(m_t);
        m_said.clear();

        ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(m_tView), "24"));
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        ASSERT_NE(crewTotal(m_tView), nullptr);
        EXPECT_EQ(crewTotal(m_tView)->GetValue(), "16") << "Escape kept the typing";
        EXPECT_FALSE(resourcesPane(m_tView)->holdsTyping()) << "Escape kept the typing";
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1050"));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        EXPECT_EQ(crew(activitiesOf(m_t)), 16) << "the typing given up was entered";
        EXPECT_EQ(steps(m_t), before);

        ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(m_tView), "24"));
        if (other == Other::Description) {
            realinput::click(m_tView->m_editActivity->m_description);
        } else {
            wxGrid* const grid = relationships(m_tView, TypingPane::Predecessors);
            realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_ID));
        }
        realinput::settle();
        EXPECT_EQ(crew(activitiesOf(m_t)), 24) << "the click on another pane did not enter the Total";
        EXPECT_EQ(steps(m_t), before + 1);
        EXPECT_TRUE(m_t->GetCommandProcessor()->CanUndo());
        journey::command(m_tView, wxID_UNDO);
        realinput::settle();
        EXPECT_EQ(crew(activitiesOf(m_t)), 16) << "Undo did not take the Total back";
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        if (HasFatalFailure())
            return;
    }
}

// A lag typed into a Successors cell, or a Weight into the fields grid, then the other project's tab and T's
// again: Escape gives the typing up, and the next click enters nothing.
TEST_F(TypingGateJourney, EscapeAfterATabRoundTripGivesTheCellsTypingUp)
{
    for (TypingPane const pane : {TypingPane::Successors, TypingPane::UserDefinedFields}) {
        SCOPED_TRACE(typingPaneName(pane));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        std::size_t const before = steps(m_t);
        if (pane == TypingPane::Successors)
            ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, pane, "5"));
        else
            ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Weight", "5"));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_uView));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
        m_said.clear();
        wxTextCtrl* const field = typingField(m_tView, pane);
        ASSERT_NE(field, nullptr) << "the typing is no longer in its cell";
        ASSERT_EQ(field->GetValue(), "5");

        // Where the window puts the keyboard back as it comes to the front.
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1050"));
        EXPECT_EQ(steps(m_t), before) << "the typing given up was entered";
        Activity const* const c1040 = activity(m_t, "C1040");
        if (pane == TypingPane::Successors) {
            auto const link = activitiesOf(m_t).getRelationship(c1040, activity(m_t, "C1050"),
                                                                Relationship::FinishToStart);
            ASSERT_TRUE(link);
            EXPECT_EQ(link->getLag().count, 0);
        } else {
            EXPECT_FALSE(c1040->userDefinedData(
                activitiesOf(m_t).getUserDefinedFieldsLibrary().findByName("Weight")->id()));
        }
        EXPECT_FALSE(m_tView->holdsPendingTyping());
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        if (HasFatalFailure())
            return;
    }
}

// Insert > Unrelated Activity with typing in the Activity Editor or a Predecessors cell: typing a pane
// refuses stops it (said once, nothing inserted, the text kept); typing the pane takes is entered before
// the insertion, so that the first Undo takes back the new activity and leaves the typing entered.
TEST_F(TypingGateJourney, InsertWaitsForRefusedTypingAndComesAfterTheTypingItEnters)
{
    for (TypingPane const pane : {TypingPane::ActivityEditor, TypingPane::Predecessors}) {
        SCOPED_TRACE(typingPaneName(pane));
        ASSERT_NO_FATAL_FAILURE(typeRefused(m_tView, pane));
        std::size_t const before = steps(m_t);
        m_said.clear();
        journey::command(m_tView, 1086);
        realinput::settle();
        EXPECT_EQ(activityCount(m_t), 3u) << "the insertion did not wait for the refused typing";
        EXPECT_EQ(steps(m_t), before);
        ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said" : m_said.back().words.utf8_string());
        EXPECT_TRUE(m_said.front().words.StartsWith("Invalid Value")) << m_said.front().words.utf8_string();
        wxTextCtrl* const field = typingField(m_tView, pane);
        ASSERT_NE(field, nullptr) << "the typing was dropped";
        EXPECT_EQ(field->GetValue(), refused(pane));
        giveUp(m_tView, pane);

        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        if (pane == TypingPane::ActivityEditor)
            ASSERT_NO_FATAL_FAILURE(typeOver(m_tView->m_editActivity->m_originalDuration, "9"));
        else
            ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, pane, "9"));
        m_said.clear();
        journey::command(m_tView, 1086);
        realinput::settle();
        EXPECT_EQ(activityCount(m_t), 4u) << "nothing was inserted";
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        journey::command(m_tView, wxID_UNDO);
        realinput::settle();
        EXPECT_EQ(activityCount(m_t), 3u) << "the first Undo did not take back the new activity";
        if (pane == TypingPane::ActivityEditor)
            EXPECT_EQ(duration(m_t), 9) << "the first Undo took back the typing";
        else
            EXPECT_EQ(lag(activitiesOf(m_t)), 9) << "the first Undo took back the typing";
        if (HasFatalFailure())
            return;
    }
}

// A lag of 2.5 in a Predecessors cell of a saved project, then Ctrl+S: the refusal is said, and the project
// stays unsaved (the title's mark, Save enabled) with 2.5 in its cell; a second Ctrl+S says it again, and so
// does File > Save As, which asks for no file.
TEST_F(TypingGateJourney, ASaveRefusedForALagLeavesTheProjectUnsaved)
{
    ASSERT_TRUE(m_t->Save());
    ASSERT_NO_FATAL_FAILURE(typeRefused(m_tView, TypingPane::Predecessors));
    ASSERT_TRUE(titleMarksChanges());
    for (int const time : {1, 2, 3}) {
        SCOPED_TRACE(time == 3 ? "File > Save As" : time == 2 ? "Ctrl+S again" : "Ctrl+S");
        m_said.clear();
        CancelDialogs dialogs;
        if (time == 3)
            journey::command(m_tView, wxID_SAVEAS);
        else
            realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_TRUE(dialogs.opened.empty()) << "a dialog opened: " << dialogs.opened.front().utf8_string();
        ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said" : m_said.back().words.utf8_string());
        EXPECT_TRUE(titleMarksChanges()) << "the title lost its mark: " << title().utf8_string();
        EXPECT_TRUE(saveEnabled(m_tView)) << "Save is disabled with the refused lag waiting";
        EXPECT_TRUE(m_tView->holdsPendingTyping());
        wxTextCtrl* const cell = typingField(m_tView, TypingPane::Predecessors);
        ASSERT_NE(cell, nullptr) << "the typing was dropped";
        EXPECT_EQ(cell->GetValue(), "2.5");
        ASSERT_TRUE(realinput::focus(cell));
    }
    giveUp(m_tView, TypingPane::Predecessors);
}

// Edit > Delete chosen from the menu while the keyboard is in the Activity Editor's Description deletes the
// selected activity, after the question, as the menu says; the Delete key there deletes in the field.
TEST_F(TypingGateJourney, EditDeleteFromTheMenuDeletesTheActivityWhileTheKeyboardIsInAField)
{
    deleteAnsweredYes();
    ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
    wxTextCtrl* const description = m_tView->m_editActivity->m_description;
    realinput::click(description);
    ASSERT_TRUE(realinput::focus(description));
    description->SetInsertionPoint(0);
    realinput::press(WXK_DELETE);
    EXPECT_EQ(description->GetValue(), "tep C1040") << "the Delete key did not delete in the field";
    EXPECT_EQ(activityCount(m_t), 3u);
    realinput::press(WXK_ESCAPE);
    ASSERT_TRUE(realinput::focus(description));
    m_said.clear();

    journey::command(m_tView, ProjectView::ID_EDIT_DELETE);
    realinput::settle();
    ASSERT_EQ(m_said.size(), 1u) << "the question was not asked";
    EXPECT_TRUE(m_said.front().words.StartsWith("Delete: ")) << m_said.front().words.utf8_string();
    EXPECT_EQ(activityCount(m_t), 2u) << "the activity stayed";
    EXPECT_FALSE(activitiesOf(m_t).hasActivity("C1040"));
}

// Ctrl+U (Insert > Unrelated Activity) with the keyboard in the Resources pane's Total or the network's
// duration box, each holding typing: the typing is entered as typed, and an activity is inserted after it.
TEST_F(TypingGateJourney, AMenusKeyInAFieldDoesWhatTheMenuSays)
{
    enum class Field { ResourcesTotal, DurationBox };
    for (Field const field : {Field::ResourcesTotal, Field::DurationBox}) {
        SCOPED_TRACE(field == Field::ResourcesTotal ? "the Resources pane's Total" : "the duration box");
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        std::size_t const count = activityCount(m_t);
        if (field == Field::ResourcesTotal) {
            ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(m_tView), "24"));
        } else {
            ASSERT_NE(openDurationBox(), nullptr);
            realinput::type("6");
        }
        m_said.clear();

        realinput::press('u', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_EQ(activityCount(m_t), count + 1) << "Ctrl+U inserted nothing";
        if (field == Field::ResourcesTotal)
            EXPECT_EQ(crew(activitiesOf(m_t)), 24) << "the Total was not entered as typed";
        else
            EXPECT_EQ(duration(m_t), 6) << "the box's typing was not entered as typed";
        EXPECT_FALSE(m_tView->holdsPendingTyping());
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        if (HasFatalFailure())
            return;
    }
}

} // namespace
