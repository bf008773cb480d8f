/*
 * Measures how long each frame takes and shows the figures, with the stage's counters, in five
 * lines of text laid over the scene. Stage::showStatus creates the overlay and stores a callback
 * that marks the frame start; painting the overlay then closes the frame. At that point it reads
 * the counters from the stage, updates its running totals and rewrites the lines. The start must
 * be marked before the overlay is painted, or the time is measured from an older mark.
 */
#include "liborvek/src/statusoverlay.h"

#include "liborvek/src/decorator.h"
#include "liborvek/src/shapes.h"
#include "liborvek/src/stage.h"

#include <boost/format.hpp>

#include <chrono>
#include <cstdint>
#include <locale>
#include <string>

namespace orvek {

namespace {

// Painted after every ordinary actor.
constexpr int overlayDepth = 2147483646;
// The overlay and its five lines, left out of the registered count once they exist.
constexpr std::uint32_t ownActors = 6;
char const* const lineFace = "Bitstream Vera Sans Mono";
constexpr double lineSize = 9.0;

double steadyMilliseconds()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ActorOptions overlayOptions(std::shared_ptr<Stage> const& stage)
{
    ActorOptions options;
    options.stage = stage;
    options.z = overlayDepth;
    return options;
}

// Numbers in the lines are always formatted the C way, whatever the user's locale.
boost::format line(char const* pattern)
{
    return boost::format(pattern, std::locale::classic());
}

} // namespace

StatusActor::StatusActor(std::shared_ptr<Stage> const& stage)
    : VBox(overlayOptions(stage)), m_clock(steadyMilliseconds)
{
    applyDecorator(StaticPositioned(stage, this));
    applyDecorator(BoxFilled(rgba(0.9, 0.9, 0.9, 0.9)));
    applyDecorator(Bordered(1, 1, 1, 1, rgb(0.7, 0.7, 0.7)));
}

ChildAttributes StatusActor::overlayAttributes()
{
    ChildAttributes attributes;
    attributes.expandWeight = 0;
    attributes.topPadding = 7;
    attributes.leftPadding = 7;
    attributes.rightPadding = 7;
    attributes.bottomPadding = 7;
    attributes.horizontalAlignment = ChildAttributes::End;
    attributes.verticalAlignment = ChildAttributes::End;
    attributes.depthPlacement = 4;
    return attributes;
}

ChildAttributes StatusActor::lineAttributes()
{
    ChildAttributes attributes;
    attributes.expandWeight = 0;
    attributes.rightPadding = 2;
    attributes.horizontalAlignment = ChildAttributes::Start;
    attributes.verticalAlignment = ChildAttributes::Keep;
    attributes.depthPlacement = 4;
    return attributes;
}

void StatusActor::setClock(Clock clock)
{
    // An empty function selects the steady clock, so m_clock can be called without a check. A
    // replacement must count in milliseconds, since the rates are computed as 1000 divided by a
    // time.
    m_clock = clock ? std::move(clock) : Clock(steadyMilliseconds);
}

void StatusActor::beginFrame()
{
    m_frameStart = m_clock();
}

// Fills only the empty slots, so calls after the first add nothing. The depth needs
// shared_from_this, which cannot work in the constructor, so the lines have to be made later.
void StatusActor::createTextIfNecessary()
{
    for (std::shared_ptr<SimpleText>& line : m_texts) {
        if (line)
            continue;
        ActorOptions options;
        options.stage = stage();
        options.z = zpos_t(shared_from_this(), 1);
        line = std::make_shared<SimpleText>(options, " ", lineFace, lineSize, rgb(0, 0, 0), false);
        add(line, lineAttributes());
    }
}

void StatusActor::endFrame()
{
    std::shared_ptr<Stage> const owner = stage();
    if (!owner)
        return;
    auto const regions = static_cast<std::uint32_t>(owner->damageRectangles());
    auto const requests = static_cast<std::uint32_t>(owner->damageRequests());
    auto const drawn = static_cast<std::uint32_t>(owner->actorsPainted());
    auto registered = static_cast<std::uint32_t>(owner->registeredActors());
    // On the first frame the count is read before the lines exist, so nothing is taken off. Later
    // 20 registered actors are shown as 14; the lower bound keeps the unsigned value from
    // wrapping.
    if (m_frames > 0 && registered >= ownActors)
        registered -= ownActors;

    // Read before the text is touched, so the cost of updating the lines stays out of this frame's
    // time.
    double const frameTime = m_clock() - m_frameStart;
    ++m_frames;
    m_totalFrameTime += frameTime;
    // The average rate comes from the mean time, not from the mean of the rates: frames of 10 and
    // 30 ms give 20 ms and 50 fps.
    double const average = m_totalFrameTime / static_cast<double>(m_frames);

    createTextIfNecessary();
    m_texts[0]->setText((line("%7d actors drawn (%4d registered)") % drawn % registered).str());
    m_texts[1]->setText((line("%7d regions (%3d damaged)") % regions % requests).str());
    m_texts[2]->setText((line("%7ld frames rendered") % m_frames).str());
    m_texts[3]->setText((line("%7.2Lf average fps (%6.2Lf ms)") % (1000.0 / average) % average).str());
    m_texts[4]->setText((line("%7.2Lf instant fps (%6.2f ms)") % (1000.0 / frameTime) % frameTime).str());
}

int StatusActor::fixedPaint(SurfaceBase&)
{
    endFrame();
    return 1;
}

void Stage::showStatus()
{
    // One overlay per stage: a repeated call changes nothing.
    if (m_status)
        return;
    auto overlay = std::make_shared<StatusActor>(shared_from_this());
    m_status = overlay;
    m_statusBase = overlay;
    // The stored callback holds the overlay weakly, so it does not prolong the overlay's life and
    // does nothing once that has gone.
    std::weak_ptr<StatusActor> const weak = overlay;
    m_beginStatusFrame = [weak] {
        if (std::shared_ptr<StatusActor> const status = weak.lock())
            status->beginFrame();
    };
    add(overlay, StatusActor::overlayAttributes());
}

} // namespace orvek
