/*
 * Exports the sample project into an in-memory record and checks the record's fields, without
 * writing or parsing a file. exportAs() sets up fresh options and a fresh helper for each export,
 * then returns the record that helper holds; task() finds a task in it through the same helper's
 * numbering. A record and m_helper therefore belong together, and the next exportAs() replaces
 * both. Expected dates pass through fileTime(), which puts them on the scale the record uses.
 */
#include "exchange/prjconvexport.h"

#include <cmath>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fixture.h"

namespace {

using exchangetest::at;
using exchangetest::SampleProject;

std::int64_t fileTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return qvlexch::fileTime(at(year, month, day, hour, minute));
}

int pt_hour(std::int64_t time)
{
    return static_cast<int>(qvlexch::modelTime(time).time_of_day().hours());
}

// The sample filled into a record, as the engines do it.
class PrjconvExportTest : public ::testing::Test {
protected:
    // The reference points into the record held by m_helper, so it is good only until the next
    // call, which replaces the helper. A test that exports twice must finish with the first record
    // before it asks for the second.
    mpp::project_file& exportAs(ExportFormat format, ImExOptionMap const& options = blankImExOptions(true))
    {
        m_options =
            format == EXPORT_MPX
                ? std::shared_ptr<qvlexp::PrjconvExportOptions>(std::make_shared<qvlexp::MpxExportOptions>())
                : std::make_shared<qvlexp::MsXmlExportOptions>();
        m_options->options = options;
        m_options->calendars = {"5 Day", "7 Day"};
        m_options->baseCalendar = "5 Day";
        m_helper = std::make_unique<qvlexp::PrjconvExportHelper>(&m_sample.project(), m_options.get());
        m_helper->setProjectFile(std::make_unique<mpp::project_file>());
        m_helper->defaultPrjconvProject(*m_helper->projectFile());
        EXPECT_TRUE(m_helper->exportProjectFile());
        return *m_helper->projectFile();
    }

    // at() throws for an unknown ID, so a task that was not exported fails the test at once
    // instead of being read.
    mpp::project_task const& task(mpp::project_file const& file, char const* id)
    {
        int const uid = m_helper->uniqueIds().at(id);
        return *file.tasks.at(uid);
    }

    // Members are destroyed in reverse order: the helper, which was given plain pointers to the
    // project and the options, goes first.
    SampleProject m_sample;
    std::shared_ptr<qvlexp::PrjconvExportOptions> m_options;
    std::unique_ptr<qvlexp::PrjconvExportHelper> m_helper;
};

TEST_F(PrjconvExportTest, ProjectRecord)
{
    mpp::project_file& file = exportAs(EXPORT_MSXML);
    EXPECT_EQ(file.program_name, "Quorval Project Manager");
    EXPECT_EQ(file.code_page, "1252");
    EXPECT_EQ(file.work_format, mpp::unit_days);
    EXPECT_EQ(file.title, "Sample project");
    EXPECT_EQ(file.company, "Quorval Builders");
    EXPECT_EQ(file.calendar_name, "5 Day");
    EXPECT_EQ(file.start_date, fileTime(2024, 3, 4));
    EXPECT_EQ(file.status_date, fileTime(2024, 3, 4));
    // Seconds, whatever the field's name says: 8 hours of 3600.
    EXPECT_EQ(file.minutes_per_day.seconds, 28800);
    EXPECT_TRUE(file.task_fields.test(30)) << "the budget travels in MPX too";

    // MPX holds no status date; without the options no project texts go out.
    mpp::project_file& mpx = exportAs(EXPORT_MPX, ImExOptionMap{{IMEX_TASKS, true}, {IMEX_CALENDARS, true}});
    // Zero stands for no date. The start date is zero as well because the map turns on only tasks
    // and calendars.
    EXPECT_EQ(mpx.status_date, 0);
    EXPECT_EQ(mpx.title, "");
    EXPECT_EQ(mpx.start_date, 0);
}

TEST_F(PrjconvExportTest, CalendarsWithWorkingDaysAndHolidays)
{
    mpp::project_file& file = exportAs(EXPORT_MSXML);
    ASSERT_EQ(file.calendars.size(), 2u);
    mpp::project_calendar const& five = *file.calendars.at("5 Day");
    EXPECT_TRUE(five.is_base_calendar);
    EXPECT_FALSE(file.calendars.at("7 Day")->is_base_calendar);
    EXPECT_EQ(five.week_days[0].day_type, 0);
    EXPECT_EQ(five.week_days[6].day_type, 0);
    EXPECT_EQ(five.week_days[1].day_type, 1);
    EXPECT_EQ(five.week_days[1].working_time_count, 2);
    EXPECT_EQ(five.week_days[1].working_times[1].to_time.seconds, 17 * 3600);
    // Good Friday and Christmas of the schedule's span (and the year after it) go out as exceptions.
    std::vector<std::pair<std::int64_t, std::int64_t>> exceptions;
    for (auto const& exception : five.exceptions)
        exceptions.emplace_back(exception->from_date, exception->to_date);
    // Guards the two indexed reads; later holidays may follow, so the count is a minimum.
    ASSERT_GE(exceptions.size(), 2u);
    // A holiday covers its day from 00:00 to 23:59, so from and to fall on the same date.
    EXPECT_EQ(exceptions[0], std::make_pair(fileTime(2024, 3, 29), fileTime(2024, 3, 29, 23, 59)));
    EXPECT_EQ(exceptions[1], std::make_pair(fileTime(2024, 12, 25), fileTime(2024, 12, 25, 23, 59)));
    EXPECT_TRUE(file.calendars.at("7 Day")->exceptions.empty());
}

TEST_F(PrjconvExportTest, NoCalendarNoRecord)
{
    // These options list no calendar; the export then fails and leaves no record, not even the
    // empty one set here. exportAs() cannot serve, as it lists calendars and expects success.
    m_options = std::make_shared<qvlexp::MpxExportOptions>();
    m_options->options = blankImExOptions(true);
    qvlexp::PrjconvExportHelper helper(&m_sample.project(), m_options.get());
    helper.setProjectFile(std::make_unique<mpp::project_file>());
    EXPECT_FALSE(helper.exportProjectFile());
    EXPECT_EQ(helper.projectFile(), nullptr);
}

TEST_F(PrjconvExportTest, TasksKeepDurationsLagsAndIds)
{
    mpp::project_file& file = exportAs(EXPORT_MSXML);
    EXPECT_EQ(file.tasks.size(), 9u);
    mpp::project_task const& a10 = task(file, "A10");
    EXPECT_EQ(a10.name, "Design");
    EXPECT_EQ(a10.duration.seconds, 5 * 28800);
    EXPECT_EQ(a10.cost, 12345000);
    // The activity's ID travels in the last line of the notes, the same form the import tests read
    // it back from.
    EXPECT_EQ(a10.notes, "Check site\n\nQuorval ID: A10");
    EXPECT_EQ(a10.constraint_type, mpp::start_no_earlier_than);
    EXPECT_EQ(a10.constraint_date, fileTime(2024, 3, 5));
    EXPECT_EQ(a10.start, fileTime(2024, 3, 5, 8));
    // Five working days from Tuesday 5 March: the 5th to the 8th, then Monday the 11th, over the
    // weekend.
    EXPECT_EQ(a10.finish, fileTime(2024, 3, 11, 17));

    // Twelve hours stay twelve hours.
    EXPECT_EQ(task(file, "A30").duration.seconds, 12 * 3600);
    mpp::project_task const& a80 = task(file, "A80");
    EXPECT_EQ(a80.remaining_duration.seconds, 4 * 28800);
    EXPECT_EQ(a80.actual_start, fileTime(2024, 3, 4, 8));
    Activity const& build = m_sample.activity("A80");
    EXPECT_EQ(a80.actual_duration.seconds, build.getActualDuration().count * 28800);
    ASSERT_EQ(a80.predecessors.size(), 1u);
    mpp::task_dep const& ff = a80.predecessors.front();
    EXPECT_EQ(ff.type, mpp::finish_to_finish);
    EXPECT_EQ(ff.uid, m_helper->uniqueIds().at("A10"));
    EXPECT_EQ(ff.link_lag.signedSeconds(), 4 * 3600);
    EXPECT_EQ(ff.lag_format, mpp::unit_hours);
    mpp::task_dep const& sf = task(file, "A40").predecessors.front();
    EXPECT_EQ(sf.type, mpp::start_to_finish);
    EXPECT_EQ(sf.link_lag.signedSeconds(), -28800);
    EXPECT_EQ(sf.lag_format, mpp::unit_days);

    // Both milestones are milestones, on the day they open or close.
    EXPECT_TRUE(task(file, "A20").milestone);
    EXPECT_EQ(task(file, "A20").start, task(file, "A20").finish);
    EXPECT_TRUE(task(file, "A40").milestone);
    EXPECT_EQ(pt_hour(task(file, "A40").finish), 17);
    // MPX dates have no time of day: a finish milestone goes as a task of no length.
    mpp::project_task const& handover = task(exportAs(EXPORT_MPX), "A40");
    // This export replaced m_helper, so the XML record above is gone from here on.
    EXPECT_FALSE(handover.milestone);
    EXPECT_EQ(handover.duration.seconds, 0);
}

// An activity on the calendar of elapsed lengths ("24 Hours", without a rule) goes out in elapsed time, in
// hours of the clock, its XML finish that far after its start, and needs no calendar in MPX; one on another
// calendar without rules ("7 Day") keeps its working days.
TEST_F(PrjconvExportTest, ActivitiesOnTheCalendarOfElapsedLengthsGoOutElapsed)
{
    ActivityManager& am = m_sample.manager();
    auto const elapsed = std::make_shared<schedule::Calendar>("24 Hours");
    ASSERT_TRUE(am.addCalendar(elapsed));
    Activity const& a90 = m_sample.activity("A90");
    struct Case {
        char const* calendar;
        ExportFormat format;
        bool elapsed;
    } const cases[] = {
        {"24 Hours", EXPORT_MSXML, true},
        {"24 Hours", EXPORT_MPX, true},
        {"7 Day", EXPORT_MSXML, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.calendar) + (c.format == EXPORT_MPX ? " MPX" : " XML"));
        ASSERT_TRUE(am.assignCalendar(&a90, am.lookupCalendar(c.calendar)));
        // Start and finish come from the schedule, so it must be worked out again after the
        // calendar changes and before the export.
        ASSERT_TRUE(am.scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
        mpp::project_file& file = exportAs(c.format);
        mpp::project_task const& test = task(file, "A90");
        EXPECT_EQ(test.duration.elapsed, c.elapsed);
        // Three days are 259200 seconds around the clock but 86400 of 8-hour work.
        EXPECT_EQ(test.duration.seconds, c.elapsed ? 3 * 86400 : 3 * 28800);
        EXPECT_EQ(test.remaining_duration.elapsed, c.elapsed);
        if (c.elapsed && c.format == EXPORT_MSXML) {
            EXPECT_EQ(test.finish - test.start, 3 * 86400);
        }
        // "24 Hours" is not among the calendars exportAs() lists, yet it must not be reported as
        // left out.
        EXPECT_EQ(m_helper->calendarsLeftOut().count(c.calendar), 0u);
    }
}

TEST_F(PrjconvExportTest, NumberingFollowsTheIdOrder)
{
    exportAs(EXPORT_MPX);
    auto const& ids = m_helper->uniqueIds();
    // Nine activities, A10 to A90, take the numbers 1 to 9 in the order of their IDs.
    EXPECT_EQ(ids.at("A10"), 1);
    EXPECT_EQ(ids.at("A90"), 9);
    EXPECT_EQ(m_helper->ids().at("A40"), 4);
}

TEST_F(PrjconvExportTest, MpxPercentIsAFractionXmlAPercentage)
{
    double const fraction = m_sample.activity("A80").getAtCompletionPercentComplete().value();
    // With a fraction of zero both formats would give the same number and the test would prove
    // nothing.
    ASSERT_GT(fraction, 0.0);
    EXPECT_DOUBLE_EQ(task(exportAs(EXPORT_MPX), "A80").percent_complete, fraction);
    // XML takes whole percents: a fraction of 0.333 goes out as 33, in MPX as 0.333.
    EXPECT_DOUBLE_EQ(task(exportAs(EXPORT_MSXML), "A80").percent_complete, std::round(fraction * 100));
}

} // namespace
