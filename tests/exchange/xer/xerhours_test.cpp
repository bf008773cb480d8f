// Durations counted in hours through an XER export and import: XER holds hours, the schedule whole working
// days. A length that is no whole number of days comes back rounded to days and the import names it; a
// length that is a whole number of days comes back as it went, and so does the finish it gives. The hours
// count working hours on both sides, so a finish moves by the rounding at most, never by days.

#include <map>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/import_mpxml.h"
#include "model/activity.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using gr::date;

namespace {

class AcceptEverything : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

// An MS Project file of 8-hour days (07:00-11:00, 12:00-16:00, Monday to Friday), status date Friday 4 March
// 2016 noon: task 1 of 84 hours (ten and a half days) not started, and task 2 of 80 hours started on
// Wednesday 2 March, 20 hours done and 60 hours left, finishing Tuesday 15 March.
std::string hoursProject()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Hours</Name><StartDate>2016-03-02T07:00:00</StartDate>"
           "<StatusDate>2016-03-04T11:00:00</StatusDate><MinutesPerDay>480</MinutesPerDay>"
           "<MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID>"
           "<Calendars><Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar>"
           "<BaseCalendarUID>-1</BaseCalendarUID>" +
           exchangetest::xmlWorkingWeek("07:00:00", "11:00:00", "12:00:00", "16:00:00") +
           "</Calendar></Calendars><Tasks>"
           "<Task><UID>1</UID><ID>1</ID><Name>Survey</Name><Start>2016-03-07T07:00:00</Start>"
           "<Finish>2016-03-21T11:00:00</Finish><Duration>PT84H0M0S</Duration>"
           "<RemainingDuration>PT84H0M0S</RemainingDuration><PercentComplete>0</PercentComplete></Task>"
           "<Task><UID>2</UID><ID>2</ID><Name>Build</Name><Start>2016-03-02T07:00:00</Start>"
           "<Finish>2016-03-15T16:00:00</Finish><Duration>PT80H0M0S</Duration>"
           "<ActualStart>2016-03-02T07:00:00</ActualStart><ActualDuration>PT20H0M0S</ActualDuration>"
           "<RemainingDuration>PT60H0M0S</RemainingDuration><PercentComplete>95</PercentComplete></Task>"
           "</Tasks></Project>";
}

std::string dayText(pt::ptime const& t)
{
    return t.is_special() ? "-" : gr::to_iso_extended_string(t.date());
}

struct Kept {
    schedule::BaseSpan original;
    schedule::BaseSpan remaining;
    std::string finish;
};

std::map<std::string, Kept> kept(ActivityManager const& am)
{
    std::map<std::string, Kept> out;
    for (char const* id : {"1", "2"}) {
        auto const found = am.getActivityPtr(id);
        if (found)
            out[id] = {(*found)->getOriginalDuration(), (*found)->getRemainingDuration(),
                       dayText((*found)->getCurrentLast())};
    }
    return out;
}

// Lengths compared as working time of the 8-hour day.
double hoursOf(schedule::BaseSpan const& span)
{
    switch (span.unit) {
    case schedule::Hours:
        return span.count;
    case schedule::Minutes:
        return span.count / 60.0;
    default:
        return span.count * 8.0;
    }
}

// A Microsoft Project file as Microsoft Project writes one: the Standard calendar works 08:00 to 12:00 and
// 13:00 to 17:00, Monday to Friday, days of 480 minutes. Task 1 of 84 hours (ten and a half days) is not
// started; task 2 of 80 hours started on Wednesday 2 March 2016 and finishes on Tuesday 15 March as planned;
// when `started`, 20 hours are done and 60 left (95 % complete, as the file says), else nothing is done.
std::string standardDayProject(std::string const& statusDate, bool started)
{
    std::string const progress =
        started ? "<ActualStart>2016-03-02T08:00:00</ActualStart><ActualDuration>PT20H0M0S</ActualDuration>"
                  "<RemainingDuration>PT60H0M0S</RemainingDuration><PercentComplete>95</PercentComplete>"
                : "<RemainingDuration>PT80H0M0S</RemainingDuration><PercentComplete>0</PercentComplete>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\"><Name>Hours</Name><ScheduleFromStart>1"
           "</ScheduleFromStart><StartDate>2016-03-02T08:00:00</StartDate><StatusDate>" +
           statusDate +
           "</StatusDate><CalendarUID>1</CalendarUID><DefaultStartTime>08:00:00</DefaultStartTime>"
           "<DefaultFinishTime>17:00:00</DefaultFinishTime><MinutesPerDay>480</MinutesPerDay>"
           "<MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><Calendars><Calendar><UID>1"
           "</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar>"
           "<BaseCalendarUID>-1</BaseCalendarUID>" +
           exchangetest::xmlWorkingWeek("08:00:00", "12:00:00", "13:00:00", "17:00:00") +
           "</Calendar></Calendars><Tasks>"
           "<Task><UID>1</UID><ID>1</ID><Name>Survey</Name><Start>2016-03-07T08:00:00</Start>"
           "<Finish>2016-03-21T12:00:00</Finish><Duration>PT84H0M0S</Duration>"
           "<RemainingDuration>PT84H0M0S</RemainingDuration><PercentComplete>0</PercentComplete></Task>"
           "<Task><UID>2</UID><ID>2</ID><Name>Build</Name><Start>2016-03-02T08:00:00</Start>"
           "<Finish>2016-03-15T17:00:00</Finish><Duration>PT80H0M0S</Duration>" +
           progress + "</Task></Tasks></Project>";
}

struct Dated {
    schedule::BaseSpan original;
    schedule::BaseSpan remaining;
    date start;
    date last;
};

std::map<std::string, Dated> dated(ActivityManager const& am)
{
    std::map<std::string, Dated> out;
    for (char const* id : {"1", "2"}) {
        if (auto const found = am.getActivityPtr(id))
            out[id] = {(*found)->getOriginalDuration(), (*found)->getRemainingDuration(),
                       (*found)->getCurrentStart().date(), (*found)->getCurrentLast().date()};
    }
    return out;
}

// The working day after the day, Monday to Friday.
date nextWorkday(date day)
{
    do
        day += gr::days(1);
    while (day.day_of_week() == gr::Saturday || day.day_of_week() == gr::Sunday);
    return day;
}

class XerHoursTest : public ::testing::Test, public XerImportTestBase {
protected:
    XerHoursTest() : m_previous(qvlimp::setPrjconvImportDialog(std::make_shared<AcceptEverything>())) {}
    ~XerHoursTest() override { qvlimp::setPrjconvImportDialog(m_previous); }

    static void schedule(ProjectManager& pm)
    {
        Storepoint& sp = *pm.getActiveLayout()->SP();
        ASSERT_TRUE(sp.activityManager()->scheduleActivities(sp.dataDate(),
                                                             pm.getActiveLayout()->schedulingOptions()));
    }

private:
    std::shared_ptr<qvlimp::PrjconvImportDialog> m_previous;
};

} // namespace

TEST_F(XerHoursTest, AWholeNumberOfDaysKeepsItsFinishAndARoundedLengthIsNamed)
{
    XerProject first;
    auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(writeFile("hours.xml", hoursProject()));
    ASSERT_TRUE(qvlimp::MsXmlImportEngine(&first.pm, options).run());
    schedule(first.pm);
    std::map<std::string, Kept> const before = kept(first.am());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_DOUBLE_EQ(hoursOf(before.at("1").original), 84.0);
    EXPECT_DOUBLE_EQ(hoursOf(before.at("2").original), 80.0);
    EXPECT_DOUBLE_EQ(hoursOf(before.at("2").remaining), 60.0);

    fake.ui->boxes.clear();
    XerProject second;
    ASSERT_TRUE(importFile(second.pm, writeFile("hours.xer", exportText(first.pm))));
    schedule(second.pm);
    std::map<std::string, Kept> const after = kept(second.am());
    ASSERT_EQ(after.size(), 2u);

    // XER's hours become whole days of the calendar: ten and a half days are eleven, seven and a half eight.
    EXPECT_EQ(after.at("1").original, schedule::BaseSpan(11, schedule::Days));
    EXPECT_EQ(after.at("2").original, schedule::BaseSpan(10, schedule::Days));
    EXPECT_EQ(after.at("2").remaining, schedule::BaseSpan(8, schedule::Days));
    // Half a day more of remaining work ends, at most, on the next working day: never a week later.
    EXPECT_EQ(before.at("2").finish, "2016-03-15");
    EXPECT_LE(after.at("2").finish, "2016-03-16");
    EXPECT_GE(after.at("2").finish, before.at("2").finish);

    // The import says which lengths it rounded, with the activities.
    std::string shown;
    for (wxString const& box : fake.ui->boxes)
        shown += box.utf8_string() + "\n";
    EXPECT_NE(shown.find("rounded"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1 (84 h"), std::string::npos) << shown;
    EXPECT_NE(shown.find("2 (60 h"), std::string::npos) << shown;
    // A length of whole days is not among them.
    EXPECT_EQ(shown.find("(80 h"), std::string::npos) << shown;
}

// The user's round trip: a Microsoft Project file on the standard 8-hour day, imported and scheduled,
// exported to XER, that imported and scheduled again. Before, the first schedule counted the hours as hours
// of the clock (60 hours from Friday 11 March ended on Tuesday 15 March, not on Tuesday 22 March), and the
// XER round trip, counting working days, seemed to move the finish a week.
TEST_F(XerHoursTest, AStandardDayKeepsItsFinishesThroughXer)
{
    struct Case {
        char const* name;
        char const* statusDate;
        bool started;
        // The last working day of tasks 1 and 2 in the first schedule.
        date last1;
        date last2;
        // Their lengths in XER's whole days: original and remaining.
        int days1;
        int days2;
        int remaining2;
    } const cases[] = {
        // 84 hours from Friday 4 March: 8 + 40 + 36, Friday 18 March at noon; 60 hours: Tuesday 15 March.
        {"status date Friday 4 March noon, task 2 in progress", "2016-03-04T12:00:00", true,
         date(2016, 3, 18), date(2016, 3, 15), 11, 10, 8},
        // A week on: 84 hours end on Friday 25 March, 60 hours on Tuesday 22 March.
        {"status date Friday 11 March, task 2 in progress", "2016-03-11T08:00:00", true, date(2016, 3, 25),
         date(2016, 3, 22), 11, 10, 8},
        // Ten whole days from Friday 4 March end on Thursday 17 March.
        {"status date Friday 4 March noon, nothing started", "2016-03-04T12:00:00", false, date(2016, 3, 18),
         date(2016, 3, 17), 11, 10, 10},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ui->boxes.clear();
        XerProject first;
        auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
        options->path =
            wxString::FromUTF8(writeFile("standard.xml", standardDayProject(c.statusDate, c.started)));
        ASSERT_TRUE(qvlimp::MsXmlImportEngine(&first.pm, options).run());
        schedule(first.pm);
        std::map<std::string, Dated> const before = dated(first.am());
        ASSERT_EQ(before.size(), 2u);
        EXPECT_DOUBLE_EQ(hoursOf(before.at("1").original), 84.0);
        EXPECT_DOUBLE_EQ(hoursOf(before.at("2").remaining), c.started ? 60.0 : 80.0);
        EXPECT_EQ(before.at("1").last, c.last1);
        EXPECT_EQ(before.at("2").last, c.last2);

        fake.ui->boxes.clear();
        XerProject second;
        ASSERT_TRUE(importFile(second.pm, writeFile("standard.xer", exportText(first.pm))));
        schedule(second.pm);
        std::map<std::string, Dated> const after = dated(second.am());
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after.at("1").original, schedule::BaseSpan(c.days1, schedule::Days));
        EXPECT_EQ(after.at("2").original, schedule::BaseSpan(c.days2, schedule::Days));
        EXPECT_EQ(after.at("2").remaining, schedule::BaseSpan(c.remaining2, schedule::Days));
        for (char const* id : {"1", "2"}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(after.at(id).start, before.at(id).start);
            // Half a day rounded up ends on the next working day at most.
            EXPECT_GE(after.at(id).last, before.at(id).last);
            EXPECT_LE(after.at(id).last, nextWorkday(before.at(id).last));
        }
        std::string shown;
        for (wxString const& box : fake.ui->boxes)
            shown += box.utf8_string() + "\n";
        EXPECT_NE(shown.find("1 (84 h as 11 d)"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("2 (60 h remaining as 8 d)") != std::string::npos, c.started) << shown;
    }
}
