/*
 * Checks the project view from the outside: tests open a small filled project in a real frame and
 * then read the state of its menus, panes, title, status bar and selection. The fixture's open or
 * openFile has to succeed first, since it leaves the document and view that the assertions look
 * into. Events are handed straight to the view or its dock manager, so no user input is needed.
 * What should show at creation, such as update mode or developer tools, is set before opening. One
 * test needs no view and compares the status text function with a table of cases.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>

#include "document/filelocked.h"
#include "document/projectdocument.h"
#include "document/projectserializer.h"
#include "document/projectmanager.h"
#include "layout/activityfilter.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

// GetMenuLabel keeps the mnemonic ampersands, so expected lists must spell "F&ormat" and not
// "Format". The titles come in bar order, which lets one vector comparison check names, count and
// position together.
std::vector<wxString> menuTitles(wxMenuBar const* bar)
{
    std::vector<wxString> titles;
    for (size_t n = 0; n < bar->GetMenuCount(); ++n)
        titles.push_back(bar->GetMenuLabel(n));
    return titles;
}

using ProjectViewTest = ViewFixture;

TEST_F(ProjectViewTest, CreationBuildsTheFrameMenusAndCentrePane)
{
    ProjectManager project;
    fill_project(project, 3);
    // The ASSERT forms end the test on failure, which keeps the member accesses below from going
    // through a null view or frame.
    ASSERT_NE(open(project), nullptr);
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->m_frame, nullptr);
    EXPECT_TRUE(m_view->m_frame->IsShown());
    EXPECT_EQ(m_view->m_frame->GetMenuBar(), m_view->m_menuBar);
    EXPECT_EQ(menuTitles(m_view->m_menuBar), (std::vector<wxString>{"&File", "&Edit", "&View", "&Insert", "F&ormat",
                                                                      "&Tools", "&Schedule", "&Info", "&Help"}));
    EXPECT_EQ(m_view->m_debugMenu, nullptr);
    // The command processor keeps the Undo and Redo items of this Edit menu.
    EXPECT_EQ(m_document->GetCommandProcessor()->GetEditMenu(), m_view->m_editMenu);
    // The layout shows the bar chart: its item is checked, the network-only items are not available.
    EXPECT_TRUE(m_view->m_viewMenu->IsChecked(ProjectView::ID_VIEW_BARCHART));
    EXPECT_FALSE(m_view->m_editMenu->IsEnabled(ProjectView::ID_COLLAPSE_NETWORK_LINES));
    EXPECT_FALSE(m_view->m_insertMenu->IsEnabled(ProjectView::ID_INSERT_TEXT));
    EXPECT_FALSE(m_view->m_toolsMenu->IsEnabled(1103));
    // The spelling item waits, disabled, for the engine to load.
    ASSERT_NE(m_view->m_toolsMenu->FindItem(1100), nullptr);
    EXPECT_FALSE(m_view->m_toolsMenu->IsEnabled(1100));
    // Design mode, automatic scheduling off.
    EXPECT_TRUE(m_view->m_scheduleMenu->IsEnabled(ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(m_view->m_scheduleMenu->IsEnabled(ProjectView::ID_END_UPDATE));
    EXPECT_FALSE(m_view->m_scheduleMenu->IsChecked(ProjectView::ID_AUTO_SCHEDULING));

    // The chart and table sit in the centre pane, the table left of the chart.
    wxAuiPaneInfo& centre = m_view->dockManager().GetPane("view");
    // GetPane returns a reference even for a name it does not know, so IsOk has to hold before the
    // window is compared.
    ASSERT_TRUE(centre.IsOk());
    EXPECT_EQ(centre.window, m_view->m_outerSplitter);
    EXPECT_TRUE(m_view->isDockPaneShown("view"));
    EXPECT_TRUE(m_view->m_barSplitter->IsSplit());
    EXPECT_EQ(m_view->m_barSplitter->GetWindow1(), static_cast<wxWindow*>(m_view->m_listPanel));
    // Creating the view is no change of the layout.
    EXPECT_FALSE(m_document->PM()->getActiveLayout()->isModified());
    EXPECT_FALSE(m_document->IsModified());
}

TEST_F(ProjectViewTest, TheDeveloperMenuStandsBeforeHelp)
{
    // Both flags are set before opening because the menu bar is built with the view: one adds the
    // Debug menu, the other has the spelling item enabled from the start.
    m_shell.developerTools = true;
    m_shell.spelling = true;
    ProjectManager project;
    fill_project(project, 1);
    ASSERT_NE(open(project), nullptr);
    EXPECT_EQ(menuTitles(m_view->m_menuBar), (std::vector<wxString>{"&File", "&Edit", "&View", "&Insert", "F&ormat",
                                                                      "&Tools", "&Schedule", "&Info", "&Debug",
                                                                      "&Help"}));
    ASSERT_NE(m_view->m_toolsMenu->FindItem(1100), nullptr);
    EXPECT_TRUE(m_view->m_toolsMenu->IsEnabled(1100));
    // The auto-save switch flips the application's flag.
    wxCommandEvent event(wxEVT_MENU, ProjectView::ID_DEBUG_AUTOSAVE);
    m_view->ProcessEvent(event);
    // One event has to leave the flag false, so this relies on the fixture's shell starting with
    // auto-save on.
    EXPECT_FALSE(m_shell.autoSave);
}

TEST_F(ProjectViewTest, StatusBarCountsWhatTheViewShows)
{
    ProjectManager project;
    fill_project(project, 1);
    ASSERT_NE(open(project), nullptr);
    wxStatusBar* const bar = m_view->m_frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetStatusText(0), "Default Layout (Barchart)");
    EXPECT_EQ(bar->GetStatusText(1), "Storepoint 1");
    EXPECT_EQ(bar->GetStatusText(2), "1 of 1 activity visible (sorted by ID)");
}

// One row of input and the exact text expected for it; an empty sort or filter list stands for a
// part that must be left out.
struct StatusCase {
    std::size_t shown;
    std::size_t total;
    char const* sort;
    std::vector<wxString> filters;
    char const* expected;
};

// The text comes from a free function, so this runs without the fixture or a window.
TEST(VisibleActivitiesTextTest, SortAndFiltersShareOneParenthesis)
{
    // The noun follows the total and not the shown count: 0 of 1 gives "activity", while 2 of 3
    // gives "activities". With a sort key the filters follow after a comma; without one they open
    // the parenthesis themselves.
    StatusCase const cases[] = {
        {12, 40, "ID", {}, "12 of 40 activities visible (sorted by ID)"},
        {12, 40, "ID", {"A", "B"}, "12 of 40 activities visible (sorted by ID, filtered by A, B)"},
        {0, 1, "ID", {"Late"}, "0 of 1 activity visible (sorted by ID, filtered by Late)"},
        // Without a sort key the text leaves the sort part out.
        {3, 3, "", {}, "3 of 3 activities visible"},
        {2, 3, "", {"Late"}, "2 of 3 activities visible (filtered by Late)"},
    };
    for (StatusCase const& c : cases)
        EXPECT_EQ(visible_activities_text(c.shown, c.total, c.sort, c.filters), c.expected) << c.expected;
}

TEST_F(ProjectViewTest, AReadOnlyProjectSaysSoInItsTitle)
{
    ProjectManager project;
    fill_project(project, 1);
    // The project is written to disk here instead of being opened through open, because the lock
    // file must lie beside a known path before the document is loaded.
    ASSERT_TRUE(project.serializer().serialize(wxString(path("Plan.qvx")), false));
    // The temporary stream is destroyed at the end of this statement, so the lock is flushed and
    // closed before openFile looks for it.
    std::ofstream(path("Plan.qvx.lock")) << "owner: alice\ncomputer_name: far\nopened_on: 20240305T143000\n";
    // Answers the lock dialog with OK in place of a user. wxTEST_DIALOG also fails the test if the
    // expected dialog does not appear.
    struct OpenReadOnly : wxExpectModalBase<FileLockedDialog> {
        int OnInvoked(FileLockedDialog*) const override { return wxID_OK; }
    };
    wxTEST_DIALOG(openFile(path("Plan.qvx")), OpenReadOnly());
    ASSERT_NE(m_view, nullptr);
    EXPECT_TRUE(m_document->isReadOnly());
    EXPECT_TRUE(m_view->m_frame->GetTitle().EndsWith(" Read-Only")) << m_view->m_frame->GetTitle();
}

TEST_F(ProjectViewTest, SelectionSetsTheEditAndInsertItems)
{
    ProjectManager project;
    fill_project(project, 3);
    ASSERT_NE(open(project), nullptr);
    auto selection = m_view->getActivitySelection();
    auto const manager = m_document->PM()->getActiveLayout()->SP()->activityManager();
    std::vector<Activity const*> activities;
    manager->getAllActivities(activities);

    // Expected enabled states for a number of selected activities; link stands for both the link
    // and the unlink item.
    struct State {
        int selected;
        bool fill, copy, link, related, remove;
    };
    // One selected activity allows copying, inserting a related one and deleting, but not filling
    // or linking, which need two. With two or three, inserting a related one is off again, as it
    // starts from a single activity.
    for (State const& s : {State{0, false, false, false, false, false}, State{1, false, true, false, true, true},
                           State{2, true, true, true, false, true}, State{3, true, true, true, false, true}}) {
        // Clearing first makes each round's count exact: the round for 2 inserts activities 0 and
        // 1 into an empty selection.
        selection->clear();
        for (int n = 0; n < s.selected; ++n)
            selection->insert(activities[static_cast<std::size_t>(n)]);
        // The selection was changed directly, so the view is told to bring its menu items in line
        // before they are read.
        m_view->syncActivitySelection();
        wxMenu* const edit = m_view->m_editMenu;
        EXPECT_EQ(edit->IsEnabled(ProjectView::ID_FILL_CELL), s.fill) << s.selected;
        EXPECT_EQ(edit->IsEnabled(ProjectView::ID_COPY_CELLS_TO), s.copy) << s.selected;
        EXPECT_EQ(edit->IsEnabled(ProjectView::ID_LINK_SELECTION), s.link) << s.selected;
        EXPECT_EQ(edit->IsEnabled(ProjectView::ID_UNLINK_SELECTION), s.link) << s.selected;
        EXPECT_EQ(m_view->m_insertMenu->IsEnabled(ProjectView::ID_INSERT_RELATED), s.related) << s.selected;
        EXPECT_EQ(edit->IsEnabled(ProjectView::ID_EDIT_DELETE), s.remove) << s.selected;
    }
}

TEST_F(ProjectViewTest, ASwitchOfLayoutOrStorepointStartsAnEmptySelection)
{
    ProjectManager project;
    fill_project(project, 2);
    ASSERT_NE(open(project), nullptr);
    ProjectManager& pm = *m_document->PM();
    // Holding the old selection keeps its address from being reused, so the inequality below
    // really means a new object.
    auto const old = m_view->getActivitySelection();
    auto const first = *pm.getActiveLayout()->SP()->activityManager()->activitiesBegin();
    old->insert(first);

    auto const branch = pm.branchActiveStorepoint("Storepoint 2");
    pm.getActiveLayout()->setActiveStorepoint(branch, false);
    auto const afterStorepoint = m_view->getActivitySelection();
    EXPECT_NE(afterStorepoint, old);
    EXPECT_TRUE(afterStorepoint->empty());
    // The old one still lives for whoever holds it, and no longer follows the view.
    EXPECT_EQ(old->activityCount(), 1u);
    afterStorepoint->insert(*branch->activityManager()->activitiesBegin());
    EXPECT_EQ(afterStorepoint->activityCount(), 1u);

    // The same rule is checked for a change of layout, with one activity left in the current
    // selection so that an empty result cannot be a leftover.
    auto const layout = pm.getActiveLayout()->branch("Second");
    pm.addLayout(layout);
    pm.setActiveLayout(layout);
    EXPECT_NE(m_view->getActivitySelection(), afterStorepoint);
    EXPECT_TRUE(m_view->getActivitySelection()->empty());
}

TEST_F(ProjectViewTest, UpdateModeSetsTheScheduleItemsAndShowsTheDataDate)
{
    ProjectManager project;
    fill_project(project, 1);
    // The update begins before the view exists, so the schedule items must come from the project's
    // state at opening and not from a menu command.
    project.beginUpdate("Update 1", true);
    SightlineSettings settings = project.getActiveLayout()->sightlineSettings();
    // The layout asks for a hidden data date, yet getShowDataDate must answer true below: update
    // mode outweighs the setting.
    settings.dataDateShown = false;
    project.getActiveLayout()->setSightlineSettings(settings);
    ASSERT_NE(open(project), nullptr);
    wxMenu* const schedule = m_view->m_scheduleMenu;
    EXPECT_FALSE(schedule->IsEnabled(ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(schedule->IsEnabled(ProjectView::ID_UPDATE_ON_SCHEDULE));
    EXPECT_TRUE(schedule->IsEnabled(ProjectView::ID_END_UPDATE));
    EXPECT_TRUE(schedule->IsEnabled(ProjectView::ID_CANCEL_UPDATE));
    EXPECT_TRUE(m_view->getShowDataDate());
    // Called directly, without the command that ends an update, to check that this step alone
    // resets the items.
    m_view->switchToDesignGUI();
    EXPECT_TRUE(schedule->IsEnabled(ProjectView::ID_BEGIN_UPDATE));
    EXPECT_FALSE(schedule->IsEnabled(ProjectView::ID_CANCEL_UPDATE));
}

TEST_F(ProjectViewTest, PanesAreToggledByNameAndUnknownNamesAreRefused)
{
    ProjectManager project;
    fill_project(project, 1);
    ASSERT_NE(open(project), nullptr);
    // A docked pane starts hidden; toggling it by name shows it and brings it up to date.
    EXPECT_FALSE(m_view->isDockPaneShown("userdefined"));
    // Only growth of the counter is checked, so the test does not depend on how many syncs one
    // toggle causes.
    int const synced = m_shell.synced;
    m_view->toggleDockPane("userdefined");
    EXPECT_TRUE(m_view->isDockPaneShown("userdefined"));
    EXPECT_GT(m_shell.synced, synced);

    // Its close button hides it and keeps it.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    // The event is built by hand, so it must carry the manager and the pane that wxAUI would
    // otherwise fill in.
    close.SetManager(&m_view->dockManager());
    close.SetPane(&m_view->dockManager().GetPane("userdefined"));
    m_view->dockManager().ProcessEvent(close);
    EXPECT_FALSE(m_view->isDockPaneShown("userdefined"));
    // Hidden and removed are different states: a pane that was removed would fail IsOk and could
    // not be toggled back by name.
    EXPECT_TRUE(m_view->dockManager().GetPane("userdefined").IsOk());

    int failures = 0;
    // wxSetAssertHandler takes a plain function pointer, so the lambda captures nothing and
    // compares the message itself.
    wxAssertHandler_t const previous =
        wxSetAssertHandler([](wxString const&, int, wxString const&, wxString const&, wxString const& message) {
            EXPECT_EQ(message, "Invalid dock window pane specified.");
        });
    EXPECT_FALSE(m_view->isDockPaneShown("nowhere"));
    // The handler is global to the process; left in place, it would compare asserts from later
    // tests with this message.
    wxSetAssertHandler(previous);
    (void)failures;
}

} // namespace
