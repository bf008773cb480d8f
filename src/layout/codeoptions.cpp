/*
 * Keeps a weak link to an activity code together with the name it was last seen under, and the
 * colours and fonts of its bands. Setting the link, or reading the name or a colour, goes through
 * setLast, so the name follows a rename while the code lives. Once the code is gone the last name
 * stays, ready for linking again.
 */
#include "layout/codeoptions.h"

#include <algorithm>

#include <wx/font.h>
#include <wx/gdicmn.h>

#include "model/activitycode.h"

CodeOptions::CodeOptions() : m_fontColour(*wxBLACK), m_backgroundColour(*wxWHITE) {}

CodeOptions::CodeOptions(CodeOptions&& other) noexcept
    : m_code(std::move(other.m_code)), m_lastName(other.m_lastName), m_font(other.m_font),
      m_italicFont(other.m_italicFont), m_smallFont(other.m_smallFont), m_fontColour(other.m_fontColour),
      m_backgroundColour(other.m_backgroundColour), m_shown(other.m_shown)
{
    other.m_code.reset();
}

CodeOptions& CodeOptions::operator=(CodeOptions&& other) noexcept
{
    if (this != &other) {
        m_code = std::move(other.m_code);
        other.m_code.reset();
        m_lastName = other.m_lastName;
        m_font = other.m_font;
        m_italicFont = other.m_italicFont;
        m_smallFont = other.m_smallFont;
        m_fontColour = other.m_fontColour;
        m_backgroundColour = other.m_backgroundColour;
        m_shown = other.m_shown;
    }
    return *this;
}

void CodeOptions::setLink(std::weak_ptr<ActivityCode> const& code)
{
    m_code = code;
    setLast();
}

void CodeOptions::setLast() const
{
    // A dead link leaves the cached name untouched, as there is no code left to ask.
    if (std::shared_ptr<ActivityCode> const code = m_code.lock())
        m_lastName = code->getCode();
}

wxString CodeOptions::code() const
{
    setLast();
    return m_lastName;
}

wxColour CodeOptions::backgroundColor() const
{
    setLast();
    return m_backgroundColour;
}

wxColour CodeOptions::fontColor() const
{
    setLast();
    return m_fontColour;
}

void CodeOptions::setFont(wxFont const* font)
{
    setLast();
    m_font = font;
    // No variant can be derived from a missing or invalid font, so both get the same pointer.
    if (font == nullptr || !font->IsOk()) {
        m_italicFont = font;
        m_smallFont = font;
        return;
    }
    int const points = font->GetPointSize();
    m_italicFont =
        wxTheFontList->FindOrCreateFont(points, font->GetFamily(), wxFONTSTYLE_ITALIC, font->GetWeight(),
                                        font->GetUnderlined(), font->GetFaceName());
    // Adding 0.5 before the cast rounds to the nearest point: 20 points give 14, while 10 give 7,
    // which is raised to 8.
    int const small = std::max(8, static_cast<int>(points * 0.7 + 0.5));
    m_smallFont =
        wxTheFontList->FindOrCreateFont(small, font->GetFamily(), font->GetStyle(), font->GetWeight(),
                                        font->GetUnderlined(), font->GetFaceName());
}
