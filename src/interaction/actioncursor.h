#pragma once

// The cursors of the chart's gestures, named so that windows and tests can tell which one shows: the
// toolkit's stock cursors and the program's own (the pictures named cur_...).

#include <wx/cursor.h>

enum class ActionCursor {
    Arrow,
    SizeWE,
    SizeNS,
    Sizing,
    SizeNESW,
    SizeNWSE,
    Hand,
    TieStart,
    TieFinish,
    NetworkActivity,
    NetworkActivityFs,
    NetworkText,
    NetworkTextHover,
    NetworkImage,
};

// The toolkit's cursor for the name; a program cursor whose picture is missing shows the arrow.
wxCursor make_cursor(ActionCursor cursor);
