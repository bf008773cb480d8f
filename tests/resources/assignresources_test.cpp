// The resource assignment pane in a real project view's dock, its fixed-field control and its add dialog,
// driven through their handlers.

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "model/activity.h"
#include "resources/addresourceassignmentdialog.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "resources/numbertext.h"
#include "tests/resources/resourcefixture.h"
#include "view/activityselection.h"
#include "view/dockmanager.h"

namespace {

// Pins two number forms that must stay apart: allocationDisplayText rounds a figure for display,
// while losslessNumberText must give back the same double when read. The pane tests below rely on
// both, because a derived figure is shown rounded but the fixed figure is shown and stored in
// full.
TEST(NumberTextTest, AllocationsShowWholeNumbersOrOneSignificantDigit)
{
    // The value handed to allocationDisplayText and the exact text expected for it.
    struct Case {
        double value;
        char const* shown;
    };
    // From 1 up the figure is rounded to a whole number, and below 1 it keeps one significant
    // digit, so 0.000123 shows as 0.0001. Exact halves go to the even neighbour: 0.25 shows 0.2,
    // 2.5 shows 2 and 1234.5 shows 1234, but 7.5 shows 8. Plain half-up rounding would break three
    // of these cases.
    for (Case const& c : {Case{0, "0"}, Case{0.0000004, "0"}, Case{0.000001, "0.000001"}, Case{0.000123, "0.0001"},
                          Case{0.05, "0.05"}, Case{0.25, "0.2"}, Case{2.5, "2"}, Case{7.5, "8"}, Case{9.6, "10"},
                          Case{12.3456, "12"}, Case{1234.5, "1234"}})
        EXPECT_EQ(allocationDisplayText(c.value), c.shown) << c.value;
    // Compared with exact equality, since the text must carry enough digits to rebuild the very
    // same double. The 0.5 fallback is not among the values, so a text that fails to read shows up
    // as a mismatch rather than passing.
    for (double const value : {7.5, 0.1, 12.3, 1.0 / 3.0, 1234567.0, -0.25, 1e-300})
        EXPECT_EQ(readDecimalNumber(losslessNumberText(value)).value_or(0.5), value) << value;
    EXPECT_EQ(losslessNumberText(7.5), "7.5");
    EXPECT_EQ(losslessNumberText(1234567.0), "1234567");
}

// Runs the same figures under a locale with a decimal point and two with a decimal comma. The text
// written must not change with the locale, while reading must also take the comma where the locale
// uses it.
TEST(NumberTextTest, FiguresShowAsTypedAndReadBackInEveryLocale)
{
    struct Case {
        double value;
        char const* shown;
    };
    Case const cases[] = {{80, "80"},
                          {2, "2"},
                          {2.5, "2.5"},
                          {48500, "48500"},
                          {12000, "12000"},
                          {12000000, "12000000"},
                          {0.1, "0.1"},
                          {0.25, "0.25"},
                          {0.000123, "0.000123"},
                          {-3.5, "-3.5"},
                          {0, "0"},
                          {1e20, "1e+20"},
                          {123456789012.5, "123456789012.5"}};
    // Calling setlocale with nullptr only queries the current setting. The result is copied into a
    // string because later setlocale calls may overwrite the buffer it points to.
    std::string const previous = std::setlocale(LC_ALL, nullptr);
    for (char const* locale : {"C", "de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // setlocale returns null for a locale the machine does not have, so the test needs
        // de_DE.UTF-8 and tr_TR.UTF-8 installed. Without this check the loop would quietly repeat
        // the previous locale.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        for (Case const& c : cases) {
            EXPECT_EQ(losslessNumberText(c.value), c.shown) << c.value;
            // The optional is compared as a whole: an unreadable text gives an empty optional,
            // which differs from every filled one, so failing to read cannot pass as reading 0.
            EXPECT_EQ(readDecimalNumber(losslessNumberText(c.value)), boost::optional<double>(c.value))
                << c.value;
        }
        // These doubles need many digits or an exponent. 0.1 + 0.2, for example, is not the double
        // written 0.3 but 0.30000000000000004, and a shorter text would read back as a different
        // number.
        for (double const value : {0.1 + 0.2, 1.0 / 3.0, 1e-300, 9.999999999999999e14, 5e-7})
            EXPECT_EQ(readDecimalNumber(losslessNumberText(value)), boost::optional<double>(value)) << value;
        // The whole text has to be one finite number. Mixed or repeated separators, a trailing
        // unit, an exponent without digits, a sign without digits, doubled signs and the names of
        // non-finite values are refused, and so is 1e400, which lies beyond the range of a double.
        for (char const* text : {"", "2,5.0", "1,2,3", "2 units", "1e", "-", "+-2", "inf", "nan", "1e400"})
            EXPECT_FALSE(readDecimalNumber(text)) << text;
        // Where the locale writes decimals with a comma, a figure typed so is that decimal.
        if (std::string(locale) != "C") {
            // Both locales other than C in this list write decimals with a comma. The text 2.5
            // with a point must go on reading there as well, as the next check shows.
            EXPECT_EQ(readDecimalNumber("2,5"), boost::optional<double>(2.5));
        }
        EXPECT_EQ(readDecimalNumber("+2.5"), boost::optional<double>(2.5));
        // Money in its own form: every thousandth, read back exactly.
        for (std::int64_t const thousandths : {12000000LL, 12345LL, -1500LL, 100LL})
            EXPECT_EQ(readResourceMoney(resourceMoneyText(currency_t(thousandths))), currency_t(thousandths))
                << thousandths;
        // currency_t is built from thousandths, so 12000000 is 12000 units of money. The text uses
        // a point and no grouping in all three locales. The round trips above include 12345, which
        // is 12.345 and would be lost if the text were cut to two decimals.
        EXPECT_EQ(resourceMoneyText(currency_t(12000000)), "12000.00");
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, previous.c_str());
}

// Puts three controls on one panel and records the ids of the radio and text events that reach
// that panel. The tests can then tell changes that are announced to the parent from changes that
// are made silently.
class FixedFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "fixed");
        m_panel = new wxPanel(m_frame);
        // Each control gets two consecutive ids, the even one for its radio and the odd one for
        // its text. For n = 1 they are 6002 and 6003, which is why a click on the second radio is
        // expected to arrive as 6002.
        for (int n = 0; n < 3; ++n)
            m_fields.push_back(new FixedFieldCtrl(m_panel, wxID_ANY, 6000 + 2 * n, 6001 + 2 * n));
        // Command events travel up from a child to its parent unless a handler stops them. Binding
        // on the panel therefore checks that the control still lets its events through after
        // handling them itself.
        m_panel->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { m_radios.push_back(event.GetId()); });
        m_panel->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { m_texts.push_back(event.GetId()); });
    }
    // The frame owns the panel and the panel owns the fields, so destroying the frame disposes of
    // them all. Deleting the raw pointers here as well would free them twice.
    void TearDown() override { m_frame->Destroy(); }

    // True when the field shows the derived figure: its radio is off, its text cannot be edited
    // and its background is the grey 240, 240, 240. All three must hold, because select() and a
    // click have to change them together.
    static bool variable(FixedFieldCtrl* field)
    {
        return !field->radio()->GetValue() && !field->text()->IsEditable() &&
               field->text()->GetBackgroundColour() == wxColour(240, 240, 240);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    std::vector<FixedFieldCtrl*> m_fields;
    std::vector<int> m_radios;
    std::vector<int> m_texts;
};

// Follows one group from linking through selection by code to selection by click. Exactly one
// field may be fixed at a time, and only the click may be reported to the parent.
TEST_F(FixedFieldTest, OneFixedFigurePerGroupAndEventsReachTheParent)
{
    FixedFieldCtrl* const a = m_fields[0];
    FixedFieldCtrl* const b = m_fields[1];
    FixedFieldCtrl* const c = m_fields[2];
    // A field cannot be its own sibling, and a pair can be linked once only. The link works both
    // ways, so after a binds b, the call from b to a is refused too.
    EXPECT_FALSE(a->bindSibling(a));
    EXPECT_TRUE(a->bindSibling(b));
    EXPECT_FALSE(a->bindSibling(b));
    EXPECT_FALSE(b->bindSibling(a));
    // Links are made pair by pair and are not passed on. Although a and b are already linked,
    // binding c to a does not bind it to b, so the second call still returns true.
    EXPECT_TRUE(c->bindSibling(a));
    EXPECT_TRUE(c->bindSibling(b));

    a->select();
    EXPECT_TRUE(a->radio()->GetValue());
    EXPECT_TRUE(a->text()->IsEditable());
    EXPECT_EQ(a->text()->GetBackgroundColour(), *wxWHITE);
    EXPECT_TRUE(variable(b));
    EXPECT_TRUE(variable(c));
    // select() turned the other two fields variable without raising a radio event. Code that fills
    // in a row can therefore choose the fixed field without appearing to be a user's edit.
    EXPECT_TRUE(m_radios.empty());

    // A click on the second radio: it becomes fixed and the parent hears of it.
    b->radio()->SetValue(true);
    // Setting a radio's value from code sends no event, so the click is built by hand and passed
    // to the radio's handlers. Without it neither the siblings nor the panel would learn of the
    // change.
    wxCommandEvent click(wxEVT_RADIOBUTTON, b->radio()->GetId());
    click.SetEventObject(b->radio());
    b->radio()->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(b->text()->IsEditable());
    EXPECT_TRUE(variable(a));
    EXPECT_TRUE(variable(c));
    // One id only: a and c are switched as a consequence of the click, and their switching is not
    // reported.
    EXPECT_EQ(m_radios, (std::vector<int>{6002}));

    // Field a is read-only at this point, yet setValue() still writes to it, and no text event
    // follows. That matters when one figure is derived from another, since an event from the
    // derived field would look like typing.
    a->setValue("12");
    EXPECT_EQ(a->text()->GetValue(), "12");
    EXPECT_TRUE(m_texts.empty());
    a->SetBackgroundColour(wxColour(10, 20, 30));
    EXPECT_EQ(a->GetBackgroundColour(), wxColour(10, 20, 30));
    EXPECT_EQ(a->radio()->GetBackgroundColour(), wxColour(10, 20, 30));
    // The control's colour is passed on to the radio but not to the text, whose background tells
    // whether the figure is fixed or variable.
    EXPECT_EQ(a->text()->GetBackgroundColour(), wxColour(240, 240, 240));
}

// Gives the tests short ways to act on the pane as a user would. Rows and controls are looked up
// afresh on each call instead of being kept, because changing the selection, cancelling or undoing
// can change the rows.
class AssignmentPaneTest : public ResourceDialogTest {
protected:
    // GetPane answers an unknown name with an invalid pane info rather than null, hence the IsOk()
    // test. The result is nullptr if there is no such pane or its window is of another type.
    AssignResources* pane() const
    {
        wxAuiPaneInfo& info = m_view->dockManager().GetPane("resources");
        return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
    }

    // Selects the activities, the first focused, as the view does when the user clicks them.
    void select(std::vector<wxString> const& ids)
    {
        // The selection object is filled first and the view told last, so that the pane sees the
        // finished selection in one go. The ids must exist, because the lookup result is
        // dereferenced unchecked. An empty list clears the selection and sets no focus.
        std::shared_ptr<ActivitySelection> const selection = m_view->getActivitySelection();
        selection->clear();
        for (wxString const& id : ids)
            selection->insert(*manager().getActivityPtr(id));
        if (!ids.empty())
            selection->setFocused(*manager().getActivityPtr(ids.front()));
        m_view->syncActivitySelection();
    }

    FieldListCtrl::Row* row(unsigned index) const
    {
        // Translates a position on screen into the list's own row id, which is what row() expects.
        // The index must be below rowCount().
        return pane()->rows()->row(pane()->rows()->rowIndexId(index));
    }

    FixedFieldCtrl* total(unsigned index) const { return pane()->totalControl(*row(index)); }
    FixedFieldCtrl* daily(unsigned index) const { return pane()->dailyControl(*row(index)); }
    wxChoice* accrual(unsigned index) const
    {
        return dynamic_cast<wxChoice*>(row(index)->control(AssignResources::AccrueAtColumn));
    }

    // SetValue on a wxTextCtrl raises a text event just as typing does, so the pane works out the
    // other figure before this returns.
    static void typeInto(FixedFieldCtrl* field, wxString const& text) { field->text()->SetValue(text); }

    // Setting the radio by code raises no event, so the click is sent by hand. The pane then sees
    // the same sequence as from a user: the radio already on, then the event.
    static void fix(FixedFieldCtrl* field)
    {
        field->radio()->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, field->radio()->GetId());
        event.SetEventObject(field->radio());
        field->radio()->GetEventHandler()->ProcessEvent(event);
    }

    // SetSelection is silent, so the choice event is sent separately, with the choice as its
    // source and the item as its value. The source lets the handler find the row the control
    // belongs to.
    static void pick(wxChoice* choice, int item)
    {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    // Runs Add... with the dialog picking the named resource and the allocation.
    void addAssignment(wxString const& name, wxString const& allocation, bool daily = false)
    {
        // wxTEST_DIALOG runs the button press and answers the modal dialog it opens with the
        // driver, whose return value becomes the modal result. The figure is typed after the
        // resource is selected, because selecting writes a starting figure with the unit into the
        // field. A name not in the list selects nothing.
        wxTEST_DIALOG(press(pane(), AssignResources::ID_ADD),
                      Drive<AddResourceAssignmentDialog>([&](AddResourceAssignmentDialog* dialog) {
                          wxListView* const list = dialog->list();
                          for (long item = 0; item < list->GetItemCount(); ++item) {
                              if (list->GetItemText(item) == name) {
                                  list->Select(item);
                                  wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
                                  event.SetEventObject(list);
                                  list->GetEventHandler()->ProcessEvent(event);
                              }
                          }
                          dialog->allocationField()->SetValue(allocation);
                          if (daily) {
                              dialog->dailyButton()->SetValue(true);
                              dialog->totalButton()->SetValue(false);
                          }
                          return wxID_OK;
                      }));
    }
};

TEST_F(AssignmentPaneTest, ButtonsFollowTheSelectionAndThePendingChanges)
{
    ASSERT_NE(pane(), nullptr);
    select({});
    EXPECT_EQ(pane()->rows()->rowCount(), 0u);
    EXPECT_TRUE(pane()->libraryButton()->IsEnabled());
    for (wxButton* const button : {pane()->addButton(), pane()->deleteButton(), pane()->applyButton(),
                                   pane()->cancelButton()})
        EXPECT_FALSE(button->IsEnabled());

    select({"A1000"});
    ASSERT_EQ(pane()->rows()->rowCount(), 1u);
    EXPECT_TRUE(pane()->addButton()->IsEnabled());
    EXPECT_FALSE(pane()->applyButton()->IsEnabled());
    // A total of 16 over two days: the fixed total in full, the daily figure derived.
    EXPECT_EQ(total(0)->text()->GetValue(), "16");
    // 16 / 2 days = 8. Both sides are whole here, so the rounding of the derived figure only
    // becomes visible with the next value.
    EXPECT_EQ(daily(0)->text()->GetValue(), "8");
    EXPECT_TRUE(total(0)->radio()->GetValue());
    typeInto(total(0), "5");
    // 5 / 2 days = 2.5, which the derived field shows as 2 because exact halves go to the even
    // digit.
    EXPECT_EQ(daily(0)->text()->GetValue(), "2");
    EXPECT_TRUE(pane()->applyButton()->IsEnabled());
    press(pane(), AssignResources::ID_CANCEL);
    EXPECT_EQ(total(0)->text()->GetValue(), "16");
    EXPECT_FALSE(pane()->applyButton()->IsEnabled());

    // Several selected: the focused activity's rows, no buttons, and typing still derives the other figure.
    select({"A1000", "A1010"});
    ASSERT_EQ(pane()->rows()->rowCount(), 1u);
    EXPECT_FALSE(pane()->addButton()->IsEnabled());
    typeInto(total(0), "10");
    // 10 / 2 days = 5. The buttons are off with several activities selected, but the typed figure
    // is still held as a pending change.
    EXPECT_EQ(daily(0)->text()->GetValue(), "5");
    // Moving on commits what was typed.
    select({"A1010"});
    // Only the 10 became a command. The 5 typed earlier was dropped by Cancel and must not be
    // counted.
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_EQ(library().assignments(*manager().getActivityPtr("A1000")).front().allocation(), 10.0);
}

TEST_F(AssignmentPaneTest, TheFixedFigureCommitsWithoutRounding)
{
    // The assignment is replaced directly in the library, which adds no command, so the count at
    // the end covers the pane's own commits alone. This has to come before select(), which loads
    // the rows.
    Activity const* const a1000 = *manager().getActivityPtr("A1000");
    std::shared_ptr<Resource> const crew = library()["Crew 10"];
    library().removeAssignment(a1000, crew);
    library().addAssignment(
        ResourceAssignment(a1000, crew, ResourceAssignment::Total, 7.5, ResourceAssignment::Start));
    select({"A1000"});
    EXPECT_EQ(total(0)->text()->GetValue(), "7.5");
    // 7.5 / 2 days = 3.75, shown as 4. If the pane ever computed from its shown text, the total
    // would come back as 8 and the checks below would fail.
    EXPECT_EQ(daily(0)->text()->GetValue(), "4");
    // Only the accrual changes: the committed allocation stays 7.5.
    pick(accrual(0), 1);
    ProjectViewUpdateHints const hints = hintOf([this] { press(pane(), AssignResources::ID_APPLY); });
    EXPECT_EQ(hints.m_flags, 0x1804u);
    EXPECT_TRUE(modified());
    ResourceAssignment const changed = library().assignments(a1000).front();
    EXPECT_EQ(changed.allocation(), 7.5);
    EXPECT_EQ(changed.accrual(), ResourceAssignment::End);

    // Fixing the daily figure takes the exact 3.75, not its rounded '4'.
    fix(daily(0));
    EXPECT_EQ(daily(0)->text()->GetValue(), "3.75");
    press(pane(), AssignResources::ID_APPLY);
    ResourceAssignment const base = library().assignments(a1000).front();
    EXPECT_EQ(base.fixedType(), ResourceAssignment::Base);
    EXPECT_EQ(base.allocation(), 3.75);
    // With the daily figure fixed, the total is worked out from it: 3.75 * 2 days = 7.5, the same
    // total as before the switch. Rounding to 4 would have made it 8.
    EXPECT_EQ(base.totalAllocation(), 7.5);
    EXPECT_EQ(commandCount(), 2u);
}

// Checks that an edit is attributed to the row holding the control and not to the selected row,
// and that apply() is all or nothing: a figure that does not read keeps every change pending.
TEST_F(AssignmentPaneTest, EditsGoToTheRowOfTheControlAndBadFiguresAreRefused)
{
    select({"A1000"});
    addAssignment("Crew 2", "3");
    ASSERT_EQ(pane()->rows()->rowCount(), 2u);
    // The first row stays selected while the second row's figure is typed: the second row changes.
    pane()->rows()->setSelection(pane()->rows()->rowIndexId(0));
    typeInto(total(1), "6");
    EXPECT_EQ(daily(1)->text()->GetValue(), "3");
    EXPECT_EQ(daily(0)->text()->GetValue(), "8");

    typeInto(total(1), "1 5");
    // The text 1 5 is not a number, so the derived field keeps the 3 it got from the last good
    // total, 6 / 2 days.
    EXPECT_EQ(daily(1)->text()->GetValue(), "3");
    // A refused apply() returns false, shows one message, makes no command and leaves the pane
    // modified, so the user can correct the figure and try again.
    EXPECT_FALSE(pane()->apply());
    EXPECT_EQ(messageCaptions(), (std::vector<wxString>{"Resource Assignments"}));
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_TRUE(pane()->isModified());

    typeInto(total(1), "6.25");
    EXPECT_TRUE(pane()->apply());
    std::vector<ResourceAssignment> const now = library().assignments(*manager().getActivityPtr("A1000"));
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now.back().resource(), library()["Crew 2"]);
    EXPECT_EQ(now.back().allocation(), 6.25);
    // The added row went in as one command, so one Undo removes the assignment, and the pane
    // follows by dropping the row.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(library().assignments(*manager().getActivityPtr("A1000")).size(), 1u);
    EXPECT_EQ(pane()->rows()->rowCount(), 1u);
}

TEST_F(AssignmentPaneTest, SavingCommitsWhatThePaneHoldsFirst)
{
    select({"A1000"});
    typeInto(total(0), "12");
    // File > Save as the program's document manager hands it to the project.
    ASSERT_TRUE(m_document->Save());
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_FALSE(pane()->isModified());
    EXPECT_EQ(library().assignments(*manager().getActivityPtr("A1000")).front().allocation(), 12.0);
}

// At an end that cannot ask, a figure that does not read keeps out only its own row: the loaded row typed
// over, the row added and the row deleted are entered as one command that one Undo takes back; the row added
// with a figure that does not read is not added, and that figure is named and stays typed. Nothing is said.
TEST_F(AssignmentPaneTest, AtAnEndThatCannotAskTheRowsThatReadAreEnteredAsOneCommand)
{
    Activity const* const a1000 = *manager().getActivityPtr("A1000");
    // Crane and the second assignment are put straight into the library, so they add nothing to
    // the command count checked later. They precede select(), so the pane loads two rows.
    library().addResource(std::make_shared<Resource>("Crane", Resource::NonLabor, "cranes", 1.0,
                                                     schedule::Days, 8.0, currency_t(0), currency_t(0)));
    library().addAssignment(ResourceAssignment(a1000, library()["Crew 2"], ResourceAssignment::Total, 4.0,
                                               ResourceAssignment::Start));
    // Describes the activity's assignments as sorted text, so comparisons do not depend on the
    // order in which the library returns them. The expected values below are built with
    // std::to_string as well, so both sides have the same decimals.
    auto const held = [this, a1000] {
        std::vector<std::string> names;
        for (ResourceAssignment const& one : library().assignments(a1000))
            names.push_back(one.resource()->getName().utf8_string() + " " + std::to_string(one.allocation()));
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> const before = held();
    select({"A1000"});
    // Finds a row by its resource label, because deleting and adding rows shifts the positions. An
    // unknown name records a failure and yields 0 so that the test can go on. The return is 0u
    // because both returns must have the same type.
    auto const rowOf = [this](wxString const& name) {
        for (unsigned index = 0; index < pane()->rows()->rowCount(); ++index) {
            auto const* const label =
                dynamic_cast<wxStaticText*>(row(index)->control(AssignResources::ResourceColumn));
            if (label != nullptr && label->GetLabel() == name)
                return index;
        }
        ADD_FAILURE() << "no row of " << name;
        return 0u;
    };
    typeInto(total(rowOf("Crew 10")), "24");
    pane()->rows()->setSelection(pane()->rows()->rowIndexId(rowOf("Crew 2")));
    press(pane(), AssignResources::ID_DELETE);
    addAssignment("Sand", "2");
    addAssignment("Crane", "1");
    // -1 is readable as a number, yet the pane does not accept it as an allocation. The row is
    // first added with a good figure, since the bad one has to be typed into the pane itself.
    typeInto(total(rowOf("Crane")), "-1");
    ASSERT_EQ(pane()->rows()->rowCount(), 3u);

    std::vector<TypingLeftOut> leftOut;
    // Refused reports that something was left out, not that nothing was entered: the other three
    // changes have gone in as one command by then. The caller learns from leftOut which figures
    // remain.
    EXPECT_EQ(pane()->enterWhatCanBeEntered(leftOut), TypingEntry::Refused);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut.front().activity, "A1000");
    EXPECT_EQ(leftOut.front().field, "Resources: Crane, Total");
    EXPECT_EQ(leftOut.front().text, "-1");
    EXPECT_EQ(commandCount(), 1u);
    EXPECT_EQ(held(),
              (std::vector<std::string>{"Crew 10 " + std::to_string(24.0), "Sand " + std::to_string(2.0)}));
    EXPECT_EQ(total(rowOf("Crane"))->text()->GetValue(), "-1");
    EXPECT_TRUE(pane()->isModified());
    EXPECT_TRUE(messageCaptions().empty());

    // The figure left out given up, one Undo takes back the rest.
    press(pane(), AssignResources::ID_CANCEL);
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(held(), before);
}

TEST_F(AssignmentPaneTest, DuplicatesAreRefusedAndDeletionsCommit)
{
    select({"A1000"});
    // The check covers both loaded and pending rows: Crew 10 is already assigned in the library,
    // while the second Sand clashes with a row that has only been added in the pane. Each refusal
    // shows one message and adds no row.
    addAssignment("Crew 10", "1");
    addAssignment("Sand", "2");
    addAssignment("Sand", "4");
    EXPECT_EQ(messageCaptions(),
              (std::vector<wxString>{"Duplicate resource assignment", "Duplicate resource assignment"}));
    ASSERT_EQ(pane()->rows()->rowCount(), 2u);
    // Adding then deleting a new row leaves nothing to add.
    pane()->rows()->setSelection(pane()->rows()->rowIndexId(1));
    press(pane(), AssignResources::ID_DELETE);
    EXPECT_TRUE(pane()->added().empty());
    // Deleting the loaded row removes the assignment once committed.
    pane()->rows()->setSelection(pane()->rows()->rowIndexId(0));
    press(pane(), AssignResources::ID_DELETE);
    // A deleted row that came from the library is remembered until Apply, unlike the new row
    // above, which simply vanishes. The library itself changes only on commit.
    EXPECT_EQ(pane()->deleted().size(), 1u);
    press(pane(), AssignResources::ID_APPLY);
    EXPECT_EQ(library().assignmentCount(), 0u);
    EXPECT_EQ(commandCount(), 1u);
}

TEST_F(AssignmentPaneTest, TheAddDialogListsResourcesAndKeepsTheTypedFigure)
{
    select({"A1000"});
    AddResourceAssignmentDialog dialog(m_view, pane());
    wxListView* const list = dialog.list();
    // Names are ordered with their numbers compared as numbers, so Crew 2 comes before Crew 10.
    // Plain text order would reverse them.
    EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 2", "Crew 10", "Sand"}));
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    EXPECT_FALSE(dialog.attributes()->IsEnabled());
    EXPECT_EQ(dialog.allocationField()->GetValue(), "");
    // Sends a header click for the given column through the list's handlers. The column travels in
    // m_col, which the event's constructor does not set.
    auto sort = [&](int column) {
        wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
        event.SetEventObject(list);
        event.m_col = column;
        list->GetEventHandler()->ProcessEvent(event);
    };
    sort(1);
    EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 10", "Crew 2", "Sand"}));
    sort(2);
    EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 10", "Sand", "Crew 2"}));
    // Back to the name order, so that item 1 is Crew 10 again. The checks on the chosen resource
    // and its unit depend on that.
    sort(0);

    list->Select(1);
    wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    selected.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(selected);
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    // Outside editing, the field shows the figure followed by the resource's unit. Gaining the
    // focus strips the unit, so the user edits a bare number.
    EXPECT_EQ(dialog.allocationField()->GetValue(), "0 men");
    wxFocusEvent focus(wxEVT_SET_FOCUS, dialog.allocationField()->GetId());
    dialog.allocationField()->GetEventHandler()->ProcessEvent(focus);
    EXPECT_EQ(dialog.allocationField()->GetValue(), "0");
    dialog.allocationField()->SetValue("1234567.5");
    dialog.allocationField()->SetValue("");
    // allocation() keeps the last figure that could be read, so 1234567.5 outlives the later
    // change of the text.
    EXPECT_EQ(dialog.allocation(), 1234567.5);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, dialog.allocationField()->GetId());
    dialog.allocationField()->GetEventHandler()->ProcessEvent(leave);
    // Losing the focus writes the kept figure back with its unit, in full. The display rounding
    // used for derived figures would have turned it into a whole number.
    EXPECT_EQ(dialog.allocationField()->GetValue(), "1234567.5 men");
    dialog.dailyButton()->SetValue(true);
    dialog.endButton()->SetValue(true);
    EXPECT_EQ(dialog.resource(), library()["Crew 10"]);
    EXPECT_EQ(dialog.fixedType(), ResourceAssignment::Base);
    EXPECT_EQ(dialog.accrueAt(), ResourceAssignment::End);
}

} // namespace
