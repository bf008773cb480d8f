// The MPX and Microsoft Project XML engines on real files: export, import, the round trip between them, the
// files other programs wrote, and what happens when a file cannot be written or read.
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include <tinyxml2.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "document/projectserializer.h"
#include "exchange/export_mpxml.h"
#include "exchange/exporter.h"
#include "exchange/import_mpxml.h"
#include "exchange/importer.h"
#include "exchange/mppvalues.h"
#include "exchange/quorvalidnote.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/dailypart.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_import.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/support/logcapture.h"

namespace {

namespace fs = std::filesystem;
namespace pt = boost::posix_time;
namespace gr = boost::gregorian;
using exchangetest::at;
using exchangetest::SampleProject;
using exchangetest::TempFolder;
using schedule::BaseSpan;

// Confirms the import options as they start, with the given scheduling choice, and counts its calls.
class AcceptingImportDialog : public qvlimp::PrjconvImportDialog {
public:
    // The call is counted and the path recorded before the answer is given, so a refused import
    // leaves the same traces as an accepted one. The return value decides whether the engine goes
    // on: with accept false the engine's run() returns false and the target project stays empty.
    bool choose(wxString const& path, mpp::project_file const&,
                qvlimp::PrjconvImportChoices& choices) override
    {
        ++calls;
        chosenPath = path;
        choices.scheduleAfterImport = schedule;
        return accept;
    }
    int calls = 0;
    // Tests that need a refusal set this to false before run(). Left alone, the dialog agrees
    // without further setup, which is what the round trips and the sample imports rely on.
    bool accept = true;
    // Copied into the choices on each call, so it must be set before run(). The engine then
    // reports it through scheduleAfterImport().
    bool schedule = false;
    wxString chosenPath;
};

// Puts an accepting dialog in place for its own lifetime and hands the earlier one back at the
// end, so one test's answers do not reach the next. A test that runs an import engine needs one of
// these in scope, and reads or changes its answers through the arrow operator.
class ScopedImportDialog {
public:
    ScopedImportDialog()
        : m_dialog(std::make_shared<AcceptingImportDialog>()),
          m_previous(qvlimp::setPrjconvImportDialog(m_dialog))
    {
    }
    ~ScopedImportDialog() { qvlimp::setPrjconvImportDialog(m_previous); }
    AcceptingImportDialog* operator->() { return m_dialog.get(); }

private:
    // Must stay declared before m_previous: members are initialised in declaration order, and the
    // initialiser of m_previous passes m_dialog on to setPrjconvImportDialog, which returns the
    // dialog that was set until then.
    std::shared_ptr<AcceptingImportDialog> m_dialog;
    std::shared_ptr<qvlimp::PrjconvImportDialog> m_previous;
};

// Makes a fresh option set for one engine. A format other than MPX gets the XML options, so a
// further format would need its own branch here. The calendar names are those of the sample
// project; tests on other files overwrite calendars and baseCalendar with the names their project
// holds.
std::shared_ptr<qvlexp::PrjconvExportOptions> exportOptions(ExportFormat format)
{
    std::shared_ptr<qvlexp::PrjconvExportOptions> options;
    if (format == EXPORT_MPX)
        options = std::make_shared<qvlexp::MpxExportOptions>();
    else
        options = std::make_shared<qvlexp::MsXmlExportOptions>();
    options->options = blankImExOptions(true);
    options->calendars = {"5 Day", "6 Day", "7 Day"};
    // The base calendar is one of the exported calendars, and it comes back as the default
    // calendar of the project that imports the file.
    options->baseCalendar = "5 Day";
    return options;
}

// The engine gets the project's address, so the project has to outlive it. Callers then go through
// prepare(), which asks the fake UI for the file name, and run(), which writes the file; both
// report failure by returning false.
std::unique_ptr<qvlexp::PrjconvFileExportEngine> exportEngine(ProjectManager const& project,
                                                              ExportFormat format)
{
    if (format == EXPORT_MPX)
        return std::make_unique<qvlexp::MpxExportEngine>(&project, exportOptions(format));
    return std::make_unique<qvlexp::MsXmlExportEngine>(&project, exportOptions(format));
}

// The path travels in the options as UTF-8 text, so unlike an export an import asks for no file
// name. Some tests call run() straight away without prepare(), which the import engines accept.
std::unique_ptr<qvlimp::PrjconvFileImportEngine> importEngine(ProjectManager& project, ImportFormat format,
                                                              std::string const& path)
{
    std::shared_ptr<qvlimp::PrjconvImportOptions> options;
    if (format == IMPORT_MPX)
        options = std::make_shared<qvlimp::MpxImportOptions>();
    else
        options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    if (format == IMPORT_MPX)
        return std::make_unique<qvlimp::MpxImportEngine>(&project, options);
    return std::make_unique<qvlimp::MsXmlImportEngine>(&project, options);
}

// A new project as the document makes it for an import: one storepoint without calendars.
std::unique_ptr<ProjectManager> importTarget()
{
    auto project = std::make_unique<ProjectManager>();
    // With no calendars there beforehand, the calendar counts in the tests measure what the import
    // itself brought in.
    project->createBlankStorepoint("Storepoint 1", false);
    return project;
}

// Dereferences each step without a check, so the project must have an active layout whose
// storepoint holds an activity manager; importTarget() sees to that for new projects. The manager
// returned can be changed even though the project is passed as const, which lets a test schedule
// it.
ActivityManager& managerOf(ProjectManager const& project)
{
    return *project.getActiveLayout()->SP()->activityManager();
}

using Link = std::tuple<std::string, std::string, int, int, int>;

// Turns the relationships into values, since two projects share no activity pointers: the IDs, the
// type and the lag stand for each one. As a set the result does not depend on the order of
// creation, and two identical relationships count as one. The lag is kept as count and unit, so 8
// hours and 1 day differ here even on an 8-hour calendar.
std::set<Link> links(ActivityManager const& manager)
{
    std::vector<Relationship> all;
    manager.getAllRelationships(all);
    std::set<Link> out;
    for (Relationship const& r : all)
        out.emplace(r.getPredecessor()->getId().utf8_string(), r.getSuccessor()->getId().utf8_string(),
                    r.getType(), r.getLag().count, r.getLag().unit);
    return out;
}

// Lets xmllint parse the file and reads the verdict from its exit status, 0 meaning that it
// parsed. The single quotes keep a path with a space, such as the one ending in "Bridge plan.xml",
// together as one argument. The caller first checks that QUORVAL_XMLLINT is not empty, because
// without a program name the command could not say anything about the file.
bool xmlIsWellFormed(std::string const& path)
{
    std::string const command = std::string(QUORVAL_XMLLINT) + " --noout '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Runs each test below twice, once with MPX and once with Microsoft Project XML, the parameter
// being the export format. The fixture is built anew for each run, so the recorded message boxes,
// the dialog's call count and the folder start empty every time.
class MpxXmlEngines : public ::testing::TestWithParam<ExportFormat> {
protected:
    ImportFormat importFormat() const { return GetParam() == EXPORT_MPX ? IMPORT_MPX : IMPORT_MSXML; }
    std::string fileName() const { return GetParam() == EXPORT_MPX ? "sample.mpx" : "sample.xml"; }

    // Exports the sample and reads the file back into a new project.
    std::unique_ptr<ProjectManager> roundTrip(SampleProject& sample)
    {
        // This is the answer prepare() will get when it asks for the export file, so it has to be
        // set before the engine is prepared.
        m_fake.ui->path = wxString::FromUTF8(m_folder.path(fileName()));
        auto engine = exportEngine(sample.project(), GetParam());
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns the project.
        EXPECT_TRUE(engine->prepare());
        EXPECT_TRUE(engine->run());
        // The user is told once, with counts, what the format has no place for.
        wxString const format = GetParam() == EXPORT_MPX ? "MPX" : "Microsoft Project XML";
        // The whole text is compared, so the counts are tied to the content of SampleProject: one
        // resource with one assignment, one activity code assigned twice, one hammock. A change to
        // the sample has to be carried over to this text. Comparing the complete list also proves
        // that there was one box and no second message.
        EXPECT_EQ(
            m_fake.ui->boxes,
            std::vector<wxString>{format + " Export: The file was written, but the " + format +
                                  " export left out or wrote otherwise what follows:\n"
                                  "1 resource and 1 resource assignment left out: the export writes no "
                                  "resources\n"
                                  "1 activity code and 2 code assignments left out: the export writes no "
                                  "activity codes\n"
                                  "1 hammock: the format holds a hammock only as a summary task right above "
                                  "the activities it spans; written as an ordinary task"});
        // Emptied so that a test which calls this more than once, as the time zone test does,
        // again finds just the one message of its own export.
        m_fake.ui->boxes.clear();
        auto target = importTarget();
        auto importer = importEngine(*target, importFormat(), m_folder.path(fileName()));
        EXPECT_TRUE(importer->prepare());
        EXPECT_TRUE(importer->run());
        return target;
    }

    ScopedFakeExchangeUi m_fake;
    ScopedImportDialog m_dialog;
    TempFolder m_folder;
};

// Follows prepare() through three answers: a name without an extension, a name with a foreign
// extension, and a cancelled question. The same engine serves all of them, so each prepare() has
// to replace what the one before it chose.
TEST_P(MpxXmlEngines, ExportAsksForTheFileAndAddsTheExtension)
{
    SampleProject sample;
    auto engine = exportEngine(sample.project(), GetParam());
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("plan"));
    ASSERT_TRUE(engine->prepare());
    EXPECT_EQ(engine->fileName(), m_fake.ui->path + (GetParam() == EXPORT_MPX ? ".mpx" : ".xml"));
    // An extension the user typed is kept even when it is not the format's own: "plan" became
    // "plan.mpx" or "plan.xml" above, while "plan.txt" stays as it is.
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("plan.txt"));
    ASSERT_TRUE(engine->prepare());
    EXPECT_EQ(engine->fileName(), m_fake.ui->path);
    // Two runs after one prepare() must both succeed, so the second has to cope with the file of
    // the first already lying there.
    ASSERT_TRUE(engine->run());
    ASSERT_TRUE(engine->run()) << "a second run makes the record afresh";
    EXPECT_TRUE(fs::exists(m_folder.path("plan.txt")));
    m_fake.ui->cancel = true;
    EXPECT_FALSE(engine->prepare());
}

// Compares the copy with the sample in steps: project data, relationships, each activity, the
// calendars, and last the dates after a new scheduling. The last step matters because dates copied
// from the file could agree even if a calendar or a lag had been lost on the way.
TEST_P(MpxXmlEngines, RoundTripKeepsWhatTheFormatHolds)
{
    SampleProject sample;
    auto back = roundTrip(sample);
    ActivityManager& manager = managerOf(*back);
    EXPECT_EQ(back->m_title, "Sample project");
    EXPECT_EQ(back->m_company, "Quorval Builders");
    // ASSERT, because the loop below dereferences the result of getActivityPtr for each ID without
    // looking whether it found anything.
    ASSERT_EQ(manager.getActivityCount(), sample.manager().getActivityCount());
    EXPECT_EQ(links(manager), links(sample.manager()));
    // Flags become milestones and the hammock a task: the formats have neither.
    std::map<std::string, Activity::Type> const types = {{"A10", Activity::Task},
                                                         {"A20", Activity::StartMilestone},
                                                         {"A30", Activity::Task},
                                                         {"A40", Activity::FinishMilestone},
                                                         {"A50", Activity::StartMilestone},
                                                         {"A60", Activity::FinishMilestone},
                                                         {"A70", Activity::Task},
                                                         {"A80", Activity::Task},
                                                         {"A90", Activity::Task}};
    for (auto const& [id, type] : types) {
        SCOPED_TRACE(id);
        Activity const& original = sample.activity(id);
        Activity const& copy = **manager.getActivityPtr(id);
        EXPECT_EQ(copy.getType(), type);
        EXPECT_EQ(copy.getDescription(), original.getDescription());
        // The task's number in the file is remembered below the notes, as a line of its own.
        std::string const label = GetParam() == EXPORT_MPX ? "MPX ID: " : "XML ID: ";
        // The sample's IDs count in tens in the order of the file, so the digit after the letter
        // is the task's number: for "A70", '7' - '0' gives 7, and the notes must end with a line
        // made of "MPX ID: " or "XML ID: " and 7. An activity without notes is built by the same
        // call.
        EXPECT_EQ(copy.getNotes().utf8_string(),
                  qvlexch::appendIdLine(original.getNotes().utf8_string(), label.c_str(),
                                        std::to_string(id[1] - '0')));
        EXPECT_EQ(copy.getBudget(), original.getBudget());
        EXPECT_EQ(copy.getConstraint(), original.getConstraint());
        // The current dates are compared by day alone; the time within the day is left out of this
        // check.
        EXPECT_EQ(copy.getCurrentStart().date(), original.getCurrentStart().date());
        EXPECT_EQ(copy.getCurrentLast().date(), original.getCurrentLast().date());
        // The milestones and A70 have been checked for type, text, budget, constraint and days by
        // now; their durations and the actual start flag are not compared. A70 is also absent from
        // the list of activities whose scheduled dates are checked further down.
        if (type != Activity::Task || id == "A70")
            continue;
        EXPECT_EQ(copy.getOriginalDuration(), original.getOriginalDuration());
        EXPECT_EQ(copy.getRemainingDuration(), original.getRemainingDuration());
        EXPECT_EQ(copy.hasActualStart(), original.hasActualStart());
    }
    // The calendars with their weekends and holidays; the default is the base calendar.
    auto const five = manager.lookupCalendar("5 Day");
    ASSERT_TRUE(five);
    EXPECT_EQ(manager.getDefaultCalendar(), five);
    EXPECT_EQ(manager.getCalendars().size(), 3u);
    // 29 March 2024 is a Friday and 25 December a Wednesday, so only a holiday can interrupt them;
    // 9 March is a Saturday and stands for the weekend. Each period runs 24 hours from midnight.
    // The Thursday after this loop is the counterexample: a calendar that interrupted every day
    // would pass without it.
    for (pt::ptime const& day : {at(2024, 3, 29), at(2024, 12, 25), at(2024, 3, 9)})
        EXPECT_TRUE(five->interrupted(pt::time_period(day, pt::hours(24)), schedule::Days)) << day;
    EXPECT_FALSE(five->interrupted(pt::time_period(at(2024, 3, 28), pt::hours(24)), schedule::Days));

    // Scheduled again, the copy keeps the original's dates.
    ASSERT_TRUE(manager.scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
    // A50, A60 and A70 are not in this list. Of the others, A30 is compared by its start only, as
    // its finish moves for the reason given below the loop.
    for (char const* id : {"A10", "A20", "A30", "A40", "A80", "A90"}) {
        EXPECT_EQ((*manager.getActivityPtr(id))->getEarlyStart(), sample.activity(id).getEarlyStart()) << id;
        if (std::string(id) == "A30")
            continue;
        EXPECT_EQ((*manager.getActivityPtr(id))->getEarlyFinish(), sample.activity(id).getEarlyFinish())
            << id;
    }
    // Except A30's twelve hours: on the sample's calendar of whole days they are hours of the clock, the
    // first half of Thursday 7 March. The file counts them in its 8-hour working day, as the copy's calendar
    // now does: a day and a half, to noon on Friday.
    EXPECT_EQ(sample.activity("A30").getEarlyFinish(), at(2024, 3, 7, 12));
    EXPECT_EQ((*manager.getActivityPtr("A30"))->getEarlyFinish(), at(2024, 3, 8, 12));
}

// Reads an exported file with the conversion library alone, past the import engine, so that a test
// can see what the file itself holds instead of what an import makes of it. The stream is opened
// in binary so the library gets the bytes as they were written. An unreadable file makes the
// library throw, which fails the calling test.
mpp::project_file readBack(std::string const& path, ExportFormat format)
{
    mpp::project_file file;
    std::ifstream in(path, std::ios::binary);
    if (format == EXPORT_MPX)
        mpp::importProjectMpx(in, file);
    else
        mpp::importProjectXml(in, file);
    return file;
}

// The file counts its days and weeks in the default calendar's working hours, its calendars carry their
// own hours, and an import of it gives the same durations and dates. A calendar whose times do not fall on
// whole hours counts the file's hours in minutes, the same work.
TEST_P(MpxXmlEngines, DaysAndWeeksAreTheDefaultCalendarsHours)
{
    struct Case {
        char const* name;
        pt::time_duration from; // working hours; none for a calendar of whole days
        pt::time_duration to;
        // Working time, not the span from start to finish: 07:00 to 17:00 gives 600 minutes, 08:00
        // to 15:30 gives 450. A calendar of whole days has no hours of its own, and the file is
        // expected to count 480 for it.
        std::int64_t minutesPerDay;
    } const cases[] = {
        {"whole days", pt::time_duration(), pt::time_duration(), 480},
        {"07:00-17:00", pt::hours(7), pt::hours(17), 600},
        {"08:00-15:30", pt::hours(8), pt::time_duration(15, 30, 0), 450},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SampleProject sample;
        ActivityManager& manager = sample.manager();
        auto const five = manager.lookupCalendar("5 Day");
        ASSERT_EQ(manager.getDefaultCalendar(), five);
        // What the file should name for a calendar of whole days. From 8:00 to 17:00 is nine hours
        // of the clock while 480 minutes are worked, so the default day has to contain an hour's
        // break.
        pt::time_duration start = pt::hours(8);
        pt::time_duration finish = pt::hours(17);
        // A zero end stands for the case without working hours, which leaves the sample's calendar
        // as it came.
        if (c.to != pt::time_duration()) {
            exchangetest::setWorkingHours(*five, c.from, c.to);
            start = c.from;
            finish = c.to;
        }
        // The hours of the calendar were changed after the sample was made, so it is scheduled
        // again to make its dates fit them before they are written.
        ASSERT_TRUE(manager.scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
        auto back = roundTrip(sample);

        mpp::project_file const file = readBack(m_folder.path(fileName()), GetParam());
        // The library holds these lengths in seconds. For the 10-hour case the day is 600 * 60 =
        // 36000 seconds and the week of five such days 180000.
        EXPECT_EQ(file.minutes_per_day.seconds, c.minutesPerDay * 60);
        EXPECT_EQ(file.minutes_per_week.seconds, 5 * c.minutesPerDay * 60);
        // The default start and finish are looked at for XML only; for MPX the hours of the day
        // are covered by the calendar check that follows.
        if (GetParam() == EXPORT_MSXML) {
            EXPECT_EQ(file.default_start_time.seconds, start.total_seconds());
            EXPECT_EQ(file.default_finish_time.seconds, finish.total_seconds());
        }
        ASSERT_TRUE(file.calendars.count("5 Day"));
        // The week starts at Sunday: index 1 is Monday and index 0, checked below, has to be
        // without working time.
        mpp::calendar_day const& monday = file.calendars.at("5 Day")->week_days[1];
        std::int64_t worked = 0;
        // Adds up the separate stretches instead of taking last end minus first start, so a break
        // between them is not counted as work. For 08:00 to 15:30 the sum is 27000 seconds, the
        // 450 minutes of the case.
        for (int i = 0; i < monday.working_time_count; ++i)
            worked += monday.working_times[i].to_time.seconds - monday.working_times[i].from_time.seconds;
        EXPECT_EQ(worked, c.minutesPerDay * 60);
        EXPECT_EQ(file.calendars.at("5 Day")->week_days[0].working_time_count, 0);
        // A task of 5 days is 5 of the calendar's days long.
        auto const a10 = std::find_if(file.tasks.begin(), file.tasks.end(),
                                      [](auto const& task) { return task.second->name == "Design"; });
        ASSERT_NE(a10, file.tasks.end());
        EXPECT_EQ(a10->second->duration.seconds, 5 * c.minutesPerDay * 60);

        ActivityManager& copy = managerOf(*back);
        ASSERT_EQ(copy.getActivityCount(), manager.getActivityCount());
        // A length as the work it holds, in minutes of the calendar's day.
        auto const work = [&c](BaseSpan const& span) {
            // Needed because a length may come back in another unit than it left in. Converting
            // both sides to minutes of work compares the lengths themselves: in the 600-minute
            // case 5 days become 5 * 600 = 3000 minutes, the same as a length of 50 hours.
            return qvlexch::workingSeconds(
                       span, qvlexch::WorkingTime::of(c.minutesPerDay * 60, 5 * c.minutesPerDay * 60, 20)) /
                   60;
        };
        for (char const* id : {"A10", "A20", "A30", "A40", "A80", "A90"}) {
            SCOPED_TRACE(id);
            Activity const& original = sample.activity(id);
            Activity const& imported = **copy.getActivityPtr(id);
            EXPECT_EQ(work(imported.getOriginalDuration()), work(original.getOriginalDuration()));
            EXPECT_EQ(work(imported.getRemainingDuration()), work(original.getRemainingDuration()));
            EXPECT_EQ(imported.getCurrentStart().date(), original.getCurrentStart().date());
            EXPECT_EQ(imported.getCurrentLast().date(), original.getCurrentLast().date());
        }
        // Rebuilds the links with each lag as worked minutes, for the same reason as the
        // durations. Without it a lag of one day that came back as 450 minutes would look like a
        // different relationship. The cast is needed because Link stores the unit as a plain int.
        auto const workedLinks = [&work](std::set<Link> const& all) {
            std::set<Link> out;
            for (auto const& [from, to, type, count, unit] : all)
                out.emplace(from, to, type, work(BaseSpan(count, static_cast<schedule::BaseUnit>(unit))),
                            schedule::Minutes);
            return out;
        };
        EXPECT_EQ(workedLinks(links(copy)), workedLinks(links(manager)));
    }
}

// Writes and reads the file again in each zone that forEachZone sets, so both directions run under
// the same local time. A conversion through local time in either of them would move a date by
// hours, and near midnight to a neighbouring day.
TEST_P(MpxXmlEngines, DatesDoNotMoveWithTheTimeZone)
{
    SampleProject sample;
    exchangetest::forEachZone([&] {
        auto back = roundTrip(sample);
        for (char const* id : {"A10", "A40", "A80"}) {
            Activity const& copy = **managerOf(*back).getActivityPtr(id);
            // The full time is compared here, and the copy has to start at midnight of the
            // original's day. A shift of a single hour would therefore show, which a comparison of
            // days alone could miss.
            EXPECT_EQ(copy.getCurrentStart(), pt::ptime(sample.activity(id).getCurrentStart().date())) << id;
        }
        EXPECT_EQ(back->getActiveLayout()->SP()->getProjectStart(), at(2024, 3, 4));
    });
}

// Imports one exported file twice, first with a dialog that refuses and then with one that accepts
// and asks for scheduling. The first shows that nothing is imported before the user agrees, the
// second that the user's choice reaches the caller of the engine.
TEST_P(MpxXmlEngines, ImportAsksTheDialogAndReportsScheduling)
{
    SampleProject sample;
    m_fake.ui->path = wxString::FromUTF8(m_folder.path(fileName()));
    auto engine = exportEngine(sample.project(), GetParam());
    ASSERT_TRUE(engine->prepare() && engine->run());

    m_dialog->accept = false;
    auto target = importTarget();
    auto cancelled = importEngine(*target, importFormat(), m_folder.path(fileName()));
    EXPECT_FALSE(cancelled->run());
    EXPECT_EQ(m_dialog->calls, 1);
    EXPECT_EQ(managerOf(*target).getActivityCount(), 0u);

    m_dialog->accept = true;
    m_dialog->schedule = true;
    // A new target, so that the second import starts from an empty project whatever the refused
    // one did with the first.
    target = importTarget();
    auto importer = importEngine(*target, importFormat(), m_folder.path(fileName()));
    EXPECT_TRUE(importer->run());
    EXPECT_TRUE(importer->scheduleAfterImport());
    EXPECT_EQ(m_dialog->chosenPath, wxString::FromUTF8(m_folder.path(fileName())));
}

// Tries two places that cannot take a file and expects the same of both: run() fails, one error
// message appears, and nothing is left behind in the folder.
TEST_P(MpxXmlEngines, AFileThatCannotBeWrittenIsAFailure)
{
    SampleProject sample;
    // A folder standing under the export's own file name blocks the write, while its parent folder
    // can still be written to. The other path fails earlier, as the folder "missing" does not
    // exist.
    fs::create_directory(m_folder.path(fileName()));
    for (std::string const& path : {m_folder.path("missing/plan"), m_folder.path(fileName())}) {
        m_fake.ui->boxes.clear();
        m_fake.ui->path = wxString::FromUTF8(path);
        auto engine = exportEngine(sample.project(), GetParam());
        // prepare() still succeeds, as it settles the file name and does not try the file; the
        // failure belongs to run().
        ASSERT_TRUE(engine->prepare());
        EXPECT_FALSE(engine->run()) << path;
        ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
        EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("Export Error: "));
    }
    // The folder in the way must survive, so an export may not clear its target by force. The
    // count of entries on the next line also catches a half-written or temporary file: the one
    // entry allowed is that same folder.
    EXPECT_TRUE(fs::is_directory(m_folder.path(fileName())));
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.path("")), fs::directory_iterator()), 1);
}

// A missing file and an empty one must both be refused with a single message that names the
// format. The call count at the end shows that this happens before the dialog is reached, so the
// user is not asked for choices about a file that cannot be used.
TEST_P(MpxXmlEngines, AFileThatCannotBeReadFailsAtOnce)
{
    auto target = importTarget();
    std::string const missing = m_folder.path("missing.file");
    std::string const empty = m_folder.path("empty.file");
    // Opening the stream creates the file; as nothing is written it stays at zero bytes.
    std::ofstream(empty).flush();
    for (std::string const& path : {missing, empty}) {
        m_fake.ui->boxes.clear();
        auto engine = importEngine(*target, importFormat(), path);
        EXPECT_FALSE(engine->run()) << path;
        ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
        EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith(
            GetParam() == EXPORT_MPX ? "MPX Import Error: " : "Microsoft XML Import Error: "));
    }
    EXPECT_EQ(m_dialog->calls, 0);
}

// The engines take their options through a pointer to a common base class, so a wrong set still
// compiles and can only be noticed at run time. The constructors have to refuse it by throwing
// std::runtime_error, before prepare() or run() can be called.
TEST_P(MpxXmlEngines, AnOptionSetOfAnotherFormatIsRefused)
{
    SampleProject sample;
    ExportFormat const other = GetParam() == EXPORT_MPX ? EXPORT_MSXML : EXPORT_MPX;
    auto options = exportOptions(other);
    if (GetParam() == EXPORT_MPX)
        EXPECT_THROW(qvlexp::MpxExportEngine(&sample.project(), options), std::runtime_error);
    else
        EXPECT_THROW(qvlexp::MsXmlExportEngine(&sample.project(), options), std::runtime_error);
    // Declared as a pointer to the base class, the form in which the import engines receive their
    // options.
    std::shared_ptr<qvlimp::ImportOptions> csv = std::make_shared<qvlimp::CsvImportOptions>();
    if (GetParam() == EXPORT_MPX)
        EXPECT_THROW(qvlimp::MpxImportEngine(&sample.project(), csv), std::runtime_error);
    else
        EXPECT_THROW(qvlimp::MsXmlImportEngine(&sample.project(), csv), std::runtime_error);
}

// Goes through Exporter and Importer instead of building the engines directly, which shows that
// the front ends pick the engine that matches the options they are given. The export, a refused
// export and the import share one project and one file name.
TEST_P(MpxXmlEngines, ThroughTheFrontEnds)
{
    SampleProject sample;
    m_fake.ui->path = wxString::FromUTF8(m_folder.path("front"));
    // The cast gives both branches of the conditional one type; pointers to two sibling classes
    // have no common type that the compiler would find by itself.
    qvlexp::PrjconvExportOptions* written =
        GetParam() == EXPORT_MPX ? static_cast<qvlexp::PrjconvExportOptions*>(new qvlexp::MpxExportOptions)
                                 : new qvlexp::MsXmlExportOptions;
    written->options = blankImExOptions(true);
    written->calendars = {"5 Day"};
    written->baseCalendar = "5 Day";
    qvlexp::Exporter exporter(&sample.project());
    ASSERT_TRUE(exporter(written));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].Contains("1 resource and 1 resource assignment")) << m_fake.ui->boxes[0];
    m_fake.ui->boxes.clear();
    // Without a calendar nothing is written, and the user is told.
    qvlexp::Exporter refused(&sample.project());
    EXPECT_FALSE(refused(GetParam()));
    ASSERT_EQ(m_fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(m_fake.ui->boxes[0].StartsWith("Export Error: "));

    m_dialog->schedule = true;
    auto target = importTarget();
    qvlimp::PrjconvImportOptions* options =
        GetParam() == EXPORT_MPX ? static_cast<qvlimp::PrjconvImportOptions*>(new qvlimp::MpxImportOptions)
                                 : new qvlimp::MsXmlImportOptions;
    // The fake UI was given "front" without an extension, so the export added one, and the import
    // has to name the file with it.
    options->path = m_fake.ui->path + (GetParam() == EXPORT_MPX ? ".mpx" : ".xml");
    qvlimp::Importer importer(target.get());
    EXPECT_EQ(importer(options), 0x0101);
    EXPECT_EQ(managerOf(*target).getActivityCount(), 9u);
}

// The name function gives the two runs readable endings, Mpx and Xml. The names must differ and
// consist of letters, digits or underscores, as GoogleTest demands for parameter names.
INSTANTIATE_TEST_SUITE_P(Formats, MpxXmlEngines, ::testing::Values(EXPORT_MPX, EXPORT_MSXML),
                         [](auto const& info) { return info.param == EXPORT_MPX ? "Mpx" : "Xml"; });

// Checks the XML file from outside the import engine: with xmllint, with the conversion library,
// and as plain text. The last looks for the path of the temporary folder, which must not appear
// anywhere in the file.
TEST(MsXmlExport, OthersCanReadTheFileAndItIsNamedAfterItself)
{
    ScopedFakeExchangeUi fake;
    TempFolder folder;
    SampleProject sample;
    fake.ui->path = wxString::FromUTF8(folder.path("Bridge plan.xml"));
    qvlexp::MsXmlExportEngine engine(&sample.project(), exportOptions(EXPORT_MSXML));
    ASSERT_TRUE(engine.prepare() && engine.run());
    // Skipping leaves the test at this point, so on a machine without xmllint the checks below do
    // not run either.
    if (std::string(QUORVAL_XMLLINT).empty())
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_TRUE(xmlIsWellFormed(folder.path("Bridge plan.xml")));
    mpp::project_file file;
    std::ifstream in(folder.path("Bridge plan.xml"), std::ios::binary);
    mpp::importProjectXml(in, file);
    std::string const text = exchangetest::readFile(folder.path("Bridge plan.xml"));
    EXPECT_EQ(text.find(folder.path("")), std::string::npos) << "no folder of the file goes into it";
}

// ---- Files other programs wrote

// A task as the file's text gives it: the key its links name it by, its ID, its outline level (-1 when the
// text gives none) and its links, one per predecessor and type.
struct TextTask {
    std::string key;
    long id = 0;
    int level = -1;
    std::vector<std::pair<std::string, std::string>> links;
};

// What a sample file should lead to, as counted by countsOfMpxText or countsOfXmlText and compared
// with the import by importSamples and expectRelationships.
struct SampleCounts {
    std::size_t tasks = 0;
    std::size_t calendars = 0;
    // Can hold more tasks than imported does: a task of an XML file with ID 0 is listed here, so
    // that the outline is complete, but it is neither counted nor imported.
    std::vector<TextTask> text;
    // The keys of the tasks a project gets.
    std::set<std::string> imported;
};

// The relationships a project gets from the tasks it imports, checked against the file's text: each link
// between two tasks that are no summaries (a summary is a task followed in ID order by deeper ones) joins
// them; each summary is tied to each task under it at its start and at its finish; and every other
// relationship carries a link of a summary from a task under (or at) the link's one end to a task under (or
// at) its other, each such link at least one.
void expectRelationships(ActivityManager const& manager, SampleCounts const& counts)
{
    std::vector<TextTask> tasks = counts.text;
    // A summary is recognised by the rows after it, so the tasks have to stand in numeric ID
    // order. The MPX reader delivers them in the order of their text, where "10" comes before "2".
    std::sort(tasks.begin(), tasks.end(), [](TextTask const& a, TextTask const& b) { return a.id < b.id; });
    // One task without a level is enough to treat the file as having no outline. The search for
    // summaries is then switched off and each link is expected to join its two tasks directly.
    bool const outlined =
        std::all_of(tasks.begin(), tasks.end(), [](TextTask const& t) { return t.level >= 0; });
    std::map<std::string, std::vector<std::string>> under;
    std::map<std::string, std::string> activityOf;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Links name tasks by key, which in XML is the UID, while the imported activities carry
        // the task's ID. This map leads from one to the other.
        activityOf[tasks[i].key] = std::to_string(tasks[i].id);
        // Finds the end of the block under task i: all rows after it that are deeper. With levels
        // 1, 2, 3, 3, 2, 1 the block of the first task ends before the sixth. Its second row is
        // itself a summary and is left out, so the first task spans the third, fourth and fifth.
        std::size_t end = i + 1;
        while (outlined && end < tasks.size() && tasks[end].level > tasks[i].level)
            ++end;
        for (std::size_t j = i + 1; j < end; ++j) {
            bool const summary = j + 1 < tasks.size() && tasks[j + 1].level > tasks[j].level;
            if (!summary)
                under[tasks[i].key].push_back(tasks[j].key);
        }
    }
    // A summary stands for the tasks under it that are no summaries themselves; any other task
    // stands for itself. This lets the check of a summary's link treat both ends alike.
    auto spanned = [&](std::string const& key) {
        auto const found = under.find(key);
        return found == under.end() ? std::vector<std::string>{key} : found->second;
    };
    auto const& imported = counts.imported;
    std::vector<Relationship> all;
    manager.getAllRelationships(all);
    // A multiset, because the same two activities may be joined more than once: a task is tied to
    // its summary at the start and at the finish, which makes two entries with the same ends.
    std::multiset<std::pair<std::string, std::string>> made;
    for (Relationship const& r : all)
        made.emplace(r.getPredecessor()->getId().utf8_string(), r.getSuccessor()->getId().utf8_string());
    // Uses up one relationship at a time. What remains in the multiset afterwards is what no link
    // or summary tie has explained so far, and that remainder is judged at the end.
    auto take = [&](std::string const& from, std::string const& to) {
        auto const found = made.find({activityOf[from], activityOf[to]});
        if (found == made.end())
            return false;
        made.erase(found);
        return true;
    };
    std::vector<std::pair<std::string, std::string>> summaryLinks;
    for (TextTask const& task : tasks) {
        if (!imported.count(task.key))
            continue;
        for (auto const& [from, type] : task.links) {
            // Links that cannot become a relationship are passed over: those from a task that is
            // not imported, such as one with ID 0 or a key the file does not hold, and those of a
            // task to itself.
            if (!imported.count(from) || from == task.key)
                continue;
            // A link with a summary at either end may be carried by tasks beneath it, so it cannot
            // be matched to one known pair. It is set aside until the direct links and the summary
            // ties have used up theirs.
            if (under.count(from) || under.count(task.key))
                summaryLinks.emplace_back(from, task.key);
            else
                EXPECT_TRUE(take(from, task.key)) << from << " -> " << task.key;
        }
    }
    for (auto const& [summary, keys] : under) {
        if (!imported.count(summary))
            continue;
        for (std::string const& key : keys) {
            // Two calls, one for the start and one for the finish; each removes one entry, so a
            // single tie fails. In both the task is the predecessor and the summary the successor.
            EXPECT_TRUE(imported.count(key) == 0 || (take(key, summary) && take(key, summary)))
                << key << " under " << summary;
        }
    }
    // The leftovers as a set: several relationships between the same two activities count as one
    // pair, as one erase has to be enough to account for it.
    std::set<std::pair<std::string, std::string>> carried(made.begin(), made.end());
    for (auto const& [from, to] : summaryLinks) {
        bool any = false;
        // Goes through each pair of ends without stopping at the first match, since every pair
        // that this link explains has to be struck from the remainder. If summary 1 spans 2 and 3,
        // a link from 1 to 5 explains the pairs 2 to 5 and 3 to 5, and one of them is enough for
        // the link to pass.
        for (std::string const& p : spanned(from)) {
            for (std::string const& s : spanned(to)) {
                std::pair<std::string, std::string> const ends(activityOf[p], activityOf[s]);
                // Done as a statement of its own before the || below, which would skip the erase
                // once any is true and leave explained pairs in the remainder.
                bool const carries = carried.erase(ends) != 0;
                // A task may reach another through a summary's link and by its own.
                bool const joined = std::any_of(all.begin(), all.end(), [&](Relationship const& r) {
                    return r.getPredecessor()->getId().utf8_string() == ends.first &&
                           r.getSuccessor()->getId().utf8_string() == ends.second;
                });
                any = any || carries || joined;
            }
        }
        EXPECT_TRUE(any) << "the link " << from << " -> " << to;
    }
    // The other direction of the check: after every link has claimed its pairs, a remaining one is
    // a relationship that the import made up.
    EXPECT_TRUE(carried.empty()) << carried.size() << " relationships carry no link of the file";
}

// What the file holds, counted from its text apart from the library under test: the tasks a project gets
// (without the summary task, ID 0, of an XML file), the relationships they make and the calendars.
std::vector<std::string> mpxFields(std::string const& line, char delimiter)
{
    // Starts with one empty field, so even an empty line gives a result whose first element may be
    // read without a check, as the caller does with the record number.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char const c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == delimiter && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            // The file is read in binary and split at line feeds, so a file with Windows line ends
            // leaves a carriage return at the end of each line. Dropping it keeps it out of the
            // last field.
            fields.back() += c;
        }
    }
    return fields;
}

// Reads the MPX records with a small parser of its own, so that an error in the library cannot
// hide by appearing on both sides of the comparison. A table definition has to come before the
// task records it describes, as it tells in which column the ID, the level and the predecessors
// stand.
SampleCounts countsOfMpxText(std::string const& path)
{
    SampleCounts counts;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    char delimiter = ',';
    // Zero means that the column has not been named: position 0 holds the record number, so no
    // task field can stand there.
    std::size_t idField = 0;
    std::size_t levelField = 0;
    std::size_t predecessorsField = 0;
    std::map<std::string, std::string> predecessors; // task ID -> its predecessors text
    std::map<std::string, int> levels;               // task ID -> its outline level
    while (std::getline(in, line)) {
        // The character right after "MPX" in the first record is the file's delimiter, so "MPX;"
        // switches the split to semicolons. It must be known before the following lines are taken
        // apart.
        if (line.rfind("MPX", 0) == 0 && line.size() > 3) {
            delimiter = line[3];
            continue;
        }
        std::vector<std::string> const fields = mpxFields(line, delimiter);
        if (fields[0] == "20") {
            ++counts.calendars;
        } else if (fields[0] == "60" || fields[0] == "61") {
            // The task fields, by name (60) or by number (61): ID is 90, Predecessors 70.
            for (std::size_t i = 1; i < fields.size(); ++i) {
                if (fields[i] == "ID" || fields[i] == "90") {
                    idField = i;
                }
                if (fields[i] == "Outline Level" || fields[i] == "3") {
                    levelField = i;
                }
                if (fields[i] == "Predecessors" || fields[i] == "70") {
                    predecessors.clear();
                    predecessorsField = i;
                }
            }
        } else if (fields[0] == "70") {
            // The column is compared with the number of fields because a record can be shorter
            // than its table definition. A missing column or a short record gives an empty ID.
            std::string const id = idField && idField < fields.size() ? fields[idField] : std::string();
            std::string const level =
                levelField && levelField < fields.size() ? fields[levelField] : std::string();
            // Task 0 at outline level 0 (or none) is the project's own summary row, no task of the project.
            if (id == "0" && (level.empty() || level == "0"))
                continue;
            ++counts.tasks;
            predecessors[id] = predecessorsField && predecessorsField < fields.size()
                                   ? fields[predecessorsField]
                                   : std::string();
            // The level is converted only when it consists of digits alone, as std::stoi would
            // throw on other text. Anything else becomes -1, which makes expectRelationships do
            // without the outline.
            levels[id] =
                !level.empty() && std::all_of(level.begin(), level.end(), ::isdigit) ? std::stoi(level) : -1;
        }
    }
    std::vector<TextTask> tasks;
    std::set<std::string> imported;
    for (auto const& task : predecessors) {
        TextTask text;
        text.key = task.first;
        text.id = std::atol(task.first.c_str());
        text.level = levels[task.first];
        imported.insert(task.first);
        std::set<std::pair<std::string, std::string>> seen;
        // The predecessors are a list inside one field, divided by the file's own delimiter. With
        // commas, the text 1,3SS+2d gives the entries "1" and "3SS+2d", which become a link from 1
        // of type FS and one from 3 of type SS. The lag is not kept.
        for (std::string const& entry : mpxFields(task.second, delimiter)) {
            std::size_t digits = 0;
            while (digits < entry.size() && std::isdigit(static_cast<unsigned char>(entry[digits])))
                ++digits;
            std::string const id = entry.substr(0, digits);
            // The type is the two characters after the digits if a letter follows them, otherwise
            // finish to start is assumed. So "12FF" gives FF, while "3" is too short and "3+2d"
            // has a sign in that place, and both become FS.
            std::string const type =
                entry.size() >= digits + 2 && std::isalpha(static_cast<unsigned char>(entry[digits]))
                    ? entry.substr(digits, 2)
                    : "FS";
            // Repeats of the same predecessor and type count once, and an entry that does not
            // begin with a digit is dropped.
            if (!id.empty() && seen.emplace(id, type).second)
                text.links.emplace_back(id, type);
        }
        tasks.push_back(text);
    }
    counts.text = tasks;
    counts.imported = imported;
    return counts;
}

// Counts the tasks, links and calendars of an XML file with tinyxml2 instead of the library under
// test. A file that does not load gives an empty result, so the comparison in importSamples would
// fail on any task the import found.
SampleCounts countsOfXmlText(std::string const& path)
{
    SampleCounts counts;
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return counts;
    tinyxml2::XMLElement const* project = document.RootElement();
    // Gives an empty string for a missing element as well as for an empty one, so the checks below
    // need not tell the two apart.
    auto text = [](tinyxml2::XMLElement const* parent, char const* name) {
        tinyxml2::XMLElement const* child = parent->FirstChildElement(name);
        return std::string(child && child->GetText() ? child->GetText() : "");
    };
    if (tinyxml2::XMLElement const* calendars = project->FirstChildElement("Calendars"))
        for (auto const* c = calendars->FirstChildElement("Calendar"); c;
             c = c->NextSiblingElement("Calendar"))
            ++counts.calendars;
    std::set<std::string> imported;
    std::vector<TextTask> all;
    tinyxml2::XMLElement const* tasks = project->FirstChildElement("Tasks");
    for (auto const* t = tasks ? tasks->FirstChildElement("Task") : nullptr; t;
         t = t->NextSiblingElement("Task")) {
        std::string const uid = text(t, "UID");
        // A task without a UID is ignored, and of several with the same UID the first one counts,
        // since links could not tell them apart.
        if (uid.empty() ||
            std::any_of(all.begin(), all.end(), [&](TextTask const& o) { return o.key == uid; }))
            continue;
        // Only the ID "0" is kept from the count. Such a task is still added to the list below,
        // where it takes its place in the outline.
        if (text(t, "ID") != "0" && imported.insert(uid).second)
            ++counts.tasks;
        TextTask task;
        task.key = uid;
        task.id = std::atol(text(t, "ID").c_str());
        std::string const level = text(t, "OutlineLevel");
        task.level =
            !level.empty() && std::all_of(level.begin(), level.end(), ::isdigit) ? std::stoi(level) : -1;
        std::set<std::pair<std::string, std::string>> seen;
        for (auto const* l = t->FirstChildElement("PredecessorLink"); l;
             l = l->NextSiblingElement("PredecessorLink")) {
            std::string const from = text(l, "PredecessorUID");
            // A link without a type is read as "1". The same default is used for the key in seen,
            // so a link that leaves the type out and one that spells out 1 are the same link.
            std::string const type = text(l, "Type").empty() ? "1" : text(l, "Type");
            if (seen.emplace(from, type).second)
                task.links.emplace_back(from, type);
        }
        all.push_back(task);
    }
    counts.text = all;
    counts.imported = imported;
    return counts;
}

// Imports each file of a folder and compares the project with what the file's own text holds. The
// folder is optional: without it the test is skipped.
void importSamples(char const* kind, ImportFormat format)
{
    std::string const folder = exchangetest::samplesFolder(kind);
    if (folder.empty())
        GTEST_SKIP() << "no sample files in " << QUORVAL_SAMPLES_DIR << "/" << kind;
    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    int files = 0;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string const path = entry.path().string();
        SCOPED_TRACE(path);
        ++files;
        mpp::project_file file;
        std::ifstream in(path, std::ios::binary);
        // The library is tried on its own first, to learn which outcome the engine owes: a file it
        // cannot read has to be refused with one message, and one it can read has to import. The
        // engine opens the path by itself, so the stream used up here does not matter to it.
        try {
            if (format == IMPORT_MPX)
                mpp::importProjectMpx(in, file);
            else
                mpp::importProjectXml(in, file);
        } catch (std::exception const& error) {
            // A file the library cannot read is refused cleanly: a message, no project.
            auto project = importTarget();
            fake.ui->boxes.clear();
            EXPECT_FALSE(importEngine(*project, format, path)->run());
            EXPECT_EQ(fake.ui->boxes.size(), 1u) << error.what();
            continue;
        }
        SampleCounts const expected = format == IMPORT_MSXML ? countsOfXmlText(path) : countsOfMpxText(path);
        auto project = importTarget();
        ASSERT_TRUE(importEngine(*project, format, path)->run());
        ActivityManager& manager = managerOf(*project);
        EXPECT_EQ(manager.getActivityCount(), expected.tasks);
        expectRelationships(manager, expected);
        // The factor !expected.calendars is 1 when the text holds no calendar and 0 otherwise. A
        // file with five calendars expects max(5, 0) = 5, and one without any expects max(0, 3) =
        // 3, the calendars a project is then given.
        EXPECT_EQ(manager.getCalendars().size(),
                  std::max<std::size_t>(expected.calendars, 3u * !expected.calendars));
        ASSERT_TRUE(manager.getDefaultCalendar());
        Storepoint const& sp = *project->getActiveLayout()->SP();
        EXPECT_TRUE(manager.scheduleActivities(sp.dataDate(), SchedulingOptions()));
    }
    // A folder that exists but is empty would otherwise let the test pass without having looked at
    // a file.
    EXPECT_GT(files, 0);
}

TEST(PrjconvSamples, EveryMpxFileImportsAndSchedules)
{
    importSamples("mpx", IMPORT_MPX);
}

TEST(PrjconvSamples, EveryXmlFileImportsAndSchedules)
{
    importSamples("mspdi", IMPORT_MSXML);
}

// A Microsoft Project XML file of one calendar, working Monday to Friday in the given times (none: the
// default hours), and four tasks: a task, a task linked to it with a lag of a day, and two milestones.
std::string hoursFile(int minutesPerDay, std::vector<std::pair<char const*, char const*>> const& times,
                      char const* milestoneStart, char const* milestoneFinish)
{
    // The text still holds the marks %WEEK%, %DAY% and %LAG% when it is returned; the caller fills
    // them in with replaceAll, as they depend on its own case. Written to disk unfilled, they
    // would stand in the durations and the lag.
    std::string calendar;
    for (int day = 1; day <= 7; ++day) {
        // DayType 1 is Sunday, so 2 to 6 are Monday to Friday.
        bool const works = day >= 2 && day <= 6;
        calendar += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" +
                    (works ? "1" : "0") + "</DayWorking>";
        // Without times a working day is marked as such but gets no WorkingTimes element, which is
        // how the case of the default hours is made.
        if (works && !times.empty()) {
            calendar += "<WorkingTimes>";
            for (auto const& [from, to] : times)
                calendar += std::string("<WorkingTime><FromTime>") + from + "</FromTime><ToTime>" + to +
                            "</ToTime></WorkingTime>";
            calendar += "</WorkingTimes>";
        }
        calendar += "</WeekDay>";
    }
    auto task = [](int uid, char const* name, std::string const& start, std::string const& duration,
                   bool milestone, std::string const& links) {
        // The finish repeats the start, so for a milestone the time of day is what tells the two
        // kinds apart: one at the beginning of the working day is expected to become a start
        // milestone, one at its end a finish milestone. The remaining duration equals the
        // duration, so the tasks have no progress.
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>" +
               name + "</Name><Start>" + start + "</Start><Finish>" + start + "</Finish><Duration>" +
               duration + "</Duration><RemainingDuration>" + duration + "</RemainingDuration><Milestone>" +
               (milestone ? "1" : "0") + "</Milestone>" + links + "</Task>";
    };
    // The day lag is a working day of the calendar, in tenths of minutes.
    std::string const lag =
        "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>%LAG%</LinkLag>"
        "<LagFormat>7</LagFormat></PredecessorLink>";
    std::string text =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                    "<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>Hours</Name>"
                    "<StartDate>2024-03-04T08:00:00</StartDate><MinutesPerDay>") +
        std::to_string(minutesPerDay) + "</MinutesPerDay><MinutesPerWeek>" +
        std::to_string(5 * minutesPerDay) +
        "</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID><Calendars><Calendar>"
        "<UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
        "</BaseCalendarUID><WeekDays>" +
        calendar + "</WeekDays></Calendar></Calendars><Tasks>" +
        task(1, "Dig", "2024-03-04T08:00:00", "%WEEK%", false, "") +
        task(2, "Pour", "2024-03-12T08:00:00", "%DAY%", false, lag) +
        task(3, "Open", std::string("2024-03-04T") + milestoneStart, "PT0H0M0S", true, "") +
        task(4, "Close", std::string("2024-03-08T") + milestoneFinish, "PT0H0M0S", true, "") +
        "</Tasks></Project>";
    return text;
}

// Replaces every occurrence in place; %WEEK% and %DAY% each stand twice in the file, as duration
// and as remaining duration. The search goes on behind the inserted text, so a replacement that
// contained the mark itself could not make it run forever. The text searched for must not be
// empty.
void replaceAll(std::string& text, std::string const& what, std::string const& with)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

using Shape = std::tuple<std::string, int, int, int, int>;

// Each activity's type, duration and predecessors' lags, as a round trip must keep them.
std::map<std::string, Shape> shapes(ActivityManager const& manager)
{
    // Covers the four tasks that hoursFile writes, whose activity IDs are their task IDs. An
    // activity that is not there is left out of the map, so the comparison shows it as missing
    // instead of the test breaking off.
    std::map<std::string, Shape> out;
    for (char const* id : {"1", "2", "3", "4"}) {
        auto const found = manager.getActivityPtr(id);
        if (!found)
            continue;
        Activity const& activity = **found;
        std::vector<Relationship> const& into = manager.getActivityPredecessorRelationships(&activity);
        // Only the first predecessor's lag is taken, which is enough here as no task in the file
        // has more than one. Without a predecessor the default span stands in, which the expected
        // values write as 0 days.
        BaseSpan const lag = into.empty() ? BaseSpan() : into[0].getLag();
        out[id] = Shape(std::to_string(activity.getType()), activity.getOriginalDuration().count,
                        activity.getOriginalDuration().unit, lag.count, lag.unit);
    }
    return out;
}

// A file's lengths are hours of work on its calendar, whatever length of day the file counts in: they make
// days of the calendar's working day where they make whole ones, and keep their hours (or, on a calendar
// whose times do not fall on whole hours, their minutes) otherwise; the calendar decides where the working
// day starts and ends; an export of the import and its import again keep every length.
TEST(MsXmlWorkingHours, LengthsAreHoursOfWorkOnTheCalendar)
{
    struct Case {
        char const* name;
        int minutesPerDay; // the file's own length of a day
        std::vector<std::pair<char const*, char const*>> times;
        char const* milestoneStart;
        char const* milestoneFinish;
        // Dig's four of the file's days, Pour's two hours and the lag of one of the file's days into it.
        BaseSpan dig;
        BaseSpan pour;
        BaseSpan lag;
    } const cases[] = {
        {"7.5-hour day",
         450,
         {{"08:00:00", "12:00:00"}, {"13:00:00", "16:30:00"}},
         "08:00:00",
         "16:30:00",
         BaseSpan(4, schedule::Days),
         BaseSpan(120, schedule::Minutes),
         BaseSpan(1, schedule::Days)},
        // 32 hours of work on a calendar of ten-hour days, which Microsoft Project works in three days and
        // two hours.
        {"10-hour day in a file of 8-hour days",
         480,
         {{"07:00:00", "12:00:00"}, {"13:00:00", "18:00:00"}},
         "07:00:00",
         "18:00:00",
         BaseSpan(32, schedule::Hours),
         BaseSpan(2, schedule::Hours),
         BaseSpan(8, schedule::Hours)},
        {"afternoon and evening shift",
         480,
         {{"13:00:00", "17:00:00"}, {"18:00:00", "22:00:00"}},
         "13:00:00",
         "22:00:00",
         BaseSpan(4, schedule::Days),
         BaseSpan(2, schedule::Hours),
         BaseSpan(1, schedule::Days)},
        {"whole days of the default hours",
         480,
         {},
         "08:00:00",
         "17:00:00",
         BaseSpan(4, schedule::Days),
         BaseSpan(2, schedule::Hours),
         BaseSpan(1, schedule::Days)},
    };
    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = hoursFile(c.minutesPerDay, c.times, c.milestoneStart, c.milestoneFinish);
        int const day = c.minutesPerDay;
        // Dig works four of the file's days, Pour two hours after a lag of one day.
        replaceAll(text, "%WEEK%",
                   "PT" + std::to_string(4 * day / 60) + "H" + std::to_string(4 * day % 60) + "M0S");
        // Two hours in every case, whatever the length of the day. The calendar with times on the
        // half hour is expected to hold them as 120 minutes, the others as 2 hours.
        replaceAll(text, "%DAY%", "PT2H0M0S");
        // LinkLag counts tenths of a minute, so a 450-minute day becomes 4500 and a 480-minute day
        // 4800. On the ten-hour calendar those 480 minutes are no whole day, which is why that
        // case expects a lag of 8 hours.
        replaceAll(text, "%LAG%", std::to_string(day * 10));
        std::string const path = folder.path("hours.xml");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the engine opens it.
        std::ofstream(path, std::ios::binary) << text;

        auto project = importTarget();
        ASSERT_TRUE(importEngine(*project, IMPORT_MSXML, path)->run());
        ActivityManager& manager = managerOf(*project);
        // For the 7.5-hour day the file says 4 * 450 = 1800 minutes, written PT30H0M0S, and 1800 /
        // 450 makes 4 days. For the ten-hour calendar it says PT32H0M0S; 32 hours are not a whole
        // number of 10-hour days, so they remain hours.
        std::map<std::string, Shape> const expected = {
            {"1", Shape(std::to_string(Activity::Task), c.dig.count, c.dig.unit, 0, schedule::Days)},
            {"2", Shape(std::to_string(Activity::Task), c.pour.count, c.pour.unit, c.lag.count, c.lag.unit)},
            {"3", Shape(std::to_string(Activity::StartMilestone), 0, schedule::Days, 0, schedule::Days)},
            {"4", Shape(std::to_string(Activity::FinishMilestone), 0, schedule::Days, 0, schedule::Days)},
        };
        std::map<std::string, Shape> const imported = shapes(manager);
        EXPECT_EQ(imported, expected);

        // Both exports start from the same imported project and are compared with it, so a loss in
        // one format cannot affect the check of the other.
        for (ExportFormat format : {EXPORT_MSXML, EXPORT_MPX}) {
            SCOPED_TRACE(format == EXPORT_MPX ? "MPX" : "XML");
            std::string const again = folder.path(format == EXPORT_MPX ? "again.mpx" : "again.xml");
            fake.ui->path = wxString::FromUTF8(again);
            auto options = exportOptions(format);
            // The file brought in a single calendar, named Standard; the names exportOptions()
            // sets belong to the sample project and are replaced.
            options->calendars = {"Standard"};
            options->baseCalendar = "Standard";
            std::unique_ptr<qvlexp::PrjconvFileExportEngine> engine;
            if (format == EXPORT_MPX)
                engine = std::make_unique<qvlexp::MpxExportEngine>(project.get(), options);
            else
                engine = std::make_unique<qvlexp::MsXmlExportEngine>(project.get(), options);
            ASSERT_TRUE(engine->prepare());
            ASSERT_TRUE(engine->run());
            auto back = importTarget();
            ASSERT_TRUE(importEngine(*back, format == EXPORT_MPX ? IMPORT_MPX : IMPORT_MSXML, again)->run());
            EXPECT_EQ(shapes(managerOf(*back)), imported);
        }
    }
}

// A calendar's hours within the day come in with the file, stay through scheduling, a save and a reopen, and
// go out again in both formats. A calendar of the standard day that a length of hours runs on (Pour's two
// hours) works those hours too, so that they are working hours and not hours of the clock.
TEST(MsXmlWorkingHours, CalendarHoursSurviveSaveReopenAndExport)
{
    using schedule::DayWorkingTimes;
    auto const hm = [](int h, int m) { return pt::hours(h) + pt::minutes(m); };
    struct Case {
        char const* name;
        int minutesPerDay;
        std::vector<std::pair<char const*, char const*>> times;
        // The stretches expected from dailyWorkingTimes, in the order of the day. They are checked
        // after the import, after the reopening and after each further round trip.
        DayWorkingTimes kept;
    } const cases[] = {
        {"7.5-hour day",
         450,
         {{"08:00:00", "12:00:00"}, {"13:00:00", "16:30:00"}},
         {{hm(8, 0), hm(12, 0)}, {hm(13, 0), hm(16, 30)}}},
        {"10-hour day", 600, {{"07:00:00", "17:00:00"}}, {{hm(7, 0), hm(17, 0)}}},
        {"standard day",
         480,
         {{"08:00:00", "12:00:00"}, {"13:00:00", "17:00:00"}},
         {{hm(8, 0), hm(12, 0)}, {hm(13, 0), hm(17, 0)}}},
    };
    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = hoursFile(c.minutesPerDay, c.times, "08:00:00", "16:00:00");
        int const day = c.minutesPerDay;
        replaceAll(text, "%WEEK%",
                   "PT" + std::to_string(4 * day / 60) + "H" + std::to_string(4 * day % 60) + "M0S");
        replaceAll(text, "%DAY%", "PT2H0M0S");
        replaceAll(text, "%LAG%", std::to_string(day * 10));
        std::string const path = folder.path("hours.xml");
        std::ofstream(path, std::ios::binary) << text;

        auto imported = importTarget();
        ASSERT_TRUE(importEngine(*imported, IMPORT_MSXML, path)->run());
        // Reads the default calendar, which is the file's Standard calendar, named as the
        // project's by the CalendarUID in the header.
        auto hoursOf = [](ProjectManager const& project) {
            return schedule::dailyWorkingTimes(*managerOf(project).getDefaultCalendar());
        };
        EXPECT_EQ(hoursOf(*imported), c.kept);
        // Dig works its four days from the file's start, Monday 4 March to Thursday, as the file has it; Pour
        // follows after a day's lag, on Monday.
        ASSERT_TRUE(managerOf(*imported).scheduleActivities(at(2024, 3, 4), SchedulingOptions()));
        Activity const& dig = **managerOf(*imported).getActivityPtr("1");
        Activity const& pour = **managerOf(*imported).getActivityPtr("2");
        EXPECT_EQ(dig.getOriginalDuration(), BaseSpan(4, schedule::Days));
        EXPECT_EQ(dig.getEarlyStart(), at(2024, 3, 4));
        EXPECT_EQ(dig.getEarlyFinish(), at(2024, 3, 8)) << "the end of Thursday";
        // Dig ends with Thursday 7 March. The lag of one working day takes up Friday 8 March, and
        // the weekend is not worked, which leaves Monday 11 March.
        EXPECT_EQ(pour.getEarlyStart().date(), gr::date(2024, 3, 11)) << pour.getEarlyStart();
        // Its two hours are the first two the calendar works that day.
        EXPECT_EQ(pour.getEarlyFinish(),
                  pt::ptime(gr::date(2024, 3, 11), c.kept.front().first + pt::hours(2)));

        // Saves into memory and loads into a second project, which stands in for closing and
        // reopening the document.
        std::string bytes;
        ASSERT_TRUE(imported->serializer().serializeToBytes(false, bytes));
        ProjectManager reopened;
        ASSERT_TRUE(reopened.serializer().deserializeBytes(bytes, [](std::string const&) {}, {}));
        EXPECT_EQ(hoursOf(reopened), c.kept);

        // The exports below are made from the reopened project, so the hours they write have been
        // through the save as well.
        for (ExportFormat format : {EXPORT_MSXML, EXPORT_MPX}) {
            SCOPED_TRACE(format == EXPORT_MPX ? "MPX" : "XML");
            std::string const again = folder.path(format == EXPORT_MPX ? "again.mpx" : "again.xml");
            fake.ui->path = wxString::FromUTF8(again);
            auto options = exportOptions(format);
            options->calendars = {"Standard"};
            options->baseCalendar = "Standard";
            std::unique_ptr<qvlexp::PrjconvFileExportEngine> engine;
            if (format == EXPORT_MPX)
                engine = std::make_unique<qvlexp::MpxExportEngine>(&reopened, options);
            else
                engine = std::make_unique<qvlexp::MsXmlExportEngine>(&reopened, options);
            ASSERT_TRUE(engine->prepare());
            ASSERT_TRUE(engine->run());
            // The file's length of day has to follow from the calendar's stretches: 8:00 to 12:00
            // and 13:00 to 16:30 are 450 minutes, so 27000 seconds are expected.
            EXPECT_EQ(readBack(again, format).minutes_per_day.seconds, c.minutesPerDay * 60);
            auto back = importTarget();
            ASSERT_TRUE(importEngine(*back, format == EXPORT_MPX ? IMPORT_MPX : IMPORT_MSXML, again)->run());
            EXPECT_EQ(hoursOf(*back), c.kept);
            EXPECT_EQ(shapes(managerOf(*back)), shapes(managerOf(*imported)));
        }
    }
}

// A task on a calendar of its own keeps it through an import and an export; a task naming a calendar the
// file does not hold works on the default calendar, and the import log says so.
TEST(MsXmlTaskCalendars, TasksKeepTheirOwnCalendars)
{
    // Writes a calendar with one unbroken stretch of work from Monday to Friday. The two made from
    // it below differ in length, 8 hours for Standard and 10 for Long, and the project names the
    // first as its default.
    auto const calendar = [](int uid, char const* name, char const* from, char const* to) {
        std::string days;
        for (int day = 1; day <= 7; ++day) {
            bool const works = day >= 2 && day <= 6;
            days += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" +
                    (works ? "1" : "0") + "</DayWorking>" +
                    (works ? std::string("<WorkingTimes><WorkingTime><FromTime>") + from +
                                 "</FromTime><ToTime>" + to + "</ToTime></WorkingTime></WorkingTimes>"
                           : std::string()) +
                    "</WeekDay>";
        }
        return "<Calendar><UID>" + std::to_string(uid) + "</UID><Name>" + name +
               "</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID><WeekDays>" +
               days + "</WeekDays></Calendar>";
    };
    // A null calendar UID leaves the element out altogether, which is a case of its own beside
    // "-1". The five tasks cover no element, another calendar, the default named outright, "-1",
    // and the UID 99 that no calendar in the file has.
    auto const task = [](int uid, char const* name, char const* calendarUid) {
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>" +
               name +
               "</Name><Start>2024-03-04T08:00:00</Start><Finish>2024-03-04T17:00:00</Finish>"
               "<Duration>PT8H0M0S</Duration><RemainingDuration>PT8H0M0S</RemainingDuration>" +
               (calendarUid ? std::string("<CalendarUID>") + calendarUid + "</CalendarUID>" : std::string()) +
               "</Task>";
    };
    std::string const text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project xmlns=\"http://schemas.microsoft.com/project\">"
        "<Name>Shifts</Name><StartDate>2024-03-04T08:00:00</StartDate><MinutesPerDay>480</MinutesPerDay>"
        "<MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID>"
        "<Calendars>" +
        calendar(1, "Standard", "08:00:00", "16:00:00") + calendar(2, "Long", "06:00:00", "16:00:00") +
        "</Calendars><Tasks>" + task(1, "Plain", nullptr) + task(2, "Own", "2") + task(3, "Default", "1") +
        task(4, "None", "-1") + task(5, "Lost", "99") + "</Tasks></Project>";

    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder folder;
    std::string const path = folder.path("shifts.xml");
    std::ofstream(path, std::ios::binary) << text;
    auto calendarsOf = [](ProjectManager const& project) {
        ActivityManager const& manager = managerOf(project);
        std::map<std::string, std::string> out;
        for (char const* id : {"1", "2", "3", "4", "5"})
            out[id] = manager.assignedCalendar(*manager.getActivityPtr(id))->name();
        return out;
    };
    std::map<std::string, std::string> const expected = {
        {"1", "Standard"}, {"2", "Long"}, {"3", "Standard"}, {"4", "Standard"}, {"5", "Standard"}};

    auto imported = importTarget();
    {
        // Captures the log for the import alone; the block ends it before the exports, whose
        // messages are no part of this check. The warning has to name the task and the UID, so
        // that the user can find the place in the file.
        LogCapture logs;
        ASSERT_TRUE(importEngine(*imported, IMPORT_MSXML, path)->run());
        std::string warned;
        for (std::string const& line : logs.messages(google::GLOG_WARNING))
            warned += line + "\n";
        EXPECT_NE(warned.find("task 5 (Lost) names calendar UID 99"), std::string::npos) << warned;
    }
    EXPECT_EQ(calendarsOf(*imported), expected);
    // The names above could agree while the assignment was lost, so task 2 is also asked whether
    // it merely follows the default calendar.
    EXPECT_FALSE(managerOf(*imported).usesDefaultCalendar(*managerOf(*imported).getActivityPtr("2")));

    std::string const again = folder.path("again.xml");
    fake.ui->path = wxString::FromUTF8(again);
    auto options = exportOptions(EXPORT_MSXML);
    options->calendars = {"Standard", "Long"};
    options->baseCalendar = "Standard";
    qvlexp::MsXmlExportEngine engine(imported.get(), options);
    ASSERT_TRUE(engine.prepare());
    ASSERT_TRUE(engine.run());
    std::string const written = exchangetest::readFile(again);
    std::size_t count = 0;
    // Counts the elements in the raw text. One is the project's; a task on the default calendar is
    // written without one, so of the five tasks only task 2 adds another.
    for (std::size_t at = written.find("<CalendarUID>"); at != std::string::npos;
         at = written.find("<CalendarUID>", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "the project's and the one task's";
    auto back = importTarget();
    ASSERT_TRUE(importEngine(*back, IMPORT_MSXML, again)->run());
    EXPECT_EQ(calendarsOf(*back), expected);

    // MPX has no task calendar field: the tasks come back on the default calendar, and the export says so.
    std::string const mpx = folder.path("again.mpx");
    fake.ui->path = wxString::FromUTF8(mpx);
    auto mpxOptions = exportOptions(EXPORT_MPX);
    mpxOptions->calendars = {"Standard", "Long"};
    mpxOptions->baseCalendar = "Standard";
    {
        // Emptied so that the single box counted below is the one of the MPX export and not one
        // from the XML export before it.
        fake.ui->boxes.clear();
        qvlexp::MpxExportEngine mpxEngine(imported.get(), mpxOptions);
        ASSERT_TRUE(mpxEngine.prepare());
        ASSERT_TRUE(mpxEngine.run());
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        EXPECT_NE(fake.ui->boxes[0].Find("1 activity off the base calendar: MPX has no place for a task's "
                                         "calendar, so the file puts them on the base calendar: "),
                  wxNOT_FOUND)
            << fake.ui->boxes[0];
    }
    auto fromMpx = importTarget();
    ASSERT_TRUE(importEngine(*fromMpx, IMPORT_MPX, mpx)->run());
    // Task 2 is the one of interest, as it had the Long calendar before the MPX file; tasks 1 and
    // 3 were on the default all along.
    for (char const* id : {"1", "2", "3"})
        EXPECT_TRUE(managerOf(*fromMpx).usesDefaultCalendar(*managerOf(*fromMpx).getActivityPtr(id))) << id;
}

// A task's lengths and its predecessors' lags are hours of work on its own calendar, whatever day the file
// counts in: on a 10-hour calendar in a file of 8-hour days, 20 hours are two days and 16 hours stay 16
// hours; on the 8-hour calendar 16 hours are two days. An export names the calendar and writes the hours, so
// the import of the export keeps every length.
TEST(MsXmlTaskCalendars, LengthsAreHoursOfWorkOnEachTasksCalendar)
{
    auto const calendar = [](int uid, char const* name, char const* from, char const* to) {
        std::string days;
        for (int day = 1; day <= 7; ++day) {
            bool const works = day >= 2 && day <= 6;
            days += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" +
                    (works ? "1" : "0") + "</DayWorking>" +
                    (works ? std::string("<WorkingTimes><WorkingTime><FromTime>") + from +
                                 "</FromTime><ToTime>" + to + "</ToTime></WorkingTime></WorkingTimes>"
                           : std::string()) +
                    "</WeekDay>";
        }
        return "<Calendar><UID>" + std::to_string(uid) + "</UID><Name>" + name +
               "</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1</BaseCalendarUID><WeekDays>" +
               days + "</WeekDays></Calendar>";
    };
    // Lags are in tenths of minutes, shown in days.
    auto const task = [](int uid, char const* duration, char const* calendarUid, int predecessor,
                         int lagHours) {
        // LinkLag counts tenths of a minute, so an hour is 600 of them: 16 hours are written as
        // 9600 and 20 hours as 12000. A predecessor of 0 means that the task has no link.
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>T" +
               std::to_string(uid) + "</Name><Start>2024-03-04T08:00:00</Start><Finish>2024-03-05T16:00:00" +
               "</Finish><Duration>" + duration + "</Duration><RemainingDuration>" + duration +
               "</RemainingDuration><CalendarUID>" + calendarUid + "</CalendarUID>" +
               (predecessor != 0
                    ? "<PredecessorLink><PredecessorUID>" + std::to_string(predecessor) +
                          "</PredecessorUID><Type>1</Type><LinkLag>" + std::to_string(lagHours * 600) +
                          "</LinkLag><LagFormat>7</LagFormat></PredecessorLink>"
                    : std::string()) +
               "</Task>";
    };
    std::string const text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project xmlns=\"http://schemas.microsoft.com/project\">"
        "<Name>Long days</Name><StartDate>2024-03-04T08:00:00</StartDate><MinutesPerDay>480</MinutesPerDay>"
        "<MinutesPerWeek>2400</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID>"
        "<Calendars>" +
        calendar(1, "Standard", "08:00:00", "16:00:00") + calendar(2, "Long", "06:00:00", "16:00:00") +
        "</Calendars><Tasks>" + task(1, "PT20H0M0S", "2", 0, 0) + task(2, "PT16H0M0S", "2", 1, 16) +
        task(3, "PT16H0M0S", "1", 1, 20) + task(4, "PT20H0M0S", "-1", 0, 0) + "</Tasks></Project>";

    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder folder;
    std::string const path = folder.path("long.xml");
    std::ofstream(path, std::ios::binary) << text;
    using L = std::tuple<int, int, int, int>; // duration count and unit, lag count and unit
    // Unlike shapes(), this leaves the type out and dereferences each activity directly, so all
    // four tasks must have been imported.
    auto measure = [](ProjectManager const& project) {
        ActivityManager const& manager = managerOf(project);
        std::map<std::string, L> out;
        for (char const* id : {"1", "2", "3", "4"}) {
            Activity const& activity = **manager.getActivityPtr(id);
            std::vector<Relationship> const& into = manager.getActivityPredecessorRelationships(&activity);
            BaseSpan const lag = into.empty() ? BaseSpan() : into[0].getLag();
            out[id] = L(activity.getOriginalDuration().count, activity.getOriginalDuration().unit, lag.count,
                        lag.unit);
        }
        return out;
    };
    // Task 1 has 20 hours on 10-hour days, which makes 2 days; task 2 keeps its 16 hours, as they
    // fill no whole number of such days. Task 3 has 16 hours on 8-hour days and so 2 days. Its lag
    // shows whose calendar counts: 20 hours would be 2 days on the calendar of its predecessor,
    // but on its own they are two and a half, so they stay 20 hours.
    std::map<std::string, L> const expected = {
        {"1", L(2, schedule::Days, 0, schedule::Days)},
        {"2", L(16, schedule::Hours, 16, schedule::Hours)},
        {"3", L(2, schedule::Days, 20, schedule::Hours)},
        {"4", L(20, schedule::Hours, 0, schedule::Days)},
    };

    auto imported = importTarget();
    ASSERT_TRUE(importEngine(*imported, IMPORT_MSXML, path)->run());
    EXPECT_EQ(measure(*imported), expected);

    std::string const again = folder.path("again.xml");
    fake.ui->path = wxString::FromUTF8(again);
    auto options = exportOptions(EXPORT_MSXML);
    options->calendars = {"Standard", "Long"};
    options->baseCalendar = "Standard";
    qvlexp::MsXmlExportEngine engine(imported.get(), options);
    ASSERT_TRUE(engine.prepare());
    ASSERT_TRUE(engine.run());
    std::string const written = exchangetest::readFile(again);
    EXPECT_NE(written.find("<Duration>PT20H0M0S</Duration>"), std::string::npos) << written;
    auto back = importTarget();
    ASSERT_TRUE(importEngine(*back, IMPORT_MSXML, again)->run());
    EXPECT_EQ(measure(*back), expected);
}

using Length = std::tuple<int, int, int, int, int>;

// Each activity's type, original and remaining durations, by ID. The formats know no hammock: the hammock
// of a summary goes out as a task and comes back as one.
std::map<std::string, Length> lengths(ActivityManager const& manager)
{
    // Covers all activities of a project whose IDs are not known beforehand, where shapes() looks
    // up four fixed ones. A missing or an additional activity shows as a difference in the keys of
    // the map.
    std::vector<Activity const*> all;
    manager.getAllActivities(all);
    std::map<std::string, Length> out;
    for (Activity const* activity : all) {
        // Both sides of the comparison pass through here, so the folding works for the import that
        // made a hammock and for its copy, which holds a plain task in its place.
        Activity::Type const type =
            activity->getType() == Activity::Hammock ? Activity::Task : activity->getType();
        out[activity->getId().utf8_string()] =
            Length(type, activity->getOriginalDuration().count, activity->getOriginalDuration().unit,
                   activity->getRemainingDuration().count, activity->getRemainingDuration().unit);
    }
    return out;
}

// Another program's file, imported, exported in its own format and imported again, keeps every activity's
// type and lengths and every relationship.
void roundTripSamples(char const* kind, ImportFormat format)
{
    // Uses the same folders as importSamples but compares two imports with each other, not with
    // the text of the file. It needs no parser of its own and shows what an export loses that the
    // first import had.
    std::string const folder = exchangetest::samplesFolder(kind);
    if (folder.empty())
        GTEST_SKIP() << "no sample files in " << QUORVAL_SAMPLES_DIR << "/" << kind;
    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder temp;
    ExportFormat const exportFormat = format == IMPORT_MPX ? EXPORT_MPX : EXPORT_MSXML;
    int files = 0;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string const path = entry.path().string();
        SCOPED_TRACE(path);
        auto project = importTarget();
        if (!importEngine(*project, format, path)->run())
            continue; // a file the library refuses is another test's business
        // Counted after the import has succeeded, so a folder in which no file could be imported
        // fails the check at the end.
        ++files;
        ActivityManager& manager = managerOf(*project);
        auto options = exportOptions(exportFormat);
        // The names set by exportOptions() belong to the sample project. Here the export takes
        // each calendar the file brought, and the project's default as the base, so that no
        // activity loses its calendar for want of it in the file.
        options->calendars.clear();
        for (auto const& calendar : manager.getCalendars())
            options->calendars.insert(wxString::FromUTF8(calendar->name()));
        options->baseCalendar = wxString::FromUTF8(manager.getDefaultCalendar()->name());
        std::string const again = temp.path(format == IMPORT_MPX ? "again.mpx" : "again.xml");
        fake.ui->path = wxString::FromUTF8(again);
        std::unique_ptr<qvlexp::PrjconvFileExportEngine> engine;
        if (format == IMPORT_MPX)
            engine = std::make_unique<qvlexp::MpxExportEngine>(project.get(), options);
        else
            engine = std::make_unique<qvlexp::MsXmlExportEngine>(project.get(), options);
        ASSERT_TRUE(engine->prepare());
        ASSERT_TRUE(engine->run());
        auto back = importTarget();
        ASSERT_TRUE(importEngine(*back, format, again)->run());
        EXPECT_EQ(lengths(managerOf(*back)), lengths(manager));
        EXPECT_EQ(links(managerOf(*back)), links(manager));
    }
    EXPECT_GT(files, 0);
}

// A progressed project through MPX and back: the percentages go out as MPX holds them ("40%"), the data date
// as the header's Current Date, and scheduled again from it, every activity keeps its dates and progress.
TEST(MpxProgress, AProgressedProjectComesBackScheduledAsItWas)
{
    ScopedFakeExchangeUi fake;
    ScopedImportDialog dialog;
    TempFolder folder;
    auto project = exchangetest::emptyProject();
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    // exportOptions() names "5 Day" as the base calendar, so the project has to run on it too; the
    // copy then gets the same default calendar and can be scheduled alike.
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    sp.setProjectStart(at(2024, 3, 4));
    sp.setDataDate(at(2024, 3, 13));
    // Creates an activity without progress: original, at-completion and remaining duration are
    // equal. The current dates are a mere starting point, replaced when the project is scheduled.
    // The pointer returned is the manager's own activity, which the relationships below need.
    auto add = [&](char const* id, int days) {
        Activity activity(id, schedule::Days);
        // The description goes into the file as the task's name, and that is how the percentages
        // are found again further down.
        activity.setDescription(id);
        activity.setOriginalDuration(BaseSpan(days, schedule::Days));
        activity.setDurationAtCompletion(BaseSpan(days, schedule::Days));
        activity.setRemainingDuration(BaseSpan(days, schedule::Days));
        activity.setCurrentStart(at(2024, 3, 4));
        activity.setCurrentFinish(at(2024, 3, 4) + BaseSpan(days, schedule::Days));
        return am.createActivity(activity);
    };
    // Done: P1 from 4 to 8 March. Under way: P2 of 10 days started 6 March, 6 days left. Waiting: P3 of 5
    // days after P2, and P4 of 3 days after P1.
    Activity* p1 = add("P1", 5);
    Activity* p2 = add("P2", 10);
    Activity* p3 = add("P3", 5);
    Activity* p4 = add("P4", 3);
    // A copy is changed and handed back through setActivity, so the manager takes all the changes
    // in one step. The same variable then serves for P2.
    Activity values = *p1;
    values.setStartActual(at(2024, 3, 4));
    // Midnight at the beginning of Saturday 9 March is the end of Friday 8 March, the last day
    // worked.
    values.setFinishActual(at(2024, 3, 9));
    values.setRemainingDuration(BaseSpan(0, schedule::Days));
    am.setActivity(values, "-1");
    values = *p2;
    values.setStartActual(at(2024, 3, 6));
    // With 5 working days done by the data date and 6 left, P2 will take 11 days and not the 10
    // planned. The percentage is measured against those 11.
    values.setRemainingDuration(BaseSpan(6, schedule::Days));
    am.setActivity(values, "-1");
    ASSERT_EQ(am.createRelationship(Relationship(p2, p3, Relationship::FinishToStart), true), 4);
    ASSERT_EQ(am.createRelationship(Relationship(p1, p4, Relationship::FinishToStart), true), 4);
    ASSERT_TRUE(am.scheduleActivities(sp.dataDate(), SchedulingOptions()));

    std::string const path = folder.path("progress.mpx");
    fake.ui->path = wxString::FromUTF8(path);
    auto engine = exportEngine(*project, EXPORT_MPX);
    ASSERT_TRUE(engine->prepare());
    ASSERT_TRUE(engine->run());
    // The task records carry their percentages as MPX does, and the header the data date.
    mpp::project_file written = readBack(path, EXPORT_MPX);
    std::map<std::string, double> percents;
    for (auto const& [uid, task] : written.tasks)
        percents[task->name] = task->percent_complete;
    // P2 has done 5 days (6 to 12 March) of 11.
    EXPECT_EQ(percents.at("P1"), 1.0);
    // Working days done are 6, 7, 8, 11 and 12 March, and 5 / 11 is 0.454545 and so on. The file
    // holds four decimals of a percent, 45.4545%, so the value read back is slightly off and needs
    // the tolerance.
    EXPECT_NEAR(percents.at("P2"), 5.0 / 11.0, 1e-5);
    EXPECT_EQ(percents.at("P3"), 0.0);
    std::string const text = exchangetest::readFile(path);
    // The commas on both sides make sure that the percentage fills a field of its own. The search
    // for ,0.454545, after it rules out that the plain fraction was written.
    EXPECT_NE(text.find(",45.4545%,"), std::string::npos) << text;
    EXPECT_NE(text.find(",100%,"), std::string::npos) << text;
    EXPECT_EQ(text.find(",0.454545,"), std::string::npos) << text;
    // The data date is compared by day; the time the header may carry with it does not count.
    EXPECT_EQ(qvlexch::modelTime(written.current_date).date(), gr::date(2024, 3, 13));

    auto back = importTarget();
    ASSERT_TRUE(importEngine(*back, IMPORT_MPX, path)->run());
    Storepoint& backSp = *back->getActiveLayout()->SP();
    EXPECT_EQ(backSp.dataDate(), sp.dataDate());
    ActivityManager& copy = managerOf(*back);
    ASSERT_TRUE(copy.scheduleActivities(backSp.dataDate(), SchedulingOptions()));
    // Original and copy have both been scheduled from the same data date by now. If an actual
    // date, a remaining duration or a relationship had been lost in the file, the waiting
    // activities P3 and P4 or the running P2 would land on other days.
    for (char const* id : {"P1", "P2", "P3", "P4"}) {
        SCOPED_TRACE(id);
        Activity const& original = **am.getActivityPtr(id);
        Activity const& again = **copy.getActivityPtr(id);
        EXPECT_EQ(again.getCurrentStart(), original.getCurrentStart());
        EXPECT_EQ(again.getCurrentLast(), original.getCurrentLast());
        // P2 shows best what is at stake here: its value depends on the remaining duration as well
        // as on the start, so it would differ if the import had rounded the 6 days left.
        EXPECT_EQ(again.getAtCompletionPercentComplete().value(),
                  original.getAtCompletionPercentComplete().value());
    }
}

TEST(PrjconvSamples, EveryMpxFileComesBackFromItsExport)
{
    roundTripSamples("mpx", IMPORT_MPX);
}

TEST(PrjconvSamples, EveryXmlFileComesBackFromItsExport)
{
    roundTripSamples("mspdi", IMPORT_MSXML);
}

} // namespace
