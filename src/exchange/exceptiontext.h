#pragma once

#include <wx/string.h>

namespace qvlexch {

// The text of the exception being handled, for a message box: its what() read as UTF-8 (as the local
// 8-bit text when it is not UTF-8), or a plain sentence for an exception that carries no text. Call only
// inside a catch block.
wxString currentExceptionText();

} // namespace qvlexch
