// The user-defined fields pane of a real view: rows in byte order of the names, the values that all
// selected activities share, each edit one step that undoes, units and precision kept, refusals explained,
// and Add refusing a name in use.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/modalhook.h>
#include <wx/radiobox.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "editing/adduserdefinedfield.h"
#include "editing/edituserdefinedfields.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "projectsettings/projectsettingsdialogs.h"
#include "projectsettings/userdefinedfields.h"
#include "view/projectview.h"
#include "view/viewdialogs.h"
#include "tests/view/viewfixture.h"

namespace {

// Fields: "b" Text, "B" Number, "a" Percent, "Cost" Currency, "Due" Date, "Span" Duration, "Ok" Boolean.
// A1, A2 share Text "é ü" and Number 2.75; A3 has no Text value; A1 holds Cost 1,234,567.891 and Span 3 weeks.
class UdfPaneTest : public ViewFixture {
protected:
    // Builds the plan in memory, opens it in a real view and takes the pane from that view. The
    // fields go in unsorted, so sorted rows later on are the pane's own doing.
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        project.m_title = "Plan";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        auto const& manager = storepoint->activityManager();
        UserDefinedFieldLibrary library;
        for (auto const& [name, type] : std::vector<std::pair<std::string, UserDefinedType>>{
                 {"b", UserDefinedType::Text},      {"B", UserDefinedType::Number},
                 {"a", UserDefinedType::Percent},   {"Cost", UserDefinedType::Currency},
                 {"Due", UserDefinedType::Date},    {"Span", UserDefinedType::Duration},
                 {"Ok", UserDefinedType::Boolean}}) {
            UserDefinedField const field(name, type);
            library.insert(field);
            // Values are stored under the field's ID, not its name, so the IDs are kept here for
            // looking values up later.
            m_fields[name] = field.id();
        }
        manager->setUserDefinedFieldsLibrary(library);
        for (char const* id : {"A1", "A2", "A3"}) {
            Activity activity(id);
            if (std::string(id) != "A3")
                activity.setUserDefinedData(m_fields["b"], UserDefinedValue(std::string("\xC3\xA9 \xC3\xBC")));
            activity.setUserDefinedData(m_fields["B"], UserDefinedValue(2.75));
            if (std::string(id) == "A1") {
                // Currency counts in thousandths: 1234567891 stands for 1,234,567.891. A percent
                // is held as a fraction, so 0.125 is shown as 12.5.
                activity.setUserDefinedData(m_fields["Cost"], UserDefinedValue(currency_t(1234567891)));
                activity.setUserDefinedData(m_fields["Span"], UserDefinedValue(schedule::BaseSpan(3, schedule::Weeks)));
                activity.setUserDefinedData(m_fields["a"], UserDefinedValue(percent_t(0.125)));
            }
            manager->createActivity(activity);
        }
        ASSERT_NE(open(project), nullptr);
        m_pane = m_view->userDefinedFieldsPane();
        ASSERT_NE(m_pane, nullptr);
    }
    // Looked up anew on each call, so it follows the view's active storepoint even after a file
    // has been reopened.
    ActivityManager& manager() const { return *m_view->activeStorepoint()->activityManager(); }
    // Dereferences the lookup without a check, so the activity has to exist.
    Activity const* act(wxString const& id) const { return *manager().getActivityPtr(id); }
    // Replaces the whole selection and focuses the first ID given. The sync comes last because it
    // announces the finished selection; an empty list leaves nothing selected.
    void select(std::vector<wxString> const& ids)
    {
        m_view->clearSelection();
        for (wxString const& id : ids)
            m_view->selectActivity(act(id));
        if (!ids.empty())
            m_view->setFocusedActivity(act(ids.front()));
        m_view->syncActivitySelection();
    }
    // Finds a row by its label and gives null when there is none, which tests use to prove that a
    // field is gone. Rows are looked up each time and not kept, since adding or renaming a field
    // changes them.
    wxPGProperty* row(char const* name) const { return m_pane->m_grid->GetPropertyByLabel(wxString::FromUTF8(name)); }
    // An unspecified value gives an empty text, so a blank covers both no value at all and values
    // that differ between the selected activities. The row itself must exist.
    wxString shown(char const* name) const
    {
        wxPGProperty* const r = row(name);
        return r->IsValueUnspecified() ? wxString() : r->GetValueAsString();
    }
    // Empty when the activity holds no value for the field. Only the fields created in SetUp are
    // known here; another name makes at() throw.
    boost::optional<UserDefinedValue> value(wxString const& id, char const* field) const
    {
        return act(id)->userDefinedData(m_fields.at(field));
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    // Counts the commands held in the history, including undone ones: Undo alone does not lower
    // the number.
    std::size_t commands() const { return history().GetCommands().GetCount(); }

    std::map<std::string, boost::uuids::uuid> m_fields;
    // Belongs to the view, so it has to be fetched again when the document is closed and reopened.
    EditUserDefinedFieldsDialog* m_pane = nullptr;
};

TEST_F(UdfPaneTest, RowsFollowByteOrderAndShowOnlySharedValues)
{
    std::vector<wxString> labels;
    for (wxPropertyGridIterator it = m_pane->m_grid->GetIterator(); !it.AtEnd(); ++it)
        labels.push_back((*it)->GetLabel());
    // Byte order puts capitals before small letters, so "Span" comes before "a", and "B" and "b"
    // lie at opposite ends.
    EXPECT_EQ(labels, (std::vector<wxString>{"B", "Cost", "Due", "Ok", "Span", "a", "b"}));

    // Each row gives a selection and what the pane shows for it. Cost and Span are held by A1
    // alone, so they disappear as soon as A2 is selected with it.
    struct Case {
        std::vector<wxString> selected;
        wxString label;
        bool enabled;
        wxString text, number, cost, span, percent;
    } const cases[] = {
        {{}, "", false, "", "", "", "", ""},
        {{"A1"}, "A1", true, wxString::FromUTF8("\xC3\xA9 \xC3\xBC"), "2.75", "$1,234,567.89", "3", "12.5"},
        {{"A1", "A2"}, "2 activities", true, wxString::FromUTF8("\xC3\xA9 \xC3\xBC"), "2.75", "", "", ""},
        // Two share the text and the third has none: blank; all three share the number.
        {{"A1", "A2", "A3"}, "3 activities", true, "", "2.75", "", "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.label);
        select(c.selected);
        EXPECT_EQ(m_pane->m_selectionLabel->GetLabel(), c.label);
        EXPECT_EQ(m_pane->m_grid->IsEnabled(), c.enabled);
        EXPECT_EQ(shown("b"), c.text);
        EXPECT_EQ(shown("B"), c.number);
        EXPECT_EQ(shown("Cost"), c.cost);
        EXPECT_EQ(shown("Span"), c.span);
        EXPECT_EQ(shown("a"), c.percent);
        // No activity holds a value for this field, and the row stays blank instead of showing it
        // as false.
        EXPECT_EQ(shown("Ok"), "");
    }
}

TEST_F(UdfPaneTest, EditsStoreTheirTypeInOneStepThatUndoes)
{
    select({"A1", "A2"});
    // Entered is what the grid hands over, stored is what the activities must hold. 12.5 percent
    // becomes 0.125. An amount keeps three decimals and drops the rest, so -1.2349 gives -1234 and
    // not -1235. As a double 1.005 lies slightly below its written value, yet it must give 1005
    // and not 1004.
    struct Case {
        char const* field;
        wxVariant entered;
        UserDefinedValue stored;
    } const cases[] = {
        {"a", wxVariant(12.5), UserDefinedValue(percent_t(0.125))},
        {"Cost", wxVariant(-1.2349), UserDefinedValue(currency_t(-1234))},
        {"Cost", wxVariant(1.005), UserDefinedValue(currency_t(1005))},
        {"B", wxVariant(1234567.891), UserDefinedValue(1234567.891)},
        {"b", wxVariant(wxString::FromUTF8("\xE2\x82\xAC 5")), UserDefinedValue(std::string("\xE2\x82\xAC 5"))},
        {"Ok", wxVariant(true), UserDefinedValue(true)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.field);
        // Taken from the activity and not from the table, because Cost appears twice: the second
        // time the value before the edit is the -1234 of the first.
        boost::optional<UserDefinedValue> const before = value("A2", c.field);
        std::size_t const steps = commands();
        m_document->Modify(false);
        // Goes through the grid's validation and change events like an entry by the user, and
        // returns false when the entry is refused.
        EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row(c.field), c.entered));
        EXPECT_EQ(commands(), steps + 1);
        EXPECT_TRUE(m_document->IsModified());
        EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity User Defined Field Change");
        EXPECT_TRUE(value("A1", c.field) == c.stored);
        EXPECT_TRUE(value("A2", c.field) == c.stored);
        // A3 is not selected and must not receive the value. It may have none at all, so that is
        // tested before the value is read.
        EXPECT_FALSE(value("A3", c.field) && *value("A3", c.field) == c.stored);
        history().Undo();
        EXPECT_TRUE(value("A2", c.field) == before);
        // Besides restoring the edit, this keeps the count right: a new command submitted after an
        // Undo discards the undone one, so the next case would not find steps + 1.
        history().Redo();
    }
    // The amount is shown as money, and edited with every thousandth it holds.
    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("Cost"), wxVariant(1234567.891)));
    EXPECT_EQ(shown("Cost"), "$1,234,567.89");
    // The display rounds to cents, but the text offered for editing keeps the thousandths.
    // Otherwise, opening and confirming a row could change the amount.
    EXPECT_EQ(row("Cost")->GetValueAsString(wxPG_EDITABLE_VALUE), "1234567.891");
}

TEST_F(UdfPaneTest, DurationKeepsItsUnitAndEmptyEntriesClear)
{
    select({"A1"});
    EXPECT_EQ(row("Span")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "weeks");
    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("Span"), wxVariant(4L)));
    // Only the number is entered; the unit comes from the value the activity already had, so 3
    // weeks become 4 weeks and not 4 days.
    EXPECT_TRUE(value("A1", "Span") == UserDefinedValue(schedule::BaseSpan(4, schedule::Weeks)));
    // An activity without a value counts in the project's unit.
    select({"A2"});
    EXPECT_EQ(row("Span")->GetAttribute(wxPG_ATTR_UNITS).GetString(), "days");
    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("Span"), wxVariant(3L)));
    EXPECT_TRUE(value("A2", "Span") == UserDefinedValue(schedule::BaseSpan(3, schedule::Days)));

    // An empty text and an empty date clear the field; they never store an empty value.
    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("b"), wxVariant(wxString())));
    EXPECT_FALSE(value("A2", "b"));
    // A1 shared this text but is not selected now, so clearing it for A2 leaves it alone.
    EXPECT_TRUE(value("A1", "b") == UserDefinedValue(std::string("\xC3\xA9 \xC3\xBC")));
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity User Defined Field Clear");
}

TEST_F(UdfPaneTest, ARefusedEntrySaysWhyAndChangesNothing)
{
    std::vector<wxString> messages;
    // The handler writes to a local list, so the previous handler has to be put back before this
    // test ends.
    MessageBoxHandler const previous = setMessageBoxHandler(
        [&](wxString const& message, wxString const&, long, wxWindow*) {
            messages.push_back(message);
            return wxOK;
        });
    select({"A1"});
    std::size_t const steps = commands();
    // 5,000,000,000 does not fit a 32-bit count and 1e300 is far beyond what an amount can hold.
    // Each is refused with one message, no command is added and the row shows its old value again.
    EXPECT_FALSE(m_pane->m_grid->ChangePropertyValue(row("Span"), wxVariant(wxLongLong(5000000000LL))));
    EXPECT_FALSE(m_pane->m_grid->ChangePropertyValue(row("Cost"), wxVariant(1e300)));
    setMessageBoxHandler(previous);
    EXPECT_EQ(commands(), steps);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(value("A1", "Span") == UserDefinedValue(schedule::BaseSpan(3, schedule::Weeks)));
    EXPECT_EQ(shown("Span"), "3");
}

// The date row is edited in a date field: a year typed digit by digit reaches the row only whole, and a text
// that is no date, or a date no schedule holds, is refused with a message.
TEST_F(UdfPaneTest, ADateRowTakesOnlyWholeDatesOfTheSchedulesYears)
{
    std::vector<wxString> messages;
    MessageBoxHandler const previous = setMessageBoxHandler(
        [&](wxString const& message, wxString const&, long, wxWindow*) {
            messages.push_back(message);
            return wxOK;
        });
    select({"A1"});
    std::size_t const steps = commands();
    // Selecting the row with focus opens its editor, without which there would be no editor
    // control to examine.
    ASSERT_TRUE(m_pane->m_grid->SelectProperty(row("Due"), true));
    auto* const field = wxDynamicCast(m_pane->m_grid->GetEditorControl(), DateField);
    ASSERT_NE(field, nullptr);
    wxString const form = DateField::longForm();
    // Nine characters of a formatted date stand for a date that is still being typed.
    wxString const partial = wxDateTime(18, wxDateTime::Jan, 2027).Format(form).Left(9);
    EXPECT_FALSE(m_pane->m_grid->ChangePropertyValue(row("Due"), wxVariant(partial)));
    EXPECT_FALSE(
        m_pane->m_grid->ChangePropertyValue(row("Due"), wxVariant(wxDateTime(18, wxDateTime::Jan, 202))));
    EXPECT_EQ(commands(), steps);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], DateField::refusal(partial));
    // The year 202 makes a proper date for wxWidgets, but it is refused all the same. The message
    // quotes the date in the long form, as it does for a text that is no date.
    EXPECT_EQ(messages[1], DateField::refusal(wxDateTime(18, wxDateTime::Jan, 202).Format(form)));
    EXPECT_FALSE(value("A1", "Due"));

    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("Due"), wxVariant(wxDateTime(18, wxDateTime::Jan, 2027))));
    setMessageBoxHandler(previous);
    EXPECT_EQ(commands(), steps + 1);
    // A date is stored as a point in time at midnight of that day.
    EXPECT_TRUE(value("A1", "Due") ==
                UserDefinedValue(boost::posix_time::ptime(boost::gregorian::date(2027, 1, 18))));
}

TEST_F(UdfPaneTest, ClearFieldSubmitsTheClearingCommand)
{
    select({"A1", "A2", "A3"});
    // Clear acts on the selected row, so a row has to be selected before the button is pressed.
    m_pane->m_grid->SelectProperty(row("B"));
    wxCommandEvent press(wxEVT_BUTTON, EditUserDefinedFieldsDialog::ID_CLEAR);
    m_pane->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity User Defined Field Clear");
    // One command clears the field for all three activities, and one Undo brings the shared 2.75
    // back to the row.
    for (char const* id : {"A1", "A2", "A3"})
        EXPECT_FALSE(value(id, "B"));
    EXPECT_EQ(shown("B"), "");
    history().Undo();
    EXPECT_EQ(shown("B"), "2.75");
}

// Answers the add-field dialog with a name.
class AddAnswer : public wxExpectModalBase<AddUserDefinedFieldDialog, AddAnswer> {
public:
    // The type is the position of the entry in the dialog's type box, not a UserDefinedType value.
    explicit AddAnswer(wxString name, int type = 0) : m_name(std::move(name)), m_type(type) {}

protected:
    int OnInvoked(AddUserDefinedFieldDialog* dialog) const override
    {
        dialog->m_nameCtrl->SetValue(m_name);
        dialog->m_typeBox->SetSelection(m_type);
        return wxID_OK;
    }

private:
    wxString m_name;
    int m_type;
};

TEST_F(UdfPaneTest, AddRefusesANameInUseAndKeepsBlanks)
{
    // Names are compared exactly: "cost" and " Cost " both count as new beside "Cost". The blanks
    // are kept as part of the name.
    struct Case {
        wxString name;
        bool added;
    } const cases[] = {{"Cost", false}, {"cost", true}, {" Cost ", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t const steps = commands();
        std::size_t const messages = m_captions.size();
        wxCommandEvent press(wxEVT_BUTTON, EditUserDefinedFieldsDialog::ID_ADD);
        wxTEST_DIALOG(m_pane->GetEventHandler()->ProcessEvent(press), AddAnswer(c.name, 3));
        EXPECT_EQ(commands(), steps + (c.added ? 1 : 0));
        // A refusal shows one message and adds no command; a success does the opposite.
        EXPECT_EQ(m_captions.size(), messages + (c.added ? 0 : 1));
        // True in every case: a refused name is in the library already, which is why it was
        // refused.
        EXPECT_EQ(manager().getUserDefinedFieldsLibrary().hasName(c.name.utf8_string()), true);
        if (c.added) {
            EXPECT_NE(row(c.name.utf8_string().c_str()), nullptr);
            EXPECT_EQ(manager().getUserDefinedFieldsLibrary().findByName(c.name.utf8_string())->type(),
                      UserDefinedType::Percent);
        }
    }
    // Takes back only the last addition, " Cost ", and its row leaves the pane along with it.
    history().Undo();
    EXPECT_FALSE(manager().getUserDefinedFieldsLibrary().hasName(" Cost "));
    EXPECT_EQ(row(" Cost "), nullptr);
}

// Answers the field library: renames one field (none: changes nothing) and presses OK, or cancels.
class LibraryAnswer : public wxExpectModalBase<UserDefinedFieldsDialog, LibraryAnswer> {
public:
    // Keeps the pointers and not copies, so the texts must outlive the answer; the tests pass
    // string literals.
    LibraryAnswer(char const* from, char const* to, int button) : m_from(from), m_to(to), m_button(button) {}

protected:
    int OnInvoked(UserDefinedFieldsDialog* dialog) const override
    {
        // The rename is made in the dialog's own library before the button is returned, so a
        // cancelled dialog really has a change to throw away.
        if (*m_from != '\0') {
            EXPECT_TRUE(rename_user_defined_field(dialog->m_library, m_from, m_to));
        }
        return m_button;
    }

private:
    char const* m_from;
    char const* m_to;
    int m_button;
};

// Library... opens the settings group's real field library over the pane; its edit is one step whose rows
// the pane lists at once, and Cancel or an unchanged library adds none.
TEST_F(UdfPaneTest, LibraryEditsTheFieldLibraryInOneStep)
{
    ProjectSettingsDialogs settings;
    SettingsDialogs* const previous = viewDialogs().settings;
    // The settings object is local to this test, so the global pointer has to be set back before
    // it goes out of scope.
    viewDialogs().settings = &settings;
    select({"A1", "A2"});
    // Cleared once for all cases. That is enough because the only case that modifies the document
    // comes last; a case added after it would find the flag already set.
    m_document->Modify(false);
    struct Case {
        char const* from;
        char const* to;
        int button;
        bool step;
    } const cases[] = {{"b", "Notes", wxID_CANCEL, false}, {"", "", wxID_OK, false}, {"b", "Notes", wxID_OK, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.button);
        std::size_t const steps = commands();
        wxCommandEvent press(wxEVT_BUTTON, EditUserDefinedFieldsDialog::ID_LIBRARY);
        wxTEST_DIALOG(m_pane->GetEventHandler()->ProcessEvent(press), LibraryAnswer(c.from, c.to, c.button));
        EXPECT_EQ(commands(), steps + (c.step ? 1 : 0));
        EXPECT_EQ(m_document->IsModified(), c.step);
    }
    viewDialogs().settings = previous;
    EXPECT_TRUE(manager().getUserDefinedFieldsLibrary().hasName("Notes"));
    EXPECT_FALSE(manager().getUserDefinedFieldsLibrary().hasName("b"));
    // The renamed field keeps its values: the row shows what A1 and A2 share.
    ASSERT_NE(row("Notes"), nullptr);
    EXPECT_EQ(row("b"), nullptr);
    EXPECT_EQ(shown("Notes"), wxString::FromUTF8("\xC3\xA9 \xC3\xBC"));
    // Undoing the rename brings back the old label and removes the new one, again without losing
    // the values.
    history().Undo();
    EXPECT_TRUE(manager().getUserDefinedFieldsLibrary().hasName("b"));
    ASSERT_NE(row("b"), nullptr);
    EXPECT_EQ(row("Notes"), nullptr);
    EXPECT_EQ(shown("b"), wxString::FromUTF8("\xC3\xA9 \xC3\xBC"));
}

// Without the settings dialogs installed, Library... says so and changes nothing.
TEST_F(UdfPaneTest, LibraryWithoutTheSettingsDialogsSaysSo)
{
    SettingsDialogs* const previous = viewDialogs().settings;
    viewDialogs().settings = nullptr;
    std::size_t const messages = m_captions.size();
    wxCommandEvent press(wxEVT_BUTTON, EditUserDefinedFieldsDialog::ID_LIBRARY);
    m_pane->GetEventHandler()->ProcessEvent(press);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // pass the null pointer on to later tests.
    viewDialogs().settings = previous;
    ASSERT_EQ(m_captions.size(), messages + 1);
    EXPECT_EQ(m_captions.back(), "User Defined Fields");
    // Nothing else in this test submits a command, so the history has to be completely empty.
    EXPECT_EQ(commands(), 0u);
}

// Journey: select in the view, edit a value in the pane, undo, save, reopen.
TEST_F(UdfPaneTest, JourneyEditUndoRedoSaveReopen)
{
    select({"A3"});
    EXPECT_TRUE(m_pane->m_grid->ChangePropertyValue(row("b"), wxVariant(wxString::FromUTF8("\xC3\x9F"))));
    history().Undo();
    EXPECT_FALSE(value("A3", "b"));
    // Brings the value back before saving; otherwise the file would be written without it.
    history().Redo();
    ASSERT_TRUE(m_document->Save());
    m_manager->CloseDocuments(true);
    ASSERT_NE(openFile(path("Plan.qvx")), nullptr);
    // The old pane went away with the closed document, so it is fetched from the reopened view
    // before anything is selected or read.
    m_pane = m_view->userDefinedFieldsPane();
    select({"A3"});
    EXPECT_EQ(shown("b"), wxString::FromUTF8("\xC3\x9F"));
}

} // namespace
