/*
 * Fills the shared drawing defaults by asking wxWidgets' global pen, brush and font lists for each
 * one. Three small helpers fix what the requests have in common, such as solid brushes and the
 * font face. The lists keep ownership, so nothing obtained here may be deleted.
 */
#include "style/colorsettings.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

namespace {

wxPen const* pen(wxColour const& colour, int width, wxPenStyle style = wxPENSTYLE_SOLID)
{
    return wxThePenList->FindOrCreatePen(colour, width, style);
}

wxBrush const* brush(wxColour const& colour)
{
    return wxTheBrushList->FindOrCreateBrush(colour, wxBRUSHSTYLE_SOLID);
}

wxFont const* font(int points, wxFontWeight weight)
{
    return wxTheFontList->FindOrCreateFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight, false,
                                           ARIAL_FACE_NAME, wxFONTENCODING_DEFAULT);
}

} // namespace

// The bar pen, both node pens and the balloon outline are equal requests, so those four members
// point to one pen; the two white node brushes are likewise one object.
void ColorSettings::initialize()
{
    wxColour const black(0, 0, 0);
    wxColour const white(255, 255, 255);
    wxColour const relationshipGrey(180, 180, 180);

    m_barPen = pen(black, 1);
    m_barBrush = brush(wxColour(174, 250, 0));
    m_barRelationshipPen = pen(relationshipGrey, 2, wxPENSTYLE_DOT);
    m_networkNodePenA = pen(black, 1);
    m_networkNodeBrushA = brush(white);
    m_networkNodePenB = pen(black, 1);
    m_networkNodeBrushB = brush(white);
    m_networkRelationshipPen = pen(relationshipGrey, 2, wxPENSTYLE_DOT);
    m_balloonTextFont = font(8, wxFONTWEIGHT_NORMAL);
    m_balloonBoldFont = font(8, wxFONTWEIGHT_BOLD);
    m_balloonOutlinePen = pen(black, 1);
    m_balloonFillBrush = brush(wxColour(255, 255, 225));
}
