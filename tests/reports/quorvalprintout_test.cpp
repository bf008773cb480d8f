// The printout of a real project view, printed page by page onto a cairo PDF surface as the GTK printer's
// cairo device context would receive it, and the file read back with poppler's tools.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <wx/cmndata.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/cpmresults.h"
#include "reports/quorvalprintout.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace {

std::string run(std::string const& command)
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

int pdfPages(std::string const& file)
{
    std::istringstream info(run("pdfinfo '" + file + "'"));
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("Pages:", 0) == 0)
            return std::stoi(line.substr(6));
    return -1;
}

wxSize a4Pixels(int ppi) { return wxSize(297 * ppi * 10 / 254, 210 * ppi * 10 / 254); }

// Gives the printout an A4 landscape page at the printer resolution on the device context and lays it out.
void preparePage(QuorvalPrintout& printout, wxDC& dc, int ppi)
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

// Prints every page the printout has at the printer resolution onto an A4 landscape PDF; the number of
// pages painted.
int printToPdf(QuorvalPrintout& printout, std::string const& file, int ppi = 300)
{
    wxSize const pixels = a4Pixels(ppi);
    cairo_surface_t* const pdf =
        cairo_pdf_surface_create(file.c_str(), pixels.x * 72.0 / ppi, pixels.y * 72.0 / ppi);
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

PagePixels paintPage(QuorvalPrintout& printout, int page)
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

class PrintoutTest : public ViewFixture {
protected:
    void openPlan(int activities)
    {
        ProjectManager project;
        fill_project(project, activities);
        ASSERT_NE(open(project), nullptr);
        settle();
    }

    PageLayoutSettings& pageLayout() { return m_view->activeLayout()->pageLayout; }
};

TEST_F(PrintoutTest, PrintsTheGridThePageSettingsAskForWithLabelsAndFileName)
{
    openPlan(60);
    QuorvalPrintout first("Plan", m_view);
    first.Layout();
    // The first layout stores the project's defaults into a layout that never had page settings.
    EXPECT_TRUE(pageLayout().isValid());

    PageLayoutSettings settings = pageLayout();
    settings.setFitPages(2);
    settings.setFooterPages(PageLayoutSettings::AllPages);
    m_view->activeLayout()->setPageLayoutSettings(settings);
    double const screenScale = m_view->visualizer()->getDeviceUnitsPerBaseUnit(m_view->getLayoutStyle());

    wxPageSetupDialogData setup;
    setup.SetMarginTopLeft(wxPoint(10, 10));
    setup.SetMarginBottomRight(wxPoint(10, 10));
    QuorvalPrintout printout("Plan", m_view, &setup);
    std::string const file = path("plan.pdf");
    int const painted = printToPdf(printout, file);
    ASSERT_GE(printout.rows(), 1);
    EXPECT_EQ(printout.pageCount(), 2 * printout.rows());
    EXPECT_EQ(painted, printout.pageCount());
    EXPECT_EQ(pdfPages(file), printout.pageCount());
    EXPECT_GT(printout.printDeviceUnitsPerBaseUnit(), 0.0);

    std::string const text = run("pdftotext -layout '" + file + "' -");
    EXPECT_NE(text.find("1A"), std::string::npos) << text;
    EXPECT_NE(text.find("1B"), std::string::npos);
    EXPECT_NE(text.find("Page"), std::string::npos);
    EXPECT_NE(text.find("Plan.qvx"), std::string::npos);
    EXPECT_NE(text.find("A1000"), std::string::npos);
    // The screen keeps its own scale once the pages are painted.
    EXPECT_DOUBLE_EQ(m_view->visualizer()->getDeviceUnitsPerBaseUnit(m_view->getLayoutStyle()), screenScale);
}

TEST_F(PrintoutTest, RefusesPagesOutsideTheGridAndADeviceContextItCannotDrawOn)
{
    openPlan(3);
    QuorvalPrintout printout("Plan", m_view);
    printout.Layout();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, printout.pageCount());
    EXPECT_TRUE(printout.HasPage(1));
    EXPECT_FALSE(printout.HasPage(0));
    EXPECT_FALSE(printout.HasPage(printout.pageCount() + 1));
    EXPECT_FALSE(printout.OnPrintPage(printout.pageCount() + 1));
    // No device context at all.
    EXPECT_FALSE(printout.OnPrintPage(1));
}

TEST_F(PrintoutTest, AMarginLeavingNoRoomStillEndsTheGrid)
{
    openPlan(40);
    wxPageSetupDialogData setup;
    // Margins taller than the page: no page row can hold a chart row.
    setup.SetMarginTopLeft(wxPoint(0, 150));
    setup.SetMarginBottomRight(wxPoint(0, 150));
    QuorvalPrintout printout("Plan", m_view, &setup);
    std::string const file = path("cramped.pdf");
    int const painted = printToPdf(printout, file, 96);
    EXPECT_LE(printout.rows(), 2);
    EXPECT_EQ(painted, printout.pageCount());
}

TEST_F(PrintoutTest, TheFooterCarriesTheSealOnlyAfterACheckThatPassedAtTheFootOfItsFields)
{
    for (int location : {int(PageLayoutSettings::FooterBottom), int(PageLayoutSettings::FooterRight)}) {
        SCOPED_TRACE(location);
        ProjectManager plan;
        fill_project(plan, 20);
        ASSERT_NE(open(plan, "Seal" + std::to_string(location) + ".qvx"), nullptr);
        settle();
        ProjectManager& project = *m_document->PM();
        ASSERT_FALSE(project.hasCPMResults());
        QuorvalPrintout first("Plan", m_view);
        first.Layout();
        PageLayoutSettings settings = pageLayout();
        settings.setFooterLocation(location);
        settings.setFooterPages(PageLayoutSettings::AllPages);
        m_view->activeLayout()->setPageLayoutSettings(settings);

        // Paints page 1 with no check (the project never ran one), then a failed one and a passed one.
        auto paint = [&](std::optional<bool> passed) {
            if (passed) {
                CPMResults results;
                results.m_passed = *passed;
                project.setCPMResults(results);
            }
            QuorvalPrintout printout("Plan", m_view);
            PagePixels pixels = paintPage(printout, 1);
            return std::make_pair(pixels, *printout.regions(1));
        };
        auto const [none, regions] = paint(std::nullopt);
        ASSERT_TRUE(regions.fullFooter);
        auto const failed = paint(false).first;
        auto const passed = paint(true).first;
        EXPECT_TRUE(none.argb == failed.argb) << "a failed check draws no seal";

        // Where the seal lies: 90 units square, a quarter inch from the block's bottom end (right footer) or
        // its left end (bottom footer), centred across the block.
        wxRect const& b = regions.footerFields;
        wxRect const seal = location == PageLayoutSettings::FooterRight
                                ? wxRect(int(b.width * 0.5 + b.x - 45), b.y + b.height - 1 - 24 - 90, 90, 90)
                                : wxRect(b.x + 24, int(b.height * 0.5 + b.y - 45), 90, 90);
        int inside = 0, outside = 0;
        for (int y = 0; y < none.height; ++y)
            for (int x = 0; x < none.width; ++x)
                if (none.at(x, y) != passed.at(x, y))
                    ++(wxRect(seal).Inflate(1).Contains(x, y) ? inside : outside);
        EXPECT_EQ(outside, 0) << "the seal stays in its square";
        EXPECT_GT(inside, 90 * 90 / 4) << "the seal covers a good part of its square";
    }
}

} // namespace

