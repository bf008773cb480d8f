// The node of the scene graph: position, depth, sizes, decorators, metadata and change and mouse signals.
#pragma once

#include "liborvek/src/surface.h"

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvek {

class Decorator;
class DecoratorChain;
class Stage;

// How a container places a child.
struct ChildAttributes {
    enum Alignment : std::int32_t { Start = 0, Centre = 1, End = 2, Fill = 3, Keep = 4 };
    enum DepthPlacement : std::int32_t { Above = 0, Same = 1, Below = 2, Unchanged = 3 };

    std::uint32_t expandWeight = 0;
    double topPadding = 0.0;
    double leftPadding = 0.0;
    double rightPadding = 0.0;
    double bottomPadding = 0.0;
    std::int32_t horizontalAlignment = Start;
    std::int32_t verticalAlignment = Start;
    std::int32_t depthPlacement = Above;
};

// The child-container interface of stages, boxes and shrink-wrap collections.
class Group {
public:
    virtual void add(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes) = 0;
    virtual void remove(std::shared_ptr<Actor> const& child) = 0;
    virtual bool insert(std::shared_ptr<Actor> const& child, std::shared_ptr<Actor> const& before,
                        ChildAttributes const& attributes) = 0;
    virtual void clear() = 0;

protected:
    ~Group() = default;
};

struct ActorOptions {
    std::shared_ptr<Stage> stage;
    double x = 0.0;
    double y = 0.0;
    zpos_t z = zpos_t(0);
    double width = 0.0;
    double height = 0.0;
    double minimumWidth = 0.0;
    double minimumHeight = 0.0;
};

class Actor : public std::enable_shared_from_this<Actor> {
public:
    using Ptr = std::shared_ptr<Actor>;
    using ValueChangeSlot = boost::function<void(Ptr const&, double)>;
    using ZChangeSlot = boost::function<void(Ptr const&, zpos_t const&)>;
    using ButtonSlot = boost::function<void(Ptr const&, double, double, int)>;
    using MotionSlot = boost::function<void(Ptr const&, double, double)>;
    using HoverSlot = boost::function<void(Ptr const&)>;
    using DamageSlot = boost::function<void(Ptr const&, double, double, double, double)>;

    explicit Actor(std::shared_ptr<Stage> const& stage);
    explicit Actor(ActorOptions const& options);
    virtual ~Actor();
    Actor(Actor const&) = delete;
    Actor& operator=(Actor const&) = delete;

    void applyNamedParameters(ActorOptions const& options);
    void setByOptions(ActorOptions const& options);

    // Geometry as seen from outside: the stored values passed through the decorators, first to last.
    double x() const;
    double y() const;
    zpos_t z() const;
    double minimumWidth() const;
    double minimumHeight() const;
    double naturalWidth() const;
    double naturalHeight() const;
    double width() const;
    double height() const;

    // Geometry as stored, with the decorators' effect taken out; what decorators start from.
    double storedX() const { return m_x; }
    double storedY() const { return m_y; }
    zpos_t const& storedZ() const { return m_z; }
    double storedMinimumWidth() const { return m_minimumWidth; }
    double storedMinimumHeight() const { return m_minimumHeight; }
    double storedNaturalWidth() const { return m_naturalWidth; }
    double storedNaturalHeight() const { return m_naturalHeight; }
    double storedWidth() const { return m_width; }
    double storedHeight() const { return m_height; }

    // Setters store through the decorators, last to first, and announce a change with the old stored value.
    void setX(double value);
    void setY(double value);
    void setZ(zpos_t const& value);
    void setWidth(double value);
    void setHeight(double value);
    void setMinimumWidth(double value);
    void setMinimumHeight(double value);
    void setNaturalWidth(double value);
    void setNaturalHeight(double value);

    void setMetadata(std::string const& key, boost::any const& value);
    // Throws std::runtime_error "bad Actor metadata identifier" for a key never set.
    boost::any metadata(std::string const& key) const;

    void applyDecorator(Decorator const& decorator);
    DecoratorChain const& decorators() const { return *m_decorators; }

    // Returns the number of actors painted (1 for every actor of this library).
    virtual int paint(SurfaceBase& surface);
    virtual int fixedPaint(SurfaceBase& surface) = 0;
    virtual void preparePaint(SurfaceBase& surface);
    virtual void fixedPreparePaint(SurfaceBase& surface);
    virtual bool hitTest(double px, double py);
    virtual bool fixedHitTest(double px, double py) = 0;

    void damage();

    bool processButtonPress(double px, double py, int button);
    bool processTopButtonPress(double px, double py, int button);
    bool processButtonRelease(double px, double py, int button);
    bool processMotion(double px, double py);
    void setMouseHover(bool hovered);
    bool hovered() const { return m_hovered; }

    void signalXChange(double oldX);
    void signalYChange(double oldY);
    void signalZChange(zpos_t const& oldZ);
    void signalWidthChange(double oldWidth);
    void signalHeightChange(double oldHeight);
    void signalButtonPress(double px, double py, int button);
    void signalTopButtonPress(double px, double py, int button);
    void signalButtonRelease(double px, double py, int button);
    void signalMotion(double px, double py);
    void signalHover();
    void signalUnhover();
    void signalDamage(double dx, double dy, double dwidth, double dheight);

    // Blocks every signal but hover and unhover.
    void blockSignals();
    void unblockSignals();

    boost::signals2::connection subscribeToXChange(ValueChangeSlot const& slot);
    boost::signals2::connection subscribeToYChange(ValueChangeSlot const& slot);
    boost::signals2::connection subscribeToZChange(ZChangeSlot const& slot);
    boost::signals2::connection subscribeToWidthChange(ValueChangeSlot const& slot);
    boost::signals2::connection subscribeToHeightChange(ValueChangeSlot const& slot);
    boost::signals2::connection subscribeToButtonPress(ButtonSlot const& slot);
    boost::signals2::connection subscribeToTopButtonPress(ButtonSlot const& slot);
    boost::signals2::connection subscribeToButtonRelease(ButtonSlot const& slot);
    boost::signals2::connection subscribeToMotion(MotionSlot const& slot);
    boost::signals2::connection subscribeToHover(HoverSlot const& slot);
    boost::signals2::connection subscribeToUnhover(HoverSlot const& slot);
    boost::signals2::connection subscribeToDamage(DamageSlot const& slot);

    std::shared_ptr<Stage> stage() const { return m_stage.lock(); }

    // Painting and hit-testing order: resolved depth, then order of creation, so that equal depths paint
    // the same way on every run.
    bool operator<(Actor const& other) const;
    std::uint64_t serial() const { return m_serial; }

    // Moves a point onto the centre of a device pixel, so that a line of width 1 through it covers whole
    // pixels; with a line width, even widths go to pixel edges instead.
    static std::pair<double, double> sharpen(SurfaceBase& surface, double px, double py);
    static std::pair<double, double> sharpen(SurfaceBase& surface, double px, double py, double lineWidth);
    // Adds a snapped rectangle to the current path; draws nothing.
    static void sharpRectangle(SurfaceBase& surface, double rx, double ry, double rwidth, double rheight);

private:
    enum SignalKind {
        XSig,
        YSig,
        ZSig,
        WidthSig,
        HeightSig,
        PressSig,
        ReleaseSig,
        MotionSig,
        HoverSig,
        UnhoverSig,
        DamageSig,
        SignalKinds
    };
    struct Signals;

    void storeAndSignal(double& field, double value, void (Actor::*signal)(double));

    std::weak_ptr<Stage> m_stage;
    std::unique_ptr<DecoratorChain> m_decorators;
    std::unordered_map<std::string, boost::any> m_metadata;
    double m_x = 0.0;
    double m_y = 0.0;
    zpos_t m_z;
    double m_minimumWidth = 0.0;
    double m_minimumHeight = 0.0;
    double m_naturalWidth = 0.0;
    double m_naturalHeight = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    std::unique_ptr<Signals> m_signals;
    std::array<bool, SignalKinds> m_blocked{};
    bool m_hovered = false;
    std::uint64_t m_serial;
};

// A group whose bounds are those of its members, each member's edges taken when it was added.
class ShrinkWrapCollection : public Actor, public Group {
public:
    explicit ShrinkWrapCollection(std::shared_ptr<Stage> const& stage);
    ~ShrinkWrapCollection() override;

    int fixedPaint(SurfaceBase& surface) override;
    void fixedPreparePaint(SurfaceBase& surface) override;
    bool fixedHitTest(double px, double py) override;

    void remove(std::shared_ptr<Actor> const& actor) override;
    void clear() override;
    void add(std::shared_ptr<Actor> const& actor, ChildAttributes const& attributes) override;
    void add(std::shared_ptr<Actor> const& actor) { add(actor, ChildAttributes()); }
    bool insert(std::shared_ptr<Actor> const& actor, std::shared_ptr<Actor> const& before,
                ChildAttributes const& attributes) override;
    bool insert(std::shared_ptr<Actor> const& actor, std::shared_ptr<Actor> const& before)
    {
        return insert(actor, before, ChildAttributes());
    }

    double fixedX() const;
    double fixedY() const;
    double fixedWidth() const;
    double fixedHeight() const;

private:
    struct Member {
        std::shared_ptr<Actor> actor;
        double left;
        double top;
        double right;
        double bottom;
    };
    // Kept in order of addition; the edge searches keep the earliest of equal minima and the latest of equal
    // maxima, as ordered indices with equal keys in insertion order would.
    std::vector<Member> m_members;
};

} // namespace orvek
