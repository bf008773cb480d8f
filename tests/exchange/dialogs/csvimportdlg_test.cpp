/*
 * Drives the CSV import dialog through its controls and checks the mapping it builds from schedule
 * properties to field numbers, where fields count from 1 and 0 means unassigned. The fixture
 * writes each test's text to a temporary file, and the dialog parses that file when it is
 * constructed. Setting a wx control from code sends no event, so the helpers set the value first
 * and then send the event the dialog's handlers wait for. The last test goes through the importer
 * instead, with a modal hook standing in for the user.
 */
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>

#include "controls/fieldlistctrl.h"
#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/importer.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fakeexchangeui.h"
#include "tests/exchange/fixture.h"

using qvlimp::csv_column;

namespace {

// The choice a row shows now (a rebuilt list destroys the earlier ones only after the event).
wxChoice* choiceOf(CsvImportDlg& dialog, int row)
{
    // The row is found by position, then through its id, because the list addresses rows by id.
    FieldListCtrl::Row* listRow = dialog.m_fieldList->row(dialog.m_fieldList->rowIndexId(static_cast<unsigned>(row)));
    auto* choice = dynamic_cast<wxChoice*>(listRow->control("CSV Field"));
    EXPECT_NE(choice, nullptr) << row;
    // Choice ids follow the row position with an offset of one, so row 0 has FirstChoiceId + 1.
    EXPECT_EQ(choice->GetId(), CsvImportDlg::FirstChoiceId + row + 1);
    return choice;
}

// Maps one property row to the named field. The choice is looked up afresh on each call, since an
// earlier event may have rebuilt the list and left an older pointer stale.
void mapRow(CsvImportDlg& dialog, int row, wxString const& item)
{
    wxChoice* choice = choiceOf(dialog, row);
    // A failed ASSERT leaves only this helper: no event is sent, and the calling test runs on.
    ASSERT_TRUE(choice->SetStringSelection(item)) << item;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    choice->GetEventHandler()->ProcessEvent(event);
}

class CsvImportDlgTest : public ::testing::Test {
protected:
    // Writes the text to plan0.csv, plan1.csv and so on, so that several dialogs in one test each
    // have their own file.
    wxString file(std::string const& text)
    {
        std::string const path = m_folder.path("plan" + std::to_string(m_files++) + ".csv");
        // Binary mode keeps "\n" as one byte on every platform. The temporary stream closes at the
        // end of the statement, so the text is on disk before a dialog opens it.
        std::ofstream(path, std::ios::binary) << text;
        return wxString::FromUTF8(path);
    }


    // The mapped entries only.
    static std::map<csv_column, int> mapped(CsvImportDlg const& dialog)
    {
        std::map<csv_column, int> out;
        for (auto const& entry : dialog.getIndices()) {
            // Zero is the position of "< Not Assigned >", the first item of each choice.
            if (entry.second != 0)
                out.insert(entry);
        }
        return out;
    }

    // Acts as a user changing a spin control. The value is set before the event goes out, so a
    // handler may read it from either the control or the event.
    static void spin(CsvImportDlg& dialog, wxSpinCtrl* control, int value)
    {
        control->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, control->GetId());
        event.SetEventObject(control);
        event.SetPosition(value);
        control->GetEventHandler()->ProcessEvent(event);
        (void)dialog;
    }

    exchangetest::TempFolder m_folder;
    int m_files = 0;
};

} // namespace

TEST_F(CsvImportDlgTest, HeaderTextsMapThePropertiesTheyNameExactly)
{
    struct Case {
        char const* firstLine;
        std::map<csv_column, int> expected;
    };
    // Matching is by exact text: a different case or a doubled inner space finds nothing, while
    // outer blanks and quotes are dropped. When a header occurs twice the last one wins, so
    // "Description,X,Description" gives 3. An empty file maps nothing but still shows all the
    // rows.
    Case const cases[] = {
        {"Activity ID,Description,Start Date\n1,a,b\n",
         {{qvlimp::CSV_ACTIVITY_ID, 1}, {qvlimp::CSV_DESCRIPTION, 2}, {qvlimp::CSV_START_DATE, 3}}},
        {"activity id,Activity  ID,Description\n", {{qvlimp::CSV_DESCRIPTION, 3}}},
        {"Description,X,Description\n", {{qvlimp::CSV_DESCRIPTION, 3}}},
        {"  Activity ID  , Milestone\n", {{qvlimp::CSV_ACTIVITY_ID, 1}, {qvlimp::CSV_MILESTONE, 2}}},
        {"\"Budgeted Cost\",\"Predecessors\",Successors", {{qvlimp::CSV_BUDGETED_COST, 1},
                                                          {qvlimp::CSV_PREDECESSORS, 2},
                                                          {qvlimp::CSV_SUCCESSORS, 3}}},
        {"", {}},
    };
    for (Case const& c : cases) {
        CsvImportDlg dialog(file(c.firstLine), nullptr);
        EXPECT_EQ(mapped(dialog), c.expected) << c.firstLine;
        // Every offered property has its entry, and each row shows it.
        ASSERT_EQ(dialog.getIndices().size(), 14u);
        ASSERT_EQ(dialog.m_fieldList->rowCount(), 14u);
        // The item position equals the field number, because the unassigned item takes position 0.
        for (auto const& row : dialog.m_rowColumns)
            EXPECT_EQ(choiceOf(dialog, row.first)->GetSelection(), dialog.getIndices()[row.second]);
        EXPECT_EQ(choiceOf(dialog, 0)->GetCount(), static_cast<unsigned>(dialog.m_fieldCount) + 1);
        EXPECT_EQ(choiceOf(dialog, 0)->GetString(0), "< Not Assigned >");
    }
}

TEST_F(CsvImportDlgTest, AFileThatCannotBeReadGivesAnEmptyListAndAnEmptyMapping)
{
    // Unlike an empty file, a missing one leaves no rows at all, yet the dialog can still be
    // constructed and OK goes through.
    CsvImportDlg dialog(m_folder.path("missing.csv"), nullptr);
    EXPECT_EQ(dialog.m_fieldList->rowCount(), 0u);
    EXPECT_EQ(dialog.m_fieldCount, 0);
    EXPECT_TRUE(dialog.getIndices().empty());
    EXPECT_TRUE(pressOk(dialog));
}

TEST_F(CsvImportDlgTest, TheHeaderBoxSwitchesItemNamesAndBeginAtLine)
{
    CsvImportDlg dialog(file("Activity ID,Description\n1,a\n"), nullptr);
    EXPECT_EQ(dialog.m_startRowSpin->GetValue(), 2);
    // The control counts lines from 1 and startLine() from 0, so 2 is shown for index 1, the line
    // below the headers.
    EXPECT_EQ(dialog.startLine(), 1);

    setCheck(dialog, CsvImportDlg::ID_HEADERS, false);
    EXPECT_EQ(choiceOf(dialog, 0)->GetString(1), "Field 1");
    EXPECT_EQ(choiceOf(dialog, 0)->GetString(2), "Field 2");
    // Only the item texts change: Description stays on field 2, which is now called "Field 2".
    EXPECT_EQ(choiceOf(dialog, 1)->GetSelection(), 2);
    EXPECT_EQ(dialog.m_startRowSpin->GetValue(), 1);
    EXPECT_EQ(dialog.startLine(), 0);

    setCheck(dialog, CsvImportDlg::ID_HEADERS, true);
    EXPECT_EQ(choiceOf(dialog, 0)->GetString(1), "Activity ID");
    EXPECT_EQ(dialog.m_startRowSpin->GetValue(), 2);

    // A line the user chose stays when the box is ticked again, and comes back when it is unticked.
    spin(dialog, dialog.m_startRowSpin, 5);
    setCheck(dialog, CsvImportDlg::ID_HEADERS, false);
    EXPECT_EQ(dialog.m_startRowSpin->GetValue(), 5);
    setCheck(dialog, CsvImportDlg::ID_HEADERS, true);
    EXPECT_EQ(dialog.m_startRowSpin->GetValue(), 5);
    spin(dialog, dialog.m_startRowSpin, 1);
    EXPECT_EQ(dialog.startLine(), 0);
}

TEST_F(CsvImportDlgTest, ChoosingAFieldMapsOnlyItsRow)
{
    // None of these headers names a property, so the mapping starts empty and holds only what is
    // chosen below.
    CsvImportDlg dialog(file("A,B,C\n"), nullptr);
    mapRow(dialog, 0, "B");
    // Two properties may share a field: rows 0 and 2 both end up with 2.
    mapRow(dialog, 2, "B");
    mapRow(dialog, 13, "C");
    EXPECT_EQ(mapped(dialog), (std::map<csv_column, int>{{qvlimp::CSV_ACTIVITY_ID, 2},
                                                         {qvlimp::CSV_ORIGINAL_DURATION, 2},
                                                         {qvlimp::CSV_SUCCESSORS, 3}}));
    mapRow(dialog, 0, "< Not Assigned >");
    EXPECT_EQ(dialog.getIndices()[qvlimp::CSV_ACTIVITY_ID], 0);
}

TEST_F(CsvImportDlgTest, ANewDelimiterParsesAgainAndClearsFieldsItNoLongerHas)
{
    CsvImportDlg dialog(file("Activity ID\tDescription,Milestone\tFinish Date\n"), nullptr);
    // Split at commas: "Activity ID\tDescription" and "Milestone\tFinish Date".
    EXPECT_EQ(dialog.m_fieldCount, 2);
    mapRow(dialog, 12, "Milestone\tFinish Date");
    EXPECT_EQ(dialog.getIndices()[qvlimp::CSV_PREDECESSORS], 2);

    // Tabs give "Activity ID", "Description,Milestone" and "Finish Date". Fields 1 and 3 match by
    // header, and the 2 chosen by hand for predecessors stays because three fields still include
    // it.
    setRadio(dialog, CsvImportDlg::ID_TAB);
    EXPECT_EQ(dialog.getDelimiter(), '\t');
    EXPECT_EQ(dialog.m_fieldCount, 3);
    EXPECT_EQ(mapped(dialog), (std::map<csv_column, int>{{qvlimp::CSV_ACTIVITY_ID, 1},
                                                         {qvlimp::CSV_FINISH_DATE, 3},
                                                         {qvlimp::CSV_PREDECESSORS, 2}}));

    // Blanks give one field: the numbers beyond it are cleared, not handed to the engine; field 1 stays.
    std::ofstream(std::string(dialog.m_fileName.fn_str()), std::ios::binary) << "OneField\n";
    // The file is read again on this switch: the old text would split at its blanks into three
    // fields, not one. Finish Date's 3 and the predecessors' 2 now lie beyond the end and become
    // 0.
    setRadio(dialog, CsvImportDlg::ID_SPACE);
    EXPECT_EQ(dialog.getDelimiter(), ' ');
    EXPECT_EQ(dialog.m_fieldCount, 1);
    EXPECT_EQ(mapped(dialog), (std::map<csv_column, int>{{qvlimp::CSV_ACTIVITY_ID, 1}}));
    for (auto const& row : dialog.m_rowColumns)
        EXPECT_EQ(choiceOf(dialog, row.first)->GetSelection(), row.first == 0 ? 1 : 0);
    setRadio(dialog, CsvImportDlg::ID_COMMA);
    EXPECT_EQ(dialog.getDelimiter(), ',');
}

TEST_F(CsvImportDlgTest, ThePreviewIsOneRecordOfTheFilesHead)
{
    // A quoted header with a comma and a line break is one field.
    CsvImportDlg quoted(file("\"Notes, long\nand more\",Description\n1,a\n"), nullptr);
    EXPECT_EQ(quoted.m_fieldCount, 2);
    EXPECT_EQ(quoted.getIndices()[qvlimp::CSV_DESCRIPTION], 2);

    // A file without line breaks is read only as far as the preview limit, and offers a bounded number of
    // fields.
    std::string wide;
    while (wide.size() < 4 * CsvImportDlg::PreviewLimit)
        wide += "X,";
    // "Description" is 11 characters and replaces "X,X,X,X,X,X", so the comma after it remains and
    // it becomes the whole first field.
    wide.replace(0, 11, "Description");
    CsvImportDlg cut(file(wide), nullptr);
    EXPECT_EQ(cut.m_fieldCount, CsvImportDlg::PreviewFieldLimit);
    EXPECT_EQ(choiceOf(cut, 0)->GetCount(), static_cast<unsigned>(CsvImportDlg::PreviewFieldLimit) + 1);
    EXPECT_EQ(cut.getIndices()[qvlimp::CSV_DESCRIPTION], 1);
}

TEST_F(CsvImportDlgTest, WorkdaysPerWeekSetTheYearUntilTheYearIsEdited)
{
    CsvImportDlg dialog(file("A\n"), nullptr);
    EXPECT_EQ(dialog.m_workdayHoursSpin->GetValue(), 8);
    EXPECT_EQ(dialog.m_yeardaysSpin->GetValue(), 260);
    // The year is the weekly days times 52: 6 gives 312 and 7 gives 364. After 300 is entered by
    // hand, 4 days no longer turn it into 208.
    spin(dialog, dialog.m_weekdaysSpin, 6);
    EXPECT_EQ(dialog.m_yeardaysSpin->GetValue(), 312);
    spin(dialog, dialog.m_weekdaysSpin, 7);
    EXPECT_EQ(dialog.m_yeardaysSpin->GetValue(), 364);
    spin(dialog, dialog.m_yeardaysSpin, 300);
    spin(dialog, dialog.m_weekdaysSpin, 4);
    EXPECT_EQ(dialog.m_yeardaysSpin->GetValue(), 300);
}

TEST_F(CsvImportDlgTest, HelpOpensItsSection)
{
    CsvImportDlg dialog(file("A\n"), nullptr);
    // Starts at 0 so that a callback that never runs fails the check.
    int shown = 0;
    dialog.setHelp([&](int section) { shown = section; });
    clickButton(dialog, wxID_HELP);
    EXPECT_EQ(shown, 1033);
}

namespace {

// Answers the CSV dialog as a user would: tab-separated, the durations of a six-day week, scheduled after.
class AnswerCsvDlg : public wxExpectModalBase<CsvImportDlg> {
protected:
    // Runs in place of the modal loop, and its return value becomes the result of ShowModal. The
    // dialog's own OK handler is not called on this path.
    int OnInvoked(CsvImportDlg* dialog) const override
    {
        // The tab must come first: "Name" is an item of the choice only once the header has been
        // split at tabs.
        setRadio(*dialog, CsvImportDlg::ID_TAB);
        auto* weekdays = dialog->m_weekdaysSpin;
        weekdays->SetValue(6);
        wxSpinEvent event(wxEVT_SPINCTRL, weekdays->GetId());
        event.SetEventObject(weekdays);
        weekdays->GetEventHandler()->ProcessEvent(event);
        setCheck(*dialog, CsvImportDlg::ID_SCHEDULE, true);
        // "Name" is no property's text, so the description row needs mapping by hand, while the
        // other two headers match by themselves.
        mapRow(*dialog, 1, "Name");
        return wxID_OK;
    }
};

class CancelCsvDlg : public wxExpectModalBase<CsvImportDlg> {
protected:
    int OnInvoked(CsvImportDlg*) const override { return wxID_CANCEL; }
};

} // namespace

TEST_F(CsvImportDlgTest, TheImportTakesWhatTheUserSet)
{
    ScopedFakeExchangeUi fake;
    // The earlier provider is kept and put back at the end, because the registration outlives this
    // test.
    auto previous = qvlimp::setCsvImportDialog(std::make_shared<ToolkitCsvImportDialog>([] { return nullptr; }));
    fake.ui->path = file("Activity ID\tName\tOriginal Duration\nA1\tDig\t6\nA2\tFill\t12\n");

    auto project = exchangetest::emptyProject();
    std::uint16_t result = 0;
    wxTEST_DIALOG(result = qvlimp::Importer(project.get())(IMPORT_CSV), AnswerCsvDlg());
    // Succeeded, and "Schedule immediately after importing" handed on.
    EXPECT_EQ(result, qvlimp::Importer::Succeeded | qvlimp::Importer::ScheduleAfterImport);
    ActivityManager& manager = *project->getActiveLayout()->SP()->activityManager();
    EXPECT_EQ(manager.getActivityCount(), 2u);
    for (char const* id : {"A1", "A2"}) {
        auto const activity = manager.getActivityPtr(id);
        ASSERT_TRUE(activity && *activity) << id;
        // The std::string makes this a comparison of text rather than of pointers.
        EXPECT_EQ((*activity)->getDescription(), id == std::string("A1") ? "Dig" : "Fill");
    }

    auto cancelled = exchangetest::emptyProject();
    wxTEST_DIALOG(result = qvlimp::Importer(cancelled.get())(IMPORT_CSV), CancelCsvDlg());
    // Only the success bit is tested, so a cancelled import may carry other flags.
    EXPECT_EQ(result & qvlimp::Importer::Succeeded, 0);
    qvlimp::setCsvImportDialog(previous);
}
