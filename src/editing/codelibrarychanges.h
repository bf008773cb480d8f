#pragma once

// The code library's tree as plain rows, and what the rows make of it: the change sets of the one command
// that OK submits, and the check of the names before it.

#include <vector>

#include <boost/optional.hpp>
#include <wx/string.h>

#include "commands/activitycodesmanipcommand.h"

// A value row: its name as loaded (none for a row added in the dialog), as shown, and its "Used By" text.
struct CodeLibraryValueRow {
    boost::optional<wxString> loaded;
    wxString shown;
    wxString usedBy;
};

// A code row with its value rows in tree order.
struct CodeLibraryCodeRow {
    boost::optional<wxString> loaded;
    wxString shown;
    wxString usedBy;
    std::vector<CodeLibraryValueRow> values;
};

using CodeLibraryRows = std::vector<CodeLibraryCodeRow>;

struct CodeLibraryChanges {
    ActivityCodesManipCommand::NameMap renamedCodes;
    ActivityCodesManipCommand::ValueRenames renamedValues;
    ActivityCodesManipCommand::Names deletedCodes;
    ActivityCodesManipCommand::NamesByCode deletedValues;
    ActivityCodesManipCommand::Names newCodes;
    ActivityCodesManipCommand::NamesByCode newValues;
    ActivityCodesManipCommand::Descriptions codeDescriptions;
    ActivityCodesManipCommand::ValueDescriptions valueDescriptions;
    ActivityCodesManipCommand::NamesByCode valueOrdering;
};

// Renames and additions from the rows (loaded names for renames, shown names for additions and orderings);
// the deletions are the dialog's own lists, keyed by loaded names.
CodeLibraryChanges code_library_changes(CodeLibraryRows const& rows,
                                        ActivityCodesManipCommand::Names const& deletedCodes,
                                        ActivityCodesManipCommand::NamesByCode const& deletedValues);

// The first name the schedule could not store (an empty, reserved or repeated code name, or an empty,
// reserved or repeated value of one code), as the message for the user; empty when every name is fine.
// The command keys its changes by name, so a repeated name would put values under the wrong code.
wxString code_library_problem(CodeLibraryRows const& rows);
