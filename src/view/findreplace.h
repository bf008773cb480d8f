#pragma once

// The text rules of the project frame's find and replace over activity descriptions.

#include <boost/optional.hpp>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Whether the description holds the text: as one of its words (split at blanks, tabs and line ends) with
// wholeWord, anywhere otherwise; letter case counts only with matchCase.
bool description_matches(wxString const& description, wxString const& search, bool wholeWord, bool matchCase);

// Where the match the search rules find lies: (-1, -1) when the description equals the text as a whole,
// else [start, end) of the occurrence that matched (with wholeWord, the first whole word, never a piece of a
// longer word). False when there is none.
bool find_match_range(wxString const& description, wxString const& search, bool wholeWord, bool matchCase,
                      wxPoint& range);

// The description with the matched occurrence replaced; none when it holds no match.
boost::optional<wxString> replace_match(wxString const& description, wxString const& search,
                                        wxString const& replacement, bool wholeWord, bool matchCase);
