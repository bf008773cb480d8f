// A Microsoft Project file whose tasks run in hours, minutes and seconds of 7.5-hour days, through the real
// main window as a user takes it: Tools > Import of the XML file, scheduled, the chart painted, Tools >
// Export to MPX with the defaults (its lengths written in days), Tools > Import of that
// MPX file, scheduled and painted. Every step finishes in the time a project of four tasks takes; a step that
// hangs ends the run with a failure instead of holding the suite.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "../exchange/phasedfile.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/mppvalues.h"
#include "folderjourney.h"
#include "importjourney.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

// Ends the whole run with a failure when the journey has not finished by its deadline: a step that hangs
// holds the window's one thread, so no check of the test could report it.
class JourneyDeadline {
public:
    JourneyDeadline(std::chrono::seconds limit, std::string what) : m_what(std::move(what))
    {
        m_thread = std::thread([this, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "FAILED: %s did not finish within %lld seconds: %s\n", m_what.c_str(),
                             static_cast<long long>(limit.count()), m_step.c_str());
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        });
    }
    ~JourneyDeadline()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    void step(std::string const& step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_step = step;
    }

private:
    std::string m_what;
    std::string m_step = "starting";
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

std::int64_t hoursFileTime(gr::date const& day, int hour, int minute = 0, int second = 0)
{
    return qvlexch::fileTime(pt::ptime(day, pt::hours(hour) + pt::minutes(minute) + pt::seconds(second)));
}

mpp::duration_t fileSeconds(std::int64_t count)
{
    return mpp::duration_t{false, count, false};
}

// Four tasks in a chain on a calendar of 08:00 to 12:00 and 13:00 to 16:30 from Monday to Friday, as
// Microsoft Project writes a file of 450-minute days: 138 hours 53 minutes 18 seconds, 75 hours, 125 hours
// and a milestone.
std::string hoursXml()
{
    mpp::project_file file;
    file.program_name = "Microsoft Project";
    file.name = "Hours.xml";
    file.title = "Hours";
    file.duration_format = mpp::unit_hours;
    file.work_format = mpp::unit_hours;
    file.start_date = hoursFileTime(gr::date(2025, 6, 2), 8);
    exchangetest::useStandardCalendar(file, 16 * 3600 + 1800);

    struct Row {
        char const* name;
        std::int64_t length;
        std::int64_t start;
        std::int64_t finish;
    } const rows[] = {
        {"Survey", 138 * 3600 + 53 * 60 + 18, hoursFileTime(gr::date(2025, 6, 2), 8),
         hoursFileTime(gr::date(2025, 6, 26), 11, 53, 18)},
        {"Design", 75 * 3600, hoursFileTime(gr::date(2025, 6, 26), 11, 53, 18),
         hoursFileTime(gr::date(2025, 7, 10), 11, 53, 18)},
        {"Build", 125 * 3600, hoursFileTime(gr::date(2025, 7, 10), 11, 53, 18),
         hoursFileTime(gr::date(2025, 7, 29), 15, 23, 18)},
        {"Handover", 0, hoursFileTime(gr::date(2025, 7, 29), 15, 23, 18),
         hoursFileTime(gr::date(2025, 7, 29), 15, 23, 18)},
    };
    int id = 0;
    for (Row const& row : rows) {
        auto task = std::make_shared<mpp::project_task>();
        task->id = task->uid = ++id;
        task->name = row.name;
        task->outline_level = "1";
        task->milestone = row.length == 0;
        task->start = task->early_start = row.start;
        task->finish = task->early_finish = row.finish;
        task->duration = task->remaining_duration = fileSeconds(row.length);
        if (id > 1) {
            mpp::task_dep link;
            link.uid = id - 1;
            link.type = mpp::finish_to_start;
            link.lag_format = mpp::unit_days;
            task->predecessors.push_back(link);
        }
        file.tasks[task->uid] = task;
    }
    std::ostringstream out;
    mpp::exportProjectXml(out, file);
    return out.str();
}

// A length as seconds of working time in the file's 7.5-hour days.
std::int64_t workingSeconds(schedule::BaseSpan const& span)
{
    qvlexch::WorkingTime const day = qvlexch::WorkingTime::of(450 * 60, 5 * 450 * 60, 20);
    return qvlexch::workingSeconds(span, day);
}

class HourLengthsJourney : public FolderJourney {
protected:
    HourLengthsJourney() : FolderJourney("hour-lengths") {}

    // Tools > Import > (the menu item) of the main window with the import's defaults, which schedule the
    // project; the project it makes, other than the one given.
    ProjectDocument* import(std::string const& file, int menu, wxDocument const* other)
    {
        return journey::importWithDefaults(file, menu, other, m_messages);
    }
    // The project's window painted as the display asks it, and its chart drawn as its paint draws it.
    static void paint(ProjectDocument* document)
    {
        auto* const view = dynamic_cast<ProjectView*>(document->GetFirstView());
        ASSERT_NE(view, nullptr);
        view->m_frame->Refresh();
        view->m_frame->Update();
        wxTheApp->Yield(true);
        EXPECT_GT(view->m_visualWindow->renderOffscreen(), 0u);
    }
    static double elapsedSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<wxString> m_messages;
};

} // namespace

TEST_F(HourLengthsJourney, LengthsInSecondsOfShortDaysImportPaintAndComeBackThroughMpx)
{
    // A project of four tasks takes well under a second a step; a step of this bound is a hang.
    double const bound = 30.0;
    JourneyDeadline deadline(std::chrono::seconds(150), "the journey of a file of 450-minute days");
    std::string const xml = path("Hours.xml");
    std::ofstream(xml, std::ios::binary) << hoursXml();

    deadline.step("Tools > Import > Microsoft Project XML and the first paint");
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ProjectDocument* const first = import(xml, MainQuorvalFrame::ID_IMPORT_MSXML, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NO_FATAL_FAILURE(paint(first));
    EXPECT_LT(elapsedSince(start), bound) << "the XML import and its first paint";
    ActivityManager const& before = activities(first);
    ASSERT_EQ(before.getActivityCount(), 4u);

    deadline.step("Tools > Export > MPX");
    std::string const mpx = path("Hours.mpx");
    wxTEST_DIALOG(choose(first, 1114), PressOk<ExportDlg>(),
                  ChooseFile(wxString::FromUTF8(mpx), ChosenPath::Expected),
                  KeepNotice(m_messages).Optional());
    std::string const text = exchangetest::readFile(mpx);
    // The lengths go out in days of the file's 7.5 hours, with every decimal that reads back to the second.
    EXPECT_NE(text.find(",18.5184"), std::string::npos) << text;
    EXPECT_NE(text.find(",16.6666"), std::string::npos) << text;

    deadline.step("Tools > Import > MPX and the first paint");
    start = std::chrono::steady_clock::now();
    ProjectDocument* const second = import(mpx, MainQuorvalFrame::ID_IMPORT_MPX, first);
    ASSERT_NE(second, nullptr);
    ASSERT_NO_FATAL_FAILURE(paint(second));
    EXPECT_LT(elapsedSince(start), bound) << "the MPX import and its first paint";

    // The same tasks, of the same types, as long as before.
    ActivityManager const& after = activities(second);
    ASSERT_EQ(after.getActivityCount(), before.getActivityCount());
    for (auto it = before.activitiesBegin(); it != before.activitiesEnd(); ++it) {
        Activity const& expected = **it;
        SCOPED_TRACE(expected.getDescription().utf8_string());
        auto const found = after.getActivityPtr(expected.getId());
        ASSERT_TRUE(found);
        Activity const& got = **found;
        EXPECT_EQ(got.getType(), expected.getType());
        EXPECT_EQ(workingSeconds(got.getOriginalDuration()), workingSeconds(expected.getOriginalDuration()));
    }
    closeAll();
}
