#pragma once

#include <unordered_map>
#include <vector>

#include <boost/container_hash/hash.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class Activity;
class CommandContext;

// Sets the network line of one or more activities and remembers the lines they had.
class ChangeNetworkLineCommand : public wxCommand {
public:
    using LineMap = std::unordered_map<wxString, int, boost::hash<wxString>>;

    ChangeNetworkLineCommand(Activity const* activity, int line, CommandContext* context);
    ChangeNetworkLineCommand(std::vector<Activity const*> const& activities, int line,
                             CommandContext* context);
    // Entries are taken in ID order, so the command does the same whatever order the map hashes them in.
    ChangeNetworkLineCommand(LineMap const& lines, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    void record(std::vector<wxString> const& ids, std::vector<int> const& lines);
    bool apply(bool forward);

    bool m_valid = true;
    std::vector<wxString> m_ids;
    std::vector<int> m_newLines;
    std::vector<int> m_oldLines;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
