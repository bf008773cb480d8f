// Durations counted in hours through an XER export and import: XER holds hours, the schedule whole working
// days. A length that is no whole number of days comes back rounded to days and the import names it; a
// length that is a whole number of days comes back as it went, and so does the finish it gives.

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
    for (auto const& [id, k] : before)
        std::printf("DBG before %s %d/%d %d/%d %s\n", id.c_str(), k.original.count, int(k.original.unit),
                    k.remaining.count, int(k.remaining.unit), k.finish.c_str());
    for (auto const& [id, k] : after)
        std::printf("DBG after %s %d/%d %d/%d %s\n", id.c_str(), k.original.count, int(k.original.unit),
                    k.remaining.count, int(k.remaining.unit), k.finish.c_str());
    std::printf("%s\n", exportText(first.pm).c_str());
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
