// Where the next typing goes, through the real main window with the keys and clicks of the display: after a
// date entered in the User Defined Fields pane a click anywhere on another row edits that row; a value the
// pane refuses stays in its cell with the keyboard until the user mends it or gives it up with Escape; a
// Start later than the Finish, or a date the editor cannot take, is refused at Enter in words and the
// keyboard stays in the refused field with what was typed, so that Ctrl+A and the next date mend it; and
// after an Undo the Resources pane still shows its columns.
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "apptest.h"
#include "controls/datefield.h"
#include "controls/fieldlistctrl.h"
#include "controls/messageboxdialog.h"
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
// fields, in the pane's order: Approval (a date, 02/01/27 on 150), Contract no (a text), Review days (a
// duration) and Weight (a number). Crew works on 150.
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
        UserDefinedField const review("Review days", UserDefinedType::Duration);
        UserDefinedField const weight("Weight", UserDefinedType::Number);
        for (UserDefinedField const& field : {approval, contract, review, weight})
            fields.insert(field);
        m_approval = approval.id();
        m_contract = contract.id();
        m_review = review.id();
        m_weight = weight.id();
        manager.setUserDefinedFieldsLibrary(fields);
        for (char const* id : {"120", "130", "140", "150"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(std::string(id) == "140" ? 1 : 2, schedule::Days));
            if (std::string(id) == "150")
                activity.setUserDefinedData(approval.id(), UserDefinedValue(pt::ptime(gr::date(2027, 2, 1))));
            manager.createActivity(activity);
        }
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(manager, "150"));
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 1, 4)));
        ASSERT_NO_FATAL_FAILURE(journey::showPanes(m_view, {pane_user_defined, pane_resources}));
        realinput::focusTopLevel(m_view->m_frame);
    }

    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    EditActivity& editor() const { return *m_view->m_editActivity; }
    wxPropertyGrid* grid() const { return m_view->userDefinedFieldsPane()->m_grid; }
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
    // Where on a row the user clicks it.
    enum class Spot { ValueMiddle, ValueTop, Label };
    // A click through the display on the row of that label: the middle of its value; the top of its value,
    // just right of the column's start, where a cell of the row above spreading over its bounds would lie;
    // or the middle of its label.
    void clickRowAt(char const* label, Spot spot)
    {
        wxPGProperty* const row = grid()->GetPropertyByLabel(label);
        ASSERT_NE(row, nullptr) << label;
        wxRect const rect = grid()->GetPropertyRect(row, row);
        int const splitter = grid()->GetSplitterPosition();
        wxSize offset(splitter + (rect.width - splitter) / 2, rect.height / 2);
        if (spot == Spot::ValueTop)
            offset = wxSize(splitter + 12, 2);
        else if (spot == Spot::Label)
            offset = wxSize(splitter / 2, rect.height / 2);
        wxUIActionSimulator mouse;
        mouse.MouseMove(
            grid()->GetPanel()->ClientToScreen(grid()->CalcScrolledPosition(rect.GetPosition()) + offset));
        realinput::settle(5);
        mouse.MouseClick();
        realinput::settle();
    }
    // The open cell of the grid, when it edits the row of that label.
    wxWindow* cellOf(char const* label) const
    {
        wxPGProperty const* const row = grid()->GetSelection();
        return row != nullptr && row->GetLabel() == label ? grid()->GetEditorControl() : nullptr;
    }
    // What the open cell holds as the user sees it, and the entry the keys go to.
    static wxString cellText(wxWindow* cell)
    {
        if (auto* const date = wxDynamicCast(cell, DateField))
            return date->text();
        auto* const text = wxDynamicCast(cell, wxTextCtrl);
        return text != nullptr ? text->GetValue() : wxString();
    }
    static wxWindow* cellEntry(wxWindow* cell)
    {
        auto* const date = wxDynamicCast(cell, DateField);
        return date != nullptr ? date->entry() : cell;
    }
    // From now on the program's message boxes come up on the screen, are written down and are answered there
    // with the key (Return on OK, or Escape). No window manager gives the keyboard back to the main window
    // when a box closes: backToTheWindow() does.
    void answerBoxesOnScreenWith(int key)
    {
        setMessageBoxHandler(
            [this, key](wxString const& text, wxString const& caption, long style, wxWindow* parent) {
                m_messages.push_back(caption + ": " + text);
                MessageBoxDialog box(parent, text, caption, style);
                box.CallAfter([&box, key] {
                    for (int turn = 0; turn < 200 && !box.IsShownOnScreen(); ++turn)
                        realinput::settle(1);
                    realinput::focusTopLevel(&box);
                    realinput::press(key);
                });
                return box.showAndAnswer();
            });
    }
    void backToTheWindow() { realinput::focusTopLevel(m_view->m_frame); }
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
    boost::uuids::uuid m_review;
    boost::uuids::uuid m_weight;
    std::vector<wxString> m_messages;
};

// Approval entered with Enter, then a click on the Contract no row, at once and half a second later: in the
// middle of its value, at the top of its value (just under the date cell) and on its label. The contract
// typed next goes into the contract, and the date stays as entered.
TEST_F(NextTypingJourney, AClickOnAnotherValueAfterADateWasEnteredEditsThatValue)
{
    struct Case {
        char const* activity;
        Spot spot;
        int pause; // milliseconds between Enter and the click
    };
    Case const cases[] = {
        {"130", Spot::ValueMiddle, 0}, {"140", Spot::ValueMiddle, 500}, {"140", Spot::Label, 0},
        {"120", Spot::Label, 500},     {"120", Spot::ValueTop, 0},      {"130", Spot::ValueTop, 500},
    };
    int number = 0;
    for (Case const& c : cases) {
        ++number;
        SCOPED_TRACE(std::string(c.activity) + (c.spot == Spot::ValueMiddle ? ", the value's middle"
                                                : c.spot == Spot::ValueTop  ? ", the value's top"
                                                                            : ", the label") +
                     ", after " + std::to_string(c.pause) + " ms");
        gr::date const day = gr::date(2027, 3, 9) + gr::days(number);
        wxString const typed = wxString::Format("C-2%02d", number);
        journey::pick(m_view, c.activity);
        std::size_t const before = steps();
        clickRow("Approval");
        typeOver(typedDay(day));
        realinput::press(WXK_RETURN);
        ASSERT_EQ(approval(c.activity), pt::ptime(day)) << "the date was not stored";
        if (c.pause != 0) {
            wxMilliSleep(c.pause);
            realinput::settle();
        }

        wxWindow* const dateCell = grid()->GetEditorControl();
        wxRect const dateRect = dateCell != nullptr ? dateCell->GetScreenRect() : wxRect();
        wxPGProperty* const contractRow = grid()->GetPropertyByLabel("Contract no");
        wxRect const contractRect = grid()->GetPropertyRect(contractRow, contractRow);
        int const contractTop =
            grid()->GetPanel()->ClientToScreen(grid()->CalcScrolledPosition(contractRect.GetPosition())).y;
        ASSERT_NO_FATAL_FAILURE(clickRowAt("Contract no", c.spot));
        wxWindow* const cell = cellOf("Contract no");
        wxPGProperty const* const edited = grid()->GetSelection();
        EXPECT_NE(cell, nullptr) << "the click left the editing in "
                                 << (edited != nullptr ? edited->GetLabel() : wxString("no row"));
        EXPECT_TRUE(cell != nullptr && realinput::keyboardIn(cell))
            << "the keyboard is not in the contract's cell; the date cell lay at " << dateRect.y << "+"
            << dateRect.height << " on the screen, the contract row at " << contractTop << "+"
            << contractRect.height;
        typeOver(typed);
        realinput::press(WXK_RETURN);
        EXPECT_EQ(contract(c.activity), typed.utf8_string());
        EXPECT_EQ(approval(c.activity), pt::ptime(day));
        EXPECT_EQ(steps(), before + 2);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
        m_messages.clear();
        realinput::press(WXK_ESCAPE);
    }
}

// Values entered briskly down the pane, each row's value clicked at its top as soon as the row above took
// its Enter: every value goes into its own field.
TEST_F(NextTypingJourney, ValuesEnteredBrisklyDownThePaneAllGoWhereTheyWereTyped)
{
    journey::pick(m_view, "150");
    std::size_t const before = steps();
    gr::date const day(2027, 4, 20);
    struct Entry {
        char const* row;
        wxString typed;
    };
    Entry const entries[] = {
        {"Approval", typedDay(day)}, {"Contract no", "C-300"}, {"Review days", "4"}, {"Weight", "12"}};
    for (Entry const& entry : entries) {
        ASSERT_NO_FATAL_FAILURE(clickRowAt(entry.row, Spot::ValueTop));
        typeOver(entry.typed);
        realinput::press(WXK_RETURN);
    }
    EXPECT_EQ(approval("150"), pt::ptime(day));
    EXPECT_EQ(contract("150"), "C-300");
    boost::optional<UserDefinedValue> const review = activity("150")->userDefinedData(m_review);
    boost::optional<UserDefinedValue> const weight = activity("150")->userDefinedData(m_weight);
    EXPECT_TRUE(review && *review == UserDefinedValue(schedule::BaseSpan(4, schedule::Days)));
    EXPECT_TRUE(weight && *weight == UserDefinedValue(12.0));
    EXPECT_EQ(steps(), before + 4);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

// Typing the pane refuses (a part of a date, a date that does not exist, letters in a number or a count) is
// said in a box, answered on the screen with OK or Escape; the cell then still edits that field, holding
// exactly what was typed, with the keyboard in it. The user then mends it (Ctrl+A, a good value, Enter) or
// gives it up with Escape, which shows the stored value again. Nothing is stored until then.
TEST_F(NextTypingJourney, RefusedTypingStaysInItsCellUntilMendedOrGivenUp)
{
    // The day typed with its first two numbers swapped: month and day of 03/16/27 give no date (16/03/27),
    // whichever comes first in the user's form.
    auto const swapped = [](gr::date const& day) {
        wxString const text = typedDay(day);
        std::size_t first = 0;
        while (first < text.length() && wxIsdigit(text[first]))
            ++first;
        std::size_t second = first + 1;
        while (second < text.length() && wxIsdigit(text[second]))
            ++second;
        return text.Mid(first + 1, second - first - 1) + text[first] + text.Left(first) + text.Mid(second);
    };
    struct Case {
        char const* name;
        char const* activity;
        char const* row;
        wxString typed;
        char const* leaveTo; // the row whose value is clicked after the typing; none: Enter
        char const* says;
        int answer;          // the key that answers the box
        wxString mended;     // typed next, then Enter; empty: Escape gives the typing up
        boost::optional<UserDefinedValue> entered; // what the mended value stores
    };
    gr::date const day(2027, 3, 16);
    wxString const part = typedDay(day).Left(4);
    Case const cases[] = {
        {"a part of a date, given up", "140", "Approval", part, nullptr, "is not a date", WXK_ESCAPE, {}, {}},
        {"a part of a date, then a date", "120", "Approval", part, nullptr, "is not a date", WXK_RETURN,
         typedDay(day), UserDefinedValue(pt::ptime(day))},
        {"a date that does not exist, over a stored one", "150", "Approval", swapped(day), nullptr,
         "is not a date", WXK_RETURN, {}, {}},
        {"a part of a date, left with a click on the next row", "130", "Approval", part, "Contract no",
         "is not a date", WXK_RETURN, {}, {}},
        {"letters in a number", "130", "Weight", "12kg", nullptr, "is not a number", WXK_ESCAPE, "12",
         UserDefinedValue(12.0)},
        {"letters in a count, left with a click on the row above", "140", "Review days", "3d", "Contract no",
         "is not a whole number", WXK_RETURN, {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        answerBoxesOnScreenWith(c.answer);
        journey::pick(m_view, c.activity);
        std::size_t const before = steps();
        UserDefinedField const* const field = manager().getUserDefinedFieldsLibrary().findByName(c.row);
        ASSERT_NE(field, nullptr);
        boost::uuids::uuid const id = field->id();
        boost::optional<UserDefinedValue> const stored = activity(c.activity)->userDefinedData(id);
        ASSERT_NO_FATAL_FAILURE(clickRowAt(c.row, Spot::ValueMiddle));
        wxWindow* cell = cellOf(c.row);
        ASSERT_NE(cell, nullptr);
        wxString const shown = cellText(cell);
        typeOver(c.typed);
        ASSERT_EQ(cellText(cell), c.typed);
        m_messages.clear();
        if (c.leaveTo != nullptr)
            ASSERT_NO_FATAL_FAILURE(clickRowAt(c.leaveTo, Spot::ValueMiddle));
        else
            realinput::press(WXK_RETURN);
        backToTheWindow();
        ASSERT_EQ(m_messages.size(), 1u) << "the typing was refused without a word";
        EXPECT_NE(m_messages.front().Find(c.says), wxNOT_FOUND) << m_messages.front().utf8_string();
        cell = cellOf(c.row);
        ASSERT_NE(cell, nullptr) << "the refused field is no longer edited";
        EXPECT_EQ(cellText(cell), c.typed) << "the typing did not come back";
        EXPECT_TRUE(realinput::keyboardIn(cellEntry(cell))) << "the keyboard left the refused field";
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(activity(c.activity)->userDefinedData(id), stored);

        if (!c.mended.empty()) {
            typeOver(c.mended);
            realinput::press(WXK_RETURN);
            EXPECT_EQ(activity(c.activity)->userDefinedData(id), c.entered)
                << "the mended value was not entered";
            EXPECT_EQ(m_messages.size(), 1u);
            ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
            realinput::settle();
            EXPECT_EQ(activity(c.activity)->userDefinedData(id), stored);
            continue;
        }
        realinput::press(WXK_ESCAPE);
        cell = grid()->GetEditorControl();
        EXPECT_EQ(cell != nullptr ? cellText(cell) : shown, shown) << "Escape left the typing";
        EXPECT_FALSE(cell != nullptr && realinput::keyboardIn(cellEntry(cell)))
            << "the cell still takes the keys after Escape";
        EXPECT_EQ(activity(c.activity)->userDefinedData(id), stored);
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(m_messages.size(), 1u);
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
