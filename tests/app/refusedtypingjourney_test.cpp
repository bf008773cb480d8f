// What was typed and refused is never lost, through the real main window with the keys and clicks of the
// display: in every place that refuses a typed value when it is entered (the activity editor's numbers and
// ID, a duration that reads but is more than the calendar can count, a figure typed into the table's cell and
// so into the editor, the lag and the new ID of the Predecessors pane, the fixed figure of the Resources
// pane), the refusal is said, the selection stays, and once it is answered the keyboard is back in the
// refused field (the cell's editor open again) holding exactly the refused text: Ctrl+A selects that text,
// not every activity, and the value typed next is stored.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/cmdproc.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "apptest.h"
#include "columns/columnmanager.h"
#include "columns/durationcolumns.h"
#include "controls/fieldlistctrl.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "editing/activityfieldtext.h"
#include "editing/editactivity.h"
#include "editing/predsuccpanel.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activity.h"
#include "model/activitymanager.h"
#include "model/relationship.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "resources/assignresources.h"
#include "resources/fixedfieldctrl.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

namespace pt = boost::posix_time;
namespace gr = boost::gregorian;

// Activities 10, 20 and 30 of three days from Monday 4 January 2027, 10 leading to 20; Crew works 16 hours on
// 30 in all.
class RefusedTypingJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/RefusedTyping.qvx";
        ProjectManager project;
        project.m_title = "Refused typing";
        auto const storepoint = project.createBlankStorepoint("Storepoint 1", true);
        ActivityManager& manager = *storepoint->activityManager();
        for (char const* id : {"10", "20", "30"}) {
            Activity activity(id, schedule::Days);
            activity.setOriginalDuration(schedule::BaseSpan(3, schedule::Days));
            manager.createActivity(activity);
        }
        manager.createRelationship(
            Relationship(*manager.getActivityPtr("10"), *manager.getActivityPtr("20"), Relationship::FinishToStart),
            false);
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(manager, "30"));
        ASSERT_NO_FATAL_FAILURE(openScheduled(project, *storepoint, boost::gregorian::date(2027, 1, 4)));
        ASSERT_NO_FATAL_FAILURE(journey::showPanes(m_view, {pane_predecessors, pane_resources}));
        realinput::focusTopLevel(m_view->m_frame);
    }

    Activity const* activity(char const* id) const
    {
        auto const found = manager().getActivityPtr(id);
        return found ? *found : nullptr;
    }
    EditActivity& editor() const { return *m_view->m_editActivity; }
    wxGrid* predecessors() const { return m_view->predecessorsPanel()->m_grid; }
    double crewAllocation() const
    {
        ResourceLibrary& resources = manager().resourceLibrary();
        for (ResourceAssignment const& assignment : resources.assignments(resources["Crew"]))
            return assignment.allocation();
        return -1.0;
    }
    std::shared_ptr<Column> originalDurationColumn() const
    {
        for (auto const& shown : m_view->activeLayout()->columns()->getColumns()) {
            if (dynamic_cast<OriginalDurationColumn const*>(shown->column.get()) != nullptr)
                return shown->column;
        }
        return nullptr;
    }
    // A click into the field and what it holds typed over, as the user replaces a value.
    static void clickAndTypeOver(wxTextCtrl* field, wxString const& text)
    {
        realinput::click(field);
        ASSERT_TRUE(realinput::focus(field));
        realinput::press('a', wxMOD_CONTROL);
        realinput::type(text);
    }
    std::size_t steps() const { return m_document->GetCommandProcessor()->GetCommands().GetCount(); }

    std::vector<wxString> m_messages;
};

TEST_F(RefusedTypingJourney, ARefusedValueKeepsTheKeyboardAndItsTextUntilTheNextTypingMendsIt)
{
    struct Case {
        char const* name;
        // Selects what is edited and types the refused text into it, key by key; it ends where the keyboard
        // is in the field.
        std::function<void(wxString const& text)> type;
        wxString refused;
        // Ends the entry as the user does there: Enter, or Apply.
        std::function<void()> enter;
        // The field that must hold the keyboard and the refused text afterwards.
        std::function<wxTextCtrl*()> field;
        wxString mended;
        std::function<bool()> stored;
    };
    std::int64_t const twelveHundred = [] {
        currency_t amount;
        return read_amount_text("1200", amount) ? amount.value() : -1;
    }();
    auto const enter = [] { realinput::press(WXK_RETURN); };
    Case const cases[] = {
        {"the editor's Original Duration",
         [this](wxString const& text) {
             pick("10");
             clickAndTypeOver(editor().m_originalDuration, text);
         },
         "4.5", enter, [this] { return editor().m_originalDuration; }, "4",
         [this] { return activity("10")->getOriginalDuration().count == 4; }},
        {"the editor's Original Duration, more days than the calendar can count",
         [this](wxString const& text) {
             pick("10");
             clickAndTypeOver(editor().m_originalDuration, text);
         },
         "99999999", enter, [this] { return editor().m_originalDuration; }, "5",
         [this] { return activity("10")->getOriginalDuration().count == 5; }},
        {"the editor's Budget",
         [this](wxString const& text) {
             pick("10");
             clickAndTypeOver(editor().m_budget, text);
         },
         "1,200", enter, [this] { return editor().m_budget; }, "1200",
         [this, twelveHundred] { return activity("10")->getBudget().value() == twelveHundred; }},
        {"the table's Original Duration cell, typed into the editor",
         [this](wxString const& text) {
             pick("20");
             std::shared_ptr<Column> const column = originalDurationColumn();
             ASSERT_NE(column, nullptr) << "the table shows no Original Duration";
             realinput::clickAt(journey::tableCell(m_view, "20", column));
             realinput::type(text);
         },
         "-5", enter, [this] { return editor().m_originalDuration; }, "6",
         [this] { return activity("20")->getOriginalDuration().count == 6; }},
        {"the table's Original Duration cell, with Tab",
         [this](wxString const& text) {
             pick("10");
             std::shared_ptr<Column> const column = originalDurationColumn();
             ASSERT_NE(column, nullptr) << "the table shows no Original Duration";
             realinput::clickAt(journey::tableCell(m_view, "10", column));
             realinput::type(text);
         },
         "-3", [] { realinput::press(WXK_TAB); }, [this] { return editor().m_originalDuration; }, "7",
         [this] { return activity("10")->getOriginalDuration().count == 7; }},
        {"the lag of a predecessor",
         [this](wxString const& text) {
             pick("20");
             ASSERT_EQ(predecessors()->GetCellValue(0, PredSuccPanel::COL_ID), "10");
             predecessors()->MakeCellVisible(0, PredSuccPanel::COL_LAG);
             realinput::settle();
             realinput::clickAt(journey::gridCell(predecessors(), 0, PredSuccPanel::COL_LAG));
             realinput::type(text);
         },
         "2.5", enter, [this] { return journey::openCellText(predecessors()); }, "2",
         [this] {
             auto const lag = manager().getRelationship(activity("10"), activity("20"), Relationship::FinishToStart);
             return lag && lag->getLag().count == 2;
         }},
        {"the ID of a new predecessor",
         [this](wxString const& text) {
             pick("20");
             int const prompt = predecessors()->GetNumberRows() - 1;
             predecessors()->MakeCellVisible(prompt, PredSuccPanel::COL_ID);
             realinput::settle();
             realinput::clickAt(journey::gridCell(predecessors(), prompt, PredSuccPanel::COL_ID));
             realinput::type(text);
         },
         "99", enter, [this] { return journey::openCellText(predecessors()); }, "30",
         [this] {
             return static_cast<bool>(
                 manager().getRelationship(activity("30"), activity("20"), Relationship::FinishToStart));
         }},
        {"the Total of an assignment",
         [this](wxString const& text) {
             pick("30");
             ASSERT_NE(onlyRowTotal(), nullptr);
             clickAndTypeOver(onlyRowTotal(), text);
         },
         "-1", [this] { realinput::click(resourcesPane()->applyButton()); }, [this] { return onlyRowTotal(); }, "24",
         [this] { return crewAllocation() == 24.0; }},
        // Last: the activity is renamed. (Not the last one: Enter there adds an activity below it.)
        {"the editor's ID",
         [this](wxString const& text) {
             pick("20");
             clickAndTypeOver(editor().m_id, text);
         },
         "10", enter, [this] { return editor().m_id; }, "25", [this] { return activity("25") != nullptr; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        std::size_t const before = steps();
        ASSERT_NO_FATAL_FAILURE(c.type(c.refused));
        Activity const* const typedFor = m_view->focusedSelectedActivity();
        c.enter();
        realinput::settle();
        EXPECT_EQ(m_messages.size(), 1u) << "the value was refused without a word";
        EXPECT_EQ(steps(), before) << "the refused value was stored";
        EXPECT_EQ(m_view->focusedSelectedActivity(), typedFor) << "the selection moved on";
        wxTextCtrl* const field = c.field();
        ASSERT_NE(field, nullptr) << "the refused field is gone (a cell's editor closed)";
        EXPECT_EQ(field->GetValue(), c.refused) << "the refused text is gone";
        EXPECT_TRUE(realinput::keyboardIn(field)) << "the keyboard left the refused field";

        // Ctrl+A and the value typed next, where the keyboard is.
        std::size_t const selected = m_view->selectedActivities().size();
        realinput::press('a', wxMOD_CONTROL);
        EXPECT_EQ(m_view->selectedActivities().size(), selected) << "Ctrl+A selected the activities";
        realinput::type(c.mended);
        EXPECT_EQ(field->GetValue(), c.mended);
        c.enter();
        realinput::settle();
        EXPECT_TRUE(c.stored()) << "the mended value was not stored";
        EXPECT_EQ(steps(), before + 1);
        EXPECT_EQ(m_messages.size(), 1u) << (m_messages.empty() ? "" : m_messages.back().utf8_string());
    }
}

} // namespace
