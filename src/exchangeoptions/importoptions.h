#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "exchangeoptions/imexoption.h"

// The formats a schedule can be imported from, one bit each. There is no SDEF import.
enum ImportFormat : std::int32_t {
    IMPORT_MPX = 1,
    IMPORT_MSXML = 2,
    IMPORT_P3 = 4,
    // Its option set carries IMPORT_P3 and the SureTrak flag.
    IMPORT_SURETRAK = 8,
    IMPORT_CSV = 16,
    IMPORT_XER = 32,
};

namespace qvlimp {

// The root of every import's option set; the engine built with a set owns it.
class ImportOptions {
public:
    explicit ImportOptions(std::int32_t format) : m_format(format) {}
    virtual ~ImportOptions() = default;

    std::int32_t format() const { return m_format; }

private:
    std::int32_t m_format;
};

// Primavera P3 and SureTrak projects, which are refused; both carry format 4 and differ in the flag.
class P3ImportOptions : public ImportOptions {
public:
    explicit P3ImportOptions(bool sureTrak = false) : ImportOptions(IMPORT_P3), sureTrak(sureTrak) {}

    bool sureTrak;
};

// CSV: what the CSV import dialog chose. The values before the dialog runs are the dialog's defaults.
class CsvImportOptions : public ImportOptions {
public:
    CsvImportOptions() : ImportOptions(IMPORT_CSV) {}

    // "File includes column headers"; the dialog already moves the start line past the header.
    bool header = true;
    // Lines skipped at the top of the file.
    std::int32_t startLine = 1;
    // For turning hours, minutes and seconds into days.
    std::int32_t workdayHours = 8;
    // For turning weeks and months into days.
    std::int32_t workdaysPerWeek = 5;
    // For turning years into days.
    std::int32_t workdaysPerYear = 260;
};

class XerImportOptions : public ImportOptions {
public:
    XerImportOptions() : ImportOptions(IMPORT_XER) {}
};

// MPX and MS Project XML: the optional pieces, the calendars to bring in (in the dialog's order), the base
// calendar the user chose instead of the file's (empty when none) and the file to read.
class PrjconvImportOptions : public ImportOptions {
public:
    PrjconvImportOptions() : ImportOptions(0) {}

    ImExOptionMap options;
    std::vector<wxString> calendars;
    wxString baseCalendarOverride;
    wxString path;

protected:
    explicit PrjconvImportOptions(ImportFormat format) : ImportOptions(format) {}
};

class MpxImportOptions : public PrjconvImportOptions {
public:
    MpxImportOptions() : PrjconvImportOptions(IMPORT_MPX) {}
};

class MsXmlImportOptions : public PrjconvImportOptions {
public:
    MsXmlImportOptions() : PrjconvImportOptions(IMPORT_MSXML) {}
};

} // namespace qvlimp
