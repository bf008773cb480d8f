#pragma once

// How the resource dialogs and panes read and write numbers: with a decimal point whatever the process locale
// is, so that what is typed and what is shown mean the same figure everywhere; a figure typed with the
// decimal comma of a locale that writes one is read as the decimal it is (2,5 is two and a half), never cut;
// a number alone is read with readDecimalNumber.

#include <boost/optional.hpp>
#include <wx/string.h>

#include "controls/decimaltext.h"
#include "model/common.h"

// An allocation is a finite number of 0 or more: readAllocation gives none for a negative or unreadable text.
bool isAllocation(double value);
boost::optional<double> readAllocation(wxString const& text);
// The refusal of an allocation typed for the resource that readAllocation does not take.
wxString allocationRefusal(wxString const& resourceName);
// A figure with its units label, as the lists and fields show a quantity: "2.5 units", and "1 unit" for one
// of the program's default units.
wxString quantityText(double value, wxString const& unitsLabel);
// An amount of money typed as a decimal number, to whole thousandths truncated toward zero, read from the
// text itself so that no digit is lost through a binary fraction; none when it is no number or too large.
boost::optional<currency_t> readResourceMoney(wxString const& text);
// With 17 significant digits ("nan", "inf" and "-inf" as such): 0.1 gives "0.10000000000000001".
wxString resourceNumberText(double value);
// The shortest text that reads back as exactly the same number, as a plain decimal: 7.5 gives "7.5", 0.1
// gives "0.1", 80 gives "80", 1234567 gives "1234567"; the exponent form only below a millionth or from
// 1e15 up.
wxString losslessNumberText(double value);
// An amount as a decimal number of currency units that reads back to the same amount: "12000.00",
// "12.345".
wxString resourceMoneyText(currency_t amount);
// An allocation as the assignment rows show a derived figure: whole numbers from 1 up, one significant
// digit below 1, "0" below a millionth.
wxString allocationDisplayText(double value);
