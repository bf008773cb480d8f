// The user-defined fields of activities through XER: an export writes each value a Primavera field can hold
// and an import brings them back, activity by activity; what either leaves out (a duration field, the
// fields of other tables, the task notes) is named with how many.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "model/activity.h"
#include "tests/exchange/fixture.h"
#include "tests/exchange/xer/xertestsupport.h"

namespace {

using FieldValues = std::map<std::string, std::map<std::string, std::string>>;

class XerUserFields : public ::testing::Test, public XerImportTestBase {
protected:
    // The file imported into a new project; the box shown at its end, or empty.
    std::string importText(XerProject& project, std::string const& name, std::string const& text)
    {
        fake.ui->boxes.clear();
        EXPECT_TRUE(importFile(project.pm, writeFile(name, text)));
        return fake.ui->boxes.empty() ? std::string() : fake.ui->boxes.back().utf8_string();
    }
};

// Two activities of one project, with a field of each kind Primavera has (and one of a WBS element and one
// of a code kind) and notes on both.
std::string fieldsFile()
{
    XerText xer;
    xer.table("PROJECT", {"proj_id", "proj_short_name", "plan_start_date"})
        .row({"1", "YARD", "2024-03-04 08:00"})
        .table("PROJWBS", {"wbs_id", "proj_id", "wbs_name", "proj_node_flag", "parent_wbs_id"})
        .row({"10", "1", "Yard", "Y", ""})
        .table("TASK", {"task_id", "proj_id", "wbs_id", "task_code", "task_name", "task_type",
                        "target_drtn_hr_cnt", "early_start_date", "early_end_date"})
        .row({"100", "1", "10", "A1", "Survey", "TT_Task", "8", "2024-03-04 08:00", "2024-03-04 17:00"})
        .row({"101", "1", "10", "A2", "Level", "TT_Task", "16", "2024-03-05 08:00", "2024-03-06 17:00"})
        .table("UDFTYPE", {"udf_type_id", "table_name", "udf_type_name", "udf_type_label", "logical_data_type",
                           "super_flag", "indicator_expression", "summary_indicator_expression"})
        .row({"1", "TASK", "user_field_1", "Permit No", "FT_TEXT", "N", "", ""})
        .row({"2", "TASK", "user_field_2", "Crew Size", "FT_INT", "N", "", ""})
        .row({"3", "TASK", "user_field_3", "Weight", "FT_FLOAT_2_DECIMALS", "N", "", ""})
        .row({"4", "TASK", "user_field_4", "Fee", "FT_MONEY", "N", "", ""})
        .row({"5", "TASK", "user_field_5", "Inspected", "FT_START_DATE", "N", "", ""})
        .row({"6", "PROJWBS", "user_field_6", "WBS Owner", "FT_TEXT", "N", "", ""})
        .row({"7", "TASK", "user_field_7", "Risk", "FT_CODE", "N", "", ""})
        .table("UDFVALUE", {"udf_type_id", "fk_id", "proj_id", "udf_date", "udf_number", "udf_text",
                            "udf_code_id"})
        .row({"1", "100", "1", "", "", "PN-17", ""})
        .row({"1", "101", "1", "", "", "PN-18", ""})
        .row({"2", "100", "1", "", "4", "", ""})
        .row({"3", "101", "1", "", "12.75", "", ""})
        .row({"4", "100", "1", "", "1234.5", "", ""})
        .row({"5", "101", "1", "2024-03-11 10:30", "", "", ""})
        .row({"6", "10", "1", "", "", "Kim", ""})
        .row({"7", "100", "1", "", "", "", "55"})
        .row({"7", "101", "1", "", "", "", "56"})
        .table("MEMOTYPE", {"memo_type_id", "seq_num", "eps_flag", "proj_flag", "wbs_flag", "task_flag",
                            "memo_type"})
        .row({"1", "1", "N", "N", "N", "Y", "Notes"})
        .table("TASKMEMO", {"memo_id", "task_id", "memo_type_id", "proj_id", "task_memo"})
        .row({"1", "100", "1", "1", "<HTML><BODY>Call the inspector</BODY></HTML>"})
        .row({"2", "101", "1", "1", "<HTML><BODY>Level twice</BODY></HTML>"});
    return xer.text();
}

} // namespace

// Every field of a type Primavera has goes out and comes back with each value as it was; the duration field,
// which Primavera has no type for, and the notes are named when the file is written.
TEST_F(XerUserFields, AnExportAndImportKeepEveryValueAPrimaveraFieldHolds)
{
    auto source = exchangetest::userFieldsProject();
    ActivityManager const& sourceManager = *source->getActiveLayout()->SP()->activityManager();
    FieldValues expected = exchangetest::userFieldValues(sourceManager);
    ASSERT_EQ(expected["A10"].size(), 7u);
    expected["A10"].erase("Lead Time");

    XerProject imported;
    std::string const box = importText(imported, "fields.xer", exportText(*source));
    EXPECT_EQ(exchangetest::userFieldValues(imported.am()), expected);
    EXPECT_EQ(box.find("UDF"), std::string::npos) << box;
    // The file holds the same values again on the next round.
    XerProject again;
    importText(again, "again.xer", exportText(imported.pm));
    EXPECT_EQ(exchangetest::userFieldValues(again.am()), expected);
}

// A file's own fields: those of activities come in with their values, typed as in the file; the values of
// the WBS elements' fields, of a code field, and the task notes are named with how many.
TEST_F(XerUserFields, AnImportBringsTheTasksFieldsAndNamesWhatItLeavesOut)
{
    XerProject project;
    std::string const box = importText(project, "file.xer", fieldsFile());
    FieldValues const expected = {
        {"A1", {{"Permit No", "Text:PN-17"}, {"Crew Size", "Number:4"}, {"Fee", "Currency:1234.5"}}},
        {"A2",
         {{"Permit No", "Text:PN-18"}, {"Weight", "Number:12.75"}, {"Inspected", "Date:20240311T103000"}}},
    };
    EXPECT_EQ(exchangetest::userFieldValues(project.am()), expected);
    for (char const* line :
         {"UDFVALUE: user-defined values of other tables than TASK left out (the import brings those of "
          "activities alone): 'WBS Owner' of PROJWBS",
          "UDFVALUE: user-defined values of kinds the import does not bring left out (code and indicator "
          "fields; it brings text, number, money and date fields) (2): FT_CODE 'Risk' (2)",
          "TASKMEMO: task notes left out (the import brings no notes of the file) (2): A1, A2"})
        EXPECT_NE(box.find(std::string("\n") + line), std::string::npos) << line << "\nin " << box;
}

// Primavera's own sample: its 75 values of three activity fields all come in.
TEST_F(XerUserFields, TheSampleFilesValuesComeIn)
{
    std::string const folder = exchangetest::samplesFolder("xer");
    if (folder.empty())
        GTEST_SKIP() << "the shared sample files are not there";
    XerProject project;
    fake.ui->boxes.clear();
    ASSERT_TRUE(importFile(project.pm, folder + "/sample.xer"));
    std::size_t values = 0;
    for (auto const& [id, fields] : exchangetest::userFieldValues(project.am()))
        values += fields.size();
    EXPECT_EQ(values, 75u);
    EXPECT_EQ(project.am().getUserDefinedFieldsLibrary().size(), 3u);
    for (wxString const& box : fake.ui->boxes)
        EXPECT_EQ(box.Find("UDF"), wxNOT_FOUND) << box;
}
