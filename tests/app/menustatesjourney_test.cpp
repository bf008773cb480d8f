// The View menu's relationship items in the real main window: Show Non-Driving Relationships and Show
// Retained Logic Relationships follow the relationship switch, the scheduling options of the layout shown
// and the layout switches, while selections come and go.
#include <string>
#include <vector>

#include <functional>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/uiaction.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/testing.h>

#include "../support/logcapture.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "manage/layoutmanager.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/support/drive.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class MenuStatesJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::failOnMessages();
        m_path = testHome() + "/MenuStates.qvx";
        ProjectManager project;
        project.m_title = "Menu states";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        for (char const* id : {"M100", "M110", "M120"})
            manager.createActivity(Activity(id));
        // A second layout that resolves out-of-sequence progress by overriding the logic.
        auto const overriding = project.getActiveLayout()->branch("Override");
        overriding->schedulingOptions().outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
        project.addLayout(overriding);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        journey::openProject(m_path, m_document, m_view);
    }
    void TearDown() override
    {
        // Layout settings changed: closing would ask to save them.
        if (m_document != nullptr) {
            EXPECT_TRUE(m_document->Save());
        }
        journey::closeProject(m_document);
        setMessageBoxHandler(m_previous);
    }
    LayoutData& layout() const { return *m_document->PM()->getActiveLayout(); }
    // As the user does: View > Manage Layouts, pick the layout, Make Active, close.
    void switchTo(wxString const& name)
    {
        wxTEST_DIALOG(command(1065), Drive<LayoutManager>([&name](LayoutManager* dialog) {
                          wxListCtrl* const list = dialog->list();
                          long const row = list->FindItem(-1, name);
                          EXPECT_GE(row, 0);
                          list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                          wxCommandEvent press(wxEVT_BUTTON, LayoutManager::ID_MAKE_ACTIVE);
                          press.SetEventObject(dialog);
                          dialog->ProcessWindowEvent(press);
                          return wxID_OK;
                      }));
        ASSERT_EQ(layout().name(), name);
    }
    void select(std::vector<char const*> const& ids)
    {
        m_view->getActivitySelection()->clear();
        for (char const* id : ids)
            m_view->getActivitySelection()->insert(*layout().SP()->activityManager()->getActivityPtr(id));
        m_view->syncActivitySelection();
    }
    struct State {
        bool enabled;
        bool checked;
    };
    State state(int id) const
    {
        wxMenuItem const* const item = m_view->m_viewMenu->FindItem(id);
        return {item->IsEnabled(), item->IsChecked()};
    }
    void expect(int id, State want) const
    {
        State const got = state(id);
        EXPECT_EQ(got.enabled, want.enabled) << id << " enabled";
        EXPECT_EQ(got.checked, want.checked) << id << " checked";
    }

};

TEST_F(MenuStatesJourney, RelationshipItemsFollowTheSwitchTheOutOfSequenceLogicAndTheLayout)
{
    wxString const first = layout().name();
    ASSERT_TRUE(layout().showRelationships);
    ASSERT_EQ(layout().schedulingOptions().outOfSequenceLogic, OutOfSequenceLogic::RetainedLogic);
    // Shown relationships under Retained Logic: both offered, checked from the layout's flags.
    expect(ProjectView::ID_VIEW_NONDRIVING, {true, layout().showNonDrivingRelationships});
    expect(ProjectView::ID_VIEW_RETAINED_LOGIC, {true, layout().showRetainedLogicRelationships});

    // Choosing an item flips the layout's flag; a later synchronisation checks it from the flag.
    bool const nonDriving = layout().showNonDrivingRelationships;
    command(ProjectView::ID_VIEW_NONDRIVING);
    EXPECT_EQ(layout().showNonDrivingRelationships, !nonDriving);
    EXPECT_TRUE(layout().isModified());

    struct Step {
        char const* what;
        std::vector<char const*> selected;
        int command;           // 0: none
        bool switchLayout;
        State nonDriving, retained;
    };
    // Flags of Default now: non-driving !nonDriving, retained-logic on; of Override: both as branched.
    bool const retained = layout().showRetainedLogicRelationships;
    Step const steps[] = {
        {"hidden", {"M100"}, ProjectView::ID_VIEW_RELATIONSHIPS, false, {false, false}, {false, false}},
        {"selection while hidden", {"M100", "M110"}, 0, false, {false, false}, {false, false}},
        {"shown again", {}, ProjectView::ID_VIEW_RELATIONSHIPS, false, {true, !nonDriving}, {true, retained}},
        {"progress override", {"M120"}, 0, true, {true, nonDriving}, {false, retained}},
        {"hidden under override", {}, ProjectView::ID_VIEW_RELATIONSHIPS, false, {false, false}, {false, false}},
        {"back to retained logic", {"M110"}, 0, true, {true, !nonDriving}, {true, retained}},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.switchLayout)
            switchTo(layout().name() == "Override" ? first : wxString("Override"));
        select(step.selected);
        if (step.command != 0)
            command(step.command);
        expect(ProjectView::ID_VIEW_NONDRIVING, step.nonDriving);
        expect(ProjectView::ID_VIEW_RETAINED_LOGIC, step.retained);
        EXPECT_EQ(state(ProjectView::ID_VIEW_RELATIONSHIPS).checked, layout().showRelationships);
    }
}


// F9 pressed on the keyboard: the key goes through the display server as a user's press does; no window
// below the project frame takes it, so the toolkit finds it in the frame's accelerator table.
TEST_F(MenuStatesJourney, F9PressedOnTheKeyboardSchedulesNow)
{
    wxTopLevelWindow* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_view->m_frame));
    ASSERT_NE(top, nullptr);
    top->Raise();
    // No window manager runs on the test display: the main window takes the keyboard focus itself.
    gdk_window_focus(gtk_widget_get_window(top->GetHandle()), GDK_CURRENT_TIME);
    m_view->m_frame->SetFocus();
    for (int turn = 0; turn < 50; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    m_document->Modify(false);
    LogCapture log;
    wxUIActionSimulator keyboard;
    ASSERT_TRUE(keyboard.Char(WXK_F9));
    for (int turn = 0; turn < 300 && !log.contains(google::GLOG_INFO, "Leaving Schedule > Schedule Now"); ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Schedule > Schedule Now"));
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Leaving Schedule > Schedule Now"));
    EXPECT_TRUE(m_document->IsModified());

    // F8 is bound to nothing: it schedules nothing.
    LogCapture other;
    m_document->Modify(false);
    ASSERT_TRUE(keyboard.Char(WXK_F8));
    for (int turn = 0; turn < 30; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    EXPECT_FALSE(other.contains(google::GLOG_INFO, "Entering Schedule > Schedule Now"));
}

} // namespace
