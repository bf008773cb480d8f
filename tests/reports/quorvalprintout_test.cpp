// The printout of a real project view, printed page by page onto a cairo PDF surface as the GTK printer's
// cairo device context would receive it, and the file read back with poppler's tools.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <wx/cmndata.h>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/cpmresults.h"
#include "reports/quorvalprintout.h"
#include "tests/reports/printedpages.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"
#include "visualizer/schedulevisualizer.h"

namespace {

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

    std::string const text = pdfText(file);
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

