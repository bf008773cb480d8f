/*
 * Implements the drawing actor: geometry, decorators, change and mouse signals, metadata and depth
 * order, plus a collection whose bounds wrap its members. Fields hold undecorated values; getters
 * run them through the decorator chain, and setters strip the chain's effect before storing and
 * then signal if the stored value changed. Mouse input enters through the process methods, which
 * hit-test before signalling. Signals hand slots a shared pointer to the actor, so the actor must
 * be owned by a shared_ptr before anything emits. The stage is held weakly, and actors register
 * and unregister themselves with it.
 */
#include "liborvek/src/actor.h"

#include "liborvek/src/decorator.h"
#include "liborvek/src/stage.h"

#include <boost/signals2/signal.hpp>

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace orvek {

namespace {

// Creation order breaks ties between actors of equal depth.
std::uint64_t nextSerial()
{
    static std::uint64_t counter = 0;
    return ++counter;
}

// NaN on either side counts as a change, so storing NaN over NaN still signals.
bool differs(double before, double after)
{
    return before != after || std::isnan(after) || std::isnan(before);
}

} // namespace

// The value-change signals carry the old value; slots read the new one from the actor. The type is
// complete only here, so the destructor of Actor, which frees it through a unique_ptr, has to stay
// in this file.
struct Actor::Signals {
    boost::signals2::signal<void(Ptr const&, double)> xChange;
    boost::signals2::signal<void(Ptr const&, double)> yChange;
    boost::signals2::signal<void(Ptr const&, zpos_t const&)> zChange;
    boost::signals2::signal<void(Ptr const&, double)> widthChange;
    boost::signals2::signal<void(Ptr const&, double)> heightChange;
    boost::signals2::signal<void(Ptr const&, double, double, int)> buttonPress;
    boost::signals2::signal<void(Ptr const&, double, double, int)> topButtonPress;
    boost::signals2::signal<void(Ptr const&, double, double, int)> buttonRelease;
    boost::signals2::signal<void(Ptr const&, double, double)> motion;
    boost::signals2::signal<void(Ptr const&)> hover;
    boost::signals2::signal<void(Ptr const&)> unhover;
    boost::signals2::signal<void(Ptr const&, double, double, double, double)> damage;
};

Actor::Actor(std::shared_ptr<Stage> const& stage) : Actor(ActorOptions{stage}) {}

// The chain and the signals exist before the options are applied. Registration happens while a
// subclass is still unbuilt, so a virtual call made on the actor at that point would not reach the
// subclass.
Actor::Actor(ActorOptions const& options)
    : m_decorators(std::make_unique<DecoratorChain>()), m_signals(std::make_unique<Signals>()),
      m_serial(nextSerial())
{
    applyNamedParameters(options);
}

Actor::~Actor()
{
    // The lock fails if the stage has already gone, and then there is nothing to unregister from.
    if (std::shared_ptr<Stage> stage = m_stage.lock())
        stage->unregisterActor(this);
}

// Writes the fields directly: no decorator is stripped and no change signal goes out. That is what
// lets the constructor call it, since shared_from_this() cannot work before an owner exists.
void Actor::applyNamedParameters(ActorOptions const& options)
{
    std::shared_ptr<Stage> const previous = m_stage.lock();
    // Leaves the old stage only when the stage really changes; a null stage in the options
    // detaches the actor. Passing the same stage again neither unregisters nor registers twice.
    if (previous && options.stage != previous)
        previous->unregisterActor(this);
    m_stage = options.stage;
    if (options.stage && options.stage != previous)
        options.stage->lazyRegisterActor(this);
    m_x = options.x;
    m_y = options.y;
    m_z = options.z;
    m_minimumWidth = options.minimumWidth;
    m_minimumHeight = options.minimumHeight;
    // The stored size never starts below the minimum: width 5 with minimum 8 is stored as 8.
    m_width = std::max(options.width, options.minimumWidth);
    m_height = std::max(options.height, options.minimumHeight);
}

// Unlike applyNamedParameters, this goes through the setters, so decorators are stripped and
// changes are signalled. The stage in the options is not used.
void Actor::setByOptions(ActorOptions const& options)
{
    setX(options.x);
    setY(options.y);
    setZ(options.z);
    setWidth(options.width);
    setHeight(options.height);
    // Minimums come after sizes because setWidth and setHeight do not check them. With width 5 and
    // minimum 8, setWidth stores 5 and setMinimumWidth then raises it to 8; in the reverse order
    // the width would end at 5. Without decorators, listeners may therefore see two width changes.
    setMinimumWidth(options.minimumWidth);
    setMinimumHeight(options.minimumHeight);
}

double Actor::x() const
{
    return m_decorators->applyX(m_x);
}
double Actor::y() const
{
    return m_decorators->applyY(m_y);
}
zpos_t Actor::z() const
{
    return m_decorators->applyZ(m_z);
}
double Actor::minimumWidth() const
{
    return m_decorators->applyMinimumWidth(m_minimumWidth);
}
double Actor::minimumHeight() const
{
    return m_decorators->applyMinimumHeight(m_minimumHeight);
}
double Actor::naturalWidth() const
{
    return m_decorators->applyNaturalWidth(m_naturalWidth);
}
double Actor::naturalHeight() const
{
    return m_decorators->applyNaturalHeight(m_naturalHeight);
}
double Actor::width() const
{
    return m_decorators->applyWidth(m_width);
}
double Actor::height() const
{
    return m_decorators->applyHeight(m_height);
}

// The field is written before the signal, so a slot that calls the getter sees the new value. The
// old value passed along is the stored one, without decorators.
void Actor::storeAndSignal(double& field, double value, void (Actor::*signal)(double))
{
    double const old = field;
    field = value;
    if (differs(old, value))
        (this->*signal)(old);
}

void Actor::setX(double value)
{
    storeAndSignal(m_x, m_decorators->stripX(value), &Actor::signalXChange);
}
void Actor::setY(double value)
{
    storeAndSignal(m_y, m_decorators->stripY(value), &Actor::signalYChange);
}

void Actor::setWidth(double value)
{
    storeAndSignal(m_width, m_decorators->stripWidth(value), &Actor::signalWidthChange);
}

void Actor::setHeight(double value)
{
    storeAndSignal(m_height, m_decorators->stripHeight(value), &Actor::signalHeightChange);
}

void Actor::setZ(zpos_t const& value)
{
    zpos_t const old = m_z;
    m_z = m_decorators->stripZ(value);
    // Only num() decides whether listeners hear of it; a z with the same num() is stored silently.
    if (old.num() != m_z.num())
        signalZChange(old);
}

void Actor::setMinimumWidth(double value)
{
    m_minimumWidth = m_decorators->stripMinimumWidth(value);
    // Both sides of the test are decorated values, which is the form setWidth expects. Raising the
    // minimum to 30 over a width of 20 widens the actor to 30; lowering it to 10 afterwards leaves
    // the width at 30.
    double const minimum = minimumWidth();
    if (minimum > width())
        setWidth(minimum);
}

void Actor::setMinimumHeight(double value)
{
    m_minimumHeight = m_decorators->stripMinimumHeight(value);
    double const minimum = minimumHeight();
    if (minimum > height())
        setHeight(minimum);
}

// Natural sizes are stored without a signal, so a change here reaches no listener by itself.
void Actor::setNaturalWidth(double value)
{
    m_naturalWidth = m_decorators->stripNaturalWidth(value);
}
void Actor::setNaturalHeight(double value)
{
    m_naturalHeight = m_decorators->stripNaturalHeight(value);
}

void Actor::setMetadata(std::string const& key, boost::any const& value)
{
    m_metadata[key] = value;
}

// An unknown key throws rather than giving an empty value, so callers must know that the key was
// set.
boost::any Actor::metadata(std::string const& key) const
{
    auto const found = m_metadata.find(key);
    if (found == m_metadata.end())
        throw std::runtime_error("bad Actor metadata identifier");
    return found->second;
}

void Actor::applyDecorator(Decorator const& decorator)
{
    m_decorators->add(decorator);
}

namespace {

// Collects the undecorated values for the chain to work from. Using the getters instead would hand
// it values it had already altered once.
Decorator::PaintData storedData(Actor const& actor)
{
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

} // namespace

int Actor::paint(SurfaceBase& surface)
{
    // Painting needs an owner, like every other operation that hands the actor out.
    std::shared_ptr<Actor> const self = shared_from_this();
    // Taken once, so prepaint and postpaint get the same values even if painting changes the
    // actor.
    Decorator::PaintData const stored = storedData(*this);
    m_decorators->prepaint(surface, stored);
    // Transforms and other context state set by preparePaint or fixedPaint last only until the
    // restore; prepaint and postpaint run outside that bracket.
    cairo_save(surface.context());
    preparePaint(surface);
    int const painted = fixedPaint(surface);
    cairo_restore(surface.context());
    m_decorators->postpaint(surface, stored);
    return painted;
}

void Actor::preparePaint(SurfaceBase& surface)
{
    // Decorators go first, so the subclass's own preparation works on the context as they left it.
    m_decorators->preparePaint(surface, storedData(*this));
    fixedPreparePaint(surface);
}

void Actor::fixedPreparePaint(SurfaceBase&) {}

bool Actor::hitTest(double px, double py)
{
    // The actor's own shape is asked first; the decorators get a say only when it misses, so they
    // can widen the hit area but not shrink it.
    if (fixedHitTest(px, py))
        return true;
    std::shared_ptr<Actor> const self = shared_from_this();
    return m_decorators->hitTest(storedData(*this), px, py);
}

void Actor::damage()
{
    // Reports the decorated bounds, the ones the getters show.
    signalDamage(x(), y(), width(), height());
}

// The result tells whether the point hit the actor, not whether a slot handled it: it is true even
// when the signal is blocked or nobody listens. The other process methods follow the same rule.
bool Actor::processButtonPress(double px, double py, int button)
{
    if (!hitTest(px, py))
        return false;
    signalButtonPress(px, py, button);
    return true;
}

bool Actor::processTopButtonPress(double px, double py, int button)
{
    if (!hitTest(px, py))
        return false;
    signalTopButtonPress(px, py, button);
    return true;
}

bool Actor::processButtonRelease(double px, double py, int button)
{
    if (!hitTest(px, py))
        return false;
    signalButtonRelease(px, py, button);
    return true;
}

bool Actor::processMotion(double px, double py)
{
    if (!hitTest(px, py))
        return false;
    signalMotion(px, py);
    return true;
}

void Actor::setMouseHover(bool hovered)
{
    // Signals only on a change of state, so repeated calls with the same value are silent. The
    // flag is updated after the signal, so slots run while the old state is still stored.
    if (!m_hovered && hovered)
        signalHover();
    else if (m_hovered && !hovered)
        signalUnhover();
    m_hovered = hovered;
}

void Actor::signalXChange(double oldX)
{
    if (!m_blocked[XSig])
        m_signals->xChange(shared_from_this(), oldX);
}

void Actor::signalYChange(double oldY)
{
    if (!m_blocked[YSig])
        m_signals->yChange(shared_from_this(), oldY);
}

void Actor::signalZChange(zpos_t const& oldZ)
{
    if (!m_blocked[ZSig])
        m_signals->zChange(shared_from_this(), oldZ);
}

void Actor::signalWidthChange(double oldWidth)
{
    if (!m_blocked[WidthSig])
        m_signals->widthChange(shared_from_this(), oldWidth);
}

void Actor::signalHeightChange(double oldHeight)
{
    if (!m_blocked[HeightSig])
        m_signals->heightChange(shared_from_this(), oldHeight);
}

void Actor::signalButtonPress(double px, double py, int button)
{
    if (!m_blocked[PressSig])
        m_signals->buttonPress(shared_from_this(), px, py, button);
}

void Actor::signalTopButtonPress(double px, double py, int button)
{
    // Shares the PressSig flag with the ordinary press, so both are blocked together.
    if (!m_blocked[PressSig])
        m_signals->topButtonPress(shared_from_this(), px, py, button);
}

void Actor::signalButtonRelease(double px, double py, int button)
{
    if (!m_blocked[ReleaseSig])
        m_signals->buttonRelease(shared_from_this(), px, py, button);
}

void Actor::signalMotion(double px, double py)
{
    if (!m_blocked[MotionSig])
        m_signals->motion(shared_from_this(), px, py);
}

void Actor::signalHover()
{
    if (!m_blocked[HoverSig])
        m_signals->hover(shared_from_this());
}

void Actor::signalUnhover()
{
    if (!m_blocked[UnhoverSig])
        m_signals->unhover(shared_from_this());
}

void Actor::signalDamage(double dx, double dy, double dwidth, double dheight)
{
    if (!m_blocked[DamageSig])
        m_signals->damage(shared_from_this(), dx, dy, dwidth, dheight);
}

// Sets flags and keeps no count: a single unblockSignals() undoes any number of earlier calls.
// Signals suppressed meanwhile are dropped, not sent later.
void Actor::blockSignals()
{
    for (SignalKind kind :
         {XSig, YSig, ZSig, WidthSig, HeightSig, PressSig, ReleaseSig, MotionSig, DamageSig})
        m_blocked[kind] = true;
}

void Actor::unblockSignals()
{
    for (SignalKind kind :
         {XSig, YSig, ZSig, WidthSig, HeightSig, PressSig, ReleaseSig, MotionSig, DamageSig})
        m_blocked[kind] = false;
}

// Dropping the returned connection does not detach the slot; the caller must disconnect it or keep
// it in a scoped_connection. This holds for the other subscribe methods too.
boost::signals2::connection Actor::subscribeToXChange(ValueChangeSlot const& slot)
{
    return m_signals->xChange.connect(slot);
}

boost::signals2::connection Actor::subscribeToYChange(ValueChangeSlot const& slot)
{
    return m_signals->yChange.connect(slot);
}

boost::signals2::connection Actor::subscribeToZChange(ZChangeSlot const& slot)
{
    return m_signals->zChange.connect(slot);
}

boost::signals2::connection Actor::subscribeToWidthChange(ValueChangeSlot const& slot)
{
    return m_signals->widthChange.connect(slot);
}

boost::signals2::connection Actor::subscribeToHeightChange(ValueChangeSlot const& slot)
{
    return m_signals->heightChange.connect(slot);
}

boost::signals2::connection Actor::subscribeToButtonPress(ButtonSlot const& slot)
{
    return m_signals->buttonPress.connect(slot);
}

boost::signals2::connection Actor::subscribeToTopButtonPress(ButtonSlot const& slot)
{
    return m_signals->topButtonPress.connect(slot);
}

boost::signals2::connection Actor::subscribeToButtonRelease(ButtonSlot const& slot)
{
    return m_signals->buttonRelease.connect(slot);
}

boost::signals2::connection Actor::subscribeToMotion(MotionSlot const& slot)
{
    return m_signals->motion.connect(slot);
}

boost::signals2::connection Actor::subscribeToHover(HoverSlot const& slot)
{
    return m_signals->hover.connect(slot);
}

boost::signals2::connection Actor::subscribeToUnhover(HoverSlot const& slot)
{
    return m_signals->unhover.connect(slot);
}

boost::signals2::connection Actor::subscribeToDamage(DamageSlot const& slot)
{
    return m_signals->damage.connect(slot);
}

bool Actor::operator<(Actor const& other) const
{
    // Compares decorated depth, so a decorator that alters z also alters the order. On equal depth
    // the actor created earlier sorts first, which keeps two different actors from comparing
    // equal.
    int const mine = z().num();
    int const theirs = other.z().num();
    if (mine != theirs)
        return mine < theirs;
    return m_serial < other.m_serial;
}

namespace {

// d + 0.5 cut toward zero, less the amount: pixel centres for amount 0.5, pixel edges for 0.
double snap(double d, double amount)
{
    return std::trunc(d + 0.5) - amount;
}

} // namespace

// Snaps in device space, where pixels are, and converts back, so the result suits the current
// transform of the context. With an identity transform 10.2 becomes 9.5 and 10.7 becomes 10.5.
std::pair<double, double> Actor::sharpen(SurfaceBase& surface, double px, double py)
{
    cairo_user_to_device(surface.context(), &px, &py);
    px = snap(px, 0.5);
    py = snap(py, 0.5);
    cairo_device_to_user(surface.context(), &px, &py);
    return {px, py};
}

std::pair<double, double> Actor::sharpen(SurfaceBase& surface, double px, double py, double lineWidth)
{
    // A line is centred on its path, so an odd width needs a pixel centre and an even one a pixel
    // edge for crisp sides. Width 1 gives 0.5; width 1.5 rounds to 2 and gives 0. The width is
    // taken as passed, not scaled by the transform.
    double const amount = static_cast<long long>(std::trunc(lineWidth + 0.5)) % 2 != 0 ? 0.5 : 0.0;
    cairo_user_to_device(surface.context(), &px, &py);
    px = snap(px, amount);
    py = snap(py, amount);
    cairo_device_to_user(surface.context(), &px, &py);
    return {px, py};
}

void Actor::sharpRectangle(SurfaceBase& surface, double rx, double ry, double rwidth, double rheight)
{
    auto const [x0, y0] = sharpen(surface, rx, ry);
    // The far corner is measured from the snapped near corner, so both land on pixel centres.
    // Untransformed, x 10.2 with width 5.4 gives 9.5 and then 14.9, which snaps to 14.5: a width
    // of 5.
    auto const [x1, y1] = sharpen(surface, x0 + rwidth, y0 + rheight);
    cairo_rectangle(surface.context(), x0, y0, x1 - x0, y1 - y0);
}

ShrinkWrapCollection::ShrinkWrapCollection(std::shared_ptr<Stage> const& stage) : Actor(stage) {}

ShrinkWrapCollection::~ShrinkWrapCollection() = default;

int ShrinkWrapCollection::fixedPaint(SurfaceBase&)
{
    return 1;
}

void ShrinkWrapCollection::fixedPreparePaint(SurfaceBase&) {}

bool ShrinkWrapCollection::fixedHitTest(double px, double py)
{
    // All four edges count as inside.
    return x() <= px && px <= x() + width() && y() <= py && py <= y() + height();
}

void ShrinkWrapCollection::add(std::shared_ptr<Actor> const& actor, ChildAttributes const&)
{
    if (!actor)
        return;
    // The edges are recorded as they are now and not refreshed when the actor moves. Adding the
    // same actor again makes a second entry.
    m_members.push_back(
        {actor, actor->x(), actor->y(), actor->x() + actor->width(), actor->y() + actor->height()});
}

bool ShrinkWrapCollection::insert(std::shared_ptr<Actor> const& actor, std::shared_ptr<Actor> const& before,
                                  ChildAttributes const& attributes)
{
    for (Member const& member : m_members) {
        if (member.actor == before) {
            add(actor, attributes);
            return true;
        }
    }
    return false;
}

void ShrinkWrapCollection::remove(std::shared_ptr<Actor> const& actor)
{
    // Erases one entry per call. If the actor was added more than once, the entry with the
    // smallest recorded left edge goes, the earliest of them on a tie; an unknown actor changes
    // nothing.
    auto chosen = m_members.end();
    for (auto it = m_members.begin(); it != m_members.end(); ++it) {
        if (it->actor == actor && (chosen == m_members.end() || it->left < chosen->left))
            chosen = it;
    }
    if (chosen != m_members.end())
        m_members.erase(chosen);
}

void ShrinkWrapCollection::clear()
{
    m_members.clear();
}

namespace {

// On a tie the first member wins. An empty list yields end(), so callers test for that before
// dereferencing.
template <class Members, class Key>
typename Members::const_iterator earliestMinimum(Members const& members, Key key)
{
    auto best = members.begin();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (key(*it) < key(*best))
            best = it;
    }
    return best;
}

// The >= makes the last member win a tie, the opposite of earliestMinimum.
template <class Members, class Key>
typename Members::const_iterator latestMaximum(Members const& members, Key key)
{
    auto best = members.begin();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (key(*it) >= key(*best))
            best = it;
    }
    return best;
}

} // namespace

double ShrinkWrapCollection::fixedX() const
{
    if (m_members.empty())
        return 0.0;
    // The recorded edge picks the member, but the value returned is that member's current
    // position.
    return earliestMinimum(m_members, [](Member const& m) { return m.left; })->actor->x();
}

double ShrinkWrapCollection::fixedY() const
{
    if (m_members.empty())
        return 0.0;
    return earliestMinimum(m_members, [](Member const& m) { return m.top; })->actor->y();
}

double ShrinkWrapCollection::fixedWidth() const
{
    if (m_members.empty())
        return 0.0;
    auto const right = latestMaximum(m_members, [](Member const& m) { return m.right; });
    // Members spanning 0 to 10 and 5 to 25 give 25 - 0 = 25. Gaps between members count towards
    // the width.
    return right->actor->x() + right->actor->width() - fixedX();
}

double ShrinkWrapCollection::fixedHeight() const
{
    if (m_members.empty())
        return 0.0;
    auto const bottom = latestMaximum(m_members, [](Member const& m) { return m.bottom; });
    return bottom->actor->y() + bottom->actor->height() - fixedY();
}

} // namespace orvek
