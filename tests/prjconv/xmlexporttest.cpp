/*
 * Holds the XML writer to exact text. Most tests fill a project in memory, export it to a string
 * and search that string for elements together with their indentation, so a change of layout fails
 * them as surely as a change of value. The conversions of single values are called directly on the
 * writer class; only the hourly rate needs a writer bound to a project, because it depends on the
 * project's working hours. The remaining tests cover which elements are left out, which groups
 * stay although empty, and the order of tasks, where predecessors go before the tasks that wait
 * for them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "prjconv/prjconv/xml_export.h"

namespace {

using mpp::xml_export;

std::string exportedXml(const mpp::project_file& p)
{
    std::ostringstream out;
    mpp::exportProjectXml(out, p);
    return out.str();
}

// Adds a task whose id equals its uid, with one finish-to-start link per listed predecessor. The
// predecessors need not exist, which the tests for missing tasks and cycles use. The map holds the
// same record that is returned, so a test can go on changing the task after adding it, even
// between two exports.
std::shared_ptr<mpp::project_task> addTask(mpp::project_file& p, int uid, std::vector<int> predecessors = {})
{
    auto task = std::make_shared<mpp::project_task>();
    task->uid = task->id = uid;
    for (int pred : predecessors) {
        mpp::task_dep link;
        link.uid = pred;
        link.type = mpp::finish_to_start;
        task->predecessors.push_back(link);
    }
    p.tasks[uid] = task;
    return task;
}

// The UIDs of the tasks in the order the document holds them.
std::vector<int> taskOrder(const std::string& xml)
{
    // The search text spans the opening tag, the line break and the indentation, so it finds a
    // task only while UID is its first child. Links and resources do not match it. The number is
    // read up to the next tag, where atoi stops.
    std::vector<int> uids;
    const std::string open = "    <Task>\n      <UID>";
    for (size_t pos = xml.find(open); pos != std::string::npos; pos = xml.find(open, pos + 1))
        uids.push_back(std::atoi(xml.c_str() + pos + open.size()));
    return uids;
}

// ---- document frame

TEST(XmlExport, EmptyProjectGivesFrameFieldCodesAndSevenEmptySections)
{
    // The whole document is compared, so the order of the elements counts as well. Some values are
    // not zero even here: DurationFormat 3, WorkFormat 1 and DefaultFixedCostAccrual 1 are what
    // the code mappings further down give for code 0. The sections are written with both tags
    // although they hold nothing.
    const std::string expected = "<?xml version=\"1.0\"?>\n"
                                 "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
                                 "  <Revision>0</Revision>\n"
                                 "  <ScheduleFromStart>1</ScheduleFromStart>\n"
                                 "  <FYStartDate>0</FYStartDate>\n"
                                 "  <CriticalSlackLimit>0</CriticalSlackLimit>\n"
                                 "  <CurrencyDigits>0</CurrencyDigits>\n"
                                 "  <CurrencySymbolPosition>1</CurrencySymbolPosition>\n"
                                 "  <CalendarUID>0</CalendarUID>\n"
                                 "  <MinutesPerDay>0</MinutesPerDay>\n"
                                 "  <MinutesPerWeek>0</MinutesPerWeek>\n"
                                 "  <DaysPerMonth>0</DaysPerMonth>\n"
                                 "  <DefaultTaskType>0</DefaultTaskType>\n"
                                 "  <DefaultFixedCostAccrual>1</DefaultFixedCostAccrual>\n"
                                 "  <DefaultStandardRate>0.0000</DefaultStandardRate>\n"
                                 "  <DefaultOvertimeRate>0.0000</DefaultOvertimeRate>\n"
                                 "  <DurationFormat>3</DurationFormat>\n"
                                 "  <WorkFormat>1</WorkFormat>\n"
                                 "  <EditableActualCosts>0</EditableActualCosts>\n"
                                 "  <HonorConstraints>0</HonorConstraints>\n"
                                 "  <EarnedValueMethod>0</EarnedValueMethod>\n"
                                 "  <InsertedProjectsLikeSummary>0</InsertedProjectsLikeSummary>\n"
                                 "  <MultipleCriticalPaths>0</MultipleCriticalPaths>\n"
                                 "  <NewTasksEffortDriven>0</NewTasksEffortDriven>\n"
                                 "  <NewTasksEstimated>0</NewTasksEstimated>\n"
                                 "  <SplitsInProgressTasks>0</SplitsInProgressTasks>\n"
                                 "  <SpreadActualCost>0</SpreadActualCost>\n"
                                 "  <SpreadPercentComplete>0</SpreadPercentComplete>\n"
                                 "  <TaskUpdatesResource>0</TaskUpdatesResource>\n"
                                 "  <FiscalYearStart>0</FiscalYearStart>\n"
                                 "  <WeekStartDay>0</WeekStartDay>\n"
                                 "  <MoveCompletedEndsBack>0</MoveCompletedEndsBack>\n"
                                 "  <MoveRemainingStartsBack>0</MoveRemainingStartsBack>\n"
                                 "  <MoveRemainingStartsForward>0</MoveRemainingStartsForward>\n"
                                 "  <MoveCompletedEndsForward>0</MoveCompletedEndsForward>\n"
                                 "  <BaselineForEarnedValue>0</BaselineForEarnedValue>\n"
                                 "  <AutoAddNewResourcesAndTasks>0</AutoAddNewResourcesAndTasks>\n"
                                 "  <MicrosoftProjectServerURL>0</MicrosoftProjectServerURL>\n"
                                 "  <Autolink>0</Autolink>\n"
                                 "  <NewTaskStartDate>0</NewTaskStartDate>\n"
                                 "  <DefaultTaskEVMethod>0</DefaultTaskEVMethod>\n"
                                 "  <ProjectExternallyEdited>1</ProjectExternallyEdited>\n"
                                 "  <OutlineCodes>\n"
                                 "  </OutlineCodes>\n"
                                 "  <ExtendedAttributes>\n"
                                 "  </ExtendedAttributes>\n"
                                 "  <Calendars>\n"
                                 "  </Calendars>\n"
                                 "  <Tasks>\n"
                                 "  </Tasks>\n"
                                 "  <Resources>\n"
                                 "  </Resources>\n"
                                 "  <Assignments>\n"
                                 "  </Assignments>\n"
                                 "</Project>\n";
    EXPECT_EQ(exportedXml(mpp::project_file()), expected);
}

// ---- value texts

TEST(XmlExport, MoneyTexts)
{
    // Amounts count ten-thousandths, so 123456 is 12.3456. For -5 the whole part is zero and has
    // no sign of its own, so the minus must be written separately. INT64_MIN has no positive
    // counterpart in 64 bits: a writer that simply negated the amount would overflow.
    const struct {
        long long amount;
        const char* text;
    } cases[] = {{123456, "12.3456"},
                 {5, "0.0005"},
                 {0, "0.0000"},
                 {-50000, "-5.0000"},
                 {-5, "-0.0005"},
                 {1, "0.0001"},
                 {10000, "1.0000"},
                 {-12345, "-1.2345"},
                 {INT64_MIN, "-922337203685477.5808"},
                 {INT64_MAX, "922337203685477.5807"}};
    for (const auto& c : cases)
        EXPECT_EQ(xml_export::getDecimal(c.amount), c.text) << c.amount;
}

TEST(XmlExport, DateTimeAndDurationTexts)
{
    // Zero stands for no date and gives an empty text, so the first second of 1970 cannot be
    // written as a date.
    EXPECT_EQ(xml_export::getDate(0), "");
    // 2015-03-02 08:00 as a wall-clock count.
    EXPECT_EQ(xml_export::getDate(1425254400LL + 8 * 3600), "2015-03-02T08:00:00");
    // Past the 32-bit limit of 2038 and before 1970.
    EXPECT_EQ(xml_export::getDate(2208988800LL + 3661), "2040-01-01T01:01:01");
    // One day before the epoch: a negative count is a real date, and only zero means none.
    EXPECT_EQ(xml_export::getDate(-86400), "1969-12-31T00:00:00");

    // A default duration gives no text, for a time of day as for a length.
    EXPECT_EQ(xml_export::getTime(mpp::duration_t{}), "");
    EXPECT_EQ(xml_export::getTime(mpp::duration_t{false, 8 * 3600 + 30 * 60 + 5, false}), "08:30:05");

    EXPECT_EQ(xml_export::getDuration(mpp::duration_t{}), "");
    // Hours are not folded into days: 144000 seconds are 40 hours, and the zero minutes and
    // seconds are still written.
    EXPECT_EQ(xml_export::getDuration(mpp::duration_t{false, 144000, false}), "PT40H0M0S");
    EXPECT_EQ(xml_export::getDuration(mpp::duration_t{false, 3600 + 120 + 7, false}), "PT1H2M7S");
}

TEST(XmlExport, LinkLagInTenthsOfMinutes)
{
    // A tenth of a minute is 6 seconds, so 3600 seconds give 600. Halves round away from zero on
    // both sides: 3 seconds are 0.5 and give 1, while 9 seconds with the negative flag are -1.5
    // and give -2. Two seconds are a third of a tenth and vanish. A negative count and the
    // negative flag give the same lag.
    const struct {
        mpp::duration_t lag;
        long long tenths;
    } cases[] = {
        {{false, 3600, false}, 600}, {{false, -3600, false}, -600}, {{false, 3600, true}, -600},
        {{false, 0, false}, 0},      {{false, 6, false}, 1},        {{false, 3, false}, 1},
        {{false, 2, false}, 0},      {{false, 9, true}, -2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xml_export::getLinkLag(c.lag), c.tenths) << c.lag.seconds << " " << c.lag.negative;
}

TEST(XmlExport, RatesAreWrittenPerHour)
{
    // The day and week lengths are held in seconds in spite of their names: 28800 is 8 hours and
    // 144000 is 40. With 20 days a month has 160 hours.
    mpp::project_file p;
    p.minutes_per_day.seconds = 28800;
    p.minutes_per_week.seconds = 144000;
    p.days_per_month = 20;
    std::ostringstream sink;
    xml_export writer(sink, p);
    // Each amount is divided by the hours of its unit: 80.00 a day over 8 hours is 10.0000,
    // 1600.00 a month over 160 hours is 10.0000, and 26000.00 a year gives 12.5000 over 2080
    // hours, which is 52 weeks of 40. A minute's rate is multiplied by 60 instead, so 0.10 becomes
    // 6.0000. The format number still names the unit the rate was entered in.
    const struct {
        mpp::pay_rate rate;
        const char* text;
        int format;
    } cases[] = {
        {{800000, mpp::per_day}, "10.0000", 3},     {{1000, mpp::per_minute}, "6.0000", 1},
        {{125000, mpp::per_hour}, "12.5000", 2},    {{4000000, mpp::per_week}, "10.0000", 4},
        {{16000000, mpp::per_month}, "10.0000", 5}, {{260000000, mpp::per_year}, "12.5000", 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writer.getRate(c.rate), c.text) << c.rate.unit;
        EXPECT_EQ(xml_export::getRateFormat(c.rate.unit), c.format);
    }
    // Without a working day there is nothing to divide by: the amount is written as it is.
    mpp::project_file noCalendar;
    xml_export bare(sink, noCalendar);
    EXPECT_EQ(bare.getRate({800000, mpp::per_day}), "80.0000");
}

TEST(XmlExport, CodeMappings)
{
    // The left number is the code in the records, the right one the code in the document. An
    // unknown code such as -1 gives 7, which is also the proper answer for 2, so a 7 in the output
    // does not tell whether the unit was known.
    const int durationUnits[][2] = {{0, 3},   {1, 5},  {2, 7},   {3, 9},   {4, 11},  {5, 7},
                                    {6, 19},  {7, 21}, {8, 7},   {16, 35}, {20, 43}, {21, 7},
                                    {22, 51}, {32, 4}, {36, 12}, {37, 7},  {38, 20}, {48, 36},
                                    {52, 44}, {53, 7}, {54, 52}, {55, 7},  {-1, 7}};
    for (const auto& c : durationUnits)
        EXPECT_EQ(xml_export::getDurationFormat(c[0]), c[1]) << c[0];
    // The two numberings agree only at the start: 2 and 3 move to 6 and 7, and 4 to 7 move down by
    // two. The 8 lies past the end and falls back to 0.
    const int constraints[][2] = {{0, 0}, {1, 1}, {2, 6}, {3, 7}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 0}};
    for (const auto& c : constraints)
        EXPECT_EQ(xml_export::getConstraintType(c[0]), c[1]) << c[0];
    // The first five codes move up by one, but 5 goes to 7 and not to 6, so adding one is not
    // enough. The 6 falls back to 3.
    const int work[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 7}, {6, 3}};
    for (const auto& c : work)
        EXPECT_EQ(xml_export::getWorkFormat(c[0]), c[1]) << c[0];
    // Accrual is no plain shift either: 1 becomes 3, while 2 stays 2.
    EXPECT_EQ(xml_export::getAccrualType(0), 1);
    EXPECT_EQ(xml_export::getAccrualType(1), 3);
    EXPECT_EQ(xml_export::getAccrualType(2), 2);
    // Positions 2 and 3 change places, because the two numberings put the spaced forms, symbol in
    // front and symbol behind, in opposite order.
    EXPECT_EQ(xml_export::getCurrencySymbolPosition(2), 3);
    EXPECT_EQ(xml_export::getCurrencySymbolPosition(3), 2);
    EXPECT_EQ(xml_export::getLinkType(4), 2);
    EXPECT_EQ(xml_export::getTaskType(3), 0);
}

// ---- texts

TEST(XmlExport, TextsAreEscapedAndKeptWellFormed)
{
    EXPECT_EQ(xml_export::escapeText("a<b & c"), "a&lt;b &amp; c");
    EXPECT_EQ(xml_export::escapeText("say \"x\" > y"), "say &quot;x&quot; &gt; y");
    // An apostrophe needs no escape in element text, and line feeds and tabs are characters XML
    // can hold.
    EXPECT_EQ(xml_export::escapeText("it's\nnew\tline"), "it's\nnew\tline");
    // A carriage return would come back as a line feed.
    EXPECT_EQ(xml_export::escapeText("a\r\nb"), "a&#13;\nb");
    // Characters XML cannot hold at all are dropped.
    EXPECT_EQ(xml_export::escapeText(std::string("a\x01\x1f"
                                                 "b\x7f",
                                                 5)),
              "ab\x7f");
    // UTF-8 stays; stray bytes are read as the Windows code page.
    EXPECT_EQ(xml_export::escapeText("caf\xc3\xa9"), "caf\xc3\xa9");
    // A lone E9 is not valid UTF-8, so it is taken as the code page's accented e and written as
    // the two bytes C3 A9.
    EXPECT_EQ(xml_export::escapeText("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(xml_export::escapeText("\x80"), "\xe2\x82\xac");
    // These three bytes have the shape of UTF-8 but encode a surrogate, which UTF-8 forbids. They
    // are therefore read one by one as code page characters, ED, A0 and 80, and each is encoded
    // anew.
    EXPECT_EQ(xml_export::escapeText("\xed\xa0\x80"), "\xc3\xad\xc2\xa0\xe2\x82\xac");
}

// Counts the places where the part starts, moving on one character after each hit. The tests need
// the number and not just a find, since a second copy of an element would otherwise go unseen.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Extra texts go out under the names of the format's elements only, and never as a second copy of an
// element the writer has written already (an MPX column named Summary, the reader's IsNull).
TEST(XmlExport, ExtraFieldsAreWrittenAsElementsOfTheFormatOnce)
{
    mpp::project_file p;
    // Names and values pair up by position: "Hyper link" belongs to "site" and "ACWP" to "12".
    // Spaces are dropped before a name is compared, which makes "Hyper link" the element
    // Hyperlink, while "Two Words" still matches no element.
    p.extra_task_field_names = {"Two Words", "1st-field", "",       "Hyper link",
                                "ACWP",      "Summary",   "IsNull", "Empty"};
    auto task = addTask(p, 1);
    task->summary = true;
    task->extra_fields = {"x", "y", "z", "site", "12", "Yes", "0", ""};
    const std::string xml = exportedXml(p);
    EXPECT_NE(xml.find("<Hyperlink>site</Hyperlink>"), std::string::npos);
    EXPECT_NE(xml.find("<ACWP>12</ACWP>"), std::string::npos);
    // Tags alone would not be enough here: "Yes" is the extra value for Summary, and its absence
    // shows that the value was left out along with the tag.
    for (const char* gone : {"TwoWords", "_1stfield", "<_>", "Empty", "Yes"})
        EXPECT_EQ(xml.find(gone), std::string::npos) << gone;
    EXPECT_EQ(occurrences(xml, "<Summary>"), 1u);
    // The surviving element carries the task's own flag and not the extra text.
    EXPECT_NE(xml.find("<Summary>1</Summary>"), std::string::npos);
    EXPECT_EQ(occurrences(xml, "<IsNull>"), 1u);

    // A task with fewer values than names writes the ones it has.
    p.extra_task_field_names = {"Hyperlink", "ACWP"};
    // The second name has no value at its position, so the writer must stop at the shorter of the
    // two lists.
    task->extra_fields = {"only"};
    EXPECT_NE(exportedXml(p).find("<Hyperlink>only</Hyperlink>"), std::string::npos);

    auto resource = std::make_shared<mpp::project_resource>();
    resource->uid = 1;
    p.resources[1] = resource;
    // Resources follow the same rule with their own list of names: "Work Group" becomes WorkGroup,
    // and Text1 is no element of a resource.
    p.extra_resource_field_names = {"Work Group", "Text1"};
    resource->extra_fields = {"crew", "t"};
    const std::string withResource = exportedXml(p);
    EXPECT_NE(withResource.find("<WorkGroup>crew</WorkGroup>"), std::string::npos);
    EXPECT_EQ(withResource.find("Text1"), std::string::npos);
}

// ---- task order

TEST(XmlExport, PredecessorsComeFirst)
{
    // The tasks lie in the map by uid, so the walk meets 1 first, but 1 waits for 2 and 2 for 3.
    // The order in the document is therefore 3, 2, 1.
    mpp::project_file p;
    addTask(p, 1, {2});
    addTask(p, 2, {3});
    addTask(p, 3);
    EXPECT_EQ(taskOrder(exportedXml(p)), (std::vector<int>{3, 2, 1}));

    // A link to a task the project does not have holds nothing back: 1 is written at its turn,
    // before 2.
    mpp::project_file missing;
    addTask(missing, 1, {99});
    addTask(missing, 2);
    EXPECT_EQ(taskOrder(exportedXml(missing)), (std::vector<int>{1, 2}));
}

TEST(XmlExport, PredecessorCycleWritesEveryTaskOnce)
{
    // Tasks 1, 3 and 2 wait for each other in a ring, 4 waits for itself, and 5 hangs on the ring
    // without being part of it.
    mpp::project_file p;
    addTask(p, 1, {3});
    addTask(p, 2, {1});
    addTask(p, 3, {2, 4});
    addTask(p, 4, {4});
    addTask(p, 5, {1});
    std::vector<int> order = taskOrder(exportedXml(p));
    // No order can satisfy a ring, so only completeness is checked. The size catches a task
    // written twice or lost, and sorting removes the order before the comparison.
    ASSERT_EQ(order.size(), 5u);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(XmlExport, LongPredecessorChainWritesInOrder)
{
    // Each task waits for the next one up: the first task written is the last of the chain.
    const int count = 50000;
    // A writer that called itself for each predecessor would go 50000 calls deep from the first
    // task and could run out of stack, so the order has to be found without nesting calls along
    // the chain.
    mpp::project_file p;
    for (int uid = 1; uid <= count; ++uid)
        addTask(p, uid, uid < count ? std::vector<int>{uid + 1} : std::vector<int>{});
    const std::vector<int> order = taskOrder(exportedXml(p));
    ASSERT_EQ(order.size(), static_cast<size_t>(count));
    // The first task written is 50000 and the last is 1. The assertion ends the test at the first
    // wrong place instead of reporting thousands.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(order[static_cast<size_t>(i)], count - i);
}

// ---- sections

TEST(XmlExport, TaskFieldsLinksAndBaselines)
{
    mpp::project_file p;
    auto task = addTask(p, 7);
    task->name = "Build";
    task->percent_complete = 33.333333;
    task->fixed_cost = 123456;
    task->free_slack.seconds = 4800;
    mpp::task_dep link;
    link.uid = 3;
    link.type = mpp::start_to_start;
    // The third member is the negative flag: 3600 seconds with it set are a lag of -600 tenths of
    // a minute.
    link.link_lag = {false, 3600, true};
    link.lag_format = mpp::unit_hours;
    task->predecessors.push_back(link);
    auto baseline = std::make_shared<mpp::task_baseline>();
    baseline->number = 1;
    baseline->cost = 50000;
    // The key repeats the baseline's own number; the Number element is checked below.
    task->baselines[1] = baseline;
    const std::string xml = exportedXml(p);
    // The duration was never set, so its element is left out, but its format is written all the
    // same.
    EXPECT_EQ(xml.find("<Duration>"), std::string::npos);
    EXPECT_NE(xml.find("      <DurationFormat>7</DurationFormat>\n"), std::string::npos);
    EXPECT_NE(xml.find("<PercentComplete>33.333333</PercentComplete>"), std::string::npos);
    EXPECT_NE(xml.find("<FixedCost>12.3456</FixedCost>"), std::string::npos);
    EXPECT_NE(xml.find("<FreeSlack>4800</FreeSlack>"), std::string::npos);
    // Task 3 is not in this project, yet the link is written in full: a missing predecessor
    // matters neither for the order nor for the link itself.
    EXPECT_NE(xml.find("      <PredecessorLink>\n"
                       "        <PredecessorUID>3</PredecessorUID>\n"
                       "        <Type>3</Type>\n"
                       "        <CrossProject>0</CrossProject>\n"
                       "        <LinkLag>-600</LinkLag>\n"
                       "        <LagFormat>5</LagFormat>\n"
                       "      </PredecessorLink>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("        <Number>1</Number>\n"), std::string::npos);
    EXPECT_NE(xml.find("        <Cost>5.0000</Cost>\n"), std::string::npos);
}

TEST(XmlExport, CalendarsAndResourcesWriteTheirGroupsEvenEmpty)
{
    mpp::project_file p;
    auto calendar = std::make_shared<mpp::project_calendar>();
    calendar->uid = 1;
    calendar->name = "Standard";
    // Days of type 2 get no WeekDay element, so with all of them set the group is written but
    // stays empty.
    for (auto& day : calendar->week_days)
        day.day_type = 2;
    p.calendars["Standard"] = calendar;
    auto resource = std::make_shared<mpp::project_resource>();
    resource->uid = 1;
    p.resources[1] = resource;
    std::string xml = exportedXml(p);
    EXPECT_NE(xml.find("      <WeekDays>\n      </WeekDays>\n"), std::string::npos);
    EXPECT_EQ(xml.find("<Resource>\n      <CalendarUID>"), std::string::npos);
    // The six spaces matter: the project's own CalendarUID stands two spaces in and is always
    // there, so only the deeper indentation shows that a resource without a calendar writes none.
    EXPECT_EQ(xml.find("      <CalendarUID>"), std::string::npos);
    EXPECT_NE(xml.find("      <AvailabilityPeriods>\n      </AvailabilityPeriods>\n"
                       "      <Rates>\n      </Rates>\n"),
              std::string::npos);

    // Type 1 is a working day and type 0 a day off, and both are written. DayType is the index
    // plus one, so entry 0 appears as 1 and entry 1 as 2. The day off still gets its empty
    // WorkingTimes group.
    calendar->week_days[1].day_type = 1;
    calendar->week_days[0].day_type = 0;
    xml = exportedXml(p);
    EXPECT_NE(xml.find("        <WeekDay>\n"
                       "          <DayType>1</DayType>\n"
                       "          <DayWorking>0</DayWorking>\n"
                       "          <WorkingTimes>\n"
                       "          </WorkingTimes>\n"
                       "        </WeekDay>\n"
                       "        <WeekDay>\n"
                       "          <DayType>2</DayType>\n"
                       "          <DayWorking>1</DayWorking>\n"),
              std::string::npos);
}

} // namespace
