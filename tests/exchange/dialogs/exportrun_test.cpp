// The installed export options dialog in front of real export runs: what the user sets reaches the file.

#include <functional>
#include <map>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/testing.h>

#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/exportoptions.h"
#include "exchange/exporter.h"
#include "exchange/import_mpxml.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

// Answers the modal export dialog by running `edit` on it and pressing OK (or Cancel).
class AnswerExportDlg : public wxExpectModalBase<ExportDlg> {
public:
    // The edit runs whichever way the dialog ends; `ok` only decides between pressing OK and
    // returning the cancel code.
    AnswerExportDlg(std::function<void(ExportDlg&)> edit, bool ok = true) : m_edit(std::move(edit)), m_ok(ok) {}

protected:
    // The wxTEST_DIALOG hook calls this in place of showing the dialog, and the code returned here
    // is what ShowModal gives its caller.
    int OnInvoked(ExportDlg* dialog) const override
    {
        m_edit(*dialog);
        if (!m_ok)
            return wxID_CANCEL;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this one
        // has to hand back a result code.
        EXPECT_TRUE(pressOk(*dialog));
        return wxID_OK;
    }

private:
    std::function<void(ExportDlg&)> m_edit;
    bool m_ok;
};

// Runs the two halves of an export in order: the installed dialog yields the options, then the
// exporter works from them. False covers both a dialog that gave no options and an export that
// failed, so a caller who must tell them apart has to look at the file as well.
bool exportThroughDialog(ProjectManager& project, ExportFormat format)
{
    std::unique_ptr<qvlexp::ExportOptions> options = exportOptionsDialog().choose(&project, format, nullptr);
    if (!options)
        return false;
    qvlexp::Exporter exporter(&project);
    // release() gives up ownership, so the pointer passed here is the only one left to the options
    // and nothing in this function frees them.
    return exporter(options.release());
}

// Installs the toolkit's dialog for the length of one test and puts back the one it replaced. Each
// test gets its own sample project, fake user interface and folder, so messages and files do not
// carry over from one test to the next.
class ExportRunTest : public ::testing::Test {
protected:
    ExportRunTest() : m_previous(setExportOptionsDialog(std::make_shared<ToolkitExportOptionsDialog>())) {}
    // Runs after a failed ASSERT too, and also undoes the null dialog that the cancel test
    // installs on top of the fixture's own.
    ~ExportRunTest() override { setExportOptionsDialog(m_previous); }

    exchangetest::SampleProject sample;
    ScopedFakeExchangeUi fake;
    exchangetest::TempFolder folder;

private:
    std::shared_ptr<ExportOptionsDialog> m_previous;
};

} // namespace

TEST_F(ExportRunTest, CsvRelationshipsFollowTheCheckBox)
{
    // Both states write to the same path, so the second round must replace the first file: its
    // header has to gain the column that the first round left out.
    for (bool relationships : {false, true}) {
        fake.ui->path = wxString::FromUTF8(folder.path("out.csv"));
        // Declared outside because wxTEST_DIALOG runs its first argument as a statement inside the
        // macro's own scope; the result has to be assigned to a variable that outlives it.
        bool exported = false;
        {
            wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_CSV),
                          AnswerExportDlg([&](ExportDlg& dialog) { setCheck(dialog, 10047, relationships); }));
        }
        ASSERT_TRUE(exported);
        auto const lines = exchangetest::lines(exchangetest::readFile(folder.path("out.csv")));
        ASSERT_FALSE(lines.empty());
        // Comparing two truth values checks both directions at once: the column is in the header
        // when the box was ticked and missing when it was not.
        EXPECT_EQ(lines[0].find("Predecessors") != std::string::npos, relationships) << lines[0];
    }
}

TEST_F(ExportRunTest, CancelExportsNothingAndDefaultsAnswerWithoutTheDialog)
{
    fake.ui->path = wxString::FromUTF8(folder.path("none.xer"));
    // Starts as true so that the false expected below can only come from the cancelled run.
    bool exported = true;
    {
        wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_XER),
                      AnswerExportDlg([](ExportDlg&) {}, false));
    }
    EXPECT_FALSE(exported);
    EXPECT_FALSE(wxFileExists(fake.ui->path));

    // Without the toolkit's dialog the format's defaults answer.
    setExportOptionsDialog(nullptr);
    // No dialog expectation surrounds this call, since with null installed the options have to
    // come back without a modal dialog being opened.
    auto options = exportOptionsDialog().choose(&sample.project(), EXPORT_XER, nullptr);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->format(), EXPORT_XER);
}

TEST_F(ExportRunTest, MpxCarriesTheChosenBaseCalendarAndLeavesOutUncheckedFields)
{
    // A recognisable text is planted in the project, so its absence from the file below can be put
    // down to the unticked box and not to an empty field.
    sample.project().m_comments = "Site access from the north";
    fake.ui->path = wxString::FromUTF8(folder.path("out.mpx"));
    bool exported = false;
    {
        wxTEST_DIALOG(exported = exportThroughDialog(sample.project(), EXPORT_MPX),
                      AnswerExportDlg([](ExportDlg& dialog) {
                          setCheck(dialog, 10034, false); // Comments
                          setCheck(dialog, 10035, false); // Base calendar
                          toggleCalendar(dialog, 1, true);
                          selectChoice(dialog, 10045, "6 Day");
                      }));
    }
    ASSERT_TRUE(exported);
    std::string const text = exchangetest::readFile(folder.path("out.mpx"));
    EXPECT_EQ(text.find("Site access"), std::string::npos);
    // The counterpart of the check above: the file was really written with content, and the
    // calendar picked in the dialog is named in it.
    EXPECT_NE(text.find("6 Day"), std::string::npos);
}

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

// Accepts without touching the choices it is handed, so the import runs with whatever the engine
// had prepared.
class AcceptImport : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

// A progressed project on three calendars, scheduled from Monday 11 March 2024: F on the default 5 Day
// calendar, S on 6 Day after it, W on 7 Day started with it, and Z, a task of no length whose work was
// reported from Monday 4 to Wednesday 6 March.
std::unique_ptr<ProjectManager> threeCalendars()
{
    auto project = exchangetest::emptyProject();
    Storepoint& sp = *project->getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    // Set before the first activity is made. The helper below assigns only calendars other than 5
    // Day, so F and Z depend on this default; without it they could land on a different calendar.
    am.setDefaultCalendar(am.lookupCalendar("5 Day"));
    // The start lies a week before the data date, which leaves room for the work Z reports from 4
    // March while the other three are still to be done.
    sp.setProjectStart(exchangetest::at(2024, 3, 4));
    sp.setDataDate(exchangetest::at(2024, 3, 11));
    auto add = [&](char const* id, char const* calendar, int days) {
        Activity activity(id, schedule::Days);
        activity.setDescription(id);
        activity.setOriginalDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setDurationAtCompletion(schedule::BaseSpan(days, schedule::Days));
        activity.setRemainingDuration(schedule::BaseSpan(days, schedule::Days));
        activity.setCurrentStart(exchangetest::at(2024, 3, 11));
        // Only a first value: the scheduling run at the end works out the dates that the tests
        // compare.
        activity.setCurrentFinish(exchangetest::at(2024, 3, 11) + schedule::BaseSpan(days, schedule::Days));
        Activity* made = am.createActivity(activity);
        if (made && std::string(calendar) != "5 Day")
            am.assignCalendar(made, am.lookupCalendar(calendar));
        return made;
    };
    Activity* f = add("F", "5 Day", 10);
    Activity* s = add("S", "6 Day", 10);
    Activity* w = add("W", "7 Day", 10);
    add("Z", "5 Day", 0);
    // Works on a copy of the stored activity; the changes take effect in the project only when
    // setActivity hands the copy back.
    Activity z = **am.getActivityPtr("Z");
    z.setStartActual(exchangetest::at(2024, 3, 4));
    // The finish is the moment the work ends, not its last day: 7 March here stands for work whose
    // last day is Wednesday 6 March.
    z.setFinishActual(exchangetest::at(2024, 3, 7));
    z.setRemainingDuration(schedule::BaseSpan(0, schedule::Days));
    am.setActivity(z, "-1");
    EXPECT_EQ(am.createRelationship(Relationship(f, s, Relationship::FinishToStart), true), 4);
    EXPECT_EQ(am.createRelationship(Relationship(f, w, Relationship::StartToStart), true), 4);
    EXPECT_TRUE(am.scheduleActivities(sp.dataDate(), SchedulingOptions()));
    return project;
}

// What scheduling gives each activity, and what it stands on: its calendar, its actual dates.
std::map<std::string, std::string> scheduled(ProjectManager& project)
{
    Storepoint& sp = *project.getActiveLayout()->SP();
    ActivityManager& am = *sp.activityManager();
    EXPECT_TRUE(am.scheduleActivities(sp.dataDate(), SchedulingOptions()));
    // A date that is not set is special in Boost and has no calendar day to print, so it becomes a
    // dash; for the others the time of day is dropped.
    auto day = [](pt::ptime const& t) {
        return t.is_special() ? std::string("-") : gr::to_iso_extended_string(t.date());
    };
    std::map<std::string, std::string> out;
    for (char const* id : {"F", "S", "W", "Z"}) {
        auto const found = am.getActivityPtr(id);
        // A missing activity leaves no entry. The comparison of whole maps then fails, and at()
        // throws for that name, so a lost activity cannot pass unnoticed.
        if (!found)
            continue;
        Activity const* a = *found;
        // One string holds calendar, scheduled days and actual days, so a single comparison covers
        // all of them and a failure prints them side by side.
        out[id] = am.assignedCalendar(a)->name() + " " + day(a->getCurrentStart()) + " " +
                  day(a->getCurrentLast()) + " actual " + day(a->getActualStart()) + " " +
                  day(a->getActualLast());
    }
    return out;
}

} // namespace

// With the options the dialog starts with, every calendar an activity works on goes out and each activity
// comes back on its own calendar with its dates; a task of no length keeps the days its work was reported
// on. MPX has no place for a task's calendar: the activities it puts on the base calendar are named.
TEST_F(ExportRunTest, TheDefaultsWriteEveryCalendarInUseAndNameWhatTheFileCannotHold)
{
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptImport>());
    auto project = threeCalendars();
    // Taken once, before either export, so both formats are measured against the same picture.
    std::map<std::string, std::string> const before = scheduled(*project);
    for (ExportFormat format : {EXPORT_MSXML, EXPORT_MPX}) {
        bool const mpx = format == EXPORT_MPX;
        SCOPED_TRACE(mpx ? "MPX" : "XML");
        std::string const path = folder.path(mpx ? "calendars.mpx" : "calendars.xml");
        fake.ui->path = wxString::FromUTF8(path);
        // Both formats share one fake, so the messages of the XML round have to go before the MPX
        // round; the XML round must be silent about calendars and the MPX round must not be.
        fake.ui->boxes.clear();
        bool exported = false;
        {
            wxTEST_DIALOG(exported = exportThroughDialog(*project, format),
                          AnswerExportDlg([](ExportDlg&) {}));
        }
        ASSERT_TRUE(exported);
        std::string notice;
        // All messages are joined, so the searches below do not depend on which box a sentence
        // appeared in.
        for (wxString const& box : fake.ui->boxes)
            notice += box.utf8_string() + "\n";

        auto back = std::make_unique<ProjectManager>();
        back->createBlankStorepoint("Storepoint 1", false);
        // The first arm is converted to the base pointer by hand because the two option types
        // share no common type otherwise; the second arm then converts by itself.
        auto options =
            mpx ? std::shared_ptr<qvlimp::PrjconvImportOptions>(std::make_shared<qvlimp::MpxImportOptions>())
                : std::make_shared<qvlimp::MsXmlImportOptions>();
        options->path = wxString::FromUTF8(path);
        bool const imported = mpx ? qvlimp::MpxImportEngine(back.get(), options).run()
                                  : qvlimp::MsXmlImportEngine(back.get(), options).run();
        ASSERT_TRUE(imported);
        ActivityManager const& am = *back->getActiveLayout()->SP()->activityManager();
        for (char const* name : {"5 Day", "6 Day", "7 Day"})
            EXPECT_TRUE(am.lookupCalendar(name)) << name << " is not in the file";
        std::map<std::string, std::string> const after = scheduled(*back);
        // F and Z work on the default 5 Day calendar, so even MPX can bring them back unchanged. S
        // and W cannot keep theirs there, which is why the whole maps are compared for XML only.
        EXPECT_EQ(after.at("F"), before.at("F"));
        EXPECT_EQ(after.at("Z"), before.at("Z"));
        if (!mpx) {
            EXPECT_EQ(after, before);
            EXPECT_EQ(notice.find("calendar"), std::string::npos) << notice;
        } else {
            // S and W work on the base calendar in the file, and the notice says so by name.
            EXPECT_NE(notice.find("2 activities"), std::string::npos) << notice;
            EXPECT_NE(notice.find("S, W"), std::string::npos) << notice;
        }
    }
    qvlimp::setPrjconvImportDialog(previous);
}

// A calendar the user unticks stays out, and the notice counts and names the activities that worked on it.
TEST_F(ExportRunTest, AnUntickedCalendarIsToldWithItsActivities)
{
    auto project = threeCalendars();
    std::string const path = folder.path("unticked.xml");
    fake.ui->path = wxString::FromUTF8(path);
    bool exported = false;
    {
        // Row 2 of the list is the 7 Day calendar, as the checks on the file and the notice
        // confirm; W is the one activity on it.
        wxTEST_DIALOG(exported = exportThroughDialog(*project, EXPORT_MSXML),
                      AnswerExportDlg([](ExportDlg& dialog) { toggleCalendar(dialog, 2, false); }));
    }
    ASSERT_TRUE(exported);
    std::string const text = exchangetest::readFile(path);
    // Searches for the complete name element, so the calendar's name inside some longer text would
    // not count. The next check shows that unticking one calendar leaves another in use alone.
    EXPECT_EQ(text.find("<Name>7 Day</Name>"), std::string::npos);
    EXPECT_NE(text.find("<Name>6 Day</Name>"), std::string::npos);
    // Has to be an ASSERT, since the first box is read right after it. One box also means that the
    // count, the calendar and the activity stand in the same message.
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    std::string const notice = fake.ui->boxes[0].utf8_string();
    EXPECT_NE(notice.find("1 activity"), std::string::npos) << notice;
    EXPECT_NE(notice.find("7 Day"), std::string::npos) << notice;
    // The colon ties the letter to the start of the list of names; a bare W could match elsewhere
    // in the sentence.
    EXPECT_NE(notice.find(": W"), std::string::npos) << notice;
}
