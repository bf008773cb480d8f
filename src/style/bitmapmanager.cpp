/*
 * Turns PNG bytes into bitmaps and caches them by name, then builds mouse cursors from some of
 * them. Pictures enter the cache through the overload that takes bytes, or through preloading; the
 * overload with a name alone only looks up. The cursor pictures must be registered before the
 * cursors are initialised.
 */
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
    // Must precede LoadFile, which can only decode PNG once a handler is registered. The toolkit
    // takes ownership of the handler.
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
        // Silences the toolkit's log messages for this block only.
        wxLogNull const quiet;
        if (image.LoadFile(stream, wxBITMAP_TYPE_PNG))
            bitmap = wxBitmap(image, -1, 1.0);
    }
    // A failed decode is stored as well, so it is not retried. References handed out survive later
    // insertions, since an unordered_map does not move its elements when it rehashes.
    return m_bitmaps.emplace(name, bitmap).first->second;
}

void BitmapManager::preloadBitmap(wxString const& name, unsigned char const* data, unsigned int size)
{
    getBitmap(name, data, size);
}

void BitmapManager::initCursors()
{
    // The member pointer lets one loop fill differently named cursor fields.
    struct Cursor {
        char const* name;
        wxCursor BitmapManager::*member;
        int hotSpot;
    };
    static Cursor const cursors[] = {
        {"cur_network_activity_fs", &BitmapManager::m_cursorNetworkActivityFs, 9},
        {"cur_network_activity", &BitmapManager::m_cursorNetworkActivity, 9},
        {"cur_network_text_hover", &BitmapManager::m_cursorNetworkTextHover, 9},
        {"cur_network_text", &BitmapManager::m_cursorNetworkText, 9},
        {"cur_network_image", &BitmapManager::m_cursorNetworkImage, 9},
        {"cur_tie_ff", &BitmapManager::m_cursorTieFf, 3},
        {"cur_tie_finish", &BitmapManager::m_cursorTieFinish, 3},
        {"cur_tie_fs", &BitmapManager::m_cursorTieFs, 3},
        {"cur_tie_sf", &BitmapManager::m_cursorTieSf, 3},
        {"cur_tie_ss", &BitmapManager::m_cursorTieSs, 3},
        {"cur_tie_start", &BitmapManager::m_cursorTieStart, 3},
    };
    for (Cursor const& cursor : cursors) {
        // Keys carry a suffix: "cur_tie_ff" is looked up as "cur_tie_ff_png".
        auto const found = m_bitmaps.find(wxString(cursor.name) + "_png");
        if (found == m_bitmaps.end() || !found->second.IsOk())
            continue;
        wxImage image = found->second.ConvertToImage();
        // The hot spot must be set before the cursor is constructed, which reads it from the
        // image's options; 9 means the point (9, 9).
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, cursor.hotSpot);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, cursor.hotSpot);
        this->*cursor.member = wxCursor(image);
    }
}
