/*
 * Builds the built-in bar styles from a table of rows and keeps them in one list that lives as
 * long as the program. buildDefaultBars turns each row into a finished style, populateDefaultBars
 * stores the result only while the list is empty, and defaultBars fills the list on demand before
 * handing it out. The pens and brushes are borrowed from the toolkit, so the toolkit must be
 * running before any style is built.
 */
#include "style/defaultbars.h"

#include <glog/logging.h>
#include <wx/brush.h>
#include <wx/pen.h>

#include "style/bardrawinginfo.h"
#include "style/colorsettings.h"

namespace {

using TextInfo = BarDrawingInfo::TextInfo;
using EndpointInfo = BarDrawingInfo::EndpointInfo;
using BarInfo = BarDrawingInfo::BarInfo;
using EndpointType = EndpointInfo::EndpointType;
using VectorShape = EndpointInfo::VectorShape;
using BarType = BarInfo::BarType;

constexpr int kBarHeight = 10;

struct VectorEnd {
    VectorShape shape;
    int size;
    wxPen const* pen;
    wxBrush const* brush;
};

// One size serves for both directions: 13 becomes a 13 by 13 symbol.
EndpointInfo vectorEnd(VectorEnd const& end)
{
    EndpointInfo endpoint(EndpointType::Vector);
    endpoint.setVectorShape(end.shape);
    endpoint.setSize(wxSize(end.size, end.size));
    endpoint.setVectorPen(end.pen);
    endpoint.setVectorBrush(end.brush);
    return endpoint;
}

// Height, pen and brush are set whatever the type, so the rows with BarType::None carry them as
// well.
BarInfo centreBar(BarType type, wxPen const* pen, wxBrush const* brush)
{
    BarInfo bar(type);
    bar.setBarHeight(kBarHeight);
    bar.setBarPen(pen);
    bar.setBarBrush(brush);
    return bar;
}

// The rows below are filled by position, so changing the order of these fields means changing
// every row with them.
struct Row {
    char const* name;
    char const* description;
    EndpointInfo left;
    BarInfo bar;
    EndpointInfo right;
    // False only for "Completed Activity", whose style is therefore given no description text.
    bool describedAtMiddleRight;
};

// The style is altered only here; it leaves as a pointer to const, so holders of the list can
// share it without changing it for each other.
std::shared_ptr<BarDrawingInfo const> makeStyle(Row const& row)
{
    auto style = std::make_shared<BarDrawingInfo>();
    style->setName(row.name);
    style->setDescription(row.description);
    style->setLeftEndpointInfo(row.left);
    style->setCenterBarInfo(row.bar);
    style->setRightEndpointInfo(row.right);
    if (row.describedAtMiddleRight)
        style->setMiddleRightTextInfo(TextInfo(TextInfo::TextType::Description));
    return style;
}

wxBrush const* solidBrush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

} // namespace

DefaultBarList buildDefaultBars(ColorSettings const& colors)
{
    // Both pointers are dereferenced just below, so null ones must be caught first.
    if (!colors.m_barPen || !colors.m_barBrush) {
        LOG(ERROR) << "Default bar styles requested before the colour settings were initialized";
        return {};
    }
    // The milestone and flag pens and fills follow the colours of the shared bar pen and bar brush.
    wxColour const penColour = colors.m_barPen->GetColour();
    wxColour const fillColour = colors.m_barBrush->GetColour();
    // Only the colour follows the shared bar pen. The widths stay 3 and 1 even if that pen has
    // another width.
    wxPen const* thickPen = wxThePenList->FindOrCreatePen(penColour, 3, wxPENSTYLE_SOLID);
    wxPen const* thinPen = wxThePenList->FindOrCreatePen(penColour, 1, wxPENSTYLE_SOLID);
    wxBrush const* fill = solidBrush(fillColour);
    // The outline of the triangles and circles is the toolkit's stock black pen, independent of
    // penColour.
    wxPen const* endPen = wxBLACK_PEN;

    // A default-made endpoint stands for an end without a symbol and is copied into each row that
    // needs one.
    EndpointInfo const nothing;
    // The order of the rows becomes the order of the finished list.
    Row const rows[] = {
        {"Bar Activity", "Regular, non-critical activity", nothing,
         centreBar(BarType::Rectangle, colors.m_barPen, colors.m_barBrush), nothing, true},
        {"Start Milestone", "A start milestone", vectorEnd({VectorShape::Triangle, 13, endPen, fill}),
         centreBar(BarType::None, thickPen, fill), nothing, true},
        {"Finish Milestone", "A finish milestone", nothing,
         centreBar(BarType::None, thickPen, solidBrush(wxColour(255, 0, 0))),
         vectorEnd({VectorShape::InvertedTriangle, 13, endPen, fill}), true},
        {"Completed Activity", "The completed portion of an activity.", nothing,
         centreBar(BarType::Rectangle, wxTRANSPARENT_PEN, solidBrush(wxColour(0, 174, 250))), nothing, false},
        {"Start Flag", "Signifies the start of a group of activities.",
         vectorEnd({VectorShape::Circle, 12, endPen, fill}), centreBar(BarType::None, thinPen, fill), nothing,
         true},
        {"Finish Flag", "Signifies the end of a group of activities.", nothing,
         centreBar(BarType::None, thinPen, fill), vectorEnd({VectorShape::Circle, 12, endPen, fill}), true},
        {"Hammock", "The total span of a group of activities.", nothing,
         centreBar(BarType::Rectangle, thinPen, solidBrush(wxColour(255, 174, 0))), nothing, true},
    };

    DefaultBarList bars;
    for (Row const& row : rows)
        bars.push_back(makeStyle(row));
    return bars;
}

namespace {

// Being local to the function, the list is constructed on the first call, whichever file makes it.
// The reference that can change it is reachable only inside this file.
DefaultBarList& applicationBars()
{
    static DefaultBarList bars;
    return bars;
}

} // namespace

void populateDefaultBars(ColorSettings const& colors)
{
    // The list is the application's for its whole life; a second run must not give every name twice.
    if (!applicationBars().empty())
        return;
    // If the colours were not initialised, the result is empty and the list stays empty, so a
    // later call gets another chance.
    applicationBars() = buildDefaultBars(colors);
}

DefaultBarList const& defaultBars()
{
    // Whatever needs the styles before the application has built them (a project read without the
    // application: tests, tools) gets them from the toolkit's shared colours, the same objects the
    // application's settings would name.
    if (applicationBars().empty()) {
        // This object may go out of scope after use: its pens and brushes belong to the toolkit's
        // lists, and the styles keep pointing at those.
        ColorSettings colors;
        colors.initialize();
        populateDefaultBars(colors);
    }
    return applicationBars();
}
