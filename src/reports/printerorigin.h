#pragma once

// Where the toolkit's printer device context leaves the page origin. The device context moves the origin
// back from the printable area to the paper's corner by the page's left and top margins, but for a page
// turned to landscape or upside down the toolkit had moved it into the printable area by other margins (the
// bottom and left for landscape): the whole page then stands shifted by their difference, and on A4
// landscape the right edge and its footer fall off the sheet.

#include <wx/geometry.h>

class wxDC;

// The shift, in points, that brings the origin from where the printer's device context leaves it to the
// paper's corner; none for any other device context or for an upright page.
wxPoint2DDouble printerOriginCorrection(wxDC& dc);

// The same from the page's orientation (the toolkit's page orientation: 0 portrait, 1 landscape, 2 reverse
// portrait, 3 reverse landscape) and its margins in points.
wxPoint2DDouble printerOriginCorrection(int orientation, double top, double bottom, double left, double right);
