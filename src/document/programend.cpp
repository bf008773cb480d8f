/*
 * Words an end of the program for the user, once as a sentence opening and once as a count, each
 * looked up in the current translation.
 */
#include "document/programend.h"

#include <wx/intl.h>

wxString whatHappened(ProgramEnd end)
{
    // Without a default label, compilers that check switches can report an enumerator left out
    // here.
    switch (end) {
    case ProgramEnd::Crash:
        break;
    case ProgramEnd::Stopped:
        return _("Quorval was stopped without warning (killed, or the computer lost power)");
    case ProgramEnd::AskedToEnd:
        return _("Quorval was asked to end");
    case ProgramEnd::SessionEnded:
        return _("Quorval ended with the session");
    case ProgramEnd::DisplayLost:
        return _("Quorval lost its display");
    }
    // Crash breaks out to this line, which also answers for a value outside the enumeration.
    return _("Quorval ended unexpectedly");
}

wxString howOften(ProgramEnd end, std::size_t times)
{
    // %lu takes an unsigned long, which std::size_t is not on every platform.
    auto const n = static_cast<unsigned long>(times);
    switch (end) {
    case ProgramEnd::Crash:
        break;
    case ProgramEnd::Stopped:
        // The first n picks the singular or plural form, the second fills %lu: 1 gives "1 stop
        // without warning".
        return wxString::Format(wxPLURAL("%lu stop without warning", "%lu stops without warning", n), n);
    case ProgramEnd::AskedToEnd:
        return wxString::Format(wxPLURAL("asked to end %lu time", "asked to end %lu times", n), n);
    case ProgramEnd::SessionEnded:
        return wxString::Format(wxPLURAL("%lu end of the session", "%lu ends of the session", n), n);
    case ProgramEnd::DisplayLost:
        return wxString::Format(wxPLURAL("%lu lost display", "%lu lost displays", n), n);
    }
    return wxString::Format(wxPLURAL("%lu crash", "%lu crashes", n), n);
}
