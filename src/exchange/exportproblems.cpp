#include "exchange/exportproblems.h"

#include "exchangeoptions/exchangeui.h"

namespace qvlexch {

namespace {

// A box of thousands of lines would not fit the screen: the rest are counted.
std::size_t const kListedProblems = 20;

} // namespace

void showExchangeProblems(wxString const& caption, wxString const& lead,
                          std::vector<wxString> const& problems)
{
    if (problems.empty())
        return;
    wxString list;
    for (std::size_t i = 0; i < problems.size() && i < kListedProblems; ++i)
        list += "\n" + problems[i];
    if (problems.size() > kListedProblems)
        list += wxString::Format("\n... and %zu more", problems.size() - kListedProblems);
    exchangeUi().showMessage(caption, lead + list);
}

wxString writtenButNotHeld(wxString const& what)
{
    return "The file was written, but " + what + " could not hold everything as the schedule has it:";
}

} // namespace qvlexch
