// The layout dialogs over a real view: the manager's list, buttons, delete, rename, activation, create and
// import; the create dialog's name check and sources; the import picker; the numbering of imported layouts.

#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/projectserializer.h"
#include "layout/appliedfilters.h"
#include "manage/createlayout.h"
#include "manage/importlayouts.h"
#include "manage/layoutlist.h"
#include "manage/layoutmanager.h"
#include "manage/storepointlist.h"
#include "tests/manage/planfixture.h"
#include "tests/support/choosefile.h"

namespace {

// The expected name is built from the text before the trailing digits, one space and the number
// plus one, raised until it is free. "Layout 2" with 3 and 4 taken gives "Layout 5". A name
// without trailing digits starts at 1 even when it is free itself, and a space after the digits
// means there is no trailing number, so "Layout 2 " becomes "Layout 2 1". Leading zeros are lost,
// and an empty stem leaves the space in front, as in " 2016". The "Big" and "Huge" rows go past 32
// and 64 bits, so the count cannot rest on a built-in integer.
TEST(ImportedLayoutNameTest, TrailingNumbersCountOnPastEveryTakenName)
{
    struct Case {
        char const* imported;
        Names taken;
        char const* name;
    } const cases[] = {
        {"Default Layout", {}, "Default Layout 1"},
        {"Layout 2", {}, "Layout 3"},
        {"Phase2", {}, "Phase 3"},
        {"Plan 007", {}, "Plan 8"},
        {"Baseline ", {}, "Baseline 1"},
        {"Layout 2 ", {}, "Layout 2 1"},
        {"2015", {}, " 2016"},
        {"Layout 2", {"Layout 3", "Layout 4"}, "Layout 5"},
        {"Default Layout", {"Default Layout", "Default Layout 1"}, "Default Layout 2"},
        {"Plan 9", {"Plan 10"}, "Plan 11"},
        {"Big 2147483647", {}, "Big 2147483648"},
        {"Huge 99999999999999999999", {}, "Huge 100000000000000000000"},
        {"Zero 0", {}, "Zero 1"},
        {"", {}, " 1"},
    };
    for (Case const& c : cases) {
        // A new project for each row keeps the names taken by one row from raising the number of
        // the next.
        ProjectManager project;
        for (std::string const& name : c.taken)
            project.addLayout(std::make_shared<LayoutData>(wxString::FromUTF8(name), &project));
        EXPECT_EQ(imported_layout_name(wxString::FromUTF8(c.imported), project).utf8_string(), c.name)
            << c.imported;
    }
}

// Both sources are called "Plan" and are passed in the reverse of their creation order. The
// critical-only flag set on `second` tells them apart: it has to turn up on "Plan 1". The other
// copy becomes "Plan 2" because the first has already taken its name in the project.
TEST(ImportLayoutsTest, CopiesJoinInTheOrderGivenAndTwinsTakeConsecutiveNumbers)
{
    ProjectManager other;
    auto const first = std::make_shared<LayoutData>("Plan", &other);
    auto const second = std::make_shared<LayoutData>("Plan", &other);
    second->setShowOnlyCritical(true);
    ProjectManager project;
    // The copies need a storepoint of the importing project to show. `other` has none, so the
    // single comparison checked on each copy can only come from here.
    project.createBlankStorepoint("Base", true);
    auto const copies = import_layouts(project, {second, first});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->name(), "Plan 1");
    EXPECT_TRUE(copies[0]->showOnlyCritical());
    EXPECT_EQ(copies[1]->name(), "Plan 2");
    for (auto const& copy : copies) {
        EXPECT_NE(copy, first);
        EXPECT_NE(copy, second);
        EXPECT_EQ(copy->projectManager(), &project);
        EXPECT_TRUE(project.hasLayout(copy));
        ASSERT_EQ(copy->getComparisons().size(), 1u);
        EXPECT_EQ(copy->getActiveStorepoint(), project.storepoints().front());
    }
    // The originals are the other project's to let go of.
    EXPECT_EQ(first->name(), "Plan");
    EXPECT_EQ(first->projectManager(), &other);
}

// The dialogs are driven by events sent straight to their handlers, and the results are read from
// the project, the list and the update hints. switched() wants all four bits of 0x1814 and
// tolerates more: 0x1834 passes, while 0x1804 fails because 0x10 is missing.
class LayoutDialogsTest : public PlanFixture {
protected:
    // The view synchronisation's flags (scroll bars, reorganise all, selection, refresh all) were sent; the
    // view adds its own layout-switch flag while it takes up the layout.
    static bool switched(unsigned hints) { return (hints & 0x1814u) == 0x1814u; }
    // Turns a layout into text so that its state before saving can be compared with the one read
    // back, when the original object is gone. The element is inserted before it is filled, so the
    // document owns and prints it. The result is copied out because CStr() points into the local
    // printer.
    static std::string xml(LayoutData& layout)
    {
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* const element = document.NewElement("layout");
        document.InsertEndChild(element);
        layout.serialize(element);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        return printer.CStr();
    }
    // Stands in for the user finishing a label edit on the selected row, so a row must be selected
    // first. The typed text travels in the event alone. The caller supplies `ended` and can read
    // afterwards whether the handler vetoed it.
    void endLabelEdit(LayoutManager& dialog, std::string const& label, bool cancelled, wxListEvent& ended)
    {
        ended.SetEventType(wxEVT_LIST_END_LABEL_EDIT);
        ended.SetId(LayoutManager::ID_LAYOUTS);
        ended.m_itemIndex = selected_row(*dialog.list());
        ended.m_item.m_text = wxString::FromUTF8(label);
        ended.SetEditCanceled(cancelled);
        ended.SetEventObject(dialog.list());
        dialog.ProcessWindowEvent(ended);
    }
};

// The expected order is that of std::string, which compares bytes, so {"b", "a", "C"} is listed as
// C, a, b. The first layout opened is the active one and carries the tint. Rename and Make Active
// need just a selection, while Delete also needs a second layout to remain.
TEST_F(LayoutDialogsTest, ManagerListsByNameTintsTheActiveAndEnablesBySelection)
{
    struct Case {
        Names layouts;
        bool select;
        bool del, rename, makeActive;
    } const cases[] = {
        {{"Only"}, true, false, true, true},
        {{"Only"}, false, false, false, false},
        {{"b", "a", "C"}, true, true, true, true},
        {{"b", "a", "C"}, false, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.layouts) + (c.select ? " selected" : ""));
        openPlan({"Base"}, c.layouts);
        LayoutManager dialog(m_view, nullptr);
        Names sorted = c.layouts;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(rows(*dialog.list()), sorted);
        EXPECT_EQ(tinted(*dialog.list()), c.layouts.front());
        if (c.select)
            select(dialog, *dialog.list(), c.layouts.back());
        EXPECT_EQ(enabled(dialog, LayoutManager::ID_DELETE), c.del);
        EXPECT_EQ(enabled(dialog, LayoutManager::ID_RENAME), c.rename);
        EXPECT_EQ(enabled(dialog, LayoutManager::ID_MAKE_ACTIVE), c.makeActive);
        EXPECT_TRUE(enabled(dialog, LayoutManager::ID_CREATE));
        EXPECT_TRUE(enabled(dialog, LayoutManager::ID_IMPORT));
        closePlan();
    }
}

// The active layout is the one deleted, which is the harder case: the view has to move to "Spare"
// before the old layout goes out of use. The refused attempt comes first and must leave the
// project and the modified flag alone.
TEST_F(LayoutDialogsTest, DeleteAsksFirstAndTheOtherLayoutTakesOverTheView)
{
    openPlan({"Base"}, {"Main", "Spare"});
    LayoutManager dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "Main");
    // The recorded message box answers OK unless told otherwise: first Cancel, then OK.
    setMessageBoxHandler([this](wxString const&, wxString const& caption, long, wxWindow*) {
        m_captions.push_back(caption);
        return static_cast<int>(wxCANCEL);
    });
    press(dialog, LayoutManager::ID_DELETE);
    EXPECT_EQ(layoutNames(), (Names{"Main", "Spare"}));
    EXPECT_FALSE(m_document->IsModified());
    setMessageBoxHandler([this](wxString const&, wxString const& caption, long, wxWindow*) {
        m_captions.push_back(caption);
        return static_cast<int>(wxOK);
    });
    EXPECT_TRUE(switched(hintsOf([&] { press(dialog, LayoutManager::ID_DELETE); })));
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Delete Layout", "Delete Layout"}));
    EXPECT_EQ(layoutNames(), (Names{"Spare"}));
    EXPECT_EQ(layout().name(), "Spare");
    EXPECT_EQ(rows(*dialog.list()), (Names{"Spare"}));
    EXPECT_EQ(tinted(*dialog.list()), "Spare");
    // The list is filled again without a selection, so the buttons that act on a row go off until
    // one is picked.
    EXPECT_EQ(selected_row(*dialog.list()), -1);
    EXPECT_FALSE(enabled(dialog, LayoutManager::ID_RENAME));
    // The last layout cannot go.
    select(dialog, *dialog.list(), "Spare");
    EXPECT_FALSE(enabled(dialog, LayoutManager::ID_DELETE));
    EXPECT_TRUE(m_document->IsModified());
    // The document counts as modified although the command history is empty: deleting a layout
    // leaves no undo step.
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 0u);
}

// `layouts` is the project's order, where a renamed layout keeps its place, and `shown` is the
// sorted list. Names are compared with case, so "main" beside "Main" is accepted and listed after
// it. Typing the layout's own name or nothing changes nothing and asks nothing; three spaces count
// as a name. Only another layout's exact name brings up the message.
TEST_F(LayoutDialogsTest, RenameRefusesAnotherLayoutsNameAndShowsTheNewOrder)
{
    struct Case {
        char const* label;
        bool cancelled;
        Names layouts;
        Names shown;
        std::vector<wxString> captions;
        unsigned hints;
        bool modified;
    } const cases[] = {
        {"Zed", false, {"Zed", "Main"}, {"Main", "Zed"}, {}, 0x1814u, true},
        {"Main", false, {"Beta", "Main"}, {"Beta", "Main"}, {"Rename Layout"}, 0u, false},
        {"Beta", false, {"Beta", "Main"}, {"Beta", "Main"}, {}, 0u, false},
        {"", false, {"Beta", "Main"}, {"Beta", "Main"}, {}, 0u, false},
        {"main", false, {"main", "Main"}, {"Main", "main"}, {}, 0x1814u, true},
        {"   ", false, {"   ", "Main"}, {"   ", "Main"}, {}, 0x1814u, true},
        {"Typed", true, {"Beta", "Main"}, {"Beta", "Main"}, {}, 0u, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("'") + c.label + "'");
        openPlan({"Base"}, {"Beta", "Main"});
        // The fixture lives through all rows, so captions from an earlier row would otherwise
        // count against this one.
        m_captions.clear();
        LayoutManager dialog(m_view, nullptr);
        select(dialog, *dialog.list(), "Beta");
        wxListEvent ended;
        unsigned const hints = hintsOf([&] { endLabelEdit(dialog, c.label, c.cancelled, ended); });
        EXPECT_EQ(hints & 0x1814u, c.hints);
        EXPECT_EQ(layoutNames(), c.layouts);
        EXPECT_EQ(rows(*dialog.list()), c.shown);
        EXPECT_EQ(m_captions, c.captions);
        EXPECT_EQ(m_document->IsModified(), c.modified);
        // Every edit that was not cancelled is vetoed, even an accepted one, because the dialog
        // refills the list itself. Renaming "Beta" to "Zed" moves it from row 0 to row 1; a
        // control left to apply the text would write "Zed" over row 0, which now belongs to
        // "Main".
        EXPECT_EQ(!ended.IsAllowed(), !c.cancelled);
        if (!c.captions.empty()) {
            // The editor opens again on the same row.
            settle();
            EXPECT_NE(dialog.list()->GetEditControl(), nullptr);
            EXPECT_EQ(selected_row(*dialog.list()), rowOf(*dialog.list(), "Beta"));
        }
        closePlan();
    }
}

TEST_F(LayoutDialogsTest, MakeActiveSwitchesTheViewsLayout)
{
    openPlan({"Base"}, {"Main", "Spare"});
    auto const spare = layoutNamed("Spare");
    spare->setShowOnlyCritical(true);
    LayoutManager dialog(m_view, nullptr);
    select(dialog, *dialog.list(), "Spare");
    EXPECT_TRUE(switched(hintsOf([&] { press(dialog, LayoutManager::ID_MAKE_ACTIVE); })));
    // Project and view must hold the very same object, not an equal copy, so the pointers are
    // compared.
    EXPECT_EQ(project().getActiveLayout(), spare);
    EXPECT_EQ(m_view->activeLayout(), spare);
    EXPECT_EQ(tinted(*dialog.list()), "Spare");
    EXPECT_EQ(selected_row(*dialog.list()), -1);
    EXPECT_TRUE(m_document->IsModified());

    // The active one again goes through the same steps and changes nothing.
    m_document->Modify(false);
    // The first press left the list without a selection, and Make Active is disabled without one.
    select(dialog, *dialog.list(), "Spare");
    EXPECT_TRUE(switched(hintsOf([&] { press(dialog, LayoutManager::ID_MAKE_ACTIVE); })));
    EXPECT_EQ(project().getActiveLayout(), spare);
    EXPECT_FALSE(m_document->IsModified());
}

// Checks what the create dialog opened with, then ends it.
class CreateNamed : public wxExpectModalBase<CreateLayoutDlg, CreateNamed> {
public:
    CreateNamed(std::string source, std::string name, int code)
        : m_source(std::move(source)), m_name(std::move(name)), m_code(code)
    {
    }

protected:
    // An empty m_source stands for no preselected layout. On OK the name is typed and the handler
    // run before returning, because the dialog adds the layout to the project itself; the returned
    // code then only tells the manager how the dialog ended.
    int OnInvoked(CreateLayoutDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), 10007);
        EXPECT_EQ(dialog->GetTitle(), "Create Layout");
        auto const source = dialog->selectedLayout();
        EXPECT_EQ(source ? source->name().utf8_string() : "", m_source);
        if (m_code == wxID_OK) {
            // Unlike ChangeValue(), SetValue() sends a text event, so the dialog's name check runs
            // as it would for typing.
            dialog->name()->SetValue(wxString::FromUTF8(m_name));
            wxCommandEvent create(wxEVT_BUTTON, wxID_OK);
            create.SetEventObject(dialog->createButton());
            dialog->ProcessWindowEvent(create);
        }
        return m_code;
    }

private:
    std::string m_source, m_name;
    int m_code;
};

// With no row selected the active "Main" is offered as the source; with "Spare" selected, "Spare"
// is. The critical-only flag is set on "Spare" alone, so finding it on "Copy" shows which layout
// was cloned. The view gets the full switch hints although "Main" stays active.
TEST_F(LayoutDialogsTest, CreateClonesTheSelectedOrActiveLayoutAndKeepsTheActiveOne)
{
    openPlan({"Base"}, {"Main", "Spare"});
    LayoutManager dialog(m_view, nullptr);
    wxTEST_DIALOG(press(dialog, LayoutManager::ID_CREATE), CreateNamed("Main", "", wxID_CANCEL));
    EXPECT_EQ(layoutNames(), (Names{"Main", "Spare"}));
    EXPECT_FALSE(m_document->IsModified());

    layoutNamed("Spare")->setShowOnlyCritical(true);
    select(dialog, *dialog.list(), "Spare");
    unsigned const hints = hintsOf(
        [&] { wxTEST_DIALOG(press(dialog, LayoutManager::ID_CREATE), CreateNamed("Spare", "Copy", wxID_OK)); });
    EXPECT_TRUE(switched(hints));
    EXPECT_EQ(layoutNames(), (Names{"Main", "Spare", "Copy"}));
    EXPECT_TRUE(layoutNamed("Copy")->showOnlyCritical());
    EXPECT_EQ(layout().name(), "Main");
    // The project appends the new layout at the end, while the list shows it in its sorted place.
    EXPECT_EQ(rows(*dialog.list()), (Names{"Copy", "Main", "Spare"}));
    EXPECT_EQ(selected_row(*dialog.list()), -1);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(LayoutDialogsTest, CreateDialogChecksTheNameAndFollowsTheRadioButtons)
{
    openPlan({"Base", "Week 1"}, {"New Layout", "Other"});
    // The shown layout compares two storepoints; a clone keeps both.
    layout().addComparison(storepoint("Base"), true);
    CreateLayoutDlg dialog(m_view, layoutNamed("Other"), nullptr);
    // The active layout already bears the name the dialog proposes, so it opens with the warning
    // shown and Create disabled.
    EXPECT_EQ(dialog.name()->GetValue(), "New Layout");
    EXPECT_TRUE(dialog.warning()->IsShown());
    EXPECT_FALSE(dialog.createButton()->IsEnabled());
    EXPECT_EQ(dialog.selectedLayout(), layoutNamed("Other"));
    // Tint and selection are separate here: the tint marks the active layout, while the source
    // chosen is the one handed to the constructor.
    EXPECT_EQ(tinted(*dialog.sources()), "New Layout");

    // The warning appears for an exact match only: a longer name or another case passes. An empty
    // name disables Create without a warning, and blanks alone are accepted.
    struct Step {
        char const* name;
        bool warning, create;
    } const names[] = {{"New Layouts", false, true}, {"new layout", false, true}, {"  ", false, true},
                       {"", false, false},           {"Other", true, false},     {"Mine", false, true}};
    for (Step const& step : names) {
        dialog.name()->SetValue(step.name);
        EXPECT_EQ(dialog.warning()->IsShown(), step.warning) << step.name;
        EXPECT_EQ(dialog.createButton()->IsEnabled(), step.create) << step.name;
    }

    // SetValue() on a radio button sends no event, so the one a click would send is made by hand.
    auto choose = [&](wxRadioButton* button) {
        button->SetValue(true);
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, button->GetId());
        chosen.SetEventObject(button);
        dialog.ProcessWindowEvent(chosen);
    };
    // Choosing a blank layout only disables the source list. The selected source is kept, so going
    // back to cloning finds "Other" again.
    choose(dialog.blank());
    EXPECT_FALSE(dialog.sources()->IsEnabled());
    EXPECT_EQ(dialog.selectedLayout(), layoutNamed("Other"));
    choose(dialog.clone());
    EXPECT_TRUE(dialog.sources()->IsEnabled());
    EXPECT_EQ(dialog.selectedLayout(), layoutNamed("Other"));

    select(dialog, *dialog.sources(), "New Layout");
    // The row is unselected before the event is sent, so the handler finds no source. The name is
    // still "Mine" from the last step and valid, so Create now depends on the radio buttons alone:
    // cloning needs a source, a blank layout does not.
    dialog.sources()->SetItemState(rowOf(*dialog.sources(), "New Layout"), 0, wxLIST_STATE_SELECTED);
    wxListEvent deselected(wxEVT_LIST_ITEM_DESELECTED, CreateLayoutDlg::ID_SOURCES);
    deselected.SetEventObject(dialog.sources());
    dialog.ProcessWindowEvent(deselected);
    EXPECT_FALSE(dialog.createButton()->IsEnabled());
    choose(dialog.blank());
    EXPECT_TRUE(dialog.createButton()->IsEnabled());
    choose(dialog.clone());
    EXPECT_FALSE(dialog.createButton()->IsEnabled());

    select(dialog, *dialog.sources(), "New Layout");
    dialog.name()->SetValue("Clone");
    press(dialog, wxID_OK);
    ASSERT_NE(layoutNamed("Clone"), nullptr);
    EXPECT_EQ(layoutNamed("Clone")->getComparisons().size(), 2u);

    CreateLayoutDlg blank(m_view, layoutNamed("Other"), nullptr);
    blank.name()->SetValue("Blank");
    choose(blank.blank());
    press(blank, wxID_OK);
    auto const created = layoutNamed("Blank");
    ASSERT_NE(created, nullptr);
    // A blank layout starts on the project's newest storepoint with one comparison, where the
    // clone above kept two.
    EXPECT_EQ(created->getActiveStorepoint(), project().getNewestStorepoint());
    EXPECT_EQ(created->getComparisons().size(), 1u);
    EXPECT_EQ(layout().name(), "New Layout");
    // Two layouts were opened, and "Clone" and "Blank" were added.
    EXPECT_EQ(project().layouts().size(), 4u);
}

// Ticks the named rows of the picker, checking its labels, and imports them.
class TickLayouts : public wxExpectModalBase<ImportLayoutsDlg, TickLayouts> {
public:
    explicit TickLayouts(Names names) : m_names(std::move(names)) {}

protected:
    // Rows are found by their text, and a name without a row is passed over silently, so a
    // misspelt one shows only in the later checks. OK is returned without pressing the button: the
    // manager does the import once the dialog has ended.
    int OnInvoked(ImportLayoutsDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Import Layouts");
        EXPECT_EQ(dialog->fileLabel()->GetLabel(), "Other.qvx");
        EXPECT_EQ(dialog->projectLabel()->GetLabel(), "Other plan");
        for (std::string const& name : m_names)
            for (long row = 0; row < dialog->list()->GetItemCount(); ++row)
                if (dialog->list()->GetItemText(row).utf8_string() == name)
                    dialog->list()->CheckItem(row, true);
        return wxID_OK;
    }

private:
    Names m_names;
};

// The values set on the source layout are followed through the file, the picker, the import, a
// save and a reload. Before that come the ways to end with nothing imported: no file chosen, a
// file that cannot be read, and a cancelled picker.
TEST_F(LayoutDialogsTest, ImportNumbersTheChosenLayoutsAndTheyComeBackWholeFromTheFile)
{
    openPlan({"Base", "Week 1"}, {"Default Layout", "Default Layout 1"});
    std::string const otherPath = path("Other.qvx");
    {
        // The block ends the other project's life before the import, so its layouts can only come
        // from the file.
        ProjectManager other;
        other.m_title = "Other plan";
        other.createBlankStorepoint("Theirs", true);
        auto const main = other.getActiveLayout();
        main->setNetworkLineHeight(77);
        // The filters are taken out as a copy, so the added one reaches the layout only through
        // setAppliedFilters().
        AppliedFilters filters = main->getAppliedFilters();
        filters.addFilter(FilterOption(ActivityFilter("Late", false), true, FilterOption::Include));
        main->setAppliedFilters(filters);
        other.addLayout(std::make_shared<LayoutData>("Phase2", &other));
        other.addLayout(std::make_shared<LayoutData>("Unwanted", &other));
        ASSERT_TRUE(other.serializer().serialize(wxString(otherPath), false));
    }
    std::string const brokenPath = path("Broken.qvx");
    {
        // The header is followed by XML whose elements are never closed. Leaving the block closes
        // the file, so the text is on disk before the manager opens it.
        wxFFile broken(brokenPath, "w");
        broken.Write("QVX!!!!|VERSION=4.5|COMPRESSION=no|!!!!XVQ\n<project version=\"4.5\"><layouts>");
    }
    LayoutManager dialog(m_view, nullptr);
    wxTEST_DIALOG(press(dialog, LayoutManager::ID_IMPORT), EndsWith<wxFileDialog>(wxID_CANCEL));
    wxTEST_DIALOG(press(dialog, LayoutManager::ID_IMPORT), ChooseFile(brokenPath));
    // Only the broken file leads to a message; giving up the file dialog does not.
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Import Layouts"}));
    wxTEST_DIALOG(press(dialog, LayoutManager::ID_IMPORT), ChooseFile(otherPath),
                  EndsWith<ImportLayoutsDlg>(wxID_CANCEL));
    EXPECT_EQ(layoutNames(), (Names{"Default Layout", "Default Layout 1"}));
    EXPECT_FALSE(m_document->IsModified());

    unsigned const hints = hintsOf([&] {
        wxTEST_DIALOG(press(dialog, LayoutManager::ID_IMPORT), ChooseFile(otherPath),
                      TickLayouts({"Phase2", "Default Layout"}));
    });
    // The shown layout did not change: no switch.
    EXPECT_EQ(hints, 0u);
    // "Default Layout" skips the taken 1 and becomes 2, and "Phase2" becomes "Phase 3". They join
    // in the picker's list order, not in the order they were ticked.
    EXPECT_EQ(layoutNames(), (Names{"Default Layout", "Default Layout 1", "Default Layout 2", "Phase 3"}));
    EXPECT_EQ(rows(*dialog.list()), layoutNames());
    EXPECT_EQ(layout().name(), "Default Layout");
    EXPECT_TRUE(m_document->IsModified());
    auto const imported = layoutNamed("Default Layout 2");
    EXPECT_EQ(imported->getNetworkLineHeight(), 77u);
    std::vector<FilterOption> filters;
    imported->getAppliedFilters().getFilters(filters);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters.front().filter.getName(), "Late");
    // The other project's "Theirs" means nothing here, so the imported layout shows a storepoint
    // of this project instead.
    EXPECT_EQ(imported->SP(), storepoint("Week 1").get());
    EXPECT_EQ(imported->getComparisons().size(), 1u);
    EXPECT_EQ(m_captions.size(), 1u);

    // Closing the plan ends these layouts, so their text is taken now and compared with that of
    // the reopened file.
    std::string const before = xml(*imported);
    std::string const phase = xml(*layoutNamed("Phase 3"));
    ASSERT_TRUE(m_document->Save());
    closePlan();
    ASSERT_NE(openFile(path("Plan.qvx")), nullptr);
    EXPECT_EQ(layoutNames(), (Names{"Default Layout", "Default Layout 1", "Default Layout 2", "Phase 3"}));
    EXPECT_EQ(xml(*layoutNamed("Default Layout 2")), before);
    EXPECT_EQ(xml(*layoutNamed("Phase 3")), phase);
}

TEST_F(LayoutDialogsTest, PickerTicksRowsIntoItsListAndLeavesTheActiveUnticked)
{
    openPlan({"Base"});
    ProjectManager other;
    other.createBlankStorepoint("Theirs", true);
    // "Zulu" is the active layout but sorts last, so the tint on it cannot be mistaken for a tint
    // on the first row.
    other.getActiveLayout()->setName("Zulu");
    other.addLayout(std::make_shared<LayoutData>("Alpha", &other));
    other.addLayout(std::make_shared<LayoutData>("Mike", &other));
    ImportLayoutsDlg picker(&other, "/some/folder/Their Plan.qvx", nullptr);
    // `other` was given no title, so its label is hidden. The file label shows the name without
    // its folder.
    EXPECT_FALSE(picker.projectLabel()->IsShown());
    EXPECT_EQ(picker.fileLabel()->GetLabel(), "Their Plan.qvx");
    EXPECT_EQ(rows(*picker.list()), (Names{"Alpha", "Mike", "Zulu"}));
    EXPECT_EQ(tinted(*picker.list()), "Zulu");
    EXPECT_FALSE(picker.list()->IsItemChecked(2));
    EXPECT_FALSE(enabled(picker, wxID_OK));
    // The event names its row in m_itemIndex and is sent after the tick has changed, so the
    // handler finds the new state in the list.
    auto tick = [&](long row, bool state) {
        picker.list()->CheckItem(row, state);
        wxListEvent event(state ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, ImportLayoutsDlg::ID_LAYOUTS);
        event.m_itemIndex = row;
        event.SetEventObject(picker.list());
        picker.ProcessWindowEvent(event);
    };
    tick(2, true);
    EXPECT_TRUE(enabled(picker, wxID_OK));
    tick(2, false);
    EXPECT_FALSE(enabled(picker, wxID_OK));
    tick(2, true);
    tick(0, true);
    // Filling the list again has to bring the ticks back from what the picker recorded, or the OK
    // button and importList() would lose the choice.
    picker.populateLayoutList();
    EXPECT_TRUE(picker.list()->IsItemChecked(0));
    EXPECT_TRUE(enabled(picker, wxID_OK));
    auto const chosen = picker.importList();
    ASSERT_EQ(chosen.size(), 2u);
    // Zulu was ticked before Alpha, yet Alpha comes first: the chosen layouts follow the rows.
    EXPECT_EQ(chosen[0]->name(), "Alpha");
    EXPECT_EQ(chosen[1]->name(), "Zulu");
}

TEST_F(LayoutDialogsTest, MenuOpensTheManagerOrSaysItIsMissing)
{
    openPlan({"Base"});
    wxCommandEvent item(wxEVT_MENU, 1065);
    wxTEST_DIALOG(m_view->ProcessEvent(item), EndsWith<LayoutManager>(wxID_OK));
    EXPECT_TRUE(m_captions.empty());
    // Without the installed hook the same menu command has to end in a message, not in a call
    // through an empty hook.
    viewDialogs().manage = nullptr;
    m_view->ProcessEvent(item);
    EXPECT_EQ(m_captions, (std::vector<wxString>{"Manage Layouts"}));
}

} // namespace
