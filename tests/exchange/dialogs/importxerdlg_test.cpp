/*
 * Tests how the XER import dialog turns its radio buttons and code list into an answer, and what
 * the notice about a missing Btrieve engine contains. The dialog is first driven directly, to show
 * that the ticks live independently of whether the list is enabled. It is then run through the
 * question object that wraps it, where an accepted dialog fills the two output values and a
 * cancelled one leaves them alone.
 */
#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "exchange/dialogs/btrieveinfo.h"
#include "exchange/dialogs/importxerdlg.h"
#include "tests/exchange/dialogs/dialogtesting.h"

using Names = std::vector<wxString>;

TEST(ImportXerDlgTest, TheFirstFourCodeTypesStartTickedInADisabledList)
{
    struct Case {
        Names types;
        Names ticked;
    };
    // More than four types, fewer than four and none at all: two types are both ticked, and an
    // empty list gives an empty answer.
    Case const cases[] = {
        {{"Phase", "Area", "Trade", "Floor", "Crew", "Stage"}, {"Phase", "Area", "Trade", "Floor"}},
        {{"Phase", "Area"}, {"Phase", "Area"}},
        {{}, {}},
    };
    for (Case const& c : cases) {
        ImportXerDlg dialog(c.types, nullptr);
        EXPECT_EQ(dialog.m_codeList->GetCount(), c.types.size());
        EXPECT_FALSE(dialog.m_codeList->IsEnabled());
        EXPECT_TRUE(dialog.m_organizeByWbs->GetValue());
        EXPECT_FALSE(dialog.m_organizeByCodes->GetValue());
        EXPECT_EQ(dialog.getVisibleCodes(), c.ticked);
        setRadio(dialog, ImportXerDlg::ID_ORGANIZE_BY_CODES);
        // Asked again after the switch, since enabling the list must not alter which types are
        // ticked.
        EXPECT_EQ(dialog.getVisibleCodes(), c.ticked);
    }
}

TEST(ImportXerDlgTest, TheRadiosEnableTheListAndKeepItsTicks)
{
    ImportXerDlg dialog({"Phase", "Area", "Trade"}, nullptr);
    setRadio(dialog, ImportXerDlg::ID_ORGANIZE_BY_CODES);
    EXPECT_TRUE(dialog.m_codeList->IsEnabled());
    // Unticks Area while the list is enabled; going back to WBS disables the list but must keep
    // the change, leaving Phase and Trade.
    dialog.m_codeList->Check(1, false);
    setRadio(dialog, ImportXerDlg::ID_ORGANIZE_BY_WBS);
    EXPECT_FALSE(dialog.m_codeList->IsEnabled());
    EXPECT_EQ(dialog.getVisibleCodes(), (Names{"Phase", "Trade"}));
    for (unsigned i = 0; i < 3; ++i)
        dialog.m_codeList->Check(i, false);
    EXPECT_TRUE(dialog.getVisibleCodes().empty());
}

namespace {

class AnswerXerDlg : public wxExpectModalBase<ImportXerDlg> {
public:
    AnswerXerDlg(bool byCodes, int answer) : m_byCodes(byCodes), m_answer(answer) {}

protected:
    int OnInvoked(ImportXerDlg* dialog) const override
    {
        // Needs at least five types, because row 4 is ticked. Rows 0 to 3 start ticked, so
        // dropping row 0 and adding row 4 turns Phase, Area, Trade, Floor into Area, Trade, Floor,
        // Crew.
        if (m_byCodes) {
            setRadio(*dialog, ImportXerDlg::ID_ORGANIZE_BY_CODES);
            dialog->m_codeList->Check(0, false);
            dialog->m_codeList->Check(4, true);
        }
        // Returned without pressing a button, so the answer has to be read from the controls after
        // the modal call ends.
        return m_answer;
    }

private:
    bool m_byCodes;
    int m_answer;
};

} // namespace

TEST(ImportXerDlgTest, TheImportQuestionIsAnsweredFromTheDialog)
{
    ToolkitXerImportDialog question([] { return nullptr; });
    Names const types{"Phase", "Area", "Trade", "Floor", "Crew"};
    struct Case {
        bool byCodes;
        int answer;
        bool accepted;
        int organizeBy;
        Names visible;
    };
    Case const cases[] = {
        {false, wxID_OK, true, qvlimp::XerImportDialog::ByWbs, {"Phase", "Area", "Trade", "Floor"}},
        {true, wxID_OK, true, qvlimp::XerImportDialog::ByCodes, {"Area", "Trade", "Floor", "Crew"}},
        {true, wxID_CANCEL, false, -1, {}},
    };
    for (Case const& c : cases) {
        int organizeBy = -1;
        Names visible;
        bool accepted = false;
        wxTEST_DIALOG(accepted = question.ask(types, organizeBy, visible), AnswerXerDlg(c.byCodes, c.answer));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(organizeBy, c.organizeBy);
        EXPECT_EQ(visible, c.visible);
    }
}

TEST(BtrieveInfoDialogTest, TheNoticeLinksToThePageAndIsCreatableByName)
{
    BtrieveInfoDialog dialog(nullptr);
    // Without this flag the loop would pass on a dialog that has no link at all, as its checks run
    // only for children it finds.
    bool found = false;
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child)) {
            EXPECT_EQ(link->GetLabel(), "Importing from SureTrak and P3");
            EXPECT_EQ(link->GetURL(), BtrieveInfoDialog::PageAddress);
            found = true;
        }
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            EXPECT_TRUE(text->GetLabel().StartsWith("A working Btrieve database engine could not be found."));
        }
    }
    EXPECT_TRUE(found);
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    // Creation by name goes through the wxWidgets class table and gives null for a class not
    // registered there, which the cast below would report. The caller owns the object, hence the
    // delete.
    wxObject* created = wxCreateDynamicObject("BtrieveInfoDialog");
    EXPECT_NE(dynamic_cast<BtrieveInfoDialog*>(created), nullptr);
    delete created;
}
