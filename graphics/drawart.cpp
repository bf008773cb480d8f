// Draws the program's pictures with cairo and writes them as one C++ source of PNG byte arrays with the
// functions that register each set with the bitmap manager; the PNG files go beside it for review.
// Run by the build: drawart <output.cpp> <png folder>
//
// One style for everything: flat shapes on a 16-unit grid (scaled for the 24-pixel and larger variants),
// a dark outline, and the colours of the palette below. Disabled variants are the same picture in grey.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Colour {
    double r, g, b;
};

Colour const kInk{0.18, 0.20, 0.21};
Colour const kPaper{1.0, 1.0, 1.0};
Colour const kBlue{0.20, 0.40, 0.64};
Colour const kSky{0.45, 0.62, 0.81};
Colour const kGreen{0.31, 0.60, 0.02};
Colour const kLime{0.54, 0.89, 0.20};
Colour const kOrange{0.96, 0.47, 0.0};
Colour const kYellow{0.99, 0.91, 0.31};
Colour const kRed{0.80, 0.0, 0.0};
Colour const kGrey{0.73, 0.74, 0.71};
Colour const kSilver{0.93, 0.93, 0.93};
Colour const kBrown{0.76, 0.49, 0.07};
Colour const kPurple{0.46, 0.31, 0.48};

cairo_t* g_cr = nullptr;

void colour(Colour const& c, double alpha = 1.0)
{
    cairo_set_source_rgba(g_cr, c.r, c.g, c.b, alpha);
}

// Fills the current path and outlines it in ink.
void paint(Colour const& fill, double width = 1.0)
{
    colour(fill);
    cairo_fill_preserve(g_cr);
    colour(kInk);
    cairo_set_line_width(g_cr, width);
    cairo_stroke(g_cr);
}

void box(double x, double y, double w, double h, Colour const& fill)
{
    cairo_rectangle(g_cr, x + 0.5, y + 0.5, w - 1, h - 1);
    paint(fill);
}

void flat(double x, double y, double w, double h, Colour const& fill)
{
    colour(fill);
    cairo_rectangle(g_cr, x, y, w, h);
    cairo_fill(g_cr);
}

void line(double x1, double y1, double x2, double y2, Colour const& c = kInk, double width = 1.0)
{
    colour(c);
    cairo_set_line_width(g_cr, width);
    cairo_move_to(g_cr, x1, y1);
    cairo_line_to(g_cr, x2, y2);
    cairo_stroke(g_cr);
}

void circle(double x, double y, double r, Colour const& fill)
{
    cairo_new_sub_path(g_cr);
    cairo_arc(g_cr, x, y, r, 0, 2 * M_PI);
    paint(fill);
}

void polygon(std::vector<double> const& points, Colour const& fill)
{
    cairo_move_to(g_cr, points[0], points[1]);
    for (std::size_t n = 2; n + 1 < points.size(); n += 2)
        cairo_line_to(g_cr, points[n], points[n + 1]);
    cairo_close_path(g_cr);
    paint(fill);
}

void text(double x, double y, double size, char const* words, Colour const& c, bool bold = true)
{
    cairo_select_font_face(g_cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(g_cr, size);
    colour(c);
    cairo_move_to(g_cr, x, y);
    cairo_show_text(g_cr, words);
}

// ---- Shapes shared by several icons

void page(double x, double y, double w, double h, Colour const& fill = kPaper)
{
    double const fold = 4;
    polygon({x + 0.5, y + 0.5, x + w - fold, y + 0.5, x + w - 0.5, y + fold, x + w - 0.5, y + h - 0.5, x + 0.5,
             y + h - 0.5},
            fill);
    line(x + w - fold, y + 0.5, x + w - fold, y + fold);
    line(x + w - fold, y + fold, x + w - 0.5, y + fold);
}

void textLines(double x, double y, double w, int count, Colour const& c = kGrey)
{
    for (int n = 0; n < count; ++n)
        line(x, y + n * 2 + 0.5, x + w, y + n * 2 + 0.5, c);
}

void window(double x, double y, double w, double h)
{
    box(x, y, w, h, kPaper);
    flat(x + 1, y + 1, w - 2, 3, kBlue);
}

void calendar(double x, double y, double w, double h)
{
    box(x, y + 1, w, h - 1, kPaper);
    flat(x + 1, y + 2, w - 2, 3, kRed);
    line(x + 3.5, y, x + 3.5, y + 3);
    line(x + w - 3.5, y, x + w - 3.5, y + 3);
    for (double gy = y + 7; gy < y + h - 1; gy += 2.5)
        for (double gx = x + 2; gx < x + w - 2; gx += 3)
            flat(gx, gy, 2, 1.5, kGrey);
}

void plusBadge(double x, double y, Colour const& fill = kGreen)
{
    circle(x, y, 3.5, fill);
    line(x - 2, y, x + 2, y, kPaper, 1.3);
    line(x, y - 2, x, y + 2, kPaper, 1.3);
}

void minusBadge(double x, double y)
{
    circle(x, y, 3.5, kRed);
    line(x - 2, y, x + 2, y, kPaper, 1.3);
}

void checkMark(double x, double y, double s, Colour const& c = kGreen)
{
    colour(c);
    cairo_set_line_width(g_cr, s / 3);
    cairo_move_to(g_cr, x, y);
    cairo_line_to(g_cr, x + s / 3, y + s / 3);
    cairo_line_to(g_cr, x + s, y - s / 2);
    cairo_stroke(g_cr);
}

void arrowHead(double x, double y, double angle, double size, Colour const& fill)
{
    double const a = angle * M_PI / 180;
    polygon({x + std::cos(a) * size, y + std::sin(a) * size, x + std::cos(a + 2.3) * size,
             y + std::sin(a + 2.3) * size, x + std::cos(a - 2.3) * size, y + std::sin(a - 2.3) * size},
            fill);
}

void magnifier(double x, double y)
{
    line(x + 4, y + 4, x + 8, y + 8, kBrown, 3);
    circle(x, y, 4.5, kSilver);
}

void node(double x, double y, double w, double h, Colour const& fill)
{
    cairo_new_sub_path(g_cr);
    double const r = 1.5;
    cairo_arc(g_cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(g_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(g_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(g_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(g_cr);
    paint(fill);
}

void pointer(double x, double y, double s)
{
    polygon({x, y, x, y + 11 * s, x + 3 * s, y + 8 * s, x + 5 * s, y + 12.5 * s, x + 7 * s, y + 11.5 * s,
             x + 5 * s, y + 7.5 * s, x + 8.5 * s, y + 7.5 * s},
            kPaper);
}

void crosshair(double x, double y)
{
    line(x - 8, y + 0.5, x + 8, y + 0.5, kPaper, 3);
    line(x + 0.5, y - 8, x + 0.5, y + 8, kPaper, 3);
    line(x - 8, y + 0.5, x + 8, y + 0.5);
    line(x + 0.5, y - 8, x + 0.5, y + 8);
}

void curvedArrow(bool left)
{
    double const dir = left ? -1 : 1;
    double const cx = 8;
    colour(kGreen);
    cairo_set_line_width(g_cr, 3);
    cairo_move_to(g_cr, cx - dir * 5, 13);
    cairo_curve_to(g_cr, cx - dir * 5, 4, cx + dir * 1, 4, cx + dir * 2, 6);
    cairo_stroke(g_cr);
    polygon({cx + dir * 6, 7, cx + dir * 0.5, 11.5, cx + dir * 0.5, 2.5}, kLime);
}

void person(double x, double y, double s, Colour const& shirt)
{
    circle(x, y - 3 * s, 2.6 * s, kYellow);
    cairo_new_sub_path(g_cr);
    cairo_arc(g_cr, x, y + 5 * s, 5 * s, M_PI, 2 * M_PI);
    cairo_close_path(g_cr);
    paint(shirt);
}

void coin(double x, double y, double r)
{
    circle(x, y, r, kYellow);
    line(x, y - r + 2, x, y + r - 2, kBrown, 1);
}

void table(double x, double y, double w, double h)
{
    box(x, y, w, h, kPaper);
    flat(x + 1, y + 1, w - 2, 3, kSky);
    for (double ly = y + 6.5; ly < y + h - 1; ly += 3)
        line(x + 1, ly, x + w - 1, ly, kGrey);
    line(x + w / 2, y + 1, x + w / 2, y + h - 1, kGrey);
}

// ---- The icons, each on the 16-unit grid

void documentIcon() { page(3, 1, 11, 14); textLines(5, 6, 6, 4); }
void folderOpen()
{
    polygon({1.5, 3.5, 6, 3.5, 7.5, 5, 13.5, 5, 13.5, 13.5, 1.5, 13.5}, kBrown);
    polygon({3.5, 7.5, 15.5, 7.5, 13.5, 13.5, 1.5, 13.5}, kYellow);
}
void disk()
{
    box(1, 1, 14, 14, kInk);
    flat(4, 2, 8, 5, kPaper);
    flat(9, 3, 2, 3, kInk);
    flat(3, 9, 10, 5, kGrey);
}
void printerIcon()
{
    box(4, 1, 8, 6, kPaper);
    box(1, 6, 14, 6, kGrey);
    box(4, 10, 8, 5, kPaper);
    circle(12.5, 8.5, 0.8, kLime);
}
void scissors()
{
    line(4, 2, 11, 11, kSilver, 2);
    line(12, 2, 5, 11, kSilver, 2);
    line(4, 2, 11, 11, kInk, 0.6);
    line(12, 2, 5, 11, kInk, 0.6);
    circle(4.5, 12.5, 2.3, kRed);
    circle(11.5, 12.5, 2.3, kRed);
}
void documentCopy() { page(1, 1, 9, 11); page(6, 4, 9, 11); textLines(8, 8, 4, 3); }
void copyCellsTo()
{
    table(1, 1, 9, 9);
    page(7, 5, 8, 10);
    arrowHead(12, 10, 0, 2.5, kGreen);
}
void clipboard()
{
    box(2, 2, 12, 13, kBrown);
    box(5, 1, 6, 3, kGrey);
    page(6, 6, 8, 9);
}
void undoArrow() { curvedArrow(true); }
void redoArrow() { curvedArrow(false); }
void applicationForm()
{
    window(1, 1, 14, 14);
    for (double y = 6; y < 13; y += 3) {
        line(3, y + 0.5, 6, y + 0.5, kGrey);
        box(7, y - 1, 6, 3, kPaper);
    }
}
void activityCodes()
{
    polygon({1.5, 5.5, 7.5, 1.5, 14.5, 1.5, 14.5, 9.5, 7.5, 14.5, 1.5, 9.5}, kYellow);
    circle(11, 5, 1.3, kPaper);
    line(4, 8.5, 9, 8.5);
    line(4, 10.5, 8, 10.5);
}
void relatedBoxes(bool predecessors)
{
    Colour const other = kGrey;
    Colour const self = kSky;
    node(1, 2, 6, 5, predecessors ? other : self);
    node(9, 9, 6, 5, predecessors ? self : other);
    line(7, 4.5, 12, 4.5, kInk, 1.2);
    line(12, 4.5, 12, 7, kInk, 1.2);
    arrowHead(12, 8.5, 90, 2.2, predecessors ? kGreen : kOrange);
}
void predecessorsIcon() { relatedBoxes(true); }
void successorsIcon() { relatedBoxes(false); }
void stickyNote()
{
    polygon({2.5, 2.5, 13.5, 2.5, 13.5, 10, 10, 13.5, 2.5, 13.5}, kYellow);
    polygon({13.5, 10, 10, 10, 10, 13.5}, kBrown);
    textLines(4, 5, 7, 3, kBrown);
}
void stickyNotesPin()
{
    polygon({1.5, 4.5, 10.5, 4.5, 10.5, 14.5, 1.5, 14.5}, kYellow);
    polygon({5.5, 1.5, 14.5, 1.5, 14.5, 11.5, 11, 11.5, 11, 4.5, 5.5, 4.5}, kLime);
    circle(6, 4.5, 1.7, kRed);
}
void applicationBlock()
{
    window(1, 1, 14, 14);
    box(3, 6, 4, 3, kSky);
    box(9, 6, 4, 3, kLime);
    box(3, 10, 4, 3, kYellow);
    box(9, 10, 4, 3, kOrange);
}
void chart()
{
    box(1, 1, 14, 14, kPaper);
    box(3, 8, 3, 6, kBlue);
    box(7, 4, 3, 10, kGreen);
    box(11, 10, 3, 4, kOrange);
}
void cardPlus()
{
    box(1, 3, 13, 10, kPaper);
    flat(2, 4, 11, 2, kSky);
    textLines(3, 8, 6, 2);
    plusBadge(12, 11.5);
}
void funnel()
{
    polygon({1.5, 2.5, 14.5, 2.5, 9.5, 8.5, 9.5, 14, 6.5, 12, 6.5, 8.5}, kSky);
}
void clockHistory()
{
    circle(8.5, 8.5, 6, kPaper);
    line(8.5, 8.5, 8.5, 4.5, kInk, 1.2);
    line(8.5, 8.5, 11.5, 8.5, kInk, 1.2);
    colour(kGreen);
    cairo_set_line_width(g_cr, 1.5);
    cairo_arc(g_cr, 8.5, 8.5, 7.3, M_PI * 0.55, M_PI * 1.25);
    cairo_stroke(g_cr);
    arrowHead(3.4, 3.3, -60, 2.3, kGreen);
}
void zoom(int kind)
{
    magnifier(6.5, 6.5);
    line(4.5, 6.5, 8.5, 6.5, kInk, 1.4);
    if (kind > 0)
        line(6.5, 4.5, 6.5, 8.5, kInk, 1.4);
    if (kind == 0) {
        flat(4.5, 4.5, 4, 4, kSilver);
        box(4.5, 4.5, 4, 4, kSilver);
    }
}
void zoomIn() { zoom(1); }
void zoomOut() { zoom(-1); }
void zoomActual() { zoom(0); }
void magnifierIcon() { magnifier(6.5, 6.5); }
void magnifierPencil()
{
    magnifier(6.5, 6.5);
    polygon({9, 15, 10, 12, 15, 7, 16, 8, 11, 13}, kOrange);
}
void spellCheck()
{
    text(0.5, 8, 7.5, "ABC", kBlue);
    checkMark(3, 12, 10);
}
void cpmCheck()
{
    node(1, 1, 5, 4, kSky);
    node(1, 9, 5, 4, kSky);
    node(10, 5, 5, 4, kRed);
    line(6, 3, 10, 7);
    line(6, 11, 10, 7);
    checkMark(6, 13.5, 8);
}
void cursorIcon() { pointer(4, 1.5, 1.0); }
void nodeDesign()
{
    node(1, 1, 6, 4, kSky);
    node(9, 11, 6, 4, kSky);
    node(9, 1, 6, 4, kLime);
    line(7, 3, 9, 3);
    line(4, 5, 4, 13);
    line(4, 13, 9, 13);
}
void nodeSelectChild()
{
    node(1, 1, 6, 4, kGrey);
    node(9, 10, 6, 5, kOrange);
    line(4, 5, 4, 12.5);
    line(4, 12.5, 9, 12.5);
}
void textField()
{
    box(1, 4, 14, 8, kPaper);
    text(3, 10.5, 6, "Ab", kInk, false);
    line(11.5, 5.5, 11.5, 10.5, kBlue, 1.2);
}
void imageIcon()
{
    box(1, 2, 14, 12, kSky);
    polygon({2, 13, 6, 7, 9, 11, 11, 9, 14, 13}, kGreen);
    circle(11, 5.5, 1.6, kYellow);
}
void calendarMonth() { calendar(1, 1, 14, 14); }
void calendarMinus() { calendar(1, 1, 12, 12); minusBadge(12, 12); }
void calendarPlus() { calendar(1, 1, 12, 12); plusBadge(12, 12); }
void calendarRelation()
{
    calendar(1, 1, 12, 12);
    node(9, 9, 6, 6, kLime);
    line(7, 10, 9, 12);
}
void calendarDefault() { calendar(1, 1, 12, 12); circle(12, 12, 3.5, kYellow); checkMark(10.3, 12, 4, kInk); }
void defaultIcon() { polygon({8, 1.5, 14.5, 8, 8, 14.5, 1.5, 8}, kYellow); checkMark(5, 8, 6, kInk); }
void quorvalDocument()
{
    page(2, 1, 12, 14);
    circle(8, 8.5, 3.5, kPaper);
    line(9.5, 10, 11.5, 12.5, kBlue, 1.6);
    colour(kBlue);
    cairo_set_line_width(g_cr, 1.6);
    cairo_arc(g_cr, 8, 8.5, 3, 0, 2 * M_PI);
    cairo_stroke(g_cr);
}
void datesSmall() { calendar(2, 1, 12, 13); }
void dialogBadge(Colour const& fill, char const* mark)
{
    circle(8, 8, 7, fill);
    text(mark[0] == '!' ? 6.3 : 6.0, 12.5, 11, mark, kPaper);
}
void dialogError() { dialogBadge(kRed, "!"); }
void dialogInformation() { dialogBadge(kBlue, "i"); }
void goArrow(double angle)
{
    cairo_translate(g_cr, 8, 8);
    cairo_rotate(g_cr, angle * M_PI / 180);
    polygon({-6, -2.5, 1, -2.5, 1, -6, 7, 0, 1, 6, 1, 2.5, -6, 2.5}, kLime);
}
void goDown() { goArrow(90); }
void goNext() { goArrow(0); }
void goPrevious() { goArrow(180); }
void goUp() { goArrow(-90); }
void helpBrowser() { circle(8, 8, 7, kSky); text(4.8, 12.8, 12, "?", kPaper); }
void softwareUpdate()
{
    box(1, 9, 14, 6, kGrey);
    polygon({5.5, 1.5, 10.5, 1.5, 10.5, 6, 13, 6, 8, 11, 3, 6, 5.5, 6}, kLime);
}
void blockIcon()
{
    circle(8, 8, 6.5, kRed);
    line(3.5, 12.5, 12.5, 3.5, kPaper, 2);
}
void bookQuestion()
{
    box(2, 1, 12, 14, kBlue);
    flat(3, 12, 10, 2, kPaper);
    text(5.5, 10, 9, "?", kPaper);
}
void documentPdf()
{
    page(3, 1, 11, 14);
    flat(2, 8, 10, 5, kRed);
    text(2.5, 12.3, 4.5, "PDF", kPaper);
}
void driveDownload()
{
    box(1, 9, 14, 6, kGrey);
    circle(12.5, 12, 0.8, kLime);
    polygon({6, 1.5, 10, 1.5, 10, 5, 12.5, 5, 8, 9.5, 3.5, 5, 6, 5}, kBlue);
}
void informationWhite() { circle(8, 8, 7, kPaper); text(6.2, 12.5, 11, "i", kBlue); }
void tableInsertRow() { table(1, 1, 14, 12); plusBadge(12, 12); }
void tableSelectColumn()
{
    table(1, 1, 14, 14);
    flat(8.5, 1.5, 6, 13, kOrange);
    box(1, 1, 14, 14, kPaper);
    flat(8.5, 1.5, 5.5, 13, {0.99, 0.69, 0.24});
}
void tablesStacks()
{
    table(4, 1, 11, 9);
    table(1, 6, 11, 9);
}
void userIcon() { person(8, 8, 1.0, kBlue); }
void car(Colour const& body)
{
    polygon({1.5, 11.5, 1.5, 8, 4, 7.5, 6, 4.5, 11, 4.5, 13, 7.5, 14.5, 8, 14.5, 11.5}, body);
    flat(6.5, 5.5, 4, 2, kSky);
    circle(4.5, 12, 1.8, kInk);
    circle(11.5, 12, 1.8, kInk);
}
void carYellowed() { car({0.93, 0.80, 0.25}); }
void lorry()
{
    box(1, 3, 10, 8, kSilver);
    polygon({11, 6, 13.5, 6, 15, 9, 15, 11.5, 11, 11.5}, kBlue);
    circle(4.5, 12, 1.8, kInk);
    circle(12, 12, 1.8, kInk);
}
void money()
{
    box(1, 3, 14, 8, kLime);
    circle(8, 7, 2.3, kGreen);
    coin(11, 11.5, 3.5);
}

// The eleven cursors on their 32-pixel grid: the hot spot is (9, 9) for the network modes, (3, 3) for the
// relationship drawing.
void networkCursor(std::function<void()> const& badge)
{
    crosshair(9, 9);
    cairo_save(g_cr);
    cairo_translate(g_cr, 14, 14);
    badge();
    cairo_restore(g_cr);
}
void curNetworkActivity() { networkCursor([] { node(0, 0, 14, 9, kSky); }); }
void curNetworkActivityFs()
{
    networkCursor([] {
        node(0, 0, 12, 9, kSky);
        line(12, 4.5, 16, 4.5, kInk, 1.5);
        arrowHead(15.5, 4.5, 0, 2.5, kOrange);
    });
}
void curNetworkImage() { networkCursor([] { cairo_scale(g_cr, 0.9, 0.9); imageIcon(); }); }
void curNetworkText() { networkCursor([] { box(0, 0, 14, 11, kPaper); text(2, 9, 9, "T", kInk); }); }
void curNetworkTextHover()
{
    line(9, 2, 9, 16, kPaper, 3);
    line(9, 2, 9, 16, kInk, 1.2);
    line(6, 2, 12, 2, kInk, 1.2);
    line(6, 16, 12, 16, kInk, 1.2);
    cairo_save(g_cr);
    cairo_translate(g_cr, 14, 14);
    box(0, 0, 14, 11, kYellow);
    text(2, 9, 9, "T", kInk);
    cairo_restore(g_cr);
}
void tieCursor(char const* label, Colour const& fill)
{
    pointer(3, 3, 1.2);
    cairo_save(g_cr);
    cairo_translate(g_cr, 14, 16);
    node(0, 0, 16, 12, fill);
    text(label[1] == '\0' ? 5 : 2, 9.5, 8, label, kInk);
    cairo_restore(g_cr);
}
void curTieFf() { tieCursor("FF", kLime); }
void curTieFinish() { tieCursor("F", kOrange); }
void curTieFs() { tieCursor("FS", kLime); }
void curTieSf() { tieCursor("SF", kLime); }
void curTieSs() { tieCursor("SS", kLime); }
void curTieStart() { tieCursor("S", kSky); }

// ---- The large pictures

void logoMark(double x, double y, double r)
{
    cairo_new_sub_path(g_cr);
    cairo_arc(g_cr, x, y, r, 0, 2 * M_PI);
    colour(kBlue);
    cairo_set_line_width(g_cr, r / 3.2);
    cairo_stroke(g_cr);
    cairo_set_line_cap(g_cr, CAIRO_LINE_CAP_ROUND);
    line(x + r * 0.45, y + r * 0.45, x + r * 1.15, y + r * 1.15, kBlue, r / 3.2);
    // Three bars of a schedule inside the ring.
    flat(x - r * 0.55, y - r * 0.35, r * 0.6, r * 0.18, kGreen);
    flat(x - r * 0.2, y - r * 0.05, r * 0.7, r * 0.18, kOrange);
    flat(x - r * 0.4, y + r * 0.25, r * 0.5, r * 0.18, kGreen);
}
void wordmark(double x, double y, double size, Colour const& c)
{
    text(x, y, size, "Quorval", c);
}
void aboutPicture(int w, int h)
{
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.90, 0.96);
    cairo_set_source(g_cr, sky);
    cairo_paint(g_cr);
    cairo_pattern_destroy(sky);
    logoMark(w / 2.0, 120, 60);
    wordmark(w / 2.0 - 88, 250, 44, kInk);
    text(w / 2.0 - 95, 285, 15, "Project Manager", kBlue, false);
    for (int n = 0; n < 5; ++n)
        flat(40 + n * 30, 320 + n * 16, 60 + (n % 3) * 25, 10, n == 2 ? kRed : kGreen);
}
void goldSeal(int w, int h)
{
    double const cx = w / 2.0, cy = h / 2.0;
    cairo_move_to(g_cr, cx + 170, cy);
    for (int n = 1; n <= 48; ++n) {
        double const a = n * M_PI / 24;
        double const r = n % 2 ? 150 : 170;
        cairo_line_to(g_cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(g_cr);
    paint({0.85, 0.68, 0.18}, 2);
    circle(cx, cy, 125, {0.95, 0.80, 0.30});
    circle(cx, cy, 105, {0.90, 0.74, 0.24});
    text(cx - 78, cy + 14, 40, "Quorval", {0.45, 0.32, 0.05});
}
void welcome(int w, int h)
{
    double const s = w / 544.0;
    cairo_scale(g_cr, s, s);
    (void)h;
    flat(0, 0, 544, 159, kPaper);
    logoMark(80, 78, 48);
    wordmark(150, 80, 48, kInk);
    text(152, 115, 18, "Welcome. Start a new project or open one.", kBlue, false);
    line(0, 157.5, 544, 157.5, kGrey, 2);
}
void logoHeader(int w, int h)
{
    (void)w;
    (void)h;
    logoMark(56, 56, 38);
    wordmark(116, 72, 50, kInk);
}

// ---- The table of pictures

enum Size { Icon16, Icon24, Icon22, Cursor32, Large };

struct Picture {
    char const* set;
    char const* name;
    int width;
    int height;
    void (*draw)();
    void (*drawLarge)(int, int);
    bool disabled;
};

std::vector<Picture> pictures()
{
    auto icon = [](char const* set, char const* name, void (*draw)(), bool disabled = false) {
        std::string const n = name;
        int const size = n.find("_24_png") != std::string::npos ? 24 : 16;
        return Picture{set, name, size, size, draw, nullptr, disabled};
    };
    auto sized = [](char const* set, char const* name, int size, void (*draw)()) {
        return Picture{set, name, size, size, draw, nullptr, false};
    };
    auto large = [](char const* name, int w, int h, void (*draw)(int, int)) {
        return Picture{"initImageGraphics", name, w, h, nullptr, draw, false};
    };
    char const* const cursors = "initCursorGraphics";
    char const* const icons = "initIconGraphics";
    char const* const tango = "initTangoGraphics";
    char const* const fugue = "initFugueGraphics";
    char const* const silk = "initSilkGraphics";
    return {
        sized(cursors, "cur_network_activity_fs_png", 32, curNetworkActivityFs),
        sized(cursors, "cur_network_activity_png", 32, curNetworkActivity),
        sized(cursors, "cur_network_image_png", 32, curNetworkImage),
        sized(cursors, "cur_network_text_hover_png", 32, curNetworkTextHover),
        sized(cursors, "cur_network_text_png", 32, curNetworkText),
        sized(cursors, "cur_tie_ff_png", 32, curTieFf),
        sized(cursors, "cur_tie_finish_png", 32, curTieFinish),
        sized(cursors, "cur_tie_fs_png", 32, curTieFs),
        sized(cursors, "cur_tie_sf_png", 32, curTieSf),
        sized(cursors, "cur_tie_ss_png", 32, curTieSs),
        sized(cursors, "cur_tie_start_png", 32, curTieStart),
        icon("initFormatGraphics", "dates_small_png", datesSmall),
        icon(icons, "activity_codes_24_png", activityCodes),
        icon(icons, "activity_codes_png", activityCodes),
        icon(icons, "application_block_24_png", applicationBlock),
        icon(icons, "application_form_24_png", applicationForm),
        icon(icons, "arrow_return_180_24_png", undoArrow),
        icon(icons, "arrow_return_24_png", redoArrow),
        icon(icons, "calendar__minus_disabled_png", calendarMinus, true),
        icon(icons, "calendar_month_default_png", calendarDefault),
        icon(icons, "calendar_relation_disabled_png", calendarRelation, true),
        icon(icons, "card__plus_24_png", cardPlus),
        icon(icons, "chart_24_png", chart),
        icon(icons, "clipboard_paste_24_png", clipboard),
        icon(icons, "clock_history_frame_flipped_24_png", clockHistory),
        icon(icons, "clock_history_frame_flipped_png", clockHistory),
        icon(icons, "copy_cells_to_png", copyCellsTo),
        icon(icons, "cpm_check_24_png", cpmCheck),
        icon(icons, "cpm_check_png", cpmCheck),
        icon(icons, "cursor_24_png", cursorIcon),
        icon(icons, "default_png", defaultIcon),
        icon(icons, "document_copy_24_png", documentCopy),
        icon(icons, "funnel_24_png", funnel),
        icon(icons, "node_design_24_png", nodeDesign),
        icon(icons, "quorval_document_16_png", quorvalDocument),
        icon(icons, "predecessors_24_png", predecessorsIcon),
        icon(icons, "predecessors_png", predecessorsIcon),
        icon(icons, "spell_check_24_png", spellCheck),
        icon(icons, "successors_24_png", successorsIcon),
        icon(icons, "ui_text_field_24_png", textField),
        large("about_png", 300, 425, aboutPicture),
        large("goldseal_png", 360, 360, goldSeal),
        large("new_project_welcome_144dpi_png", 816, 239, welcome),
        large("new_project_welcome_png", 544, 159, welcome),
        large("quorval_logo_header_png", 450, 113, logoHeader),
        sized(tango, "dialog_error_png", 22, dialogError),
        sized(tango, "dialog_information_png", 22, dialogInformation),
        icon(tango, "go_down_png", goDown),
        icon(tango, "go_next_png", goNext),
        icon(tango, "go_previous_png", goPrevious),
        icon(tango, "go_up_png", goUp),
        icon(tango, "help_browser_png", helpBrowser),
        icon(tango, "system_software_update_png", softwareUpdate),
        icon(fugue, "application_block_png", applicationBlock),
        icon(fugue, "application_form_png", applicationForm),
        icon(fugue, "arrow_return_180_png", undoArrow),
        icon(fugue, "arrow_return_png", redoArrow),
        icon(fugue, "block_png", blockIcon),
        icon(fugue, "book_question_png", bookQuestion),
        icon(fugue, "calendar__minus_png", calendarMinus),
        icon(fugue, "calendar__plus_png", calendarPlus),
        icon(fugue, "calendar_month_png", calendarMonth),
        icon(fugue, "calendar_relation_png", calendarRelation),
        icon(fugue, "card__plus_png", cardPlus),
        icon(fugue, "chart_png", chart),
        icon(fugue, "clipboard_paste_png", clipboard),
        icon(fugue, "cursor_png", cursorIcon),
        icon(fugue, "disk_black_24_png", disk),
        icon(fugue, "disk_black_png", disk),
        icon(fugue, "document_24_png", documentIcon),
        icon(fugue, "document_copy_png", documentCopy),
        icon(fugue, "document_pdf_png", documentPdf),
        icon(fugue, "document_png", documentIcon),
        icon(fugue, "drive_download_png", driveDownload),
        icon(fugue, "folder_horizontal_open_24_png", folderOpen),
        icon(fugue, "folder_horizontal_open_png", folderOpen),
        icon(fugue, "folder_open_table_png", [] { folderOpen(); table(8, 8, 8, 8); }),
        icon(fugue, "funnel_png", funnel),
        icon(fugue, "image_24_png", imageIcon),
        icon(fugue, "image_png", imageIcon),
        icon(fugue, "information_white_png", informationWhite),
        icon(fugue, "magnifier__pencil_png", magnifierPencil),
        icon(fugue, "magnifier_zoom_actual_24_png", zoomActual),
        icon(fugue, "magnifier_zoom_actual_png", zoomActual),
        icon(fugue, "magnifier_zoom_in_24_png", zoomIn),
        icon(fugue, "magnifier_zoom_in_png", zoomIn),
        icon(fugue, "magnifier_zoom_out_24_png", zoomOut),
        icon(fugue, "magnifier_zoom_out_png", zoomOut),
        icon(fugue, "magnifier_png", magnifierIcon),
        icon(fugue, "node_design_png", nodeDesign),
        icon(fugue, "node_select_child_png", nodeSelectChild),
        icon(fugue, "printer_24_png", printerIcon),
        icon(fugue, "printer_png", printerIcon),
        icon(fugue, "scissors_24_png", scissors),
        icon(fugue, "scissors_png", scissors),
        icon(fugue, "spell_check_png", spellCheck),
        icon(fugue, "sticky_note_24_png", stickyNote),
        icon(fugue, "sticky_notes_pin_png", stickyNotesPin),
        icon(fugue, "table_insert_row_png", tableInsertRow),
        icon(fugue, "table_select_column_png", tableSelectColumn),
        icon(fugue, "tables_stacks_png", tablesStacks),
        icon(fugue, "ui_text_field_png", textField),
        icon(fugue, "user_png", userIcon),
        icon(silk, "car_yellowed_png", carYellowed),
        icon(silk, "lorry_png", lorry),
        icon(silk, "money_disabled_png", money, true),
        icon(silk, "money_png", money),
    };
}

cairo_status_t collect(void* closure, unsigned char const* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<char const*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Grey, lighter and half transparent: the look of a control that cannot be used.
void disable(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        auto* const row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
            std::uint32_t const p = row[x];
            unsigned const a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            unsigned const grey = (r * 30 + g * 59 + b * 11) / 100;
            unsigned const na = a / 2;
            unsigned const ng = (grey + a) / 4;
            row[x] = (na << 24) | (ng << 16) | (ng << 8) | ng;
        }
    }
    cairo_surface_mark_dirty(surface);
}

std::string render(Picture const& picture)
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    g_cr = cairo_create(surface);
    if (picture.draw != nullptr) {
        double const scale = picture.width == 32 ? 1.0 : picture.width / 16.0;
        cairo_scale(g_cr, scale, scale);
        picture.draw();
    } else {
        picture.drawLarge(picture.width, picture.height);
    }
    cairo_destroy(g_cr);
    g_cr = nullptr;
    if (picture.disabled)
        disable(surface);
    std::string png;
    cairo_surface_write_to_png_stream(surface, collect, &png);
    cairo_surface_destroy(surface);
    return png;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: drawart <output.cpp> <png folder>\n");
        return 2;
    }
    std::vector<Picture> const all = pictures();
    std::string source = "// Drawn by graphics/drawart.cpp; do not edit.\n#include \"style/art.h\"\n"
                         "#include \"style/bitmapmanager.h\"\n\nnamespace {\n\n";
    for (Picture const& picture : all) {
        std::string const png = render(picture);
        if (png.empty()) {
            std::fprintf(stderr, "drawart: %s could not be drawn\n", picture.name);
            return 1;
        }
        std::string const file = std::string(argv[2]) + "/" + std::string(picture.name, std::string(picture.name).size() - 4) + ".png";
        if (FILE* const out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), out);
            std::fclose(out);
        }
        source += "unsigned char const " + std::string(picture.name) + "[] = {";
        char byte[8];
        for (std::size_t n = 0; n < png.size(); ++n) {
            std::snprintf(byte, sizeof byte, "%s%u,", n % 20 == 0 ? "\n" : "", static_cast<unsigned char>(png[n]));
            source += byte;
        }
        source += "};\n";
    }
    source += "\n} // namespace\n";
    std::vector<std::string> sets;
    for (Picture const& picture : all) {
        if (std::find(sets.begin(), sets.end(), picture.set) == sets.end())
            sets.push_back(picture.set);
    }
    for (std::string const& set : sets) {
        source += "\nvoid " + set + "()\n{\n";
        for (Picture const& picture : all) {
            if (set != picture.set)
                continue;
            source += "    theBitmapManager.preloadBitmap(\"" + std::string(picture.name) + "\", " + picture.name +
                      ", sizeof " + picture.name + ");\n";
        }
        if (set == "initImageGraphics")
            source += "    theBitmapManager.preloadBitmap(\"quorval_logo_white_png\", quorval_logo_white_png,\n"
                      "                                   static_cast<unsigned int>(quorval_logo_white_png_size));\n";
        source += "}\n";
    }
    FILE* const out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(source.data(), 1, source.size(), out) != source.size()) {
        std::fprintf(stderr, "drawart: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fclose(out);
    return 0;
}
