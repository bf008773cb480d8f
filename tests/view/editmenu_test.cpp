// The Edit and Insert menus of a project window: clipboard, delete, fill, link and unlink, the selection
// commands, and find and replace in the project frame.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/fdrepdlg.h>
#include <wx/toolbar.h>

#include "../support/fakeclipboard.h"
#include "../support/logcapture.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activitydataobject.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/findreplace.h"
#include "view/projectview.h"
#include "view/viewclipboard.h"
#include "viewfixture.h"

namespace {

// Drives the menu commands of an open project through the view's own event handling and checks
// what they leave behind: the schedule, the selection, the clipboard, the command list, the log
// and the message boxes. The view works on a fake clipboard for the length of a test. Each test
// opens its own project first, since the helpers below reach the activities through the open
// document.
class EditMenuTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // set_view_clipboard returns the clipboard it replaces, which is kept so that TearDown can
        // put it back.
        m_previousClipboard = set_view_clipboard(&m_clipboard);
    }
    void TearDown() override
    {
        // The fake is a member of this fixture, so the view code must stop pointing at it before
        // the fixture is destroyed.
        set_view_clipboard(m_previousClipboard);
        ViewFixture::TearDown();
    }

    // Activities A to E (and any extra), one day each; H is a hammock when asked for.
    void openProject(std::vector<std::pair<char const*, char const*>> const& activities,
                     std::function<void(Activity&, boost::posix_time::ptime const&)> const& tweak = {})
    {
        // This project is only the source handed to open() and is destroyed when the helper
        // returns. Tests reach the schedule through m_document afterwards and must keep no pointer
        // taken from here.
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (auto const& entry : activities) {
            Activity activity(entry.first, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
            activity.setDescription(entry.second);
            if (std::string(entry.first) == "H")
                activity.setType(Activity::Hammock);
            // The tweak comes after the defaults, so it can override duration, description or
            // type, and before createActivity, so the activity enters the schedule already
            // changed. It gets the project start in order to set dates relative to it.
            if (tweak)
                tweak(activity, storepoint->getProjectStart());
            storepoint->activityManager()->createActivity(activity);
        }
        // A fatal assertion in a helper ends only the helper; the calling test runs on with
        // whatever document it has.
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
    }
    void openLetters(char const* ids = "ABCDE",
                     std::function<void(Activity&, boost::posix_time::ptime const&)> const& tweak = {})
    {
        // The list holds bare pointers into the strings of names. All names are therefore added
        // before the first c_str() is taken: a vector that grows moves its strings, and the
        // pointers to short ones would dangle. "ABCDEH" gives six activities with one-letter ids
        // and empty descriptions, H being the hammock.
        std::vector<std::pair<char const*, char const*>> list;
        static std::vector<std::string> names;
        names.clear();
        for (char const* c = ids; *c != '\0'; ++c)
            names.emplace_back(1, *c);
        for (std::string const& name : names)
            list.emplace_back(name.c_str(), "");
        openProject(list, tweak);
    }
    // Looked up anew at each call, because a test may close its document and open another, as the
    // unlink test does in its loop.
    ActivityManager& manager() { return *m_document->PM()->getActiveLayout()->SP()->activityManager(); }
    // The id has to exist in the active schedule, since the result of the lookup is dereferenced
    // at once.
    Activity const* activity(char const* id) { return *manager().getActivityPtr(id); }
    // Replaces the whole selection without going through mouse or keyboard. Ids may be given in
    // any order, which lets a test select D before B and check that a command goes by the rows as
    // shown.
    void select(std::initializer_list<char const*> ids)
    {
        m_view->getActivitySelection()->clear();
        for (char const* id : ids)
            m_view->getActivitySelection()->insert(activity(id));
    }
    // ProcessEvent runs the handler before it returns, so results can be checked on the next line.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }
    // Asks for the relationships that connect members of a set, and gives every activity as the
    // set, so the count covers the whole schedule.
    std::size_t relationshipCount()
    {
        std::vector<Activity const*> all;
        manager().getAllActivities(all);
        std::vector<Relationship> among;
        manager().getActivityInterconnectedRelationships(all, among);
        return among.size();
    }
    // Counts the commands the processor lists, not those that can still be undone. An undone
    // command stays listed for a redo, so the count does not fall on an Undo.
    std::size_t undoSteps() { return m_document->GetCommandProcessor()->GetCommands().size(); }
    bool related(char const* from, char const* to, Relationship::Type type)
    {
        return manager().hasRelationship(activity(from), activity(to), type);
    }
    // Goes straight to the activity manager rather than through a command, so links made as
    // preparation add no undo step.
    void relate(char const* from, char const* to, Relationship::Type type)
    {
        ASSERT_EQ(manager().createRelationship(Relationship(activity(from), activity(to), type), false), 4); // created
    }
    // Sorted by id, so a comparison says which activities are selected but nothing about their
    // order.
    std::vector<wxString> selectedIds()
    {
        std::vector<wxString> ids;
        for (Activity const* selected : m_view->selectedActivities())
            ids.push_back(selected->getId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Gives every later message box the same reply until another handler is set. The texts in
    // m_messages are recorded only by this handler, so a test that reads them has to call answer()
    // first.
    void answer(int reply)
    {
        setMessageBoxHandler([this, reply](wxString const& message, wxString const& caption, long, wxWindow*) {
            m_captions.push_back(caption);
            m_messages.push_back(message);
            return reply;
        });
    }

    // Its switches opens and takes make the clipboard refuse to open or refuse the data; held is
    // what it currently contains, and open tells whether someone still has it open.
    FakeClipboard m_clipboard;
    wxClipboardBase* m_previousClipboard = nullptr;
    std::vector<wxString> m_messages;
};

// ---- Link and unlink

TEST_F(EditMenuTest, LinkChainsTheShownSelectionInDisplayOrderPassingOverHammocks)
{
    openLetters("ABCDEH");
    LogCapture log;
    select({"A", "C", "E", "H"});
    // B and D are not selected, so the neighbours are A-C and C-E. H is selected too, but a link
    // E-H would make the count three.
    command(1051);
    EXPECT_TRUE(related("A", "C", Relationship::FinishToStart));
    EXPECT_TRUE(related("C", "E", Relationship::FinishToStart));
    EXPECT_EQ(relationshipCount(), 2u);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Edit > Link FS"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Link FS"));

    // The pairs already related are dropped quietly; the new ones still come, in one step.
    select({"A", "B", "C"});
    // Only neighbours in display order are paired, here A-B and B-C. Two links are made, yet the
    // command adds a single undo step.
    command(1051);
    EXPECT_TRUE(related("A", "B", Relationship::FinishToStart));
    EXPECT_TRUE(related("B", "C", Relationship::FinishToStart));
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_TRUE(m_captions.empty());

    // One selected activity links nothing and leaves no undo step.
    select({"D"});
    // A chain needs a neighbour to link to, and one activity has none.
    command(1054);
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(EditMenuTest, UnlinkRemovesOnlyRelationshipsAmongTheSelectionAndSparesHammocks)
{
    // The flags say which relationships are still there after the command. 1060 removes both links
    // between A and B, 1056 only the finish-to-start one, 1059 only the start-to-start one, and
    // 1058 neither, so that last case alone expects no new undo step. The links to C and to the
    // hammock survive in all four.
    struct Case {
        int id;
        bool fs, ss, toOutside, hammock;
    };
    // A-B FS, A-B SS, B-C FS (C unselected), A-H FS (a hammock's).
    for (Case const& c : {Case{1060, false, false, true, true}, Case{1056, false, true, true, true},
                          Case{1059, true, false, true, true}, Case{1058, true, true, true, true}}) {
        SCOPED_TRACE(c.id);
        openLetters("ABCH");
        relate("A", "B", Relationship::FinishToStart);
        relate("A", "B", Relationship::StartToStart);
        relate("B", "C", Relationship::FinishToStart);
        relate("A", "H", Relationship::FinishToStart);
        ASSERT_TRUE(related("A", "H", Relationship::FinishToStart));
        select({"A", "B", "H"});
        // Taken after the links are prepared, so the difference measures the unlink command alone.
        std::size_t const before = undoSteps();
        command(c.id);
        EXPECT_EQ(related("A", "B", Relationship::FinishToStart), c.fs);
        EXPECT_EQ(related("A", "B", Relationship::StartToStart), c.ss);
        EXPECT_EQ(related("B", "C", Relationship::FinishToStart), c.toOutside);
        EXPECT_EQ(related("A", "H", Relationship::FinishToStart), c.hammock);
        // An unlink that finds nothing to remove leaves no undo step.
        EXPECT_EQ(undoSteps(), before + (c.fs && c.ss ? 0u : 1u));
        // The close is forced, so that unsaved changes cannot keep the document open, and pending
        // events are worked off before the next case opens its own project.
        m_manager->CloseDocument(m_document, true);
        settle();
    }
}

// ---- Cut, copy and paste

TEST_F(EditMenuTest, CopyPutsTheShownSelectionOnTheClipboardInDisplayOrder)
{
    openLetters("ABCD");
    relate("B", "D", Relationship::FinishToStart);
    relate("A", "B", Relationship::FinishToStart);
    // Selected against the display order on purpose: the bundle must still list B before D. Of the
    // two links, B-D has both ends in the copy, while A-B is left behind with A.
    select({"D", "B"});
    command(1039);
    // The cast gives null for a data object of another kind, which the assertion below catches
    // before the bundle is read.
    auto const* const data = dynamic_cast<SimpleActivityDataObject const*>(m_clipboard.held.get());
    ASSERT_NE(data, nullptr);
    ActivityBundle const& bundle = data->bundle();
    ASSERT_EQ(bundle.activities.size(), 2u);
    EXPECT_EQ(bundle.activities[0].getId(), "B");
    EXPECT_EQ(bundle.activities[1].getId(), "D");
    // Only the relationship between two copied activities travels.
    ASSERT_EQ(bundle.relationships.size(), 1u);
    EXPECT_EQ(bundle.relationships[0].getPredecessor()->getId(), "B");
    // Copying changes nothing in the schedule, so there is nothing to undo, and the clipboard has
    // to be closed again for others to use.
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(m_clipboard.open);
}

TEST_F(EditMenuTest, CutDeletesOnlyWhatTheClipboardTook)
{
    openLetters("ABC");
    select({"A", "B"});
    LogCapture log;

    // First way to fail: the clipboard does not open. Deleting now would take activities out of
    // the schedule without a copy to paste, so all three must remain.
    m_clipboard.opens = false;
    command(1038);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Can't open the clipboard"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Cut"));
    EXPECT_EQ(manager().getActivityCount(), 3u);

    m_clipboard.opens = true;
    // Second way to fail: the clipboard opens but refuses the data. Opening alone is not enough
    // for the deletion to go ahead.
    m_clipboard.takes = false;
    command(1038);
    EXPECT_EQ(manager().getActivityCount(), 3u);
    EXPECT_EQ(undoSteps(), 0u);

    m_clipboard.takes = true;
    // Now the data is taken and A and B go in one step, leaving C; a single Undo brings both back.
    command(1038);
    EXPECT_EQ(manager().getActivityCount(), 1u);
    EXPECT_EQ(undoSteps(), 1u);
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(manager().getActivityCount(), 3u);
    // Undo leaves the clipboard as it was.
    ASSERT_NE(m_clipboard.held, nullptr);

    // Cut of nothing empties the clipboard's bundle and leaves no undo step.
    m_view->getActivitySelection()->clear();
    command(1038);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_EQ(manager().getActivityCount(), 3u);
}

TEST_F(EditMenuTest, PasteOfOtherDataWarnsAndChangesNothing)
{
    openLetters("AB");
    LogCapture log;
    // Plain text stands for whatever another program may have put there. Paste has to recognise
    // that it holds no activities before it touches the schedule.
    m_clipboard.held = std::make_unique<wxTextDataObject>("plain text");
    command(1040);
    EXPECT_TRUE(log.contains(google::GLOG_WARNING, "No activities on the clipboard."));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Paste"));
    EXPECT_EQ(manager().getActivityCount(), 2u);
    EXPECT_EQ(undoSteps(), 0u);
}

// ---- Delete and Fill Cell

TEST_F(EditMenuTest, DeleteAsksAndLeavesTheSelectionOnTheNextShownRow)
{
    openLetters("ABCDE");
    select({"D", "B"});
    // answer() has not been called yet, so the question gets the fixture's own reply, which does
    // not count as a yes: all five activities stay.
    command(ProjectView::ID_EDIT_DELETE);
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions.back(), "Delete");
    EXPECT_EQ(manager().getActivityCount(), 5u);

    answer(wxYES);
    // Confirmed this time, B and D go and A, C and E remain. The new selection follows from the
    // first selected row in display order, not from D, which was selected first; the row after D
    // would have been E.
    command(ProjectView::ID_EDIT_DELETE);
    EXPECT_EQ(m_messages.back(), "Are you sure you want to delete all selected activities?");
    EXPECT_EQ(manager().getActivityCount(), 3u);
    // The row after the first selected one as shown, B, is C.
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"C"});
    EXPECT_EQ(undoSteps(), 1u);

    // The last row deleted: nothing follows it.
    select({"E"});
    // The handler set above still answers yes, so no second call is needed.
    command(ProjectView::ID_EDIT_DELETE);
    EXPECT_TRUE(selectedIds().empty());
}

TEST_F(EditMenuTest, FillCellNeedsTwoActivitiesAndAFocusedColumn)
{
    openLetters("AB");
    select({"A"});
    // One activity is too few, whatever the column.
    command(ProjectView::ID_FILL_CELL);
    EXPECT_EQ(undoSteps(), 0u);
    select({"A", "B"});
    // With two activities selected, the focused column is now the one condition that is not met.
    m_view->getActivitySelection()->m_focusedColumn.reset();
    command(ProjectView::ID_FILL_CELL);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(EditMenuTest, CopyCellsToBeyondTheTargetsLogsAndSubmitsNothing)
{
    openLetters("AB");
    LogCapture log;
    // The id leads to a column past the end of the column list. The command logs the error and
    // still writes its leaving entry, without submitting anything.
    command(ProjectView::ID_COPY_CELLS_LAST);
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Trying to Copy Cells To a column outside of the column count"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Copy Cell To"));
    EXPECT_EQ(undoSteps(), 0u);
}

// ---- Selection commands

TEST_F(EditMenuTest, SelectAllTakesFilteredActivitiesAndInvertTogglesTheShownOnes)
{
    openLetters("ABCD");
    select({"B"});
    // The earlier selection of B makes no difference: all four end up selected.
    command(1046);
    EXPECT_EQ(selectedIds(), (std::vector<wxString>{"A", "B", "C", "D"}));
    select({"B", "D"});
    // B and D drop out and A and C come in. Changing the selection is not an edit, hence no undo
    // step after either command.
    command(1047);
    EXPECT_EQ(selectedIds(), (std::vector<wxString>{"A", "C"}));
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(EditMenuTest, SelectNextAndPreviousMoveAlongTheRowsAndInsertAtTheEnd)
{
    openLetters("ABC");
    select({"B"});
    // The second argument stands for the Control key and the fourth is insertAtEnd.
    m_view->onEditSelectNext(false, false, true, false);
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"C"});
    m_view->onEditSelectPrev(false, false);
    // Two moves up from C pass B and end on A, the top row.
    m_view->onEditSelectPrev(false, false);
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"A"});
    // Up on the top row stays.
    m_view->onEditSelectPrev(false, false);
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"A"});
    // Control toggles the row below into the selection.
    m_view->onEditSelectNext(false, true, true, false);
    EXPECT_EQ(selectedIds(), (std::vector<wxString>{"A", "B"}));
    // Down from the last row with insertAtEnd adds an activity, selected alone.
    select({"C"});
    m_view->onEditSelectNext(false, false, true, true);
    // Three activities and the inserted one. Its id is not fixed here, only that the selection has
    // left C.
    EXPECT_EQ(manager().getActivityCount(), 4u);
    ASSERT_EQ(m_view->selectedActivities().size(), 1u);
    EXPECT_NE(m_view->selectedActivities().front()->getId(), "C");
    // With nothing focused, Down takes the top row and Up the bottom one.
    m_view->getActivitySelection()->clear();
    m_view->onEditSelectNext(false, false, true, false);
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"A"});
}

TEST_F(EditMenuTest, SelectionMovesSkipActivitiesOutsideTheUpdateRange)
{
    // B and C are finished before the data date: outside the update range.
    openLetters("ABCD", [](Activity& activity, boost::posix_time::ptime const& start) {
        // B and C are worked off within the first eight hours of the project, while A and D get no
        // actual dates.
        if (activity.getId() == "B" || activity.getId() == "C") {
            activity.setActualStart(start);
            activity.setActualFinish(start + boost::posix_time::hours(8));
        }
    });
    boost::posix_time::ptime const start = m_document->PM()->getActiveLayout()->SP()->getProjectStart();
    m_document->PM()->beginUpdate("Update 1", false);
    // The data date lies 30 days after the start and the proposed one 60. B and C finished long
    // before the first of them, so they fall out of the range, and unfinished A and D stay in it.
    m_document->PM()->getActiveLayout()->SP()->setDataDate(start + boost::posix_time::hours(24 * 30));
    m_document->PM()->getActiveLayout()->SP()->setProposedDataDate(start + boost::posix_time::hours(24 * 60));
    ASSERT_TRUE(m_view->inUpdateMode());
    // Fetched once the update has begun, so that the activities selected below belong to the
    // schedule the active layout shows in update mode.
    ActivityManager& updating = *m_document->PM()->getActiveLayout()->SP()->activityManager();
    ASSERT_FALSE(m_document->PM()->getActiveLayout()->SP()->isInUpdateRange(*updating.getActivityPtr("B")));
    m_view->getActivitySelection()->clear();
    m_view->getActivitySelection()->insert(*updating.getActivityPtr("A"));
    // Down from A steps over B and C to D. insertAtEnd is set as well, but must not act while a
    // row in range lies below.
    m_view->onEditSelectNext(false, false, true, true);
    ASSERT_EQ(m_view->selectedActivities().size(), 1u);
    EXPECT_EQ(m_view->selectedActivities().front()->getId(), "D");
    m_view->onEditSelectPrev(false, false);
    EXPECT_EQ(m_view->selectedActivities().front()->getId(), "A");
    // Nothing in range below the bottom row: no move, and no activity is added in update mode.
    m_view->getActivitySelection()->clear();
    m_view->getActivitySelection()->insert(*updating.getActivityPtr("D"));
    m_view->onEditSelectNext(false, false, true, true);
    EXPECT_EQ(m_view->selectedActivities().front()->getId(), "D");
    EXPECT_EQ(updating.getActivityCount(), 4u);
}

// ---- Insert

TEST_F(EditMenuTest, InsertTextAndImageSelectTheProjectFramesDrawingTools)
{
    openLetters("A");
    command(ProjectView::ID_VIEW_NETWORK);
    // The tool bar is read only after the switch to the network view, whose drawing tools are the
    // ones checked.
    wxToolBar* const tools = m_view->m_toolBar;
    ASSERT_NE(tools, nullptr);
    command(ProjectView::ID_INSERT_IMAGE);
    EXPECT_TRUE(tools->GetToolState(ProjectView::ID_NETWORK_DRAW_IMAGE));
    // Choosing a drawing tool leaves the edit mode of the network; the kind is 3 for an image and
    // 2 for text.
    EXPECT_FALSE(m_view->m_networkEditMode);
    EXPECT_EQ(m_view->m_drawingKind, 3);
    command(ProjectView::ID_INSERT_TEXT);
    EXPECT_TRUE(tools->GetToolState(ProjectView::ID_NETWORK_DRAW_TEXT));
    EXPECT_EQ(m_view->m_drawingKind, 2);
    LogCapture log;
    command(1089);
    command(1088);
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Insert > Net"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Insert > Activity Numbering"));
    EXPECT_EQ(undoSteps(), 0u);
}

// ---- Find and replace

TEST(FindRules, MatchesAndReplacementsFollowWholeWordAndCase)
{
    // Each row is put to both functions, which must agree: a description that matches gets a
    // replacement, and one that does not gets none. One call replaces one occurrence, as
    // "slab\tslab" shows by becoming "X\tslab"; the tab there also counts as the edge of a word.
    struct Case {
        char const* description;
        char const* search;
        bool wholeWord, matchCase;
        bool matches;
        char const* replaced; // with "X"; null when nothing is replaced
    };
    for (Case const& c : {
             Case{"Pour slab", "slab", false, false, true, "Pour X"},
             Case{"Pour SLAB", "slab", false, false, true, "Pour X"},
             Case{"Pour SLAB", "slab", false, true, false, nullptr},
             Case{"Pour slab", "our slab", true, false, false, nullptr},
             // The whole word matched is the one replaced, not the piece of "slabs" before it.
             Case{"slabs and slab", "slab", true, false, true, "slabs and X"},
             Case{"slabs", "slab", true, false, false, nullptr},
             Case{"slab\tslab", "slab", true, false, true, "X\tslab"},
             // A description equal to the text as a whole is replaced whole, with case honoured.
             Case{"Slab", "slab", false, false, true, "X"},
             Case{"Slab", "slab", false, true, false, nullptr},
             Case{"", "slab", false, false, false, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.description) + " / " + c.search);
        EXPECT_EQ(description_matches(c.description, c.search, c.wholeWord, c.matchCase), c.matches);
        boost::optional<wxString> const replaced = replace_match(c.description, c.search, "X", c.wholeWord,
                                                                 c.matchCase);
        EXPECT_EQ(bool(replaced), c.replaced != nullptr);
        // Dereferenced only when both sides have a text; a disagreement has already been reported
        // by the line above.
        if (replaced && c.replaced != nullptr) {
            EXPECT_EQ(*replaced, c.replaced);
        }
    }
    wxPoint range;
    EXPECT_TRUE(CustomMDIChildFrame::findSubStringPos("Slab", "slab", range, false));
    // Both ends at -1 mean that the text sought is the whole string, not a piece of it.
    EXPECT_EQ(range, wxPoint(-1, -1));
    EXPECT_TRUE(CustomMDIChildFrame::findSubStringPos("Pour slab", "SLAB", range, false));
    // The range starts at the first character found and ends after the last: "Pour " takes
    // positions 0 to 4 and "slab" 5 to 8, giving 5 and 9. Case is ignored with the last argument
    // false.
    EXPECT_EQ(range, wxPoint(5, 9));
}

// What the find dialog sends when one of its buttons is pressed.
void send_find_event(CustomMDIChildFrame* frame, wxEventType type, wxString const& find, wxString const& replace,
                     int flags)
{
    // The event carries the id and object of the open dialog, so the frame can treat it as sent by
    // that dialog. The dialog must therefore be open. Texts and flags come from the arguments, not
    // from what its fields hold.
    wxFindDialogEvent event(type, frame->findDialog()->GetId());
    event.SetEventObject(frame->findDialog());
    event.SetFindString(find);
    event.SetReplaceString(replace);
    event.SetFlags(flags);
    frame->GetEventHandler()->ProcessEvent(event);
}

// Adds an open find dialog and four rows. A and C contain the searched word, C with a capital
// letter, so the same search finds two rows or one depending on the case flag; B and D lie between
// and after them.
class FindReplaceTest : public EditMenuTest {
protected:
    void SetUp() override
    {
        EditMenuTest::SetUp();
        openProject({{"A", "pour slab"}, {"B", "form walls"}, {"C", "pour Slab 2"}, {"D", "cure"}});
        m_frame = m_view->m_frame;
        command(1044);
        ASSERT_NE(m_frame->findDialog(), nullptr);
    }
    void send(wxEventType type, wxString const& find, wxString const& replace = wxString(), int flags = 0)
    {
        send_find_event(m_frame, type, find, replace, flags);
    }
    wxString description(char const* id) { return activity(id)->getDescription(); }

    CustomMDIChildFrame* m_frame = nullptr;
};

TEST_F(FindReplaceTest, FindWalksDownAndStartsAgainAtTheTopAfterFinishedSearching)
{
    send(wxEVT_FIND, "slab");
    EXPECT_EQ(m_frame->lastFoundId(), "A");
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"A"});
    // B has no match and is passed over.
    send(wxEVT_FIND_NEXT, "slab");
    EXPECT_EQ(m_frame->lastFoundId(), "C");
    EXPECT_TRUE(m_captions.empty());
    send(wxEVT_FIND_NEXT, "slab");
    ASSERT_EQ(m_captions.size(), 1u);
    EXPECT_EQ(m_captions.back(), "Finished Searching");
    // The empty id marks that no search is under way, which is why the next find begins at the
    // top.
    EXPECT_TRUE(m_frame->lastFoundId().empty());
    send(wxEVT_FIND_NEXT, "slab", wxString(), wxFR_MATCHCASE);
    EXPECT_EQ(m_frame->lastFoundId(), "A");
    // C holds "Slab", which no longer matches with case honoured, so the search ends right after A
    // and the second message appears.
    send(wxEVT_FIND_NEXT, "slab", wxString(), wxFR_MATCHCASE);
    EXPECT_EQ(m_captions.size(), 2u);
    // Opening the dialog again while it is open keeps the search where it is.
    send(wxEVT_FIND, "walls", wxString(), wxFR_WHOLEWORD);
    command(1044);
    EXPECT_EQ(m_frame->lastFoundId(), "B");
}

TEST_F(FindReplaceTest, ReplaceAllRewritesEachMatchInOneStepEachAndUpdatesOnce)
{
    send(wxEVT_FIND_REPLACE_ALL, "slab", "deck");
    EXPECT_EQ(description("A"), "pour deck");
    EXPECT_EQ(description("C"), "pour deck 2");
    EXPECT_EQ(description("B"), "form walls");
    // A and C are rewritten, each by a command of its own, and the user still sees only one
    // closing message.
    EXPECT_EQ(undoSteps(), 2u);
    EXPECT_EQ(m_captions.size(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    // The last command belongs to C, so C alone returns to its old text, with its capital letter.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(description("C"), "pour Slab 2");

    // A replacement that finds nothing at the current match ends the loop instead of spinning.
    send(wxEVT_FIND, "form");
    // B is the current match from the search for "form", but holds nothing of the new search text.
    send(wxEVT_FIND_REPLACE_ALL, "absent", "x");
    EXPECT_EQ(description("B"), "form walls");
}

TEST_F(FindReplaceTest, ReplaceHonoursMatchCaseForAWholeDescription)
{
    Activity changed = *activity("D");
    changed.setDescription("Cure");
    // Set directly in the manager, so the capital letter is in place before the search starts.
    ASSERT_TRUE(manager().setActivity(changed, "D"));
    send(wxEVT_FIND, "cure");
    ASSERT_EQ(m_frame->lastFoundId(), "D");
    // The row was found with case ignored, but the replacement goes by its own flags: "cure" is
    // not "Cure", so nothing changes. Without the flag the same row is rewritten as a whole.
    send(wxEVT_FIND_REPLACE, "cure", "dry", wxFR_MATCHCASE);
    EXPECT_EQ(description("D"), "Cure");
    send(wxEVT_FIND_REPLACE, "cure", "dry");
    EXPECT_EQ(description("D"), "dry");
}

// A big schedule: Replace All walks the rows once, leaves one undo step per rewritten description and
// reaches the panes in one update after the first find. The bottom row matches and the replacement holds the
// text searched for, so a walk that went round to the top again would never end.
TEST_F(EditMenuTest, ReplaceAllOverManyActivitiesWalksOnceAndUndoesEveryDescription)
{
    std::vector<std::string> ids;
    std::vector<std::string> descriptions;
    for (int n = 1; n <= 60; ++n) {
        ids.push_back(wxString::Format("A%02d", n).ToStdString());
        // Every third row matches, 20 of 60, and the bottom one is among them. The word stands
        // twice in each, which shows whether only the first occurrence is replaced.
        descriptions.push_back(n % 3 == 0 ? "pour slab " + std::to_string(n) + " slab" : "cure");
    }
    std::vector<std::pair<char const*, char const*>> list;
    for (std::size_t n = 0; n < ids.size(); ++n)
        list.emplace_back(ids[n].c_str(), descriptions[n].c_str());
    openProject(list);
    std::vector<Activity const*> const rows = m_view->getOrganization().getOrganizedActivities();
    ASSERT_EQ(rows.size(), 60u);
    ASSERT_EQ(rows.back()->getId(), "A60");
    // Copied as text before the replacement, so the old descriptions remain for comparison after
    // every rewrite and undo.
    std::vector<std::pair<wxString, wxString>> before;
    for (Activity const* row : rows)
        before.emplace_back(row->getId(), row->getDescription());

    command(1044);
    CustomMDIChildFrame* const frame = m_view->m_frame;
    ASSERT_NE(frame->findDialog(), nullptr);
    // Declared outside the block so that the count outlives the log capture, which covers nothing
    // but the replacement.
    std::size_t updates = 0;
    {
        LogCapture log;
        send_find_event(frame, wxEVT_FIND_REPLACE_ALL, "slab", "slab deck", 0);
        updates = log.count("Beginning update (");
    }
    // The first find shows the first match; the rewrites and the closing hint arrive together.
    EXPECT_EQ(updates, 2u);
    std::size_t rewritten = 0;
    for (auto const& row : before) {
        SCOPED_TRACE(row.first.ToStdString());
        wxString expected = row.second;
        // With false as its last argument Replace changes the first occurrence only and returns
        // how many it changed. Row 3 is expected to go from "pour slab 3 slab" to "pour slab deck
        // 3 slab"; a row without the word returns 0 and is expected unchanged.
        if (expected.Replace("slab", "slab deck", false) != 0)
            ++rewritten;
        EXPECT_EQ(activity(row.first.c_str())->getDescription(), expected);
    }
    EXPECT_EQ(rewritten, 20u);
    EXPECT_EQ(undoSteps(), 20u);
    EXPECT_EQ(m_captions, std::vector<wxString>{"Finished Searching"});
    EXPECT_TRUE(frame->lastFoundId().empty());
    // The walk ends on the bottom row, the last one rewritten, and the selection stays there.
    EXPECT_EQ(selectedIds(), std::vector<wxString>{"A60"});
    EXPECT_TRUE(m_document->IsModified());

    // Each undo takes back one description, the last one first.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(activity("A60")->getDescription(), before.back().second);
    // A57 is the match before A60 and still has its new text, so one undo did not take back more
    // than one description.
    EXPECT_EQ(activity("A57")->getDescription(), "pour slab deck 57 slab");
    // Nineteen more undos, with the one above, make up the twenty rewrites. Nothing may be left to
    // undo after them, or the replacement would have submitted something besides the rewrites.
    for (int n = 1; n < 20; ++n)
        ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    for (auto const& row : before)
        EXPECT_EQ(activity(row.first.c_str())->getDescription(), row.second) << row.first;
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());
}

} // namespace
