#pragma once

#include <cstdint>

#include <wx/string.h>

// What a CPM-checker finding is about; the user's explanation of a finding carries one.
enum ExplanationType : std::int32_t {
    NoExplanation = 0,
    OpenStartExplanation = 1,
    OpenFinishExplanation = 2,
    ExcessiveDurationExplanation = 3,
    ExcessiveLagExplanation = 4,
    ExcessiveTotalFloatExplanation = 5,
    ExcessiveFreeFloatExplanation = 6,
    NonExemptConstraintExplanation = 7,
};

// The user's short text that justifies one finding of the CPM checker on one activity.
class Explanation {
public:
    Explanation() = default;
    Explanation(wxString const& text, ExplanationType type) : m_text(text), m_type(type) {}

    static wxString typeToString(ExplanationType const& type);
    static ExplanationType stringToType(wxString const& text);

    bool operator==(Explanation const& other) const
    {
        return m_text == other.m_text && m_type == other.m_type && m_inUse == other.m_inUse;
    }
    bool operator!=(Explanation const& other) const { return !(*this == other); }

    wxString m_text;
    ExplanationType m_type = NoExplanation;
    // Set by the checker when this explanation excused a finding.
    bool m_inUse = false;
};
