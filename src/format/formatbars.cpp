/*
 * Builds the page's controls and carries edits between them and a private list of bar styles. The
 * constructor copies the layout's styles before the controls exist, since the grid is filled from
 * that copy. Picking a row sets the current style and clicking a sample button sets the current
 * region; an edit handler then fetches that region's value, changes one property, stores it and
 * calls syncControls, which reloads the controls and redraws sample and grid. Nothing reaches the
 * layout until onOK, which first compares the copy with the layout's own styles.
 */
#include "format/formatbars.h"

#include <glog/logging.h>
#include <wx/bmpbuttn.h>
#include <wx/brush.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontdlg.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/colorbutton.h"
#include "controls/fontbutton.h"
#include "commands/commandcontext.h"
#include "format/formathost.h"
#include "layout/layout.h"
#include "style/defaultbars.h"

// Run-time creation goes through the default constructor, which leaves the control pointers null
// and the style list empty; such a page has no controls until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(FormatBars, wxPanel);

// The region entries cover the ids 12002 to 12012 one by one, in step with the buttons made in
// CreateControls. The endpoint size has two entries: one for the spin event of a changed value,
// one for changes to the field's text.
wxBEGIN_EVENT_TABLE(FormatBars, wxPanel)
    EVT_GRID_SELECT_CELL(FormatBars::OnFmtbrsGrdBarsSelectCell)
    EVT_BUTTON(ID_REGION_FIRST + 0, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 1, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 2, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 3, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 4, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 5, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 6, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 7, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 8, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 9, FormatBars::OnRegionClick)
    EVT_BUTTON(ID_REGION_FIRST + 10, FormatBars::OnRegionClick)
    EVT_CHOICE(ID_TEXT_TYPE, FormatBars::OnTextTypeSelected)
    EVT_BUTTON(ID_TEXT_FONT, FormatBars::OnTextFontClick)
    EVT_CHECKBOX(ID_ENDPOINT_SHOW, FormatBars::OnEndpointShowClick)
    EVT_SPINCTRL(ID_ENDPOINT_SIZE, FormatBars::OnEndpointSizeUpdated)
    EVT_TEXT(ID_ENDPOINT_SIZE, FormatBars::OnEndpointSizeTextUpdated)
    EVT_BUTTON(ID_ENDPOINT_COLOR, FormatBars::OnEndpointColorClick)
    EVT_CHOICE(ID_ENDPOINT_SHAPE, FormatBars::OnEndpointShapeSelected)
    EVT_CHECKBOX(ID_CENTER_SHOW, FormatBars::OnShowCenterBarClick)
    EVT_CHECKBOX(ID_NECKING, FormatBars::OnNeckNonWorkingBarClick)
    EVT_SPINCTRL(ID_CENTER_HEIGHT, FormatBars::OnCenterBarHeightUpdated)
    EVT_BUTTON(ID_CENTER_COLOR, FormatBars::OnCenterBarColorClick)
    EVT_BUTTON(ID_RESET, FormatBars::OnResetToDefaultsClick)
wxEND_EVENT_TABLE()

namespace {

// The application's default bar fill, shown for a centre bar without a brush.
wxColour const kDefaultBarColour(174, 250, 0);

// The position in this list is the stored text type: OnTextTypeSelected casts the choice's index
// to TextType and syncControls casts it back. Entries may therefore be reordered only together
// with that enum.
char const* const kTextTypes[] = {"None",          "Activity ID",     "Description",       "Early Start",
                                  "Late Start",    "Early Finish",    "Late Finish",       "Activity Type",
                                  "Budgeted Cost", "Cost To Date",    "Calendar",          "Cost Account",
                                  "Free Float",    "Total Float",     "Original Duration", "Remaining Duration",
                                  "Percent Complete", "Storepoint"};
// Tied to VectorShape by position in the same way. The count of four is repeated as a literal in
// syncControls and OnEndpointShapeSelected, so a further shape needs both changed.
char const* const kShapes[] = {"Square", "Circle", "Triangle", "Inverted Triangle"};

// The text regions are 1 to 4 and 8 to 11; the gap from 5 to 7 holds the left endpoint, the centre
// bar and the right endpoint. REGION_NONE, being 0, lies outside both ranges.
bool isTextRegion(int region)
{
    return (region >= FormatBars::REGION_TOP_LEFT && region <= FormatBars::REGION_MIDDLE_LEFT) ||
           (region >= FormatBars::REGION_MIDDLE_RIGHT && region <= FormatBars::REGION_BOTTOM_RIGHT);
}

// Maps a region to the style's own text slot, and gives null for the endpoints, the centre bar and
// no region. Callers pass only text regions, so they dereference without a test, and they use the
// pointer at once instead of keeping it. setCurrentText is the writing counterpart and must keep
// the same pairing.
BarDrawingInfo::TextInfo const* textSlot(BarDrawingInfo const& bar, int region)
{
    switch (region) {
    case FormatBars::REGION_TOP_LEFT:
        return &bar.getTopLeftTextInfo();
    case FormatBars::REGION_TOP_MIDDLE:
        return &bar.getTopCenterTextInfo();
    case FormatBars::REGION_TOP_RIGHT:
        return &bar.getTopRightTextInfo();
    case FormatBars::REGION_MIDDLE_LEFT:
        return &bar.getMiddleLeftTextInfo();
    case FormatBars::REGION_MIDDLE_RIGHT:
        return &bar.getMiddleRightTextInfo();
    case FormatBars::REGION_BOTTOM_LEFT:
        return &bar.getBottomLeftTextInfo();
    case FormatBars::REGION_BOTTOM_MIDDLE:
        return &bar.getBottomCenterTextInfo();
    case FormatBars::REGION_BOTTOM_RIGHT:
        return &bar.getBottomRightTextInfo();
    }
    return nullptr;
}

// Two nulls are equal and a null never equals an object; otherwise the objects themselves are
// compared. Comparing addresses alone would report a change for two separate font objects with the
// same attributes.
template <typename T> bool samePointee(T const* a, T const* b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return *a == *b;
}

bool sameText(BarDrawingInfo::TextInfo const& a, BarDrawingInfo::TextInfo const& b)
{
    return a.getType() == b.getType() && a.getColor() == b.getColor() && samePointee(a.getFont(), b.getFont());
}

// All properties count even when the type is None, so two hidden endpoints that differ only in
// size are still unequal.
bool sameEndpoint(BarDrawingInfo::EndpointInfo const& a, BarDrawingInfo::EndpointInfo const& b)
{
    return a.getType() == b.getType() && a.getSize() == b.getSize() && a.getVectorShape() == b.getVectorShape() &&
           samePointee(a.getVectorPen(), b.getVectorPen()) && samePointee(a.getVectorBrush(), b.getVectorBrush());
}

bool sameCentre(BarDrawingInfo::BarInfo const& a, BarDrawingInfo::BarInfo const& b)
{
    return a.getType() == b.getType() && a.getBarHeight() == b.getBarHeight() &&
           a.getNonWorkBehavior() == b.getNonWorkBehavior() && samePointee(a.getBarPen(), b.getBarPen()) &&
           samePointee(a.getBarBrush(), b.getBarBrush());
}

// The brush belongs to wxWidgets' global brush list, which hands out the same object for a
// repeated colour; callers must not delete it.
wxBrush const* solidBrush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

} // namespace

bool same_bar_style(BarDrawingInfo const& a, BarDrawingInfo const& b)
{
    if (a.getName() != b.getName() || a.getDescription() != b.getDescription() ||
        a.isComparison() != b.isComparison())
        return false;
    // These are the eight text regions. For 5, 6 and 7 textSlot would return null, so those parts
    // are compared below through their own getters.
    for (int region : {1, 2, 3, 4, 8, 9, 10, 11})
        if (!sameText(*textSlot(a, region), *textSlot(b, region)))
            return false;
    return sameEndpoint(a.getLeftEndpointInfo(), b.getLeftEndpointInfo()) &&
           sameEndpoint(a.getRightEndpointInfo(), b.getRightEndpointInfo()) &&
           sameCentre(a.getCenterBarInfo(), b.getCenterBarInfo());
}

// Compares position by position, so the same styles in another order count as different. The size
// test must come first, because the loop indexes both lists by the length of the first; two empty
// lists are equal.
bool same_bar_styles(BarStyleList const& a, BarStyleList const& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same_bar_style(*a[i], *b[i]))
            return false;
    return true;
}

// Each entry is dereferenced, so the list must hold no null pointer. The result shares no style
// object with the input, which lets the page edit its copy and later compare it with the layout's
// styles.
BarStyleList copy_bar_styles(BarStyleList const& styles)
{
    BarStyleList out;
    out.reserve(styles.size());
    for (auto const& style : styles)
        out.push_back(std::make_shared<BarDrawingInfo>(*style));
    return out;
}

FormatBars::FormatBars(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                       long style)
    : m_view(view)
{
    // The copy must be ready before Create, because CreateControls fills the grid from it. Without
    // a host or a layout the list stays empty and the grid ends up with no rows.
    if (m_view)
        if (std::shared_ptr<LayoutData> const layout = m_view->formatLayout())
            m_bars = copy_bar_styles(layout->bars());
    Create(parent, id, pos, size, style);
}

FormatBars::~FormatBars() = default;

bool FormatBars::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // With this style, command events stop at the panel, so the Skip calls in the handlers do not
    // carry them on to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // drawBar hands an image to each region button, so it can run only after CreateControls has
    // made them.
    drawBar();
    return true;
}

// Builds three parts from top to bottom: the grid, the configuration box with sample, hint and
// control groups, and the reset button. The text, endpoint and centre groups share the sizer
// m_groups, in which hideExtraneousControls later shows at most one of them. Most distances are
// given in dialog units and converted to pixels, so they follow the panel's font.
void FormatBars::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    auto* page = new wxBoxSizer(wxVERTICAL);
    SetSizer(page);

    auto* available = new wxStaticBoxSizer(wxVERTICAL, this, _("Available bars"));
    page->Add(available, 0, wxEXPAND | wxALL, border);
    m_grid = new wxGrid(available->GetStaticBox(), ID_GRID, wxDefaultPosition,
                        wxSize(-1, ConvertDialogToPixels(wxSize(0, 85)).y),
                        wxHSCROLL | wxVSCROLL | wxBORDER_SIMPLE);
    // The one row made here is deleted again by populateGrid, which adds a row for each style.
    m_grid->CreateGrid(1, 3, wxGrid::wxGridSelectRows);
    m_grid->SetDefaultColSize(ConvertDialogToPixels(wxSize(25, 0)).x);
    m_grid->SetColLabelSize(ConvertDialogToPixels(wxSize(0, 14)).y);
    m_grid->SetRowLabelSize(0);
    m_grid->UseNativeColHeader(true);
    int rowHeight = ConvertDialogToPixels(wxSize(0, 10)).y;
    // An even height gains one pixel, 24 becoming 25, so that a row has a middle pixel line.
    if (rowHeight % 2 == 0)
        ++rowHeight;
    m_grid->SetDefaultRowSize(rowHeight);
    // Bound on the grid itself, because size events do not travel up to the parent window as
    // command events do. The sample panel below is bound for the same reason.
    m_grid->Bind(wxEVT_SIZE, &FormatBars::OnGridSize, this);
    available->Add(m_grid, 1, wxEXPAND | wxALL, border);

    m_appearance = new wxStaticBoxSizer(wxVERTICAL, this, _("Configure Bar Appearance"));
    page->Add(m_appearance, 0, wxEXPAND | wxALL, border);
    wxWindow* box = m_appearance->GetStaticBox();
    m_sample = new wxPanel(box, ID_SAMPLE, wxDefaultPosition, wxSize(-1, ConvertDialogToPixels(wxSize(0, 60)).y),
                           wxBORDER_SUNKEN);
    m_sample->Bind(wxEVT_SIZE, &FormatBars::OnSampleSize, this);
    m_appearance->Add(m_sample, 0, wxEXPAND | wxALL, border);
    auto* cells = new wxFlexGridSizer(3, 3, 0, 0);
    for (int i = 0; i < 3; ++i) {
        cells->AddGrowableRow(i);
        cells->AddGrowableCol(i);
    }
    m_sample->SetSizer(cells);
    // Slot i and id 12002 + i belong to region i + 1: slot 0 is the top left, slot 10 the bottom
    // right. OnRegionClick relies on this order to turn an id back into a region. The buttons
    // start without a bitmap, as drawBar supplies the images.
    for (std::size_t i = 0; i < m_regionButtons.size(); ++i) {
        auto* button = new wxBitmapButton(m_sample, ID_REGION_FIRST + static_cast<int>(i), wxNullBitmap,
                                          wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        button->SetToolTip(_("Click to modify"));
        button->SetBackgroundColour(*wxWHITE);
        m_regionButtons[i] = button;
    }
    auto button = [this](int region) { return m_regionButtons[region - 1]; };
    cells->Add(button(REGION_TOP_LEFT), 1, wxEXPAND);
    cells->Add(button(REGION_TOP_MIDDLE), 1, wxEXPAND);
    cells->Add(button(REGION_TOP_RIGHT), 1, wxEXPAND);
    cells->Add(button(REGION_MIDDLE_LEFT), 1, wxEXPAND);
    // The middle cell is itself split 1:2:1. At 200 pixels the endpoints get 50 each and the
    // centre bar 100, as long as no minimum size is larger.
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(button(REGION_LEFT_ENDPOINT), 1, wxEXPAND);
    middle->Add(button(REGION_CENTER_BAR), 2, wxEXPAND);
    middle->Add(button(REGION_RIGHT_ENDPOINT), 1, wxEXPAND);
    cells->Add(middle, 1, wxEXPAND);
    cells->Add(button(REGION_MIDDLE_RIGHT), 1, wxEXPAND);
    cells->Add(button(REGION_BOTTOM_LEFT), 1, wxEXPAND);
    cells->Add(button(REGION_BOTTOM_MIDDLE), 1, wxEXPAND);
    cells->Add(button(REGION_BOTTOM_RIGHT), 1, wxEXPAND);

    m_hint = new wxStaticText(box, wxID_STATIC, _("Click region to configure"));
    m_hint->SetForegroundColour(wxColour(100, 100, 100));
    m_appearance->Add(m_hint, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);

    m_groups = new wxBoxSizer(wxVERTICAL);
    m_appearance->Add(m_groups, 0, wxEXPAND);

    m_textGroup = new wxStaticBoxSizer(wxHORIZONTAL, box, _("Configure Text"));
    wxWindow* textBox = m_textGroup->GetStaticBox();
    m_textGroup->Add(new wxStaticText(textBox, wxID_STATIC, _("Text")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_textType = new wxChoice(textBox, ID_TEXT_TYPE);
    m_textGroup->Add(m_textType, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_textGroup->Add(new wxStaticText(textBox, wxID_STATIC, _("Font")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_fontName = new wxTextCtrl(textBox, ID_FONT_NAME, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxTE_READONLY);
    m_textGroup->Add(m_fontName, 1, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_fontButton = new FontButton(textBox, ID_TEXT_FONT);
    m_textGroup->Add(m_fontButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_groups->Add(m_textGroup, 0, wxEXPAND | wxALL, border);

    wxSize const swatch = ConvertDialogToPixels(wxSize(27, 14));
    m_endpointGroup = new wxStaticBoxSizer(wxVERTICAL, box, _("Configure Endpoint"));
    wxWindow* endBox = m_endpointGroup->GetStaticBox();
    m_endpointShow = new wxCheckBox(endBox, ID_ENDPOINT_SHOW, _("Show"));
    m_endpointGroup->Add(m_endpointShow, 0, wxALL, border);
    auto* endGrid = new wxFlexGridSizer(0, 6, 0, 0);
    endGrid->Add(new wxStaticText(endBox, wxID_STATIC, _("Size")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    // The range of 0 to 100 bounds what the size handlers can store, so they do not clamp the
    // value themselves. The centre bar's height below works the same way.
    m_endpointSize = new wxSpinCtrl(endBox, ID_ENDPOINT_SIZE, "0", wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, 100, 0);
    endGrid->Add(m_endpointSize, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    endGrid->Add(new wxStaticText(endBox, wxID_STATIC, _("Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_endpointColor = new ColorButton(endBox, ID_ENDPOINT_COLOR, *wxWHITE, wxDefaultPosition, swatch);
    endGrid->Add(m_endpointColor, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    endGrid->Add(new wxStaticText(endBox, wxID_STATIC, _("Shape")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_endpointShape = new wxChoice(endBox, ID_ENDPOINT_SHAPE);
    endGrid->Add(m_endpointShape, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_endpointGroup->Add(endGrid, 0, wxEXPAND);
    m_groups->Add(m_endpointGroup, 0, wxEXPAND | wxALL, border);

    m_centerGroup = new wxStaticBoxSizer(wxVERTICAL, box, _("Configure Center Bar"));
    wxWindow* centreBox = m_centerGroup->GetStaticBox();
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    m_centerShow = new wxCheckBox(centreBox, ID_CENTER_SHOW, _("Show"));
    flags->Add(m_centerShow, 0, wxALL, border);
    m_necking = new wxCheckBox(centreBox, ID_NECKING, _("Neck Non-Working Days"));
    flags->Add(m_necking, 0, wxALL, border);
    m_centerGroup->Add(flags, 0, wxEXPAND);
    auto* centreGrid = new wxFlexGridSizer(0, 4, 0, 0);
    centreGrid->Add(new wxStaticText(centreBox, wxID_STATIC, _("Height")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                    border);
    m_centerHeight = new wxSpinCtrl(centreBox, ID_CENTER_HEIGHT, "0", wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, 100, 0);
    centreGrid->Add(m_centerHeight, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    centreGrid->Add(new wxStaticText(centreBox, wxID_STATIC, _("Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                    border);
    m_centerColor = new ColorButton(centreBox, ID_CENTER_COLOR, *wxWHITE, wxDefaultPosition, swatch);
    centreGrid->Add(m_centerColor, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_centerGroup->Add(centreGrid, 0, wxEXPAND);
    m_groups->Add(m_centerGroup, 0, wxEXPAND | wxALL, border);

    page->AddStretchSpacer(1);
    m_reset = new wxButton(this, ID_RESET, _("Reset to defaults"));
    page->Add(m_reset, 0, wxALL, border);

    populateGrid();
    for (char const* type : kTextTypes)
        m_textType->Append(type);
    for (char const* shape : kShapes)
        m_endpointShape->Append(shape);
    m_groups->Show(m_textGroup, false);
    m_groups->Show(m_endpointGroup, false);
    m_groups->Show(m_centerGroup, false);
    // Until a style is chosen the configuration box stays hidden.
    m_appearance->ShowItems(false);
    m_appearance->GetStaticBox()->Hide();
    Layout();
    m_region = REGION_NONE;
    // selectRow clears this flag when a row is first chosen and reveals the configuration box
    // then; until that moment the hint stays hidden too.
    m_firstShow = true;
}

// Rebuilds the rows so that row i shows m_bars[i]; barAt and the cell renderer depend on that
// match. It has to run whenever the list is replaced as a whole. Edits to a single style need only
// a repaint, since no control on this page changes a name or a description.
void FormatBars::populateGrid()
{
    // Batching holds back repainting until EndBatch, so half-filled rows are not drawn.
    m_grid->BeginBatch();
    m_grid->ClearSelection();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    m_grid->SetColLabelValue(0, _("Bar Name"));
    m_grid->SetColLabelValue(1, _("Description"));
    m_grid->SetColLabelValue(2, _("Appearance"));
    m_grid->SetSelectionMode(wxGrid::wxGridSelectRows);
    wxFont const font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_grid->SetLabelFont(font);
    m_grid->SetDefaultCellFont(font);
    m_grid->AppendRows(static_cast<int>(m_bars.size()));
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        int const row = static_cast<int>(i);
        m_grid->SetCellValue(row, 0, m_bars[i]->getName());
        m_grid->SetCellValue(row, 1, m_bars[i]->getDescription());
        // Each row gets a renderer of its own, which the grid takes over and releases. It is given
        // the page and not the style, so it finds the row's current working copy when it draws.
        m_grid->SetCellRenderer(row, 2, new GridCellBarRenderer(this));
        for (int col = 0; col < 3; ++col)
            m_grid->SetReadOnly(row, col);
    }
    m_grid->EndBatch();
}

// Splits the client width into 20, 55 and 25 percent for name, description and appearance. The
// outer two are rounded and the description takes the rest, so the three add up exactly: 401
// pixels give 80, 221 and 100.
void FormatBars::OnGridSize(wxSizeEvent& event)
{
    int const width = m_grid->GetClientSize().GetWidth();
    int const first = static_cast<int>(std::lround(20.0 * width / 100));
    int const last = static_cast<int>(std::lround(25.0 * width / 100));
    m_grid->SetColSize(0, first);
    m_grid->SetColSize(2, last);
    m_grid->SetColSize(1, std::max(0, width - first - last));
    // Lets the grid's own size handling run as well.
    event.Skip();
}

void FormatBars::OnSampleSize(wxSizeEvent& event)
{
    event.Skip();
    // The buttons take their new sizes once the sizer has run.
    CallAfter([this] { refreshSample(); });
}

std::shared_ptr<BarDrawingInfo> FormatBars::barAt(int row) const
{
    return row >= 0 && row < static_cast<int>(m_bars.size()) ? m_bars[row] : nullptr;
}

// Makes a row's style the current one and reloads the controls from it. The region is kept, so
// stepping through the rows shows the same part of one style after another. A row outside the list
// makes the current style null.
void FormatBars::selectRow(int row)
{
    if (m_firstShow) {
        // ShowItems brings up all nested items, the three control groups included, so
        // hideExtraneousControls has to follow to hide the ones not in use. The flag is cleared
        // before that call because the hint's visibility depends on it.
        m_appearance->GetStaticBox()->Show();
        m_appearance->ShowItems(true);
        m_firstShow = false;
        hideExtraneousControls();
    }
    // Rows keep their styles by position: two styles of one name stay apart.
    m_current = barAt(row);
    syncControls();
}

void FormatBars::OnFmtbrsGrdBarsSelectCell(wxGridEvent& event)
{
    // A deselection, or an event without a row, is passed on and leaves the current style as it
    // is.
    if (event.Selecting() && event.GetRow() >= 0)
        selectRow(event.GetRow());
    event.Skip();
}

void FormatBars::OnRegionClick(wxCommandEvent& event)
{
    // Undoes the numbering of the buttons: 12007 - 12002 + 1 = 6, the centre bar. The click
    // changes only which part is being edited, not the style.
    int const region = event.GetId() - ID_REGION_FIRST + 1;
    if (region >= REGION_TOP_LEFT && region <= REGION_BOTTOM_RIGHT) {
        m_region = region;
        syncControls();
    }
    event.Skip();
}

// Returns a copy, so a change takes effect only once setCurrentText stores it. With no style, or a
// region that is not text, the result is a default TextInfo.
BarDrawingInfo::TextInfo FormatBars::getCurrentText() const
{
    if (m_current && isTextRegion(m_region))
        return *textSlot(*m_current, m_region);
    return BarDrawingInfo::TextInfo();
}

// The region picks the setter, in the same pairing as textSlot. For an endpoint, the centre bar or
// no region nothing is stored, so the default value that getCurrentText gives there cannot
// overwrite a slot.
void FormatBars::setCurrentText(BarDrawingInfo::TextInfo const& text)
{
    if (!m_current)
        return;
    switch (m_region) {
    case REGION_TOP_LEFT:
        m_current->setTopLeftTextInfo(text);
        break;
    case REGION_TOP_MIDDLE:
        m_current->setTopCenterTextInfo(text);
        break;
    case REGION_TOP_RIGHT:
        m_current->setTopRightTextInfo(text);
        break;
    case REGION_MIDDLE_LEFT:
        m_current->setMiddleLeftTextInfo(text);
        break;
    case REGION_MIDDLE_RIGHT:
        m_current->setMiddleRightTextInfo(text);
        break;
    case REGION_BOTTOM_LEFT:
        m_current->setBottomLeftTextInfo(text);
        break;
    case REGION_BOTTOM_MIDDLE:
        m_current->setBottomCenterTextInfo(text);
        break;
    case REGION_BOTTOM_RIGHT:
        m_current->setBottomRightTextInfo(text);
        break;
    }
}

// Follows the same contract as getCurrentText: a copy for the two endpoint regions, a default
// value for the rest.
BarDrawingInfo::EndpointInfo FormatBars::getCurrentEndpoint() const
{
    if (m_current && m_region == REGION_RIGHT_ENDPOINT)
        return m_current->getRightEndpointInfo();
    if (m_current && m_region == REGION_LEFT_ENDPOINT)
        return m_current->getLeftEndpointInfo();
    return BarDrawingInfo::EndpointInfo();
}

// Taken by value because missing parts are filled in before storing: a black pen one pixel wide,
// and a brush in the colour held by the colour button. An endpoint switched on without either can
// thus be drawn. Both objects belong to wxWidgets' global lists. Outside the two endpoint regions
// nothing is stored.
void FormatBars::setCurrentEndpoint(BarDrawingInfo::EndpointInfo endpoint)
{
    if (!m_current)
        return;
    if (!endpoint.getVectorPen())
        endpoint.setVectorPen(wxThePenList->FindOrCreatePen(*wxBLACK, 1, wxPENSTYLE_SOLID));
    if (!endpoint.getVectorBrush())
        endpoint.setVectorBrush(solidBrush(m_endpointColor->m_color));
    if (m_region == REGION_RIGHT_ENDPOINT)
        m_current->setRightEndpointInfo(endpoint);
    else if (m_region == REGION_LEFT_ENDPOINT)
        m_current->setLeftEndpointInfo(endpoint);
}

BarDrawingInfo::BarInfo FormatBars::getCurrentBar() const
{
    if (m_current && m_region == REGION_CENTER_BAR)
        return m_current->getCenterBarInfo();
    return BarDrawingInfo::BarInfo();
}

// Unlike an endpoint, a centre bar without a brush is stored as it is; syncControls then shows
// kDefaultBarColour for it.
void FormatBars::setCurrentBar(BarDrawingInfo::BarInfo const& bar)
{
    if (m_current && m_region == REGION_CENTER_BAR)
        m_current->setCenterBarInfo(bar);
}

// Loads the current style into the controls of all three groups, also the hidden ones, then
// settles which group is visible and redraws. Edit handlers end here, so the controls show what
// was stored and not merely what was entered. With no current style the controls keep their
// contents, and only visibility and drawing are renewed.
void FormatBars::syncControls()
{
    if (m_current) {
        BarDrawingInfo::TextInfo const text = getCurrentText();
        m_textType->SetSelection(static_cast<int>(text.getType()));
        if (text.getFont()) {
            m_fontName->SetFont(*text.getFont());
            // ChangeValue sets the text without raising a text event, which SetValue would do.
            m_fontName->ChangeValue(text.getFont()->GetFaceName());
        }

        BarDrawingInfo::EndpointInfo const endpoint = getCurrentEndpoint();
        using EndpointType = BarDrawingInfo::EndpointInfo::EndpointType;
        m_endpointShow->SetValue(endpoint.getType() != EndpointType::None);
        int const shape = static_cast<int>(endpoint.getVectorShape());
        // A shape outside the list is shown as index 2, the triangle; the style itself is not
        // changed by this.
        m_endpointShape->SetSelection(shape >= 0 && shape < 4 ? shape : 2);
        // A hidden endpoint shows 0 while the size in the style is left alone. Reading the width
        // is enough, because the size handlers store the same number for width and height.
        m_endpointSize->SetValue(endpoint.getType() != EndpointType::None ? endpoint.getSize().GetWidth() : 0);
        // The pointer is tested before IsOk and GetColour, which dereference it, so the order of
        // these conditions matters.
        if (endpoint.getType() == EndpointType::Vector && endpoint.getVectorBrush() &&
            endpoint.getVectorBrush()->IsOk() && endpoint.getVectorBrush()->GetColour().IsOk())
            m_endpointColor->setColor(endpoint.getVectorBrush()->GetColour());

        // Read straight from the style whatever the region is; getCurrentBar would give a default
        // bar outside the centre region.
        BarDrawingInfo::BarInfo const& centre = m_current->getCenterBarInfo();
        using BarType = BarDrawingInfo::BarInfo::BarType;
        using NonWork = BarDrawingInfo::BarInfo::NonWorkBehavior;
        m_centerShow->SetValue(centre.getType() != BarType::None);
        m_necking->SetValue(centre.getNonWorkBehavior() == NonWork::Neck);
        m_centerHeight->SetValue(centre.getBarHeight());
        m_centerColor->setColor(centre.getBarBrush() ? centre.getBarBrush()->GetColour() : kDefaultBarColour);
    }
    hideExtraneousControls();
}

// Shows the one control group that fits the region, or none for REGION_NONE, when the hint takes
// its place once the box has been revealed. The layouts run from the inner sizers out to the
// panel. The sample is redrawn last, since the new layout may have changed the sizes of its cells.
void FormatBars::hideExtraneousControls()
{
    bool const text = isTextRegion(m_region);
    bool const endpoint = m_region == REGION_LEFT_ENDPOINT || m_region == REGION_RIGHT_ENDPOINT;
    bool const centre = m_region == REGION_CENTER_BAR;
    m_hint->Show(m_region == REGION_NONE && !m_firstShow);
    m_groups->Show(m_textGroup, text, true);
    m_groups->Show(m_endpointGroup, endpoint, true);
    m_groups->Show(m_centerGroup, centre, true);
    m_endpointGroup->Layout();
    m_groups->Layout();
    m_appearance->Layout();
    Layout();
    refreshSample();
}

// An edit shows in two places that are drawn separately: drawBar renews the images on the region
// buttons, and ForceRefresh makes the grid repaint its appearance cells from the working copies.
void FormatBars::refreshSample()
{
    drawBar();
    if (m_grid)
        m_grid->ForceRefresh();
    Refresh();
}

void FormatBars::OnTextTypeSelected(wxCommandEvent& event)
{
    BarDrawingInfo::TextInfo text = getCurrentText();
    int const at = m_textType->GetSelection();
    // No selection gives -1, which must not be cast to a type; the text then keeps the one it had.
    if (at >= 0)
        text.setType(static_cast<BarDrawingInfo::TextInfo::TextType>(at));
    setCurrentText(text);
    syncControls();
    event.Skip();
}

void FormatBars::OnTextFontClick(wxCommandEvent& event)
{
    BarDrawingInfo::TextInfo text = getCurrentText();
    wxFontData data;
    if (text.getFont())
        data.SetInitialFont(*text.getFont());
    // Without effects the dialog leaves out its controls for underline, strikeout and colour on
    // the platforms that have them.
    data.EnableEffects(false);
    wxFontDialog dialog(this, data);
    // After a cancelled dialog the text is stored again with the font it had.
    if (dialog.ShowModal() == wxID_OK)
        text.setFont(dialog.GetFontData().GetChosenFont());
    setCurrentText(text);
    syncControls();
    event.Skip();
}

void FormatBars::OnEndpointShowClick(wxCommandEvent& event)
{
    using EndpointType = BarDrawingInfo::EndpointInfo::EndpointType;
    BarDrawingInfo::EndpointInfo endpoint = getCurrentEndpoint();
    // Showing selects the vector type, for which setCurrentEndpoint supplies a pen and a brush if
    // there are none.
    endpoint.setType(m_endpointShow->GetValue() ? EndpointType::Vector : EndpointType::None);
    setCurrentEndpoint(endpoint);
    syncControls();
    event.Skip();
}

void FormatBars::OnEndpointSizeUpdated(wxSpinEvent& event)
{
    BarDrawingInfo::EndpointInfo endpoint = getCurrentEndpoint();
    int const size = m_endpointSize->GetValue();
    // One number sets both sides, so 7 becomes 7 by 7.
    endpoint.setSize(wxSize(size, size));
    setCurrentEndpoint(endpoint);
    syncControls();
    event.Skip();
}

void FormatBars::OnEndpointSizeTextUpdated(wxCommandEvent& event)
{
    int const size = m_endpointSize->GetValue();
    // A 0, which syncControls also displays for a hidden endpoint, is not stored from here, so the
    // size in the style survives. The spin handler has no such test and does accept 0.
    if (size > 0) {
        BarDrawingInfo::EndpointInfo endpoint = getCurrentEndpoint();
        endpoint.setSize(wxSize(size, size));
        setCurrentEndpoint(endpoint);
        syncControls();
    }
    event.Skip();
}

void FormatBars::OnEndpointColorClick(wxCommandEvent& event)
{
    BarDrawingInfo::EndpointInfo endpoint = getCurrentEndpoint();
    // Only the fill changes with the chosen colour; a pen that the endpoint already has stays as
    // it was.
    if (m_endpointColor->showColorDialog())
        endpoint.setVectorBrush(solidBrush(m_endpointColor->m_color));
    setCurrentEndpoint(endpoint);
    syncControls();
    event.Skip();
}

void FormatBars::OnEndpointShapeSelected(wxCommandEvent& event)
{
    BarDrawingInfo::EndpointInfo endpoint = getCurrentEndpoint();
    int const at = m_endpointShape->GetSelection();
    // A missing selection gives -1 and leaves the shape unchanged; the bounds keep the cast within
    // the four listed shapes.
    if (at >= 0 && at < 4)
        endpoint.setVectorShape(static_cast<BarDrawingInfo::EndpointInfo::VectorShape>(at));
    setCurrentEndpoint(endpoint);
    syncControls();
    event.Skip();
}

void FormatBars::OnShowCenterBarClick(wxCommandEvent& event)
{
    using BarType = BarDrawingInfo::BarInfo::BarType;
    BarDrawingInfo::BarInfo bar = getCurrentBar();
    // Visibility is carried by the type alone, so this handler touches neither height, colour nor
    // necking.
    bar.setType(m_centerShow->GetValue() ? BarType::Rectangle : BarType::None);
    setCurrentBar(bar);
    syncControls();
    event.Skip();
}

void FormatBars::OnNeckNonWorkingBarClick(wxCommandEvent& event)
{
    using NonWork = BarDrawingInfo::BarInfo::NonWorkBehavior;
    BarDrawingInfo::BarInfo bar = getCurrentBar();
    // Clearing the box stores Ignored. syncControls ticks it for Neck alone, so the two settings
    // read back as they were entered.
    bar.setNonWorkBehavior(m_necking->GetValue() ? NonWork::Neck : NonWork::Ignored);
    setCurrentBar(bar);
    syncControls();
    event.Skip();
}

void FormatBars::OnCenterBarHeightUpdated(wxSpinEvent& event)
{
    BarDrawingInfo::BarInfo bar = getCurrentBar();
    bar.setBarHeight(m_centerHeight->GetValue());
    setCurrentBar(bar);
    syncControls();
    event.Skip();
}

void FormatBars::OnCenterBarColorClick(wxCommandEvent& event)
{
    BarDrawingInfo::BarInfo bar = getCurrentBar();
    // After a cancelled dialog nothing is stored and nothing is redrawn.
    if (m_centerColor->showColorDialog()) {
        bar.setBarBrush(solidBrush(m_centerColor->m_color));
        setCurrentBar(bar);
        syncControls();
    }
    event.Skip();
}

void FormatBars::OnResetToDefaultsClick(wxCommandEvent&)
{
    // The application's styles replace the working copy; the compared storepoints' styles are rebuilt from
    // them when OK writes the list.
    m_bars.clear();
    // Copies are taken so that later edits do not alter the styles handed out by defaultBars.
    for (auto const& style : defaultBars())
        m_bars.push_back(std::make_shared<BarDrawingInfo>(*style));
    m_wasReset = true;
    // While the flag is down, a cell selection raised by refilling the rows cannot make selectRow
    // reveal the configuration box. The old value is then put back, so that the first real choice
    // of a row still does.
    bool const firstShow = m_firstShow;
    m_firstShow = false;
    populateGrid();
    m_firstShow = firstShow;
    // Edits must reach a style of the new list, never one that the reset dropped.
    m_current = barAt(0);
    // If there are no default styles, m_current is null, which the setters take as nothing to
    // edit.
    if (m_current) {
        // This only marks the row; the current style was set directly above, so nothing here
        // relies on a selection event.
        m_grid->SelectRow(0);
        syncControls();
    }
}

// Returns true only when the layout was written. Without a host or a layout, or with nothing to
// write, it returns false and marks nothing as modified.
bool FormatBars::onOK()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return false;
    // The comparison has to come before clearBars empties the layout's list. After a reset it is
    // skipped, because the comparison styles must be rebuilt even if the working copy equals the
    // layout's styles.
    if (!m_wasReset && same_bar_styles(m_bars, layout->bars()))
        return false;
    // The list is written as a whole, emptied and refilled in working order, so the layout's
    // styles keep the order of the grid's rows.
    layout->clearBars();
    for (auto const& style : m_bars)
        layout->appendBar(*style);
    // Must follow the loop, since the comparison styles are rebuilt from the styles just appended.
    if (m_wasReset)
        layout->syncComparisonBars();
    layout->setModified(true);
    m_view->formatContext()->modify(true);
    return true;
}
