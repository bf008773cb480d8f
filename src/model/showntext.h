#pragma once

// What of a text one line on the screen can show. A bar label, a table cell or a window's tab shows a few
// hundred characters at the very most; laying out or copying the rest of a text of millions of characters
// (a description or a title pasted from somewhere) would freeze the window for nothing.

#include <cstddef>

#include <wx/string.h>

// More characters than the widest window shows in one line of the smallest font.
constexpr std::size_t kShownTextLength = 500;

// More characters than anyone edits in one text box, few enough for the toolkit to lay out at once, and
// fewer than a one-line entry of the toolkit holds at all (65,535). A longer text (a description or notes
// pasted from somewhere) is shown cut and is not edited in the box: an edit there would write the cut text
// back over the whole one.
constexpr std::size_t kEditableTextLength = 50000;

// Whether a text box shows the text whole, so that what it holds can be written back.
inline bool editableWhole(wxString const& text) { return text.length() <= kEditableTextLength; }

// The text itself when it is no longer than `most` characters; else its first `most` characters and an
// ellipsis.
wxString shownText(wxString const& text, std::size_t most = kShownTextLength);
