#include "liborvek/src/actor.h"
#include "liborvek/src/decorator.h"
#include "liborvek/src/stage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace orvek;

namespace {

// Paints its rectangle in its own colour when it has one.
class Swatch : public Actor {
public:
    using Actor::Actor;
    int fixedPaint(SurfaceBase& surface) override
    {
        if (paints) {
            cairo_rectangle(surface.context(), x(), y(), width(), height());
            colour.apply(surface);
            cairo_fill(surface.context());
        }
        return 1;
    }
    bool fixedHitTest(double, double) override { return false; }

    bool paints = false;
    rgba_t colour = rgb(1, 0, 0);
};

// Decorators whose apply and strip are inverse but do not commute with each other, so that reading and
// writing in the wrong order would show.
class ShiftDecorator : public Decorator {
public:
    explicit ShiftDecorator(double by) : m_by(by) {}
    std::shared_ptr<Decorator> clone() const override { return std::make_shared<ShiftDecorator>(*this); }
    double applyX(double v) const override { return v + m_by; }
    double stripX(double v) const override { return v - m_by; }
    double applyWidth(double v) const override { return v + m_by; }
    double stripWidth(double v) const override { return v - m_by; }
    bool hitTest(PaintData const& data, double px, double) const override { return px == data.x; }

private:
    double m_by;
};

class Double : public Decorator {
public:
    std::shared_ptr<Decorator> clone() const override { return std::make_shared<Double>(*this); }
    double applyX(double v) const override { return v * 2; }
    double stripX(double v) const override { return v / 2; }
};

struct Pixel {
    int r, g, b, a;
    bool operator==(Pixel const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, Pixel const& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel pixelAt(image::Surface& surface, int px, int py)
{
    cairo_surface_flush(surface.cairoSurface());
    unsigned char const* data = cairo_image_surface_get_data(surface.cairoSurface());
    int const stride = cairo_image_surface_get_stride(surface.cairoSurface());
    std::uint32_t const value = *reinterpret_cast<std::uint32_t const*>(data + py * stride + px * 4);
    return Pixel{int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff), int(value >> 24)};
}

Pixel const clear{0, 0, 0, 0};
Pixel const red{255, 0, 0, 255};
Pixel const blue{0, 0, 255, 255};
Pixel const green{0, 255, 0, 255};
Pixel const black{0, 0, 0, 255};
Pixel const white{255, 255, 255, 255};

class DecoratorTest : public ::testing::Test {
protected:
    std::shared_ptr<Swatch> swatch(double x, double y, double width, double height)
    {
        ActorOptions o;
        o.stage = stage;
        o.x = x;
        o.y = y;
        o.width = width;
        o.height = height;
        return std::make_shared<Swatch>(o);
    }

    std::shared_ptr<MemoryStage> stage = std::make_shared<MemoryStage>(rgb(1, 1, 1));
    image::Surface surface{CAIRO_FORMAT_ARGB32, 40, 40};
};

} // namespace

TEST_F(DecoratorTest, EmptyChainChangesNothingDrawsNothingAndIsNeverHit)
{
    DecoratorChain chain;
    Decorator::PaintData stored;
    stored.x = 3;
    stored.width = 7;
    EXPECT_EQ(chain.applyX(3.5), 3.5);
    EXPECT_EQ(chain.stripHeight(-2), -2);
    EXPECT_EQ(chain.applyZ(zpos_t(4)).num(), 4);
    EXPECT_TRUE(chain.paintData(stored).empty());
    EXPECT_FALSE(chain.hitTest(stored, 3, 0));
    chain.prepaint(surface, stored);
    chain.postpaint(surface, stored);
    EXPECT_EQ(pixelAt(surface, 5, 5), clear);
}

TEST_F(DecoratorTest, ChainReadsFirstToLastAndWritesLastToFirst)
{
    auto actor = swatch(0, 0, 10, 10);
    ShiftDecorator const shift(5);
    actor->applyDecorator(shift);
    actor->applyDecorator(Double());
    actor->setX(30);
    EXPECT_EQ(actor->storedX(), 10); // 30 / 2 - 5
    EXPECT_EQ(actor->x(), 30);       // (10 + 5) * 2

    // Each decorator sees its own adjustment and those before it, not those after it.
    auto const data = actor->decorators().paintData(actor);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].second.x, 15);
    EXPECT_EQ(data[1].second.x, 30);
    EXPECT_EQ(data[0].second.width, 15);
    // The chain holds its own copies.
    EXPECT_NE(data[0].first.get(), static_cast<Decorator const*>(&shift));

    // The chain's hit test asks each decorator with its own view; the actor's own test comes first.
    EXPECT_TRUE(actor->hitTest(15, 0));
    EXPECT_FALSE(actor->hitTest(30, 0));
}

TEST_F(DecoratorTest, BorderEdgesAreSnappedToWholePixelRows)
{
    auto actor = swatch(2, 2, 10, 10);
    actor->applyDecorator(Bordered(1, 0, 0, 1, rgb(0, 0, 0)));
    actor->paint(surface);
    // Edges at y 2 and 12 move onto the pixel centres 1.5 and 11.5 and fill rows 1 and 11 entirely.
    for (int x = 2; x <= 10; ++x) {
        EXPECT_EQ(pixelAt(surface, x, 1), black) << x;
        EXPECT_EQ(pixelAt(surface, x, 11), black) << x;
        EXPECT_EQ(pixelAt(surface, x, 0), clear) << x;
        EXPECT_EQ(pixelAt(surface, x, 2), clear) << x;
        EXPECT_EQ(pixelAt(surface, x, 10), clear) << x;
    }
    // No left or right edge.
    EXPECT_EQ(pixelAt(surface, 1, 6), clear);
    EXPECT_EQ(pixelAt(surface, 11, 6), clear);
}

TEST_F(DecoratorTest, FillsPaintUnderAndBordersOverWhateverTheOrderOfAttachment)
{
    auto actor = swatch(0, 0, 20, 20);
    actor->paints = true;
    actor->applyDecorator(Bordered(2, 2, 2, 2, rgb(0, 1, 0)));
    actor->applyDecorator(BoxFilled(rgb(0, 0, 1)));
    actor->paint(surface);
    EXPECT_EQ(pixelAt(surface, 10, 10), red);  // the actor over the fill
    EXPECT_EQ(pixelAt(surface, 10, 0), green); // the border over the actor
    EXPECT_EQ(pixelAt(surface, 0, 10), green);

    // Two fills paint in attachment order under an actor that paints nothing.
    auto plain = swatch(25, 25, 10, 10);
    plain->applyDecorator(BoxFilled(rgb(0, 0, 1)));
    plain->applyDecorator(BoxFilled(rgb(0, 1, 0)));
    plain->paint(surface);
    EXPECT_EQ(pixelAt(surface, 30, 30), green);
}

TEST_F(DecoratorTest, GlassAndBevelPaintTheirGradientsUnderTheActor)
{
    auto glass = swatch(0, 0, 10, 20);
    glass->applyDecorator(Glassed(rgb(0.5, 0.5, 0.5)));
    glass->paint(surface);
    // The upper half is the base colour; just below the middle the darker colour starts.
    Pixel const top = pixelAt(surface, 5, 2);
    Pixel const belowMiddle = pixelAt(surface, 5, 10);
    EXPECT_NEAR(top.r, 128, 1);
    EXPECT_LT(belowMiddle.r, top.r - 8);
    EXPECT_EQ(belowMiddle.a, 255);

    auto bevel = swatch(20, 5, 15, 30);
    bevel->applyDecorator(BevelFilled(3));
    bevel->paint(surface);
    Pixel const upper = pixelAt(surface, 27, 15);
    Pixel const bottom = pixelAt(surface, 27, 34);
    EXPECT_EQ(upper.a, 255);
    EXPECT_GT(upper.r, 200);
    EXPECT_LT(bottom.r, upper.r - 60);
}

TEST_F(DecoratorTest, YBinderFollowsItsTargetWithoutKeepingItAlive)
{
    stage.reset(); // geometry alone; no stage registration reads the bound actor
    auto target = swatch(0, 7, 5, 5);
    auto bound = swatch(0, 0, 5, 5);
    bound->applyDecorator(YBinder(target));
    EXPECT_EQ(bound->y(), 7);
    target->setY(40);
    EXPECT_EQ(bound->y(), 40);
    bound->setY(3); // stores the target's y
    EXPECT_EQ(bound->storedY(), 40);

    target.reset();
    EXPECT_THROW(bound->y(), std::bad_weak_ptr);

    // A ring of bindings is refused rather than followed for ever.
    auto first = swatch(0, 0, 5, 5);
    auto second = swatch(0, 0, 5, 5);
    first->applyDecorator(YBinder(second));
    second->applyDecorator(YBinder(first));
    EXPECT_THROW(first->y(), std::runtime_error);
    EXPECT_THROW(second->y(), std::runtime_error);
}

// An actor bound to one that is gone cannot be placed; the stage keeps it waiting, and actors still leave the
// stage from their destructors without ending the program.
TEST_F(DecoratorTest, ActorBoundToOneThatIsGoneWaitsAndOthersStillLeave)
{
    auto target = swatch(0, 7, 5, 5);
    auto bound = swatch(0, 0, 5, 5);
    auto later = swatch(1, 1, 2, 2);
    bound->applyDecorator(YBinder(target));
    // None is registered yet: the stage registers waiting actors when one leaves or when it next paints.
    target.reset();
    EXPECT_FALSE(stage->isRegistered(bound.get()));
    EXPECT_FALSE(stage->isRegistered(later.get()));
    EXPECT_THROW(stage->processLazyRegistry(), std::bad_weak_ptr);

    bound.reset();
    stage->processLazyRegistry();
    EXPECT_TRUE(stage->isRegistered(later.get()));
}

// Scrolling moves the actor's decorated position with the scroll, so that it stays at one place on the device
// and the stage re-indexes it and repaints the place it left.
TEST_F(DecoratorTest, StaticPositionedHoldsItsActorOnTheDeviceWhileTheStageScrolls)
{
    stage->setDeviceSize(40, 40);
    auto pinned = swatch(5, 5, 10, 10);
    pinned->paints = true;
    pinned->applyDecorator(StaticPositioned(stage, pinned.get()));
    pinned->applyDecorator(BoxFilled(rgb(0, 0, 1)));
    pinned->applyDecorator(Bordered(0, 0, 0, 2, rgb(0, 1, 0)));
    std::vector<double> oldXs;
    pinned->subscribeToXChange([&](Actor::Ptr const&, double old) { oldXs.push_back(old); });
    EXPECT_EQ(pinned->x(), 5);

    stage->setScrollX(20);
    EXPECT_EQ(pinned->x(), 25);
    EXPECT_EQ(oldXs, std::vector<double>{5});
    pinned->setX(26);
    EXPECT_EQ(pinned->x(), 26);
    pinned->setX(25);

    stage->paint(surface);
    EXPECT_EQ(pixelAt(surface, 10, 8), red);
    EXPECT_EQ(pixelAt(surface, 10, 14), green);
    EXPECT_EQ(pixelAt(surface, 20, 8), white);

    stage->setScrollX(0);
    EXPECT_EQ(oldXs.back(), 25);
    stage.reset();
    EXPECT_THROW(pinned->x(), std::bad_weak_ptr);
}
