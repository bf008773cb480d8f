// The duration typed into the network diagram's box over a node, with the mouse and keys of the display: a
// negative or too large duration is refused in the program's words, in its message box answered with Return
// as the user answers it, and the box stays with the refused text and the keyboard until the typing is mended
// or given up, whether Enter or a click on the chart refused it.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "apptest.h"
#include "controls/messageboxdialog.h"
#include "document/messagebox.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "visualizer/mouseregion.h"

namespace {

// Each message box of the program as it stands on the screen, "caption: text", answered with a Return key
// once it has the keyboard.
class ReturnToMessageBoxes : public wxModalDialogHook {
public:
    ReturnToMessageBoxes() { Register(); }
    ~ReturnToMessageBoxes() override { Unregister(); }

    int Enter(wxDialog* dialog) override
    {
        auto* const box = dynamic_cast<MessageBoxDialog*>(dialog);
        if (box == nullptr)
            return wxID_CANCEL;
        wxString text;
        for (wxWindow* child : box->GetChildren()) {
            if (auto* const line = dynamic_cast<wxStaticText*>(child))
                text += (text.empty() ? "" : " ") + line->GetLabel();
        }
        shown.push_back(box->GetTitle() + ": " + text);
        box->CallAfter([box] {
            for (int turn = 0; turn < 200 && !realinput::keyboardIn(box); ++turn)
                realinput::settle(1);
            realinput::press(WXK_RETURN);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

    std::vector<wxString> shown;
};

class DurationBoxJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        // The program's own message boxes, on the screen.
        m_previous = setMessageBoxHandler(MessageBoxHandler());
        m_path = testHome() + "/DurationBox.qvx";
        // Long activities, so that a node of the network diagram has room for its texts.
        ProjectManager project;
        project.m_title = "Duration box";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& activities = *storepoint->activityManager();
        for (int n = 0; n < 3; ++n) {
            Activity activity(wxString::Format("A%d", 1000 + n * 10), schedule::Days);
            activity.setDescription(wxString::Format("Step %d", n));
            activity.setOriginalDuration(schedule::BaseSpan(120, schedule::Days));
            activity.setRemainingDuration(schedule::BaseSpan(120, schedule::Days));
            activities.createActivity(activity);
        }
        // One counted in hours, as an import brings it.
        Activity hours("A1030", schedule::Hours);
        hours.setDescription("Step in hours");
        hours.setOriginalDuration(schedule::BaseSpan(350, schedule::Hours));
        hours.setRemainingDuration(schedule::BaseSpan(350, schedule::Hours));
        activities.createActivity(hours);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        realinput::focusTopLevel(m_view->m_frame);
        command(ProjectView::ID_SCHEDULE_NOW);
        command(1068);
        realinput::settle(30);
        ASSERT_EQ(m_view->getLayoutStyle(), NETWORK_VIEW);
    }
    void TearDown() override
    {
        // The layout's style changed: closing asks whether to save it.
        setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxNO); });
        journey::closeProject(m_document);
        m_document = nullptr;
        ProjectJourney::TearDown();
    }

    Activity const* activity(char const* id) const { return *manager().getActivityPtr(id); }
    std::size_t steps() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }
    // Where the part of the activity's node lies on the screen, as the chart draws it now.
    wxPoint nodePart(char const* id, MR_NetworkActivity::NetworkIntersectionType part)
    {
        wxPoint const at = journey::nodePart(m_view, id, part);
        EXPECT_NE(at, wxPoint()) << "no node of " << id;
        return at;
    }
    void clickAt(wxPoint const& at)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        realinput::settle(5);
        mouse.MouseClick();
        realinput::settle(30);
    }
    // The box opened over the activity's duration by a double click, holding its duration all selected.
    DirectVisualTextCtrl* openDurationBox(char const* id)
    {
        realinput::doubleClickAt(nodePart(id, MR_NetworkActivity::NIT_DURATION));
        realinput::settle(30);
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        EXPECT_NE(box, nullptr) << "no box over the duration of " << id;
        return box;
    }
    // The refusal said once in the program's words (that the text is no duration, or, when `why` is given,
    // that the calendar cannot count it), then the box still there with the text and the keyboard.
    void expectRefused(ReturnToMessageBoxes const& boxes, std::size_t before, wxString const& typed,
                       wxString const& why = wxString())
    {
        ASSERT_EQ(boxes.shown.size(), before + 1) << "said " << boxes.shown.size() - before << " times";
        if (why.empty())
            EXPECT_EQ(boxes.shown.back(), "Invalid Value: \"" + typed +
                                              "\" in Original Duration is not a duration. Enter a whole number "
                                              "from 0, such as 5.");
        else
            EXPECT_TRUE(boxes.shown.back().StartsWith("Invalid Value: \"" + typed +
                                                      "\" in Original Duration cannot be scheduled: " + why))
                << boxes.shown.back();
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        ASSERT_NE(box, nullptr) << "the box is gone";
        EXPECT_EQ(box->GetValue(), typed);
        EXPECT_TRUE(realinput::keyboardIn(box)) << "the keyboard is not in the box";
    }
};

TEST_F(DurationBoxJourney, ARefusedDurationIsSaidAndStaysInTheBoxUntilMendedOrGivenUp)
{
    ReturnToMessageBoxes boxes;
    std::size_t const before = steps();
    Activity const* const first = activity("A1010");

    // Enter refuses a negative and a too large duration, and one the calendar cannot count from the
    // activity's start; Ctrl+A there selects the refused text, and the next typing replaces it.
    ASSERT_NE(openDurationBox("A1010"), nullptr);
    realinput::type("-3");
    realinput::press(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 0, "-3"));
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("99999999999");
    realinput::press(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 1, "99999999999"));
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("99999999");
    realinput::press(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 2, "99999999", "Calendar "));
    EXPECT_EQ(first->getOriginalDuration().count, 120);
    EXPECT_EQ(steps(), before);
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("7");
    realinput::press(WXK_RETURN);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(activity("A1010")->getOriginalDuration().count, 7);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(boxes.shown.size(), 3u);

    // A click on the empty chart refuses the same way; Escape then gives the typing up.
    ASSERT_NE(openDurationBox("A1020"), nullptr);
    realinput::type("-1");
    ASSERT_NE(m_view->directVisualTextBox(), nullptr);
    ASSERT_EQ(m_view->directVisualTextBox()->GetValue(), "-1");
    // Away from the nodes and the scroll bars, which the toolkit lays over the chart's edges.
    wxSize const size = m_view->m_visualWindow->GetClientSize();
    clickAt(m_view->m_visualWindow->ClientToScreen(wxPoint(size.x - 60, size.y - 60)));
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 3, "-1"));
    realinput::press(WXK_ESCAPE);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(activity("A1020")->getOriginalDuration().count, 120);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(boxes.shown.size(), 4u);
}

// The box over an activity counted in hours shows its count of hours and reads a count typed there in hours:
// Enter on the box as it opened changes nothing, and 20 typed makes 20 hours. An emptied box is refused, as
// the editor refuses an empty duration, whether Enter or a click on the chart leaves it.
TEST_F(DurationBoxJourney, TheBoxReadsACountInTheActivitysOwnUnitAndRefusesNone)
{
    ReturnToMessageBoxes boxes;
    std::size_t const before = steps();
    DirectVisualTextCtrl* const box = openDurationBox("A1030");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), "350");
    realinput::press(WXK_RETURN);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(activity("A1030")->getOriginalDuration(), schedule::BaseSpan(350, schedule::Hours))
        << "the box left as it was changed the duration";
    EXPECT_EQ(steps(), before) << "the box left as it was made a step";

    ASSERT_NE(openDurationBox("A1030"), nullptr);
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("20");
    realinput::press(WXK_RETURN);
    EXPECT_EQ(activity("A1030")->getOriginalDuration(), schedule::BaseSpan(20, schedule::Hours));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();

    // Emptied, then left by Enter and by a click on the empty chart.
    ASSERT_NE(openDurationBox("A1010"), nullptr);
    realinput::press('a', wxMOD_CONTROL);
    realinput::press(WXK_BACK);
    realinput::press(WXK_RETURN);
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 0, ""));
    wxSize const size = m_view->m_visualWindow->GetClientSize();
    clickAt(m_view->m_visualWindow->ClientToScreen(wxPoint(size.x - 60, size.y - 60)));
    ASSERT_NO_FATAL_FAILURE(expectRefused(boxes, 1, ""));
    EXPECT_EQ(activity("A1010")->getOriginalDuration().count, 120);
    EXPECT_EQ(steps(), before + 1);
    realinput::press(WXK_ESCAPE);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
}

} // namespace
