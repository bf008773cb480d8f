// The values of the user's own fields and the activities' notes in every export: a format that has a place
// for them carries them, and every export that leaves some out says, once the file is written, how many.
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exporter.h"
#include "exchange/import_mpxml.h"
#include "exchange/importer.h"
#include "exchangeoptions/exportoptions.h"
#include "exchangeoptions/sdefoptions.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "prjconv/prjconv/mpx_export.h"
#include "prjconv/prjconv/xml_export.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

namespace {

char const kAllFieldsLeftOut[] =
    "7 user-defined fields and 8 user-defined values left out: the export writes no user-defined fields";
char const kDurationFieldLeftOut[] = "1 user-defined field and 1 user-defined value left out: the export "
                                     "writes no user-defined fields of type Duration";
char const kNotesLeftOut[] = "1 task note left out: the export writes no task notes";

template <typename Options> Options* prjconvOptions()
{
    auto* options = new Options;
    options->options = blankImExOptions(true);
    options->calendars = {"5 Day"};
    options->baseCalendar = "5 Day";
    return options;
}

qvlexp::ExportOptions* optionsOf(ExportFormat format)
{
    switch (format) {
    case EXPORT_MPX:
        return prjconvOptions<qvlexp::MpxExportOptions>();
    case EXPORT_MSXML:
        return prjconvOptions<qvlexp::MsXmlExportOptions>();
    case EXPORT_CSV:
        return new qvlexp::CsvExportOptions;
    case EXPORT_EXCEL:
        return new qvlexp::ExcelExportOptions;
    case EXPORT_XER:
        return new qvlexp::XerExportOptions;
    case EXPORT_SDEF: {
        auto* sdef = new qvlexp::SdefExportOptions;
        sdef->project_identifier = "PR";
        sdef->project_name = "Permits";
        return sdef;
    }
    default:
        return nullptr;
    }
}

} // namespace

// A Text field "Permit No" and a field of every other type, with values on two activities and notes on one,
// exported to each format through the export front end, as Tools > Export runs it: the box shown once the
// file is written counts what the format did not take.
TEST(UserFieldsExport, EachExportNamesTheFieldValuesAndNotesItLeavesOutWithCounts)
{
    struct Case {
        ExportFormat format;
        char const* file;
        char const* caption;
        std::vector<char const*> told;
        std::vector<char const*> notTold;
    } const cases[] = {
        // XER has user-defined fields of every type but a duration.
        {EXPORT_XER, "fields.xer", "XER Export: ", {kDurationFieldLeftOut, kNotesLeftOut}, {kAllFieldsLeftOut}},
        {EXPORT_MSXML, "fields.xml", "Microsoft Project XML Export: ", {kAllFieldsLeftOut}, {"task note"}},
        {EXPORT_MPX, "fields.mpx", "MPX Export: ", {kAllFieldsLeftOut}, {"task note"}},
        {EXPORT_CSV, "fields.csv", "CSV Export: ", {kAllFieldsLeftOut, kNotesLeftOut}, {}},
        // The workbook has a column of notes.
        {EXPORT_EXCEL, "fields.xlsx", "Excel Export: ", {kAllFieldsLeftOut}, {"task note"}},
        {EXPORT_SDEF, "fields.txt", "SDEF Export: ", {kAllFieldsLeftOut, kNotesLeftOut}, {}},
    };
    exchangetest::TempFolder folder;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        auto project = exchangetest::userFieldsProject();
        ScopedFakeExchangeUi fake;
        fake.ui->path = wxString::FromUTF8(folder.path(c.file));
        qvlexp::Exporter exporter(project.get());
        ASSERT_TRUE(exporter(optionsOf(c.format)));
        EXPECT_EQ(fake.ui->boxes.size(), 1u);
        if (fake.ui->boxes.empty())
            continue;
        std::string const box = fake.ui->boxes[0].utf8_string();
        EXPECT_EQ(box.rfind(c.caption, 0), 0u) << box;
        for (char const* line : c.told)
            EXPECT_NE(box.find(std::string("\n") + line), std::string::npos) << line << "\nin " << box;
        for (char const* words : c.notTold)
            EXPECT_EQ(box.find(words), std::string::npos) << words << "\nin " << box;
    }
}

namespace {

class AcceptEverything : public qvlimp::PrjconvImportDialog {
public:
    bool choose(wxString const&, mpp::project_file const&, qvlimp::PrjconvImportChoices&) override
    {
        return true;
    }
};

mpp::project_task& phasedTask(mpp::project_file& record, int id)
{
    for (auto& entry : record.tasks)
        if (entry.second->id == id)
            return *entry.second;
    throw std::runtime_error("no task " + std::to_string(id));
}

mpp::extended_attribute attribute(std::int32_t field, std::string const& value)
{
    mpp::extended_attribute attribute;
    attribute.field_id = field;
    attribute.value = value;
    return attribute;
}

} // namespace

// Custom fields of the tasks of a Microsoft Project file: the texts become activity codes, and every other
// field that holds a value (numbers, costs, flags set, an enterprise field, an outline code) is named with
// how many of its values the import left out.
TEST(UserFieldsImport, TheMicrosoftProjectImportsNameTheCustomFieldsTheyLeaveOut)
{
    mpp::project_file mpxRecord = exchangetest::phasedRecord(false);
    mpxRecord.extra_task_field_names = {"Text1", "Number1", "Cost1", "Flag1"};
    for (auto& entry : mpxRecord.tasks)
        entry.second->extra_fields = {"", "0", "$0.00", "No"};
    phasedTask(mpxRecord, 2).extra_fields = {"North", "3", "$12.50", "Yes"};
    phasedTask(mpxRecord, 3).extra_fields = {"South", "7", "$0.00", "No"};
    std::ostringstream mpx;
    mpp::exportProjectMpx(mpx, mpxRecord);

    mpp::project_file xmlRecord = exchangetest::phasedRecord(false);
    auto grade = std::make_shared<mpp::extended_attribute_def>();
    grade->field_id = "188776000";
    grade->field_name = "Enterprise Text1";
    grade->alias = "Grade";
    xmlRecord.extended_attribute_defs[grade->field_id] = grade;
    auto number = std::make_shared<mpp::extended_attribute_def>();
    number->field_id = "188743767";
    number->field_name = "Number1";
    xmlRecord.extended_attribute_defs[number->field_id] = number;
    auto zone = std::make_shared<mpp::outline_code_def>();
    zone->field_id = "188743958";
    zone->field_name = "Outline Code1";
    xmlRecord.outline_code_defs[zone->field_id] = zone;
    phasedTask(xmlRecord, 2).extended_attributes = {attribute(188743731, "North"),
                                                    attribute(188743767, "3")};
    phasedTask(xmlRecord, 3).extended_attributes = {attribute(188743767, "7"), attribute(188776000, "Gold")};
    mpp::outline_code code;
    code.field_id = "188743958";
    code.value_id = 1;
    phasedTask(xmlRecord, 6).outline_codes = {code};
    std::ostringstream xml;
    mpp::exportProjectXml(xml, xmlRecord);

    struct Case {
        char const* file;
        ImportFormat format;
        std::string bytes;
        char const* told;
    } const cases[] = {
        {"fields.mpx", IMPORT_MPX, mpx.str(),
         "Custom task fields left out (the import brings text fields alone, as activity codes) (4): Number1 "
         "(2), Cost1, Flag1"},
        {"fields.xml", IMPORT_MSXML, xml.str(),
         "Custom task fields left out (the import brings text fields alone, as activity codes) (4): Number1 "
         "(2), 'Grade' (Enterprise Text1), Outline Code1"},
    };
    exchangetest::TempFolder folder;
    auto const previous = qvlimp::setPrjconvImportDialog(std::make_shared<AcceptEverything>());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedFakeExchangeUi fake;
        // As Tools > Import runs it: through the front end, with the format's default options.
        std::unique_ptr<qvlimp::ImportOptions> options = qvlimp::defaultImportOptions(c.format);
        static_cast<qvlimp::PrjconvImportOptions&>(*options).path =
            wxString::FromUTF8(folder.write(c.file, c.bytes));
        auto project = exchangetest::emptyProject();
        ASSERT_EQ(qvlimp::Importer(project.get())(options.release()), qvlimp::Importer::Succeeded);
        // The texts still come in as codes.
        ActivityManager const& manager = *project->getActiveLayout()->SP()->activityManager();
        EXPECT_EQ(manager.getAssignedCodeValue("2", "Text1"), "North");
        ASSERT_EQ(fake.ui->boxes.size(), 1u);
        std::string const box = fake.ui->boxes[0].utf8_string();
        EXPECT_NE(box.find(std::string("\n") + c.told), std::string::npos) << c.told << "\nin " << box;
    }
    qvlimp::setPrjconvImportDialog(previous);
}
