/*
 * Gives a check result its never-run state, converts single outcomes to text and back, and
 * compares whole results. Both conversions index one table by the enumeration's numeric value.
 */
#include "model/cpmresults.h"

namespace {

// The order must follow CPMResultType from 0 without gaps. An outcome added after Explained needs
// a text here and a new upper bound in both conversions.
wchar_t const* const kResultTexts[] = {L"Failed", L"Passed", L"Explained"};

} // namespace

CPMResults::CPMResults()
    : m_date(boost::posix_time::not_a_date_time), m_passed(false), m_openStarts(CPMResultType::Failed),
      m_openFinishes(CPMResultType::Failed), m_excessDuration(CPMResultType::Failed),
      m_excessLag(CPMResultType::Failed), m_excessTotalFloat(CPMResultType::Failed),
      m_excessFreeFloat(CPMResultType::Failed), m_constraints(CPMResultType::Failed),
      m_percentCritical(CPMResultType::Failed)
{
}

wxString CPMResults::typeToString(CPMResultType type)
{
    // A value read from elsewhere may lie outside the enumeration; it must not index past the texts.
    auto const index = static_cast<std::int32_t>(type);
    if (index < 0 || index > static_cast<std::int32_t>(CPMResultType::Explained))
        return kResultTexts[0];
    return kResultTexts[index];
}

CPMResultType CPMResults::stringToType(wxString const& text)
{
    for (std::int32_t index = 0; index <= static_cast<std::int32_t>(CPMResultType::Explained); ++index) {
        if (text == kResultTexts[index])
            return CPMResultType(index);
    }
    // Unknown text falls to the pessimistic outcome, so it can never read as Passed.
    return CPMResultType::Failed;
}

bool CPMResults::operator==(CPMResults const& other) const
{
    // Two never-run results compare equal, since Boost treats two not_a_date_time values as equal.
    return m_date == other.m_date && m_passed == other.m_passed && m_params == other.m_params &&
           m_openStarts == other.m_openStarts && m_openFinishes == other.m_openFinishes &&
           m_excessDuration == other.m_excessDuration && m_excessLag == other.m_excessLag &&
           m_excessTotalFloat == other.m_excessTotalFloat && m_excessFreeFloat == other.m_excessFreeFloat &&
           m_constraints == other.m_constraints && m_percentCritical == other.m_percentCritical;
}
