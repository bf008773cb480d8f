/*
 * Drives a DashboardButton in a shown frame with synthesized mouse events and checks its colours,
 * clicks and size. The fixture's send hands each event straight to the button's handler, so no
 * pointer moves. A resulting click travels up as a command event to the frame, whose lambda counts
 * it in m_clicks. A press takes the mouse capture, which a release or a reported loss must end.
 */
#include "controls/dashboardbutton.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "style/art.h"

namespace {

class DashboardButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxInitAllImageHandlers();
        initFugueGraphics();
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons");
        m_button = new DashboardButton(m_frame, 4242, "&Open Recent");
        m_frame->Show();
        m_frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), 4242);
            EXPECT_EQ(event.GetEventObject(), m_button);
            ++m_clicks;
        });
    }
    void TearDown() override
    {
        // A failed assertion may end a test while the button still holds the capture, and wx
        // objects to destroying a window in that state.
        if (m_button->HasCapture())
            m_button->ReleaseMouse();
        m_frame->Destroy();
    }

    void send(wxEventType type)
    {
        wxMouseEvent event(type);
        event.SetEventObject(m_button);
        m_button->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
    DashboardButton* m_button = nullptr;
    int m_clicks = 0;
};

TEST_F(DashboardButtonTest, ColoursFollowTheStateDisabledFirstThenPressedThenHovered)
{
    struct Case {
        char const* name;
        bool enabled;
        bool hover;
        bool pressed;
        wxColour fill;
        wxColour text;
    } const cases[] = {
        {"normal", true, false, false, wxColour(233, 233, 233), wxColour(0, 0, 0)},
        {"hovered", true, true, false, wxColour(255, 239, 186), wxColour(0, 0, 0)},
        {"pressed", true, false, true, wxColour(255, 204, 0), wxColour(255, 255, 255)},
        {"hovered and pressed", true, true, true, wxColour(255, 204, 0), wxColour(255, 255, 255)},
        {"disabled while hovered", false, true, false, wxColour(170, 170, 170), wxColour(128, 128, 128)},
    };
    for (Case const& c : cases) {
        m_button->Enable(true);
        send(c.hover ? wxEVT_ENTER_WINDOW : wxEVT_LEAVE_WINDOW);
        if (c.pressed)
            send(wxEVT_LEFT_DOWN);
        // Disabled only after the mouse events, so the last case has a hover on record that the
        // disabled colours must override.
        m_button->Enable(c.enabled);
        DashboardButton::Colors const colors = m_button->currentColors();
        EXPECT_EQ(colors.fill, c.fill) << c.name;
        EXPECT_EQ(colors.text, c.text) << c.name;
        // Enabled again first, so that the release is handled and gives the capture back before
        // the next case.
        m_button->Enable(true);
        if (c.pressed)
            send(wxEVT_LEFT_UP);
    }
    m_button->Disable();
    EXPECT_FALSE(m_button->IsEnabled());
    EXPECT_EQ(m_button->currentColors().bottomRight, wxColour(100, 100, 100));
}

TEST_F(DashboardButtonTest, APressReleasedAnywhereClicksOnceAndALostCaptureNever)
{
    // Press, drag off, release away from the button: one click.
    send(wxEVT_ENTER_WINDOW);
    send(wxEVT_LEFT_DOWN);
    EXPECT_TRUE(m_button->HasCapture());
    send(wxEVT_LEAVE_WINDOW);
    send(wxEVT_LEFT_UP);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_FALSE(m_button->HasCapture());
    EXPECT_FALSE(m_button->isPressed());

    // A release without a press on the button.
    send(wxEVT_LEFT_UP);
    EXPECT_EQ(m_clicks, 1);

    // A press whose capture is lost: no click, normal colours.
    send(wxEVT_ENTER_WINDOW);
    send(wxEVT_LEFT_DOWN);
    // A window that is told of a lost capture no longer holds it, so the capture is given up
    // before the event is sent.
    m_button->ReleaseMouse();
    wxMouseCaptureLostEvent lost(m_button->GetId());
    m_button->GetEventHandler()->ProcessEvent(lost);
    send(wxEVT_LEFT_UP);
    EXPECT_EQ(m_clicks, 1);
    // The pointer entered and did not leave, so the normal fill instead of the hovered one shows
    // that the hover ends with the press.
    EXPECT_EQ(m_button->currentColors().fill, wxColour(233, 233, 233));
}

TEST_F(DashboardButtonTest, TheBestSizeLeavesFivePixelsAroundTheContent)
{
    wxClientDC dc(m_button);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxSize const text = dc.GetTextExtent("Open Recent");
    EXPECT_EQ(m_button->GetBestSize(), wxSize(text.GetWidth() + 10, text.GetHeight() + 10));
    EXPECT_EQ(m_button->textLeft(), 5);

    m_button->setBitmap("document_png");
    m_button->InvalidateBestSize();
    wxBitmap const& bitmap = m_button->bitmap();
    ASSERT_TRUE(bitmap.IsOk());
    // Across, 5 + bitmap + 5 + text + 5 adds 15 to the two widths and starts the text at bitmap +
    // 10; the taller one sets the height.
    EXPECT_EQ(m_button->GetBestSize(), wxSize(text.GetWidth() + bitmap.GetWidth() + 15,
                                              std::max(text.GetHeight(), bitmap.GetHeight()) + 10));
    EXPECT_EQ(m_button->textLeft(), bitmap.GetWidth() + 10);
    // Painting in every state works.
    m_button->Refresh();
    m_button->Update();
}

} // namespace
