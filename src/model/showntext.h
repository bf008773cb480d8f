#pragma once

// What of a text one line on the screen can show. A bar label, a table cell or a window's tab shows a few
// hundred characters at the very most; laying out or copying the rest of a text of millions of characters
// (a description or a title pasted from somewhere) would freeze the window for nothing.

#include <cstddef>

#include <wx/string.h>

// More characters than the widest window shows in one line of the smallest font.
constexpr std::size_t kShownTextLength = 500;

// The text itself when it is no longer than `most` characters; else its first `most` characters and an
// ellipsis.
wxString shownText(wxString const& text, std::size_t most = kShownTextLength);
