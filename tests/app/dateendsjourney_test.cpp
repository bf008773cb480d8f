// Projects at either end of the dates the program holds (the years 1400 to 9999) as a user makes them through
// the real main window: File > New with the Project Start typed at the first or the last of those years, and
// Tools > Import > CSV of a table whose activities start there, scheduled, saved and opened again. Each is
// looked at the way a user looks at a project: the bar chart and its timescale on the first screen and
// scrolled to the chart's end, the strip dragged narrower until days, weeks, months and then years are a few
// pixels wide, a crew's resource graph, the network view and the print preview. The program draws them all,
// and nothing of the timescale stands beyond the last day of 9999. A table whose schedule would run past that
// day is scheduled with the activity named, and the imported project goes out as MPX, Microsoft Project XML
// and Primavera XER and comes back with its days.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/testing.h>

#include "../support/grabwindow.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "importjourney.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "liborvek/src/stage.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "newprojectjourney.h"
#include "realinput.h"
#include "reports/quorvalpreviewframe.h"
#include "resources/resourceutilizationwindow.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/support/choosefile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

namespace {

namespace gr = boost::gregorian;
namespace pt = boost::posix_time;

class DateEndsJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        journey::closeAllDocuments();
        m_previous = journey::keepMessages(m_messages);
    }
    void TearDown() override
    {
        if (m_view != nullptr)
            QuorvalPreviewFrame::closeAllOn(m_view);
        journey::closeAllDocuments();
        setMessageBoxHandler(m_previous);
    }

    // The project's window in front, with the keyboard, as the user's click on it leaves it.
    void look(ProjectDocument* document)
    {
        ASSERT_NE(document, nullptr);
        m_document = document;
        m_view = dynamic_cast<ProjectView*>(document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_view->Activate(true);
        realinput::focusTopLevel(wxGetTopLevelParent(m_view->m_frame));
        realinput::settle();
    }

    // The chart, its timescale and the resource graph painted as the display asks them to be.
    void draw()
    {
        for (wxWindow* window :
             {static_cast<wxWindow*>(m_view->m_visualWindow),
              static_cast<wxWindow*>(m_view->m_timescaleWindow), m_view->m_resourceWindow}) {
            if (window == nullptr || !window->IsShownOnScreen())
                continue;
            window->Refresh();
            window->Update();
        }
        realinput::settle(5);
    }

    // The chart's scroll bar dragged to its start or its end.
    void scroll(wxEventType where)
    {
        wxScrollWinEvent event(where, 0, wxHORIZONTAL);
        event.SetEventObject(m_view->m_visualWindow);
        m_view->m_visualWindow->GetEventHandler()->ProcessEvent(event);
        realinput::settle(5);
    }

    // The strip dragged from near its right edge to a tenth of that: the chart's units a tenth as wide.
    void narrow()
    {
        TimescaleWindow* const strip = m_view->m_timescaleWindow;
        wxSize const size = strip->GetClientSize();
        int const from = size.GetWidth() * 9 / 10;
        realinput::drag(strip->ClientToScreen(wxPoint(from, size.GetHeight() / 2)),
                        strip->ClientToScreen(wxPoint(from / 10, size.GetHeight() / 2)));
        realinput::settle(5);
    }

    // The chart on its first screen and at its end, at each width of its units until a year is a few pixels
    // wide; at the end of the chart no cell of the timescale stands right of the end of 9999.
    void lookAcrossTheScales(char const* where)
    {
        for (int narrowed = 0; narrowed < 4; ++narrowed) {
            SCOPED_TRACE(std::string(where) + ", the strip narrowed " + std::to_string(narrowed) + " times");
            scroll(wxEVT_SCROLLWIN_TOP);
            draw();
            scroll(wxEVT_SCROLLWIN_BOTTOM);
            draw();
            expectNothingBeyondTheDates();
            scroll(wxEVT_SCROLLWIN_TOP);
            narrow();
        }
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }

    // Right of the last day of 9999 each tier of the strip shows its plain background: no line, no label.
    void expectNothingBeyondTheDates()
    {
        TimescaleWindow* const strip = m_view->m_timescaleWindow;
        std::shared_ptr<orvek::Stage> const stage = strip->stage();
        double const endX = m_view->visualizer()->dateX(pt::ptime(gr::date(9999, 12, 31)) + pt::hours(24));
        int const from = static_cast<int>((endX - stage->scrollX()) * stage->scaleX()) + 3;
        int const width = strip->GetClientSize().GetWidth();
        if (from >= width - 4)
            return;
        cairo_surface_t* const image = grab_window(strip);
        ASSERT_NE(image, nullptr);
        unsigned char const* const pixels = cairo_image_surface_get_data(image);
        int const stride = cairo_image_surface_get_stride(image);
        auto const at = [&](int x, int y) {
            return *reinterpret_cast<std::uint32_t const*>(pixels + y * stride + x * 4) & 0xffffff;
        };
        int marked = 0;
        for (int i = 0; i < 3; ++i) {
            std::shared_ptr<TierActor> const tier = strip->tierActor(i);
            if (!tier)
                continue;
            for (double part : {0.3, 0.5, 0.7}) {
                int const y = static_cast<int>((tier->y() + tier->height() * part) * stage->scaleY());
                for (int x = std::max(from, 2); x < width - 4; ++x)
                    marked += at(x, y) != at(width - 4, y) ? 1 : 0;
            }
        }
        cairo_surface_destroy(image);
        EXPECT_EQ(marked, 0) << "the timescale draws beyond the end of 9999, which lies at " << from;
    }

    // The network view of the project, across its scales, then the bar chart again.
    void lookAtTheNetwork()
    {
        journey::command(m_view, ProjectView::ID_VIEW_NETWORK);
        realinput::settle();
        ASSERT_EQ(m_view->getLayoutStyle(), NETWORK_VIEW);
        lookAcrossTheScales("the network");
        journey::command(m_view, ProjectView::ID_VIEW_BARCHART);
        realinput::settle();
    }

    // File > Print Preview, its pages drawn, closed.
    void preview()
    {
        journey::command(m_view, ProjectView::ID_FILE_PRINT_PREVIEW);
        realinput::settle();
        auto const previews = QuorvalPreviewFrame::openOn(m_view);
        ASSERT_EQ(previews.size(), 1u);
        previews.front()->Refresh();
        previews.front()->Update();
        realinput::settle();
        QuorvalPreviewFrame::closeAllOn(m_view);
        realinput::settle();
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }

    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

// The first and the last days a date field takes, and days beside them.
class NewProjectAtTheEnds : public DateEndsJourney, public ::testing::WithParamInterface<gr::date> {};

TEST_P(NewProjectAtTheEnds, FileNewWithTheStartTypedDrawsEveryViewAndScale)
{
    gr::date const day = GetParam();
    wxDateTime const typed(static_cast<wxDateTime::wxDateTime_t>(day.day()),
                           static_cast<wxDateTime::Month>(day.month() - 1), static_cast<int>(day.year()));
    ProjectDocument* const document = journey::fileNew([&](NewProject* dialog) {
        wxTextCtrl* const entry = dialog->m_projectStart->entry();
        ASSERT_TRUE(realinput::focus(entry));
        realinput::press('A', wxMOD_CONTROL);
        realinput::type(typed.Format(dialog->m_projectStart->format()));
    });
    ASSERT_NO_FATAL_FAILURE(look(document));
    EXPECT_EQ(document->PM()->getActiveLayout()->SP()->getProjectStart(), pt::ptime(day));
    lookAcrossTheScales("the bar chart");
    lookAtTheNetwork();
    preview();
}

INSTANTIATE_TEST_SUITE_P(Dates, NewProjectAtTheEnds,
                         ::testing::Values(gr::date(9999, 6, 1), gr::date(9999, 12, 31), gr::date(1400, 1, 1),
                                           gr::date(1400, 1, 2)));

// A CSV table of two activities, the second after the first, starting on the day; the activity whose dates
// would run past the end of 9999, which the schedule names, if any.
struct CsvCase {
    char const* name;
    char const* start;
    char const* pastTheEnd;
};

class CsvImportAtTheEnds : public DateEndsJourney, public ::testing::WithParamInterface<CsvCase> {
protected:
    ProjectDocument* importScheduled(std::string const& file)
    {
        std::vector<wxString> notices;
        ProjectDocument* const document = journey::importCsvScheduled(file, nullptr, notices);
        realinput::settle();
        return document;
    }
};

TEST_P(CsvImportAtTheEnds, TheImportedProjectDrawsEveryViewAndScaleAndOpensAgain)
{
    CsvCase const& row = GetParam();
    std::string const csv = testHome() + "/" + row.name + ".csv";
    std::ofstream(csv, std::ios::binary)
        << "Activity ID,Description,Original Duration,Start Date,Predecessors\n"
        << "A10,Survey,"
        << "5d," << row.start << ",\n"
        << "A20,Build,10d,,A10FS\n";
    ProjectDocument* const imported = importScheduled(csv);
    ASSERT_NO_FATAL_FAILURE(look(imported));
    ASSERT_EQ(journey::activities(imported).getActivityCount(), 2u);
    // A schedule that would run past the end of 9999 is refused with the activity named, and the project
    // keeps the dates the file gave it.
    if (row.pastTheEnd != nullptr) {
        ASSERT_EQ(m_messages.size(), 1u);
        std::string const said = m_messages.front().utf8_string();
        EXPECT_NE(said.find(std::string(row.pastTheEnd) + ": "), std::string::npos) << said;
        EXPECT_NE(said.find("outside the years 1400 to 9999"), std::string::npos) << said;
        m_messages.clear();
    }
    // A crew works on the survey: its graph is drawn below the chart.
    ASSERT_NO_FATAL_FAILURE(journey::assignCrew(journey::activities(imported), "A10"));
    journey::command(m_view, ProjectView::ID_VIEW_RESOURCE_GRAPH);
    realinput::settle();
    if (auto* const graph = dynamic_cast<ResourceUtilizationWindow*>(m_view->m_resourceWindow)) {
        journey::selectOnly(graph->list(), "Crew");
        realinput::settle();
    }
    lookAcrossTheScales("the imported project");
    lookAtTheNetwork();
    preview();

    // Saved and opened again, it draws as it did.
    std::string const saved = testHome() + "/" + row.name + ".qvx";
    ASSERT_TRUE(imported->PM()->serializer().serialize(wxString::FromUTF8(saved), false));
    journey::closeAllDocuments();
    m_view = nullptr;
    ProjectDocument* reopened = nullptr;
    ProjectView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(journey::openProject(wxString::FromUTF8(saved), reopened, view));
    ASSERT_NO_FATAL_FAILURE(look(reopened));
    lookAcrossTheScales("the project opened again");
}

// The XER import's question, answered as it comes up: organised by the file's WBS.
class OrganizedByWbs : public wxExpectModalBase<ImportXerDlg> {
protected:
    int OnInvoked(ImportXerDlg*) const override { return wxID_OK; }
};

// The imported project exported as MPX, Microsoft Project XML and Primavera XER, and each file imported
// again: each import keeps the activities' days at the end of the dates, and its chart draws at its start and
// its end.
class CsvExportsAtTheEnds : public CsvImportAtTheEnds {};

TEST_P(CsvExportsAtTheEnds, ExportedToEachFormatItImportsAgainAndDraws)
{
    CsvCase const& row = GetParam();
    std::string const csv = testHome() + "/" + row.name + "-again.csv";
    std::ofstream(csv, std::ios::binary)
        << "Activity ID,Description,Original Duration,Start Date,Predecessors\n"
        << "A10,Survey,5d," << row.start << ",\n"
        << "A20,Build,10d,,A10FS\n";
    ProjectDocument* const imported = importScheduled(csv);
    ASSERT_NO_FATAL_FAILURE(look(imported));
    std::map<std::string, journey::ScheduledDates> const dates =
        journey::scheduledDates(journey::activities(imported));
    ASSERT_EQ(dates.size(), 2u);
    struct Format {
        char const* name;
        int exportMenu;
        int importMenu;
    } const formats[] = {{"mpx", 1114, MainQuorvalFrame::ID_IMPORT_MPX},
                         {"xml", 1115, MainQuorvalFrame::ID_IMPORT_MSXML},
                         {"xer", 1118, MainQuorvalFrame::ID_IMPORT_XER}};
    for (Format const& format : formats) {
        SCOPED_TRACE(format.name);
        std::string const file = testHome() + "/" + row.name + "." + format.name;
        std::vector<wxString> notices;
        if (format.importMenu == MainQuorvalFrame::ID_IMPORT_XER) {
            wxTEST_DIALOG(journey::choose(imported, format.exportMenu),
                          PressOk<ExportDlg>([](ExportDlg& dialog) {
                              setText(dialog, 10052, "Ends");
                              setText(dialog, 10055, "ENDS");
                          }),
                          ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected));
            wxCommandEvent event(wxEVT_MENU, MainQuorvalFrame::ID_IMPORT_XER);
            wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                          ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected), OrganizedByWbs());
            realinput::settle();
        } else {
            journey::exportWithDefaults(imported, format.exportMenu, file, notices);
            journey::importWithDefaults(file, format.importMenu, imported, notices);
        }
        ProjectDocument* const again = journey::newestOtherThan(imported);
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, imported);
        for (auto const& [id, was] : dates) {
            auto const found = journey::activities(again).getActivityPtr(id);
            ASSERT_TRUE(found) << id;
            EXPECT_EQ((*found)->getCurrentStart().date(), was.currentStart.date()) << id;
            EXPECT_EQ((*found)->getCurrentLast().date(), (was.currentFinish - pt::microseconds(1)).date())
                << id;
        }
        ASSERT_NO_FATAL_FAILURE(look(again));
        scroll(wxEVT_SCROLLWIN_TOP);
        draw();
        scroll(wxEVT_SCROLLWIN_BOTTOM);
        draw();
        expectNothingBeyondTheDates();
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
        again->Modify(false);
        journey::closeProject(again);
        ASSERT_NO_FATAL_FAILURE(look(imported));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CsvImportAtTheEnds,
                         ::testing::Values(CsvCase{"LastYear", "9999-06-01", nullptr},
                                           CsvCase{"FirstYear", "1400-01-02", nullptr},
                                           CsvCase{"PastTheLastDay", "9999-12-20", "A20"}),
                         [](::testing::TestParamInfo<CsvCase> const& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Rows, CsvExportsAtTheEnds,
                         ::testing::Values(CsvCase{"LastYear", "9999-06-01", nullptr},
                                           CsvCase{"FirstYear", "1400-01-02", nullptr}),
                         [](::testing::TestParamInfo<CsvCase> const& info) { return info.param.name; });

} // namespace
