// The SDEF export: identifiers, dates, every record, and what the format cannot hold.
#include <algorithm>
#include <sstream>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/export_sdef.h"
#include "exchange/exporter.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "libschedule/src/nonwork.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using exchangetest::at;
using exchangetest::lines;
using qvlexp::SdefExportEngine;
using schedule::BaseSpan;

// Keeps the file's order. The match is by prefix, so a caller can add an ID, as in "PRED A40", but
// that would also take in a longer ID such as A400. A line shorter than the prefix compares as
// unequal.
std::vector<std::string> recordsOf(std::vector<std::string> const& all, std::string const& record)
{
    std::vector<std::string> out;
    for (std::string const& line : all) {
        if (line.compare(0, record.size(), record) == 0)
            out.push_back(line);
    }
    return out;
}

class SdefTest : public ::testing::Test {
protected:
    // Shared with every engine that write() makes, so a test changes a setting here and writes
    // again to see its effect.
    std::shared_ptr<qvlexp::SdefExportOptions> m_options = std::make_shared<qvlexp::SdefExportOptions>();

    // Each call replaces m_engine, so the IDs, calendar codes and problems a test reads afterwards
    // belong to the latest write. A test that expects a refusal needs an engine of its own, since
    // this one expects success.
    std::string write(ProjectManager& project)
    {
        m_engine = std::make_unique<SdefExportEngine>(&project, m_options);
        std::ostringstream out;
        EXPECT_TRUE(m_engine->writeRecords(out));
        return out.str();
    }

    // A project of activities with the IDs, one day each, on the 5 Day calendar.
    std::unique_ptr<ProjectManager> withIds(std::vector<char const*> const& ids)
    {
        auto project = exchangetest::emptyProject();
        ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
        // Set before the activities are created, so that they are made with this calendar as the
        // default.
        am.setDefaultCalendar(am.lookupCalendar("5 Day"));
        for (char const* id : ids)
            am.createActivity(Activity(id));
        return project;
    }

    // Needs a write() first: until then m_engine is null.
    std::string idOf(ProjectManager& project, char const* id)
    {
        return m_engine->sdefId(*project.getActiveLayout()->SP()->activityManager()->getActivityPtr(id));
    }

    ScopedFakeExchangeUi m_fake;
    std::unique_ptr<SdefExportEngine> m_engine;
};

TEST(SdefDate, EnglishMonthsAndNoDate)
{
    // The time of day is dropped, not rounded: 23:59 on 5 March stays the 5th.
    EXPECT_EQ(SdefExportEngine::sdef_date(at(2015, 3, 5, 23, 59)), "05MAR15");
    EXPECT_EQ(SdefExportEngine::sdef_date(at(1999, 12, 31)), "31DEC99");
    // Both special values of a ptime give an empty text, so no caller gets a month name from a
    // date that has none.
    EXPECT_EQ(SdefExportEngine::sdef_date(pt::ptime(pt::not_a_date_time)), "");
    EXPECT_EQ(SdefExportEngine::sdef_date(pt::ptime(pt::pos_infin)), "");
}

TEST_F(SdefTest, NumericIdsResolveCollisionsInIdOrder)
{
    // The IDs give their digits. A10 keeps 10; B10 finds 10 in use and passes over 11, which D11
    // keeps although it sorts later, and gets 12; C10 then gets 13. X and Y have no digits and
    // start from 0, so Y moves on to 1.
    m_options->alphanumeric_activity_ids = false;
    auto project = withIds({"D11", "C10", "A10", "B10", "X", "Y", "A100", "Z4294967295"});
    write(*project);
    EXPECT_EQ(idOf(*project, "A10"), "10");
    EXPECT_EQ(idOf(*project, "B10"), "12");
    EXPECT_EQ(idOf(*project, "C10"), "13");
    EXPECT_EQ(idOf(*project, "D11"), "11");
    EXPECT_EQ(idOf(*project, "X"), "0");
    EXPECT_EQ(idOf(*project, "Y"), "1");
    EXPECT_EQ(idOf(*project, "A100"), "100");
    // The largest unsigned 32-bit number has to come through unchanged.
    EXPECT_EQ(idOf(*project, "Z4294967295"), "4294967295");
}

TEST_F(SdefTest, LongAlphanumericIdsAreCutAndReported)
{
    auto project = withIds({"ABCDEFGHIJKL", "ABCDEFGHIJKM", "A1"});
    write(*project);
    EXPECT_EQ(idOf(*project, "A1"), "A1");
    // Ten characters are the limit. The first ID is simply cut; the second would be cut to the
    // same text, so it keeps eight characters and ends in "~1", ten in all.
    EXPECT_EQ(idOf(*project, "ABCDEFGHIJKL"), "ABCDEFGHIJ");
    EXPECT_EQ(idOf(*project, "ABCDEFGHIJKM"), "ABCDEFGH~1");
    // One problem for each ID that was cut; A1 fits and adds none.
    EXPECT_EQ(m_engine->problems().size(), 2u);
}

TEST_F(SdefTest, CalendarCodes)
{
    auto project = withIds({"A1"});
    ActivityManager& am = *project->getActiveLayout()->SP()->activityManager();
    // The empty project brings three calendars, so these nine make the twelve whose codes are
    // checked below.
    for (int i = 4; i <= 12; ++i)
        am.addCalendar(std::make_shared<schedule::Calendar>("Calendar " + std::to_string(i)));
    // Reads m_engine when it is called, so it shows the codes of the latest write. The at() throws
    // if a calendar got no code.
    auto codes = [&] {
        std::string all;
        for (auto const& calendar : am.getCalendars())
            all += m_engine->calendarCodes().at(calendar) + " ";
        return all;
    };
    write(*project);
    EXPECT_EQ(codes(), "1 2 3 4 5 6 7 8 9 A B C ");
    m_options->alphanumeric_calendar_codes = false;
    std::vector<std::string> const records = recordsOf(lines(write(*project)), "CLDR");
    EXPECT_EQ(codes(), "1 2 3 4 5 6 7 8 9 10 11 12 ");
    // Index 10 is the eleventh calendar. Its code takes two characters and pushes the rest of the
    // record one place to the right. A calendar with no nonwork shows seven working days.
    EXPECT_EQ(records[10].substr(0, 16), "CLDR 11 YYYYYYY ");
    // More calendars than one character can name are refused.
    m_options->alphanumeric_calendar_codes = true;
    // Nine digits from 1 and 26 letters name 35 calendars, so 36 is one too many.
    for (int i = 13; i <= 36; ++i)
        am.addCalendar(std::make_shared<schedule::Calendar>("Calendar " + std::to_string(i)));
    SdefExportEngine engine(project.get(), m_options);
    std::ostringstream out;
    EXPECT_FALSE(engine.writeRecords(out));
    // The count is checked before the first record goes out, so a refusal leaves no half-written
    // text.
    EXPECT_EQ(out.str(), "");
    ASSERT_FALSE(engine.problems().empty());
    EXPECT_TRUE(engine.problems().front().StartsWith("The schedule has 36 calendars"));
    // The export options dialog can learn it beforehand.
    EXPECT_EQ(SdefExportEngine::generateWarnings(project.get(), true, true, true, true).front(),
              engine.problems().front());
    // With decimal codes the export goes ahead; the codes of two characters are what it reports.
    std::vector<wxString> const numeric =
        SdefExportEngine::generateWarnings(project.get(), false, true, true, true);
    ASSERT_FALSE(numeric.empty());
    EXPECT_TRUE(numeric.front().Contains("longer than 1 character"));
}

TEST_F(SdefTest, HolidaysDatedAndYearless)
{
    auto project = withIds({"A1"});
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    // A copy of the activity: its dates are changed here and take effect only when setActivity
    // hands them back.
    Activity values = **am.getActivityPtr("A1");
    // The activity's dates bound the holidays that are written. 1 March lies before the start and
    // is left out, and the finish on 1 January 2016 leaves room for one 25 December in an
    // otherwise endless yearly rule.
    values.setCurrentStart(at(2015, 3, 2));
    values.setCurrentFinish(at(2016, 1, 1));
    am.setActivity(values, "-1");
    auto const calendar = am.lookupCalendar("5 Day");
    // The last date is not itself a day off: the records below end with 20 March. Weekend days
    // inside the range are listed like the others.
    calendar->addNonWork(
        std::make_shared<schedule::Daily>(gr::date(2015, 3, 1), gr::date(2015, 3, 21), 1, 0));
    calendar->addNonWork(
        std::make_shared<schedule::Yearly>(gr::date(2015, 12, 25), schedule::pos_infin_date, 1, 0, false, 0));
    // Names 5 March, which the first range already covers; the day still appears once.
    calendar->addNonWork(std::make_shared<schedule::Daily>(gr::date(2015, 3, 5), gr::date(2015, 3, 5), 1, 1));
    // Working hours within the day make no day a holiday.
    for (auto const& part : schedule::partsOutside({{pt::hours(7), pt::hours(17)}}))
        calendar->addNonWork(part);
    std::vector<std::string> holidays = recordsOf(lines(write(*project)), "HOLI");
    // A record holds fifteen dates. The 19 days from 2 to 20 March and Christmas make 20, so five
    // go to a second record.
    ASSERT_EQ(holidays.size(), 2u);
    // Byte order of the texts: the year-less 25DEC stands among the dated ones by its day.
    EXPECT_EQ(holidays[0], "HOLI 1 02MAR15 03MAR15 04MAR15 05MAR15 06MAR15 07MAR15 08MAR15 09MAR15 10MAR15 "
                           "11MAR15 12MAR15 13MAR15 14MAR15 15MAR15 16MAR15");
    // A date without its year is padded with two spaces to the seven characters of a full one, so
    // the columns stay in line.
    EXPECT_EQ(holidays[1], "HOLI 1 17MAR15 18MAR15 19MAR15 20MAR15 25DEC  ");
    m_options->yearless_holidays = false;
    holidays = recordsOf(lines(write(*project)), "HOLI");
    ASSERT_EQ(holidays.size(), 2u);
    // The year comes from the schedule's span, and 25DEC15 keeps its place in the order.
    EXPECT_EQ(holidays[1], "HOLI 1 17MAR15 18MAR15 19MAR15 20MAR15 25DEC15");
}

TEST_F(SdefTest, TheSampleProjectRecordByRecord)
{
    exchangetest::SampleProject sample;
    m_options->project_identifier = "QV1";
    m_options->project_name = "Sample project";
    m_options->contractor_name = "Quorval Builders";
    m_options->contract_number = "C-42";
    // Maps a code of the project to an SDEF field; its value shows up in the activity records from
    // column 70.
    m_options->code_mapping[qvlexp::SDEF_RESPONSIBILITY_CODE] = "Phase";
    std::vector<std::string> const all = lines(write(sample.project()));
    EXPECT_EQ(all.front(), "VOLM  1");
    EXPECT_EQ(all.back(), "END");
    std::string const project = recordsOf(all, "PROJ").at(0);
    // Records have fixed columns, so the whole length is checked as well as the pieces: one field
    // a character too wide would move all that follow.
    EXPECT_EQ(project.size(), 128u);
    EXPECT_EQ(project.substr(0, 18), "PROJ 04MAR24 QV1  ");
    EXPECT_EQ(project.substr(104, 16), "P C-42   04MAR24");
    // The seven flags run from Sunday to Saturday, so a five-day week has N at both ends.
    EXPECT_EQ(recordsOf(all, "CLDR").at(0).substr(0, 21), "CLDR 1 NYYYYYN 5 Day ");

    std::vector<std::string> const activities = recordsOf(all, "ACTV");
    ASSERT_EQ(activities.size(), 9u);
    EXPECT_EQ(activities[0].size(), 129u);
    // The ID has ten characters and the description thirty, each followed by a space, which puts
    // the three-character duration at column 47.
    EXPECT_EQ(activities[0].substr(0, 70),
              "ACTV A10        Design                           5 05MAR24 ES 1     0 ");
    // The field takes four characters of the mapped code, then a space.
    EXPECT_EQ(activities[0].substr(70, 5), "Desi ");
    EXPECT_EQ(activities[1].substr(47, 3), "  0") << "a milestone has no duration";
    EXPECT_EQ(activities[6].substr(64, 1), "Y") << "the hammock";
    // Twelve hours are no whole number of days: written as two, and reported.
    EXPECT_EQ(activities[2].substr(47, 3), "  2");

    std::vector<std::string> const links = recordsOf(all, "PRED");
    ASSERT_EQ(links.size(), 8u);
    // The lag is in days, set to the right in four characters with its sign, as the -1 of the next
    // check shows.
    EXPECT_EQ(links[0], "PRED A30        A10        S    2");
    EXPECT_EQ(recordsOf(all, "PRED A40").at(0), "PRED A40        A30        C   -1");

    EXPECT_EQ(recordsOf(all, "UNIT A10").at(0),
              "UNIT A10              40.0000       50.0000        0.0000 Hrs");
    // Zero quantities are written out; the record is not left away.
    EXPECT_EQ(recordsOf(all, "UNIT A20").at(0),
              "UNIT A20               0.0000        0.0000        0.0000 Hrs");
    std::string const progress = recordsOf(all, "PROG A80").at(0);
    // A80 has started but not finished: its actual start is filled in, and the missing dates are
    // seven spaces, which hold the columns.
    EXPECT_EQ(progress.substr(16, 7), "04MAR24");
    EXPECT_EQ(progress.substr(24, 7), "       ");
    EXPECT_EQ(progress.substr(75, 7), "       ") << "no early start once started";

    // The order of the problems is left open: each flag is set if a matching text turns up at any
    // place in the list.
    bool reportedHours = false, reportedStartToFinish = false;
    for (wxString const& problem : m_engine->problems()) {
        reportedHours |= problem.Contains("A30") && problem.Contains("whole number of days");
        reportedStartToFinish |= problem.Contains("start-to-finish");
    }
    EXPECT_TRUE(reportedHours);
    EXPECT_TRUE(reportedStartToFinish);

    // Negative lags are reported where the settings do not allow them.
    auto countNegative = [](std::vector<wxString> const& problems) {
        return std::count_if(problems.begin(), problems.end(),
                             [](wxString const& problem) { return problem.Contains("is negative"); });
    };
    EXPECT_EQ(countNegative(SdefExportEngine::generateWarnings(&sample.project(), true, true, false, true)),
              1);
    EXPECT_EQ(countNegative(SdefExportEngine::generateWarnings(&sample.project(), true, true, true, true)),
              0);
}

TEST_F(SdefTest, ThroughTheFrontEndWithWhatDidNotFit)
{
    exchangetest::SampleProject sample;
    exchangetest::TempFolder folder;
    m_fake.ui->path = wxString::FromUTF8(folder.path("plan"));
    auto* options = new qvlexp::SdefExportOptions;
    // Twelve characters over the limit of 48. The export still returns true: what does not fit is
    // reported and does not stop the writing.
    options->project_name = std::string(60, 'x');
    qvlexp::Exporter exporter(&sample.project());
    ASSERT_TRUE(exporter(options));
    std::string const text = exchangetest::readFile(folder.path("plan.txt"));
    EXPECT_EQ(text.substr(text.size() - 4), "END\n");
    // All the problems share one message box, whatever their number.
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("SDEF Export: The file was written, but"));
    EXPECT_TRUE(m_fake.ui->boxes[0].Contains("The project name is longer than 48 characters"));

    m_fake.ui->boxes.clear();
    // No such folder exists, so the file cannot be opened and the message is an error, not a list
    // of what did not fit.
    m_fake.ui->path = wxString::FromUTF8(folder.path("missing/plan.txt"));
    qvlexp::Exporter failing(&sample.project());
    EXPECT_FALSE(failing(new qvlexp::SdefExportOptions));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("Export Error: "));
}

} // namespace
