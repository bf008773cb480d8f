// Where the next typing goes, through the real main window with the keys and clicks of the display: after a
// date entered in the User Defined Fields pane a click on another value edits that one; a Start later than
// the Finish, or a date the editor cannot take, is refused at Enter in words and the keyboard stays in the
// refused field with what was typed, so that Ctrl+A and the next date mend it; and after an Undo the
// Resources pane still shows its columns.
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "apptest.h"
#include "controls/datefield.h"
#include "controls/fieldlistctrl.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "journeysupport.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"
#include "model/utils.h"
#include "realinput.h"
#include "resources/addresourceassignmentdialog.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "tests/support/drive.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// The day as the user types it: the program's short form, with a two-digit year.
wxString typedDay(gr::date const& day)
{
    return wx_from_ptime(pt::ptime(day)).Format(DateField::shortForm());
}

// Activities 120 to 150, unrelated, from Monday 4 January 2027: 140 of one day, the others of two. The
// fields: Approval (a date) and Contract no (a text). Crew works on 150.
class NextTypingJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/NextTyping.qvx";
        ProjectManager project;
        project.m_title = "Next typing";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        UserDefinedFieldLibrary fields;
        UserDefinedField const approval("Approval", UserDefinedType::Date);
        UserDefinedField const contract("Contract no", UserDefinedType::Text);
        fields.insert(approval);
        fields.insert(contract);
        m_approval = approval.id();
        m_contract = contract.id();
        manager.setUserDefinedFieldsLibrary(fields);
        for (char const* id : {"120", "130", "140", "150"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(std::string(id) == "140" ? 1 : 2, schedule::Days));
            manager.createActivity(activity);
        }
        ResourceLibrary& resources = manager.resourceLibrary();
        resources.addResource(std::make_shared<Resource>("Crew", Resource::Labor, "men", 10.0, schedule::Hours,
                                                         8.0, currency_t(0), currency_t(0)));
        ASSERT_TRUE(resources.addAssignment(ResourceAssignment(*manager.getActivityPtr("150"), resources["Crew"],
                                                               ResourceAssignment::Total, 16.0,
                                                               ResourceAssignment::Start)));
        pt::ptime const monday(gr::date(2027, 1, 4));
        storepoint->setProjectStart(monday);
        storepoint->setDataDate(monday);
        ASSERT_TRUE(manager.scheduleActivities(monday, SchedulingOptions()));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(open());
        for (char const* name : {pane_user_defined, pane_resources}) {
            wxAuiPaneInfo& pane = m_view->dockManager().GetPane(name);
            ASSERT_TRUE(pane.IsOk());
            pane.Show(true);
        }
        m_view->dockManager().Update();
        realinput::focusTopLevel(m_view->m_frame);
    }

    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    EditActivity& editor() const { return *m_view->m_editActivity; }
    wxPropertyGrid* grid() const { return m_view->userDefinedFieldsPane()->m_grid; }
    AssignResources* resourcesPane() const
    {
        wxAuiPaneInfo& info = m_view->dockManager().GetPane(pane_resources);
        return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
    }
    boost::optional<pt::ptime> approval(char const* id) const
    {
        boost::optional<UserDefinedValue> const held = activity(id)->userDefinedData(m_approval);
        pt::ptime const* const day = held ? boost::get<pt::ptime>(&*held) : nullptr;
        return day != nullptr ? boost::optional<pt::ptime>(*day) : boost::none;
    }
    std::string contract(char const* id) const
    {
        boost::optional<UserDefinedValue> const held = activity(id)->userDefinedData(m_contract);
        std::string const* const text = held ? boost::get<std::string>(&*held) : nullptr;
        return text != nullptr ? *text : std::string();
    }
    void clickRow(char const* label) { ASSERT_TRUE(realinput::clickGridValue(grid(), label)) << label; }
    // What the field holds selected and typed over, key by key, as the user types a new date.
    static void typeOver(wxString const& text)
    {
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
    }
    // A click into the editor's date field, the date typed over what it shows, and Enter.
    void enterDate(DateField* field, wxString const& text)
    {
        realinput::click(field->entry());
        ASSERT_TRUE(realinput::focus(field->entry()));
        typeOver(text);
        ASSERT_EQ(field->text(), text);
        realinput::press(WXK_RETURN);
    }
    std::size_t steps() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }

    boost::uuids::uuid m_approval;
    boost::uuids::uuid m_contract;
    std::vector<wxString> m_messages;
};

// Approval entered with Enter, then a click on the Contract no value, at once and half a second later: the
// contract typed there goes into the contract, and the date stays as entered.
TEST_F(NextTypingJourney, AClickOnAnotherValueAfterADateWasEnteredEditsThatValue)
{
    struct Case {
        char const* activity;
        int pause; // milliseconds between Enter and the click
    };
    gr::date const day(2027, 3, 16);
    for (Case const& c : {Case{"130", 0}, Case{"140", 500}}) {
        SCOPED_TRACE(c.activity);
        journey::pick(m_view, c.activity);
        std::size_t const before = steps();
        clickRow("Approval");
        typeOver(typedDay(day));
        realinput::press(WXK_RETURN);
        ASSERT_EQ(approval(c.activity), pt::ptime(day)) << "the date was not stored";
        wxMilliSleep(c.pause);
        realinput::settle();

        wxWindow* const dateCell = grid()->GetEditorControl();
        auto* const dateField = wxDynamicCast(dateCell, DateField);
        wxRect const dateRect = dateField != nullptr ? dateField->GetScreenRect() : wxRect();
        wxRect const entryRect = dateField != nullptr ? dateField->entry()->GetScreenRect() : wxRect();
        wxRect const contractRow = grid()->GetPropertyRect(grid()->GetPropertyByLabel("Contract no"),
                                                           grid()->GetPropertyByLabel("Contract no"));
        clickRow("Contract no");
        wxWindow const* const focus = wxWindow::FindFocus();
        EXPECT_EQ(wxDynamicCast(grid()->GetEditorControl(), DateField), nullptr)
            << "the date cell is still open; it lay at " << dateRect.y << "+" << dateRect.height << " (its text "
            << entryRect.y << "+" << entryRect.height << ")"
            << " on the screen, the contract row at "
            << grid()->GetPanel()->ClientToScreen(grid()->CalcScrolledPosition(contractRow.GetPosition())).y
            << "+" << contractRow.height << "; the keyboard is in "
            << (focus != nullptr ? focus->GetClassInfo()->GetClassName() : L"nothing");
        typeOver("C-200");
        realinput::press(WXK_RETURN);
        EXPECT_EQ(contract(c.activity), "C-200");
        EXPECT_EQ(approval(c.activity), pt::ptime(day));
        EXPECT_EQ(steps(), before + 2);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
        m_messages.clear();
        realinput::press(WXK_ESCAPE);
    }
}

// Enter on a date the editor refuses says why at once, and the keyboard stays in the refused field with what
// was typed: Ctrl+A selects that text, not the activities, and the date typed next is entered.
TEST_F(NextTypingJourney, ARefusedDateIsSaidAtEnterAndTheFieldKeepsTheKeyboard)
{
    struct Case {
        char const* name;
        bool constraint;     // the constraint date ("Start no earlier"), else the Start
        wxString refused;    // typed, then Enter
        char const* says;    // in the message
        gr::date mended;     // typed next, then Enter
    };
    Case const cases[] = {
        // 140 runs from 01/04/27 to 01/04/27: a Start a week later lies after its Finish.
        {"a Start later than the Finish", false, typedDay(gr::date(2027, 1, 11)), "later than the Finish",
         gr::date(2026, 12, 28)},
        {"a Start that is no date", false, typedDay(gr::date(2027, 1, 11)).Left(7), "is not a date",
         gr::date(2026, 12, 29)},
        {"a constraint date that is no date", true, typedDay(gr::date(2027, 1, 18)).Left(7), "is not a date",
         gr::date(2027, 1, 18)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        journey::pick(m_view, "140");
        pt::ptime const start = activity("140")->getCurrentStart();
        pt::ptime const finish = activity("140")->getCurrentFinish();
        Constraint const constraint = activity("140")->getConstraint();
        m_messages.clear();
        if (c.constraint) {
            ASSERT_NO_FATAL_FAILURE(journey::chooseConstraint(editor(), _("Start no earlier")));
        }
        DateField* const field = c.constraint ? editor().m_constraintDate : editor().m_start;
        ASSERT_NO_FATAL_FAILURE(enterDate(field, c.refused));
        ASSERT_EQ(m_messages.size(), 1u) << "Enter refused the date without a word";
        EXPECT_TRUE(m_messages.front().StartsWith("Invalid Date: ")) << m_messages.front().utf8_string();
        EXPECT_NE(m_messages.front().Find(c.says), wxNOT_FOUND) << m_messages.front().utf8_string();
        EXPECT_EQ(activity("140")->getCurrentStart(), start);
        EXPECT_EQ(activity("140")->getConstraint().type, constraint.type);
        EXPECT_EQ(m_view->focusedSelectedActivity(), activity("140"));
        EXPECT_EQ(field->text(), c.refused);
        EXPECT_TRUE(realinput::keyboardIn(field->entry())) << "the keyboard left the refused field";

        // Ctrl+A and the next date, typed where the keyboard is.
        typeOver(typedDay(c.mended));
        EXPECT_EQ(m_view->selectedActivities().size(), 1u) << "Ctrl+A selected the activities";
        EXPECT_EQ(field->text(), typedDay(c.mended));
        realinput::press(WXK_RETURN);
        if (c.constraint) {
            EXPECT_EQ(activity("140")->getConstraint().date.date(), c.mended);
        } else {
            // A Start typed alone keeps the Finish; the duration follows.
            EXPECT_EQ(activity("140")->getCurrentStart().date(), c.mended);
            EXPECT_EQ(activity("140")->getCurrentFinish(), finish);
        }
        EXPECT_EQ(m_messages.size(), 1u);
        ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    }
}

// An assignment added with Add..., a figure typed into it and Ctrl+Z: the pane keeps its four columns for
// every activity shown after it, with or without assignments.
TEST_F(NextTypingJourney, TheResourcesPaneKeepsItsColumnsAfterUndo)
{
    AssignResources* const pane = resourcesPane();
    ASSERT_NE(pane, nullptr);
    FieldListCtrl* const rows = pane->rows();
    // Each column of the header as wide as its title at least, side by side within the header.
    auto const columnsShown = [rows](char const* when) {
        SCOPED_TRACE(when);
        rows->Layout();
        int const room = rows->header()->GetClientSize().GetWidth();
        int x = 0;
        for (FieldListCtrl::ColumnDefinition const& column : rows->columns()) {
            int const width = rows->body()->getColumnWidth(column.id);
            EXPECT_GE(width, rows->header()->GetTextExtent(column.title).GetWidth()) << column.title;
            x += width;
        }
        EXPECT_LE(x, room + 4 * 8);
    };
    journey::pick(m_view, "140");
    columnsShown("140, before");
    wxTEST_DIALOG(realinput::click(pane->addButton()),
                  Drive<AddResourceAssignmentDialog>([](AddResourceAssignmentDialog* dialog) {
                      dialog->Show();
                      realinput::focusTopLevel(dialog);
                      journey::selectOnly(dialog->list(), "Crew");
                      realinput::click(dialog->okButton());
                      bool const accepted = !dialog->IsShown();
                      dialog->Hide();
                      return accepted ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
                  }));
    ASSERT_EQ(rows->rowCount(), 1u);
    FieldListCtrl::Row* const row = rows->row(rows->rowIndexId(0));
    wxTextCtrl* const total = pane->totalControl(*row)->text();
    realinput::click(total);
    ASSERT_TRUE(realinput::focus(total));
    typeOver("3");
    realinput::press('z', wxMOD_CONTROL);
    realinput::settle();
    ResourceLibrary& resources = manager().resourceLibrary();
    EXPECT_TRUE(resources.assignments(activity("140")).empty()) << "Undo left the assignment";
    columnsShown("140, after Undo");
    for (char const* id : {"130", "120", "150"}) {
        journey::pick(m_view, id);
        realinput::settle();
        columnsShown(id);
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

} // namespace
