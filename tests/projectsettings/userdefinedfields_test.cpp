// Info > User Defined Fields: the library's order, its refusals, and the one undoable change OK makes.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "document/projectdocument.h"
#include "editing/adduserdefinedfield.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectsettings/userdefinedfields.h"
#include "tests/commands/projectstate.h"
#include "tests/projectsettings/settingsfixture.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

// Tests the library functions on a bare library first, then the dialog that edits a copy of the
// project's library, and last the small dialog that asks for a name and type. Dialog tests select
// rows and press buttons through events, with the nested name dialog answered by a driver of its
// own. The results are then read back from the list, the activity manager and the command
// processor, since the edits must reach the project as one command or not at all.
std::vector<std::string> names(std::vector<UserDefinedField> const& fields)
{
    std::vector<std::string> out;
    for (UserDefinedField const& field : fields)
        out.push_back(field.name());
    return out;
}

// Reads one column from top to bottom, so a comparison checks the order of the rows as well as
// their texts.
std::vector<wxString> rows(wxListView* list, int column)
{
    std::vector<wxString> out;
    for (int row = 0; row < list->GetItemCount(); ++row)
        out.push_back(list->GetItemText(row, column));
    return out;
}

// Answers the add dialog with the name and type position, as a user fills it in.
Drive<AddUserDefinedFieldDialog> answer(wxString const& name, int type = 0, int result = wxID_OK)
{
    // Captured by value: the driver is used after this function has returned, when its parameters
    // are gone.
    return Drive<AddUserDefinedFieldDialog>([name, type, result](AddUserDefinedFieldDialog* dialog) {
        dialog->m_nameCtrl->SetValue(name);
        // The type box is hidden when the dialog serves a rename, so the same helper can answer
        // both uses.
        if (dialog->m_typeBox->IsShown())
            dialog->m_typeBox->SetSelection(type);
        return result;
    });
}

TEST(UserDefinedLibraryTest, TheListOrderIsByteWise)
{
    UserDefinedFieldLibrary library;
    // Added out of order, so the expected result can't come from the order of insertion. Capitals
    // sort before small letters, which puts Zeta ahead of alpha, and alpha precedes alphabet
    // because it is a prefix of it.
    for (char const* name : {"beta", "alpha", "Alpha", "Zeta", "alphabet"})
        ASSERT_TRUE(add_user_defined_field(library, name, UserDefinedType::Text));
    EXPECT_EQ(names(udf_list_order(library)),
              (std::vector<std::string>{"Alpha", "Zeta", "alpha", "alphabet", "beta"}));
}

TEST(UserDefinedLibraryTest, NamesMustBeUniqueExactly)
{
    UserDefinedFieldLibrary library;
    ASSERT_TRUE(add_user_defined_field(library, "Weight", UserDefinedType::Number));
    // Kept to show further down that a rename leaves the field's identity alone.
    boost::uuids::uuid const id = library.findByName("Weight")->id();
    EXPECT_FALSE(add_user_defined_field(library, "Weight", UserDefinedType::Text));
    // Names differing in case or by a trailing blank count as different names.
    EXPECT_TRUE(add_user_defined_field(library, "weight", UserDefinedType::Text));
    EXPECT_TRUE(add_user_defined_field(library, "Weight ", UserDefinedType::Text));
    // Three refusals: the field's own name, a name another field holds, and a field that does not
    // exist.
    EXPECT_FALSE(rename_user_defined_field(library, "Weight", "Weight"));
    EXPECT_FALSE(rename_user_defined_field(library, "Weight", "weight"));
    EXPECT_FALSE(rename_user_defined_field(library, "Height", "Mass"));
    // A full copy, for the comparison after renaming there and back: the library must equal it
    // again, ids and types included.
    UserDefinedFieldLibrary const before = library;
    ASSERT_TRUE(rename_user_defined_field(library, "Weight", "Mass"));
    EXPECT_EQ(library.findByName("Mass")->id(), id);
    EXPECT_EQ(library.findByName("Mass")->type(), UserDefinedType::Number);
    ASSERT_TRUE(rename_user_defined_field(library, "Mass", "Weight"));
    EXPECT_TRUE(library == before);
    EXPECT_TRUE(delete_user_defined_field(library, "weight"));
    EXPECT_FALSE(delete_user_defined_field(library, "weight"));
    // Three fields were added and one deleted. The second delete finds nothing and changes
    // nothing.
    EXPECT_EQ(library.size(), 2u);
}

// Starts from two fields, Cost and Inspector, with a value for Inspector on activity A1000, so
// that a delete has something to take away.
class UserDefinedFieldsTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        openProject();
        // Put straight into the manager and not through commands, so the undo history is still
        // empty when a test begins.
        manager().addUserDefinedField(UserDefinedField("Inspector", UserDefinedType::Text));
        manager().addUserDefinedField(UserDefinedField("Cost", UserDefinedType::Currency));
        // A copy of the activity: the value reaches the project when setActivity stores the copy.
        Activity values = *activity("A1000");
        values.setUserDefinedData(field("Inspector").id(), UserDefinedValue(std::string("Ann")));
        manager().setActivity(values, "-1");
    }
    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    UserDefinedField field(std::string const& name) const
    {
        // Dereferences the lookup without a check, so the name must exist in the library.
        return *manager().getUserDefinedFieldsLibrary().findByName(name);
    }
    // Selects or deselects a row and then sends the matching list event itself, so the dialog's
    // handler runs whether or not the list control announces the change. The event names no row,
    // so the handler has to ask the list what is selected.
    static void selectRow(UserDefinedFieldsDialog* dialog, long row, bool selected = true)
    {
        dialog->m_list->Select(row, selected);
        wxListEvent event(selected ? wxEVT_LIST_ITEM_SELECTED : wxEVT_LIST_ITEM_DESELECTED,
                          UserDefinedFieldsDialog::ID_LIST);
        event.SetEventObject(dialog->m_list);
        dialog->m_list->GetEventHandler()->ProcessEvent(event);
    }
};

// Four edits are tried in one session of the dialog: an add, a refused add, a rename and a delete.
// The list must follow each of them, the project must stay untouched until OK, and a single Undo
// must bring everything back.
TEST_F(UserDefinedFieldsTest, AddRenameAndDeleteWorkOnACopyThatOkSubmitsAsOneChange)
{
    ProjectState const before = captureProject(*m_document->PM());
    ProjectViewUpdateHints hints;
    wxTEST_DIALOG(
        hints = hintOf([this] { menu(ProjectView::ID_INFO_USER_DEFINED_FIELDS); }),
        Drive<UserDefinedFieldsDialog>([this](UserDefinedFieldsDialog* dialog) {
            EXPECT_EQ(dialog->GetTitle(), "User Defined Fields");
            EXPECT_EQ(rows(dialog->m_list, 0), (std::vector<wxString>{"Cost", "Inspector"}));
            EXPECT_EQ(rows(dialog->m_list, 1), (std::vector<wxString>{"Currency", "Text"}));
            EXPECT_FALSE(dialog->m_delete->IsEnabled());
            // A driver inside a driver: pressing Add opens a second modal dialog, which the inner
            // one answers. Position 1 is Date.
            wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_ADD), answer("Due", 1));
            // The list is sorted by name, so Due lands between Cost and Inspector, and its type
            // appears in the middle.
            EXPECT_EQ(rows(dialog->m_list, 1), (std::vector<wxString>{"Currency", "Date", "Text"}));
            // A taken name is refused.
            wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_ADD), answer("Cost", 4));
            EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Message"});
            EXPECT_EQ(m_messages.back().text, "A User Defined Field with that name already exists.");
            // Still three rows: the refused name added nothing.
            EXPECT_EQ(dialog->m_list->GetItemCount(), 3);
            // Cost becomes Price: same field, values kept.
            selectRow(dialog, 0);
            EXPECT_TRUE(dialog->m_rename->IsEnabled());
            // Rename reuses the add dialog with another title and button label, the old name
            // filled in and the type box hidden, so a type can't be changed here.
            wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_RENAME),
                          Drive<AddUserDefinedFieldDialog>([](AddUserDefinedFieldDialog* rename) {
                              EXPECT_EQ(rename->GetTitle(), "Rename User Defined Field");
                              EXPECT_EQ(rename->m_okButton->GetLabel(), "Rename");
                              EXPECT_EQ(rename->m_nameCtrl->GetValue(), "Cost");
                              EXPECT_FALSE(rename->m_typeBox->IsShown());
                              rename->m_nameCtrl->SetValue("Price");
                              return wxID_OK;
                          }));
            // Price sorts last, so the renamed field moves from row 0 to row 2, and Inspector is
            // now in row 1.
            EXPECT_EQ(rows(dialog->m_list, 0), (std::vector<wxString>{"Due", "Inspector", "Price"}));
            // A rename drops the selection, so a row has to be selected again before the next
            // action.
            EXPECT_FALSE(dialog->m_rename->IsEnabled());
            // Inspector goes, with its values once OK is through.
            selectRow(dialog, 1);
            press(dialog, UserDefinedFieldsDialog::ID_DELETE);
            EXPECT_EQ(rows(dialog->m_list, 0), (std::vector<wxString>{"Due", "Price"}));
            // Nothing has reached the storepoint yet.
            EXPECT_EQ(manager().getUserDefinedFieldsLibrary().size(), 2u);
            return wxID_OK;
        }));
    EXPECT_EQ(hints.m_flags, 0x1804u);
    EXPECT_EQ(hints.m_reason, "udf library manipulation command");
    EXPECT_TRUE(modified());
    // One command for the whole session, however many edits were made in it.
    ASSERT_EQ(commandCount(), 1u);
    wxCommandProcessor& processor = *m_document->GetCommandProcessor();
    EXPECT_EQ(processor.GetCurrentCommand()->GetName(), "User Defined Library Change");
    UserDefinedFieldLibrary const& library = manager().getUserDefinedFieldsLibrary();
    EXPECT_EQ(names(udf_list_order(library)), (std::vector<std::string>{"Due", "Price"}));
    // The renamed field keeps the type it had as Cost.
    EXPECT_EQ(library.findByName("Price")->type(), UserDefinedType::Currency);
    EXPECT_EQ(library.findByName("Due")->type(), UserDefinedType::Date);
    // The activity's one value belonged to Inspector, so deleting that field leaves it with none.
    EXPECT_TRUE(activity("A1000")->getUserDefinedData().values().empty());

    ASSERT_TRUE(processor.Undo());
    // Undo has to restore the library and the deleted value together, since the captured state is
    // compared as a whole.
    EXPECT_TRUE(sameState(before, captureProject(*m_document->PM())));
    ASSERT_TRUE(processor.Redo());
    // Redo must remove the value again, not just the field's definition.
    EXPECT_TRUE(activity("A1000")->getUserDefinedData().values().empty());
}

TEST_F(UserDefinedFieldsTest, CancelAndAnUnchangedLibraryLeaveNoUndoStep)
{
    // Both answers run on the same project, so the second pass also relies on the first having
    // left nothing behind.
    for (int result : {wxID_CANCEL, wxID_OK}) {
        ProjectViewUpdateHints hints;
        wxTEST_DIALOG(hints = hintOf([this] { menu(ProjectView::ID_INFO_USER_DEFINED_FIELDS); }),
                      Drive<UserDefinedFieldsDialog>([result](UserDefinedFieldsDialog* dialog) {
                          // Added, renamed and deleted again: no trace.
                          wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_ADD), answer("Temp"));
                          EXPECT_EQ(dialog->m_list->GetItemCount(), 3);
                          // Temp, and later Tmp, sorts after Cost and Inspector, so the new field
                          // is in row 2 both times. The row is selected again after the rename,
                          // which cleared the selection.
                          selectRow(dialog, 2);
                          wxTEST_DIALOG(press(dialog, UserDefinedFieldsDialog::ID_RENAME), answer("Tmp"));
                          selectRow(dialog, 2);
                          press(dialog, UserDefinedFieldsDialog::ID_DELETE);
                          return result;
                      }));
        // A library equal to the one the dialog opened with sends no hint and submits no command,
        // even on OK.
        EXPECT_EQ(hints.m_flags, 0u);
        EXPECT_EQ(commandCount(), 0u);
        EXPECT_FALSE(modified());
        EXPECT_EQ(manager().getUserDefinedFieldsLibrary().size(), 2u);
    }
}

TEST_F(UserDefinedFieldsTest, DeleteTakesTheUpperOfTwoSelectedRows)
{
    // Never shown modally: the handlers are run directly on the constructed dialog.
    UserDefinedFieldsDialog dialog(m_view, m_view->m_frame, 10000, "User Defined Fields");
    selectRow(&dialog, 0);
    selectRow(&dialog, 1);
    selectRow(&dialog, 1, false);
    // Deselecting any row disables both, although one stays selected.
    EXPECT_FALSE(dialog.m_delete->IsEnabled());
    EXPECT_FALSE(dialog.m_rename->IsEnabled());
    // Selecting row 1 again enables the buttons with both rows selected. Delete then removes row
    // 0, Cost, and leaves Inspector.
    selectRow(&dialog, 1);
    press(&dialog, UserDefinedFieldsDialog::ID_DELETE);
    EXPECT_EQ(rows(dialog.m_list, 0), std::vector<wxString>{"Inspector"});
    // A rename to the unchanged name is refused.
    selectRow(&dialog, 0);
    // The dialog passes the unchanged name on, and the refusal appears as a message box.
    wxTEST_DIALOG(press(&dialog, UserDefinedFieldsDialog::ID_RENAME), answer("Inspector"));
    EXPECT_EQ(messageCaptions(), std::vector<wxString>{"Message"});
}

// Runs without the fixture, so it installs a message handler of its own and has to put the
// previous one back.
TEST(AddUserDefinedFieldTest, ANameIsNeededAndTheTypeIsKnownByItsPlace)
{
    std::vector<wxString> messages;
    // The handler holds a reference to the local list of messages, so it must not outlive this
    // test. The checks below are expectations, which let the test run on to the line that restores
    // the old handler. An assertion would return before it.
    MessageBoxHandler const previous =
        setMessageBoxHandler([&messages](wxString const& text, wxString const& caption, long, wxWindow*) {
            messages.push_back(caption + ": " + text);
            return static_cast<int>(wxOK);
        });
    AddUserDefinedFieldDialog dialog(nullptr, 10005, "Add User Defined Field");
    EXPECT_EQ(dialog.m_typeBox->GetSelection(), 0);
    EXPECT_EQ(dialog.selectedType(), UserDefinedType::Text);
    EXPECT_EQ(dialog.m_okButton->GetLabel(), "&Add");
    // A name of nothing but blanks and tabs is refused, and the text stays in the control as it
    // was typed.
    dialog.m_nameCtrl->SetValue("  \t ");
    press(&dialog, wxID_OK);
    EXPECT_EQ(messages, std::vector<wxString>{"Message: A User Defined Field must have a name."});
    EXPECT_EQ(dialog.m_nameCtrl->GetValue(), "  \t ");
    // A blank in front of a real name is accepted and not trimmed, in keeping with the library's
    // exact comparison of names.
    dialog.m_nameCtrl->SetValue(" Lead");
    press(&dialog, wxID_OK);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dialog.m_nameCtrl->GetValue(), " Lead");

    // The order of this list is the contract between the radio box positions and the types. Number
    // exists as a type but is at none of these six positions.
    std::vector<UserDefinedType> const types{UserDefinedType::Text,     UserDefinedType::Date,
                                             UserDefinedType::Duration, UserDefinedType::Percent,
                                             UserDefinedType::Currency, UserDefinedType::Boolean};
    for (int position = 0; position < 6; ++position) {
        dialog.m_typeBox->SetSelection(position);
        EXPECT_EQ(dialog.selectedType(), types[static_cast<std::size_t>(position)]);
    }
    // The labels may be translated: the type never depends on them.
    dialog.m_typeBox->SetString(2, "Dauer");
    dialog.m_typeBox->SetSelection(2);
    EXPECT_EQ(dialog.selectedType(), UserDefinedType::Duration);
    setMessageBoxHandler(previous);
}

} // namespace
