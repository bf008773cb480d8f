// The chart printed as a user prints it, File > Print through the toolkit's print dialog to a file, looked at
// as pixels beside the print preview's picture of the same page: portrait and landscape, PDF and PostScript.
// The timescale, the table, the bars and the footer's lines stand in the same places in both pictures, and
// nothing is cut off. A picture that differs is saved beside the build for a look.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/docview.h>
#include <wx/gtk/print.h>
#include <wx/image.h>

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "../view/chartfixture.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/looseimage.h"
#include "model/utils.h"
#include "pagepixels.h"
#include "reports/pagelayout.h"
#include "reports/printpreviewcontrolbar.h"
#include "reports/quorvalpreviewframe.h"
#include "reports/quorvalprintout.h"
#include "tests/support/drive.h"
#include "tests/support/renderingpreview.h"
#include "toolkitprinttofile.h"
#include "view/customchildframe.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"

namespace {

using namespace pagepixels;

// Pages written by the PostScript printer.
int postscriptPages(std::string const& file)
{
    std::ifstream in(file);
    std::string line;
    int pages = 0;
    while (std::getline(in, line))
        pages += line.rfind("%%Page:", 0) == 0 ? 1 : 0;
    return pages;
}

int pdfPageCount(std::string const& file)
{
    std::string const info = file + ".info";
    if (shell("pdfinfo " + quoted(file) + " > " + quoted(info) + " 2>/dev/null") != 0)
        return -1;
    std::ifstream in(info);
    std::string line;
    int pages = -1;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0)
            pages = std::stoi(line.substr(6));
    std::remove(info.c_str());
    return pages;
}

wxRect scaled(wxRect const& logical, double k, int inset)
{
    wxRect r(static_cast<int>(logical.x * k), static_cast<int>(logical.y * k),
             static_cast<int>(logical.width * k), static_cast<int>(logical.height * k));
    return r.Deflate(inset);
}

// Where one picture's ink differs from the other's, in words; empty when they agree within the tolerance.
class Comparison {
public:
    Comparison(wxImage const& preview, wxImage const& printed, int tolerance)
        : m_preview(preview), m_printed(printed), m_tolerance(tolerance)
    {
    }

    template <class Ink>
    void bandsIn(char const* what, wxRect const& region, Ink ink, int minRun = 1, int minRows = 1)
    {
        std::vector<Band> const expected = bands(m_preview, region, ink, minRun, minRows);
        std::vector<Band> const actual = bands(m_printed, region, ink, minRun, minRows);
        if (expected.empty())
            m_out << what << ": the preview shows nothing there\n";
        if (expected.size() != actual.size()) {
            m_out << what << ": " << actual.size() << " bands of ink printed, the preview shows "
                  << expected.size() << "\n  printed:";
            for (Band const& b : actual)
                m_out << " [" << b << "]";
            m_out << "\n  preview:";
            for (Band const& b : expected)
                m_out << " [" << b << "]";
            m_out << "\n";
            return;
        }
        for (std::size_t i = 0; i < expected.size(); ++i) {
            Band const& e = expected[i];
            Band const& a = actual[i];
            if (far(e.top, a.top) || far(e.bottom, a.bottom) || far(e.left, a.left) || far(e.right, a.right))
                m_out << what << " band " << i << ": printed " << a << ", the preview " << e << "\n";
        }
    }
    // The runs of each band apart, each band in the rows the preview gives it.
    template <class Ink> void clustersByBand(char const* what, wxRect const& region, Ink ink, int gap)
    {
        for (Band const& band : bands(m_preview, region, ink)) {
            wxRect const rows(region.x, band.top - 1, region.width, band.bottom - band.top + 3);
            clustersIn(what, rows.Intersect(region), ink, gap);
        }
    }
    template <class Ink> void clustersIn(char const* what, wxRect const& region, Ink ink, int gap)
    {
        auto const expected = clusters(m_preview, region, ink, gap);
        auto const actual = clusters(m_printed, region, ink, gap);
        if (expected.size() != actual.size()) {
            m_out << what << ": " << actual.size() << " runs of ink printed, the preview shows "
                  << expected.size() << "\n";
            return;
        }
        // Each run by its middle: rasterisers draw strokes a pixel bolder or thinner, which moves both edges
        // apart, not the text.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (far(expected[i].first + expected[i].second, actual[i].first + actual[i].second, 2))
                m_out << what << " run " << i << ": printed " << actual[i].first << "-" << actual[i].second
                      << ", the preview " << expected[i].first << "-" << expected[i].second << "\n";
        }
    }
    void page()
    {
        wxRect const e = inkBox(m_preview), a = inkBox(m_printed);
        if (far(e.x, a.x) || far(e.y, a.y) || far(e.GetRight(), a.GetRight()) ||
            far(e.GetBottom(), a.GetBottom()))
            m_out << "the page's ink: printed (" << a.x << "," << a.y << ")-(" << a.GetRight() << ","
                  << a.GetBottom() << "), the preview (" << e.x << "," << e.y << ")-(" << e.GetRight() << ","
                  << e.GetBottom() << ")\n";
    }
    std::string differences() const { return m_out.str(); }

private:
    bool far(int a, int b, int scale = 1) const { return std::abs(a - b) > m_tolerance * scale; }

    wxImage const& m_preview;
    wxImage const& m_printed;
    int m_tolerance;
    std::ostringstream m_out;
};

class PrintedPageJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler([this](wxString const& message, wxString const&, long, wxWindow*) {
            m_messages.push_back(message);
            return static_cast<int>(wxOK);
        });
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        m_orientation = g_printData->GetOrientation();
    }
    void TearDown() override
    {
        if (m_document != nullptr)
            wxGetApp().m_docManager->CloseDocument(m_document, true);
        settle();
        g_printData->SetOrientation(m_orientation);
        setMessageBoxHandler(m_previous);
    }
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            wxGetApp().ProcessPendingEvents();
            wxGetApp().ProcessIdle();
        }
    }
    void open(std::string const& path)
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(path, m_document, m_view));
        settle();
    }
    // The project the charts are drawn from in the other tests, copied so that its lock file lands here.
    void openFixture()
    {
        std::string const path = testHome() + "/Render fixture.qvx";
        boost::filesystem::copy_file(std::string(QUORVAL_TEST_DATA_DIR) + "/render_fixture.qvx", path,
                                     boost::filesystem::copy_options::overwrite_existing);
        open(path);
    }
    void command(int id) { journey::command(m_view, id); }
    // File > Print to the file, through the toolkit's dialog with its file printer; the printer chosen.
    std::string printToFile(std::string const& file, char const* format)
    {
        std::remove(file.c_str());
        ToolkitPrintToFile printing(*g_printData, file, format);
        return printing.run([this] { command(ProjectView::ID_FILE_PRINT); });
    }
    // Keeps both pictures of a page that differ, where a developer finds them after the run.
    static std::string keep(wxImage const& preview, wxImage const& printed, std::string const& name)
    {
        std::string const folder = QUORVAL_TEST_OUTPUT_DIR;
        boost::filesystem::create_directories(folder);
        preview.SaveFile(folder + "/" + name + "-preview.png", wxBITMAP_TYPE_PNG);
        printed.SaveFile(folder + "/" + name + "-printed.png", wxBITMAP_TYPE_PNG);
        return folder + "/" + name + "-{preview,printed}.png";
    }

    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
    wxPrintOrientation m_orientation = wxLANDSCAPE;
};

struct PrintCase {
    char const* name;
    wxPrintOrientation orientation;
    char const* format;
};

// The regions of one page, from the printout's layout, compared in the two pictures: everything, or the
// footer's text alone.
std::string comparePage(wxImage const& expected, wxImage const& printed, PageRegions const& regions, double k,
                        int zoom, bool footerOnly)
{
    Comparison compare(expected, printed, 2);
    if (regions.fullFooter) {
        compare.bandsIn("footer fields", scaled(regions.footerFields, k, 3), dark);
        compare.bandsIn("footer description", scaled(regions.footerDescription, k, 3), dark);
    } else {
        compare.bandsIn("page label", scaled(regions.footer, k, 1), dark);
    }
    if (footerOnly)
        return compare.differences();
    compare.page();
    if (regions.showTimescale) {
        wxRect const strip = scaled(regions.timescale, k, 2);
        compare.bandsIn("timescale", strip, dark);
        compare.clustersByBand("timescale labels", strip, dark, 5);
    }
    if (regions.showColumnsHeader)
        compare.bandsIn("table header", scaled(regions.columnsHeader, k, 2), dark);
    if (regions.showColumns)
        compare.bandsIn("table", scaled(regions.columns, k, 2), dark);
    // Bars are runs of colour longer than a milestone is wide.
    if (regions.showDiagram)
        compare.bandsIn("bars", scaled(regions.diagram, k, 2), coloured, 16 * zoom / 100, 3);
    return compare.differences();
}

TEST_F(PrintedPageJourney, EveryPrintedPageStandsWhereThePreviewShowsIt)
{
    ASSERT_TRUE(installed("pdftoppm")) << "scripts/setup installs poppler-utils";
    ASSERT_TRUE(installed("gs")) << "scripts/setup installs ghostscript";
    openFixture();
    PrintCase const cases[] = {{"landscape-pdf", wxLANDSCAPE, "pdf"},
                               {"landscape-ps", wxLANDSCAPE, "ps"},
                               {"portrait-pdf", wxPORTRAIT, "pdf"},
                               {"portrait-ps", wxPORTRAIT, "ps"}};
    for (PrintCase const& c : cases) {
        SCOPED_TRACE(c.name);
        bool const postscript = std::string(c.format) == "ps";
        g_printData->SetOrientation(c.orientation);
        std::string const file = testHome() + "/Printed " + c.name + "." + c.format;
        // The toolkit's preview of the view's printout, from the settings File > Print Preview uses and on
        // the paper the file is printed on, drawn into bitmaps as the preview frame draws its page.
        wxPrintData data(*g_printData);
        data.SetPaperId(wxPAPER_A4);
        auto* const shown = dynamic_cast<QuorvalPrintout*>(m_view->OnCreatePrintout());
        ASSERT_NE(shown, nullptr);
        RenderingPreview preview(shown, m_view->OnCreatePrintout(), &data);
        ASSERT_TRUE(preview.IsOk());
        auto pictures = [&](int zoom) {
            std::vector<wxImage> out{preview.page(1, zoom)};
            for (int page = 2; page <= shown->pageCount(); ++page)
                out.push_back(preview.page(page, zoom));
            return out;
        };

        // A look at File > Print Preview first, as the user does before printing: its pages, at the zoom it
        // opens with, are what the paper is to show. Closed with its button, then File > Print.
        command(ProjectView::ID_FILE_PRINT_PREVIEW);
        settle();
        std::vector<QuorvalPreviewFrame*> const looked = QuorvalPreviewFrame::openOn(m_view);
        ASSERT_EQ(looked.size(), 1u);
        int const lookZoom = looked.front()->preview()->GetZoom();
        ASSERT_GT(lookZoom, 0);
        std::vector<wxImage> const look = pictures(lookZoom);
        wxCommandEvent close(wxEVT_BUTTON, wxID_PREVIEW_CLOSE);
        close.SetEventObject(looked.front()->controlBar()->FindWindow(wxID_PREVIEW_CLOSE));
        looked.front()->controlBar()->ProcessWindowEvent(close);
        settle();
        ASSERT_TRUE(QuorvalPreviewFrame::openOn(m_view).empty());
        EXPECT_EQ(printToFile(file, c.format), ToolkitPrintToFile::filePrinterName());

        int const pages = shown->pageCount();
        ASSERT_GE(pages, 1);
        ASSERT_EQ(static_cast<int>(look.size()), pages);
        EXPECT_EQ(postscript ? postscriptPages(file) : pdfPageCount(file), pages);
        // The look's small print holds the footer's lines; the rest is compared at full size, where the
        // timescale's grey labels stand out.
        std::vector<wxImage> const full = pictures(100);
        wxSize const paper = c.orientation == wxLANDSCAPE ? wxSize(297, 210) : wxSize(210, 297);
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE("page " + shown->getPageString(page).utf8_string());
            PageRegions const* const regions = shown->regions(page);
            ASSERT_NE(regions, nullptr);
            struct Picture {
                wxImage const& expected;
                int zoom;
                bool footerOnly;
            } const pictured[] = {{look[page - 1], lookZoom, true}, {full[page - 1], 100, false}};
            for (Picture const& picture : pictured) {
                SCOPED_TRACE("at " + std::to_string(picture.zoom) + "%");
                wxImage const printed = rasterise(file, postscript, page, picture.expected.GetSize(), paper,
                                                  testHome() + "/printed-page");
                ASSERT_TRUE(printed.IsOk()) << "the printed page could not be turned into pixels";
                EXPECT_NEAR(printed.GetWidth(), picture.expected.GetWidth(), 2);
                EXPECT_NEAR(printed.GetHeight(), picture.expected.GetHeight(), 2);
                double const k =
                    static_cast<double>(picture.expected.GetWidth()) / shown->GetUserPageSizePixels().x;
                std::string const differences =
                    comparePage(picture.expected, printed, *regions, k, picture.zoom, picture.footerOnly);
                if (!differences.empty()) {
                    ADD_FAILURE() << differences << "pictures kept in "
                                  << keep(picture.expected, printed,
                                          std::string(c.name) + "-" + std::to_string(page) + "-at-" +
                                              std::to_string(picture.zoom));
                }
            }
        }
        std::remove(file.c_str());
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PrintedPageJourney, PageLayoutShowsTheProjectFinishOnTheDayTheTableAndFooterShow)
{
    openFixture();
    Storepoint const& storepoint = *m_view->activeLayout()->SP();
    boost::posix_time::ptime const latest = storepoint.activityManager()->getLatestDate();
    // The last activity's work ends with the 12th: its finish is the midnight that follows.
    ASSERT_EQ(latest, boost::posix_time::ptime(boost::gregorian::date(2024, 2, 13)));
    wxString const footer = m_document->PM()->formatDateTime(latest - boost::posix_time::microseconds(1));
    ASSERT_TRUE(footer.StartsWith("02/12/")) << footer;

    wxTEST_DIALOG(command(ProjectView::ID_FILE_PAGE_LAYOUT), Drive<PageLayout>([](PageLayout* dialog) {
                      // Another end first, then Project Finish chosen again, as a user does.
                      for (int item : {1, 0}) {
                          dialog->m_finish->SetSelection(item);
                          wxCommandEvent chosen(wxEVT_CHOICE, dialog->m_finish->GetId());
                          chosen.SetEventObject(dialog->m_finish);
                          chosen.SetInt(item);
                          dialog->m_finish->ProcessWindowEvent(chosen);
                      }
                      EXPECT_EQ(dialog->m_finish->GetStringSelection(), "Project Finish");
                      EXPECT_EQ(dialog->m_finishText->GetValue(), "02/12/2024");
                      return wxID_CANCEL;
                  }));
    // Opened again on the stored Project Finish, the date is the same from the start.
    wxTEST_DIALOG(command(ProjectView::ID_FILE_PAGE_LAYOUT), Drive<PageLayout>([](PageLayout* dialog) {
                      EXPECT_EQ(dialog->m_finishText->GetValue(), "02/12/2024");
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(m_messages.empty());
}

// The pixels of the page that the selection frame's colour covers in the first picture and not in the second.
std::vector<wxPoint> framePixels(wxImage const& selected, wxImage const& unselected, wxColour const& frame)
{
    auto near = [&frame](Rgb const& c) {
        return std::abs(c.r - frame.Red()) + std::abs(c.g - frame.Green()) + std::abs(c.b - frame.Blue()) <
               40;
    };
    std::vector<wxPoint> out;
    for (int y = 0; y < selected.GetHeight(); ++y)
        for (int x = 0; x < selected.GetWidth(); ++x)
            if (near(at(selected, x, y)) && !near(at(unselected, x, y)))
                out.emplace_back(x, y);
    return out;
}

TEST_F(PrintedPageJourney, ASelectedTextIsPrintedWithoutItsSelectionFrame)
{
    ASSERT_TRUE(installed("pdftoppm")) << "scripts/setup installs poppler-utils";
    std::string const path = testHome() + "/Loose text.qvx";
    {
        ProjectManager project;
        chart::build(project, {3, 3, 3}, {{0, 1, Relationship::FinishToStart}});
        auto const layout = project.getActiveLayout();
        layout->currentView = NETWORK_VIEW;
        wxFont const* const font = wxTheFontList->FindOrCreateFont(
            12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Georgia");
        layout->addLooseText(LooseText("Issued for review", chart::day(1), 5, font, LooseObject::TopLeft));
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    open(path);
    ASSERT_EQ(m_view->getLayoutStyle(), NETWORK_VIEW);
    g_printData->SetOrientation(wxLANDSCAPE);
    wxPrintData data(*g_printData);
    data.SetPaperId(wxPAPER_A4);
    auto previewPages = [&] {
        auto* const shown = dynamic_cast<QuorvalPrintout*>(m_view->OnCreatePrintout());
        RenderingPreview preview(shown, m_view->OnCreatePrintout(), &data);
        std::vector<wxImage> pages{preview.page(1, 100)};
        for (int page = 2; page <= shown->pageCount(); ++page)
            pages.push_back(preview.page(page, 100));
        return pages;
    };
    std::vector<wxImage> const unselected = previewPages();

    // The text tool, and a click on the text selects it.
    wxCommandEvent tool(wxEVT_MENU, ProjectView::ID_NETWORK_EDIT + 2);
    m_view->ProcessEvent(tool);
    ProjectViewVisualWindow& canvas = *m_view->m_visualWindow;
    settle();
    canvas.renderOffscreen();
    MR_NetworkLooseText const* shown = nullptr;
    for (MouseRegion* region : canvas.regions().regions()) {
        if (region->m_type == MR_NETWORKLOOSETEXT && !static_cast<MR_NetworkLooseText*>(region)->m_movable)
            shown = static_cast<MR_NetworkLooseText*>(region);
    }
    ASSERT_NE(shown, nullptr);
    int const text = shown->m_id;
    dpoint const centre =
        canvas.userToDevice(dpoint{shown->m_x + shown->m_width / 2, shown->m_y + shown->m_height / 2});
    for (wxMouseEvent event :
         {mouse::press(int(centre.x), int(centre.y)), mouse::release(int(centre.x), int(centre.y))}) {
        event.SetEventObject(&canvas);
        canvas.GetEventHandler()->ProcessEvent(event);
    }
    settle();
    ASSERT_EQ(m_view->selectedLooseText(), text);

    // The preview shows the frame round the selected text; the printed page leaves it out.
    std::vector<wxImage> const selected = previewPages();
    ASSERT_EQ(selected.size(), unselected.size());
    std::string const file = testHome() + "/Loose text.pdf";
    EXPECT_EQ(printToFile(file, "pdf"), ToolkitPrintToFile::filePrinterName());
    EXPECT_EQ(m_view->selectedLooseText(), text);
    EXPECT_FALSE(m_view->isPrinting());
    wxColour const frame = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    std::size_t framed = 0;
    for (std::size_t page = 0; page < selected.size(); ++page) {
        std::vector<wxPoint> const ring = framePixels(selected[page], unselected[page], frame);
        if (ring.empty())
            continue;
        framed += ring.size();
        wxImage const printed = rasterise(file, false, static_cast<int>(page + 1), selected[page].GetSize(),
                                          wxSize(297, 210), testHome() + "/printed-page");
        ASSERT_TRUE(printed.IsOk());
        std::vector<wxPoint> const left = framePixels(printed, unselected[page], frame);
        EXPECT_TRUE(left.empty()) << left.size() << " pixels of the selection frame printed on page "
                                  << page + 1 << "; pictures kept in "
                                  << keep(selected[page], printed,
                                          "selected-text-" + std::to_string(page + 1));
    }
    EXPECT_GT(framed, 20u) << "the preview shows no selection frame to leave out";
    std::remove(file.c_str());
    EXPECT_TRUE(m_messages.empty());
}

} // namespace
