// Summary tasks of MPX and Microsoft Project XML files: whether a file flags them or only gives its tasks'
// outline levels, every task stands where the file has it after the import and after a scheduling run, and
// each summary spans its tasks.
#include <fstream>
#include <map>
#include <sstream>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "exchange/import_mpxml.h"
#include "exchange/mppvalues.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;
using exchangetest::PhasedTask;

// Stands in for the user in the import dialog. It leaves the choices as they were handed over and
// accepts, so the import runs unattended with its own defaults.
class AcceptingDialog : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

struct Case {
    char const* name;
    ImportFormat format;
    std::string text;
};

// The pointers belong to the manager, so the tests build the map anew after each import or
// scheduling run. Of two activities with one description only the later stays, which is why the
// number of activities is checked apart from it.
std::map<wxString, Activity const*> byDescription(ActivityManager const& manager)
{
    std::map<wxString, Activity const*> out;
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it)
        out[(*it)->getDescription()] = *it;
    return out;
}

// The first and last working day an activity shows, a milestone's one day for both.
std::pair<gr::date, gr::date> shownDays(Activity const& activity)
{
    gr::date const last = activity.getCurrentLast().date();
    // A finish milestone is known by its last day and a start milestone by its first; that one day
    // fills both places, so it can be compared with a task's first and last day in the file.
    if (Activity::isFinishType(activity.getType()))
        return {last, last};
    gr::date const first = activity.getCurrentStart().date();
    return {first, Activity::isStartType(activity.getType()) ? first : last};
}

// Compares the schedule with the task list the files were made from. Returns void because ASSERT
// macros need it: a missing activity ends this check, not the calling test, which goes on to the
// scheduling run.
void expectWhereTheFileHasThem(ActivityManager const& manager, bool projectRow, char const* when)
{
    SCOPED_TRACE(when);
    std::map<wxString, Activity const*> const activities = byDescription(manager);
    std::size_t expected = 0;
    for (PhasedTask const& task : exchangetest::phasedTasks()) {
        SCOPED_TRACE(task.name);
        auto const found = activities.find(task.name);
        // ID 0 is the project's own summary row. Without projectRow it must not have become an
        // activity, and it is left out of the count.
        if (task.id == 0 && !projectRow) {
            EXPECT_EQ(found, activities.end());
            continue;
        }
        ++expected;
        ASSERT_NE(found, activities.end());
        Activity const& activity = *found->second;
        EXPECT_EQ(shownDays(activity), std::make_pair(task.first, task.last));
        // A summary has to be a hammock, which takes its span from other activities; a plain task
        // must not become one, even if its dates happen to agree.
        if (task.summary)
            EXPECT_EQ(activity.getType(), Activity::Hammock);
        else
            EXPECT_NE(activity.getType(), Activity::Hammock);
    }
    // Catches what the lookup by name cannot: activities the file does not have, and doubles under
    // one description.
    EXPECT_EQ(manager.getActivityCount(), expected);
}

// GoogleTest finds this by the argument's type. It prints the name alone, as the text is a whole
// file.
void PrintTo(Case const& c, std::ostream* out)
{
    *out << c.name;
}

class SummaryTasks : public ::testing::TestWithParam<Case> {};

TEST_P(SummaryTasks, TasksStandWhereTheFileHasThemAfterImportAndScheduling)
{
    Case const& c = GetParam();
    ScopedFakeExchangeUi fake;
    // The dialog is shared by the whole program, so the previous one is kept and put back.
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingDialog>());
    exchangetest::TempFolder folder;
    std::string const path = folder.path(c.format == IMPORT_MPX ? "phased.mpx" : "phased.xml");
    // Binary mode keeps the line ends of the text as they are. The unnamed stream closes at the
    // end of this statement, so the file is complete before the import opens it.
    std::ofstream(path, std::ios::binary) << c.text;
    auto project = exchangetest::emptyProject();
    std::shared_ptr<qvlimp::PrjconvImportOptions> options;
    if (c.format == IMPORT_MPX)
        options = std::make_shared<qvlimp::MpxImportOptions>();
    else
        options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    bool imported = false;
    if (c.format == IMPORT_MPX)
        imported = qvlimp::MpxImportEngine(project.get(), options).run();
    else
        imported = qvlimp::MsXmlImportEngine(project.get(), options).run();
    // Comes before the ASSERT, which would leave the test with the accepting dialog still in
    // place.
    qvlimp::setPrjconvImportDialog(previous);
    // On failure shows the import's first message, if there is one, and the file it was given.
    ASSERT_TRUE(imported) << (fake.ui->boxes.empty() ? wxString() : fake.ui->boxes.front()) << "\n" << c.text;

    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& manager = *sp.activityManager();
    // The project's own summary row is no work of the project: left out of either format.
    expectWhereTheFileHasThem(manager, false, "imported");
    // The import can set the right dates and still get a link or constraint wrong. Scheduling
    // computes the dates again from the logic, so the second check finds what the first cannot.
    ASSERT_TRUE(manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
    expectWhereTheFileHasThem(manager, false, "scheduled");
}

// The last argument turns the case's name into the test's name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, SummaryTasks,
                         ::testing::Values(Case{"XmlOutlineOnly", IMPORT_MSXML,
                                                exchangetest::phasedXml(false)},
                                           Case{"XmlFlagged", IMPORT_MSXML, exchangetest::phasedXml(true)},
                                           Case{"Mpx", IMPORT_MPX, exchangetest::phasedMpx()}),
                         [](auto const& info) { return std::string(info.param.name); });

// A summary's start is its earliest task's, its finish its latest task's: a link from its start waits for the
// task that opens it, one into its finish holds the task that closes it, and a link from its finish or into
// its start needs only the tasks the others follow through. Every task stays where the file has it, and the
// summaries' links make a relationship each.
TEST(SummaryLinks, EachKindOfLinkHoldsTheTasksThatDecideIt)
{
    namespace gr = boost::gregorian;
    // Taken for the file's other settings; its own tasks are cleared and replaced by the rows
    // below.
    mpp::project_file file = exchangetest::phasedRecord(false);
    file.tasks.clear();
    // The dates follow from the links. A starts on 4 March, so X, 8 hours after that start, stands
    // on 5 March. A finishes on 7 March, so Z is on 8 March, a Friday, and C after it starts on
    // Monday 11 March.
    struct Row {
        int id;
        char const* name;
        int level;
        gr::date first;
        gr::date last;
        // Working time at 8 hours a day: A from 4 to 7 March has 32.
        int hours;
        int predecessor; // by ID, 0 for none
        std::int32_t type;
        int lagHours;
    } const rows[] = {
        {1, "A", 1, gr::date(2024, 3, 4), gr::date(2024, 3, 7), 32, 0, 0, 0},
        {2, "a1", 2, gr::date(2024, 3, 4), gr::date(2024, 3, 5), 16, 0, 0, 0},
        {3, "a2", 2, gr::date(2024, 3, 6), gr::date(2024, 3, 7), 16, 2, mpp::finish_to_start, 0},
        {4, "X", 1, gr::date(2024, 3, 5), gr::date(2024, 3, 5), 8, 1, mpp::start_to_start, 8},
        {5, "B", 1, gr::date(2024, 3, 4), gr::date(2024, 3, 8), 40, 8, mpp::finish_to_finish, 0},
        {6, "b1", 2, gr::date(2024, 3, 4), gr::date(2024, 3, 5), 16, 0, 0, 0},
        {7, "b2", 2, gr::date(2024, 3, 4), gr::date(2024, 3, 8), 40, 0, 0, 0},
        {8, "Y", 1, gr::date(2024, 3, 4), gr::date(2024, 3, 8), 40, 0, 0, 0},
        {9, "Z", 1, gr::date(2024, 3, 8), gr::date(2024, 3, 8), 8, 1, mpp::finish_to_start, 0},
        {10, "C", 1, gr::date(2024, 3, 11), gr::date(2024, 3, 12), 16, 9, mpp::finish_to_start, 0},
        {11, "c1", 2, gr::date(2024, 3, 11), gr::date(2024, 3, 11), 8, 0, 0, 0},
        {12, "c2", 2, gr::date(2024, 3, 12), gr::date(2024, 3, 12), 8, 11, mpp::finish_to_start, 0},
    };
    for (Row const& row : rows) {
        auto task = std::make_shared<mpp::project_task>();
        task->id = row.id;
        // IDs run from 1 to 12 and UIDs from 101 to 112. The ranges do not meet, so a link read by
        // the wrong number finds no task instead of a wrong one.
        task->uid = row.id + 100;
        task->name = row.name;
        // No summary flag is set here. A, B and C are summaries only because deeper rows follow
        // them.
        task->outline_level = std::to_string(row.level);
        // The row's days become the hours from 8:00 to 17:00, the start and end of a working day.
        task->start = qvlexch::fileTime(pt::ptime(row.first, pt::hours(8)));
        task->finish = qvlexch::fileTime(pt::ptime(row.last, pt::hours(17)));
        // Durations are in seconds: 32 hours are 115200.
        task->duration = mpp::duration_t{false, row.hours * 3600, false};
        task->remaining_duration = task->duration;
        if (row.predecessor != 0) {
            mpp::task_dep link;
            // Links name the predecessor by UID, so the row's ID gets the same 100 added as above.
            link.uid = row.predecessor + 100;
            link.type = row.type;
            // The lag is in seconds like the durations, 28800 for X; the unit on the next line
            // does not change this number.
            link.link_lag = mpp::duration_t{false, row.lagHours * 3600, false};
            link.lag_format = mpp::unit_days;
            task->predecessors.push_back(link);
        }
        file.tasks[task->uid] = task;
    }
    std::ostringstream xml;
    // The test file comes from the project's own XML writer, so the links pass through both the
    // export and the import.
    mpp::exportProjectXml(xml, file);
    exchangetest::TempFolder folder;
    std::string const path = folder.path("links.xml");
    std::ofstream(path, std::ios::binary) << xml.str();

    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingDialog>());
    auto project = exchangetest::emptyProject();
    auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    bool const imported = qvlimp::MsXmlImportEngine(project.get(), options).run();
    qvlimp::setPrjconvImportDialog(previous);
    ASSERT_TRUE(imported);
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& manager = *sp.activityManager();
    // Looks the activities up again at each call, since scheduling may change them. As a lambda it
    // returns void, which ASSERT needs, and a failure inside ends only this call.
    auto expectInPlace = [&](char const* when) {
        SCOPED_TRACE(when);
        std::map<wxString, Activity const*> const activities = byDescription(manager);
        for (Row const& row : rows) {
            // Has to come before at(), which would throw for a missing name and hide which row it
            // was.
            ASSERT_TRUE(activities.count(row.name)) << row.name;
            EXPECT_EQ(shownDays(*activities.at(row.name)), std::make_pair(row.first, row.last)) << row.name;
        }
    };
    expectInPlace("imported");
    // Two links among the tasks, two ties for each task under A, B and C, one relationship for each link of
    // a summary (A to X, Y to B, A to Z, Z to C).
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    // The two task links are a1 to a2 and c1 to c2. Six tasks stand under the three summaries, so
    // they have twelve ties, and the sum is 18. A link of a summary copied to each of its tasks
    // would raise it.
    EXPECT_EQ(relationships.size(), 2u + 12u + 4u);
    ASSERT_TRUE(manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
    expectInPlace("scheduled");
}

// Files Microsoft Project wrote with phases given by outline level alone: what a file schedules by its own
// logic stays where the file has it.
TEST(SummaryTaskSamples, PhasedFilesKeepTheirDates)
{
    // One file to read, its format and the activities whose dates are compared.
    struct Sample {
        char const* kind;
        char const* file;
        ImportFormat format;
        std::vector<char const*> names; // none: every task
    } const samples[] = {
        {"mspdi", "New_Product.xml", IMPORT_MSXML, {}},
        {"mpx", "sample.mpx", IMPORT_MPX, {"Recurring Task", "Recurring Task 1", "Recurring Task 2"}},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingDialog>());
    int found = 0;
    for (Sample const& sample : samples) {
        std::string const folder = exchangetest::samplesFolder(sample.kind);
        std::string const path = folder + "/" + sample.file;
        // An empty folder name or a file that does not open passes this sample over; the other one
        // is still tested.
        if (folder.empty() || !std::ifstream(path))
            continue;
        ++found;
        SCOPED_TRACE(sample.file);
        auto project = exchangetest::emptyProject();
        std::shared_ptr<qvlimp::PrjconvImportOptions> options;
        if (sample.format == IMPORT_MPX)
            options = std::make_shared<qvlimp::MpxImportOptions>();
        else
            options = std::make_shared<qvlimp::MsXmlImportOptions>();
        options->path = wxString::FromUTF8(path);
        ASSERT_TRUE(sample.format == IMPORT_MPX ? qvlimp::MpxImportEngine(project.get(), options).run()
                                                : qvlimp::MsXmlImportEngine(project.get(), options).run());
        Storepoint& sp = *project->getActiveLayout()->SP();
        ActivityManager& manager = *sp.activityManager();
        // Holds copies of the days, not pointers to activities, because the scheduling run below
        // changes the activities themselves.
        std::map<wxString, std::pair<gr::date, gr::date>> imported;
        for (auto const& [name, activity] : byDescription(manager))
            imported[name] = shownDays(*activity);
        ASSERT_TRUE(
            manager.scheduleActivities(sp.dataDate(), project->getActiveLayout()->schedulingOptions()));
        std::map<wxString, Activity const*> const scheduled = byDescription(manager);
        if (sample.names.empty()) {
            // A name the import did not have would get a pair of default dates, which are no
            // dates, and so fail the comparison.
            for (auto const& [name, activity] : scheduled)
                EXPECT_EQ(shownDays(*activity), imported[name]) << name;
        }
        // For a sample with names only these are compared; the rest of its activities may move.
        for (char const* name : sample.names) {
            ASSERT_TRUE(scheduled.count(name)) << name;
            EXPECT_EQ(shownDays(*scheduled.at(name)), imported[name]) << name;
        }
    }
    qvlimp::setPrjconvImportDialog(previous);
    // With no file found nothing was tested, so the test counts as skipped and not as passed.
    if (found == 0)
        GTEST_SKIP() << "no sample files in " << QUORVAL_SAMPLES_DIR;
}

} // namespace
