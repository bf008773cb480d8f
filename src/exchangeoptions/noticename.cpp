/*
 * Shortens names and paths for display. noticePath cuts each name through noticeName first, then
 * breaks lines by the shortened lengths.
 */
#include "exchangeoptions/noticename.h"

namespace qvlexch {

wxString noticeName(wxString const& name)
{
    if (name.length() <= kNoticeNameCharacters)
        return name;
    return name.substr(0, kNoticeNameCharacters) + wxString::FromUTF8("\u2026");
}

std::string noticeName(std::string const& utf8)
{
    // Counted in characters: a byte that continues a character is not one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            continue;
        // Here i is the first byte of the 41st character, so the cut splits none; exactly 40
        // characters pass whole.
        if (characters++ == kNoticeNameCharacters)
            return utf8.substr(0, i) + "\u2026";
    }
    return utf8;
}

wxString noticePath(wxString const& path, std::size_t lineCharacters)
{
    wxString shown;
    std::size_t line = 0;
    std::size_t at = 0;
    while (at <= path.length()) {
        std::size_t const slash = path.find('/', at);
        std::size_t const end = slash == wxString::npos ? path.length() : slash;
        wxString const name = noticeName(path.substr(at, end - at));
        wxString const piece = slash == wxString::npos ? name : name + "/";
        // With a limit of 10, "abcd/efgh/" fills one line and "ij" starts the next. The check on
        // line keeps an overlong first name from leaving an empty line above it.
        if (line > 0 && line + piece.length() > lineCharacters) {
            shown += '\n';
            line = 0;
        }
        shown += piece;
        line += piece.length();
        if (slash == wxString::npos)
            break;
        at = slash + 1;
    }
    return shown;
}

} // namespace qvlexch
