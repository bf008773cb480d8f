/*
 * Checks the behaviour actors share: change signals, minimum sizes, relative depth, metadata,
 * decorated geometry, pixel snapping, ordering and the bounds of a collection. A minimal actor
 * supplies painting and a hit test that fails, a shifting decorator makes the chain's order
 * visible, and a recorder collects the signals. Actors that are to signal are held by shared_ptr,
 * because a signal hands the actor's own pointer to its subscribers. Most actors have no stage, so
 * the results come from the actor alone.
 */
#include "liborvek/src/actor.h"

#include "liborvek/src/decorator.h"
#include "liborvek/src/stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The least an actor needs to be created. Its own hit test fails at any point, so a hit on it can
// come only from a decorator.
class PlainActor : public orvek::Actor {
public:
    using Actor::Actor;
    int fixedPaint(orvek::SurfaceBase& surface) override
    {
        cairo_set_source_rgb(surface.context(), 0, 0, 1);
        // Uses the decorated geometry, not the stored one, so the rectangle is drawn where the
        // decorators put it.
        cairo_rectangle(surface.context(), x(), y(), width(), height());
        cairo_fill(surface.context());
        return 1;
    }
    bool fixedHitTest(double, double) override { return false; }
};

// Shifts x by a fixed amount, and paints markers under and over the actor to show the order.
class Shift : public orvek::Decorator {
public:
    // The log is borrowed, not owned, and must outlive the decorator and its clones. Null turns
    // logging off, so one decorator in a chain can be followed alone.
    explicit Shift(double by, std::vector<std::string>* log = nullptr) : m_by(by), m_log(log) {}
    // The copy keeps the same log pointer, so a clone held by an actor still writes to the test's
    // vector.
    std::shared_ptr<Decorator> clone() const override { return std::make_shared<Shift>(*this); }
    double applyX(double v) const override { return v + m_by; }
    // Must undo applyX exactly, or a position set through the actor would not read back the same.
    double stripX(double v) const override { return v - m_by; }
    void prepaint(orvek::SurfaceBase&, PaintData const& data) const override
    {
        // The cast to int keeps the text short: to_string of a double would give "-60.000000"
        // instead of "-60".
        if (m_log)
            m_log->push_back("under x=" + std::to_string(static_cast<int>(data.x)));
    }
    void postpaint(orvek::SurfaceBase&, PaintData const&) const override
    {
        if (m_log)
            m_log->push_back("over");
    }
    // Exact comparison is fine for the whole numbers used here. The y coordinate is ignored.
    bool hitTest(PaintData const& data, double px, double) const override { return px == data.x; }

private:
    double m_by;
    std::vector<std::string>* m_log;
};

// Old x values and old widths go into the same list, so a test should change one of the two or
// keep the order in mind. The callbacks hold this object's address: it must not be moved, and must
// live as long as the actor can signal.
struct Recorder {
    std::vector<double> olds;
    int hovers = 0;
    int unhovers = 0;

    void watch(orvek::Actor& actor)
    {
        actor.subscribeToXChange([this](orvek::Actor::Ptr const&, double old) { olds.push_back(old); });
        actor.subscribeToWidthChange([this](orvek::Actor::Ptr const&, double old) { olds.push_back(old); });
        actor.subscribeToHover([this](orvek::Actor::Ptr const&) { ++hovers; });
        actor.subscribeToUnhover([this](orvek::Actor::Ptr const&) { ++unhovers; });
    }
};

TEST(Actor, SettersSignalRealChangesWithTheOldValue)
{
    auto actor = std::make_shared<PlainActor>(orvek::ActorOptions{nullptr, 10.0});
    Recorder record;
    record.watch(*actor);
    // Setting the value it already has is no change, so no signal follows.
    actor->setX(10);
    EXPECT_TRUE(record.olds.empty());
    actor->setX(12);
    ASSERT_EQ(record.olds.size(), 1u);
    EXPECT_EQ(record.olds[0], 10);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    actor->setX(nan);
    // NaN is unequal to itself, so the second NaN also counts as a change and the total goes from
    // one to three.
    actor->setX(nan);
    EXPECT_EQ(record.olds.size(), 3u);
    EXPECT_TRUE(std::isnan(actor->x()));
}

TEST(Actor, MinimumGrowsTheSizeButNeverShrinksIt)
{
    orvek::ActorOptions options;
    options.width = 5;
    options.minimumWidth = 30;
    EXPECT_EQ(std::make_shared<PlainActor>(options)->width(), 30);

    options.width = 20;
    options.minimumWidth = 0;
    auto actor = std::make_shared<PlainActor>(options);
    Recorder record;
    record.watch(*actor);
    // Raising the minimum above the width of 20 widens the actor and signals the old width.
    actor->setMinimumWidth(50);
    EXPECT_EQ(actor->width(), 50);
    ASSERT_EQ(record.olds, std::vector<double>{20});
    // Lowering the minimum leaves the width at 50, and no further width signal is sent.
    actor->setMinimumWidth(10);
    EXPECT_EQ(actor->width(), 50);
    EXPECT_EQ(actor->minimumWidth(), 10);
    EXPECT_EQ(record.olds.size(), 1u);
}

TEST(Actor, DepthChangeSignalsOnlyWhenTheResolvedDepthMoves)
{
    orvek::ActorOptions options;
    options.z = 4;
    auto reference = std::make_shared<PlainActor>(options);
    options.z = 5;
    auto actor = std::make_shared<PlainActor>(options);
    std::vector<int> olds;
    actor->subscribeToZChange(
        [&](orvek::Actor::Ptr const&, orvek::zpos_t const& old) { olds.push_back(old.num()); });
    // One above the reference's 4 is 5, the depth the actor already has: the position is now
    // expressed differently but resolves to the same number, so subscribers hear nothing.
    actor->setZ(orvek::zpos_t(reference, 1));
    EXPECT_TRUE(olds.empty());
    actor->setZ(orvek::zpos_t(reference, 2));
    EXPECT_EQ(olds, std::vector<int>{5});
    EXPECT_EQ(actor->z().num(), 6);
}

TEST(Actor, BlockingSparesHoverAndUnownedActorsCannotSignal)
{
    auto actor = std::make_shared<PlainActor>(orvek::ActorOptions{});
    Recorder record;
    record.watch(*actor);
    // Blocking holds back the x signal but not the new value, and hover signals still get through.
    // The repeated hover is reported once.
    actor->blockSignals();
    actor->setX(7);
    EXPECT_EQ(actor->x(), 7);
    EXPECT_TRUE(record.olds.empty());
    actor->setMouseHover(true);
    actor->setMouseHover(true);
    actor->setMouseHover(false);
    EXPECT_EQ(record.hovers, 1);
    EXPECT_EQ(record.unhovers, 1);
    actor->unblockSignals();
    actor->setX(8);
    // The old value is 7, set while signals were blocked; that earlier change is not sent
    // afterwards.
    EXPECT_EQ(record.olds, std::vector<double>{7});

    // An actor on the stack has no shared_ptr to give to subscribers, so signalling throws. The
    // value is stored before that, and x reads 3 after the exception.
    PlainActor unowned{orvek::ActorOptions{}};
    EXPECT_THROW(unowned.setX(3), std::bad_weak_ptr);
    EXPECT_EQ(unowned.x(), 3);
}

TEST(Actor, Metadata)
{
    auto actor = std::make_shared<PlainActor>(orvek::ActorOptions{});
    try {
        actor->metadata("row");
        // Reached only if the lookup of an unknown key returns, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "no exception";
    } catch (std::runtime_error const& error) {
        EXPECT_STREQ(error.what(), "bad Actor metadata identifier");
    }
    actor->setMetadata("row", 1);
    // Replaces both value and type. The explicit std::string matters, as any_cast needs the exact
    // stored type and would reject a char pointer.
    actor->setMetadata("row", std::string("two"));
    EXPECT_EQ(boost::any_cast<std::string>(actor->metadata("row")), "two");
}

TEST(Actor, GeometryIsReadThroughDecoratorsAndWrittenBack)
{
    std::vector<std::string> log;
    auto actor = std::make_shared<PlainActor>(orvek::ActorOptions{nullptr, 5.0});
    actor->applyDecorator(Shift(10, &log));
    actor->applyDecorator(Shift(100));
    // Reading applies the shifts in order of attachment: 5 + 10 + 100.
    EXPECT_EQ(actor->x(), 115);
    EXPECT_EQ(actor->storedX(), 5);
    actor->setX(40);
    EXPECT_EQ(actor->x(), 40);
    // Writing strips them in reverse: 40 - 100 - 10 = -70. The first decorator therefore sees -70
    // + 10 = -60.
    EXPECT_EQ(actor->storedX(), -70);

    // The first decorator sees its own shift only; a decorator hit counts when the actor's own test fails.
    EXPECT_TRUE(actor->hitTest(-60, 0));
    EXPECT_FALSE(actor->hitTest(-61, 0));

    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 4, 4);
    EXPECT_EQ(actor->paint(surface), 1);
    // The second decorator has no log, so the two entries come from the first, one on each side of
    // the actor's painting.
    EXPECT_EQ(log, (std::vector<std::string>{"under x=-60", "over"}));
}

// A stroke is centred on its path, so an odd width fills whole pixels when the path runs through
// pixel centres, and an even width when it runs along edges. Hence 3.2 becomes 2.5 for widths 1
// and 3, but 3 for width 2. Without a width the result is that of an odd one.
TEST(Actor, SharpenSnapsToPixelCentresOrEdges)
{
    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 4, 4);
    struct Case {
        double lineWidth; // 0: no line width given
        double x, y;
    } const cases[] = {{0, 2.5, 7.5}, {2, 3, 8}, {1, 2.5, 7.5}, {3, 2.5, 7.5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.lineWidth);
        auto const point = c.lineWidth == 0 ? orvek::Actor::sharpen(surface, 3.2, 7.9)
                                            : orvek::Actor::sharpen(surface, 3.2, 7.9, c.lineWidth);
        EXPECT_DOUBLE_EQ(point.first, c.x);
        EXPECT_DOUBLE_EQ(point.second, c.y);
    }
    // Under a scale the snap happens in device pixels.
    cairo_scale(surface.context(), 2, 2);
    // 1.6 is 3.2 in device pixels, snaps to 2.5 there, and comes back as 1.25.
    auto const scaled = orvek::Actor::sharpen(surface, 1.6, 1.6);
    EXPECT_DOUBLE_EQ(scaled.first, 1.25);

    // Drops the scale, so that the path extents below read in device pixels.
    cairo_identity_matrix(surface.context());
    orvek::Actor::sharpRectangle(surface, 0.2, 0.2, 2, 2);
    double x0, y0, x1, y1;
    cairo_path_extents(surface.context(), &x0, &y0, &x1, &y1);
    EXPECT_DOUBLE_EQ(x0, -0.5);
    EXPECT_DOUBLE_EQ(x1, 1.5);
}

TEST(Actor, DepthOrderIsDepthThenCreation)
{
    orvek::ActorOptions options;
    options.z = 5;
    auto high = std::make_shared<PlainActor>(options);
    options.z = 3;
    auto low = std::make_shared<PlainActor>(options);
    // The lower actor was created second, so depth decides before creation does.
    EXPECT_TRUE(*low < *high);
    EXPECT_FALSE(*high < *low);
    options.z = 5;
    auto later = std::make_shared<PlainActor>(options);
    EXPECT_TRUE(*high < *later);
    EXPECT_FALSE(*later < *high);
    // Nothing precedes itself, as sorted containers require of an ordering.
    EXPECT_FALSE(*high < *high);
}

// The bounds are computed from the current members: a covers x 10 to 40 and y 20 to 60, b covers x
// 50 to 60 and y 5 to 15, so together they span 50 by 55. An empty collection has zero bounds.
TEST(ShrinkWrapCollection, BoundsAreThoseOfItsMembers)
{
    auto collection = std::make_shared<orvek::ShrinkWrapCollection>(nullptr);
    EXPECT_EQ(collection->fixedX(), 0);
    EXPECT_EQ(collection->fixedY(), 0);
    EXPECT_EQ(collection->fixedWidth(), 0);
    EXPECT_EQ(collection->fixedHeight(), 0);

    auto a = std::make_shared<PlainActor>(orvek::ActorOptions{nullptr, 10, 20, 0, 30, 40});
    auto b = std::make_shared<PlainActor>(orvek::ActorOptions{nullptr, 50, 5, 0, 10, 10});
    auto c = std::make_shared<PlainActor>(orvek::ActorOptions{nullptr, 0, 0, 0, 1, 1});
    collection->add(a);
    // Refused because c is not a member, and b is not added either. Inserting relative to a, which
    // is one, succeeds.
    EXPECT_FALSE(collection->insert(b, c));
    EXPECT_TRUE(collection->insert(b, a));
    EXPECT_EQ(collection->fixedX(), 10);
    EXPECT_EQ(collection->fixedY(), 5);
    EXPECT_EQ(collection->fixedWidth(), 50);
    EXPECT_EQ(collection->fixedHeight(), 55);

    // With b gone the bounds shrink back to those of a alone.
    collection->remove(b);
    EXPECT_EQ(collection->fixedWidth(), 30);
    EXPECT_EQ(collection->fixedY(), 20);
    collection->clear();
    EXPECT_EQ(collection->fixedHeight(), 0);
}

} // namespace
