/*
 * Checks that crash record text survives a round trip, and that record files are only touched when
 * they qualify. The first two tests stay in memory: they build text with the writers, or by hand
 * where odd input is wanted, pass it to parse and compare the resulting fields. The third works on
 * real files in a temporary folder, calling read and then append on each kind of path. Its closing
 * checks depend on the marks those append calls left behind.
 */
#include "app/crashrecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

namespace {

namespace fs = boost::filesystem;

// Flattens the copies into one string, so a single comparison covers their number, order and
// pairing. A document without a copy shows as "(none)", and a record without copies gives an empty
// string.
std::string copiesText(crashrecord::Record const& record)
{
    std::string text;
    for (crashrecord::Copy const& copy : record.copies)
        text += copy.document + " -> " + (copy.copy.empty() ? std::string("(none)") : copy.copy) + "; ";
    return text;
}

// What the writers put in a record is what the readers find there: the one description of its lines.
TEST(CrashRecord, WhatIsWrittenIsReadBack)
{
    using namespace crashrecord;
    struct Case {
        char const* what;
        std::string text;
        bool running;
        bool ended;
        bool offered;
        char const* process;
        char const* copies;
        std::size_t projects;
    };
    // Rows differ in how a document ends up without a copy: a failed line follows it, or nothing
    // does. The row with line ends holds a real line feed and carriage return plus a literal
    // backslash followed by n, which must not come back as a line feed. In the older record the
    // backslash stands before p, so it is kept as it is.
    Case const cases[] = {
        {"a crash that kept its copy",
         line(kProject, "Plan-1.qvx") + line(kDocument, "/home/a/Plan.qvx") +
             line(kCopy, "/auto/Plan-1.crash1.qvx") + line(kCopies, "1 written, 0 failed") + word(kEnd),
         false, true, false, "", "/home/a/Plan.qvx -> /auto/Plan-1.crash1.qvx; ", 1},
        {"a copy that failed",
         line(kProject, "Plan-1.qvx") + line(kDocument, "/home/a/Plan.qvx") + line(kFailed, "Plan-1.qvx") +
             word(kEnd),
         false, true, false, "", "/home/a/Plan.qvx -> (none); ", 1},
        {"a writer that ended before its copy",
         line(kDocument, "unnamed1") + line(kCopies, "the writer took too long"), false, false, false, "",
         "unnamed1 -> (none); ", 0},
        {"a running program's record, offered",
         word(kRunning) + line(kProcess, "42 7 boot machine") + line(kDocument, "/p.qvx") +
             line(kCopy, "/a.qvx") + word(kOffered),
         true, false, true, "42 7 boot machine", "/p.qvx -> /a.qvx; ", 0},
        {"a value with line ends and backslashes reads back as written",
         line(kDocument, "two\nlines\r\\n") + line(kCopy, "c\\"), false, false, false, "",
         "two\nlines\r\\n -> c\\; ", 0},
        {"an older record's backslash before anything else", "document: C:\\plan\ncopy: c\n", false, false,
         false, "", "C:\\plan -> c; ", 0},
        {"lines that only look alike", "copy:x\nCOPY: y\n copy: z\nofferedx\n", false, false, false, "", "",
         0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Record const record = parse(c.text);
        EXPECT_EQ(record.running, c.running);
        EXPECT_EQ(record.ended, c.ended);
        EXPECT_EQ(record.offered, c.offered);
        EXPECT_EQ(record.process, c.process);
        EXPECT_EQ(copiesText(record), c.copies);
        EXPECT_EQ(record.projects.size(), c.projects);
    }
}

// The record of a running program names every open project, and the ones with unsaved changes with their
// newest copy or alone; the end of the emergency copies says how many projects they could not keep.
TEST(CrashRecord, TheRunningRecordAndTheCopiesCountAreReadBack)
{
    using namespace crashrecord;
    // The flag decides what becomes a document: A has a copy but is false, so it appears only
    // among the projects, while C is true without a copy and reads back as "(none)".
    Record const running = parse(runningRecord("1.2.3.4", "42 7 boot machine ns",
                                               {{"A-1.qvx", "/p/A.qvx", false, "/auto/A-1.autosave1.qvx"},
                                                {"B-2.qvx", "/p/B.qvx", true, "/auto/B-2.autosave3.qvx"},
                                                {"C-n3.qvx", "Fourth project", true, ""},
                                                {"D-4.qvx", "/p/D.qvx", false, ""}}));
    EXPECT_TRUE(running.running);
    EXPECT_FALSE(running.ended);
    EXPECT_EQ(running.process, "42 7 boot machine ns");
    EXPECT_EQ(running.projects, (std::vector<std::string>{"A-1.qvx", "B-2.qvx", "C-n3.qvx", "D-4.qvx"}));
    EXPECT_EQ(copiesText(running), "/p/B.qvx -> /auto/B-2.autosave3.qvx; Fourth project -> (none); ");

    struct Case {
        std::string text;
        // Zero missed and no usable count are different results, hence the optional.
        std::optional<std::size_t> missed;
    };
    // The last value exceeds what 64 bits can hold, and -1 must not wrap to a huge count; both
    // read as no count at all.
    Case const cases[] = {
        {copiesSummary("2 written, 1 failed", 1), 1},
        {copiesSummary("none, no project had unsaved changes", 0), 0},
        {line(kCopies, "the writer took too long"), std::nullopt},
        {line(kMissed, "one"), std::nullopt},
        {line(kMissed, "-1"), std::nullopt},
        {line(kMissed, "99999999999999999999"), std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text).copiesMissed, c.missed);
    }
}

// Only a regular file of a record's size is read or added to; a link, a second name of another file, a pipe
// or a huge file is none.
TEST(CrashRecord, OnlyARecordOfItsOwnIsReadOrMarked)
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char name[] = "/tmp/quorval-crashrecord-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    std::string const folder = name;
    // The unnamed stream closes at the end of the statement, so the text is in the file before
    // anything reads it.
    std::ofstream(folder + "/plain") << "copy: a\n";
    // Cut inside its last line, as a full disk leaves it.
    std::ofstream(folder + "/cut") << "copy: a\ncopies: 1 wri";
    std::ofstream(folder + "/target") << "copy: b\n";
    fs::create_symlink(folder + "/target", folder + "/link");
    fs::create_hard_link(folder + "/target", folder + "/second name");
    // Nothing holds the other end of the pipe, so a plain blocking open in read or append would
    // hang the test here.
    ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
    std::ofstream(folder + "/huge") << "copy: c\n";
    // One byte over the limit, the smallest size that has to be refused.
    fs::resize_file(folder + "/huge", crashrecord::kMaximumSize + 1);
    struct Case {
        char const* file;
        bool record;
    };
    Case const cases[] = {{"plain", true}, {"cut", true},   {"link", false},   {"second name", false},
                          {"pipe", false}, {"huge", false}, {"missing", false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        std::string text;
        EXPECT_EQ(crashrecord::read(folder + "/" + c.file, text), c.record);
        // Runs after read, and adds a line to "plain" and "cut" that the checks below expect.
        EXPECT_EQ(crashrecord::append(folder + "/" + c.file, crashrecord::word(crashrecord::kOffered)),
                  c.record);
    }
    std::string text;
    ASSERT_TRUE(crashrecord::read(folder + "/plain", text));
    EXPECT_EQ(text, "copy: a\noffered\n");
    ASSERT_TRUE(crashrecord::read(folder + "/cut", text));
    // The cut line is closed before the mark is added; otherwise the text would end in "1
    // wrioffered" and parse would not find the mark. "plain" already ended in a line feed, so it
    // gained no empty line.
    EXPECT_EQ(text, "copy: a\ncopies: 1 wri\noffered\n");
    EXPECT_TRUE(crashrecord::parse(text).offered);
    // What a link or a second name leads to is as it was.
    std::ifstream target(folder + "/target");
    // Both names lead to this content, so an append that had followed either would show up here as
    // an extra line.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), std::istreambuf_iterator<char>()),
              "copy: b\n");
    fs::remove_all(folder);
}

} // namespace
