/*
 * Drives an offscreen stage through placement of children, damage, event dispatch, tweens,
 * destruction and painting. New actors first wait in a lazy registry, so the dispatch tests call
 * processLazyRegistry() before they send a press or motion, which finds its candidates by their
 * indexed rectangles and then asks their shapes. RecordingStage keeps the damage requests for
 * comparison, PressLog the order of presses. The painting tests make their own stage and read
 * pixels back.
 */
#include "liborvek/src/stage.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvek::ActorOptions;
using orvek::ChildAttributes;

// A filled box hit wherever its shape says: everywhere, or nowhere when `solid` is false.
class Block : public orvek::Actor {
public:
    Block(ActorOptions const& options, orvek::rgba_t colour = orvek::rgb(0, 0, 1), bool solid = true)
        : Actor(options), m_colour(colour), m_solid(solid)
    {
    }
    int fixedPaint(orvek::SurfaceBase& surface) override
    {
        m_colour.apply(surface);
        cairo_rectangle(surface.context(), x(), y(), width(), height());
        cairo_fill(surface.context());
        return 1;
    }
    bool fixedHitTest(double px, double py) override
    {
        // All four edges count as inside, so a box from 100 to 120 is hit at 120 as well.
        return m_solid && x() <= px && px <= x() + width() && y() <= py && py <= y() + height();
    }

private:
    orvek::rgba_t m_colour;
    bool m_solid;
};

// An offscreen stage that records what it is asked to repaint.
class RecordingStage : public orvek::MemoryStage {
public:
    explicit RecordingStage(orvek::rgba_t const& background = orvek::rgb(1, 1, 1)) : MemoryStage(background)
    {
    }
    // The base class is not called, so a request is recorded and goes no further.
    void damage(double x, double y, double width, double height) override
    {
        damaged.push_back({x, y, width, height});
    }
    std::vector<std::array<double, 4>> damaged;
};

ActorOptions at(std::shared_ptr<orvek::Stage> const& stage, double x, double y, double w, double h, int z = 0)
{
    ActorOptions options;
    options.stage = stage;
    options.x = x;
    options.y = y;
    options.width = w;
    options.height = h;
    options.z = z;
    return options;
}

class StageTest : public ::testing::Test {
protected:
    StageTest() : stage(std::make_shared<RecordingStage>()) { stage->setDeviceSize(300, 200); }

    std::shared_ptr<Block> block(double x, double y, double w, double h, int z = 0, bool solid = true)
    {
        return std::make_shared<Block>(at(stage, x, y, w, h, z), orvek::rgb(0, 0, 1), solid);
    }

    std::shared_ptr<RecordingStage> stage;
};

TEST_F(StageTest, ChildrenArePlacedByTheirAttributes)
{
    // With a device width of 300 and a minimum width of 50, centring gives (300 - 50) / 2 = 125,
    // and End with a right padding of 7 gives 300 - 7 - 50 = 243. Fill takes 300 - 10 - 10 = 280,
    // or 300 / 2 = 150 under a scale of 2, because placement works in stage units. Keep leaves
    // position and width alone.
    struct Case {
        std::int32_t alignment;
        double left, right, scale;
        double x, width;
    } const cases[] = {
        {ChildAttributes::Start, 0, 0, 1, 0, 50}, {ChildAttributes::Centre, 0, 0, 1, 125, 50},
        {ChildAttributes::End, 0, 7, 1, 243, 50}, {ChildAttributes::Fill, 10, 10, 1, 10, 280},
        {ChildAttributes::Fill, 0, 0, 2, 0, 150}, {ChildAttributes::Keep, 0, 0, 1, 33, 20},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.alignment);
        stage->setScale(c.scale, 1);
        ActorOptions options = at(stage, 33, 0, 20, 10);
        options.minimumWidth = 0;
        auto child = std::make_shared<Block>(options);
        // Set in this order, the actor ends up 20 wide with a minimum of 50, so the result shows
        // which of the two a placement used.
        child->setMinimumWidth(50);
        child->setWidth(20);
        ChildAttributes attributes;
        attributes.horizontalAlignment = c.alignment;
        attributes.verticalAlignment = ChildAttributes::Keep;
        attributes.leftPadding = c.left;
        attributes.rightPadding = c.right;
        stage->add(child, attributes);
        EXPECT_EQ(child->x(), c.x);
        EXPECT_EQ(child->width(), c.width);
        stage->clear();
    }
}

TEST_F(StageTest, ChildIsPlacedAgainOnResizeAndNotAfterRemoval)
{
    auto child = block(0, 0, 10, 10);
    ChildAttributes attributes;
    attributes.horizontalAlignment = ChildAttributes::End;
    attributes.verticalAlignment = ChildAttributes::Fill;
    stage->add(child, attributes);
    EXPECT_EQ(child->height(), 200);
    child->setWidth(30); // its own change places it again, by its minimum
    EXPECT_EQ(child->x(), 300);
    // End places the child by its minimum width: 300 - 40 = 260 here, and 400 - 40 = 360 once the
    // device is 400 wide.
    child->setMinimumWidth(40);
    EXPECT_EQ(child->x(), 260);
    stage->setDeviceSize(400, 100);
    stage->layoutChildren();
    EXPECT_EQ(child->x(), 360);
    EXPECT_EQ(child->height(), 100);

    stage->remove(child);
    child->setMinimumWidth(60);
    EXPECT_EQ(child->x(), 360);
    // Still registered and painted.
    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 400, 100);
    stage->paint(surface);
    EXPECT_EQ(stage->actorsPainted(), 1);
}

TEST_F(StageTest, MovesDamageTheUnionOrBothRectangles)
{
    // An overlapping move damages one rectangle around the old and new places: 0..10 moved to
    // 5..15 gives 0..15. Rectangles that are apart, or only share an edge as in the move to 10,
    // are damaged one by one, old place first.
    struct Case {
        double toX;
        std::vector<std::array<double, 4>> damaged;
    } const cases[] = {
        {5, {{0, 0, 15, 10}}},
        {100, {{0, 0, 10, 10}, {100, 0, 10, 10}}},
        {10, {{0, 0, 10, 10}, {10, 0, 10, 10}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.toX);
        auto actor = block(0, 0, 10, 10);
        stage->processLazyRegistry();
        stage->damaged.clear();
        actor->setX(c.toX);
        EXPECT_EQ(stage->damaged, c.damaged);
        actor.reset();
    }
}

TEST_F(StageTest, IndexFollowsGeometryAndDestruction)
{
    auto actor = block(0, 0, 10, 10);
    int presses = 0;
    actor->subscribeToButtonPress([&](orvek::Actor::Ptr const&, double, double, int) { ++presses; });
    actor->setWidth(20);
    actor->setY(50); // registered lazily, so these happen before the index knows it
    stage->processLazyRegistry();
    // This point is hit only if both the new width and the new y reached the index: the box now
    // spans x 0..20 and y 50..60.
    stage->processButtonPress(15, 55, 1);
    EXPECT_EQ(presses, 1);
    actor->setX(100);
    stage->processButtonPress(15, 55, 1);
    EXPECT_EQ(presses, 1);
    stage->processButtonPress(120, 60, 1); // bottom-right corner: edges count
    EXPECT_EQ(presses, 2);

    stage->damaged.clear();
    actor.reset();
    EXPECT_EQ(stage->damaged, (std::vector<std::array<double, 4>>{{100, 50, 20, 10}}));
    EXPECT_EQ(stage->registeredActors(), 0u);
    stage->processButtonPress(110, 55, 1); // would reach a freed actor through a stale index entry
}

// Records every press in order: actor presses by name, stage presses as "stage".
struct PressLog {
    std::vector<std::string> entries;

    // Both slots keep a pointer to this log but their own copy of the name, so no press may be
    // sent once the log is gone.
    void watch(std::shared_ptr<orvek::Actor> const& actor, std::string const& name)
    {
        actor->subscribeToButtonPress([this, name](orvek::Actor::Ptr const&, double, double, int) {
            entries.push_back(name + " press");
        });
        actor->subscribeToTopButtonPress([this, name](orvek::Actor::Ptr const&, double, double, int) {
            entries.push_back(name + " top");
        });
    }
    void watch(orvek::Stage& stage)
    {
        stage.subscribeToButtonPress(
            [this](orvek::Stage::Ptr const&, double, double, int) { entries.push_back("stage press"); });
        stage.subscribeToTopButtonPress(
            [this](orvek::Stage::Ptr const&, double, double, int) { entries.push_back("stage top"); });
    }
};

TEST_F(StageTest, PressesGoBottomUpAndTheTopPressToTheTopmost)
{
    auto deep = block(0, 0, 20, 20, 1);
    auto top = block(5, 5, 20, 20, 3);
    auto middle = block(0, 0, 20, 20, 2, false); // its rectangle is indexed but its shape is never hit
    PressLog log;
    log.watch(deep, "deep");
    log.watch(top, "top");
    log.watch(middle, "middle");
    log.watch(*stage);
    stage->processLazyRegistry(); // as the first paint does

    // Actors are called by rising depth, and the topmost gets its top press before its plain
    // press. The stage comes last, without a top press because an actor took it; middle is silent
    // since its shape reports no hit.
    stage->processButtonPress(10, 10, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"deep press", "top top", "top press", "stage press"}));

    log.entries.clear();
    stage->processButtonPress(2, 2, 0); // the topmost indexed actor there misses with its shape
    // Middle's miss does not hand the top press on: neither deep nor the stage gets it.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"deep press", "stage press"}));

    log.entries.clear();
    stage->processButtonPress(250, 150, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"stage top", "stage press"}));

    // Scroll and scale map the device point into the stage.
    log.entries.clear();
    stage->setScale(2, 2);
    stage->setScrollX(10);
    // Scroll is added before the scale is divided out: (10 + 10) / 2 = 15 and 10 / 2 = 5. That
    // lies exactly on the upper edge of top, which counts as a hit.
    stage->processButtonPress(10, 10, 0); // stage point (15, 5)
    EXPECT_EQ(log.entries, (std::vector<std::string>{"deep press", "top top", "top press", "stage press"}));
}

TEST_F(StageTest, EqualDepthsDispatchInOrderOfCreation)
{
    auto first = block(0, 0, 10, 10);
    auto second = block(0, 0, 10, 10);
    auto third = block(0, 0, 10, 10);
    PressLog log;
    // Watched in a different order from their creation, so a dispatch in order of subscription
    // would show.
    log.watch(third, "third");
    log.watch(first, "first");
    log.watch(second, "second");
    stage->processLazyRegistry();
    stage->processButtonPress(5, 5, 0);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"first press", "second press", "third top", "third press"}));
}

TEST_F(StageTest, AnActorDestroyedDuringDispatchIsSkipped)
{
    auto deep = block(0, 0, 20, 20, 1);
    auto doomed = block(0, 0, 20, 20, 2);
    PressLog log;
    log.watch(doomed, "doomed");
    log.watch(*stage);
    // deep lies below doomed and so is called first; its slot destroys an actor that the running
    // dispatch has yet to reach. The stage still gets its plain press.
    deep->subscribeToButtonPress([&](orvek::Actor::Ptr const&, double, double, int) { doomed.reset(); });
    stage->processLazyRegistry();
    stage->processButtonPress(5, 5, 0);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"stage press"}));
    stage->processButtonRelease(5, 5, 0);

    auto hovered = block(0, 0, 20, 20, 3);
    int unhovers = 0;
    hovered->subscribeToUnhover([&](orvek::Actor::Ptr const&) { ++unhovers; });
    deep->subscribeToMotion([&](orvek::Actor::Ptr const&, double, double) { hovered.reset(); });
    stage->processLazyRegistry();
    // The motion reaches deep first, which destroys hovered before its turn. The next motion
    // misses both, and must not unhover an actor that no longer exists.
    stage->processMotion(5, 5);
    stage->processMotion(250, 150);
    EXPECT_EQ(unhovers, 0);
}

TEST_F(StageTest, MotionHoversAndUnhovers)
{
    auto actor = block(0, 0, 20, 20);
    std::vector<std::string> log;
    actor->subscribeToMotion([&](orvek::Actor::Ptr const&, double, double) { log.push_back("motion"); });
    actor->subscribeToHover([&](orvek::Actor::Ptr const&) { log.push_back("hover"); });
    actor->subscribeToUnhover([&](orvek::Actor::Ptr const&) { log.push_back("unhover"); });
    int stageMotions = 0;
    stage->subscribeToMotion([&](orvek::Stage::Ptr const&, double, double) { ++stageMotions; });
    stage->processLazyRegistry();

    stage->processMotion(5, 5);
    stage->processMotion(6, 6);
    stage->processMotion(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"motion", "hover", "motion", "unhover"}));
    stage->processMotion(5, 5);
    stage->processMotion(-1, 5); // outside the device: no hit, every hovered actor unhovered
    EXPECT_EQ(log.back(), "unhover");
    // Four entries so far, motion and hover on coming back, and unhover on leaving the device make
    // seven. The stage hears of all five motions, the one outside included.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(stageMotions, 5);
}

TEST_F(StageTest, TweensStartAfterTheirDelayAndEndAfterTheirDuration)
{
    struct Probe : orvek::Tween {
        double duration() const override { return 1; }
        double delay() const override { return 0.5; }
        void start(double now) override { log.push_back("start " + std::to_string(now)); }
        void tick(double elapsed) override { log.push_back("tick " + std::to_string(elapsed)); }
        std::vector<std::string> log;
    };
    auto tween = std::make_shared<Probe>();
    stage->addTween(tween);
    EXPECT_TRUE(stage->tweening());
    stage->processTweeners(10);
    EXPECT_TRUE(tween->log.empty());
    // The delay counts from the first call at 10, so the tween starts once 10.5 has passed, and
    // its elapsed time counts from the call that started it.
    stage->processTweeners(10.6);
    EXPECT_EQ(tween->log, (std::vector<std::string>{"start 10.600000", "tick 0.000000"}));
    // 11.7 - 10.6 = 1.1 exceeds the duration of 1: the tween gets one last tick, with the elapsed
    // time not cut to the duration, and is then dropped.
    stage->processTweeners(11.7);
    EXPECT_EQ(tween->log.back(), "tick 1.100000");
    EXPECT_FALSE(stage->tweening());
}

TEST_F(StageTest, AnActorOutlivingItsStageNeverReachesIt)
{
    auto child = block(0, 0, 10, 10);
    stage->add(child, ChildAttributes());
    stage->processLazyRegistry();
    // The child is both registered with the stage and placed by it, yet must not keep it alive:
    // resetting the fixture's pointer has to destroy the stage.
    std::weak_ptr<RecordingStage> gone = stage;
    stage.reset();
    ASSERT_TRUE(gone.expired());
    // Each of these would run a slot of the destroyed stage if its connections were left live.
    child->setX(5);
    child->setWidth(30);
    child->setZ(4);
    child->damage();
    EXPECT_EQ(child->stage(), nullptr);
}

std::uint32_t surfacePixel(orvek::image::Surface& surface, int x, int y)
{
    cairo_surface_flush(surface.cairoSurface());
    unsigned char const* data = cairo_image_surface_get_data(surface.cairoSurface());
    return reinterpret_cast<std::uint32_t const*>(
        data + y * cairo_image_surface_get_stride(surface.cairoSurface()))[x];
}

TEST(StagePaint, BackgroundThenActorsInDepthOrder)
{
    auto stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(0, 1, 0));
    stage->setDeviceSize(40, 20);
    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 40, 20);
    stage->paint(surface);
    EXPECT_EQ(surfacePixel(surface, 0, 0), 0xff00ff00u);
    EXPECT_EQ(surfacePixel(surface, 39, 19), 0xff00ff00u);
    EXPECT_EQ(stage->actorsPainted(), 0);

    // Red spans x 0..10 and blue 5..15, so both cover pixel 7. Blue is made later, so only its
    // depth can put red on top.
    auto red = std::make_shared<Block>(at(stage, 0, 0, 10, 10, 5), orvek::rgb(1, 0, 0));
    auto blue = std::make_shared<Block>(at(stage, 5, 0, 10, 10, 3), orvek::rgb(0, 0, 1));
    auto laterRed = std::make_shared<Block>(at(stage, 20, 0, 10, 10, 0), orvek::rgb(1, 0, 0));
    auto laterBlue = std::make_shared<Block>(at(stage, 25, 0, 10, 10, 0), orvek::rgb(0, 0, 1));
    // Pixel (7, 5) lies in neither rectangle and must still turn red, so the list does not confine
    // drawing to its parts.
    stage->paint(surface, {{0, 0, 5, 5}, {10, 10, 20, 20}});
    EXPECT_EQ(stage->damageRectangles(), 2);
    EXPECT_EQ(stage->actorsPainted(), 4);
    EXPECT_EQ(surfacePixel(surface, 7, 5), 0xffff0000u); // depth 5 over depth 3
    EXPECT_EQ(surfacePixel(surface, 12, 5), 0xff0000ffu);
    EXPECT_EQ(surfacePixel(surface, 27, 5), 0xff0000ffu); // equal depth: the later one on top
    EXPECT_EQ(surfacePixel(surface, 37, 5), 0xff00ff00u);
}

TEST(StagePaint, ScaleThenScrollAsADeviceOffset)
{
    auto stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(1, 1, 1));
    stage->setDeviceSize(40, 20);
    auto actor = std::make_shared<Block>(at(stage, 10, 0, 5, 5), orvek::rgb(1, 0, 0));
    stage->setScale(2, 2);
    stage->setScrollX(4);
    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 40, 20);
    stage->paint(surface);
    // Stage x 10..15 lands on device 2 * x - 4 = 16..26.
    EXPECT_EQ(surfacePixel(surface, 15, 2), 0xffffffffu);
    // 16 and 25 are the first and last columns of the scaled box and 9 is its last row, so an
    // offset or size wrong by one pixel shows.
    EXPECT_EQ(surfacePixel(surface, 16, 2), 0xffff0000u);
    EXPECT_EQ(surfacePixel(surface, 25, 9), 0xffff0000u);
    EXPECT_EQ(surfacePixel(surface, 26, 2), 0xffffffffu);
    // The context is left as it was found.
    cairo_matrix_t matrix;
    cairo_get_matrix(surface.context(), &matrix);
    EXPECT_EQ(matrix.xx, 1);
    EXPECT_EQ(matrix.x0, 0);
}

TEST(StagePaint, BorrowedWindowContextKeepsItsOwnOffset)
{
    // GTK hands a widget's paint a context already translated to the widget; the stage adds its own scale
    // and scroll to that, without counting the widget's offset a second time.
    auto stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(1, 1, 1));
    stage->setDeviceSize(40, 20);
    auto actor = std::make_shared<Block>(at(stage, 10, 0, 5, 5), orvek::rgb(1, 0, 0));
    stage->setScale(2, 2);
    stage->setScrollX(4);
    orvek::image::Surface window(CAIRO_FORMAT_ARGB32, 60, 30);
    cairo_t* const widget = cairo_create(window.cairoSurface());
    cairo_translate(widget, 10, 5);
    cairo_rectangle(widget, 0, 0, 40, 20);
    cairo_clip(widget);
    {
        // The inner scope ends the stage's surface before the context it was given is destroyed.
        orvek::gtk::Surface surface(widget, 40, 20);
        stage->paint(surface);
    }
    cairo_destroy(widget);
    EXPECT_EQ(surfacePixel(window, 9, 2), 0u);           // outside the widget: untouched
    EXPECT_EQ(surfacePixel(window, 25, 7), 0xffffffffu); // widget x 15: background
    // Window x is 10 + 16 = 26. Were the widget's offset counted twice, the box would start at 36
    // instead, where background is expected.
    EXPECT_EQ(surfacePixel(window, 26, 7), 0xffff0000u); // widget x 16 = 2 * 10 - 4
    EXPECT_EQ(surfacePixel(window, 35, 14), 0xffff0000u);
    EXPECT_EQ(surfacePixel(window, 36, 7), 0xffffffffu);
}

} // namespace
