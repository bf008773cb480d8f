/*
 * Defines the shared face name, read whenever a default font is requested.
 */
#include "style/fonts.h"

wxString ARIAL_FACE_NAME = "Liberation Sans";
