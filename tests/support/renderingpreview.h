#pragma once

// The toolkit's own preview of a printout, with its page rendering reachable from the test.

#include <wx/bitmap.h>
#include <wx/gtk/print.h>
#include <wx/image.h>

class RenderingPreview : public wxGtkPrintPreview {
public:
    RenderingPreview(wxPrintout* shown, wxPrintout* printing, wxPrintData* data)
        : wxGtkPrintPreview(shown, printing, data)
    {
    }

    // The page as the preview draws it at the zoom, sized as the preview sizes its bitmap.
    wxImage page(int number, int zoom)
    {
        SetZoom(zoom);
        wxBitmap bitmap(static_cast<int>(m_pageWidth * m_previewScaleX * zoom / 100.0),
                        static_cast<int>(m_pageHeight * m_previewScaleY * zoom / 100.0), 24);
        if (!RenderPageIntoBitmap(bitmap, number))
            return wxImage();
        return bitmap.ConvertToImage();
    }
};
