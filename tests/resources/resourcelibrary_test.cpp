// The resource library and the add-or-edit resource dialog, driven through their handlers inside a real
// project view with the real resource dialogs installed.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/addeditresourcedialog.h"
#include "resources/resourcedialogsimpl.h"
#include "resources/resourcelibrarydialog.h"
#include "tests/resources/resourcefixture.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"

namespace {

// The dialog is never shown modally; its handlers run as each field changes. The steps build on
// one another: before a new field is tried the others are valid or ignored, so that field alone
// decides whether OK is enabled.
TEST_F(ResourceDialogTest, AddModeChecksEveryFieldAsItIsTyped)
{
    // The names already taken. Only "Crew 2" is in it, so "Crew 3" is free although the library
    // holds other resources.
    ResourceNameMap const names{{"Crew 2", library()["Crew 2"]}};
    AddEditResourceDialog dialog(AddEditResourceDialog::Add, m_view, names, m_view->GetFrame(), 10006,
                                 "<Add/Edit> Resource");
    EXPECT_EQ(dialog.GetTitle(), "Add Resource");
    EXPECT_EQ(dialog.okButton()->GetLabel(), "Add");
    // The other fields start with acceptable values; the missing name is what holds OK back.
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    EXPECT_EQ(dialog.unitLabelField()->GetValue(), "units");
    EXPECT_EQ(dialog.hoursPerDayField()->GetValue(), "8");
    EXPECT_EQ(dialog.rateField()->GetValue(), "0.00");
    EXPECT_FALSE(dialog.costPerUnitField()->IsShown());

    type(dialog.nameField(), "   ");
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    type(dialog.nameField(), "Crew 2");
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    EXPECT_TRUE(dialog.clashText()->IsShown());
    // Outer spaces are dropped before the name is stored, as the material resource at the end
    // shows.
    type(dialog.nameField(), " Crew 3 ");
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    EXPECT_FALSE(dialog.clashText()->IsShown());

    struct Case {
        char const* hours;
        bool accepted;
        unsigned stored;
    };
    // The fraction is cut off before the range of 0 to 24 is applied: 24.9 becomes 24 and passes,
    // and -0.5 becomes 0 and passes, while 25 and -1 fail. 1e400 is too large for a double. It
    // comes last on purpose, because the daily billing step needs an unusable field.
    for (Case const& c : {Case{"24", true, 24}, Case{"25", false, 0}, Case{"24.9", true, 24}, Case{"-1", false, 0},
                          Case{"-0.5", true, 0}, Case{"", false, 0}, Case{"1e400", false, 0}}) {
        type(dialog.hoursPerDayField(), c.hours);
        EXPECT_EQ(dialog.okButton()->IsEnabled(), c.accepted) << c.hours;
        if (c.accepted) {
            EXPECT_EQ(dialog.resource()->getUnitsPerBase(), c.stored) << c.hours;
        }
    }
    // Under daily billing the hours are not asked for; a spoilt field stores the usual day.
    choose(dialog.dailyButton());
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    EXPECT_FALSE(dialog.hoursPerDayField()->IsEnabled());
    EXPECT_EQ(dialog.resource()->getUnitsPerBase(), 8.0);

    struct Money {
        char const* text;
        bool accepted;
        std::int64_t thousandths;
    };
    // Digits past the thousandth are cut, not rounded: 12.3456 gives 12345. Yet 1.001 must give
    // 1001, although 1.001 times 1000 in doubles falls just short of it, so a bare cast would lose
    // a thousandth. 99999999999999999 is a valid number, but its thousandths overflow 64 bits.
    // Unlike a name, an amount may not start with a space.
    for (Money const& m : {Money{"12.3456", true, 12345}, Money{"1.001", true, 1001}, Money{"0.29", true, 290},
                           Money{"-1.5", true, -1500}, Money{"1e2", true, 100000}, Money{"1,5", false, 0},
                           Money{"inf", false, 0}, Money{"nan", false, 0}, Money{"1e300", false, 0},
                           Money{"99999999999999999", false, 0}, Money{" 1", false, 0}}) {
        type(dialog.rateField(), m.text);
        EXPECT_EQ(dialog.okButton()->IsEnabled(), m.accepted) << m.text;
        if (m.accepted) {
            EXPECT_EQ(dialog.resource()->getRate().value(), m.thousandths) << m.text;
        }
    }
    // The last amount tried was refused, so a good one is needed before other fields are checked.
    type(dialog.rateField(), "2");

    // An unreadable maximum does not block OK; it counts as 0.
    type(dialog.maximumField(), "abc");
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    EXPECT_EQ(dialog.resource()->getMaximum(), 0.0);
    type(dialog.unitLabelField(), " ");
    EXPECT_FALSE(dialog.okButton()->IsEnabled());
    type(dialog.unitLabelField(), "t");

    // Material keeps only a cost per unit, billed by the day with the rate as that cost.
    choose(dialog.typeButton(Resource::Material));
    EXPECT_TRUE(dialog.costPerUnitField()->IsShown());
    EXPECT_FALSE(dialog.rateField()->IsShown());
    // The hidden rate is spoilt to show that only the field in use for the type is checked.
    type(dialog.rateField(), "bad");
    type(dialog.costPerUnitField(), "7.5");
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    std::shared_ptr<Resource> const material = dialog.resource();
    EXPECT_EQ(material->getName(), "Crew 3");
    EXPECT_EQ(material->getType(), Resource::Material);
    EXPECT_EQ(material->getMonetaryBase(), schedule::Days);
    EXPECT_EQ(material->getUnitsPerBase(), 8.0);
    EXPECT_EQ(material->getRate().value(), 7500);
    EXPECT_EQ(material->getCostPerUse().value(), 0);
}

TEST_F(ResourceDialogTest, EditModeShowsTheResourceLosslesslyAndGivesItBack)
{
    // The figures are picked to expose loss: 0.1 has no exact binary form, and a cost per use of
    // 10 is a single cent.
    auto const crew = std::make_shared<Resource>("Crew 9", Resource::NonLabor, "h", 0.1, schedule::Hours, 7.9,
                                                 currency_t(12300), currency_t(10));
    ResourceNameMap const names;
    AddEditResourceDialog dialog(AddEditResourceDialog::Edit, m_view, names, m_view->GetFrame(), 10006,
                                 "<Add/Edit> Resource");
    dialog.populateWithExisting(crew);
    EXPECT_EQ(dialog.GetTitle(), "Edit Resource");
    EXPECT_EQ(dialog.okButton()->GetLabel(), "Edit");
    EXPECT_TRUE(dialog.okButton()->IsEnabled());
    // Money to its thousandths, figures in their shortest form: as the user would type them.
    EXPECT_EQ(dialog.rateField()->GetValue(), "12.30");
    EXPECT_EQ(dialog.maximumField()->GetValue(), "0.1");
    // 7.9 hours is cut to 7, not rounded to 8.
    EXPECT_EQ(dialog.hoursPerDayField()->GetValue(), "7");
    EXPECT_TRUE(dialog.typeButton(Resource::NonLabor)->GetValue());
    std::shared_ptr<Resource> const back = dialog.resource();
    EXPECT_EQ(back->getRate().value(), 12300);
    EXPECT_EQ(back->getCostPerUse().value(), 10);
    EXPECT_EQ(back->getMaximum(), 0.1);

    AddEditResourceDialog sand(AddEditResourceDialog::Edit, m_view, names, m_view->GetFrame(), 10006, "x");
    sand.populateWithExisting(library()["Sand"]);
    // A material's rate of 9000 thousandths appears in the cost per unit field instead of the rate
    // field.
    EXPECT_EQ(sand.costPerUnitField()->GetValue(), "9.00");
    EXPECT_FALSE(sand.rateField()->IsShown());
    std::shared_ptr<Resource> const sandBack = sand.resource();
    // The uuid is copied over first, so that the comparison turns on what the dialog's fields
    // carried.
    sandBack->setUuid(library()["Sand"]->getUuid());
    EXPECT_TRUE(*sandBack == *library()["Sand"]);
}

TEST_F(ResourceDialogTest, TheListShowsEachResourceInNaturalOrderAndSortsByColumn)
{
    runLibrary([this](ResourceLibraryDialog* dialog) {
        wxListView* const list = dialog->list();
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 2", "Crew 10", "Sand"}));
        EXPECT_EQ(column(list, 1), (std::vector<wxString>{"Non-Labor", "Labor", "Material"}));
        EXPECT_EQ(column(list, 2), (std::vector<wxString>{"10 t", "2 men", "2 t"}));
        EXPECT_EQ(column(list, 3), (std::vector<wxString>{"Daily", "Hourly", "Daily"}));
        // An hourly rate also shows its daily equivalent: 12.50 times 8 hours is 100.00.
        EXPECT_EQ(list->GetItemText(1, 4), "$12.50 ($100.00 per 8 hour day)");
        EXPECT_EQ(list->GetItemText(0, 4), "$400.00");
        // A material has no cost per use, so its cell is empty and not "$0.00".
        EXPECT_EQ(column(list, 5), (std::vector<wxString>{"$0.00", "$3.00", ""}));
        // Nothing is selected, so there is nothing to edit or delete, and nothing has changed, so
        // there is nothing to confirm.
        EXPECT_FALSE(dialog->deleteButton()->IsEnabled());
        EXPECT_FALSE(dialog->editButton()->IsEnabled());
        EXPECT_FALSE(dialog->okButton()->IsEnabled());

        // Amounts order by number and then by unit: "2 men", "2 t", "10 t".
        sortBy(dialog, 2);
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 10", "Sand", "Crew 2"}));
        // Hourly comes before daily, against the alphabet. The two daily resources tie and fall
        // back to name order, not to the order left by the previous sort, which had "Sand" first.
        sortBy(dialog, 3);
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 10", "Crew 2", "Sand"}));
        // Rates order by amount: 9.00, 12.50, 400.00. Plain text order would put "$9.00" last.
        sortBy(dialog, 4);
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Sand", "Crew 10", "Crew 2"}));
        // Types run labor, non-labor, material; by their labels "Material" would come before
        // "Non-Labor".
        sortBy(dialog, 1);
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crew 10", "Crew 2", "Sand"}));
        return wxID_CANCEL;
    });
    // Sorting and cancelling must leave neither a command to undo nor a modified document.
    EXPECT_EQ(commandCount(), 0u);
    EXPECT_FALSE(modified());
}

TEST_F(ResourceDialogTest, AddEditAndDeleteLandAsOneUndoableChange)
{
    // Kept so that the undo can be checked to bring back this very object and not an equal copy.
    std::shared_ptr<Resource> const crew10 = library()["Crew 10"];
    ProjectViewUpdateHints const hints = runLibrary([this](ResourceLibraryDialog* dialog) {
        // Add a resource, then edit it while it is still new: it stays one addition.
        wxTEST_DIALOG(press(dialog, ResourceLibraryDialog::ID_ADD),
                      Drive<AddEditResourceDialog>([](AddEditResourceDialog* add) {
                          // A new resource may not take the name of one already in the library.
                          type(add->nameField(), "Crew 10");
                          EXPECT_FALSE(add->okButton()->IsEnabled());
                          type(add->nameField(), "Pump");
                          return wxID_OK;
                      }));
        EXPECT_TRUE(dialog->okButton()->IsEnabled());
        selectOnly(dialog, "Pump");
        EXPECT_TRUE(dialog->editButton()->IsEnabled());
        wxTEST_DIALOG(press(dialog, ResourceLibraryDialog::ID_EDIT),
                      Drive<AddEditResourceDialog>([](AddEditResourceDialog* edit) {
                          type(edit->nameField(), "Pump 1");
                          return wxID_OK;
                      }));
        // The library does not know "Pump" yet, so renaming it changes the pending addition and
        // records no edit.
        EXPECT_EQ(dialog->added().size(), 1u);
        EXPECT_TRUE(dialog->edited().empty());

        // Rename a library resource; editing it back to its own values drops the edit, then edit again.
        auto rename = [dialog](wxString const& from, wxString const& to) {
            // Editing works on the selected row, and the list shows pending names, so a second
            // rename must look for the new name.
            selectOnly(dialog, from);
            wxTEST_DIALOG(press(dialog, ResourceLibraryDialog::ID_EDIT),
                          Drive<AddEditResourceDialog>([to](AddEditResourceDialog* edit) {
                              type(edit->nameField(), to);
                              return wxID_OK;
                          }));
        };
        rename("Crew 2", "Crane");
        EXPECT_EQ(dialog->edited().size(), 1u);
        rename("Crane", "Crew 2");
        EXPECT_TRUE(dialog->edited().empty());
        rename("Crew 2", "Crane");
        wxListView* const list = dialog->list();
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crane", "Crew 10", "Pump 1", "Sand"}));
        // Row 0 is the edited "Crane" and row 2 the added "Pump 1"; each kind of pending change
        // has its own tint.
        EXPECT_EQ(list->GetItemBackgroundColour(0), wxColour(240, 240, 255));
        EXPECT_EQ(list->GetItemBackgroundColour(2), wxColour(240, 255, 240));

        // Delete the resource with an assignment and the new one together.
        list->Select(1);
        list->Select(2);
        press(dialog, ResourceLibraryDialog::ID_DELETE);
        EXPECT_EQ(column(list, 0), (std::vector<wxString>{"Crane", "Sand"}));
        EXPECT_TRUE(dialog->added().empty());
        // Only "Crew 10" counts as deleted. "Pump 1" was never in the library, so dropping its
        // addition is enough.
        EXPECT_EQ(dialog->deleted().size(), 1u);
        // Returning wxID_OK only answers the modal call; the button must be pressed for its
        // handler to run.
        press(dialog, wxID_OK);
        return wxID_OK;
    });
    EXPECT_EQ(hints.m_flags, 0x1804u);
    EXPECT_TRUE(modified());
    EXPECT_EQ(commandCount(), 1u);
    // Three resources less "Crew 10"; the rename does not change the count, and the added pump was
    // dropped before OK.
    EXPECT_EQ(library().resourceCount(), 2u);
    EXPECT_TRUE(library()["Crane"]);
    EXPECT_FALSE(library()["Crew 10"]);
    EXPECT_EQ(library().assignmentCount(), 0u);

    // A single undo must reverse the rename, the deletion and the loss of the assignment together.
    ASSERT_TRUE(m_document->GetCommandProcessor()->Undo());
    EXPECT_EQ(library()["Crew 10"], crew10);
    EXPECT_TRUE(library()["Crew 2"]);
    EXPECT_FALSE(library()["Crane"]);
    EXPECT_EQ(library().assignmentCount(), 1u);
}

TEST_F(ResourceDialogTest, TheMenuItemSaysSoWhenTheDialogsAreMissing)
{
    // TearDown puts the earlier entry back whatever the test leaves here. The menu is used
    // directly because runLibrary would fail when no dialog opens.
    viewDialogs().resources = nullptr;
    menu(resourceLibraryItem);
    EXPECT_EQ(messageCaptions(), (std::vector<wxString>{"Resource Library"}));
    EXPECT_EQ(commandCount(), 0u);
}

} // namespace
