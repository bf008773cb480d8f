#pragma once

#include <cstdint>

#include <wx/string.h>

// The version of the project file format, major.minor. Readers compare a file's version with fixed texts
// ("0.53", "4.5") to know which spellings to expect. Each part counts as a number from its leading digits,
// so "0.5" is below "0.24" and "4.10" above "4.5"; a part without leading digits counts as 0.
class QuorvalVersion {
public:
    QuorvalVersion() = default;
    // A text with more than one point is refused with a logged error and leaves the version empty (0.0).
    explicit QuorvalVersion(wxString const& text);

    // The version every file is written with.
    static QuorvalVersion current();

    // Digits and points only, with at most one point.
    static bool validString(wxString const& text);

    wxString const& toString() const { return m_text; }
    std::uint32_t getMajor() const;
    std::uint32_t getMinor() const;

    // Replaces the text when it has at most one point; otherwise keeps the old one, silently: the file
    // reader relies on this to keep the header's version when the root's text is unusable.
    QuorvalVersion& operator=(wxString const& text);

    bool operator<(QuorvalVersion const& other) const;
    bool operator>(QuorvalVersion const& other) const { return other < *this; }
    bool operator<=(QuorvalVersion const& other) const { return !(other < *this); }
    bool operator>=(QuorvalVersion const& other) const { return !(*this < other); }
    bool operator==(QuorvalVersion const& other) const;
    bool operator!=(QuorvalVersion const& other) const { return !(*this == other); }

    // Against a text: a text with more than one point is no version at all, so every comparison with it,
    // != included, is false.
    bool operator<(wxString const& text) const;
    bool operator>(wxString const& text) const;
    bool operator<=(wxString const& text) const;
    bool operator>=(wxString const& text) const;
    bool operator==(wxString const& text) const;
    bool operator!=(wxString const& text) const;

private:
    wxString m_text;
};
