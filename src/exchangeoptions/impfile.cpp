/*
 * Finds the import format of a path by comparing it with the object's own strings in turn.
 */
#include "exchangeoptions/impfile.h"

#include "exchangeoptions/importoptions.h"

ImpFile const ImportFile;

int ImpFile::formatOf(wxString const& path) const
{
    // Refers to the member string, so building the table copies none.
    struct Entry {
        wxString const& path;
        ImportFormat format;
    };
    Entry const entries[] = {
        {mpx, IMPORT_MPX}, {msxml, IMPORT_MSXML}, {p3, IMPORT_P3},
        {suretrak, IMPORT_SURETRAK}, {csv, IMPORT_CSV}, {xer, IMPORT_XER},
    };
    for (auto const& entry : entries) {
        if (path == entry.path) {
            return entry.format;
        }
    }
    return 0;
}
