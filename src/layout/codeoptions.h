#pragma once

#include <memory>
#include <vector>

#include <wx/colour.h>
#include <wx/string.h>

class ActivityCode;
class wxFont;

// One grouping level of a layout: an activity code of the active storepoint and how its bands look. The
// link does not keep the code alive; the cached name lets a dead link be found again by name.
class CodeOptions {
public:
    CodeOptions();
    CodeOptions(CodeOptions const& other) = default;
    CodeOptions(CodeOptions&& other) noexcept;
    CodeOptions& operator=(CodeOptions const& other) = default;
    CodeOptions& operator=(CodeOptions&& other) noexcept;

    std::weak_ptr<ActivityCode> const& link() const { return m_code; }
    void setLink(std::weak_ptr<ActivityCode> const& code);
    bool isLive() const { return !m_code.expired(); }
    // Refreshes the cached name from a live link.
    void setLast() const;
    wxString const& cachedName() const { return m_lastName; }
    // The code's name; with a dead link the name it last had.
    wxString code() const;

    wxColour backgroundColor() const;
    wxColour fontColor() const;
    void setBackgroundColor(wxColour const& colour) { m_backgroundColour = colour; }
    void setFontColor(wxColour const& colour) { m_fontColour = colour; }
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }

    // Fonts come from the toolkit's font list, which owns them.
    wxFont const* font() const { return m_font; }
    wxFont const* italicFont() const { return m_italicFont; }
    wxFont const* smallFont() const { return m_smallFont; }
    // The band font, and from it the italic and the small (70 %, at least 8 points) variants.
    void setFont(wxFont const* font);

private:
    std::weak_ptr<ActivityCode> m_code;
    mutable wxString m_lastName;
    wxFont const* m_font = nullptr;
    wxFont const* m_italicFont = nullptr;
    wxFont const* m_smallFont = nullptr;
    wxColour m_fontColour;
    wxColour m_backgroundColour;
    bool m_shown = true;
};

// The text and band colours of one level in the shared pool that new levels take their colours from.
struct OrganizationColors {
    OrganizationColors(wxColour text, wxColour band) : textColour(text), bandColour(band) {}
    wxColour textColour;
    wxColour bandColour;
};
