#pragma once

// How fields read a decimal number the user typed: the same way whatever the process locale is (the program
// keeps the C library's numbers in the C form for its files), and with the decimal comma of a user whose
// language writes one read as the decimal it is (2,5 is two and a half), never cut or taken for a separator
// of thousands.

#include <boost/optional.hpp>
#include <wx/string.h>

// Whether the user writes decimals with a comma: the locale of the session or the one the process runs in.
bool userWritesDecimalComma();
// The text with a decimal comma written as a point, where the user writes decimals with a comma and the text
// has one comma and no point: "2,5" is "2.5" in German. Anything else is left as it is.
wxString decimalPointText(wxString const& text);
// The number a field holds: the whole text one decimal number (sign, digits, point or the user's decimal
// comma, exponent), finite; none otherwise ("12-3", "1.2.3", "", "inf").
boost::optional<double> readDecimalNumber(wxString const& text);
