/*
 * Lays children out in a line along one major axis and aligns them across the minor one, while
 * subclasses map these axes to real coordinates. Changes to the laid-out children, and resizes of
 * the box or a child, go through two passes: calculateMinimum derives the box's minimum sizes and
 * the length taken by unweighted children, then layoutChildren uses that length to share out the
 * rest by weight. The second pass relies on the first having run, and both rely on m_totalWeight
 * matching the weights of the visible children.
 */
#include "liborvek/src/boxlayout.h"

#include <boost/signals2/shared_connection_block.hpp>

#include <algorithm>
#include <cmath>

namespace orvek {

Box::Box(std::shared_ptr<Stage> const& stage) : Actor(stage)
{
    subscribeToOwnChanges();
}

// Subscribing happens after the Actor base is built, so geometry set from the options raises no
// layout while the box is still under construction.
Box::Box(ActorOptions const& options) : Actor(options)
{
    subscribeToOwnChanges();
}

Box::~Box()
{
    // These connections sit in the children's signals and their slots hold a raw pointer to this
    // box. A child is shared and can outlive the box, so leaving them connected would call into a
    // destroyed object.
    for (auto& item : m_items) {
        item.majorConnection.disconnect();
        item.minorConnection.disconnect();
    }
}

// Any move or resize of the box lays its children out again. The connections live in the box's own signals,
// so they end with the box.
void Box::subscribeToOwnChanges()
{
    subscribeToXChange([this](Actor::Ptr const&, double) { layout(); });
    subscribeToYChange([this](Actor::Ptr const&, double) { layout(); });
    subscribeToWidthChange([this](Actor::Ptr const&, double) { widthChangeLayout(); });
    subscribeToHeightChange([this](Actor::Ptr const&, double) { heightChangeLayout(); });
}

// Draws nothing itself and counts only the box; the children are not painted from here.
int Box::fixedPaint(SurfaceBase&)
{
    return 1;
}

bool Box::fixedHitTest(double px, double py)
{
    // Both edges count as inside: a box at x 5 with width 10 accepts 5 through 15.
    return x() <= px && px <= x() + width() && y() <= py && py <= y() + height();
}

// The child must not be null, as it is dereferenced to subscribe. The caller has to store the
// returned item, since its connections are what later code uses to end the subscriptions.
Box::ChildItem Box::makeItem(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes,
                             bool visible)
{
    ChildItem item;
    item.child = child;
    item.attributes = attributes;
    item.visible = visible;
    item.majorConnection = subscribeToMajorSizeChange(*child);
    item.minorConnection = subscribeToMinorSizeChange(*child);
    return item;
}

// Compares by pointer identity and yields the first match. Nothing stops a child from being added
// twice, in which case only its earliest item is found.
std::vector<Box::ChildItem>::iterator Box::find(std::shared_ptr<Actor> const& child)
{
    return std::find_if(m_items.begin(), m_items.end(),
                        [&child](ChildItem const& item) { return item.child == child; });
}

void Box::add(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes)
{
    m_items.push_back(makeItem(child, attributes, true));
    // The weight must be in the total before calculateMinimum runs, because that pass divides by
    // the total.
    m_totalWeight += attributes.expandWeight;
    calculateMinimum();
    layoutChildren();
}

void Box::addHidden(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes)
{
    // The weight stays out of the total until the child is shown, and no layout runs now. The
    // child's size changes are subscribed to already, so a later resize does trigger one.
    m_items.push_back(makeItem(child, attributes, false));
}

bool Box::insert(std::shared_ptr<Actor> const& child, std::shared_ptr<Actor> const& before,
                 ChildAttributes const& attributes)
{
    auto const position = find(before);
    // Returning before makeItem means a failed insert leaves no subscription behind on the child.
    if (position == m_items.end())
        return false;
    m_items.insert(position, makeItem(child, attributes, true));
    m_totalWeight += attributes.expandWeight;
    calculateMinimum();
    layoutChildren();
    return true;
}

void Box::remove(std::shared_ptr<Actor> const& child)
{
    auto const position = find(child);
    if (position == m_items.end())
        return;
    // A hidden child's weight already left the total when it was hidden (or never entered it).
    if (position->visible)
        m_totalWeight -= position->attributes.expandWeight;
    // Erasing the item would not end the subscriptions, because a plain signals2 connection leaves
    // its slot connected when destroyed.
    position->majorConnection.disconnect();
    position->minorConnection.disconnect();
    m_items.erase(position);
    calculateMinimum();
    layoutChildren();
}

void Box::clear()
{
    for (auto& item : m_items) {
        item.majorConnection.disconnect();
        item.minorConnection.disconnect();
    }
    m_items.clear();
    m_totalWeight = 0;
    m_fixedMajorLength = 0.0;
    calculateMinimum();
    layoutChildren();
}

void Box::show(std::shared_ptr<Actor> const& child)
{
    setVisible(child, true);
}

void Box::hide(std::shared_ptr<Actor> const& child)
{
    setVisible(child, false);
}

void Box::setVisible(std::shared_ptr<Actor> const& child, bool visible)
{
    auto const position = find(child);
    // Stopping when the state is unchanged keeps a weight from being added or subtracted twice.
    // With weights 1 and 2, hiding the second takes the total from 3 to 1, and hiding it again
    // leaves it at 1.
    if (position == m_items.end() || position->visible == visible)
        return;
    position->visible = visible;
    if (visible)
        m_totalWeight += position->attributes.expandWeight;
    else
        m_totalWeight -= position->attributes.expandWeight;
    calculateMinimum();
    layoutChildren();
}

// Gives the current length with both paddings, not the minimum. The index is not checked and must
// be below the number of items.
double Box::itemSize(std::size_t index) const
{
    ChildItem const& item = m_items[index];
    return nearMajorPadding(item.attributes) + majorSize(*item.child) + farMajorPadding(item.attributes);
}

void Box::layout()
{
    calculateMinimum();
    layoutChildren();
}

void Box::majorChangeLayout()
{
    layout();
}

void Box::minorChangeLayout()
{
    layout();
}

// Which child changed does not matter: one new size can shift the children after it and alter the
// shares of the weighted ones, so everything is laid out again.
void Box::handleChildMajorSizeChange(std::shared_ptr<Actor> const&)
{
    layout();
}

void Box::handleChildMinorSizeChange(std::shared_ptr<Actor> const&)
{
    layout();
}

// Hidden children are laid out like children of weight 0, so that the weight shared out never exceeds the
// total it is divided by.
std::uint32_t Box::effectiveWeight(ChildItem const& item) const
{
    return item.visible ? item.attributes.expandWeight : 0;
}

void Box::calculateMinimum()
{
    m_fixedMajorLength = 0.0;
    double largestWeighted = 0.0;
    for (auto const& item : m_items) {
        if (effectiveWeight(item) > 0) {
            double const need = nearMajorPadding(item.attributes) + majorMinimumSize(*item.child) +
                                farMajorPadding(item.attributes);
            largestWeighted = std::max(largestWeighted, need);
        }
    }
    // The weighted children together need only the largest single requirement among them: each then gets
    // its proportion of it.
    double majorSum = 0.0;
    // Children lie side by side along the major axis, so their needs add up there, while across it
    // the box needs only the largest.
    double minorLargest = 0.0;
    for (auto const& item : m_items) {
        std::uint32_t const weight = effectiveWeight(item);
        if (weight > 0) {
            // The product is a double, so the division keeps fractions. A weight above 0 here
            // implies a nonzero total as long as the total is kept in step with visibility.
            majorSum += weight * largestWeighted / m_totalWeight;
        } else {
            double const need = nearMajorPadding(item.attributes) + majorMinimumSize(*item.child) +
                                farMajorPadding(item.attributes);
            majorSum += need;
            m_fixedMajorLength += need;
        }
        minorLargest =
            std::max(minorLargest, nearMinorPadding(item.attributes) + minorMinimumSize(*item.child) +
                                       farMinorPadding(item.attributes));
    }
    setMajorMinimumSize(*this, majorSum);
    setMinorMinimumSize(*this, minorLargest);
}

void Box::layoutChildren()
{
    // Can be negative when the box is shorter than its fixed children; weighted children then fall
    // back to their minimum size below.
    double spare = m_totalWeight > 0 ? majorSize(*this) - m_fixedMajorLength : 0.0;
    std::uint32_t remainingWeight = m_totalWeight;
    double running = majorPosition(*this);
    // Work on a copy: a child's change signals may reach code that changes the box's children.
    std::vector<ChildItem> const items = m_items;
    for (auto const& item : items) {
        Actor& child = *item.child;
        ChildAttributes const& attributes = item.attributes;
        double major = majorMinimumSize(child);
        std::uint32_t const weight = effectiveWeight(item);
        if (weight > 0 && remainingWeight > 0) {
            // Rounding each share and carrying the rest forward fills the spare length exactly.
            double const share = std::trunc(weight * spare / remainingWeight + 0.5);
            // With 80 spare and weights 1 and 2, the first share is 27 and the second gets the
            // remaining 53. A child whose minimum exceeds its share takes the minimum, and the
            // excess comes out of what later children divide.
            major = std::max(share, major);
            spare -= major;
            // Capping the subtraction keeps the unsigned count from wrapping below zero.
            remainingWeight -= std::min(weight, remainingWeight);
        }

        double minor = nearMinorPadding(attributes) + minorMinimumSize(child) + farMinorPadding(attributes);
        double minorPos = minorPosition(*this);
        switch (minorAlignment(attributes)) {
        case ChildAttributes::Start:
            minorPos += nearMinorPadding(attributes);
            break;
        case ChildAttributes::Centre:
            minorPos += (minorSize(*this) - minorSize(child)) * 0.5;
            break;
        case ChildAttributes::End:
            minorPos += minorSize(*this) - minorSize(child) - farMinorPadding(attributes);
            break;
        case ChildAttributes::Fill:
            minorPos += nearMinorPadding(attributes);
            // Stretches the child between its paddings: in a box 100 across with paddings 5 and
            // 10, it gets 85, starting 5 in.
            minor = minorSize(*this) - nearMinorPadding(attributes) - farMinorPadding(attributes);
            break;
        case ChildAttributes::Keep:
            // Feeds the child's present position and size back to the setters below, so the box
            // imposes no minor geometry of its own.
            minorPos = minorPosition(child);
            minor = minorSize(child);
            break;
        default:
            break;
        }

        // Depth follows the box: at depth 4, Above gives 5 and Below gives 3. Unchanged reaches
        // the default and leaves the child's depth alone.
        switch (attributes.depthPlacement) {
        case ChildAttributes::Above:
            child.setZ(zpos_t(z().num() + 1));
            break;
        case ChildAttributes::Same:
            child.setZ(zpos_t(z().num()));
            break;
        case ChildAttributes::Below:
            child.setZ(zpos_t(z().num() - 1));
            break;
        default:
            break;
        }

        setMajorPosition(child, running + nearMajorPadding(attributes));
        setMinorPosition(child, minorPos);
        {
            // Without the block, resizing the child would call back into layout from inside this
            // loop. The copied connection refers to the same slot as the stored one, and other
            // subscribers still hear the change.
            boost::signals2::shared_connection_block block(item.majorConnection);
            setMajorSize(child, major);
        }
        {
            boost::signals2::shared_connection_block block(item.minorConnection);
            setMinorSize(child, minor);
        }
        // Advances by the length assigned here: paddings 2 and 3 around 30 move the next child on
        // by 35.
        running += nearMajorPadding(attributes) + major + farMajorPadding(attributes);
    }
}

// In a vertical box height is the major size, so a child's height change reports as major and its
// width change as minor.
boost::signals2::connection VBox::subscribeToMajorSizeChange(Actor& actor)
{
    return actor.subscribeToHeightChange(
        [this](Actor::Ptr const& child, double) { handleChildMajorSizeChange(child); });
}

boost::signals2::connection VBox::subscribeToMinorSizeChange(Actor& actor)
{
    return actor.subscribeToWidthChange(
        [this](Actor::Ptr const& child, double) { handleChildMinorSizeChange(child); });
}

} // namespace orvek
