// The activity-code library: the change sets its tree makes, the names it refuses, and the dialog on a real
// view (adding, renaming, deleting, moving, importing, spell checking, OK and Undo).

#include <fstream>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/textdlg.h>

#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/codelibrary.h"
#include "editing/spellcheckdialog.h"
#include "editorfixture.h"
#include "fakespelling.h"
#include "modalanswers.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

using Names = ActivityCodesManipCommand::Names;
using NamesByCode = ActivityCodesManipCommand::NamesByCode;

// The first member is the name the row was loaded with and the second is the name it shows now.
// Where the two differ, as in ("Design", "Plan"), the row stands for a rename.
CodeLibraryValueRow loadedValue(wxString const& loaded, wxString const& shown)
{
    return {loaded, shown, "1 activities"};
}

// boost::none in place of a loaded name marks a row the schedule has not stored yet, so it counts
// as an addition whatever name it shows.
CodeLibraryValueRow newValue(wxString const& shown)
{
    return {boost::none, shown, "0 activities"};
}

// Three codes cover the three cases: "Phase" is loaded and renamed to "Stage", "Trade" has no
// loaded name and is new, and "Area" shows the name it was loaded with and has no values.
TEST(CodeLibraryChangesTest, RenamesAndAdditionsComeFromTheRowsDeletionsFromTheDialog)
{
    CodeLibraryRows const rows = {
        {wxString("Phase"),
         "Stage",
         "",
         {loadedValue("Design", "Plan"), loadedValue("Build", "Build"), newValue("Test")}},
        {boost::none, "Trade", "", {newValue("Civil")}},
        {wxString("Area"), "Area", "", {}},
    };
    // A deleted row is no longer among the rows, so the deletions are handed over beside them.
    // They use the loaded names: the value "Commission" is filed under "Phase", although that code
    // now shows "Stage".
    CodeLibraryChanges const changes = code_library_changes(rows, {"Old"}, {{"Phase", {"Commission"}}});
    EXPECT_EQ(changes.renamedCodes, (ActivityCodesManipCommand::NameMap{{"Phase", "Stage"}}));
    // Exactly one code has an entry: "Trade" is new and "Area" has no values, so neither can hold
    // a renamed value.
    ASSERT_EQ(changes.renamedValues.size(), 1u);
    // The outer key is the code's new name, "Stage", while the inner pair goes from loaded name to
    // shown name. "Build" is loaded and shown alike, so it has no pair.
    EXPECT_EQ(changes.renamedValues.at("Stage"), (ActivityCodesManipCommand::NameMap{{"Design", "Plan"}}));
    EXPECT_EQ(changes.newCodes, Names{"Trade"});
    EXPECT_EQ(changes.newValues, (NamesByCode{{"Stage", {"Test"}}, {"Trade", {"Civil"}}}));
    // The order is given in shown names, renamed, kept and new values together, as the rows stand.
    // "Area" has no values and gets no entry.
    EXPECT_EQ(changes.valueOrdering,
              (NamesByCode{{"Stage", {"Plan", "Build", "Test"}}, {"Trade", {"Civil"}}}));
    EXPECT_EQ(changes.deletedCodes, Names{"Old"});
    EXPECT_EQ(changes.deletedValues, (NamesByCode{{"Phase", {"Commission"}}}));
    // Descriptions come for all three codes, including "Area", which has no other change.
    EXPECT_EQ(changes.codeDescriptions.size(), 3u);
    EXPECT_EQ(changes.valueDescriptions.at("Stage").front(),
              std::make_pair(wxString("Plan"), wxString("1 activities")));
}

// Each case gives a set of rows and the exact message expected for it; an empty message means the
// rows are accepted.
TEST(CodeLibraryChangesTest, NamesTheScheduleCannotStoreAreRefused)
{
    struct Case {
        char const* name;
        CodeLibraryRows rows;
        char const* problem;
    };
    // The accepted case shows that names are compared by case: the codes "A" and "a" stand side by
    // side, as do the values "X" and "x". The new value "x" also takes the name that the loaded
    // value gave up when it became "X".
    std::vector<Case> const cases = {
        {"fine",
         {{wxString("A"), "A", "", {loadedValue("x", "X"), newValue("x")}}, {boost::none, "a", "", {}}},
         ""},
        {"empty code", {{wxString("A"), "", "", {}}}, "An activity code needs a name."},
        {"reserved code",
         {{boost::none, "<none>", "", {}}},
         "\"<none>\" is reserved and cannot name an activity code."},
        {"two codes",
         {{wxString("A"), "B", "", {}}, {wxString("B"), "B", "", {}}},
         "There are two activity codes named \"B\"."},
        {"empty value",
         {{wxString("A"), "A", "", {newValue("")}}},
         "A value of the activity code \"A\" needs a name."},
        {"reserved value",
         {{wxString("A"), "A", "", {newValue("<unassigned>")}}},
         "\"<unassigned>\" is reserved and cannot be a value of the activity code \"A\"."},
        {"two values",
         {{wxString("A"), "A", "", {loadedValue("x", "y"), loadedValue("y", "y")}}},
         "The activity code \"A\" has two values named \"y\"."},
    };
    for (Case const& c : cases)
        EXPECT_EQ(code_library_problem(c.rows), c.problem) << c.name;
}

// Each test gets a real CodeLibrary on the fixture's opened plan. The helpers find rows by the
// name shown and press the dialog's own buttons, so the tests compare three things: the tree, the
// change sets read from the dialog, and the schedule after OK.
class CodeLibraryTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The plan has to be open before the dialog is built, since the constructor is handed
        // m_view and the frame read through it.
        openPlan();
        m_library = new CodeLibrary(m_view, m_view->m_frame, 10000, "Code Library", wxDefaultPosition,
                                    wxSize(267, 185), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    }
    void TearDown() override
    {
        // The dialog goes first, while the view and the frame it was built on still exist.
        // Destroy() is the way wxWidgets wants a top-level window removed, rather than delete.
        m_library->Destroy();
        EditorFixture::TearDown();
    }
    wxTreeListCtrl& tree() const { return *m_library->m_tree; }
    // The lookup goes by the name shown now, so after a rename the old name no longer finds the
    // row. A name that is not in the tree gives an item whose IsOk() is false.
    wxTreeListItem code(wxString const& name) const { return m_library->findCodeId(name); }
    wxTreeListItem value(wxString const& codeName, wxString const& name) const
    {
        return m_library->findCodeValueId(codeName, name);
    }
    // The button states are refreshed by hand after the selection is set in code, so the tests
    // need not rely on the tree sending a selection event for it.
    void choose(wxTreeListItem const& item)
    {
        tree().Select(item);
        m_library->updateButtonStates();
    }
    void click(int id) { press_in(m_library, id); }
    // Renames the selected row through the Edit dialog.
    void rename(wxTreeListItem const& item, wxString const& name)
    {
        choose(item);
        // The answer must be in place before the click, because the Edit dialog is modal and the
        // click returns only after it has been answered.
        ModalAnswers const answers({[&](wxDialog* shown) {
            dynamic_cast<wxTextEntryDialog*>(shown)->SetValue(name);
            return static_cast<int>(wxID_OK);
        }});
        click(CodeLibrary::ID_EDIT);
    }
    // Reads the values of one code in tree order, walking from the first child to the next sibling
    // until the item is not valid. A code without values gives an empty list.
    std::vector<wxString> shownValues(wxString const& codeName) const
    {
        std::vector<wxString> names;
        for (wxTreeListItem item = tree().GetFirstChild(code(codeName)); item.IsOk();
             item = tree().GetNextSibling(item))
            names.push_back(tree().GetItemText(item));
        return names;
    }
    // Reads the stored values from the schedule, for comparison with the rows shown: edits in the
    // tree reach it when OK submits its command.
    std::vector<wxString> modelValues(wxString const& codeName) const
    {
        return schedule().getActivityCodeValues(codeName);
    }

    CodeLibrary* m_library = nullptr;
};

TEST_F(CodeLibraryTest, TheTreeShowsTheCodesWithTheirUseAndTheButtonsFollowTheSelection)
{
    EXPECT_EQ(tree().GetItemText(code("Phase"), 0), "Phase");
    EXPECT_EQ(tree().GetItemText(value("Phase", "Build"), 1), "2 activities");
    EXPECT_EQ(tree().GetItemText(value("Area", "South"), 1), "0 activities");
    // Nothing is selected yet, so there is no code to add a value to and no row to edit, whereas
    // adding a code needs no selection.
    EXPECT_FALSE(m_library->m_addValue->IsEnabled());
    EXPECT_FALSE(m_library->m_edit->IsEnabled());
    EXPECT_TRUE(m_library->m_addCode->IsEnabled());
    choose(code("Phase"));
    EXPECT_TRUE(m_library->m_addValue->IsEnabled());
    EXPECT_TRUE(m_library->m_delete->IsEnabled());
    EXPECT_FALSE(m_library->m_moveUp->IsEnabled());
    choose(value("Phase", "Build"));
    // "Build" is the last of the two values, so it can move up but not down. After the move it is
    // the first and still selected, and the two buttons swap their states.
    EXPECT_TRUE(m_library->m_moveUp->IsEnabled());
    EXPECT_FALSE(m_library->m_moveDown->IsEnabled());
    click(CodeLibrary::ID_MOVE_UP);
    EXPECT_EQ(shownValues("Phase"), (std::vector<wxString>{"Build", "Design"}));
    EXPECT_FALSE(m_library->m_moveUp->IsEnabled());
    EXPECT_TRUE(m_library->m_moveDown->IsEnabled());
    // A moved value keeps what it was loaded as: only the order changes.
    EXPECT_TRUE(m_library->getNewValues().empty());
    EXPECT_TRUE(m_library->getRenamedValues().empty());
    EXPECT_EQ(m_library->getCodeValueOrdering().at("Phase"), (std::vector<wxString>{"Build", "Design"}));
}

TEST_F(CodeLibraryTest, NewRowsTakeFreeNamesWhereTheSelectionIs)
{
    // Taking "New Code 3" beforehand shows that a new code gets the lowest free number, 1 and then
    // 2, rather than one above the highest in use.
    rename(code("Area"), "New Code 3");
    choose(code("Phase"));
    click(CodeLibrary::ID_ADD_CODE);
    EXPECT_EQ(tree().GetItemText(tree().GetSelection()), "New Code 1");
    // The first added code is now the selected row, so the second goes directly below it. The
    // order becomes Phase, New Code 1, New Code 2, New Code 3.
    click(CodeLibrary::ID_ADD_CODE);
    EXPECT_EQ(tree().GetItemText(tree().GetSelection()), "New Code 2");
    EXPECT_EQ(tree().GetNextSibling(code("New Code 1")), code("New Code 2"));
    EXPECT_EQ(tree().GetNextSibling(code("Phase")), code("New Code 1"));

    // With a value selected, the new value goes right after it, between "Design" and "Build". With
    // a code selected, as further down, it becomes a value of that code.
    choose(value("Phase", "Design"));
    click(CodeLibrary::ID_ADD_VALUE);
    EXPECT_EQ(shownValues("Phase"), (std::vector<wxString>{"Design", "New Value 1", "Build"}));
    EXPECT_EQ(tree().GetItemText(value("Phase", "New Value 1"), 1), "0 activities");
    choose(code("New Code 1"));
    click(CodeLibrary::ID_ADD_VALUE);
    EXPECT_EQ(shownValues("New Code 1"), std::vector<wxString>{"New Value 1"});

    // A code added between loaded ones is appended by the command; values keep the tree's order.
    EXPECT_EQ(m_library->getNewCodes(), (Names{"New Code 1", "New Code 2"}));
    // Numbers are counted within each code, so both codes can have a "New Value 1".
    EXPECT_EQ(m_library->getNewValues(),
              (NamesByCode{{"New Code 1", {"New Value 1"}}, {"Phase", {"New Value 1"}}}));
}

TEST_F(CodeLibraryTest, DeletionsNameWhatWasLoadedOnly)
{
    choose(code("Area"));
    // This value was never stored. When its code is deleted it disappears without being listed,
    // and only the loaded "North" and "South" are named as deleted.
    click(CodeLibrary::ID_ADD_VALUE);
    choose(code("Area"));
    click(CodeLibrary::ID_DELETE);
    EXPECT_FALSE(code("Area").IsOk());
    EXPECT_EQ(m_library->getDeletedCodes(), Names{"Area"});
    EXPECT_EQ(m_library->getDeletedValues(), (NamesByCode{{"Area", {"North", "South"}}}));

    // The added code is selected at once, so Delete removes that very row. An addition taken back
    // leaves no trace among the new or the deleted codes.
    click(CodeLibrary::ID_ADD_CODE);
    click(CodeLibrary::ID_DELETE);
    EXPECT_EQ(m_library->getDeletedCodes(), Names{"Area"});
    EXPECT_TRUE(m_library->getNewCodes().empty());

    // Renames and a deletion meet in one code. The renamed value is filed under the new name
    // "Stage", but the deleted value under the loaded name "Phase".
    rename(code("Phase"), "Stage");
    rename(value("Stage", "Design"), "Plan");
    choose(value("Stage", "Build"));
    click(CodeLibrary::ID_DELETE);
    EXPECT_EQ(m_library->getRenamedCodes(), (ActivityCodesManipCommand::NameMap{{"Phase", "Stage"}}));
    EXPECT_EQ(m_library->getRenamedValues().at("Stage"),
              (ActivityCodesManipCommand::NameMap{{"Design", "Plan"}}));
    EXPECT_EQ(m_library->getDeletedValues().at("Phase"), Names{"Build"});
}

TEST_F(CodeLibraryTest, OkRefusesNamesTheScheduleCannotStoreAndStaysOpen)
{
    rename(value("Area", "South"), "North");
    click(wxID_OK);
    ASSERT_EQ(m_messages.size(), 1u);
    // The fixture records a message as its caption, a colon and the text.
    EXPECT_EQ(m_messages[0], "Code Library: The activity code \"Area\" has two values named \"North\".");
    EXPECT_FALSE(history().CanUndo());
    // Two rows are named "North" at this point. Whichever one the lookup finds, renaming it to
    // "South" makes the values distinct again, so the next refusal can only come from the codes.
    rename(value("Area", "North"), "South");
    rename(code("Area"), "Phase");
    click(wxID_OK);
    EXPECT_EQ(m_messages.back(), "Code Library: There are two activity codes named \"Phase\".");
    EXPECT_FALSE(history().CanUndo());
}

TEST_F(CodeLibraryTest, OkIsOneStepThatUndoTakesBackWithTheAssignments)
{
    // Both items are fetched before the first rename. Once "Phase" shows "Area", two rows have
    // that name and a lookup by name could return the wrong one.
    wxTreeListItem const phase = code("Phase");
    wxTreeListItem const area = code("Area");
    rename(phase, "Area");
    rename(area, "Phase");
    EXPECT_EQ(tree().GetItemText(tree().GetFirstChild(tree().GetRootItem())), "Area");
    // From here "Area" means the code loaded as "Phase", so its value "Build" is found under
    // "Area".
    rename(value("Area", "Build"), "Construct");
    choose(value("Area", "Construct"));
    click(CodeLibrary::ID_MOVE_UP);
    choose(code("Phase"));
    click(CodeLibrary::ID_ADD_VALUE);
    click(wxID_OK);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(m_messages.empty()) << m_messages.front();
    ASSERT_TRUE(history().CanUndo());
    EXPECT_EQ(history().GetCurrentCommand()->GetName(), "Activity Codes modification");
    // The names swapped, and the activities kept their values under the swapped names.
    EXPECT_EQ(modelValues("Area"), (std::vector<wxString>{"Construct", "Design"}));
    EXPECT_EQ(modelValues("Phase"), (std::vector<wxString>{"North", "South", "New Value 1"}));
    // A1010 had "Build" of "Phase" and must now have "Construct" of "Area": the assignment follows
    // both the renamed code and the renamed value.
    EXPECT_TRUE(schedule().isCodeValueAssigned("A1010", "Area", "Construct"));
    EXPECT_TRUE(schedule().isCodeValueAssigned("A1000", "Phase", "North"));
    EXPECT_TRUE(schedule().isCodeValueAssigned("A1000", "Area", "Design"));
    EXPECT_TRUE(m_document->IsModified());

    // A single Undo has to bring back the names, the order, the added value and the assignments
    // together.
    history().Undo();
    EXPECT_EQ(modelValues("Phase"), (std::vector<wxString>{"Design", "Build"}));
    EXPECT_EQ(modelValues("Area"), (std::vector<wxString>{"North", "South"}));
    EXPECT_TRUE(schedule().isCodeValueAssigned("A1010", "Phase", "Build"));
    EXPECT_TRUE(schedule().isCodeValueAssigned("A1000", "Area", "North"));
}

TEST_F(CodeLibraryTest, ImportMergesTheNamesOfAnotherProject)
{
    // The file to import is written by a second project manager. It shares "Phase" and its value
    // "Build" with the open plan, while "Commission" and the code "Trade" are new to it.
    ProjectManager other;
    auto const storepoint = other.createBlankStorepoint("Other", true);
    ActivityManager& codes = *storepoint->activityManager();
    codes.addNewCode("Phase");
    for (char const* name : {"Build", "Commission"})
        codes.addNewValue("Phase", name);
    codes.addNewCode("Trade");
    codes.addNewValue("Trade", "Civil");
    ASSERT_TRUE(other.serializer().serialize(wxString(path("Other.qvx")), false));

    EXPECT_TRUE(m_library->importFrom(path("Other.qvx")));
    EXPECT_EQ(shownValues("Phase"), (std::vector<wxString>{"Design", "Build", "Commission"}));
    EXPECT_EQ(shownValues("Trade"), std::vector<wxString>{"Civil"});
    // The row that was already there is kept rather than replaced, so it still shows its use
    // count.
    EXPECT_EQ(tree().GetItemText(value("Phase", "Build"), 1), "2 activities");
    // A second import of the same file finds all its names present and adds nothing.
    EXPECT_TRUE(m_library->importFrom(path("Other.qvx")));
    EXPECT_EQ(shownValues("Phase").size(), 3u);
    EXPECT_EQ(m_library->getNewCodes(), Names{"Trade"});
    EXPECT_EQ(m_library->getNewValues(), (NamesByCode{{"Phase", {"Commission"}}, {"Trade", {"Civil"}}}));

    // A file that is not a project changes nothing and says so.
    for (char const* bytes :
         {"not a project", "<?xml version=\"1.0\"?><project version=\"4.5\"><storepoints>"}) {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the import reads them. The two contents are text that is no XML and XML that
        // breaks off.
        std::ofstream(path("Broken.qvx")) << bytes;
        EXPECT_FALSE(m_library->importFrom(path("Broken.qvx")));
        EXPECT_EQ(m_messages.back(), "Import Error: The file could not be opened for importing");
    }
    EXPECT_FALSE(m_library->importFrom(path("Missing.qvx")));
    EXPECT_EQ(shownValues("Trade"), std::vector<wxString>{"Civil"});

    // The file dialog cancelled: nothing is read.
    ModalAnswers const answers({[&](wxDialog*) { return static_cast<int>(wxID_CANCEL); }});
    click(CodeLibrary::ID_IMPORT);
    // Without this check the test would also pass if no file dialog had been opened.
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(shownValues("Trade"), std::vector<wxString>{"Civil"});
}

TEST_F(CodeLibraryTest, SpellCheckCorrectsNamesUntilClosed)
{
    FakeSpellingEngine engine;
    // "South" is the one name of the tree left out here, so the first run has a single word to ask
    // about.
    engine.known = {"Phase", "Design", "Build", "Area", "North"};
    m_shell.spelling = true;
    m_shell.engine = &engine;
    // Builds an answer that types a replacement and presses Replace. The text is captured by value
    // because the answer runs later, inside the modal dialog.
    auto const replaceWith = [](wxString const& text) {
        return [text](wxDialog* shown) {
            dynamic_cast<wxTextCtrl*>(shown->FindWindow(SpellCheckDialog::ID_REPLACE_WITH))
                ->ChangeValue(text);
            press_in(shown, SpellCheckDialog::ID_REPLACE);
            return 1;
        };
    };
    Activity const* const focused = m_view->getActivitySelection()->getFocused();
    {
        // The block ends the life of these answers before the second run installs its own.
        ModalAnswers const answers({replaceWith("Southeast")});
        click(CodeLibrary::ID_SPELL_CHECK);
        EXPECT_TRUE(answers.allAnswered());
    }
    // The replacement is not a known word either, yet one answer was enough: the corrected name is
    // not asked about again in this run.
    EXPECT_EQ(shownValues("Area"), (std::vector<wxString>{"North", "Southeast"}));
    EXPECT_EQ(m_messages, std::vector<wxString>{"Message: Spelling check finished."});
    EXPECT_EQ(m_view->getActivitySelection()->getFocused(), focused);

    // With two more unknown words the second run stops halfway: "Design" is replaced, then the
    // dialog is closed at the next word. The first correction stays, "North" is untouched, and no
    // second finishing message appears.
    engine.known.erase("Design");
    engine.known.erase("North");
    {
        ModalAnswers const answers({replaceWith("Draft"), [](wxDialog* shown) {
                                        press_in(shown, wxID_CLOSE);
                                        return 1;
                                    }});
        click(CodeLibrary::ID_SPELL_CHECK);
        EXPECT_TRUE(answers.allAnswered());
    }
    EXPECT_EQ(shownValues("Phase"), (std::vector<wxString>{"Draft", "Build"}));
    EXPECT_EQ(shownValues("Area"), (std::vector<wxString>{"North", "Southeast"}));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(engine.GetSpellCheckUserInterface(), nullptr);
    // The engine is a local of this test, so the shell must let go of it before the body ends and
    // TearDown runs.
    m_shell.engine = nullptr;
}

} // namespace
