#include "model/sharedtext.h"

#include <cstddef>
#include <cstdint>

namespace {

// Decodes one UTF-8 sequence at p; false on a malformed, overlong or surrogate sequence or one past U+10FFFF.
bool decode(unsigned char const*& p, std::uint32_t& code)
{
    unsigned char const lead = *p;
    if (lead < 0x80) {
        code = lead;
        ++p;
        return true;
    }
    std::size_t more = 0;
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, code = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    for (std::size_t i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    p += more + 1;
    return true;
}

// The number of characters the text decodes to; false when it is not valid UTF-8.
bool countCharacters(char const* text, std::size_t& count)
{
    count = 0;
    auto const* p = reinterpret_cast<unsigned char const*>(text);
    std::uint32_t code = 0;
    while (*p != 0) {
        if (!decode(p, code))
            return false;
        ++count;
    }
    return true;
}

} // namespace

SharedText SharedText::fromUtf8(char const* text)
{
    SharedText shared;
    if (text == nullptr || *text == '\0')
        return shared;
    std::size_t count = 0;
    if (!countCharacters(text, count)) {
        shared.m_text = std::make_shared<wxString const>(wxString::FromUTF8(text));
        return shared;
    }
    // Sized first, then written in place: the toolkit's conversion would hold a second wide copy on the way.
    auto wide = std::make_shared<wxString>(count, wxUniChar(' '));
    auto const* p = reinterpret_cast<unsigned char const*>(text);
    std::uint32_t code = 0;
    for (wxString::iterator at = wide->begin(); *p != 0; ++at) {
        decode(p, code);
        *at = wxUniChar(code);
    }
    shared.m_text = std::move(wide);
    return shared;
}

bool SharedText::equalsUtf8(char const* text) const
{
    wxString const& mine = str();
    if (text == nullptr)
        return mine.empty();
    std::size_t count = 0;
    if (!countCharacters(text, count))
        return mine == wxString::FromUTF8(text);
    if (count != mine.length())
        return false;
    auto const* p = reinterpret_cast<unsigned char const*>(text);
    std::uint32_t code = 0;
    for (wxString::const_iterator at = mine.begin(); *p != 0; ++at) {
        decode(p, code);
        if (wxUniChar(*at).GetValue() != code)
            return false;
    }
    return true;
}
