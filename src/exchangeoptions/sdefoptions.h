#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include <boost/container/flat_map.hpp>
#include <wx/string.h>

#include "exchangeoptions/exportoptions.h"

namespace qvlexp {

// The eight activity-code fields of an SDEF activity record. 0 is no field: it names nothing and is never a
// key of a code mapping.
enum SdefCodeMappingId : std::int32_t {
    SDEF_NO_CODE_FIELD = 0,
    SDEF_WORKERS_PER_DAY = 1,
    SDEF_RESPONSIBILITY_CODE = 2,
    SDEF_WORK_AREA_CODE = 3,
    SDEF_MOD_OR_CLAIM_CODE = 4,
    SDEF_BID_ITEM_CODE = 5,
    SDEF_PHASE_OF_WORK_CODE = 6,
    SDEF_CATEGORY_OF_WORK_CODE = 7,
    SDEF_FEATURE_OF_WORK = 8,
};

// The options of an SDEF export: the texts of the project record, the compatibility flags that widen what
// the file may hold beyond the strict fixed-width rules, and which activity code fills each code field.
class SdefExportOptions : public ExportOptions {
public:
    SdefExportOptions() : ExportOptions(EXPORT_SDEF) {}

    std::string project_identifier;
    std::string project_name;
    std::string contractor_name;
    std::string contract_number;
    bool yearless_holidays = true;
    bool alphanumeric_calendar_codes = true;
    bool alphanumeric_activity_ids = true;
    bool negative_lag = true;
    bool extended_constraint_types = true;
    // Code field -> name of the activity code whose values fill it.
    boost::container::flat_map<SdefCodeMappingId, wxString> code_mapping;

    // The field's display name ("Workers Per Day"); empty for any other id.
    static wxString codeMappingString(SdefCodeMappingId id);
    // The field whose display name is exactly the text; SDEF_NO_CODE_FIELD for any other text.
    static SdefCodeMappingId codeMappingFromString(wxString const& name);
    // The width of the field in the activity record; 0 for any other id.
    static int codeMappingMaximumLength(SdefCodeMappingId id);
};

// The stream text of a field ("WorkersPerDay"); nothing for any other id.
std::ostream& operator<<(std::ostream& os, SdefCodeMappingId id);
// One word, compared with the stream texts without regard to case; an unknown word sets failbit and leaves
// the id as it was.
std::istream& operator>>(std::istream& is, SdefCodeMappingId& id);

} // namespace qvlexp
