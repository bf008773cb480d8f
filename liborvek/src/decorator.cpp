/*
 * Runs an actor's geometry through its decorators and paints or hit-tests with the result. The
 * chain takes the stored values, lets the decorators adjust them one after another, and hands a
 * decorator the values as they stand after its own step. The painting classes draw from that
 * geometry with cairo and put the context's state back afterwards. YBinder takes its y from
 * another actor. StaticPositioned adds the stage's scroll and also listens to it, so that a scroll
 * reaches the actor as a change of position.
 */
#include "liborvek/src/decorator.h"

#include "liborvek/src/actor.h"
#include "liborvek/src/stage.h"

#include <cairo.h>

#include <stdexcept>

namespace orvek {

namespace {

Decorator::PaintData applyAll(Decorator const& decorator, Decorator::PaintData data)
{
    data.x = decorator.applyX(data.x);
    data.y = decorator.applyY(data.y);
    data.z = decorator.applyZ(data.z);
    data.minimumWidth = decorator.applyMinimumWidth(data.minimumWidth);
    data.minimumHeight = decorator.applyMinimumHeight(data.minimumHeight);
    data.naturalWidth = decorator.applyNaturalWidth(data.naturalWidth);
    data.naturalHeight = decorator.applyNaturalHeight(data.naturalHeight);
    data.width = decorator.applyWidth(data.width);
    data.height = decorator.applyHeight(data.height);
    return data;
}

void addGreyStop(cairo_pattern_t* pattern, double offset, double grey, double alpha)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, grey, grey, grey, alpha);
}

void addColourStop(cairo_pattern_t* pattern, double offset, rgba_t const& colour)
{
    cairo_pattern_add_color_stop_rgba(pattern, offset, colour.r, colour.g, colour.b, colour.a);
}

} // namespace

// --- the chain -------------------------------------------------------------------------------------------

void DecoratorChain::add(Decorator const& decorator)
{
    // Decorator is abstract, so clone() is what yields a full derived object from the base
    // reference. Decorators added later adjust what this one returns.
    m_decorators.push_back(decorator.clone());
}

Decorator::PaintData DecoratorChain::storedGeometry(Actor const& actor)
{
    // Reads the stored getters because x() and its like already pass through the chain; starting
    // from those would count a scroll offset twice.
    Decorator::PaintData data;
    data.x = actor.storedX();
    data.y = actor.storedY();
    data.z = actor.storedZ();
    data.minimumWidth = actor.storedMinimumWidth();
    data.minimumHeight = actor.storedMinimumHeight();
    data.naturalWidth = actor.storedNaturalWidth();
    data.naturalHeight = actor.storedNaturalHeight();
    data.width = actor.storedWidth();
    data.height = actor.storedHeight();
    return data;
}

std::vector<DecoratorChain::Entry> DecoratorChain::paintData(Decorator::PaintData const& stored) const
{
    std::vector<Entry> result;
    result.reserve(m_decorators.size());
    // Carries the result from one decorator to the next, with a snapshot in each entry. For a
    // stored y of 10 and a chain of BoxFilled, a StaticPositioned adding 50, and another
    // BoxFilled, the entries hold y 10, 60 and 60.
    Decorator::PaintData running = stored;
    for (auto const& decorator : m_decorators) {
        running = applyAll(*decorator, running);
        result.emplace_back(decorator, running);
    }
    return result;
}

std::vector<DecoratorChain::Entry> DecoratorChain::paintData(std::shared_ptr<Actor const> const& actor) const
{
    return paintData(storedGeometry(*actor));
}

void DecoratorChain::prepaint(SurfaceBase& surface, Decorator::PaintData const& stored) const
{
    // The whole list is worked out before the first decorator paints, so a YBinder whose target is
    // gone throws before this pass has drawn anything.
    for (auto const& entry : paintData(stored))
        entry.first->prepaint(surface, entry.second);
}

void DecoratorChain::postpaint(SurfaceBase& surface, Decorator::PaintData const& stored) const
{
    for (auto const& entry : paintData(stored))
        entry.first->postpaint(surface, entry.second);
}

void DecoratorChain::preparePaint(SurfaceBase& surface, Decorator::PaintData const& stored) const
{
    for (auto const& entry : paintData(stored))
        entry.first->preparePaint(surface, entry.second);
}

bool DecoratorChain::hitTest(Decorator::PaintData const& stored, double x, double y) const
{
    for (auto const& entry : paintData(stored)) {
        if (entry.first->hitTest(entry.second, x, y))
            return true;
    }
    return false;
}

void DecoratorChain::prepaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const
{
    prepaint(surface, storedGeometry(*actor));
}

void DecoratorChain::postpaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const
{
    postpaint(surface, storedGeometry(*actor));
}

void DecoratorChain::preparePaint(SurfaceBase& surface, std::shared_ptr<Actor const> const& actor) const
{
    preparePaint(surface, storedGeometry(*actor));
}

bool DecoratorChain::hitTest(std::shared_ptr<Actor const> const& actor, double x, double y) const
{
    return hitTest(storedGeometry(*actor), x, y);
}

// Defines apply and strip for one field. Strip runs backwards to undo apply: take a
// StaticPositioned adding 50, then a YBinder whose target is at 40. Writing y gives 40 at the
// binder and 40 - 50 = -10 to store; reading gives -10 + 50 = 40, which the binder answers with 40
// again. An empty chain returns v unchanged.
#define ORVEK_CHAIN_FOLD(Name, Type)                                                                         \
    Type DecoratorChain::apply##Name(Type v) const                                                           \
    {                                                                                                        \
        for (auto it = m_decorators.begin(); it != m_decorators.end(); ++it)                                 \
            v = (*it)->apply##Name(v);                                                                       \
        return v;                                                                                            \
    }                                                                                                        \
    Type DecoratorChain::strip##Name(Type v) const                                                           \
    {                                                                                                        \
        for (auto it = m_decorators.rbegin(); it != m_decorators.rend(); ++it)                               \
            v = (*it)->strip##Name(v);                                                                       \
        return v;                                                                                            \
    }

ORVEK_CHAIN_FOLD(X, double)
ORVEK_CHAIN_FOLD(Y, double)
ORVEK_CHAIN_FOLD(MinimumWidth, double)
ORVEK_CHAIN_FOLD(MinimumHeight, double)
ORVEK_CHAIN_FOLD(NaturalWidth, double)
ORVEK_CHAIN_FOLD(NaturalHeight, double)
ORVEK_CHAIN_FOLD(Width, double)
ORVEK_CHAIN_FOLD(Height, double)

#undef ORVEK_CHAIN_FOLD

zpos_t DecoratorChain::applyZ(zpos_t const& v) const
{
    // The parameter is a const reference and can't be reassigned in the loop as the macro's double
    // is, so the running value lives here.
    zpos_t result = v;
    for (auto const& decorator : m_decorators)
        result = decorator->applyZ(result);
    return result;
}

zpos_t DecoratorChain::stripZ(zpos_t const& v) const
{
    zpos_t result = v;
    for (auto it = m_decorators.rbegin(); it != m_decorators.rend(); ++it)
        result = (*it)->stripZ(result);
    return result;
}

// --- painting decorators ---------------------------------------------------------------------------------

std::shared_ptr<Decorator> BevelFilled::clone() const
{
    return std::make_shared<BevelFilled>(*this);
}

void BevelFilled::prepaint(SurfaceBase& surface, PaintData const& data) const
{
    cairo_t* cr = surface.context();
    double const x = data.x;
    double const y = data.y;
    double const w = data.width;
    double const h = data.height;
    cairo_save(cr);

    // Stop offsets are fractions of the gradient line: a bevel of 10 on a height of 100 puts the
    // inner stops at 0.1 and 0.9. The grey falls gently down to the last band, then drops to 0.25
    // for a dark lower edge.
    cairo_pattern_t* vertical = cairo_pattern_create_linear(x, y - 1, x, y + h + 1);
    addGreyStop(vertical, 0.0, 0.95, 1.0);
    addGreyStop(vertical, m_bevelSize / h, 0.9, 1.0);
    addGreyStop(vertical, 1.0 - m_bevelSize / h, 0.85, 1.0);
    addGreyStop(vertical, 1.0, 0.25, 1.0);

    // Laid over the vertical gradient. Alpha fades from 0.75 at the sides to 0 one bevel inwards,
    // so the middle keeps the vertical grey, and the change from 0.95 to 0.25 happens where
    // nothing shows.
    cairo_pattern_t* horizontal = cairo_pattern_create_linear(x, y, x + w, y);
    addGreyStop(horizontal, 0.0, 0.95, 0.75);
    addGreyStop(horizontal, m_bevelSize / w, 0.95, 0.0);
    addGreyStop(horizontal, 1.0 - m_bevelSize / w, 0.25, 0.0);
    addGreyStop(horizontal, 1.0, 0.25, 0.75);

    cairo_rectangle(cr, x - 1, y - 1, w + 1, h + 1);
    cairo_set_source(cr, vertical);
    cairo_fill_preserve(cr);
    cairo_set_source(cr, horizontal);
    cairo_fill(cr);

    // The context holds its own reference to its source; these calls give back the references from
    // creation, which would otherwise leak.
    cairo_pattern_destroy(vertical);
    cairo_pattern_destroy(horizontal);
    cairo_restore(cr);
}

std::shared_ptr<Decorator> Glassed::clone() const
{
    return std::make_shared<Glassed>(*this);
}

void Glassed::prepaint(SurfaceBase& surface, PaintData const& data) const
{
    cairo_t* cr = surface.context();
    cairo_save(cr);
    rgba_t const dark = m_base.darken(0.05);
    rgba_t const light = m_base.brighten(0.01);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(data.x, data.y, data.x, data.y + data.height);
    // Two stops at the middle give the hard edge of the glass.
    addColourStop(gradient, 0.0, m_base);
    addColourStop(gradient, 0.5, m_base);
    // Has to follow the base stop at 0.5: cairo keeps stops of equal offset in the order they were
    // added, and that order decides which colour lies above the edge.
    addColourStop(gradient, 0.5, dark);
    addColourStop(gradient, 1.0, light);
    cairo_rectangle(cr, data.x, data.y, data.width, data.height);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
    cairo_restore(cr);
}

std::shared_ptr<Decorator> Bordered::clone() const
{
    return std::make_shared<Bordered>(*this);
}

void Bordered::postpaint(SurfaceBase& surface, PaintData const& data) const
{
    cairo_t* cr = surface.context();
    cairo_save(cr);
    m_colour.apply(surface);
    // Each edge is snapped for its own width, so that edges of different widths each cover whole pixels.
    auto stroke = [&](double lineWidth, auto line) {
        if (lineWidth == 0.0)
            return;
        auto const p0 = Actor::sharpen(surface, data.x, data.y, lineWidth);
        auto const p1 = Actor::sharpen(surface, data.x + data.width, data.y + data.height, lineWidth);
        line(p0.first, p0.second, p1.first, p1.second);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    };
    stroke(m_top, [cr](double x0, double y0, double x1, double) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y0);
    });
    stroke(m_left, [cr](double x0, double y0, double, double y1) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x0, y1);
    });
    stroke(m_right, [cr](double, double y0, double x1, double y1) {
        cairo_move_to(cr, x1, y0);
        cairo_line_to(cr, x1, y1);
    });
    stroke(m_bottom, [cr](double x0, double, double x1, double y1) {
        cairo_move_to(cr, x0, y1);
        cairo_line_to(cr, x1, y1);
    });
    cairo_restore(cr);
}

std::shared_ptr<Decorator> BoxFilled::clone() const
{
    return std::make_shared<BoxFilled>(*this);
}

void BoxFilled::prepaint(SurfaceBase& surface, PaintData const& data) const
{
    cairo_t* cr = surface.context();
    cairo_save(cr);
    cairo_rectangle(cr, data.x, data.y, data.width, data.height);
    m_fill.apply(surface);
    cairo_fill(cr);
    cairo_restore(cr);
}

// --- geometry decorators ---------------------------------------------------------------------------------

std::shared_ptr<Decorator> YBinder::clone() const
{
    return std::make_shared<YBinder>(*this);
}

double YBinder::targetY() const
{
    std::shared_ptr<Actor> const target(m_target);
    // An actor bound to itself, or binders bound in a ring, would ask each other for ever.
    if (m_resolving)
        throw std::runtime_error("y binding leads back to itself");
    // Raised before y() is asked, because that call runs through the target's own chain and may
    // come back here. With A bound to B and B to A, the second entry into A's binder meets the
    // flag and throws. It is lowered on both ways out, or one failed read would make later ones
    // report a ring.
    m_resolving = true;
    try {
        double const y = target->y();
        m_resolving = false;
        return y;
    } catch (...) {
        m_resolving = false;
        throw;
    }
}

double YBinder::applyY(double) const
{
    return targetY();
}

double YBinder::stripY(double) const
{
    // The written value is dropped: setting 5 while the target is at 40 passes on 40.
    return targetY();
}

StaticPositioned::StaticPositioned(std::shared_ptr<Stage> const& stage, Actor* actor)
    : m_stage(stage), m_actor(actor)
{
    subscribe();
}

// The copy subscribes for itself and does not take over the connections, whose slots call the
// object they were made for. DecoratorChain::add relies on this, since it keeps a clone and the
// original may be destroyed.
StaticPositioned::StaticPositioned(StaticPositioned const& other)
    : Decorator(other), m_stage(other.m_stage), m_actor(other.m_actor)
{
    subscribe();
}

StaticPositioned& StaticPositioned::operator=(StaticPositioned const& other)
{
    // The old slots are cut before new ones are made, as assigning over a signals2 connection does
    // not disconnect it and the former stage would go on calling this object.
    if (this != &other) {
        disconnect();
        m_stage = other.m_stage;
        m_actor = other.m_actor;
        subscribe();
    }
    return *this;
}

StaticPositioned::~StaticPositioned()
{
    // The slots capture a bare this, so they must not outlive the object.
    disconnect();
}

void StaticPositioned::subscribe()
{
    std::shared_ptr<Stage> stage(m_stage);
    m_scrollXConnection = stage->subscribeToScrollX([this](double previous) { handleScrollX(previous); });
    m_scrollYConnection = stage->subscribeToScrollY([this](double previous) { handleScrollY(previous); });
}

void StaticPositioned::disconnect()
{
    m_scrollXConnection.disconnect();
    m_scrollYConnection.disconnect();
}

std::shared_ptr<Decorator> StaticPositioned::clone() const
{
    return std::make_shared<StaticPositioned>(*this);
}

double StaticPositioned::applyX(double v) const
{
    std::shared_ptr<Stage> stage(m_stage);
    // The division brings the scroll into stage units: with scrollX 100 and scaleX 2, a stored x
    // of 10 becomes 60, and stripX takes 60 back to 10.
    return v + stage->scrollX() / stage->scaleX();
}

double StaticPositioned::applyY(double v) const
{
    std::shared_ptr<Stage> stage(m_stage);
    return v + stage->scrollY() / stage->scaleY();
}

double StaticPositioned::stripX(double v) const
{
    std::shared_ptr<Stage> stage(m_stage);
    return v - stage->scrollX() / stage->scaleX();
}

double StaticPositioned::stripY(double v) const
{
    std::shared_ptr<Stage> stage(m_stage);
    return v - stage->scrollY() / stage->scaleY();
}

// The decorated position moved with the scroll; report where it was so that the stage re-indexes the actor
// and repaints the place it left.
void StaticPositioned::handleScrollX(double previousScrollX)
{
    std::shared_ptr<Stage> stage(m_stage);
    // x() already includes the new scroll, so that share is taken out and the former one put in.
    // With a stored x of 10, scale 2 and a scroll going from 100 to 300, x() is 160 and oldX is
    // 160 - 150 + 50 = 60. The stage must therefore update scrollX() before it calls the slot.
    double const oldX = m_actor->x() - stage->scrollX() / stage->scaleX() + previousScrollX / stage->scaleX();
    m_actor->signalXChange(oldX);
}

void StaticPositioned::handleScrollY(double previousScrollY)
{
    std::shared_ptr<Stage> stage(m_stage);
    double const oldY = m_actor->y() - stage->scrollY() / stage->scaleY() + previousScrollY / stage->scaleY();
    m_actor->signalYChange(oldY);
}

} // namespace orvek
