// Panes shown and hidden on a saved project, by their keys and the View menu, as a user arranges the window:
// the docked panes are no part of the project, so nothing asks to be saved and File > Close asks nothing;
// the resource graph's shown flag is the layout's, asks for no save either, and is kept for the next save.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/docview.h>

#include "../view/chartfixture.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/tablewindows.h"

namespace {

class PaneToggleJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepCaptions(m_captions, wxCANCEL);
        m_path = testHome() + "/PaneToggle.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3}, {{0, 1, Relationship::FinishToStart}});
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "A1000"));
        // The four codes a new project has.
        for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"})
            ASSERT_TRUE(activities.addNewCode(code));
        ASSERT_TRUE(activities.assignCode("A1000", "Phase", "Design"));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        pick("A1000");
        realinput::focusTopLevel(m_view->m_frame);
        ASSERT_TRUE(realinput::focus(m_view->m_listView));
    }

    static bool isOpen(wxDocument const* document)
    {
        wxDocVector const open = wxGetApp().m_docManager->GetDocumentsVector();
        return std::find(open.begin(), open.end(), document) != open.end();
    }
    // Whether closing would ask to save.
    bool asksToSave() const { return m_document->IsModified() || m_view->activeLayout()->hasChangesToSave(); }

    std::vector<wxString> m_captions;
};

TEST_F(PaneToggleJourney, ShowingAndHidingPanesAsksForNoSaveAndTheResourceGraphIsKeptWithTheLayout)
{
    ASSERT_FALSE(asksToSave());
    struct Toggle {
        char const* pane;
        int key; // 0: the View menu's item
        int item;
    };
    Toggle const toggles[] = {
        {pane_code_selector, WXK_F3, 1084}, {pane_activity_editor, WXK_F4, 1073},
        {pane_predecessors, WXK_F5, 1069},  {pane_successors, WXK_F6, 1070},
        {pane_task_notes, WXK_F8, 1074},    {pane_resources, 0, 1071},
        {pane_user_defined, 0, 1075},
    };
    for (Toggle const& toggle : toggles) {
        SCOPED_TRACE(toggle.pane);
        bool const shown = m_view->isDockPaneShown(toggle.pane);
        for (int turn = 0; turn < 2; ++turn) {
            if (toggle.key != 0) {
                // The keys are the main window's: the keyboard goes back to the table after each.
                ASSERT_TRUE(realinput::focus(m_view->m_listView));
                realinput::press(toggle.key);
            } else {
                command(toggle.item);
            }
            realinput::settle(20);
            EXPECT_EQ(m_view->isDockPaneShown(toggle.pane), turn == 0 ? !shown : shown);
            EXPECT_FALSE(asksToSave()) << (turn == 0 ? "shown" : "hidden") << " again";
        }
    }
    // The tool bar's pane buttons, each pressed twice.
    struct Tool {
        char const* pane;
        int id;
    };
    Tool const tools[] = {{pane_activity_editor, 1023}, {pane_code_selector, 1024},
                          {pane_predecessors, 1025},    {pane_successors, 1026},
                          {pane_resources, 1027},       {pane_user_defined, 1029}};
    for (Tool const& tool : tools) {
        SCOPED_TRACE(tool.pane);
        bool const shown = m_view->isDockPaneShown(tool.pane);
        for (int turn = 0; turn < 2; ++turn) {
            command(tool.id);
            realinput::settle(20);
            EXPECT_EQ(m_view->isDockPaneShown(tool.pane), turn == 0 ? !shown : shown);
            EXPECT_FALSE(asksToSave()) << (turn == 0 ? "shown" : "hidden") << " again by the tool bar";
        }
    }
    // File > Close asks nothing.
    command(wxID_CLOSE);
    realinput::settle(20);
    EXPECT_TRUE(m_captions.empty()) << m_captions.front();
    wxDocVector const documents = wxGetApp().m_docManager->GetDocumentsVector();
    ASSERT_EQ(std::find(documents.begin(), documents.end(), m_document), documents.end())
        << "the project did not close";
    m_document = nullptr;
    m_view = nullptr;

    // The resource graph shown is the layout's, saved with it.
    open();
    ASSERT_NE(m_view, nullptr);
    realinput::focusTopLevel(m_view->m_frame);
    ASSERT_TRUE(realinput::focus(m_view->m_listView));
    ASSERT_FALSE(m_view->resourceGraphShown());
    // Shown and hidden by its key, the graph asks for no save either, and File > Close asks nothing.
    for (bool const shown : {true, false}) {
        realinput::press('G', wxMOD_CONTROL);
        realinput::settle(20);
        ASSERT_EQ(m_view->resourceGraphShown(), shown);
        EXPECT_FALSE(asksToSave()) << (shown ? "shown" : "hidden again");
        EXPECT_FALSE(m_view->m_frame->GetTitle().Contains("*")) << m_view->m_frame->GetTitle().utf8_string();
    }
    realinput::press('G', wxMOD_CONTROL);
    realinput::settle(20);
    ASSERT_TRUE(m_view->resourceGraphShown());
    command(wxID_CLOSE);
    realinput::settle(20);
    EXPECT_TRUE(m_captions.empty()) << m_captions.front();
    ASSERT_FALSE(isOpen(m_document)) << "the project did not close";
    open();
    ASSERT_NE(m_view, nullptr);
    realinput::focusTopLevel(m_view->m_frame);
    ASSERT_TRUE(realinput::focus(m_view->m_listView));
    realinput::press('G', wxMOD_CONTROL);
    realinput::settle(20);
    ASSERT_TRUE(m_view->resourceGraphShown());
    // The next save of other work keeps it with the layout.
    m_document->Modify(true);
    command(wxID_SAVE);
    realinput::settle(20);
    EXPECT_FALSE(asksToSave());
    journey::closeProject(m_document);
    open();
    ASSERT_NE(m_view, nullptr);
    EXPECT_TRUE(m_view->resourceGraphShown());
    EXPECT_FALSE(asksToSave());
    EXPECT_TRUE(m_captions.empty()) << m_captions.front();
}

} // namespace
