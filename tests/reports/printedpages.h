#pragma once

// Prints a printout page by page onto a cairo PDF surface as the GTK printer's cairo device context would
// receive it and reads the file back with poppler's tools, or paints one page into pixels.

#include <array>
#include <cstdint>
#include <vector>
#include <cstdio>
#include <sstream>
#include <string>

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/print.h>

inline std::string runCommand(std::string const& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        size_t n = 0;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

// The page count pdfinfo reads, -1 when it reads none.
inline int pdfPages(std::string const& file)
{
    std::istringstream info(runCommand("pdfinfo '" + file + "'"));
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    return -1;
}

inline std::string pdfText(std::string const& file) { return runCommand("pdftotext -layout '" + file + "' -"); }

inline wxSize a4Pixels(int ppi) { return wxSize(297 * ppi * 10 / 254, 210 * ppi * 10 / 254); }

// Gives the printout an A4 landscape page at the printer resolution on the device context and lays it out.
inline void preparePage(wxPrintout& printout, wxDC& dc, int ppi)
{
    wxSize const pixels = a4Pixels(ppi);
    printout.SetDC(&dc);
    printout.SetPPIScreen(96, 96);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(297, 210);
    printout.SetPaperRectPixels(wxRect(0, 0, pixels.x, pixels.y));
    printout.OnPreparePrinting();
}

// Prints every page the printout offers onto an A4 landscape PDF; the number of pages painted.
inline int printToPdf(wxPrintout& printout, std::string const& file, int ppi = 300)
{
    wxSize const pixels = a4Pixels(ppi);
    cairo_surface_t* const pdf = cairo_pdf_surface_create(file.c_str(), pixels.x * 72.0 / ppi, pixels.y * 72.0 / ppi);
    cairo_t* const cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / ppi, 72.0 / ppi);
    int painted = 0;
    {
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        preparePage(printout, dc, ppi);
        int minPage = 0, maxPage = 0, from = 0, to = 0;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        if (printout.OnBeginDocument(from, to)) {
            for (int page = from; page <= to; ++page) {
                if (printout.OnPrintPage(page))
                    ++painted;
                cairo_show_page(cr);
            }
            printout.OnEndDocument();
        }
        printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    return painted;
}

// One page painted at 96 dots per inch, so that a logical unit is one pixel; its pixels, row by row.
struct PagePixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

inline PagePixels paintPage(wxPrintout& printout, int page)
{
    wxSize const pixels = a4Pixels(96);
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.x, pixels.y);
    cairo_t* const cr = cairo_create(surface);
    PagePixels out;
    {
        wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
        preparePage(printout, dc, 96);
        EXPECT_TRUE(printout.OnPrintPage(page));
        printout.SetDC(nullptr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    out.width = pixels.x;
    out.height = pixels.y;
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < pixels.y; ++y)
        for (int x = 0; x < pixels.x; ++x)
            out.argb.push_back(reinterpret_cast<std::uint32_t const*>(data + y * stride)[x]);
    cairo_surface_destroy(surface);
    return out;
}
