// The CPM checker's walk on a real view: the critical-share messages, the order of the findings, the note
// buttons, the Tools items, and findings whose activity goes away.

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "document/balloonnotes.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/calendaractivity.h"
#include "model/storepoint.h"
#include "view/projectview.h"
#include "viewfixture.h"

namespace {

using boost::posix_time::ptime;

// Keeps the caption and text of one message box together, so a test can check both for the same
// message.
struct Message {
    wxString caption;
    wxString text;
};

// The fixture runs the checker on a small project with known dates and floats. openWith() builds
// and opens the project, note() finds the finding on display, and press() answers it through one
// of its buttons, which moves the walk on. Message boxes are caught by a handler and kept in
// m_messages, so a test can read what the user would have been told. The walk's state lives in the
// view and the document, and each step is judged by the note that shows next.
class CpmCheckerTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The handler stands in for real boxes, so none waits for a user, and each is answered
        // with OK. It also fills m_captions, which this class inherits.
        setMessageBoxHandler([this](wxString const& text, wxString const& caption, long, wxWindow*) {
            m_messages.push_back({caption, text});
            m_captions.push_back(caption);
            return static_cast<int>(wxOK);
        });
    }
    // The data date of a new storepoint is today: a fixed Monday keeps every weekend where the cases expect it.
    schedule::ScopedClock m_clock{ptime(boost::gregorian::date(2025, 3, 3), boost::posix_time::hours(9))};
    // n unrelated activities, the first `critical` of them without float.
    void openWith(int n, int critical,
                  std::function<void(ProjectManager&, ActivityManager&)> const& more = {})
    {
        // The activities are A1000, A1010 and so on in steps of ten. They are completed in the
        // local project before it is opened, so the view first sees them with their dates and
        // floats set.
        ProjectManager project;
        fill_project(project, n);
        ActivityManager& manager = *project.getActiveLayout()->SP()->activityManager();
        // Has to come before the loop, which takes the default calendar to place each start.
        manager.setDefaultCalendar(manager.getCalendars().front());
        for (int k = 0; k < n; ++k) {
            // This is a copy, so the changes below reach the model only through setActivity() at
            // the end of the loop body.
            Activity activity = **manager.getActivityPtr(wxString::Format("A%d", 1000 + k * 10));
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(2, schedule::Days));
            // Works on the copy through its address, after both durations are set.
            CalendarActivity(&activity, manager.getDefaultCalendar())
                .setCurrentStart(ptime(boost::gregorian::date(2025, 3, 3)), DurationLocked);
            // With openWith(25, 2), A1000 and A1010 get no float and the other 23 get 20 days.
            schedule::BaseSpan const slack(k < critical ? 0 : 20, schedule::Days);
            activity.setTotalFloat(slack);
            activity.setPathFloat(slack);
            manager.setActivity(activity, "-1");
        }
        // The callback runs once the activities exist, so it can look them up by id to link them,
        // and before the view opens, so the links are there from the start.
        if (more)
            more(project, manager);
        ASSERT_NE(open(project), nullptr);
    }
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    // Gives the model's own object, so comparing it with a note's activity() tests identity and
    // not equal content.
    Activity const* find(wxString const& id) const { return *manager().getActivityPtr(id); }
    // Null means that there is not exactly one checker note: none, or more than one. A non-null
    // result therefore also proves that a single finding is on display.
    BN_CPM* note() const
    {
        std::vector<BalloonNote*> notes;
        m_document->PM()->balloonNotepad().getBalloonNotes(notes, BN_CPMCHECKER);
        return notes.size() == 1 ? static_cast<BN_CPM*>(notes.front()) : nullptr;
    }
    // A press of a note button, as the chart sends it.
    void press(int button)
    {
        BN_CPM* const shown = note();
        ASSERT_NE(shown, nullptr);
        // The event is handled before ProcessEvent returns, so a test can call note() for the next
        // finding straight after a press.
        BalloonNoteEvent event(shown, button, m_view);
        m_view->ProcessEvent(event);
    }
    // In these tests, 1101 starts the walk and 1103 stops it. While it runs, 1103 is the only one
    // enabled of the four items checked.
    bool enabled(int id) const { return m_view->m_toolsMenu->IsEnabled(id); }

    std::vector<Message> m_messages;
};

// A null caption means that no message about the share is expected. Otherwise numbers holds two
// pieces of text split by '|', and the message must contain both.
struct ShareCase {
    int activities;
    int critical;
    char const* caption;
    char const* numbers;
};

TEST_F(CpmCheckerTest, TheCriticalShareIsReportedOnlyOutsideTheLimits)
{
    // 2 of 25 is 8%, below the 10% limit, and 3 of 10 is 30%, above the 25% limit. 1 of 10 and 1
    // of 4 lie exactly on the limits and are accepted.
    ShareCase const cases[] = {
        {25, 2, "CPM Checker: Percent Critical Low", "8% of your schedule is critical|at least 10%"},
        {10, 3, "CPM Checker: Percent Critical High", "30% of your schedule is critical|to 25% at the most"},
        {10, 1, nullptr, nullptr},
        {4, 1, nullptr, nullptr},
    };
    for (ShareCase const& c : cases) {
        openWith(c.activities, c.critical);
        // Drops what came up while the project was opened, so the first message left is the
        // checker's.
        m_messages.clear();
        m_view->startCPMChecker();
        if (c.caption != nullptr) {
            ASSERT_FALSE(m_messages.empty()) << c.activities;
            EXPECT_EQ(m_messages.front().caption, c.caption);
            wxString const numbers(c.numbers);
            EXPECT_TRUE(m_messages.front().text.Contains(numbers.BeforeFirst('|')))
                << m_messages.front().text;
            EXPECT_TRUE(m_messages.front().text.Contains(numbers.AfterFirst('|'))) << m_messages.front().text;
        } else {
            // Other messages are allowed here; only those about the share must be absent.
            for (Message const& message : m_messages)
                EXPECT_FALSE(message.caption.StartsWith("CPM Checker: Percent")) << c.activities;
        }
        // Each case opens its own document, so the walk is stopped and the document closed, by
        // force so that unsaved changes cannot hold it back, before the next one.
        m_view->stopCPMChecker();
        m_manager->CloseDocument(m_document, true);
        settle();
    }
}

TEST_F(CpmCheckerTest, FindingsComeInTheirOrderAndSkipMovesOn)
{
    // A1000 -> A1010; A1020 alone. Open starts A1000, A1020; open finishes A1010, A1020.
    openWith(3, 3, [](ProjectManager&, ActivityManager& manager) {
        manager.createRelationship(Relationship(*manager.getActivityPtr("A1000"),
                                                *manager.getActivityPtr("A1010"),
                                                Relationship::FinishToStart),
                                   true);
    });
    m_view->startCPMChecker();
    EXPECT_FALSE(enabled(1101));
    EXPECT_FALSE(enabled(1102));
    EXPECT_FALSE(enabled(1104));
    EXPECT_TRUE(enabled(1103));
    struct Step {
        CPMBalloonNoteType type;
        char const* id;
    };
    // All open starts come before all open finishes, each group in the order of the activities.
    // A1020 has no links at all, so it is listed in both.
    for (Step const& step : {Step{CPM_OPEN_START, "A1000"}, Step{CPM_OPEN_START, "A1020"},
                             Step{CPM_OPEN_FINISH, "A1010"}, Step{CPM_OPEN_FINISH, "A1020"}}) {
        ASSERT_NE(note(), nullptr) << step.id;
        EXPECT_EQ(note()->getCpmType(), step.type) << step.id;
        EXPECT_EQ(note()->activity(), find(step.id));
        // Open ends offer no Explain button, unlike the excessive lag in a later test.
        EXPECT_EQ(note()->getStyle() & BN_EXPLAIN, 0);
        press(BN_SKIP);
    }
    // The fourth skip ends the walk: this message is the last one, the note is gone and the menu
    // items switch back.
    EXPECT_EQ(m_messages.back().text, "Finished checking CPM.");
    EXPECT_EQ(m_messages.back().caption, "CPM Checker");
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(enabled(1101));
    EXPECT_FALSE(enabled(1103));
    // The results outlast the walk that produced them.
    EXPECT_TRUE(m_document->PM()->hasCPMResults());
}

TEST_F(CpmCheckerTest, TheToolsItemsStartAndStopAndASecondStartIsRefused)
{
    openWith(2, 2);
    wxCommandEvent run(wxEVT_MENU, 1101);
    m_view->ProcessEvent(run);
    ASSERT_NE(note(), nullptr);
    // Cleared while the walk is running, so the single message counted below can only come from
    // the second start.
    m_messages.clear();
    m_view->ProcessEvent(run);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages.front().caption, "CPM Checker in Progress");
    EXPECT_EQ(m_messages.front().text, "The CPM Checker is already running.\n");
    wxCommandEvent stop(wxEVT_MENU, 1103);
    m_view->ProcessEvent(stop);
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(enabled(1101));
    EXPECT_TRUE(enabled(1102));
    EXPECT_TRUE(enabled(1104));
    EXPECT_FALSE(enabled(1103));
    EXPECT_FALSE(m_view->isCPMCheckingMode());
}

TEST_F(CpmCheckerTest, ExplainStoresTheExplanationAndMovesOnCancelStays)
{
    // One relationship with a lag beyond the limit: A1000 -> A1010, 30 days.
    openWith(2, 2, [](ProjectManager& project, ActivityManager& manager) {
        Relationship link(*manager.getActivityPtr("A1000"), *manager.getActivityPtr("A1010"),
                          Relationship::FinishToStart);
        link.m_lag = schedule::BaseSpan(30, schedule::Days);
        manager.createRelationship(link, true);
        // Sets the limit to 5, so the lag of 30 days counts as excessive.
        project.getCPMParams().m_excessLag = 5;
    });
    m_view->startCPMChecker();
    // Findings of other kinds may come first and are skipped. The loop also ends if the walk runs
    // out, which the assertion below would catch.
    while (note() != nullptr && note()->getCpmType() != CPM_EXCESSIVE_LAG)
        press(BN_SKIP);
    ASSERT_NE(note(), nullptr);
    EXPECT_NE(note()->getStyle() & BN_EXPLAIN, 0);

    // Empty stands for a cancelled prompt. The hook below captures this variable by reference, so
    // assigning to it later changes the next answer.
    boost::optional<wxString> answer;
    explanationPrompt() = [&](ProjectView&, ExplanationType type, Activity const*) {
        EXPECT_EQ(type, ExcessiveLagExplanation);
        return answer;
    };
    // Cancelled: the same finding stays on display and nothing is stored.
    press(BN_EXPLAIN);
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->getCpmType(), CPM_EXCESSIVE_LAG);
    EXPECT_FALSE(manager().hasExplanation(ExcessiveLagExplanation, find("A1000")));
    answer = wxString("The supplier needs a month");
    press(BN_EXPLAIN);
    // The hook holds references to locals of this test, so it is removed before they go out of
    // scope.
    explanationPrompt() = nullptr;
    // The explanation of a lag is kept under the predecessor of the link, here A1000.
    EXPECT_TRUE(manager().hasExplanation(ExcessiveLagExplanation, find("A1000")));
    EXPECT_EQ(manager().getExplanation(ExcessiveLagExplanation, find("A1000")).m_text,
              "The supplier needs a month");
    EXPECT_TRUE(m_document->IsModified());
    // A recheck no longer lists the explained finding.
    if (note() != nullptr)
        press(BN_RECHECK);
    while (note() != nullptr) {
        EXPECT_NE(note()->getCpmType(), CPM_EXCESSIVE_LAG);
        press(BN_SKIP);
    }
}

TEST_F(CpmCheckerTest, RecheckReschedulesFirstEvenWithAutomaticSchedulingOff)
{
    openWith(2, 2, [](ProjectManager&, ActivityManager& manager) {
        manager.createRelationship(Relationship(*manager.getActivityPtr("A1000"),
                                                *manager.getActivityPtr("A1010"),
                                                Relationship::FinishToStart),
                                   true);
    });
    // Makes sure automatic scheduling is off, so the new dates checked below are the work of the
    // recheck.
    ASSERT_FALSE(m_view->realTimeScheduling());
    m_view->startCPMChecker();
    // The predecessor grows behind the schedule's back; inside a frozen update, as the chart's press is.
    Activity longer = *find("A1000");
    // A1000 grows from 2 to 9 days, so the start of A1010 is out of date until the schedule is
    // calculated again.
    longer.setOriginalDuration(schedule::BaseSpan(9, schedule::Days));
    longer.setRemainingDuration(schedule::BaseSpan(9, schedule::Days));
    manager().setActivity(longer, "-1");
    m_view->updateFreeze();
    press(BN_RECHECK);
    // Checked before the thaw: the new dates must be there while updates are still frozen, not
    // only once they are released.
    EXPECT_EQ(find("A1010")->getCurrentStart(), find("A1000")->getCurrentFinish());
    m_view->updateThaw();
    EXPECT_NE(note(), nullptr);
}

TEST_F(CpmCheckerTest, ADeletedActivityLeavesTheWalkAndASwitchOfStorepointStopsIt)
{
    openWith(3, 3);
    m_view->startCPMChecker();
    ASSERT_NE(note(), nullptr);
    ASSERT_EQ(note()->activity(), find("A1000"));
    // The note on the deleted activity must go at once, before any view is updated.
    manager().deleteActivity("A1000");
    EXPECT_EQ(note(), nullptr);
    m_view->updateAllViews(UH_REORGANIZE | UH_REFRESH_ALL, "deleted during the walk");
    settle();
    // After the update the walk goes on by itself, with no button pressed, at the next activity,
    // A1010.
    ASSERT_NE(note(), nullptr);
    EXPECT_EQ(note()->activity(), find("A1010"));
    // Every finding left names a living activity.
    while (note() != nullptr) {
        EXPECT_NE(note()->activity(), nullptr);
        press(BN_SKIP);
    }
    // The loop above walked to the end, so a new walk is started for the change of storepoint.
    m_view->startCPMChecker();
    ASSERT_NE(note(), nullptr);
    auto const other = m_document->PM()->createBlankStorepoint("Other", true);
    // The findings belong to the storepoint that was active, so the switch ends the walk, takes
    // its note down and enables the start item again.
    m_view->activeLayout()->setActiveStorepoint(other, true);
    EXPECT_FALSE(m_view->isCPMCheckingMode());
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(enabled(1101));
}

} // namespace
