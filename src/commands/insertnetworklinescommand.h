#pragma once

#include <unordered_map>

#include <boost/container_hash/hash.hpp>
#include <wx/cmdproc.h>

#include "commands/boundschedule.h"

class CommandContext;

// Opens empty network lines by moving the lines below (or above) a line; Undo puts the whole map back.
class InsertNetworkLinesCommand : public wxCommand {
public:
    InsertNetworkLinesCommand(int line, int count, bool below, CommandContext* context);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    int m_line;
    int m_count;
    bool m_below;
    // The layout's lines before the first Do; a redo keeps them.
    std::unordered_map<wxString, int, boost::hash<wxString>> m_saved;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
