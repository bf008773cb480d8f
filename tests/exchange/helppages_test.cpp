// The help says what the program does: the Microsoft Project imports bring no resources or assignments and
// the page says so; every import says what of the file it left out, as the import page says; and the export
// and printing pages claim no more than the program does.
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "exchange/exporter.h"
#include "exchange/import_csv.h"
#include "exchange/import_mpxml.h"
#include "exchange/importer.h"
#include "exchange/mppvalues.h"
#include "exchange/xer/import_xer.h"
#include "layout/layout.h"
#include "libschedule/src/calendar.h"
#include "libschedule/src/clock.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/phasedfile.h"

namespace {

class Accept : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

class TakeCsvColumns : public qvlimp::CsvImportDialog {
public:
    bool choose(wxString const&, qvlimp::CsvImportChoices&) override { return true; }
};

// A help page's text, its line breaks as spaces so that each sentence reads whole.
std::string page(char const* name)
{
    std::ifstream in(std::string(QUORVAL_HELP_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    for (char& c : page)
        if (c == '\n')
            c = ' ';
    return page;
}

// The list item of the import page that tells of the Microsoft Project formats.
std::string microsoftProjectItem()
{
    std::string const import = page("import.html");
    std::size_t const start = import.find("<li><b>Microsoft Project XML</b>");
    if (start == std::string::npos)
        return std::string();
    return import.substr(start, import.find("</li>", start) - start);
}

// The phased schedule with a crew on its last task.
mpp::project_file crewRecord()
{
    mpp::project_file record = exchangetest::phasedRecord(false);
    auto crew = std::make_shared<mpp::project_resource>();
    crew->uid = crew->id = 1;
    crew->name = "Crew";
    record.resources[1] = crew;
    auto work = std::make_shared<mpp::project_assignment>();
    work->uid = 1;
    work->resource_uid = 1;
    work->task_uid = record.tasks.rbegin()->first;
    work->units = 1.0;
    record.tasks.rbegin()->second->assignments[1] = work;
    return record;
}

std::string crewXml()
{
    std::ostringstream xml;
    mpp::exportProjectXml(xml, crewRecord());
    return xml.str();
}

std::string crewMpx()
{
    std::ostringstream mpx;
    mpp::exportProjectMpx(mpx, crewRecord());
    return mpx.str();
}

// One activity and a resource, as Primavera writes them.
std::string crewXer()
{
    auto line = [](char const* marker, std::vector<std::string> const& values) {
        std::string text = marker;
        for (std::string const& value : values)
            text += "\t" + value;
        return text + "\n";
    };
    return "ERMHDR\t19.12\t2024-01-02\tProject\tadmin\tAdmin\tdbx\tProject Management\tUSD\n%T\tPROJECT\n" +
           line("%F", {"proj_id", "proj_short_name"}) + line("%R", {"1", "YARD"}) + "%T\tPROJWBS\n" +
           line("%F", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id"}) +
           line("%R", {"10", "1", "Yard", "Y", ""}) + "%T\tTASK\n" +
           line("%F", {"task_id", "proj_id", "wbs_id", "task_code", "task_name", "task_type",
                       "target_drtn_hr_cnt", "early_start_date", "early_end_date"}) +
           line("%R",
                {"1", "1", "10", "A10", "Survey", "TT_Task", "8", "2024-01-08 08:00", "2024-01-08 17:00"}) +
           "%T\tRSRC\n" + line("%F", {"rsrc_id", "rsrc_name"}) + line("%R", {"1", "Crew"}) + "%E\n";
}

// The same file with a task without a code.
std::string unnumberedXer()
{
    std::string xer = crewXer();
    return xer.replace(xer.find("\tA10\t"), 5, "\t\t");
}

// The same file with the task's name written in the Korean code page ("서울 지하철", EUC-KR).
std::string koreanXer()
{
    std::string xer = crewXer();
    return xer.replace(xer.find("\tSurvey\t"), 8, "\t\xBC\xAD\xBF\xEF \xC1\xF6\xC7\xCF\xC3\xB6\t");
}

// An activity whose predecessor the file does not hold.
std::string danglingCsv()
{
    return "Activity ID,Description,Original Duration,Remaining Duration,Percent Complete,Start Type,Start "
           "Date,"
           "Finish Type,Finish Date,Constraint Type,Constraint Date,Milestone,Cost Account,Budgeted Cost,"
           "Cost to Date,Predecessors\n"
           "A10,Survey,1d,1d,0%,Early,2024-01-08,Early,2024-01-08,,,,,$0.00,$0.00,Z99FS\n";
}

// The file imported as Tools > Import brings it in: through the dispatcher, with the format's default
// options, into a new project; whether the dispatcher says it succeeded.
std::pair<std::unique_ptr<ProjectManager>, bool> imported(FakeExchangeUi& ui, std::string const& path,
                                                          ImportFormat format)
{
    std::unique_ptr<qvlimp::ImportOptions> options = qvlimp::defaultImportOptions(format);
    if (auto* prjconv = dynamic_cast<qvlimp::PrjconvImportOptions*>(options.get()))
        prjconv->path = wxString::FromUTF8(path);
    ui.path = wxString::FromUTF8(path);
    auto project = exchangetest::emptyProject();
    bool const succeeded =
        (qvlimp::Importer(project.get())(options.release()) & qvlimp::Importer::Succeeded) != 0;
    return {std::move(project), succeeded};
}

} // namespace

TEST(HelpPages, TheMicrosoftProjectImportsBringNoResourcesAsTheHelpSays)
{
    exchangetest::TempFolder folder;
    std::string const path = folder.write("crew.xml", crewXml());
    ASSERT_NE(crewXml().find("<Name>Crew</Name>"), std::string::npos);

    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    auto project = exchangetest::emptyProject();
    auto options = std::make_shared<qvlimp::MsXmlImportOptions>();
    options->path = wxString::FromUTF8(path);
    EXPECT_TRUE(qvlimp::MsXmlImportEngine(project.get(), options).run());
    qvlimp::setPrjconvImportDialog(previous);
    EXPECT_EQ(project->getActiveLayout()->SP()->activityManager()->resourceLibrary().resourceCount(), 0u);

    std::string const item = microsoftProjectItem();
    ASSERT_FALSE(item.empty());
    EXPECT_NE(item.find("Resources and assignments are not imported"), std::string::npos) << item;
}

// "Each import tells you ... what of the file it left out": a small file of each format that holds what the
// import does not bring in (a resource, a link to no activity) is imported with one box that says what.
TEST(HelpPages, EachImportTellsWhatOfTheFileItLeftOutAsTheHelpSays)
{
    EXPECT_NE(page("import.html")
                  .find("Each import tells you, once the project is built, what of the file it "
                        "left out"),
              std::string::npos);
    exchangetest::TempFolder folder;
    ScopedFakeExchangeUi fake;
    auto const previousPrjconv = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    auto const previousXer = qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    auto const previousCsv = qvlimp::setCsvImportDialog(std::make_shared<TakeCsvColumns>());
    struct Case {
        char const* file;
        ImportFormat format;
        std::string bytes;
        char const* told;
        char const* says = "";
    } const cases[] = {
        {"crew.mpx", IMPORT_MPX, crewMpx(), "MPX Import: "},
        {"crew.xml", IMPORT_MSXML, crewXml(), "Microsoft XML Import: "},
        {"crew.xer", IMPORT_XER, crewXer(), "XER Import: "},
        {"dangling.csv", IMPORT_CSV, danglingCsv(), "CSV Import: "},
        // "... how many activities it numbered and from which ID to which".
        {"unnumbered.xer", IMPORT_XER, unnumberedXer(),
         "XER Import: ", "TASK: tasks without a task_code: 1 activity numbered by the import: 10"},
        // "... names of an MPX or XER file that seem written in another code page".
        {"korean.xer", IMPORT_XER, koreanXer(), "XER Import: ", "may be garbled: A10 '"},
        {"unnumbered.csv", IMPORT_CSV, "Description,Original Duration\nSurvey,1d\nLevel,2d\n",
         "CSV Import: ", "Rows without an activity ID: 2 activities numbered by the import, from 10 to 20"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        fake.ui->boxes.clear();
        EXPECT_TRUE(imported(*fake.ui, folder.write(c.file, c.bytes), c.format).second);
        EXPECT_EQ(fake.ui->boxes.size(), 1u);
        if (fake.ui->boxes.empty())
            continue;
        EXPECT_TRUE(fake.ui->boxes[0].StartsWith(c.told)) << fake.ui->boxes[0];
        EXPECT_NE(fake.ui->boxes[0].Find("left out"), wxNOT_FOUND) << fake.ui->boxes[0];
        EXPECT_NE(fake.ui->boxes[0].utf8_string().find(c.says), std::string::npos) << fake.ui->boxes[0];
    }
    qvlimp::setCsvImportDialog(previousCsv);
    qvlimp::setXerImportDialog(previousXer);
    qvlimp::setPrjconvImportDialog(previousPrjconv);
}

// "A duration in elapsed time ... keeps its length: its activity works on the calendar "24 Hours" ... and the
// import tells you which activities it put there" and "A task that has started but not finished, whose file
// gives no remaining duration, takes it from ... its percent complete, and the import tells you which": a
// file of each Microsoft Project format with an elapsed day and a started task without its remaining
// duration.
TEST(HelpPages, ElapsedLengthsAndStartedTasksKeepTheirLengthsAsTheHelpSays)
{
    std::string const import = page("import.html");
    EXPECT_NE(import.find("keeps its length: its activity works on the calendar \"24 Hours\""),
              std::string::npos);
    EXPECT_NE(import.find("takes it from its duration less its actual duration (or, without that, from its "
                          "percent complete), and the import tells you which tasks"),
              std::string::npos);
    // The phased file's settings, and its tasks' fields with their progress but no remaining duration.
    mpp::project_file record = exchangetest::phasedRecord(false);
    record.tasks.clear();
    record.start_date = qvlexch::fileTime(exchangetest::at(2024, 1, 8, 8));
    record.status_date = qvlexch::fileTime(exchangetest::at(2024, 1, 10, 8));
    for (std::size_t const field : {42u, 44u, 58u})
        record.task_fields.set(field);
    auto cure = std::make_shared<mpp::project_task>();
    cure->uid = cure->id = 1;
    cure->name = "Cure";
    cure->duration = cure->remaining_duration = mpp::duration_t{true, 86400, false};
    cure->start = qvlexch::fileTime(exchangetest::at(2024, 1, 12, 8));
    cure->finish = qvlexch::fileTime(exchangetest::at(2024, 1, 13, 8));
    record.tasks[1] = cure;
    auto survey = std::make_shared<mpp::project_task>();
    survey->uid = survey->id = 2;
    survey->name = "Survey";
    survey->duration = mpp::duration_t{false, 10 * 28800, false};
    survey->start = survey->actual_start = qvlexch::fileTime(exchangetest::at(2024, 1, 8, 8));
    survey->finish = qvlexch::fileTime(exchangetest::at(2024, 1, 19, 17));
    record.tasks[2] = survey;

    exchangetest::TempFolder folder;
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    for (ImportFormat const format : {IMPORT_MSXML, IMPORT_MPX}) {
        SCOPED_TRACE(format == IMPORT_MPX ? "MPX" : "XML");
        // MPX holds the fraction done, Microsoft Project XML the percentage.
        survey->percent_complete = format == IMPORT_MPX ? 0.2 : 20;
        std::ostringstream bytes;
        if (format == IMPORT_MPX)
            mpp::exportProjectMpx(bytes, record);
        else
            mpp::exportProjectXml(bytes, record);
        fake.ui->boxes.clear();
        auto [project, succeeded] =
            imported(*fake.ui,
                     folder.write(format == IMPORT_MPX ? "lengths.mpx" : "lengths.xml", bytes.str()), format);
        EXPECT_TRUE(succeeded);
        ActivityManager& manager = *project->getActiveLayout()->SP()->activityManager();
        auto const elapsed = manager.getActivityPtr("1");
        auto const started = manager.getActivityPtr("2");
        ASSERT_TRUE(elapsed && started);
        EXPECT_EQ(manager.assignedCalendar(*elapsed)->name(), "24 Hours");
        EXPECT_EQ((*elapsed)->getOriginalDuration(), schedule::BaseSpan(1, schedule::Days));
        EXPECT_EQ((*started)->getRemainingDuration(), schedule::BaseSpan(8, schedule::Days));
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        EXPECT_NE(fake.ui->boxes[0].Find("Tasks of elapsed time put on calendar '24 Hours'"), wxNOT_FOUND)
            << fake.ui->boxes[0];
        EXPECT_NE(fake.ui->boxes[0].Find("2 (8 days left)"), wxNOT_FOUND) << fake.ui->boxes[0];
    }
    qvlimp::setPrjconvImportDialog(previous);
}

// "... and a file that seems cut short": a file of each format that stops inside its last record (the last
// line without its line end, an XER file without its end line) is imported with a box that says so; and a
// CSV file that holds no row at all "is reported with its name ..., and nothing is created".
TEST(HelpPages, EachImportTellsOfAFileThatSeemsCutShortAndRefusesOneWithoutASchedule)
{
    std::string const import = page("import.html");
    EXPECT_NE(import.find("and a file that seems cut short"), std::string::npos);
    EXPECT_NE(import.find("A file that cannot be read, or that holds no schedule at all, is reported with its name"),
              std::string::npos);
    exchangetest::TempFolder folder;
    ScopedFakeExchangeUi fake;
    auto const previousPrjconv = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    auto const previousXer = qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    auto const previousCsv = qvlimp::setCsvImportDialog(std::make_shared<TakeCsvColumns>());
    auto const cut = [](std::string text, std::string const& end) {
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
        return text.substr(0, text.size() - end.size());
    };
    std::string const csv = danglingCsv();
    struct Case {
        char const* file;
        ImportFormat format;
        std::string bytes;
        char const* told;
    } const cases[] = {
        {"cut.mpx", IMPORT_MPX, cut(crewMpx(), "\n"), "it seems cut short"},
        {"cut.xer", IMPORT_XER, cut(crewXer(), "%E\n"), "it seems cut short"},
        {"cut.csv", IMPORT_CSV, cut(csv, "\n"), "it seems cut short"},
        {"header.csv", IMPORT_CSV, csv.substr(0, csv.find('\n') + 1), "'header.csv'"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        fake.ui->boxes.clear();
        bool const whole = std::string(c.file) != "header.csv";
        EXPECT_EQ(imported(*fake.ui, folder.write(c.file, c.bytes), c.format).second, whole);
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        EXPECT_NE(fake.ui->boxes[0].Find(c.told), wxNOT_FOUND) << fake.ui->boxes[0];
    }
    qvlimp::setCsvImportDialog(previousCsv);
    qvlimp::setXerImportDialog(previousXer);
    qvlimp::setPrjconvImportDialog(previousPrjconv);
}

// The export page names the exports that list what their files could not hold (the journeys through the
// export menus see each of them do it, and the relationships CSV not), and the printing page gives Page Setup
// only the choices of the platform's page-setup dialog: paper and orientation, no margins.
TEST(HelpPages, TheExportAndPrintingPagesClaimWhatTheProgramDoes)
{
    std::string const exportPage = page("export.html");
    EXPECT_EQ(exportPage.find("Each export tells you"), std::string::npos);
    EXPECT_NE(exportPage.find("The XER, Microsoft Project XML, MPX, SDEF, CSV and Excel exports tell you, once the "
                              "file is written, what the export left out or wrote otherwise, with how many of "
                              "each"),
              std::string::npos);
    // The formats have a place for resources: it is the export that writes none.
    EXPECT_EQ(exportPage.find("has no place for, such as resources"), std::string::npos);
    EXPECT_NE(exportPage.find("the relationships CSV holds only the relationships and does not list what it "
                              "leaves out"),
              std::string::npos);
    std::string const printing = page("printing.html");
    std::size_t const pageSetup = printing.find("Page Setup chooses");
    ASSERT_NE(pageSetup, std::string::npos);
    std::string const sentence = printing.substr(pageSetup, printing.find('.', pageSetup) - pageSetup);
    EXPECT_EQ(sentence.find("margin"), std::string::npos) << sentence;
    EXPECT_NE(sentence.find("orientation"), std::string::npos) << sentence;
}

// "XER writes the activities' user-defined fields as Primavera's own ... (the XER import brings them back as
// they were)", and every other export writes none and "tells you ... how many fields and values it left out":
// a field of each type through the XER export and import, and the CSV export's count of them.
TEST(HelpPages, UserDefinedFieldsGoOutAsTheHelpSays)
{
    std::string const fields = page("udf.html");
    for (char const* claim :
         {"The Primavera P6 XER export writes the fields and their values as user-defined fields of the "
          "activities, and the XER import brings them back",
          "Primavera has no Duration fields: those the export leaves out",
          "Each export that leaves fields out tells you, once the file is written, how many fields and values "
          "it left out"})
        EXPECT_NE(fields.find(claim), std::string::npos) << claim;
    EXPECT_EQ(fields.find("exported and included"), std::string::npos);
    EXPECT_NE(page("export.html").find("XER writes the activities' user-defined fields as Primavera's own"),
              std::string::npos);
    EXPECT_NE(page("import.html").find("The user-defined fields of the activities come across with their values"),
              std::string::npos);

    auto source = exchangetest::userFieldsProject();
    exchangetest::TempFolder folder;
    ScopedFakeExchangeUi fake;
    auto const previous = qvlimp::setXerImportDialog(std::make_shared<qvlimp::XerImportDialogDefaults>());
    fake.ui->path = wxString::FromUTF8(folder.path("fields.xer"));
    ASSERT_TRUE(qvlexp::Exporter(source.get())(EXPORT_XER));
    auto [project, succeeded] = imported(*fake.ui, folder.path("fields.xer"), IMPORT_XER);
    qvlimp::setXerImportDialog(previous);
    EXPECT_TRUE(succeeded);
    auto values = exchangetest::userFieldValues(*project->getActiveLayout()->SP()->activityManager());
    EXPECT_EQ(values["A10"].size(), 6u);
    EXPECT_EQ(values["A10"].count("Lead Time"), 0u);

    fake.ui->boxes.clear();
    fake.ui->path = wxString::FromUTF8(folder.path("fields.csv"));
    ASSERT_TRUE(qvlexp::Exporter(source.get())(EXPORT_CSV));
    ASSERT_EQ(fake.ui->boxes.size(), 1u);
    EXPECT_TRUE(fake.ui->boxes[0].Contains("7 user-defined fields and 8 user-defined values left out"))
        << fake.ui->boxes[0];
}

// The page says what else the imports tell (how many activities they numbered, from which ID to which, is
// shown above) and that the notices name activities by their IDs in the new project.
TEST(HelpPages, TheImportPageSaysWhatElseTheImportsTell)
{
    std::string const import = page("import.html");
    for (char const* claim :
         {"how many activities it numbered and from which ID to which",
          "It names each activity by the ID it has in the new project, with the file's task number beside it",
          "links it re-typed or turned round", "the recurring-task definitions of an MPX file",
          "names of an MPX or XER file that seem written in another code page (they may be garbled)",
          "A row without an ID gets one, numbered 10, 20 and so on.",
          "A task without an activity ID (task code) gets one"})
        EXPECT_NE(import.find(claim), std::string::npos) << claim;
}

// "every text field of the tasks that holds a text becomes an activity code of the field's name ... (Text1 to
// Text10 of an MPX file, Text1 to Text30 of a Microsoft Project XML file ...)", and of CSV: "The project
// starts where the file's earliest activity starts, before or after today" and "A length in elapsed time ...
// its activity works on the calendar "24 Hours"": a file of each format that holds the last of those fields,
// and a CSV table of next year with an elapsed length.
TEST(HelpPages, TheImportPageSaysWhichTextsBecomeCodesAndHowCsvDatesAndElapsedLengthsComeIn)
{
    std::string const import = page("import.html");
    for (char const* claim :
         {"every text field of the tasks that holds a text becomes an activity code of the field's name",
          "(Text1 to Text10 of an MPX file, Text1 to Text30 of a Microsoft Project XML file, which keeps "
          "them as extended attributes)",
          "The Import Options page counts and lists the tasks that become activities",
          "the import tells you which finishes it moved so",
          "The project starts where the file's earliest activity starts, before or after today",
          "and its activity works on the calendar \"24 Hours\" as in the Microsoft Project imports"})
        EXPECT_NE(import.find(claim), std::string::npos) << claim;

    mpp::project_file record = exchangetest::phasedRecord(false);
    record.extra_task_field_names = {"Text10"};
    for (auto& entry : record.tasks)
        entry.second->extra_fields = {"Area " + std::to_string(entry.second->id)};
    auto definition = std::make_shared<mpp::extended_attribute_def>();
    definition->field_id = "188744016";
    definition->field_name = "Text30";
    record.extended_attribute_defs[definition->field_id] = definition;
    for (auto& entry : record.tasks) {
        mpp::extended_attribute text;
        text.field_id = 188744016;
        text.value = "Zone " + std::to_string(entry.second->id);
        entry.second->extended_attributes.push_back(text);
    }
    std::ostringstream mpx;
    mpp::exportProjectMpx(mpx, record);
    record.extra_task_field_names.clear();
    std::ostringstream xml;
    mpp::exportProjectXml(xml, record);

    schedule::ScopedClock clock(exchangetest::at(2026, 12, 17, 9));
    exchangetest::TempFolder folder;
    ScopedFakeExchangeUi fake;
    auto const previousPrjconv = qvlimp::setPrjconvImportDialog(std::make_shared<Accept>());
    auto const previousCsv = qvlimp::setCsvImportDialog(std::make_shared<TakeCsvColumns>());
    struct Case {
        char const* file;
        ImportFormat format;
        std::string bytes;
        char const* code;
        char const* value;
    } const cases[] = {
        {"texts.mpx", IMPORT_MPX, mpx.str(), "Text10", "Area 2"},
        {"texts.xml", IMPORT_MSXML, xml.str(), "Text30", "Zone 2"},
        {"next year.csv", IMPORT_CSV, "Activity ID,Original Duration,Start Date\n2,3ed,2027-03-06\n", "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        auto [project, succeeded] = imported(*fake.ui, folder.write(c.file, c.bytes), c.format);
        EXPECT_TRUE(succeeded);
        ActivityManager& manager = *project->getActiveLayout()->SP()->activityManager();
        if (c.format != IMPORT_CSV) {
            EXPECT_EQ(manager.getAssignedCodeValue("2", c.code), c.value);
            continue;
        }
        EXPECT_EQ(project->getActiveLayout()->SP()->getProjectStart(), exchangetest::at(2027, 3, 6));
        auto const activity = manager.getActivityPtr("2");
        ASSERT_TRUE(activity);
        EXPECT_EQ(manager.assignedCalendar(*activity)->name(), "24 Hours");
    }
    qvlimp::setCsvImportDialog(previousCsv);
    qvlimp::setPrjconvImportDialog(previousPrjconv);
}
