/*
 * Rethrows the exception being handled to learn its type, then turns its message, or a fixed
 * sentence, into text for the user.
 */
#include "exchange/exceptiontext.h"

#include <exception>

namespace qvlexch {

wxString currentExceptionText()
{
    try {
        throw;
    } catch (std::exception const& e) {
        wxString text = wxString::FromUTF8(e.what());
        if (text.empty() && *e.what() != '\0') {
            text = wxString(e.what());
        }
        return text;
    } catch (...) {
        return "An unexpected error ended the operation.";
    }
}

} // namespace qvlexch
