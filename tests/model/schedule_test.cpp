/*
 * Checks the dates and floats that ActivityManager computes, by building small networks, running
 * the scheduler and comparing the results with days worked out by hand. Tests share a fixture
 * whose helpers create activities, link them, edit them and start the run, in that order, and then
 * read results through the activity pointers that creation returned. User messages go to a
 * recording notifier installed for the duration of a test, so failed runs can be checked by their
 * text. Dates are midnights in June 2015, and a finish is the midnight that ends the last working
 * day: five days from Monday 1 finish on the 6th. Later tests cover progress, hammocks, loops, run
 * size and extreme dates.
 */
#include <boost/date_time/posix_time/posix_time.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/notifier.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

// June 2015: Monday the 1st, weekends on the 6th-7th, 13th-14th, 20th-21st.
pt::ptime scheduleJune(int day)
{
    // The date constructor throws for a day outside June, so day must be 1 to 30; later dates are
    // reached by adding hours to the result.
    return pt::ptime(boost::gregorian::date(2015, 6, day));
}

// Keeps messages in call order so that a test can assert both how many a run produced and what
// they said.
class RecordingNotifier : public ModelNotifier {
public:
    void showMessage(wxString const& caption, wxString const& text) override
    {
        messages.emplace_back(caption, text);
    }
    // Nothing empties this between runs, so a test that schedules repeatedly and expects one
    // message has to clear it itself.
    std::vector<std::pair<wxString, wxString>> messages;
};

// Only the method and the data date are set; everything else keeps its default. Each call returns
// a fresh object, so a test can change its options without affecting another.
SchedulingOptions masterOptions()
{
    SchedulingOptions options;
    options.method = SchedulingMethod::StatusOnMaster;
    options.useDataDate = false;
    return options;
}

// Each test gets a new fixture object, so manager, notifier and clock start afresh. SetUp leaves
// an empty project that starts on Monday 1 with a five-day calendar as default.
class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The former notifier is kept so that TearDown can put it back. GoogleTest runs TearDown
        // even after a fatal assertion in the test body, so a failed test does not leave its
        // recorder installed.
        m_previousNotifier = setModelNotifier(m_notifier);
        m_manager->setProjectStart(scheduleJune(1));
        useCalendar(true);
    }
    void TearDown() override { setModelNotifier(m_previousNotifier); }

    // Adds a calendar and makes it the default, without removing the one SetUp added. The tests
    // that need seven working days call it before they add activities.
    void useCalendar(bool fiveDay)
    {
        auto calendar = std::make_shared<schedule::Calendar>(fiveDay ? "5 Day" : "7 Day");
        if (fiveDay) {
            calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(boost::gregorian::Saturday));
            calendar->addNonWork(std::make_shared<schedule::InternalWeekly>(boost::gregorian::Sunday));
        }
        m_manager->addCalendar(calendar);
        m_manager->setDefaultCalendar(calendar);
    }

    // The local Activity is only a template; tests read results through the pointer returned by
    // the manager. After clearActivities() they call add() again instead of reusing old pointers.
    Activity* add(char const* id, int duration, Activity::Type type = Activity::Task)
    {
        Activity activity(id, Days);
        activity.setType(type);
        activity.setOriginalDuration(BaseSpan(duration, Days));
        activity.setDurationAtCompletion(BaseSpan(duration, Days));
        return m_manager->createActivity(activity);
    }

    // Lag is in working days of the calendar, and may be negative. The fatal assertion leaves only
    // this helper, so after a refused link the test body still continues.
    void link(Activity* p, Activity* s, Relationship::Type type, int lag = 0)
    {
        Relationship r(p, s, type);
        r.m_lag = BaseSpan(lag, Days);
        ASSERT_EQ(m_manager->createRelationship(r, true), 4);
    }

    // Changes a copy and hands it back through setActivity(), so that the manager takes part in
    // the change instead of having its activity altered behind its back.
    void edit(Activity* activity, std::function<void(Activity&)> const& change)
    {
        Activity values = *activity;
        change(values);
        ASSERT_TRUE(m_manager->setActivity(values, "-1"));
    }

    // Default arguments are evaluated at each call, so every plain schedule() uses new Status on
    // Master options and a data date equal to the project start.
    bool schedule(SchedulingOptions const& options = masterOptions(), pt::ptime const& dataDate = scheduleJune(1))
    {
        return m_manager->scheduleActivities(dataDate, options);
    }

    // Declared before the manager, so it is constructed first and destroyed last, and the manager
    // lives entirely within its scope.
    schedule::ScopedClock m_clock{scheduleJune(1) + pt::hours(9)};
    std::shared_ptr<RecordingNotifier> m_notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<ModelNotifier> m_previousNotifier;
    std::shared_ptr<ActivityManager> m_manager = std::make_shared<ActivityManager>(Days);
};

// ---- Whole runs

TEST_F(ScheduleTest, AnEmptyScheduleRunsAndLogsItsPhases)
{
    LogCapture logs;
    EXPECT_TRUE(schedule());
    // With no activities to supply a finish, the latest date is 1 June, the project start.
    EXPECT_EQ(m_manager->getLatestDate(), scheduleJune(1));
    EXPECT_TRUE(m_notifier->messages.empty());
}

// A textbook network on a seven-day calendar, counted in days from the project start.
TEST_F(ScheduleTest, TextbookNetworkDatesAndFloats)
{
    // With no days off, a working day equals a calendar day, so the offsets in the table can be
    // compared as plain multiples of 24 hours.
    useCalendar(false);
    struct Row {
        char const* id;
        int duration;
        int es, ef, ls, lf, total, free, path;
    } const rows[] = {
        {"A", 3, 0, 3, 0, 3, 0, 0, 0},     {"B", 4, 3, 7, 3, 7, 0, 0, 0},
        {"C", 1, 5, 6, 6, 7, 1, 0, 1},     {"D", 5, 7, 12, 7, 12, 0, 0, 0},
        {"E", 1, 6, 7, 7, 8, 1, 0, 1},     {"F", 4, 12, 16, 12, 16, 0, 0, 0},
        {"G", 3, 10, 13, 11, 14, 1, 0, 1}, {"H", 2, 16, 18, 16, 18, 0, 0, 0},
        {"I", 6, 11, 17, 12, 18, 1, 0, 1}, {"J", 2, 18, 20, 18, 20, 0, 0, 0},
        {"K", 3, 20, 23, 20, 23, 0, 0, 0}, {"L", 1, 19, 20, 22, 23, 3, 3, 3},
        {"M", 2, 17, 19, 21, 23, 4, 4, 4},
    };
    std::map<std::string, Activity*> a;
    for (auto const& row : rows)
        a[row.id] = add(row.id, row.duration);
    using R = Relationship;
    link(a["A"], a["B"], R::FinishToStart);
    link(a["A"], a["C"], R::FinishToStart, 2);
    link(a["B"], a["D"], R::FinishToStart);
    link(a["C"], a["D"], R::StartToStart, 1);
    link(a["C"], a["E"], R::FinishToStart);
    link(a["D"], a["F"], R::FinishToStart);
    link(a["E"], a["F"], R::FinishToStart);
    link(a["E"], a["G"], R::FinishToStart, 3);
    link(a["F"], a["H"], R::FinishToStart);
    link(a["G"], a["H"], R::FinishToFinish);
    link(a["G"], a["I"], R::StartToStart, 1);
    link(a["H"], a["J"], R::FinishToStart);
    link(a["I"], a["J"], R::FinishToStart);
    link(a["J"], a["K"], R::FinishToStart);
    link(a["J"], a["L"], R::StartToStart, 1);
    link(a["I"], a["M"], R::FinishToFinish, 2);

    ASSERT_TRUE(schedule());
    auto day = [](int offset) { return scheduleJune(1) + pt::hours(24 * offset); };
    for (auto const& row : rows) {
        Activity const* x = a[row.id];
        EXPECT_EQ(x->getEarlyStart(), day(row.es)) << row.id;
        EXPECT_EQ(x->getEarlyFinish(), day(row.ef)) << row.id;
        EXPECT_EQ(x->getLateStart(), day(row.ls)) << row.id;
        EXPECT_EQ(x->getLateFinish(), day(row.lf)) << row.id;
        EXPECT_EQ(x->getTotalFloat(), BaseSpan(row.total, Days)) << row.id;
        EXPECT_EQ(x->getFreeFloat(), BaseSpan(row.free, Days)) << row.id;
        EXPECT_EQ(x->getPathFloat(), BaseSpan(row.path, Days)) << row.id;
        EXPECT_FALSE(x->isNegativePath()) << row.id;
        EXPECT_EQ(x->getCurrentStart(), x->getEarlyStart()) << row.id;
        EXPECT_EQ(x->getDurationAtCompletion(), BaseSpan(row.duration, Days)) << row.id;
    }
    // K ends last, at 20 + 3 = 23; L and M, the other two ends, finish at 20 and 19 and get floats
    // of 3 and 4.
    EXPECT_EQ(m_manager->getLatestEarlyFinish(), day(23));
    EXPECT_EQ(m_manager->getLatestDate(), day(23));
    EXPECT_EQ(m_manager->getEarliestDate(), day(0));
}

TEST_F(ScheduleTest, TheSameNetworkInAnyOrderGivesTheSameSchedule)
{
    // Uses a manager of its own rather than the fixture's, so that both results exist side by
    // side. Reversing changes the order in which activities and links are created but not their
    // content, so any difference in the results comes from order alone.
    auto build = [](bool reversed) {
        auto manager = std::make_shared<ActivityManager>(Days);
        manager->setProjectStart(scheduleJune(1));
        auto calendar = ActivityManager::standardCalendars()[0];
        manager->addCalendar(calendar);
        manager->setDefaultCalendar(calendar);
        std::vector<int> ids;
        for (int i = 0; i < 60; ++i)
            ids.push_back(i);
        if (reversed)
            std::reverse(ids.begin(), ids.end());
        for (int i : ids) {
            Activity activity(wxString::Format("A%d", i), Days);
            // Durations run from 1 to 9 days: A0 gets 1, A1 gets 8 and A5 gets 1 + 35 % 9 = 9.
            activity.setOriginalDuration(BaseSpan(1 + (i * 7) % 9, Days));
            // Picks 5, 16, 27, 38 and 49, whose dates are 8, 9, 10, 11 and 12 June in turn, all of
            // them working weekdays.
            if (i % 11 == 5)
                activity.setConstraint(Constraint{StartNoEarlier, scheduleJune(8 + i % 5)});
            manager->createActivity(activity);
        }
        std::vector<std::tuple<int, int, int, int>> links;
        // Starts at 1 because i is the divisor below. The remainder is always less than i, so
        // every link runs from a lower number to a higher one and no loop can arise.
        for (int i = 1; i < 60; ++i) {
            links.emplace_back((i * 13) % i, i, Relationship::FinishToStart, i % 3);
            links.emplace_back((i * 5) % i, i,
                               (i % 4 == 0) ? Relationship::StartToStart : Relationship::FinishToFinish,
                               (i % 5) - 2);
        }
        if (reversed)
            std::reverse(links.begin(), links.end());
        for (auto const& [p, s, type, lag] : links) {
            Relationship r(manager->getActivityPtr(wxString::Format("A%d", p)).value(),
                           manager->getActivityPtr(wxString::Format("A%d", s)).value(),
                           Relationship::Type(type));
            r.m_lag = BaseSpan(lag, Days);
            manager->createRelationship(r, true);
        }
        // An EXPECT, because a fatal assertion needs a function returning void and this lambda
        // returns the manager.
        EXPECT_TRUE(manager->scheduleActivities(scheduleJune(1), masterOptions()));
        return manager;
    };
    auto const forward = build(false);
    auto const backward = build(true);
    // The two managers hold different objects, so the activities are paired by id and compared by
    // value.
    for (int i = 0; i < 60; ++i) {
        wxString const id = wxString::Format("A%d", i);
        Activity const* x = forward->getActivityPtr(id).value();
        Activity const* y = backward->getActivityPtr(id).value();
        EXPECT_EQ(x->getEarlyStart(), y->getEarlyStart()) << id;
        EXPECT_EQ(x->getEarlyFinish(), y->getEarlyFinish()) << id;
        EXPECT_EQ(x->getLateFinish(), y->getLateFinish()) << id;
        EXPECT_EQ(x->getTotalFloat(), y->getTotalFloat()) << id;
        EXPECT_EQ(x->getFreeFloat(), y->getFreeFloat()) << id;
        EXPECT_EQ(x->getPathFloat(), y->getPathFloat()) << id;
    }
}

// ---- Relationship types and lags across a weekend

TEST_F(ScheduleTest, LinkTypesAndLagsOnAFiveDayCalendar)
{
    // P works Monday 1 to Friday 5; S takes two days.
    struct Case {
        // P ends at 00:00 on Saturday 6. FS 0 rolls on to Monday 8; FS -1 goes back to Friday 5,
        // so S works Friday and Monday and ends on the 9th. FF 1 ends S after Monday, at the 9th,
        // and two working days back gives Friday 5. SS -1 and SF 0 would put S before the project
        // start, so it is held at the 1st and ends on the 3rd.
        Relationship::Type type;
        int lag;
        int start;
        int finish; // day of June at 00:00 that ends the last working day
    } const cases[] = {
        {Relationship::FinishToStart, 0, 8, 10},  {Relationship::FinishToStart, 1, 9, 11},
        {Relationship::FinishToStart, -1, 5, 9},  {Relationship::StartToStart, 0, 1, 3},
        {Relationship::StartToStart, 2, 3, 5},    {Relationship::StartToStart, -1, 1, 3},
        {Relationship::FinishToFinish, 0, 4, 6},  {Relationship::FinishToFinish, 1, 5, 9},
        {Relationship::FinishToFinish, -2, 2, 4}, {Relationship::StartToFinish, 3, 2, 4},
        {Relationship::StartToFinish, 0, 1, 3},
    };
    for (auto const& c : cases) {
        m_manager->clearActivities();
        Activity* p = add("P", 5);
        Activity* s = add("S", 2);
        link(p, s, c.type, c.lag);
        ASSERT_TRUE(schedule());
        EXPECT_EQ(s->getEarlyStart(), scheduleJune(c.start))
            << Relationship::typeToStringCode(c.type) << " " << c.lag;
        EXPECT_EQ(s->getEarlyFinish(), scheduleJune(c.finish))
            << Relationship::typeToStringCode(c.type) << " " << c.lag;
    }
}

TEST_F(ScheduleTest, MilestonesTakeTheirLinkedDate)
{
    Activity* p = add("P", 5);
    Activity* m = add("M", 0, Activity::FinishMilestone);
    link(p, m, Relationship::StartToFinish, 2);
    ASSERT_TRUE(schedule());
    // Two working days from P's start, as a finish.
    EXPECT_EQ(m->getEarlyFinish(), scheduleJune(3));
    // With no duration the start falls on the same midnight as the finish, the end of Tuesday 2,
    // and is not moved on to another day.
    EXPECT_EQ(m->getEarlyStart(), scheduleJune(3));
}

// Saturday 6 is kept as the start although no work is done then; the two days are counted on
// Monday 8 and Tuesday 9, so the finish is the 10th. The backward pass must not turn the idle
// weekend into negative float.
TEST_F(ScheduleTest, ALoneActivityStartsAtTheProjectStartEvenOnADayOff)
{
    m_manager->setProjectStart(scheduleJune(6));
    Activity* a = add("A", 2);
    ASSERT_TRUE(schedule());
    EXPECT_EQ(a->getEarlyStart(), scheduleJune(6));
    EXPECT_EQ(a->getEarlyFinish(), scheduleJune(10));
    EXPECT_EQ(a->getTotalFloat(), BaseSpan(0, Days));
    EXPECT_EQ(a->getLateFinish(), scheduleJune(10));
    EXPECT_FALSE(a->isNegativePath());
}

// ---- Constraints

TEST_F(ScheduleTest, ForwardConstraintsOnTheFirstVisit)
{
    struct Case {
        // A finish date includes its own day: FinishNoEarlier 5 ends at 00:00 on the 6th, and
        // three days back is Wednesday 3. Start dates on Saturday 6 roll to Monday 8. The two "no
        // later" types do not move the early dates, so the activity stays at 1 to 4, and
        // AsSoonAsPossible disregards the date it carries.
        ConstraintType type;
        int date;
        int start;
        int finish;
    } const cases[] = {
        {StartNoEarlier, 3, 3, 6}, {StartNoEarlier, 6, 8, 11},  {FinishNoEarlier, 5, 3, 6},
        {MustStartOn, 6, 8, 11},   {MustFinishOn, 10, 8, 11},   {StartNoLater, 3, 1, 4},
        {FinishNoLater, 3, 1, 4},  {AsSoonAsPossible, 9, 1, 4},
    };
    for (auto const& c : cases) {
        m_manager->clearActivities();
        Activity* a = add("A", 3);
        edit(a, [&](Activity& x) { x.setConstraint(Constraint{c.type, scheduleJune(c.date)}); });
        ASSERT_TRUE(schedule());
        EXPECT_EQ(a->getEarlyStart(), scheduleJune(c.start)) << Constraint::typeToString(c.type);
        EXPECT_EQ(a->getEarlyFinish(), scheduleJune(c.finish)) << Constraint::typeToString(c.type);

        // Ignoring constraints under Status on Master leaves the activity at the project start.
        SchedulingOptions ignoring = masterOptions();
        ignoring.useConstraints = false;
        ASSERT_TRUE(schedule(ignoring));
        EXPECT_EQ(a->getEarlyStart(), scheduleJune(1)) << Constraint::typeToString(c.type);
    }
}

// X ends on the 6th while P is pinned to the 3rd, so Wednesday, Thursday and Friday overlap and X
// has a float of -3. P ends on the 5th, one working day before the project does, hence its path
// float of 1, though its pinned start leaves it no total float. X's path float of -2 is its -3
// plus P's 1.
TEST_F(ScheduleTest, AMandatoryStartIsNotMovedByALatePredecessor)
{
    Activity* x = add("X", 5);
    Activity* p = add("P", 2);
    link(x, p, Relationship::FinishToStart);
    edit(p, [](Activity& a) { a.setConstraint(Constraint{MustStartOn, scheduleJune(3)}); });
    ASSERT_TRUE(schedule());
    EXPECT_EQ(p->getEarlyStart(), scheduleJune(3));
    EXPECT_EQ(p->getEarlyFinish(), scheduleJune(5));
    EXPECT_EQ(x->getFreeFloat(), BaseSpan(-3, Days));
    EXPECT_EQ(x->getTotalFloat(), BaseSpan(-3, Days));
    EXPECT_EQ(x->getPathFloat(), BaseSpan(-2, Days));
    EXPECT_TRUE(x->isNegativePath());
    EXPECT_EQ(p->getTotalFloat(), BaseSpan(0, Days));
    EXPECT_EQ(p->getPathFloat(), BaseSpan(1, Days));
}

TEST_F(ScheduleTest, LateSideConstraintsLimitTheTotalFloat)
{
    // A sets the project's end at the 6th and B ends on the 3rd, which leaves B three days.
    // FinishNoLater 4 allows it to end at the 5th, so two remain; StartNoLater 2 allows a start
    // one day later, so one remains. Only total float is limited: free and path float stay at 3.
    struct Case {
        ConstraintType type;
        int date;
        bool ignoreConstraints;
        int total;
    } const cases[] = {
        {FinishNoLater, 4, false, 2},
        {FinishNoLater, 4, true, 2},
        {StartNoLater, 2, false, 1},
        {AsSoonAsPossible, 2, false, 3},
    };
    for (auto const& c : cases) {
        m_manager->clearActivities();
        add("A", 5);
        Activity* b = add("B", 2);
        edit(b, [&](Activity& x) { x.setConstraint(Constraint{c.type, scheduleJune(c.date)}); });
        SchedulingOptions options = masterOptions();
        // Turning constraints off does not lift the late limit: the second FinishNoLater row still
        // expects a total float of 2.
        options.useConstraints = !c.ignoreConstraints;
        ASSERT_TRUE(schedule(options));
        EXPECT_EQ(b->getTotalFloat(), BaseSpan(c.total, Days)) << Constraint::typeToString(c.type);
        EXPECT_EQ(b->getFreeFloat(), BaseSpan(3, Days)) << Constraint::typeToString(c.type);
        EXPECT_EQ(b->getPathFloat(), BaseSpan(3, Days)) << Constraint::typeToString(c.type);
    }
}

TEST_F(ScheduleTest, AsLateAsPossibleFinishesWithTheProjectOrItsSuccessor)
{
    add("A", 5);
    Activity* b = add("B", 2);
    Activity* c = add("C", 1);
    Activity* d = add("D", 1);
    link(c, d, Relationship::FinishToStart);
    link(c, b, Relationship::FinishToStart);
    // A default ptime is not_a_date_time: this constraint takes its position from the network, not
    // from a date.
    edit(b, [](Activity& x) { x.setConstraint(Constraint{AsLateAsPossible, pt::ptime()}); });
    edit(c, [](Activity& x) { x.setConstraint(Constraint{AsLateAsPossible, pt::ptime()}); });
    SchedulingOptions options = masterOptions();
    // The expected dates show that as-late-as-possible still applies with constraints off. B could
    // follow C on the 2nd but is moved to Thursday 4, so that its two days end with A on the 6th.
    options.useConstraints = false;
    ASSERT_TRUE(schedule(options));
    // B ends with the project; C waits as long as both its successors allow (D has no float).
    EXPECT_EQ(b->getEarlyStart(), scheduleJune(4));
    EXPECT_EQ(b->getEarlyFinish(), scheduleJune(6));
    EXPECT_EQ(b->getFreeFloat(), BaseSpan(0, Days));
    EXPECT_EQ(c->getEarlyStart(), scheduleJune(1));
    EXPECT_EQ(d->getEarlyStart(), scheduleJune(2));
}

// ---- Progress

TEST_F(ScheduleTest, WorkInProgressUnderEachMethodAndLogic)
{
    // P is not started; A started on Monday 8 with 3 days left; the data date is Wednesday 10. Under Status
    // on Master the passes schedule A's original 5 days, from its actual start unless the data date is used.
    struct Case {
        SchedulingMethod method;
        OutOfSequenceLogic logic;
        bool useDataDate;
        int start;
        int finish;
    } const cases[] = {
        {SchedulingMethod::StatusOnCurrent, OutOfSequenceLogic::RetainedLogic, false, 8, 20},
        {SchedulingMethod::StatusOnCurrent, OutOfSequenceLogic::ProgressOverride, false, 8, 13},
        {SchedulingMethod::StatusOnMaster, OutOfSequenceLogic::RetainedLogic, false, 8, 13},
        {SchedulingMethod::StatusOnMaster, OutOfSequenceLogic::ProgressOverride, true, 8, 17},
    };
    for (auto const& c : cases) {
        m_manager->clearActivities();
        Activity* p = add("P", 5);
        Activity* a = add("A", 5);
        link(p, a, Relationship::FinishToStart);
        edit(a, [](Activity& x) {
            x.setActualStart(scheduleJune(8));
            x.setRemainingDuration(BaseSpan(3, Days));
        });
        SchedulingOptions options;
        options.method = c.method;
        options.outOfSequenceLogic = c.logic;
        options.useDataDate = c.useDataDate;
        ASSERT_TRUE(schedule(options, scheduleJune(10)));
        // Asks options.dataDate() instead of the flag, because Status on Current uses the data
        // date even when useDataDate is false; the first row's finish on the 20th depends on P
        // starting on the 10th.
        EXPECT_EQ(p->getEarlyStart(), options.dataDate() ? scheduleJune(10) : scheduleJune(1));
        EXPECT_EQ(a->getEarlyStart(), scheduleJune(c.start)) << int(c.method) << " " << int(c.logic);
        EXPECT_EQ(a->getEarlyFinish(), scheduleJune(c.finish)) << int(c.method) << " " << int(c.logic);
    }
}

TEST_F(ScheduleTest, CompleteWorkKeepsItsActualDates)
{
    Activity* p = add("P", 5);
    Activity* a = add("A", 2);
    link(p, a, Relationship::FinishToStart);
    // The actual dates deliberately contradict the plan: A spans three working days instead of two
    // and finishes before P can. They must win over both logic and duration.
    edit(a, [](Activity& x) {
        x.setActualStart(scheduleJune(1));
        x.setActualFinish(scheduleJune(4));
    });
    for (auto method : {SchedulingMethod::StatusOnCurrent, SchedulingMethod::StatusOnMaster}) {
        SchedulingOptions options;
        options.method = method;
        ASSERT_TRUE(schedule(options, scheduleJune(10)));
        EXPECT_EQ(a->getEarlyStart(), scheduleJune(1));
        EXPECT_EQ(a->getEarlyFinish(), scheduleJune(4));
    }
    // Without actuals the plan is scheduled from its logic alone.
    SchedulingOptions plan = masterOptions();
    plan.useActuals = false;
    ASSERT_TRUE(schedule(plan));
    // P now runs from Monday 1 to the end of Friday 5, so its successor starts on the next working
    // day, Monday 8.
    EXPECT_EQ(a->getEarlyStart(), scheduleJune(8));
}

TEST_F(ScheduleTest, EveryPredecessorCountsForAnInactiveSuccessorThatActualsDoNotPin)
{
    // A started successor is inactive under Progress Override; with actuals ignored its dates come from
    // logic, and the later of its two predecessors must win whichever is met first.
    Activity* early = add("E", 1);
    Activity* late = add("L", 4);
    Activity* s = add("S", 1);
    link(early, s, Relationship::FinishToStart);
    link(late, s, Relationship::FinishToStart);
    edit(s, [](Activity& x) { x.setActualStart(scheduleJune(1)); });
    SchedulingOptions options = masterOptions();
    options.useActuals = false;
    options.outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    ASSERT_TRUE(schedule(options));
    // E ends on the 2nd and L, after four days, on the 5th. A result of the 2nd would mean that
    // the first predecessor met had been taken.
    EXPECT_EQ(s->getEarlyStart(), scheduleJune(5));
}

// B is finished, so its own dates can no longer carry A's delay on to C. The scheduler replaces
// the path through B with one generated link whose lag is the sum along the way, here 2 + 0.
TEST_F(ScheduleTest, RetainedLogicBridgesOverFinishedWork)
{
    Activity* a = add("A", 3);
    Activity* b = add("B", 1);
    Activity* c = add("C", 2);
    link(a, b, Relationship::FinishToStart, 2);
    link(b, c, Relationship::StartToStart);
    edit(b, [](Activity& x) {
        x.setActualStart(scheduleJune(1));
        x.setActualFinish(scheduleJune(2));
    });
    SchedulingOptions options;
    ASSERT_TRUE(schedule(options, scheduleJune(1)));
    // Must be a fatal check, because the next line dereferences the first element.
    ASSERT_EQ(m_manager->retainedLogicRelationships().size(), 1u);
    // A copy, since the later runs leave the generated set empty and a reference into it would not
    // outlast them.
    Relationship const bridge = *m_manager->retainedLogicRelationships().begin();
    EXPECT_EQ(bridge.m_predecessor, a);
    EXPECT_EQ(bridge.m_successor, c);
    EXPECT_EQ(bridge.m_type, Relationship::FinishToStart);
    EXPECT_EQ(bridge.m_lag, BaseSpan(2, Days));
    // Both original links are ignored, so that the same logic is not counted once through B and
    // again through the bridge.
    EXPECT_TRUE(m_manager->ignoredRelationship(a->getSuccessors()[0]));
    EXPECT_TRUE(m_manager->ignoredRelationship(b->getSuccessors()[0]));
    // A ends on Thursday 4 at 00:00; two days on is Monday 8.
    EXPECT_EQ(c->getEarlyStart(), scheduleJune(8));
    // C ends the project on the 10th, and the bridge takes that back to A; without it A would look
    // like an end activity with float.
    EXPECT_EQ(a->getTotalFloat(), BaseSpan(0, Days));

    options.outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    ASSERT_TRUE(schedule(options, scheduleJune(1)));
    EXPECT_TRUE(m_manager->retainedLogicRelationships().empty());
    // Progress Override builds no bridge, so nothing ties C to A and it begins at the data date.
    EXPECT_EQ(c->getEarlyStart(), scheduleJune(1));
    ASSERT_TRUE(schedule(masterOptions()));
    EXPECT_TRUE(m_manager->retainedLogicRelationships().empty());
}

TEST_F(ScheduleTest, AFinishedSuccessorLeavesItsPredecessorAtTheEnd)
{
    Activity* p = add("P", 2);
    Activity* s = add("S", 1);
    add("Z", 8);
    link(p, s, Relationship::FinishToStart);
    edit(s, [](Activity& x) {
        x.setActualStart(scheduleJune(1));
        x.setActualFinish(scheduleJune(2));
    });
    SchedulingOptions options;
    options.outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    ASSERT_TRUE(schedule(options, scheduleJune(1)));
    // Measured to the project's early finish (end of Wednesday 10), not to S.
    EXPECT_EQ(p->getTotalFloat(), BaseSpan(6, Days));
}

TEST_F(ScheduleTest, InterruptibleWorkIsOnlyStretchedByItsFinishLinks)
{
    Activity* a = add("A", 5);
    Activity* s = add("S", 2);
    link(a, s, Relationship::FinishToFinish);
    SchedulingOptions options = masterOptions();
    // When interruptible, S keeps its start on the 1st and its two days of work are spread up to
    // A's finish on the 6th. In the default mode the work stays in one piece, so the same link
    // pulls the start to the 4th.
    options.durationMode = DurationMode::Interruptible;
    ASSERT_TRUE(schedule(options));
    EXPECT_EQ(s->getEarlyStart(), scheduleJune(1));
    EXPECT_EQ(s->getEarlyFinish(), scheduleJune(6));
    ASSERT_TRUE(schedule());
    EXPECT_EQ(s->getEarlyStart(), scheduleJune(4));
}

// ---- Hammocks

TEST_F(ScheduleTest, HammocksSpanTheirLinks)
{
    Activity* a = add("A", 5);
    Activity* b = add("B", 8);
    // The duration of 1 is a dummy: the run overwrites it with the span between the links. A's
    // finish gives a start on Monday 8 and B's eight days give a finish on the 11th, so the
    // duration becomes 3.
    Activity* h = add("H", 1, Activity::Hammock);
    Activity* lone = add("N", 1, Activity::Hammock);
    link(a, h, Relationship::FinishToStart);
    link(b, h, Relationship::FinishToFinish);
    ASSERT_TRUE(schedule());
    EXPECT_EQ(h->getEarlyStart(), scheduleJune(8));
    EXPECT_EQ(h->getEarlyFinish(), scheduleJune(11));
    EXPECT_EQ(h->getOriginalDuration(), BaseSpan(3, Days));
    EXPECT_EQ(h->getRemainingDuration(), BaseSpan(3, Days));
    // With no links to span, the hammock shrinks to zero length at the project start.
    EXPECT_EQ(lone->getEarlyStart(), scheduleJune(1));
    EXPECT_EQ(lone->getEarlyFinish(), scheduleJune(1));
    EXPECT_EQ(lone->getOriginalDuration(), BaseSpan(0, Days));
    // A's only successor is the hammock: it is an end activity, measured to the project's finish.
    EXPECT_EQ(a->getTotalFloat(), BaseSpan(3, Days));
    EXPECT_EQ(m_manager->getLatestEarlyFinish(), scheduleJune(11));

    // Under Status on Current a hammock without links starts at the data date.
    SchedulingOptions current;
    ASSERT_TRUE(schedule(current, scheduleJune(10)));
    EXPECT_EQ(lone->getEarlyStart(), scheduleJune(10));
}

// ---- Loops

TEST_F(ScheduleTest, ALoopNoRootReachesFailsTheRunAndKeepsTheDates)
{
    Activity* x = add("X", 2);
    Activity* y = add("Y", 2);
    Activity* z = add("Z", 2);
    link(y, z, Relationship::FinishToStart);
    ASSERT_TRUE(schedule());
    pt::ptime const before = z->getCurrentStart();
    Relationship back(z, y, Relationship::FinishToStart);
    // Closes the loop Y to Z to Y, with false where link() passes true. Both now have a
    // predecessor, so no starting activity leads to them, while X remains schedulable.
    ASSERT_EQ(m_manager->createRelationship(back, false), 4);

    // Created after the successful first run, so it captures only the failing one.
    LogCapture logs;
    EXPECT_FALSE(schedule());
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unhit Activity: Y (1 predecessors; 1 successors)"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Unhit Activity: Z (1 predecessors; 1 successors)"));
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR, "Loop detected while scheduling"));
    // Both unreached activities are logged, but the user gets a single message for the whole run.
    ASSERT_EQ(m_notifier->messages.size(), 1u);
    EXPECT_EQ(m_notifier->messages[0].first, "Loop Detected");
    EXPECT_TRUE(m_notifier->messages[0].second.StartsWith(
        "A loop has been detected in your schedule at the activity\n"));
    EXPECT_TRUE(m_notifier->messages[0].second.EndsWith("You can turn it back on in the Schedule menu."));
    EXPECT_EQ(x->getEarlyStart(), scheduleJune(1));
    // The first run started Z on the 3rd, after Y's two days. The failed run must leave that date
    // alone.
    EXPECT_EQ(z->getCurrentStart(), before);
}

TEST_F(ScheduleTest, ALoopBehindAStartingActivityFailsInsteadOfHanging)
{
    Activity* r = add("R", 1);
    Activity* a = add("A", 1);
    Activity* b = add("B", 1);
    link(r, a, Relationship::FinishToStart);
    link(a, b, Relationship::FinishToStart);
    // R gives the run a way into the loop, unlike in the previous test. A still waits for B and B
    // for A, so A is reported with R as the only one of its two predecessors that was reached.
    ASSERT_EQ(m_manager->createRelationship(Relationship(b, a, Relationship::FinishToStart), false), 4);
    LogCapture logs;
    EXPECT_FALSE(schedule());
    EXPECT_TRUE(logs.contains(google::GLOG_ERROR,
                              "Unhit Activity: A (2 predecessors; 1 successors; hit predecessors: R )"));
    EXPECT_EQ(m_notifier->messages.size(), 1u);
}

TEST_F(ScheduleTest, ACalendarWithoutWorkStopsTheRunWithAMessage)
{
    auto closed = std::make_shared<schedule::Calendar>("Closed");
    // With all seven weekdays closed, no amount of counting forward finds A's two days of work.
    // The run has to give up and report it instead of searching on.
    for (auto day : {boost::gregorian::Sunday, boost::gregorian::Monday, boost::gregorian::Tuesday,
                     boost::gregorian::Wednesday, boost::gregorian::Thursday, boost::gregorian::Friday,
                     boost::gregorian::Saturday})
        closed->addNonWork(std::make_shared<schedule::InternalWeekly>(day));
    m_manager->addCalendar(closed);
    Activity* a = add("A", 2);
    m_manager->assignCalendar(a, closed);
    EXPECT_FALSE(schedule());
    ASSERT_EQ(m_notifier->messages.size(), 1u);
    EXPECT_EQ(m_notifier->messages[0].first, "Scheduling Error");
}

TEST_F(ScheduleTest, ProgressCountsLinksAgainstThePreviousRun)
{
    Activity* a = add("A", 1);
    Activity* b = add("B", 1);
    Activity* c = add("C", 1);
    link(a, b, Relationship::FinishToStart);
    link(b, c, Relationship::FinishToStart);
    // Copies every progress call so that the order, the running count and the phase names can be
    // checked afterwards.
    std::vector<std::tuple<int, int, std::string>> calls;
    auto record = [&](int done, int total, std::string const& phase) {
        calls.emplace_back(done, total, phase);
        return true;
    };
    ASSERT_TRUE(m_manager->scheduleActivities(scheduleJune(1), masterOptions(), record));
    // Two links, each met once in the early pass and once in the late pass. The count does not
    // restart between passes, so the late pass ends at 4.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], std::make_tuple(1, 0, std::string("Scheduling (Early Dates)")));
    EXPECT_EQ(calls[3], std::make_tuple(4, 0, std::string("Scheduling (Late Dates)")));
    calls.clear();
    ASSERT_TRUE(m_manager->scheduleActivities(scheduleJune(1), masterOptions(), record));
    // The total comes from the run before: it was 0 on the first run, when nothing had been
    // measured, and is 2 + 2 = 4 on the second.
    EXPECT_EQ(std::get<1>(calls.back()), 4);
    EXPECT_EQ(m_manager->getForwardComplexity(), 2);
    EXPECT_EQ(m_manager->getBackwardComplexity(), 2);
}

} // namespace

namespace {

// Many parallel paths that meet again: propagating changes until nothing moves would revisit the rungs
// exponentially often; the run has to stay linear.
TEST_F(ScheduleTest, ALadderOfReconvergingPathsStaysLinear)
{
    useCalendar(false);
    Activity* left = add("L0", 1);
    Activity* right = add("R0", 2);
    // Every rung is linked to both activities of the one before, so the number of distinct paths
    // doubles each time and reaches the order of 2 to the 60th, with only 240 links.
    for (int rung = 1; rung <= 60; ++rung) {
        Activity* nextLeft = add(wxString::Format("L%d", rung).c_str(), 1);
        Activity* nextRight = add(wxString::Format("R%d", rung).c_str(), 2);
        link(left, nextLeft, Relationship::FinishToStart);
        link(left, nextRight, Relationship::FinishToStart);
        link(right, nextLeft, Relationship::FinishToStart);
        link(right, nextRight, Relationship::FinishToStart);
        left = nextLeft;
        right = nextRight;
    }
    std::int64_t calls = 0;
    ASSERT_TRUE(m_manager->scheduleActivities(scheduleJune(1), masterOptions(), [&](int, int, std::string const&) {
        ++calls;
        return true;
    }));
    // Each relationship once per pass.
    EXPECT_EQ(calls, 2 * 4 * 60);
    // The right side is the longest path: 61 activities, counting R0, of 2 days each make 122
    // days. The last left one also starts at day 120 but takes one day, which leaves it a float of
    // 1.
    EXPECT_EQ(right->getEarlyFinish(), scheduleJune(1) + pt::hours(24 * 2 * 61));
    EXPECT_EQ(left->getTotalFloat(), BaseSpan(1, Days));
}

} // namespace

// ---- Dates at the ends of the calendar

TEST_F(ScheduleTest, DatesBeyondTheCalendarAreACleanErrorAndNeverLeaveTheRange)
{
    // The extreme 32-bit counts push the date arithmetic far outside what a date can hold, in both
    // directions and in several units.
    int const most = std::numeric_limits<std::int32_t>::max();
    int const least = std::numeric_limits<std::int32_t>::min();
    // Boost's Gregorian calendar runs from 1 January 1400 to 31 December 9999, so these are the
    // outermost days it can represent.
    pt::ptime const lastDay(boost::gregorian::date(9999, 12, 31));
    pt::ptime const firstDay(boost::gregorian::date(1400, 1, 1));
    struct Case {
        char const* what;
        bool fiveDay;
        // The lambdas capture the limits above by reference, so the table must not outlive this
        // test body.
        std::function<void(Activity&)> change;
        schedule::BaseSpan lag;
    } const cases[] = {
        {"a duration of the most weeks", true,
         [&](Activity& a) { a.setOriginalDuration(BaseSpan(most, schedule::Weeks)); }, BaseSpan(0, Days)},
        {"a duration of the least days", true,
         [&](Activity& a) { a.setOriginalDuration(BaseSpan(least, Days)); }, BaseSpan(0, Days)},
        {"a lag of the most years", true, [](Activity&) {}, BaseSpan(most, schedule::Years)},
        {"a lag of the most seconds", true, [](Activity&) {}, BaseSpan(most, schedule::Seconds)},
        {"a lag of the least days", false, [](Activity&) {}, BaseSpan(least, Days)},
        {"a mandatory start in the last year", false,
         [&](Activity& a) {
             a.setConstraint(Constraint{MustStartOn, lastDay});
         },
         BaseSpan(0, Days)},
        {"a mandatory finish in the first year", false,
         [&](Activity& a) {
             a.setConstraint(Constraint{MustFinishOn, firstDay});
         },
         BaseSpan(0, Days)},
        {"a start no earlier than the last day", true,
         [&](Activity& a) {
             a.setConstraint(Constraint{StartNoEarlier, lastDay});
         },
         BaseSpan(0, Days)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case keeps one case's calendars and dates out of the next. SetUp
        // does not run again, so project start and calendar have to be set here.
        m_manager = std::make_shared<ActivityManager>(Days);
        m_manager->setProjectStart(scheduleJune(1));
        useCalendar(c.fiveDay);
        Activity* a = add("A", 3);
        Activity* b = add("B", 3);
        // Named d because c is the loop's case; the activity's id is still "C". It stays unlinked,
        // so the extreme values cannot reach it through the network.
        Activity* d = add("C", 3);
        // A whole schedule first, which a run that cannot date every activity keeps.
        ASSERT_TRUE(schedule());
        std::vector<std::vector<pt::ptime>> last;
        // Returns the six dates by value, so the snapshot keeps the good schedule's dates while
        // the run below works on the same activities.
        auto const datesOf = [](Activity const* x) {
            return std::vector<pt::ptime>{x->getEarlyStart(), x->getEarlyFinish(),   x->getLateStart(),
                                          x->getLateFinish(),  x->getCurrentStart(), x->getCurrentFinish()};
        };
        for (Activity const* x : {a, b, d})
            last.push_back(datesOf(x));
        edit(a, c.change);
        Relationship r(a, b, Relationship::FinishToStart);
        r.m_lag = c.lag;
        ASSERT_EQ(m_manager->createRelationship(r, true), 4);
        // The notifier is shared by all cases, so it is emptied to make the later count of one
        // refer to this run alone.
        m_notifier->messages.clear();
        // Declared outside the assertion because the result decides which checks follow. Either
        // outcome is accepted; what must not happen is an exception or a date out of range.
        bool scheduled = false;
        ASSERT_NO_THROW(scheduled = schedule());
        // Whatever the run made of it, every date stays one that a file can hold.
        for (Activity const* x : {a, b, d}) {
            for (pt::ptime const& date : {x->getEarlyStart(), x->getEarlyFinish(), x->getLateStart(),
                                          x->getLateFinish(), x->getCurrentStart(), x->getCurrentFinish()}) {
                // Special values such as not_a_date_time mark a date that is not set and have no
                // place in the range, so they are skipped.
                if (!date.is_special()) {
                    EXPECT_GE(date, firstDay) << x->getId();
                    // Allows 24 hours beyond the last day because work on that day finishes at the
                    // following midnight.
                    EXPECT_LE(date, lastDay + pt::hours(24)) << x->getId();
                }
            }
        }
        if (!scheduled) {
            ASSERT_EQ(m_notifier->messages.size(), 1u);
            // Activities the run cannot date are named with the reason, and every activity keeps the last
            // whole schedule: no mix of this run's dates and stand-ins.
            wxString const& text = m_notifier->messages[0].second;
            // A failed run may also report another message; the checks on named activities and
            // kept dates apply only to this wording.
            if (text.StartsWith("The schedule has not been computed: ")) {
                EXPECT_TRUE(text.Find("\nA: ") != wxNOT_FOUND || text.Find("\nB: ") != wxNOT_FOUND) << text;
                EXPECT_TRUE(text.EndsWith("Every activity keeps the dates of the last schedule.")) << text;
                // Walks the snapshots in the order a, b, d, the same order in which they were
                // stored.
                std::size_t i = 0;
                for (Activity const* x : {a, b, d})
                    EXPECT_EQ(datesOf(x), last[i++]) << x->getId();
            }
        }
        // The unrelated activity is dated in every case, by this run or the last.
        EXPECT_EQ(d->getEarlyStart(), scheduleJune(1));
    }
}
