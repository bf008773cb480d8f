#pragma once

// Which table columns the activity editor has a field for: the columns that typing into the table edits,
// and across which Tab moves while a cell is being typed.

class Column;

bool activity_editor_edits(Column const& column);
