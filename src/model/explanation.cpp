/*
 * Converts explanation types to their display texts and back through one table indexed by the
 * enumeration's value.
 */
#include "model/explanation.h"

namespace {

wchar_t const* const kTypeTexts[] = {L"No Explanation",       L"Open Start",
                                     L"Open Finish",          L"Excessive Duration",
                                     L"Excessive Lag",        L"Excessive Total Float",
                                     L"Excessive Free Float", L"Non-Exempt Constraint"};

} // namespace

wxString Explanation::typeToString(ExplanationType const& type)
{
    // NoExplanation also takes this branch and gets the same text as an out-of-range value.
    if (type < OpenStartExplanation || type > NonExemptConstraintExplanation)
        return kTypeTexts[NoExplanation];
    return kTypeTexts[type];
}

ExplanationType Explanation::stringToType(wxString const& text)
{
    // Slot 0 needs no comparison: its text falls through to NoExplanation like any unknown one.
    for (int type = OpenStartExplanation; type <= NonExemptConstraintExplanation; ++type) {
        if (text == kTypeTexts[type])
            return ExplanationType(type);
    }
    return NoExplanation;
}
