// What the user typed into a pane and has not entered, with two projects open, through the real main window
// with the keys and clicks of the display: the typing outlives the keyboard's going to the other project's
// tab, to a dialog or to another program, and is entered once with whatever is typed after it; it is
// unsaved work, which the title marks and Save writes; and a refusal is said with its own project in front.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "typingstatejourney.h"

using namespace typingstate;

namespace {

// Where the keyboard goes while the amount waits in its cell.
enum class Away { OtherProjectsTab, Dialog, OtherProgram };

char const* awayName(Away away)
{
    static char const* const names[] = {"the other project's tab and back", "a dialog opened and closed",
                                        "another program and back"};
    return names[static_cast<int>(away)];
}

// In T, 111 typed into C1040's Allowance and not entered; the keyboard goes away and comes back; the cell
// still shows 111; then 5 typed into the lag of C1040's predecessor row, C1050 clicked and C1040 again: both
// are entered, each once, and nothing is said; Save then writes both. Whether the field was empty or held an
// amount before.
TEST_F(TypingStateJourney, AnAmountLeftWhileTheKeyboardWasAwayIsEnteredOnceWithTheLagTypedAfterIt)
{
    struct Case {
        Away away;
        std::int64_t before;
    };
    Case const cases[] = {{Away::OtherProjectsTab, -1},
                          {Away::Dialog, -1},
                          {Away::OtherProgram, -1},
                          {Away::OtherProjectsTab, 101000}};
    for (Case const& one : cases) {
        SCOPED_TRACE(std::string(awayName(one.away)) + (one.before < 0 ? ", the field empty" : ", $101.00"));
        if (one.before >= 0) {
            m_t->Modify(false);
            journey::closeProject(m_t);
            m_t = nullptr;
            ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView, one.before));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
        }
        ASSERT_EQ(allowance(activitiesOf(m_t)), one.before);
        m_said.clear();
        std::size_t const steps = m_t->GetCommandProcessor()->GetCommands().GetCount();

        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Allowance", "111"));
        switch (one.away) {
        case Away::OtherProjectsTab:
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_uView));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
            break;
        case Away::Dialog: {
            // A dialog of the program's that no command of the project opened (a notice, say), closed with
            // Escape once it stands on the screen: a command of the project's window would enter the typing
            // before it ran.
            realinput::escapeTheNextDialog([](std::string const& wrong) { ADD_FAILURE() << wrong; });
            wxDialog notice(wxGetApp().m_mainFrame, wxID_ANY, "A notice");
            notice.SetSizer(notice.CreateStdDialogButtonSizer(wxCANCEL));
            notice.ShowModal();
            realinput::focusTopLevel(m_tView->m_frame);
            realinput::settle();
            break;
        }
        case Away::OtherProgram: {
            // A window of its own takes the keyboard, as another program's does when clicked.
            auto* const other = new wxFrame(nullptr, wxID_ANY, "Another program", wxPoint(900, 700),
                                            wxSize(300, 200));
            realinput::focusTopLevel(other);
            realinput::click(other);
            other->Destroy();
            realinput::settle();
            realinput::focusTopLevel(m_tView->m_frame);
            break;
        }
        }
        ASSERT_EQ(inFront(), m_t);
        wxTextCtrl const* const cell = openFieldCell(m_tView, "Allowance");
        ASSERT_NE(cell, nullptr) << "the typing is no longer in its cell";
        EXPECT_EQ(cell->GetValue(), "111");
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();

        ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, TypingPane::Predecessors, "5"));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1050"));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));

        EXPECT_EQ(lag(activitiesOf(m_t)), 5) << "the lag was not entered";
        EXPECT_EQ(allowance(activitiesOf(m_t)), 111000) << "the amount was not entered";
        EXPECT_EQ(m_t->GetCommandProcessor()->GetCommands().GetCount(), steps + 2)
            << "the typing was not entered once each";
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();

        realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        EXPECT_FALSE(m_t->IsModified()) << "Ctrl+S did not save";
        ProjectManager file;
        ActivityManager& written = saved(file, m_t);
        EXPECT_EQ(lag(written), 5);
        EXPECT_EQ(allowance(written), 111000);
        if (HasFatalFailure())
            return;
        // The next case starts from the project as opened.
        m_t->Modify(false);
        journey::closeProject(m_t);
        m_t = nullptr;
        ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
    }
}

// Typing left in each pane of a saved project is unsaved work: the title marks it and Save is enabled in the
// menu and the tool bar; Ctrl+S enters it and writes it, and the title's mark goes. An Undo back to the state
// last saved, with nothing typed, leaves the title unmarked and Save disabled again; Redo marks it again.
TEST_F(TypingStateJourney, TypingLeftInAPaneIsUnsavedWorkThatSaveWrites)
{
    struct Case {
        TypingPane pane;
        wxString typed;
    };
    Case const cases[] = {{TypingPane::Predecessors, "4"},
                          {TypingPane::Successors, "6"},
                          {TypingPane::UserDefinedFields, "7.5"},
                          {TypingPane::Resources, "24"},
                          {TypingPane::ActivityEditor, "9"}};
    for (Case const& one : cases) {
        SCOPED_TRACE(typingPaneName(one.pane));
        ASSERT_TRUE(m_t->Save());
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        ASSERT_FALSE(titleMarksChanges()) << title().utf8_string();
        ASSERT_FALSE(saveEnabled(m_tView));
        m_said.clear();

        switch (one.pane) {
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, one.pane, one.typed));
            break;
        case TypingPane::UserDefinedFields:
            ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Weight", one.typed));
            break;
        case TypingPane::Resources:
            ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(m_tView), one.typed));
            break;
        case TypingPane::ActivityEditor:
            ASSERT_NO_FATAL_FAILURE(typeOver(m_tView->m_editActivity->m_originalDuration, one.typed));
            break;
        }
        EXPECT_TRUE(titleMarksChanges()) << "the title does not mark the typing: " << title().utf8_string();
        EXPECT_TRUE(saveEnabled(m_tView)) << "Save is disabled with the typing waiting";

        realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        EXPECT_FALSE(m_t->IsModified()) << "Ctrl+S did not save";
        EXPECT_FALSE(titleMarksChanges()) << title().utf8_string();
        EXPECT_FALSE(saveEnabled(m_tView));
        ProjectManager file;
        ActivityManager& written = saved(file, m_t);
        Activity const* const c1040 = *written.getActivityPtr("C1040");
        switch (one.pane) {
        case TypingPane::Predecessors:
            EXPECT_EQ(lag(written), 4);
            break;
        case TypingPane::Successors: {
            auto const link =
                written.getRelationship(c1040, *written.getActivityPtr("C1050"), Relationship::FinishToStart);
            ASSERT_TRUE(link);
            EXPECT_EQ(link->getLag().count, 6);
            break;
        }
        case TypingPane::UserDefinedFields: {
            auto const value =
                c1040->userDefinedData(written.getUserDefinedFieldsLibrary().findByName("Weight")->id());
            ASSERT_TRUE(value);
            EXPECT_EQ(boost::get<double>(*value), 7.5);
            break;
        }
        case TypingPane::Resources: {
            ResourceLibrary& resources = written.resourceLibrary();
            ASSERT_EQ(resources.assignments(resources["Crew"]).size(), 1u);
            EXPECT_EQ(resources.assignments(resources["Crew"]).front().allocation(), 24.0);
            break;
        }
        case TypingPane::ActivityEditor:
            EXPECT_EQ(c1040->getOriginalDuration().count, 9);
            break;
        }
        if (HasFatalFailure())
            return;
    }

    // A value entered, then taken back to the state last saved.
    ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Weight", "3"));
    realinput::press(WXK_RETURN);
    ASSERT_TRUE(m_t->IsModified());
    ASSERT_TRUE(titleMarksChanges());
    ASSERT_TRUE(realinput::focus(m_tView->m_listView));
    realinput::press('z', wxMOD_CONTROL);
    EXPECT_FALSE(m_t->IsModified()) << "the Undo back to the saved state left the project modified";
    EXPECT_FALSE(titleMarksChanges()) << title().utf8_string();
    EXPECT_FALSE(saveEnabled(m_tView));
    journey::command(m_tView, wxID_REDO);
    realinput::settle();
    EXPECT_TRUE(m_t->IsModified());
    EXPECT_TRUE(titleMarksChanges()) << title().utf8_string();
    EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
}

// With B in front holding typing that a pane refuses, A's tab clicked, then Ctrl+Q: the refusal is said with
// B in front (B's title and selection), once; nothing closes, and the typing stays in its field.
TEST_F(TypingStateJourney, ARefusalAtQuitIsSaidWithItsOwnProjectInFront)
{
    ProjectDocument* const a = m_u;
    ProjectDocument* const b = m_t;
    ProjectView* const aView = m_uView;
    ProjectView* const bView = m_tView;
    TypingPane const panes[] = {TypingPane::UserDefinedFields, TypingPane::Predecessors, TypingPane::Successors,
                                TypingPane::Resources, TypingPane::ActivityEditor};
    for (TypingPane const pane : panes) {
        SCOPED_TRACE(typingPaneName(pane));
        ASSERT_NO_FATAL_FAILURE(bringToFront(bView));
        ASSERT_NO_FATAL_FAILURE(typeRefused(bView, pane));
        ASSERT_NO_FATAL_FAILURE(bringToFront(aView));
        m_said.clear();

        realinput::press('q', wxMOD_CONTROL);
        realinput::settle();

        ASSERT_TRUE(isOpen(a) && isOpen(b)) << "a project closed";
        ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said" : m_said.back().words.utf8_string());
        EXPECT_EQ(m_said.front().inFront, b) << "said in front of the other project: " << m_said.front().title;
        EXPECT_TRUE(m_said.front().title.StartsWith("T.qvx")) << m_said.front().title;
        EXPECT_EQ(inFront(), b);
        wxTextCtrl* const field = typingField(bView, pane);
        ASSERT_NE(field, nullptr) << "the typing was dropped";
        EXPECT_EQ(field->GetValue(), refused(pane));
        giveUp(bView, pane);
        if (HasFatalFailure())
            return;
    }

    // The network's box over a duration keeps its typing as the keyboard goes to A, and says its refusal at
    // the Ctrl+Q that follows, with B in front.
    ASSERT_NO_FATAL_FAILURE(bringToFront(bView));
    journey::command(bView, ProjectView::ID_VIEW_NETWORK);
    realinput::settle(30);
    wxPoint const at = journey::nodePart(bView, "C1040", MR_NetworkActivity::NIT_DURATION);
    ASSERT_NE(at, wxPoint()) << "no node of C1040";
    realinput::doubleClickAt(at);
    realinput::settle(30);
    ASSERT_NE(bView->directVisualTextBox(), nullptr) << "no box over the duration";
    realinput::type("-3");
    m_said.clear();
    ASSERT_NO_FATAL_FAILURE(bringToFront(aView));
    EXPECT_TRUE(m_said.empty()) << "said as the keyboard went to the other project: "
                                << m_said.front().words.utf8_string() << " over " << m_said.front().title;
    m_said.clear();
    realinput::press('q', wxMOD_CONTROL);
    realinput::settle();
    ASSERT_TRUE(isOpen(a) && isOpen(b)) << "a project closed";
    ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said, the Ctrl+Q was lost"
                                                    : m_said.back().words.utf8_string());
    EXPECT_EQ(m_said.front().inFront, b) << "said in front of the other project: " << m_said.front().title;
    EXPECT_TRUE(m_said.front().title.StartsWith("T.qvx")) << m_said.front().title;
    ASSERT_NE(bView->directVisualTextBox(), nullptr) << "the box is gone";
    EXPECT_EQ(bView->directVisualTextBox()->GetValue(), "-3");
    realinput::focus(bView->directVisualTextBox());
    realinput::press(WXK_ESCAPE);
    static_cast<void>(aView);
}

// F2 (the menu's key) and F9 run Schedule Now wherever the keyboard is in the project's window: also on a
// relationship grid whose typing was given up with Escape, where the grid would take F2 to open the cell
// again, and whose pane keeps its controls' commands to itself.
TEST_F(TypingStateJourney, F2AndF9ScheduleNowWhereverTheKeyboardIsInTheWindow)
{
    enum class Where { Predecessors, Successors, UserDefinedFields, Table, Description };
    struct Case {
        Where where;
        char const* name;
    };
    Case const cases[] = {{Where::Predecessors, "the Predecessors grid"},
                          {Where::Successors, "the Successors grid"},
                          {Where::UserDefinedFields, "the User Defined Fields grid"},
                          {Where::Table, "the activity table"},
                          {Where::Description, "the Activity Editor's Description"}};
    for (Case const& one : cases) {
        for (int const key : {WXK_F2, WXK_F9}) {
            SCOPED_TRACE(std::string(one.name) + (key == WXK_F2 ? ", F2" : ", F9"));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
            ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
            wxWindow* holder = nullptr;
            switch (one.where) {
            case Where::Predecessors:
            case Where::Successors: {
                wxGrid* const grid =
                    relationships(m_tView, one.where == Where::Predecessors ? TypingPane::Predecessors
                                                                             : TypingPane::Successors);
                realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
                realinput::type("7");
                ASSERT_TRUE(realinput::settleUntil([grid] { return journey::openCellText(grid) != nullptr; }))
                    << "the lag cell did not open";
                realinput::press(WXK_ESCAPE);
                ASSERT_TRUE(realinput::settleUntil([grid] { return journey::openCellText(grid) == nullptr; }));
                holder = grid;
                break;
            }
            case Where::UserDefinedFields:
                ASSERT_TRUE(realinput::clickGridValue(fields(m_tView), "Weight"));
                realinput::press(WXK_ESCAPE);
                holder = fields(m_tView);
                break;
            case Where::Table:
                holder = m_tView->m_listView;
                ASSERT_TRUE(realinput::focus(holder));
                break;
            case Where::Description:
                holder = m_tView->m_editActivity->m_description;
                realinput::click(holder);
                break;
            }
            ASSERT_TRUE(realinput::settleUntil([holder] { return realinput::keyboardIn(holder); }))
                << "the keyboard is not there";
            m_t->Modify(false);
            m_said.clear();

            LogCapture log;
            realinput::press(key);
            EXPECT_TRUE(realinput::settleUntil(
                [&log] { return log.contains(google::GLOG_INFO, "Leaving Schedule > Schedule Now"); }))
                << "the key did not schedule";
            EXPECT_TRUE(m_t->IsModified());
            EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
            for (TypingPane const pane : {TypingPane::Predecessors, TypingPane::Successors})
                EXPECT_EQ(journey::openCellText(relationships(m_tView, pane)), nullptr) << "the key opened a cell";
            if (HasFatalFailure())
                return;
        }
    }
}

// Delete on a row of a relationship grid deletes that relationship and nothing else: the menu's Delete, which
// asks whether to delete the selected activities, does not follow it.
TEST_F(TypingStateJourney, DeleteInARelationshipGridDeletesThatRelationshipAlone)
{
    ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
    wxGrid* const grid = relationships(m_tView, TypingPane::Predecessors);
    realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_ID));
    ASSERT_TRUE(realinput::settleUntil([grid] { return realinput::keyboardIn(grid); }));
    ASSERT_EQ(lag(activitiesOf(m_t)), 0);
    m_said.clear();

    realinput::press(WXK_DELETE);
    EXPECT_EQ(lag(activitiesOf(m_t)), -1) << "the relationship from C1030 is still there";
    EXPECT_EQ(activitiesOf(m_t).getActivityCount(), 3u);
    EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
}

} // namespace
