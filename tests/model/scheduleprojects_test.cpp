// Remaining work held back by the data date starts when its calendar next works; a schedule of several
// projects schedules each one from its own data date and dates it late from its own finish. The whole-day
// run and the general passes give the same.
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "libschedule/src/calendar.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/scheduleprojects.h"
#include "model/schedulescratch.h"
#include "tests/model/schedulenetwork.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using schedule::BaseSpan;
using schedule::Days;

// Monday 4 March 2024.
pt::ptime const kMonday(gr::date(2024, 3, 4));

class ScheduleProjectsTest : public ::testing::TestWithParam<bool> {
protected:
    ScheduleProjectsTest()
    {
        manager->setProjectStart(kMonday);
        auto const calendar = schedulenetwork::fiveDay("5 Day");
        manager->addCalendar(calendar);
        manager->setDefaultCalendar(calendar);
        allowWholeDayRuns(GetParam());
    }
    ~ScheduleProjectsTest() override { allowWholeDayRuns(true); }

    Activity const* add(char const* id, int days)
    {
        Activity activity(id, Days);
        activity.setOriginalDuration(BaseSpan(days, Days));
        activity.setRemainingDuration(BaseSpan(days, Days));
        return manager->createActivity(activity);
    }
    void link(Activity const* from, Activity const* to)
    {
        ASSERT_EQ(manager->createRelationship(Relationship(from, to, Relationship::FinishToStart), false), 4);
    }
    Activity const& get(char const* id) const { return **manager->getActivityPtr(id); }
    // The activities carrying the value of the code form a project of its own data date.
    void project(wxString const& code, wxString const& value, pt::ptime const& dataDate,
                 std::vector<char const*> const& ids)
    {
        if (!manager->hasActivityCode(code))
            manager->addNewCode(code);
        manager->addNewValue(code, value);
        ScheduleProjects projects = manager->scheduleProjects();
        projects.push_back(ScheduleProject{value, code, value, dataDate});
        manager->setScheduleProjects(projects);
        for (char const* id : ids)
            manager->assignCode(id, code, value);
    }
    SchedulingOptions current() const
    {
        SchedulingOptions options;
        options.method = SchedulingMethod::StatusOnCurrent;
        return options;
    }

    std::shared_ptr<ActivityManager> manager = std::make_shared<ActivityManager>(Days);
};

} // namespace

// A data date on a Saturday: the work it holds back starts on Monday, not on the weekend; its finish, which
// counted working days already, stays.
TEST_P(ScheduleProjectsTest, WorkHeldByTheDataDateStartsWhenItsCalendarNextWorks)
{
    Activity const* a = add("A", 2);
    Activity const* b = add("B", 1);
    link(a, b);
    pt::ptime const saturday = kMonday + gr::days(5);
    ASSERT_TRUE(manager->scheduleActivities(saturday, current()));
    EXPECT_EQ(get("A").getEarlyStart(), pt::ptime(gr::date(2024, 3, 11)));
    EXPECT_EQ(get("A").getEarlyFinish(), pt::ptime(gr::date(2024, 3, 13)));
    EXPECT_EQ(get("A").getLateStart(), pt::ptime(gr::date(2024, 3, 11)));
    EXPECT_EQ(get("B").getEarlyStart(), pt::ptime(gr::date(2024, 3, 13)));
    EXPECT_EQ(get("A").getTotalFloat(), BaseSpan(0, Days));
}

// EAST from Monday 4 March, WEST from Monday 6 May: each starts on its own data date, and each one's end is
// critical at its own finish, though WEST finishes weeks after EAST. An activity of neither project is
// scheduled from the schedule's data date and dated late from the whole schedule's finish.
TEST_P(ScheduleProjectsTest, EachProjectStartsFromItsOwnDataDateAndEndsAtItsOwnFinish)
{
    Activity const* e1 = add("E1", 5);
    Activity const* e2 = add("E2", 3);
    Activity const* e3 = add("E3", 1);
    link(e1, e2);
    link(e1, e3);
    Activity const* w1 = add("W1", 2);
    Activity const* w2 = add("W2", 10);
    link(w1, w2);
    add("LOOSE", 1);
    pt::ptime const may(gr::date(2024, 5, 6));
    project("Project", "EAST", kMonday, {"E1", "E2", "E3"});
    project("Project", "WEST", may, {"W1", "W2"});
    ASSERT_TRUE(manager->holdsSeveralProjects());
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));

    EXPECT_EQ(get("E1").getEarlyStart(), kMonday);
    EXPECT_EQ(get("E2").getEarlyFinish(), pt::ptime(gr::date(2024, 3, 14)));
    EXPECT_EQ(get("E2").getTotalFloat(), BaseSpan(0, Days));
    EXPECT_EQ(get("E2").getLateLast().date(), gr::date(2024, 3, 13));
    // E3 waits for EAST's finish, not WEST's.
    EXPECT_EQ(get("E3").getTotalFloat(), BaseSpan(2, Days));
    EXPECT_EQ(get("W1").getEarlyStart(), may);
    EXPECT_EQ(get("W2").getEarlyFinish(), pt::ptime(gr::date(2024, 5, 22)));
    EXPECT_EQ(get("W1").getTotalFloat(), BaseSpan(0, Days));
    EXPECT_EQ(get("W2").getTotalFloat(), BaseSpan(0, Days));
    EXPECT_EQ(get("LOOSE").getEarlyStart(), kMonday);
    EXPECT_EQ(get("LOOSE").getLateLast().date(), gr::date(2024, 5, 21));

    // A later data date for the whole schedule (an update) holds both back; a copy schedules alike.
    pt::ptime const april(gr::date(2024, 4, 1));
    ASSERT_TRUE(manager->scheduleActivities(april, current()));
    EXPECT_EQ(get("E1").getEarlyStart(), april);
    EXPECT_EQ(get("W1").getEarlyStart(), may);
    auto const copy = std::make_shared<ActivityManager>(Days);
    *copy = *manager;
    ASSERT_TRUE(copy->scheduleActivities(kMonday, current()));
    EXPECT_EQ((*copy->getActivityPtr("W1"))->getEarlyStart(), may);
    EXPECT_EQ((*copy->getActivityPtr("E3"))->getTotalFloat(), BaseSpan(2, Days));

    // Without the data dates the schedule is one project again.
    manager->deleteActivityCode("Project");
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));
    EXPECT_EQ(get("W1").getEarlyStart(), kMonday);
    EXPECT_GT(get("E3").getTotalFloat().count, 2);
}

// The last activity of an early project must finish with the last of a later one (finish to finish): its late
// dates follow that link, and those of the activity before it follow them, whatever the early project's own
// finish; no total float falls below the free float beside it.
TEST_P(ScheduleProjectsTest, LateDatesFollowALinkIntoALaterProject)
{
    Activity const* a = add("A", 2);
    Activity const* b = add("B", 1);
    link(a, b);
    Activity const* c = add("C", 10);
    Activity const* d = add("D", 1);
    link(c, d);
    ASSERT_EQ(manager->createRelationship(Relationship(b, d, Relationship::FinishToFinish), false), 4);
    project("Project", "EARLY", kMonday, {"A", "B"});
    project("Project", "LATER", kMonday, {"C", "D"});
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));

    // D finishes on Monday 18 March; B, done on Wednesday 6 March, may finish with it.
    EXPECT_EQ(get("B").getFreeFloat(), BaseSpan(8, Days));
    EXPECT_EQ(get("B").getTotalFloat(), BaseSpan(8, Days));
    EXPECT_EQ(get("B").getLateLast().date(), gr::date(2024, 3, 18));
    EXPECT_EQ(get("A").getTotalFloat(), BaseSpan(8, Days));
    EXPECT_EQ(get("A").getLateLast().date(), gr::date(2024, 3, 15));
    for (char const* id : {"A", "B", "C", "D"})
        EXPECT_GE(get(id).getTotalFloat().count, get(id).getFreeFloat().count) << id;
}

// A code-value field that a user names as older files named the projects' data dates makes no project of its
// own; such a file read again turns it into the schedule's projects once.
TEST_P(ScheduleProjectsTest, ProjectsAreTheSchedulesOwnNotAFieldOfThatName)
{
    Activity const* a = add("A", 2);
    Activity const* b = add("B", 1);
    link(a, b);
    pt::ptime const may(gr::date(2024, 5, 6));
    manager->addNewCode("Phase");
    manager->addNewValue("Phase", "LATE");
    manager->assignCode("B", "Phase", "LATE");
    UserDefinedField const field(kLegacyProjectDataDateField, UserDefinedType::Date);
    manager->addCodeValuesUserDefinedField(field);
    ActivityCode copy = manager->getActCode("Phase");
    copy.setUserDefinedValueData("LATE", field.id(), UserDefinedValue(may));
    manager->setActCode(copy);
    ASSERT_FALSE(manager->holdsSeveralProjects());
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));
    EXPECT_EQ(get("B").getEarlyStart(), pt::ptime(gr::date(2024, 3, 6)));

    ASSERT_TRUE(adoptLegacyScheduleProjects(*manager));
    ASSERT_EQ(manager->scheduleProjects(), (ScheduleProjects{ScheduleProject{"LATE", "Phase", "LATE", may}}));
    EXPECT_EQ(manager->getCodeValuesUserDefinedFieldsLibrary().findByName(kLegacyProjectDataDateField),
              nullptr);
    EXPECT_FALSE(adoptLegacyScheduleProjects(*manager));
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));
    EXPECT_EQ(get("B").getEarlyStart(), may);

    // Renaming the code or its value keeps the project's activities.
    manager->renameActivityCodes({{"Phase", "Stage"}});
    manager->renameActivityCodeValues("Stage", {{"LATE", "LAST"}});
    ASSERT_EQ(manager->scheduleProjects().front().code, "Stage");
    ASSERT_EQ(manager->scheduleProjects().front().value, "LAST");
    ASSERT_TRUE(manager->scheduleActivities(kMonday, current()));
    EXPECT_EQ(get("B").getEarlyStart(), may);
}

INSTANTIATE_TEST_SUITE_P(Runs, ScheduleProjectsTest, ::testing::Values(true, false),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? "WholeDayRunsAllowed" : "GeneralPasses";
                         });
