// CSV export, the CSV import with its field parsers, and the text rules both follow.
#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/csvtext.h"
#include "exchange/export_csv.h"
#include "exchange/exporter.h"
#include "exchange/import_csv.h"
#include "exchange/importer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

namespace pt = boost::posix_time;
using exchangetest::at;
using exchangetest::lines;
using qvlimp::CsvImportEngine;
using schedule::BaseSpan;

// Takes the dialog's first state, with the given changes.
class ChoosingCsvDialog : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices& choices) override
    {
        ++calls;
        // An empty std::function throws when called, so a test that sets no change keeps the
        // column choices exactly as the import proposed them.
        if (change)
            change(choices);
        return accept;
    }
    std::function<void(qvlimp::CsvImportChoices&)> change;
    // Set to false, it plays the user who cancels the dialog; the import then returns 0, as it
    // does for a file it refuses.
    bool accept = true;
    int calls = 0;
};

class CsvTest : public ::testing::Test {
protected:
    // Members are initialized in the order of their declaration, so m_dialog already holds its
    // object when it is installed here. Declaring m_previous above m_dialog would pass a pointer
    // that is not yet constructed.
    CsvTest() : m_previous(qvlimp::setCsvImportDialog(m_dialog)) {}
    // The body runs before the members are destroyed, so the earlier dialog is back in place while
    // m_dialog still exists.
    ~CsvTest() override { qvlimp::setCsvImportDialog(m_previous); }

    // Runs the export engine straight into a string, without a file or the UI. The relationships
    // are switched on by an option, and with them the line gains its last column.
    std::string exportSample(bool predecessors)
    {
        auto options = std::make_shared<qvlexp::CsvExportOptions>();
        if (predecessors)
            options->options[IMEX_TASK_RELATIONSHIPS] = true;
        qvlexp::CsvExportEngine engine(&m_sample.project(), options);
        std::ostringstream out;
        engine.writeLines(out, m_sample.manager());
        return out.str();
    }

    std::string write(std::string const& name, std::string const& text) { return m_folder.write(name, text); }

    // Imports the file through the import front end into a new project, as the document does.
    std::unique_ptr<ProjectManager> importFile(std::string const& path, std::uint16_t expected = 1)
    {
        // The expected value is the front end's result: 1 for an import, 0x0101 when scheduling
        // was also asked for, 0 when it failed or was cancelled.
        return exchangetest::importThroughFrontEnd(*m_fake.ui, path, IMPORT_CSV, expected);
    }

    static ActivityManager& managerOf(ProjectManager& project)
    {
        return *project.getActiveLayout()->SP()->activityManager();
    }

    exchangetest::SampleProject m_sample;
    ScopedFakeExchangeUi m_fake;
    exchangetest::TempFolder m_folder;
    std::shared_ptr<ChoosingCsvDialog> m_dialog = std::make_shared<ChoosingCsvDialog>();
    std::shared_ptr<qvlimp::CsvImportDialog> m_previous;
};

// ---- Text rules

TEST(CsvText, FieldsAreQuotedAndGuardedAsNeeded)
{
    // Text that begins with =, +, - or @ gets an apostrophe in front, so that a spreadsheet does
    // not run it as a formula. '=x gets a second one, since the import takes one away and would
    // otherwise return =x; 'quoted has no formula sign after its apostrophe and stays as it is.
    // Spaces at either end force quotes, because the import trims fields without them.
    struct Case {
        char const* text;
        char const* field;
    } const cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-cmd|' /C calc'!A0", "'-cmd|' /C calc'!A0"},
        {"@import,x", "\"'@import,x\""},
        {"'=x", "''=x"},
        {"'quoted", "'quoted"},
        {"  padded  ", "\"  padded  \""},
        {" lead", "\" lead\""},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(qvlexch::csvTextField(c.text), c.field) << c.text;
        // What the import takes back is the text itself.
        auto const fields = qvlexch::csvParseFields(c.field, ',');
        // A single field must come back even where the text holds a comma or a line break. Fields
        // are numbered from 1, hence at(1) below.
        ASSERT_EQ(fields.size(), 1u) << c.text;
        EXPECT_EQ(qvlexch::unguardFormula(fields.at(1)), c.text);
    }
}

TEST(CsvText, LinesSplitAsTheImportReadsThem)
{
    using Fields = std::vector<std::string>;
    // Blanks, tabs and the carriage return around a bare field are trimmed, while those inside
    // quotes stay. Text right after a closing quote begins a field of its own, so a,"b"x,c gives
    // four fields. A quote that is never closed is an ordinary character, and the commas after it
    // still separate. A comma at the end adds one empty field.
    struct Case {
        char const* line;
        Fields fields;
    } const cases[] = {
        {"a,\"b,c\",d", {"a", "b,c", "d"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a\"\"b,c", {"a\"b", "c"}},
        {",x", {"", "x"}},
        {"a;b", {"a;b"}},
        {"a,", {"a", ""}},
        {" padded , \tx\r", {"padded", "x"}},
        {"\"  padded  \",x", {"  padded  ", "x"}},
        {"a,\"b\"x,c", {"a", "b", "x", "c"}},
        {"a,\"open,b", {"a", "\"open", "b"}},
    };
    for (Case const& c : cases) {
        auto const fields = CsvImportEngine::CsvParseLine(c.line, ',');
        Fields got;
        // The columns count from 1, so the loop includes size() itself.
        for (std::size_t i = 1; i <= fields.size(); ++i)
            got.push_back(fields.at(static_cast<int>(i)));
        EXPECT_EQ(got, c.fields) << c.line;
    }
    // An empty line gives no fields at all, which tells it apart from a line with one empty field.
    EXPECT_TRUE(CsvImportEngine::CsvParseLine("", ',').empty());
    EXPECT_EQ(CsvImportEngine::CsvParseLine("a\tb", '\t').size(), 2u);
}

TEST(CsvText, QuotedLineBreaksKeepARecordTogether)
{
    // The first record spans two physical lines through its quoted break. The second opens a quote
    // that is never closed and holds both kinds of line end, which must come back unchanged.
    std::istringstream in("1,\"two\nlines\",x\n2,\"still\r\nopen\n3,y");
    qvlexch::CsvRecordReader reader(in, ',');
    std::string record;
    int line = 0;
    ASSERT_TRUE(reader.next(record, line));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(CsvImportEngine::CsvParseLine(record, ',').at(2), "two\nlines");
    ASSERT_TRUE(reader.next(record, line));
    EXPECT_EQ(line, 3);
    // An unclosed quote takes the rest: the record stays one, read as plain text.
    EXPECT_EQ(record, "2,\"still\r\nopen\n3,y");
    EXPECT_FALSE(reader.next(record, line));
}

// ---- Field parsers

TEST(CsvParsers, DurationsAndLags)
{
    auto options = std::make_shared<qvlimp::CsvImportOptions>();
    auto project = exchangetest::emptyProject();
    CsvImportEngine engine(project.get(), options);
    using schedule::Days;
    using schedule::Hours;
    using schedule::Minutes;
    using schedule::Seconds;
    // Without other settings a working day has 8 hours, a week 5 days, a month 20 and a year 260.
    // Fractions of days round to the nearest day with halves away from zero, so 2.5 gives 3 and
    // -2.5 gives -3. Shorter units become days only when they come out whole: 16h is 2 days, but
    // 12h would be 1.5 and stays hours. A fraction of an hour goes down to minutes, so 1.5h is 90
    // minutes.
    struct Case {
        char const* text;
        BaseSpan span;
    } const cases[] = {
        {"5", {5, Days}},
        {"5d", {5, Days}},
        {"+5d", {5, Days}},
        {"-3 d", {-3, Days}},
        {"2.5days", {3, Days}},
        {"16h", {2, Days}},
        {"960 minutes", {2, Days}},
        {"2 weeks", {10, Days}},
        {"1 month", {20, Days}},
        {"1y", {260, Days}},
        {"-2.5d", {-3, Days}},
        {"5D", {5, Days}},
        {"5 dys", {5, Days}},
        {"0.4d", {0, Days}},
        {"0.5d", {1, Days}},
        {"-0.5d", {-1, Days}},
        {"3ed", {3, Days}},
        {"-16h", {-2, Days}},
        {"28800s", {1, Days}},
        // Hours that make no whole working day keep their hours instead of becoming a rounded day.
        {"4h", {4, Hours}},
        {"12h", {12, Hours}},
        {"-4 h", {-4, Hours}},
        {"1.5h", {90, Minutes}},
        {"90 minutes", {90, Minutes}},
        {"0.5eh", {30, Minutes}},
        {"45 s", {45, Seconds}},
        {"0h", {0, Days}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(engine.parseDuration(c.text), c.span) << c.text;
    // A number needs a digit before its point, "5 m" fits minutes as well as months, and elapsed
    // time is known by the letter e before the unit, not by the word. The last three are numbers
    // too large to take, which must be refused and not wrap into some other length.
    for (char const* bad :
         {".5d", "5 d.", "5 elapsed days", "5 m", "5 e", "5q", "1e400", "1e12h", "3000000001h"})
        EXPECT_THROW(engine.parseDuration(bad), std::runtime_error) << bad;
    // Lags keep hours, minutes and seconds; days and longer units are days.
    EXPECT_EQ(engine.parseLag("+4h"), BaseSpan(4, schedule::Hours));
    EXPECT_EQ(engine.parseLag("-30min"), BaseSpan(-30, schedule::Minutes));
    EXPECT_EQ(engine.parseLag("1.5h"), BaseSpan(90, schedule::Minutes));
    EXPECT_EQ(engine.parseLag("-2d"), BaseSpan(-2, schedule::Days));
    EXPECT_EQ(engine.parseLag("1w"), BaseSpan(5, schedule::Days));

    // Elapsed time counts the clock: days of 24 hours, weeks of seven days, months of 30, years of 365;
    // whole days are days, anything else keeps its hours or minutes. Working time stays working time.
    struct Elapsed {
        char const* text;
        BaseSpan span;
        bool elapsed;
    } const elapsedCases[] = {
        {"3ed", {3, Days}, true},     {"36eh", {36, Hours}, true},     {"48eh", {2, Days}, true},
        {"1.5ed", {36, Hours}, true}, {"2ew", {14, Days}, true},       {"1emo", {30, Days}, true},
        {"1ey", {365, Days}, true},   {"90emin", {90, Minutes}, true}, {"-2 ed", {-2, Days}, true},
        {"3d", {3, Days}, false},     {"2w", {10, Days}, false},
    };
    for (Elapsed const& c : elapsedCases) {
        // Length carries the span together with a flag, because the span alone cannot tell 3ed
        // from 3d: both are three days. parseDuration returns just the span, which is why 3ed also
        // appears in the first table.
        CsvImportEngine::Length const length = engine.readDuration(c.text);
        EXPECT_EQ(length.span, c.span) << c.text;
        EXPECT_EQ(length.elapsed, c.elapsed) << c.text;
        CsvImportEngine::Length const lag = engine.readLag(c.text);
        EXPECT_EQ(lag.elapsed, c.elapsed) << c.text;
        // For elapsed text both readers must give the same span. 36eh is a day and a half of 24
        // hours and so stays 36 hours, while 48eh becomes 2 days whatever the length of the
        // working day.
        if (c.elapsed) {
            EXPECT_EQ(lag.span, c.span) << c.text;
        }
    }

    // The working day the user gives counts the hours of a calendar of whole days.
    options->workdayHours = 10;
    EXPECT_EQ(engine.parseDuration("20h"), BaseSpan(2, Days));
    EXPECT_EQ(engine.parseDuration("16h"), BaseSpan(16, Hours));
    // A default calendar with hours of its own counts them instead.
    ActivityManager& manager = *project->getActiveLayout()->SP()->activityManager();
    auto const shift = std::make_shared<schedule::Calendar>("Day shift");
    // From 8:00 to 15:30 is 7.5 hours, so 15h makes 2 days while 20h makes 2.67 and keeps its
    // hours. The 10 hours still set in the options would have turned 20h into 2 days, which shows
    // that the calendar comes first.
    exchangetest::setWorkingHours(*shift, boost::posix_time::hours(8),
                                  boost::posix_time::time_duration(15, 30, 0));
    manager.addCalendar(shift);
    manager.setDefaultCalendar(shift);
    EXPECT_EQ(engine.parseDuration("15h"), BaseSpan(2, Days));
    EXPECT_EQ(engine.parseDuration("20h"), BaseSpan(20, Hours));
    EXPECT_EQ(engine.parseDuration("2d"), BaseSpan(2, Days));

    // A working day of no hours holds no hours to count.
    auto plain = exchangetest::emptyProject();
    CsvImportEngine noHours(plain.get(), options);
    options->workdayHours = 0;
    // Hours are divided by the length of the working day, so zero is refused with an exception.
    // Text given in days needs no such division and is still read.
    EXPECT_THROW(noHours.parseDuration("8h"), std::runtime_error);
    EXPECT_EQ(noHours.parseDuration("2d"), BaseSpan(2, schedule::Days));
}

TEST(CsvParsers, MilestonesDateTypesConstraintsAndMoney)
{
    // Case does not matter. A plain yes or the bare word milestone means a finish milestone, and a
    // start milestone must be named as such. The match is loose: "Not a milestone" still counts as
    // one, and a task is written No or none.
    struct Milestone {
        char const* text;
        Activity::Type type;
    } const milestones[] = {
        {"Start Milestone", Activity::StartMilestone},
        {"start", Activity::StartMilestone},
        {"Finish Milestone", Activity::FinishMilestone},
        {"Milestone", Activity::FinishMilestone},
        {"Yes", Activity::FinishMilestone},
        {"TRUE", Activity::FinishMilestone},
        {"No", Activity::Task},
        {"none", Activity::Task},
        {"Not a milestone", Activity::FinishMilestone},
    };
    for (Milestone const& m : milestones)
        EXPECT_EQ(CsvImportEngine::parseMilestone(m.text), m.type) << m.text;
    // Words outside the known set throw and do not fall back to a task. In an import the exception
    // becomes the question whether to go on after that line.
    for (char const* bad : {"Task", "Y", "N"})
        EXPECT_THROW(CsvImportEngine::parseMilestone(bad), std::runtime_error) << bad;

    // True stands for an actual date. Unlike the milestone parser this one does not throw: a word
    // it does not know reads as a date that is not actual.
    EXPECT_TRUE(CsvImportEngine::parseDateType("Actual"));
    EXPECT_TRUE(CsvImportEngine::parseDateType("estimated"));
    EXPECT_FALSE(CsvImportEngine::parseDateType("Early"));
    EXPECT_FALSE(CsvImportEngine::parseDateType("whatever"));

    // The outer parentheses around the expected value are needed: without them the macro would
    // split its arguments at the comma inside the braces.
    EXPECT_EQ(CsvImportEngine::parseConstraint("Must Start On", "2024-03-05"),
              (Constraint{MustStartOn, at(2024, 3, 5)}));
    // The form without spaces is the one the export writes, so it has to be read back. A
    // one-letter code is accepted as well, but an unknown abbreviation throws.
    EXPECT_EQ(CsvImportEngine::parseConstraint("StartNoEarlier", "2024-03-05").type, StartNoEarlier);
    EXPECT_EQ(CsvImportEngine::parseConstraint("l", "2024-03-05").type, FinishNoEarlier);
    EXPECT_THROW(CsvImportEngine::parseConstraint("SNET", "2024-03-05"), std::runtime_error);

    // Commas are dropped wherever they stand, as separators of thousands. A decimal comma is
    // therefore not understood: "12,50" is 1250 and not twelve and a half. The minus sign may
    // follow the dollar sign.
    EXPECT_DOUBLE_EQ(CsvImportEngine::parseCurrency("$1,500.00"), 1500.0);
    EXPECT_DOUBLE_EQ(CsvImportEngine::parseCurrency("$-12.50"), -12.5);
    EXPECT_DOUBLE_EQ(CsvImportEngine::parseCurrency("12,50"), 1250.0);
    EXPECT_THROW(CsvImportEngine::parseCurrency("twelve"), std::runtime_error);
}

TEST(CsvParsers, DatesInTheIsoFormAndTheOldOnes)
{
    // NA means today, so the clock is fixed. It stands at nine in the morning to show that the
    // hour is dropped and the date begins at the start of the day.
    schedule::ScopedClock clock(at(2024, 5, 6, 9));
    EXPECT_EQ(CsvImportEngine::parseDate("2024-03-05"), at(2024, 3, 5));
    EXPECT_EQ(CsvImportEngine::parseDate("NA"), at(2024, 5, 6));
    // Dates with slashes put the month first, so this is the fifth of March.
    EXPECT_EQ(CsvImportEngine::parseDate("03/05/2024"), at(2024, 3, 5));
    EXPECT_THROW(CsvImportEngine::parseDate("na-na"), std::runtime_error);
    // A day the month does not have is refused and not carried over into March.
    EXPECT_THROW(CsvImportEngine::parseDate("2024-02-30"), std::runtime_error);
}

// ---- The export

TEST_F(CsvTest, HeaderAndOneLinePerActivityInIdOrder)
{
    std::vector<std::string> const without = lines(exportSample(false));
    // The header and the nine activities of the sample.
    ASSERT_EQ(without.size(), 10u);
    EXPECT_EQ(without[0], "Activity ID,Description,Original Duration,Remaining Duration,Percent Complete,"
                          "Start Type,Start Date,Finish Type,Finish Date,Constraint Type,Constraint Date,"
                          "Milestone,Cost Account,Budgeted Cost,Cost to Date");
    // The finish date written is the last day worked, 2024-03-11: five working days from Tuesday
    // the 5th run over a weekend to Monday the 11th. In the model the same finish is the start of
    // the 12th, as the round trip below checks.
    EXPECT_EQ(without[1], "A10,Design,5d,5d,0%,Early,2024-03-05,Early,2024-03-11,StartNoEarlier,2024-03-05,,"
                          ",$1234.50,$0.00");
    // A description with a comma and quotes; twelve hours stay hours.
    auto startsWith = [](std::string const& text, std::string const& start) {
        // rfind with position 0 can match at the very beginning only, so this is a test for a
        // prefix that does not search the rest of the line.
        return text.rfind(start, 0) == 0;
    };
    EXPECT_TRUE(startsWith(without[3], "A30,\"Survey, north \"\"phase\"\"\",12h,12h,")) << without[3];
    EXPECT_NE(without[2].find(",Start Milestone,"), std::string::npos);
    EXPECT_NE(without[4].find(",Finish Milestone,"), std::string::npos);

    std::vector<std::string> const with = lines(exportSample(true));
    auto endsWith = [](std::string const& text, std::string const& end) {
        // The size is compared first, because the subtraction is unsigned: for a text shorter than
        // the ending it would wrap to a huge position and compare would throw.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(with[0], ",Predecessors"));
    // An entry is the predecessor's ID, the type and then the lag, and a lag of zero is not
    // written. An activity without predecessors ends in an empty field. Two entries are joined by
    // a comma, which makes the whole field need quotes.
    EXPECT_TRUE(endsWith(with[1], ",A20SS")) << with[1];
    EXPECT_TRUE(endsWith(with[2], "$0.00,")) << with[2];
    EXPECT_TRUE(endsWith(with[4], ",A30SF-1d")) << with[4];
    EXPECT_TRUE(endsWith(with[8], ",A10FF+4h")) << with[8];
    EXPECT_TRUE(endsWith(with[9], ",\"A80FS+2d,A30FS+4h\"")) << with[9];
}

// ---- The import

TEST_F(CsvTest, RoundTripThroughTheFrontEnds)
{
    auto options = new qvlexp::CsvExportOptions;
    options->options[IMEX_TASK_RELATIONSHIPS] = true;
    // Given without an extension, the name gets .csv from the exporter, so the import below has to
    // add it.
    std::string const path = m_folder.path("sample");
    m_fake.ui->path = wxString::FromUTF8(path);
    qvlexp::Exporter exporter(&m_sample.project());
    ASSERT_TRUE(exporter(options));
    // Asking to schedule does not change what is read from the file; it sets 0x0100 in the result,
    // next to the 1 for success.
    m_dialog->change = [](qvlimp::CsvImportChoices& choices) { choices.scheduleAfterImport = true; };
    auto back = importFile(path + ".csv", 0x0101);
    EXPECT_EQ(back->m_title, "sample");
    ActivityManager& manager = managerOf(*back);
    ASSERT_EQ(manager.getActivityCount(), 9u);
    Activity const& design = **manager.getActivityPtr("A10");
    EXPECT_EQ(design.getDescription(), "Design");
    EXPECT_EQ(design.getOriginalDuration(), BaseSpan(5, schedule::Days));
    EXPECT_EQ(design.getCurrentStart(), at(2024, 3, 5));
    // The file says 2024-03-11, the last day worked. The import turns it back into the moment the
    // work is over, the start of the next day.
    EXPECT_EQ(design.getCurrentFinish(), at(2024, 3, 12));
    // currency_t counts thousandths here: 1234500 is the $1234.50 that the export wrote.
    EXPECT_EQ(design.getBudget(), currency_t(1234500));
    EXPECT_EQ(design.getConstraint(), (Constraint{StartNoEarlier, at(2024, 3, 5)}));
    EXPECT_EQ((*manager.getActivityPtr("A30"))->getDescription(), "Survey, north \"phase\"");
    EXPECT_EQ((*manager.getActivityPtr("A20"))->getType(), Activity::StartMilestone);
    EXPECT_EQ((*manager.getActivityPtr("A40"))->getType(), Activity::FinishMilestone);
    Activity const& build = **manager.getActivityPtr("A80");
    EXPECT_TRUE(build.hasActualStart());
    EXPECT_EQ(build.getRemainingDuration(), m_sample.activity("A80").getRemainingDuration());
    // Every relationship with its type and lag, hours included.
    std::vector<Relationship> original, copied;
    m_sample.manager().getAllRelationships(original);
    manager.getAllRelationships(copied);
    // The two projects hold different activity objects and may list their links in another order,
    // so pointers and positions cannot be compared. Each link becomes text made of predecessor,
    // type, successor and lag, such as one beginning A20SSA10, and the sets of these texts are
    // compared.
    auto describe = [](std::vector<Relationship> const& list) {
        std::set<std::string> out;
        for (Relationship const& r : list)
            out.insert(r.getPredecessor()->getId().utf8_string() + r.typeToStringCode().utf8_string() +
                       r.getSuccessor()->getId().utf8_string() + qvlexp::csvSpan(r.getLag()));
        return out;
    };
    EXPECT_EQ(describe(copied), describe(original));
    EXPECT_EQ(back->getActiveLayout()->SP()->getProjectStart(), at(2024, 3, 4));
    EXPECT_EQ(manager.getDefaultCalendar()->name(), "5 Day");
}

TEST_F(CsvTest, DatesDoNotMoveWithTheTimeZone)
{
    std::string const path = m_folder.path("zones.csv");
    // The body runs once for each zone and writes the same file anew, so export and import take
    // place under the same zone. A date that passed through local time on its way could slip to
    // the day before or after.
    exchangetest::forEachZone([&] {
        m_fake.ui->path = wxString::FromUTF8(path);
        qvlexp::Exporter exporter(&m_sample.project());
        ASSERT_TRUE(exporter(EXPORT_CSV));
        auto back = importFile(path);
        Activity const& design = **managerOf(*back).getActivityPtr("A10");
        EXPECT_EQ(design.getCurrentStart(), at(2024, 3, 5));
        EXPECT_EQ(design.getCurrentFinish(), at(2024, 3, 12));
        // On this day clocks in much of Europe go forward, which makes it a likely one to shift by
        // an hour and land on another date.
        EXPECT_EQ(CsvImportEngine::parseDate("03/31/2024"), at(2024, 3, 31));
    });
}

TEST_F(CsvTest, ALineThatCannotBeReadAsksWhetherToGoOn)
{
    std::string const path = write("lines.csv", "Activity ID,Description,Original Duration,Milestone\n"
                                                "A1,First,2d,\n"
                                                "A2,Second,two days,\n"
                                                "\n"
                                                "A3,Third,1d,Finish Milestone\n"
                                                "A1,Again,4d,\n");
    // The answer the fake UI gives when asked whether to continue.
    m_fake.ui->yes = true;
    auto project = importFile(path);
    ActivityManager& manager = managerOf(*project);
    // The line that failed adds nothing; the later line with a taken ID is dropped; the notice the import
    // closes with names both.
    EXPECT_EQ(manager.getActivityCount(), 2u);
    EXPECT_EQ((*manager.getActivityPtr("A1"))->getDescription(), "First");
    EXPECT_EQ((*manager.getActivityPtr("A3"))->getType(), Activity::FinishMilestone);
    // One box asks about the line that failed, the other is the closing notice. The repeated ID
    // asks nothing and appears in the notice alone.
    ASSERT_EQ(m_fake.ui->boxes.size(), 2u);
    EXPECT_EQ(m_fake.ui->boxes[0],
              "CSV Import Error: Import Error: Invalid duration format, unable to parse on "
              "line 3\n\nWould you like to continue importing?");
    EXPECT_EQ(
        m_fake.ui->boxes[1],
        "CSV Import: The file was imported, but some of it was left out or brought in otherwise than it "
        "stands:\n"
        "Line 3: Invalid duration format, unable to parse; the row was left out\n"
        "Line 6: the activity ID A1 is that of an earlier row; the row was left out");

    m_fake.ui->boxes.clear();
    m_fake.ui->yes = false;
    importFile(path, 0);
    EXPECT_EQ(m_fake.ui->boxes.size(), 1u);
}

// A file that ends in the middle of its last row (no line end, or fewer fields than its header) is told as a
// file that seems cut short; the row becomes an activity only when it holds every field the import reads.
// What was imported schedules as the rows say.
TEST_F(CsvTest, ACutLastRowIsToldAndMakesAnActivityOnlyWithEveryFieldItNeeds)
{
    std::string const whole = "Activity ID,Description,Original Duration,Predecessors\n"
                              "A1,Survey,2d,\n"
                              "A2,Excavate,3d,A1FS\n";
    struct Case {
        char const* name;
        std::string last;
        std::vector<std::string> ids;
        // The words the notice must contain about the cut, or null when the file is whole and no
        // notice may appear.
        char const* told;
    } const cases[] = {
        {"no line end", "A", {"A1", "A2"}, "line 4"},
        {"fewer fields", "A\n", {"A1", "A2"}, "1 of the header's 4 fields"},
        {"fewer fields, no line end", "A3,Form", {"A1", "A2"}, "line 4"},
        {"every field, no line end", "A3,Form,1d,A2FS", {"A1", "A2", "A3"}, "line 4"},
        {"every field, one left empty", "A3,Form,1d,\n", {"A1", "A2", "A3"}, nullptr},
    };
    // "A" ended by a line break is still cut, having 1 of 4 fields. "A3,Form,1d,A2FS" has its four
    // fields and becomes an activity, though the missing line end is reported. "A3,Form,1d," with
    // its line end is whole: the last comma gives an empty fourth field.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake.ui->boxes.clear();
        auto project = importFile(write("cut.csv", whole + c.last));
        ActivityManager& manager = managerOf(*project);
        std::vector<Activity const*> all;
        manager.getAllActivities(all);
        std::vector<std::string> ids;
        for (Activity const* activity : all)
            ids.push_back(activity->getId().utf8_string());
        // Comparing the lists also checks that the activities come in the order of their rows.
        EXPECT_EQ(ids, c.ids);
        if (c.told == nullptr) {
            // The text after << is evaluated on failure only, so front() is not called on an empty
            // list when the check passes.
            EXPECT_TRUE(m_fake.ui->boxes.empty()) << m_fake.ui->boxes.front();
        } else {
            ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
            wxString const& box = m_fake.ui->boxes[0];
            EXPECT_TRUE(box.StartsWith("CSV Import: ")) << box;
            EXPECT_NE(box.Find("it seems cut short"), wxNOT_FOUND) << box;
            EXPECT_NE(box.Find(c.told), wxNOT_FOUND) << box;
            // A row that was left out is named by its line.
            EXPECT_EQ(box.Find("Line 4: ") != wxNOT_FOUND, c.ids.size() == 2u) << box;
        }
        ASSERT_TRUE(manager.scheduleActivities(project->getActiveLayout()->SP()->dataDate(),
                                               project->getActiveLayout()->schedulingOptions()));
        Activity const& survey = **manager.getActivityPtr("A1");
        Activity const& excavate = **manager.getActivityPtr("A2");
        // A2 follows A1 from finish to start, so after scheduling it may not begin before the
        // survey ends. This shows that the link survived the cut at the end of the file.
        EXPECT_GE(excavate.getEarlyStart(), survey.getEarlyFinish());
        EXPECT_GT(excavate.getEarlyStart(), survey.getEarlyStart());
        EXPECT_EQ(excavate.getOriginalDuration(), BaseSpan(3, schedule::Days));
    }
}

// A row the user chose to go on past, and a row whose ID an earlier row has, are named in the notice the
// import closes with.
TEST_F(CsvTest, ARowLeftOutIsNamedWhenTheImportCloses)
{
    std::string const path = write("kinds.csv", "Activity ID,Description,Original Duration,Milestone\n"
                                                "A1,Survey,2d,No\n"
                                                "A2,Excavate,3d,No\n"
                                                "A3,Handover,0d,Finish Milestone\n"
                                                "A4,Pour,2d,No\n"
                                                "A5,Inspect,1d,Perhaps\n"
                                                "A1,Survey again,1d,No\n");
    m_fake.ui->yes = true;
    auto project = importFile(path);
    EXPECT_EQ(managerOf(*project).getActivityCount(), 4u);
    ASSERT_EQ(m_fake.ui->boxes.size(), 2u);
    EXPECT_EQ(m_fake.ui->boxes[0], "CSV Import Error: Import Error: Invalid milestone type on line 6\n\n"
                                   "Would you like to continue importing?");
    wxString const& notice = m_fake.ui->boxes[1];
    EXPECT_TRUE(notice.StartsWith("CSV Import: The file was imported, but")) << notice;
    EXPECT_NE(notice.Find("Line 6: Invalid milestone type"), wxNOT_FOUND) << notice;
    EXPECT_NE(notice.Find("Line 7: "), wxNOT_FOUND) << notice;
    EXPECT_NE(notice.Find("A1"), wxNOT_FOUND) << notice;
}

// The import shows a progress the user can cancel, from the rows to the relationships, then one of the
// network lines; cancelled, it makes no project and says nothing more.
TEST_F(CsvTest, TheImportShowsAProgressThatCancelsIt)
{
    std::string text = "Activity ID,Description,Original Duration,Predecessors\nA1,Survey,2d,\n";
    // Each row names the one before it as its predecessor, so the file gives a chain of 400
    // activities. That is enough work for the import to report its progress many times, both for
    // the rows and for the links.
    for (int row = 2; row <= 400; ++row)
        text += "A" + std::to_string(row) + ",Step,1d,A" + std::to_string(row - 1) + "FS\n";
    std::string const path = write("steps.csv", text);
    auto project = importFile(path);
    EXPECT_TRUE(m_fake.ui->cancellable);
    EXPECT_EQ(managerOf(*project).getActivityCount(), 400u);
    // An entry holds a title and the position in the list of progress values where that progress
    // began. The values from one position up to the next belong to the first progress, and those
    // after it to the second.
    auto const& begun = m_fake.ui->progressesBegun;
    ASSERT_EQ(begun.size(), 2u);
    EXPECT_EQ(begun[0].first, "Reading rows");
    EXPECT_EQ(begun[1].first, "Grouping network lines");
    // Each moves forward only, the rows' up to the relationships.
    auto const values = m_fake.ui->progress.begin();
    // These two checks make sure that both stretches hold at least one value. Without them the
    // step back by one below could read a value from outside the first stretch.
    ASSERT_LT(begun[0].second, begun[1].second);
    ASSERT_LT(begun[1].second, m_fake.ui->progress.size());
    EXPECT_TRUE(std::is_sorted(values + begun[0].second, values + begun[1].second));
    EXPECT_GE(*(values + begun[1].second - 1), 90);
    EXPECT_TRUE(std::is_sorted(values + begun[1].second, m_fake.ui->progress.end()));
    EXPECT_LE(m_fake.ui->progress.back(), m_fake.ui->progressMaximum);
    EXPECT_TRUE(m_fake.ui->boxes.empty()) << m_fake.ui->boxes.front();

    // One cancel comes almost at once, the other after many updates, so that stopping is tried
    // both early and late.
    for (int at : {2, 95}) {
        SCOPED_TRACE(at);
        m_fake.ui->progress.clear();
        m_fake.ui->cancelAtUpdate = at;
        importFile(path, 0);
        // The update that reports the cancel must be the last one. A longer list would mean that
        // the import had gone on working after the user stopped it.
        EXPECT_EQ(m_fake.ui->progress.size(), std::size_t(at));
        EXPECT_TRUE(m_fake.ui->boxes.empty()) << m_fake.ui->boxes.front();
    }
}

// A row without an ID gets the ID the storepoint proposes after "0" for the activities made so far: after the
// last one in natural order, or in the room after an activity "0" when the file has one; a later row may not
// take an ID given that way.
TEST_F(CsvTest, RowsWithoutAnIdAreNumberedAsTheStorepointProposes)
{
    m_dialog->change = [](qvlimp::CsvImportChoices& choices) {
        choices.indices[qvlimp::CSV_ACTIVITY_ID] = 1;
        choices.indices[qvlimp::CSV_DESCRIPTION] = 2;
    };
    // In the second list A01 sorts before A15, so the fifth row continues from A15 with A25, and Z
    // is followed by Z10 and Z20. In the third, once 0 is in the file, new IDs go right after it:
    // 5 lies between 0 and 10, 2 between 0 and 5, and 1 between 0 and 2. With no room left next to
    // 0, the free numbers 3 and 4 follow. The rows marked taken repeat IDs given out before them
    // and are dropped.
    struct Case {
        char const* name;
        std::vector<std::string> rows;
        std::vector<std::string> ids;
    } const cases[] = {
        {"none has one", {",a", ",b", ",c"}, {"10", "20", "30"}},
        {"after the last in natural order",
         {",a", "A5,b", ",c", "A01,d", ",e", "Z,f", ",g", ",h"},
         {"10", "A5", "A15", "A01", "A25", "Z", "Z10", "Z20"}},
        {"in the room after an activity 0",
         {",a", "A5,b", ",c", "0,d", ",e", ",f", ",g", ",h", "A15,taken", "3,taken", ",i"},
         {"10", "A5", "A15", "0", "5", "2", "1", "3", "4"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "Activity ID,Description\n";
        for (std::string const& row : c.rows)
            text += row + "\n";
        auto project = importFile(write("ids.csv", text));
        std::vector<Activity const*> all;
        managerOf(*project).getAllActivities(all);
        std::vector<std::string> ids;
        for (Activity const* activity : all)
            ids.push_back(activity->getId().utf8_string());
        EXPECT_EQ(ids, c.ids);
    }

    // A longer file, every third row without an ID, some IDs in other series: each ID is the one the
    // storepoint proposes for the rows before it.
    std::string text = "Activity ID,Description\n";
    // Every third row has no ID, and of the others each multiple of 7 gets a B. The rest use steps
    // of four, which leaves gaps where proposed numbers can fall and later collide with a given
    // one.
    for (int row = 1; row <= 300; ++row) {
        if (row % 3 == 0)
            text += ",x\n";
        else if (row % 7 == 0)
            text += "B" + std::to_string(row) + ",x\n";
        else
            text += std::to_string(row * 4) + ",x\n";
    }
    auto project = importFile(write("many.csv", text));
    std::vector<Activity const*> all;
    managerOf(*project).getAllActivities(all);
    std::vector<wxString> imported;
    for (Activity const* activity : all)
        imported.push_back(activity->getId());
    // A bare storepoint serves as the measure. It is filled row by row alongside the expected
    // list, so that each proposal depends on the rows before it and on nothing later.
    Storepoint storepoint("Expected", nullptr, false);
    std::vector<wxString> expected;
    std::vector<std::string> const rows = lines(text);
    // Starts at 1 to pass over the header. The ID is the text before the first comma, and an empty
    // one asks the storepoint for a proposal.
    for (std::size_t row = 1; row < rows.size(); ++row) {
        wxString const given = wxString::FromUTF8(rows[row].substr(0, rows[row].find(',')));
        wxString const id = given.empty() ? storepoint.getNewActivityIdAfterId("0") : given;
        // A row whose ID an earlier one took is left out.
        if (storepoint.activityManager()->createActivity(Activity(id, schedule::Days)))
            expected.push_back(id);
    }
    // Guards the comparison below against passing on two short lists: most of the 300 rows must
    // really have become activities.
    EXPECT_GT(expected.size(), 250u);
    EXPECT_EQ(imported, expected);
}

TEST_F(CsvTest, RelationshipsFromEitherColumn)
{
    // The four entries name three activities that exist and one, A999, that does not. The field
    // with several entries is quoted, as its commas would otherwise start new columns.
    std::string const text = "Activity ID,Links\nA100,\nA200,\"A100FS+2d\"\nA300,\"A100SS,A999FS,A200FF\"\n";
    std::string const path = write("links.csv", text);
    // The same text is read both ways. In the row of A200, "A100FS+2d" means a link from A100 to
    // A200 in a predecessor column, and one from A200 to A100 in a successor column.
    for (qvlimp::csv_column column : {qvlimp::CSV_PREDECESSORS, qvlimp::CSV_SUCCESSORS}) {
        m_dialog->change = [column](qvlimp::CsvImportChoices& choices) {
            choices.indices[qvlimp::CSV_ACTIVITY_ID] = 1;
            choices.indices[column] = 2;
        };
        auto project = importFile(path);
        ActivityManager& manager = managerOf(*project);
        Activity const* a100 = *manager.getActivityPtr("A100");
        Activity const* a200 = *manager.getActivityPtr("A200");
        std::vector<Relationship> all;
        manager.getAllRelationships(all);
        // The entry of a missing activity is left out on its own, with a notice.
        ASSERT_EQ(all.size(), 3u);
        ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
        EXPECT_NE(m_fake.ui->boxes[0].Find("\"A999FS\""), wxNOT_FOUND);
        // Emptied for the next pass, which expects exactly one box of its own.
        m_fake.ui->boxes.clear();
        // The other links have no lag, so a count of 2 picks out the entry with +2d whatever order
        // the links are listed in.
        Relationship const& link = *std::find_if(all.begin(), all.end(),
                                                 [](Relationship const& r) { return r.getLag().count == 2; });
        EXPECT_EQ(link.getLag(), BaseSpan(2, schedule::Days));
        EXPECT_EQ(link.getType(), Relationship::FinishToStart);
        if (column == qvlimp::CSV_PREDECESSORS) {
            EXPECT_EQ(link.getPredecessor(), a100);
            EXPECT_EQ(link.getSuccessor(), a200);
        } else {
            EXPECT_EQ(link.getPredecessor(), a200);
            EXPECT_EQ(link.getSuccessor(), a100);
        }
    }
}

TEST_F(CsvTest, UnreadableFilesFailTheImportAndUnreadableRelationshipsAreLeftOut)
{
    // Chosen in the window, a file that cannot be read is named; run on its own, the engine throws.
    importFile(m_folder.path("missing.csv"), 0);
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_EQ(m_fake.ui->boxes[0], "CSV Import Error: The file 'missing.csv' cannot be read.");
    auto target = exchangetest::emptyProject();
    // The front end would normally set the path and the choices. Here both are given by hand, so
    // that the failure comes from run() itself and arrives as an exception.
    CsvImportEngine engine(target.get(), std::make_shared<qvlimp::CsvImportOptions>());
    engine.setFilePath(wxString::FromUTF8(m_folder.path("missing.csv")));
    qvlimp::CsvImportChoices choices;
    choices.indices[qvlimp::CSV_ACTIVITY_ID] = 1;
    engine.setChoices(choices);
    try {
        engine.run();
        ADD_FAILURE() << "no exception";
    } catch (std::runtime_error const& error) {
        // Compares the characters; a plain equality check would compare the two pointers.
        EXPECT_STREQ(error.what(), "Import failure: Could not open the specified file for reading");
    }

    m_fake.ui->boxes.clear();
    m_dialog->change = [](qvlimp::CsvImportChoices& choices) {
        choices.indices[qvlimp::CSV_ACTIVITY_ID] = 1;
        choices.indices[qvlimp::CSV_PREDECESSORS] = 2;
    };
    auto project = importFile(write("bad.csv", "ID,Predecessors\nA1,\nA2,A-1\n"));
    // The entry that cannot be resolved costs the link and not the row: A2 is still made, and the
    // notice names the activity together with the entry as it was written.
    EXPECT_EQ(managerOf(*project).getActivityCount(), 2u);
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_EQ(m_fake.ui->boxes[0],
              "CSV Import: The file was imported, but some of it was left out or brought in "
              "otherwise than it stands:\n"
              "Activity A2, predecessor \"A-1\": names no activity of the file");

    // Cancelling the choice of columns gives the same result as a failure, with no project made.
    m_dialog->accept = false;
    importFile(write("cancel.csv", "A1\n"), 0);
}

TEST_F(CsvTest, TheEarliestStartBecomesTheProjectStart)
{
    // Today is set between the two rows' dates, later than A2 and earlier than A1, so a project
    // start taken from the clock would show at once. The earliest start wins although it stands in
    // the second row.
    schedule::ScopedClock clock(at(2024, 5, 6, 9));
    auto project = importFile(write("dates.csv", "Activity ID,Start Date,Finish Date\n"
                                                 "A1,2024-06-03,2024-06-07\n"
                                                 "A2,2024-04-01,2024-04-02\n"));
    Storepoint const& sp = *project->getActiveLayout()->SP();
    EXPECT_EQ(sp.getProjectStart(), at(2024, 4, 1));
    EXPECT_EQ(sp.dataDate(), at(2024, 4, 1));
    EXPECT_EQ(sp.proposedDataDate(), at(2024, 4, 1));
    Activity const& first = **managerOf(*project).getActivityPtr("A1");
    // The finish in the file is a day still worked, so it is kept as the start of the next day.
    // With no duration column the length is counted from the dates: Monday 3 June to Friday 7 June
    // is five working days.
    EXPECT_EQ(first.getCurrentFinish(), at(2024, 6, 8));
    EXPECT_EQ(first.getOriginalDuration(), BaseSpan(5, schedule::Days));
}

// Another program's table whose dates all lie after today: the project starts with its earliest activity, and
// a task of elapsed time works around the clock and goes back out as elapsed time. What the import brings in
// otherwise than the file has it is named: the calendar of the elapsed task, a finish its duration does not
// end at on the calendar the activity works on, an elapsed lag counted in working time, and an early start
// that nothing holds where the file puts it.
TEST_F(CsvTest, TheFilesDatesAndElapsedLengthsComeInAndWhatMovesIsNamed)
{
    schedule::ScopedClock clock(at(2026, 12, 17, 9));
    // 2027-03-01 is a Monday, and A10 fits its five days exactly. A20 runs three full days from
    // Saturday to Monday, which needs a calendar without weekends. A30 has two days from Tuesday
    // the 9th and ends on the 10th, though its row says the 12th. A40 starts on the 3rd with
    // nothing that would hold it there.
    auto project =
        importFile(write("future.csv", "Activity ID,Original Duration,Start Date,Finish Date,Predecessors\n"
                                       "A10,5d,2027-03-01,2027-03-05,\n"
                                       "A20,3ed,2027-03-06,2027-03-08,A10\n"
                                       "A30,2d,2027-03-09,2027-03-12,A20FS+2ed\n"
                                       "A40,1d,2027-03-03,2027-03-03,\n"));
    Storepoint const& sp = *project->getActiveLayout()->SP();
    EXPECT_EQ(sp.getProjectStart(), at(2027, 3, 1));
    EXPECT_EQ(sp.dataDate(), at(2027, 3, 1));
    ActivityManager& manager = managerOf(*project);
    Activity const* const cure = *manager.getActivityPtr("A20");
    ASSERT_NE(manager.assignedCalendar(cure), nullptr);
    EXPECT_EQ(manager.assignedCalendar(cure)->name(), "24 Hours");
    // Three days of 24 hours from the start of Saturday the 6th end with Monday the 8th, that is,
    // at the start of the 9th.
    EXPECT_EQ(cure->getCurrentFinish(), at(2027, 3, 9));
    // A30 has a working duration, so its elapsed lag does not move it off the default calendar.
    // The lag is counted in working time instead, which the notice reports.
    EXPECT_TRUE(manager.usesDefaultCalendar(*manager.getActivityPtr("A30")));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    std::string const notice = m_fake.ui->boxes[0].utf8_string();
    // Each text begins with a line break, so it is found only where a finding starts a line of its
    // own.
    for (char const* told :
         {"\nTasks of elapsed time put on calendar '24 Hours', which works around the clock every day, so "
          "that their lengths run through nights, weekends and holidays as in the file: A20",
          "\nFinishes the file gives otherwise than the duration ends on the activity's calendar (the file "
          "names no calendar), moved to where the duration ends: A30 (2027-03-12 as 2027-03-10)",
          "\nEarly starts after the data date that no predecessor or constraint of the file holds, which "
          "the schedule moves to the data date (2027-03-01): A40 (2027-03-03)",
          "\nLinks whose lag is elapsed time, counted in working time of their successor's calendar: A20 to "
          "A30 (2 days)"})
        EXPECT_NE(notice.find(told), std::string::npos) << notice << "\nlacks: " << told;
    // A10 starts on the data date and ends where its duration does, so no finding may list it.
    // These are the two forms in which a finding would name it; as a predecessor it may still
    // occur.
    for (char const* quiet : {"A10 (", ": A10"})
        EXPECT_EQ(notice.find(quiet), std::string::npos) << notice;

    auto options = std::make_shared<qvlexp::CsvExportOptions>();
    qvlexp::CsvExportEngine engine(project.get(), options);
    std::ostringstream out;
    engine.writeLines(out, manager);
    std::vector<std::string> const written = lines(out.str());
    ASSERT_EQ(written.size(), 5u);
    // Found at position 0, the text is the start of the line. The empty field after the ID is the
    // description, which the file did not give. The e shows that the export recognizes elapsed
    // time again, while A30 goes out in plain days.
    EXPECT_EQ(written[2].rfind("A20,,3ed,3ed,", 0), 0u) << written[2];
    EXPECT_EQ(written[3].rfind("A30,,2d,2d,", 0), 0u) << written[3];
    for (auto const& [span, text] : {std::pair<BaseSpan, char const*>{{36, schedule::Hours}, "36eh"},
                                     {{3, schedule::Days}, "3ed"},
                                     {{90, schedule::Minutes}, "90emin"},
                                     {{-2, schedule::Days}, "-2ed"}})
        EXPECT_EQ(qvlexp::elapsedCsvSpan(span), text);
}

// A row of no duration whose start and finish are the same day, the milestone column left unassigned, is a
// milestone on that day: it never shows a finish the day before its start, as imported or once scheduled.
TEST_F(CsvTest, ARowOfNoDurationNeverFinishesBeforeItStarts)
{
    schedule::ScopedClock clock(at(2025, 3, 20, 9));
    std::string const path = write("handover.csv", "ID,Name,Days,Start,Finish,Before\n"
                                                   "A40,Inspection,2,2025-03-20,2025-03-21,\n"
                                                   "A50,Handover,0,2025-03-21,2025-03-21,A40\n");
    m_dialog->change = [](qvlimp::CsvImportChoices& choices) {
        // Clears the columns the import assigned by itself, so that the milestone column is surely
        // left out and the kind of each row has to follow from its duration and dates.
        choices.indices.clear();
        choices.indices[qvlimp::CSV_ACTIVITY_ID] = 1;
        choices.indices[qvlimp::CSV_DESCRIPTION] = 2;
        choices.indices[qvlimp::CSV_ORIGINAL_DURATION] = 3;
        choices.indices[qvlimp::CSV_START_DATE] = 4;
        choices.indices[qvlimp::CSV_FINISH_DATE] = 5;
        choices.indices[qvlimp::CSV_PREDECESSORS] = 6;
        choices.scheduleAfterImport = true;
    };
    auto project = importFile(path, 0x0101);
    Activity const& handover = **managerOf(*project).getActivityPtr("A50");
    EXPECT_TRUE(Activity::isFinishType(handover.getType())) << handover.getType();
    EXPECT_EQ(handover.getOriginalDuration().count, 0);
    // Compares dates without the time of day, since what matters is that the milestone shows on
    // the day the file gives.
    EXPECT_EQ(handover.getCurrentLast().date(), at(2025, 3, 21).date());
    // Scheduled as the window does after such an import.
    ASSERT_TRUE(managerOf(*project).scheduleActivities(project->getActiveLayout()->SP()->dataDate(),
                                                       project->getActiveLayout()->schedulingOptions()));
    // A row that says its kind keeps it.
    Activity const& inspection = **managerOf(*project).getActivityPtr("A40");
    EXPECT_EQ(inspection.getType(), Activity::Task);
    // Two working days from Thursday 20 March end on Friday the 21st, the very day of the handover
    // that follows.
    EXPECT_EQ(inspection.getEarlyLast().date(), at(2025, 3, 21).date());
    // The milestone's one date follows its predecessor's finish.
    EXPECT_TRUE(Activity::isFinishType(handover.getType()));
    EXPECT_GE(handover.getEarlyLast(), inspection.getEarlyLast());
    // Scheduling also moves the current dates, so the milestone must show the same last day in
    // both.
    EXPECT_EQ(handover.getCurrentLast(), handover.getEarlyLast());
}

// An activity whose ID has spaces at either end, which the export quotes, is found again by the
// relationships that name it.
TEST_F(CsvTest, AnIdWithSpacesAroundItKeepsItsRelationships)
{
    ActivityManager& sample = m_sample.manager();
    // The import trims bare fields, so this ID survives only because the export puts it in quotes.
    // The same spaces must also be kept inside the predecessor field of A10, or the entry would
    // name an activity that does not exist.
    Activity padded("  padded  ", schedule::Days);
    padded.setOriginalDuration(BaseSpan(1, schedule::Days));
    padded.setRemainingDuration(BaseSpan(1, schedule::Days));
    Activity const* created = sample.createActivity(padded);
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(sample.createRelationship(
                  Relationship(created, *sample.getActivityPtr("A10"), Relationship::FinishToStart), false),
              4);
    auto options = new qvlexp::CsvExportOptions;
    options->options[IMEX_TASK_RELATIONSHIPS] = true;
    std::string const path = m_folder.path("padded");
    m_fake.ui->path = wxString::FromUTF8(path);
    qvlexp::Exporter exporter(&m_sample.project());
    ASSERT_TRUE(exporter(options));
    m_fake.ui->boxes.clear();
    auto back = importFile(path + ".csv");
    // The sample's twelve hours of the clock come back as working hours, which the notice tells; nothing is
    // told of the padded activity or its relationship.
    for (wxString const& box : m_fake.ui->boxes) {
        EXPECT_EQ(box.Find("padded"), wxNOT_FOUND) << box;
        EXPECT_EQ(box.Find("cannot be read"), wxNOT_FOUND) << box;
        EXPECT_EQ(box.Find("names no activity"), wxNOT_FOUND) << box;
    }
    ActivityManager& manager = managerOf(*back);
    // The ID is looked up with its spaces, so an import that trimmed it fails here, before the
    // links are searched.
    ASSERT_TRUE(manager.hasActivity("  padded  "));
    Activity const* a10 = *manager.getActivityPtr("A10");
    std::vector<Relationship> all;
    manager.getAllRelationships(all);
    // Exactly one link must match. Had the spaces been lost, the count would be 0 although the
    // activity A10 itself came back.
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [&](Relationship const& r) {
                                return r.getSuccessor() == a10 && r.getPredecessor()->getId() == "  padded  ";
                            }),
              1);
}

} // namespace
