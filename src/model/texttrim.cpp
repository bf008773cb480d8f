/*
 * Trims by searching from both ends; a text of blanks alone gives an empty string.
 */
#include "model/texttrim.h"

std::string trimmed(std::string const& text, char const* blanks)
{
    std::size_t const first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    std::size_t const last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}
