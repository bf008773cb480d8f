/*
 * Checks how a project view carries out update hints, mostly by reading the lines it logs. A test
 * opens a small project, starts a log capture, sends hint flags with a reason and compares the
 * protocol lines with the steps expected. Since a capture collects what is logged while it lives,
 * it is started after the setup whose lines should not count. The cases cover freezing and
 * merging, updates sent during an update, rescheduling with and without automatic mode, layout
 * switches and repainting.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "../support/logcapture.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

using Lines = std::vector<std::string>;

// The protocol's own log lines of one update: its beginning and its indented steps.
Lines protocolLines(LogCapture const& log)
{
    Lines out;
    for (std::string const& line : log.messages(google::GLOG_INFO)) {
        // Searching backwards from position 0 can only match at the start, so each rfind is a
        // prefix test. The steps are known by their two leading spaces; other log lines are
        // dropped.
        if (line.rfind("Beginning update", 0) == 0 || line.rfind("  ", 0) == 0 || line.rfind("Updates frozen", 0) == 0 ||
            line.rfind("Update arrived", 0) == 0)
            out.push_back(line);
    }
    return out;
}

// Compares whole lines, so the two leading spaces of a step belong to the text asked for.
bool has(Lines const& lines, std::string const& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class UpdateProtocolTest : public ViewFixture {
protected:
    void openProject(int activities = 3)
    {
        ProjectManager project;
        fill_project(project, activities);
        ASSERT_NE(open(project), nullptr);
        ASSERT_NE(m_view, nullptr);
    }
    void send(unsigned flags, wxString const& reason) { m_view->updateAllViews(flags, reason); }
    // Null if the frame carries another kind of status bar; the caller checks for that.
    RecordingStatusBar* statusBar() const
    {
        return dynamic_cast<RecordingStatusBar*>(m_view->m_frame->GetStatusBar());
    }
};

TEST_F(UpdateProtocolTest, FrozenHintsMergeAndTheOutermostThawAppliesThemOnce)
{
    openProject();
    LogCapture log;
    m_view->updateFreeze();
    m_view->updateFreeze();
    send(UH_REFRESH_VISUAL, "first");
    send(UH_SYNC_SELECTION, "second");
    // Both flags are now in one value, and the reasons are joined in the order they were sent.
    EXPECT_EQ(m_view->pendingHints().m_flags, 0x0900u);
    EXPECT_EQ(m_view->pendingHints().m_reason, "first, second");
    // Two freezes need two thaws: the first only lowers the depth, so nothing may run yet.
    m_view->updateThaw();
    EXPECT_TRUE(m_view->updatesFrozen());
    EXPECT_FALSE(has(protocolLines(log), "Beginning update (first, second)"));
    m_view->updateThaw();
    EXPECT_FALSE(m_view->updatesFrozen());
    Lines const lines = protocolLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Beginning update (first, second)"), 1);
    EXPECT_TRUE(has(lines, "  Sync selection"));
    EXPECT_TRUE(has(lines, "  Refresh visual view"));
    EXPECT_EQ(m_view->pendingHints().m_flags, 0u);
    // A thaw without a freeze changes nothing.
    m_view->updateThaw();
    EXPECT_FALSE(m_view->updatesFrozen());
}

TEST_F(UpdateProtocolTest, ALoopTurnsAutomaticSchedulingOffAndTheUpdateGoesOn)
{
    openProject(2);
    auto const manager = m_document->PM()->getActiveLayout()->SP()->activityManager();
    Activity const* const a = *manager->activitiesBegin();
    Activity const* const b = *(manager->activitiesBegin() + 1);
    // Together with the next relationship this makes a cycle, a before b and b before a, which no
    // schedule can satisfy.
    manager->createRelationship(Relationship(a, b, Relationship::FinishToStart), false);
    manager->createRelationship(Relationship(b, a, Relationship::FinishToStart), false);
    m_view->enableRealTimeScheduling(true);
    EXPECT_TRUE(m_view->m_scheduleMenu->IsChecked(ProjectView::ID_AUTO_SCHEDULING));

    // The message box of the loop sends an update of its own: it runs after this one, never lost.
    m_notifier->onMessage = [this] { send(UH_REFRESH_VISUAL, "inner"); };
    LogCapture log;
    // Forces the scheduling that runs into the loop, and asks for a refresh so there is work left
    // to do after it.
    send(UH_FORCE_RESCHEDULE | UH_REFRESH_ALL, "outer");
    EXPECT_EQ(m_notifier->captions, (std::vector<wxString>{"Loop Detected"}));
    EXPECT_FALSE(m_view->realTimeScheduling());
    EXPECT_FALSE(m_view->m_scheduleMenu->IsChecked(ProjectView::ID_AUTO_SCHEDULING));
    Lines const lines = protocolLines(log);
    auto const outer = std::find(lines.begin(), lines.end(), "Beginning update (outer)");
    auto const reorganise = std::find(lines.begin(), lines.end(), "  Reorganize due to rescheduling");
    auto const inner = std::find(lines.begin(), lines.end(), "Beginning update (inner)");
    ASSERT_NE(outer, lines.end());
    ASSERT_NE(reorganise, lines.end());
    ASSERT_NE(inner, lines.end());
    // The iterators point into the same vector, so comparing them compares the order of the lines.
    // The inner update was sent while the outer one ran, yet it begins only after the outer one
    // has reorganised.
    EXPECT_LT(outer, reorganise);
    EXPECT_LT(reorganise, inner);
    EXPECT_TRUE(has(lines, "Update arrived during an update. Delaying this update (inner) until the running one ends"));

    // Already off it stays off, and the update still reorganises.
    m_notifier->onMessage = nullptr;
    LogCapture again;
    // The loop is still in the project, but the mode is already off, so this pass checks that a
    // second failure does not switch it back on.
    send(UH_FORCE_RESCHEDULE, "again");
    EXPECT_FALSE(m_view->realTimeScheduling());
    EXPECT_TRUE(has(protocolLines(again), "  Reorganize due to rescheduling"));
}

TEST_F(UpdateProtocolTest, ARescheduleBitWithoutAutomaticSchedulingOnlyLogs)
{
    openProject();
    LogCapture log;
    send(UH_RESCHEDULE, "edit");
    // Compares the complete list, so any scheduling or reorganising step after the logged one
    // would fail the test.
    EXPECT_EQ(protocolLines(log), (Lines{"Beginning update (edit)", "  Reschedule"}));
    // With automatic scheduling on it schedules and reorganises.
    m_view->enableRealTimeScheduling(true);
    LogCapture on;
    send(UH_RESCHEDULE, "edit");
    EXPECT_TRUE(has(protocolLines(on), "  Reorganize due to rescheduling"));
    EXPECT_TRUE(m_view->realTimeScheduling());
}

TEST_F(UpdateProtocolTest, AReorganiseOutsideALayoutSwitchReorganisesTheNextSwitch)
{
    openProject();
    // Sent before the capture starts; what matters is the mark it leaves for the next layout
    // switch.
    send(UH_REORGANIZE, "sort");
    LogCapture log;
    send(UH_SWITCH_LAYOUT, "first switch");
    send(UH_SWITCH_LAYOUT, "second switch");
    // The first switch uses the mark up by reorganising, so the second one only switches.
    EXPECT_EQ(protocolLines(log), (Lines{"Beginning update (first switch)", "  Switch layout", "  Reorganize",
                                         "Beginning update (second switch)", "  Switch layout"}));
}

TEST_F(UpdateProtocolTest, RefreshAllRepaintsTheWindowsOfTheLayoutStyle)
{
    openProject();
    LogCapture bar;
    send(UH_REFRESH_ALL, "bar");
    EXPECT_EQ(protocolLines(bar), (Lines{"Beginning update (bar)", "  Refresh all windows (bar chart)",
                                         "  Refresh visual view", "  Refresh timescale", "  Refresh columns"}));
    // Set directly on the layout, without an update, so the next refresh is the first to meet the
    // new style.
    m_document->PM()->getActiveLayout()->currentView = NETWORK_VIEW;
    LogCapture network;
    send(UH_REFRESH_ALL, "network");
    EXPECT_EQ(protocolLines(network),
              (Lines{"Beginning update (network)", "  Refresh all windows (network)", "  Refresh network lines",
                     "  Refresh visual view", "  Refresh timescale"}));
}

TEST_F(UpdateProtocolTest, AnyOtherHintIsTheDefaultUpdate)
{
    openProject();
    LogCapture log;
    // A plain wxObject is not a hint the view knows, and null is no hint at all; both must end in
    // the default update, hence the counts of two.
    wxObject other;
    m_view->OnUpdate(nullptr, &other);
    m_view->OnUpdate(nullptr, nullptr);
    Lines const lines = protocolLines(log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Beginning update (default)"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Sync selection"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Sync scrollbars"), 2);
}

TEST_F(UpdateProtocolTest, ProgressReachesTheStatusBarEveryFivePercent)
{
    openProject();
    RecordingStatusBar* const bar = statusBar();
    ASSERT_NE(bar, nullptr);
    // Drops what opening the project may have reported, so only the calls below are compared.
    bar->values.clear();
    // 3 of 60 is 5 percent, enough for a first report.
    EXPECT_TRUE(m_view->scheduleProgressUpdate(3, 60, "Scheduling (Early Dates)"));
    EXPECT_EQ(bar->values, (std::vector<int>{3}));
    EXPECT_EQ(bar->maximum, 60);
    EXPECT_EQ(bar->texts.back(), "Scheduling (Early Dates)");
    // 4 of 60 is about 6.7 percent, less than five points on from the last report, so the bar gets
    // no new value. The call still returns true.
    EXPECT_TRUE(m_view->scheduleProgressUpdate(4, 60, "Scheduling (Early Dates)"));
    EXPECT_EQ(bar->values, (std::vector<int>{3}));
}

TEST_F(UpdateProtocolTest, ScheduleNowForcesWithoutAutomaticScheduling)
{
    openProject();
    wxCommandEvent now(wxEVT_MENU, ProjectView::ID_SCHEDULE_NOW);
    {
        // The block ends this capture before the second one begins, so each sees only its own
        // update.
        LogCapture log;
        m_view->ProcessEvent(now);
        EXPECT_TRUE(has(protocolLines(log), "  Forcing reschedule"));
        EXPECT_TRUE(m_document->IsModified());
    }
    wxCommandEvent automatic(wxEVT_MENU, ProjectView::ID_AUTO_SCHEDULING);
    // Automatic scheduling was off, so this menu event turns it on and ticks the item.
    m_view->ProcessEvent(automatic);
    EXPECT_TRUE(m_view->realTimeScheduling());
    EXPECT_TRUE(m_view->m_scheduleMenu->IsChecked(ProjectView::ID_AUTO_SCHEDULING));
    {
        LogCapture log;
        // The same command now takes the ordinary reschedule path, as the automatic mode already
        // allows scheduling and nothing has to be forced.
        m_view->ProcessEvent(now);
        Lines const lines = protocolLines(log);
        EXPECT_TRUE(has(lines, "  Reschedule"));
        EXPECT_FALSE(has(lines, "  Forcing reschedule"));
        EXPECT_TRUE(has(lines, "  Reorganize"));
    }
}

} // namespace
