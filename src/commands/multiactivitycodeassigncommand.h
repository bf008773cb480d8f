#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "model/activitymanager.h"

class CommandContext;

// Assigns a set of code values to several activities at once; values new to their codes are added.
class MultiActivityCodeAssignCommand : public wxCommand {
public:
    using CodeValues = std::unordered_map<wxString, wxString, boost::hash<wxString>>;

    MultiActivityCodeAssignCommand(std::vector<Activity const*> const& activities,
                                   CodeValues const& codeToValue, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    CommandContext* m_context;
    std::map<wxString, ActivityManager::CodeValueMap> m_previous;
    std::vector<wxString> m_ids;
    ActivityManager::CodeValueMap m_values;
    ActivityManager::CodeValueMap m_created;
    BoundSchedule m_schedule;
};
