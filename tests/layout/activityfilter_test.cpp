/*
 * Checks how filter criteria judge activities, how an ActivityFilter combines, owns and copies
 * them, and how a filter survives the way to XML and back. FilterTest gives each test a new
 * manager with one default calendar; activities are created in it and judged either by a criterion
 * directly or through run(). Tables of cases hold the expected verdicts, while written() and
 * read() turn filters into text and back so that they can be compared whole. Rejected input is
 * seen through log and assertion watchers, which have to be alive before the call they observe.
 */
#include "layout/activityfilter.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/optional/optional_io.hpp>
#include <glog/logging.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/debug.h>

#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "tests/support/logcapture.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

using ActivitySet = std::unordered_set<Activity const*>;

// Midnight unless a time is given; an impossible calendar date throws.
pt::ptime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return pt::ptime(gr::date(year, month, day), pt::hours(hour) + pt::minutes(minute) + pt::seconds(second));
}

// Fills the second value where an operator takes only one.
pt::ptime const kNone(pt::not_a_date_time);

// How often a log line of exactly this text was written while it lives.
class LogCounter : public google::LogSink {
public:
    // Registers this very object with glog, which keeps the pointer until the destructor takes it
    // back.
    explicit LogCounter(std::string text) : m_text(std::move(text)) { google::AddLogSink(this); }
    ~LogCounter() override { google::RemoveLogSink(this); }
    // A copy would not be registered, yet its destructor would try to remove it.
    LogCounter(LogCounter const&) = delete;
    LogCounter& operator=(LogCounter const&) = delete;

    void send(google::LogSeverity, char const*, char const*, int, google::LogMessageTime const&,
              char const* message, std::size_t length) override
    {
        // Log lines may arrive from whichever thread writes them, so the count is guarded.
        std::lock_guard<std::mutex> lock(m_mutex);
        // The text comes as pointer and length and must match in full: a line that merely contains
        // m_text is not counted. The severity plays no part.
        if (std::string(message, length) == m_text)
            ++m_count;
    }

    int count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    using google::LogSink::send;

    std::string m_text;
    // Mutable so that count() can lock it although it is const.
    mutable std::mutex m_mutex;
    int m_count = 0;
};

// Collects the toolkit's debug assertions instead of failing the test, while it lives.
class AssertCollector {
public:
    // The handler in force before is kept and put back by the destructor, so collectors that
    // overlap must end in reverse order.
    AssertCollector() { m_previous = wxSetAssertHandler(&AssertCollector::collect); }
    ~AssertCollector() { wxSetAssertHandler(m_previous); }

    // The toolkit calls a plain function without an object, so the messages sit in one static
    // list. It outlives each collector and each test, which is why tests clear it before they
    // start.
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> collected;
        return collected;
    }

private:
    static void collect(wxString const&, int, wxString const&, wxString const&, wxString const& message)
    {
        // Only the message is kept; file, line, function and condition would tie the tests to
        // places in the source.
        messages().push_back(message.utf8_string());
    }

    wxAssertHandler_t m_previous;
};

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_shared<ActivityManager>(schedule::Days);
        standard = std::make_shared<schedule::Calendar>("Standard");
        // The calendar is made known to the manager before it becomes the default.
        manager->addCalendar(standard);
        manager->setDefaultCalendar(standard);
    }

    // Returns what createActivity() hands back, not the address of the local activity, which ends
    // with this function.
    Activity const* add(wxString const& id, wxString const& description = wxString())
    {
        Activity activity(id);
        activity.setDescription(description);
        return manager->createActivity(activity);
    }

    Activity const* add(Activity const& activity) { return manager->createActivity(activity); }

    // Starts from an empty set, so the result is exactly what passed. The filter is taken by
    // non-const reference because filtering can drop criteria from it.
    ActivitySet run(ActivityFilter& filter, ActivitySet const& in)
    {
        ActivitySet out;
        filter.filter(*manager, &in, &out);
        return out;
    }

    std::shared_ptr<ActivityManager> manager;
    std::shared_ptr<schedule::Calendar> standard;
};

// ---- Text criteria

struct TextCase {
    // One activity, built from id and description, and one criterion. The second value counts for
    // the range operators only.
    char const* field;
    char const* equality;
    char const* value1;
    char const* value2;
    char const* id;
    char const* description;
    bool passes;
};

TEST_F(FilterTest, TextCriteriaFoldCaseForContainmentAndEqualityButNotForOrder)
{
    // The empty text is contained in every text, hence the first two rows. Orders go character by
    // character: A2 lies outside A10 to A19 because 2 is greater than 1 in the second place, and
    // Ba lies after B because it is longer. Both ends of a range belong to it, and an empty
    // description sorts before A, so it is outside A to B.
    TextCase const cases[] = {
        {"ID", "Contains", "", "", "A10", "", true},
        {"ID", "Does Not Contain", "", "", "A10", "", false},
        {"ID", "Contains", "a1", "", "A10", "", true},
        {"ID", "Contains", "B", "", "A10", "", false},
        {"ID", "Does Not Contain", "B", "", "A10", "", true},
        {"Description", "Contains", "ÄRGER", "", "A10", "viel ärger", true},
        {"Description", "Does Not Contain", "POUR", "", "A10", "Pour concrete", false},
        {"ID", "Is Equal To", "A10", "", "a10", "", true},
        {"ID", "Is Equal To", "A1", "", "A10", "", false},
        {"ID", "Is Not Equal To", "A10", "", "a10", "", false},
        {"ID", "Is Not Equal To", "A1", "", "A10", "", true},
        // Ranges and orderings compare character codes: a lower-case a sorts after every capital.
        {"ID", "Within Range", "A10", "A19", "a10", "", false},
        {"ID", "Within Range", "A10", "A19", "A10", "", true},
        {"ID", "Within Range", "A10", "A19", "A19", "", true},
        {"ID", "Within Range", "A10", "A19", "A2", "", false},
        {"Description", "Within Range", "A", "B", "A1", "A", true},
        {"Description", "Within Range", "A", "B", "A1", "Apple", true},
        {"Description", "Within Range", "A", "B", "A1", "B", true},
        {"Description", "Within Range", "A", "B", "A1", "Ba", false},
        {"Description", "Not Within Range", "A", "B", "A1", "Ba", true},
        {"Description", "Not Within Range", "A", "B", "A1", "B", false},
        {"Description", "Not Within Range", "A", "B", "A1", "", true},
        {"ID", "Greater Than", "A10", "", "A11", "", true},
        {"ID", "Greater Than", "A10", "", "A10", "", false},
        {"ID", "Less Than", "A10", "", "A1", "", true},
        {"ID", "Less Than", "A10", "", "A10", "", false},
        {"ID", "Less Than Or Equal To", "A10", "", "A10", "", true},
        {"ID", "Less Than Or Equal To", "A10", "", "a10", "", false},
        {"ID", "Greater Than Or Equal To", "A10", "", "A10", "", true},
        {"ID", "Greater Than Or Equal To", "A10", "", "A0", "", false},
    };
    for (TextCase const& c : cases) {
        // Names the row in a failure message, as all rows share the same check.
        SCOPED_TRACE(std::string(c.field) + " " + c.equality + " '" + c.value1 + "' on '" + c.id + "'/'" +
                     c.description + "'");
        // The literals hold UTF-8 bytes; without this conversion the umlauts would not fold.
        Activity activity(wxString::FromUTF8(c.id));
        activity.setDescription(wxString::FromUTF8(c.description));
        StringCriteria criteria(c.field, c.equality, wxString::FromUTF8(c.value1),
                                wxString::FromUTF8(c.value2));
        EXPECT_EQ(criteria.evaluate(&activity, *manager), c.passes);
    }
}

TEST_F(FilterTest, TextCriteriaWithUnknownOperatorOrFieldFailOrReadNothing)
{
    Activity const* activity = add("A10", "Pour");
    {
        LogCapture log;
        // Operator names are case-sensitive: the lower-case form is unknown, so the criterion
        // fails and logs although A10 does contain A.
        StringCriteria criteria("ID", "contains", "A", "");
        EXPECT_FALSE(criteria.evaluate(activity, *manager));
        // Spelled as the text and number criteria log it. Date and calendar criteria use another
        // spelling, and the toolkit assertion ends in a full stop, so the expected texts cannot be
        // swapped.
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid critiera found while filtering"));
    }
    // Messages of earlier tests may still be in the shared list.
    AssertCollector::messages().clear();
    AssertCollector asserts;
    // An unknown field reads the empty text, so only tests that the empty text passes succeed.
    StringCriteria unknown("Notes", "Is Equal To", "", "");
    // Passing and complaining go together here: the empty text equals the empty value, and the
    // assertion is raised all the same.
    EXPECT_TRUE(unknown.evaluate(activity, *manager));
    EXPECT_EQ(AssertCollector::messages(),
              std::vector<std::string>{"Invalid criteria found while filtering."});
}

// ---- Number criteria

struct NumberCase {
    // Compared against a single prepared activity; the second value counts for the range operators
    // only.
    char const* field;
    char const* equality;
    double value1;
    double value2;
    bool passes;
};

TEST_F(FilterTest, NumberCriteriaCompareCountsWithATolerance)
{
    // Total float 10, free float -3, path float 0, 20 days long with 15 left: 25 % complete.
    Activity activity("A10");
    activity.setOriginalDuration(schedule::BaseSpan(20, schedule::Days));
    activity.setDurationAtCompletion(schedule::BaseSpan(20, schedule::Days));
    activity.setCurrentStart(at(2024, 3, 4));
    activity.setActualStart(at(2024, 3, 4));
    // Five of the 20 days are done, and 5 / 20 gives the 25 percent expected below.
    ASSERT_TRUE(activity.setRemainingDuration(schedule::BaseSpan(15, schedule::Days)));
    activity.setTotalFloat(schedule::BaseSpan(10, schedule::Days));
    activity.setFreeFloat(schedule::BaseSpan(-3, schedule::Days));
    activity.setPathFloat(schedule::BaseSpan(0, schedule::Days));
    // The criteria below judge the manager's activity, not the local one.
    Activity const* stored = add(activity);

    // Equality forgives about a thousandth: 9.9995 and 10.0009 equal 10, while 9.998 does not. The
    // "or equal" operators and Within Range share that slack, but Greater Than, Less Than and Not
    // Within Range compare exactly. So a float of 10 passes both Within Range and Not Within Range
    // for 10.0005 to 20. Percentages count from 0 to 100, so 0.25 does not match 25.
    NumberCase const cases[] = {
        {"Total Float", "Is Equal To", 9.9995, 0, true},
        {"Total Float", "Is Equal To", 10.0009, 0, true},
        {"Total Float", "Is Equal To", 9.998, 0, false},
        {"Total Float", "Is Not Equal To", 10.0005, 0, false},
        {"Total Float", "Is Not Equal To", 10.002, 0, true},
        {"Total Float", "Greater Than", 9.9995, 0, true},
        {"Total Float", "Greater Than", 10, 0, false},
        {"Total Float", "Less Than", 10.0005, 0, true},
        {"Total Float", "Less Than", 10, 0, false},
        {"Total Float", "Greater Than Or Equal To", 10.0005, 0, true},
        {"Total Float", "Greater Than Or Equal To", 10.002, 0, false},
        {"Total Float", "Less Than Or Equal To", 9.9995, 0, true},
        {"Total Float", "Less Than Or Equal To", 9.998, 0, false},
        {"Total Float", "Within Range", 10, 20, true},
        {"Total Float", "Within Range", 10.0005, 20, true},
        {"Total Float", "Within Range", 10.002, 20, false},
        {"Total Float", "Within Range", 0, 9.9995, true},
        {"Total Float", "Within Range", 0, 9.998, false},
        {"Total Float", "Not Within Range", 10, 20, false},
        {"Total Float", "Not Within Range", 10.0005, 20, true},
        {"Total Float", "Not Within Range", 0, 9.9995, true},
        {"Free Float", "Less Than", 0, 0, true},
        {"Free Float", "Is Equal To", -3, 0, true},
        {"Path Float", "Is Equal To", 0, 0, true},
        {"Original Duration", "Is Equal To", 20, 0, true},
        {"Remaining Duration", "Is Equal To", 15, 0, true},
        {"Percent Complete", "Is Equal To", 25, 0, true},
        {"Percent Complete", "Is Equal To", 0.25, 0, false},
    };
    for (NumberCase const& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.equality + " " + std::to_string(c.value1) + " " +
                     std::to_string(c.value2));
        NumberCriteria criteria(c.field, c.equality, c.value1, c.value2);
        EXPECT_EQ(criteria.evaluate(stored, *manager), c.passes);
    }

    LogCapture log;
    // An operator that only texts know makes a number criterion fail and log.
    NumberCriteria textOperator("Total Float", "Contains", 10, 0);
    EXPECT_FALSE(textOperator.evaluate(stored, *manager));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid critiera found while filtering"));
}

TEST_F(FilterTest, NumberCriteriaIgnoreUnitsAndReadZeroForUnknownFields)
{
    // Five days and five hours both match the value 5: the count is compared and the unit of the
    // span is left out.
    Activity days("A10", schedule::Days);
    days.setOriginalDuration(schedule::BaseSpan(5, schedule::Days));
    Activity hours("A20", schedule::Hours);
    hours.setOriginalDuration(schedule::BaseSpan(5, schedule::Hours));
    NumberCriteria criteria("Original Duration", "Is Equal To", 5, 0);
    EXPECT_TRUE(criteria.evaluate(add(days), *manager));
    EXPECT_TRUE(criteria.evaluate(add(hours), *manager));

    AssertCollector::messages().clear();
    AssertCollector asserts;
    // An unknown field reads as 0, so comparing with 0 passes, along with the same assertion as
    // for texts.
    NumberCriteria unknown("Budget", "Is Equal To", 0, 0);
    EXPECT_TRUE(unknown.evaluate(add("A30"), *manager));
    EXPECT_EQ(AssertCollector::messages(),
              std::vector<std::string>{"Invalid criteria found while filtering."});
}

// ---- Date-time criteria

struct DateCase {
    // Operators with a single value carry kNone as the second one.
    char const* field;
    char const* equality;
    pt::ptime value1;
    pt::ptime value2;
    bool passes;
};

// Judges one row. A failure reports the line in this helper, so the trace is what tells which row
// went wrong.
void expectDates(Activity const* activity, ActivityManager const& manager, DateCase const& c)
{
    SCOPED_TRACE(std::string(c.field) + " " + c.equality + " " + pt::to_simple_string(c.value1) + " / " +
                 pt::to_simple_string(c.value2));
    DateTimeCriteria criteria(c.field, c.equality, c.value1, c.value2);
    EXPECT_EQ(criteria.evaluate(activity, manager), c.passes);
}

TEST_F(FilterTest, DateCriteriaTestTheSpanOfTheField)
{
    // Planned 4 to 8 March, late 11 to 15 March, not started.
    Activity activity("A10");
    // Current and early dates agree while the late ones lie a week later, so a field that read the
    // wrong pair would show up in the rows below.
    activity.setCurrentStart(at(2024, 3, 4, 8));
    activity.setCurrentFinish(at(2024, 3, 8, 17));
    activity.setEarlyStart(at(2024, 3, 4, 8));
    activity.setEarlyFinish(at(2024, 3, 8, 17));
    activity.setLateStart(at(2024, 3, 11, 8));
    activity.setLateFinish(at(2024, 3, 15, 17));
    Activity const* stored = add(activity);

    // A pair of dates forms a span and a single field is a span of one instant. That is why Early
    // Dates overlaps 6 to 20 March while Early Start, at 08:00 on the 4th, misses even 5 to 20
    // March. Earlier Than needs only the start of the span to come before the value: Late Dates
    // from the 11th to the 15th are earlier than the 12th. Both orders are strict, so the exact
    // finish is neither earlier nor later than itself.
    DateCase const cases[] = {
        // Equality looks at the start alone, to the microsecond.
        {"Current Dates", "Is Equal To", at(2024, 3, 4, 8), kNone, true},
        {"Current Dates", "Is Equal To", at(2024, 3, 4), kNone, false},
        {"Current Dates", "Is Equal To", at(2024, 3, 8, 17), kNone, false},
        {"Current Dates", "Is Not Equal To", at(2024, 3, 4), kNone, true},
        {"Current Finish", "Is Equal To", at(2024, 3, 8, 17), kNone, true},
        {"Current Start", "Is Not Equal To", at(2024, 3, 4, 8), kNone, false},
        // Ranges pass any overlap, both ends included.
        {"Early Dates", "Within Range", at(2024, 3, 6), at(2024, 3, 20), true},
        {"Early Dates", "Within Range", at(2024, 3, 1), at(2024, 3, 4, 8), true},
        {"Early Dates", "Within Range", at(2024, 3, 8, 17), at(2024, 3, 20), true},
        {"Early Dates", "Within Range", at(2024, 3, 8, 17, 0, 1), at(2024, 3, 20), false},
        {"Early Dates", "Within Range", at(2024, 3, 1), at(2024, 3, 4, 7, 59, 59), false},
        {"Early Dates", "Not Within Range", at(2024, 3, 9), at(2024, 3, 20), true},
        {"Early Dates", "Not Within Range", at(2024, 3, 6), at(2024, 3, 20), false},
        {"Early Start", "Within Range", at(2024, 3, 5), at(2024, 3, 20), false},
        {"Early Start", "Later Than", at(2024, 3, 4, 8), kNone, false},
        {"Early Finish", "Later Than", at(2024, 3, 4, 8), kNone, true},
        {"Early Finish", "Earlier Than", at(2024, 3, 8, 17), kNone, false},
        {"Late Dates", "Earlier Than", at(2024, 3, 12), kNone, true},
        {"Late Dates", "Later Than", at(2024, 3, 15, 17), kNone, false},
        {"Late Start", "Later Than", at(2024, 3, 10), kNone, true},
        {"Late Finish", "Earlier Than", at(2024, 3, 10), kNone, false},
        // Without actual dates the actual fields fail whatever the operator; estimated dates always do.
        {"Actual Start", "Is Not Equal To", at(2000, 1, 1), kNone, false},
        {"Actual Finish", "Is Not Equal To", at(2000, 1, 1), kNone, false},
        {"Actual Dates", "Is Not Equal To", at(2000, 1, 1), kNone, false},
        {"Estimated Dates", "Is Not Equal To", at(2000, 1, 1), kNone, false},
        {"Estimated Start", "Later Than", at(2000, 1, 1), kNone, false},
        {"Estimated Finish", "Not Within Range", at(2000, 1, 1), at(2000, 1, 2), false},
    };
    for (DateCase const& c : cases)
        expectDates(stored, *manager, c);
}

TEST_F(FilterTest, DateCriteriaCountUnsetDatesAsLaterThanEveryDate)
{
    // Never scheduled, so its early dates are unset.
    Activity const* unscheduled = add("A10");
    DateCase const cases[] = {
        {"Early Dates", "Later Than", at(2024, 1, 1), kNone, true},
        {"Early Dates", "Earlier Than", at(2024, 1, 1), kNone, false},
        {"Early Dates", "Within Range", at(2024, 1, 1), at(2024, 12, 31), false},
    };
    for (DateCase const& c : cases)
        expectDates(unscheduled, *manager, c);

    // An unknown field has no dates at all, yet its operator still decides.
    LogCounter invalid("Invalid criteria found while filtering");
    DateTimeCriteria unknown("Baseline Dates", "Later Than", at(2024, 1, 1), kNone);
    EXPECT_TRUE(unknown.evaluate(unscheduled, *manager));
    // The field exists, but the date criteria know the order as Later Than, so this one fails.
    DateTimeCriteria badOperator("Early Start", "Is Greater Than", at(2024, 1, 1), kNone);
    EXPECT_FALSE(badOperator.evaluate(unscheduled, *manager));
    EXPECT_EQ(invalid.count(), 2);
}

TEST_F(FilterTest, ActualDatesOfAStartedActivityEndWhereItsElapsedWorkEnds)
{
    // Ten days at completion with six left: four days done from the current start, on the activity's own
    // calendar, while the planned finish lies much later.
    Activity started("A10");
    started.setCurrentStart(at(2024, 3, 4, 8));
    started.setCurrentFinish(at(2024, 3, 30));
    started.setActualStart(at(2024, 3, 4, 8));
    started.setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
    started.setDurationAtCompletion(schedule::BaseSpan(10, schedule::Days));
    ASSERT_TRUE(started.setRemainingDuration(schedule::BaseSpan(6, schedule::Days)));
    Activity const* stored = add(started);
    // Asked of the calendar itself, so the test holds whatever working hours a new calendar has.
    // Ten days less six remaining make the span of four.
    pt::ptime const elapsedEnd =
        standard->virtualSpanToFinishDate(at(2024, 3, 4, 8), schedule::BaseSpan(4, schedule::Days));
    // The rows below could not tell the elapsed end from the planned finish if the two fell
    // together.
    ASSERT_LT(elapsedEnd, at(2024, 3, 30));

    // A range that begins exactly at the elapsed end still touches the span; one second later it
    // misses. The last row uses that later range with Current Dates and passes, because the
    // current span runs on to 30 March. Actual Finish fails even for Is Not Equal To, since the
    // activity has not finished.
    DateCase const cases[] = {
        {"Actual Dates", "Within Range", elapsedEnd, at(2024, 4, 30), true},
        {"Actual Dates", "Within Range", elapsedEnd + pt::seconds(1), at(2024, 4, 30), false},
        {"Actual Dates", "Is Equal To", at(2024, 3, 4, 8), kNone, true},
        {"Actual Start", "Is Equal To", at(2024, 3, 4, 8), kNone, true},
        {"Actual Finish", "Is Not Equal To", at(2000, 1, 1), kNone, false},
        {"Current Dates", "Within Range", elapsedEnd + pt::seconds(1), at(2024, 4, 30), true},
    };
    for (DateCase const& c : cases)
        expectDates(stored, *manager, c);

    // Once finished, the actual span is the current one.
    Activity finished(started);
    finished.setId("A20");
    finished.setUuid(randomUuid());
    finished.setFinishActual(at(2024, 3, 30));
    // The range begins on 29 March and the actual finish on the 30th falls into it.
    DateCase const finishedCase = {"Actual Dates", "Within Range", at(2024, 3, 29), at(2024, 4, 30), true};
    expectDates(add(finished), *manager, finishedCase);
}

TEST_F(FilterTest, ActualDatesOnACalendarWithoutWorkingTimeFailInsteadOfThrowing)
{
    auto never = std::make_shared<schedule::Calendar>("Never");
    // Boost numbers the weekdays from 0 for Sunday to 6 for Saturday, so the loop blocks all seven
    // and no working time is left for the four elapsed days.
    for (int day = 0; day < 7; ++day)
        never->addNonWork(std::make_shared<schedule::InternalWeekly>(gr::greg_weekday(day)));
    manager->addCalendar(never);
    Activity started("A10");
    started.setCurrentStart(at(2024, 3, 4, 8));
    started.setActualStart(at(2024, 3, 4, 8));
    started.setOriginalDuration(schedule::BaseSpan(10, schedule::Days));
    started.setDurationAtCompletion(schedule::BaseSpan(10, schedule::Days));
    ASSERT_TRUE(started.setRemainingDuration(schedule::BaseSpan(6, schedule::Days)));
    Activity const* stored = add(started);
    // Assigned after add(), because the calendar is attached to the activity held by the manager.
    manager->assignCalendar(stored, never);

    LogCapture log;
    // The start in 2024 is later than 2000, so a plain comparison would pass; a failure shows that
    // the span could not be worked out.
    DateTimeCriteria criteria("Actual Dates", "Later Than", at(2000, 1, 1), kNone);
    // Starts as true so that the check below also fails when evaluate() throws and never assigns a
    // result.
    bool passes = true;
    EXPECT_NO_THROW(passes = criteria.evaluate(stored, *manager));
    EXPECT_FALSE(passes);
    // Some log entry must appear; its wording is left open.
    EXPECT_GT(log.size(), 0u);
}

// ---- Calendar and activity-code criteria

TEST_F(FilterTest, CalendarCriteriaCompareTheGoverningCalendarsNameExactly)
{
    // Gets no calendar of its own, so the manager's default governs it.
    Activity const* onDefault = add("A10");
    Activity const* onNight = add("A20");
    auto night = std::make_shared<schedule::Calendar>("Night Shift");
    manager->addCalendar(night);
    manager->assignCalendar(onNight, night);

    EXPECT_TRUE(CalendarCriteria("Calendar", "Is Equal To", "Standard").evaluate(onDefault, *manager));
    EXPECT_FALSE(CalendarCriteria("Calendar", "Is Equal To", "standard").evaluate(onDefault, *manager));
    EXPECT_TRUE(CalendarCriteria("Calendar", "Is Not Equal To", "standard").evaluate(onDefault, *manager));
    EXPECT_TRUE(CalendarCriteria("Calendar", "Is Equal To", "Night Shift").evaluate(onNight, *manager));
    EXPECT_FALSE(CalendarCriteria("Calendar", "Is Not Equal To", "Night Shift").evaluate(onNight, *manager));
    // The field is not consulted.
    EXPECT_TRUE(CalendarCriteria("Anything", "Is Equal To", "Standard").evaluate(onDefault, *manager));

    LogCapture log;
    // Calendars know only equality and its opposite; any containment test fails and logs.
    EXPECT_FALSE(CalendarCriteria("Calendar", "Contains", "Standard").evaluate(onDefault, *manager));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid criteria found while filtering"));

    // A storepoint without calendars leaves the activity with no calendar name at all.
    ActivityManager bare(schedule::Days);
    Activity const* orphan = bare.createActivity(Activity("A10"));
    // With no name to compare, the activity differs from every calendar: the unequal test passes
    // and the equal one fails.
    EXPECT_TRUE(CalendarCriteria("Calendar", "Is Not Equal To", "Standard").evaluate(orphan, bare));
    EXPECT_FALSE(CalendarCriteria("Calendar", "Is Equal To", "Standard").evaluate(orphan, bare));
}

TEST_F(FilterTest, ActivityCodeCriteriaMatchTheAssignedValueExactly)
{
    Activity const* coded = add("A10");
    Activity const* uncoded = add("A20");
    manager->addNewCode("Phase");
    // A20 stays without a value, so the checks can tell a different value from none at all.
    ASSERT_TRUE(manager->assignCode("A10", "Phase", "Design"));

    EXPECT_TRUE(ActivityCodeCriteria("Phase", "Is Equal To", "Design").evaluate(coded, *manager));
    EXPECT_FALSE(ActivityCodeCriteria("Phase", "Is Equal To", "design").evaluate(coded, *manager));
    // The code's name is case-sensitive as well: no value is found under the lower-case name, so
    // nothing equals Design.
    EXPECT_FALSE(ActivityCodeCriteria("phase", "Is Equal To", "Design").evaluate(coded, *manager));
    EXPECT_FALSE(ActivityCodeCriteria("Phase", "Is Equal To", "Design").evaluate(uncoded, *manager));
    EXPECT_FALSE(ActivityCodeCriteria("Phase", "Is Not Equal To", "Design").evaluate(coded, *manager));
    EXPECT_TRUE(ActivityCodeCriteria("Phase", "Is Not Equal To", "Design").evaluate(uncoded, *manager));

    LogCapture log;
    ActivityCodeCriteria contains("Phase", "Contains", "Design");
    // Building a criterion does not check its operator. Evaluation does, and it then marks the
    // criterion invalid, which is the state the filter goes by when it drops one.
    EXPECT_TRUE(contains.isValid());
    EXPECT_FALSE(contains.evaluate(coded, *manager));
    EXPECT_FALSE(contains.isValid());
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Invalid Activity Code criteria found while filtering"));
    // Once invalid, for good.
    contains.setEquality("Is Equal To");
    // The verdict is ignored on purpose: what counts is that a valid operator does not bring the
    // criterion back.
    contains.evaluate(coded, *manager);
    EXPECT_FALSE(contains.isValid());
    // The mark travels with a copy.
    EXPECT_FALSE(ActivityCodeCriteria(contains).isValid());
}

// ---- Filtering

TEST_F(FilterTest, MatchesAllNeedsEveryCriterionAndMatchesAnyOne)
{
    Activity const* activity = add("A10");
    // The empty text is contained in every id, so these two serve as a constant pass and a
    // constant failure, whatever the activity.
    StringCriteria const pass("ID", "Contains", "", "");
    StringCriteria const fail("ID", "Does Not Contain", "", "");
    struct Case {
        std::vector<bool> criteria;
        bool all;
        bool any;
    };
    // Columns are the criteria, then the verdict when all must match, then when any may. With no
    // criteria, all is satisfied and any is not.
    Case const cases[] = {
        {{}, true, false},
        {{true}, true, true},
        {{false}, false, false},
        {{true, false}, false, true},
        {{false, true}, false, true},
        {{true, true}, true, true},
        {{false, false}, false, false},
    };
    for (Case const& c : cases) {
        for (bool const matchesAll : {true, false}) {
            ActivityFilter filter("f", matchesAll);
            // Adding the same object repeatedly is fine, as addCriteria() stores a copy each time.
            for (bool const passes : c.criteria)
                filter.addCriteria(passes ? &pass : &fail);
            SCOPED_TRACE(::testing::Message()
                         << c.criteria.size() << " criteria, matches all " << matchesAll);
            EXPECT_EQ(run(filter, {activity}).count(activity) == 1, matchesAll ? c.all : c.any);
        }
    }
    // A new filter matches all: with no criteria it passes everything.
    ActivityFilter empty;
    EXPECT_TRUE(empty.getMatchesAll());
    EXPECT_EQ(run(empty, {activity}), ActivitySet{activity});
}

TEST_F(FilterTest, FilteringAddsThePassingActivitiesToWhatOutHolds)
{
    Activity const* a10 = add("A10");
    Activity const* a20 = add("A20");
    Activity const* a30 = add("A30");
    // Not part of the input, only of the output set, where filtering must leave it alone.
    Activity const* other = add("B10");
    StringCriteria const above("ID", "Greater Than", "A10", "");
    StringCriteria const below("ID", "Less Than", "A30", "");

    ActivityFilter all("between", true);
    // Both bounds are strict, so A10 and A30 fall out and A20 alone is between them.
    all.addCriteria(&above);
    all.addCriteria(&below);
    ActivitySet const in{a10, a20, a30};
    ActivitySet out{other};
    all.filter(*manager, &in, &out);
    EXPECT_EQ(out, (ActivitySet{other, a20}));

    // Each activity meets at least one bound: A10 is below A30, A30 is above A10 and A20 is both,
    // so the whole input passes.
    ActivityFilter any("either", false);
    any.addCriteria(&above);
    any.addCriteria(&below);
    EXPECT_EQ(run(any, in), in);
}

TEST_F(FilterTest, AnInvalidCodeCriterionIsEvaluatedOnceAndLeavesTheFilter)
{
    Activity const* a10 = add("A10");
    Activity const* a20 = add("A20");
    Activity const* a30 = add("A30");
    // Const, and copied on adding, so filtering spoils the filter's copy and this one can be added
    // again further down.
    ActivityCodeCriteria const contains("Phase", "Contains", "Design");
    StringCriteria const below("ID", "Less Than", "A30", "");

    ActivityFilter all("all", true);
    all.addCriteria(&contains);
    all.addCriteria(&below);
    LogCounter invalid("Invalid Activity Code criteria found while filtering");
    // A10 and A20 pass although the code criterion cannot match: once it has turned out invalid it
    // no longer counts, not even for the activity being judged, and the text criterion decides
    // alone. A30 is not less than itself.
    EXPECT_EQ(run(all, {a10, a20, a30}), (ActivitySet{a10, a20}));
    EXPECT_EQ(invalid.count(), 1);
    std::vector<Criteria const*> left;
    all.getAllCriteria(left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->getType(), CriteriaType::String);

    // In a copy it is dropped from the copy alone.
    ActivityFilter any("any", false);
    any.addCriteria(&contains);
    // Filtering works on this copy. After its only criterion is dropped it has none left, and a
    // filter that matches any then passes nothing.
    ActivityFilter running(any);
    EXPECT_TRUE(run(running, {a10, a20}).empty());
    // The counter has been running since the first filter, so the second report brings it to two.
    EXPECT_EQ(invalid.count(), 2);
    // The vector held one entry before; a size of one afterwards shows that getAllCriteria()
    // replaces the contents instead of adding to them.
    any.getAllCriteria(left);
    EXPECT_EQ(left.size(), 1u);
}

// ---- Ownership and copies

// Counts its destructions, so that tests can see which criteria a filter destroyed.
class CountedCriteria : public StringCriteria {
public:
    // The counter belongs to the test and must outlive every criterion that points to it.
    explicit CountedCriteria(int* destroyed)
        : StringCriteria("ID", "Contains", "", ""), m_destroyed(destroyed)
    {
    }
    // Copies share the counter, so the end of a copy is counted as well.
    CountedCriteria(CountedCriteria const&) = default;
    ~CountedCriteria() override { ++*m_destroyed; }
    // Overridden so that a clone keeps counting; the base's version would not know this type.
    std::unique_ptr<Criteria> clone() const override { return std::make_unique<CountedCriteria>(*this); }

private:
    int* m_destroyed;
};

// A kind this code does not know.
class StrangeCriteria : public Criteria {
public:
    // The cast yields a kind outside those the filter handles.
    StrangeCriteria() : Criteria(static_cast<CriteriaType>(9), "ID", "Is Equal To") {}
    // Would pass everything, so a verdict could not hide that it was consulted.
    bool evaluate(Activity const*, ActivityManager const&) override { return true; }
    std::unique_ptr<Criteria> clone() const override { return std::make_unique<StrangeCriteria>(*this); }
};

// One criterion of each of the five kinds. The order is part of the contract: tests cast by
// position, and kEveryKindElement lists them the same way. The local criteria may end here because
// the filter holds copies.
ActivityFilter everyKind()
{
    ActivityFilter filter("Every kind", true);
    StringCriteria const text("ID", "Contains", "A", "");
    NumberCriteria const number("Total Float", "Less Than", 5, 0);
    DateTimeCriteria const date("Early Start", "Later Than", at(2024, 3, 4, 8), kNone);
    CalendarCriteria const calendar("Calendar", "Is Equal To", "Standard");
    ActivityCodeCriteria const code("Phase", "Is Equal To", "Design");
    // EXPECT rather than ASSERT, as a fatal assertion cannot be used in a function that returns a
    // value.
    for (Criteria const* criteria : std::vector<Criteria const*>{&text, &number, &date, &calendar, &code})
        EXPECT_TRUE(filter.addCriteria(criteria));
    return filter;
}

// Gives the filter's element as compact text, so that two filters can be compared in every
// attribute at once. The name of the parent element does not appear.
std::string written(ActivityFilter const& filter)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("filters");
    document.InsertEndChild(root);
    EXPECT_TRUE(filter.serializeFilter(root));
    // The second argument turns off line breaks and indentation, which would otherwise have to be
    // part of the expected texts.
    tinyxml2::XMLPrinter printer(nullptr, true);
    // Visits the filter element alone, without the parent made to hold it.
    root->FirstChildElement()->Accept(&printer);
    // Copied into the result before the printer and its buffer go away.
    return printer.CStr();
}

TEST_F(FilterTest, CopiesOwnCopiesOfTheCriteria)
{
    ActivityFilter original = everyKind();
    std::string const before = written(original);
    ActivityFilter copy(original);
    // Already holds a criterion and other settings, all of which the assignment has to replace.
    ActivityFilter assigned("old", false);
    StringCriteria const replaced("ID", "Contains", "Z", "");
    assigned.addCriteria(&replaced);
    assigned = original;

    std::vector<Criteria*> own;
    // These are the filter's own objects, so changing them changes the filter; the casts follow
    // the order in everyKind().
    original.getAllCriteria(own);
    ASSERT_EQ(own.size(), 5u);
    static_cast<StringCriteria*>(own[0])->setValue1("changed");
    static_cast<NumberCriteria*>(own[1])->setValue1(99);
    own[4]->setEquality("Is Not Equal To");

    // Had the copies shared any criterion with the original, one of the three changes would show
    // in their text.
    EXPECT_EQ(written(copy), before);
    EXPECT_EQ(written(assigned), before);
    std::vector<Criteria*> copied;
    copy.getAllCriteria(copied);
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_NE(copied[i], own[i]);

    // Assigning a filter to itself keeps its criteria.
    ActivityFilter& self = copy;
    copy = self;
    EXPECT_EQ(written(copy), before);

    // addCriteria copies too: the caller's object stays the caller's.
    StringCriteria mine("ID", "Contains", "A", "");
    ActivityFilter adding;
    adding.addCriteria(&mine);
    // Changed after adding: the stored criterion must still read A.
    mine.setValue1("B");
    adding.getAllCriteria(copied);
    EXPECT_EQ(static_cast<StringCriteria*>(copied[0])->getValue1(), "A");
}

TEST_F(FilterTest, CriteriaOfUnknownKindAreRefusedAndNeitherCopiedNorWritten)
{
    // Refused by addCriteria(), which knows kinds by their type, and so is a null pointer.
    StrangeCriteria const strange;
    ActivityFilter filter("f", true);
    {
        LogCapture log;
        EXPECT_FALSE(filter.addCriteria(&strange));
        EXPECT_FALSE(filter.addCriteria(nullptr));
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Unknown critera type"));
    }
    // setAllCriteria() takes over the objects and lets the unknown kind in, so the checks below
    // can see the copy and the writer each leave it out.
    std::vector<Criteria*> adopted{new StrangeCriteria, new StringCriteria("ID", "Contains", "A", "")};
    filter.setAllCriteria(adopted);
    ActivityFilter const copy(filter);
    std::vector<Criteria const*> copied;
    copy.getAllCriteria(copied);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0]->getType(), CriteriaType::String);
    // The text comes from the original filter, which still holds both, yet only the text criterion
    // is written.
    EXPECT_EQ(written(filter), "<filter name=\"f\" matches_all=\"true\"><criteria type=\"String\" "
                               "equality=\"Contains\" field=\"ID\" value1=\"A\" value2=\"\"/></filter>");
}

TEST_F(FilterTest, SetAllCriteriaAdoptsAndDestroysOnlyWhatIsNotHandedBack)
{
    // Declared outside the block so that it is still there when the filter's destructor reports
    // its criteria.
    int destroyed = 0;
    {
        ActivityFilter filter;
        std::vector<Criteria*> criteria{new CountedCriteria(&destroyed), new CountedCriteria(&destroyed),
                                        new CountedCriteria(&destroyed)};
        // From here on the filter owns the three objects; the vector merely repeats their
        // addresses.
        filter.setAllCriteria(criteria);

        std::vector<Criteria*> own;
        filter.getAllCriteria(own);
        EXPECT_EQ(own, criteria);
        // Handing the same pointers back must neither destroy nor duplicate them.
        filter.setAllCriteria(own);
        EXPECT_EQ(destroyed, 0);

        // Leaves out own[1], which is the one destroyed, and reverses the other two, so the order
        // is checked as well.
        std::vector<Criteria*> fewer{own[2], own[0]};
        filter.setAllCriteria(fewer);
        EXPECT_EQ(destroyed, 1);
        filter.getAllCriteria(own);
        EXPECT_EQ(own, fewer);

        // Null and repeated pointers are skipped, so nothing is owned twice.
        LogCapture log;
        // Reduced to its first occurrences this is fewer again, so the contents stay the same and
        // nothing more is destroyed.
        std::vector<Criteria*> faulty{fewer[0], nullptr, fewer[0], fewer[1]};
        filter.setAllCriteria(faulty);
        EXPECT_TRUE(
            log.contains(google::GLOG_ERROR, "NULL criteria pointer attempted to be added to a filter"));
        filter.getAllCriteria(own);
        EXPECT_EQ(own, fewer);
        EXPECT_EQ(destroyed, 1);
    }
    // One went when it was left out and the remaining two with the filter; more than three would
    // mean a double release.
    EXPECT_EQ(destroyed, 3);
}

// ---- The filter element

char const* const kEveryKindElement =
    "<filter name=\"Every kind\" matches_all=\"true\">"
    "<criteria type=\"String\" equality=\"Contains\" field=\"ID\" value1=\"A\" value2=\"\"/>"
    "<criteria type=\"Number\" equality=\"Less Than\" field=\"Total Float\" value1=\"5\" value2=\"0\"/>"
    "<criteria type=\"DateTime\" equality=\"Later Than\" field=\"Early Start\" "
    "value1=\"Mon, 04 Mar 2024 08:00:00\" value2=\"not-a-date-time\"/>"
    "<criteria type=\"Calendar\" equality=\"Is Equal To\" field=\"Calendar\" calendar=\"Standard\"/>"
    "<criteria type=\"ActivityCode\" equality=\"Is Equal To\" field=\"Phase\" value=\"Design\"/>"
    "</filter>";

// Parses the text and fills a filter from it. The document ends here, so the filter returned must
// not depend on it.
ActivityFilter read(std::string const& xml)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(xml.c_str()), tinyxml2::XML_SUCCESS) << xml;
    // Whatever the filter held before is replaced.
    ActivityFilter filter("left over", true);
    // With this and the starting name and flag, every test that reads also notices when something
    // old is left behind.
    StringCriteria const old("ID", "Contains", "old", "");
    filter.addCriteria(&old);
    EXPECT_TRUE(filter.deserializeFilter(document.RootElement()));
    return filter;
}

TEST_F(FilterTest, TheFilterElementReadsBackToTheSameText)
{
    EXPECT_EQ(written(everyKind()), kEveryKindElement);
    // Read and written again: text equal to the constant shows that no attribute is lost or
    // reordered.
    EXPECT_EQ(written(read(kEveryKindElement)), kEveryKindElement);

    // Names and texts in any script, and values no two-decimal text could carry.
    ActivityFilter filter(wxString::FromUTF8("Béton ✓ <&>"), false);
    // Quotes here, and the angle brackets and ampersand in the name, have to be escaped in the
    // attributes and restored on reading.
    StringCriteria const text("Description", "Contains", wxString::FromUTF8("Größe \"x\""), "");
    NumberCriteria const number("Percent Complete", "Within Range", 3.14159, 1.0 / 3.0);
    // Fractions of a second and an infinite end are values that the plain form of a date could not
    // hold.
    DateTimeCriteria const date("Current Dates", "Within Range",
                                at(2024, 2, 29, 23, 59, 59) + pt::microseconds(250),
                                pt::ptime(pt::pos_infin));
    filter.addCriteria(&text);
    filter.addCriteria(&number);
    filter.addCriteria(&date);
    std::string const first = written(filter);
    ActivityFilter const back = read(first);
    // A second trip must change nothing; the checks after it compare the values themselves, since
    // the same loss on both trips would leave the texts equal.
    EXPECT_EQ(written(back), first);
    EXPECT_EQ(back.getName(), filter.getName());
    EXPECT_FALSE(back.getMatchesAll());
    std::vector<Criteria const*> criteria;
    back.getAllCriteria(criteria);
    ASSERT_EQ(criteria.size(), 3u);
    EXPECT_EQ(static_cast<StringCriteria const*>(criteria[0])->getValue1(), text.getValue1());
    // Exact comparison of doubles: the text must carry enough digits to give back the same value,
    // also for 1.0 / 3.0.
    EXPECT_EQ(static_cast<NumberCriteria const*>(criteria[1])->getValue1(), 3.14159);
    EXPECT_EQ(static_cast<NumberCriteria const*>(criteria[1])->getValue2(), 1.0 / 3.0);
    EXPECT_EQ(static_cast<DateTimeCriteria const*>(criteria[2])->getValue1(), date.getValue1());
    EXPECT_EQ(static_cast<DateTimeCriteria const*>(criteria[2])->getValue2(), date.getValue2());
}

TEST_F(FilterTest, TheWriterAppendsTheElementAfterThoseAlreadyThere)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("filters");
    document.InsertEndChild(root);
    // A neighbour already in place; looking at the last child shows that the new element goes
    // after it.
    root->InsertEndChild(document.NewElement("filter"));
    ActivityFilter("second", true).serializeFilter(root);
    EXPECT_STREQ(root->LastChildElement()->Attribute("name"), "second");
    // Without a parent there is nowhere to write, which is reported as false.
    EXPECT_FALSE(ActivityFilter().serializeFilter(nullptr));
}

TEST_F(FilterTest, OlderSpellingsAndTheMatchingFlagsTexts)
{
    struct Case {
        char const* xml;
        bool matchesAll;
    };
    // True is read in any case, and every other text, empty included, means false. The spelling
    // matchesall is consulted only when matches_all is absent: the last row has both and follows
    // matches_all. Since read() starts with a filter that matches all, the first row also shows
    // that a missing flag is set to false and not left as it was.
    Case const cases[] = {
        {"<filter name='f'/>", false},
        {"<filter name='f' matches_all='TRUE'/>", true},
        {"<filter name='f' matches_all='yes'/>", false},
        {"<filter name='f' matches_all=''/>", false},
        {"<activityfilter name='f' matchesall='true'/>", true},
        {"<filter name='f' matches_all='false' matchesall='true'/>", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.xml);
        ActivityFilter const filter = read(c.xml);
        EXPECT_EQ(filter.getName(), "f");
        EXPECT_EQ(filter.getMatchesAll(), c.matchesAll);
        std::vector<Criteria const*> criteria;
        filter.getAllCriteria(criteria);
        EXPECT_TRUE(criteria.empty());
    }
}

TEST_F(FilterTest, ReadingSkipsUnknownKindsAndFillsMissingValues)
{
    LogCapture log;
    ActivityFilter const filter = read("<filter>"
                                       "<criteria type='string' field='ID' equality='Contains' value1='A'/>"
                                       "<criteria field='ID' equality='Contains' value1='A'/>"
                                       "<criteria type='Resource' field='Crew'/>"
                                       "<other type='String'/>"
                                       "<criteria type='Number'/>"
                                       "<criteria type='String'/>"
                                       "<criteria type='DateTime' value1=''/>"
                                       "<criteria type='Calendar'/>"
                                       "<criteria type='ActivityCode'/>"
                                       "</filter>");
    EXPECT_EQ(filter.getName(), "");
    std::vector<Criteria const*> criteria;
    filter.getAllCriteria(criteria);
    // Nine elements go in and five come out. The lower-case type, the missing type, the unknown
    // type and the element of another name are skipped, and the rest keep their order without
    // gaps, so the casts below can go by position.
    ASSERT_EQ(criteria.size(), 5u);
    auto const* number = static_cast<NumberCriteria const*>(criteria[0]);
    EXPECT_EQ(number->getType(), CriteriaType::Number);
    EXPECT_EQ(number->getField(), "");
    EXPECT_EQ(number->getEquality(), "");
    // Missing attributes become empty texts, zero, or an unset date.
    EXPECT_EQ(number->getValue1(), 0.0);
    EXPECT_EQ(static_cast<StringCriteria const*>(criteria[1])->getValue2(), "");
    EXPECT_TRUE(static_cast<DateTimeCriteria const*>(criteria[2])->getValue1().is_not_a_date_time());
    EXPECT_EQ(static_cast<CalendarCriteria const*>(criteria[3])->getCalendar(), "");
    EXPECT_TRUE(static_cast<ActivityCodeCriteria const*>(criteria[4])->isValid());
    // An empty date is how older files wrote an unset one: nothing to complain about.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(FilterTest, MalformedValuesFailCleanly)
{
    // Gives the number criterion a field it can read, so that only its operator is at fault.
    Activity activity("A10");
    activity.setTotalFloat(schedule::BaseSpan(1, schedule::Days));
    Activity const* stored = add(activity);
    LogCapture log;
    // Matches any, so a single criterion passing by accident would let the activity through.
    ActivityFilter filter = read(
        "<filter name='broken' matches_all='false'>"
        "<criteria type='Number' equality='Approximately' field='Total Float' value1='one' value2='2.5x'/>"
        "<criteria type='DateTime' equality='Later Than' field='Early Start' value1='someday' "
        "value2='Mon, 31 Feb 2009 08:00:00'/>"
        "<criteria type='DateTime' equality='Later Than' field='Early Start' value1='Mon, 05 Jan 2009 "
        "24:00:00'/>"
        "</filter>");
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Unreadable attribute value1=\"one\" in <criteria>"));
    // A number must be readable to its end: 2.5x is not taken as 2.5 but becomes 0, just like the
    // word.
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Unreadable attribute value2=\"2.5x\" in <criteria>"));
    EXPECT_TRUE(log.contains(google::GLOG_ERROR, "Unreadable attribute value1=\"someday\" in <criteria>"));
    std::vector<Criteria const*> criteria;
    filter.getAllCriteria(criteria);
    ASSERT_EQ(criteria.size(), 3u);
    EXPECT_EQ(static_cast<NumberCriteria const*>(criteria[0])->getValue1(), 0.0);
    EXPECT_EQ(static_cast<NumberCriteria const*>(criteria[0])->getValue2(), 0.0);
    for (std::size_t i = 1; i < 3; ++i) {
        auto const* date = static_cast<DateTimeCriteria const*>(criteria[i]);
        // Neither a word, nor 31 February, nor the hour 24 is rounded to some nearby date; each is
        // left unset.
        EXPECT_TRUE(date->getValue1().is_not_a_date_time());
        EXPECT_TRUE(date->getValue2().is_not_a_date_time());
    }

    // The unknown operator is kept as written and fails when evaluated; the unset dates sort after the
    // unset early start of the activity, so Later Than fails too.
    LogCounter invalid("Invalid critiera found while filtering");
    // Run on the single stored activity, so the unknown operator is reported once.
    EXPECT_TRUE(run(filter, {stored}).empty());
    EXPECT_EQ(invalid.count(), 1);
    // Without an element there is nothing to read, and the call answers false.
    EXPECT_FALSE(filter.deserializeFilter(nullptr));
}

TEST_F(FilterTest, NumbersOfOlderFilesReadAsWritten)
{
    struct Case {
        char const* text;
        double value;
    };
    // A decimal comma and a leading plus sign are accepted beside the usual form.
    Case const cases[] = {{"3.14", 3.14}, {"10.00", 10.0}, {"-2.50", -2.5}, {"3,14", 3.14}, {"+7", 7.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        ActivityFilter const filter = read(std::string("<filter><criteria type='Number' value1='") + c.text +
                                           "' value2='" + c.text + "'/></filter>");
        std::vector<Criteria const*> criteria;
        filter.getAllCriteria(criteria);
        ASSERT_EQ(criteria.size(), 1u);
        // Exact, so 3,14 must give the same double as the literal 3.14.
        EXPECT_EQ(static_cast<NumberCriteria const*>(criteria[0])->getValue1(), c.value);
    }
}

// Needs neither manager nor calendar, hence no fixture.
TEST(FilterDateTimeTextTest, EnglishNamesWallClockAndTheSpecialValues)
{
    struct Case {
        pt::ptime time;
        char const* text;
    };
    // Microseconds appear only when they are not zero, and then with six digits: 250 becomes
    // .000250. The special times have words of their own.
    Case const cases[] = {
        {at(2009, 1, 5, 8), "Mon, 05 Jan 2009 08:00:00"},
        {at(2024, 2, 29, 23, 59, 59), "Thu, 29 Feb 2024 23:59:59"},
        {at(1999, 12, 31) + pt::microseconds(250), "Fri, 31 Dec 1999 00:00:00.000250"},
        {pt::ptime(pt::not_a_date_time), "not-a-date-time"},
        {pt::ptime(pt::pos_infin), "+infinity"},
        {pt::ptime(pt::neg_infin), "-infinity"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(filterDateTimeToText(c.time), c.text);
        // The result is optional: no value means unreadable, which differs from the time
        // not-a-date-time, a text that reads well.
        boost::optional<pt::ptime> const back = textToFilterDateTime(c.text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.time);
    }
    // Reading is more lenient than writing: full names, any case and a day of one digit will do.
    EXPECT_EQ(textToFilterDateTime("monday, 5 JANUARY 2009 08:00:00"), at(2009, 1, 5, 8));
    // The time part stays strict: it must be present, with two digits for the hour, a minute below
    // 60 and a fraction of full length, so .25 is refused although .000250 is read.
    for (char const* bad : {"", "Mon, 05 Jan 2009", "Mon, 05 Jan 2009 8:00:00", "Mon, 05 Foo 2009 08:00:00",
                            "Mon, 05 Jan 2009 08:60:00", "Mon, 05 Jan 2009 08:00:00.25", "20090105T080000"})
        EXPECT_FALSE(textToFilterDateTime(bad)) << bad;
}

} // namespace
