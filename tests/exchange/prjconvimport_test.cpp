#include "exchange/prjconvimport.h"

#include <algorithm>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "layout/codeoptions.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/nonwork.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

namespace pt = boost::posix_time;
using exchangetest::at;
using schedule::BaseSpan;

std::int64_t importFileTime(int year, int month, int day, int hour = 0)
{
    return qvlexch::fileTime(at(year, month, day, hour));
}

mpp::duration_t seconds(std::int64_t value)
{
    return mpp::duration_t{false, value, false};
}

std::shared_ptr<mpp::project_task> addTask(mpp::project_file& file, int uid, int id, char const* name,
                                           std::int64_t duration)
{
    auto task = std::make_shared<mpp::project_task>();
    task->uid = uid;
    task->id = id;
    task->name = name;
    task->duration = seconds(duration);
    task->remaining_duration = seconds(duration);
    task->start = importFileTime(2024, 3, 4, 8);
    task->finish = importFileTime(2024, 3, 5, 17);
    file.tasks[uid] = task;
    return task;
}

std::shared_ptr<mpp::project_calendar> addCalendar(mpp::project_file& file, int uid, char const* name)
{
    auto calendar = std::make_shared<mpp::project_calendar>();
    calendar->uid = uid;
    calendar->name = name;
    calendar->base_calendar_uid = -1;
    for (auto& day : calendar->week_days)
        day.day_type = 1;
    file.calendars[name] = calendar;
    return calendar;
}

// A record as a reader leaves it: two calendars, a summary task and tasks that try each rule.
class PrjconvImportTest : public ::testing::Test {
protected:
    PrjconvImportTest()
    {
        m_file.minutes_per_day = seconds(28800);
        m_file.minutes_per_week = seconds(144000);
        m_file.days_per_month = 20;
        m_file.title = "Bridge";
        m_file.start_date = importFileTime(2024, 3, 4, 8);
        m_file.status_date = importFileTime(2024, 3, 11, 17);
        auto standard = addCalendar(m_file, 1, "Standard");
        standard->is_base_calendar = true;
        standard->week_days[0].day_type = 0;
        standard->week_days[6].day_type = 0;
        auto christmas = std::make_shared<mpp::calendar_exclusion>();
        christmas->from_date = importFileTime(2024, 12, 24);
        christmas->to_date = importFileTime(2024, 12, 26, 23);
        standard->exceptions.push_back(christmas);
        auto night = addCalendar(m_file, 2, "Night");
        night->base_calendar_uid = 1;
        night->week_days[0].day_type = 2;
        night->week_days[3].day_type = 0;
        m_file.extra_task_field_names = {"Text1", "Cost1", "Text3"};

        addTask(m_file, 0, 0, "Project summary", 5 * 28800);
        auto dig = addTask(m_file, 1, 1, "Dig", 12 * 3600);
        dig->extra_fields = {"North", "12", "Wet"};
        auto pour = addTask(m_file, 2, 2, "Pour", 2 * 28800);
        pour->notes = "Cure\n\nQuorval ID: A100";
        pour->extra_fields = {"South"};
        auto again = addTask(m_file, 3, 3, "Again", 28800);
        again->notes = "Quorval ID: A100";
        auto word = addTask(m_file, 4, 4, "Word", 28800);
        word->notes = "Quorval ID: START";
        auto word2 = addTask(m_file, 5, 5, "Word again", 28800);
        word2->notes = "Quorval ID: START";
        auto done = addTask(m_file, 6, 6, "Done", 0);
        done->milestone = true;
        done->start = done->finish = importFileTime(2024, 3, 8, 17);
        auto flat = addTask(m_file, 7, 12, "Zero", 0);

        mpp::task_dep lag;
        lag.uid = 1;
        lag.type = mpp::finish_to_start;
        lag.link_lag = seconds(2 * 3600);
        lag.lag_format = mpp::unit_hours;
        pour->predecessors.push_back(lag);
        mpp::task_dep missing;
        missing.uid = 99;
        pour->predecessors.push_back(missing);
        mpp::task_dep ss;
        ss.uid = 2;
        ss.type = mpp::start_to_start;
        ss.link_lag = seconds(-28800);
        ss.lag_format = mpp::unit_days;
        again->predecessors.push_back(ss);
    }

    bool import(ImportFormat format, ImExOptionMap const& options = blankImExOptions(true))
    {
        m_options =
            format == IMPORT_MPX
                ? std::shared_ptr<qvlimp::PrjconvImportOptions>(std::make_shared<qvlimp::MpxImportOptions>())
                : std::make_shared<qvlimp::MsXmlImportOptions>();
        m_options->options = options;
        m_helper = std::make_unique<qvlimp::PrjconvImportHelper>(m_project.get(), m_options.get());
        m_helper->setProjectFile(std::make_unique<mpp::project_file>(m_file));
        return m_helper->importProjectFile();
    }

    ActivityManager& manager() { return *m_project->getActiveLayout()->SP()->activityManager(); }
    Activity const& activity(char const* id)
    {
        auto const found = manager().getActivityPtr(id);
        if (!found)
            throw std::runtime_error(std::string("no activity ") + id);
        return **found;
    }

    schedule::ScopedClock m_clock{at(2024, 5, 6, 9)};
    ScopedFakeExchangeUi m_fake;
    std::unique_ptr<ProjectManager> m_project = std::make_unique<ProjectManager>();
    mpp::project_file m_file;
    std::shared_ptr<qvlimp::PrjconvImportOptions> m_options;
    std::unique_ptr<qvlimp::PrjconvImportHelper> m_helper;

    void SetUp() override
    {
        // An import starts from a storepoint without calendars.
        m_project->createBlankStorepoint("Storepoint 1", false);
    }
};

TEST_F(PrjconvImportTest, ProjectSettingsAndCalendars)
{
    EXPECT_TRUE(import(IMPORT_MSXML));
    EXPECT_EQ(m_project->m_title, "Bridge");
    Storepoint const& sp = *m_project->getActiveLayout()->SP();
    EXPECT_EQ(sp.getProjectStart(), at(2024, 3, 4));
    EXPECT_EQ(sp.dataDate(), at(2024, 3, 11));
    EXPECT_EQ(sp.proposedDataDate(), at(2024, 3, 11));
    ASSERT_EQ(manager().getCalendars().size(), 2u);
    auto const standard = manager().lookupCalendar("Standard");
    EXPECT_EQ(manager().getDefaultCalendar(), standard);
    pt::time_duration const day = pt::hours(24);
    EXPECT_TRUE(standard->interrupted(pt::time_period(at(2024, 3, 9), day), schedule::Days));
    EXPECT_FALSE(standard->interrupted(pt::time_period(at(2024, 3, 11), day), schedule::Days));
    for (int d : {24, 25, 26})
        EXPECT_TRUE(standard->interrupted(pt::time_period(at(2024, 12, d), day), schedule::Days)) << d;
    EXPECT_FALSE(standard->interrupted(pt::time_period(at(2024, 12, 27), day), schedule::Days));
    // A day "as the base calendar" follows the base: Sunday is off on the night shift too.
    auto const night = manager().lookupCalendar("Night");
    EXPECT_TRUE(night->interrupted(pt::time_period(at(2024, 3, 10), day), schedule::Days));
    EXPECT_TRUE(night->interrupted(pt::time_period(at(2024, 3, 6), day), schedule::Days));
    EXPECT_FALSE(night->interrupted(pt::time_period(at(2024, 3, 9), day), schedule::Days));
    // The progress ran up to its end and no further.
    ASSERT_FALSE(m_fake.ui->progress.empty());
    EXPECT_EQ(m_fake.ui->progress.back(), m_fake.ui->progressMaximum);
    EXPECT_TRUE(std::is_sorted(m_fake.ui->progress.begin(), m_fake.ui->progress.end()));
}

TEST_F(PrjconvImportTest, WithoutCalendarsTheStandardOnesAndADefault)
{
    ImExOptionMap options = blankImExOptions(true);
    options[IMEX_CALENDARS] = false;
    m_file.minutes_per_day = seconds(0);
    EXPECT_TRUE(import(IMPORT_MPX, options));
    ASSERT_EQ(manager().getCalendars().size(), 3u);
    ASSERT_TRUE(manager().getDefaultCalendar());
    EXPECT_EQ(manager().getDefaultCalendar()->name(), "5 Day");
    // A file without a length of day counts days of 8 hours.
    EXPECT_EQ(activity("START").getOriginalDuration(), BaseSpan(1, schedule::Days));
}

// A calendar whose every weekday is non-work is not taken, in either format: the import says which, and its
// tasks work on the default calendar.
TEST_F(PrjconvImportTest, ACalendarWithoutAWorkingDayIsLeftOutAndNamed)
{
    auto closed = addCalendar(m_file, 3, "Closed");
    for (auto& day : closed->week_days)
        day.day_type = 0;
    for (ImportFormat const format : {IMPORT_MPX, IMPORT_MSXML}) {
        SCOPED_TRACE(format);
        m_project = std::make_unique<ProjectManager>();
        m_project->createBlankStorepoint("Storepoint 1", false);
        ASSERT_TRUE(import(format));
        EXPECT_FALSE(manager().lookupCalendar("Closed"));
        EXPECT_EQ(manager().getCalendars().size(), 2u);
        EXPECT_EQ(manager().getDefaultCalendar(), manager().lookupCalendar("Standard"));
        std::string const text = m_helper->notices().text();
        EXPECT_NE(text.find("Calendars left out (no working day"), std::string::npos) << text;
        EXPECT_NE(text.find("Closed"), std::string::npos) << text;
    }
}

TEST_F(PrjconvImportTest, TasksBecomeActivities)
{
    EXPECT_FALSE(m_file.tasks.empty());
    EXPECT_TRUE(import(IMPORT_MSXML));
    // The summary task of a Microsoft Project XML file stays out.
    EXPECT_FALSE(manager().hasActivity("0"));
    Activity const& dig = activity("1");
    EXPECT_EQ(dig.getDescription(), "Dig");
    EXPECT_EQ(dig.getOriginalDuration(), BaseSpan(12, schedule::Hours));
    // A length of hours keeps the file's times of day.
    EXPECT_EQ(dig.getCurrentStart(), at(2024, 3, 4, 8));
    EXPECT_EQ(dig.getCurrentFinish(), at(2024, 3, 5, 17));

    Activity const& pour = activity("A100");
    EXPECT_EQ(pour.getNotes(), "Cure\n\nXML ID: 2");
    EXPECT_EQ(pour.getOriginalDuration(), BaseSpan(2, schedule::Days));
    // The same carried ID again, and a carried ID without digits twice: each gets one of its own.
    EXPECT_EQ(activity("A101").getDescription(), "Again");
    EXPECT_EQ(activity("START").getDescription(), "Word");
    EXPECT_EQ(activity("START-1").getDescription(), "Word again");

    // A milestone at the end of its day closes it; a task of no length is a finish milestone.
    EXPECT_EQ(activity("6").getType(), Activity::FinishMilestone);
    EXPECT_EQ(activity("6").getCurrentFinish(), at(2024, 3, 9));
    EXPECT_EQ(activity("12").getType(), Activity::FinishMilestone);
}

// A milestone has one date: the time of day tells which end of its day it marks, and a date without a time
// (as MPX has them) closes the day on which a predecessor it follows finishes.
TEST_F(PrjconvImportTest, MilestonesMarkTheEndOfTheDayTheirFileMeans)
{
    m_file.tasks.clear();
    struct Case {
        int id;
        bool flagged;
        int hour; // of the one date, Friday 8 March 2024; -1: midnight of Monday 11 March
        bool followsMonday;
        Activity::Type type;
    } const cases[] = {
        {1, false, 8, false, Activity::StartMilestone},   {2, false, 17, false, Activity::FinishMilestone},
        {3, false, -1, false, Activity::FinishMilestone}, {4, true, 8, false, Activity::StartMilestone},
        {5, true, -1, false, Activity::StartMilestone},   {6, true, -1, true, Activity::FinishMilestone},
    };
    // A day of work whose date, like an MPX date, has no time: it finishes on Monday 11 March.
    auto monday = addTask(m_file, 50, 50, "Monday", 28800);
    monday->start = monday->finish = importFileTime(2024, 3, 11);
    for (Case const& c : cases) {
        auto task = addTask(m_file, c.id, c.id, "Milestone", 0);
        task->milestone = c.flagged;
        task->start = task->finish =
            c.hour < 0 ? importFileTime(2024, 3, 11) : importFileTime(2024, 3, 8, c.hour);
        if (c.followsMonday) {
            mpp::task_dep link;
            link.uid = 50;
            link.type = mpp::finish_to_start;
            task->predecessors.push_back(link);
        }
    }
    EXPECT_TRUE(import(IMPORT_MPX));
    for (Case const& c : cases)
        EXPECT_EQ(activity(std::to_string(c.id).c_str()).getType(), c.type) << c.id;
}

TEST_F(PrjconvImportTest, LinksKeepTheirLagUnits)
{
    EXPECT_TRUE(import(IMPORT_MSXML));
    std::vector<Relationship> const& into = manager().getActivityPredecessorRelationships(&activity("A100"));
    ASSERT_EQ(into.size(), 1u) << "the link to a missing task is skipped";
    EXPECT_EQ(into[0].getType(), Relationship::FinishToStart);
    EXPECT_EQ(into[0].getLag(), BaseSpan(2, schedule::Hours));
    std::vector<Relationship> const& again = manager().getActivityPredecessorRelationships(&activity("A101"));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].getType(), Relationship::StartToStart);
    EXPECT_EQ(again[0].getLag(), BaseSpan(-1, schedule::Days));
}

TEST_F(PrjconvImportTest, TextFieldsBecomeCodes)
{
    EXPECT_TRUE(import(IMPORT_MPX));
    std::vector<wxString> names;
    for (auto const& code : manager().getActivityCodes())
        names.push_back(code->getCode());
    EXPECT_EQ(names, (std::vector<wxString>{"Text1", "Text3"}));
    EXPECT_EQ(manager().getAssignedCodeValue("1", "Text1"), "North");
    EXPECT_EQ(manager().getAssignedCodeValue("1", "Text3"), "Wet");
    EXPECT_EQ(manager().getAssignedCodeValue("A100", "Text1"), "South");
    for (CodeOptions const& option : m_project->getActiveLayout()->getCodeOptions())
        EXPECT_TRUE(option.isShown());
}

// Every text field that holds a text comes in, however many extra fields come before it, and the codes follow
// the fields' order: an MPX file's Text10 after nine other fields, and a Microsoft Project XML file's
// extended attributes, named by the file's definition of the field or, without one, by the field's ID; a
// value of a lookup table given by its ID alone is the table's value. Other custom fields are no codes.
TEST_F(PrjconvImportTest, EveryTextFieldBecomesACodeInTheFieldsOrder)
{
    m_file.extra_task_field_names = {"Cost1",   "Cost2",   "Cost3", "Number1", "Number2",
                                     "Number3", "Number4", "Flag1", "Text10",  "Text2"};
    m_file.tasks.at(1)->extra_fields = {"1", "2", "3", "4", "5", "6", "7", "Yes", "Late", "Early"};
    auto area = std::make_shared<mpp::extended_attribute_def>();
    area->field_id = "188743731";
    area->field_name = "Text1";
    area->value_list.push_back(mpp::ea_value{7, "North", "The north bank"});
    m_file.extended_attribute_defs[area->field_id] = area;
    auto start2 = std::make_shared<mpp::extended_attribute_def>();
    start2->field_id = "188743735";
    start2->field_name = "Start2";
    m_file.extended_attribute_defs[start2->field_id] = start2;
    auto attribute = [](std::int32_t field, char const* value, char const* valueId = "") {
        mpp::extended_attribute made;
        made.field_id = field;
        made.value = value;
        made.value_id = valueId;
        return made;
    };
    m_file.tasks.at(2)->extended_attributes = {attribute(188743731, "", "7"), attribute(188744016, "Thirty"),
                                               attribute(188743735, "2024-03-04T08:00:00")};
    for (ImportFormat const format : {IMPORT_MPX, IMPORT_MSXML}) {
        SCOPED_TRACE(format == IMPORT_MPX ? "MPX" : "XML");
        m_helper.reset();
        m_project = std::make_unique<ProjectManager>();
        SetUp();
        EXPECT_TRUE(import(format));
        std::vector<wxString> names;
        for (auto const& code : manager().getActivityCodes())
            names.push_back(code->getCode());
        EXPECT_EQ(names, (std::vector<wxString>{"Text1", "Text2", "Text10", "Text30"}));
        EXPECT_EQ(manager().getAssignedCodeValue("1", "Text10"), "Late");
        EXPECT_EQ(manager().getAssignedCodeValue("1", "Text2"), "Early");
        EXPECT_EQ(manager().getAssignedCodeValue("A100", "Text1"), "North");
        EXPECT_EQ(manager().getAssignedCodeValue("A100", "Text30"), "Thirty");
    }
}

TEST_F(PrjconvImportTest, WithoutTasksNothingButSettings)
{
    ImExOptionMap options = blankImExOptions(true);
    options[IMEX_TASKS] = false;
    EXPECT_TRUE(import(IMPORT_MSXML, options));
    EXPECT_EQ(manager().getActivityCount(), 0u);
    EXPECT_EQ(manager().getCalendars().size(), 2u);
}

// Each of Microsoft Project XML's formats of elapsed time (estimated or not) keeps its length on a calendar
// that works around the clock, where a working length stays on the file's calendar; the notice names the
// tasks so moved.
TEST_F(PrjconvImportTest, ElapsedFormatsKeepTheirLengthAroundTheClock)
{
    struct Case {
        char const* format;
        std::int64_t seconds;
        BaseSpan length;
        bool elapsed;
    } const cases[] = {
        {"4", 90 * 60, BaseSpan(90, schedule::Minutes), true},
        {"6", 36 * 3600, BaseSpan(36, schedule::Hours), true},
        {"8", 24 * 3600, BaseSpan(1, schedule::Days), true},
        {"10", 168 * 3600, BaseSpan(7, schedule::Days), true},
        {"12", 720 * 3600, BaseSpan(30, schedule::Days), true},
        {"36", 30 * 60, BaseSpan(30, schedule::Minutes), true},
        {"38", 12 * 3600, BaseSpan(12, schedule::Hours), true},
        {"40", 48 * 3600, BaseSpan(2, schedule::Days), true},
        {"42", 336 * 3600, BaseSpan(14, schedule::Days), true},
        {"44", 1440 * 3600, BaseSpan(60, schedule::Days), true},
        {"7", 24 * 3600, BaseSpan(3, schedule::Days), false},
        {"39", 16 * 3600, BaseSpan(2, schedule::Days), false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.format);
        m_project = std::make_unique<ProjectManager>();
        m_project->createBlankStorepoint("Storepoint 1", false);
        m_file.tasks.clear();
        m_file.extra_task_field_names = {"DurationFormat"};
        auto task = addTask(m_file, 1, 1, "Cure", c.seconds);
        task->extra_fields = {c.format};
        ASSERT_TRUE(import(IMPORT_MSXML));
        Activity const& cure = activity("1");
        EXPECT_EQ(cure.getOriginalDuration(), c.length);
        auto const calendar = manager().assignedCalendar(&cure);
        ASSERT_TRUE(calendar);
        EXPECT_EQ(calendar->name(), c.elapsed ? "24 Hours" : "Standard");
        EXPECT_EQ(calendar->nonWork().empty(), c.elapsed);
        std::string const notice = m_helper->notices().text();
        EXPECT_EQ(
            notice.find("Tasks of elapsed time put on calendar '24 Hours', which works around the clock "
                        "every day, so that their lengths run through nights, weekends and holidays as "
                        "in the file: 1") != std::string::npos,
            c.elapsed)
            << notice;
    }
}

// Whole days: an elapsed length that ends in the file at or before the day's work begins (08:00 on the
// file's calendar) ends the day before, and is named so; one that ends with the day's work is not named at
// all. A length of hours keeps the file's times, elapsed or not, and is named with none.
TEST_F(PrjconvImportTest, ElapsedFinishesBeforeTheDaysWorkAreNamedOnlyWhereWholeDaysMoveThem)
{
    char const* const dayBefore =
        "Finishes of elapsed time at or before the start of the day's work, moved to the end of the day "
        "before (the schedule counts in whole days; their lengths stay as in the file): 1";
    char const* const endOfDay =
        "Finishes within or before the day's work, moved to the end of their day (the schedule counts in "
        "whole days): 1";
    struct Case {
        char const* format;
        int startHour;
        std::int64_t seconds;
        int finishDay;
        int finishHour;
        char const* told;
        schedule::BaseSpan length;
    } const cases[] = {
        {"8", 8, 24 * 3600, 5, 8, dayBefore, BaseSpan(1, schedule::Days)},
        {"8", 8, 24 * 3600 - 2 * 3600, 5, 6, nullptr, BaseSpan(22, schedule::Hours)},
        {"6", 8, 28 * 3600, 5, 12, nullptr, BaseSpan(28, schedule::Hours)},
        {"8", 17, 24 * 3600, 5, 17, nullptr, BaseSpan(1, schedule::Days)},
        {"7", 8, 12 * 3600, 5, 12, nullptr, BaseSpan(12, schedule::Hours)},
        {"7", 8, 16 * 3600, 5, 12, endOfDay, BaseSpan(2, schedule::Days)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " to " + std::to_string(c.finishHour));
        m_helper.reset();
        m_project = std::make_unique<ProjectManager>();
        SetUp();
        m_file.tasks.clear();
        m_file.extra_task_field_names = {"DurationFormat"};
        auto task = addTask(m_file, 1, 1, "Cure", c.seconds);
        task->extra_fields = {c.format};
        task->start = importFileTime(2024, 3, 4, c.startHour);
        task->finish = importFileTime(2024, 3, c.finishDay, c.finishHour);
        ASSERT_TRUE(import(IMPORT_MSXML));
        EXPECT_EQ(activity("1").getOriginalDuration(), c.length);
        std::string const notice = m_helper->notices().text();
        for (char const* kind : {dayBefore, endOfDay})
            EXPECT_EQ(notice.find(kind) != std::string::npos, kind == c.told) << notice;
    }
}

// A link whose lag is elapsed (LagFormat 8: elapsed days) keeps its days of the clock; it runs on its
// successor's calendar, so where that calendar has time off the notice names the link.
TEST_F(PrjconvImportTest, ElapsedLagsAreNamedWhereTheirSuccessorHasTimeOff)
{
    for (char const* successorFormat : {"7", "8"}) {
        SCOPED_TRACE(successorFormat);
        m_project = std::make_unique<ProjectManager>();
        m_project->createBlankStorepoint("Storepoint 1", false);
        m_file.tasks.clear();
        m_file.extra_task_field_names = {"DurationFormat"};
        addTask(m_file, 1, 1, "Pour", 28800)->extra_fields = {"7"};
        auto cure = addTask(m_file, 2, 2, "Set", 24 * 3600);
        cure->extra_fields = {successorFormat};
        mpp::task_dep link;
        link.uid = 1;
        link.type = mpp::finish_to_start;
        link.link_lag = seconds(2 * 86400);
        link.lag_format = mpp::unit_days | mpp::unit_elapsed;
        cure->predecessors.push_back(link);
        ASSERT_TRUE(import(IMPORT_MSXML));
        std::vector<Relationship> relationships;
        manager().getAllRelationships(relationships);
        ASSERT_EQ(relationships.size(), 1u);
        EXPECT_EQ(relationships.front().getLag(), BaseSpan(2, schedule::Days));
        std::string const notice = m_helper->notices().text();
        bool const named = notice.find("Links whose lag is elapsed time, counted in working time of their "
                                       "successor's calendar: 1 to 2 (2 days)") != std::string::npos;
        EXPECT_EQ(named, std::string(successorFormat) == "7") << notice;
    }
}

// A started, unfinished task without its remaining duration takes it from its duration less its actual
// duration, or from its percent complete (a fraction in MPX), and is named; one the file gives its remaining
// duration, or one whose work the file counts done, keeps what the file gives.
TEST_F(PrjconvImportTest, StartedTasksWithoutRemainingDurationTakeItFromTheirProgress)
{
    struct Case {
        char const* what;
        ImportFormat format;
        std::int64_t actual;
        double percent;
        std::int64_t remaining;
        BaseSpan left;
        char const* told;
    } const cases[] = {
        {"actual duration", IMPORT_MSXML, 3 * 28800, 30, 0, BaseSpan(7, schedule::Days),
         "their duration less their actual duration: 1 (7 days left)"},
        {"percent complete", IMPORT_MSXML, 0, 30, 0, BaseSpan(7, schedule::Days),
         "what their percent complete leaves of their duration: 1 (7 days left)"},
        {"MPX fraction", IMPORT_MPX, 0, 0.3, 0, BaseSpan(7, schedule::Days),
         "what their percent complete leaves of their duration: 1 (7 days left)"},
        {"nothing done yet", IMPORT_MSXML, 0, 0, 0, BaseSpan(10, schedule::Days),
         "what their percent complete leaves of their duration: 1 (10 days left)"},
        {"remaining given", IMPORT_MSXML, 3 * 28800, 30, 6 * 28800, BaseSpan(6, schedule::Days), nullptr},
        {"work done", IMPORT_MSXML, 10 * 28800, 100, 0, BaseSpan(0, schedule::Days), nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        m_project = std::make_unique<ProjectManager>();
        m_project->createBlankStorepoint("Storepoint 1", false);
        m_file.tasks.clear();
        auto task = addTask(m_file, 1, 1, "Survey", 10 * 28800);
        task->actual_start = task->start;
        task->actual_duration = seconds(c.actual);
        task->percent_complete = c.percent;
        task->remaining_duration = seconds(c.remaining);
        ASSERT_TRUE(import(c.format));
        Activity const& survey = activity("1");
        EXPECT_EQ(survey.getRemainingDuration().count, c.left.count);
        std::string const notice = m_helper->notices().text();
        std::string const what = "Started tasks without a remaining duration in the file, given ";
        if (c.told)
            EXPECT_NE(notice.find(what + c.told), std::string::npos) << notice;
        else
            EXPECT_EQ(notice.find("Started tasks"), std::string::npos) << notice;
    }
}

} // namespace
