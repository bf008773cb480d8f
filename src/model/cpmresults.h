#pragma once

#include <cstdint>

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "model/cpmparams.h"

// The outcome of one check: Explained means the check broke its limit but explanations brought it within.
enum class CPMResultType : std::int32_t { Failed = 0, Passed = 1, Explained = 2 };

// What one run of the CPM checker concluded, with the limits it used. A default value stands for "never
// run": no date, not passed, every check Failed.
class CPMResults {
public:
    CPMResults();

    // "Failed", "Passed" or "Explained"; anything outside the enumeration reads as "Failed".
    static wxString typeToString(CPMResultType type);
    // The exact texts only (case matters); any other text is Failed.
    static CPMResultType stringToType(wxString const& text);

    bool operator==(CPMResults const& other) const;
    bool operator!=(CPMResults const& other) const { return !(*this == other); }

    boost::posix_time::ptime m_date;
    // True when no check Failed.
    bool m_passed;
    CPMParams m_params;
    CPMResultType m_openStarts;
    CPMResultType m_openFinishes;
    CPMResultType m_excessDuration;
    CPMResultType m_excessLag;
    CPMResultType m_excessTotalFloat;
    CPMResultType m_excessFreeFloat;
    CPMResultType m_constraints;
    CPMResultType m_percentCritical;
};
