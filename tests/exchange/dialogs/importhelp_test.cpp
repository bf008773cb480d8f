// The help's import page says of the import dialogs what the dialogs offer: the choice of scheduling the
// project right after the import is named for exactly the formats whose dialog has it.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include "exchange/dialogs/csvimportdlg.h"
#include "exchange/dialogs/importdlg.h"
#include "exchange/dialogs/importxerdlg.h"
#include "tests/exchange/fixture.h"
#include "tests/support/readfile.h"

namespace {

// Whether the dialog holds a check box that asks about scheduling.
bool asksAboutScheduling(wxWindow const& window)
{
    for (wxWindow const* child : window.GetChildren()) {
        auto const* const box = dynamic_cast<wxCheckBox const*>(child);
        if (box != nullptr && box->GetLabelText().Lower().Contains("schedul"))
            return true;
        if (asksAboutScheduling(*child))
            return true;
    }
    return false;
}

// The part of the page's sentence, up to a semicolon or a full stop either side, that holds the words.
std::string clauseHolding(std::string page, std::string const& words)
{
    for (char& c : page)
        if (c == '\n')
            c = ' ';
    std::size_t const at = page.find(words);
    if (at == std::string::npos)
        return std::string();
    std::size_t const start = page.find_last_of(".;>", at);
    std::size_t const end = page.find_first_of(".;", at);
    return page.substr(start + 1, end - start - 1);
}

} // namespace

TEST(HelpPages, TheImportPageNamesTheDialogsThatAskWhetherToSchedule)
{
    exchangetest::TempFolder folder;
    ImportDlg microsoftProject(nullptr);
    ImportXerDlg xer({"Phase"}, nullptr);
    CsvImportDlg csv(wxString::FromUTF8(folder.write("plan.csv", "Activity ID,Description\nA10,Survey\n")),
                     nullptr);
    struct Format {
        char const* name;
        wxWindow const& dialog;
    } const formats[] = {
        {"Microsoft Project XML", microsoftProject},
        {"MPX", microsoftProject},
        {"XER", xer},
        {"CSV", csv},
    };
    std::string const clause = clauseHolding(readFile(std::string(QUORVAL_HELP_DIR) + "/import.html"),
                                             "scheduled right after the import");
    ASSERT_FALSE(clause.empty()) << "the import page no longer speaks of scheduling after the import";
    for (Format const& format : formats) {
        SCOPED_TRACE(format.name);
        bool const named = clause.find(format.name) != std::string::npos;
        EXPECT_EQ(named, asksAboutScheduling(format.dialog)) << clause;
    }
}
