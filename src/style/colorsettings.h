#pragma once

// The application's shared default pens, brushes and fonts: what bars, relationship lines, network nodes
// and balloon notes are drawn with when a layout says nothing of its own. The default bar styles are
// built from the first two. Every default font is made with ARIAL_FACE_NAME.

#include "style/fonts.h"

class wxBrush;
class wxFont;
class wxPen;

class ColorSettings {
public:
    // Every member stays null until initialize.
    ColorSettings() = default;

    // Finds or creates each member in the toolkit's global pen, brush and font lists. Needs the GUI
    // toolkit initialised; runs once at start-up, before the default bar styles are built.
    void initialize();

    // Pointers into the toolkit's global lists, which own the objects; equal requests elsewhere get the
    // very same objects, so a brush of the bar brush's colour is the bar brush itself.
    wxPen const* m_barPen = nullptr;                 // black, 1 pixel, solid
    wxBrush const* m_barBrush = nullptr;             // (174, 250, 0)
    wxPen const* m_barRelationshipPen = nullptr;     // (180, 180, 180), 2 pixels, dotted
    wxPen const* m_networkNodePenA = nullptr;        // black, 1 pixel
    wxBrush const* m_networkNodeBrushA = nullptr;    // white
    wxPen const* m_networkNodePenB = nullptr;        // black, 1 pixel
    wxBrush const* m_networkNodeBrushB = nullptr;    // white
    wxPen const* m_networkRelationshipPen = nullptr; // (180, 180, 180), 2 pixels, dotted
    wxFont const* m_balloonTextFont = nullptr;       // 8 points, normal weight
    wxFont const* m_balloonBoldFont = nullptr;       // 8 points, bold
    wxPen const* m_balloonOutlinePen = nullptr;      // black, 1 pixel
    wxBrush const* m_balloonFillBrush = nullptr;     // (255, 255, 225)
};
