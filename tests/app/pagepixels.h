#pragma once

// A printed page and the print preview's picture of it, compared as pixels: files printed by the toolkit are
// turned into bitmaps by the same tools a user's viewer would use (poppler for PDF, Ghostscript for
// PostScript), and the ink in a region of the page is summed up as bands, so that two pictures drawn by
// different engines can be compared by where things stand rather than by their glyphs.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

namespace pagepixels {

inline int shell(std::string const& command)
{
    return std::system(command.c_str());
}

inline std::string quoted(std::string const& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline bool installed(char const* tool)
{
    return shell(std::string("command -v ") + tool + " >/dev/null 2>&1") == 0;
}

inline bool landscapeSheet(std::string const& postscript)
{
    std::ifstream in(postscript);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("%%PageOrientation: Landscape", 0) == 0)
            return true;
    return false;
}

// One page of a printed file as a bitmap of the given size (the preview's), or an invalid image.
inline wxImage rasterise(std::string const& file, bool postscript, int page, wxSize const& size,
                         wxSize const& paperMillimetres, std::string const& scratch)
{
    std::string const png = scratch + ".png";
    std::remove(png.c_str());
    std::ostringstream command;
    if (postscript) {
        // Ghostscript takes a resolution: the one that gives the preview's width across the paper.
        double const dpi = size.x / (paperMillimetres.x / 25.4);
        command << "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dTextAlphaBits=4 -dGraphicsAlphaBits=4"
                << " -dFirstPage=" << page << " -dLastPage=" << page << " -r" << dpi
                << " -sOutputFile=" << quoted(png) << " " << quoted(file) << " >/dev/null 2>&1";
    } else {
        command << "pdftoppm -f " << page << " -l " << page << " -singlefile -png -scale-to-x " << size.x
                << " -scale-to-y " << size.y << " " << quoted(file) << " " << quoted(scratch)
                << " >/dev/null 2>&1";
    }
    if (shell(command.str()) != 0)
        return wxImage();
    wxImage image;
    if (!image.LoadFile(png, wxBITMAP_TYPE_PNG))
        return wxImage();
    std::remove(png.c_str());
    // A landscape page in PostScript is an upright sheet with the page turned on it, marked for viewers to
    // turn it back: its top lies along the sheet's left edge.
    if (postscript && landscapeSheet(file))
        image = image.Rotate90(true);
    return image;
}

struct Rgb {
    int r = 255, g = 255, b = 255;
    int luminance() const { return (r * 30 + g * 59 + b * 11) / 100; }
    int chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

inline Rgb at(wxImage const& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        return {};
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// Text, the timescale's grey labels among it, and black lines; the light tier backgrounds and grid are left
// out.
inline bool dark(Rgb const& c)
{
    return c.luminance() < 150;
}

// Bars and other coloured shapes.
inline bool coloured(Rgb const& c)
{
    return c.chroma() > 60;
}

// Rows of a region that hold ink, run together, with the ink's left and right edges over those rows.
struct Band {
    int top = 0, bottom = 0, left = 0, right = 0;
};

inline std::ostream& operator<<(std::ostream& out, Band const& b)
{
    return out << "rows " << b.top << "-" << b.bottom << " columns " << b.left << "-" << b.right;
}

// Ink counts only in runs along a row at least minRun long, and bands count only when at least minRows
// high: the bars' colour without the thin coloured lines and the turned labels of the chart's dates.
template <class Ink>
std::vector<Band> bands(wxImage const& image, wxRect const& region, Ink ink, int minRun = 1, int minRows = 1)
{
    std::vector<Band> out;
    bool open = false;
    for (int y = region.y; y < region.y + region.height; ++y) {
        int left = -1, right = -1;
        int run = 0;
        for (int x = region.x; x <= region.x + region.width; ++x) {
            if (x < region.x + region.width && ink(at(image, x, y))) {
                ++run;
                continue;
            }
            if (run >= minRun) {
                if (left < 0)
                    left = x - run;
                right = x - 1;
            }
            run = 0;
        }
        if (left < 0) {
            open = false;
            continue;
        }
        if (!open) {
            out.push_back(Band{y, y, left, right});
            open = true;
            continue;
        }
        Band& band = out.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    out.erase(std::remove_if(out.begin(), out.end(),
                             [minRows](Band const& b) { return b.bottom - b.top + 1 < minRows; }),
              out.end());
    return out;
}

// The columns of a region that hold ink, run together where they are less than a gap apart: the words and
// numbers of a line of text, the labels of a timescale tier.
template <class Ink>
std::vector<std::pair<int, int>> clusters(wxImage const& image, wxRect const& region, Ink ink, int gap)
{
    std::vector<std::pair<int, int>> out;
    for (int x = region.x; x < region.x + region.width; ++x) {
        bool any = false;
        for (int y = region.y; y < region.y + region.height && !any; ++y)
            any = ink(at(image, x, y));
        if (!any)
            continue;
        if (!out.empty() && x - out.back().second <= gap)
            out.back().second = x;
        else
            out.emplace_back(x, x);
    }
    return out;
}

// The bounding box of all ink that is not white on the page, the page's frame included.
inline wxRect inkBox(wxImage const& image)
{
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            Rgb const c = at(image, x, y);
            if (c.luminance() > 235)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

} // namespace pagepixels
