#pragma once
// The Bars page of the Format window: the layout's bar styles in a grid, and a sample bar of eleven regions
// (eight text positions, two endpoints and the centre bar); clicking a region shows the controls for that
// part of the selected style. The page edits deep copies of the styles; OK writes them back only when one
// changed (or Reset to defaults was pressed), marking layout and document modified.

#include <array>
#include <memory>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>

#include "style/bardrawinginfo.h"
#include "visualizer/schedulevisualizer.h"

class ColorButton;
class FontButton;
class FormatHost;
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

using BarStyleList = std::vector<std::shared_ptr<BarDrawingInfo>>;

// Whether two styles draw alike and carry the same name and description; fonts, pens and brushes are
// compared by value.
bool same_bar_style(BarDrawingInfo const& a, BarDrawingInfo const& b);
bool same_bar_styles(BarStyleList const& a, BarStyleList const& b);
// Deep copies of the styles.
BarStyleList copy_bar_styles(BarStyleList const& styles);

// Scales the context by the window's resolution over 96 and describes a surface of that size in user
// units, as both the paint area and the visible area.
PaintData dpi_adjusted_paintdata(wxWindow* window, cairo_t* context, wxSize size);

class FormatBars : public wxPanel {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(FormatBars);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_CENTER_SHOW = 10001,
        ID_CENTER_HEIGHT = 10002,
        ID_TEXT_TYPE = 10003,
        ID_FONT_NAME = 10004,
        ID_RESET = 10005,
        ID_NECKING = 10006,
        ID_CENTER_COLOR = 10007,
        ID_TEXT_FONT = 10009,
        ID_ENDPOINT_SHOW = 10011,
        ID_ENDPOINT_COLOR = 10014,
        ID_ENDPOINT_SIZE = 10016,
        ID_SAMPLE = 10018,
        ID_ENDPOINT_SHAPE = 10025,
        ID_PAGE = 10030,
        ID_GRID = 12001,
        ID_REGION_FIRST = 12002, // the eleven region buttons, in region order
        ID_REGION_LAST = 12012
    };
    // The part of the style being edited; 0 is none.
    enum BarRegion : int {
        REGION_NONE = 0,
        REGION_TOP_LEFT,
        REGION_TOP_MIDDLE,
        REGION_TOP_RIGHT,
        REGION_MIDDLE_LEFT,
        REGION_LEFT_ENDPOINT,
        REGION_CENTER_BAR,
        REGION_RIGHT_ENDPOINT,
        REGION_MIDDLE_RIGHT,
        REGION_BOTTOM_LEFT,
        REGION_BOTTOM_MIDDLE,
        REGION_BOTTOM_RIGHT
    };

    FormatBars() = default;
    FormatBars(FormatHost* view, wxWindow* parent, wxWindowID id = ID_PAGE, wxPoint const& pos = wxDefaultPosition,
               wxSize const& size = wxDefaultSize, long style = 0);
    ~FormatBars() override;
    bool Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style);
    void CreateControls();

    void populateGrid();
    void syncControls();
    void hideExtraneousControls();
    // Writes the styles into the layout when they differ from it or were reset; marks layout and document
    // modified only then.
    bool onOK();

    BarDrawingInfo::TextInfo getCurrentText() const;
    void setCurrentText(BarDrawingInfo::TextInfo const& text);
    BarDrawingInfo::EndpointInfo getCurrentEndpoint() const;
    void setCurrentEndpoint(BarDrawingInfo::EndpointInfo endpoint);
    BarDrawingInfo::BarInfo getCurrentBar() const;
    void setCurrentBar(BarDrawingInfo::BarInfo const& bar);

    // The working copy of a grid row's style; null outside the list.
    std::shared_ptr<BarDrawingInfo> barAt(int row) const;
    BarStyleList const& workingBars() const { return m_bars; }
    std::shared_ptr<BarDrawingInfo> const& currentBar() const { return m_current; }
    int currentRegion() const { return m_region; }
    FormatHost* host() const { return m_view; }

    // Sample drawing: the eleven cell sizes, then one image per region handed to its button.
    void setupBarSurface();
    void drawBar();
    // The image of one region's cell at its current size; an empty image for a cell with no area.
    wxImage drawRegion(int region) const;

    void OnFmtbrsGrdBarsSelectCell(wxGridEvent& event);
    void OnRegionClick(wxCommandEvent& event);
    void OnTextTypeSelected(wxCommandEvent& event);
    void OnTextFontClick(wxCommandEvent& event);
    void OnEndpointShowClick(wxCommandEvent& event);
    void OnEndpointSizeUpdated(wxSpinEvent& event);
    void OnEndpointSizeTextUpdated(wxCommandEvent& event);
    void OnEndpointColorClick(wxCommandEvent& event);
    void OnEndpointShapeSelected(wxCommandEvent& event);
    void OnShowCenterBarClick(wxCommandEvent& event);
    void OnNeckNonWorkingBarClick(wxCommandEvent& event);
    void OnCenterBarHeightUpdated(wxSpinEvent& event);
    void OnCenterBarColorClick(wxCommandEvent& event);
    void OnResetToDefaultsClick(wxCommandEvent& event);
    void OnGridSize(wxSizeEvent& event);
    void OnSampleSize(wxSizeEvent& event);

    wxGrid* m_grid = nullptr;
    wxStaticBoxSizer* m_appearance = nullptr;
    wxPanel* m_sample = nullptr;
    std::array<wxBitmapButton*, 11> m_regionButtons{};
    wxStaticText* m_hint = nullptr;
    wxBoxSizer* m_groups = nullptr;
    wxStaticBoxSizer* m_textGroup = nullptr;
    wxStaticBoxSizer* m_endpointGroup = nullptr;
    wxStaticBoxSizer* m_centerGroup = nullptr;
    wxChoice* m_textType = nullptr;
    wxTextCtrl* m_fontName = nullptr;
    FontButton* m_fontButton = nullptr;
    wxCheckBox* m_endpointShow = nullptr;
    wxSpinCtrl* m_endpointSize = nullptr;
    ColorButton* m_endpointColor = nullptr;
    wxChoice* m_endpointShape = nullptr;
    wxCheckBox* m_centerShow = nullptr;
    wxCheckBox* m_necking = nullptr;
    wxSpinCtrl* m_centerHeight = nullptr;
    ColorButton* m_centerColor = nullptr;
    wxButton* m_reset = nullptr;

private:
    void selectRow(int row);
    void refreshSample();

    FormatHost* m_view = nullptr;
    BarStyleList m_bars;
    std::shared_ptr<BarDrawingInfo> m_current;
    int m_region = REGION_NONE;
    bool m_firstShow = true;
    bool m_wasReset = false;
    std::array<wxSize, 11> m_cellSizes{};
};

// Draws a row's style (endpoints and centre bar) in the grid's "Appearance" column, from the page's working
// copy of that row; the cell only, shrunk to fit a low cell and never enlarged.
class GridCellBarRenderer : public wxGridCellRenderer {
public:
    explicit GridCellBarRenderer(FormatBars const* page) : m_page(page) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, wxRect const& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new GridCellBarRenderer(m_page); }

    // The cell's picture over the background colour; empty for a cell with no area or a row with no style.
    static wxImage drawCell(FormatBars const* page, BarDrawingInfo const& style, wxSize size,
                            wxColour const& background);

private:
    FormatBars const* m_page;
};
