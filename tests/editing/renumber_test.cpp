// New IDs from a base and an increment, the renumber dialog, and Edit > Renumber All Activities through the
// real view: one step, undone and saved.

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <boost/uuid/random_generator.hpp>

#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/activitybundle.h"
#include "editing/pastedialog.h"
#include "editing/renumberdialog.h"
#include "editing/renumberids.h"
#include "editing/virtuallist.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "tests/view/viewfixture.h"
#include "view/projectview.h"

namespace {

// Makes count fresh uuids, numbers them in that order and reads the new IDs back in the same
// order, so position i of the result is the i-th number given. A refused numbering comes back as
// the single text "invalid", which keeps it apart from a count of 0, where the result is an empty
// list.
std::vector<wxString> numbered(wxString const& base, int increment, int count, OtherIds const& others = {})
{
    std::vector<boost::uuids::uuid> uuids;
    boost::uuids::random_generator make;
    for (int i = 0; i < count; ++i)
        uuids.push_back(make());
    auto const ids = renumber_ids(base, increment, uuids, others);
    std::vector<wxString> texts;
    if (!ids)
        return {"invalid"};
    for (auto const& uuid : uuids)
        texts.push_back(ids->at(uuid));
    return texts;
}

TEST(RenumberIds, NumbersFromTheBaseSkippingIdsTakenOutside)
{
    // A base without a number starts at the increment, so "X" by 5 gives X5. Leading zeros are
    // dropped: A0010 becomes A10. With A110 taken outside, A100 by 10 goes 100, 120, 130. The
    // largest 32-bit number is 4294967295, so A4294967290 can be given once, but a second step of
    // 10 would reach 4294967300 and the whole numbering is refused.
    struct Case {
        char const* base;
        int increment;
        int count;
        OtherIds others;
        std::vector<wxString> expected;
    } const cases[] = {
        {"", 10, 3, {}, {"10", "20", "30"}},
        {"X", 5, 3, {}, {"X5", "X10", "X15"}},
        {"A-1-B", 1, 3, {}, {"A-1-B", "A-2-B", "A-3-B"}},
        {"A0010", 10, 3, {}, {"A10", "A20", "A30"}},
        {"A100", 10, 3, {"A110"}, {"A100", "A120", "A130"}},
        {"A20", 10, 2, {}, {"A20", "A30"}},
        {"A1", 10, 0, {}, {}},
        // A number beyond 32 bits, and a count that would wrap past 2^32 to IDs given before.
        {"A99999999999", 10, 1, {}, {"invalid"}},
        {"A4294967290", 10, 2, {}, {"invalid"}},
        {"A4294967290", 10, 1, {}, {"A4294967290"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(numbered(c.base, c.increment, c.count, c.others), c.expected) << c.base;
}

class RenumberTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 3);
        ASSERT_NE(open(project), nullptr);
    }
    // Reads the IDs in the layout's Gantt order, not in the manager's own order, so that tests can
    // compare by position. Everything is looked up through m_view on each call, so the result is
    // current after an undo or a reopened file.
    std::vector<wxString> ids() const
    {
        ActivityManager const& manager = *m_view->activeStorepoint()->activityManager();
        std::vector<Activity const*> all(manager.activitiesBegin(), manager.activitiesEnd());
        std::vector<wxString> result;
        for (auto const& uuid : m_view->activeLayout()->getAllActivitiesByGanttOrder(std::move(all)))
            result.push_back((*manager.getActivity(uuid))->getId());
        return result;
    }
};

TEST_F(RenumberTest, TheDialogPreviewsEveryKeystrokeAndRefusesABaseItCannotNumber)
{
    ActivityManager const& manager = *m_view->activeStorepoint()->activityManager();
    std::vector<Activity const*> all(manager.activitiesBegin(), manager.activitiesEnd());
    RenumberDialog dialog(nullptr, m_view, m_view->activeLayout()->getAllActivitiesByGanttOrder(std::move(all)),
                          "10");
    ASSERT_EQ(dialog.m_preview->GetItemCount(), 3);
    EXPECT_EQ(dialog.m_preview->GetTextValue(0, 0), "A1000");
    EXPECT_EQ(dialog.m_preview->GetTextValue(2, 1), "30");
    // SetValue sends a text event as typing does, and that event is what makes the dialog number
    // again; ChangeValue would stay silent. From B7 by 10 the rows become B7, B17 and B27.
    dialog.m_baseId->SetValue("B7");
    EXPECT_EQ(dialog.m_preview->GetTextValue(1, 1), "B17");
    // The rows are drawn from the activities and the new IDs of the latest keystroke.
    for (long row = 0; row < 3; ++row) {
        EXPECT_EQ(dialog.m_preview->GetItemText(row, 0), ids()[row]) << row;
        EXPECT_EQ(dialog.m_preview->GetItemText(row, 1), wxString::Format("B%ld", 7 + 10 * row)) << row;
    }
    EXPECT_EQ(dialog.newIds(), (std::vector<wxString>{"B7", "B17", "B27"}));
    EXPECT_EQ(dialog.result().size(), 3u);
    // A number beyond 32 bits leaves no partial numbering behind: the result is empty, the new ID
    // column is blank and OK is disabled. The next usable base enables OK again.
    dialog.m_baseId->SetValue("B99999999999");
    EXPECT_FALSE(dialog.valid());
    EXPECT_TRUE(dialog.result().empty());
    EXPECT_EQ(dialog.m_preview->GetItemText(0, 1), "");
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    dialog.m_baseId->SetValue("B1");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

TEST_F(RenumberTest, OnlyTheIdsOfActivitiesOutsideTheListAreTaken)
{
    ActivityManager const& manager = *m_view->activeStorepoint()->activityManager();
    // The lookup is dereferenced without a check, so the ID has to exist in the plan.
    auto const uuid = [&](char const* id) { return (*manager.getActivityPtr(id))->getUuid(); };
    // A1010 is one of the renumbered, A1020 stays as it is: the numbering may use the first, not the second.
    RenumberDialog dialog(nullptr, m_view, {uuid("A1010"), uuid("A1000")}, "A1010");
    // The order of the given list decides, not the order of the IDs: A1010 comes first and keeps
    // its own number. The next number, 1020, belongs to an activity outside the list and is
    // skipped, so A1000 becomes A1030.
    EXPECT_EQ(dialog.newIds(), (std::vector<wxString>{"A1010", "A1030"}));
    EXPECT_EQ(dialog.result().at(uuid("A1000")), "A1030");
    EXPECT_EQ(dialog.m_preview->GetItemText(1, 0), "A1000");
}

// Stands in for the user: the modal hook calls OnInvoked instead of showing the dialog, and the
// returned code is what the caller of ShowModal receives.
struct RenumberAnswer : wxExpectModalBase<RenumberDialog> {
    int OnInvoked(RenumberDialog* dialog) const override
    {
        dialog->m_baseId->SetValue("A1000");
        dialog->m_increment->SetValue(5);
        // Setting a spin control from code sends no spin event, so one is raised by hand to let
        // the dialog react as it would to a user's change.
        wxSpinEvent spin(wxEVT_SPINCTRL, RenumberDialog::ID_INCREMENT);
        dialog->GetEventHandler()->ProcessEvent(spin);
        return wxID_OK;
    }
};

TEST_F(RenumberTest, RenumberAllFollowsTheChartOrderInOneStepThatUndoesAndSaves)
{
    std::vector<wxString> const before = ids();
    wxCommandEvent event(wxEVT_MENU, 1061);
    // wxTEST_DIALOG fails the test if handling the event does not open the expected dialog.
    wxTEST_DIALOG(m_view->ProcessEvent(event), RenumberAnswer());
    // From A1000 by 5 the three activities get 1000, 1005 and 1010. A1010 was in use before, but
    // by an activity that is itself renumbered, so it is free to be given again.
    EXPECT_EQ(ids(), (std::vector<wxString>{"A1000", "A1005", "A1010"}));
    wxCommandProcessor& history = *m_document->GetCommandProcessor();
    ASSERT_EQ(history.GetCommands().GetCount(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    history.Undo();
    EXPECT_EQ(ids(), before);
    // The new IDs have to be back in place before saving, or the reopened file would show the old
    // ones.
    history.Redo();
    ASSERT_TRUE(m_document->Save());
    // Closing ends the life of the document, so the history reference taken above must not be used
    // from here on.
    m_manager->CloseDocuments(true);
    settle();
    ASSERT_NE(openFile(path("Plan.qvx")), nullptr);
    EXPECT_EQ(ids(), (std::vector<wxString>{"A1000", "A1005", "A1010"}));
}

} // namespace

// Answers the paste dialog with a prefix.
struct PastePrefixAnswer : wxExpectModalBase<PasteDialog, PastePrefixAnswer> {
    int OnInvoked(PasteDialog* dialog) const override
    {
        dialog->m_prefix->SetValue(true);
        // A radio button set from code sends no event, so the choice is announced by hand, with
        // the button as its sender. The prefix text is filled in afterwards, once the dialog has
        // seen the choice.
        wxCommandEvent chosen(wxEVT_RADIOBUTTON, dialog->m_prefix->GetId());
        chosen.SetEventObject(dialog->m_prefix);
        dialog->GetEventHandler()->ProcessEvent(chosen);
        dialog->m_prefixText->SetValue("P-");
        return wxID_OK;
    }
};

struct PasteCancel : wxExpectModalBase<PasteDialog, PasteCancel> {
    int OnInvoked(PasteDialog*) const override { return wxID_CANCEL; }
};

TEST_F(RenumberTest, PasteAsksHowToNumberAndPastesInOneStepThatUndoes)
{
    ActivityManager const& manager = *m_view->activeStorepoint()->activityManager();
    std::vector<Activity const*> const copied{*manager.getActivityPtr("A1000"), *manager.getActivityPtr("A1010")};
    ActivityBundle const bundle = gather_activity_bundle(manager, m_view->activeLayout().get(), copied);
    wxCommandProcessor& history = *m_document->GetCommandProcessor();
    std::size_t const steps = history.GetCommands().GetCount();

    // Starts as true so that the false expected below can only come from pasteActivities itself.
    bool pasted = true;
    wxTEST_DIALOG(pasted = m_view->pasteActivities(bundle), PasteCancel());
    EXPECT_FALSE(pasted);
    EXPECT_EQ(history.GetCommands().GetCount(), steps);

    // Clears the modified flag, so that finding it set after the paste proves the paste set it.
    m_document->Modify(false);
    wxTEST_DIALOG(pasted = m_view->pasteActivities(bundle), PastePrefixAnswer());
    EXPECT_TRUE(pasted);
    EXPECT_EQ(history.GetCommands().GetCount(), steps + 1);
    EXPECT_TRUE(m_document->IsModified());
    // Three activities in the plan and two pasted copies make five; one Undo removes both copies.
    // The manager reference from the top of the test sees both changes, so the command works on
    // that same manager.
    EXPECT_EQ(manager.getActivityCount(), 5u);
    EXPECT_TRUE(manager.getActivityPtr("P-A1000").has_value());
    EXPECT_TRUE(manager.getActivityPtr("P-A1010").has_value());
    history.Undo();
    EXPECT_EQ(manager.getActivityCount(), 3u);
    EXPECT_FALSE(manager.getActivityPtr("P-A1000").has_value());
}
