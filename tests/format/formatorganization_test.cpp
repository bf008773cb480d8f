// The Organization page of the Format window: levels follow the storepoint's code order, new codes get
// shown levels from the colour pool, Up and Down reorder the codes through one undoable step on OK, and
// Cancel leaves codes, levels and flags as they were.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/stattext.h>

#include "controls/fieldlistctrl.h"
#include "format/formatorganization.h"
#include "model/activitycode.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/format/formatfixture.h"

namespace {

// Drives the Organization page through a real options window over an open document, and compares
// the places that hold the code order: the storepoint's code list, the page's levels and the
// layout's code options. The helpers turn these into lists of names, so one expected order can be
// checked against them. Edits go in as button and checkbox events, and the window is closed with
// OK or Cancel before the layout, the modified flags and the undo history are read.
class OrganizationPageTest : public OptionsWindowTest {
protected:
    // The base SetUp runs first, since manager() reaches the activity manager through the layout's
    // storepoint. The codes go in as Phase, Area, Crew, which is not alphabetical, so a result
    // sorted by name could not pass for one in code order. Crew has no value and no assignment.
    void SetUp() override
    {
        OptionsWindowTest::SetUp();
        ActivityManager& manager = this->manager();
        for (wxString const code : {"Phase", "Area", "Crew"})
            manager.addNewCode(code);
        manager.addNewValue("Area", "North");
        manager.assignCode("A1000", "Area", "North");
        manager.addNewValue("Phase", "Design");
        manager.assignCode("A1010", "Phase", "Design");
        // The codes were added straight to the activity manager, so the layout takes them over
        // here. The flags are cleared afterwards, or the setup itself would count as an edit.
        layout().syncCodes();
        layout().setModified(false);
        m_document->Modify(false);
    }
    ActivityManager& manager() const { return *layout().SP()->activityManager(); }
    std::vector<wxString> codeNames() const
    {
        std::vector<wxString> out;
        for (auto const& code : manager().getActivityCodes())
            out.push_back(code->getCode());
        return out;
    }
    // A level without a linked code yields an empty name, so it still takes up its place in the
    // list.
    static std::vector<wxString> levelNames(std::vector<CodeOptions> const& levels)
    {
        std::vector<wxString> out;
        for (CodeOptions const& level : levels)
            out.push_back(level.code());
        return out;
    }
    static void selectRow(FormatOrganization* page, unsigned row)
    {
        page->m_list->setSelection(page->m_list->rowIndexId(row));
    }
};

// Calls order_code_levels without a window, with the stored levels, the wanted names in order and
// the code links by position. With Crew and Area stored and Area and C1 wanted, the hidden Area
// level comes first, Crew drops out and C1 gets a fresh level.
TEST_F(OrganizationPageTest, NewCodesGetShownLevelsFromThePoolByPositionAndStoredOnesFollowTheCodes)
{
    CodeOptions stored;
    stored.setLink(manager().getInternalActivityCode("Area"));
    stored.setShown(false);
    CodeOptions gone;
    gone.setLink(manager().getInternalActivityCode("Crew"));
    // A stored level keeps its settings at its code's place; a level whose code is not listed is dropped.
    std::vector<CodeOptions> const levels =
        order_code_levels({gone, stored}, {"Area", "C1"}, {std::weak_ptr<ActivityCode>(), {}});
    // The second name is empty because the link passed for C1 points to no code; the wanted name
    // itself is not copied into the level.
    ASSERT_EQ(levelNames(levels), (std::vector<wxString>{"Area", ""}));
    EXPECT_FALSE(levels[0].isShown());
    EXPECT_TRUE(levels[1].isShown());
    ASSERT_NE(levels[1].font(), nullptr);
    EXPECT_EQ(levels[1].font()->GetPointSize(), 10);
    EXPECT_EQ(levels[1].font()->GetWeight(), wxFONTWEIGHT_BOLD);

    // Position 20 takes the pair of position 0 (a pool of 20 pairs).
    std::vector<OrganizationColors> const& pool = LayoutData::organizationColors();
    ASSERT_FALSE(pool.empty());
    std::vector<wxString> many;
    // The bound is inclusive, so 20 pairs give the 21 names K0 to K20, and the last one wraps
    // round: 20 % 20 = 0.
    for (int i = 0; i <= static_cast<int>(pool.size()); ++i)
        many.push_back(wxString::Format("K%d", i));
    std::vector<CodeOptions> const fresh = order_code_levels({}, many, {});
    EXPECT_EQ(fresh.back().backgroundColor(), pool[0].bandColour);
    EXPECT_EQ(fresh.back().fontColor(), pool[0].textColour);
    EXPECT_EQ(fresh[1].backgroundColor(), pool[1 % pool.size()].bandColour);
}

TEST_F(OrganizationPageTest, RowsFollowTheCodesAndCancelLeavesEverything)
{
    std::vector<wxString> const before = codeNames();
    ASSERT_EQ(before, (std::vector<wxString>{"Phase", "Area", "Crew"}));
    bool const labels = layout().networkLabelsVisible;
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_ORGANIZATION);
        EXPECT_EQ(w->selectedPage(), FORMAT_ORGANIZATION);
        FormatOrganization* page = w->m_organization;
        ASSERT_EQ(page->m_list->rowCount(), 3u);
        EXPECT_EQ(levelNames(page->levels()), before);
        auto* code = wxDynamicCast(page->m_list->row(page->m_list->rowIndexId(1))->control("Code"), wxStaticText);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->GetLabel(), "Area");
        EXPECT_EQ(page->m_labels->GetValue(), labels);

        // Up on the first row and Down on the last change nothing.
        selectRow(page, 0);
        press(page, FormatOrganization::ID_UP);
        selectRow(page, 2);
        press(page, FormatOrganization::ID_DOWN);
        EXPECT_FALSE(page->reordered());
        EXPECT_EQ(levelNames(page->levels()), before);

        // Row 2 is still selected after the Down that had no effect, so this press moves Crew
        // above Area.
        press(page, FormatOrganization::ID_UP);
        EXPECT_TRUE(page->reordered());
        EXPECT_EQ(levelNames(page->levels()), (std::vector<wxString>{"Phase", "Crew", "Area"}));
        auto* shown = wxDynamicCast(page->m_list->row(page->m_list->rowIndexId(0))->control("Shown"), wxCheckBox);
        changeTo(shown, wxEVT_CHECKBOX, false);
        EXPECT_FALSE(page->levels()[0].isShown());
        changeTo(page->m_labels, wxEVT_CHECKBOX, !labels);
        press(w.get(), wxID_CANCEL);
    }
    EXPECT_EQ(codeNames(), before);
    EXPECT_EQ(levelNames(layout().getCodeOptions()), before);
    EXPECT_TRUE(layout().getCodeOptions()[0].isShown());
    EXPECT_EQ(layout().networkLabelsVisible, labels);
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());

    // OK with nothing changed marks nothing and records no step.
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_ORGANIZATION);
        press(w.get(), wxID_OK);
    }
    EXPECT_FALSE(layout().isModified());
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_FALSE(m_document->GetCommandProcessor()->CanUndo());
}

TEST_F(OrganizationPageTest, UpThenOkReordersTheCodesInOneUndoableStepKeepingAssignments)
{
    {
        std::unique_ptr<OptionsWindow> const w = window(FORMAT_ORGANIZATION);
        FormatOrganization* page = w->m_organization;
        // Row 1 is Area, so Up swaps it with Phase and leaves Crew in row 2, where its Shown box
        // is cleared next.
        selectRow(page, 1);
        press(page, FormatOrganization::ID_UP);
        auto* shown = wxDynamicCast(page->m_list->row(page->m_list->rowIndexId(2))->control("Shown"), wxCheckBox);
        changeTo(shown, wxEVT_CHECKBOX, false);
        changeTo(page->m_outlines, wxEVT_CHECKBOX, true);
        press(w.get(), wxID_OK);
    }
    std::vector<wxString> const moved = {"Area", "Phase", "Crew"};
    EXPECT_EQ(codeNames(), moved);
    EXPECT_EQ(levelNames(layout().getCodeOptions()), moved);
    EXPECT_FALSE(layout().getCodeOptions()[2].isShown());
    EXPECT_TRUE(layout().networkOutlinesVisible);
    EXPECT_TRUE(layout().isModified());
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(manager().getActCode("Area").getCode(), "Area");
    // Looks a value up by the names of code and value instead of by position, so the answer does
    // not depend on the code order under test. It gives an empty string when the activity has no
    // row or the row lacks the code.
    auto const assigned = [this](wxString const& id, wxString const& code) {
        CodeAssignmentTable const& table = manager().getAllActivityCodeAssignments();
        CodeAssignmentTable::Row const* row = table.row(id);
        if (!row)
            return wxString();
        for (auto const& [c, v] : *row)
            if (table.codeName(c) == code)
                return table.valueName(v);
        return wxString();
    };
    EXPECT_EQ(assigned("A1000", "Area"), "North");
    EXPECT_EQ(assigned("A1010", "Phase"), "Design");

    wxCommandProcessor* history = m_document->GetCommandProcessor();
    ASSERT_TRUE(history->CanUndo());
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(codeNames(), (std::vector<wxString>{"Phase", "Area", "Crew"}));
    EXPECT_EQ(levelNames(layout().getCodeOptions()), (std::vector<wxString>{"Phase", "Area", "Crew"}));
    EXPECT_EQ(assigned("A1000", "Area"), "North");
    // One Undo empties the history, which shows that codes and levels were moved by a single
    // command.
    EXPECT_FALSE(history->CanUndo());
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(codeNames(), moved);

    m_host.reset();
    ASSERT_TRUE(m_document->Save());
    // The name is copied while the document still exists, because the close below ends its use.
    // The save came after Redo, so the reopened file has to show the moved order.
    std::string const file = m_document->GetFilename().ToStdString();
    m_manager->CloseDocument(m_document, true);
    settle();
    ASSERT_NE(openFile(file), nullptr);
    EXPECT_EQ(codeNames(), moved);
    EXPECT_EQ(levelNames(layout().getCodeOptions()), moved);
    EXPECT_FALSE(layout().getCodeOptions()[2].isShown());
    EXPECT_TRUE(layout().networkOutlinesVisible);
    EXPECT_EQ(assigned("A1010", "Phase"), "Design");
}

} // namespace
