#pragma once

#include <vector>

#include <wx/string.h>

namespace qvlexch {

// What a written file or a finished import could not carry as the schedule has it, told to the user in one
// box: the first lines one by one, the rest counted. Nothing is shown when there is nothing to tell.
void showExchangeProblems(wxString const& caption, wxString const& lead,
                          std::vector<wxString> const& problems);

// The lead line of an export's box: "The file was written, but <what> could not hold everything as the
// schedule has it:".
wxString writtenButNotHeld(wxString const& what);

} // namespace qvlexch
