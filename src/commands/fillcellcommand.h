#pragma once

#include <memory>
#include <vector>

#include <wx/cmdproc.h>

#include "commands/boundschedule.h"
#include "commands/cellwriterecords.h"

class Column;
class CommandContext;

// Edit > Fill Cell: the focused activity's value in the focused column is written into the same column of
// every other selected activity. Without a focused column or activity there is nothing to fill from, and the
// command refuses.
class FillCellCommand : public wxCommand {
public:
    // Reads the view's selection: its focused column, its focused activity and its members.
    explicit FillCellCommand(CommandContext* context);

    bool supportedColumn() const;

    bool Do() override;
    bool Undo() override;

private:
    bool m_valid;
    std::shared_ptr<Column> m_column;
    wxString m_sourceId;
    std::vector<wxString> m_targetIds;
    CellWriteRecords m_records;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
