#include "style/bitmapmanager.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

BitmapManager theBitmapManager;

wxBitmap const& BitmapManager::getBitmap(wxString const& name)
{
    auto const found = m_bitmaps.find(name);
    if (found != m_bitmaps.end())
        return found->second;
    wxFAIL_MSG("Requested bitmap (\"" + name + "\") hasn't been loaded. Returning an empty bitmap.");
    return wxNullBitmap;
}

wxBitmap const& BitmapManager::getBitmap(wxString const& name, unsigned char const* data, unsigned int size)
{
    if (!m_pngHandlerAdded) {
        // The toolkit keeps the first decoder of a type; a second one is ignored.
        if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
            wxImage::AddHandler(new wxPNGHandler);
        m_pngHandlerAdded = true;
    }
    auto const found = m_bitmaps.find(name);
    if (found != m_bitmaps.end())
        return found->second;
    wxMemoryInputStream stream(data, size);
    wxImage image;
    wxBitmap bitmap;
    {
        wxLogNull const quiet;
        if (image.LoadFile(stream, wxBITMAP_TYPE_PNG))
            bitmap = wxBitmap(image, -1, 1.0);
    }
    return m_bitmaps.emplace(name, bitmap).first->second;
}

void BitmapManager::preloadBitmap(wxString const& name, unsigned char const* data, unsigned int size)
{
    getBitmap(name, data, size);
}
