// Decorators: small values attached to an actor that paint around it (backgrounds, bevels, borders) or change
// how its geometry is seen from outside (binding its y to another actor, holding it still while the stage
// scrolls). An actor reads its geometry through its chain first to last and writes it last to first.
#pragma once

#include "liborvek/src/surface.h"

#include <boost/signals2/connection.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace orvek {

class Actor;
class Stage;

class Decorator {
public:
    // The actor's geometry as one decorator sees it: with its own adjustments and those before it applied.
    struct PaintData {
        double x = 0.0;
        double y = 0.0;
        zpos_t z;
        double minimumWidth = 0.0;
        double minimumHeight = 0.0;
        double naturalWidth = 0.0;
        double naturalHeight = 0.0;
        double width = 0.0;
        double height = 0.0;
    };

    virtual std::shared_ptr<Decorator> clone() const = 0;
    virtual ~Decorator() = default;

    virtual void prepaint(SurfaceBase&, PaintData const&) const {}
    virtual void postpaint(SurfaceBase&, PaintData const&) const {}
    virtual void preparePaint(SurfaceBase&, PaintData const&) const {}
    virtual bool hitTest(PaintData const&, double, double) const { return false; }

    virtual double applyX(double v) const { return v; }
    virtual double applyY(double v) const { return v; }
    virtual zpos_t applyZ(zpos_t const& v) const { return v; }
    virtual double applyMinimumWidth(double v) const { return v; }
    virtual double applyMinimumHeight(double v) const { return v; }
    virtual double applyNaturalWidth(double v) const { return v; }
    virtual double applyNaturalHeight(double v) const { return v; }
    virtual double applyWidth(double v) const { return v; }
    virtual double applyHeight(double v) const { return v; }

    virtual double stripX(double v) const { return v; }
    virtual double stripY(double v) const { return v; }
    virtual zpos_t stripZ(zpos_t const& v) const { return v; }
    virtual double stripMinimumWidth(double v) const { return v; }
    virtual double stripMinimumHeight(double v) const { return v; }
    virtual double stripNaturalWidth(double v) const { return v; }
    virtual double stripNaturalHeight(double v) const { return v; }
    virtual double stripWidth(double v) const { return v; }
    virtual double stripHeight(double v) const { return v; }

protected:
    Decorator() = default;
    Decorator(Decorator const&) = default;
    Decorator& operator=(Decorator const&) = default;
};

// The decorators of one actor, in order of attachment; each is the chain's own copy.
class DecoratorChain {
public:
    using Entry = std::pair<std::shared_ptr<Decorator const>, Decorator::PaintData>;

    // Appends a copy; the caller's decorator stays the caller's.
    void add(Decorator const& decorator);
    bool empty() const { return m_decorators.empty(); }
    std::size_t size() const { return m_decorators.size(); }

    // The actor's stored (undecorated) geometry, where every decorator's view starts.
    static Decorator::PaintData storedGeometry(Actor const& actor);

    // For each decorator in order, the geometry it sees: the stored values passed through it and all before
    // it.
    std::vector<Entry> paintData(std::shared_ptr<Actor const> const& actor) const;
    std::vector<Entry> paintData(Decorator::PaintData const& stored) const;

    // Each decorator's operation, first to last (postpaint too).
    void prepaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const;
    void postpaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const;
    void preparePaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const;
    void prepaint(SurfaceBase& surface, Decorator::PaintData const& stored) const;
    void postpaint(SurfaceBase& surface, Decorator::PaintData const& stored) const;
    void preparePaint(SurfaceBase& surface, Decorator::PaintData const& stored) const;
    // True at the first decorator that reports a hit.
    bool hitTest(std::shared_ptr<Actor const> const& actor, double x, double y) const;
    bool hitTest(Decorator::PaintData const& stored, double x, double y) const;

    double applyX(double v) const;
    double applyY(double v) const;
    zpos_t applyZ(zpos_t const& v) const;
    double applyMinimumWidth(double v) const;
    double applyMinimumHeight(double v) const;
    double applyNaturalWidth(double v) const;
    double applyNaturalHeight(double v) const;
    double applyWidth(double v) const;
    double applyHeight(double v) const;

    double stripX(double v) const;
    double stripY(double v) const;
    zpos_t stripZ(zpos_t const& v) const;
    double stripMinimumWidth(double v) const;
    double stripMinimumHeight(double v) const;
    double stripNaturalWidth(double v) const;
    double stripNaturalHeight(double v) const;
    double stripWidth(double v) const;
    double stripHeight(double v) const;

private:
    std::vector<std::shared_ptr<Decorator>> m_decorators;
};

// A vertical grey gradient with lighter and darker side bands of the bevel's size, painted under the actor.
class BevelFilled : public Decorator {
public:
    explicit BevelFilled(double bevelSize) : m_bevelSize(bevelSize) {}
    std::shared_ptr<Decorator> clone() const override;
    void prepaint(SurfaceBase& surface, PaintData const& data) const override;

private:
    double m_bevelSize;
};

// A glass look: the base colour above a hard edge halfway down, a darker colour brightening below it.
class Glassed : public Decorator {
public:
    explicit Glassed(rgba_t const& base) : m_base(base) {}
    std::shared_ptr<Decorator> clone() const override;
    void prepaint(SurfaceBase& surface, PaintData const& data) const override;

private:
    rgba_t m_base;
};

// Edges of their own widths, drawn over the actor and snapped to device pixels; a width of 0 draws no edge.
class Bordered : public Decorator {
public:
    Bordered(double top, double left, double right, double bottom, rgba_t const& colour)
        : m_top(top), m_left(left), m_right(right), m_bottom(bottom), m_colour(colour)
    {
    }
    std::shared_ptr<Decorator> clone() const override;
    void postpaint(SurfaceBase& surface, PaintData const& data) const override;

private:
    double m_top;
    double m_left;
    double m_right;
    double m_bottom;
    rgba_t m_colour;
};

// Makes the actor report, and store, the y of another actor. Never keeps that actor alive; throws
// std::bad_weak_ptr once it is gone, and std::runtime_error when binders lead back to themselves.
class YBinder : public Decorator {
public:
    explicit YBinder(std::shared_ptr<Actor> const& target) : m_target(target) {}
    std::shared_ptr<Decorator> clone() const override;
    double applyY(double v) const override;
    double stripY(double v) const override;

private:
    double targetY() const;

    std::weak_ptr<Actor> m_target;
    mutable bool m_resolving = false;
};

// Fills the actor's rectangle with one colour under the actor.
class BoxFilled : public Decorator {
public:
    explicit BoxFilled(rgba_t const& fill) : m_fill(fill) {}
    std::shared_ptr<Decorator> clone() const override;
    void prepaint(SurfaceBase& surface, PaintData const& data) const override;

private:
    rgba_t m_fill;
};

// Holds the actor at one place on the device while the stage scrolls. The stored position is the place on the
// device in stage units; the decorated position adds the scroll (scroll / scale), which is where the stage's
// painting translation puts that device place. So the stage indexes, hit-tests and damages the actor where it
// is seen, and the actor, its children and its other decorators all paint there without a further
// translation. Throws std::bad_weak_ptr from every operation that needs the stage once the stage is gone.
class StaticPositioned : public Decorator {
public:
    // The actor is the one this decorator is then applied to.
    StaticPositioned(std::shared_ptr<Stage> const& stage, Actor* actor);
    StaticPositioned(StaticPositioned const& other);
    StaticPositioned& operator=(StaticPositioned const& other);
    ~StaticPositioned() override;

    std::shared_ptr<Decorator> clone() const override;
    double applyX(double v) const override;
    double applyY(double v) const override;
    double stripX(double v) const override;
    double stripY(double v) const override;

    void handleScrollX(double previousScrollX);
    void handleScrollY(double previousScrollY);

private:
    void subscribe();
    void disconnect();

    std::weak_ptr<Stage> m_stage;
    Actor* m_actor;
    boost::signals2::connection m_scrollXConnection;
    boost::signals2::connection m_scrollYConnection;
};

} // namespace orvek
