#pragma once

// Keeping the auto-save folder, where the program's copies of projects pile up over many runs, in hand at
// each start: the locks that a killed or crashed program left beside copies it had open go, and a folder
// that holds the copies of more than a few crashes is told of, with an offer to remove the old ones. Only
// names the program gives its copies are touched, never one that a running program has open or still
// needs, and never the newest copy of a project.

#include <cstddef>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "document/programend.h"

class wxWindow;

namespace copyfolder {

// Removes the locks in `folder` that lie beside a copy's name and that no running program holds (their
// program ended without closing the copy); answers how many went.
std::size_t removeStaleLocks(wxString const& folder);

// What the folder holds: how many ends of the program its crash copies come from (a crash, and any other
// end that was not the user's own, copies each project once, so the most crash copies of one project) and
// the names of those copies, and the copies of either kind last written before `before` that may go: none
// that a running program has open, none of `needed` (the copies that running programs' records name), and
// never the newest copy of a project.
struct Survey {
    std::size_t crashes = 0;
    std::vector<wxString> endCopies;
    std::vector<wxString> old;
};

// How the program ended when it kept each copy, by the copy's file name, as the records of the ends tell.
using CopyEnds = std::map<wxString, ProgramEnd>;
Survey survey(wxString const& folder, std::time_t before, std::set<wxString> const& needed = {});

// More crashes than this are worth a word.
constexpr std::size_t kFewCrashes = 3;
// Copies older than this many days are offered for removal.
constexpr int kOldDays = 30;

// The question about old copies, for a folder whose crash copies `found` tells of, with how the program
// ended each time as `ends` says (an end no record tells of is counted without a word of how), and `old`
// copies older than a month.
wxString oldCopiesQuestion(Survey const& found, CopyEnds const& ends, wxString const& folder);

// Asks, when the folder holds copies of more than a few crashes and some copies that may go are older than
// a month, whether to remove those; removes them on Yes. Answers how many copies were removed.
std::size_t offerToRemoveOldCopies(wxString const& folder, std::time_t now, wxWindow* parent,
                                   std::set<wxString> const& needed = {}, CopyEnds const& ends = {});

// What a start does: removes the stale locks in both folders, then offers to remove old copies, keeping
// those that running programs still need.
void tidyAtStart(wxString const& autoSaveFolder, wxString const& crashFolder, std::time_t now,
                 wxWindow* parent, std::set<wxString> const& needed = {}, CopyEnds const& ends = {});

} // namespace copyfolder
