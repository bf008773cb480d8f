#pragma once

#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"

class CommandContext;

// Everything the code library dialog changed, in one step: values and codes deleted, codes and values
// renamed, new codes and values appended, values reordered. Undo puts back the codes as they were, in their
// order, with their values, value order and user-defined data, and every activity's assignments.
class ActivityCodesManipCommand : public wxCommand {
public:
    using NameMap = boost::container::flat_map<wxString, wxString>;
    using ValueRenames = boost::container::flat_map<wxString, NameMap>;
    using Names = std::vector<wxString>;
    using NamesByCode = boost::container::flat_map<wxString, Names>;
    using Descriptions = boost::container::flat_map<wxString, wxString>;
    using ValueDescriptions =
        boost::container::flat_map<wxString, std::vector<std::pair<wxString, wxString>>>;

    ActivityCodesManipCommand(CommandContext* context, NameMap const& renamedCodes,
                              ValueRenames const& renamedValues, Names const& deletedCodes,
                              NamesByCode const& deletedValues, Names const& newCodes,
                              NamesByCode const& newValues, Descriptions const& codeDescriptions,
                              ValueDescriptions const& valueDescriptions, NamesByCode const& valueOrdering);

    bool Do() override;
    bool Undo() override;

private:
    bool changesSomething(ActivityManager const& manager) const;
    void afterChange(Schedule const& schedule, char const* reason);

    CommandContext* m_context;
    NameMap m_renamedCodes;
    ValueRenames m_renamedValues;
    Names m_deletedCodes;
    NamesByCode m_deletedValues;
    Names m_newCodes;
    NamesByCode m_newValues;
    // The dialog's "Used By" texts: counts the schedule derives, kept with the command but not stored.
    Descriptions m_codeDescriptions;
    ValueDescriptions m_valueDescriptions;
    NamesByCode m_valueOrdering;
    // The codes and every assignment as the last Do found them.
    std::vector<ActivityCode> m_savedCodes;
    CodeAssignmentTable m_savedAssignments;
    BoundSchedule m_schedule;
};
