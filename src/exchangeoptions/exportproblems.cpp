#include "exchangeoptions/exportproblems.h"

#include <algorithm>
#include <sstream>

#include "exchangeoptions/exchangeui.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/costaccount.h"
#include "model/resources.h"
#include "model/userdefinedlibrary.h"

namespace qvlexch {

namespace {

// A box of thousands of lines would not fit the screen: the rest are counted.
std::size_t const kListedProblems = 20;

// "1 resource" or "3 resources".
wxString counted(std::size_t count, char const* one, char const* many)
{
    return wxString::Format("%zu %s", count, count == 1 ? one : many);
}

std::size_t costAccountsBelow(CostAccount const& account)
{
    std::size_t count = 0;
    std::vector<CostAccount const*> pending{&account};
    while (!pending.empty()) {
        CostAccount const* const next = pending.back();
        pending.pop_back();
        for (auto const& child : next->children()) {
            ++count;
            pending.push_back(child.get());
        }
    }
    return count;
}

// "2 user-defined fields and 5 user-defined values left out: ...", counting the fields of the types the
// export does not write and their values; nothing when there are none.
void addUserDefinedLine(ActivityManager const& manager, unsigned writtenFieldTypes,
                        std::vector<wxString>& lines)
{
    UserDefinedFieldLibrary const& library = manager.getUserDefinedFieldsLibrary();
    auto const leftOut = [writtenFieldTypes](UserDefinedField const& field) {
        return (writtenFieldTypes & userDefinedTypeBit(static_cast<int>(field.type()))) == 0;
    };
    // A library holds a few fields: a look through them costs less than a hash of each value's uuid.
    std::vector<boost::uuids::uuid> ids;
    unsigned typesLeftOut = 0;
    for (UserDefinedField const& field : library) {
        if (leftOut(field)) {
            ids.push_back(field.id());
            typesLeftOut |= userDefinedTypeBit(static_cast<int>(field.type()));
        }
    }
    std::size_t const fields = ids.size();
    if (fields == 0)
        return;
    // An export that writes no fields leaves out every value the activities hold, counted without a walk
    // through each activity's values: that walk costs an export of a hundred thousand activities a tenth
    // of its time.
    std::size_t values = 0;
    for (auto activity = manager.activitiesBegin(); activity != manager.activitiesEnd(); ++activity) {
        UserDefinedData::Values const& held = (*activity)->getUserDefinedData().values();
        if (writtenFieldTypes == 0) {
            values += held.size();
            continue;
        }
        for (auto const& entry : held)
            values += std::find(ids.begin(), ids.end(), entry.first) != ids.end() ? 1 : 0;
    }
    // The types are named where the export writes some: the user learns which fields stayed behind.
    std::string types;
    if (writtenFieldTypes != 0) {
        std::vector<std::string> names;
        for (int type = 0; type < 32; ++type) {
            if (typesLeftOut & userDefinedTypeBit(type)) {
                std::ostringstream name;
                name << static_cast<UserDefinedType>(type);
                names.push_back(name.str());
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            types += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        types = (names.size() == 1 ? " of type " : " of types ") + types;
    }
    lines.push_back(counted(fields, "user-defined field", "user-defined fields") + " and " +
                    counted(values, "user-defined value", "user-defined values") +
                    " left out: the export writes no user-defined fields" + wxString::FromUTF8(types));
}

} // namespace

std::vector<wxString> leftOutOfFile(ActivityManager const& manager, unsigned kinds,
                                    unsigned writtenFieldTypes)
{
    std::vector<wxString> lines;
    if (kinds & LeftOutResources) {
        std::size_t const resources = manager.resourceLibrary().resourceCount();
        std::size_t const assignments = manager.resourceLibrary().assignmentCount();
        if (resources != 0 || assignments != 0)
            lines.push_back(counted(resources, "resource", "resources") + " and " +
                            counted(assignments, "resource assignment", "resource assignments") +
                            " left out: the export writes no resources");
    }
    if (kinds & LeftOutActivityCodes) {
        std::size_t const codes = manager.getActivityCodes().size();
        // Counted from the assignment rows themselves: a map of texts per activity costs an export of a
        // hundred thousand activities as much as writing them.
        std::size_t assigned = 0;
        CodeAssignmentTable const& table = manager.getAllActivityCodeAssignments();
        CodeAssignmentTable::Slot next = 0;
        for (auto activity = manager.activitiesBegin(); activity != manager.activitiesEnd(); ++activity) {
            if (CodeAssignmentTable::Row const* row = table.row((*activity)->getId(), next))
                assigned += row->size();
        }
        if (codes != 0)
            lines.push_back(counted(codes, "activity code", "activity codes") + " and " +
                            counted(assigned, "code assignment", "code assignments") +
                            " left out: the export writes no activity codes");
    }
    if (kinds & LeftOutCostAccounts) {
        std::size_t const accounts =
            manager.getRootCostAccount() ? costAccountsBelow(*manager.getRootCostAccount()) : 0;
        if (accounts != 0)
            lines.push_back(counted(accounts, "cost account", "cost accounts") +
                            " left out: the export writes no cost accounts");
    }
    if (kinds & LeftOutUserDefinedValues)
        addUserDefinedLine(manager, writtenFieldTypes, lines);
    if (kinds & LeftOutNotes) {
        std::size_t notes = 0;
        for (auto activity = manager.activitiesBegin(); activity != manager.activitiesEnd(); ++activity)
            notes += (*activity)->getNotes().empty() ? 0 : 1;
        if (notes != 0)
            lines.push_back(counted(notes, "task note", "task notes") +
                            " left out: the export writes no task notes");
    }
    return lines;
}

void showExchangeProblems(wxString const& caption, wxString const& lead,
                          std::vector<wxString> const& problems)
{
    if (problems.empty())
        return;
    wxString list;
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i)
        list += "\n" + problems[i];
    if (problems.size() > kListedProblems)
        list += wxString::Format("\n... and %zu more", problems.size() - kListedProblems);
    exchangeUi().showMessage(caption, lead + list);
}

wxString writtenButNotHeld(wxString const& what)
{
    return "The file was written, but the " + what + " export left out or wrote otherwise what follows:";
}

} // namespace qvlexch
