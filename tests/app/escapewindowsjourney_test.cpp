// The windows the menus open beside the project close with Escape pressed on the keyboard of the display, as
// every dialog does: File > Print Preview and Help > Quorval Help.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "reports/quorvalpreviewframe.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class EscapeWindowsJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/EscapeWindows.qvx";
        ProjectManager project;
        project.m_title = "Escape";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        for (char const* id : {"10", "20"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(2, schedule::Days));
            storepoint->activityManager()->createActivity(activity);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        ASSERT_NO_FATAL_FAILURE(open());
    }
    void TearDown() override
    {
        QuorvalPreviewFrame::closeAllOn(m_view);
        if (wxFrame* const help = wxGetApp().m_helpController->GetFrame())
            help->Close(true);
        realinput::settle();
        ProjectJourney::TearDown();
    }

    std::vector<wxString> m_messages;
};

TEST_F(EscapeWindowsJourney, PrintPreviewAndHelpCloseWithEscape)
{
    struct Window {
        char const* name;
        std::function<wxFrame*()> open;
        std::function<bool()> shown;
    };
    Window const windows[] = {
        {"File > Print Preview",
         [this]() -> wxFrame* {
             command(ProjectView::ID_FILE_PRINT_PREVIEW);
             auto const previews = QuorvalPreviewFrame::openOn(m_view);
             return previews.empty() ? nullptr : previews.back();
         },
         [this] { return !QuorvalPreviewFrame::openOn(m_view).empty(); }},
        {"Help > Quorval Help",
         [] {
             wxCommandEvent help(wxEVT_MENU, MainQuorvalFrame::ID_HELP);
             wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(help);
             return wxGetApp().m_helpController->GetFrame();
         },
         [] {
             wxFrame* const frame = wxGetApp().m_helpController->GetFrame();
             return frame != nullptr && frame->IsShown() && !frame->IsBeingDeleted();
         }},
    };
    for (Window const& window : windows) {
        SCOPED_TRACE(window.name);
        wxFrame* const frame = window.open();
        ASSERT_NE(frame, nullptr) << "the window did not open";
        realinput::focusTopLevel(frame);
        ASSERT_TRUE(window.shown());
        realinput::press(WXK_ESCAPE);
        realinput::settle();
        EXPECT_FALSE(window.shown()) << "Escape did not close it";
    }
    EXPECT_TRUE(m_view->m_frame->IsEnabled());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front().utf8_string();
}

} // namespace
