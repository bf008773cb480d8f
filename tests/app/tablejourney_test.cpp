// A journey through the real main window's activity table: click a row, step down with the arrow, type into
// its description and press the editor's Enter, Shift-click a range, sort by a header twice, undo the edit,
// save, reopen and compare.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>

#include "../support/mouseevents.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/columnmanager.h"
#include "columns/identitycolumns.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/editactivity.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/commands/projectstate.h"
#include "view/activityselection.h"
#include "view/projectview.h"
#include "view/tablewindows.h"
#include "visualizer/mouseregion.h"

namespace {

// Drives the table by handing synthetic wx events to its windows and reading the results back from
// the model and the view. SetUp writes a five-activity project to disk and opens it, so the test
// works on a loaded document. The helpers chain together: columnOf gives a column index, cell or
// label turns it into a device point, and click, doubleClick or key sends the events there. The
// test's steps depend on one another, since the selection, the command history and the sort each
// carry over to the next step.
class TableJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // Every message box is answered with OK, so none can stop the run waiting for a user. The
        // handler it replaces is kept in m_previous.
        m_previous = setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxOK); });
        m_path = testHome() + "/TableJourney.qvx";
        ProjectManager project;
        project.m_title = "Table journey";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        // Gives A1000 to A1040 in steps of ten, described "Step 0" to "Step 4"; n = 1 makes A1010
        // with "Step 1", the text the undo must bring back.
        for (int n = 0; n < 5; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setDescription(wxString::Format("Step %d", n));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    // Also used for the reopen: it overwrites m_document and m_view, so the earlier document has
    // to be closed first. Pending events are run before returning so that work queued by the
    // opening is done before the next step.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        wxGetApp().ProcessPendingEvents();
    }
    // Finds the column by its dynamic type, so the result does not depend on the column order or
    // header text. With no match it records a failure and still returns 0, so the test carries on
    // with the first column.
    std::size_t columnOf(bool description)
    {
        auto const& columns = m_view->activeLayout()->columns()->getColumns();
        for (std::size_t n = 0; n < columns.size(); ++n) {
            Column const* const column = columns[n]->column.get();
            if (description ? dynamic_cast<DescriptionColumn const*>(column) != nullptr
                            : dynamic_cast<IdColumn const*>(column) != nullptr)
                return n;
        }
        ADD_FAILURE() << "no such column";
        return 0;
    }
    // Mouse events carry device pixels while regions are in user space, hence the conversion; the
    // fractions are then cut off.
    static wxPoint middle(ChartSideWindow& window, drect r)
    {
        dpoint const p = window.userToDevice(dpoint{r.x + r.width / 2, r.y + r.height / 2});
        return wxPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Draws the table before searching its regions, so the point fits the current rows. Ask for a
    // new point after anything that moves rows, such as a sort. The m_type check must come before
    // the static_cast, as the list mixes region kinds.
    wxPoint cell(char const* id, std::size_t column)
    {
        ListControlView& table = *m_view->m_listView;
        table.renderOffscreen();
        auto const wanted = m_view->activeLayout()->columns()->getColumns().at(column)->column;
        for (MouseRegion* region : table.regions().regions()) {
            auto* const found = region->m_type == MR_COLUMNCELL ? static_cast<MR_ColumnCell*>(region) : nullptr;
            if (found != nullptr && found->m_column == wanted && found->m_activity->getId() == id)
                return middle(table, found->rect());
        }
        ADD_FAILURE() << "no cell of " << id;
        return wxPoint();
    }
    wxPoint label(std::size_t column)
    {
        ListHeaderWindow& header = *m_view->m_listHeader;
        header.renderOffscreen();
        auto const wanted = m_view->activeLayout()->columns()->getColumns().at(column);
        for (MouseRegion* region : header.regions().regions()) {
            auto* const found =
                region->m_type == MR_COLUMNHEADER ? static_cast<MR_ColumnHeader*>(region) : nullptr;
            if (found != nullptr && found->m_column == wanted)
                return middle(header, static_cast<MR_Rectangle*>(found->m_header)->rect());
        }
        ADD_FAILURE() << "no header";
        return wxPoint();
    }
    // ProcessEvent runs the handlers before it returns, so results can be checked straight after a
    // send.
    static void send(wxWindow& window, wxEvent& event)
    {
        event.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(event);
    }
    void click(wxWindow& window, wxPoint p, int modifiers = mouse::None)
    {
        wxMouseEvent press = mouse::press(p.x, p.y, modifiers);
        send(window, press);
        wxMouseEvent release = mouse::release(p.x, p.y, modifiers);
        send(window, release);
    }
    // Sends the sequence wx gives for a double click: press, release, double click, release.
    void doubleClick(wxWindow& window, wxPoint p)
    {
        click(window, p);
        wxMouseEvent dclick = mouse::event(wxEVT_LEFT_DCLICK, p.x, p.y);
        dclick.m_leftDown = true;
        send(window, dclick);
        wxMouseEvent release = mouse::release(p.x, p.y);
        send(window, release);
    }
    void key(int code)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        // Character keys below 127 also carry their character, so 'Z' sends 90 in both fields;
        // WXK_DOWN lies above that range and carries 0, as a key without a character.
        event.m_uniChar = code < 127 ? code : 0;
        send(*m_view->m_listView, event);
    }
    std::vector<std::string> selected()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->selectedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
    std::vector<std::string> rowOrder()
    {
        std::vector<std::string> ids;
        for (Activity const* a : m_view->getOrganization().getOrganizedActivities())
            ids.push_back(a->getId().utf8_string());
        return ids;
    }
    // The id must belong to an existing activity, because the lookup result is dereferenced
    // directly.
    wxString description(char const* id)
    {
        return (*m_document->PM()->getActiveLayout()->SP()->activityManager()->getActivityPtr(id))
            ->getDescription();
    }

};

TEST_F(TableJourney, ClickStepTypeEnterExtendSortUndoSaveReopen)
{
    ASSERT_NE(m_view->m_editActivity, nullptr);
    std::size_t const descriptionColumn = columnOf(true);
    std::size_t const idColumn = columnOf(false);
    // Taken before any edit, as the baseline the project must match again after the undo.
    ProjectState const opened = captureProject(*m_document->PM());

    click(*m_view->m_listView, cell("A1000", descriptionColumn));
    EXPECT_EQ(selected(), std::vector<std::string>{"A1000"});
    key(WXK_DOWN);
    EXPECT_EQ(selected(), std::vector<std::string>{"A1010"});
    // Typing on the row starts the edit of its focused cell in the activity editor; its Enter commits.
    key('Z');
    wxCommandEvent enter(wxEVT_BUTTON, EditActivity::ID_ENTER);
    send(*m_view->m_editActivity, enter);
    EXPECT_EQ(description("A1010"), "Z");
    EXPECT_EQ(m_document->GetCommandProcessor()->GetCommands().GetCount(), 1u);

    // The range starts at A1010, the row the arrow key reached, and not at A1000, the row last
    // clicked.
    click(*m_view->m_listView, cell("A1030", idColumn), mouse::Shift);
    EXPECT_EQ(selected(), (std::vector<std::string>{"A1010", "A1020", "A1030"}));

    // Ascending equals the order of creation, so only the second double click, which reverses the
    // rows, shows a visible change.
    doubleClick(*m_view->m_listHeader, label(idColumn));
    EXPECT_EQ(rowOrder(), (std::vector<std::string>{"A1000", "A1010", "A1020", "A1030", "A1040"}));
    doubleClick(*m_view->m_listHeader, label(idColumn));
    EXPECT_EQ(rowOrder(), (std::vector<std::string>{"A1040", "A1030", "A1020", "A1010", "A1000"}));

    // The sort is no command: Undo takes back the typed description only.
    m_document->GetCommandProcessor()->Undo();
    EXPECT_EQ(description("A1010"), "Step 1");
    EXPECT_TRUE(m_document->Save());
    ProjectState const saved = captureProject(*m_document->PM());
    // Expected to be equal although the rows are now sorted descending; the sort is therefore
    // checked separately after the reopen.
    EXPECT_EQ(saved, opened);
    wxGetApp().m_docManager->CloseDocument(m_document, true);
    // Cleared so that no pointer to the closed document is left if the reopening fails.
    m_document = nullptr;
    wxGetApp().ProcessPendingEvents();
    open();
    EXPECT_EQ(captureProject(*m_document->PM()), saved);
    EXPECT_EQ(rowOrder(), (std::vector<std::string>{"A1040", "A1030", "A1020", "A1010", "A1000"}));
    // Two double clicks on one header must leave a single sort entry with its direction turned
    // round; the assertion also guards the index below.
    ASSERT_EQ(m_view->activeLayout()->sortColumns.size(), 1u);
    EXPECT_FALSE(m_view->activeLayout()->sortColumns[0].ascending);
}

} // namespace
