// Typing a pane refuses, then left the ways a user leaves it, through the real main window with the keys and
// clicks of the display: a click on another activity in the table or on its bar in the chart, File > Save,
// Save As and Close, Ctrl+Q, Edit > Undo and Redo, Schedule > Schedule Now. Whichever pane holds it (the
// activity editor, the Successors pane's lag, a number of the User Defined Fields pane, the Resources pane's
// figure), the refusal is said once, and the step stops: the selection, the project and its file stay as they
// were, and the refused text stays in its field with the keyboard, for the user to mend or give up. An end of
// the program that cannot wait for an answer enters what can be entered and says nothing.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "controls/fieldlistctrl.h"
#include "controls/messageboxdialog.h"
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
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/mouseregion.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Where the user types what is refused.
enum class RefusingPane { ActivityEditor, Successors, UserDefinedFields, Resources };

char const* refusingPaneName(RefusingPane pane)
{
    static char const* const names[] = {
        "the Activity Editor's Original Duration emptied", "the Successors pane's lag",
        "a Number of the User Defined Fields pane", "the Total of the Resources pane"};
    return names[static_cast<int>(pane)];
}

// What each pane refuses, as its field holds it once typed key by key. The editor's duration is emptied and
// "abc" typed after it, which the field does not take: it stays empty.
wxString refusedTyping(RefusingPane pane)
{
    switch (pane) {
    case RefusingPane::ActivityEditor:
        return "";
    case RefusingPane::Successors:
        return "2.5";
    case RefusingPane::UserDefinedFields:
        return "12kg";
    case RefusingPane::Resources:
        return "-1";
    }
    return wxString();
}

// A file dialog the program raises fails the journey, and is cancelled so that the journey goes on.
class NoSaveAsFileDialog : public wxExpectModalBase<wxFileDialog, NoSaveAsFileDialog> {
protected:
    int OnInvoked(wxFileDialog*) const override
    {
        ADD_FAILURE() << "Save As asked for a file though the typing was refused";
        return wxID_CANCEL;
    }
};

// Activities 10, 20 and 30 of three days from Monday 4 January 2027, 10 leading to 20; 10 weighs 7 (the
// number field Weight) and Crew works 16 hours on it. The typing is left on 10.
class RefusedLeavingJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/RefusedLeaving.qvx";
        ProjectManager project;
        project.m_title = "Refused leaving";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        UserDefinedFieldLibrary fields;
        UserDefinedField const weight("Weight", UserDefinedType::Number);
        fields.insert(weight);
        m_weight = weight.id();
        manager.setUserDefinedFieldsLibrary(fields);
        for (char const* id : {"10", "20", "30"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            if (std::string(id) == "10")
                activity.setUserDefinedData(m_weight, UserDefinedValue(7.0));
            manager.createActivity(activity);
        }
        manager.createRelationship(Relationship(*manager.getActivityPtr("10"), *manager.getActivityPtr("20"),
                                                Relationship::FinishToStart),
                                   false);
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(manager, "10"));
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 1, 4)));
        ASSERT_NO_FATAL_FAILURE(
            journey::showPanes(m_view, {pane_successors, pane_user_defined, pane_resources}));
        realinput::focusTopLevel(m_view->m_frame);
    }
    void TearDown() override
    {
        if (m_document != nullptr && !isOpen(m_document))
            m_document = nullptr;
        if (m_document != nullptr)
            m_document->Modify(false);
        ProjectJourney::TearDown();
    }

    static bool isOpen(wxDocument const* document)
    {
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }
    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    EditActivity& editor() const { return *m_view->m_editActivity; }
    wxGrid* successors() const { return m_view->successorsPanel()->m_grid; }
    wxPropertyGrid* fields() const { return m_view->userDefinedFieldsPane()->m_grid; }
    std::shared_ptr<Column> idColumn() const
    {
        for (auto const& shown : m_view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<IdColumn const*>(shown->column.get()) != nullptr)
                return shown->column;
        }
        ADD_FAILURE() << "the table shows no ID";
        return nullptr;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }
    std::size_t steps() const { return history().GetCommands().GetCount(); }
    // Where the history stands: the command an Undo would take back.
    wxCommand const* current() const { return history().GetCurrentCommand(); }
    std::vector<Activity const*> selected() const { return m_view->selectedActivities(); }

    // A click on the activity's ID in the table.
    void clickInTable(char const* id) { realinput::clickAt(journey::tableCell(m_view, id, idColumn())); }
    // A click on the middle of the activity's bar in the chart, where the chart last painted it.
    void clickInChart(char const* id)
    {
        ProjectViewVisualWindow& canvas = *m_view->m_visualWindow;
        wxGetApp().ProcessPendingEvents();
        ASSERT_GT(canvas.renderOffscreen(), 0u);
        for (MouseRegion* region : canvas.regions().regions()) {
            auto const* const bar = static_cast<MR_BarchartActivity const*>(region);
            if (region->m_type != MR_BARCHARTACTIVITY || bar->m_activity != activity(id))
                continue;
            drect const r = static_cast<MR_Rectangle const*>(bar->m_body)->rect();
            dpoint const d = canvas.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            realinput::clickAt(canvas.ClientToScreen(wxPoint(static_cast<int>(d.x), static_cast<int>(d.y))));
            return;
        }
        FAIL() << "no bar of " << id << " in the chart";
    }
    // A click into the text and what it holds typed over, as the user replaces a value.
    static void clickAndTypeOver(wxTextCtrl* field, wxString const& text)
    {
        realinput::click(field);
        ASSERT_TRUE(realinput::focus(field));
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
    }

    // Activity 10 selected (with a click in the table unless it is), then the pane's refused text typed into
    // it key by key, not entered.
    void typeRefused(RefusingPane pane)
    {
        if (selected() != std::vector<Activity const*>{activity("10")}) {
            ASSERT_NO_FATAL_FAILURE(clickInTable("10"));
            ASSERT_EQ(selected(), std::vector<Activity const*>{activity("10")});
        }
        wxString const text = refusedTyping(pane);
        switch (pane) {
        case RefusingPane::ActivityEditor:
            // The duration emptied, then the letters.
            realinput::click(editor().m_originalDuration);
            ASSERT_TRUE(realinput::focus(editor().m_originalDuration));
            realinput::press('a', wxMOD_CONTROL);
            realinput::press(WXK_BACK);
            realinput::type("abc");
            break;
        case RefusingPane::Successors:
            ASSERT_EQ(successors()->GetCellValue(0, PredSuccPanel::COL_ID), "20");
            successors()->MakeCellVisible(0, PredSuccPanel::COL_LAG);
            realinput::settle();
            realinput::clickAt(journey::gridCell(successors(), 0, PredSuccPanel::COL_LAG));
            realinput::type(text);
            break;
        case RefusingPane::UserDefinedFields:
            ASSERT_TRUE(realinput::clickGridValue(fields(), "Weight"));
            realinput::press('a', wxMOD_CONTROL);
            realinput::type(text);
            break;
        case RefusingPane::Resources:
            ASSERT_NE(onlyRowTotal(), nullptr);
            clickAndTypeOver(onlyRowTotal(), text);
            break;
        }
        wxTextCtrl* const field = refusedField(pane);
        ASSERT_NE(field, nullptr) << "nothing holds the typing";
        ASSERT_EQ(field->GetValue(), text);
    }
    // The text that holds the pane's typing; null when there is none (a cell's editor closed).
    wxTextCtrl* refusedField(RefusingPane pane) const
    {
        switch (pane) {
        case RefusingPane::ActivityEditor:
            return editor().m_originalDuration;
        case RefusingPane::Successors:
            return journey::openCellText(successors());
        case RefusingPane::UserDefinedFields:
            return fields()->GetSelection() != nullptr && fields()->GetSelection()->GetLabel() == "Weight"
                       ? dynamic_cast<wxTextCtrl*>(fields()->GetEditorControl())
                       : nullptr;
        case RefusingPane::Resources:
            return onlyRowTotal();
        }
        return nullptr;
    }
    // The typing the pane refused still in its field, with the keyboard.
    void expectKeptInItsField(RefusingPane pane) const
    {
        wxTextCtrl* const field = refusedField(pane);
        ASSERT_NE(field, nullptr)
            << "the refused field is gone (a cell's editor closed): the typing was dropped";
        EXPECT_EQ(field->GetValue(), refusedTyping(pane)) << "the refused text is gone";
        EXPECT_TRUE(realinput::keyboardIn(field)) << "the keyboard left the refused field";
    }
    // The typing given up as the user gives it up there.
    void giveUp(RefusingPane pane)
    {
        if (pane == RefusingPane::Resources) {
            realinput::click(resourcesPane()->cancelButton());
        } else {
            if (wxTextCtrl* const field = refusedField(pane))
                realinput::focus(field);
            realinput::press(WXK_ESCAPE);
        }
        realinput::settle();
    }
    // What the activity holds of what each pane edits: the duration, the lag to 20, the weight and Crew's
    // allocation.
    std::vector<double> held() const
    {
        Activity const* const ten = activity("10");
        auto const link = manager().getRelationship(ten, activity("20"), Relationship::FinishToStart);
        boost::optional<UserDefinedValue> const weight = ten->userDefinedData(m_weight);
        double const* const number = weight ? boost::get<double>(&*weight) : nullptr;
        double crew = -1.0;
        ResourceLibrary& resources = manager().resourceLibrary();
        for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"]))
            crew = assignment.allocation();
        return {static_cast<double>(ten->getOriginalDuration().count),
                link ? static_cast<double>(link->getLag().count) : -1.0, number != nullptr ? *number : -1.0,
                crew};
    }

    // From now on the program's message boxes come up on the screen, are written down and are answered there
    // with Return (OK). No window manager gives the keyboard back to the main window when a box closes: the
    // journey does, at once, as the user's desktop would.
    void answerBoxesOnScreen()
    {
        setMessageBoxHandler(
            [this](wxString const& text, wxString const& caption, long style, wxWindow* parent) {
                m_messages.push_back(caption + ": " + text);
                int answer = wxOK;
                {
                    MessageBoxDialog box(parent, text, caption, style);
                    box.CallAfter([&box] {
                        for (int turn = 0; turn < 200 && !box.IsShownOnScreen(); ++turn)
                            realinput::settle(1);
                        realinput::focusTopLevel(&box);
                        realinput::press(WXK_RETURN);
                    });
                    answer = box.showAndAnswer();
                }
                if (m_view != nullptr)
                    realinput::focusTopLevel(m_view->m_frame);
                return answer;
            });
    }

    boost::uuids::uuid m_weight;
    std::vector<wxString> m_messages;
};

RefusingPane const refusingPanes[] = {RefusingPane::ActivityEditor, RefusingPane::Successors,
                                      RefusingPane::UserDefinedFields, RefusingPane::Resources};

// The typing refused, then another activity clicked in the table or its bar in the chart: the box says why
// once, and after OK the first activity is still the one selected in every pane, the refused text is still
// in its field and the keyboard is in it. The typing given up, the next click selects the other activity.
TEST_F(RefusedLeavingJourney, AClickOnAnotherActivityKeepsTheSelectionTheRefusedTextAndTheKeyboard)
{
    answerBoxesOnScreen();
    for (bool const chart : {false, true}) {
        for (RefusingPane const pane : refusingPanes) {
            SCOPED_TRACE(std::string(refusingPaneName(pane)) +
                         (chart ? ", then a bar in the chart" : ", then the table"));
            ASSERT_NO_FATAL_FAILURE(typeRefused(pane));
            std::vector<double> const before = held();
            std::size_t const stepsBefore = steps();
            m_messages.clear();

            if (chart) {
                ASSERT_NO_FATAL_FAILURE(clickInChart("30"));
            } else {
                ASSERT_NO_FATAL_FAILURE(clickInTable("30"));
            }
            realinput::settle();

            EXPECT_EQ(m_messages.size(), 1u)
                << (m_messages.empty() ? "nothing was said" : "said more than once: ")
                << (m_messages.empty() ? "" : m_messages.back().utf8_string());
            EXPECT_EQ(selected(), std::vector<Activity const*>{activity("10")}) << "the selection moved";
            EXPECT_EQ(m_view->focusedSelectedActivity(), activity("10"));
            wxTextCtrl* const field = refusedField(pane);
            EXPECT_NE(field, nullptr) << "the refused field is gone (a cell's editor closed)";
            if (field != nullptr) {
                EXPECT_EQ(field->GetValue(), refusedTyping(pane)) << "the refused text is gone";
                EXPECT_TRUE(realinput::keyboardIn(field)) << "the keyboard left the refused field";
            }
            EXPECT_EQ(held(), before) << "something of the refused typing was stored";
            EXPECT_EQ(steps(), stepsBefore);
            // Every pane shows activity 10: the Resources pane its row of Crew.
            EXPECT_EQ(resourcesPane()->rows()->rowCount(), 1u);
            EXPECT_EQ(m_view->userDefinedFieldsPane()->m_selectionLabel->GetLabel(), "10");

            giveUp(pane);
            ASSERT_NO_FATAL_FAILURE(chart ? clickInChart("30") : clickInTable("30"));
            realinput::settle();
            EXPECT_EQ(selected(), std::vector<Activity const*>{activity("30")})
                << "the typing given up stays";
            EXPECT_EQ(held(), before);
            EXPECT_EQ(m_messages.size(), 1u) << (m_messages.empty() ? "" : m_messages.back().utf8_string());
            if (HasFatalFailure())
                return;
        }
    }
}

// File > Close with Original Duration emptied and "abc" typed into it (the field takes no letters: it stays
// empty), in a saved project: the refusal is said once and the project stays open, its window named after
// it (marked as holding unsaved work: the typing), with the field as the user left it.
TEST_F(RefusedLeavingJourney, FileCloseWithADurationTheEditorRefusesSaysItOnceAndKeepsTheProject)
{
    answerBoxesOnScreen();
    ASSERT_FALSE(m_document->IsModified());
    wxString const title = m_view->m_frame->GetTitle();
    ASSERT_TRUE(title.Contains("RefusedLeaving")) << title.utf8_string();
    ASSERT_NO_FATAL_FAILURE(typeRefused(RefusingPane::ActivityEditor));
    m_messages.clear();

    journey::command(m_view, wxID_CLOSE);
    realinput::settle();
    if (!isOpen(m_document)) {
        m_document = nullptr;
        FAIL() << "the project closed; said " << m_messages.size() << " times";
    }
    EXPECT_EQ(m_messages.size(), 1u);
    if (!m_messages.empty()) {
        EXPECT_TRUE(m_messages.front().Contains("Original Duration")) << m_messages.front().utf8_string();
    }
    EXPECT_EQ(m_view->m_frame->GetTitle(), title + "*");
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "");
    EXPECT_TRUE(realinput::keyboardIn(editor().m_originalDuration));
    EXPECT_EQ(activity("10")->getOriginalDuration().count, 3);

    // Mended, the close goes on.
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("4");
    journey::command(m_view, wxID_CLOSE);
    realinput::settle();
    EXPECT_FALSE(isOpen(m_document)) << "the mended project did not close";
}

// How the user leaves the typing for a step on the whole project.
enum class ProjectStep { Save, SaveAs, Close, Quit, Undo, Redo, ScheduleNow };

char const* projectStepName(ProjectStep way)
{
    static char const* const names[] = {"File > Save", "File > Save As", "File > Close",           "Ctrl+Q",
                                        "Edit > Undo", "Edit > Redo",    "Schedule > Schedule Now"};
    return names[static_cast<int>(way)];
}

// With an Undo and a Redo to offer and unsaved work: the typing each pane refuses, then each step on the
// whole project. The step stops at the refusal, said once: nothing is saved, asked, undone, redone or
// scheduled, the project stays open and modified, and the typing stays in its field.
TEST_F(RefusedLeavingJourney, EveryStepOnTheProjectStopsAtRefusedTypingWithOneMessage)
{
    // Two weights of 30, the second taken back: Undo and Redo each have a step to act on.
    for (char const* weight : {"5", "6"}) {
        ASSERT_NO_FATAL_FAILURE(clickInTable("30"));
        ASSERT_TRUE(realinput::clickGridValue(fields(), "Weight"));
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(weight);
        realinput::press(WXK_RETURN);
    }
    ASSERT_TRUE(history().Undo());
    realinput::settle();
    ASSERT_EQ(steps(), 2u);
    ASSERT_TRUE(history().CanUndo());
    ASSERT_TRUE(history().CanRedo());
    ASSERT_TRUE(m_document->IsModified());
    ASSERT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();

    std::vector<wxString> said;
    struct Answering {
        MessageBoxHandler before;
        ~Answering() { setMessageBoxHandler(before); }
    } const answering{
        setMessageBoxHandler([&said](wxString const& text, wxString const& caption, long, wxWindow*) {
            said.push_back(caption + ": " + text);
            return static_cast<int>(caption == "Save Changes?" ? wxCANCEL : wxOK);
        })};
    ProjectStep const ways[] = {ProjectStep::Save,       ProjectStep::SaveAs, ProjectStep::Close,
                                ProjectStep::Quit,       ProjectStep::Undo,   ProjectStep::Redo,
                                ProjectStep::ScheduleNow};
    for (RefusingPane const pane : refusingPanes) {
        for (ProjectStep const way : ways) {
            SCOPED_TRACE(std::string(refusingPaneName(pane)) + ", then " + projectStepName(way));
            ASSERT_NO_FATAL_FAILURE(typeRefused(pane));
            std::vector<double> const before = held();
            wxCommand const* const at = current();
            std::uint64_t const changes = m_document->changeCount();
            said.clear();

            switch (way) {
            case ProjectStep::Save:
                journey::command(m_view, wxID_SAVE);
                break;
            case ProjectStep::SaveAs:
                wxTEST_DIALOG(journey::command(m_view, wxID_SAVEAS), NoSaveAsFileDialog().Optional());
                break;
            case ProjectStep::Close:
                journey::command(m_view, wxID_CLOSE);
                break;
            case ProjectStep::Quit:
                realinput::press('q', wxMOD_CONTROL);
                break;
            case ProjectStep::Undo:
                journey::command(m_view, wxID_UNDO);
                break;
            case ProjectStep::Redo:
                journey::command(m_view, wxID_REDO);
                break;
            case ProjectStep::ScheduleNow:
                journey::command(m_view, ProjectView::ID_SCHEDULE_NOW);
                break;
            }
            realinput::settle();
            if (!isOpen(m_document)) {
                m_document = nullptr;
                FAIL() << "the project closed; said " << said.size() << " times";
            }

            EXPECT_EQ(said.size(), 1u) << (said.empty() ? "nothing was said" : said.back().utf8_string());
            EXPECT_FALSE(!said.empty() && said.front().StartsWith("Save Changes?"))
                << "asked to save instead of saying why the typing was refused";
            EXPECT_TRUE(m_document->IsModified()) << "the project was saved";
            EXPECT_EQ(m_document->changeCount(), changes) << "the project changed";
            EXPECT_EQ(current(), at) << "the history moved";
            EXPECT_EQ(held(), before);
            ASSERT_NO_FATAL_FAILURE(expectKeptInItsField(pane));

            giveUp(pane);
            if (HasFatalFailure())
                return;
        }
    }
}

// An end of the program that cannot wait for an answer (the system asking it to end) enters the typing the
// panes hold as far as it can be entered, without a box: the figure typed into the Resources pane is
// entered, the editor's refused duration stays as typed, and nothing is said.
TEST_F(RefusedLeavingJourney, AnEndThatCannotAskEntersWhatCanBeEnteredWithoutABox)
{
    ASSERT_NO_FATAL_FAILURE(typeRefused(RefusingPane::ActivityEditor));
    ASSERT_NE(onlyRowTotal(), nullptr);
    clickAndTypeOver(onlyRowTotal(), "24");
    std::size_t const stepsBefore = steps();
    m_messages.clear();

    EXPECT_EQ(m_document->enterPendingTyping(TypingRefusals::Unsaid), TypingEntry::Refused);
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
    EXPECT_EQ(held()[3], 24.0) << "the typing that can be entered was not";
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(editor().m_originalDuration->GetValue(), "");
    EXPECT_EQ(activity("10")->getOriginalDuration().count, 3);

    // Asked again with the user there, the refusal is said.
    EXPECT_EQ(m_document->enterPendingTyping(), TypingEntry::Refused);
    EXPECT_EQ(m_messages.size(), 1u);
    giveUp(RefusingPane::ActivityEditor);
    EXPECT_EQ(m_document->enterPendingTyping(), TypingEntry::NothingPending);
}

} // namespace

namespace {

// How the user ends the program.
enum class Ending { QuitKey, FileExit, CloseBox };

char const* endingName(Ending way)
{
    static char const* const names[] = {"Ctrl+Q", "File > Exit", "the main window's close"};
    return names[static_cast<int>(way)];
}

// Two projects open: "Other", opened first, and the project of RefusedLeavingJourney, shown, with unsaved
// work of its own. The program is ended while a pane of the shown project holds typing it refuses. The
// program's questions are answered as a user who gives up the other project's work and keeps this one's: No
// for "Other", Cancel for this project, so that the test program never ends.
class QuitWithRefusedTypingJourney : public RefusedLeavingJourney {
protected:
    void SetUp() override
    {
        ProjectManager other;
        other.m_title = "Other";
        other.createBlankStorepoint("Storepoint 1", true);
        m_otherPath = testHome() + "/QuitOther.qvx";
        ASSERT_NO_FATAL_FAILURE(openOther(other));
        ASSERT_NO_FATAL_FAILURE(RefusedLeavingJourney::SetUp());
        ASSERT_EQ(wxGetApp().m_docManager->GetDocumentsVector().front(), m_other);
        // Each box comes up on the screen, as its modal loop lets the windows behind it move on, and is
        // answered with a click on its button.
        setMessageBoxHandler(
            [this](wxString const& text, wxString const& caption, long style, wxWindow* parent) {
                m_messages.push_back(caption + ": " + text);
                int const button = (style & wxCANCEL) == 0  ? wxID_OK
                                   : text.Contains("Other") ? wxID_NO
                                                            : wxID_CANCEL;
                int answer = wxOK;
                {
                    MessageBoxDialog box(parent, text, caption, style);
                    box.CallAfter([&box, button] {
                        for (int turn = 0; turn < 200 && !box.IsShownOnScreen(); ++turn)
                            realinput::settle(1);
                        realinput::focusTopLevel(&box);
                        if (wxWindow* const answering = box.FindWindow(button))
                            realinput::click(answering);
                        for (int turn = 0; turn < 200 && box.IsModal(); ++turn)
                            realinput::settle(1);
                        if (box.IsModal()) {
                            ADD_FAILURE() << "the box did not close on its button " << button;
                            box.EndModal(button);
                        }
                    });
                    answer = box.showAndAnswer();
                }
                if (m_view != nullptr && isOpen(m_document))
                    realinput::focusTopLevel(m_view->m_frame);
                return answer;
            });
    }
    void TearDown() override
    {
        if (m_other != nullptr && isOpen(m_other)) {
            m_other->Modify(false);
            journey::closeProject(m_other);
        }
        RefusedLeavingJourney::TearDown();
    }
    void openOther(ProjectManager& other)
    {
        m_other = journey::saveAndOpen(other, m_otherPath);
        ASSERT_NE(m_other, nullptr);
    }
    // The program ended the user's way.
    void end(Ending way)
    {
        switch (way) {
        case Ending::QuitKey:
            realinput::press('q', wxMOD_CONTROL);
            break;
        case Ending::FileExit:
            journey::command(m_view, wxID_EXIT);
            break;
        case Ending::CloseBox:
            wxGetApp().m_mainFrame->Close(false);
            break;
        }
        realinput::settle();
    }
    wxDocument* shown() const { return wxGetApp().m_docManager->GetCurrentDocument(); }

    std::string m_otherPath;
    ProjectDocument* m_other = nullptr;
};

// Each pane's refused typing in the shown project, the other project modified or not, then each way of ending
// the program: the typing is met before any tab is switched or any question asked. The refusal is said once,
// nothing is asked, both projects stay open as they were, the shown project stays in front and the refused
// text stays in its field with the keyboard.
TEST_F(QuitWithRefusedTypingJourney, EveryEndingStopsAtTheRefusalBeforeAnyQuestionOrTabSwitch)
{
    Ending const ways[] = {Ending::QuitKey, Ending::FileExit, Ending::CloseBox};
    RefusingPane const panes[] = {RefusingPane::UserDefinedFields, RefusingPane::Successors,
                                  RefusingPane::Resources, RefusingPane::ActivityEditor};
    for (RefusingPane const pane : panes) {
        for (Ending const way : ways) {
            for (bool const otherModified : {true, false}) {
                SCOPED_TRACE(std::string(refusingPaneName(pane)) + ", then " + endingName(way) +
                             (otherModified ? ", the other project modified" : ", the other project saved"));
                if (!isOpen(m_other)) {
                    ProjectManager other;
                    other.m_title = "Other";
                    other.createBlankStorepoint("Storepoint 1", true);
                    ASSERT_NO_FATAL_FAILURE(openOther(other));
                    // The other project comes first again, as if opened before this one.
                    wxGetApp().m_docManager->RemoveDocument(m_document);
                    wxGetApp().m_docManager->AddDocument(m_document);
                    m_view->m_frame->Activate();
                    realinput::focusTopLevel(m_view->m_frame);
                    realinput::settle();
                }
                m_other->Modify(otherModified);
                m_document->Modify(true);
                ASSERT_EQ(wxGetApp().m_docManager->GetDocumentsVector().front(), m_other);
                ASSERT_EQ(shown(), m_document);
                ASSERT_NO_FATAL_FAILURE(typeRefused(pane));
                std::vector<double> const before = held();
                m_messages.clear();

                end(way);

                ASSERT_TRUE(isOpen(m_document)) << "the project with the typing closed";
                EXPECT_TRUE(isOpen(m_other)) << "the other project closed";
                EXPECT_EQ(m_messages.size(), 1u)
                    << (m_messages.empty() ? "nothing was said" : m_messages.back().utf8_string());
                for (wxString const& said : m_messages)
                    EXPECT_FALSE(said.StartsWith("Save Changes?")) << "asked: " << said.utf8_string();
                EXPECT_EQ(shown(), m_document) << "the window switched to the other project";
                EXPECT_EQ(isOpen(m_other) && m_other->IsModified(), otherModified);
                EXPECT_EQ(held(), before) << "something of the refused typing was stored";
                ASSERT_NO_FATAL_FAILURE(expectKeptInItsField(pane));

                giveUp(pane);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Each pane's refused typing, then the other project's tab brought to the front and this one's again, as the
// user looks something up there: the pane says nothing as it loses the keyboard and keeps its typing; the
// project's next step (File > Save) says the refusal once, in front of it.
TEST_F(QuitWithRefusedTypingJourney, ATabSwitchLeavesTheTypingWhereItWasTypedForTheProjectsNextStep)
{
    auto* const otherView = dynamic_cast<ProjectView*>(m_other->GetFirstView());
    ASSERT_NE(otherView, nullptr);
    RefusingPane const panes[] = {RefusingPane::UserDefinedFields, RefusingPane::Successors,
                                  RefusingPane::Resources, RefusingPane::ActivityEditor};
    for (RefusingPane const pane : panes) {
        SCOPED_TRACE(refusingPaneName(pane));
        ASSERT_NO_FATAL_FAILURE(typeRefused(pane));
        std::vector<double> const before = held();
        m_messages.clear();

        otherView->m_frame->Activate();
        realinput::settle();
        EXPECT_EQ(shown(), m_other);
        EXPECT_TRUE(m_messages.empty())
            << "said as the pane lost the keyboard: " << m_messages.front().utf8_string();
        m_view->m_frame->Activate();
        realinput::focusTopLevel(m_view->m_frame);
        realinput::settle();
        ASSERT_EQ(shown(), m_document);
        wxTextCtrl* const field = refusedField(pane);
        ASSERT_NE(field, nullptr) << "the typing was dropped";
        EXPECT_EQ(field->GetValue(), refusedTyping(pane)) << "the refused text is gone";
        EXPECT_EQ(held(), before);
        EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();

        journey::command(m_view, wxID_SAVE);
        realinput::settle();
        EXPECT_EQ(m_messages.size(), 1u)
            << (m_messages.empty() ? "nothing was said" : m_messages.back().utf8_string());
        EXPECT_EQ(held(), before);
        giveUp(pane);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
