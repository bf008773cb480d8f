/*
 * Keeps a scene of actors: it places the stage's own children, tracks the rectangle of each
 * registered actor in an R-tree, paints the actors in order, and turns device input into actor and
 * stage events. Actors wait in m_lazy until processLazyRegistry moves them to m_registry, where
 * their change signals drive reindex, which keeps the registration, the tree and the damage in
 * step. A mouse position goes through actorsAt to the actors under it, lowest first, and then to
 * the stage's own signals. Children are laid out separately, from their attributes, the device
 * size, the scale and the scroll. Slots may run in the middle of these steps, so much of the code
 * works on copies, weak pointers or blocked connections.
 */
#include "liborvek/src/stage.h"

#include "liborvek/src/spatialindex.h"

#include <boost/signals2/shared_connection_block.hpp>
#include <boost/signals2/signal.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace orvek {

struct Stage::Signals {
    boost::signals2::signal<void(Ptr const&, double, double, int)> buttonPress;
    boost::signals2::signal<void(Ptr const&, double, double, int)> topButtonPress;
    boost::signals2::signal<void(Ptr const&, double, double, int)> buttonRelease;
    boost::signals2::signal<void(Ptr const&, double, double)> motion;
    boost::signals2::signal<void(Ptr const&)> mouseCaptureLost;
    // Both scroll signals carry the value from before the change; the new one is already stored
    // when the slots run.
    boost::signals2::signal<void(double)> scrollX;
    boost::signals2::signal<void(double)> scrollY;
};

struct Stage::Index {
    using Tree = RTree<Actor*, double, 2, double, 8, 4>;
    Tree tree;
};

namespace {

using Tree = RTree<Actor*, double, 2, double, 8, 4>;

Tree::Rect makeRect(double left, double top, double right, double bottom)
{
    Tree::Rect rect;
    rect.m_min[0] = left;
    rect.m_min[1] = top;
    rect.m_max[0] = right;
    rect.m_max[1] = bottom;
    return rect;
}

// Orders pointers by the actors they point to. A std::set using it keeps just one of two actors
// that compare equal, so Actor's operator< has to tell distinct actors apart.
struct actor_ptr_less {
    bool operator()(Actor const* left, Actor const* right) const { return *left < *right; }
};

// Connections are handles to a shared slot, so disconnecting through a copy of a registration ends
// the same subscriptions as the entry in m_registry.
void disconnect(Stage::ActorRegistration& registration)
{
    registration.x.disconnect();
    registration.y.disconnect();
    registration.z.disconnect();
    registration.width.disconnect();
    registration.height.disconnect();
    registration.damage.disconnect();
}

// Restores the context however painting ends.
struct SavedState {
    explicit SavedState(cairo_t* context) : m_context(context) { cairo_save(context); }
    ~SavedState() { cairo_restore(m_context); }
    SavedState(SavedState const&) = delete;
    SavedState& operator=(SavedState const&) = delete;
    cairo_t* m_context;
};

} // namespace

Stage::Stage(rgba_t const& background)
    : m_signals(std::make_unique<Signals>()), m_index(std::make_unique<Index>()), m_background(background)
{
}

// The slots connected to actors capture this stage, and an actor can outlive it. A signals2
// connection does not disconnect when it is destroyed, so each one is ended by hand here.
Stage::~Stage()
{
    for (auto& entry : m_registry)
        disconnect(entry.second);
    for (ChildItem& item : m_children) {
        item.widthConnection.disconnect();
        item.heightConnection.disconnect();
    }
}

void Stage::add(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes)
{
    if (!child)
        return;
    ChildItem item = {child, attributes, {}, {}};
    item.widthConnection = child->subscribeToWidthChange(
        [this](std::shared_ptr<Actor> const& actor, double old) { handleChildWidthChange(actor, old); });
    item.heightConnection = child->subscribeToHeightChange(
        [this](std::shared_ptr<Actor> const& actor, double old) { handleChildHeightChange(actor, old); });
    // The child joins the list before it is positioned, so slots that run during positioning
    // already find it there. Positioning uses the local item, since such a slot may change
    // m_children and invalidate references into it.
    m_children.push_back(item);
    positionHorizontally(item);
    positionVertically(item);
}

// Places the child directly in front of `before` and returns false, with nothing connected, when
// the child is null or `before` is not in the list.
bool Stage::insert(std::shared_ptr<Actor> const& child, std::shared_ptr<Actor> const& before,
                   ChildAttributes const& attributes)
{
    auto const found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](ChildItem const& item) { return item.child == before; });
    if (!child || found == m_children.end())
        return false;
    ChildItem item = {child, attributes, {}, {}};
    item.widthConnection = child->subscribeToWidthChange(
        [this](std::shared_ptr<Actor> const& actor, double old) { handleChildWidthChange(actor, old); });
    item.heightConnection = child->subscribeToHeightChange(
        [this](std::shared_ptr<Actor> const& actor, double old) { handleChildHeightChange(actor, old); });
    m_children.insert(found, item);
    positionHorizontally(item);
    positionVertically(item);
    return true;
}

void Stage::remove(std::shared_ptr<Actor> const& child)
{
    auto const found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](ChildItem const& item) { return item.child == child; });
    if (found == m_children.end())
        return;
    // Dropping the handles would leave the slots connected, and a child that lives on elsewhere
    // would keep calling this stage.
    found->widthConnection.disconnect();
    found->heightConnection.disconnect();
    m_children.erase(found);
}

void Stage::clear()
{
    // Released only after the list is empty, so that a child's destruction never sees a half-cleared list.
    std::vector<ChildItem> released;
    released.swap(m_children);
    for (ChildItem& item : released) {
        item.widthConnection.disconnect();
        item.heightConnection.disconnect();
    }
}

void Stage::layoutChildren()
{
    // Copies: a child's slots may change the list while it is positioned.
    std::vector<ChildItem> const items = m_children;
    for (ChildItem const& item : items) {
        positionHorizontally(item);
        positionVertically(item);
    }
}

// Applies the child's horizontal alignment again after its width changed from outside. The item is
// copied because the setters run slots that may alter m_children while it is in use.
void Stage::handleChildWidthChange(std::shared_ptr<Actor> const& child, double)
{
    auto const found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](ChildItem const& item) { return item.child == child; });
    if (found != m_children.end()) {
        ChildItem const item = *found;
        positionHorizontally(item);
    }
}

void Stage::handleChildHeightChange(std::shared_ptr<Actor> const& child, double)
{
    auto const found = std::find_if(m_children.begin(), m_children.end(),
                                    [&](ChildItem const& item) { return item.child == child; });
    if (found != m_children.end()) {
        ChildItem const item = *found;
        positionVertically(item);
    }
}

void Stage::positionHorizontally(ChildItem const& item)
{
    // Setting the width below would call handleChildWidthChange and re-enter this method, so that
    // one slot is blocked until the return. Other slots still run: a registered child is
    // reindexed, and a height change caused by the new width still reaches
    // handleChildHeightChange.
    boost::signals2::shared_connection_block const block(item.widthConnection);
    Actor& child = *item.child;
    ChildAttributes const& a = item.attributes;
    // The width in stage units: a device width of 200 at scale 2 gives 100. The scale must not be
    // zero.
    double const w = deviceWidth() / m_scaleX;
    switch (a.horizontalAlignment) {
    case ChildAttributes::Start:
        child.setWidth(child.minimumWidth());
        child.setX(a.leftPadding);
        break;
    case ChildAttributes::Centre:
        child.setWidth(child.minimumWidth());
        child.setX((m_scrollX + w) * 0.5 - child.width() * 0.5);
        break;
    case ChildAttributes::End:
        // The width is set before the position because the position is computed from it. With w =
        // 100, a minimum width of 30 and a right padding of 5, the child lands at x = 65.
        child.setWidth(child.minimumWidth());
        child.setX(w - child.width() - a.rightPadding);
        break;
    case ChildAttributes::Fill:
        // Fill ignores the minimum width: w = 100 with paddings of 10 and 5 gives a width of 85 at
        // x = 10.
        child.setWidth(w - a.leftPadding - a.rightPadding);
        child.setX(a.leftPadding);
        break;
    default:
        break;
    }
}

// The vertical twin of positionHorizontally. It blocks the height slot alone, and the height is
// set before y because Centre and End read it back.
void Stage::positionVertically(ChildItem const& item)
{
    boost::signals2::shared_connection_block const block(item.heightConnection);
    Actor& child = *item.child;
    ChildAttributes const& a = item.attributes;
    double const h = deviceHeight() / m_scaleY;
    switch (a.verticalAlignment) {
    case ChildAttributes::Start:
        child.setHeight(child.minimumHeight());
        child.setY(a.topPadding);
        break;
    case ChildAttributes::Centre:
        child.setHeight(child.minimumHeight());
        child.setY((m_scrollY + h) * 0.5 - child.height() * 0.5);
        break;
    case ChildAttributes::End:
        child.setHeight(child.minimumHeight());
        child.setY(h - child.height() - a.bottomPadding);
        break;
    case ChildAttributes::Fill:
        child.setHeight(h - a.topPadding - a.bottomPadding);
        child.setY(a.topPadding);
        break;
    default:
        break;
    }
}

// Only queues the actor; its position is not read until processLazyRegistry runs, which painting,
// addTween and unregisterActor do. Queueing an actor twice is harmless to the registry, as
// registerActor ignores one it already holds.
void Stage::lazyRegisterActor(Actor* actor)
{
    m_lazy.push_back(actor);
}

void Stage::processLazyRegistry()
{
    std::vector<Actor*> waiting;
    // Swapping empties m_lazy first, so an actor queued while another is being registered lands in
    // the fresh list and waits for the next pass instead of disturbing this loop. If B throws
    // among A, B and C, A stays registered and m_lazy begins with B and C, ahead of any newcomers.
    waiting.swap(m_lazy);
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        try {
            registerActor(waiting[i]);
        } catch (...) {
            // An actor whose place cannot be resolved (its bound actor is gone) keeps waiting, with every
            // actor after it, in their order.
            m_lazy.insert(m_lazy.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(i), waiting.end());
            throw;
        }
    }
}

// False for an actor still waiting in m_lazy. The cast only matches the key type of the map; the
// actor is not modified.
bool Stage::isRegistered(Actor const* actor) const
{
    return m_registry.count(const_cast<Actor*>(actor)) != 0;
}

void Stage::registerActor(Actor* actor)
{
    // An actor asked twice (its options named this stage again) stays registered once.
    if (m_registry.count(actor) != 0)
        return;
    // The place first: it can throw (a bound actor that is gone), and then nothing is connected.
    ActorRegistration registration;
    // This snapshot is the key to the actor's entry in the tree. reindex and unregisterActor
    // search with it, so it must stay equal to the rectangle last passed to Insert.
    registration.left = actor->x();
    registration.top = actor->y();
    registration.right = registration.left + actor->width();
    registration.bottom = registration.top + actor->height();
    registration.x = actor->subscribeToXChange(
        [this](std::shared_ptr<Actor> const& a, double old) { handleRegisteredXChangeDamage(a, old); });
    registration.y = actor->subscribeToYChange(
        [this](std::shared_ptr<Actor> const& a, double old) { handleRegisteredYChangeDamage(a, old); });
    registration.z = actor->subscribeToZChange([this](std::shared_ptr<Actor> const& a, zpos_t const& old) {
        handleRegisteredZChangeDamage(a, old);
    });
    registration.width = actor->subscribeToWidthChange(
        [this](std::shared_ptr<Actor> const& a, double old) { handleRegisteredWidthChangeDamage(a, old); });
    registration.height = actor->subscribeToHeightChange(
        [this](std::shared_ptr<Actor> const& a, double old) { handleRegisteredHeightChangeDamage(a, old); });
    registration.damage =
        actor->subscribeToDamage([this](std::shared_ptr<Actor> const& a, double x, double y, double w,
                                        double h) { handleRegisteredDamage(a, x, y, w, h); });
    // Insert refuses a rectangle with a NaN coordinate. Such an actor is still registered and
    // painted, but actorsAt cannot find it until a later reindex gives it a usable rectangle.
    m_index->tree.Insert(
        makeRect(registration.left, registration.top, registration.right, registration.bottom), actor);
    m_registry.emplace(actor, registration);
}

// Takes the actor out of the waiting list, the tree, the hover set and the registry, then damages
// the area it covered. It works from the stored rectangle and does not ask the actor for its
// geometry, as the call may come from the actor's destructor.
void Stage::unregisterActor(Actor* actor)
{
    // An actor that never reached the registry has nothing indexed and has never been painted.
    m_lazy.erase(std::remove(m_lazy.begin(), m_lazy.end(), actor), m_lazy.end());
    try {
        processLazyRegistry();
    } catch (std::exception const&) {
        // Another actor cannot take its place yet; it stays waiting, and this actor still leaves. Actors
        // leave from their destructors, where an exception would end the program.
    }
    auto const found = m_registry.find(actor);
    if (found == m_registry.end())
        return;
    // A copy, because the erase below destroys the entry while its rectangle is still needed for
    // the damage.
    ActorRegistration registration = found->second;
    disconnect(registration);
    m_index->tree.RemoveRect(
        makeRect(registration.left, registration.top, registration.right, registration.bottom), actor);
    // m_hovered holds bare pointers that processMotion dereferences, so an actor must leave it no
    // later than it leaves the registry.
    m_hovered.erase(actor);
    m_registry.erase(found);
    damage(registration.left, registration.top, registration.right - registration.left,
           registration.bottom - registration.top);
}

// Moves the actor's tree entry from its stored rectangle to its current one and damages both
// places. An actor that is not registered is ignored.
void Stage::reindex(Actor& actor)
{
    auto const found = m_registry.find(&actor);
    if (found == m_registry.end())
        return;
    ActorRegistration& registration = found->second;
    double const oldLeft = registration.left;
    double const oldTop = registration.top;
    double const oldRight = registration.right;
    double const oldBottom = registration.bottom;
    // Removal descends only into nodes overlapping the given rectangle, so it needs the stored
    // one; the actor's present geometry could lead past the entry.
    m_index->tree.RemoveRect(makeRect(oldLeft, oldTop, oldRight, oldBottom), &actor);
    registration.left = actor.x();
    registration.top = actor.y();
    registration.right = registration.left + actor.width();
    registration.bottom = registration.top + actor.height();
    double const left = registration.left;
    double const top = registration.top;
    double const right = registration.right;
    double const bottom = registration.bottom;
    m_index->tree.Insert(makeRect(left, top, right, bottom), &actor);
    // Overlapping places are damaged as one union, separate ones as two rectangles, so a long jump
    // does not repaint the gap. A box moving from 0..10 to 4..14 damages 0..14 once; moving to
    // 20..30 it damages two strips of 10. The tests are strict, so places that merely touch count
    // as separate.
    if (right > oldLeft && oldRight > left && bottom > oldTop && oldBottom > top) {
        double const l = std::min(left, oldLeft);
        double const t = std::min(top, oldTop);
        damage(l, t, std::max(right, oldRight) - l, std::max(bottom, oldBottom) - t);
    } else {
        damage(oldLeft, oldTop, oldRight - oldLeft, oldBottom - oldTop);
        damage(left, top, right - left, bottom - top);
    }
}

// The old rectangle comes from the registration, which holds what the actor was indexed under: it equals the
// current rectangle with the reported old value put back, and it stays right when a slot earlier in the same
// change has moved the actor again.
void Stage::handleRegisteredXChangeDamage(std::shared_ptr<Actor> const& actor, double)
{
    reindex(*actor);
}
void Stage::handleRegisteredYChangeDamage(std::shared_ptr<Actor> const& actor, double)
{
    reindex(*actor);
}
void Stage::handleRegisteredWidthChangeDamage(std::shared_ptr<Actor> const& actor, double)
{
    reindex(*actor);
}
void Stage::handleRegisteredHeightChangeDamage(std::shared_ptr<Actor> const& actor, double)
{
    reindex(*actor);
}

// Depth is not part of the tree: painting and actorsAt sort afresh each time, so a new z needs
// only a repaint of the actor's area.
void Stage::handleRegisteredZChangeDamage(std::shared_ptr<Actor> const& actor, zpos_t const&)
{
    damage(actor->x(), actor->y(), actor->width(), actor->height());
}

void Stage::handleRegisteredDamage(std::shared_ptr<Actor> const&, double x, double y, double width,
                                   double height)
{
    damage(x, y, width, height);
}

void Stage::paint(SurfaceBase& surface)
{
    paint(surface, {DamageRectangle(0.0, 0.0, deviceWidth(), deviceHeight())});
}

void Stage::prepareStage(SurfaceBase& surface)
{
    cairo_t* const context = surface.context();
    cairo_scale(context, m_scaleX, m_scaleY);
    // The scroll is a device offset; taken as a distance so that a borrowed context's own translation (GTK's
    // widget offset) is kept rather than added a second time.
    double dx = m_scrollX;
    // On a context without a scale of its own, a scroll of 30 at scale 2 becomes a distance of 15,
    // and translating by -15 moves the drawing by 30 device units. This works only after
    // cairo_scale has been applied.
    double dy = m_scrollY;
    cairo_device_to_user_distance(context, &dx, &dy);
    cairo_translate(context, -dx, -dy);
}

// Paints the background and then the registered actors from lowest to highest. Of the rectangles
// only the number is used here, for the statistics; no clip is set from them.
void Stage::paint(SurfaceBase& surface, std::vector<DamageRectangle> const& rectangles)
{
    cairo_t* const context = surface.context();
    {
        SavedState const saved(context);
        if (m_beginStatusFrame)
            m_beginStatusFrame();
        // Runs before the actors are collected, so those queued since the last pass appear in this
        // one. If it throws, nothing has been painted yet and the saved context is restored on the
        // way out.
        processLazyRegistry();
        m_damageRectangles = static_cast<int>(rectangles.size());
        m_actorsPainted = 0;
        prepareStage(surface);
        m_background.apply(surface);
        cairo_paint(context);

        // Owned references for the whole pass: a slot run from painting cannot pull an actor out from under
        // it. Actors nothing owns cannot paint and are left out.
        std::vector<std::shared_ptr<Actor>> actors;
        actors.reserve(m_registry.size());
        for (auto const& entry : m_registry) {
            if (std::shared_ptr<Actor> actor = entry.first->weak_from_this().lock())
                actors.push_back(std::move(actor));
        }
        // The same order as in actorsAt, so the actor painted last is also the one that counts as
        // topmost for a press.
        std::stable_sort(
            actors.begin(), actors.end(),
            [](std::shared_ptr<Actor> const& a, std::shared_ptr<Actor> const& b) { return *a < *b; });
        for (std::shared_ptr<Actor> const& actor : actors) {
            // Each actor gets its own saved state, so a transform, clip or source it leaves behind
            // does not reach the next actor.
            SavedState const actorState(context);
            m_actorsPainted += actor->paint(surface);
        }
        // Cleared after the actors have painted, so the count is still available to them during
        // the pass.
        m_damageRequests = 0;
    }
    // Outside the block, so the context is already restored. The flush completes pending drawing
    // before anything else reads the surface's pixels.
    cairo_surface_flush(surface.cairoSurface());
}

// Returns the actors whose indexed rectangle holds the point, lowest first and topmost last. It
// looks at rectangles only and does not see actors still waiting in m_lazy. The pointers are weak
// because callers run slots that may destroy a later hit.
std::vector<std::weak_ptr<Actor>> Stage::actorsAt(double px, double py) const
{
    std::set<Actor*, actor_ptr_less> hits;
    // A point is searched as a rectangle of no size. Tree rectangles are closed, so two actors
    // meeting at x = 50 are both hit there.
    m_index->tree.Search(makeRect(px, py, px, py), [&hits](Actor* actor) {
        hits.insert(actor);
        return true;
    });
    std::vector<std::weak_ptr<Actor>> ordered;
    ordered.reserve(hits.size());
    for (Actor* actor : hits)
        ordered.push_back(actor->weak_from_this());
    return ordered;
}

// Delivers a press to every hit actor that is still alive, then to the stage. For hits A, B and C
// from bottom to top, the calls are A press, B press, C top press, C press, stage press. With no
// hit at all, the stage itself receives the top press.
void Stage::processButtonPress(double x, double y, int button)
{
    // A slot may drop the last outside reference to the stage; this one keeps it alive until the
    // final signal has been sent.
    std::shared_ptr<Stage> const keepAlive = weak_from_this().lock();
    double const px = m_scrollX + x / m_scaleX;
    double const py = m_scrollY + y / m_scaleY;
    std::vector<std::weak_ptr<Actor>> const hits = actorsAt(px, py);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        std::shared_ptr<Actor> const actor = hits[i].lock();
        if (!actor)
            continue;
        if (i + 1 == hits.size())
            actor->processTopButtonPress(px, py, button);
        actor->processButtonPress(px, py, button);
    }
    if (hits.empty())
        signalTopButtonPress(px, py, button);
    signalButtonPress(px, py, button);
}

// Goes to the actors under the pointer now, whether or not they received the press, and has no top
// variant.
void Stage::processButtonRelease(double x, double y, int button)
{
    std::shared_ptr<Stage> const keepAlive = weak_from_this().lock();
    double const px = m_scrollX + x / m_scaleX;
    double const py = m_scrollY + y / m_scaleY;
    for (std::weak_ptr<Actor> const& hit : actorsAt(px, py)) {
        if (std::shared_ptr<Actor> const actor = hit.lock())
            actor->processButtonRelease(px, py, button);
    }
    signalButtonRelease(px, py, button);
}

// Updates hover by comparing the actors hovered before with those accepting the motion now. With A
// and B hovered before and B and C accepting, B and C are told true, then A is told false, and
// m_hovered becomes B and C.
void Stage::processMotion(double x, double y)
{
    std::shared_ptr<Stage> const keepAlive = weak_from_this().lock();
    double const px = m_scrollX + x / m_scaleX;
    double const py = m_scrollY + y / m_scaleY;

    struct Hovered {
        Actor* actor;
        std::uint64_t serial;
        std::weak_ptr<Actor> weak;
    };
    // Unhovered in order of creation, never in hash order.
    std::vector<Hovered> previous;
    for (Actor* actor : m_hovered)
        previous.push_back({actor, actor->serial(), actor->weak_from_this()});
    std::sort(previous.begin(), previous.end(),
              [](Hovered const& a, Hovered const& b) { return a.serial < b.serial; });

    std::vector<Hovered> current;
    // The area is half open: at a device width of 100, x = 99 is inside and x = 100 is not.
    // Outside it nothing is hit, so every previously hovered actor loses its hover, while the
    // stage still signals the motion.
    if (0 <= x && x < deviceWidth() && 0 <= y && y < deviceHeight()) {
        for (std::weak_ptr<Actor> const& hit : actorsAt(px, py)) {
            // An actor under the point may decline by returning false from processMotion; it then
            // stays in previous, if it was there, and is unhovered below.
            std::shared_ptr<Actor> const actor = hit.lock();
            if (!actor || !actor->processMotion(px, py))
                continue;
            actor->setMouseHover(true);
            current.push_back({actor.get(), actor->serial(), hit});
            previous.erase(std::remove_if(previous.begin(), previous.end(),
                                          [&](Hovered const& h) { return h.actor == actor.get(); }),
                           previous.end());
        }
    }
    for (Hovered const& left : previous) {
        if (std::shared_ptr<Actor> const actor = left.weak.lock())
            actor->setMouseHover(false);
    }
    m_hovered.clear();
    for (Hovered const& now : current) {
        // An actor destroyed by a later slot has already left the registry and must not be remembered.
        if (!now.weak.expired() && m_registry.count(now.actor) != 0)
            m_hovered.insert(now.actor);
    }
    signalMotion(px, py);
}

void Stage::processMouseCaptureLost()
{
    m_signals->mouseCaptureLost(shared_from_this());
}

void Stage::signalButtonPress(double x, double y, int button)
{
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr owns the stage, so a stage
    // that receives input has to be held by one.
    m_signals->buttonPress(shared_from_this(), x, y, button);
}

void Stage::signalTopButtonPress(double x, double y, int button)
{
    m_signals->topButtonPress(shared_from_this(), x, y, button);
}

void Stage::signalButtonRelease(double x, double y, int button)
{
    m_signals->buttonRelease(shared_from_this(), x, y, button);
}

void Stage::signalMotion(double x, double y)
{
    m_signals->motion(shared_from_this(), x, y);
}

// As with the other subscriptions, the returned connection does not end the subscription when it
// goes out of scope; the subscriber disconnects it or keeps it in a scoped_connection.
boost::signals2::connection Stage::subscribeToButtonPress(ButtonSlot const& slot)
{
    return m_signals->buttonPress.connect(slot);
}

boost::signals2::connection Stage::subscribeToTopButtonPress(ButtonSlot const& slot)
{
    return m_signals->topButtonPress.connect(slot);
}

boost::signals2::connection Stage::subscribeToButtonRelease(ButtonSlot const& slot)
{
    return m_signals->buttonRelease.connect(slot);
}

boost::signals2::connection Stage::subscribeToMotion(MotionSlot const& slot)
{
    return m_signals->motion.connect(slot);
}

boost::signals2::connection Stage::subscribeToMouseCaptureLost(CaptureLostSlot const& slot)
{
    return m_signals->mouseCaptureLost.connect(slot);
}

boost::signals2::connection Stage::subscribeToScrollX(ScrollSlot const& slot)
{
    return m_signals->scrollX.connect(slot);
}

boost::signals2::connection Stage::subscribeToScrollY(ScrollSlot const& slot)
{
    return m_signals->scrollY.connect(slot);
}

// Stores the value first, so the layout reads the new scroll, and notifies last, so slots see
// children already in place. An equal value does nothing, while NaN counts as a change each time,
// even over NaN.
void Stage::setScrollX(double value)
{
    double const previous = m_scrollX;
    m_scrollX = value;
    if (previous != value || std::isnan(value) || std::isnan(previous)) {
        layoutChildren();
        m_signals->scrollX(previous);
    }
}

void Stage::setScrollY(double value)
{
    double const previous = m_scrollY;
    m_scrollY = value;
    if (previous != value || std::isnan(value) || std::isnan(previous)) {
        layoutChildren();
        m_signals->scrollY(previous);
    }
}

// Only stores the factors: painting, layout and input read them when they next run. Neither may be
// zero, since layout and input divide by them and cairo rejects a scale that cannot be inverted.
void Stage::setScale(double x, double y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void Stage::addTween(std::shared_ptr<Tween> const& tween)
{
    // Registers waiting actors first, so changes a tween makes to them reach the tree and the
    // damage. It may throw, and then the tween is not added.
    processLazyRegistry();
    if (!tween)
        return;
    m_tweens.push_back(TweenEntry{tween});
    activateTweening();
}

// Advances each tween by one frame. With a delay of 100, a duration of 200 and frames at 1000,
// 1050, 1110, 1210 and 1320, the tween is registered at 1000, starts at 1110 with a tick of 0,
// ticks 100 at 1210, and ticks 210 at 1320, after which it is removed.
void Stage::processTweeners(double now)
{
    for (auto it = m_tweens.begin(); it != m_tweens.end();) {
        TweenEntry& entry = *it;
        // The delay counts from the first frame that sees the tween, not from addTween. The
        // comparison below is strict, so even a tween without delay starts no earlier than its
        // second frame.
        if (!entry.registered) {
            entry.registrationTime = now;
            entry.registered = true;
        }
        if (!entry.started && now - entry.registrationTime > entry.tween->delay()) {
            entry.startTime = now;
            entry.started = true;
            entry.tween->start(now);
        }
        if (entry.started) {
            double const elapsed = now - entry.startTime;
            entry.tween->tick(elapsed);
            // Checked after the tick, so the last tick carries an elapsed time beyond the duration
            // and the tween has to cope with that.
            if (elapsed > entry.tween->duration()) {
                it = m_tweens.erase(it);
                continue;
            }
        }
        ++it;
    }
    // Also reached when the list was empty from the start, so deactivateTweening must tolerate
    // repeated calls.
    if (m_tweens.empty())
        deactivateTweening();
}

MemoryStage::MemoryStage(rgba_t const& background) : Stage(background) {}

// Only records the size; children are not laid out and no damage is requested here.
void MemoryStage::setDeviceSize(int width, int height)
{
    m_deviceWidth = width;
    m_deviceHeight = height;
}

} // namespace orvek
