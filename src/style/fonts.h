#pragma once

#include <wx/string.h>

// The face of every default font of a layout. The layouts were designed around Arial; Liberation Sans has
// the same metrics and is what Debian installs in its place.
extern wxString ARIAL_FACE_NAME;
