/*
 * Draws a rectangle and two kinds of text with cairo, and derives the texts' minimum sizes from
 * their measured extents. A change of text, face, size or weight in Text ends in
 * recalculateExtents, which the two derived classes implement: SimpleText measures one line, while
 * WrappedText measures the pieces that lines() later joins to fit the current width. Measuring and
 * painting both go through setUpFont, so that the sizes agree with what is drawn. The derived
 * constructors trigger the first measurement, as the base constructor can't reach their overrides.
 */
#include "liborvek/src/shapes.h"

#include <boost/tokenizer.hpp>

#include <algorithm>
#include <memory>

namespace orvek {

namespace {

bool insideBounds(Actor const& actor, double px, double py)
{
    // All four edges count as inside: with x 10 and width 20, both 10 and 30 hit, so actors that
    // touch both claim their shared edge.
    return actor.x() <= px && px <= actor.x() + actor.width() && actor.y() <= py &&
           py <= actor.y() + actor.height();
}

// Saves the context's state for the length of a scope.
class SavedCairoState {
public:
    explicit SavedCairoState(cairo_t* context) : m_context(context) { cairo_save(m_context); }
    ~SavedCairoState() { cairo_restore(m_context); }
    SavedCairoState(SavedCairoState const&) = delete;
    SavedCairoState& operator=(SavedCairoState const&) = delete;

private:
    cairo_t* m_context;
};

bool isTrailingSpace(char c)
{
    // The characters are listed because std::isspace is undefined for negative char values, which
    // UTF-8 bytes can be. Such bytes match none of these, so trimming never cuts into a multi-byte
    // character.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// --- Rectangle -------------------------------------------------------------------------------------------

Rectangle::Rectangle(ActorOptions const& options) : Actor(options) {}

void Rectangle::setFillColour(rgba_t const& colour)
{
    m_fill = colour;
    damage();
}

int Rectangle::fixedPaint(SurfaceBase& surface)
{
    cairo_t* const cr = surface.context();
    SavedCairoState const saved(cr);
    // The path runs 1 unit inside the bounds, so that the 2-unit outline ends exactly on them.
    cairo_rectangle(cr, x() + 1, y() + 1, width() - 2, height() - 2);
    m_fill.apply(surface);
    // Keeps the path for the outline, which is stroked over the fill.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return 1;
}

bool Rectangle::fixedHitTest(double px, double py)
{
    return insideBounds(*this, px, py);
}

// --- Text ------------------------------------------------------------------------------------------------

Text::Text(ActorOptions const& options, std::string const& text, std::string const& face, double size,
           rgba_t const& colour)
    : Actor(options), m_text(text), m_face(face), m_size(size), m_colour(colour)
{
}

void Text::setText(std::string const& text)
{
    m_text = text;
    recalculateExtents();
}

void Text::setFace(std::string const& face)
{
    m_face = face;
    recalculateExtents();
}

void Text::setFontSize(double size)
{
    m_size = size;
    recalculateExtents();
}

void Text::setWeight(Weight weight)
{
    m_weight = weight;
    recalculateExtents();
}

// Expects the face in m_face and a size in points: 12 becomes 16 pixels. A weight other than Bold
// selects the normal one.
void Text::setUpFont(cairo_t* context) const
{
    cairo_select_font_face(context, m_face.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           m_weight == Bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    // Points to pixels at 96 dots per inch.
    cairo_set_font_size(context, m_size * 1.3333333333333333);
}

Text::MeasurementContext::MeasurementContext(Text const& text)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), m_context(cairo_create(m_surface))
{
    text.setUpFont(m_context);
}

Text::MeasurementContext::~MeasurementContext()
{
    cairo_destroy(m_context);
    cairo_surface_destroy(m_surface);
}

// --- SimpleText ------------------------------------------------------------------------------------------

SimpleText::SimpleText(ActorOptions const& options, std::string const& text, std::string const& face,
                       double size, rgba_t const& colour, bool outline)
    : Text(options, text, face, size, colour), m_outline(outline)
{
    // No shared_ptr owns the actor yet, so the first measurement must not announce its size.
    blockSignals();
    // The base constructor has stored the text already; the call is made for its
    // recalculateExtents, which sets the bearings and the minimum size.
    setText(text);
    unblockSignals();
}

void SimpleText::recalculateExtents()
{
    cairo_text_extents_t extents;
    {
        MeasurementContext const measure(*this);
        cairo_text_extents(measure.context(), text().c_str(), &extents);
    }
    m_xBearing = extents.x_bearing;
    m_yBearing = extents.y_bearing;
    m_xAdvance = extents.x_advance;
    m_yAdvance = extents.y_advance;
    setMinimumWidth(extents.width);
    setMinimumHeight(extents.height);
}

int SimpleText::fixedPaint(SurfaceBase& surface)
{
    cairo_t* const cr = surface.context();
    SavedCairoState const saved(cr);
    setUpFont(cr);
    if (m_outline) {
        // A light halo behind the letters keeps them legible over anything.
        cairo_move_to(cr, x(), y() + height());
        cairo_text_path(cr, text().c_str());
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        // The stroke is centred on the letters' edges: at size 12 it is 2 units wide, and the
        // letters painted next cover its inner half.
        cairo_set_line_width(cr, fontSize() / 6);
        cairo_stroke(cr);
    }
    colour().apply(surface);
    // Stroking the halo clears the path and with it the current point, so the start is set again.
    cairo_move_to(cr, x(), y() + height());
    cairo_show_text(cr, text().c_str());
    return 1;
}

bool SimpleText::fixedHitTest(double px, double py)
{
    return insideBounds(*this, px, py);
}

// --- WrappedText -----------------------------------------------------------------------------------------

WrappedText::WrappedText(ActorOptions const& options, std::string const& text, std::string const& face,
                         double size, rgba_t const& colour)
    : Text(options, text, face, size, colour)
{
    blockSignals();
    setText(text);
    unblockSignals();
}

void WrappedText::recalculateExtents()
{
    MeasurementContext const measure(*this);
    m_tokens.clear();
    // Every space, tab and line feed is a token of its own, and empty tokens stand between adjacent
    // delimiters, so that two line feeds in a row give an empty line.
    boost::char_separator<char> const separator("", " \t\n", boost::keep_empty_tokens);
    boost::tokenizer<boost::char_separator<char>> const pieces(text(), separator);
    std::vector<std::string> words(pieces.begin(), pieces.end());
    // The tokenizer yields nothing for an empty text. One empty token makes lines() return one
    // empty line, so that fixedPaint doesn't divide by zero lines.
    if (words.empty())
        words.emplace_back();
    double widest = 0.0;
    for (auto const& word : words) {
        cairo_text_extents_t extents;
        cairo_text_extents(measure.context(), word.c_str(), &extents);
        double const inkRight = extents.x_bearing + extents.width;
        m_tokens.push_back(Token{word, inkRight, extents.x_advance});
        widest = std::max(widest, inkRight);
    }
    setMinimumWidth(widest);
    setMinimumHeight(0.0);
}

void WrappedText::setSingleLineAsNatural()
{
    cairo_text_extents_t extents;
    {
        MeasurementContext const measure(*this);
        cairo_text_extents(measure.context(), text().c_str(), &extents);
    }
    // The extra unit is needed because lines() adds a token only when the width is strictly
    // greater than the line, so an exact fit would wrap the last word.
    setNaturalWidth(extents.x_bearing + extents.width + 1);
    setNaturalHeight(extents.height);
}

std::vector<WrappedText::Line> WrappedText::lines() const
{
    std::vector<Line> result;
    // Made only when a line needs trimming; the same kind of context that measured the tokens, so that a
    // trimmed width agrees with the advances it replaces.
    std::unique_ptr<MeasurementContext> measure;
    double const available = width();
    std::size_t index = 0;
    while (index < m_tokens.size()) {
        Token const& first = m_tokens[index];
        // A lone space or line feed never starts a line.
        if (first.text == " " || first.text == "\n") {
            ++index;
            continue;
        }
        // The first token is taken whatever its width, so the loop always advances. The text "a
        // b", two line feeds and "c" give the lines "a b", "" and "c" when there is room.
        Line line{first.text, first.xAdvance};
        while (index + 1 < m_tokens.size()) {
            Token const& next = m_tokens[index + 1];
            // Tests the ink but adds the advance: at a line width of 30, a token with inkRight 20
            // fits into 51 and not into 50.
            if (next.text == "\n" || !(available > line.width + next.inkRight))
                break;
            line.text += next.text;
            line.width += next.xAdvance;
            ++index;
        }
        ++index;

        std::size_t end = line.text.size();
        while (end > 0 && isTrailingSpace(line.text[end - 1]))
            --end;
        if (end < line.text.size()) {
            // Centred and right-aligned lines need the width of what is actually drawn.
            line.text.erase(end);
            if (!measure)
                measure = std::make_unique<MeasurementContext>(*this);
            cairo_text_extents_t extents;
            cairo_text_extents(measure->context(), line.text.c_str(), &extents);
            line.width = extents.x_advance;
        }
        result.push_back(std::move(line));
    }
    return result;
}

int WrappedText::fixedPaint(SurfaceBase& surface)
{
    cairo_t* const cr = surface.context();
    colour().apply(surface);
    setUpFont(cr);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);

    std::vector<Line> const lines = this->lines();
    double const n = static_cast<double>(lines.size());
    double const h = height();
    double lineHeight = font.height;
    double baseline = y();
    // Worked for y 0, h 50, three lines, ascent 8, descent 2 and font height 10. Start puts the
    // baselines at 8, 18, 28; Centre at 25 - (15 - 8) = 18, then 28, 38; End at 50 - 20 - 2 = 28,
    // then 38, 48. Spread widens the step to 50/3 - 2/3 = 16 and starts at 4 + 8 = 12, giving 12,
    // 28, 44.
    switch (m_verticalAlignment) {
    case Start:
        baseline = y() + font.ascent;
        break;
    case Centre:
        baseline = y() + h * 0.5 - (n * 0.5 * lineHeight - font.ascent);
        break;
    case End:
        baseline = y() + h - (n - 1) * lineHeight - font.descent;
        break;
    case Spread:
        lineHeight = h / n - font.descent / n;
        baseline = y() + 0.5 * font.ascent + 0.5 * lineHeight;
        break;
    default:
        break;
    }

    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stays as it is for alignments other than Centre and End. In a width of 100, a line of 40
        // starts 30 in when centred and 60 in at the end.
        double x0 = x();
        if (m_horizontalAlignment == Centre)
            x0 = x() + width() * 0.5 - lines[i].width * 0.5;
        else if (m_horizontalAlignment == End)
            x0 = x() + width() - lines[i].width;
        cairo_move_to(cr, x0, baseline + static_cast<double>(i) * lineHeight);
        cairo_show_text(cr, lines[i].text.c_str());
    }
    return 1;
}

bool WrappedText::fixedHitTest(double px, double py)
{
    return insideBounds(*this, px, py);
}

} // namespace orvek
