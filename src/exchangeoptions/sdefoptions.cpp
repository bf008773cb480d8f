/*
 * Turns SDEF code-field ids into text and back, and gives each field's width, all from one
 * constant table. Look-ups by id go through fieldOf, whose null result its callers turn into an
 * empty string, 0 or no output; look-ups by text scan the table themselves. Each field has two
 * texts: a display name that is matched exactly, and a stream text matched without regard to case,
 * so operator>> can read back what operator<< writes.
 */
#include "exchangeoptions/sdefoptions.h"

#include <istream>
#include <locale>
#include <ostream>

#include <boost/algorithm/string/predicate.hpp>

namespace qvlexp {

namespace {

struct CodeField {
    SdefCodeMappingId id;
    // Must hold no blank, since operator>> reads a single whitespace-delimited word.
    char const* streamText;
    char const* displayName;
    int width;
};

// In field order; look-ups by name try them in this order.
CodeField const kCodeFields[] = {
    {SDEF_WORKERS_PER_DAY, "WorkersPerDay", "Workers Per Day", 3},
    {SDEF_RESPONSIBILITY_CODE, "ResponsibilityCode", "Responsibility Code", 4},
    {SDEF_WORK_AREA_CODE, "WorkAreaCode", "Work Area Code", 4},
    {SDEF_MOD_OR_CLAIM_CODE, "ModOrClaimCode", "Mod/Claim Code", 6},
    {SDEF_BID_ITEM_CODE, "BidItemCode", "Bid Item Code", 6},
    {SDEF_PHASE_OF_WORK_CODE, "PhaseOfWorkCode", "Phase of Work Code", 2},
    {SDEF_CATEGORY_OF_WORK_CODE, "CategoryOfWorkCode", "Category of Work Code", 1},
    {SDEF_FEATURE_OF_WORK, "FeatureOfWork", "Feature of Work", 30},
};

CodeField const* fieldOf(SdefCodeMappingId id)
{
    for (CodeField const& field : kCodeFields) {
        if (field.id == id)
            return &field;
    }
    return nullptr;
}

} // namespace

wxString SdefExportOptions::codeMappingString(SdefCodeMappingId id)
{
    CodeField const* field = fieldOf(id);
    return field == nullptr ? wxString() : wxString(field->displayName);
}

SdefCodeMappingId SdefExportOptions::codeMappingFromString(wxString const& name)
{
    for (CodeField const& field : kCodeFields) {
        if (name == field.displayName)
            return field.id;
    }
    return SDEF_NO_CODE_FIELD;
}

int SdefExportOptions::codeMappingMaximumLength(SdefCodeMappingId id)
{
    CodeField const* field = fieldOf(id);
    return field == nullptr ? 0 : field->width;
}

std::ostream& operator<<(std::ostream& os, SdefCodeMappingId id)
{
    if (CodeField const* field = fieldOf(id))
        os << field->streamText;
    return os;
}

std::istream& operator>>(std::istream& is, SdefCodeMappingId& id)
{
    std::string word;
    if (!(is >> word))
        return is;
    for (CodeField const& field : kCodeFields) {
        // The classic locale keeps the match independent of the global locale, so "workersperday"
        // gives SDEF_WORKERS_PER_DAY under any setting.
        if (boost::algorithm::iequals(word, field.streamText, std::locale::classic())) {
            id = field.id;
            return is;
        }
    }
    is.setstate(std::ios::failbit);
    return is;
}

} // namespace qvlexp
