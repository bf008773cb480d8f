#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_import.h"
#include "tests/prjconv/mpxtext.h"

namespace {

using mpxtext::read;
using mpxtext::write;

// ---- files saved by other programs
// -------------------------------------------------------------------------

TEST(MpxSamples, EveryFileArrivesWhole)
{
    const std::filesystem::path folder(QUORVAL_MPX_SAMPLES);
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no sample folder at " << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".mpx" && entry.path().extension() != ".MPX")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        const std::string text = whole.str();
        // Count the records by their number at the start of a line, with the file's own separator.
        ASSERT_GT(text.size(), 4u);
        const char separator = text[3];
        size_t calendars = 0, resources = 0, tasks = 0, links = 0, dated = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const std::string number = line.substr(0, line.find(separator));
            calendars += number == "20";
            resources += number == "50";
            tasks += number == "70";
        }
        // A German Microsoft Project writes its words in German (Ja, NV, 50t, EA); they read the same.
        mpp::project_file p;
        ASSERT_NO_THROW(read(text, p));
        EXPECT_EQ(calendars, p.calendars.size());
        EXPECT_EQ(resources, p.resources.size());
        EXPECT_EQ(tasks, p.tasks.size());
        for (const auto& t : p.tasks) {
            for (const mpp::task_dep& link : t.second->predecessors) {
                ++links;
                ASSERT_TRUE(p.tasks.count(link.uid)) << t.second->name;
            }
            dated += t.second->start != 0;
            if (p.task_fields.test(1) && t.second->id != 0) {
                EXPECT_FALSE(t.second->name.empty()) << t.second->id;
            }
        }
        for (const auto& r : p.resources) {
            if (p.resource_fields.test(1)) {
                EXPECT_FALSE(r.second->name.empty()) << r.second->id;
            }
        }
        if (p.task_fields.test(50)) {
            EXPECT_GT(dated, 0u);
        }
        // Every link also arrives on the other side.
        size_t mirrored = 0;
        for (const auto& t : p.tasks)
            mirrored += t.second->successors.size();
        EXPECT_EQ(links, mirrored);
        // And what was read is written and read again unchanged.
        const std::string once = write(p);
        mpp::project_file again;
        ASSERT_NO_THROW(read(once, again));
        EXPECT_EQ(once, write(again));
    }
    EXPECT_GT(files, 0);
}

} // namespace
