// The root of one scene: registers its actors, indexes their rectangles, paints them in depth order, turns
// mouse events into hits, repaints what actors leave and enter, places its direct children and runs tweens.
#pragma once

#include "liborvek/src/actor.h"
#include "liborvek/src/surface.h"

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orvek {

class StatusActor;

// What a stage needs of an animation; times are in the unit of the times handed to processTweeners.
class Tween {
public:
    virtual ~Tween() = default;
    virtual double duration() const = 0;
    virtual double delay() const = 0;
    // Called once, when the delay has passed.
    virtual void start(double now) = 0;
    // Called at every pass after the start with the time since the start.
    virtual void tick(double elapsed) = 0;
};

class Stage : public Group, public std::enable_shared_from_this<Stage> {
public:
    using Ptr = std::shared_ptr<Stage>;
    using ButtonSlot = boost::function<void(Ptr const&, double, double, int)>;
    using MotionSlot = boost::function<void(Ptr const&, double, double)>;
    using CaptureLostSlot = boost::function<void(Ptr const&)>;
    using ScrollSlot = boost::function<void(double)>;
    // Left, top, right, bottom of one area to repaint, in device units.
    using DamageRectangle = std::tuple<double, double, double, double>;

    struct ChildItem {
        std::shared_ptr<Actor> child;
        ChildAttributes attributes;
        boost::signals2::connection widthConnection;
        boost::signals2::connection heightConnection;
    };

    struct ActorRegistration {
        boost::signals2::connection x;
        boost::signals2::connection y;
        boost::signals2::connection z;
        boost::signals2::connection width;
        boost::signals2::connection height;
        boost::signals2::connection damage;
        // The rectangle the actor is indexed under, so that it is always removed with exactly that one.
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
    };

    explicit Stage(rgba_t const& background);
    // Cuts every connection it made to its actors, so that an actor outliving the stage never reaches it.
    virtual ~Stage();
    Stage(Stage const&) = delete;
    Stage& operator=(Stage const&) = delete;

    void add(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes) override;
    void remove(std::shared_ptr<Actor> const& child) override;
    bool insert(std::shared_ptr<Actor> const& child, std::shared_ptr<Actor> const& before,
                ChildAttributes const& attributes) override;
    void clear() override;
    void layoutChildren();
    std::vector<ChildItem> const& children() const { return m_children; }

    virtual double deviceWidth() const = 0;
    virtual double deviceHeight() const = 0;
    // Asks for a repaint of a rectangle in stage coordinates.
    virtual void damage(double x, double y, double width, double height) = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual void activateTweening() {}
    virtual void deactivateTweening() {}

    void lazyRegisterActor(Actor* actor);
    void processLazyRegistry();
    void registerActor(Actor* actor);
    void unregisterActor(Actor* actor);
    bool isRegistered(Actor const* actor) const;
    std::size_t registeredActors() const { return m_registry.size(); }

    void paint(SurfaceBase& surface);
    void paint(SurfaceBase& surface, std::vector<DamageRectangle> const& rectangles);
    // Applies the stage's scale and scroll to the context as painting does.
    void prepareStage(SurfaceBase& surface);

    // Device coordinates in; the actors and the signals see stage coordinates.
    void processButtonPress(double x, double y, int button);
    void processButtonRelease(double x, double y, int button);
    void processMotion(double x, double y);
    void processMouseCaptureLost();

    void signalButtonPress(double x, double y, int button);
    void signalTopButtonPress(double x, double y, int button);
    void signalButtonRelease(double x, double y, int button);
    void signalMotion(double x, double y);

    boost::signals2::connection subscribeToButtonPress(ButtonSlot const& slot);
    boost::signals2::connection subscribeToTopButtonPress(ButtonSlot const& slot);
    boost::signals2::connection subscribeToButtonRelease(ButtonSlot const& slot);
    boost::signals2::connection subscribeToMotion(MotionSlot const& slot);
    boost::signals2::connection subscribeToMouseCaptureLost(CaptureLostSlot const& slot);
    boost::signals2::connection subscribeToScrollX(ScrollSlot const& slot);
    boost::signals2::connection subscribeToScrollY(ScrollSlot const& slot);

    double scrollX() const { return m_scrollX; }
    double scrollY() const { return m_scrollY; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    void setScrollX(double value);
    void setScrollY(double value);
    void setScale(double x, double y);
    rgba_t const& background() const { return m_background; }

    void addTween(std::shared_ptr<Tween> const& tween);
    void processTweeners(double now);
    bool tweening() const { return !m_tweens.empty(); }

    void showStatus();
    std::shared_ptr<StatusActor> statusActor() const { return m_status; }

    // The counters the status overlay reports.
    int damageRectangles() const { return m_damageRectangles; }
    int damageRequests() const { return m_damageRequests; }
    int actorsPainted() const { return m_actorsPainted; }
    void countDamageRequest() { ++m_damageRequests; }

    // Actor slots; public so that their connections can name them.
    void handleChildWidthChange(std::shared_ptr<Actor> const& child, double oldWidth);
    void handleChildHeightChange(std::shared_ptr<Actor> const& child, double oldHeight);
    void handleRegisteredXChangeDamage(std::shared_ptr<Actor> const& actor, double oldX);
    void handleRegisteredYChangeDamage(std::shared_ptr<Actor> const& actor, double oldY);
    void handleRegisteredZChangeDamage(std::shared_ptr<Actor> const& actor, zpos_t const& oldZ);
    void handleRegisteredWidthChangeDamage(std::shared_ptr<Actor> const& actor, double oldWidth);
    void handleRegisteredHeightChangeDamage(std::shared_ptr<Actor> const& actor, double oldHeight);
    void handleRegisteredDamage(std::shared_ptr<Actor> const& actor, double x, double y, double width,
                                double height);

protected:
    // The overlay's bounds, for a window stage that repaints it with every frame; null without an overlay.
    Actor* statusOverlayActor() const { return m_statusBase.get(); }

private:
    struct Signals;
    struct Index;
    struct TweenEntry {
        std::shared_ptr<Tween> tween;
        bool registered = false;
        double registrationTime = 0.0;
        bool started = false;
        double startTime = 0.0;
    };

    void positionHorizontally(ChildItem const& item);
    void positionVertically(ChildItem const& item);
    void reindex(Actor& actor);
    // The actors whose indexed rectangles hold the stage point, bottom-most first, as weak references so that
    // an actor destroyed by an earlier slot is skipped rather than touched.
    std::vector<std::weak_ptr<Actor>> actorsAt(double px, double py) const;

    std::unique_ptr<Signals> m_signals;
    std::vector<ChildItem> m_children;
    std::unique_ptr<Index> m_index;
    std::unordered_map<Actor*, ActorRegistration> m_registry;
    std::vector<Actor*> m_lazy;
    std::unordered_set<Actor*> m_hovered;
    std::list<TweenEntry> m_tweens;
    rgba_t m_background;
    double m_scrollX = 0.0;
    double m_scrollY = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    int m_damageRectangles = 0;
    int m_damageRequests = 0;
    int m_actorsPainted = 0;
    std::shared_ptr<StatusActor> m_status;
    // The overlay seen as an actor, and its frame start; set together with it, so that painting needs
    // nothing of the overlay's own type.
    std::shared_ptr<Actor> m_statusBase;
    std::function<void()> m_beginStatusFrame;
};

// A stage without a window: its owner sets the device size, lays it out and paints it explicitly.
class MemoryStage : public Stage {
public:
    explicit MemoryStage(rgba_t const& background);

    void setDeviceSize(int width, int height);
    double deviceWidth() const override { return m_deviceWidth; }
    double deviceHeight() const override { return m_deviceHeight; }
    void damage(double, double, double, double) override {}
    void captureMouse() override {}
    void releaseMouse() override {}

private:
    std::int32_t m_deviceWidth = 0;
    std::int32_t m_deviceHeight = 0;
};

} // namespace orvek
