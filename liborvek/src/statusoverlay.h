// A diagnostic panel a stage can show over its contents: frame rates and times, frames painted, regions
// repainted and actors drawn.
#pragma once

#include "liborvek/src/boxlayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvek {

class SimpleText;

class StatusActor : public VBox {
public:
    // Milliseconds of a monotonic clock.
    using Clock = std::function<double()>;

    explicit StatusActor(std::shared_ptr<Stage> const& stage);

    // The stage calls this first thing in every paint.
    void beginFrame();
    // Reached from the overlay's own painting, which the stage does after every ordinary actor.
    void endFrame();
    void createTextIfNecessary();
    int fixedPaint(SurfaceBase& surface) override;

    // A steady clock by default; tests put their own in.
    void setClock(Clock clock);
    // Top line first; empty until the first frame ends.
    std::array<std::shared_ptr<SimpleText>, 5> const& lines() const { return m_texts; }

    static ChildAttributes overlayAttributes();
    static ChildAttributes lineAttributes();

private:
    std::array<std::shared_ptr<SimpleText>, 5> m_texts;
    double m_frameStart = 0.0;
    double m_totalFrameTime = 0.0;
    std::int64_t m_frames = 0;
    Clock m_clock;
};

} // namespace orvek
