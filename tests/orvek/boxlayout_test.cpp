#include "liborvek/src/boxlayout.h"
#include "liborvek/src/stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace orvek;

namespace {

class BoxBlock : public Actor {
public:
    using Actor::Actor;
    int fixedPaint(SurfaceBase&) override { return 1; }
    bool fixedHitTest(double, double) override { return false; }
};

ActorOptions options(std::shared_ptr<Stage> const& stage, double x, double y, double width, double height,
                     double minimumWidth = 0, double minimumHeight = 0)
{
    ActorOptions o;
    o.stage = stage;
    o.x = x;
    o.y = y;
    o.width = width;
    o.height = height;
    o.minimumWidth = minimumWidth;
    o.minimumHeight = minimumHeight;
    return o;
}

ChildAttributes weighted(std::uint32_t weight)
{
    ChildAttributes a;
    a.expandWeight = weight;
    return a;
}

class BoxLayoutTest : public ::testing::Test {
protected:
    std::shared_ptr<VBox> makeBox(double x, double y, double width, double height)
    {
        return std::make_shared<VBox>(options(stage, x, y, width, height));
    }
    std::shared_ptr<BoxBlock> block(double width = 0, double height = 0, double minimumWidth = 0,
                                 double minimumHeight = 0)
    {
        return std::make_shared<BoxBlock>(options(stage, 0, 0, width, height, minimumWidth, minimumHeight));
    }

    std::shared_ptr<MemoryStage> stage = std::make_shared<MemoryStage>(rgb(1, 1, 1));
};

} // namespace

TEST_F(BoxLayoutTest, WeightedChildrenShareTheSpareLengthWithRoundedShares)
{
    struct Case {
        double boxHeight;
        std::vector<double> heights;
        std::vector<double> ys;
    };
    for (Case const& c : {Case{45, {15, 15, 15}, {100, 115, 130}}, Case{46, {15, 16, 15}, {100, 115, 131}},
                          Case{47, {16, 16, 15}, {100, 116, 132}}}) {
        auto box = makeBox(10, 100, 50, c.boxHeight);
        std::vector<std::shared_ptr<BoxBlock>> children;
        for (int i = 0; i < 3; ++i) {
            children.push_back(block());
            box->add(children.back(), weighted(1));
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(children[i]->height(), c.heights[i]) << c.boxHeight << " child " << i;
            EXPECT_EQ(children[i]->y(), c.ys[i]) << c.boxHeight << " child " << i;
        }
    }
}

TEST_F(BoxLayoutTest, ResizingOrMovingTheBoxLaysItOutAgain)
{
    auto box = makeBox(10, 100, 50, 45);
    std::vector<std::shared_ptr<BoxBlock>> children{block(), block(), block()};
    for (auto const& child : children)
        box->add(child, weighted(1));
    box->setHeight(46);
    EXPECT_EQ(children[1]->height(), 16);
    EXPECT_EQ(children[2]->y(), 131);
    box->setY(0);
    EXPECT_EQ(children[2]->y(), 31);
}

TEST_F(BoxLayoutTest, UnweightedChildrenGetTheirMinimumAndMinimumsOutweighShares)
{
    // Weight 0 keeps the minimum whatever the box's height; with no weight at all the children end short.
    auto box = makeBox(0, 0, 50, 100);
    auto fixed = block(0, 0, 0, 10);
    auto other = block(0, 0, 0, 7);
    box->add(fixed, ChildAttributes());
    box->add(other, ChildAttributes());
    EXPECT_EQ(fixed->height(), 10);
    EXPECT_EQ(other->height(), 7);
    EXPECT_EQ(other->y(), 10);

    // A weighted child whose minimum is larger than its share takes its minimum; the next shares the rest.
    auto wide = block(0, 0, 0, 60);
    auto rest = block();
    box->add(wide, weighted(1));
    box->add(rest, weighted(1));
    EXPECT_EQ(wide->height(), 60); // the share would have been round(83 / 2)
    EXPECT_EQ(rest->height(), 23); // 100 - 17 - 60
    EXPECT_EQ(rest->y(), 77);
}

TEST_F(BoxLayoutTest, MinimumCountsTheLargestWeightedNeedOnceAndGrowsTheBox)
{
    auto box = makeBox(0, 0, 5, 5);
    ChildAttributes padded = weighted(1);
    padded.topPadding = 2;
    padded.bottomPadding = 3;
    padded.leftPadding = 4;
    padded.rightPadding = 6;
    box->add(block(0, 0, 30, 10), padded);           // needs 15 along, 40 across
    box->add(block(0, 0, 0, 20), weighted(1));       // needs 20 along
    box->add(block(0, 0, 12, 8), ChildAttributes()); // fixed 8
    EXPECT_EQ(box->minimumHeight(), 20.0 / 2 + 20.0 / 2 + 8);
    EXPECT_EQ(box->minimumWidth(), 40);
    EXPECT_EQ(box->height(), 28);
    EXPECT_EQ(box->width(), 40);
    EXPECT_EQ(box->fixedMajorLength(), 8);

    box->clear();
    EXPECT_EQ(box->minimumHeight(), 0);
    EXPECT_EQ(box->minimumWidth(), 0);
    EXPECT_EQ(box->totalWeight(), 0u);
}

TEST_F(BoxLayoutTest, HorizontalAlignmentsPlaceChildrenAcross)
{
    struct Case {
        std::int32_t alignment;
        double left;
        double right;
        double expectedX;
        double expectedWidth;
    };
    // The child has minimum width 10 and current width 20; the box is at x 10, 100 wide.
    for (Case const& c :
         {Case{ChildAttributes::Start, 2, 3, 12, 15}, Case{ChildAttributes::Centre, 0, 0, 50, 10},
          Case{ChildAttributes::End, 0, 5, 85, 15}, Case{ChildAttributes::Fill, 2, 3, 12, 95},
          Case{ChildAttributes::Keep, 2, 3, 33, 20}}) {
        auto box = makeBox(10, 0, 100, 50);
        auto child = block(20, 5, 10, 0);
        child->setX(33);
        ChildAttributes a;
        a.horizontalAlignment = c.alignment;
        a.leftPadding = c.left;
        a.rightPadding = c.right;
        box->add(child, a);
        EXPECT_EQ(child->x(), c.expectedX) << "alignment " << c.alignment;
        EXPECT_EQ(child->width(), c.expectedWidth) << "alignment " << c.alignment;
    }
}

TEST_F(BoxLayoutTest, DepthPlacementFollowsTheBox)
{
    auto box = makeBox(0, 0, 10, 10);
    box->setZ(zpos_t(5));
    for (auto [placement, expected] : {std::pair<int, int>{0, 6}, {1, 5}, {2, 4}, {4, 9}}) {
        auto child = block();
        child->setZ(zpos_t(9));
        ChildAttributes a;
        a.depthPlacement = placement;
        box->add(child, a);
        EXPECT_EQ(child->z().num(), expected) << "placement " << placement;
    }
}

TEST_F(BoxLayoutTest, InsertRemoveAndChildResizeRestack)
{
    auto box = makeBox(0, 0, 10, 100);
    auto a = block(0, 0, 0, 10);
    auto b = block(0, 0, 0, 20);
    auto c = block(0, 0, 0, 30);
    EXPECT_FALSE(box->insert(a, b, ChildAttributes())); // empty box
    box->add(a, ChildAttributes());
    box->add(c, ChildAttributes());
    EXPECT_FALSE(box->insert(b, block(), ChildAttributes())); // not a child
    EXPECT_EQ(box->items().size(), 2u);
    EXPECT_TRUE(box->insert(b, c, ChildAttributes()));
    EXPECT_EQ(b->y(), 10);
    EXPECT_EQ(c->y(), 30);
    EXPECT_EQ(box->itemSize(1), 20);

    // A child that grows pushes the ones after it down.
    a->setMinimumHeight(15);
    EXPECT_EQ(b->y(), 15);
    EXPECT_EQ(c->y(), 35);

    box->remove(b);
    EXPECT_EQ(c->y(), 15);
    // A removed child no longer restacks the box.
    b->setHeight(70);
    EXPECT_EQ(c->y(), 15);
}

// Hiding takes a child's weight out of the total; removing it afterwards must not take it out again, or the
// unsigned total would wrap around and every share would collapse.
TEST_F(BoxLayoutTest, RemovingAHiddenChildSubtractsItsWeightOnce)
{
    auto box = makeBox(0, 0, 10, 90);
    auto shown = block();
    auto hiddenAtAdd = block();
    auto hiddenLater = block();
    box->add(shown, weighted(1));
    box->addHidden(hiddenAtAdd, weighted(2));
    box->add(hiddenLater, weighted(3));
    EXPECT_EQ(box->totalWeight(), 4u);
    box->hide(hiddenLater);
    box->hide(hiddenLater);
    EXPECT_EQ(box->totalWeight(), 1u);

    box->remove(hiddenAtAdd);
    box->remove(hiddenLater);
    EXPECT_EQ(box->totalWeight(), 1u);
    EXPECT_EQ(shown->height(), 90);

    box->add(hiddenLater, weighted(3));
    box->hide(hiddenLater);
    // A hidden child is laid out as one without weight: it keeps its minimum and the shown child the rest.
    EXPECT_EQ(hiddenLater->height(), 0);
    EXPECT_EQ(shown->height(), 90);
    box->show(hiddenLater);
    EXPECT_EQ(box->totalWeight(), 4u);
    EXPECT_EQ(shown->height(), 23);
    EXPECT_EQ(hiddenLater->height(), 67);
}

// The timescale strip's arrangement: a box filling the stage, its tiers sharing the stage's height, and a
// resized device shared out again once the stage lays its children out.
TEST_F(BoxLayoutTest, BoxFillingTheStageSharesItsHeightAmongTiers)
{
    stage->setDeviceSize(300, 45);
    auto box = makeBox(0, 0, 0, 0);
    std::vector<std::shared_ptr<BoxBlock>> tiers{block(), block(), block()};
    for (auto const& tier : tiers)
        box->add(tier, weighted(1));
    ChildAttributes fill;
    fill.horizontalAlignment = ChildAttributes::Fill;
    fill.verticalAlignment = ChildAttributes::Fill;
    stage->add(box, fill);
    EXPECT_EQ(box->width(), 300);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tiers[i]->height(), 15);
        EXPECT_EQ(tiers[i]->y(), 15 * i);
        EXPECT_EQ(tiers[i]->width(), 0); // start alignment: the tier's own minimum
    }
    stage->setDeviceSize(300, 46);
    stage->layoutChildren();
    EXPECT_EQ(tiers[1]->height(), 16);
    EXPECT_EQ(tiers[2]->y(), 31);
}
