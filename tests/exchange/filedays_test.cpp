// Lengths of a Microsoft Project file count in the file's own working day (its minutes per day), whatever
// day its calendar works: a file whose day differs from its calendar's keeps its days through an import, an
// export in either format and an import of that.
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "exchange/export_mpxml.h"
#include "exchange/import_mpxml.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_import.h"
#include "prjconv/prjconv/xml_import.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

using schedule::BaseSpan;

class AcceptingFileDaysDialog : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

std::string hours(int minutes)
{
    return "PT" + std::to_string(minutes / 60) + "H" + std::to_string(minutes % 60) + "M0S";
}

// A file of the given minutes per day whose one calendar works 08:00 to 12:00 and 13:00 to the given time,
// Monday to Friday, with a task of ten of the file's days, one of a day and one of four hours, the second
// linked to the first with a lag of a day.
std::string fileOfDays(int minutesPerDay, char const* dayEnd)
{
    std::string week;
    for (int day = 1; day <= 7; ++day) {
        bool const works = day >= 2 && day <= 6;
        week += "<WeekDay><DayType>" + std::to_string(day) + "</DayType><DayWorking>" + (works ? "1" : "0") +
                "</DayWorking>";
        if (works)
            week += std::string("<WorkingTimes><WorkingTime><FromTime>08:00:00</FromTime><ToTime>12:00:00"
                                "</ToTime></WorkingTime><WorkingTime><FromTime>13:00:00</FromTime><ToTime>") +
                    dayEnd + "</ToTime></WorkingTime></WorkingTimes>";
        week += "</WeekDay>";
    }
    auto task = [](int uid, std::string const& duration, std::string const& links) {
        return "<Task><UID>" + std::to_string(uid) + "</UID><ID>" + std::to_string(uid) + "</ID><Name>T" +
               std::to_string(uid) + "</Name><Start>2024-03-04T08:00:00</Start><Finish>2024-03-15T12:00:00" +
               "</Finish><Duration>" + duration + "</Duration><RemainingDuration>" + duration +
               "</RemainingDuration>" + links + "</Task>";
    };
    std::string const lag = "<PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type><LinkLag>" +
                            std::to_string(minutesPerDay * 10) +
                            "</LinkLag><LagFormat>7</LagFormat></PredecessorLink>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Project "
           "xmlns=\"http://schemas.microsoft.com/project\">"
           "<Name>Days</Name><StartDate>2024-03-04T08:00:00</StartDate><MinutesPerDay>" +
           std::to_string(minutesPerDay) + "</MinutesPerDay><MinutesPerWeek>" +
           std::to_string(5 * minutesPerDay) +
           "</MinutesPerWeek><DaysPerMonth>20</DaysPerMonth><CalendarUID>1</CalendarUID><Calendars><Calendar>"
           "<UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><BaseCalendarUID>-1"
           "</BaseCalendarUID><WeekDays>" +
           week + "</WeekDays></Calendar></Calendars><Tasks>" + task(1, hours(10 * minutesPerDay), "") +
           task(2, hours(minutesPerDay), lag) + task(3, hours(240), "") + "</Tasks></Project>";
}

std::unique_ptr<ProjectManager> importInto(ImportFormat format, std::string const& path)
{
    auto project = exchangetest::emptyProject();
    std::shared_ptr<qvlimp::PrjconvImportOptions> options;
    if (format == IMPORT_MPX)
        options = std::make_shared<qvlimp::MpxImportOptions>();
    else
        options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    bool const imported = format == IMPORT_MPX ? qvlimp::MpxImportEngine(project.get(), options).run()
                                               : qvlimp::MsXmlImportEngine(project.get(), options).run();
    EXPECT_TRUE(imported) << path;
    return project;
}

// Each task's duration and the lag into it.
std::map<std::string, std::pair<BaseSpan, BaseSpan>> fileDayLengths(ProjectManager const& project)
{
    ActivityManager const& manager = *project.getActiveLayout()->SP()->activityManager();
    std::map<std::string, std::pair<BaseSpan, BaseSpan>> out;
    for (char const* id : {"1", "2", "3"}) {
        auto const found = manager.getActivityPtr(id);
        if (!found)
            continue;
        std::vector<Relationship> const& into = manager.getActivityPredecessorRelationships(*found);
        out[id] = {(*found)->getOriginalDuration(), into.empty() ? BaseSpan() : into.front().getLag()};
    }
    return out;
}

TEST(FileDays, LengthsKeepTheFilesDaysThroughAnExportAndAnImport)
{
    struct Case {
        char const* name;
        int minutesPerDay;
        char const* dayEnd;
    } const cases[] = {
        {"7.5-hour file day, 8-hour calendar", 450, "17:00:00"},
        {"8-hour file day, 7.5-hour calendar", 480, "16:30:00"},
    };
    std::map<std::string, std::pair<BaseSpan, BaseSpan>> const expected = {
        {"1", {BaseSpan(10, schedule::Days), BaseSpan(0, schedule::Days)}},
        {"2", {BaseSpan(1, schedule::Days), BaseSpan(1, schedule::Days)}},
        {"3", {BaseSpan(4, schedule::Hours), BaseSpan(0, schedule::Days)}},
    };
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptingFileDaysDialog>());
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const path = folder.path("days.xml");
        std::ofstream(path, std::ios::binary) << fileOfDays(c.minutesPerDay, c.dayEnd);
        auto const project = importInto(IMPORT_MSXML, path);
        EXPECT_EQ(fileDayLengths(*project), expected);

        for (ExportFormat format : {EXPORT_MSXML, EXPORT_MPX}) {
            SCOPED_TRACE(format == EXPORT_MPX ? "MPX" : "XML");
            std::string const again = folder.path(format == EXPORT_MPX ? "again.mpx" : "again.xml");
            fake.ui->path = wxString::FromUTF8(again);
            std::shared_ptr<qvlexp::PrjconvExportOptions> options;
            if (format == EXPORT_MPX)
                options = std::make_shared<qvlexp::MpxExportOptions>();
            else
                options = std::make_shared<qvlexp::MsXmlExportOptions>();
            options->options = blankImExOptions(true);
            options->calendars = {"Standard"};
            options->baseCalendar = "Standard";
            std::unique_ptr<qvlexp::PrjconvFileExportEngine> engine;
            if (format == EXPORT_MPX)
                engine = std::make_unique<qvlexp::MpxExportEngine>(project.get(), options);
            else
                engine = std::make_unique<qvlexp::MsXmlExportEngine>(project.get(), options);
            ASSERT_TRUE(engine->prepare());
            ASSERT_TRUE(engine->run());

            // The written file counts the same days in its own working day.
            mpp::project_file written;
            std::ifstream in(again, std::ios::binary);
            if (format == EXPORT_MPX)
                mpp::importProjectMpx(in, written);
            else
                mpp::importProjectXml(in, written);
            std::int64_t const day = written.minutes_per_day.seconds;
            ASSERT_GT(day, 0);
            std::map<int, double> days;
            for (auto const& [uid, task] : written.tasks)
                days[task->id] = static_cast<double>(task->duration.seconds) / static_cast<double>(day);
            EXPECT_DOUBLE_EQ(days[1], 10.0);
            EXPECT_DOUBLE_EQ(days[2], 1.0);

            auto const back = importInto(format == EXPORT_MPX ? IMPORT_MPX : IMPORT_MSXML, again);
            EXPECT_EQ(fileDayLengths(*back), expected);
        }
    }
    qvlimp::setPrjconvImportDialog(previous);
}

} // namespace
