/*
 * Shortens a text for display; a cut result has `most` + 1 characters.
 */
#include "model/showntext.h"

wxString shownText(wxString const& text, std::size_t most)
{
    if (text.length() <= most)
        return text;
    return text.Left(most) + wxString::FromUTF8("\xE2\x80\xA6");
}
