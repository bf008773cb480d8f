#pragma once

// The program's pictures, compiled in as PNG bytes and decoded once, kept by name for every window that
// shows one.

#include <unordered_map>

#include <boost/container_hash/hash.hpp>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/string.h>

#include "model/common.h"

class BitmapManager {
public:
    // Builds the program's own mouse cursors from the registered cursor pictures, each with its hot spot.
    // A missing picture leaves its cursor unusable.
    void initCursors();

    // The network diagram's drawing modes and the drawing of relationships with the mouse.
    wxCursor m_cursorNetworkActivityFs;
    wxCursor m_cursorNetworkActivity;
    wxCursor m_cursorNetworkText;
    wxCursor m_cursorNetworkTextHover;
    wxCursor m_cursorNetworkImage;
    wxCursor m_cursorTieFf;
    wxCursor m_cursorTieFinish;
    wxCursor m_cursorTieFs;
    wxCursor m_cursorTieSf;
    wxCursor m_cursorTieSs;
    wxCursor m_cursorTieStart;

    // The bitmap registered under the name; the toolkit's null bitmap (and an assertion) when none is.
    wxBitmap const& getBitmap(wxString const& name);
    // Decodes the PNG bytes and registers them under the name on first use; a name already registered
    // keeps its first bitmap and the bytes are not decoded again. Bytes that do not decode leave an
    // invalid bitmap under the name.
    wxBitmap const& getBitmap(wxString const& name, unsigned char const* data, unsigned int size);
    void preloadBitmap(wxString const& name, unsigned char const* data, unsigned int size);

private:
    std::unordered_map<wxString, wxBitmap, boost::hash<wxString>> m_bitmaps;
    bool m_pngHandlerAdded = false;
};

extern BitmapManager theBitmapManager;
