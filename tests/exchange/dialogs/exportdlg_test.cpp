/*
 * Drives the export dialog on a sample project and checks its pages, its refusals and the options
 * it hands over. A test opens the dialog for a format, changes controls by window id and presses
 * OK, which either shows a message and keeps the dialog open or lets the event go on. After an
 * accepted OK, takeExportOptions() yields an object whose class depends on the chosen format, so
 * the tests downcast it and check for null. Dialogs opened in one test share the fixture's
 * project, so what one OK stores or reschedules is what the next dialog starts from.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "exchange/dialogs/exportdlg.h"
#include "exchange/dialogs/virtualrowlist.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/exchange/dialogs/dialogtesting.h"
#include "tests/exchange/fixture.h"

using exchangetest::SampleProject;

namespace {

// Lists the notebook's tabs from left to right, so comparing the result checks both which pages
// are there and their order.
std::vector<std::string> pageTitles(ExportDlg& dialog)
{
    auto* notebook = dynamic_cast<wxNotebook*>(dialog.FindWindow(10008));
    std::vector<std::string> titles;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i)
        titles.push_back(notebook->GetPageText(i).utf8_string());
    return titles;
}

using Titles = std::vector<std::string>;
// MPX and Microsoft Project XML show the same six pages, so both are compared with this one list.
Titles const PrjconvPages = {"Tasks", "Calendars", "Project", "Defaults", "Currency", "Date/Time"};

class ExportDlgTest : public ::testing::Test {
protected:
    // The title holds an ampersand, which wx labels treat as a mnemonic mark, and the author's 50
    // characters exceed the 36 of the contractor field that starts from it.
    ExportDlgTest()
    {
        sample.project().m_title = "Bridge & Road";
        sample.project().m_author = "Contractor Incorporated of a very long name indeed";
    }

    // The dialog gets the fixture's own project, not a copy. Changes a test makes to the project
    // before calling this appear in the new dialog.
    std::unique_ptr<ExportDlg> open(ExportFormat format)
    {
        return std::make_unique<ExportDlg>(&sample.project(), nullptr, format);
    }

    SampleProject sample;
};

} // namespace

TEST_F(ExportDlgTest, EachFormatShowsItsPagesAndSwitchingAppendsInTableOrder)
{
    struct Case {
        ExportFormat format;
        Titles pages;
    };
    for (Case const& c : std::vector<Case>{{EXPORT_XER, {"XER"}},
                                           {EXPORT_CSV, {"Tasks"}},
                                           {EXPORT_SDEF, {"SDEF"}},
                                           {EXPORT_MPX, PrjconvPages},
                                           {EXPORT_MSXML, PrjconvPages}}) {
        auto dialog = open(c.format);
        EXPECT_EQ(pageTitles(*dialog), c.pages) << c.format;
        EXPECT_EQ(dialog->getExportFormat(), c.format);
    }
    // One dialog now passes through several formats. SDEF stands between the two six-page formats
    // so that those pages must be taken away and then appended again in the same order.
    auto dialog = open(EXPORT_CSV);
    selectFormat(*dialog, "MPX");
    EXPECT_EQ(pageTitles(*dialog), PrjconvPages);
    selectFormat(*dialog, "Standard Data Exchange Format (SDEF)");
    EXPECT_EQ(pageTitles(*dialog), Titles{"SDEF"});
    selectFormat(*dialog, "Microsoft Project XML");
    EXPECT_EQ(pageTitles(*dialog), PrjconvPages);
    // A value outside the offered formats changes no page and binds nothing.
    for (int format : {0, 8, 16}) {
        dialog->setExportControls(static_cast<ExportFormat>(format));
        EXPECT_EQ(pageTitles(*dialog), PrjconvPages) << format;
    }
    // Unbound: reading the boxes back changes no option.
    setCheck(*dialog, 10034, false);
    // With false the boxes are read into the options. The unticked box would turn the option off
    // if it were still bound.
    dialog->syncWithOptions(false);
    EXPECT_TRUE(dialog->options().at(IMEX_PROJECT_COMMENTS));
}

TEST_F(ExportDlgTest, OptionsArePushedToTheBoxesAndReadBackByOk)
{
    auto dialog = open(EXPORT_MPX);
    // The pointer is used again after the format change, so the same box must survive a switch
    // between MPX and Microsoft Project XML.
    auto* comments = checkBox(*dialog, 10034);
    EXPECT_TRUE(comments->GetValue());
    EXPECT_EQ(comments->GetLabel(), "Comments");
    // Before any OK a format change shows the box checked again.
    setCheck(*dialog, 10034, false);
    // A tick reaches the options only at OK. The format change pushes the stored value, still
    // true, back over the unticked box.
    selectFormat(*dialog, "Microsoft Project XML");
    EXPECT_TRUE(comments->GetValue());

    setCheck(*dialog, 10034, false);
    setCheck(*dialog, 10005, false); // "Decimal seperator"
    ASSERT_TRUE(pressOk(*dialog));
    auto options = dialog->takeExportOptions();
    // The class follows the format selected at OK, Microsoft Project XML, not the MPX the dialog
    // was opened with.
    auto* xml = dynamic_cast<qvlexp::MsXmlExportOptions*>(options.get());
    ASSERT_NE(xml, nullptr);
    EXPECT_FALSE(xml->options.at(IMEX_PROJECT_COMMENTS));
    EXPECT_FALSE(xml->options.at(IMEX_DECIMAL_SEPARATOR));
    EXPECT_TRUE(xml->options.at(IMEX_PROJECT_NAME));
    // The set holds every option, including those whose boxes were left alone.
    EXPECT_EQ(xml->options.size(), 92u);
    EXPECT_EQ(xml->baseCalendar, "5 Day");
    EXPECT_EQ(xml->calendars, (std::set<wxString>{"5 Day"}));
}

TEST_F(ExportDlgTest, ExportTasksRemembersTheRelationshipsChoice)
{
    auto dialog = open(EXPORT_CSV);
    auto* relationships = checkBox(*dialog, 10047);
    // The relationships box depends on the tasks box: without tasks it is cleared and disabled. It
    // is set before tasks are unticked, so there is a choice to remember.
    setCheck(*dialog, 10047, false);
    setCheck(*dialog, 10046, false);
    EXPECT_FALSE(relationships->IsEnabled());
    EXPECT_FALSE(relationships->GetValue());
    setCheck(*dialog, 10046, true);
    EXPECT_TRUE(relationships->IsEnabled());
    // The remembered false returns, not a default of true. The next round does the same with true,
    // so neither result can come from a fixed value.
    EXPECT_FALSE(relationships->GetValue());

    setCheck(*dialog, 10047, true);
    setCheck(*dialog, 10046, false);
    setCheck(*dialog, 10046, true);
    EXPECT_TRUE(relationships->GetValue());

    setCheck(*dialog, 10047, false);
    ASSERT_TRUE(pressOk(*dialog));
    auto options = dialog->takeExportOptions();
    auto* csv = dynamic_cast<qvlexp::CsvExportOptions*>(options.get());
    ASSERT_NE(csv, nullptr);
    // The whole set travels, not only the two bound numbers.
    EXPECT_EQ(csv->options.size(), 92u);
    EXPECT_TRUE(csv->options.at(IMEX_TASKS));
    EXPECT_FALSE(csv->options.at(IMEX_TASK_RELATIONSHIPS));
}

TEST_F(ExportDlgTest, BaseCalendarReplacementAndItsRefusal)
{
    auto dialog = open(EXPORT_MPX);
    auto* calendars = dynamic_cast<wxCheckListBox*>(dialog->FindWindow(10044));
    auto* replacement = dynamic_cast<wxChoice*>(dialog->FindWindow(10045));
    ASSERT_EQ(calendars->GetCount(), 3u);
    EXPECT_EQ(dialog->baseCalendarNameLabel()->GetLabel(), "5 Day");
    // The calendars are found by name, so the test does not depend on their order in the list.
    int const fiveDay = calendars->FindString("5 Day");
    int const sixDay = calendars->FindString("6 Day");
    EXPECT_TRUE(calendars->IsChecked(fiveDay));
    EXPECT_FALSE(calendars->IsChecked(sixDay));
    EXPECT_FALSE(dialog->baseCalendarWarningBox()->GetStaticBox()->IsShown());

    // With "Base calendar" checked the default calendar cannot be unchecked.
    toggleCalendar(*dialog, fiveDay, false);
    EXPECT_TRUE(calendars->IsChecked(fiveDay));

    // Giving up the base calendar shows the warning box and fills the replacement choice with the
    // checked calendars, here just "5 Day". That is still the project's default, so nothing counts
    // as overridden yet.
    setCheck(*dialog, 10035, false);
    EXPECT_TRUE(dialog->baseCalendarWarningBox()->GetStaticBox()->IsShown());
    EXPECT_EQ(replacement->GetCount(), 1u);
    EXPECT_EQ(replacement->GetStringSelection(), "5 Day");
    EXPECT_FALSE(dialog->overrideBaseCalendar());

    // "6 Day" is checked before "5 Day" is unchecked, so one calendar stays checked throughout and
    // the replacement moves straight to it.
    toggleCalendar(*dialog, sixDay, true);
    toggleCalendar(*dialog, fiveDay, false);
    EXPECT_EQ(replacement->GetCount(), 1u);
    EXPECT_EQ(replacement->GetStringSelection(), "6 Day");
    EXPECT_TRUE(dialog->overrideBaseCalendar());

    // No calendar checked: nothing to choose, OK refused on the Calendars page.
    toggleCalendar(*dialog, sixDay, false);
    EXPECT_TRUE(replacement->IsEmpty());
    auto* notebook = dynamic_cast<wxNotebook*>(dialog->FindWindow(10008));
    // The first page is selected beforehand so that the jump to the Calendars page, index 1, can
    // be seen after the refusal.
    notebook->SetSelection(0);
    {
        wxTEST_DIALOG(
            EXPECT_FALSE(pressOk(*dialog)),
            ExpectMessage("Please select a new base calendar to use for this project", "Selection required"));
    }
    EXPECT_EQ(notebook->GetSelection(), 1);

    toggleCalendar(*dialog, sixDay, true);
    ASSERT_TRUE(pressOk(*dialog));
    auto options = dialog->takeExportOptions();
    auto* mpx = dynamic_cast<qvlexp::MpxExportOptions*>(options.get());
    ASSERT_NE(mpx, nullptr);
    EXPECT_FALSE(mpx->options.at(IMEX_PROJECT_BASE_CALENDAR));
    // The replacement becomes the exported base calendar, and the unchecked "5 Day" is left out of
    // the set.
    EXPECT_EQ(mpx->baseCalendar, "6 Day");
    EXPECT_EQ(mpx->calendars, (std::set<wxString>{"6 Day"}));
}

TEST_F(ExportDlgTest, HeaderShowsTitleTaskCountAndSortedTasks)
{
    auto dialog = open(EXPORT_CSV);
    // A label needs "&&" to show one ampersand. The text field further down shows the title as it
    // is, with a single one.
    EXPECT_EQ(dialog->projectNameLabel()->GetLabel(), "Bridge && Road");
    EXPECT_EQ(dialog->taskCountLabel()->GetLabel(), "9");
    // Each row joins the activity's id and description. The first and last rows are checked as the
    // ends of the order by id.
    auto* tasks = dynamic_cast<VirtualRowList*>(dialog->FindWindow(10049));
    ASSERT_EQ(tasks->GetCount(), 9u);
    EXPECT_EQ(tasks->GetString(0), "A10 - Design");
    EXPECT_EQ(tasks->GetString(8), "A90 - Test");
    EXPECT_EQ(textField(*dialog, 10052)->GetValue(), "Bridge & Road");

    // The title is read when a dialog opens, so it takes a second dialog to show the placeholder
    // in italics.
    sample.project().m_title.clear();
    auto untitled = open(EXPORT_CSV);
    EXPECT_EQ(untitled->projectNameLabel()->GetLabel(), "no project name specified");
    EXPECT_EQ(untitled->projectNameLabel()->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
}

// The WBS short name, which names the project in Primavera, starts as the project's title, cut to the
// field's twenty characters, so that OK exports without the user having to invent one.
TEST_F(ExportDlgTest, XerWbsShortNameStartsFromTheTitle)
{
    struct Case {
        char const* title;
        char const* shortName;
    } const cases[] = {
        {"Bridge & Road", "Bridge & Road"},
        {"  Ring road: phase two of three  ", "Ring road: phase two"},
        {"Motorway junction 12 north", "Motorway junction 12"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.title);
        sample.project().m_title = c.title;
        auto xer = open(EXPORT_XER);
        auto* field = dynamic_cast<wxTextCtrl*>(xer->FindWindow(10055));
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->GetValue().utf8_string(), std::string(c.shortName));
        // OK is pressed without touching the field, so the starting value alone must satisfy the
        // check for an empty short name.
        ASSERT_TRUE(pressOk(*xer));
        auto options = xer->takeExportOptions();
        auto* xerOptions = dynamic_cast<qvlexp::XerExportOptions*>(options.get());
        ASSERT_NE(xerOptions, nullptr);
        EXPECT_EQ(xerOptions->wbsShortName.utf8_string(), std::string(c.shortName));
    }
}

TEST_F(ExportDlgTest, XerAndSdefRefuseEmptyFieldsInOrder)
{
    auto xer = open(EXPORT_XER);
    setText(*xer, 10055, "");
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*xer)),
                      ExpectMessage("XER export requires that a WBS short name is specified"));
    }
    // Both fields are empty now and the message names the project name, so that check comes before
    // the one for the short name.
    setText(*xer, 10052, "");
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*xer)),
                      ExpectMessage("XER export requires that a Project Name is specified"));
    }
    setText(*xer, 10052, "Bridge");
    setText(*xer, 10055, "BR");
    setRadio(*xer, 10054);
    ASSERT_TRUE(pressOk(*xer));
    auto options = xer->takeExportOptions();
    auto* xerOptions = dynamic_cast<qvlexp::XerExportOptions*>(options.get());
    ASSERT_NE(xerOptions, nullptr);
    EXPECT_EQ(xerOptions->projectName, "Bridge");
    EXPECT_EQ(xerOptions->wbsShortName, "BR");
    EXPECT_EQ(xerOptions->codeConversion, qvlexp::XER_NO_WBS);

    struct Step {
        int field;
        char const* message;
    };
    auto sdef = open(EXPORT_SDEF);
    // The project name and contractor start from the title and author, so they are emptied here.
    // The identifier and contract number start empty, which leaves all four fields to be refused.
    setText(*sdef, 10058, "");
    setText(*sdef, 10061, "");
    // Each step meets the first field that is still empty, then fills it so that the next OK gets
    // one check further.
    for (Step const& step : {Step{10057, "SDEF export requires that a Project Identifier is specified"},
                             Step{10058, "SDEF export requires that a Project Name is specified"},
                             Step{10061, "SDEF export requires that a Contractor Name is specified"},
                             Step{10062, "SDEF export requires that a Contract Number is specified"}}) {
        {
            wxTEST_DIALOG(EXPECT_FALSE(pressOk(*sdef)), ExpectMessage(step.message));
        }
        // A blank is content.
        setText(*sdef, step.field, " ");
    }
    // Four refusals have stored nothing, although the fields already hold text. The project
    // changes only with the OK that is accepted.
    EXPECT_TRUE(sample.project().m_sdefProjectIdentifier.empty());
    EXPECT_TRUE(pressOk(*sdef));
    EXPECT_EQ(sample.project().m_sdefProjectIdentifier, " ");
    EXPECT_TRUE(sdef->sdefSettingsChanged());
}

TEST_F(ExportDlgTest, SdefDefaultsCountersAndOkStoreTheSettings)
{
    auto dialog = open(EXPORT_SDEF);
    EXPECT_EQ(textField(*dialog, 10058)->GetValue(), "Bridge & Road");
    // The default is cut to the 36 characters the field allows. Text that was typed or stored is
    // not cut in this way.
    EXPECT_EQ(textField(*dialog, 10061)->GetValue(), "Contractor Incorporated of a very lo");
    // Counters 0 to 3 belong to the fields 10058, 10057, 10062 and 10061, in that order.
    EXPECT_EQ(dialog->sdefCounter(1)->GetLabel(), "required");
    EXPECT_TRUE(dialog->sdefCounter(1)->IsShown());

    struct Case {
        int id;
        int counter;
        int length;
        char const* shown; // null: hidden
    };
    // A counter stays hidden until more than half the width is used: of 48 characters, 24 show
    // nothing and 25 show "23 left". The other widths are 4, 6 and 36, so 19 characters of a
    // contractor name leave 17. An empty field shows "required" again.
    for (Case const& c : std::vector<Case>{{10058, 0, 24, nullptr},
                                           {10058, 0, 25, "23 left"},
                                           {10058, 0, 48, "0 left"},
                                           {10058, 0, 0, "required"},
                                           {10057, 1, 2, nullptr},
                                           {10057, 1, 3, "1 left"},
                                           {10057, 1, 4, "0 left"},
                                           {10062, 2, 4, "2 left"},
                                           {10061, 3, 19, "17 left"}}) {
        setText(*dialog, c.id, wxString('x', c.length));
        wxStaticText* counter = dialog->sdefCounter(c.counter);
        if (c.shown == nullptr) {
            EXPECT_FALSE(counter->IsShown()) << c.id << " " << c.length;
        } else {
            EXPECT_TRUE(counter->IsShown()) << c.id << " " << c.length;
            EXPECT_EQ(counter->GetLabel(), c.shown) << c.id << " " << c.length;
        }
    }
    // Typing past a field's width is kept, and the counter says by how much: OK refuses it.
    setText(*dialog, 10057, "xxxxx");
    EXPECT_EQ(textField(*dialog, 10057)->GetValue().length(), 5u);
    EXPECT_EQ(dialog->sdefCounter(1)->GetLabel(), "1 too many");

    // The case loop left filler text in the fields and the identifier too long, so all four get
    // valid values before OK.
    setText(*dialog, 10058, "Bridge");
    setText(*dialog, 10057, "BR1");
    setText(*dialog, 10062, "C-77");
    setText(*dialog, 10061, "Builder");
    setCheck(*dialog, 10063, false); // "Allow negative relationship lag"
    ASSERT_TRUE(pressOk(*dialog));
    auto options = dialog->takeExportOptions();
    auto* sdef = dynamic_cast<qvlexp::SdefExportOptions*>(options.get());
    ASSERT_NE(sdef, nullptr);
    EXPECT_EQ(sdef->project_identifier, "BR1");
    EXPECT_EQ(sdef->contract_number, "C-77");
    EXPECT_FALSE(sdef->negative_lag);
    EXPECT_TRUE(sdef->extended_constraint_types);
    // An accepted OK writes the settings to the project as well as to the options, which is what
    // lets the next dialog start from them.
    ProjectManager const& pm = sample.project();
    EXPECT_EQ(pm.m_sdefProjectName, "Bridge");
    EXPECT_EQ(pm.m_sdefContractorName, "Builder");
    EXPECT_FALSE(pm.m_sdefNegativeLag);
    EXPECT_TRUE(dialog->sdefSettingsChanged());

    // The same settings again change nothing.
    auto again = open(EXPORT_SDEF);
    ASSERT_TRUE(pressOk(*again));
    EXPECT_FALSE(again->sdefSettingsChanged());
}

// A field longer than the SDEF file holds is shown whole and refused at OK, never cut without a word: typed
// into the dialog or stored with the project.
TEST_F(ExportDlgTest, SdefFieldsLongerThanTheFileHoldsAreRefused)
{
    auto dialog = open(EXPORT_SDEF);
    setText(*dialog, 10057, "BR1");
    setText(*dialog, 10058, "Bridge");
    setText(*dialog, 10061, "Builder");
    // Nine characters against a limit of 6 make "3 too many". The other three fields are valid, so
    // this one alone causes the refusal.
    setText(*dialog, 10062, "C-2025-07");
    EXPECT_EQ(textField(*dialog, 10062)->GetValue(), "C-2025-07");
    EXPECT_EQ(dialog->sdefCounter(2)->GetLabel(), "3 too many");
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*dialog)),
                      ExpectMessage("SDEF export allows a Contract Number of at most 6 characters; "
                                    "\"C-2025-07\" has 9"));
    }
    // The refused number never reaches the project.
    EXPECT_TRUE(sample.project().m_sdefContractNumber.empty());
    // Six characters fit exactly: the limit itself is allowed.
    setText(*dialog, 10062, "C-2507");
    EXPECT_EQ(dialog->sdefCounter(2)->GetLabel(), "0 left");
    ASSERT_TRUE(pressOk(*dialog));
    EXPECT_EQ(sample.project().m_sdefContractNumber, "C-2507");

    // The other fields were stored by the OK above, so only this identifier, 6 characters against
    // 4, can be refused. It is shown whole and stays in the project unchanged.
    sample.project().m_sdefProjectIdentifier = "BRIDGE";
    auto again = open(EXPORT_SDEF);
    EXPECT_EQ(textField(*again, 10057)->GetValue(), "BRIDGE");
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*again)),
                      ExpectMessage("SDEF export allows a Project Identifier of at most 4 characters; "
                                    "\"BRIDGE\" has 6"));
    }
    EXPECT_EQ(sample.project().m_sdefProjectIdentifier, "BRIDGE");
}

TEST(SdefCodeMappingWarningTest, WidthsAndWholeNumbers)
{
    using qvlexp::SdefCodeMappingId;
    struct Case {
        SdefCodeMappingId field;
        std::vector<wxString> values;
        char const* warning;
    };
    // The workers field takes 3 characters, so "120" fits and "1000" does not. A leading sign is
    // part of a number, but a leading blank or an empty value is not. When both warnings apply,
    // truncation comes first, joined by a comma. The other fields accept letters and are checked
    // for width alone, and a code without values gives no warning.
    for (Case const& c : std::vector<Case>{
             {qvlexp::SDEF_WORKERS_PER_DAY, {"1", "12", "120"}, ""},
             {qvlexp::SDEF_WORKERS_PER_DAY, {"1", "1000"}, "Some values with be truncated"},
             {qvlexp::SDEF_WORKERS_PER_DAY, {"1", "ab"}, "Non-numeric values will use 0"},
             {qvlexp::SDEF_WORKERS_PER_DAY,
              {"1000", "ab"},
              "Some values with be truncated, Non-numeric values will use 0"},
             {qvlexp::SDEF_WORKERS_PER_DAY, {"-5", "+7"}, ""},
             {qvlexp::SDEF_WORKERS_PER_DAY, {" 5"}, "Non-numeric values will use 0"},
             {qvlexp::SDEF_WORKERS_PER_DAY, {""}, "Non-numeric values will use 0"},
             {qvlexp::SDEF_CATEGORY_OF_WORK_CODE, {"A", "AB"}, "Some values with be truncated"},
             {qvlexp::SDEF_RESPONSIBILITY_CODE, {"ab", "xy"}, ""},
             {qvlexp::SDEF_FEATURE_OF_WORK, {}, ""},
         }) {
        EXPECT_EQ(sdefCodeMappingWarning(c.field, c.values), c.warning) << c.field;
    }
}

TEST_F(ExportDlgTest, CodeMappingAddRemoveAndWarnings)
{
    ActivityCode workers("Crew");
    for (char const* value : {"1", "1000"})
        workers.addValue(value);
    // The code is added before the dialog opens, so that "Crew" is among the codes it offers.
    ASSERT_TRUE(sample.manager().addNewCode(workers));
    auto dialog = open(EXPORT_SDEF);
    auto* field = dynamic_cast<wxChoice*>(dialog->FindWindow(10071));
    auto* code = dynamic_cast<wxChoice*>(dialog->FindWindow(10072));
    auto* list = dynamic_cast<wxListCtrl*>(dialog->FindWindow(10068));
    wxWindow* add = dialog->FindWindow(10069);
    wxWindow* remove = dialog->FindWindow(10070);
    EXPECT_EQ(field->GetCount(), 8u);
    EXPECT_FALSE(add->IsEnabled());
    EXPECT_FALSE(remove->IsEnabled());

    // Adding needs both a field and a code, so one selection alone leaves the button disabled.
    selectChoice(*dialog, 10071, "Workers Per Day");
    EXPECT_FALSE(add->IsEnabled());
    selectChoice(*dialog, 10072, "Crew");
    EXPECT_TRUE(add->IsEnabled());
    clickButton(*dialog, 10069);
    selectChoice(*dialog, 10071, "Feature of Work");
    // A code may serve several fields, but a field is mapped only once. "Crew" is still offered,
    // while the two mapped fields leave 6 of the 8.
    selectChoice(*dialog, 10072, "Crew");
    clickButton(*dialog, 10069);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "Workers Per Day");
    // The third column shows the field's width. The warning beside it comes from "1000", which is
    // one character too long for it.
    EXPECT_EQ(list->GetItemText(0, 2), "3");
    EXPECT_EQ(list->GetItemText(0, 3), "Some values with be truncated");
    EXPECT_EQ(list->GetItemText(1, 1), "Crew");
    EXPECT_EQ(field->GetCount(), 6u);
    // Adding clears both choices, which in turn disables the button until a new pair is picked.
    EXPECT_EQ(field->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(code->GetSelection(), wxNOT_FOUND);
    EXPECT_FALSE(add->IsEnabled());

    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The event is sent by hand as well, so the test does not depend on SetItemState sending it.
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, 10068);
    selected.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_TRUE(remove->IsEnabled());
    clickButton(*dialog, 10070);
    ASSERT_EQ(list->GetItemCount(), 1);
    // The removed field can be chosen again and stands first in the choice. Only the "Feature of
    // Work" mapping is left.
    EXPECT_EQ(field->GetString(0), "Workers Per Day");
    EXPECT_FALSE(remove->IsEnabled());
    EXPECT_EQ(dialog->sdefCodeMapping().size(), 1u);
}

TEST_F(ExportDlgTest, ChecksComeBeforeSchedulingAndOkWithoutFormatIsRefused)
{
    // Dates that a run would move: a refused OK must leave them.
    Activity moved = sample.activity("A90");
    // The distant start is a marker: a scheduling run replaces it, so finding it unchanged shows
    // that no run took place.
    moved.setCurrentStart(exchangetest::at(2030, 1, 1));
    sample.manager().setActivity(moved, "-1");
    auto dialog = open(EXPORT_SDEF);
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*dialog)),
                      ExpectMessage("SDEF export requires that a Project Identifier is specified"));
    }
    // The empty identifier stops OK before the scheduling step, so the dates stay as they were.
    EXPECT_FALSE(dialog->rescheduled());
    EXPECT_EQ(sample.activity("A90").getCurrentStart(), exchangetest::at(2030, 1, 1));

    auto csv = open(EXPORT_CSV);
    ASSERT_TRUE(pressOk(*csv));
    EXPECT_TRUE(csv->rescheduled());
    // The CSV export has nothing to refuse here, so OK goes on to schedule and the marker date
    // disappears.
    EXPECT_NE(sample.activity("A90").getCurrentStart(), exchangetest::at(2030, 1, 1));
    // A run on a schedule that holds already moves nothing: the export changes nothing the project keeps.
    auto again = open(EXPORT_CSV);
    ASSERT_TRUE(pressOk(*again));
    EXPECT_FALSE(again->rescheduled());

    auto none = open(EXPORT_CSV);
    // SetSelection sends no event, so the dialog does not hear of the change and the missing
    // format is noticed only at OK.
    dynamic_cast<wxChoice*>(none->FindWindow(10050))->SetSelection(wxNOT_FOUND);
    {
        wxTEST_DIALOG(EXPECT_FALSE(pressOk(*none)), ExpectMessage("Please select an export format"));
    }
    // A refused OK leaves no options to take, so a caller gets null.
    EXPECT_EQ(none->takeExportOptions(), nullptr);
}
