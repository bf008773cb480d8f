#pragma once

#include <cstdint>
#include <set>

#include <wx/string.h>

#include "exchangeoptions/imexoption.h"

// The formats a schedule can be exported to. Each is one bit, so that a set of formats can be passed as a
// mask; an option set always names exactly one.
enum ExportFormat : std::int32_t {
    EXPORT_MPX = 1,
    EXPORT_MSXML = 2,
    EXPORT_CSV = 4,
    EXPORT_EXCEL = 8,
    EXPORT_RELATIONSHIPS = 16,
    EXPORT_XER = 32,
    EXPORT_SDEF = 64,
};

// The formats that have an options dialog; the others export with their defaults.
constexpr unsigned EXPORT_FORMATS_WITH_OPTIONS = EXPORT_MPX | EXPORT_MSXML | EXPORT_CSV | EXPORT_XER | EXPORT_SDEF;

namespace qvlexp {

// The root of every export's option set; the engine built with a set owns it and destroys it through here.
class ExportOptions {
public:
    explicit ExportOptions(ExportFormat format) : m_format(format) {}
    virtual ~ExportOptions() = default;

    ExportFormat format() const { return m_format; }

private:
    ExportFormat m_format;
};

// CSV: which optional columns go out.
class CsvExportOptions : public ExportOptions {
public:
    CsvExportOptions() : ExportOptions(EXPORT_CSV) {}

    ImExOptionMap options;
};

// The Excel workbook and the relationships CSV have no choices.
class ExcelExportOptions : public ExportOptions {
public:
    ExcelExportOptions() : ExportOptions(EXPORT_EXCEL) {}
};

class RelExportOptions : public ExportOptions {
public:
    RelExportOptions() : ExportOptions(EXPORT_RELATIONSHIPS) {}
};

// Where the work breakdown of an XER file comes from.
enum XerCodeConversion : std::int32_t {
    // From the activity codes named "WBS Level " and a digit.
    XER_WBS_FROM_LEVEL_CODES = 0,
    // From the activity codes the layout shows.
    XER_WBS_FROM_LAYOUT_CODES = 1,
    XER_NO_WBS = 2,
};

class XerExportOptions : public ExportOptions {
public:
    XerExportOptions() : ExportOptions(EXPORT_XER) {}

    wxString projectName = "Quorval Export";
    wxString wbsShortName;
    XerCodeConversion codeConversion = XER_WBS_FROM_LEVEL_CODES;
};

// MPX and MS Project XML: the optional pieces, the calendars to write and the one that becomes the
// project's base calendar.
class PrjconvExportOptions : public ExportOptions {
public:
    ImExOptionMap options;
    // Names of the calendars to write. Ordered, so that nothing written depends on hash order.
    std::set<wxString> calendars;
    wxString baseCalendar;

protected:
    explicit PrjconvExportOptions(ExportFormat format) : ExportOptions(format) {}
};

class MpxExportOptions : public PrjconvExportOptions {
public:
    MpxExportOptions() : PrjconvExportOptions(EXPORT_MPX) {}
};

class MsXmlExportOptions : public PrjconvExportOptions {
public:
    MsXmlExportOptions() : PrjconvExportOptions(EXPORT_MSXML) {}
};

} // namespace qvlexp
