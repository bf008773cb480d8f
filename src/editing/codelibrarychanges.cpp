/*
 * Turns the dialog's rows into change sets in one pass and checks their names in another. Both
 * passes take the rows in the order given, so additions and orderings come out in tree order. The
 * conversion does not check names itself, so the check has to come first: two rows with the same
 * shown name would share one map entry.
 */
#include "editing/codelibrarychanges.h"

#include <set>

#include <wx/intl.h>

#include "model/activitycode.h"

CodeLibraryChanges code_library_changes(CodeLibraryRows const& rows,
                                        ActivityCodesManipCommand::Names const& deletedCodes,
                                        ActivityCodesManipCommand::NamesByCode const& deletedValues)
{
    CodeLibraryChanges changes;
    changes.deletedCodes = deletedCodes;
    changes.deletedValues = deletedValues;
    for (CodeLibraryCodeRow const& code : rows) {
        // A loaded row whose name is unchanged adds neither an addition nor a rename.
        if (!code.loaded)
            changes.newCodes.push_back(code.shown);
        else if (*code.loaded != code.shown)
            changes.renamedCodes[*code.loaded] = code.shown;
        changes.codeDescriptions[code.shown] = code.usedBy;
        for (CodeLibraryValueRow const& value : code.values) {
            // Value changes are filed under the code's shown name, even if the code is renamed
            // too: "Area" to "Zone" with value "N" to "North" gives renamedValues["Zone"]["N"] =
            // "North".
            if (!value.loaded)
                changes.newValues[code.shown].push_back(value.shown);
            else if (*value.loaded != value.shown)
                changes.renamedValues[code.shown][*value.loaded] = value.shown;
            changes.valueOrdering[code.shown].push_back(value.shown);
            changes.valueDescriptions[code.shown].emplace_back(value.shown, value.usedBy);
        }
    }
    return changes;
}

namespace {

bool reserved(wxString const& name)
{
    return name == ActivityCode::s_noneString || name == ActivityCode::s_unassignedString;
}

} // namespace

wxString code_library_problem(CodeLibraryRows const& rows)
{
    std::set<wxString> codes;
    for (CodeLibraryCodeRow const& code : rows) {
        if (code.shown.empty())
            return _("An activity code needs a name.");
        if (reserved(code.shown))
            return wxString::Format(_("\"%s\" is reserved and cannot name an activity code."), code.shown);
        // The comparison is exact, so names differing only in case count as different.
        if (!codes.insert(code.shown).second)
            return wxString::Format(_("There are two activity codes named \"%s\"."), code.shown);
        // A fresh set for each code lets two codes have values of the same name.
        std::set<wxString> values;
        for (CodeLibraryValueRow const& value : code.values) {
            if (value.shown.empty())
                return wxString::Format(_("A value of the activity code \"%s\" needs a name."), code.shown);
            if (reserved(value.shown))
                return wxString::Format(
                    _("\"%s\" is reserved and cannot be a value of the activity code \"%s\"."), value.shown,
                    code.shown);
            if (!values.insert(value.shown).second)
                return wxString::Format(_("The activity code \"%s\" has two values named \"%s\"."),
                                        code.shown, value.shown);
        }
    }
    return wxString();
}
