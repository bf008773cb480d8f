// The small XER files written to pin down single rules of Primavera's scheduling, each with the dates and
// floats Primavera computes for it (worked out by hand in the case's README): imported here and scheduled as
// Schedule Now does, every activity is compared at the day level the model keeps. Our whole days decide how
// the hours compare: an hour count is a count of working days of the activity's calendar, a date is its day
// (a start at 08:00 and a finish at 16:00 both fall on their day), and a finish milestone is one instant at
// the end of its day, so that its start is read on the day of its finish.

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include "layout/layout.h"
#include "model/activity.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace gr = boost::gregorian;

namespace {

std::string casesFolder()
{
    char const* const named = std::getenv("QUORVAL_XER_CASES");
    return named ? named : QUORVAL_XER_CASES;
}

// One activity's dates as "MM-DD" of the case's year, and its total float in working days.
struct Expected {
    char const* id;
    char const* earlyStart;
    char const* earlyFinish;
    char const* lateStart;
    char const* lateFinish;
    int totalFloat;
};

struct Case {
    char const* folder;
    int year;
    std::vector<Expected> activities;
};

void PrintTo(Case const& c, std::ostream* out)
{
    *out << c.folder;
}

gr::date dayOf(int year, char const* monthDay)
{
    return gr::date(static_cast<unsigned short>(year), static_cast<unsigned short>(std::atoi(monthDay)),
                    static_cast<unsigned short>(std::atoi(monthDay + 3)));
}

class XerCasesTest : public ::testing::TestWithParam<Case>, public XerImportTestBase {};

} // namespace

TEST_P(XerCasesTest, EveryActivityGetsPrimaverasDatesAndFloat)
{
    Case const& c = GetParam();
    std::filesystem::path const folder = std::filesystem::path(casesFolder()) / c.folder;
    std::filesystem::path const file = folder / (std::string(c.folder) + ".xer");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        GTEST_SKIP() << "no XER case file " << file.string();
    }
    XerProject project;
    ASSERT_TRUE(importFile(project.pm, file.string()));
    ActivityManager& am = project.am();
    ASSERT_EQ(am.getActivityCount(), c.activities.size());

    // As imported, each activity keeps the early dates of its own row.
    for (Expected const& e : c.activities) {
        SCOPED_TRACE(e.id);
        ASSERT_TRUE(am.hasActivity(e.id));
        Activity const* a = *am.getActivityPtr(e.id);
        if (!Activity::isFinishType(a->getType())) {
            EXPECT_EQ(a->getEarlyStart().date(), dayOf(c.year, e.earlyStart)) << "imported";
        }
        EXPECT_EQ(a->getEarlyLast().date(), dayOf(c.year, e.earlyFinish)) << "imported";
    }

    // Schedule Now: from the storepoint's data date with the layout's options.
    Storepoint& sp = project.sp();
    ASSERT_TRUE(am.scheduleActivities(sp.dataDate(), project.pm.getActiveLayout()->schedulingOptions()));
    for (Expected const& e : c.activities) {
        SCOPED_TRACE(e.id);
        Activity const* a = *am.getActivityPtr(e.id);
        bool const finishType = Activity::isFinishType(a->getType());
        EXPECT_EQ((finishType ? a->getEarlyLast() : a->getEarlyStart()).date(), dayOf(c.year, e.earlyStart))
            << "early start";
        EXPECT_EQ(a->getEarlyLast().date(), dayOf(c.year, e.earlyFinish)) << "early finish";
        EXPECT_EQ((finishType ? a->getLateLast() : a->getLateStart()).date(), dayOf(c.year, e.lateStart))
            << "late start";
        EXPECT_EQ(a->getLateLast().date(), dayOf(c.year, e.lateFinish)) << "late finish";
        EXPECT_EQ(a->getTotalFloat().count, e.totalFloat) << "total float";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SharedCases, XerCasesTest,
    ::testing::Values(
        // The data date, Thursday 25 December, is a holiday and so is the 26th: the first activity starts
        // when its calendar next works, Monday the 29th.
        Case{"06-data-date-non-working",
             2025,
             {{"H600", "12-29", "12-30", "12-29", "12-30", 0},
              {"H610", "12-31", "12-31", "12-31", "12-31", 0},
              {"H620", "12-31", "12-31", "12-31", "12-31", 0}}},
        // Two projects: SOUTH starts from its own data date a week after NORTH's and its late dates come from
        // its own finish; NA4's 32 hours of float are four of its calendar's eight-hour days.
        Case{"08-two-projects",
             2025,
             {{"NA1", "04-07", "04-11", "04-07", "04-11", 0},
              {"NA2", "04-14", "04-18", "04-14", "04-18", 0},
              {"NA4", "04-14", "04-14", "04-18", "04-18", 4},
              {"NA3", "04-18", "04-18", "04-18", "04-18", 0},
              {"SB1", "04-14", "04-15", "04-14", "04-15", 0},
              {"SB2", "04-16", "04-16", "04-16", "04-16", 0},
              {"SB3", "04-16", "04-16", "04-16", "04-16", 0}}},
        // Finish On or Before Thursday 08:00, the first working time of the day: only work finished by the
        // end of Wednesday meets it. The model keeps a constraint as a day, so the import dates it Wednesday.
        Case{"12-constraint-at-day-start",
             2026,
             {{"V100", "04-06", "04-07", "04-06", "04-07", 0},
              {"V110", "04-08", "04-08", "04-08", "04-08", 0},
              {"V120", "04-08", "04-13", "04-08", "04-13", 0},
              {"V130", "04-13", "04-13", "04-13", "04-13", 0}}}),
    [](::testing::TestParamInfo<Case> const& info) {
        std::string name = info.param.folder;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return "Case" + name;
    });
