/*
 * Checks the wording, the counts and the place of the status overlay that a stage paints over its
 * own actors. One in-memory stage holding a single block is painted twice while a fake clock feeds
 * fixed readings, so the five lines can be compared as exact strings. The overlay has to be shown
 * before it can be fetched, and the clock has to be set before the first paint.
 */
#include "liborvek/src/statusoverlay.h"

#include "liborvek/src/shapes.h"
#include "liborvek/src/stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class OverlayBlock : public orvek::Actor {
public:
    using Actor::Actor;
    int fixedPaint(orvek::SurfaceBase&) override { return 1; }
    bool fixedHitTest(double, double) override { return false; }
};

std::vector<std::string> texts(orvek::StatusActor const& status)
{
    std::vector<std::string> result;
    for (auto const& line : status.lines())
        result.push_back(line ? line->text() : "");
    return result;
}

TEST(StatusOverlay, ReportsEachFrameWithTheSameFiveLines)
{
    auto stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(1, 1, 1));
    stage->setDeviceSize(300, 200);
    auto actor = std::make_shared<OverlayBlock>(orvek::ActorOptions{stage, 0, 0, 0, 10, 10});
    stage->showStatus();
    auto const status = stage->statusActor();
    ASSERT_NE(status, nullptr);
    stage->showStatus();
    EXPECT_EQ(stage->statusActor(), status);
    EXPECT_EQ(stage->children().size(), 1u);
    EXPECT_EQ(status->lines()[0], nullptr);

    // Frames of 10 ms and then 30 ms.
    std::vector<double> readings{0, 10, 100, 130};
    std::size_t next = 0;
    // Two readings go to each paint, its start and its end. The vector holds enough for two
    // frames, and at() throws if a paint reads the clock more often than that.
    status->setClock([&] { return readings.at(next++); });

    orvek::image::Surface surface(CAIRO_FORMAT_ARGB32, 300, 200);
    stage->paint(surface);
    EXPECT_EQ(texts(*status), (std::vector<std::string>{
                                  "      1 actors drawn (   2 registered)",
                                  "      1 regions (  0 damaged)",
                                  "      1 frames rendered",
                                  " 100.00 average fps ( 10.00 ms)",
                                  " 100.00 instant fps ( 10.00 ms)",
                              }));
    auto const first = status->lines();

    stage->paint(surface, {{0, 0, 1, 1}, {2, 2, 3, 3}});
    // The comparison is of pointers: the second frame changes the text of the line actors made by
    // the first and does not replace them. The average is now (10 + 30) / 2 = 20 ms, hence 50 fps,
    // while the instant figure is the last frame alone, 1000 / 30 = 33.33.
    EXPECT_EQ(status->lines(), first);
    // The overlay and its lines are left out of the registered count; they paint after the counted actors.
    EXPECT_EQ(texts(*status), (std::vector<std::string>{
                                  "      1 actors drawn (   1 registered)",
                                  "      2 regions (  0 damaged)",
                                  "      2 frames rendered",
                                  "  50.00 average fps ( 20.00 ms)",
                                  "  33.33 instant fps ( 30.00 ms)",
                              }));
    // One block, the overlay itself and its five lines make 7.
    EXPECT_EQ(stage->actorsPainted(), 7);

    // The panel sits 7 units in from the bottom-right corner and is as wide as its widest line + 2.
    EXPECT_EQ(status->x() + status->width(), 293);
    EXPECT_EQ(status->y() + status->height(), 193);
    double widest = 0;
    for (auto const& line : status->lines())
        widest = std::max(widest, line->minimumWidth() + 2);
    EXPECT_EQ(status->width(), widest);
}

} // namespace
