// Damaged and odd XER files: each refusal and each change of what the file holds reaches the user in a
// message that names the file and says what is wrong, and a file that holds no schedule makes nothing.

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace {

// schedule() writes nine values a TASK row in exactly this order, so a field added, dropped or
// moved here needs the same change in its row.
std::vector<std::string> const kFields = {"task_id",           "proj_id",   "wbs_id",    "clndr_id",
                                          "task_code",         "task_name", "task_type", "target_drtn_hr_cnt",
                                          "remain_drtn_hr_cnt"};

// A calendar, a WBS node and the tasks given as (code, name).
XerText schedule(std::vector<std::pair<std::string, std::string>> const& tasks)
{
    XerText file;
    file.table("CALENDAR", {"clndr_id", "default_flag", "clndr_name", "day_hr_cnt", "clndr_type"})
        .row({"5", "Y", "Standard", "8", "CA_Base"});
    file.table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id", "seq_num"})
        .row({"10", "1", "Root", "Y", "", "1"});
    file.table("TASK", kFields);
    int id = 1;
    for (auto const& [code, name] : tasks) {
        file.row({std::to_string(id++), "1", "10", "5", code, name, "TT_Task", "16", "16"});
    }
    return file;
}

// The seed is fixed and the C++ standard defines the sequence of mt19937, so every run tests the
// same 2048 bytes. Each byte is the lowest eight bits of a drawn number and may have any value,
// NUL and line breaks included.
std::string randomBytes()
{
    std::mt19937 random(61);
    std::string bytes;
    for (int i = 0; i < 2048; ++i) {
        bytes += static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

struct BadFileCase {
    char const* name;
    char const* file;
    std::string text;
    // The activities made, by ID and description; none when the file is refused.
    std::vector<std::pair<std::string, std::string>> activities;
    // What the message says besides the file's name.
    std::vector<char const*> said;
};

void PrintTo(BadFileCase const& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<BadFileCase> cases()
{
    std::vector<BadFileCase> all;
    all.push_back({"random bytes", "random.xer", randomBytes(), {}, {"no table"}});
    // The letters "ird" occur only in the name Third, so the cut falls in A3's row. A1 and A2
    // stand in whole rows before it and are expected; A3 and the TASKPRED table behind it are not.
    all.push_back({"cut inside its TASK table",
                   "cut.xer",
                   schedule({{"A1", "First"}, {"A2", "Second"}, {"A3", "Third"}})
                       .raw("%T\tTASKPRED\n%F\ttask_id\tpred_task_id\tpred_type\n%R\t2\t1\tPR_FS\n")
                       .cut("ird"),
                   {{"A1", "First"}, {"A2", "Second"}},
                   {"cut short", "TASK"}});
    all.push_back({"a table line without its field line",
                   "nofields.xer",
                   XerText().raw("%T\tTASK\n%R\t1\t1\t10\t5\tA1\tFirst\n").text(),
                   {},
                   {"no table", "(%F)"}});
    all.push_back({"a field line before its table line",
                   "fieldsfirst.xer",
                   XerText().raw("%F\ttask_id\ttask_code\ttask_name\n%R\t1\tA1\tFirst\n%T\tTASK\n").text(),
                   {},
                   {"no table", "before any table line (%T)"}});
    // 0xE9 alone is no UTF-8, but in Windows-1252 it is U+00E9, which UTF-8 writes as C3 A9, so A2
    // is expected with that letter. A1 holds the same letter as correct UTF-8 and must not be
    // converted a second time.
    all.push_back({"one stray byte in a file of UTF-8",
                   "stray.xer",
                   schedule({{"A1", "\xC3\xA9t\xC3\xA9"}, {"A2", "Caf\xE9"}}).text(),
                   {{"A1", "\xC3\xA9t\xC3\xA9"}, {"A2", "Caf\xC3\xA9"}},
                   {"Windows-1252", "Caf\xC3\xA9"}});
    // The stray bytes outnumber the UTF-8 letters five to two, and still A1's letters must stay as
    // they are: a majority of stray bytes does not turn the whole file into Windows-1252.
    all.push_back(
        {"two UTF-8 letters and five stray bytes",
         "strays.xer",
         schedule({{"A1", "ok \xC3\xA9t\xC3\xA9"}, {"A2", "Caf\xE9 na\xEFve"}, {"A3", "\xE0 \xE8 \xF9"}})
             .text(),
         {{"A1", "ok \xC3\xA9t\xC3\xA9"},
          {"A2", "Caf\xC3\xA9 na\xC3\xAFve"},
          {"A3", "\xC3\xA0 \xC3\xA8 \xC3\xB9"}},
         {"Windows-1252", "Caf\xC3\xA9"}});
    // The lengths 3 and 10 are passed because a string made from the bare literal would end at its
    // NUL. Each NUL is expected as U+FFFD, the bytes EF BF BD. The expected ID is split before its
    // B, which the hex escape would otherwise take as another digit.
    all.push_back(
        {"a NUL inside a text",
         "nul.xer",
         schedule({{std::string("A\0B", 3), std::string("nul\0inside", 10)}, {"C", "plain"}}).text(),
         {{"A\xEF\xBF\xBD"
           "B",
           "nul\xEF\xBF\xBDinside"},
          {"C", "plain"}},
         {"NUL"}});
    return all;
}

class XerBadFilesTest : public ::testing::TestWithParam<BadFileCase>, public XerImportTestBase {};

} // namespace

// Thrown texts and message boxes are gathered into one string, since a refusal can reach the user
// either way; the checks at the end search that string.
TEST_P(XerBadFilesTest, TheUserLearnsWhatIsWrongAndNothingIsMadeOfNoSchedule)
{
    BadFileCase const& c = GetParam();
    XerProject project;
    // Stays false when importFile throws, so an exception and a returned false both count as a
    // refusal.
    bool imported = false;
    std::string shown;
    try {
        imported = importFile(project.pm, writeFile(c.file, c.text));
    } catch (std::exception const& e) {
        // The import front end shows what an import throws.
        shown += std::string(e.what()) + "\n";
    }
    for (wxString const& box : fake.ui->boxes) {
        // The question a file without the header line asks is no answer.
        if (!box.Contains("Would you like to continue importing?"))
            shown += box.utf8_string() + "\n";
    }
    EXPECT_EQ(imported, !c.activities.empty()) << shown;
    ActivityManager& am = project.am();
    EXPECT_EQ(am.getActivityCount(), c.activities.size()) << shown;
    for (auto const& [id, description] : c.activities) {
        wxString const wide = wxString::FromUTF8(id.data(), id.size());
        ASSERT_TRUE(am.hasActivity(wide)) << id;
        EXPECT_EQ((*am.getActivityPtr(wide))->getDescription().utf8_string(), description) << id;
    }
    EXPECT_NE(shown.find(c.file), std::string::npos) << "the file is not named: " << shown;
    for (char const* part : c.said) {
        EXPECT_NE(shown.find(part), std::string::npos) << part << " is not said: " << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, XerBadFilesTest, ::testing::ValuesIn(cases()),
                         [](::testing::TestParamInfo<BadFileCase> const& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them distinct, so "random bytes" becomes
                             // randombytes. isalnum is undefined for a negative char, hence the
                             // cast.
                             std::string name;
                             for (char const* p = info.param.name; *p; ++p) {
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             }
                             return name;
                         });

namespace {

class XerTaskCodesTest : public ::testing::Test, public XerImportTestBase {};

std::string scheduleText(std::vector<std::pair<std::string, std::string>> const& tasks)
{
    return schedule(tasks).text();
}

} // namespace

TEST_F(XerTaskCodesTest, TasksWithoutACodeAreNumberedAsTheStorepointNumbersNewActivities)
{
    struct Case {
        char const* name;
        std::vector<std::pair<std::string, std::string>> tasks;
    };
    std::vector<Case> cases = {
        {"codes and gaps",
         {{"A5", "a"}, {"", "b"}, {"", "c"}, {"B1", "d"}, {"", "e"}, {"10", "f"}, {"", "g"}}},
        {"no code at all", {}},
    };
    // back() is the case without any code, so that case must stay the last in the list. Its 1500
    // tasks carry the numbering far beyond the few gaps of the first case.
    for (int n = 0; n < 1500; ++n)
        cases.back().tasks.emplace_back("", "task " + std::to_string(n));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // What the storepoint proposes for each task without a code once every task with one is an activity,
        // after those numbered before it.
        XerProject reference;
        std::vector<std::string> expected(c.tasks.size());
        // The first pass skips the tasks without a code and the second those with one. The order
        // matters: code 10 stands in the sixth row, behind three rows without a code, and has to
        // be taken before any number is proposed.
        for (bool const coded : {true, false}) {
            for (std::size_t i = 0; i < c.tasks.size(); ++i) {
                if (c.tasks[i].first.empty() == coded)
                    continue;
                wxString const id = coded ? wxString::FromUTF8(c.tasks[i].first)
                                          : reference.sp().getNewActivityIdAfterId(wxString());
                ASSERT_NE(reference.am().createActivity(Activity(id)), nullptr) << id;
                // Kept by the task's place in the file, not by the order of creation, so that the
                // checks below can pair each ID with its description.
                expected[i] = id.utf8_string();
            }
        }

        XerProject project;
        ASSERT_TRUE(importFile(project.pm, writeFile("codes.xer", scheduleText(c.tasks))));
        // Rows that share an ID become one activity, so a number given out twice would show here
        // as a smaller count.
        ASSERT_EQ(project.am().getActivityCount(), c.tasks.size());
        for (std::size_t i = 0; i < c.tasks.size(); ++i) {
            wxString const id = wxString::FromUTF8(expected[i]);
            ASSERT_TRUE(project.am().hasActivity(id)) << expected[i];
            EXPECT_EQ((*project.am().getActivityPtr(id))->getDescription().utf8_string(), c.tasks[i].second);
        }
    }
}
