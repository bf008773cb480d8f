// What the user typed into a pane and has not entered, with two projects open, through the real main window
// with the keys and clicks of the display: the typing outlives the keyboard's going to the other project's
// tab, to a dialog or to another program, and is entered once with whatever is typed after it; it is
// unsaved work, which the title marks and Save writes; and a refusal is said with its own project in front.
#include <algorithm>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "../support/logcapture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "model/userdefined.h"
#include "realinput.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/mouseregion.h"

namespace {

// The panes that take typing, and what each refuses.
enum class TypingPane { UserDefinedFields, Predecessors, Successors, Resources, ActivityEditor };

char const* typingPaneName(TypingPane pane)
{
    static char const* const names[] = {"the User Defined Fields pane's Weight", "the Predecessors pane's lag",
                                        "the Successors pane's lag", "the Resources pane's Total",
                                        "the Activity Editor's Original Duration"};
    return names[static_cast<int>(pane)];
}

// A message as it was said: the words and what the main window showed meanwhile.
struct Said {
    wxString words;
    // The project in front and the main window's title when the message came.
    wxDocument* inFront = nullptr;
    wxString title;
};

// Two projects, U opened first and T shown: each with C1030, C1040 and C1050 of three days one after the
// other, the fields Allowance (an amount) and Weight (a number), and Crew working 16 hours on C1040. The
// panes that take typing are shown in both.
class TypingStateJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler(
            [this](wxString const& text, wxString const& caption, long style, wxWindow*) {
                m_said.push_back({caption + ": " + text, wxGetApp().m_docManager->GetCurrentDocument(),
                                  wxGetApp().m_mainFrame->GetTitle()});
                return static_cast<int>((style & wxCANCEL) != 0 ? wxCANCEL : wxOK);
            });
        ASSERT_NO_FATAL_FAILURE(openProject("U", m_u, m_uView));
        ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
    }
    void TearDown() override
    {
        // A project shown as the network asks whether to keep its layout: the journey keeps nothing.
        setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
        for (ProjectDocument* document : {m_t, m_u}) {
            if (document != nullptr && isOpen(document)) {
                document->Modify(false);
                journey::closeProject(document);
            }
        }
        setMessageBoxHandler(m_previous);
    }

    // The project written anew to <name>.qvx in the test's home (C1040's Allowance as given, in thousandths,
    // none when negative) and opened with its panes shown.
    void openProject(char const* name, ProjectDocument*& document, ProjectView*& view,
                     std::int64_t allowance = -1)
    {
        ProjectManager project;
        project.m_title = name;
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& activities = *storepoint->activityManager();
        UserDefinedFieldLibrary fields;
        UserDefinedField const amount("Allowance", UserDefinedType::Currency);
        fields.insert(amount);
        fields.insert(UserDefinedField("Weight", UserDefinedType::Number));
        activities.setUserDefinedFieldsLibrary(fields);
        Activity const* previous = nullptr;
        for (char const* id : {"C1030", "C1040", "C1050"}) {
            Activity activity(id, schedule::Days);
            activity.setDescription(wxString("Step ") + id);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            if (std::string(id) == "C1040" && allowance >= 0)
                activity.setUserDefinedData(amount.id(), UserDefinedValue(currency_t(allowance)));
            Activity const* const made = activities.createActivity(activity);
            if (previous != nullptr)
                activities.createRelationship(Relationship(previous, made, Relationship::FinishToStart), false);
            previous = made;
        }
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "C1040"));
        boost::posix_time::ptime const day(boost::gregorian::date(2027, 3, 1));
        storepoint->setProjectStart(day);
        storepoint->setDataDate(day);
        ASSERT_TRUE(activities.scheduleActivities(day, SchedulingOptions()));
        std::string const path = testHome() + "/" + name + ".qvx";
        ASSERT_TRUE(project.serializer().serialize(wxString::FromUTF8(path), false));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(wxString::FromUTF8(path), document, view));
        ASSERT_NO_FATAL_FAILURE(journey::showPanes(
            view, {pane_predecessors, pane_successors, pane_resources, pane_user_defined, pane_activity_editor}));
    }

    static bool isOpen(wxDocument const* document)
    {
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }
    static wxDocument* inFront() { return wxGetApp().m_docManager->GetCurrentDocument(); }
    static wxString title() { return wxGetApp().m_mainFrame->GetTitle(); }

    // The project's tab clicked, and the keyboard in its window as the desktop gives it to a window clicked.
    static void bringToFront(ProjectView* view)
    {
        ASSERT_TRUE(realinput::clickTab(view->m_frame)) << "no tab of the project";
        realinput::focusTopLevel(view->m_frame);
        realinput::settle();
        ASSERT_EQ(inFront(), view->GetDocument());
    }

    static ActivityManager& activitiesOf(wxDocument* document) { return journey::activities(document); }
    static Activity const* activity(wxDocument* document, char const* id)
    {
        return *activitiesOf(document).getActivityPtr(id);
    }
    static std::shared_ptr<Column> idColumn(ProjectView* view)
    {
        for (auto const& shown : view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(shown->column.get()) != nullptr)
                return shown->column;
        }
        ADD_FAILURE() << "the table shows no ID";
        return nullptr;
    }
    // A click on the activity's ID in the table; it is then the one selected.
    static void clickActivity(ProjectView* view, char const* id)
    {
        realinput::clickAt(journey::tableCell(view, id, idColumn(view)));
        ASSERT_EQ(view->selectedActivities(),
                  std::vector<Activity const*>{activity(view->GetDocument(), id)});
    }

    // C1040's Allowance in thousandths; -1 when it has none.
    static std::int64_t allowance(ActivityManager& activities)
    {
        Activity const* const c1040 = *activities.getActivityPtr("C1040");
        auto const value =
            c1040->userDefinedData(activities.getUserDefinedFieldsLibrary().findByName("Allowance")->id());
        currency_t const* const amount = value ? boost::get<currency_t>(&*value) : nullptr;
        return amount != nullptr ? amount->value() : -1;
    }
    // The lag from C1030 to C1040; -1 when there is no such link.
    static int lag(ActivityManager& activities)
    {
        auto const link = activities.getRelationship(*activities.getActivityPtr("C1030"),
                                                     *activities.getActivityPtr("C1040"),
                                                     Relationship::FinishToStart);
        return link ? static_cast<int>(link->getLag().count) : -1;
    }
    // The project's file as it is on the disk.
    static ActivityManager& saved(ProjectManager& project, wxDocument* document)
    {
        EXPECT_TRUE(project.serializer().deserialize(document->GetFilename(), [](std::string) {}, {}));
        return *project.getActiveLayout()->SP()->activityManager();
    }

    static wxPropertyGrid* fields(ProjectView* view) { return view->userDefinedFieldsPane()->m_grid; }
    static wxTextCtrl* openFieldCell(ProjectView* view, wxString const& label)
    {
        wxPropertyGrid* const grid = fields(view);
        if (grid->GetSelection() == nullptr || grid->GetSelection()->GetLabel() != label)
            return nullptr;
        return dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
    }
    static wxGrid* relationships(ProjectView* view, TypingPane pane)
    {
        return (pane == TypingPane::Predecessors ? view->predecessorsPanel() : view->successorsPanel())->m_grid;
    }
    static AssignResources* resourcesPane(ProjectView* view)
    {
        wxAuiPaneInfo& info = view->dockManager().GetPane(pane_resources);
        return info.IsOk() ? dynamic_cast<AssignResources*>(info.window) : nullptr;
    }
    static wxTextCtrl* crewTotal(ProjectView* view)
    {
        AssignResources* const pane = resourcesPane(view);
        FieldListCtrl* const rows = pane != nullptr ? pane->rows() : nullptr;
        if (rows == nullptr || rows->rowCount() != 1)
            return nullptr;
        return pane->totalControl(*rows->row(rows->rowIndexId(0)))->text();
    }

    // The lag cell of the pane's first row clicked and the text typed into it, key by key.
    static void typeLag(ProjectView* view, TypingPane pane, wxString const& text)
    {
        wxGrid* const grid = relationships(view, pane);
        ASSERT_GE(grid->GetNumberRows(), 2);
        grid->MakeCellVisible(0, PredSuccPanel::COL_LAG);
        realinput::settle();
        realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
        realinput::type(text);
        wxTextCtrl const* const cell = journey::openCellText(grid);
        ASSERT_NE(cell, nullptr) << "the lag cell did not open";
        ASSERT_EQ(cell->GetValue(), text);
    }
    // The value cell of the fields pane's row clicked and the text typed over what it holds.
    static void typeField(ProjectView* view, wxString const& label, wxString const& text)
    {
        ASSERT_TRUE(realinput::clickGridValue(fields(view), label)) << label;
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
        wxTextCtrl const* const cell = openFieldCell(view, label);
        ASSERT_NE(cell, nullptr) << "the cell of " << label << " did not open";
        ASSERT_EQ(cell->GetValue(), text);
    }
    // A click into the text and what it holds typed over.
    static void typeOver(wxTextCtrl* text, wxString const& typed)
    {
        ASSERT_NE(text, nullptr);
        realinput::click(text);
        ASSERT_TRUE(realinput::focus(text));
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(typed);
        ASSERT_EQ(text->GetValue(), typed);
    }

    // What each pane refuses, typed into it on C1040 (selected first by a click in the table).
    static wxString refused(TypingPane pane)
    {
        switch (pane) {
        case TypingPane::UserDefinedFields:
            return "12kg";
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            return "2.5";
        case TypingPane::Resources:
            return "-1";
        case TypingPane::ActivityEditor:
            // The duration emptied: the field takes no letters.
            return "";
        }
        return wxString();
    }
    static void typeRefused(ProjectView* view, TypingPane pane)
    {
        ASSERT_NO_FATAL_FAILURE(clickActivity(view, "C1040"));
        switch (pane) {
        case TypingPane::UserDefinedFields:
            ASSERT_NO_FATAL_FAILURE(typeField(view, "Weight", refused(pane)));
            break;
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            ASSERT_NO_FATAL_FAILURE(typeLag(view, pane, refused(pane)));
            break;
        case TypingPane::Resources:
            ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(view), refused(pane)));
            break;
        case TypingPane::ActivityEditor: {
            wxTextCtrl* const duration = view->m_editActivity->m_originalDuration;
            realinput::click(duration);
            ASSERT_TRUE(realinput::focus(duration));
            realinput::press('a', wxMOD_CONTROL);
            realinput::press(WXK_BACK);
            realinput::type("abc");
            ASSERT_EQ(duration->GetValue(), refused(pane));
            break;
        }
        }
    }
    // The text that holds the pane's typing; null when none does (a cell's editor closed).
    static wxTextCtrl* typingField(ProjectView* view, TypingPane pane)
    {
        switch (pane) {
        case TypingPane::UserDefinedFields:
            return openFieldCell(view, "Weight");
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            return journey::openCellText(relationships(view, pane));
        case TypingPane::Resources:
            return crewTotal(view);
        case TypingPane::ActivityEditor:
            return view->m_editActivity->m_originalDuration;
        }
        return nullptr;
    }
    // The typing given up as the user gives it up there.
    static void giveUp(ProjectView* view, TypingPane pane)
    {
        if (pane == TypingPane::Resources) {
            realinput::click(resourcesPane(view)->cancelButton());
        } else {
            if (wxTextCtrl* const field = typingField(view, pane))
                realinput::focus(field);
            realinput::press(WXK_ESCAPE);
        }
        realinput::settle();
    }

    // Whether File > Save and the tool bar's Save are enabled in the project's window, as the toolkit updates
    // them before the user sees them.
    static bool saveEnabled(ProjectView* view)
    {
        wxMenuBar* const menus = view->m_frame->GetMenuBar() != nullptr ? view->m_frame->GetMenuBar()
                                                                       : wxGetApp().m_mainFrame->GetMenuBar();
        menus->UpdateMenus();
        wxMenuItem const* const item = menus->FindItem(wxID_SAVE);
        EXPECT_NE(item, nullptr);
        bool const inMenu = item != nullptr && item->IsEnabled();
        wxToolBar* const tools = view->m_frame->GetToolBar();
        if (tools == nullptr)
            return inMenu;
        tools->UpdateWindowUI();
        EXPECT_EQ(tools->GetToolEnabled(wxID_SAVE), inMenu) << "the tool bar and the menu disagree";
        return inMenu;
    }
    static bool titleMarksChanges() { return title().Contains("*"); }

    std::vector<wxString> words() const
    {
        std::vector<wxString> all;
        for (Said const& said : m_said)
            all.push_back(said.words);
        return all;
    }

    MessageBoxHandler m_previous;
    std::vector<Said> m_said;
    ProjectDocument* m_t = nullptr;
    ProjectDocument* m_u = nullptr;
    ProjectView* m_tView = nullptr;
    ProjectView* m_uView = nullptr;
};

// Where the keyboard goes while the amount waits in its cell.
enum class Away { OtherProjectsTab, Dialog, OtherProgram };

char const* awayName(Away away)
{
    static char const* const names[] = {"the other project's tab and back", "a dialog opened and closed",
                                        "another program and back"};
    return names[static_cast<int>(away)];
}

// In T, 111 typed into C1040's Allowance and not entered; the keyboard goes away and comes back; the cell
// still shows 111; then 5 typed into the lag of C1040's predecessor row, C1050 clicked and C1040 again: both
// are entered, each once, and nothing is said; Save then writes both. Whether the field was empty or held an
// amount before.
TEST_F(TypingStateJourney, AnAmountLeftWhileTheKeyboardWasAwayIsEnteredOnceWithTheLagTypedAfterIt)
{
    struct Case {
        Away away;
        std::int64_t before;
    };
    Case const cases[] = {{Away::OtherProjectsTab, -1},
                          {Away::Dialog, -1},
                          {Away::OtherProgram, -1},
                          {Away::OtherProjectsTab, 101000}};
    for (Case const& one : cases) {
        SCOPED_TRACE(std::string(awayName(one.away)) + (one.before < 0 ? ", the field empty" : ", $101.00"));
        if (one.before >= 0) {
            m_t->Modify(false);
            journey::closeProject(m_t);
            m_t = nullptr;
            ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView, one.before));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
        }
        ASSERT_EQ(allowance(activitiesOf(m_t)), one.before);
        m_said.clear();
        std::size_t const steps = m_t->GetCommandProcessor()->GetCommands().GetCount();

        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Allowance", "111"));
        switch (one.away) {
        case Away::OtherProjectsTab:
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_uView));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
            break;
        case Away::Dialog: {
            // File > Project Info..., closed with Escape once it stands on the screen.
            realinput::escapeTheNextDialog([](std::string const& wrong) { ADD_FAILURE() << wrong; });
            journey::command(m_tView, 1031);
            realinput::focusTopLevel(m_tView->m_frame);
            realinput::settle();
            break;
        }
        case Away::OtherProgram: {
            // A window of its own takes the keyboard, as another program's does when clicked.
            auto* const other = new wxFrame(nullptr, wxID_ANY, "Another program", wxPoint(900, 700),
                                            wxSize(300, 200));
            realinput::focusTopLevel(other);
            realinput::click(other);
            other->Destroy();
            realinput::settle();
            realinput::focusTopLevel(m_tView->m_frame);
            break;
        }
        }
        ASSERT_EQ(inFront(), m_t);
        wxTextCtrl const* const cell = openFieldCell(m_tView, "Allowance");
        ASSERT_NE(cell, nullptr) << "the typing is no longer in its cell";
        EXPECT_EQ(cell->GetValue(), "111");
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();

        ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, TypingPane::Predecessors, "5"));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1050"));
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));

        EXPECT_EQ(lag(activitiesOf(m_t)), 5) << "the lag was not entered";
        EXPECT_EQ(allowance(activitiesOf(m_t)), 111000) << "the amount was not entered";
        EXPECT_EQ(m_t->GetCommandProcessor()->GetCommands().GetCount(), steps + 2)
            << "the typing was not entered once each";
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();

        realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        EXPECT_FALSE(m_t->IsModified()) << "Ctrl+S did not save";
        ProjectManager file;
        ActivityManager& written = saved(file, m_t);
        EXPECT_EQ(lag(written), 5);
        EXPECT_EQ(allowance(written), 111000);
        if (HasFatalFailure())
            return;
        // The next case starts from the project as opened.
        m_t->Modify(false);
        journey::closeProject(m_t);
        m_t = nullptr;
        ASSERT_NO_FATAL_FAILURE(openProject("T", m_t, m_tView));
        ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
    }
}

// Typing left in each pane of a saved project is unsaved work: the title marks it and Save is enabled in the
// menu and the tool bar; Ctrl+S enters it and writes it, and the title's mark goes. An Undo back to the state
// last saved, with nothing typed, leaves the title unmarked and Save disabled again; Redo marks it again.
TEST_F(TypingStateJourney, TypingLeftInAPaneIsUnsavedWorkThatSaveWrites)
{
    struct Case {
        TypingPane pane;
        wxString typed;
    };
    Case const cases[] = {{TypingPane::Predecessors, "4"},
                          {TypingPane::Successors, "6"},
                          {TypingPane::UserDefinedFields, "7.5"},
                          {TypingPane::Resources, "24"},
                          {TypingPane::ActivityEditor, "9"}};
    for (Case const& one : cases) {
        SCOPED_TRACE(typingPaneName(one.pane));
        ASSERT_TRUE(m_t->Save());
        ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
        ASSERT_FALSE(titleMarksChanges()) << title().utf8_string();
        ASSERT_FALSE(saveEnabled(m_tView));
        m_said.clear();

        switch (one.pane) {
        case TypingPane::Predecessors:
        case TypingPane::Successors:
            ASSERT_NO_FATAL_FAILURE(typeLag(m_tView, one.pane, one.typed));
            break;
        case TypingPane::UserDefinedFields:
            ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Weight", one.typed));
            break;
        case TypingPane::Resources:
            ASSERT_NO_FATAL_FAILURE(typeOver(crewTotal(m_tView), one.typed));
            break;
        case TypingPane::ActivityEditor:
            ASSERT_NO_FATAL_FAILURE(typeOver(m_tView->m_editActivity->m_originalDuration, one.typed));
            break;
        }
        EXPECT_TRUE(titleMarksChanges()) << "the title does not mark the typing: " << title().utf8_string();
        EXPECT_TRUE(saveEnabled(m_tView)) << "Save is disabled with the typing waiting";

        realinput::press('s', wxMOD_CONTROL);
        realinput::settle();
        EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
        EXPECT_FALSE(m_t->IsModified()) << "Ctrl+S did not save";
        EXPECT_FALSE(titleMarksChanges()) << title().utf8_string();
        EXPECT_FALSE(saveEnabled(m_tView));
        ProjectManager file;
        ActivityManager& written = saved(file, m_t);
        Activity const* const c1040 = *written.getActivityPtr("C1040");
        switch (one.pane) {
        case TypingPane::Predecessors:
            EXPECT_EQ(lag(written), 4);
            break;
        case TypingPane::Successors: {
            auto const link =
                written.getRelationship(c1040, *written.getActivityPtr("C1050"), Relationship::FinishToStart);
            ASSERT_TRUE(link);
            EXPECT_EQ(link->getLag().count, 6);
            break;
        }
        case TypingPane::UserDefinedFields: {
            auto const value =
                c1040->userDefinedData(written.getUserDefinedFieldsLibrary().findByName("Weight")->id());
            ASSERT_TRUE(value);
            EXPECT_EQ(boost::get<double>(*value), 7.5);
            break;
        }
        case TypingPane::Resources: {
            ResourceLibrary& resources = written.resourceLibrary();
            ASSERT_EQ(resources.assignments(resources["Crew"]).size(), 1u);
            EXPECT_EQ(resources.assignments(resources["Crew"]).front().allocation(), 24.0);
            break;
        }
        case TypingPane::ActivityEditor:
            EXPECT_EQ(c1040->getOriginalDuration().count, 9);
            break;
        }
        if (HasFatalFailure())
            return;
    }

    // A value entered, then taken back to the state last saved.
    ASSERT_NO_FATAL_FAILURE(typeField(m_tView, "Weight", "3"));
    realinput::press(WXK_RETURN);
    ASSERT_TRUE(m_t->IsModified());
    ASSERT_TRUE(titleMarksChanges());
    ASSERT_TRUE(realinput::focus(m_tView->m_listView));
    realinput::press('z', wxMOD_CONTROL);
    EXPECT_FALSE(m_t->IsModified()) << "the Undo back to the saved state left the project modified";
    EXPECT_FALSE(titleMarksChanges()) << title().utf8_string();
    EXPECT_FALSE(saveEnabled(m_tView));
    journey::command(m_tView, wxID_REDO);
    realinput::settle();
    EXPECT_TRUE(m_t->IsModified());
    EXPECT_TRUE(titleMarksChanges()) << title().utf8_string();
    EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
}

// With B in front holding typing that a pane refuses, A's tab clicked, then Ctrl+Q: the refusal is said with
// B in front (B's title and selection), once; nothing closes, and the typing stays in its field.
TEST_F(TypingStateJourney, ARefusalAtQuitIsSaidWithItsOwnProjectInFront)
{
    ProjectDocument* const a = m_u;
    ProjectDocument* const b = m_t;
    ProjectView* const aView = m_uView;
    ProjectView* const bView = m_tView;
    TypingPane const panes[] = {TypingPane::UserDefinedFields, TypingPane::Predecessors, TypingPane::Successors,
                                TypingPane::Resources, TypingPane::ActivityEditor};
    for (TypingPane const pane : panes) {
        SCOPED_TRACE(typingPaneName(pane));
        ASSERT_NO_FATAL_FAILURE(bringToFront(bView));
        ASSERT_NO_FATAL_FAILURE(typeRefused(bView, pane));
        ASSERT_NO_FATAL_FAILURE(bringToFront(aView));
        m_said.clear();

        realinput::press('q', wxMOD_CONTROL);
        realinput::settle();

        ASSERT_TRUE(isOpen(a) && isOpen(b)) << "a project closed";
        ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said" : m_said.back().words.utf8_string());
        EXPECT_EQ(m_said.front().inFront, b) << "said in front of the other project: " << m_said.front().title;
        EXPECT_TRUE(m_said.front().title.StartsWith("T.qvx")) << m_said.front().title;
        EXPECT_EQ(inFront(), b);
        wxTextCtrl* const field = typingField(bView, pane);
        ASSERT_NE(field, nullptr) << "the typing was dropped";
        EXPECT_EQ(field->GetValue(), refused(pane));
        giveUp(bView, pane);
        if (HasFatalFailure())
            return;
    }

    // The network's box over a duration keeps its typing as the keyboard goes to A, and says its refusal at
    // the Ctrl+Q that follows, with B in front.
    ASSERT_NO_FATAL_FAILURE(bringToFront(bView));
    journey::command(bView, ProjectView::ID_VIEW_NETWORK);
    realinput::settle(30);
    wxPoint const at = journey::nodePart(bView, "C1040", MR_NetworkActivity::NIT_DURATION);
    ASSERT_NE(at, wxPoint()) << "no node of C1040";
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    realinput::settle(5);
    mouse.MouseDblClick();
    realinput::settle(30);
    ASSERT_NE(bView->directVisualTextBox(), nullptr) << "no box over the duration";
    realinput::type("-3");
    m_said.clear();
    ASSERT_NO_FATAL_FAILURE(bringToFront(aView));
    EXPECT_TRUE(m_said.empty()) << "said as the keyboard went to the other project: "
                                << m_said.front().words.utf8_string() << " over " << m_said.front().title;
    m_said.clear();
    realinput::press('q', wxMOD_CONTROL);
    realinput::settle();
    ASSERT_TRUE(isOpen(a) && isOpen(b)) << "a project closed";
    ASSERT_EQ(m_said.size(), 1u) << (m_said.empty() ? "nothing was said, the Ctrl+Q was lost"
                                                    : m_said.back().words.utf8_string());
    EXPECT_EQ(m_said.front().inFront, b) << "said in front of the other project: " << m_said.front().title;
    EXPECT_TRUE(m_said.front().title.StartsWith("T.qvx")) << m_said.front().title;
    ASSERT_NE(bView->directVisualTextBox(), nullptr) << "the box is gone";
    EXPECT_EQ(bView->directVisualTextBox()->GetValue(), "-3");
    realinput::focus(bView->directVisualTextBox());
    realinput::press(WXK_ESCAPE);
    static_cast<void>(aView);
}

// F2 (the menu's key) and F9 run Schedule Now wherever the keyboard is in the project's window: also on a
// relationship grid whose typing was given up with Escape, where the grid would take F2 to open the cell
// again, and whose pane keeps its controls' commands to itself.
TEST_F(TypingStateJourney, F2AndF9ScheduleNowWhereverTheKeyboardIsInTheWindow)
{
    enum class Where { Predecessors, Successors, UserDefinedFields, Table, Description };
    struct Case {
        Where where;
        char const* name;
    };
    Case const cases[] = {{Where::Predecessors, "the Predecessors grid"},
                          {Where::Successors, "the Successors grid"},
                          {Where::UserDefinedFields, "the User Defined Fields grid"},
                          {Where::Table, "the activity table"},
                          {Where::Description, "the Activity Editor's Description"}};
    for (Case const& one : cases) {
        for (int const key : {WXK_F2, WXK_F9}) {
            SCOPED_TRACE(std::string(one.name) + (key == WXK_F2 ? ", F2" : ", F9"));
            ASSERT_NO_FATAL_FAILURE(bringToFront(m_tView));
            ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
            wxWindow* holder = nullptr;
            switch (one.where) {
            case Where::Predecessors:
            case Where::Successors: {
                wxGrid* const grid =
                    relationships(m_tView, one.where == Where::Predecessors ? TypingPane::Predecessors
                                                                             : TypingPane::Successors);
                realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
                realinput::type("7");
                ASSERT_TRUE(realinput::settleUntil([grid] { return journey::openCellText(grid) != nullptr; }))
                    << "the lag cell did not open";
                realinput::press(WXK_ESCAPE);
                ASSERT_TRUE(realinput::settleUntil([grid] { return journey::openCellText(grid) == nullptr; }));
                holder = grid;
                break;
            }
            case Where::UserDefinedFields:
                ASSERT_TRUE(realinput::clickGridValue(fields(m_tView), "Weight"));
                realinput::press(WXK_ESCAPE);
                holder = fields(m_tView);
                break;
            case Where::Table:
                holder = m_tView->m_listView;
                ASSERT_TRUE(realinput::focus(holder));
                break;
            case Where::Description:
                holder = m_tView->m_editActivity->m_description;
                realinput::click(holder);
                break;
            }
            ASSERT_TRUE(realinput::settleUntil([holder] { return realinput::keyboardIn(holder); }))
                << "the keyboard is not there";
            m_t->Modify(false);
            m_said.clear();

            LogCapture log;
            realinput::press(key);
            EXPECT_TRUE(realinput::settleUntil(
                [&log] { return log.contains(google::GLOG_INFO, "Leaving Schedule > Schedule Now"); }))
                << "the key did not schedule";
            EXPECT_TRUE(m_t->IsModified());
            EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
            for (TypingPane const pane : {TypingPane::Predecessors, TypingPane::Successors})
                EXPECT_EQ(journey::openCellText(relationships(m_tView, pane)), nullptr) << "the key opened a cell";
            if (HasFatalFailure())
                return;
        }
    }
}

// Delete on a row of a relationship grid deletes that relationship and nothing else: the menu's Delete, which
// asks whether to delete the selected activities, does not follow it.
TEST_F(TypingStateJourney, DeleteInARelationshipGridDeletesThatRelationshipAlone)
{
    ASSERT_NO_FATAL_FAILURE(clickActivity(m_tView, "C1040"));
    wxGrid* const grid = relationships(m_tView, TypingPane::Predecessors);
    realinput::clickAt(journey::gridCell(grid, 0, PredSuccPanel::COL_ID));
    ASSERT_TRUE(realinput::settleUntil([grid] { return realinput::keyboardIn(grid); }));
    ASSERT_EQ(lag(activitiesOf(m_t)), 0);
    m_said.clear();

    realinput::press(WXK_DELETE);
    EXPECT_EQ(lag(activitiesOf(m_t)), -1) << "the relationship from C1030 is still there";
    EXPECT_EQ(activitiesOf(m_t).getActivityCount(), 3u);
    EXPECT_TRUE(m_said.empty()) << m_said.front().words.utf8_string();
}

} // namespace
