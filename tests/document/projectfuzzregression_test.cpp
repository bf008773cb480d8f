// Replays whole project files that once took the reader minutes and gigabytes (or crashed it) under the
// project-file fuzz target. Each must now be read to an end; one that opens must save and open again.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "../support/logcapture.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "libschedule/src/clock.h"

namespace {

namespace pt = boost::posix_time;

// The calendar's masks reach to today, so the refusals below depend on the day they run.
pt::ptime const kToday(boost::gregorian::date(2026, 12, 13), pt::hours(9));

// Whole project files end in .qvx; the other inputs there are storepoints for the storepoint reader.
std::filesystem::path const kFolder = std::filesystem::path(QUORVAL_TEST_DATA_DIR) / "fuzz";

std::string contents(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool open(ProjectManager& project, std::string bytes)
{
    return project.serializer().deserializeBytes(bytes, [](std::string) {}, {});
}

} // namespace

TEST(ProjectFuzzRegression, SavedInputsReadToAnEndAndWhatOpensReopens)
{
    schedule::ScopedClock clock(kToday);
    ASSERT_TRUE(std::filesystem::is_directory(kFolder)) << kFolder;
    int replayed = 0;
    for (auto const& entry : std::filesystem::directory_iterator(kFolder)) {
        if (entry.path().extension() != ".qvx")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++replayed;
        std::string saved;
        {
            ProjectManager project;
            if (!open(project, contents(entry.path())))
                continue;
            ASSERT_TRUE(project.serializer().serializeToBytes(false, saved));
        }
        ProjectManager reopened;
        EXPECT_TRUE(open(reopened, saved));
    }
    EXPECT_GT(replayed, 0);
}

// An older file leaves late dates and the duration at completion to be counted on the calendar. Counts in
// days and shorter units are arithmetic on the working days however far apart their dates lie; only dates
// out of any schedule's reach are refused.
TEST(ProjectFuzzRegression, OlderFilesRefuseCountsTooFarToWalk)
{
    schedule::ScopedClock clock(kToday);
    {
        LogCapture log;
        ProjectManager project;
        EXPECT_FALSE(open(project, contents(kFolder / "legacy-finish-in-year-9164.qvx")));
        EXPECT_TRUE(log.contains(google::GLOG_ERROR,
                                 "Project file not loaded: Activity A1 has a date "
                                 "(91640108T000000) too far away to count on its calendar"));
    }
    // Seconds (an unreadable unit) from 2009 to today, also through a day-off rule without a date: counted,
    // not refused for their distance. The files fail on damage of their own.
    struct Case {
        char const* file;
        char const* log;
    } const seconds[] = {
        {"legacy-seconds-to-today.qvx",
         "Project file not loaded: Missing attribute \"remainingDuration\" in <activity>"},
        {"legacy-rule-without-date-seconds.qvx",
         "Project file not loaded: Missing attribute \"remainingDuration\" in <activity>"},
    };
    for (Case const& c : seconds) {
        SCOPED_TRACE(c.file);
        LogCapture log;
        ProjectManager project;
        EXPECT_FALSE(open(project, contents(kFolder / c.file)));
        EXPECT_TRUE(log.contains(google::GLOG_ERROR, c.log));
    }

    // Dates of 2009 in days, counted on calendars with days off, are well within reach.
    ProjectManager project;
    ASSERT_TRUE(open(project, contents(kFolder / "legacy-within-reach.qvx")));
    EXPECT_EQ(2u, project.storepoints().size());
}
