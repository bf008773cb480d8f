// Journeys through the real program's imports and exports as a user meets them: an export in any format
// leaves the project as it was, a file that holds no schedule is refused with its name and the reason and
// makes no project, and a Microsoft Project file whose phases are given by outline level keeps its tasks
// where the file has them through Schedule Now, and its phases, links and dates through an export and an
// import of its own format.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "controls/messageboxdialog.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "folderjourney.h"
#include "journey.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"
#include "tests/support/choosefile.h"
#include "view/projectview.h"

namespace {

namespace gr = boost::gregorian;

// A message box, whose title and text are kept for the test to read; answered with OK.
struct ShownBox {
    wxString title;
    wxString text;
};

// Any other dialog in its place is cancelled, its title kept and its kind named in place of a text, so that
// a journey that meets it fails instead of waiting on it.
class KeepMessage : public wxExpectModalBase<wxDialog> {
public:
    explicit KeepMessage(ShownBox& box) : m_box(box) {}

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        m_box.title = dialog->GetTitle();
        if (auto* message = dynamic_cast<MessageBoxDialog*>(dialog)) {
            m_box.text = message->message();
            return wxID_OK;
        }
        m_box.text = wxString("(") + dialog->GetClassInfo()->GetClassName() + " shown instead of a message)";
        return wxID_CANCEL;
    }

private:
    ShownBox& m_box;
};

// Each relationship by the IDs it links, its type and its lag.
std::set<std::tuple<std::string, std::string, int, int, int>> linksOf(ActivityManager const& manager)
{
    std::vector<Relationship> relationships;
    manager.getAllRelationships(relationships);
    std::set<std::tuple<std::string, std::string, int, int, int>> links;
    for (Relationship const& r : relationships)
        links.emplace(r.getPredecessor()->getId().utf8_string(), r.getSuccessor()->getId().utf8_string(),
                      r.getType(), r.getLag().count, r.getLag().unit);
    return links;
}

class ExchangeFilesJourney : public FolderJourney {
protected:
    ExchangeFilesJourney() : FolderJourney("exchange-files-journey") {}

    // The sample project written to a file and opened as File > Open does.
    ProjectDocument* openSample(exchangetest::SampleProject& sample)
    {
        return journey::saveAndOpen(sample.project(), path("Sample.qvx"));
    }
    void write(std::string const& name, std::string const& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // The file through Tools > Import > (the menu item) of the main window, not scheduled on the way, and
    // then Schedule Now; the project it makes, other than the one given.
    static ProjectDocument* importAndSchedule(std::string const& file, int menu, wxDocument const* other,
                                              std::vector<wxString>& messages)
    {
        wxCommandEvent event(wxEVT_MENU, menu);
        wxTEST_DIALOG(wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event),
                      ChooseFile(wxString::FromUTF8(file), ChosenPath::Expected),
                      PressOk<ImportDlg>([](ImportDlg& dialog) {
                          setCheck(dialog, 10048, false); // Schedule after importing
                      }),
                      KeepNotice(messages).Optional());
        ProjectDocument* const document = newestOtherThan(other);
        if (document == nullptr || document == other || document->GetFirstView() == nullptr)
            return nullptr;
        choose(document, ProjectView::ID_SCHEDULE_NOW);
        return document;
    }
    // Imports and schedules the file, exports it in its own format (through the project's Tools > Export
    // item), imports and schedules that file: every activity comes back with the same type, links, dates and
    // floats. The export's messages are kept.
    void roundTrip(std::string const& file, int importMenu, int exportMenu, std::vector<wxString>& exported)
    {
        std::vector<wxString> messages;
        ProjectDocument* const first = importAndSchedule(file, importMenu, nullptr, messages);
        ASSERT_NE(first, nullptr);
        ActivityManager const& before = activities(first);
        std::string const again =
            path("Again." + wxFileName(wxString::FromUTF8(file)).GetExt().utf8_string());
        wxTEST_DIALOG(choose(first, exportMenu), PressOk<ExportDlg>(),
                      ChooseFile(wxString::FromUTF8(again), ChosenPath::Expected),
                      KeepNotice(exported).Optional());
        ASSERT_TRUE(wxFileExists(wxString::FromUTF8(again)));
        ProjectDocument* const second = importAndSchedule(again, importMenu, first, messages);
        ASSERT_NE(second, nullptr);
        ActivityManager const& after = activities(second);
        EXPECT_EQ(after.getActivityCount(), before.getActivityCount());
        EXPECT_EQ(linksOf(after), linksOf(before));
        EXPECT_EQ(journey::scheduledDates(after), journey::scheduledDates(before));
    }
};

// Bytes no program writes as a schedule, the same on every run.
std::string randomBytes(std::size_t count, std::uint32_t seed)
{
    std::string bytes;
    bytes.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(seed >> 24));
    }
    return bytes;
}

} // namespace

// Tools > Export in every format, each through its own dialogs, of a project saved before its data date moved
// on: exporting marks nothing to save, though the first export schedules it before writing and the SDEF
// export keeps its identification for the next one.
TEST_F(ExchangeFilesJourney, ExportsLeaveTheProjectUnmodified)
{
    exchangetest::SampleProject sample;
    sample.storepoint().setDataDate(exchangetest::at(2024, 3, 11));
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    ASSERT_FALSE(document->IsModified());
    auto const options = [](std::function<void(ExportDlg&)> edit = {}) { return PressOk<ExportDlg>(edit); };
    ShownBox box;
    struct Export {
        char const* name;
        std::function<void(std::string const&)> run;
    } const exports[] = {
        // What MPX, XML and XER have no place for (the resource, the activity code) is told once, with
        // counts,
        // after the file is written.
        {"Sample.mpx",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1114), options(), ChooseFile(file, ChosenPath::Expected),
                           KeepMessage(box));
             EXPECT_TRUE(box.text.Contains("1 resource and 1 resource assignment")) << box.text;
             EXPECT_TRUE(box.text.Contains("1 activity code and 2 code assignments")) << box.text;
         }},
        {"Sample.xml",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1115), options(), ChooseFile(file, ChosenPath::Expected),
                           KeepMessage(box));
             EXPECT_TRUE(box.text.Contains("1 resource and 1 resource assignment")) << box.text;
         }},
        // The CSV columns and the workbook's sheets count what they do not hold as well.
        {"Sample.csv",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1116), options(), ChooseFile(file, ChosenPath::Expected),
                           KeepMessage(box));
             EXPECT_EQ(
                 box.text,
                 "The file was written, but the CSV export left out or wrote otherwise what follows:\n"
                 "1 resource and 1 resource assignment left out: the export writes no resources\n"
                 "1 activity code and 2 code assignments left out: the export writes no activity codes\n"
                 "1 task note left out: the export writes no task notes");
         }},
        {"Sample.xlsx",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1117), ChooseFile(file, ChosenPath::Expected), KeepMessage(box));
             EXPECT_EQ(box.text,
                       "The file was written, but the Excel export left out or wrote otherwise what "
                       "follows:\n1 resource and 1 resource assignment left out: the export writes "
                       "no resources");
         }},
        {"Sample.xer",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1118), options([](ExportDlg& dialog) {
                               setText(dialog, 10052, "Sample");
                               setText(dialog, 10055, "SMP");
                           }),
                           ChooseFile(file, ChosenPath::Expected), KeepMessage(box));
             EXPECT_EQ(box.text,
                       "The file was written, but the XER export left out or wrote otherwise what "
                       "follows:\n1 resource and 1 resource assignment left out: the export writes no "
                       "resources\n1 task note left out: the export writes no task notes");
         }},
        // What SDEF cannot hold (twelve hours, a start-to-finish link) is reported after the file is written.
        {"Sample.txt",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1119), options([](ExportDlg& dialog) {
                               setText(dialog, 10057, "QV1");
                               setText(dialog, 10062, "C-42");
                               setText(dialog, 10061, "Quorval Builders");
                           }),
                           ChooseFile(file, ChosenPath::Expected), KeepMessage(box));
         }},
        {"Relationships.csv",
         [&](std::string const& file) {
             wxTEST_DIALOG(choose(document, 1120), ChooseFile(file, ChosenPath::Expected), KeepMessage(box));
         }},
    };
    for (Export const& each : exports) {
        SCOPED_TRACE(each.name);
        std::string const file = path(each.name);
        each.run(file);
        EXPECT_TRUE(wxFileExists(wxString::FromUTF8(file)));
        // Closing would ask to save when either holds.
        EXPECT_FALSE(document->IsModified());
        EXPECT_FALSE(document->PM()->getActiveLayout()->hasChangesToSave());
        // Each export on its own.
        document->Modify(false);
    }
}

// Tools > Import of files that hold no schedule: each is refused with a box that names the file and says what
// is wrong, and no project is made of it.
TEST_F(ExchangeFilesJourney, FilesWithoutAScheduleAreRefusedByName)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    std::string const whole = exchangetest::phasedXml(false);
    struct Bad {
        char const* name;
        int menu;
        std::string bytes;
    } const bad[] = {
        {"Noise.mpx", 1109, randomBytes(4000, 7)},
        {"Cut off.xml", 1110, whole.substr(0, whole.size() / 2)},
        {"Noise.xml", 1110, randomBytes(4000, 11)},
        {"Noise.csv", 1111, randomBytes(4000, 13)},
    };
    for (Bad const& file : bad) {
        SCOPED_TRACE(file.name);
        write(file.name, file.bytes);
        std::size_t const documents = manager()->GetDocumentsVector().size();
        ShownBox box;
        {
            wxTEST_DIALOG(choose(document, file.menu),
                          ChooseFile(wxString::FromUTF8(path(file.name)), ChosenPath::Expected),
                          KeepMessage(box));
        }
        EXPECT_FALSE(box.title.empty());
        EXPECT_TRUE(box.text.Contains(wxString::FromUTF8(file.name))) << box.text;
        EXPECT_GT(box.text.length(), std::string(file.name).size() + 20) << box.text;
        EXPECT_EQ(manager()->GetDocumentsVector().size(), documents);
    }
}

// Tools > Import > Microsoft Project XML of an older file whose phases are given by outline level alone, then
// Schedule Now: every task stands where the file has it, each phase spans its tasks.
TEST_F(ExchangeFilesJourney, PhasesByOutlineLevelKeepTheirTasksThroughScheduleNow)
{
    exchangetest::SampleProject sample;
    ProjectDocument* const document = openSample(sample);
    ASSERT_NE(document, nullptr);
    write("Phased.xml", exchangetest::phasedXml(false));
    {
        wxTEST_DIALOG(choose(document, 1110),
                      ChooseFile(wxString::FromUTF8(path("Phased.xml")), ChosenPath::Expected),
                      PressOk<ImportDlg>([](ImportDlg& dialog) {
                          setCheck(dialog, 10048, false); // Schedule after importing
                      }),
                      // The two links into the closing milestone finish with it, and the import says so.
                      ExpectNotice("Some of the Microsoft Project XML file 'Phased.xml' was imported otherwise "
                                    "than it stands, or left out:\n\nLinks re-typed to a type the milestones "
                                    "they join allow (2): 7 to 9 (FS as FF), 8 to 9 (FS as "
                                    "FF)"));
    }
    ProjectDocument* const imported = newestOtherThan(document);
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->GetFirstView(), nullptr);
    auto const where = [&] {
        std::map<wxString, std::pair<gr::date, gr::date>> days;
        ActivityManager const& manager = activities(imported);
        for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
            Activity const& activity = **it;
            gr::date const last = activity.getCurrentLast().date();
            gr::date const first =
                Activity::isFinishType(activity.getType()) ? last : activity.getCurrentStart().date();
            days[activity.getDescription()] = {first, last};
        }
        return days;
    };
    std::map<wxString, std::pair<gr::date, gr::date>> expected;
    for (exchangetest::PhasedTask const& task : exchangetest::phasedTasks()) {
        if (task.id != 0)
            expected[task.name] = {task.first, task.last};
    }
    EXPECT_EQ(where(), expected);
    choose(imported, ProjectView::ID_SCHEDULE_NOW);
    EXPECT_EQ(where(), expected);
    ActivityManager const& manager = activities(imported);
    for (auto it = manager.activitiesBegin(); it != manager.activitiesEnd(); ++it) {
        bool const phase =
            (*it)->getDescription().EndsWith("phase") || (*it)->getDescription() == "Groundworks";
        EXPECT_EQ((*it)->getType() == Activity::Hammock, phase) << (*it)->getDescription();
    }
}

// The phased file, as Microsoft Project XML and as MPX, through Tools > Import, Schedule Now, Tools > Export
// in the same format and Tools > Import of the file written: the phases come back as the same summaries over
// the same tasks, with the same links and every date, and the export has nothing to say of them.
TEST_F(ExchangeFilesJourney, PhasesSurviveARoundTripOfTheirOwnFormat)
{
    struct Format {
        char const* file;
        std::string text;
        int importMenu;
        int exportMenu;
    } const formats[] = {
        {"Phased.xml", exchangetest::phasedXml(false), MainQuorvalFrame::ID_IMPORT_MSXML, 1115},
        {"Phased.mpx", exchangetest::phasedMpx(), MainQuorvalFrame::ID_IMPORT_MPX, 1114},
    };
    for (Format const& format : formats) {
        SCOPED_TRACE(format.file);
        write(format.file, format.text);
        std::vector<wxString> exported;
        roundTrip(path(format.file), format.importMenu, format.exportMenu, exported);
        for (wxString const& message : exported)
            EXPECT_FALSE(message.Contains("hammock")) << message;
        closeAll();
    }
}

// The sample MPX file another program wrote, whose tasks all lie under one summary task: the same round trip
// gives every date again.
TEST_F(ExchangeFilesJourney, TheSampleMpxSurvivesARoundTrip)
{
    std::string const folder = exchangetest::samplesFolder("mpx");
    wxFileName file(wxString::FromUTF8(folder + "/sample.mpx"));
    if (folder.empty() || !file.FileExists())
        GTEST_SKIP() << "no sample.mpx in " << QUORVAL_SAMPLES_DIR;
    // As the file chooser gives it back.
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::vector<wxString> exported;
    roundTrip(file.GetFullPath().utf8_string(), MainQuorvalFrame::ID_IMPORT_MPX, 1114, exported);
}
