// Boxes: actors that stack other actors of the same stage along one axis and place each across the other by
// its paddings, alignment, share of the spare length and depth. A box paints nothing of its own.
#pragma once

#include "liborvek/src/actor.h"

#include <boost/signals2/connection.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace orvek {

// Written once against the axis operations, so that a vertical and a horizontal box share every rule.
class Box : public Actor, public Group {
public:
    struct ChildItem {
        std::shared_ptr<Actor> child;
        ChildAttributes attributes;
        // Only a visible child's weight counts in the total; a hidden one is laid out as if it had none.
        bool visible = true;
        boost::signals2::connection majorConnection;
        boost::signals2::connection minorConnection;
    };

    explicit Box(std::shared_ptr<Stage> const& stage);
    explicit Box(ActorOptions const& options);
    ~Box() override;

    int fixedPaint(SurfaceBase& surface) override;
    bool fixedHitTest(double px, double py) override;

    void add(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes) override;
    // Adds the child without counting its weight and without a layout.
    void addHidden(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes);
    void remove(std::shared_ptr<Actor> const& child) override;
    // False, and nothing changes, when before is not a child.
    bool insert(std::shared_ptr<Actor> const& child, std::shared_ptr<Actor> const& before,
                ChildAttributes const& attributes) override;
    void clear() override;
    void show(std::shared_ptr<Actor> const& child);
    void hide(std::shared_ptr<Actor> const& child);

    // Near padding + current major size + far padding of the child at the index, which must be in range.
    double itemSize(std::size_t index) const;
    std::vector<ChildItem> const& items() const { return m_items; }
    std::uint32_t totalWeight() const { return m_totalWeight; }
    double fixedMajorLength() const { return m_fixedMajorLength; }

    void layout();
    void majorChangeLayout();
    void minorChangeLayout();
    void handleChildMajorSizeChange(std::shared_ptr<Actor> const& child);
    void handleChildMinorSizeChange(std::shared_ptr<Actor> const& child);

protected:
    // The axis operations: major is the stacking axis, minor the one across it.
    virtual std::pair<double, double> convertFromXY(double x, double y) const = 0;
    virtual std::pair<double, double> convertToXY(double major, double minor) const = 0;
    virtual double majorSize(Actor const& actor) const = 0;
    virtual double majorMinimumSize(Actor const& actor) const = 0;
    virtual double majorNaturalSize(Actor const& actor) const = 0;
    virtual double majorPosition(Actor const& actor) const = 0;
    virtual double minorPosition(Actor const& actor) const = 0;
    virtual void setMajorPosition(Actor& actor, double value) const = 0;
    virtual void setMajorSize(Actor& actor, double value) const = 0;
    virtual boost::signals2::connection subscribeToMajorSizeChange(Actor& actor) = 0;
    virtual void setMajorMinimumSize(Actor& actor, double value) const = 0;
    virtual double minorSize(Actor const& actor) const = 0;
    virtual double minorMinimumSize(Actor const& actor) const = 0;
    virtual void setMinorPosition(Actor& actor, double value) const = 0;
    virtual void setMinorSize(Actor& actor, double value) const = 0;
    virtual boost::signals2::connection subscribeToMinorSizeChange(Actor& actor) = 0;
    virtual void setMinorMinimumSize(Actor& actor, double value) const = 0;
    virtual std::int32_t minorAlignment(ChildAttributes const& attributes) const = 0;
    virtual double nearMajorPadding(ChildAttributes const& attributes) const = 0;
    virtual double farMajorPadding(ChildAttributes const& attributes) const = 0;
    virtual double nearMinorPadding(ChildAttributes const& attributes) const = 0;
    virtual double farMinorPadding(ChildAttributes const& attributes) const = 0;
    virtual void widthChangeLayout() = 0;
    virtual void heightChangeLayout() = 0;

private:
    void subscribeToOwnChanges();
    ChildItem makeItem(std::shared_ptr<Actor> const& child, ChildAttributes const& attributes, bool visible);
    std::vector<ChildItem>::iterator find(std::shared_ptr<Actor> const& child);
    void setVisible(std::shared_ptr<Actor> const& child, bool visible);
    std::uint32_t effectiveWeight(ChildItem const& item) const;
    void calculateMinimum();
    void layoutChildren();

    std::vector<ChildItem> m_items;
    std::uint32_t m_totalWeight = 0;
    double m_fixedMajorLength = 0.0;
};

// Stacks its children from top to bottom; the horizontal alignment places them across.
class VBox : public Box {
public:
    explicit VBox(std::shared_ptr<Stage> const& stage) : Box(stage) {}
    explicit VBox(ActorOptions const& options) : Box(options) {}

protected:
    std::pair<double, double> convertFromXY(double x, double y) const override { return {y, x}; }
    std::pair<double, double> convertToXY(double major, double minor) const override
    {
        return {minor, major};
    }
    double majorSize(Actor const& actor) const override { return actor.height(); }
    double majorMinimumSize(Actor const& actor) const override { return actor.minimumHeight(); }
    double majorNaturalSize(Actor const& actor) const override { return actor.naturalHeight(); }
    double majorPosition(Actor const& actor) const override { return actor.y(); }
    double minorPosition(Actor const& actor) const override { return actor.x(); }
    void setMajorPosition(Actor& actor, double value) const override { actor.setY(value); }
    void setMajorSize(Actor& actor, double value) const override { actor.setHeight(value); }
    boost::signals2::connection subscribeToMajorSizeChange(Actor& actor) override;
    void setMajorMinimumSize(Actor& actor, double value) const override { actor.setMinimumHeight(value); }
    double minorSize(Actor const& actor) const override { return actor.width(); }
    double minorMinimumSize(Actor const& actor) const override { return actor.minimumWidth(); }
    void setMinorPosition(Actor& actor, double value) const override { actor.setX(value); }
    void setMinorSize(Actor& actor, double value) const override { actor.setWidth(value); }
    boost::signals2::connection subscribeToMinorSizeChange(Actor& actor) override;
    void setMinorMinimumSize(Actor& actor, double value) const override { actor.setMinimumWidth(value); }
    std::int32_t minorAlignment(ChildAttributes const& attributes) const override
    {
        return attributes.horizontalAlignment;
    }
    double nearMajorPadding(ChildAttributes const& attributes) const override
    {
        return attributes.topPadding;
    }
    double farMajorPadding(ChildAttributes const& attributes) const override
    {
        return attributes.bottomPadding;
    }
    double nearMinorPadding(ChildAttributes const& attributes) const override
    {
        return attributes.leftPadding;
    }
    double farMinorPadding(ChildAttributes const& attributes) const override
    {
        return attributes.rightPadding;
    }
    void widthChangeLayout() override { minorChangeLayout(); }
    void heightChangeLayout() override { majorChangeLayout(); }
};

} // namespace orvek
