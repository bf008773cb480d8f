// The furniture of the network diagram that is neither an activity nor a relationship: the margin that
// numbers the network lines, and the loose texts and images with their selection frames and handles.
#include "interaction/networkvisualization.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

#include "document/projectmanager.h"
#include "layout/looseimage.h"
#include "layout/networklines.h"
#include "style/fonts.h"
#include "visualizer/mouseregion.h"
#include "visualizer/visualizerview.h"

namespace {

// The toolkit's pen list owns what it returns and hands the same pen out for an equal request.
// Callers keep the pointer only to draw with: they must not delete the pen or change it, as other
// drawing may share it.
wxPen const* pen(wxColour const& colour, int width = 1, wxPenStyle style = wxPENSTYLE_SOLID)
{
    return wxThePenList->FindOrCreatePen(colour, width, style);
}

wxBrush const* brush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

} // namespace

// Queues the margin in two steps: first the backdrops for the whole area, then a number and a
// lower edge for each line in the chosen range. The margin adds no mouse regions, which is why the
// list has no name.
bool NetworkVisualizer::queueNetworkLineLabels(PaintData const& paint, MouseRegionList&, bool belowTimescale,
                                               bool allLines, bool leftAligned)
{
    cairo_t* const cr = paint.context;
    int const L = m_visualizer.networkLinePitch();
    int const H = highestLine();
    int const a = belowTimescale ? static_cast<int>(m_visualizer.view()->timescaleHeight()) : 0;
    NetworkOrganization& network = m_visualizer.project().networkOrganization();
    int first = 0, last = H;
    // With no unassigned lines the range follows the visible part, with two lines of slack at
    // either end, and runs at least to H. For L = 20, visible.y = 100 and a height of 400, first
    // is 3 and last is 27 or H, whichever is larger. With unassigned lines the numbering stops at
    // H, because the rows below it carry no line number.
    if (network.unassignedLines() <= 0) {
        first = std::max(static_cast<int>(paint.visible.y / L - 2), 0);
        last = std::max(static_cast<int>((paint.visible.y + paint.visible.height) / L + 2), H);
    }
    drect const& A = paint.area;
    m_visualizer.queue<RO_Rectangle>(cr, A, 193, wxTRANSPARENT_PEN, brush(wxColour(255, 255, 255)));
    m_visualizer.queue<RO_Rectangle>(cr, drect{A.x, double(a), A.width, double(H * L + L / 2)}, 192,
                                     wxTRANSPARENT_PEN, brush(wxColour(246, 246, 246)));
    m_visualizer.queue<RO_Rectangle>(cr, drect{A.x, A.y, A.width, double(a)}, 190, wxTRANSPARENT_PEN,
                                     brush(wxColour(210, 210, 210)));
    m_visualizer.queue<RO_Line>(cr, A.x + A.width, A.y, A.x + A.width, A.y + A.height, 191,
                                pen(wxColour(210, 210, 210)));
    int const points = std::min(30 * ((L * 1) / L), 10);
    wxFont const* const font = wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL,
                                                               wxFONTWEIGHT_NORMAL, false, ARIAL_FACE_NAME);
    for (int i = first; i <= last; ++i) {
        // The edge between line i and the next, half a pitch below the anchor. For L = 20, a = 0
        // and i = 3 that is 70.
        double const yb = std::trunc(double(i) * L + L / 2 + a);
        // Edges only move down as i grows, so the first one past the area ends the loop. allLines
        // lifts this limit and draws the range to its end.
        if (!allLines && yb > A.y + A.height)
            break;
        bool const unused = i > H;
        // Line numbers begin at 1, so row 0 gets its edge but no number. The text box starts half
        // a pitch above the anchor and is one pitch high, which centres the number on the line.
        if (i != 0)
            m_visualizer.queue<RO_ClippedText>(cr, A.x + 5, double(i * L - L / 2 + a), A.width - 10, double(L),
                                               wxString::Format("%d", i), 191,
                                               leftAligned ? long(wxALIGN_CENTER_VERTICAL)
                                                           : long(wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL),
                                               unused ? wxColour(200, 200, 200) : wxColour(150, 150, 150), font);
        m_visualizer.queue<RO_Line>(cr, std::trunc(A.x), yb, std::trunc(A.x + A.width), yb, 191,
                                    pen(unused ? wxColour(245, 245, 245) : wxColour(230, 230, 230)));
    }
    return true;
}

bool NetworkVisualizer::queueLooseTexts(PaintData const& paint, MouseRegionList& regions)
{
    auto const layout = m_visualizer.activeLayout();
    if (!layout)
        return true;
    cairo_t* const cr = paint.context;
    int const L = m_visualizer.networkLinePitch();
    VisualizerView* const view = m_visualizer.view();
    for (auto const& entry : layout->looseTexts()) {
        LooseText const& text = *entry.second;
        // A text without a usable font can be neither measured nor drawn. It gets no region
        // either, so the pointer cannot pick it.
        if (text.getFont() == nullptr || !text.getFont()->IsOk())
            continue;
        double const x = std::trunc(m_visualizer.dateX(text.getAnchorDate()));
        double const y0 = double(text.getLine()) * L;
        double y = y0, width = 0, height = 0;
        // Empty tokens are kept so that blank lines hold their place: "a\n\nb" gives three lines,
        // not two.
        wxArrayString const lines = wxStringTokenize(text.getText(), "\n", wxTOKEN_RET_EMPTY_ALL);
        for (wxString line : lines) {
            // A blank line is measured as a space, so it takes up the height of a line.
            if (line.empty())
                line = " ";
            auto const extent = RenderOperation::measureString(line, text.getFont(), cr);
            m_visualizer.queue<RO_Text>(cr, x, y, line, ScheduleVisualizer::ZO_NETWORKLABELS, text.getColour(),
                                        text.getFont());
            // The box grows with the lines: the widest gives the width, and 0.95 of each measured
            // height is added to both y and height. Two lines of height 20 starting at y 100 move
            // y to 119 and then 138, and leave a height of 38.
            width = std::max(width, std::trunc(extent.first));
            y = std::trunc(y + 0.95 * extent.second);
            height = std::trunc(height + 0.95 * extent.second);
        }
        if (entry.first == view->selectedLooseText() && !view->isPrinting())
            m_visualizer.queue<RO_Rectangle>(cr, drect{x - 4, y0 - 4, width + 8, height + 8},
                                             ScheduleVisualizer::ZO_NETWORKLABELS,
                                             pen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 4),
                                             wxTRANSPARENT_BRUSH);
        // Two nested regions make up one text: the outer, flagged true, reaches 4 units beyond the
        // text and matches the selection frame; the inner, flagged false, covers the text itself.
        // Their different layers tell them apart where they overlap.
        regions.push_back(new MR_NetworkLooseText(x - 4, y0 - 4, width + 8, height + 8, 191, entry.first, true));
        regions.push_back(new MR_NetworkLooseText(x, y0, width, height, 190, entry.first, false));
    }
    return true;
}

bool NetworkVisualizer::queueLooseImages(PaintData const& paint, MouseRegionList& regions)
{
    auto const layout = m_visualizer.activeLayout();
    if (!layout)
        return true;
    cairo_t* const cr = paint.context;
    int const L = m_visualizer.networkLinePitch();
    double const zoom = 1.0;
    VisualizerView* const view = m_visualizer.view();
    wxPen const* const handlePen = pen(wxColour(51, 136, 170));
    wxBrush const* const handleBrush = brush(wxColour(51, 136, 170));
    for (auto const& entry : layout->looseImages()) {
        LooseImage const& image = *entry.second;
        // Skipped before any size is read, since the frame, the handles and the region are all
        // built from the decoded picture.
        if (!image.isValid())
            continue;
        double const x0 = m_visualizer.dateX(image.getAnchorDate());
        double const y0 = double(image.getLine()) * L;
        wxImage const& picture = image.getImage(zoom);
        double const W0 = picture.GetWidth(), H0 = picture.GetHeight();
        double X = x0, Y = y0, W = W0, H = H0;
        if (entry.first == view->selectedLooseImage() && !view->isPrinting()) {
            // The running resize changes only X, Y, W and H, which place the frame, the handles
            // and the region. The picture itself is still drawn from x0, y0, W0 and H0.
            ChartActionPreview::ImageResize const resize = view->actionPreview().imageResize;
            if (resize.active) {
                double const delta = resize.resizing ? resize.sizeDelta : 0;
                // In each case the corner opposite the dragged one stays put. Handle 0 with delta
                // 10 on a 100 x 50 picture gives a 90 x 40 frame moved by 10 both ways, so its
                // bottom right corner does not move.
                switch (resize.handle) {
                case 0:
                    X = x0 + delta, Y = y0 + delta, W = W0 - delta, H = H0 - delta;
                    break;
                case 1:
                    Y = y0 - delta, W = W0 + delta, H = H0 + delta;
                    break;
                case 2:
                    X = x0 + delta, W = W0 - delta, H = H0 - delta;
                    break;
                case 3:
                    W = W0 + delta, H = H0 + delta;
                    break;
                default:
                    break;
                }
            }
            m_visualizer.queue<RO_Rectangle>(cr, drect{X - 1, Y - 1, W + 2, H + 2}, 399,
                                             pen(wxColour(0, 0, 0), 1, wxPENSTYLE_DOT), wxTRANSPARENT_BRUSH);
            // Each corner has a drawn triangle with legs of 6 and a region with legs of 12 around
            // the same spot, so the handle is easier to hit than it looks. Both use the previewed
            // frame and follow the drag.
            struct Handle {
                MR_NetworkLooseImageSizer::SizerOrientation corner;
                dpoint drawn[3];
                dpoint region[3];
            } const handles[] = {
                {MR_NetworkLooseImageSizer::TopLeft,
                 {{X - 3, Y - 3}, {X - 3, Y + 3}, {X + 3, Y - 3}},
                 {{X - 6, Y - 6}, {X - 6, Y + 6}, {X + 6, Y - 6}}},
                {MR_NetworkLooseImageSizer::BottomLeft,
                 {{X - 3, Y + H + 2}, {X - 3, Y + H - 4}, {X + 3, Y + H + 2}},
                 {{X - 6, Y + H + 5}, {X - 6, Y + H - 7}, {X + 6, Y + H + 5}}},
                {MR_NetworkLooseImageSizer::TopRight,
                 {{X + W + 3, Y - 3}, {X + W + 3, Y + 3}, {X + W - 3, Y - 3}},
                 {{X + W + 6, Y - 6}, {X + W + 6, Y + 6}, {X + W - 6, Y - 6}}},
                {MR_NetworkLooseImageSizer::BottomRight,
                 {{X + W + 3, Y + H + 2}, {X + W + 3, Y + H - 4}, {X + W - 3, Y + H + 2}},
                 {{X + W + 6, Y + H + 5}, {X + W + 6, Y + H - 7}, {X + W - 6, Y + H + 5}}},
            };
            for (Handle const& handle : handles) {
                m_visualizer.queue<RO_Triangle>(cr, handle.drawn[0].x, handle.drawn[0].y, handle.drawn[1].x,
                                                handle.drawn[1].y, handle.drawn[2].x, handle.drawn[2].y, 399, handlePen,
                                                handleBrush);
                regions.push_back(new MR_NetworkLooseImageSizer(handle.region[0], handle.region[1], handle.region[2],
                                                                399, entry.first, handle.corner));
            }
        }
        // Added for each valid image, selected or not, one layer behind the handles' 399 so that a
        // press on a corner meets the handle first.
        regions.push_back(new MR_NetworkLooseImage(X, Y, W, H, 400, entry.first, true, view));
        m_visualizer.queue<RO_Image>(cr, image.getCairoSurface(zoom), drect{x0, y0, W0, H0},
                                     ScheduleVisualizer::ZO_NETWORKIMAGE);
    }
    return true;
}
