#pragma once

// The grid of printed pages of a layout: how many page columns and rows, what each page shows and where
// (table, network-line margins, timescale, chart, resource graph, footer with its fields and logos), page
// numbers and labels. Everything is in logical units of 1/96 inch at a user scale of 100 %; the printout
// feeds it the page and margin sizes, the screen extents of the chart and the organisation's row fit, so
// the grid is computed, and tested, without a printer or a window.

#include <functional>
#include <map>

#include <wx/gdicmn.h>
#include <wx/string.h>

struct PageRegions {
    wxRect page;
    wxRect content;
    wxRect columnsHeader;
    wxRect columns;
    wxRect leftNetworkLines;
    wxRect rightNetworkLines;
    wxRect timescale;
    wxRect diagram;
    wxRect resourceGraphLabel;
    wxRect resourceGraph;
    wxRect footer;
    wxRect footerFields;
    wxRect footerDescription;
    wxRect logo1Box;
    wxRect logo2Box;
    wxRect logo1Image;
    wxRect logo2Image;
    bool showPage = true;
    bool showContent = true;
    bool showColumns = false;
    bool showColumnsHeader = false;
    bool showLeftNetworkLines = false;
    bool showRightNetworkLines = false;
    bool showTimescale = true;
    bool showDiagram = false;
    bool showResourceGraphLabel = false;
    bool showResourceGraph = false;
    bool fullFooter = false;
    int rowOffset = 0;
    int columnOffset = 0;
};

// What the grid is laid out from.
struct PageGridInput {
    // The printable area inside the margins (printableRectangle).
    wxRect printable;
    int fitPages = 1;
    // PageLayoutSettings::FooterLocation and FooterPages.
    int footerLocation = 0;
    int footerPages = 0;
    // Pixel sizes of the two logos; zero for a logo without a valid image.
    wxSize logo1;
    wxSize logo2;
    // The organisation's height, the timescale's height and the table's width at screen size.
    int contentHeight = 0;
    int timescaleHeight = 0;
    int tableWidth = 0;
    bool networkLayout = false;
    bool resourceGraphShown = false;
    // The position of the last organised item that fits whole into the height below top.
    std::function<double(double top, double height)> lastVisibleItemPos;
};

class PrintPageGrid {
public:
    static constexpr int gap = 4;
    static constexpr int narrowFooterDepth = 20;
    static constexpr int wideFooterDepth = 104;
    static constexpr int footerFieldsLength = 336;
    static constexpr int networkLineMargin = 48;
    static constexpr int logoMargin = 23;

    static int mmToLogical(double mm);
    static double logicalToMm(int n);
    static int inchesToLogical(double inches);
    static double logicalToInches(int n);
    // The printable area: margins keep their millimetres on paper, the page grows as the user scale shrinks.
    static wxRect printableRectangle(wxSize pagePixels, wxPoint marginTopLeftMm, wxPoint marginBottomRightMm,
                                     double deviceScale, double userScale);
    // The page's row number and column letter: 1A, 2A, 1B ...; empty for a negative page.
    static wxString pageString(int page, int rows);

    void Layout(PageGridInput const& input);
    // The footer strip of one page, and whether it carries the full footer.
    wxRect LayoutFooter(int page, wxRect const& printable, bool& full) const;

    int rows() const { return m_rows; }
    int pageCount() const { return m_fitPages * m_rows; }
    bool HasPage(int page) const { return page >= 1 && page <= pageCount(); }
    wxString getPageString(int page) const { return pageString(page, m_rows); }
    int totalChartWidth() const { return m_totalChartWidth; }
    // The page by number; null outside the grid.
    PageRegions const* regions(int page) const;
    std::map<int, std::map<int, PageRegions>> const& pages() const { return m_pages; }

private:
    void layoutFullFooter(PageRegions& regions, wxSize const& logo1, wxSize const& logo2) const;

    std::map<int, std::map<int, PageRegions>> m_pages;
    int m_rows = 1;
    int m_fitPages = 1;
    int m_footerLocation = 0;
    int m_footerPages = 0;
    int m_totalChartWidth = 0;
    int m_remainingHeight = 0;
};
