/*
 * Lays out a balloon note once, in the constructor, and paints it from that layout in doDraw. The
 * order of the layout matters: text and buttons are measured to size the body, the body is placed
 * around its origin and moved into the visible chart, and only then are the buttons placed,
 * because their positions are absolute. The mouse regions are queued from the same numbers as the
 * drawing. The note is held by pointer and its title and text are read again at each paint, so it
 * must outlive the operation.
 */
#include "visualizer/balloonnoteoperation.h"

#include <algorithm>
#include <cmath>

#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/intl.h>

#include "document/balloonnotes.h"
#include "liborvek/src/surface.h"
#include "style/fonts.h"
#include "visualizer/mouseregion.h"

namespace {

// Used both to size the body and to paint the text; the two must wrap alike or the text would not
// fit its body.
constexpr double kWrapWidth = 350.0;

// The application's small bold font, the one the colour settings hold: the font list returns that object.
wxFont const* titleFont()
{
    return wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD,
                                           false, ARIAL_FACE_NAME);
}

// Converts points to whole pixels at 96 to the inch: 8 points are 10.67, rounded to 11.
double balloonPixels(wxFont const* font)
{
    return std::trunc(font->GetPointSize() * 4.0 / 3.0 + 0.5);
}

} // namespace

// The order here is the order of the buttons from left to right.
BalloonButtonLabel const g_balloonButtons[8] = {
    {BN_YES, "Yes"},         {BN_NO, "No"},           {BN_OK, "OK"},     {BN_CANCEL, "Cancel"},
    {BN_RECHECK, "Recheck"}, {BN_EXPLAIN, "Explain"}, {BN_SKIP, "Skip"}, {BN_STOP, "Stop"},
};

RO_BalloonNote::RO_BalloonNote(cairo_t* context, BalloonNote* note, double originX, double originY,
                               int padding, int tailGap, int layer, wxFont const* textFont,
                               MouseRegionList& regions, wxPen const* pen, wxBrush const* brush,
                               double visibleLeft, double visibleRight)
    : RenderOperation(context, layer), m_rect(0, 0, 0, 0), m_originX(static_cast<int>(originX)),
      m_originY(static_cast<int>(originY)), m_padding(padding), m_tailGap(tailGap), m_note(note), m_pen(pen),
      m_brush(brush)
{
    wxFont const* const title = titleFont();
    m_titleFace = orvek::cairo_font_from_wx(title);
    m_titleSize = balloonPixels(title);
    m_textFace = orvek::cairo_font_from_wx(textFont);
    m_textSize = balloonPixels(textFont);

    word_wrap_t const wrap = word_wrap(note->getText(), kWrapWidth, context, m_textFace, m_textSize);
    double const titleH = measureString(note->getTitle(), m_titleFace, m_titleSize, context).height;
    m_titleHeight = static_cast<int>(titleH);

    int const style = note->getStyle();
    double row = 0.0;
    // Adds up the row: each label takes its width plus 10 for the box and 5 for the gap, so labels
    // of 20 and 40 make 90. The tallest label sets one height for all buttons.
    for (BalloonButtonLabel const& button : g_balloonButtons) {
        if (!(style & button.bit))
            continue;
        cairo_text_extents_t const e = measureString(button.label, m_titleFace, m_titleSize, context);
        m_buttonHeight = std::max(m_buttonHeight, e.height);
        row += e.width + 10 + (e.width > 0 ? 5 : 0);
    }
    m_buttonRowWidth = row + 2;
    double const W = std::max({row, wrap.width, 0.0});
    // The wider of text and button row decides the width. With padding 10, text of 200 by 60, a
    // title 8 high and buttons 8 high, the body is 230 by 60 + 8 + 20 + 20 = 108. Without buttons
    // their share of the height is left out.
    m_rect.width = static_cast<int>(W + 3 * padding);
    m_rect.height = static_cast<int>(wrap.height + titleH + (m_buttonHeight > 0 ? m_buttonHeight + 12 : 0) +
                                     2 * padding);

    // A note without a placement gets one written into its own style, so the change outlasts this
    // operation.
    if ((style & BN_PLACEMENT_MASK) == 0)
        note->setStyle(style | BN_ABOVE);
    int const placement = note->getStyle();
    struct Preference {
        int mask;
        BalloonPositioning position;
    } const preferences[] = {{0x12, AboveRight},   {0x14, BelowRight},  {0x0C, BelowLeft},
                             {0x0A, AboveLeft},    {0x02, AboveCentred}, {0x10, RightCentred},
                             {0x04, BelowCentred}, {0x08, LeftCentred}};
    BalloonPositioning preferred = AboveCentred;
    // The first match wins, and the corners, which need two bits, stand before the single sides. A
    // style with 0x12 also contains 0x02 and would end up AboveCentred if the sides were tested
    // first.
    for (Preference const& preference : preferences) {
        if ((placement & preference.mask) == preference.mask) {
            preferred = preference.position;
            break;
        }
    }
    fitBalloon(preferred);
    // Beside the chart's edge the body would run past it, its text and its buttons cut: it stands where its
    // activity is, moved in as far as the visible chart needs.
    keepWithin(visibleLeft, visibleRight);

    // The left edge of the first button, centred or set against the right padding. With the body
    // at 100, 230 wide, a row of 92 and padding 10, it is 169 or 228.
    double x = (style & BN_CENTER_BUTTONS) ? m_rect.x + (m_rect.width - m_buttonRowWidth) / 2
                                           : m_rect.x + m_rect.width - m_buttonRowWidth - padding;
    for (BalloonButtonLabel const& button : g_balloonButtons) {
        if (style & button.bit)
            x = queueButton(context, wxGetTranslation(button.label), button.bit, x, regions);
    }
    // This region covers the whole body, the buttons' areas included, and carries 100 where theirs
    // carry 99.
    regions.push_back(new MR_BalloonNote(
        note, new MR_RoundedRectangle(m_rect.x, m_rect.y, m_rect.width, m_rect.height, padding, 100), 100));
}

// Records one button for doDraw, queues its mouse region and returns where the next one starts: a
// label 20 wide at 228 gives 263, which is 10 for the box and 5 for the gap.
int RO_BalloonNote::queueButton(cairo_t* context, wxString const& label, int buttonId, double x,
                                MouseRegionList& regions)
{
    double const width = std::trunc(measureString(label, m_titleFace, m_titleSize, context).width);
    ButtonPosition button;
    button.x = static_cast<int>(x);
    // The box is 6 taller than the label, so it ends 6 above the body's bottom edge.
    button.y = static_cast<int>(m_rect.y + m_rect.height - 12 - m_buttonHeight);
    button.label = label;
    button.labelWidth = width;
    button.id = buttonId;
    m_buttons.push_back(button);
    regions.push_back(new MR_BalloonNoteButton(
        m_note,
        new MR_RoundedRectangle(button.x, m_rect.y + m_rect.height - 10 - m_buttonHeight, width + 10,
                                m_buttonHeight + 6, 5, 1),
        buttonId, 99));
    return static_cast<int>(width + 15 + x);
}

// Tries the preferred placement, then the others in numeric order, round from 8 to 1, and takes
// the first that fits. Only the left and top limits are tested; keepWithin deals with the right.
// For an origin of (50, 40), a body of 230 by 108, padding 10 and gap 20, AboveRight gives y = -88
// and is refused, while BelowRight gives (40, 60) and fits.
bool RO_BalloonNote::fitBalloon(BalloonPositioning preferred)
{
    int const ox = m_originX, oy = m_originY, w = m_rect.width, h = m_rect.height;
    int const pad = m_padding, gap = m_tailGap;
    for (int step = 0; step < 8; ++step) {
        // Needs the placements to be numbered 1 to 8 without gaps.
        int const placement = (static_cast<int>(preferred) - 1 + step) % 8 + 1;
        // The tail number names the place on the outline that faces the origin: 1 to 3 on the top
        // edge, 4 on the right, 5 to 7 on the bottom, 8 on the left.
        int x = 0, y = 0, tail = 0;
        bool fits = false;
        switch (placement) {
        case AboveCentred:
            x = ox - w / 2, y = oy - h - gap, tail = 5, fits = x > 0 && y > 0;
            break;
        case AboveRight:
            x = ox - pad, y = oy - h - gap, tail = 7, fits = x > 0 && y > 0;
            break;
        case AboveLeft:
            x = ox + pad - w, y = oy - h - gap, tail = 6, fits = x > 0 && y > 0;
            break;
        case RightCentred:
            x = ox + gap, y = oy - h / 2, tail = 8, fits = y > 0;
            break;
        case BelowCentred:
            x = ox - w / 2, y = oy + gap, tail = 1, fits = x > 0;
            break;
        case BelowRight:
            x = ox - pad, y = oy + gap, tail = 3, fits = x > 0;
            break;
        case BelowLeft:
            x = ox + pad - w, y = oy + gap, tail = 2, fits = x > 0;
            break;
        case LeftCentred:
            x = ox - w - gap, y = oy - h / 2, tail = 4, fits = x > 0 && y > 0;
            break;
        }
        if (fits) {
            m_rect.x = x;
            m_rect.y = y;
            m_tail = tail;
            return true;
        }
    }
    LOG(ERROR) << "Couldn't position balloon note.";
    // Kept in view below its origin, extending right, so that the note still points at its activity.
    m_rect.x = 1;
    m_rect.y = std::max(1, oy + gap);
    m_tail = 3;
    return false;
}

// Moves the body sideways only; the origin, and so the tip of the tail, stays put. For a visible
// range of 0 to 300 the limits are 1 and 298, and a body 230 wide at 100 moves to 68.
void RO_BalloonNote::keepWithin(double left, double right)
{
    // The outline's pen reaches half a unit beyond the body, and the body stands on whole units.
    int const first = static_cast<int>(std::ceil(left)) + 1;
    int const last = static_cast<int>(std::floor(right)) - 2;
    if (m_rect.x + m_rect.width > last)
        m_rect.x = last - m_rect.width;
    // Tested last so that the left edge wins: a body too wide for the range starts at its left and
    // runs over on the right.
    if (m_rect.x < first)
        m_rect.x = first;
}

// Adds the tail to the path being traced: one end of its base, the tip at the origin, the other
// end. The ends follow the clockwise direction of the outline, so edge 3 runs from left to right
// and edge 7 from right to left; swapped, the outline would cross itself.
void RO_BalloonNote::tailOnEdge(cairo_t* context, int edge) const
{
    double const L = m_rect.x, T = m_rect.y, W = m_rect.width, B = m_rect.y + m_rect.height;
    double const r = m_padding, ox = m_originX, oy = m_originY;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    switch (edge) {
    case 1:
        x1 = ox - 10, y1 = T, x2 = ox + 10, y2 = T;
        break;
    case 2:
        x1 = L + W - r - 40, y1 = T, x2 = L + W - r - 20, y2 = T;
        break;
    case 3:
        x1 = L + r + 20, y1 = T, x2 = L + r + 40, y2 = T;
        break;
    case 4:
        x1 = L + W, y1 = oy - 10, x2 = L + W, y2 = oy + 10;
        break;
    case 5:
        x1 = ox + 10, y1 = B, x2 = ox - 10, y2 = B;
        break;
    case 6:
        x1 = L + W - r - 20, y1 = B, x2 = L + W - r - 40, y2 = B;
        break;
    case 7:
        x1 = L + r + 40, y1 = B, x2 = L + r + 20, y2 = B;
        break;
    case 8:
        x1 = L, y1 = oy + 10, x2 = L, y2 = oy - 10;
        break;
    default:
        return;
    }
    cairo_line_to(context, x1, y1);
    cairo_line_to(context, ox, oy);
    cairo_line_to(context, x2, y2);
}

void RO_BalloonNote::doDraw(cairo_t* context)
{
    double const L = m_rect.x, T = m_rect.y, W = m_rect.width, H = m_rect.height, B = T + H;
    double const r = m_padding;

    cairo_save(context);
    cairo_translate(context, 0.5, 0.5);
    // Traced clockwise from the end of the top left corner. Each cairo_arc first draws a line from
    // the current point to its own start, which supplies the straight sides, so a tail has to be
    // added just before the corner that ends its side.
    cairo_move_to(context, L + r, T);
    if (m_tail >= 1 && m_tail <= 3)
        tailOnEdge(context, m_tail);
    cairo_line_to(context, L + W - r, T);
    cairo_arc(context, L + W - r, T + r, r, 3 * kPi / 2, 2 * kPi);
    if (m_tail == 4)
        tailOnEdge(context, 4);
    cairo_arc(context, L + W - r, B - r, r, 0, kPi / 2);
    if (m_tail >= 5 && m_tail <= 7)
        tailOnEdge(context, m_tail);
    cairo_arc(context, L + r, B - r, r, kPi / 2, kPi);
    if (m_tail == 8)
        tailOnEdge(context, 8);
    cairo_arc(context, L + r, T + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(context);
    wxColour const fill = draws_fill(m_brush) ? m_brush->GetColour() : wxColour(255, 255, 225);
    set_source_colour(context, fill);
    // Keeps the path, which the outline below strokes.
    cairo_fill_preserve(context);
    apply_wxpen_to_cairo(m_pen, context);
    cairo_stroke(context);
    cairo_restore(context);

    cairo_save(context);
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_set_font_face(context, m_titleFace);
    cairo_set_font_size(context, m_titleSize);
    cairo_text_extents_t const title = measureString(m_note->getTitle(), m_titleFace, m_titleSize, context);
    // Cairo places text by its baseline, so the title's height is added to bring its top to the
    // padding.
    cairo_move_to(context, L + r, T + r + title.height);
    cairo_show_text(context, m_note->getTitle().utf8_str().data());
    cairo_restore(context);

    cairo_save(context);
    cairo_translate(context, 0.5, 0.5);
    // The rule lies 3 below the title and the text starts at 6, leaving the same space on both
    // sides.
    double const separator = T + m_titleHeight + r + 3;
    cairo_move_to(context, L, separator);
    cairo_line_to(context, L + W, separator);
    apply_wxpen_to_cairo(m_pen, context);
    cairo_stroke(context);
    cairo_restore(context);

    cairo_save(context);
    cairo_set_source_rgb(context, 0, 0, 0);
    word_wrap_t const wrap = word_wrap(m_note->getText(), kWrapWidth, context, m_textFace, m_textSize);
    draw_word_wrapped(wrap, std::make_tuple(L + r, T + r + m_titleHeight + 6), context, m_textFace, m_textSize);
    cairo_restore(context);

    for (ButtonPosition const& button : m_buttons) {
        // The outer save covers the label's font and colour, the inner one the half-unit shift,
        // which is for the box alone.
        cairo_save(context);
        cairo_save(context);
        cairo_translate(context, 0.5, 0.5);
        cairo_rectangle(context, button.x, button.y, button.labelWidth + 10, m_buttonHeight + 6);
        // The balloon's fill, 30 levels lighter and capped at full: 200 becomes 230, while 240
        // becomes 255.
        cairo_set_source_rgba(context, std::min((fill.Red() + 30) / 255.0, 1.0),
                              std::min((fill.Green() + 30) / 255.0, 1.0), std::min((fill.Blue() + 30) / 255.0, 1.0),
                              fill.Alpha() / 255.0);
        cairo_fill_preserve(context);
        apply_wxpen_to_cairo(m_pen, context);
        cairo_stroke(context);
        cairo_restore(context);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_set_font_face(context, m_titleFace);
        cairo_set_font_size(context, m_titleSize);
        cairo_text_extents_t const e = measureString(button.label, m_titleFace, m_titleSize, context);
        // The vertical bearing is negative for ink above the baseline, so subtracting it puts the
        // top of the label 3 below the box's edge: at y 100 with a bearing of -8 the baseline is
        // 111.
        cairo_move_to(context, std::trunc(button.x + 6 + 0.5), std::trunc(button.y + 3 + 0.5) - e.y_bearing);
        cairo_show_text(context, button.label.utf8_str().data());
        cairo_restore(context);
    }
}
