#pragma once

// A balloon note drawn beside its origin. It lays itself out when it is queued: it measures the title, text
// and buttons, chooses where the body sits around the origin, and records the mouse regions of the body
// and of each button, so that a click on a button reaches the note.

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "visualizer/renderoperations.h"

class BalloonNote;
class MouseRegionList;

class RO_BalloonNote final : public RenderOperation {
public:
    struct ButtonPosition {
        int x = 0;
        int y = 0;
        wxString label;
        double labelWidth = 0.0;
        int id = 0;
    };
    // Where the body sits around the origin; the value is tried first, then the following ones in turn.
    enum BalloonPositioning : int {
        AboveCentred = 1,
        AboveRight = 2,
        AboveLeft = 3,
        RightCentred = 4,
        BelowCentred = 5,
        BelowRight = 6,
        BelowLeft = 7,
        LeftCentred = 8
    };

    // A note without a placement bit gets "above" added to its style. It stands within the visible chart from
    // `visibleLeft` to `visibleRight` (user units) as far as its width allows.
    RO_BalloonNote(cairo_t* context, BalloonNote* note, double originX, double originY, int padding,
                   int tailGap, int layer, wxFont const* textFont, MouseRegionList& regions, wxPen const* pen,
                   wxBrush const* brush, double visibleLeft, double visibleRight);

    // Whether a placement was found; sets the body's position and the tail.
    bool fitBalloon(BalloonPositioning preferred);
    // Moves the body sideways into the span, as far as it needs to lie wholly inside it; a body wider than
    // the span keeps its left edge at the span's.
    void keepWithin(double left, double right);
    int queueButton(cairo_t* context, wxString const& label, int buttonId, double x, MouseRegionList& regions);

    wxRect m_rect;
    int m_originX;
    int m_originY;
    int m_padding;
    int m_tailGap;
    double m_buttonHeight = 0.0;
    double m_buttonRowWidth = 0.0;
    BalloonNote* m_note;
    wxPen const* m_pen;
    wxBrush const* m_brush;
    std::vector<ButtonPosition> m_buttons;
    // Which edge the tail leaves from and where, 1 to 8; 0 draws no tail.
    int m_tail = 0;
    int m_titleHeight = 0;
    cairo_font_face_t* m_textFace;
    double m_textSize;
    cairo_font_face_t* m_titleFace;
    double m_titleSize;

private:
    void doDraw(cairo_t* context) override;
    void tailOnEdge(cairo_t* context, int edge) const;
};

// The English labels of the button bits, in the order the buttons are laid out.
struct BalloonButtonLabel {
    int bit;
    char const* label;
};
extern BalloonButtonLabel const g_balloonButtons[8];
