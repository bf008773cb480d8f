// Ready-made leaf actors: a filled and outlined rectangle, a one-line text sized by its ink, and a text that
// breaks into lines to fit its width. Text is drawn and measured with cairo's simple font selection.
#pragma once

#include "liborvek/src/actor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvek {

// Something painted with a fill colour.
class Fillable {
public:
    virtual rgba_t fillColour() const = 0;
    virtual void setFillColour(rgba_t const& colour) = 0;

protected:
    ~Fillable() = default;
};

// Something painted with an outline.
class Strokable {
public:
    virtual rgba_t strokeColour() const = 0;
    virtual double strokeWidth() const = 0;

protected:
    ~Strokable() = default;
};

// A box filled with its colour (white when made) and outlined in black, 2 units wide, just inside its bounds.
class Rectangle : public Actor, public Fillable, public Strokable {
public:
    explicit Rectangle(ActorOptions const& options);

    int fixedPaint(SurfaceBase& surface) override;
    bool fixedHitTest(double px, double py) override;

    rgba_t fillColour() const override { return m_fill; }
    // Repaints the rectangle; its geometry does not change.
    void setFillColour(rgba_t const& colour) override;
    rgba_t strokeColour() const override { return rgb(0, 0, 0); }
    double strokeWidth() const override { return 2.0; }

private:
    rgba_t m_fill = rgba(1, 1, 1, 1);
};

// The common part of the text actors: the text (UTF-8), the face's family name, the size in points, the
// weight and the colour. Every setter re-measures the text.
class Text : public Actor {
public:
    enum Weight : std::int32_t { Normal = 0, Bold = 1 };

    Text(ActorOptions const& options, std::string const& text, std::string const& face, double size,
         rgba_t const& colour);

    virtual void setText(std::string const& text);
    virtual void setFace(std::string const& face);
    virtual void setFontSize(double size);
    virtual void setWeight(Weight weight);
    virtual void recalculateExtents() = 0;

    std::string const& text() const { return m_text; }
    std::string const& face() const { return m_face; }
    double fontSize() const { return m_size; }
    Weight weight() const { return m_weight; }
    rgba_t const& colour() const { return m_colour; }

protected:
    // Selects the face and weight and the size in pixels at 96 dots per inch.
    void setUpFont(cairo_t* context) const;

    // A scratch context with the font set up, for measuring outside a paint.
    class MeasurementContext {
    public:
        explicit MeasurementContext(Text const& text);
        ~MeasurementContext();
        MeasurementContext(MeasurementContext const&) = delete;
        MeasurementContext& operator=(MeasurementContext const&) = delete;
        cairo_t* context() const { return m_context; }

    private:
        cairo_surface_t* m_surface;
        cairo_t* m_context;
    };

private:
    std::string m_text;
    std::string m_face;
    double m_size;
    Weight m_weight = Normal;
    rgba_t m_colour;
};

// One line of text whose minimum size is its ink extent; painted with its baseline on the actor's bottom
// edge.
class SimpleText : public Text {
public:
    SimpleText(ActorOptions const& options, std::string const& text, std::string const& face, double size,
               rgba_t const& colour, bool outline);

    void recalculateExtents() override;
    int fixedPaint(SurfaceBase& surface) override;
    bool fixedHitTest(double px, double py) override;

    double xBearing() const { return m_xBearing; }
    double yBearing() const { return m_yBearing; }
    double xAdvance() const { return m_xAdvance; }
    double yAdvance() const { return m_yAdvance; }
    bool outline() const { return m_outline; }

private:
    double m_xBearing = 0.0;
    double m_yBearing = 0.0;
    double m_xAdvance = 0.0;
    double m_yAdvance = 0.0;
    bool m_outline;
};

// A text broken into lines at spaces, tabs and line feeds to fit the actor's width when painted. Its minimum
// width is its widest word; its height is left to its owner.
class WrappedText : public Text {
public:
    enum Alignment : std::int32_t { Start = 0, Centre = 1, End = 2, Spread = 3 };

    struct Token {
        std::string text;
        double inkRight; // x bearing + ink width
        double xAdvance;
    };

    struct Line {
        std::string text;
        // The advance of the line without its trailing white space.
        double width;
    };

    WrappedText(ActorOptions const& options, std::string const& text, std::string const& face, double size,
                rgba_t const& colour);

    void recalculateExtents() override;
    int fixedPaint(SurfaceBase& surface) override;
    bool fixedHitTest(double px, double py) override;

    // Natural size: the whole text measured as one line.
    void setSingleLineAsNatural();

    void setVerticalAlignment(Alignment alignment) { m_verticalAlignment = alignment; }
    void setHorizontalAlignment(Alignment alignment) { m_horizontalAlignment = alignment; }
    Alignment verticalAlignment() const { return m_verticalAlignment; }
    Alignment horizontalAlignment() const { return m_horizontalAlignment; }

    std::vector<Token> const& tokens() const { return m_tokens; }
    // The lines the text breaks into at the actor's current width, as painting draws them.
    std::vector<Line> lines() const;

private:
    Alignment m_verticalAlignment = Start;
    Alignment m_horizontalAlignment = Start;
    std::vector<Token> m_tokens;
};

} // namespace orvek
