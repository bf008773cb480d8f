/*
 * Prints a project view as a grid of pages, for the preview and the printer alike. Layout() has to
 * run first: it reads the page settings, places the regions of the pages and finds the time scale
 * that fits the range. OnPrintPage() then opens a cairo context on the page's surface and hands
 * the regions of one page to painters for the timescale, table, chart, resource graph and footer.
 * The painters borrow the view's own visualizer, so its start date and scale are changed for
 * printing and put back afterwards.
 */
#include "reports/quorvalprintout.h"
#include "reports/printerorigin.h"

#include <cmath>
#include <memory>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <glog/logging.h>
#include <wx/app.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/progdlg.h>

#include "columns/columnmanager.h"
#include "document/projectmanager.h"
#include "interaction/networkvisualization.h"
#include "layout/layout.h"
#include "layout/organizations.h"
#include "liborvek/src/boxlayout.h"
#include "liborvek/src/stage.h"
#include "liborvek/src/surface.h"
#include "layout/resourcegraphlayout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "projectfile/xmltext.h"
#include "reports/organizedbottoms.h"
#include "libschedule/src/clock.h"
#include "style/art.h"
#include "style/bitmapmanager.h"
#include "style/cairoimage.h"
#include "style/fonts.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"
#include "visualizer/mouseregion.h"
#include "visualizer/renderoperations.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

namespace {

// The font list owns the font it returns and hands the same one out for equal requests, so callers
// must not delete it.
wxFont const* printFont(int points = 8, wxFontWeight weight = wxFONTWEIGHT_NORMAL)
{
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, false,
                                           ARIAL_FACE_NAME);
}

// The program's seal, turned a quarter counter-clockwise for a footer at the right; empty when the picture
// is not registered.
wxImage sealImage(bool turned)
{
    // The large pictures are registered at start-up; registering again keeps the first.
    static bool const registered = (initImageGraphics(), true);
    (void)registered;
    wxBitmap const bitmap = theBitmapManager.getBitmap("goldseal_png");
    // An empty image turns into a null surface in surfaceOf(), and the footer then leaves the seal
    // out.
    if (!bitmap.IsOk())
        return wxImage();
    wxImage const image = bitmap.ConvertToImage();
    return turned ? image.Rotate90(false) : image;
}

// The stroke is centred on the rectangle's edge, so half its width falls outside. Callers
// therefore drop any clip to the same rectangle before they draw the frame. The save and restore
// keep the grey pen from leaking into later drawing.
void outline(cairo_t* cairo, wxRect const& r, double width = 1.0)
{
    cairo_save(cairo);
    cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
    cairo_set_line_width(cairo, width);
    cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}

// The cairo context behind a device context: a graphics-context DC hands over its native context, the GTK
// printer's DC its own.
cairo_t* cairoOf(wxDC& dc)
{
    if (wxGraphicsContext* const gc = dc.GetGraphicsContext())
        return static_cast<cairo_t*>(gc->GetNativeContext());
    return static_cast<cairo_t*>(dc.GetImpl()->GetCairoContext());
}

// Null stands for "no picture" from here on: Layout() then passes no logo size to the grid, and
// the footer skips the picture. A surface that is returned has to be destroyed, which
// releaseSurfaces() does.
cairo_surface_t* surfaceOf(wxImage const& image)
{
    return image.IsOk() ? wximage_to_cairo_surface(image) : nullptr;
}

// The page's context lent to the timescale's stage, with a region's clip and origin in force.
class PageRegionSurface : public orvek::SurfaceBase {
public:
    PageRegionSurface(cairo_t* page, int width, int height, double dpi)
        : SurfaceBase(page, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)), m_dpi(dpi)
    {
    }
    double dpiX() const override { return m_dpi; }
    double dpiY() const override { return m_dpi; }

private:
    // One resolution serves both axes.
    double m_dpi;
};

// Fits the longer side of the picture to the longer side of the target with one factor for both
// axes, so the proportions hold. A 400 by 200 picture in a 100 by 50 rectangle is scaled by 0.25.
void paintSurface(cairo_t* cairo, cairo_surface_t* surface, wxRect const& image)
{
    double const w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    double const longest = std::max(w, h);
    // Cairo reports a size of 0 for a surface that is not an image, and the division below needs a
    // positive length.
    if (longest <= 0)
        return;
    double const k = std::max(image.width, image.height) / longest;
    cairo_save(cairo);
    cairo_translate(cairo, image.x, image.y);
    cairo_scale(cairo, k, k);
    cairo_set_source_surface(cairo, surface, 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

} // namespace

// The view and the page setup are kept by pointer and read again at each layout, so both have to
// outlive the printout. The timescale stage is built once here and only resized for each page; a
// tier shown or hidden later does not change it.
QuorvalPrintout::QuorvalPrintout(wxString const& title, ProjectView* view, wxPageSetupDialogData const* pageSetup)
    : wxPrintout(title), m_view(view), m_pageSetup(pageSetup)
{
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    // Read before any printing touches the visualizer: endRangeScale() goes back to this value
    // after each region.
    m_savedDeviceUnitsPerBaseUnit = visualizer.getDeviceUnitsPerBaseUnit(m_view->getLayoutStyle());
    m_stage = std::make_shared<orvek::MemoryStage>(orvek::rgb(1, 1, 1));
    m_stage->setDeviceSize(0, 0);
    m_tierBox = std::make_shared<orvek::VBox>(m_stage);
    auto const layout = m_view->activeLayout();
    orvek::ChildAttributes attributes;
    attributes.expandWeight = 1;
    attributes.horizontalAlignment = orvek::ChildAttributes::Keep;
    attributes.verticalAlignment = orvek::ChildAttributes::Keep;
    attributes.depthPlacement = orvek::ChildAttributes::Unchanged;
    if (layout && layout->timescale()) {
        Timescale const& timescale = *layout->timescale();
        Timescale::Tier const* const tiers[3] = {&timescale.top, &timescale.middle, &timescale.bottom};
        // Only the tiers the screen shows: the strip's height is measured from them.
        for (int i = 0; i < 3; ++i) {
            // A hidden tier leaves its slot null, and printTimescale() skips it. With the middle
            // tier hidden, slots 0 and 2 are filled and the box gets two children.
            if (!tiers[i]->shown)
                continue;
            m_tierActors[i] = std::make_shared<TierActor>(m_stage, visualizer, *tiers[i]);
            m_tierBox->add(m_tierActors[i], attributes);
        }
    }
    orvek::ChildAttributes fill;
    fill.horizontalAlignment = orvek::ChildAttributes::Fill;
    fill.verticalAlignment = orvek::ChildAttributes::Fill;
    m_stage->add(m_tierBox, fill);
}

// The dialog is still there if printing stopped before OnEndDocument(); otherwise the pointer is
// null and the delete does nothing.
QuorvalPrintout::~QuorvalPrintout()
{
    delete m_progressDialog;
    releaseSurfaces();
}

// Leaves the pointers null, so it can run again: Layout() calls it before each reload and the
// destructor once more at the end.
void QuorvalPrintout::releaseSurfaces()
{
    for (cairo_surface_t** surface : {&m_logo1Surface, &m_logo2Surface, &m_sealSurface}) {
        if (*surface != nullptr)
            cairo_surface_destroy(*surface);
        *surface = nullptr;
    }
}

// Layout() calls the listener, and only for a preview, so it has to be set before the layout it
// should hear about. An empty function switches it off.
void QuorvalPrintout::setPageCountListener(std::function<void(QuorvalPrintout&)> listener)
{
    m_pageCountListener = std::move(listener);
}

// Converts the page from printer pixels to the units the regions are drawn in. At 600 pixels per
// inch the device scale is 6.25; with a user scale of 0.5 the divisor is 3.125, and 4800 pixels
// become 1536 units.
wxSize QuorvalPrintout::GetUserPageSizePixels() const
{
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    double const scale = m_userScaleFactor * m_deviceScale;
    // Written as a negation so that a NaN scale, too, falls back to the raw pixel size.
    if (!(scale > 0))
        return wxSize(w, h);
    return wxSize(static_cast<int>(w / scale), static_cast<int>(h / scale));
}

// wxWidgets calls this before it asks for page numbers or pages, which all depend on the grid
// built here.
void QuorvalPrintout::OnPreparePrinting()
{
    Layout();
}

// Rebuilds everything the pages are painted from, and may run repeatedly. Without an active layout
// it returns early and leaves the results of an earlier run in place.
void QuorvalPrintout::Layout()
{
    auto const layout = m_view->activeLayout();
    if (!layout)
        return;
    ProjectManager& project = m_view->project();
    // The defaults are written into the view's layout itself, not just used for this printout, so
    // a first print or preview gives the layout its page settings.
    if (!layout->pageLayout.isValid()) {
        PageLayoutSettings defaults;
        defaults.setToDefaults(&project);
        layout->setPageLayoutSettings(defaults);
    }
    m_settings = layout->pageLayout;

    // The surfaces of an earlier layout would leak if the assignments below simply replaced them.
    releaseSurfaces();
    m_logo1Surface = surfaceOf(m_settings.getLogo1Image());
    m_logo2Surface = surfaceOf(m_settings.getLogo2Image());
    m_sealSurface = surfaceOf(sealImage(m_settings.getFooterLocation() == PageLayoutSettings::FooterRight));

    int ppiX = 0, ppiY = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    // If either axis is unknown both fall back to 96, which makes the device scale 1.
    if (ppiX <= 0 || ppiY <= 0)
        ppiX = ppiY = 96;
    m_printerPPI = wxSize(ppiX, ppiY);
    // Logical units are 96 to the inch: a printer of 600 pixels per inch gives 6.25, one of 300
    // gives 3.125.
    m_deviceScale = ppiX / 96.0;
    // The setting is a percentage, so 50 becomes 0.5. Zero or a negative value counts as 100 %,
    // which keeps the scale positive for later divisions.
    m_userScaleFactor = m_settings.getUserScale() > 0 ? m_settings.getUserScale() / 100.0 : 1.0;

    int pageW = 0, pageH = 0;
    GetPageSizePixels(&pageW, &pageH);
    // Margins stay zero without a page setup. wxPageSetupDialogData holds them in millimetres,
    // unlike the page size beside them, which is in pixels.
    wxPoint topLeft(0, 0), bottomRight(0, 0);
    if (m_pageSetup != nullptr) {
        topLeft = m_pageSetup->GetMarginTopLeft();
        bottomRight = m_pageSetup->GetMarginBottomRight();
    }

    PageGridInput input;
    input.printable =
        PrintPageGrid::printableRectangle(wxSize(pageW, pageH), topLeft, bottomRight, m_deviceScale, m_userScaleFactor);
    input.fitPages = m_settings.getFitPages();
    input.footerLocation = m_settings.getFooterLocation();
    input.footerPages = m_settings.getFooterPages();
    if (m_logo1Surface != nullptr)
        input.logo1 = m_settings.getLogo1Image().GetSize();
    if (m_logo2Surface != nullptr)
        input.logo2 = m_settings.getLogo2Image().GetSize();
    Organization& organization = m_view->getOrganization();
    input.contentHeight = static_cast<int>(organization.getVisualViewHeight());
    input.timescaleHeight = m_view->timescaleWindow() ? m_view->timescaleWindow()->recalculateMinimumHeight() : 0;
    input.networkLayout = m_view->getLayoutStyle() == NETWORK_VIEW;
    input.resourceGraphShown = m_view->resourceGraphShown();
    // Reset first because Layout() can run again after the view has changed to a network, which
    // has no table.
    m_visibleColumns = 0;
    if (!input.networkLayout && layout->columns()) {
        ColumnManager const& columns = *layout->columns();
        int const indent = columns.nestPadding * static_cast<int>(layout->getTrimmedCodeOptions().size());
        // The sash position includes the indent of the grouping levels, while the columns are
        // measured without it. With a padding of 10, three codes and the sash at 400, the indent
        // is 30 and x is 370; if the visible columns then measure 350, the table is 380 wide.
        int const x = m_view->getBarSashPosition() - indent;
        input.tableWidth = indent + columns.getLastVisibleWidth(x);
        m_visibleColumns = columns.getVisibleColumnsCount(x);
    }
    // A bar chart's organisation walks all its rows for each answer; a tall chart has thousands of page
    // rows, so its bottoms are gathered once and searched.
    if (auto const* bars = dynamic_cast<ActivityCodeBarOrganization const*>(&organization)) {
        // Held by a shared pointer that the lambda copies, so the gathered bottoms live as long as
        // the callback does, beyond this block.
        auto const bottoms = std::make_shared<OrganizedBottoms>(bars->root());
        input.lastVisibleItemPos = [bottoms](double top, double height) {
            return bottoms->lastVisible(top, height);
        };
    } else {
        // Captures the organization by reference, so the callback is good only while the view
        // keeps this organization. It is handed to the grid a few lines below.
        input.lastVisibleItemPos = [&organization](double top, double height) {
            return organization.getLastVisibleOrganizedItemPos(top, height);
        };
    }
    // Has to come before the scale is computed, since the total chart width is a result of the
    // grid.
    m_grid.Layout(input);

    // The scale that spreads the printed range over all page columns.
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    Storepoint const* const storepoint = layout->SP();
    // The fit is measured from the visualizer's start, so the printed range's start and buffer are
    // set for the calculation and taken back right after it.
    visualizer.setStart(m_settings.getStartDate(storepoint), m_settings.getBuffer());
    boost::posix_time::ptime end = m_settings.getFinishDate(storepoint);
    // The buffer is added after the finish as well, so the range has room at both ends. Special
    // values such as not-a-date-time cannot be stepped and are passed on as they are.
    if (!end.is_special())
        end = schedule::steppedWithinDates(end,
                                           schedule::BaseSpan(m_settings.getBuffer(), visualizer.baseUnit()));
    m_printDeviceUnitsPerBaseUnit = visualizer.getDeviceUnitsPerBaseUnitToFit(m_grid.totalChartWidth(), end);
    visualizer.setStartToProjectStart();

    // Comes last, so a listener that asks for the page count or sizes sees the finished layout.
    if (IsPreview() && m_pageCountListener)
        m_pageCountListener(*this);
}

bool QuorvalPrintout::HasPage(int page)
{
    return m_grid.HasPage(page);
}

// Pages count from 1, and the whole document is offered as the default range. An empty grid gives
// 0 for both upper values.
void QuorvalPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_grid.pageCount();
    *pageFrom = 1;
    *pageTo = m_grid.pageCount();
}

// wxWidgets calls this once per copy and requires the base class call, which starts the document.
// Returning false cancels the job.
bool QuorvalPrintout::OnBeginDocument(int startPage, int endPage)
{
    if (!wxPrintout::OnBeginDocument(startPage, endPage)) {
        LOG(ERROR) << "Could not begin document due to failure in base class OnBeginDocument()";
        return false;
    }
    // Clears a dialog left by an earlier run before the early return for previews, so a preview
    // finds a null pointer in OnPrintPage().
    delete m_progressDialog;
    m_progressDialog = nullptr;
    if (IsPreview())
        return true;
    // The maximum of 100 matches the percentages that OnPrintPage() reports.
    m_progressDialog = new wxProgressDialog(_("Printing ") + GetTitle(), _("Preparing"), 100,
                                            wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                                            wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    m_progressDialog->Show();
    return true;
}

void QuorvalPrintout::OnEndDocument()
{
    wxPrintout::OnEndDocument();
    delete m_progressDialog;
    m_progressDialog = nullptr;
}

// The visualizer also paints the screen. OnPrintPage() calls this on each way out once it has set
// the range's start; a new early return there needs it as well.
void QuorvalPrintout::restoreVisualizerStart()
{
    m_view->visualizer()->setStartToProjectStart();
}

// Paints one page and returns false to stop the job. Once the start has been moved, each exit has
// to restore it and set the current page back to -1.
bool QuorvalPrintout::OnPrintPage(int page)
{
    int const count = m_grid.pageCount();
    // Also guards the division below: a page that passes lies between 1 and the count, so the
    // count is at least 1.
    if (page > count || page < 1) {
        LOG(ERROR) << "Out of range page number requested while printing";
        return false;
    }
    if (m_progressDialog != nullptr && !IsPreview()) {
        // Page 3 of 8 reports 37, and the last page reports 100.
        m_progressDialog->Update(page * 100 / count, wxString::Format(_("Page %d of %d"), page, count));
        m_progressDialog->Refresh();
        m_progressDialog->Update();
    }
    auto const layout = m_view->activeLayout();
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    visualizer.setStart(m_settings.getStartDate(layout ? layout->SP() : nullptr), m_settings.getBuffer());
    // The footer painters take the page number from here, since they are given only the regions.
    m_currentPage = page;

    wxDC* const dc = GetDC();
    if (dc == nullptr) {
        LOG(ERROR) << "NULL Device Context while laying out printout";
        restoreVisualizerStart();
        m_currentPage = -1;
        return false;
    }
    if (!dc->IsOk())
        LOG(ERROR) << "Invalid Device Context while layout out printout";
    int pageW = 0, pageH = 0;
    GetPageSizePixels(&pageW, &pageH);
    wxSize size = dc->GetSize();
    // A device context of unknown extent (a graphics context over a bare cairo surface) spans the page.
    if (size.x <= 0 || size.y <= 0)
        size = wxSize(pageW, pageH);
    // Maps logical units to the pixels of this device context. On a 600 pixel per inch printer
    // whose context spans the page, the ratio is 1 and the factor 6.25. A preview bitmap 816 wide
    // for a page of 5096 pixels gives about 1.0008, which is 0.64 of a pixel over the whole width,
    // so the test below makes it exactly 1.
    double deviceFactor = (pageW > 0 ? static_cast<double>(size.x) / pageW : 1.0) * m_deviceScale;
    // The preview's bitmap is the page rounded to whole screen pixels, which leaves a factor a hair off one at
    // 100 %: every line then falls between pixels, blurs, and dotted lines are stroked dot by dot. Within a
    // pixel over the bitmap's width the factor is one, as the chart window paints.
    if (IsPreview() && std::fabs(deviceFactor - 1.0) * size.x < 1.0)
        deviceFactor = 1.0;
    m_paintScale = deviceFactor * m_userScaleFactor;

    // Checked before any painting because cairo errors stick: a context in an error state ignores
    // all further drawing, and the page would come out blank without a message.
    cairo_t* const native = cairoOf(*dc);
    if (native == nullptr || cairo_status(native) != CAIRO_STATUS_SUCCESS) {
        LOG(ERROR) << "Cairo context is in an error state ("
                   << cairo_status_to_string(native ? cairo_status(native) : CAIRO_STATUS_NULL_POINTER)
                   << "). Aborting print.";
        restoreVisualizerStart();
        m_currentPage = -1;
        return false;
    }
    // Borrowed from the native context, so it is not destroyed here. It stays valid after our own
    // context is gone, which the last check relies on.
    cairo_surface_t* const target = cairo_get_target(native);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        LOG(ERROR) << "Cairo surface is in an error state (" << cairo_status_to_string(cairo_surface_status(target))
                   << "). Aborting print.";
        restoreVisualizerStart();
        m_currentPage = -1;
        return false;
    }
    // A context of our own on the same surface keeps the font options, scale and any painting
    // error away from the one wxWidgets goes on using. It starts with an identity matrix, hence
    // the copy of the native one below.
    cairo_t* const cairo = cairo_create(target);
    // Text is laid out with the font's own widths, as a printer's surface does: the preview would otherwise
    // round them to its screen pixels and show lines shorter than the paper gets.
    cairo_font_options_t* const paperText = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(paperText, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(paperText, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cairo, paperText);
    cairo_font_options_destroy(paperText);
    // The device context's own transformation (the preview's zoom, the printer's origin) stays in force.
    cairo_matrix_t matrix;
    cairo_get_matrix(native, &matrix);
    cairo_set_matrix(cairo, &matrix);
    // The printer's context is in printer pixels here; the correction is in points.
    wxPoint2DDouble const shift = printerOriginCorrection(*dc);
    // A point is 1/72 inch, so a shift of 18 points at 600 pixels per inch moves the page by 150
    // pixels. This must come before the paint scale, which would otherwise multiply the shift.
    if (shift.m_x != 0 || shift.m_y != 0)
        cairo_translate(cairo, shift.m_x * m_printerPPI.x / 72.0, shift.m_y * m_printerPPI.y / 72.0);
    // The white ground is filled before the paint scale is applied because its size is in device
    // pixels.
    cairo_save(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_rectangle(cairo, 0, 0, size.x, size.y);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // From here on the painters work in the logical units of the grid's rectangles.
    cairo_scale(cairo, m_paintScale, m_paintScale);

    if (PageRegions const* const regions = m_grid.regions(page))
        printOuterContent(cairo, *regions);

    // One check after painting is enough, because the first cairo error stays in the context. It
    // has to be read before the context is destroyed.
    bool ok = true;
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS) {
        LOG(ERROR) << "Cairo context is in an error state (" << cairo_status_to_string(cairo_status(cairo))
                   << "). Aborting print.";
        ok = false;
    }
    cairo_destroy(cairo);
    if (ok && cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        LOG(ERROR) << "Cairo surface is in an error state (" << cairo_status_to_string(cairo_surface_status(target))
                   << "). Aborting print.";
        ok = false;
    }
    restoreVisualizerStart();
    m_currentPage = -1;
    return ok;
}

// The footer and the page frame are drawn even when the inner content is not, and the frame comes
// last so that nothing covers it.
void QuorvalPrintout::printOuterContent(cairo_t* cairo, PageRegions const& regions)
{
    cairo_save(cairo);
    if (regions.showPage)
        printInnerContent(cairo, regions);
    printFooter(cairo, regions);
    outline(cairo, regions.page, 2);
    cairo_restore(cairo);
}

void QuorvalPrintout::printFooter(cairo_t* cairo, PageRegions const& regions)
{
    cairo_save(cairo);
    if (regions.fullFooter)
        printFullFooter(cairo, regions);
    else
        printNonFullFooter(cairo, regions);
    cairo_restore(cairo);
}

// Each painter tests the flag for its own region, so the calls need no conditions here. The frame
// around the content follows once they have all drawn.
void QuorvalPrintout::printInnerContent(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showContent)
        return;
    printTimescale(cairo, regions);
    printColumnsHeader(cairo, regions);
    printColumns(cairo, regions);
    printNetworkLines(cairo, regions);
    printActivityDiagram(cairo, regions);
    printResourceGraphLabel(cairo, regions);
    printResourceGraph(cairo, regions);
    outline(cairo, regions.content);
}

// Switches the shared visualizer to the printed range and works out where the range's left edge
// lies. Each call needs a matching endRangeScale(), so callers do their early returns before it.
void QuorvalPrintout::beginRangeScale()
{
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    auto const layout = m_view->activeLayout();
    boost::posix_time::ptime const start = m_settings.getStartDate(layout ? layout->SP() : nullptr);
    // Without a usable fitted scale the one in force is kept.
    if (m_printDeviceUnitsPerBaseUnit > 0)
        visualizer.setDeviceUnitsPerBaseUnit(m_printDeviceUnitsPerBaseUnit, m_view->getLayoutStyle(), false);
    // The range's left edge is measured on the range's own start and buffer: a painter before this one
    // left the visualizer on the screen's start and lead-in, which would shift everything drawn here.
    visualizer.setStartDateOverride(start, m_settings.getBuffer());
    // The left edge lies one buffer before the start. With a buffer of 7 and days as the base
    // unit, a start on 10 March puts it on 3 March. dateX() depends on the scale and the override,
    // so both are set before it is asked.
    boost::posix_time::ptime origin = start;
    if (!origin.is_special())
        origin = schedule::steppedWithinDates(
            origin, schedule::opposite(schedule::BaseSpan(m_settings.getBuffer(), visualizer.baseUnit())));
    m_rangeOriginX = origin.is_special() ? 0.0 : visualizer.dateX(origin);
}

// Returns to the scale read in the constructor, not to the one in force before beginRangeScale().
void QuorvalPrintout::endRangeScale()
{
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    visualizer.removeStartDateOverride();
    visualizer.setDeviceUnitsPerBaseUnit(m_savedDeviceUnitsPerBaseUnit, m_view->getLayoutStyle(), false);
}

void QuorvalPrintout::printTimescale(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showTimescale)
        return;
    wxRect const& t = regions.timescale;
    if (t.width <= 0 || t.height <= 0)
        return;
    beginRangeScale();
    // The strip is painted in logical units through the page's own transformation, as the chart below it
    // is. A rectangle of the target surface would be placed in the surface's units without the page's turn
    // (points, upright, on a PDF or PostScript printer) while the strip was measured in the printer's
    // pixels: on paper it came out blank, its labels magnified over the chart.
    m_stage->setScale(1.0, 1.0);
    // At a scale of 1 the device size is the strip's size in logical units. The children are laid
    // out again afterwards so that the tiers fit this page's strip.
    m_stage->setDeviceSize(t.width, t.height);
    m_stage->layoutChildren();
    // The chart's horizontal position is the origin's shift below; the stage itself stays unscrolled, since
    // it would take its scroll for device units.
    double const scroll = std::trunc(regions.columnOffset + m_rangeOriginX);
    for (auto const& tier : m_tierActors) {
        if (!tier)
            continue;
        tier->setX(scroll);
        tier->setWidth(t.width);
    }
    cairo_save(cairo);
    cairo_rectangle(cairo, t.x, t.y, t.width, t.height);
    cairo_clip(cairo);
    cairo_translate(cairo, t.x - scroll, t.y);
    {
        // The inner block ends the lent surface before the context's clip and origin are restored.
        PageRegionSurface surface(cairo, t.width, t.height, IsPreview() ? 72.0 : m_printerPPI.x);
        m_stage->paint(surface);
    }
    cairo_restore(cairo);
    endRangeScale();
    outline(cairo, t);
}

namespace {

// A window of the visualizer's content shown in a region of the page.
struct SubView {
    SubView(cairo_t* cairo, wxRect const& r, double ox, double oy, int extraWidth = 0) : m_cairo(cairo)
    {
        cairo_save(cairo);
        cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
        cairo_clip(cairo);
        cairo_translate(cairo, r.x - ox, r.y - oy);
        // The extra width enlarges only the area the painters are asked to fill; the clip stays at
        // the region's own width.
        paint.area = drect{ox, oy, static_cast<double>(r.width + extraWidth), static_cast<double>(r.height)};
        paint.visible = paint.area;
        paint.context = cairo;
        // Nobody clicks on paper: painters leave out the regions that cost them work.
        regions.setGathering(false);
    }
    ~SubView() { cairo_restore(m_cairo); }

    PaintData paint;
    MouseRegionList regions;
    cairo_t* m_cairo;
};

} // namespace

// Drawn from the content's origin on each page that shows it, so the header does not move with the
// rows.
void QuorvalPrintout::printColumnsHeader(cairo_t* cairo, PageRegions const& regions)
{
    auto const layout = m_view->activeLayout();
    if (!regions.showColumnsHeader || !layout || !layout->columns())
        return;
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    {
        SubView view(cairo, regions.columnsHeader, 0, 0);
        view.paint.resolutionX = m_printerPPI.x;
        view.paint.resolutionY = m_printerPPI.y;
        // The queue call only collects operations and drawQueue() paints them, so both have to
        // happen while the SubView holds the clip and origin.
        visualizer.queueListControlHeader(view.paint, view.regions, *layout->columns());
        visualizer.drawQueue(cairo);
    }
    outline(cairo, regions.columnsHeader);
}

void QuorvalPrintout::printColumns(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showColumns)
        return;
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    {
        // The row offset picks this page's rows. With an offset of 900 and the region at y 60, a
        // row at 930 is drawn at 90.
        SubView view(cairo, regions.columns, 0, regions.rowOffset);
        view.paint.resolutionX = m_printerPPI.x;
        view.paint.resolutionY = m_printerPPI.y;
        // The column count comes from Layout(), so the columns painted match the table width the
        // grid was given.
        visualizer.queueListControl(view.paint, false, m_visibleColumns, false, view.regions);
        visualizer.drawQueue(cairo);
    }
    outline(cairo, regions.columns);
}

// Only a view with a network visualizer has these margins. Both sides share the chart's row
// offset, so the labels stay level with their lines.
void QuorvalPrintout::printNetworkLines(cairo_t* cairo, PageRegions const& regions)
{
    NetworkVisualizer* const network = m_view->networkVisualizer();
    if (network == nullptr)
        return;
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    auto margin = [&](wxRect const& r, bool rightMargin) {
        {
            SubView view(cairo, r, 0, regions.rowOffset, 1);
            network->queueNetworkLineLabels(view.paint, view.regions, false, false, rightMargin);
            visualizer.drawQueue(cairo);
        }
        outline(cairo, r);
    };
    if (regions.showLeftNetworkLines)
        margin(regions.leftNetworkLines, false);
    if (regions.showRightNetworkLines)
        margin(regions.rightNetworkLines, true);
}

// Paints this page's window of the chart by shifting the whole chart under a clip; the same queue
// calls serve each page, with only the offsets changing.
void QuorvalPrintout::printActivityDiagram(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showDiagram)
        return;
    wxRect const& d = regions.diagram;
    // Returns before beginRangeScale(), so the visualizer is not left on the print scale.
    if (d.width <= 0 || d.height <= 0)
        return;
    ScheduleVisualizer& visualizer = *m_view->visualizer();
    auto const layout = m_view->activeLayout();
    ViewLayout const kind = m_view->getLayoutStyle();
    beginRangeScale();
    {
        SubView view(cairo, d, std::trunc(m_rangeOriginX + regions.columnOffset), regions.rowOffset);
        view.paint.resolutionX = m_printerPPI.x;
        view.paint.resolutionY = m_printerPPI.y;
        visualizer.queueActivities(view.paint, view.regions, kind, false);
        if (layout && layout->showRelationships)
            visualizer.queueRelationships(view.paint, view.regions, kind);
        visualizer.queueDataDate(view.paint, view.regions);
        visualizer.queueNonWorkDays(view.paint);
        visualizer.queueProjectStart(view.paint);
        visualizer.queueProjectFinish(view.paint);
        visualizer.queueToday(view.paint);
        visualizer.queueSightlines(view.paint);
        if (kind == NETWORK_VIEW) {
            visualizer.queueNetworkActivityCodes(view.paint, view.regions);
            if (NetworkVisualizer* const network = m_view->networkVisualizer()) {
                network->queueLooseTexts(view.paint, view.regions);
                network->queueLooseImages(view.paint, view.regions);
            }
        }
        // Drawn before endRangeScale(), while the range's scale and the region's clip are still in
        // force.
        visualizer.drawQueue(cairo);
    }
    endRangeScale();
    outline(cairo, d);
}

// Null without a graph pane; the label painter treats a null resource as nothing to print.
std::shared_ptr<Resource> QuorvalPrintout::graphResource() const
{
    ResourceGraphPane* const pane = m_view->resourceGraphPane();
    return pane != nullptr ? pane->getSelectedResource() : nullptr;
}

void QuorvalPrintout::printResourceGraphLabel(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showResourceGraphLabel)
        return;
    std::shared_ptr<Resource> const resource = graphResource();
    auto const layout = m_view->activeLayout();
    Storepoint* const storepoint = layout ? layout->SP() : nullptr;
    // Leaves the label region without even a frame when there is no resource to describe.
    if (!resource || storepoint == nullptr)
        return;
    wxRect const& l = regions.resourceGraphLabel;
    cairo_save(cairo);
    wxFont const* const titleFont = printFont(11, wxFONTWEIGHT_BOLD);
    RO_Text(cairo, l.x + 5, l.y + 5, resource->getName(), 1, *wxBLACK, titleFont).draw(cairo);
    // The body starts below the measured title. A title 17 high gives 22, so in a label 100 high
    // the body gets 72.
    int const top = static_cast<int>(std::trunc(RenderOperation::measureString(resource->getName(), titleFont, cairo).second + 5));
    ResourceLibrary const& library = storepoint->activityManager()->resourceLibrary();
    wxString body;
    body << library.assignments(resource).size() << _(" assignments") << "\n"
         << wxString::FromUTF8(realToText(resource->getMaximum())) << _(" maximum") << "\n"
         << static_cast<long long>(resource->getUnitsPerBase()) << _(" hours per day") << "\n"
         << formatMoney(resource->getRate(), false) << _(" monetary rate") << "\n"
         << formatMoney(resource->getCostPerUse(), false) << _(" monetary cost per use");
    RO_ClippedText(cairo, l.x + 5, l.y + top, l.width - 11, l.height - 6 - top, body, 1, wxALIGN_LEFT | wxALIGN_TOP,
                   *wxBLACK, printFont(10))
        .draw(cairo);
    cairo_restore(cairo);
    outline(cairo, l);
}

// Uses the same range scale and truncated left edge as the chart, so the graph's dates line up
// with the bars. The frame is drawn even without a pane.
void QuorvalPrintout::printResourceGraph(cairo_t* cairo, PageRegions const& regions)
{
    if (!regions.showResourceGraph)
        return;
    wxRect const& g = regions.resourceGraph;
    ResourceGraphPane* const pane = m_view->resourceGraphPane();
    if (pane != nullptr && g.width > 0 && g.height > 0) {
        beginRangeScale();
        double const left = std::trunc(regions.columnOffset + m_rangeOriginX);
        cairo_save(cairo);
        cairo_rectangle(cairo, g.x, g.y, g.width, g.height);
        cairo_clip(cairo);
        cairo_translate(cairo, g.x - left, g.y - regions.rowOffset);
        pane->utilizationGraph().draw(cairo, drect{left, static_cast<double>(regions.rowOffset),
                                                   static_cast<double>(g.width), static_cast<double>(g.height)});
        cairo_restore(cairo);
        endRangeScale();
    }
    outline(cairo, g);
}

// Joins the fields into one text with a line for each, so a single alignment places the whole
// block. A null font means the default of 8 points.
void QuorvalPrintout::printAlignedFields(cairo_t* cairo, std::vector<std::pair<wxString, wxString>> const& fields,
                                         wxRect const& r, long alignment, bool turned, wxFont const* font,
                                         wxColour const& colour)
{
    wxString text;
    for (auto const& [label, value] : fields) {
        if (!text.empty())
            text += "\n";
        text += label + " " + value;
    }
    if (font == nullptr)
        font = printFont();
    cairo_save(cairo);
    if (turned) {
        // For turned text the origin moves to the rectangle's bottom left corner and the x axis is
        // rotated to point up the page, so lines read upwards. Width and height swap: a rectangle
        // 40 wide and 300 high becomes a text box 300 long and 40 high.
        cairo_translate(cairo, r.x, r.y + r.height - 1);
        cairo_rotate(cairo, -M_PI / 2);
        RO_ClippedText(cairo, 0, 0, r.height, r.width, text, 1, alignment, colour, font).draw(cairo);
    } else {
        RO_ClippedText(cairo, r.x, r.y, r.width, r.height, text, 1, alignment, colour, font).draw(cairo);
    }
    cairo_restore(cairo);
}

void QuorvalPrintout::printText(cairo_t* cairo, wxString const& text, wxRect const& r, bool turned,
                                wxFont const* font, wxColour const& colour, HAlign h, VAlign v)
{
    // The description font comes from the settings and may be unset or invalid; both cases fall
    // back to the default.
    if (font == nullptr || !font->IsOk())
        font = printFont();
    long const alignment = to_wx(h) | to_wx(v);
    wxString const body = text;
    cairo_save(cairo);
    if (turned) {
        cairo_translate(cairo, r.x, r.y + r.height - 1);
        cairo_rotate(cairo, -M_PI / 2);
        RO_ClippedText(cairo, 0, 0, r.height, r.width, body, 1, alignment, colour, font).draw(cairo);
    } else {
        RO_ClippedText(cairo, r.x, r.y, r.width, r.height, body, 1, alignment, colour, font).draw(cairo);
    }
    cairo_restore(cairo);
}

// The short form carries the page number alone. It relies on m_currentPage, which is set only
// while OnPrintPage() runs.
void QuorvalPrintout::printNonFullFooter(cairo_t* cairo, PageRegions const& regions)
{
    bool const turned = m_settings.getFooterLocation() != PageLayoutSettings::FooterBottom;
    printAlignedFields(cairo, {{_("Page "), getPageString(m_currentPage)}}, regions.footer,
                       wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM, turned);
}

// The blocks of text share one inner rectangle and are kept apart by alignment alone: dates at the
// top right, file name at the bottom left, page number at the bottom right.
void QuorvalPrintout::printFullFooter(cairo_t* cairo, PageRegions const& regions)
{
    bool const turned = m_settings.getFooterLocation() != PageLayoutSettings::FooterBottom;
    ProjectManager& project = m_view->project();
    auto const layout = m_view->activeLayout();
    Storepoint const* const storepoint = layout ? layout->SP() : nullptr;
    wxRect const& b = regions.footerFields;
    outline(cairo, b);
    // The seal of a CPM check that passed, at the foot of the field block.
    if (m_sealSurface != nullptr && project.hasCPMResults() && project.getCPMResults().m_passed) {
        double const w = cairo_image_surface_get_width(m_sealSurface), h = cairo_image_surface_get_height(m_sealSurface);
        if (std::max(w, h) > 0) {
            // Scales the longer side to 90 units, so a 300 by 200 picture gets 0.3. The 45 and 90
            // in the position below are the half and whole of that size.
            double const k = 90.0 / std::max(w, h);
            int const quarterInch = 24;
            // A turned block has its foot at the bottom, so the seal is centred across the width
            // and stands a quarter inch above the lower edge. With x 10 and width 200 it starts at
            // 65. In a bottom footer it sits at the left and is centred over the height.
            double const x = turned ? b.width * 0.5 + b.x - 45 : b.x + quarterInch;
            double const y = turned ? b.y + b.height - 1 - quarterInch - 90 : b.height * 0.5 + b.y - 45;
            cairo_save(cairo);
            cairo_translate(cairo, x, y);
            cairo_scale(cairo, k, k);
            cairo_set_source_surface(cairo, m_sealSurface, 0, 0);
            cairo_paint(cairo);
            cairo_restore(cairo);
        }
    }
    // Deflate() changes the rectangle it is called on, so it works on a copy and the page's
    // regions stay as laid out.
    wxRect const inner = wxRect(b).Deflate(5);
    if (storepoint != nullptr) {
        // Starts as not-a-date-time and stays so without an activity manager.
        boost::posix_time::ptime finish;
        if (storepoint->activityManager())
            finish = storepoint->activityManager()->getLatestDate();
        // A finish at midnight belongs to the day before: 1 July 00:00 becomes the last
        // microsecond of 30 June, and that is the date printed. Special values are left alone.
        if (!finish.is_special())
            finish -= boost::posix_time::microseconds(1);
        boost::posix_time::ptime const today(schedule::today());
        printAlignedFields(cairo,
                           {{_("Start Date: "), project.formatDateTime(storepoint->getProjectStart())},
                            {_("Finish Date: "), project.formatDateTime(finish)},
                            {_("Data Date: "), project.formatDateTime(storepoint->dataDate())},
                            {_("Run Date: "), project.formatDateTime(today)}},
                           inner, wxALIGN_RIGHT | wxALIGN_TOP, turned);
    }
    wxString const filename = m_view->GetDocument() ? m_view->GetDocument()->GetFilename() : wxString();
    wxFileName const name(filename);
    // The extension is compared in lower case, so "Plan.QVX" is printed, while an unsaved document
    // or another file type gets no name. The folder is left out.
    if (!filename.empty() && ("." + name.GetExt().Lower()) == ".qvx")
        printAlignedFields(cairo, {{wxString(), name.GetFullName()}}, inner, wxALIGN_LEFT | wxALIGN_BOTTOM, turned);
    printAlignedFields(cairo, {{_("Page "), getPageString(m_currentPage)}}, inner, wxALIGN_RIGHT | wxALIGN_BOTTOM,
                       turned);

    // The description's frame is drawn even when the text is empty, unlike the logo boxes below,
    // which appear only with a picture.
    outline(cairo, regions.footerDescription);
    printText(cairo, m_settings.getDescription(), wxRect(regions.footerDescription).Deflate(5), turned,
              m_settings.getDescriptionFont(), m_settings.getDescriptionColour(),
              m_settings.getHorizontalAlignment(), m_settings.getVerticalAlignment());

    // The box takes the frame and the image rectangle the picture. A missing surface or an empty
    // image rectangle leaves out both.
    auto logo = [&](cairo_surface_t* surface, wxRect const& box, wxRect const& image) {
        if (surface == nullptr || image.width <= 0 || image.height <= 0)
            return;
        outline(cairo, box);
        paintSurface(cairo, surface, image);
    };
    logo(m_logo1Surface, regions.logo1Box, regions.logo1Image);
    logo(m_logo2Surface, regions.logo2Box, regions.logo2Image);
}
