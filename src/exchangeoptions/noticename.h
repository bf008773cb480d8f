#pragma once

// A name that an exchange notice quotes (a calendar's, a resource's, an activity's ID) is cut to its first
// few dozen characters: a file can bring names thousands of characters long, and a notice names things to be
// recognised, not read whole.

#include <cstddef>
#include <string>

#include <wx/string.h>

namespace qvlexch {

// The most of a name a notice shows; a longer one ends in an ellipsis after that many characters.
constexpr std::size_t kNoticeNameCharacters = 40;

wxString noticeName(wxString const& name);
// The same for a name in UTF-8, cut between characters.
std::string noticeName(std::string const& utf8);

// A path that a message quotes: each of its names cut as `noticeName` cuts one, and the whole broken into
// lines after its slashes so that no line of it holds more than `lineCharacters` characters but for a name
// longer than that by itself. A path of thousands of characters is still known by its names, and never
// makes a box as wide as the display.
wxString noticePath(wxString const& path, std::size_t lineCharacters);

} // namespace qvlexch
