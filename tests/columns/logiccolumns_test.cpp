/*
 * Checks the predecessor, successor, notes, longest-path and critical-path columns. The fixture
 * supplies a storepoint whose manager works on a seven-day calendar, and a layout whose
 * criticality method and threshold the path columns read when they are called, so tests set these
 * fields just before asking for a cell or a sort. One test links activities in the manager and
 * really schedules them to get a driving mark; the others set relationships, notes or floats
 * straight on local activities and need no scheduling run.
 */
#include "columns/logiccolumns.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
using schedule::BaseSpan;
using schedule::Days;

// Reads a pointer list back as IDs, in order, so sort results can be compared with plain names.
std::vector<wxString> ids(std::vector<Activity const*> const& activities)
{
    std::vector<wxString> result;
    for (Activity const* activity : activities)
        result.push_back(activity->getId());
    return result;
}

// The order matters to callers: the label test matches labels and flags by position, and the
// sorting test takes elements 0 and 1 as the two relationship columns. A new column belongs at the
// end, with its label and flags added there too.
std::vector<std::shared_ptr<Column>> logicColumns()
{
    return {std::make_shared<PredecessorsColumn>(), std::make_shared<SuccessorsColumn>(),
            std::make_shared<TaskNotesColumn>(), std::make_shared<LongestPathColumn>(),
            std::make_shared<CriticalPathColumn>()};
}

// GoogleTest builds a new fixture for each test, so layout settings and activities left by one
// test do not reach the next.
class LogicColumnsTest : public ::testing::Test {
protected:
    LogicColumnsTest()
    {
        // Seven working days a week, so the dates below are plain day counts from Monday 1 June 2015.
        auto const calendar = std::make_shared<schedule::Calendar>("7 Day");
        // The member initializers have run before the constructor body, so the storepoint and its
        // manager already exist here.
        manager().addCalendar(calendar);
        manager().setDefaultCalendar(calendar);
        manager().setProjectStart(june(1));
    }

    // Midnight at the start of the given day in June 2015, which is also the form in which
    // scheduled starts are compared.
    static pt::ptime june(int day) { return pt::ptime(boost::gregorian::date(2015, 6, day)); }

    ActivityManager& manager() { return *m_storepoint->activityManager(); }

    // The local activity is only a template. Tests go on with the pointer the manager returns,
    // which is what links and scheduling work on. Both durations are set alike, as for work that
    // has kept its planned length.
    Activity* add(char const* id, int duration)
    {
        Activity activity(id, Days);
        activity.setOriginalDuration(BaseSpan(duration, Days));
        activity.setDurationAtCompletion(BaseSpan(duration, Days));
        return manager().createActivity(activity);
    }

    // The assertion macro needs a function returning void, and a failure leaves only this helper:
    // the calling test runs on and fails later on its missing relationship.
    void link(Activity* predecessor, Activity* successor, Relationship::Type type, int lag)
    {
        Relationship relationship(predecessor, successor, type);
        relationship.m_lag = BaseSpan(lag, Days);
        ASSERT_EQ(manager().createRelationship(relationship, true), 4);
    }

    // Floats as the scheduling passes would leave them.
    Activity floating(char const* id, int total, int path, bool negativePath = false)
    {
        Activity activity(id);
        // The two floats are set apart from each other so a test can make them disagree and see
        // which one a column reads.
        activity.setTotalFloat(BaseSpan(total, Days));
        activity.setPathFloat(BaseSpan(path, Days));
        activity.setNegativePath(negativePath);
        return activity;
    }

    std::shared_ptr<Storepoint> m_storepoint = std::make_shared<Storepoint>("Current", nullptr, false);
    std::shared_ptr<LayoutData> m_layout = std::make_shared<LayoutData>("Layout", nullptr);
};

TEST_F(LogicColumnsTest, LabelsFlagsAndNoGroupSummaryOrVariance)
{
    char const* const labels[] = {"Predecessors", "Successors", "Task Notes", "Longest Path",
                                  "Critical Path"};
    std::uint8_t const flags[] = {0, 0, Column::Writable | Column::Sortable, Column::Sortable,
                                  Column::Sortable};
    Activity const a = floating("A1", 0, 0);
    Activity const b = floating("A2", 0, 0);
    // Kept in a local because the loop takes references to the columns. Indexing into a temporary
    // list would leave them dangling.
    std::vector<std::shared_ptr<Column>> const columns = logicColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Column const& column = *columns[i];
        EXPECT_STREQ(column.defaultLabel(), labels[i]);
        EXPECT_EQ(column.flags, flags[i]) << labels[i];
        EXPECT_STREQ(column.deserializeCopy()->defaultLabel(), labels[i]);
        // Covers a group of two, an empty group and a variance in one loop, since all three must
        // give the same blank cell.
        for (CellData const& cell : {column.getCombinedCell({&a, &b}, m_storepoint, m_layout),
                                     column.getCombinedCell({}, m_storepoint, m_layout),
                                     column.getVarianceCell(&a, m_storepoint, &b, m_storepoint, m_layout)})
            EXPECT_TRUE(cell.text.empty() && !cell.value) << labels[i];
    }
}

TEST_F(LogicColumnsTest, RelationshipTextsNameTheOtherEndTypeLagAndDrivingMark)
{
    // A100 (3 days) drives X400 by FS; B200 SS+2 and C300 FF-3 are met before X400's dates.
    Activity* const a = add("A100", 3);
    Activity* const b = add("B200", 1);
    Activity* const c = add("C300", 1);
    Activity* const x = add("X400", 1);
    // A100 runs three days from 1 June, so FS lets X400 start on the 4th. B200 starts on the 1st,
    // and SS+2 asks only for the 3rd. C300 ends with the 1st, and FF-3 asks for a finish that is
    // long past. Only A100 decides the date, so it alone gets the asterisk. Its lag of 0 adds no
    // lag text.
    link(a, x, Relationship::FinishToStart, 0);
    link(b, x, Relationship::StartToStart, 2);
    link(c, x, Relationship::FinishToFinish, -3);
    SchedulingOptions options;
    options.method = SchedulingMethod::StatusOnMaster;
    // Must run before any cell is read: which relationship drives depends on the calculated dates.
    ASSERT_TRUE(manager().scheduleActivities(june(1), options));
    // Confirms the arithmetic the asterisk rests on. If this fails, the texts below say nothing
    // about the columns.
    ASSERT_EQ(x->getEarlyStart(), june(4));

    PredecessorsColumn const predecessors;
    SuccessorsColumn const successors;
    // The same links are read from both sides, so A100's successor cell names X400 and X400's
    // predecessor cell names A100. The last row has no predecessors and expects empty text, yet
    // the checks below still demand a value, which is then an empty list.
    struct {
        Column const* column;
        Activity const* activity;
        wxString text;
    } const cases[] = {
        {&predecessors, x, "A100FS*, B200SS+2d, C300FF-3d"},
        {&successors, a, "X400FS*"},
        {&successors, b, "X400SS+2d"},
        {&predecessors, a, ""},
    };
    for (auto const& c : cases) {
        CellData const cell = c.column->getCell(c.activity, m_storepoint, m_layout);
        EXPECT_EQ(cell.text, c.text);
        ASSERT_TRUE(cell.value && std::holds_alternative<std::vector<Relationship>>(*cell.value)) << c.text;
        // The column's address tells which list the cell should carry. Comparing whole
        // relationships catches a cell with the right text built from the wrong end.
        std::vector<Relationship> const& expected =
            c.column == &predecessors ? c.activity->getPredecessors() : c.activity->getSuccessors();
        EXPECT_EQ(std::get<std::vector<Relationship>>(*cell.value), expected) << c.text;
        EXPECT_EQ(cell.alignment, HAlign::Left);
        EXPECT_FALSE(cell.dimmed || cell.bold);
    }
}

TEST_F(LogicColumnsTest, RelationshipWithoutATypeShowsTheIdAndLagOnly)
{
    Activity predecessor("P1");
    Activity successor("S1");
    Relationship untyped(&predecessor, &successor);
    untyped.m_lag = BaseSpan(1, Days);
    // Adds the link to the successor only. That is enough here, because the predecessors column
    // reads the activity it is given.
    successor.addPredecessorRelationship(untyped);
    // Never driving, and nothing logged about the missing type on every paint.
    LogCapture logs;
    // No type letters stand between the ID and the lag, and there is no asterisk. The capture is
    // opened just before this call, so it sees what painting this one cell logs.
    EXPECT_EQ(PredecessorsColumn().getCell(&successor, m_storepoint, m_layout).text, "P1+1d");
    EXPECT_EQ(logs.size(), 0u);
}

TEST_F(LogicColumnsTest, ALagShowsTheLettersOfItsOwnUnit)
{
    // Amounts stay in the unit they were entered in: 90 seconds shows as +90s and is not turned
    // into minutes. A positive lag gets a plus sign, while a negative one brings its own minus.
    // Months take two letters because m already means minutes.
    struct {
        BaseSpan lag;
        wxString text;
    } const cases[] = {
        {BaseSpan(4, schedule::Hours), "P1FS+4h"},     {BaseSpan(-30, schedule::Minutes), "P1FS-30m"},
        {BaseSpan(90, schedule::Seconds), "P1FS+90s"}, {BaseSpan(2, schedule::Days), "P1FS+2d"},
        {BaseSpan(1, schedule::Weeks), "P1FS+1w"},     {BaseSpan(3, schedule::Months), "P1FS+3mo"},
        {BaseSpan(-1, schedule::Years), "P1FS-1y"},
    };
    for (auto const& c : cases) {
        // New activities for each row keep the cell to a single relationship. The relationship
        // refers to them by address, so they must live until the cell is read.
        Activity predecessor("P1");
        Activity successor("S1");
        Relationship relationship(&predecessor, &successor, Relationship::FinishToStart);
        relationship.m_lag = c.lag;
        successor.addPredecessorRelationship(relationship);
        EXPECT_EQ(PredecessorsColumn().getCell(&successor, m_storepoint, m_layout).text, c.text);
    }
}

TEST_F(LogicColumnsTest, ReadOnlyColumnsRefuseEveryValueAndRelationshipColumnsDoNotSort)
{
    Activity activity = floating("A1", 0, 0);
    for (auto const& column : logicColumns()) {
        // Task notes can be edited and have their own apply test below.
        if (dynamic_cast<TaskNotesColumn const*>(column.get()))
            continue;
        // Besides no value, the list has a bool, which is what the path columns show, and text
        // that looks like a relationship cell. Even a value of a column's own kind must be
        // refused.
        for (boost::optional<CellValue> const& value :
             {boost::optional<CellValue>(), boost::optional<CellValue>(CellValue(true)),
              boost::optional<CellValue>(CellValue(wxString("A2FS")))})
            EXPECT_FALSE(column->apply(&activity, m_storepoint, value)) << column->defaultLabel();
    }
    Activity const a = floating("A3", 0, 0);
    Activity const b = floating("A1", 0, 0);
    // A3 is given before A1, so a column that fell back to sorting by ID would swap them.
    for (auto const& column : {logicColumns()[0], logicColumns()[1]}) {
        std::vector<Activity const*> activities{&a, &b};
        column->sort(activities, true, m_storepoint, m_layout);
        EXPECT_EQ(ids(activities), (std::vector<wxString>{"A3", "A1"}));
    }
}

TEST_F(LogicColumnsTest, TaskNotesShowEveryLineAndApplyReportsOnlyChanges)
{
    TaskNotesColumn const notes;
    Activity activity("A1");
    activity.setNotes("first line\nsecond line");
    CellData const cell = notes.getCell(&activity, m_storepoint, m_layout);
    EXPECT_EQ(cell.text, "first line\nsecond line");
    ASSERT_TRUE(cell.value && std::holds_alternative<wxString>(*cell.value));
    EXPECT_EQ(std::get<wxString>(*cell.value), "first line\nsecond line");
    EXPECT_EQ(cell.alignment, HAlign::Left);

    // The rows run one after the other on the same activity, and each states the notes after its
    // own step, so their order matters. Writing the present text again is no change. An empty
    // string is a real value that clears the notes and reports true, unlike a missing value, which
    // leaves them alone.
    struct {
        boost::optional<CellValue> value;
        bool result;
        wxString notes;
    } const cases[] = {
        {boost::none, false, "first line\nsecond line"},
        {CellValue(1.0), false, "first line\nsecond line"},
        {CellValue(wxString("first line\nsecond line")), false, "first line\nsecond line"},
        {CellValue(wxString("rewritten")), true, "rewritten"},
        {CellValue(wxString()), true, ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(notes.apply(&activity, m_storepoint, c.value), c.result) << c.notes;
        EXPECT_EQ(activity.getNotes(), c.notes);
    }
}

// Upper case sorts before lower case, giving Beta, alpha, beta. A1 and A3 both say beta and keep
// their given order each way, so the descending list starts A1, A3 and not A3, A1.
TEST_F(LogicColumnsTest, TaskNotesSortIsCaseSensitiveAndStableBothWays)
{
    Activity a("A1"), b("A2"), c("A3"), d("A4");
    a.setNotes("beta");
    b.setNotes("Beta");
    c.setNotes("beta");
    d.setNotes("alpha");
    std::vector<Activity const*> ascending{&a, &b, &c, &d};
    TaskNotesColumn().sort(ascending, true, m_storepoint, m_layout);
    EXPECT_EQ(ids(ascending), (std::vector<wxString>{"A2", "A4", "A1", "A3"}));
    std::vector<Activity const*> descending{&a, &b, &c, &d};
    TaskNotesColumn().sort(descending, false, m_storepoint, m_layout);
    EXPECT_EQ(ids(descending), (std::vector<wxString>{"A1", "A3", "A4", "A2"}));
}

TEST_F(LogicColumnsTest, LongestPathByPathFloatFlagAndTheThresholdOfThePathFloatMethod)
{
    // Under the total-float method the limit is 0 whatever the threshold says: with threshold 5 a
    // path float of 1 is already No, and -2 is Yes. Under the path-float method the threshold
    // counts and is inclusive, so with 2 a float of 2 is Yes and 3 is No. A negative path gives No
    // even at float 0.
    struct {
        std::int32_t method;
        std::int32_t threshold;
        int pathFloat;
        bool negativePath;
        char const* text;
    } const cases[] = {
        {LayoutSettings::TOTAL_FLOAT, 5, 0, false, "Yes"},  {LayoutSettings::TOTAL_FLOAT, 5, 1, false, "No"},
        {LayoutSettings::TOTAL_FLOAT, 0, -2, false, "Yes"}, {LayoutSettings::PATH_FLOAT, 2, 2, false, "Yes"},
        {LayoutSettings::PATH_FLOAT, 2, 3, false, "No"},    {LayoutSettings::PATH_FLOAT, 2, 0, true, "No"},
    };
    for (auto const& c : cases) {
        m_layout->criticalityMethod = c.method;
        m_layout->criticalThreshold = c.threshold;
        // The total float of 99 is far beyond each threshold used here, so a Yes can only come
        // from the path float.
        Activity const activity = floating("A1", 99, c.pathFloat, c.negativePath);
        CellData const cell = LongestPathColumn().getCell(&activity, m_storepoint, m_layout);
        EXPECT_EQ(cell.text, c.text) << c.method << " " << c.threshold << " " << c.pathFloat;
        ASSERT_TRUE(cell.value && std::holds_alternative<bool>(*cell.value));
        // Text and value are made for different readers and must not disagree.
        EXPECT_EQ(std::get<bool>(*cell.value), cell.text == "Yes");
        EXPECT_EQ(cell.alignment, HAlign::Left);
    }
}

TEST_F(LogicColumnsTest, CriticalPathFollowsTheLayoutAndNeverMarksAHammock)
{
    m_layout->criticalityMethod = LayoutSettings::TOTAL_FLOAT;
    m_layout->criticalThreshold = 0;
    // The task has total float 0 but path float 5, and the last activity has 1 and 0. Reading the
    // wrong float would swap their answers. The hammock has 0 for both, so only its type can make
    // it No.
    Activity task = floating("A1", 0, 5);
    Activity hammock = floating("A2", 0, 0);
    hammock.setType(Activity::Hammock);
    Activity const loose = floating("A3", 1, 0);
    CriticalPathColumn const critical;
    EXPECT_EQ(critical.getCell(&task, m_storepoint, m_layout).text, "Yes");
    EXPECT_EQ(critical.getCell(&hammock, m_storepoint, m_layout).text, "No");
    EXPECT_EQ(critical.getCell(&loose, m_storepoint, m_layout).text, "No");
    // Without a layout there is no method or threshold to judge by, so the cell is blank, which
    // differs from a plain No.
    CellData const noLayout = critical.getCell(&task, m_storepoint, nullptr);
    EXPECT_TRUE(noLayout.text.empty() && !noLayout.value);
}

TEST_F(LogicColumnsTest, PathColumnsSortByTheFloatTheirRuleReadsAndKeepTies)
{
    // Total floats 3, 1, 1, 2 and path floats 0, 2, 1, 2.
    Activity const a = floating("A1", 3, 0);
    Activity const b = floating("A2", 1, 2);
    Activity const c = floating("A3", 1, 1);
    Activity const d = floating("A4", 2, 2);
    using Ids = std::vector<wxString>;
    // By path float the order is A1 (0), A3 (1), then A2 and A4 tied at 2; by total float it is A2
    // and A3 tied at 1, A4 (2), A1 (3). The longest-path column uses path float even when the
    // layout's method is total float, while the critical-path column follows the method.
    // Descending reverses the groups but not the members of a tie.
    struct {
        std::shared_ptr<Column> column;
        std::int32_t method;
        Ids ascending;
        Ids descending;
    } const cases[] = {
        {std::make_shared<LongestPathColumn>(),
         LayoutSettings::TOTAL_FLOAT,
         {"A1", "A3", "A2", "A4"},
         {"A2", "A4", "A3", "A1"}},
        {std::make_shared<CriticalPathColumn>(),
         LayoutSettings::PATH_FLOAT,
         {"A1", "A3", "A2", "A4"},
         {"A2", "A4", "A3", "A1"}},
        {std::make_shared<CriticalPathColumn>(),
         LayoutSettings::TOTAL_FLOAT,
         {"A2", "A3", "A4", "A1"},
         {"A1", "A4", "A2", "A3"}},
        // A method the layout does not know leaves the order as it was.
        {std::make_shared<CriticalPathColumn>(), 7, {"A1", "A2", "A3", "A4"}, {"A1", "A2", "A3", "A4"}},
    };
    for (auto const& x : cases) {
        m_layout->criticalityMethod = x.method;
        std::vector<Activity const*> ascending{&a, &b, &c, &d};
        x.column->sort(ascending, true, m_storepoint, m_layout);
        EXPECT_EQ(ids(ascending), x.ascending) << x.column->defaultLabel() << " " << x.method;
        // Starts again from the given order. Reusing the ascending result would bring ties in
        // differently and would hide a sort that does nothing.
        std::vector<Activity const*> descending{&a, &b, &c, &d};
        x.column->sort(descending, false, m_storepoint, m_layout);
        EXPECT_EQ(ids(descending), x.descending) << x.column->defaultLabel() << " " << x.method;
    }
}

} // namespace
