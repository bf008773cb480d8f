#pragma once

#include <vector>

#include <wx/string.h>

class ActivityManager;

namespace qvlexch {

// What a written file or a finished import could not carry as the schedule has it, told to the user in one
// box: the first lines one by one, the rest counted. Nothing is shown when there is nothing to tell.
void showExchangeProblems(wxString const& caption, wxString const& lead,
                          std::vector<wxString> const& problems);

// Kinds of the schedule's data that an export does not write at all.
enum LeftOutKind : unsigned {
    LeftOutResources = 1,
    LeftOutActivityCodes = 2,
    LeftOutCostAccounts = 4,
    // The activities' user-defined fields and their values, but for the types the export writes.
    LeftOutUserDefinedValues = 8,
    // The activities' task notes.
    LeftOutNotes = 16,
};

// The bit of a user-defined field's type (UserDefinedType) in a set of the types an export writes.
constexpr unsigned userDefinedTypeBit(int type)
{
    return 1u << type;
}

// One line for each of the kinds that the schedule holds and the export leaves out, with how many of them
// ("21 resources and 56 resource assignments left out: the export writes no resources"); none for a kind
// the schedule does not use. The formats may well have a place for them: it is the export that writes none.
// `writtenFieldTypes` holds the bits of the user-defined field types the export does write: only the fields
// of the other types, and their values, are counted, and the line names those types.
std::vector<wxString> leftOutOfFile(ActivityManager const& manager, unsigned kinds,
                                    unsigned writtenFieldTypes = 0);

// The lead line of an export's box: "The file was written, but the <what> export left out or wrote otherwise
// what follows:".
wxString writtenButNotHeld(wxString const& what);

} // namespace qvlexch
