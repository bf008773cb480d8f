// New activities from the chart and the editor, and the in-place text box over a node, on a real view.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/uiaction.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

using boost::posix_time::not_a_date_time;
using boost::posix_time::ptime;

schedule::BaseSpan days(int count)
{
    return schedule::BaseSpan(count, schedule::Days);
}

// Records what the view asks of the activity editor.
class FakeEditor : public ActivityEditorPane {
public:
    void enter() override { ++entered; }
    void cancel() override { ++cancelled; }
    // Adds one entry to both lists per call, so the same index in focused and keys belongs to the
    // same call. A call without a key event is recorded as 0.
    void setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key) override
    {
        focused.push_back(column);
        keys.push_back(key != nullptr ? key->GetKeyCode() : 0);
    }
    bool editsColumn(Column const&) const override { return true; }
    void setTabHandler(std::function<void(bool back)>) override {}
    int entered = 0;
    int cancelled = 0;
    std::vector<std::shared_ptr<Column>> focused;
    std::vector<int> keys;
};

// Works on a project opened in a real view. The accessors go through m_view and m_document at each
// call instead of keeping references, so openWith has to come first and they follow whichever
// project is open.
class CreationTest : public ViewFixture {
protected:
    // The prepare step changes the project before it is opened, so its edits leave no commands in
    // the document's history. That is why tests can expect exactly one command after one creation.
    void openWith(int activities, std::function<void(ProjectManager&)> const& prepare = {})
    {
        ProjectManager project;
        fill_project(project, activities);
        if (prepare)
            prepare(project);
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
        // The view gets a pointer to a member of the fixture, which lives until TearDown is over.
        m_view->setActivityEditor(&m_editor);
    }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    LayoutData& layout() const { return *m_view->activeLayout(); }
    // Looks the activity up anew at each call and gives null for an unknown ID, which is how the
    // tests see that an undo took a creation back. Prefer it to a kept pointer across undo and
    // redo.
    Activity const* find(wxString const& id) const
    {
        auto const found = manager().getActivityPtr(id);
        return found ? *found : nullptr;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    // The focused activity serves as the reference for a creation that names none, so the old
    // selection is cleared first.
    void focus(wxString const& id)
    {
        m_view->getActivitySelection()->clear();
        m_view->getActivitySelection()->setFocused(find(id));
    }
    // The kind of view is a field of the layout; setting it is not enough, updateLayout has to
    // make the view take it up.
    void toNetwork()
    {
        layout().currentView = NETWORK_VIEW;
        m_view->updateLayout();
        settle();
    }
    // The editor's "new activity" buttons.
    void newRelated()
    {
        // Line -1 and the null reference leave both choices to the view: it takes the focused
        // activity as the reference and finds a line itself.
        m_view->createActivity(true, false, -1, nullptr, true, false, false, nullptr, nadt, days(1));
    }
    void newUnrelated(bool network)
    {
        m_view->createActivity(false, network, -1, nullptr, true, false, false, nullptr, nadt, days(1));
    }

    FakeEditor m_editor;
    // Passed as the start to say that none was chosen. The view then derives it: the project start
    // when there is no reference, the reference's finish for a related activity.
    ptime const nadt{not_a_date_time};
};

// An empty project offers no row to count on from and no reference to follow, so the ID is 10. The
// creation must be a single command, as one Undo has to lead back to zero activities.
TEST_F(CreationTest, WithoutAnythingTheIdIsTheStorepointsFirstAndTheStartTheProjectStart)
{
    openWith(0);
    newUnrelated(false);
    Activity const* const created = find("10");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getCurrentStart(), m_view->activeStorepoint()->getProjectStart());
    EXPECT_EQ(created->getOriginalDuration(), days(1));
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), created);
    EXPECT_TRUE(m_document->IsModified());
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    history().Undo();
    EXPECT_EQ(manager().activityCount(), 0u);
}

// One creation: given is passed to createActivity in a project of projectUnit, and both the
// original and the remaining duration must then equal expected.
struct DurationCase {
    schedule::BaseUnit projectUnit;
    schedule::BaseSpan given;
    schedule::BaseSpan expected;
    Activity::Type type;
};

// In a project counted in hours, days(1) turns into 1 hour, but days(2) stays 2 days: only the
// single day is read as one unit. Zero days changes the type, not just the length.
TEST_F(CreationTest, OneDayStandsForOneBaseUnitAndZeroMakesAStartMilestone)
{
    DurationCase const cases[] = {
        {schedule::Hours, days(1), schedule::BaseSpan(1, schedule::Hours), Activity::Task},
        {schedule::Hours, days(2), days(2), Activity::Task},
        {schedule::Days, days(0), days(0), Activity::StartMilestone},
    };
    for (DurationCase const& c : cases) {
        openWith(0, [&](ProjectManager& project) { project.setBaseUnits(c.projectUnit); });
        m_view->createActivity(false, false, -1, nullptr, true, false, false, nullptr, nadt, c.given);
        Activity const* const created = find("10");
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->getOriginalDuration(), c.expected);
        EXPECT_EQ(created->getRemainingDuration(), c.expected);
        EXPECT_EQ(created->getType(), c.type);
        // Closed before the next case, so that each starts with an empty project in which the new
        // activity is again 10.
        m_manager->CloseDocument(m_document, true);
        settle();
    }
}

TEST_F(CreationTest, ARelatedActivityFollowsTheFocusedOneWithItsCodesOnANewBottomLineInOneStep)
{
    openWith(3, [](ProjectManager& project) {
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        manager.addNewCode("Area");
        manager.addNewValue("Area", "North");
        manager.assignCode("A1010", "Area", "North");
        LayoutData& layout = *project.getActiveLayout();
        layout.setNetworkLine("A1000", 1);
        layout.setNetworkLine("A1010", 2);
        layout.setNetworkLine("A1020", 5);
    });
    focus("A1010");
    // A copy, not a reference, so that after the undo the whole set of lines can be compared,
    // including that no entry for the new ID is left behind.
    auto const linesBefore = layout().networkLines;
    newRelated();
    // Kept as a copy because Undo removes the activity; from then on it can only be asked for by
    // ID.
    wxString const id = m_view->getActivitySelection()->getFocused()->getId();
    Activity const* const created = find(id);
    ASSERT_NE(created, nullptr);
    Activity const* const reference = find("A1010");
    EXPECT_EQ(created->getCurrentStart(), reference->getCurrentFinish());
    ASSERT_EQ(manager().getActivityPredecessorRelationships(created).size(), 1u);
    Relationship const link = manager().getActivityPredecessorRelationships(created).front();
    EXPECT_EQ(link.getPredecessor(), reference);
    EXPECT_EQ(link.getType(), Relationship::FinishToStart);
    EXPECT_EQ(manager().getAssignedCodes(id).at("Area"), "North");
    EXPECT_EQ(layout().getNetworkLine(id), 6);

    // One step takes all of it back: activity, link, codes and line.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    history().Undo();
    EXPECT_EQ(find(id), nullptr);
    EXPECT_TRUE(manager().getAssignedCodes(id).empty());
    EXPECT_EQ(layout().networkLines, linesBefore);
    // Redo has to bring the activity back under the same ID, since its line and its codes are both
    // found by that ID.
    history().Redo();
    EXPECT_EQ(layout().getNetworkLine(id), 6);
    EXPECT_EQ(manager().getAssignedCodes(id).at("Area"), "North");
}

TEST_F(CreationTest, AnUnrelatedActivityInTheNetworkOpensALineBelowTheReferenceAndUndoClosesIt)
{
    openWith(3, [](ProjectManager& project) {
        LayoutData& layout = *project.getActiveLayout();
        layout.setNetworkLine("A1000", 3);
        layout.setNetworkLine("A1010", 4);
        layout.setNetworkLine("A1020", 6);
    });
    toNetwork();
    focus("A1000");
    newUnrelated(true);
    wxString const id = m_view->getActivitySelection()->getFocused()->getId();
    // The lines below the reference move down one; the new activity then goes below all of them.
    EXPECT_EQ(layout().getNetworkLine("A1000"), 3);
    EXPECT_EQ(layout().getNetworkLine("A1010"), 5);
    EXPECT_EQ(layout().getNetworkLine("A1020"), 7);
    EXPECT_EQ(layout().getNetworkLine(id), 8);
    EXPECT_TRUE(manager().getActivityPredecessorRelationships(find(id)).empty());
    // Undo must restore the moved lines as well as remove the activity, or a gap would stay in the
    // network after each undone creation.
    history().Undo();
    EXPECT_EQ(layout().getNetworkLine("A1010"), 4);
    EXPECT_EQ(layout().getNetworkLine("A1020"), 6);
}

TEST_F(CreationTest, TheDrawnLineWinsOverTheReferencesLine)
{
    openWith(2, [](ProjectManager& project) { project.getActiveLayout()->setNetworkLine("A1000", 2); });
    Activity const* const reference = find("A1000");
    m_view->createActivity(false, false, 7, reference, true, false, false, nullptr, nadt, days(3));
    Activity const* const created = m_view->getActivitySelection()->getFocused();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(layout().getNetworkLine(created->getId()), 7);
    EXPECT_EQ(created->getOriginalDuration(), days(3));
}

// One call makes two links, A1000 to the new activity and the new activity to A1010, so the test
// checks both its predecessors and its successors.
TEST_F(CreationTest, TheRelatedSecondActivityJoinsTheOtherSide)
{
    openWith(2);
    Activity const* const first = find("A1000");
    Activity const* const second = find("A1010");
    // Between the two: after the first, before the second.
    m_view->createActivity(true, false, 1, first, true, true, true, second, nadt, days(1));
    Activity const* const created = m_view->getActivitySelection()->getFocused();
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(manager().getActivitySuccessorRelationships(created).size(), 1u);
    EXPECT_EQ(manager().getActivitySuccessorRelationships(created).front().getSuccessor(), second);
    EXPECT_EQ(manager().getActivityPredecessorRelationships(created).front().getPredecessor(), first);
}

TEST_F(CreationTest, AnIdTakenByAnActivityTheTableDoesNotShowIsPassedOverAndItsCodesStayItsOwn)
{
    // The last row shown is A1000 (A1010 is filtered out by the hide-completed flag), so the ID after it is
    // A1010, which exists.
    openWith(2, [](ProjectManager& project) {
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        manager.addNewCode("Area");
        manager.addNewValue("Area", "South");
        manager.assignCode("A1010", "Area", "South");
        // Works on a copy and sets it back through the manager. With both actual dates the
        // activity counts as completed, and setWorkRemaining(true) below then hides it from the
        // table.
        Activity done = **manager.getActivityPtr("A1010");
        done.setActualStart(ptime(boost::gregorian::date(2024, 1, 8)));
        done.setActualFinish(ptime(boost::gregorian::date(2024, 1, 10)));
        manager.setActivity(done, "-1");
        project.getActiveLayout()->setWorkRemaining(true);
    });
    // Guards the setup: with both rows shown, the ID after the last one would be A1020 straight
    // away and no clash would be tested.
    ASSERT_EQ(m_view->getOrganization().getOrganizedActivities().size(), 1u);
    m_view->getActivitySelection()->clear();
    newUnrelated(false);
    EXPECT_EQ(manager().activityCount(), 3u);
    Activity const* const created = m_view->getActivitySelection()->getFocused();
    ASSERT_NE(created, nullptr);
    // A1000 leads to A1010, which is taken, so the search goes one step further to A1020.
    EXPECT_EQ(created->getId(), "A1020");
    EXPECT_EQ(manager().getAssignedCodes("A1010").at("Area"), "South");
    // Undo must remove the new A1020 and leave the hidden activity alone, which a reused ID would
    // have put at risk.
    history().Undo();
    EXPECT_NE(find("A1010"), nullptr);
}

TEST_F(CreationTest, ItsHintsWaitForItsThawAndInsideAMouseEventsFreezeForThatOnesThaw)
{
    openWith(2);
    // Alone: the command's hints are applied once the line and the selection are set, and nothing waits.
    newUnrelated(false);
    EXPECT_FALSE(m_view->updatesFrozen());
    EXPECT_EQ(m_view->pendingHints().m_flags, 0u);

    // Inside the canvas's freeze of a mouse event, as the drawing tool calls it: the creation's own thaw
    // does not end that freeze, so what the rest of the event sends is still merged with its hints.
    m_view->updateFreeze();
    newUnrelated(false);
    EXPECT_TRUE(m_view->updatesFrozen());
    // Comparing the masked value with the mask itself demands that all of its bits are pending; a
    // test against zero would pass with just one.
    EXPECT_EQ(m_view->pendingHints().m_flags & 0x580Cu, 0x580Cu);
    m_view->updateAllViews(UH_REFRESH_VISUAL, "mouse up");
    EXPECT_NE(m_view->pendingHints().m_flags & UH_REFRESH_VISUAL, 0u);
    // This thaw matches the test's own updateFreeze, so it is the one that ends the freeze and
    // lets the merged hints go.
    m_view->updateThaw();
    EXPECT_FALSE(m_view->updatesFrozen());
    EXPECT_EQ(m_view->pendingHints().m_flags, 0u);
    EXPECT_EQ(manager().activityCount(), 4u);
}

// ---- The in-place text box

class TextBoxTest : public CreationTest {
protected:
    // Each text box test starts with A1000 and A1010 in the network view and an empty command
    // history.
    void SetUp() override
    {
        CreationTest::SetUp();
        openWith(2);
        toNetwork();
    }
    // With description true the box edits the description, otherwise the original duration. The
    // returned pointer is the box the view holds now; a later commit or a second openBox makes the
    // view let go of it.
    DirectVisualTextCtrl* openBox(wxString const& id, bool description, bool keep)
    {
        m_view->createDirectVisualTextBox(wxPoint(10, 10), wxSize(120, 24), find(id), description, keep);
        return m_view->directVisualTextBox();
    }
    // Hands the event straight to the box's handlers, so no keyboard focus is needed. An accepted
    // entry makes the view drop the box, a refused one leaves it open; callers ask
    // directVisualTextBox() to learn which.
    void pressEnter(DirectVisualTextCtrl* box)
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, DirectVisualTextCtrl::ID);
        enter.SetEventObject(box);
        box->ProcessWindowEvent(enter);
    }
};

TEST_F(TextBoxTest, TheDescriptionIsCommittedAsOneActivityChange)
{
    DirectVisualTextCtrl* const box = openBox("A1000", true, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), "");
    EXPECT_EQ(m_view->inPlaceEdit(find("A1000")), InPlaceEdit::Description);
    EXPECT_EQ(m_view->inPlaceEdit(find("A1010")), InPlaceEdit::None);
    // ChangeValue, unlike SetValue, sends no text event, so only the Enter below can cause the
    // commit.
    box->ChangeValue("Pour slab");
    pressEnter(box);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(find("A1000")->getDescription(), "Pour slab");
    EXPECT_EQ(history().GetCommands().GetCount(), 1u);
    history().Undo();
    EXPECT_EQ(find("A1000")->getDescription(), "");
}

struct DurationText {
    char const* typed;
    int expected;
};

// Blanks and a plus sign may come first, and reading stops at the first character that is no
// digit: "7x" gives 7 and "  +4" gives 4.
TEST_F(TextBoxTest, TheDurationReadsTheLeadingDigits)
{
    DurationText const cases[] = {{"12", 12}, {"7x", 7}, {"  +4", 4}};
    for (DurationText const& c : cases) {
        DirectVisualTextCtrl* const box = openBox("A1000", false, true);
        ASSERT_NE(box, nullptr);
        box->ChangeValue(c.typed);
        pressEnter(box);
        EXPECT_EQ(find("A1000")->getOriginalDuration().count, c.expected) << c.typed;
        settle();
    }
}

// First checks the parser alone, then the same refusal through the box. 2147483647 is the largest
// int and is accepted, while 99999999999 lies beyond it and must be refused, not cut down to some
// other number.
TEST_F(TextBoxTest, NegativeAndOverflowingDurationsAreRefused)
{
    EXPECT_FALSE(parse_in_place_duration("-3"));
    EXPECT_FALSE(parse_in_place_duration("99999999999"));
    // Nothing that reads as a count is no 0.
    EXPECT_FALSE(parse_in_place_duration(""));
    EXPECT_FALSE(parse_in_place_duration(" -"));
    // The minus sign alone is no reason to refuse: the value counts, and -0 is 0.
    EXPECT_EQ(*parse_in_place_duration("-0"), 0);
    EXPECT_EQ(*parse_in_place_duration("2147483647"), 2147483647);
    // Read before the box opens, as the value that must survive both the refused Enter and the
    // later Escape.
    int const before = find("A1000")->getOriginalDuration().count;
    DirectVisualTextCtrl* const box = openBox("A1000", false, true);
    EXPECT_EQ(box->GetValue(), wxString::Format("%d", before));
    box->ChangeValue("-3");
    pressEnter(box);
    EXPECT_EQ(find("A1000")->getOriginalDuration().count, before);
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    // Said once, and kept in the box to be mended or given up.
    EXPECT_EQ(m_captions, std::vector<wxString>{"Invalid Value"});
    ASSERT_EQ(m_view->directVisualTextBox(), box);
    EXPECT_EQ(box->GetValue(), "-3");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(box);
    box->ProcessWindowEvent(escape);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    settle();
    // Checked again after settle, so that a late entry of the refused text by the closing box
    // would show up here.
    EXPECT_EQ(find("A1000")->getOriginalDuration().count, before);
}

// Escape must reach two places: the box goes without entering its text, and the editor pane is
// told to cancel exactly once. No command may result.
TEST_F(TextBoxTest, EscapeDropsTheBoxAndTheEditorsPendingEdits)
{
    DirectVisualTextCtrl* const box = openBox("A1000", true, true);
    box->ChangeValue("Never");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(box);
    box->ProcessWindowEvent(escape);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(m_editor.cancelled, 1);
    settle();
    EXPECT_EQ(find("A1000")->getDescription(), "");
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
}

TEST_F(TextBoxTest, OnlyTheOpenBoxHoldsTypingAndTheNextStepEntersIt)
{
    DirectVisualTextCtrl* const first = openBox("A1000", true, true);
    first->ChangeValue("First");
    // A second box enters the first's typing before it opens: the typing is not lost.
    DirectVisualTextCtrl* const second = openBox("A1010", true, true);
    second->ChangeValue("Second");
    EXPECT_EQ(find("A1000")->getDescription(), "First");
    // The old box, still waiting to be deleted, reports its focus loss late: the new box stays open.
    wxFocusEvent late(wxEVT_KILL_FOCUS, DirectVisualTextCtrl::ID);
    late.SetEventObject(first);
    // The event names the first box as its object. The view has to compare that with the box it
    // holds now; acting on any focus loss would close the second box or enter "Second" too early.
    first->ProcessWindowEvent(late);
    EXPECT_EQ(m_view->directVisualTextBox(), second);
    EXPECT_EQ(find("A1010")->getDescription(), "");
    // The new box's own focus loss, the keyboard gone to no other window of the project (another project, a
    // dialog, another program), keeps its typing; the project's next step enters it.
    wxFocusEvent own(wxEVT_KILL_FOCUS, DirectVisualTextCtrl::ID);
    own.SetEventObject(second);
    second->ProcessWindowEvent(own);
    settle();
    EXPECT_EQ(m_view->directVisualTextBox(), second);
    EXPECT_EQ(find("A1010")->getDescription(), "");
    EXPECT_EQ(m_view->commitPendingTyping(), TypingEntry::Entered);
    EXPECT_EQ(find("A1010")->getDescription(), "Second");
    EXPECT_EQ(find("A1000")->getDescription(), "First");
    // One command for each description; neither of the two focus losses may have added one.
    EXPECT_EQ(history().GetCommands().GetCount(), 2u);
}

TEST_F(TextBoxTest, ACommitAfterTheActivityWentAwayDoesNothing)
{
    DirectVisualTextCtrl* const box = openBox("A1000", true, true);
    box->ChangeValue("Orphan");
    // Deleted in the manager directly and not by a command, so the history stays empty and the
    // count at the end speaks for the commit alone.
    manager().deleteActivity("A1000");
    m_view->updateAllViews(UH_REORGANIZE | UH_REFRESH_ALL, "deleted behind the box");
    // Called on the view itself, so the test does not need the box to be alive at this point.
    m_view->doOnDirectVisualTextBoxCommandEnter();
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
}

} // namespace

// A close by force (as the fixture's end does) with a refused duration still in the box takes the box along
// with the project's windows.
TEST_F(TextBoxTest, AForcedCloseWithARefusedDurationInTheBoxEndsCleanly)
{
    DirectVisualTextCtrl* const box = openBox("A1000", false, true);
    box->ChangeValue("-3");
    pressEnter(box);
    ASSERT_EQ(m_view->directVisualTextBox(), box);
    // A wxWeakRef turns null when its window is destroyed, so the box can be asked about after the
    // close without touching a dead pointer.
    wxWeakRef<DirectVisualTextCtrl> const kept(box);
    // The second argument forces the close, so the refused text cannot hold it up.
    ASSERT_TRUE(m_manager->CloseDocument(m_document, true));
    // Both pointers are dead after a successful close; they are cleared so that nothing run later
    // uses them.
    m_document = nullptr;
    m_view = nullptr;
    // Runs before the check because wx may put off the deletion of windows until events are
    // processed.
    settle();
    EXPECT_FALSE(kept) << "the box outlived its project";
}
