/*
 * Measures text with cairo and paints it straight, rotated, clipped to a box, spread over a list
 * of regions or word wrapped. Measurements go through RenderOperation::measureString, which
 * answers from one cache shared by the whole process and asks cairo only on a miss. The operations
 * keep their text, face, size and colour, and do the splitting, measuring and placing in doDraw,
 * so the figures match the context being painted. Wrapping takes two calls: word_wrap breaks the
 * text, then draw_word_wrapped paints the lines. The cache is not locked, so all of this belongs
 * on one thread.
 */
#include "visualizer/renderoperations.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>

#include <wx/font.h>

#include "liborvek/src/surface.h"

namespace {

// Every text the charts, the table, the timescale and the network lay out is measured here, once per face,
// size and text. The number of texts is bounded so that a long session of scrolling through a large
// schedule cannot grow it without end: past the limit the cache starts over.
constexpr std::size_t kExtentCacheLimit = 200000;

// A text's extents depend on more than its face and size: a surface that rounds glyph advances to whole
// device pixels (the screen's) gives other widths than one that does not (a printer's PDF or PostScript),
// and the rounding is made in device space, so that it differs with the context's scale and turn. A width
// measured on the screen and reused on paper puts right-aligned text past its box, where the clip cuts it.
struct FaceSize {
    // Compared by address, so the same font loaded as two face objects gets two sets of entries.
    cairo_font_face_t* face;
    double size;
    // The scale and turn of the context's matrix. Its translation is left out because moving the
    // origin changes no extent, so scrolled text still finds its entries.
    double xx, yx, xy, yy;
    bool roundedAdvances;
    bool operator==(FaceSize const& other) const
    {
        return face == other.face && size == other.size && xx == other.xx && yx == other.yx &&
               xy == other.xy && yy == other.yy && roundedAdvances == other.roundedAdvances;
    }
};

struct FaceSizeHash {
    std::size_t operator()(FaceSize const& key) const
    {
        std::size_t h = std::hash<void const*>()(key.face);
        for (double v : {key.size, key.xx, key.yx, key.xy, key.yy})
            h = h * 31 + std::hash<double>()(v);
        return h * 2 + (key.roundedAdvances ? 1 : 0);
    }
};

// Whether the context's text rounds glyph advances to device pixels: the context's own choice, else its
// surface's. Asked on every measurement, so the options objects are made once (painting is single-threaded).
bool roundsAdvances(cairo_t* context)
{
    static cairo_font_options_t* const surfaceOptions = cairo_font_options_create();
    static cairo_font_options_t* const contextOptions = cairo_font_options_create();
    cairo_get_font_options(context, contextOptions);
    cairo_hint_metrics_t metrics = cairo_font_options_get_hint_metrics(contextOptions);
    // DEFAULT means the context has made no choice of its own; only then is the target surface
    // asked.
    if (metrics == CAIRO_HINT_METRICS_DEFAULT) {
        cairo_surface_get_font_options(cairo_get_target(context), surfaceOptions);
        metrics = cairo_font_options_get_hint_metrics(surfaceOptions);
    }
    return metrics != CAIRO_HINT_METRICS_OFF;
}

FaceSize measuringKey(cairo_font_face_t* face, double size, cairo_t* context)
{
    cairo_matrix_t m;
    cairo_get_matrix(context, &m);
    return FaceSize{face, size, m.xx, m.yx, m.xy, m.yy, roundsAdvances(context)};
}

// Hashes the string's own wide characters, without a converted copy per lookup.
struct TextHash {
    std::size_t operator()(wxString const& text) const
    {
        // The view borrows the string's characters for the length of this expression only.
        return std::hash<std::wstring_view>()(std::wstring_view(text.wc_str(), text.length()));
    }
};

class ExtentCache {
public:
    // Returns a pointer into the cache, or null when the text is not known. The pointer lasts
    // until an insert empties the cache, so copy the extents out before measuring anything else.
    // Looking up a new key leaves an empty inner map behind, which m_count does not include.
    cairo_text_extents_t const* find(FaceSize const& key, wxString const& text)
    {
        auto& inner = m_faces[key];
        auto const found = inner.find(text);
        return found == inner.end() ? nullptr : &found->second;
    }

    void insert(FaceSize const& key, wxString const& text, cairo_text_extents_t const& extents)
    {
        // Checked before adding, so the count never passes the limit: the insert that finds 200000
        // texts drops them all and starts again at one.
        if (m_count >= kExtentCacheLimit) {
            m_faces.clear();
            m_count = 0;
        }
        m_faces[key].emplace(text, extents);
        // Counts calls, not entries. The two agree because measureString inserts only after a
        // failed find.
        ++m_count;
    }

    std::size_t size() const { return m_count; }

private:
    std::unordered_map<FaceSize, std::unordered_map<wxString, cairo_text_extents_t, TextHash>, FaceSizeHash>
        m_faces;
    std::size_t m_count = 0;
};

ExtentCache& extent_cache()
{
    static ExtentCache cache;
    return cache;
}

void showText(cairo_t* context, wxString const& text)
{
    // The converted UTF-8 buffer lives until the end of the full expression, which covers the
    // cairo call.
    cairo_show_text(context, text.utf8_str().data());
}

} // namespace

std::size_t extent_cache_size()
{
    return extent_cache().size();
}

// Returns the extents in the context's user units. Width and height are those of the ink, so
// trailing blanks add to x_advance but not to width, which the line-breaking code below relies on.
cairo_text_extents_t RenderOperation::measureString(wxString const& text, cairo_font_face_t* face, double size,
                                                   cairo_t* context)
{
    FaceSize const key = measuringKey(face, size, context);
    if (cairo_text_extents_t const* known = extent_cache().find(key, text))
        return *known;
    cairo_text_extents_t extents{};
    // Measuring has to set the face and size on the caller's context; the save and restore keep a
    // cache miss from changing the font the caller is drawing with.
    cairo_save(context);
    cairo_set_font_face(context, face);
    cairo_set_font_size(context, size);
    cairo_text_extents(context, text.utf8_str().data(), &extents);
    cairo_restore(context);
    extent_cache().insert(key, text, extents);
    return extents;
}

// Takes the point size times 4/3 without rounding, unlike pixelSize: a 10 point font is measured
// at 13.33 here and drawn by RO_Text at 13, under separate cache keys.
std::pair<double, double> RenderOperation::measureString(wxString const& text, wxFont const* font,
                                                         cairo_t* context)
{
    cairo_text_extents_t const extents =
        measureString(text, orvek::cairo_font_from_wx(font), font->GetPointSize() * 1.3333333333333333, context);
    return {extents.width, extents.height};
}

// Points to pixels at 96 per inch, rounded to whole pixels: 10 points give 13.33, hence 13.
double RenderOperation::pixelSize(wxFont const* font)
{
    return std::round(font->GetPointSize() * 4.0 / 3.0);
}

// ---- Text operations

RO_Text::RO_Text(cairo_t* context, double x, double y, wxString const& text, int layer, wxColour const& colour,
                 wxFont const* font)
    : RenderOperation(context, layer), m_x(x), m_y(y), m_text(text), m_colour(colour),
      m_face(orvek::cairo_font_from_wx(font)), m_size(pixelSize(font))
{
}

void RO_Text::applyFont(cairo_t* context) const
{
    cairo_set_font_face(context, m_face);
    cairo_set_font_size(context, m_size);
    set_source_colour(context, m_colour);
}

void RO_Text::doDraw(cairo_t* context)
{
    applyFont(context);
    cairo_text_extents_t const e = measureString(m_text, m_face, m_size, context);
    // The stored y is the top of the ink, while cairo wants the baseline. y_bearing is negative
    // for ink above the baseline, so y 20 with a bearing of -9 puts the baseline at 29.
    cairo_move_to(context, std::trunc(m_x + 0.5), std::trunc(m_y + 0.5) - e.y_bearing);
    showText(context, m_text);
}

RO_RotatedText::RO_RotatedText(cairo_t* context, double x, double y, double angle, wxString const& text,
                               int layer, wxColour const& colour, wxFont const* font)
    : RO_Text(context, x, y, text, layer, colour, font), m_angle(angle)
{
}

void RO_RotatedText::doDraw(cairo_t* context)
{
    applyFont(context);
    // The move must precede the rotation: cairo fixes the point with the matrix in force at the
    // time, so the text turns about its own start and not about the origin. Here y is the
    // baseline, not the top of the ink.
    cairo_move_to(context, std::round(m_x), std::round(m_y));
    cairo_rotate(context, m_angle * kPi / 180.0);
    showText(context, m_text);
}

RO_ClippedText::RO_ClippedText(cairo_t* context, double x, double y, double width, double height,
                               wxString const& text, int layer, long alignment, wxColour const& colour,
                               wxFont const* font)
    : RO_Text(context, x, y, text, layer, colour, font), m_width(width), m_height(height), m_alignment(alignment)
{
}

void RO_ClippedText::doDraw(cairo_t* context)
{
    applyFont(context);
    cairo_rectangle(context, m_x, m_y, m_width, m_height);
    // Narrows whatever clip is already set and uses up the rectangle's path. The clip is still in
    // force when the method returns.
    cairo_clip(context);
    std::vector<wxString> lines;
    std::vector<cairo_text_extents_t> extents;
    double tallest = 0.0;
    wxString rest = m_text;
    while (true) {
        int const at = rest.Find('\n');
        wxString const line = at == wxNOT_FOUND ? rest : rest.Left(at);
        // Empty lines are dropped and take no room: "A\n\nB" is laid out as two lines.
        if (!line.empty()) {
            lines.push_back(line);
            extents.push_back(measureString(line, m_face, m_size, context));
            tallest = std::max(tallest, extents.back().height);
        }
        if (at == wxNOT_FOUND)
            break;
        rest = rest.Mid(at + 1);
    }
    // All lines share the pitch of the tallest one, so they stay evenly spaced whatever letters
    // each contains.
    double const pitch = tallest + 2;
    double const n = static_cast<double>(lines.size());
    // Top alignment has no flag bit and is what remains when neither test matches. With a box 40
    // high and two lines at pitch 12, centring starts the block at 20 - 12 = 8 below the box's
    // top, bottom alignment at 16.
    double top = m_y;
    if (m_alignment & wxALIGN_CENTER_VERTICAL)
        top = m_y + m_height / 2 - n * pitch / 2;
    else if (m_alignment & wxALIGN_BOTTOM)
        top = m_y + m_height - n * pitch;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t const& e = extents[i];
        // Centres the part of the ink above the baseline in the line's slot, one unit high;
        // descenders do not shift it. With pitch 12 and a bearing of -8 the first baseline is top
        // + 12 - 1 - 2 = top + 9, so the ink runs from 1 to 9 within the slot.
        double const baseline = std::round(top + (i + 1) * pitch - 1 - (e.y_bearing + pitch) / 2);
        double x = std::round(m_x);
        // A line wider than the box shows its beginning, however it is aligned: an ID cut on both sides
        // reads as another.
        bool const fits = e.x_advance <= m_width;
        if (fits && (m_alignment & wxALIGN_CENTER_HORIZONTAL))
            x = std::round(m_x + m_width / 2 - e.width / 2 + e.x_bearing);
        else if (fits && (m_alignment & wxALIGN_RIGHT))
            x = std::round(m_x + m_width - e.x_advance);
        cairo_move_to(context, x, baseline);
        showText(context, lines[i]);
    }
}

// Runs of blanks count as one separator and line breaks as blanks, so no returned word is empty
// and the text's own line breaks are lost.
std::vector<wxString> split_words(wxString const& text)
{
    std::vector<wxString> words;
    wxString word;
    for (wxUniChar const c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

RO_RegionsText::RO_RegionsText(cairo_t* context, wxString const& text, std::vector<wxRect> const& regions,
                               int layer, wxColour const& colour, wxFont const* font)
    : RO_Text(context, 0, 0, text, layer, colour, font), m_regions(regions)
{
}

// Gives each region one line, in order, filled with as many words as fit its width. A word that
// does not fit moves on to the next region; in the last one it is shortened and the words after it
// are dropped. The region's height plays no part.
void RO_RegionsText::doDraw(cairo_t* context)
{
    applyFont(context);
    std::vector<wxString> const words = split_words(m_text);
    std::size_t next = 0;
    for (std::size_t r = 0; r < m_regions.size() && next < words.size(); ++r) {
        wxRect const& region = m_regions[r];
        bool const last = r + 1 == m_regions.size();
        wxString line;
        while (next < words.size()) {
            wxString const& word = words[next];
            // The line already ends in a blank once it holds a word, so the test measures one
            // blank more than is drawn and errs towards breaking early. On an empty line the
            // leading blank adds no ink.
            double const width = measureString(line + " " + word, m_face, m_size, context).width;
            if (width > region.width) {
                if (last) {
                    // Looks for the longest beginning that fits with the dots, trying
                    // "Foundatio..." first for "Foundation". A one-letter word has no shorter
                    // beginning, so the loop does not run and the word is left out.
                    for (std::size_t k = word.length() - 1; k >= 1; --k) {
                        wxString const cut = word.Left(k) + "...";
                        if (measureString(line + " " + cut, m_face, m_size, context).width < region.width) {
                            line += cut;
                            break;
                        }
                    }
                    // Marks all words as used, so the outer loop ends after drawing this line.
                    next = words.size();
                }
                break;
            }
            line += word + " ";
            ++next;
        }
        cairo_text_extents_t const e = measureString(line, m_face, m_size, context);
        cairo_move_to(context, region.x, region.y - e.y_bearing);
        showText(context, line);
    }
}

// ---- Word wrapping

word_wrap_t word_wrap(wxString const& text, double maxWidth, cairo_t* context, cairo_font_face_t* face,
                      double size)
{
    word_wrap_t wrap;
    wrap.width = maxWidth;
    std::vector<wxString> const words = split_words(text);
    wxString line;
    bool pending = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        cairo_text_extents_t const e = RenderOperation::measureString(line + " " + words[i], face, size, context);
        // The word that would overflow closes the current line and opens the next. It is not
        // measured again on its own, so a word wider than maxWidth is kept whole.
        if (e.width > maxWidth) {
            wrap.lines.push_back(line);
            wrap.height += e.height;
            line = words[i] + " ";
            pending = true;
        } else if (i + 1 < words.size()) {
            line += words[i] + " ";
            pending = true;
        } else {
            // The last word fits, so its line is finished here and nothing is left for the step
            // after the loop.
            wrap.height += e.height;
            line += words[i];
            wrap.lines.push_back(line);
            pending = false;
        }
    }
    // Reached only when the last word overflowed and so opened a line that has not been stored
    // yet.
    if (pending && !words.empty()) {
        wrap.height += RenderOperation::measureString(line, face, size, context).height;
        wrap.lines.push_back(line);
    }
    return wrap;
}

// The origin is the top left of the first line's ink. Pass the face and size given to word_wrap,
// or the lines may no longer fit the width they were broken for; the colour is whatever source the
// context has.
void draw_word_wrapped(word_wrap_t const& wrap, std::tuple<double, double> const& origin, cairo_t* context,
                       cairo_font_face_t* face, double size)
{
    cairo_save(context);
    cairo_set_font_face(context, face);
    cairo_set_font_size(context, size);
    double sum = 0.0;
    for (wxString const& line : wrap.lines) {
        cairo_text_extents_t const e = RenderOperation::measureString(line, face, size, context);
        cairo_move_to(context, std::get<0>(origin), std::get<1>(origin) - e.y_bearing + sum);
        cairo_show_text(context, line.utf8_str().data());
        // Lines follow each other by ink height with no gap: heights 9 and 11 from y 50 put the
        // tops at 50 and 59.
        sum += e.height;
    }
    cairo_restore(context);
}
