#pragma once

#include <wx/string.h>

// The choices of the paste dialog that the paste command reads.
struct PasteOptions {
    // The Behavior choices, by the identifiers of the dialog's buttons.
    enum Mode : int {
        PrefixSuffix = 10001,
        Merge = 10002,
        AutoIncrement = 10006,
        AutoNumber = 10008,
        AddTo = 10011
    };

    bool applyActivityCodes = true;
    bool copyRelationships = true;
    bool copyCalendars = true;
    bool mergeCalendars = true;
    bool copyResourceAssignments = true;
    bool mergeResources = true;
    int mode = AutoNumber;
    // The increment (Auto-increment) or the value added to each ID (Add To ID).
    unsigned number = 0;
    // The prefix or suffix text, or the Auto-increment ID text.
    wxString text;
    // Prefix rather than suffix.
    bool prefix = true;
};
