// Typing into the schedule through the real main window, with the mouse and the keyboard of the display: a
// click on a table cell and the letters typed after it, at two zooms; a key typed on the selected node of the
// network diagram; Tab and Shift+Tab across the editable columns; Escape and Undo after Enter added a row
// below the last; the row that Enter in the activity editor adds below the last, scheduled at once under
// Auto Scheduling, and none below a duration the calendar cannot count; and the type cell of the predecessor
// pane chosen by its letters.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "../support/grabwindow.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/column.h"
#include "columns/columnmanager.h"
#include "columns/datecolumns.h"
#include "columns/durationcolumns.h"
#include "columns/identitycolumns.h"
#include "controls/datefield.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "model/utils.h"
#include "realinput.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/mouseregion.h"

namespace {

namespace pt = boost::posix_time;

// Lets the display deliver what was sent to it and the windows paint.
void settle(int turns = 25)
{
    for (int turn = 0; turn < turns; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

class TableEntryJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/TableEntry.qvx";
        // Long activities, so that a node of the network diagram has room for its texts.
        ProjectManager project;
        project.m_title = "Table entry";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        for (int n = 0; n < 4; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setDescription(wxString::Format("Step %d", n));
            activity.setOriginalDuration(schedule::BaseSpan(120, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(120, schedule::Days));
            manager.createActivity(activity);
        }
        manager.createRelationship(Relationship(*manager.getActivityPtr("A1000"),
                                                *manager.getActivityPtr("A1030"),
                                                Relationship::FinishToStart),
                                   false);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        ASSERT_NE(m_view->m_editActivity, nullptr);
        // No window manager runs on the test display: the main window takes the keyboard focus itself.
        wxTopLevelWindow* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(top, nullptr);
        top->Raise();
        gdk_window_focus(gtk_widget_get_window(top->GetHandle()), GDK_CURRENT_TIME);
        settle(40);
    }
    void TearDown() override
    {
        // The layout's zoom and style changed: closing asks whether to save them.
        setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
        journey::closeProject(m_document);
        setMessageBoxHandler(m_previous);
    }

    void command(int id)
    {
        journey::command(m_view, id);
        settle();
    }
    ActivityManager& activities() const
    {
        return *m_document->PM()->getActiveLayout()->SP()->activityManager();
    }
    Activity const* activity(char const* id) const
    {
        auto const found = activities().getActivityPtr(id);
        return found ? *found : nullptr;
    }
    std::size_t commands() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }
    std::vector<std::string> selected() const
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->selectedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
    std::shared_ptr<Column> const& tableColumn(std::size_t index) const
    {
        return m_view->activeLayout()->columns()->getColumns().at(index)->column;
    }
    template <class Kind> std::size_t columnOf() const
    {
        auto const& columns = m_view->activeLayout()->columns()->getColumns();
        for (std::size_t n = 0; n < columns.size(); ++n)
            if (dynamic_cast<Kind const*>(columns[n]->column.get()) != nullptr)
                return n;
        ADD_FAILURE() << "no such column";
        return 0;
    }
    // Where a cell of the table lies on the screen, as the table drew it last.
    wxPoint cell(char const* id, std::size_t column)
    {
        return journey::tableCell(m_view, id, tableColumn(column));
    }
    void click(wxPoint at)
    {
        m_mouse.MouseMove(at);
        settle(5);
        m_mouse.MouseClick();
        settle();
    }
    void doubleClick(wxPoint at)
    {
        m_mouse.MouseMove(at);
        settle(5);
        m_mouse.MouseDblClick();
        settle();
    }
    void type(char const* text)
    {
        for (char const* c = text; *c != 0; ++c) {
            bool const upper = *c >= 'A' && *c <= 'Z';
            m_keys.Char(upper ? *c - 'A' + 'a' : *c, upper ? wxMOD_SHIFT : wxMOD_NONE);
            settle(5);
        }
        settle();
    }
    void key(int code, int modifiers = wxMOD_NONE)
    {
        m_keys.Char(code, modifiers);
        settle();
    }
    // The grid of the predecessor pane of the activity clicked in the table, the pane shown by View >
    // Predecessors; null when it does not show.
    wxGrid* predecessorsOf(char const* id)
    {
        click(cell(id, columnOf<DescriptionColumn>()));
        command(1069);
        PredSuccPanel* const panel = m_view->predecessorsPanel();
        return panel != nullptr && panel->IsShownOnScreen() ? panel->m_grid : nullptr;
    }
    wxTextCtrl* field(int id) const
    {
        return dynamic_cast<wxTextCtrl*>(m_view->m_editActivity->FindWindow(id));
    }
    // The day in the short form the table and the date fields show, with a two-digit year.
    static wxString shortDate(boost::posix_time::ptime const& day)
    {
        return wx_from_ptime(day).Format(DateField::shortForm());
    }

    wxUIActionSimulator m_mouse;
    wxUIActionSimulator m_keys;
};

// Typing after a click on a cell edits it in the activity editor's field for that column: the field takes
// the keyboard and shows every letter, whole, whatever the zoom; Enter stores the text.
TEST_F(TableEntryJourney, LettersTypedAfterAClickOnACellShowInTheFieldThatEditsItAtTwoZooms)
{
    std::size_t const description = columnOf<DescriptionColumn>();
    wxTextCtrl* const descriptionField = field(EditActivity::ID_DESCRIPTION);
    ASSERT_NE(descriptionField, nullptr);
    struct Step {
        char const* id;
        int zoomCommand; // 0: none
        char const* typed;
    };
    Step const steps[] = {{"A1010", 0, "hello"}, {"A1020", ProjectView::ID_ZOOM_IN, "world"}};
    for (Step const& step : steps) {
        SCOPED_TRACE(step.id);
        if (step.zoomCommand != 0) {
            double const before = m_view->activeLayout()->getRealZoomLevel(CURRENT_VIEW);
            command(step.zoomCommand);
            ASSERT_NE(m_view->activeLayout()->getRealZoomLevel(CURRENT_VIEW), before);
        }
        click(cell(step.id, description));
        EXPECT_EQ(selected(), std::vector<std::string>{step.id});
        type(step.typed);
        EXPECT_EQ(wxWindow::FindFocus(), descriptionField);
        EXPECT_EQ(descriptionField->GetValue(), step.typed);
        // The field shows its text whole: the toolkit gives it at least the height its text needs.
        int needed = 0;
        int natural = 0;
        gtk_widget_get_preferred_height(descriptionField->GetHandle(), &needed, &natural);
        EXPECT_GE(descriptionField->GetSize().GetHeight(), needed);
        EXPECT_TRUE(descriptionField->IsShownOnScreen());
        key(WXK_RETURN);
        EXPECT_EQ(activity(step.id)->getDescription(), step.typed);
    }
    EXPECT_EQ(commands(), 2u);
}

// A key typed on the one selected node of the network diagram opens the in-place box over its description
// with that key as its first letter; the box shows what is typed inside the node's line, at two zooms, and
// Enter stores it.
TEST_F(TableEntryJourney, LettersTypedOnASelectedNodeShowInTheBoxOverItAtTwoZooms)
{
    command(ProjectView::ID_SCHEDULE_NOW);
    command(1068);
    ASSERT_EQ(m_view->getLayoutStyle(), NETWORK_VIEW);
    ProjectViewVisualWindow& canvas = *m_view->m_visualWindow;
    struct Step {
        char const* id;
        int zoomCommand; // 0: none
        char const* typed;
    };
    Step const steps[] = {{"A1010", 0, "abc"}, {"A1020", ProjectView::ID_ZOOM_OUT, "xyz"}};
    for (Step const& step : steps) {
        SCOPED_TRACE(step.id);
        if (step.zoomCommand != 0)
            command(step.zoomCommand);
        canvas.renderOffscreen();
        MR_Rectangle const* bar = nullptr;
        for (MouseRegion* region : canvas.regions().regions()) {
            auto* const node =
                region->m_type == MR_NETWORKACTIVITY ? static_cast<MR_NetworkActivity*>(region) : nullptr;
            if (node != nullptr && node->m_activity->getId() == step.id)
                bar = dynamic_cast<MR_Rectangle const*>(node->m_parts.at(MR_NetworkActivity::NIT_BAR));
        }
        ASSERT_NE(bar, nullptr);
        dpoint const middle =
            canvas.userToDevice(dpoint{bar->m_x + bar->m_width / 2, bar->m_y + bar->m_height / 2});
        click(canvas.ClientToScreen(wxPoint(int(middle.x), int(middle.y))));
        ASSERT_EQ(selected(), std::vector<std::string>{step.id});
        type(step.typed);
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        ASSERT_NE(box, nullptr) << "no box opened";
        EXPECT_EQ(box->GetValue(), step.typed);
        EXPECT_EQ(wxWindow::FindFocus(), box);
        // Inside the node's line, and the typed letters are drawn in it: dark pixels on the box's ground.
        double const line = m_view->activeLayout()->getNetworkLineHeight() *
                            m_view->activeLayout()->getRealZoomLevel(CURRENT_VIEW);
        wxRect const area = box->GetRect();
        EXPECT_LE(area.GetHeight(), line);
        settle();
        std::size_t ink = 0;
        if (cairo_surface_t* const surface = grab_window(&canvas)) {
            int const stride = cairo_image_surface_get_stride(surface);
            unsigned char const* const data = cairo_image_surface_get_data(surface);
            for (int y = std::max(area.GetTop(), 0); y <= area.GetBottom(); ++y)
                for (int x = std::max(area.GetLeft(), 0); x <= std::min(area.GetLeft() + 60, area.GetRight());
                     ++x) {
                    std::uint32_t const p =
                        *reinterpret_cast<std::uint32_t const*>(data + y * stride + x * 4);
                    int const sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
                    ink += sum < 300 ? 1 : 0;
                }
            cairo_surface_destroy(surface);
        }
        EXPECT_GT(ink, 10u) << "the typed letters are not drawn";
        key(WXK_RETURN);
        EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
        EXPECT_EQ(activity(step.id)->getDescription(), step.typed);
    }
}

// Tab stores the cell being typed and moves to the next column the editor can edit, Shift+Tab to the
// previous one, round the ends; typing there edits that column.
TEST_F(TableEntryJourney, TabAndShiftTabStoreTheCellAndMoveAcrossTheEditableColumns)
{
    std::size_t const id = columnOf<IdColumn>();
    std::size_t const description = columnOf<DescriptionColumn>();
    std::size_t const duration = columnOf<OriginalDurationColumn>();
    std::size_t const start = columnOf<CurrentStartColumn>();
    std::size_t const finish = columnOf<CurrentFinishColumn>();
    auto const focusedColumn = [this] { return m_view->getActivitySelection()->m_focusedColumn; };
    click(cell("A1010", description));
    type("new");
    key(WXK_TAB);
    EXPECT_EQ(activity("A1010")->getDescription(), "new");
    EXPECT_EQ(commands(), 1u);
    EXPECT_EQ(m_view->getActivitySelection()->m_focusedColumn, tableColumn(duration));
    EXPECT_EQ(wxWindow::FindFocus(), m_view->m_listView);

    type("7");
    EXPECT_EQ(field(EditActivity::ID_ORIGINAL_DURATION)->GetValue(), "7");
    // The Start and the Finish after the duration are typed into too; after the Finish, Tab goes round to
    // the ID. Enter starts the edit of the focused cell; nothing typed stores nothing.
    key(WXK_TAB);
    EXPECT_EQ(activity("A1010")->getOriginalDuration().count, 7);
    EXPECT_EQ(commands(), 2u);
    EXPECT_EQ(focusedColumn(), tableColumn(start));
    for (std::size_t const next : {finish, id}) {
        key(WXK_RETURN);
        key(WXK_TAB);
        EXPECT_EQ(focusedColumn(), tableColumn(next));
    }
    EXPECT_EQ(commands(), 2u);

    // Shift+Tab from the first editable column goes round to the last, and back to the duration.
    for (std::size_t const previous : {finish, start, duration}) {
        key(WXK_RETURN);
        key(WXK_TAB, wxMOD_SHIFT);
        EXPECT_EQ(focusedColumn(), tableColumn(previous));
    }
    EXPECT_EQ(commands(), 2u);
    type("9");
    key(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(activity("A1010")->getOriginalDuration().count, 9);
    EXPECT_EQ(m_view->getActivitySelection()->m_focusedColumn, tableColumn(description));
    EXPECT_EQ(commands(), 3u);
    EXPECT_EQ(selected(), std::vector<std::string>{"A1010"});
}

// Ctrl+A in a table cell being edited selects the cell's text, whether the cell was only clicked, opened with
// Enter or typed into: the activity stays the one selected, and what is typed next replaces the text.
TEST_F(TableEntryJourney, CtrlAInACellBeingEditedSelectsItsTextAndTheTypingReplacesIt)
{
    std::size_t const description = columnOf<DescriptionColumn>();
    wxTextCtrl* const descriptionField = field(EditActivity::ID_DESCRIPTION);
    ASSERT_NE(descriptionField, nullptr);
    struct Opening {
        char const* id;
        char const* how;
        int key; // typed after the click; 0: none
        char const* shownBefore;
    };
    Opening const openings[] = {{"A1000", "clicked", 0, "Step 0"},
                                {"A1010", "opened with Enter", WXK_RETURN, "Step 1"},
                                {"A1020", "typed into", 'x', "x"}};
    std::size_t made = 0;
    for (Opening const& opening : openings) {
        SCOPED_TRACE(opening.how);
        click(cell(opening.id, description));
        if (opening.key != 0)
            key(opening.key);
        key('a', wxMOD_CONTROL);
        EXPECT_EQ(selected(), std::vector<std::string>{opening.id});
        EXPECT_EQ(wxWindow::FindFocus(), descriptionField);
        EXPECT_EQ(descriptionField->GetValue(), opening.shownBefore);
        EXPECT_EQ(descriptionField->GetStringSelection(), opening.shownBefore);
        type("Poured");
        key(WXK_RETURN);
        EXPECT_EQ(activity(opening.id)->getDescription(), "Poured");
        EXPECT_EQ(commands(), ++made);
    }
}

// Enter on the last row adds a blank activity below it: Escape takes it back and leaves the row typed
// before; after another Enter, one Undo removes the new activity and nothing else.
TEST_F(TableEntryJourney, EscapeOrOneUndoTakesBackTheBlankActivityThatEnterAddedBelowTheLastRow)
{
    std::size_t const description = columnOf<DescriptionColumn>();
    click(cell("A1030", description));
    type("end");
    key(WXK_RETURN);
    EXPECT_EQ(activity("A1030")->getDescription(), "end");
    ASSERT_EQ(activities().activityCount(), 5u);
    ASSERT_EQ(selected().size(), 1u);
    std::string const added = selected().front();
    EXPECT_NE(added, "A1030");

    key(WXK_ESCAPE);
    EXPECT_EQ(activities().activityCount(), 4u);
    EXPECT_FALSE(activities().hasActivity(wxString::FromUTF8(added)));
    EXPECT_EQ(selected(), std::vector<std::string>{"A1030"});
    EXPECT_EQ(activity("A1030")->getDescription(), "end");

    // Enter starts the edit of the focused cell, Enter in the field adds the row again; Undo.
    key(WXK_RETURN);
    key(WXK_RETURN);
    ASSERT_EQ(activities().activityCount(), 5u);
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(activities().activityCount(), 4u);
    EXPECT_EQ(activity("A1030")->getDescription(), "end");

    // A row that Enter added and the user then typed into stays.
    click(cell("A1030", description));
    key(WXK_RETURN);
    key(WXK_RETURN);
    ASSERT_EQ(activities().activityCount(), 5u);
    std::string const kept = selected().front();
    type("kept");
    key(WXK_TAB);
    key(WXK_ESCAPE);
    EXPECT_EQ(activities().activityCount(), 5u);
    ASSERT_NE(activity(kept.c_str()), nullptr);
    EXPECT_EQ(activity(kept.c_str())->getDescription(), "kept");
}

// With Auto Scheduling on (Schedule > Auto Scheduling), Enter in the activity editor on the last row stores
// the field and adds a blank activity below it, as Down there does, and the schedule takes the new activity
// in at once: the dates the project shows are those that Schedule Now computes. An Original Duration there
// that the calendar cannot count is refused, and Enter adds nothing.
TEST_F(TableEntryJourney, EnterInTheActivityEditorOnTheLastRowAddsAnActivityThatAutoSchedulingSchedules)
{
    std::vector<wxString> said;
    MessageBoxHandler const failing = journey::keepCaptions(said);
    command(ProjectView::ID_AUTO_SCHEDULING);
    ASSERT_TRUE(m_view->realTimeScheduling());
    std::map<std::string, journey::ScheduledDates> const before = journey::scheduledDates(activities());
    EditActivity& editor = *m_view->m_editActivity;
    click(cell("A1030", columnOf<DescriptionColumn>()));
    auto const typeOver = [this](wxTextCtrl* field, char const* text) {
        realinput::click(field);
        ASSERT_TRUE(realinput::focus(field));
        key('a', wxMOD_CONTROL);
        type(text);
    };

    ASSERT_NO_FATAL_FAILURE(typeOver(editor.m_originalDuration, "99999999"));
    key(WXK_RETURN);
    EXPECT_EQ(said, std::vector<wxString>{"Invalid Value"});
    EXPECT_EQ(activities().activityCount(), 4u) << "Enter added an activity below a value it did not enter";
    EXPECT_EQ(selected(), std::vector<std::string>{"A1030"});
    EXPECT_EQ(editor.m_originalDuration->GetValue(), "99999999");
    key(WXK_ESCAPE);
    ASSERT_EQ(activities().activityCount(), 4u);

    click(cell("A1030", columnOf<DescriptionColumn>()));
    ASSERT_NO_FATAL_FAILURE(typeOver(editor.m_description, "Last step"));
    key(WXK_RETURN);
    EXPECT_EQ(activity("A1030")->getDescription(), "Last step");
    ASSERT_EQ(activities().activityCount(), 5u) << "Enter on the last row added no activity";
    ASSERT_EQ(selected().size(), 1u);
    std::string const added = selected().front();
    EXPECT_EQ(before.count(added), 0u);
    std::map<std::string, journey::ScheduledDates> const shown = journey::scheduledDates(activities());
    // The activities before keep their dates: the new one has no relationship.
    for (auto const& dates : before)
        EXPECT_EQ(shown.at(dates.first), dates.second) << dates.first;

    command(ProjectView::ID_SCHEDULE_NOW);
    std::map<std::string, journey::ScheduledDates> const scheduled = journey::scheduledDates(activities());
    EXPECT_EQ(shown.at(added), scheduled.at(added)) << "the added activity was not scheduled";
    EXPECT_EQ(shown, scheduled);
    EXPECT_EQ(said.size(), 1u);
    setMessageBoxHandler(failing);
}

// A click on the blank space below the last row inserts one activity after the focused one, as the Insert
// Activity operation does; one Undo takes it back and nothing else.
TEST_F(TableEntryJourney, AClickBelowTheLastRowInsertsOneActivityThatOneUndoTakesBack)
{
    std::size_t const description = columnOf<DescriptionColumn>();
    click(cell("A1010", description));
    wxPoint const last = cell("A1030", description);
    wxPoint const below = last + wxSize(0, 3 * m_view->m_listView->FromDIP(20));
    ASSERT_LT(m_view->m_listView->ScreenToClient(below).y, m_view->m_listView->GetClientSize().GetHeight());
    click(below);
    ASSERT_EQ(activities().activityCount(), 5u);
    ASSERT_EQ(selected().size(), 1u);
    EXPECT_EQ(commands(), 1u);
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(activities().activityCount(), 4u);
    EXPECT_EQ(commands(), 1u);
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());
}

// The predecessor pane: one click on a cell and typing edits it; in the Type cell the typed letters choose
// the type (again for the next type of that letter), and Enter applies it.
TEST_F(TableEntryJourney, OneClickAndLettersChooseTheRelationshipTypeInThePredecessorPane)
{
    wxGrid* const grid = predecessorsOf("A1030");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetNumberRows(), 2);
    auto const at = [grid](int row, int col) { return journey::gridCell(grid, row, col); };

    // The prompt row: one click, the ID, Enter.
    click(at(1, PredSuccPanel::COL_ID));
    type("A1010");
    key(WXK_RETURN);
    EXPECT_EQ(activities().getActivityPredecessorRelationships(activity("A1030")).size(), 2u);
    EXPECT_EQ(commands(), 1u);

    // Row 0 is A1000's relationship: one click on its type and S chooses Start to Start.
    ASSERT_EQ(grid->GetCellValue(0, PredSuccPanel::COL_ID), "A1000");
    click(at(0, PredSuccPanel::COL_TYPE));
    type("s");
    key(WXK_RETURN);
    auto const first =
        activities().getRelationship(activity("A1000"), activity("A1030"), Relationship::StartToStart);
    EXPECT_TRUE(first) << "type is " << grid->GetCellValue(0, PredSuccPanel::COL_TYPE);
    EXPECT_EQ(commands(), 2u);

    // F twice: Finish to Start, then Finish to Finish.
    click(at(0, PredSuccPanel::COL_TYPE));
    type("ff");
    key(WXK_RETURN);
    EXPECT_TRUE(
        activities().getRelationship(activity("A1000"), activity("A1030"), Relationship::FinishToFinish))
        << "type is " << grid->GetCellValue(0, PredSuccPanel::COL_TYPE);
    EXPECT_EQ(commands(), 3u);
}

// The prompt row of the predecessor pane takes the ID whichever of its cells the click lands on: its grey
// prompt, or a column far along it, then the ID and Enter make the relationship as a click on its ID cell
// does.
TEST_F(TableEntryJourney, AnIdTypedAfterAClickAnywhereOnThePromptRowMakesTheRelationship)
{
    wxGrid* const grid = predecessorsOf("A1030");
    ASSERT_NE(grid, nullptr);
    struct Case {
        int col;
        char const* id;
    };
    Case const cases[] = {{PredSuccPanel::COL_DESCRIPTION, "A1010"}, {PredSuccPanel::COL_TYPE, "A1020"}};
    std::size_t links = 1;
    for (Case const& each : cases) {
        SCOPED_TRACE(each.id);
        int const prompt = grid->GetNumberRows() - 1;
        grid->MakeCellVisible(prompt, PredSuccPanel::COL_ID);
        settle();
        // Under the column itself (as the first row has it), not the middle of the prompt that spans the row.
        wxRect const row = grid->CellToRect(prompt, PredSuccPanel::COL_ID);
        wxRect const column = grid->CellToRect(0, each.col);
        wxPoint const at(column.x + column.width / 2, row.y + row.height / 2);
        click(grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(at)));
        type(each.id);
        key(WXK_RETURN);
        ++links;
        EXPECT_EQ(activities().getActivityPredecessorRelationships(activity("A1030")).size(), links);
        EXPECT_TRUE(
            activities().getRelationship(activity(each.id), activity("A1030"), Relationship::FinishToStart));
    }
    EXPECT_EQ(commands(), 2u);
}

// Typing not entered yet is never lost to Undo or Redo: Ctrl+Z with a description typed into the editor
// takes back that typing (Redo brings it again) and leaves an earlier rename of another activity alone; a lag
// typed into the predecessor pane goes the same way.
TEST_F(TableEntryJourney, UndoAndRedoActOnTypingThatIsNotEnteredYet)
{
    std::size_t const description = columnOf<DescriptionColumn>();
    // An earlier edit: A1010 renamed, entered.
    click(cell("A1010", description));
    type("Trench");
    key(WXK_RETURN);
    ASSERT_EQ(activity("A1010")->getDescription(), "Trench");
    ASSERT_EQ(commands(), 1u);

    // "Dig out" typed into A1020's description, not entered, then Ctrl+Z in the field.
    click(cell("A1020", description));
    type("Dig out");
    wxTextCtrl* const typed = field(EditActivity::ID_DESCRIPTION);
    ASSERT_EQ(typed->GetValue(), "Dig out");
    ASSERT_EQ(wxWindow::FindFocus(), typed);
    key('z', wxMOD_CONTROL);
    EXPECT_EQ(activity("A1010")->getDescription(), "Trench") << "Undo went past the typing";
    EXPECT_EQ(activity("A1020")->getDescription(), "Step 2");
    command(wxID_REDO);
    EXPECT_EQ(activity("A1020")->getDescription(), "Dig out") << "the typing is gone for good";
    EXPECT_EQ(activity("A1010")->getDescription(), "Trench");

    // A lag typed into A1030's predecessor pane, not entered, then Edit > Undo and Edit > Redo.
    click(cell("A1030", description));
    command(1069);
    PredSuccPanel* const panel = m_view->predecessorsPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsShownOnScreen());
    wxGrid* const grid = panel->m_grid;
    ASSERT_EQ(grid->GetCellValue(0, PredSuccPanel::COL_ID), "A1000");
    click(journey::gridCell(grid, 0, PredSuccPanel::COL_LAG));
    type("3");
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    auto const lag = [this] {
        auto const relationship =
            activities().getRelationship(activity("A1000"), activity("A1030"), Relationship::FinishToStart);
        return relationship ? relationship->getLag().count : -1;
    };
    ASSERT_EQ(lag(), 0);
    command(wxID_UNDO);
    EXPECT_EQ(lag(), 0);
    EXPECT_EQ(activity("A1020")->getDescription(), "Dig out") << "Undo went past the typed lag";
    command(wxID_REDO);
    EXPECT_EQ(lag(), 3) << "the typed lag is gone for good";
}

// A date typed after a click on a Start cell goes to the activity editor's Start, one key at a time, and
// Enter stores it and moves to the next activity, as a typed description does. A column that the editor
// has no field for says so at the first key, and nothing changes.
TEST_F(TableEntryJourney, ADateTypedIntoAStartCellIsStoredAndAColumnWithoutAFieldSaysSo)
{
    std::vector<wxString> messages;
    journey::keepMessages(messages);
    pt::ptime const loaded = activity("A1010")->getCurrentStart();
    ASSERT_FALSE(loaded.is_special());
    // Two weeks earlier: the finish stays where it is.
    pt::ptime const target = loaded - pt::hours(24 * 14);
    wxString const typed = shortDate(target);
    click(cell("A1010", columnOf<CurrentStartColumn>()));
    ASSERT_EQ(selected(), std::vector<std::string>{"A1010"});
    type(typed.utf8_str());
    DateField* const start = m_view->m_editActivity->m_start;
    EXPECT_EQ(start->text(), typed);
    EXPECT_EQ(wxWindow::FindFocus(), start->entry());
    key(WXK_RETURN);
    EXPECT_EQ(activity("A1010")->getCurrentStart(), target);
    EXPECT_EQ(selected(), std::vector<std::string>{"A1020"});
    EXPECT_EQ(commands(), 1u);
    EXPECT_TRUE(messages.empty()) << messages.front();

    // Early Start, computed by scheduling, beside the Start.
    auto const columns = m_view->activeLayout()->columns();
    columns->insertColumn(
        std::make_shared<ColumnLayout>(std::make_shared<EarlyStartColumn>(), "Early Start", 80),
        columns->getColumns().at(columnOf<CurrentStartColumn>()));
    m_view->updateAllViews(UH_REFRESH_ALL, "test column");
    settle();
    pt::ptime const before = activity("A1020")->getCurrentStart();
    click(cell("A1020", columnOf<EarlyStartColumn>()));
    ASSERT_EQ(selected(), std::vector<std::string>{"A1020"});
    type(typed.utf8_str());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().Find("Early Start"), wxNOT_FOUND) << messages.front();
    EXPECT_EQ(activity("A1020")->getCurrentStart(), before);
    EXPECT_FALSE(m_view->m_editActivity->isModified());
    EXPECT_EQ(commands(), 1u);
}

// A date that is no date, left in the editor's Start when another activity is clicked, is not dropped
// without a word: the message says why, once, and the selection stays on the activity it was typed for, which
// keeps its start, with the date as typed in the field and the keyboard in it.
TEST_F(TableEntryJourney, AWrongDateLeftInTheEditorIsSaidAndKeptWhenAnotherActivityIsClicked)
{
    std::vector<wxString> messages;
    journey::keepMessages(messages);
    std::size_t const description = columnOf<DescriptionColumn>();
    click(cell("A1010", description));
    DateField* const start = m_view->m_editActivity->m_start;
    pt::ptime const loaded = activity("A1010")->getCurrentStart();
    wxString wrong = DateField::longForm();
    wrong.Replace("%d", "30");
    wrong.Replace("%m", "02");
    wrong.Replace("%Y", "2027");
    click(start->entry()->GetScreenRect().GetPosition() +
          wxSize(10, start->entry()->GetSize().GetHeight() / 2));
    ASSERT_EQ(wxWindow::FindFocus(), start->entry());
    key('a', wxMOD_CONTROL);
    type(wrong.utf8_str());
    ASSERT_EQ(start->text(), wrong);
    ASSERT_FALSE(start->holdsDate());

    click(cell("A1020", description));
    EXPECT_EQ(selected(), std::vector<std::string>{"A1010"});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages.front().Find("\"" + wrong + "\""), wxNOT_FOUND) << messages.front();
    EXPECT_EQ(activity("A1010")->getCurrentStart(), loaded);
    EXPECT_EQ(commands(), 0u);
    EXPECT_EQ(start->text(), wrong);
    EXPECT_EQ(wxWindow::FindFocus(), start->entry());
}

} // namespace
