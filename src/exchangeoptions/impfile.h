#pragma once

#include <wx/string.h>

// The pseudo-paths of the Import menu: a new document made at one of them imports the format instead of
// opening a file. Compared exactly, case included.
struct ImpFile {
    wxString const mpx = "<:IMPORT/MPX";
    wxString const msxml = "<:IMPORT/MSXML";
    wxString const p3 = "<:IMPORT/P3:>";
    wxString const suretrak = "<:IMPORT/Suretrak:>";
    wxString const csv = "<:IMPORT/CSV";
    wxString const xer = "<:IMPORT/XER";
    // Nothing imports SDEF: this path maps to no format.
    wxString const sdef = "<:IMPORT/SDEF";

    // The import format a path names (an ImportFormat value), 0 for any other path.
    int formatOf(wxString const& path) const;
};

extern ImpFile const ImportFile;
