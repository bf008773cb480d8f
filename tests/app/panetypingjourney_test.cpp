// Typing in the docked panes through the real main window, key by key as a user types: Undo and Redo with a
// value typed into the User Defined Fields pane or the Resources pane and not entered yet act on that typing
// first; an amount cleared in the fields pane clears the field and the cell goes on taking typing; keys
// pressed in the fields pane stay there instead of reaching the table's whole-selection commands; typing left
// in any pane is entered before another activity is clicked, before Save, Close and Quit, and before Schedule
// Now.
#include <algorithm>
#include <string>
#include <vector>

#include <boost/optional.hpp>
#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "controls/decimaltext.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "editing/tasknotesdlg.h"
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
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;

// A message box the toolkit raises on its own fails the journey, and is answered so that the journey goes on.
class NoToolkitMessage : public wxExpectModalBase<wxMessageDialog, NoToolkitMessage> {
protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        ADD_FAILURE() << "the toolkit said: " << dialog->GetMessage().utf8_string();
        return wxID_OK;
    }
};

// Activities 10 to 50 of two days each, one after the other, 50 five days after 40. The fields: Estimate (an
// amount) and Contract no (a text); every activity has an Estimate of 41,000 and no contract. Crew works 16
// hours on 40.
class PaneTypingJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/PaneTyping.qvx";
        ProjectManager project;
        project.m_title = "Pane typing";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        UserDefinedFieldLibrary fields;
        UserDefinedField const estimate("Estimate", UserDefinedType::Currency);
        UserDefinedField const contract("Contract no", UserDefinedType::Text);
        fields.insert(estimate);
        fields.insert(contract);
        m_estimate = estimate.id();
        m_contract = contract.id();
        manager.setUserDefinedFieldsLibrary(fields);
        Activity const* previous = nullptr;
        for (char const* id : {"10", "20", "30", "40", "50"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            activity.setUserDefinedData(m_estimate, UserDefinedValue(currency_t(41000000)));
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr) {
                Relationship link(previous, created, Relationship::FinishToStart);
                if (std::string(id) == "50")
                    link.m_lag = schedule::BaseSpan(5, schedule::Days);
                manager.createRelationship(link, false);
            }
            previous = created;
        }
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(manager, "40"));
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 3, 1)));
        ASSERT_NO_FATAL_FAILURE(journey::showPanes(m_view, {pane_user_defined, pane_resources}));
        realinput::focusTopLevel(m_view->m_frame);
    }

    wxPropertyGrid* grid() const { return m_view->userDefinedFieldsPane()->m_grid; }
    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    boost::optional<UserDefinedValue> value(char const* id, boost::uuids::uuid const& field) const
    {
        return activity(id)->userDefinedData(field);
    }
    std::int64_t estimate(char const* id) const
    {
        boost::optional<UserDefinedValue> const held = value(id, m_estimate);
        currency_t const* const amount = held ? boost::get<currency_t>(&*held) : nullptr;
        return amount != nullptr ? amount->value() : -1;
    }
    std::string contract(char const* id) const
    {
        boost::optional<UserDefinedValue> const held = value(id, m_contract);
        std::string const* const text = held ? boost::get<std::string>(&*held) : nullptr;
        return text != nullptr ? *text : std::string();
    }
    double crewAllocation() const
    {
        ResourceLibrary& resources = manager().resourceLibrary();
        for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"])) {
            if (assignment.activity()->getId() == "40")
                return assignment.allocation();
        }
        return -1.0;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    std::size_t steps() const { return history().GetCommands().GetCount(); }

    // A click on the value of a row of the fields pane, where the user sees it.
    void clickRow(char const* label) { ASSERT_TRUE(realinput::clickGridValue(grid(), label)) << label; }
    // Typed into the cell a click opened: its text selected first, as the user does before typing over it.
    void typeOver(wxString const& text)
    {
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
    }
    // The open cell of the fields pane, when it is a text.
    wxTextCtrl* openCell() const { return dynamic_cast<wxTextCtrl*>(grid()->GetEditorControl()); }

    boost::uuids::uuid m_estimate;
    boost::uuids::uuid m_contract;
    std::vector<wxString> m_messages;
};

// Select 40, enter an Estimate, then type a Contract no without Enter: Undo (Ctrl+Z or Edit > Undo) takes
// back that typing as a step of its own, the Estimate stays, and Redo brings the typing back.
TEST_F(PaneTypingJourney, UndoAndRedoActOnTheTypingOfTheUserDefinedFieldsPaneFirst)
{
    struct Case {
        char const* activity;
        bool byKey; // Ctrl+Z, or Edit > Undo
    };
    for (Case const& c : {Case{"40", true}, Case{"30", false}}) {
        SCOPED_TRACE(c.byKey ? "Ctrl+Z" : "Edit > Undo");
        std::size_t const before = steps();
        journey::pick(m_view, c.activity);
        clickRow("Estimate");
        typeOver("48500");
        realinput::press(WXK_RETURN);
        ASSERT_EQ(estimate(c.activity), 48500000);
        ASSERT_EQ(steps(), before + 1);

        clickRow("Contract no");
        realinput::type("C-300");
        ASSERT_NE(openCell(), nullptr);
        ASSERT_EQ(openCell()->GetValue(), "C-300");
        if (c.byKey)
            realinput::press('z', wxMOD_CONTROL);
        else
            journey::command(m_view, wxID_UNDO);
        realinput::handled();
        EXPECT_EQ(estimate(c.activity), 48500000) << "Undo went past the typing";
        EXPECT_EQ(contract(c.activity), "");
        EXPECT_EQ(steps(), before + 2) << "the typing made no step of its own";
        journey::command(m_view, wxID_REDO);
        realinput::handled();
        EXPECT_EQ(contract(c.activity), "C-300") << "the typing is gone for good";
        EXPECT_EQ(estimate(c.activity), 48500000);
    }
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

// A Daily allocation typed into the Resources pane and not applied: Undo applies it first and takes it back,
// leaving the earlier Estimate; Redo applies it again.
TEST_F(PaneTypingJourney, UndoAndRedoApplyTheTypingOfTheResourcesPaneFirst)
{
    journey::pick(m_view, "20");
    clickRow("Estimate");
    typeOver("7");
    realinput::press(WXK_RETURN);
    ASSERT_EQ(estimate("20"), 7000);
    ASSERT_EQ(steps(), 1u);

    journey::pick(m_view, "40");
    AssignResources* const pane = resourcesPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->rows()->rowCount(), 1u);
    FieldListCtrl::Row* const row = pane->rows()->row(pane->rows()->rowIndexId(0));
    // Daily becomes the fixed figure, then takes the typing.
    realinput::click(pane->dailyControl(*row)->radio());
    wxTextCtrl* const daily = pane->dailyControl(*row)->text();
    realinput::click(daily);
    ASSERT_TRUE(realinput::focus(daily));
    typeOver("3");
    ASSERT_EQ(daily->GetValue(), "3");
    ASSERT_DOUBLE_EQ(crewAllocation(), 16.0);

    realinput::press('z', wxMOD_CONTROL);
    EXPECT_EQ(estimate("20"), 7000) << "Undo went past the typing";
    EXPECT_DOUBLE_EQ(crewAllocation(), 16.0);
    EXPECT_EQ(steps(), 2u) << "the typing made no step of its own";
    journey::command(m_view, wxID_REDO);
    realinput::handled();
    // Three a day, the fixed figure.
    EXPECT_DOUBLE_EQ(crewAllocation(), 3.0) << "the typing is gone for good";
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

// An amount cleared and entered clears the field, as Clear Field does, without a box of the toolkit's; the
// cell then takes the next typing.
TEST_F(PaneTypingJourney, ACurrencyCellClearedAndEnteredClearsTheFieldAndTakesTypingAgain)
{
    journey::pick(m_view, "40");
    clickRow("Estimate");
    realinput::press('a', wxMOD_CONTROL);
    wxTEST_DIALOG(realinput::press(WXK_BACK); realinput::press(WXK_RETURN), NoToolkitMessage().Optional());
    EXPECT_FALSE(value("40", m_estimate)) << "the cleared amount was not taken";
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();

    // The cell goes on taking typing.
    clickRow("Estimate");
    typeOver("125");
    realinput::press(WXK_RETURN);
    EXPECT_EQ(estimate("40"), 125000);
}

// Amounts typed key by key: a text that is not a number is refused in the program's words and the Estimate
// keeps its value; the cell then takes the next typing, with the decimal separator of the user's language.
TEST_F(PaneTypingJourney, AnAmountIsReadInTheUsersLanguageAndWhatDoesNotReadIsRefusedInTheProgramsWords)
{
    // The decimal separator of the user's language, which the program reads besides the point.
    wxString const separator = userWritesDecimalComma() ? "," : ".";
    struct Case {
        wxString typed;
        boost::optional<std::int64_t> thousandths; // none: refused
    };
    Case const cases[] = {{"12-3", boost::none},
                          {"1.2.3", boost::none},
                          {"48500" + separator + "25", 48500250},
                          {"-17" + separator + "5", -17500},
                          {"125", 125000}};
    journey::pick(m_view, "40");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.typed.utf8_string());
        std::int64_t const before = estimate("40");
        m_messages.clear();
        clickRow("Estimate");
        ASSERT_NE(openCell(), nullptr);
        wxTEST_DIALOG(typeOver(c.typed); realinput::press(WXK_RETURN), NoToolkitMessage().Optional());
        if (!c.thousandths) {
            EXPECT_EQ(estimate("40"), before);
            EXPECT_EQ(m_messages.size(), 1u);
            if (!m_messages.empty()) {
                EXPECT_TRUE(m_messages.front().StartsWith("User Defined Fields: ")) << m_messages.front().utf8_string();
                EXPECT_NE(m_messages.front().Find(c.typed), wxNOT_FOUND) << m_messages.front().utf8_string();
            }
            // The cell keeps the keyboard and what it holds is still the typing.
            ASSERT_NE(openCell(), nullptr);
            EXPECT_EQ(openCell()->GetValue(), c.typed);
            realinput::press(WXK_ESCAPE);
        } else {
            EXPECT_EQ(estimate("40"), *c.thousandths);
            EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
        }
    }
}

// Keys that act on the whole selection of the table do not leave the fields pane when it has the keyboard:
// the selection and the activities stay as they are.
TEST_F(PaneTypingJourney, SelectionKeysPressedInTheFieldsPaneStayThere)
{
    struct Key {
        char const* name;
        int code;
        int modifiers;
    };
    Key const keys[] = {{"Ctrl+A", 'a', wxMOD_CONTROL},
                        {"Ctrl+I", 'i', wxMOD_CONTROL},
                        {"Ctrl+E", 'e', wxMOD_CONTROL},
                        {"Delete", WXK_DELETE, wxMOD_NONE}};
    journey::pick(m_view, "40");
    clickRow("Estimate");
    realinput::press(WXK_ESCAPE);
    for (Key const& key : keys) {
        SCOPED_TRACE(key.name);
        ASSERT_TRUE(realinput::focus(grid()));
        realinput::press(key.code, key.modifiers);
        EXPECT_EQ(m_view->selectedActivities().size(), 1u);
        EXPECT_EQ(manager().getActivityCount(), 5u);
        EXPECT_EQ(steps(), 0u);
        EXPECT_TRUE(m_messages.empty());
        m_messages.clear();
    }
}

// ---- Typing left in a pane

// Where the user types and does not enter: each pane, the table's cell and the activity editor.
enum class Pane {
    UserDefinedFields,
    Predecessors,
    Successors,
    Resources,
    TaskNotes,
    TableCell,
    ActivityEditor
};
// How the user leaves that typing.
enum class Leaving { AnotherActivity, Save, Close, QuitKey, QuitCloseBox, ScheduleNow };

char const* paneName(Pane pane)
{
    static char const* const names[] = {"User Defined Fields", "Predecessors", "Successors",     "Resources",
                                        "Task Notes",          "table cell",   "Activity Editor"};
    return names[static_cast<int>(pane)];
}

char const* leavingName(Leaving way)
{
    static char const* const names[] = {"another activity", "File > Save", "File > Close",
                                        "Ctrl+Q",           "close box",   "Schedule > Schedule Now"};
    return names[static_cast<int>(way)];
}

class PendingTypingJourney : public PaneTypingJourney, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PaneTypingJourney::SetUp());
        for (char const* name : {pane_predecessors, pane_successors, pane_task_notes}) {
            wxAuiPaneInfo& pane = m_view->dockManager().GetPane(name);
            ASSERT_TRUE(pane.IsOk());
            pane.Show(true);
        }
        m_view->dockManager().Update();
        // A second project with unsaved work, after this one: a quit that went past this project without
        // asking stops at that one's question instead of ending the test program.
        ProjectManager other;
        other.m_title = "Other";
        other.createBlankStorepoint("Storepoint 1", true);
        m_other = journey::saveAndOpen(other, testHome() + "/PaneTypingOther.qvx");
        ASSERT_NE(m_other, nullptr);
        m_other->Modify(true);
        m_view->m_frame->Activate();
        realinput::focusTopLevel(m_view->m_frame);
        realinput::settleUntil([this] { return wxGetApp().m_docManager->GetCurrentDocument() == m_document; });
        ASSERT_EQ(wxGetApp().m_docManager->GetCurrentDocument(), m_document);
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            m_document->Modify(false);
        if (m_other != nullptr && isOpen(m_other)) {
            m_other->Modify(false);
            journey::closeProject(m_other);
        }
        PaneTypingJourney::TearDown();
    }

    static bool isOpen(wxDocument const* document)
    {
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }
    template <class Kind> std::shared_ptr<Column> tableColumn() const
    {
        for (auto const& column : m_view->activeLayout()->columns()->getColumns())
            if (dynamic_cast<Kind const*>(column->column.get()) != nullptr)
                return column->column;
        ADD_FAILURE() << "no such column";
        return nullptr;
    }
    // A click on the activity's ID in the table.
    void clickActivity(char const* id)
    {
        realinput::clickAt(journey::tableCell(m_view, id, tableColumn<IdColumn>()));
        ASSERT_EQ(m_view->selectedActivities(), std::vector<Activity const*>{activity(id)});
    }

    static char const* activityOf(Pane pane) { return pane == Pane::Predecessors ? "50" : "40"; }

    // What the pane's typing becomes in the project once entered, read from its activities.
    static wxString held(Pane pane, ActivityManager& activities)
    {
        Activity const* const forty = *activities.getActivityPtr("40");
        switch (pane) {
        case Pane::UserDefinedFields: {
            boost::optional<UserDefinedValue> const value = forty->userDefinedData(
                activities.getUserDefinedFieldsLibrary().findByName("Contract no")->id());
            std::string const* const text = value ? boost::get<std::string>(&*value) : nullptr;
            return text != nullptr ? wxString::FromUTF8(*text) : wxString();
        }
        case Pane::Predecessors:
        case Pane::Successors: {
            auto const link = activities.getRelationship(forty, *activities.getActivityPtr("50"),
                                                         Relationship::FinishToStart);
            return link ? wxString::Format("%d", static_cast<int>(link->getLag().count)) : wxString();
        }
        case Pane::Resources: {
            ResourceLibrary& resources = activities.resourceLibrary();
            for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"]))
                if (assignment.activity() == forty)
                    return wxString::Format("%g", assignment.allocation());
            return wxString();
        }
        case Pane::TaskNotes:
            return forty->getNotes();
        case Pane::TableCell:
        case Pane::ActivityEditor:
            return forty->getDescription();
        }
        return wxString();
    }

    // The activity of the pane selected with a click in the table, then the text typed into the pane, key
    // by key, and not entered.
    void typeInto(Pane pane, wxString const& text)
    {
        if (pane != Pane::TableCell) {
            ASSERT_NO_FATAL_FAILURE(clickActivity(activityOf(pane)));
        }
        switch (pane) {
        case Pane::UserDefinedFields:
            clickRow("Contract no");
            typeOver(text);
            ASSERT_NE(openCell(), nullptr);
            ASSERT_EQ(openCell()->GetValue(), text);
            break;
        case Pane::Predecessors:
        case Pane::Successors: {
            PredSuccPanel* const panel =
                pane == Pane::Predecessors ? m_view->predecessorsPanel() : m_view->successorsPanel();
            ASSERT_TRUE(panel->IsShownOnScreen());
            ASSERT_EQ(panel->m_grid->GetCellValue(0, PredSuccPanel::COL_ID),
                      pane == Pane::Predecessors ? "40" : "50");
            realinput::clickAt(journey::gridCell(panel->m_grid, 0, PredSuccPanel::COL_LAG));
            realinput::type(text);
            ASSERT_TRUE(panel->m_grid->IsCellEditControlEnabled());
            break;
        }
        case Pane::Resources: {
            AssignResources* const resources = resourcesPane();
            ASSERT_EQ(resources->rows()->rowCount(), 1u);
            FieldListCtrl::Row* const row = resources->rows()->row(resources->rows()->rowIndexId(0));
            realinput::click(resources->dailyControl(*row)->radio());
            wxTextCtrl* const daily = resources->dailyControl(*row)->text();
            realinput::click(daily);
            ASSERT_TRUE(realinput::focus(daily));
            typeOver(text);
            ASSERT_EQ(daily->GetValue(), text);
            break;
        }
        case Pane::TaskNotes: {
            wxTextCtrl* const notes = m_view->taskNotes()->m_notes;
            ASSERT_TRUE(notes->IsShownOnScreen());
            realinput::click(notes);
            ASSERT_TRUE(realinput::focus(notes));
            typeOver(text);
            ASSERT_EQ(notes->GetValue(), text);
            break;
        }
        case Pane::TableCell:
            // A key typed on the focused cell starts the edit with it.
            realinput::clickAt(journey::tableCell(m_view, "40", tableColumn<DescriptionColumn>()));
            realinput::type(text);
            ASSERT_EQ(m_view->m_editActivity->m_description->GetValue(), text);
            break;
        case Pane::ActivityEditor:
            realinput::click(m_view->m_editActivity->m_description);
            ASSERT_TRUE(realinput::focus(m_view->m_editActivity->m_description));
            typeOver(text);
            ASSERT_EQ(m_view->m_editActivity->m_description->GetValue(), text);
            break;
        }
    }

    // What the user does to leave the typing.
    void leave(Leaving way, Pane pane)
    {
        switch (way) {
        case Leaving::AnotherActivity:
            clickActivity(pane == Pane::Predecessors ? "30" : "20");
            clickActivity(activityOf(pane));
            break;
        case Leaving::Save:
            journey::command(m_view, wxID_SAVE);
            realinput::handled();
            break;
        case Leaving::Close:
            journey::command(m_view, wxID_CLOSE);
            realinput::handled();
            break;
        case Leaving::QuitKey:
            realinput::press('q', wxMOD_CONTROL);
            break;
        case Leaving::QuitCloseBox:
            wxGetApp().m_mainFrame->Close(false);
            realinput::handled();
            break;
        case Leaving::ScheduleNow:
            journey::command(m_view, ProjectView::ID_SCHEDULE_NOW);
            realinput::handled();
            break;
        }
    }

    ProjectDocument* m_other = nullptr;
};

// Each pane (the test's parameter, so that the panes run side by side), with a value typed and not entered, then left each way a user leaves it, in an otherwise saved
// project: the value is entered before the selection moves, before Save writes the file, before Close and
// Quit ask about unsaved work (asked, and Cancel keeps the project open with the value), and before
// Schedule Now; nothing is said.
TEST_P(PendingTypingJourney, TypingLeftInAPaneIsEnteredBeforeTheSelectionMovesSaveCloseQuitAndScheduleNow)
{
    Pane const panes[] = {Pane::UserDefinedFields, Pane::Predecessors, Pane::Successors,    Pane::Resources,
                          Pane::TaskNotes,         Pane::TableCell,    Pane::ActivityEditor};
    Leaving const ways[] = {Leaving::AnotherActivity, Leaving::Save,         Leaving::Close,
                            Leaving::QuitKey,         Leaving::QuitCloseBox, Leaving::ScheduleNow};
    std::vector<wxString> said;
    // Put back before `said` goes, whichever way the test ends.
    struct Answering {
        MessageBoxHandler before;
        ~Answering() { setMessageBoxHandler(before); }
    } const answering{
        setMessageBoxHandler([&said](wxString const& text, wxString const& caption, long, wxWindow*) {
            said.push_back(caption + ": " + text);
            return static_cast<int>(caption == "Save Changes?" ? wxCANCEL : wxOK);
        })};
    int turn = 0;
    {
        Pane const pane = panes[GetParam()];
        for (Leaving const way : ways) {
            SCOPED_TRACE(std::string(paneName(pane)) + ", then " + leavingName(way));
            ++turn;
            bool const number =
                pane == Pane::Predecessors || pane == Pane::Successors || pane == Pane::Resources;
            wxString const typed =
                number ? wxString::Format("%d", 5 + turn) : wxString::Format("PEND-%d", turn);
            ASSERT_TRUE(m_document->Save());
            ASSERT_FALSE(m_document->IsModified());
            said.clear();

            ASSERT_NO_FATAL_FAILURE(typeInto(pane, typed));
            ASSERT_NE(held(pane, manager()), typed);
            leave(way, pane);

            if (!isOpen(m_document)) {
                m_document = nullptr;
                FAIL() << "the project closed without a question; said: " << said.size();
            }
            EXPECT_EQ(held(pane, manager()), typed) << "the typing was not entered";
            switch (way) {
            case Leaving::AnotherActivity:
            case Leaving::ScheduleNow:
                EXPECT_TRUE(m_document->IsModified());
                EXPECT_TRUE(said.empty()) << said.front().utf8_string();
                break;
            case Leaving::Save: {
                EXPECT_FALSE(m_document->IsModified());
                EXPECT_TRUE(said.empty()) << said.front().utf8_string();
                ProjectManager saved;
                ASSERT_TRUE(saved.serializer().deserialize(wxString(m_path), [](std::string) {}, {}));
                EXPECT_EQ(held(pane, *saved.getActiveLayout()->SP()->activityManager()), typed)
                    << "the file does not hold the typing";
                break;
            }
            case Leaving::Close:
            case Leaving::QuitKey:
            case Leaving::QuitCloseBox:
                EXPECT_TRUE(m_document->IsModified());
                ASSERT_FALSE(said.empty()) << "nothing was asked";
                EXPECT_TRUE(said.front().StartsWith("Save Changes?") && said.front().Contains("PaneTyping"))
                    << said.front().utf8_string();
                EXPECT_EQ(said.size(), 1u) << said.back().utf8_string();
                break;
            }
            if (HasFatalFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panes, PendingTypingJourney, ::testing::Range(0, 7));

} // namespace
