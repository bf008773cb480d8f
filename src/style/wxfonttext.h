#pragma once

// The toolkit's fonts and colours in the project file's plain descriptions. A font that the toolkit
// cannot make from a description comes back as the default font.

#include <wx/colour.h>

#include "projectfile/fonttext.h"

class wxFont;

FontDescription describeFont(wxFont const& font);
// The font from the toolkit's font list, which owns it.
wxFont const* listFont(FontDescription const& description);

RgbaColour toRgba(wxColour const& colour);
wxColour toWxColour(RgbaColour const& colour);
