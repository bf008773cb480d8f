/*
 * Supplies the default limits of the CPM check and compares two sets of limits.
 */
#include "model/cpmparams.h"

CPMParams::CPMParams()
    : m_openStarts(1), m_openFinishes(1), m_excessFreeFloat(45), m_excessTotalFloat(45), m_excessDuration(45),
      m_minimumPercentCritical(10), m_maximumPercentCritical(25), m_constraints(1), m_excessLag(30)
{
}

// A limit added to the class must be compared here too, or sets that differ only in it pass as
// equal, as would the CPMResults holding them.
bool CPMParams::operator==(CPMParams const& other) const
{
    return m_openStarts == other.m_openStarts && m_openFinishes == other.m_openFinishes &&
           m_excessFreeFloat == other.m_excessFreeFloat && m_excessTotalFloat == other.m_excessTotalFloat &&
           m_excessDuration == other.m_excessDuration &&
           m_minimumPercentCritical == other.m_minimumPercentCritical &&
           m_maximumPercentCritical == other.m_maximumPercentCritical &&
           m_constraints == other.m_constraints && m_excessLag == other.m_excessLag;
}
