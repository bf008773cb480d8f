// The project window's menus: every identifier the frame receives reaches its handler with the handler's log
// lines, the items' states follow what they mirror, and the View, Schedule and Help handlers that live with
// their menus do their jobs (node dates, paths through the selection, cancelling an update).
#include <algorithm>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "../support/choosefile.h"
#include "../support/fakeclipboard.h"
#include "../support/logcapture.h"
#include "commands/activitymanipcommand.h"
#include "commands/beginupdatecommand.h"
#include "controls/fieldlistctrl.h"
#include "controls/fontbutton.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/codelibrary.h"
#include "editing/editrelationships.h"
#include "editing/pastedialog.h"
#include "editing/renumberdialog.h"
#include "layout/activityfilter.h"
#include "layout/appliedfilters.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/support/drive.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/nodedateoptionsdialog.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/viewclipboard.h"
#include "viewfixture.h"

namespace {

namespace pt = boost::posix_time;

// Answers a node-date dialog: picks a side (or none) and presses OK or Cancel through the dialog's buttons.
class AnswerNodeDate : public wxExpectModalBase<NodeDateOptionsDialog, AnswerNodeDate> {
public:
    // An empty side keeps the one the dialog opened with. If a title pointer is given, the string
    // it points to must outlive the wxTEST_DIALOG call, because it is written while the dialog is
    // being answered.
    AnswerNodeDate(wxString side, int button, wxString* title = nullptr)
        : m_side(std::move(side)), m_button(button), m_title(title)
    {
    }

protected:
    // Runs in place of the modal loop. The method is const, so the title leaves through the
    // pointer and not through a member.
    int OnInvoked(NodeDateOptionsDialog* dialog) const override
    {
        if (m_title != nullptr)
            *m_title = dialog->GetTitle();
        if (!m_side.empty())
            dialog->alignmentBox()->SetStringSelection(m_side);
        // Returning the button's id alone would skip the dialog's own handler, and with it the
        // storing of the options and the remembered side. So the press is sent as an event first.
        wxCommandEvent press(wxEVT_BUTTON, m_button);
        press.SetEventObject(dialog);
        dialog->ProcessWindowEvent(press);
        return m_button;
    }

private:
    wxString m_side;
    int m_button;
    wxString* m_title;
};

// Undo refuses: stands for an edit whose old state can no longer be written back.
class StubbornCommand : public wxCommand {
public:
    // The true makes the command count as undoable. The processor therefore calls Undo() and gets
    // a refusal, rather than not offering the undo at all.
    StubbornCommand() : wxCommand(true, "Stubborn") {}
    bool Do() override { return true; }
    bool Undo() override { return false; }
};

class MenuRoutingTest : public ViewFixture {
protected:
    // The remembered side, font and colour are static and outlive a test. Resetting them makes
    // each test independent of the order the tests run in; the null font makes the next dialog
    // choose its default.
    void SetUp() override
    {
        ViewFixture::SetUp();
        NodeDateOptionsDialog::s_lastAlignment = NodeDateOptions::Left;
        NodeDateOptionsDialog::s_lastFont = nullptr;
        NodeDateOptionsDialog::s_lastColor = wxColour(0, 0, 0, 255);
    }

    // Activities A to F of one day each; A->B and C->D are chained.
    void openChains(bool chained = true)
    {
        // Builds the project apart from any window and then opens it. The tests afterwards go
        // through manager() and layout(), which reach the opened document and not this local
        // project.
        ProjectManager project;
        project.m_title = "Menus";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& activities = *storepoint->activityManager();
        for (char const* id : {"A", "B", "C", "D", "E", "F"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
            activity.setDescription(wxString("Task ") + id);
            activities.createActivity(activity);
        }
        // Gives two separate chains and leaves E and F without relationships, so that tests can
        // tell what lies on a path from what does not.
        if (chained) {
            for (auto const& pair : {std::make_pair("A", "B"), std::make_pair("C", "D")})
                activities.createRelationship(Relationship(*activities.getActivityPtr(pair.first),
                                                           *activities.getActivityPtr(pair.second),
                                                           Relationship::FinishToStart),
                                              false);
        }
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
    }
    // Looked up anew at each call, because beginning, ending or cancelling an update can put
    // another storepoint in place. A reference kept across such a command could lead into the old
    // one.
    ActivityManager& manager() { return *m_document->PM()->getActiveLayout()->SP()->activityManager(); }
    LayoutData& layout() { return *m_document->PM()->getActiveLayout(); }
    // Dereferences the lookup, so the activity must exist. Tests that expect an id to be gone ask
    // getActivityPtr() themselves.
    Activity const* activity(char const* id) { return *manager().getActivityPtr(id); }
    wxCommandProcessor& history() { return *m_document->GetCommandProcessor(); }
    // Replaces the selection rather than adding to it. The sync at the end is needed for the menus
    // and the view to follow the new set.
    void select(std::vector<char const*> const& ids)
    {
        m_view->getActivitySelection()->clear();
        for (char const* id : ids)
            m_view->getActivitySelection()->insert(activity(id));
        m_view->syncActivitySelection();
    }
    // As a menu, tool or key does: the frame receives the command.
    bool command(int id, bool checked = false)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        // The event's integer is what IsChecked() reads, so this is how a check item's new state
        // reaches a handler.
        event.SetInt(checked ? 1 : 0);
        return m_view->m_frame->GetEventHandler()->ProcessEvent(event);
    }
    void describe(char const* id, wxString const& description)
    {
        // The stored activity is const here. The change is made on a copy and goes in through a
        // command, so it lands in the history like a user's edit and can be undone.
        Activity changed(*activity(id));
        changed.setDescription(description);
        auto* const edit = new ActivityManipCommand(activity(id), m_view);
        edit->setNewActivityData(changed);
        // The processor owns the command from here on, so it must be created with new and not
        // deleted by the test.
        ASSERT_TRUE(history().Submit(edit, true));
    }
    // With a new storepoint "Week 1", or in the shown storepoint itself.
    void beginUpdate(bool branch = true)
    {
        // Goes through the history as the menu item does, so Cancel Update later finds a Begin
        // Update command to undo back to.
        ASSERT_TRUE(history().Submit(new BeginUpdateCommand(m_view, &history(), pt::ptime(pt::time_from_string(
                                                                                  "2024-06-07 00:00:00")),
                                                            branch, "Week 1"),
                                     true));
    }
    // FindItem() gives null for an id that the menu does not hold, so the menu passed must be the
    // one that owns the item.
    bool enabled(wxMenu* menu, int id) { return menu->FindItem(id)->IsEnabled(); }
    bool checked(wxMenu* menu, int id) { return menu->FindItem(id)->IsChecked(); }
};

// ---- Routing

struct Route {
    int id;
    char const* entering; // null: a tool or context handler, which writes no lines
    // Null means the same name as in entering. It is filled in only where the two lines differ, as
    // for 1079 with "Non-driving" and "Non-Driving".
    char const* leaving;
};

TEST_F(MenuRoutingTest, EveryIdentifierReachesItsHandlerWithItsLogLines)
{
    // One project serves the whole table, so what one command changes is still in force for the
    // next one.
    openChains();
    // Counts the Help commands that travel on from the project frame to its parent, where the
    // lambdas below stand in for the main window's handlers.
    int mainWindowRuns = 0;
    // These lambdas do not call Skip(), so the event counts as handled and command() returns true
    // for the Help rows as well.
    for (int id : {1160, 1161, 1162, 1163, 1164, int(wxID_ABOUT)})
        m_parent->Bind(wxEVT_MENU, [&mainWindowRuns](wxCommandEvent&) { ++mainWindowRuns; }, id);
    // The order of the rows matters. 1068 turns to the network and 1067 comes again later to go
    // back to the bar chart; 1072 and 1135 are each sent twice; End Update and Cancel Update come
    // after Begin Update.
    Route const routes[] = {
        {1031, "File > Project Info", nullptr},
        {1035, "File > Print", nullptr},
        {1036, "File > Print", nullptr}, // the tool bar's Print tool
        {1046, "Edit > Select All", nullptr},
        {1047, "Edit > Invert Selection", nullptr},
        {1043, "Edit > Find Activity", nullptr},
        {1066, "View > Update Net", nullptr},
        {1067, "View > Barchart", nullptr},
        {1068, "View > Network", nullptr},
        {1069, "View > Predecessors", nullptr},
        {1070, "View > Successors", nullptr},
        {1071, "View > Resources", nullptr},
        {1072, "View > Resource Graph", nullptr},
        {1072, "View > Resource Graph", nullptr},
        {1073, "View > Activity Editor", nullptr},
        {1074, "View > Task Notes", nullptr},
        {1075, "View > User Defined Fields", nullptr},
        {1076, "View > Show Start Node Date", nullptr},
        {1077, "View > Show Finish Node Date", nullptr},
        {1078, "View > Toggle Relationships", nullptr},
        {1079, "View > Toggle Non-driving Relationships", "View > Toggle Non-Driving Relationships"},
        {1080, "View > Toggle Retained Logic Relationships", nullptr},
        {1081, "View > Toggle Hide Completed Activities", nullptr},
        {1082, "View > Toggle Hide Non-Critical Activities", nullptr},
        {1083, "View > Hide Other Paths", nullptr},
        {1084, "View > Activity Codes", nullptr},
        {1067, "View > Barchart", nullptr},
        {1065, "View > Manage Layouts", nullptr},
        {1105, "Tools > Filters", nullptr},
        {1100, "Tools > Spell Checker", nullptr},
        {1101, "Tools > Run CPM Checker", nullptr},
        {1103, "Tools > Stop CPM Checker", nullptr},
        {1102, "Tools > CPM Checker Settings", nullptr},
        {1104, "Tools > CPM Review", nullptr},
        {1121, "Tools > Reports", nullptr},
        {1131, "Schedule > Begin Update", nullptr},
        {1134, "Schedule > Update On Schedule", nullptr},
        {1135, "Schedule > Auto Scheduling", nullptr},
        {1135, "Schedule > Auto Scheduling", nullptr},
        {1136, "Schedule > Schedule Now", nullptr},
        {1137, "Schedule > Scheduling Options", nullptr},
        {1138, "Schedule > Create Storepoint", nullptr},
        {1139, "Schedule > Manage Storepoints", nullptr},
        {1140, "Schedule > Compare Storepoints", nullptr},
        {1132, "Schedule > End Update", nullptr},
        {1133, "Schedule > Cancel Update", nullptr},
        {1142, "Info > Calendars", nullptr},
        {1143, "Info > Cost Accounts", nullptr},
        {1144, "Info > Resource Library", nullptr},
        {1145, "Info > User Defined Fields", nullptr},
        {1146, "Info > WBS", nullptr},
        {1160, "Help > Quorval Help", nullptr},
        {1161, "Help > Check For Updates", nullptr},
        {1162, "Help > Send Feedback", nullptr},
        {1163, "Help > Show Auto-Saves", nullptr},
        {1164, "Help > Quorval Website", nullptr},
        {wxID_ABOUT, "Help > About Quorval", nullptr},
        // The tool bar's pane toggles, zoom and drawing modes, and the chart's context items.
        {1023, nullptr, nullptr},
        {1024, nullptr, nullptr},
        {1025, nullptr, nullptr},
        {1026, nullptr, nullptr},
        {1027, nullptr, nullptr},
        {1028, nullptr, nullptr},
        {1029, nullptr, nullptr},
        {1147, nullptr, nullptr},
        {1148, nullptr, nullptr},
        {1149, nullptr, nullptr},
        {1150, nullptr, nullptr},
        {1015, nullptr, nullptr},
        {1016, nullptr, nullptr},
        {1017, nullptr, nullptr},
        {1021, nullptr, nullptr},
    };
    for (Route const& route : routes) {
        // Names the failing id in the output, which the shared expectations below would not show.
        SCOPED_TRACE(route.id);
        // A new capture for each row, so the lines of an earlier command can't satisfy the check
        // of a later one.
        LogCapture log;
        EXPECT_TRUE(command(route.id));
        // For tools and context items the absence of a menu line is the thing to check, and there
        // is no order to compare.
        if (route.entering == nullptr) {
            EXPECT_EQ(log.count("Entering "), 0u);
            continue;
        }
        std::vector<std::string> const lines = log.messages(google::GLOG_INFO);
        auto const entering = std::find(lines.begin(), lines.end(), std::string("Entering ") + route.entering);
        // Falls back to the entering name when leaving is null: 1031 looks for "Leaving File >
        // Project Info", while 1079 looks for its own spelling.
        auto const leaving = std::find(lines.begin(), lines.end(),
                                       std::string("Leaving ") + (route.leaving ? route.leaving : route.entering));
        EXPECT_NE(entering, lines.end());
        EXPECT_NE(leaving, lines.end());
        // Compares positions in the log. With the entering line at 0 and the leaving line at 2 it
        // passes; a handler that logs them the wrong way round fails, though both lines were
        // found.
        EXPECT_LT(entering - lines.begin(), leaving - lines.begin());
    }
    // Each Help item ran the main window's own handler once, and nothing else reached it.
    EXPECT_EQ(mainWindowRuns, 6);

    // The code library opens over the project frame.
    LogCapture log;
    // Kept out of the table because this item opens a modal dialog, which has to be answered
    // before the command can return and log its leaving line.
    wxTEST_DIALOG(EXPECT_TRUE(command(1141)), Drive<CodeLibrary>([](CodeLibrary*) { return wxID_CANCEL; }));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Info > Code Library"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Info > Code Library"));
}

TEST_F(MenuRoutingTest, ScheduleNowCarriesF2AndIsModifiedWhateverTheAutoScheduling)
{
    openChains();
    wxMenuItem* const item = m_view->m_scheduleMenu->FindItem(ProjectView::ID_SCHEDULE_NOW);
    ASSERT_NE(item, nullptr);
    // A wxWidgets item label holds the accelerator after a tab, so the part behind the tab is the
    // key and the part before it the visible text.
    EXPECT_EQ(item->GetItemLabel().AfterFirst('\t'), "F2");
    for (bool automatic : {false, true}) {
        m_view->enableRealTimeScheduling(automatic);
        EXPECT_EQ(checked(m_view->m_scheduleMenu, ProjectView::ID_AUTO_SCHEDULING), automatic);
        // Cleared after the scheduling mode was switched, so that only Schedule Now can set the
        // flag again. This must hold with automatic scheduling on too, where there may be nothing
        // left to compute.
        m_document->Modify(false);
        EXPECT_TRUE(command(ProjectView::ID_SCHEDULE_NOW));
        EXPECT_TRUE(m_document->IsModified());
    }
}

TEST_F(MenuRoutingTest, HandlersTellTheUserInTheirOwnWords)
{
    openChains();
    std::vector<std::pair<wxString, wxString>> said;
    // Takes the place of the real message box: it notes text and caption and answers OK at once,
    // so nothing waits for a user.
    setMessageBoxHandler([&said](wxString const& text, wxString const& caption, long, wxWindow*) {
        said.emplace_back(text, caption);
        return static_cast<int>(wxOK);
    });
    struct Case {
        int id;
        char const* text;
        char const* caption;
    };
    Case const cases[] = {
        {1100, "There was a problem initializing the spell check engine\nMake sure the dictionaries are installed",
         "Spell Checker"},
        {1104, "There are no explanations to review.", "Review Explanations"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        // Emptied before each command, so the count of 1 below means this command spoke exactly
        // once.
        said.clear();
        command(c.id);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].first, c.text);
        EXPECT_EQ(said[0].second, c.caption);
    }
    m_view->startCPMChecker();
    // The checker may find nothing and then does not stay in checking mode. The message about a
    // second start can be tested only while a run is on.
    if (m_view->isCPMCheckingMode()) {
        said.clear();
        // Asks for a start during the run begun above; the handler must refuse with a message
        // instead of starting over.
        command(1101);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].first, "The CPM Checker is already running.\n");
        EXPECT_EQ(said[0].second, "CPM Checker in Progress");
        // Ends the run that this test started, so the window does not close in checking mode.
        m_view->stopCPMChecker();
    }
}

// ---- Item states

TEST_F(MenuRoutingTest, EditAndInsertItemsFollowTheSelection)
{
    openChains();
    wxMenu* const edit = m_view->m_editMenu;
    struct Case {
        std::vector<char const*> selected;
        bool remove, fill, copyCells, link, related;
    };
    // The rules the rows spell out: Delete and Copy Cells need at least one activity, Fill, Link
    // and Unlink at least two, and Insert Related exactly one. The row with three shows that "two"
    // is a lower limit.
    Case const cases[] = {
        {{}, false, false, false, false, false},
        {{"A"}, true, false, true, false, true},
        {{"A", "C"}, true, true, true, true, false},
        {{"A", "C", "E"}, true, true, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.selected.size());
        m_view->getActivitySelection()->clear();
        for (char const* id : c.selected)
            m_view->getActivitySelection()->insert(activity(id));
        // The set is changed directly above, and the items are compared only after this call has
        // passed the change on.
        m_view->syncActivitySelection();
        EXPECT_EQ(enabled(edit, ProjectView::ID_EDIT_DELETE), c.remove);
        EXPECT_EQ(enabled(edit, ProjectView::ID_FILL_CELL), c.fill);
        EXPECT_EQ(enabled(edit, ProjectView::ID_COPY_CELLS_TO), c.copyCells);
        EXPECT_EQ(enabled(edit, ProjectView::ID_LINK_SELECTION), c.link);
        // Unlink goes by the number selected and not by what is linked: A and C have no
        // relationship with each other, and the item is on all the same.
        EXPECT_EQ(enabled(edit, ProjectView::ID_UNLINK_SELECTION), c.link);
        EXPECT_EQ(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_RELATED), c.related);
    }
}

TEST_F(MenuRoutingTest, LayoutSwitchSetsTheStyleItems)
{
    openChains();
    // A new project opens as a bar chart, so the items that belong to the network alone start
    // disabled.
    EXPECT_TRUE(checked(m_view->m_viewMenu, ProjectView::ID_VIEW_BARCHART));
    EXPECT_FALSE(enabled(m_view->m_editMenu, ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_FALSE(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_TEXT));
    EXPECT_FALSE(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_IMAGE));

    // Goes through the menu command and not the layout field, because it is the switch that has to
    // update the items.
    command(ProjectView::ID_VIEW_NETWORK);
    EXPECT_EQ(layout().currentView, NETWORK_VIEW);
    EXPECT_TRUE(enabled(m_view->m_editMenu, ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_TRUE(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_TEXT));
    EXPECT_TRUE(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_IMAGE));

    command(ProjectView::ID_VIEW_BARCHART);
    EXPECT_EQ(layout().currentView, BAR_CHART_VIEW);
    // The style is kept in the layout, so the layout is what has to be saved.
    EXPECT_TRUE(layout().isModified());
    EXPECT_FALSE(enabled(m_view->m_editMenu, ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_FALSE(enabled(m_view->m_insertMenu, ProjectView::ID_INSERT_TEXT));
    // Switching styles is a layout setting: the document itself is not changed.
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(MenuRoutingTest, UpdateItemsFollowTheUpdateMode)
{
    openChains();
    // Not const: reopening the project further down brings a new view with new menus, and the
    // pointer is then set again.
    wxMenu* schedule = m_view->m_scheduleMenu;
    // Captures by reference, so after that reassignment it reads the new menu. Two items are on
    // outside an update and the other two inside it, never all four.
    auto const expectMode = [&](bool update) {
        EXPECT_EQ(enabled(schedule, ProjectView::ID_BEGIN_UPDATE), !update);
        EXPECT_EQ(enabled(schedule, ProjectView::ID_UPDATE_ON_SCHEDULE), !update);
        EXPECT_EQ(enabled(schedule, ProjectView::ID_END_UPDATE), update);
        EXPECT_EQ(enabled(schedule, ProjectView::ID_CANCEL_UPDATE), update);
    };
    expectMode(false);
    beginUpdate();
    expectMode(true);
    command(ProjectView::ID_END_UPDATE);
    expectMode(false);
    // Ending an update is a command of its own. That is why the undo below can bring the update
    // back, and the items with it.
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "End Update");
    ASSERT_TRUE(history().Undo());
    expectMode(true);
    // Cancelling must also work after an End Update was undone, when the current command is again
    // the Begin Update.
    command(ProjectView::ID_CANCEL_UPDATE);
    expectMode(false);
    EXPECT_FALSE(m_document->PM()->isUpdateMode());

    // A project saved in the middle of an update opens with the update items on.
    beginUpdate();
    // The mode has to be in the file: the reopened project has a fresh history and can't learn of
    // the update from it.
    ASSERT_TRUE(m_document->Save());
    std::string const file = m_document->GetFilename().utf8_string();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    // The old menu went with the closed window; reading it through the old pointer would be an
    // error.
    schedule = m_view->m_scheduleMenu;
    expectMode(true);
}

TEST_F(MenuRoutingTest, CpmCheckerItemsFollowItsRun)
{
    openChains();
    wxMenu* const tools = m_view->m_toolsMenu;
    // Start, settings and review are off during a run and only Stop is on. Outside a run it is the
    // other way round.
    auto const expectRunning = [&](bool running) {
        EXPECT_EQ(enabled(tools, 1101), !running);
        EXPECT_EQ(enabled(tools, 1102), !running);
        EXPECT_EQ(enabled(tools, 1104), !running);
        EXPECT_EQ(enabled(tools, 1103), running);
    };
    expectRunning(false);
    m_view->startCPMChecker();
    // Without a finding there is no checking mode to look at, so the test is skipped rather than
    // passed or failed.
    if (!m_view->isCPMCheckingMode())
        GTEST_SKIP() << "the checker found nothing to show";
    expectRunning(true);
    command(1103);
    expectRunning(false);
    EXPECT_FALSE(m_view->isCPMCheckingMode());
}

// ---- Cancel Update

TEST_F(MenuRoutingTest, CancelUpdateUndoesBackThroughTheNewestBeginUpdate)
{
    // Undone edits matter because cancelling then starts in the middle of the history, with
    // commands still waiting for redo.
    struct Case {
        int edits;
        int undone; // of the edits, before cancelling
    };
    // No edits, edits all in force, and one of two undone. In the last case the history is the
    // change of F, Begin Update, Edit 0 and the undone Edit 1; cancelling undoes Edit 0 and then
    // Begin Update.
    for (Case const c : {Case{0, 0}, Case{3, 0}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.edits << " edits, " << c.undone << " undone");
        openChains();
        // The captions gathered in an earlier round would otherwise spoil the check that this
        // round showed no message.
        m_captions.clear();
        // An edit from before the update marks where cancelling has to stop: one undo too many
        // would give F its old description.
        describe("F", "Before the update");
        beginUpdate();
        for (int n = 0; n < c.edits; ++n)
            describe("A", wxString::Format("Edit %d", n));
        for (int n = 0; n < c.undone; ++n)
            ASSERT_TRUE(history().Undo());
        LogCapture log;
        command(ProjectView::ID_CANCEL_UPDATE);
        EXPECT_FALSE(m_document->PM()->isUpdateMode());
        // The edit made before the update stays; the update's edits cannot be redone.
        ASSERT_NE(history().GetCurrentCommand(), nullptr);
        // F still has its edit while A is back at its first description, so the undo went through
        // Begin Update and no further.
        EXPECT_EQ(activity("F")->getDescription(), "Before the update");
        EXPECT_EQ(activity("A")->getDescription(), "Task A");
        // The change of F and the undone Begin Update remain. With three edits the list shrinks
        // from 5 commands to 2, since edits left behind Begin Update could be redone into a
        // cancelled update.
        EXPECT_EQ(history().GetCommands().GetCount(), 2u);
        EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Change");
        // Begin Update itself stays redoable, so a cancel made by mistake can be followed by a new
        // start of the update.
        EXPECT_TRUE(history().CanRedo());
        EXPECT_EQ(history().GetRedoMenuLabel().Contains("Begin Update"), true);
        EXPECT_TRUE(m_captions.empty());
        m_document->Modify(false);
        // Each round opens its own project, so this one is closed by force first.
        m_manager->CloseDocument(m_document, true);
        // The closed document must not be reached through the old pointer while events settle or
        // in the next round.
        m_document = nullptr;
        settle();
    }
}

TEST_F(MenuRoutingTest, CancelUpdateOfAReopenedProjectRestoresTheStartAndForgetsTheEditsSinceTheOpening)
{
    openChains();
    // Without a branch the update runs in the shown storepoint itself, so cancelling has to
    // restore that storepoint's content rather than leave a new one.
    beginUpdate(false);
    ASSERT_TRUE(m_document->Save());
    std::string const file = m_document->GetFilename().utf8_string();
    // Closing drops the command history. After the reopening there is no Begin Update command to
    // undo, so the start must come from what was saved with the project.
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    ASSERT_TRUE(m_document->PM()->isUpdateMode());
    describe("A", "Changed in the update");
    // Selects an activity of the storepoint that is about to be replaced, to see that the
    // selection does not keep pointing at it.
    select({"A"});
    LogCapture log;
    command(ProjectView::ID_CANCEL_UPDATE);
    EXPECT_FALSE(m_document->PM()->isUpdateMode());
    // The edit was never saved and the storepoint was put back whole, so the description is the
    // one from before the update.
    EXPECT_EQ(activity("A")->getDescription(), "Task A");
    // Undoing the edit would write into the storepoint that was just replaced.
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_FALSE(history().CanUndo());
    // The selection holds pointers to activities, and those of the replaced storepoint must not
    // stay in it.
    EXPECT_TRUE(m_view->selectedActivities().empty());
    // With the history empty, the flag can't be worked out from commands; the project still
    // differs from its file, which was saved during the update.
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(enabled(m_view->m_scheduleMenu, ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(enabled(m_view->m_scheduleMenu, ProjectView::ID_CANCEL_UPDATE));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Schedule > Cancel Update"));
}

TEST_F(MenuRoutingTest, CancelUpdateStopsAtAnEditThatCannotBeUndoneAndSaysSo)
{
    openChains();
    beginUpdate();
    // Sits between Begin Update and the later edit. Cancelling undoes from the newest backwards,
    // so it takes back the edit of A and then meets the refusal.
    ASSERT_TRUE(history().Submit(new StubbornCommand, true));
    describe("A", "After the stubborn one");
    command(ProjectView::ID_CANCEL_UPDATE);
    // Exactly one message is shown, and its caption is recorded by the fixture.
    EXPECT_EQ(m_captions, std::vector<wxString>{"Cancel Update"});
    // The edit after it was undone; the update goes on.
    EXPECT_EQ(activity("A")->getDescription(), "Task A");
    EXPECT_TRUE(m_document->PM()->isUpdateMode());
    // A failed undo does not move the history's position, so the refusing command is still the
    // current one and Begin Update below it is untouched.
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Stubborn");
}

// ---- Node dates

TEST_F(MenuRoutingTest, NodeDateDialogRemembersSideFontAndColourButNotACancelledSide)
{
    openChains();
    {
        // The dialog is built but not shown modally; its buttons are worked by events. The inner
        // scope destroys it, so the next dialog can know its choices only through the statics.
        NodeDateOptionsDialog first(m_view->m_frame, "Start Node Date Options");
        EXPECT_EQ(first.alignmentBox()->GetStringSelection(), "Left");
        EXPECT_EQ(first.alignmentBox()->GetCount(), 4u);
        EXPECT_EQ(first.alignmentBox()->GetString(0), "Left");
        // SetUp() left the font null, so building the dialog must have filled in the default of 9
        // points.
        ASSERT_NE(NodeDateOptionsDialog::s_lastFont, nullptr);
        EXPECT_EQ(NodeDateOptionsDialog::s_lastFont->GetPointSize(), 9);
        EXPECT_TRUE(first.preview()->GetValue().EndsWith(" (9 point)"));

        // A font picked, then the dialog cancelled: the font is remembered, the result is hidden.
        wxTEST_DIALOG(
            {
                wxCommandEvent font(wxEVT_BUTTON, NodeDateOptionsDialog::ID_FONT);
                font.SetEventObject(first.fontButton());
                first.ProcessWindowEvent(font);
            },
            Drive<wxFontDialog>([](wxFontDialog* dialog) {
                // Stands in for the user's choice in the font dialog. The chosen values are
                // written to the font data, where the caller reads them after wxID_OK.
                dialog->GetFontData().SetChosenFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN)));
                dialog->GetFontData().SetColour(wxColour(200, 0, 0));
                return wxID_OK;
            }));
        // Font and colour are remembered when the font dialog is accepted, before anyone presses
        // OK or Cancel in the node date dialog.
        EXPECT_EQ(NodeDateOptionsDialog::s_lastFont->GetPointSize(), 14);
        EXPECT_EQ(NodeDateOptionsDialog::s_lastColor, wxColour(200, 0, 0));
        // The preview names the real size.
        EXPECT_TRUE(first.preview()->GetValue().EndsWith(" (14 point)"));
        // Picks a side that must be forgotten, because Cancel follows.
        first.alignmentBox()->SetStringSelection("Top");
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        first.ProcessWindowEvent(cancel);
        // A cancelled dialog reports the hidden date as its result, so a caller that stored
        // options() would show nothing.
        EXPECT_TRUE(first.options() == HiddenNodeDate);
    }
    {
        NodeDateOptionsDialog second(m_view->m_frame, "Finish Node Date Options");
        // Still "Left" and not "Top": a side is remembered on OK alone, unlike the font of 14
        // points checked next.
        EXPECT_EQ(second.alignmentBox()->GetStringSelection(), "Left");
        EXPECT_EQ(second.fontButton()->m_font->GetPointSize(), 14);
        EXPECT_EQ(second.fontButton()->m_color, wxColour(200, 0, 0));
        second.alignmentBox()->SetStringSelection("Right");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        second.ProcessWindowEvent(ok);
        EXPECT_TRUE(second.options().shown);
        EXPECT_EQ(second.options().alignment, NodeDateOptions::Right);
        // The options carry the button's font pointer itself, not a copy of the font.
        EXPECT_EQ(second.options().font, second.fontButton()->m_font);
    }
    NodeDateOptionsDialog third(m_view->m_frame, "Start Node Date Options");
    // "Right" was confirmed with OK in the second dialog, so it is now what the next dialog opens
    // with, even for the other kind of date.
    EXPECT_EQ(third.alignmentBox()->GetStringSelection(), "Right");
    EXPECT_EQ(third.alignment(), NodeDateOptions::Right);
    struct Side {
        NodeDateOptions::Alignment alignment;
        char const* text;
    };
    // The last row casts 7, which is none of the four sides. Such a value must fall back to
    // "Left".
    for (Side const side : {Side{NodeDateOptions::Top, "Top"}, Side{NodeDateOptions::Right, "Right"},
                            Side{NodeDateOptions::Bottom, "Bottom"}, Side{NodeDateOptions::Left, "Left"},
                            Side{NodeDateOptions::Alignment(7), "Left"}})
        EXPECT_EQ(NodeDateOptionsDialog::alignmentString(side.alignment), side.text);
}

TEST_F(MenuRoutingTest, NodeDatesGoToTheContextActivityOrTheWholeSelection)
{
    openChains();
    command(ProjectView::ID_VIEW_NETWORK);
    select({"A", "B"});
    // A context activity outside the selection: only it.
    m_view->m_contextActivity = activity("C");
    // Filled by AnswerNodeDate while the dialog is open, since the dialog is gone once the command
    // returns.
    wxString title;
    // wxTEST_DIALOG fails if no dialog appears, so this also proves that an activity without a
    // date leads to a question.
    wxTEST_DIALOG(command(1076), AnswerNodeDate("Bottom", wxID_OK, &title));
    EXPECT_EQ(title, "Start Node Date Options");
    EXPECT_TRUE(layout().getNetworkStartNodeDate("C").shown);
    EXPECT_EQ(layout().getNetworkStartNodeDate("C").alignment, NodeDateOptions::Bottom);
    EXPECT_TRUE(layout().getNetworkStartNodeDate("A") == HiddenNodeDate);

    // A selected context activity without a date: asked once, the same options for every selected one.
    m_view->m_contextActivity = activity("A");
    // A single expectation stands for the whole selection: a second dialog for B would have no
    // answer prepared and would fail.
    wxTEST_DIALOG(command(1076), AnswerNodeDate("Top", wxID_OK));
    EXPECT_EQ(layout().getNetworkStartNodeDate("A").alignment, NodeDateOptions::Top);
    EXPECT_TRUE(layout().getNetworkStartNodeDate("A") == layout().getNetworkStartNodeDate("B"));
    EXPECT_TRUE(layout().isModified());

    // With one shown: all the selected lose theirs, without a question; C keeps its own.
    select({"A", "B", "E"});
    // A and B have dates and E has none. What counts is the context activity: A shows one, so the
    // command takes dates away from all three instead of giving E one.
    m_view->m_contextActivity = activity("A");
    // Runs without wxTEST_DIALOG, because removing dates must not open a dialog.
    command(1076);
    for (char const* id : {"A", "B", "E"})
        EXPECT_TRUE(layout().getNetworkStartNodeDate(id) == HiddenNodeDate) << id;
    EXPECT_TRUE(layout().getNetworkStartNodeDate("C").shown);

    // Cancel stores nothing; finish dates are apart from start dates.
    m_view->m_contextActivity = activity("D");
    // The empty side leaves the dialog's choice alone. D is not selected, so the command concerns
    // D only, and after Cancel its finish date is still hidden.
    wxTEST_DIALOG(command(1077), AnswerNodeDate("", wxID_CANCEL, &title));
    EXPECT_EQ(title, "Finish Node Date Options");
    EXPECT_TRUE(layout().getNetworkFinishNodeDate("D") == HiddenNodeDate);
    // Node dates belong to the layout, so the project's own data stays unmodified.
    EXPECT_FALSE(m_document->IsModified());
}

// ---- Hide Other Paths

TEST_F(MenuRoutingTest, HideOtherPathsKeepsThePathsThroughTheSelectionUnderOneFilter)
{
    openChains();
    // C is inserted before A on purpose: the filter's name must come out as "A C Path" whatever
    // the order of selecting.
    select({"C", "A"});
    command(1083);
    // A reference to the project's own list, so the counts below see filters that later commands
    // add or replace.
    std::vector<ActivityFilter> const& library = m_document->PM()->activityFilters();
    auto const named = [&](wxString const& name) {
        return std::count_if(library.begin(), library.end(),
                             [&](ActivityFilter const& filter) { return filter.getName() == name; });
    };
    // IDs in display order, each with a space, then "Path".
    ASSERT_EQ(named("A C Path"), 1);
    std::vector<FilterOption> applied;
    layout().getAppliedFilters().getFilters(applied);
    // The command leaves one applied filter in the layout, and that filter has the same name as
    // the library's.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].filter.getName(), "A C Path");
    // Meeting any one criterion is enough. Each criterion names a single ID, so an activity asked
    // to match all four could never pass.
    EXPECT_FALSE(applied[0].filter.getMatchesAll());
    EXPECT_TRUE(applied[0].sampleAll);
    EXPECT_EQ(applied[0].action, FilterOption::Include);
    EXPECT_EQ(layout().getAppliedFilters().getMode(), AppliedFilters::Show);
    std::vector<Criteria const*> criteria;
    applied[0].filter.getAllCriteria(criteria);
    std::vector<wxString> ids;
    // The cast is unchecked and relies on each criterion of this filter comparing an ID as text.
    for (Criteria const* criterion : criteria)
        ids.push_back(static_cast<StringCriteria const*>(criterion)->getValue1());
    // A brings in its successor B, and C its successor D. E and F lie on no path through the
    // selection and are left out.
    EXPECT_EQ(ids, (std::vector<wxString>{"A", "B", "C", "D"}));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(layout().isModified());
    std::vector<wxString> shown;
    // Reads the rows the view has organised, so it checks that the filter took effect and not only
    // that it was stored.
    for (Activity const* row : m_view->getOrganization().getOrganizedActivities())
        shown.push_back(row->getId());
    EXPECT_EQ(shown, (std::vector<wxString>{"A", "B", "C", "D"}));

    // Again after the paths grew: the library's filter of that name is the new one, as the layout's is.
    ASSERT_EQ(manager().createRelationship(Relationship(activity("D"), activity("E"), Relationship::FinishToStart),
                                           false),
              4);
    // Selects in the other order and gets the same name, so the command meets its earlier filter.
    // It must replace that one: the count stays 1.
    select({"A", "C"});
    command(1083);
    ASSERT_EQ(named("A C Path"), 1);
    auto const stored = std::find_if(library.begin(), library.end(),
                                     [](ActivityFilter const& filter) { return filter.getName() == "A C Path"; });
    criteria.clear();
    stored->getAllCriteria(criteria);
    // A, B, C and D as before, and now E through the new relationship from D. Four would mean that
    // the old filter was kept.
    EXPECT_EQ(criteria.size(), 5u);
}


// ---- Context, Edit, tool and Debug items: each routed to the handler that does its job

TEST_F(MenuRoutingTest, ContextRelationshipItemsEditTheRelationshipTheMenuWasOpenedOn)
{
    openChains();
    // A copy, because the stored relationship is about to change its lag.
    Relationship const ab = *manager().getRelationship(activity("A"), activity("B"), Relationship::FinishToStart);
    // Opening may have touched the flag; cleared here, it shows whether the two commands below
    // changed anything.
    m_document->Modify(false);

    // Adding a predecessor or a successor from the chart's menu is not offered: nothing happens.
    for (int id : {int(ProjectView::ID_CONTEXT_ADD_PRED), int(ProjectView::ID_CONTEXT_ADD_SUCC)}) {
        LogCapture log;
        // The command is still taken by a handler, so it returns true although it does nothing.
        EXPECT_TRUE(command(id));
        EXPECT_EQ(log.count("Entering "), 0u);
    }
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    EXPECT_FALSE(m_document->IsModified());

    // Lag To: the picked date becomes the lag, the context relationship follows the stored one; a cancelled
    // picker changes nothing.
    LagDatePrompt const previousPrompt = lagDatePrompt();
    int asked = 0;
    // lagDatePrompt() returns a reference to a replaceable function. The empty optional stands for
    // a picker the user cancelled, and the counter shows that the handler did ask.
    lagDatePrompt() = [&asked](wxWindow*, wxString const& caption, wxString const& prompt, pt::ptime const&) {
        ++asked;
        EXPECT_EQ(caption, "Lag To...");
        EXPECT_EQ(prompt, "Lag successor until");
        return boost::optional<pt::ptime>();
    };
    // Set by hand, as a click on the relationship line would do before the menu opens.
    m_view->m_contextRelationship = ab;
    EXPECT_TRUE(command(ProjectView::ID_CONTEXT_LAG_TO));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(history().GetCommands().GetCount(), 0u);
    // A week after the predecessor's finish: five working days, whatever day the week starts on.
    pt::ptime const picked = activity("A")->getCurrentFinish() + boost::gregorian::days(7);
    lagDatePrompt() = [picked](wxWindow*, wxString const&, wxString const&, pt::ptime const&) {
        return boost::optional<pt::ptime>(picked);
    };
    EXPECT_TRUE(command(ProjectView::ID_CONTEXT_LAG_TO));
    // Put back before the ASSERT below: a failed ASSERT leaves the test at once, and the replaced
    // prompt would then stay for later tests.
    lagDatePrompt() = previousPrompt;
    auto const lagged = manager().getRelationship(activity("A"), activity("B"), Relationship::FinishToStart);
    ASSERT_TRUE(lagged);
    EXPECT_EQ(lagged->getLag().count, 5);
    EXPECT_EQ(lagged->getLag().unit, schedule::Days);
    // The context copy must carry the new lag as well. Otherwise the next context command would
    // act on a relationship that no longer matches the stored one.
    EXPECT_TRUE(m_view->m_contextRelationship == *lagged);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_TRUE(m_document->IsModified());

    // Change Relationship: the dialog opens on the context relationships; deleting one and pressing OK
    // removes it in one step.
    m_view->clearContextRelationships();
    m_view->addContextRelationship(*lagged);
    std::size_t shown = 0;
    wxTEST_DIALOG(EXPECT_TRUE(command(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP)),
                  Drive<EditRelationships>([&shown](EditRelationships* dialog) {
                      // Read inside the driver, since the dialog exists only while it is being
                      // answered; the count is checked after it has closed.
                      shown = dialog->m_list->rowCount();
                      EXPECT_EQ(dialog->GetTitle(), "Edit Relationships");
                      dialog->m_list->setSelection(dialog->m_list->rowIndexId(0));
                      wxCommandEvent remove(wxEVT_BUTTON, EditRelationships::ID_DELETE);
                      remove.SetEventObject(dialog);
                      dialog->ProcessWindowEvent(remove);
                      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                      ok.SetEventObject(dialog);
                      // Returning wxID_OK does not press the button. The handler is called here so
                      // that the deletion in the list becomes a change in the project.
                      dialog->OnOkClick(ok);
                      return wxID_OK;
                  }));
    EXPECT_EQ(shown, 1u);
    EXPECT_FALSE(manager().getRelationship(activity("A"), activity("B"), Relationship::FinishToStart));
    // The chain from C to D was not in the dialog and must survive.
    EXPECT_TRUE(manager().getRelationship(activity("C"), activity("D"), Relationship::FinishToStart));
    // The lag change is one command and the deletion the second, so the single undo below brings
    // back A to B and nothing else.
    ASSERT_EQ(history().GetCommands().GetCount(), 2u);
    ASSERT_TRUE(history().Undo());
    EXPECT_TRUE(manager().getRelationship(activity("A"), activity("B"), Relationship::FinishToStart));

    // With no context relationship the dialog does not open.
    m_view->clearContextRelationships();
    EXPECT_TRUE(command(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP));
}

TEST_F(MenuRoutingTest, PasteFindReplaceAndRenumberItemsReachTheirDialogs)
{
    // Keeps the test off the desktop's clipboard, whose content other programs may change.
    FakeClipboard clipboard;
    wxClipboardBase* const previousClipboard = set_view_clipboard(&clipboard);
    openChains();
    select({"A", "B"});
    // Copies A and B together with the relationship between them, ready for the paste below.
    ASSERT_TRUE(command(1039));
    {
        LogCapture log;
        wxTEST_DIALOG(EXPECT_TRUE(command(1040)), Drive<PasteDialog>([](PasteDialog*) { return wxID_OK; }));
        EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Edit > Paste"));
        EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Paste"));
    }
    // The fake is a local object, so the earlier clipboard must be back in place before the test
    // ends and the fake goes away.
    set_view_clipboard(previousClipboard);
    // Two new activities, joined as the copied ones were, in one step.
    EXPECT_EQ(manager().getActivityCount(), 8u);
    std::vector<Relationship> relationships;
    manager().getAllRelationships(relationships);
    // The two chains from the start and the pasted copy of A to B.
    EXPECT_EQ(relationships.size(), 3u);
    // Copying makes no command, and the paste makes one for its activities and its relationship
    // together, so one undo goes from 8 activities back to 6.
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    ASSERT_TRUE(history().Undo());
    EXPECT_EQ(manager().getActivityCount(), 6u);

    // Find & Replace opens the frame's modeless dialog once, however often it is chosen.
    {
        LogCapture log;
        EXPECT_TRUE(command(1044));
        wxFindReplaceDialog* const dialog = m_view->m_frame->findDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->IsShown());
        EXPECT_EQ(dialog->GetTitle(), "Find/Replace");
        EXPECT_TRUE(command(1044));
        // The same pointer as before: choosing the item again must reuse the open dialog rather
        // than stack a second one.
        EXPECT_EQ(m_view->m_frame->findDialog(), dialog);
        EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Edit > Find/Replace"));
        EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Edit > Find/Replace"));
        // A modeless dialog stays until it is closed, so it is removed before the modal renumber
        // dialogs are driven.
        dialog->Close(true);
        settle();
    }

    // Renumber All offers every activity, Renumber Selected the selected ones; OK renumbers in one step,
    // Cancel leaves no step.
    struct Case {
        int id;
        std::vector<char const*> selected;
        int answer;
        std::size_t offered;
        char const* leaving; // null: the item writes only its entering line
        char const* entering;
    };
    // The row that answers OK comes last, because after it B no longer exists under its old id and
    // could not be selected again.
    Case const cases[] = {
        {1061, {}, wxID_CANCEL, 6, "Leaving Edit > Renumber All Activities", "Entering Edit > Renumber All Activities"},
        {1062, {"B", "E"}, wxID_CANCEL, 2, nullptr, "Entering Edit > Renumber Selected Activities"},
        {1062, {"B", "E"}, wxID_OK, 2, nullptr, "Entering Edit > Renumber Selected Activities"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.answer);
        select(c.selected);
        // Compared by address afterwards: Cancel must leave the same current command, while OK
        // must put a new one there.
        wxCommand const* const before = history().GetCurrentCommand();
        std::size_t offered = 0;
        LogCapture log;
        wxTEST_DIALOG(EXPECT_TRUE(command(c.id)), Drive<RenumberDialog>([&](RenumberDialog* dialog) {
                          // newIds() holds one entry for each activity offered: 6 for the whole
                          // project, 2 for B and E.
                          offered = dialog->newIds().size();
                          dialog->m_baseId->SetValue("R100");
                          return c.answer;
                      }));
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(log.contains(google::GLOG_INFO, c.entering));
        // Counts by prefix, so a leaving line of either renumber item is noticed where none is
        // expected.
        EXPECT_EQ(log.count("Leaving Edit > Renumber"), c.leaving ? 1u : 0u);
        if (c.answer == wxID_OK) {
            EXPECT_NE(history().GetCurrentCommand(), before);
            // The new ids start at R100, so B is found there and no longer under "B"; A was not
            // selected and keeps its id.
            EXPECT_FALSE(manager().getActivityPtr("B"));
            EXPECT_TRUE(manager().getActivityPtr("R100"));
            EXPECT_TRUE(manager().getActivityPtr("A"));
        } else {
            EXPECT_EQ(history().GetCurrentCommand(), before);
            EXPECT_TRUE(manager().getActivityPtr("B"));
        }
    }
}

TEST_F(MenuRoutingTest, DrawingToolsSwitchTheNetworkModeAndClearTheSelection)
{
    openChains();
    command(ProjectView::ID_VIEW_NETWORK);
    struct Case {
        int id;
        bool drawing;
        int kind;
    };
    // The rows build on each other. ID_NETWORK_EDIT expects 3 because leaving the drawing mode
    // keeps the last kind, here the image's, and the last row shows that drawing can be entered
    // again.
    Case const cases[] = {
        {ProjectView::ID_NETWORK_DRAW_ACTIVITY, true, 1},
        {ProjectView::ID_NETWORK_DRAW_TEXT, true, 2},
        {ProjectView::ID_NETWORK_DRAW_IMAGE, true, 3},
        {ProjectView::ID_NETWORK_EDIT, false, 3},
        {ProjectView::ID_NETWORK_DRAW_TEXT, true, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        // Selected anew in each round, since the tool of the round before cleared the selection.
        select({"A", "C"});
        LogCapture log;
        EXPECT_TRUE(command(c.id));
        EXPECT_EQ(m_view->inNetworkDrawingMode(), c.drawing);
        EXPECT_EQ(m_view->inNetworkEditMode(), !c.drawing);
        EXPECT_EQ(m_view->m_drawingKind, c.kind);
        EXPECT_TRUE(m_view->selectedActivities().empty());
        // Delete is on with two activities selected, so finding it off shows that the menu was
        // told of the cleared selection.
        EXPECT_FALSE(enabled(m_view->m_editMenu, ProjectView::ID_EDIT_DELETE));
        EXPECT_EQ(log.count("Entering "), 0u);
    }
    // A bar chart knows no drawing mode; its layout switch returns to editing.
    command(ProjectView::ID_VIEW_BARCHART);
    // The last row left the text tool active, so it is the switch to the bar chart that must have
    // ended the drawing mode.
    EXPECT_FALSE(m_view->inNetworkDrawingMode());
    command(ProjectView::ID_VIEW_NETWORK);
    // The drawing mode is not resumed on coming back to the network.
    EXPECT_TRUE(m_view->inNetworkEditMode());
}

TEST_F(MenuRoutingTest, DebugItemsStandBeforeHelpAndDoTheirJobs)
{
    // Set before openChains(), because the menu bar examined below comes with the frame that it
    // opens.
    m_shell.developerTools = true;
    openChains();
    wxMenuBar* const bar = m_view->m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    int const debug = bar->FindMenu("Debug");
    ASSERT_NE(debug, wxNOT_FOUND);
    EXPECT_EQ(bar->GetMenu(debug), m_view->m_debugMenu);
    // The neighbours are found by position, so an item inserted between Info, Debug and Help would
    // fail here.
    EXPECT_EQ(bar->GetMenuLabelText(debug - 1), "Info");
    EXPECT_EQ(bar->GetMenuLabelText(debug + 1), "Help");

    // One capture spans all the Debug commands and is checked once at the end.
    LogCapture log;
    // The starting value is not assumed: the first toggle must reverse it and the second restore
    // it.
    bool const fps = m_view->m_showFps;
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_TOGGLE_FPS));
    EXPECT_EQ(m_view->m_showFps, !fps);
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_TOGGLE_FPS));
    EXPECT_EQ(m_view->m_showFps, fps);

    // Starts from a known true, so the two commands must give false and then true again.
    m_shell.autoSave = true;
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_AUTOSAVE));
    EXPECT_FALSE(m_shell.autoSave);
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_AUTOSAVE));
    EXPECT_TRUE(m_shell.autoSave);

    EXPECT_TRUE(command(ProjectView::ID_DEBUG_FORCE_CRASH));
    // The fixture's shell only counts the request, so the test process goes on running.
    EXPECT_EQ(m_shell.crashes, 1);
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_SHOW_LOG));
    EXPECT_EQ(m_shell.logsShown, 1);

    wxFileHistory* const files = m_manager->GetFileHistory();
    ASSERT_NE(files, nullptr);
    for (char const* name : {"one.qvx", "two.qvx", "three.qvx"})
        files->AddFileToHistory(path(name));
    // At least three and not exactly three, since the history may already hold other files. It
    // must not be empty, or the clearing below would prove nothing.
    ASSERT_GE(files->GetCount(), 3u);
    EXPECT_TRUE(command(ProjectView::ID_DEBUG_CLEAR_HISTORY));
    EXPECT_EQ(files->GetCount(), 0u);

    // The relationships as a graph: ".gv" added to a name without an extension.
    wxTEST_DIALOG(EXPECT_TRUE(command(ProjectView::ID_DEBUG_EXPORT_DOT)), ChooseFile(path("graph")));
    // The chosen name was "graph", so opening "graph.gv" succeeds only if the handler added the
    // extension.
    std::ifstream dot(path("graph.gv"));
    ASSERT_TRUE(dot.good());
    std::stringstream text;
    text << dot.rdbuf();
    // One line for each relationship. E and F have none and do not appear, and no line break
    // follows the closing brace.
    EXPECT_EQ(text.str(), "digraph activities {\n    \"A\" -> \"B\"\n    \"C\" -> \"D\"\n}");
    // The Debug handlers write no menu lines.
    EXPECT_EQ(log.count("Entering "), 0u);
}


} // namespace
