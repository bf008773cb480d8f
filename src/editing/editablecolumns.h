#pragma once

// Which field of the activity editor edits a table column: the columns that typing into the table edits,
// and across which Tab moves while a cell is being typed. One table serves both.

class Column;

enum class ActivityEditorField {
    None,
    Id,
    Description,
    OriginalDuration,
    Budget,
    CostToDate,
    Type,
    RemainingDuration,
    OriginalPercentComplete,
    AtCompletionPercentComplete,
    PhysicalPercentComplete,
    Start,
    Finish
};

// The editor's field for the column; None for a column the editor has no field for.
ActivityEditorField activity_editor_field(Column const& column);
bool activity_editor_edits(Column const& column);
