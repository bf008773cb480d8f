// Journeys through the real main window over a small schedule: the wheel turned over the activity table
// scrolls the table and the chart together; a lag changed in the Predecessors pane shows the floats the
// schedule computes with it; Cut leaves nothing of the activity in the saved file, and Undo puts its network
// line back; the wheel turned on past the end stops with the last row in view; Copy Cells To with nothing to
// offer says so; Help > Show Auto-Saves without a file manager, or with an opener that finds none, says where
// the folder is, and so does the start window's Show in folder; Help > Check for Updates and Help > Quorval
// Website without a browser say the page's address.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "../support/fakeclipboard.h"
#include "app/dashboard.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "tests/support/readfile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "view/viewclipboard.h"

namespace {

// Sixty activities: 10 (ten days) and 30 (five days) lead to 50, 30 with a lag of three days; then a chain
// long enough to need scrolling. 150 sits on network line 5.
class WindowsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_previousClipboard = set_view_clipboard(&m_clipboard);
        m_path = testHome() + "/Windows.qvx";
        ProjectManager project;
        project.m_title = "Windows";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& schedule = *storepoint->activityManager();
        auto make = [&schedule](wxString const& id, int days) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
            activity.setDescription("Step " + id);
            return schedule.createActivity(activity);
        };
        Activity const* const a10 = make("10", 10);
        Activity const* const a30 = make("30", 5);
        Activity const* const a50 = make("50", 2);
        schedule.createRelationship(Relationship(a10, a50, Relationship::FinishToStart), false);
        Relationship lagged(a30, a50, Relationship::FinishToStart);
        lagged.m_lag = schedule::BaseSpan(3, schedule::Days);
        schedule.createRelationship(lagged, false);
        Activity const* previous = a50;
        for (int n = 100; n < 670; n += 10) {
            Activity const* const next = make(wxString::Format("%d", n), 1);
            schedule.createRelationship(Relationship(previous, next, Relationship::FinishToStart), false);
            previous = next;
        }
        for (auto const& layout : project.layouts())
            layout->setNetworkLine("150", 5);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        wxGetApp().ProcessPendingEvents();
    }
    void TearDown() override
    {
        ProjectJourney::TearDown();
        set_view_clipboard(m_previousClipboard);
    }

    std::vector<wxString> m_messages;
    FakeClipboard m_clipboard;
    wxClipboardBase* m_previousClipboard = nullptr;
};

TEST_F(WindowsJourney, TheWheelOverTheTableScrollsTheTableAndTheChartTogether)
{
    ProjectViewVisualWindow* const chart = m_view->m_visualWindow;
    ListControlView* const table = m_view->m_listView;
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(chart->GetVisibleRowsBegin(), 0u);
    // Three notches towards the user over the table, one over its header, then two back over the table, with
    // a row selected and without.
    auto turn = [&](wxWindow* over, int notches) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = -120 * notches;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        wheel.m_x = over->GetClientSize().x / 2;
        wheel.m_y = over->GetClientSize().y / 2;
        wheel.SetEventObject(over);
        over->GetEventHandler()->ProcessEvent(wheel);
        wxGetApp().ProcessPendingEvents();
    };
    turn(table, 3);
    EXPECT_EQ(chart->GetVisibleRowsBegin(), 9u) << "the wheel over the table scrolled nothing";
    pick("30");
    turn(m_view->m_listHeader, 1);
    EXPECT_EQ(chart->GetVisibleRowsBegin(), 12u);
    turn(table, -2);
    EXPECT_EQ(chart->GetVisibleRowsBegin(), 6u);
}

// The wheel turned on towards the user, far past the end of the schedule, over the table and over the chart
// through the display, in a window as high as it is first shown and in one as low as it goes (where the chart
// shows fewer rows than the blank ones below the last): both stop with the last activity's row still in view,
// at the top of it at the most.
TEST_F(WindowsJourney, TheWheelScrollsNoFurtherThanTheLastRowAtTheTop)
{
    ProjectViewVisualWindow* const chart = m_view->m_visualWindow;
    ListControlView* const table = m_view->m_listView;
    std::size_t const lastLine = m_view->getOrganization().getVerticalLineCount() - 1;
    ASSERT_GT(lastLine, 50u);
    wxWindow* const window = wxGetTopLevelParent(m_view->m_frame);
    wxSize const size = window->GetSize();
    realinput::focusTopLevel(window);
    for (int const height : {size.GetHeight(), 1}) {
        window->SetSize(wxSize(size.GetWidth(), height));
        realinput::settle(20);
        for (wxWindow* const over : {static_cast<wxWindow*>(table), static_cast<wxWindow*>(chart)}) {
            SCOPED_TRACE(std::string(over == table ? "over the table" : "over the chart") + " in a window " +
                         std::to_string(window->GetSize().GetHeight()) + " high");
            chart->scrollToUnits(0, 0);
            m_view->refreshTableWindows();
            realinput::settle();
            ASSERT_EQ(chart->GetVisibleRowsBegin(), 0u);
            wxRect const place = over->GetScreenRect();
            realinput::wheel(wxPoint(place.x + place.width / 2, place.y + place.height / 2), 1);
            EXPECT_EQ(chart->GetVisibleRowsBegin(), 3u) << "one notch did not scroll three rows";
            realinput::wheel(wxPoint(place.x + place.width / 2, place.y + place.height / 2), 40);
            EXPECT_LE(chart->GetVisibleRowsBegin(), lastLine) << "the view scrolled past the last row";
            EXPECT_EQ(chart->getScrollUnitsVert(), chart->GetVisibleRowsBegin());
        }
    }
    window->SetSize(size);
    realinput::settle(20);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowsJourney, ThePredecessorsPaneShowsTheFloatsOfTheScheduleAfterALagChange)
{
    command(ProjectView::ID_SCHEDULE_NOW);
    pick("50");
    PredSuccPanel* const pane = m_view->predecessorsPanel();
    ASSERT_NE(pane, nullptr);
    auto rowOf = [pane](wxString const& id) {
        for (int row = 0; row < pane->m_grid->GetNumberRows(); ++row) {
            if (pane->m_grid->GetCellValue(row, PredSuccPanel::COL_ID) == id)
                return row;
        }
        return -1;
    };
    auto shownFloat = [&](wxString const& id) {
        return pane->m_grid->GetCellValue(rowOf(id), PredSuccPanel::COL_TOTAL_FLOAT);
    };
    ASSERT_GE(rowOf("30"), 0);
    EXPECT_EQ(shownFloat("30"), "2");
    // With automatic scheduling on, the lag of 30 -> 50 typed from 3 to 5 in the pane's cell: the schedule
    // runs with the change, and the pane shows what it computed, as the table does.
    command(ProjectView::ID_AUTO_SCHEDULING);
    int const row = rowOf("30");
    pane->m_grid->SetGridCursor(row, PredSuccPanel::COL_LAG);
    pane->m_grid->SetCellValue(row, PredSuccPanel::COL_LAG, "5");
    wxGridEvent changed(pane->m_grid->GetId(), wxEVT_GRID_CELL_CHANGED, pane->m_grid, row,
                        PredSuccPanel::COL_LAG);
    pane->m_grid->GetEventHandler()->ProcessEvent(changed);
    wxGetApp().ProcessPendingEvents();
    EXPECT_EQ((*manager().getActivityPtr("30"))->getTotalFloat().count, 0);
    EXPECT_EQ(shownFloat("30"), "0") << "the pane kept the float from before the change";
    EXPECT_EQ(pane->m_grid->GetCellValue(rowOf("30"), PredSuccPanel::COL_LAG), "5");
    // The cell the user was on stays the current one.
    EXPECT_EQ(pane->m_grid->GetGridCursorRow(), rowOf("30"));
    EXPECT_EQ(pane->m_grid->GetGridCursorCol(), PredSuccPanel::COL_LAG);
    // Undo puts the lag and the float back, in the model and in the pane.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    wxGetApp().ProcessPendingEvents();
    EXPECT_EQ(shownFloat("30"), "2");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowsJourney, ACutActivityLeavesNothingInTheSavedFileAndUndoPutsItsLineBack)
{
    std::shared_ptr<LayoutData> const layout = m_document->PM()->getActiveLayout();
    ASSERT_EQ(layout->networkLines.count("150"), 1u);
    pick("150");
    command(1038); // Edit > Cut
    ASSERT_FALSE(manager().hasActivity("150"));
    ASSERT_TRUE(m_document->Save());
    std::string const saved = readFile(m_path);
    EXPECT_EQ(saved.find("id=\"150\""), std::string::npos) << "the saved file still names the cut activity";
    for (auto const& each : m_document->PM()->layouts())
        EXPECT_EQ(each->networkLines.count("150"), 0u);

    // Undo brings the activity back on its line; saved again, the file names it there.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    ASSERT_TRUE(manager().hasActivity("150"));
    for (auto const& each : m_document->PM()->layouts()) {
        ASSERT_EQ(each->networkLines.count("150"), 1u);
        EXPECT_EQ(each->networkLines.at("150"), 5);
    }
    ASSERT_TRUE(m_document->Save());
    EXPECT_NE(readFile(m_path).find("<network_activity id=\"150\" line=\"5\"/>"), std::string::npos);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(WindowsJourney, CopyCellsToWithNothingToOfferSaysSo)
{
    // An activity picked on the chart: no cell of the table has the focus, so no column can take its values.
    pick("30");
    wxMenuBar* const bar = m_view->m_frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    wxMenuItem* const copyCells = bar->FindItem(ProjectView::ID_COPY_CELLS_TO);
    ASSERT_NE(copyCells, nullptr);
    ASSERT_NE(copyCells->GetSubMenu(), nullptr);
    auto saysSo = [](wxMenu const* menu) {
        ASSERT_EQ(menu->GetMenuItemCount(), 1u) << "the submenu opens empty";
        wxMenuItem const* const only = menu->FindItemByPosition(0);
        EXPECT_EQ(only->GetItemLabelText(), "No Compatible Column");
        EXPECT_FALSE(only->IsEnabled());
        EXPECT_TRUE(only->GetId() < ProjectView::ID_COPY_CELLS_FIRST ||
                    only->GetId() > ProjectView::ID_COPY_CELLS_LAST);
    };
    saysSo(copyCells->GetSubMenu());
    // The table's context menu says the same.
    std::unique_ptr<wxMenu> const context(ListControlView::buildContextMenu(*m_view));
    saysSo(context->FindItem(ProjectView::ID_COPY_CELLS_TO)->GetSubMenu());
    // Picked again, the submenu still says it once.
    pick("50");
    saysSo(copyCells->GetSubMenu());
}

TEST_F(WindowsJourney, ShowAutoSavesWithoutAFileManagerSaysWhereTheFolderIs)
{
    wxString const folder =
        wxString::FromUTF8(wxGetApp().setting<std::string>("autosave.path").value_or(std::string()));
    ASSERT_FALSE(folder.empty());
    // The test's display has no file manager: the desktop cannot show the folder.
    wxString path, opener;
    if (wxGetEnv("PATH", &path) && wxFindFileInPath(&opener, path, "xdg-open"))
        GTEST_SKIP() << "a program that can show folders is installed: " << opener;
    command(1163); // Help > Show Auto-Saves
    wxGetApp().ProcessPendingEvents();
    ASSERT_EQ(m_messages.size(), 1u) << "nothing was shown";
    EXPECT_NE(m_messages.front().find(folder), wxString::npos) << m_messages.front();
    EXPECT_TRUE(m_messages.front().StartsWith("Show Auto-Saves: "));
}

// The desktop's opener as xdg-open behaves, first on the PATH while it lives: it notes the folder (or the
// address) it was asked to show and ends with the given status (4 when no program can show it, 0 when one
// did).
class FakeFolderOpener {
public:
    explicit FakeFolderOpener(int status)
    {
        m_folder = testHome() + "/opener";
        wxFileName::Mkdir(m_folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (wxFileExists(asked()))
            wxRemoveFile(asked());
        std::ofstream script(m_folder + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << asked() << ".part'\nmv '" << asked() << ".part' '"
               << asked() << "'\nexit " << status << "\n";
        script.close();
        ::chmod((m_folder + "/xdg-open").c_str(), 0755);
        wxGetEnv("PATH", &m_path);
        wxSetEnv("PATH", wxString::FromUTF8(m_folder) + ":" + m_path);
    }
    ~FakeFolderOpener() { wxSetEnv("PATH", m_path); }
    FakeFolderOpener(FakeFolderOpener const&) = delete;
    FakeFolderOpener& operator=(FakeFolderOpener const&) = delete;
    // The file holding the folder it was asked to show.
    std::string asked() const { return m_folder + "/asked"; }
    // Lets the application run, as the user waits, until the opener has ended and what its end sets off has
    // shown a message or had time to.
    void waitForItsEnd(std::vector<wxString> const& messages) const
    {
        // The opener runs apart from the window; a message comes only once its end has been seen.
        for (int turn = 0; turn < 500 && messages.empty(); ++turn) {
            wxGetApp().Yield(true);
            wxMilliSleep(10);
            if (wxFileExists(asked()) && turn > 100)
                break;
        }
    }

private:
    std::string m_folder;
    wxString m_path;
};

TEST_F(WindowsJourney, ShowAutoSavesSaysWhereTheFolderIsWhenTheOpenerFindsNoFileManager)
{
    wxString const folder =
        wxString::FromUTF8(wxGetApp().setting<std::string>("autosave.path").value_or(std::string()));
    ASSERT_FALSE(folder.empty());
    for (int const status : {4, 0}) {
        SCOPED_TRACE(testing::Message() << "the opener ends with " << status);
        m_messages.clear();
        FakeFolderOpener const opener(status);
        command(1163); // Help > Show Auto-Saves
        opener.waitForItsEnd(m_messages);
        ASSERT_TRUE(wxFileExists(opener.asked())) << "the opener was not asked";
        EXPECT_EQ(wxString::FromUTF8(readFile(opener.asked())), wxFileName::DirName(folder).GetPath());
        if (status == 0) {
            EXPECT_TRUE(m_messages.empty()) << m_messages.front();
            continue;
        }
        ASSERT_EQ(m_messages.size(), 1u) << "nothing was shown";
        EXPECT_NE(m_messages.front().find(folder), wxString::npos) << m_messages.front();
        EXPECT_TRUE(m_messages.front().StartsWith("Show Auto-Saves: "));
    }
}

TEST_F(WindowsJourney, ShowInFolderOnTheStartWindowSaysWhereTheProjectIsWhenTheOpenerFindsNoFileManager)
{
    auto* const dashboard = new Dashboard(wxGetApp().dashboardContext(), wxGetApp().m_mainFrame, wxID_ANY,
                                          "Dashboard", wxDefaultPosition, wxDefaultSize, wxCAPTION);
    wxFileHistory* const history = wxGetApp().m_docManager->GetFileHistory();
    history->AddFileToHistory(wxString::FromUTF8(m_path));
    dashboard->Show();
    dashboard->refreshRecentProjects();
    wxString const folder = wxFileName(wxString::FromUTF8(m_path)).GetPath();
    for (int const status : {4, 0}) {
        SCOPED_TRACE(testing::Message() << "the opener ends with " << status);
        m_messages.clear();
        FakeFolderOpener const opener(status);
        long const row =
            dashboard->m_recentList->FindItem(-1, wxFileName(wxString::FromUTF8(m_path)).GetName());
        ASSERT_GE(row, 0);
        dashboard->m_recentList->Select(row);
        wxCommandEvent show(wxEVT_BUTTON, Dashboard::ID_SHOW_FOLDER);
        dashboard->GetEventHandler()->ProcessEvent(show);
        opener.waitForItsEnd(m_messages);
        ASSERT_TRUE(wxFileExists(opener.asked())) << "the opener was not asked";
        EXPECT_EQ(wxString::FromUTF8(readFile(opener.asked())), folder);
        if (status == 0) {
            EXPECT_TRUE(m_messages.empty()) << m_messages.front();
            continue;
        }
        ASSERT_EQ(m_messages.size(), 1u) << "nothing was shown";
        EXPECT_NE(m_messages.front().find(folder), wxString::npos) << m_messages.front();
        EXPECT_TRUE(m_messages.front().StartsWith("Show in folder: ")) << m_messages.front();
    }
    dashboard->Destroy();
    for (std::size_t n = history->GetCount(); n-- > 0;) {
        if (wxFileName(history->GetHistoryFile(n)).GetFullPath() ==
            wxFileName(wxString::FromUTF8(m_path)).GetFullPath())
            history->RemoveFileFromHistory(n);
    }
}

// No desktop opener on the PATH while it lives.
class NoOpener {
public:
    NoOpener()
    {
        std::string const empty = testHome() + "/no-opener";
        wxFileName::Mkdir(empty, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxGetEnv("PATH", &m_path);
        wxSetEnv("PATH", wxString::FromUTF8(empty));
    }
    ~NoOpener() { wxSetEnv("PATH", m_path); }
    NoOpener(NoOpener const&) = delete;
    NoOpener& operator=(NoOpener const&) = delete;

private:
    wxString m_path;
};

// The toolkit's own error messages while it lives, kept instead of shown.
class ToolkitErrors : public wxLog {
public:
    ToolkitErrors() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ToolkitErrors() override { wxLog::SetActiveTarget(m_previous); }
    ToolkitErrors(ToolkitErrors const&) = delete;
    ToolkitErrors& operator=(ToolkitErrors const&) = delete;

    std::vector<wxString> errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, wxString const& text) override
    {
        if (level <= wxLOG_Error)
            errors.push_back(text);
    }

private:
    wxLog* m_previous;
};

TEST_F(WindowsJourney, TheWebLinksWithoutABrowserSayThePagesAddress)
{
    wxString website =
        wxString::FromUTF8(wxGetApp().setting<std::string>("help.website").value_or(std::string()));
    if (!website.EndsWith("/"))
        website += "/";
    struct Link {
        int menu;
        char const* caption;
        wxString address;
    } const links[] = {
        {1161, "Check for Updates", MainQuorvalFrame::updateCheckAddress(wxGetApp().getVersionString())},
        {1164, "Quorval Website", website},
    };
    ToolkitErrors toolkit;
    for (Link const& link : links) {
        SCOPED_TRACE(link.caption);
        auto toldWhere = [&] {
            ASSERT_EQ(m_messages.size(), 1u) << "nothing was shown";
            EXPECT_TRUE(m_messages.front().StartsWith(wxString(link.caption) + ": ")) << m_messages.front();
            EXPECT_NE(m_messages.front().find(link.address), wxString::npos) << m_messages.front();
            EXPECT_TRUE(toolkit.errors.empty()) << toolkit.errors.front();
        };
        {
            SCOPED_TRACE("no opener");
            m_messages.clear();
            toolkit.errors.clear();
            NoOpener const none;
            command(link.menu);
            wxGetApp().ProcessPendingEvents();
            toldWhere();
        }
        for (int const status : {4, 0}) {
            SCOPED_TRACE(testing::Message() << "the opener ends with " << status);
            m_messages.clear();
            toolkit.errors.clear();
            FakeFolderOpener const opener(status);
            command(link.menu);
            opener.waitForItsEnd(m_messages);
            ASSERT_TRUE(wxFileExists(opener.asked())) << "the opener was not asked";
            EXPECT_EQ(wxString::FromUTF8(readFile(opener.asked())), link.address);
            if (status == 0)
                EXPECT_TRUE(m_messages.empty()) << m_messages.front();
            else
                toldWhere();
        }
    }
}

} // namespace
