// Journeys through the real main window with the editing panes and dialogs: an activity selected, related
// in the predecessor pane, its lag and type changed, undone to the file it came from, redone, saved and
// reopened; and Edit > Renumber All Activities renumbering in chart order, undone, redone and saved.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/predsuccpanel.h"
#include "editing/renumberdialog.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/storepoint.h"
#include "tests/commands/projectstate.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace {

class EditingJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepCaptions(m_captions);
        m_path = testHome() + "/Editing.qvx";
        // A1030 and A1000, A1010, A1020 in a chain of one-day activities; the table lists them by ID.
        ProjectManager project;
        project.m_title = "Editing";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        Activity const* previous = nullptr;
        for (char const* id : {"A1000", "A1010", "A1020"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(1, schedule::Days));
            Activity const* const created = manager.createActivity(activity);
            if (previous != nullptr)
                manager.createRelationship(Relationship(previous, created, Relationship::FinishToStart),
                                           false);
            previous = created;
        }
        manager.createActivity(Activity("A1030", schedule::Days));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }

    // Saves, closes and opens the project again; answers what it held before closing.
    ProjectState saveAndReopen()
    {
        EXPECT_TRUE(m_document->Save());
        EXPECT_FALSE(m_document->IsModified());
        ProjectState const saved = captureProject(*m_document->PM());
        journey::closeProject(m_document);
        m_document = nullptr;
        open();
        return saved;
    }
    // The activity picked in the table, as a click selects and focuses it.
    // Typing into a pane's cell: the editor writes the value and the grid reports the change.
    static void type(PredSuccPanel* pane, int row, int col, wxString const& text)
    {
        pane->m_grid->SetCellValue(row, col, text);
        wxGridEvent event(pane->m_grid->GetId(), wxEVT_GRID_CELL_CHANGED, pane->m_grid, row, col);
        pane->m_grid->GetEventHandler()->ProcessEvent(event);
    }
    static int rowOf(PredSuccPanel* pane, wxString const& id)
    {
        for (int row = 0; row < pane->m_grid->GetNumberRows(); ++row) {
            if (pane->m_grid->GetCellValue(row, PredSuccPanel::COL_ID) == id)
                return row;
        }
        return -1;
    }
    std::vector<wxString> chartIds() const
    {
        std::vector<Activity const*> all(manager().activitiesBegin(), manager().activitiesEnd());
        std::vector<wxString> ids;
        for (auto const& uuid :
             m_document->PM()->getActiveLayout()->getAllActivitiesByGanttOrder(std::move(all)))
            ids.push_back((*manager().getActivity(uuid))->getId());
        return ids;
    }
    wxCommandProcessor& history() const { return *m_document->GetCommandProcessor(); }

    std::vector<wxString> m_captions;
};

TEST_F(EditingJourney, RelateRelagRetypeInThePredecessorPaneUndoRedoSaveReopen)
{
    ProjectState const fixture = captureProject(*m_document->PM());
    pick("A1030");
    PredSuccPanel* const pane = m_view->predecessorsPanel();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->m_grid->GetNumberRows(), 1); // the prompt row alone
    type(pane, 0, PredSuccPanel::COL_ID, "A1010");
    int const row = rowOf(pane, "A1010");
    ASSERT_GE(row, 0);
    type(pane, row, PredSuccPanel::COL_LAG, "3");
    type(pane, rowOf(pane, "A1010"), PredSuccPanel::COL_TYPE, "Start to Start");
    EXPECT_TRUE(m_captions.empty());
    ASSERT_EQ(history().GetCommands().GetCount(), 3u);
    EXPECT_TRUE(m_document->IsModified());
    Activity const* const a1010 = *manager().getActivityPtr("A1010");
    Activity const* const a1030 = *manager().getActivityPtr("A1030");
    auto const made = manager().getRelationship(a1010, a1030, Relationship::StartToStart);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getLag().count, 3);
    EXPECT_EQ(made->getLag().unit, schedule::Days);
    EXPECT_EQ(pane->m_grid->GetCellValue(rowOf(pane, "A1010"), PredSuccPanel::COL_TYPE), "Start to Start");
    ProjectState const edited = captureProject(*m_document->PM());

    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(history().Undo());
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));
    EXPECT_EQ(rowOf(pane, "A1010"), -1);
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(history().Redo());
    EXPECT_TRUE(sameState(edited, captureProject(*m_document->PM())));

    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, captureProject(*m_document->PM())));
    pick("A1030");
    EXPECT_EQ(m_view->predecessorsPanel()->m_grid->GetCellValue(rowOf(m_view->predecessorsPanel(), "A1010"),
                                                                PredSuccPanel::COL_TYPE),
              "Start to Start");
}

// Answers Edit > Renumber All Activities: base B100, increment 5, Renumber.
struct RenumberB100 : wxExpectModalBase<RenumberDialog, RenumberB100> {
    int OnInvoked(RenumberDialog* dialog) const override
    {
        dialog->m_baseId->SetValue("B100");
        dialog->m_increment->SetValue(5);
        wxSpinEvent spin(wxEVT_SPINCTRL, RenumberDialog::ID_INCREMENT);
        spin.SetEventObject(dialog->m_increment);
        dialog->GetEventHandler()->ProcessEvent(spin);
        EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
        return wxID_OK;
    }
};

TEST_F(EditingJourney, RenumberAllFollowsTheChartOrderUndoRedoSaveReopen)
{
    std::vector<wxString> const before = chartIds();
    ASSERT_EQ(before.size(), 4u);
    ProjectState const fixture = captureProject(*m_document->PM());
    wxTEST_DIALOG(command(1061), RenumberB100());
    std::vector<wxString> const renumbered{"B100", "B105", "B110", "B115"};
    EXPECT_EQ(chartIds(), renumbered);
    ASSERT_EQ(history().GetCommands().GetCount(), 1u);
    EXPECT_TRUE(m_document->IsModified());
    // The first of the chain takes the ID of its place in the chart and keeps its successor.
    std::size_t const place = std::find(before.begin(), before.end(), "A1000") - before.begin();
    ASSERT_LT(place, renumbered.size());
    Activity const* const first = *manager().getActivityPtr(renumbered[place]);
    ASSERT_EQ(manager().getActivitySuccessorRelationships(first).size(), 1u);
    ASSERT_TRUE(history().Undo());
    EXPECT_EQ(chartIds(), before);
    EXPECT_TRUE(sameState(fixture, captureProject(*m_document->PM())));
    ASSERT_TRUE(history().Redo());
    ProjectState const saved = saveAndReopen();
    EXPECT_TRUE(sameState(saved, captureProject(*m_document->PM())));
    EXPECT_EQ(chartIds(), renumbered);
}

} // namespace

// Insert > Related Activity and Insert > Unrelated Activity, each through the Insert menu with an activity
// picked: the Edit menu offers each back by the name of the step the menu took, and Undo takes back that
// step.
TEST_F(EditingJourney, EachInsertIsOfferedBackUnderTheNameOfItsMenuItem)
{
    struct Insert {
        int item;
        char const* name;
        char const* undo;
        std::size_t relationships;
    };
    for (Insert const& insert : {Insert{ProjectView::ID_INSERT_RELATED, "Insert > Related Activity",
                                        "Undo Create Related Activity", 1},
                                 Insert{1086, "Insert > Unrelated Activity", "Undo Create Activity", 0}}) {
        SCOPED_TRACE(insert.name);
        // A1030 stands alone: only the related activity comes after it.
        pick("A1030");
        Activity const* const picked = *manager().getActivityPtr("A1030");
        std::size_t const activities = manager().activityCount();
        command(insert.item);
        ASSERT_EQ(manager().activityCount(), activities + 1);
        EXPECT_EQ(manager().getActivitySuccessorRelationships(picked).size(), insert.relationships);
        wxMenuItem const* const undo = m_view->m_editMenu->FindItem(wxID_UNDO);
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->GetItemLabelText().utf8_string(), insert.undo);
        command(wxID_UNDO);
        EXPECT_EQ(manager().activityCount(), activities);
        EXPECT_TRUE(manager().getActivitySuccessorRelationships(picked).empty());
    }
}
