/*
 * Checks the stage that lives in a real toolkit window: what it asks the window to refresh, which
 * mouse and size events it takes in, and how its timer drives tweens. A fixture puts the stage on
 * a panel that records refresh requests and paints the stage from its paint handler. Most tests
 * send events by hand and need no event loop; the timer and the shown window do, and wait for it
 * with a time limit. Sizes on the panel are device pixels, which scale and scroll relate to stage
 * coordinates.
 */
#include "liborvek/src/windowstage.h"

#include "liborvek/src/statusoverlay.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/region.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using orvek::ActorOptions;

class WindowBlock : public orvek::Actor {
public:
    using Actor::Actor;
    int fixedPaint(orvek::SurfaceBase& surface) override
    {
        cairo_set_source_rgb(surface.context(), 1, 0, 0);
        cairo_rectangle(surface.context(), x(), y(), width(), height());
        cairo_fill(surface.context());
        return 1;
    }
    bool fixedHitTest(double px, double py) override
    {
        // All four edges count as inside, so a point on the border is a hit.
        return x() <= px && px <= x() + width() && y() <= py && py <= y() + height();
    }
};

// Remembers the areas it is asked to refresh, and paints the stage it is given as the timescale strip does.
class StagePanel : public wxPanel {
public:
    explicit StagePanel(wxWindow* parent) : wxPanel(parent) { Bind(wxEVT_PAINT, &StagePanel::OnPaint, this); }

    void Refresh(bool eraseBackground = true, wxRect const* rect = nullptr) override
    {
        // A refresh of the whole window comes without a rectangle and is not recorded. The call
        // still goes on to wxPanel, without which no paint event would follow.
        if (rect)
            refreshed.push_back(*rect);
        wxPanel::Refresh(eraseBackground, rect);
    }

    void OnPaint(wxPaintEvent&)
    {
        // Made before the early return, because a paint handler has to create its wxPaintDC even
        // when it draws nothing.
        wxPaintDC dc(this);
        if (!stage)
            return;
        std::vector<orvek::Stage::DamageRectangle> rectangles;
        for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
            wxRect const r = it.GetRect();
            // GetRight and GetBottom name the last pixel inside, while the stage takes the edge
            // after it. A rectangle at 19 with width 22 has its right at 40 and is passed on as 19
            // to 41.
            rectangles.emplace_back(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1);
            painted.push_back(r);
        }
        wxSize const size = GetClientSize();
        orvek::gtk::Surface surface(dc, size.GetWidth(), size.GetHeight());
        stage->paint(surface, rectangles);
        ++paints;
    }

    std::vector<wxRect> refreshed;
    std::vector<wxRect> painted;
    int paints = 0;
    orvek::Stage* stage = nullptr;
};

// Runs the toolkit's events until the condition holds or two seconds pass.
bool runUntil(std::function<bool()> const& done)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    // Asked once more, so a condition that comes true during the last round still counts.
    return done();
}

class WindowStageTest : public ::testing::Test {
protected:
    WindowStageTest()
        : frame(new wxFrame(nullptr, wxID_ANY, "stage", wxDefaultPosition, wxSize(320, 240))),
          panel(new StagePanel(frame)), stage(std::make_shared<orvek::wxOrvekStage>(orvek::rgb(1, 1, 1)))
    {
        // The size is set before the stage gets the window, so the stage starts out at 300 by 200
        // without waiting for a size event.
        panel->SetSize(0, 0, 300, 200);
        stage->setWindow(panel);
    }

    ~WindowStageTest() override
    {
        // The fixture lets go of the stage while the panel still exists; deleting the frame then
        // destroys the panel with it.
        stage.reset();
        delete frame;
    }

    void send(wxEventType type, int x, int y, wxWindow* window = nullptr)
    {
        // The event is handled before send returns, with no event loop involved. A null window
        // stands for the fixture's panel.
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(window ? window : panel);
        (window ? window : panel)->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame;
    StagePanel* panel;
    std::shared_ptr<orvek::wxOrvekStage> stage;
};

TEST_F(WindowStageTest, DamageRefreshesTheCoveringDeviceAreaWidenedByAPixel)
{
    EXPECT_EQ(stage->deviceWidth(), 300);
    EXPECT_EQ(stage->deviceHeight(), 200);
    // The area is rounded outwards and then widened by a pixel on each side. Here x runs from 10.5
    // to 15.5, which becomes 10 to 16 and then 9 to 17, a width of 8. At scale 2, 10 to 15 maps to
    // 20 to 30 and so to 19 to 31. A scroll of 5 then gives (10 - 5) * 2 = 10, which starts at 9.
    stage->damage(10.5, 20, 5, 5);
    stage->setScale(2, 2);
    stage->damage(10, 10, 5, 5);
    stage->setScrollX(5);
    stage->damage(10, 10, 5, 5);
    EXPECT_EQ(panel->refreshed,
              (std::vector<wxRect>{wxRect(9, 19, 8, 7), wxRect(19, 19, 12, 12), wxRect(9, 19, 12, 12)}));
    EXPECT_EQ(stage->damageRequests(), 3);

    // Wholly outside the client area: nothing refreshed, nothing counted.
    stage->setScale(1, 1);
    stage->setScrollX(0);
    panel->refreshed.clear();
    stage->damage(-10, 0, 9, 5); // right edge maps to 0
    stage->damage(0, 201, 5, 5); // top maps to the client height
    EXPECT_TRUE(panel->refreshed.empty());
    EXPECT_EQ(stage->damageRequests(), 3);
}

TEST_F(WindowStageTest, TheStatusOverlayIsRepaintedWithTheFirstAreaOfEachFrame)
{
    stage->showStatus();
    orvek::Actor const& overlay = *stage->statusActor();
    stage->damage(10, 10, 5, 5);
    stage->damage(20, 20, 5, 5);
    ASSERT_EQ(panel->refreshed.size(), 3u);
    // The first damage adds its own area and then the overlay's, rounded and widened by the same
    // rule. The second adds just its own, which makes 3 in all.
    EXPECT_EQ(
        panel->refreshed[1],
        wxRect(static_cast<int>(std::floor(overlay.x()) - 1), static_cast<int>(std::floor(overlay.y()) - 1),
               static_cast<int>(std::ceil(overlay.x() + overlay.width()) - std::floor(overlay.x()) + 2),
               static_cast<int>(std::ceil(overlay.y() + overlay.height()) - std::floor(overlay.y()) + 2)));
    EXPECT_EQ(stage->damageRequests(), 3);
}

TEST_F(WindowStageTest, EveryButtonReachesTheStageAsButtonZeroAndTheWindowStillSeesIt)
{
    std::vector<int> buttons;
    stage->subscribeToButtonPress(
        [&](orvek::Stage::Ptr const&, double, double, int button) { buttons.push_back(button); });
    int releases = 0;
    stage->subscribeToButtonRelease([&](orvek::Stage::Ptr const&, double, double, int) { ++releases; });
    int panelDowns = 0;
    panel->Bind(wxEVT_MIDDLE_DOWN, [&](wxMouseEvent& event) {
        ++panelDowns;
        // Skipping passes the event on, so that the panel's handler and the stage both get to see
        // it.
        event.Skip();
    });
    send(wxEVT_LEFT_DOWN, 5, 5);
    send(wxEVT_MIDDLE_DOWN, 5, 5);
    send(wxEVT_RIGHT_DOWN, 5, 5);
    send(wxEVT_RIGHT_UP, 5, 5);
    EXPECT_EQ(buttons, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(panelDowns, 1);

    // Moved to another window: the first one's events no longer reach the stage.
    auto* other = new wxPanel(frame);
    other->SetSize(0, 0, 50, 50);
    // The stage drops its handlers on the panel and takes over the size of the new window at once.
    // Of the two presses below one arrives, which brings the total to 4.
    stage->setWindow(other);
    send(wxEVT_LEFT_DOWN, 5, 5);
    send(wxEVT_LEFT_DOWN, 5, 5, other);
    EXPECT_EQ(buttons.size(), 4u);
    EXPECT_EQ(stage->deviceWidth(), 50);
    stage->setWindow(nullptr);
    send(wxEVT_LEFT_DOWN, 5, 5, other);
    EXPECT_EQ(buttons.size(), 4u);
}

TEST_F(WindowStageTest, LeavingTheWindowUnhoversAndResizingPlacesChildrenAtOnce)
{
    auto actor = std::make_shared<WindowBlock>(ActorOptions{stage, 0, 0, 0, 20, 20});
    orvek::ChildAttributes fill;
    fill.horizontalAlignment = orvek::ChildAttributes::Fill;
    fill.verticalAlignment = orvek::ChildAttributes::Keep;
    stage->add(actor, fill);
    // Nothing is painted in this test, so the registry is brought up to date by hand before the
    // motion is sent.
    stage->processLazyRegistry();
    int unhovers = 0;
    actor->subscribeToUnhover([&](orvek::Actor::Ptr const&) { ++unhovers; });
    send(wxEVT_MOTION, 5, 5);
    EXPECT_TRUE(actor->hovered());
    send(wxEVT_LEAVE_WINDOW, -1, 5);
    EXPECT_EQ(unhovers, 1);

    EXPECT_EQ(actor->width(), 300);
    panel->SetSize(0, 0, 250, 200);
    // The size event is sent by hand because no event loop runs here. The child's width has to
    // follow while the event is handled, before any paint.
    wxSizeEvent size(wxSize(250, 200));
    size.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(size);
    EXPECT_EQ(actor->width(), 250);
}

TEST_F(WindowStageTest, TimerTicksTweensOnTheInjectedClockAndStopsWhenNoneRemain)
{
    stage->activateTweening();
    wxTimer const* timer = stage->tweenTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsRunning());
    EXPECT_EQ(timer->GetInterval(), 10);
    stage->activateTweening();
    EXPECT_EQ(stage->tweenTimer(), timer);
    stage->deactivateTweening();
    EXPECT_EQ(stage->tweenTimer(), nullptr);
    stage->deactivateTweening();

    struct Probe : orvek::Tween {
        double duration() const override { return 3; }
        double delay() const override { return 0; }
        void start(double) override {}
        void tick(double elapsed) override { ticks.push_back(elapsed); }
        std::vector<double> ticks;
    };
    // The clock moves on by 1 at each reading, so the ticks do not depend on real time. With a
    // duration of 3, the tick at 4 is the first one past the end and the last one delivered; the
    // tween and the timer then go.
    double fake = 100;
    stage->setClock([&] { return fake += 1; });
    auto tween = std::make_shared<Probe>();
    stage->addTween(tween);
    ASSERT_TRUE(runUntil([&] { return !stage->tweening(); }));
    EXPECT_EQ(tween->ticks, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(stage->tweenTimer(), nullptr);
}

TEST_F(WindowStageTest, ShownStageRepaintsItsDamageAndRoutesAPress)
{
    // A plain pointer that keeps nothing alive. It is cleared at the end of the test, before the
    // fixture lets go of the stage.
    panel->stage = stage.get();
    stage->setScale(2, 2);
    auto actor = std::make_shared<WindowBlock>(ActorOptions{stage, 10, 10, 0, 10, 10});
    frame->Show();
    ASSERT_TRUE(runUntil([&] { return panel->paints > 0; }));
    EXPECT_EQ(stage->actorsPainted(), 1);

    panel->painted.clear();
    int const before = panel->paints;
    actor->setX(40); // device 20..40 and 80..100, one pixel wider on each side
    // One request for the place the actor leaves and one for the place it moves to.
    EXPECT_EQ(stage->damageRequests(), 2);
    panel->Update();
    ASSERT_TRUE(runUntil([&] { return panel->paints > before; }));
    // The toolkit may split or join the damaged rectangles, so their union is checked and not the
    // list.
    wxRegion painted;
    for (wxRect const& r : panel->painted)
        painted.Union(r);
    EXPECT_EQ(painted.Contains(wxRect(19, 19, 22, 22)), wxInRegion);
    EXPECT_EQ(painted.Contains(wxRect(79, 19, 22, 22)), wxInRegion);
    // Painting sets the count back to zero.
    EXPECT_EQ(stage->damageRequests(), 0);

    std::vector<std::pair<double, double>> presses;
    actor->subscribeToButtonPress(
        [&](orvek::Actor::Ptr const&, double x, double y, int) { presses.emplace_back(x, y); });
    // Device (90, 30) at scale 2 is (45, 15) on the stage, inside the actor at its new place of 40
    // to 50. The press at (30, 30) below maps to (15, 15), where the actor was before it moved,
    // and hits nothing.
    send(wxEVT_LEFT_DOWN, 90, 30);
    EXPECT_EQ(presses, (std::vector<std::pair<double, double>>{{45, 15}}));
    send(wxEVT_LEFT_DOWN, 30, 30);
    EXPECT_EQ(presses.size(), 1u);
    panel->stage = nullptr;
}

} // namespace
