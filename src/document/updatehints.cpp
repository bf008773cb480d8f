/*
 * Adds flag bits to view update hints; both operators change and return their left operand.
 */
#include "document/updatehints.h"

wxIMPLEMENT_DYNAMIC_CLASS(ProjectViewUpdateHints, wxObject);

ProjectViewUpdateHints& operator|=(ProjectViewUpdateHints& hints, unsigned flags)
{
    hints.m_flags |= flags;
    return hints;
}

ProjectViewUpdateHints& operator|(ProjectViewUpdateHints& hints, unsigned flags)
{
    return hints |= flags;
}
