#pragma once

// The printed chart of a project view's active layout, for printing and for the print preview: the page
// grid laid out from the layout's page settings, and each page painted with cairo on the device context the
// toolkit supplies (timescale on an off-screen stage, table or network-line margins, chart, footer with its
// fields, description and logos).

#include <array>
#include <functional>
#include <memory>

#include <cairo.h>
#include <wx/gdicmn.h>
#include <wx/print.h>

#include "layout/pagelayoutsettings.h"
#include "model/utils.h"
#include "reports/printpagegrid.h"

class ProjectView;
class Resource;
class TierActor;
class wxFont;
class wxPageSetupDialogData;
class wxProgressDialog;
namespace orvek {
class MemoryStage;
class VBox;
} // namespace orvek

class QuorvalPrintout : public wxPrintout {
public:
    using PageRegions = ::PageRegions;

    // The page margins come from the page set-up data when there is one (it is not owned), else the page
    // is printed to its edges.
    QuorvalPrintout(wxString const& title, ProjectView* view, wxPageSetupDialogData const* pageSetup = nullptr);
    ~QuorvalPrintout() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    void OnBeginPrinting() override {}
    void OnEndPrinting() override {}
    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    void Layout();
    wxString getPageString(int page) const { return m_grid.getPageString(page); }
    int rows() const { return m_grid.rows(); }
    int fitPages() const { return m_settings.getFitPages(); }
    int pageCount() const { return m_grid.pageCount(); }
    PageRegions const* regions(int page) const { return m_grid.regions(page); }
    PageLayoutSettings const& settings() const { return m_settings; }
    double printDeviceUnitsPerBaseUnit() const { return m_printDeviceUnitsPerBaseUnit; }
    int visibleColumns() const { return m_visibleColumns; }
    // The page size in logical units: 1/96 inch at the user scale.
    wxSize GetUserPageSizePixels() const;

    // Called by this printout's layout when it is a preview printout, so that its own preview's bar shows
    // the page count; every preview's bar listens to its own printout only.
    void setPageCountListener(std::function<void(QuorvalPrintout&)> listener);

    // Paints one page's regions with the context scaled to logical units.
    void printOuterContent(cairo_t* cairo, PageRegions const& regions);
    void printInnerContent(cairo_t* cairo, PageRegions const& regions);
    void printTimescale(cairo_t* cairo, PageRegions const& regions);
    void printColumnsHeader(cairo_t* cairo, PageRegions const& regions);
    void printColumns(cairo_t* cairo, PageRegions const& regions);
    void printNetworkLines(cairo_t* cairo, PageRegions const& regions);
    void printActivityDiagram(cairo_t* cairo, PageRegions const& regions);
    // The resource selected in the view's utilisation pane: its name and figures beside the graph, and its
    // graph on the printed range's time axis.
    void printResourceGraphLabel(cairo_t* cairo, PageRegions const& regions);
    void printResourceGraph(cairo_t* cairo, PageRegions const& regions);
    void printFooter(cairo_t* cairo, PageRegions const& regions);
    void printFullFooter(cairo_t* cairo, PageRegions const& regions);
    void printNonFullFooter(cairo_t* cairo, PageRegions const& regions);
    void printAlignedFields(cairo_t* cairo, std::vector<std::pair<wxString, wxString>> const& fields,
                            wxRect const& rectangle, long alignment, bool turned, wxFont const* font = nullptr,
                            wxColour const& colour = *wxBLACK);
    void printText(cairo_t* cairo, wxString const& text, wxRect const& rectangle, bool turned, wxFont const* font,
                   wxColour const& colour, HAlign h, VAlign v);

private:
    std::shared_ptr<Resource> graphResource() const;
    void releaseSurfaces();
    // The visualizer's start back on the project start, as the screen shows it.
    void restoreVisualizerStart();
    // Sets the print scale and the printed range's start on the visualizer, and the range's left edge.
    void beginRangeScale();
    void endRangeScale();

    ProjectView* m_view;
    wxPageSetupDialogData const* m_pageSetup;
    std::function<void(QuorvalPrintout&)> m_pageCountListener;
    PageLayoutSettings m_settings;
    PrintPageGrid m_grid;
    wxProgressDialog* m_progressDialog = nullptr;
    wxSize m_printerPPI{0, 0};
    double m_deviceScale = 1.0;
    double m_userScaleFactor = 1.0;
    double m_paintScale = 1.0;
    double m_savedDeviceUnitsPerBaseUnit = 0.0;
    double m_printDeviceUnitsPerBaseUnit = 0.0;
    double m_rangeOriginX = 0.0;
    int m_visibleColumns = 0;
    int m_currentPage = -1;
    std::shared_ptr<orvek::MemoryStage> m_stage;
    std::shared_ptr<orvek::VBox> m_tierBox;
    std::array<std::shared_ptr<TierActor>, 3> m_tierActors;
    cairo_surface_t* m_logo1Surface = nullptr;
    cairo_surface_t* m_logo2Surface = nullptr;
    cairo_surface_t* m_sealSurface = nullptr;
};
