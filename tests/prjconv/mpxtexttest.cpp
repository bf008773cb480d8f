// Texts in MPX records: one record per line for readers that read a line at a time, line breaks written as
// the notes write them and read back, control characters and characters the code page lacks replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/mpx_fields.h"
#include "prjconv/prjconv/mpx_import.h"
#include "tests/prjconv/mpxtext.h"

namespace {

using mpxtext::lines;
using mpxtext::read;
using mpxtext::write;

mpp::project_file withTaskNames(const std::vector<std::string>& names)
{
    mpp::project_file p;
    p.program_name = "Quorval";
    p.version_major = 4;
    p.code_page = "1252";
    p.currency_symbol = "$";
    p.currency_symbol_position = 1;
    p.currency_digits = 2;
    p.thousands_separator = ",";
    p.decimal_separator = ".";
    p.duration_format = 2;
    p.work_format = 1;
    p.minutes_per_day.seconds = 8 * 3600;
    p.minutes_per_week.seconds = 40 * 3600;
    p.default_start_time.seconds = 8 * 3600;
    p.date_separator = "/";
    p.time_separator = ":";
    p.am_text = "AM";
    p.pm_text = "PM";
    p.calendar_name = "Standard";
    p.title = "Site\r\nNorth";
    p.comments = "first\nsecond";
    for (int n : {1, 90, 98})
        p.task_fields.set(n);
    int id = 0;
    for (const std::string& name : names) {
        auto t = std::make_shared<mpp::project_task>();
        t->id = ++id;
        t->uid = id;
        t->name = name;
        t->notes = name;
        p.tasks.emplace(t->uid, t);
    }
    return p;
}

} // namespace

TEST(MpxTexts, EveryRecordIsOneLineAndLineBreaksReadBack)
{
    const std::vector<std::string> names = {"two\nlines", "windows\r\nbreak", "plain", "tab\tinside",
                                            "quote \"and\", comma\nbelow"};
    const std::string text = write(withTaskNames(names));
    for (const std::string& line : lines(text)) {
        SCOPED_TRACE(line);
        // A record number (or the file's own first word) opens every line.
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(line.rfind("MPX,", 0) == 0 || (line[0] >= '0' && line[0] <= '9'));
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<std::ptrdiff_t>(lines(text).size()));
    mpp::project_file back;
    read(text, back);
    EXPECT_EQ(back.title, "Site\nNorth");
    EXPECT_EQ(back.comments, "first\nsecond");
    ASSERT_EQ(back.tasks.size(), names.size());
    EXPECT_EQ(back.tasks.at(1)->name, "two\nlines");
    EXPECT_EQ(back.tasks.at(2)->name, "windows\nbreak");
    EXPECT_EQ(back.tasks.at(4)->name, "tab\tinside");
    EXPECT_EQ(back.tasks.at(5)->name, "quote \"and\", comma\nbelow");
    EXPECT_EQ(back.tasks.at(5)->notes, "quote \"and\", comma\nbelow");
    // Written again, the file is the same.
    EXPECT_EQ(write(back), text);
}

TEST(MpxTexts, ControlCharactersAndCharactersOutsideTheCodePageAreReplaced)
{
    struct Case {
        const char* name;
        const char* written;
    } const cases[] = {
        {"bell\x07here", "bell here"},
        {"nul\x01"
         "and\x1f"
         "unit",
         "nul and unit"},
        {"del\x7fhere", "del here"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xe9 \x80"},
        {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "????"},
        {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "????"},
        {"crane \xf0\x9f\x8f\x97", "crane ?"},
        {"\xe5\xb7\xa5\xe7\xa8\x8b", "??"},
    };
    std::vector<std::string> names;
    for (const Case& c : cases)
        names.push_back(c.name);
    std::ostringstream file;
    std::vector<mpp::mpx_text_change> changes;
    mpp::exportProjectMpx(file, withTaskNames(names), changes);
    const std::vector<std::string> out = lines(file.str());
    // Each task is told once, with what was replaced in its name and notes; the accent and the euro sign are
    // in the code page, and the project's line breaks read back.
    std::vector<std::pair<int32_t, unsigned>> told;
    for (const mpp::mpx_text_change& change : changes) {
        EXPECT_EQ(change.subject, mpp::mpx_text_change::task);
        told.emplace_back(change.uid, change.changes);
    }
    const std::vector<std::pair<int32_t, unsigned>> expected = {
        {1, mpp::mpx::text_control},     {2, mpp::mpx::text_control},     {3, mpp::mpx::text_control},
        {5, mpp::mpx::text_unencodable}, {6, mpp::mpx::text_unencodable}, {7, mpp::mpx::text_unencodable},
        {8, mpp::mpx::text_unencodable}};
    EXPECT_EQ(told, expected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = std::string(",") + c.written + ",";
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const std::string& line) {
            return line.rfind("70,", 0) == 0 && line.find(record) != std::string::npos;
        }));
    }
}

TEST(MpxTexts, TextsReadHoldNoControlCharacterButTabsAndLineFeeds)
{
    // Line breaks of other programs (inside quotes) and of the writer read as line feeds; other control
    // characters, the code page's unassigned bytes among them, as spaces: written again, nothing changes.
    const std::string file = "MPX,Prog,4.0,ANSI\n"
                             "20,\"Night\x0bshift\"\n"
                             "60,Name\n"
                             "70,\"a\x01"
                             "b\rc\r\nd\x81"
                             "e\x7f"
                             "f\tg\"\n";
    mpp::project_file p;
    read(file, p);
    ASSERT_EQ(p.tasks.size(), 1u);
    EXPECT_EQ(p.tasks.begin()->second->name, "a b\nc\nd e\nf\tg");
    ASSERT_EQ(p.calendars.count("Night shift"), 1u);
    std::ostringstream out;
    std::vector<mpp::mpx_text_change> changes;
    mpp::exportProjectMpx(out, p, changes);
    EXPECT_TRUE(changes.empty());
}

TEST(MpxTexts, TimesReadBackWhateverTheDayHalvesAreCalled)
{
    // Markers with spaces in front, blank ones and one marker for both halves: the afternoon stays the
    // afternoon.
    const std::pair<const char*, const char*> markers[] = {{"AM", "PM"}, {" AM", " PM"}, {"AM", " "},
                                                           {"", "PM"},   {"X", "X"},     {"vorm.", "nachm."}};
    for (const auto& [am, pm] : markers) {
        SCOPED_TRACE(std::string(am) + "|" + pm);
        mpp::project_file p = withTaskNames({});
        p.am_text = am;
        p.pm_text = pm;
        auto calendar = std::make_shared<mpp::project_calendar>();
        calendar->name = "Late";
        calendar->week_days[1].day_type = 1;
        calendar->week_days[1].working_time_count = 1;
        calendar->week_days[1].working_times[0].from_time.seconds = 13 * 3600;
        calendar->week_days[1].working_times[0].to_time.seconds = 17 * 3600 + 30 * 60;
        p.calendars.emplace(calendar->name, calendar);
        mpp::project_file back;
        ASSERT_NO_THROW(read(write(p), back));
        ASSERT_EQ(back.calendars.count("Late"), 1u);
        const mpp::calendar_day& monday = back.calendars.at("Late")->week_days[1];
        EXPECT_EQ(monday.working_times[0].from_time.seconds, 13 * 3600);
        EXPECT_EQ(monday.working_times[0].to_time.seconds, 17 * 3600 + 30 * 60);
    }
}

// The bytes of Western texts read as Windows-1252 read as they were written; those of another code page make
// text that the reader notes as unlikely: Korean (EUC-KR), Chinese (GBK), Russian (Windows-1251), UTF-8, and
// bytes Windows-1252 leaves unassigned.
TEST(MpxTexts, TextsOfAnotherCodePageAreTold)
{
    struct Case {
        const char* text;
        bool unlikely;
    } const cases[] = {
        {"Plain ASCII, 100% done", false},
        {"Caf\xE9 cr\xE9\xE9 na\xEFve \xDC"
         "bergabe Stra\xDF"
         "e",
         false},
        {"l\x92\xE9t\xE9 \x93"
         "caf\xE9\x94 \xAB\xA0\xE9t\xE9\xA0\xBB \xBB\xC4rger\xAB 20\xB0"
         "C \x80 5 \xA9 Nestl\xE9\x85",
         false},
        {"\xC1\xA6\xC7\xB0 \xB1\xE2\xC8\xB9", true}, // EUC-KR
        {"\xCF\xEE\xC4\xBF", true},                  // GBK
        {"\xCF\xF0\xEE\xE5\xEA\xF2", true},          // Windows-1251
        {"Caf\xC3\xA9", true},                       // UTF-8
        {"A\x81"
         "B",
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mpp::mpx::unlikelyCp1252Text(c.text), c.unlikely) << c.text;

    // The reader notes the first such text of each record, as read, with the record's line and task.
    std::string text = write(withTaskNames({"Caf\xC3\xA9", "Draw"}));
    std::size_t const at = text.find("Draw");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 4, "\xC1\xA6\xC7\xB0");
    mpp::project_file back;
    read(text, back);
    ASSERT_EQ(back.unlikely_texts.size(), 1u);
    EXPECT_EQ(back.unlikely_texts[0].type, 70);
    EXPECT_EQ(back.unlikely_texts[0].id, 2);
    EXPECT_EQ(back.unlikely_texts[0].text, "\xC3\x81\xC2\xA6\xC3\x87\xC2\xB0");
    EXPECT_EQ(lines(text).at(static_cast<std::size_t>(back.unlikely_texts[0].line) - 1).substr(0, 3), "70,");
}
