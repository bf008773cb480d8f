#pragma once

#include <memory>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/cellwriterecords.h"

class Column;
class CommandContext;

// Edit > Copy Cells To: every selected activity's value in the focused column is written into the target
// column of that same activity.
class CopyCellsToCommand : public wxCommand {
public:
    CopyCellsToCommand(std::shared_ptr<Column> const& target, CommandContext* context);

    // Whether the target takes the source's values and can receive them.
    static bool supportedColumns(std::shared_ptr<Column> const& source,
                                 std::shared_ptr<Column> const& target);

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    std::shared_ptr<Column> m_source;
    std::shared_ptr<Column> m_target;
    std::vector<wxString> m_ids;
    CellWriteRecords m_records;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
