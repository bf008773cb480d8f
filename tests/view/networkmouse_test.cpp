// The network diagram under the mouse and the keyboard: bars dragged to other lines, new activities drawn
// from empty space or from a node, loose texts placed and moved, the in-place box opened by a double click
// or by typing, and Escape abandoning any of it with the diagram as it was.

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "editing/multirelatedlg.h"
#include "editing/virtuallist.h"
#include "interaction/networkactions.h"
#include "layout/looseimage.h"
#include "view/directvisualtextctrl.h"
#include "view/multirelatechooser.h"
#include "view/viewdialogs.h"

#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/testing.h>

#include "chartfixture.h"

namespace {

class NetworkMouseTest : public ChartFixture {
protected:
    void openNetwork(std::vector<int> const& days, std::vector<chart::Link> const& links = {})
    {
        openChart(days, links, true);
        ASSERT_EQ(m_layout->currentView, NETWORK_VIEW);
    }
    // The drawing tool (1 activity, 2 text, 3 image) on; 0 back to editing.
    void tool(int kind)
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_NETWORK_EDIT + kind);
        m_view->ProcessEvent(event);
        ASSERT_EQ(m_view->inNetworkDrawingMode(), kind != 0);
        repaint();
    }
    int pitch() { return network_line_pitch(m_view); }
    // The device point at the date's x in the middle of the line's band.
    wxPoint at(boost::posix_time::ptime const& date, int line)
    {
        return device(dpoint{m_view->visualizer()->dateX(date), (line - 0.5) * pitch()});
    }
    // A point of the node away from the bar it touches: the outer quarter of the start or finish node.
    wxPoint nodePoint(std::string const& id, MR_NetworkActivity::NetworkIntersectionType key)
    {
        drect const r = static_cast<MR_Rectangle const*>(node(id)->m_parts.at(key))->rect();
        double const x = key == MR_NetworkActivity::NIT_START ? r.x + r.width * 0.2 : r.x + r.width * 0.8;
        return device(dpoint{x, r.y + r.height / 2});
    }
    int lineOf(std::string const& id) { return m_layout->getNetworkLine(wxString(id)); }
    std::size_t activityCount() { return manager().activityCount(); }
    void escape() { key(WXK_ESCAPE); }
};

TEST_F(NetworkMouseTest, DraggingABarOfASelectionMovesAllOfItAndEscapePutsThemBack)
{
    openNetwork({3, 3, 3});
    int const first = lineOf("A1000"), second = lineOf("A1010"), third = lineOf("A1020");
    selection().clear();
    selection().insert(activity("A1000"));
    selection().insert(activity("A1010"));
    wxPoint const grab = part("A1000", MR_NetworkActivity::NIT_BAR);
    wxPoint const down(grab.x, grab.y + static_cast<int>(1.4 * pitch()));

    // Abandoned: no command, every line as it was, the selection kept.
    std::size_t const before = commands();
    press(grab);
    drag(down);
    ASSERT_TRUE(g_mouseHandler->hasAction());
    escape();
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(lineOf("A1000"), first);
    EXPECT_EQ(lineOf("A1010"), second);

    // 1.4 line pitches move both one line, in one step that Undo takes back.
    repaint();
    press(grab);
    drag(down);
    release(down);
    EXPECT_EQ(commands(), before + 1);
    EXPECT_EQ(lineOf("A1000"), first + 1);
    EXPECT_EQ(lineOf("A1010"), second + 1);
    EXPECT_EQ(lineOf("A1020"), third);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1000", "A1010"}));
    history().Undo();
    EXPECT_EQ(lineOf("A1000"), first);
    EXPECT_EQ(lineOf("A1010"), second);
}

TEST_F(NetworkMouseTest, AClickOnABarOfASelectionLeavesOnlyThatOneSelected)
{
    openNetwork({3, 3});
    selection().clear();
    selection().insert(activity("A1000"));
    selection().insert(activity("A1010"));
    wxPoint const bar = part("A1010", MR_NetworkActivity::NIT_BAR);
    press(bar);
    release(bar);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1010"});
    // A command-click toggles it off again and leaves the rest.
    repaint();
    press(part("A1000", MR_NetworkActivity::NIT_BAR), mouse::Control);
    release(part("A1000", MR_NetworkActivity::NIT_BAR), mouse::Control);
    EXPECT_EQ(selectedIds(), (std::vector<std::string>{"A1000", "A1010"}));
}

TEST_F(NetworkMouseTest, DrawingOnEmptySpaceMakesAnActivityOfTheWorkingDaysBetween)
{
    openNetwork({3});
    tool(1);
    int const line = m_layout->getHighestNetworkLine() + 3;
    std::size_t const count = activityCount(), before = commands();
    // Wednesday to Saturday: three working days, drawn backwards too.
    press(at(chart::day(5), line));
    drag(at(chart::day(2), line));
    auto const* drawing = dynamic_cast<MA_DrawNetworkActivity*>(g_mouseHandler->action().get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(m_view->actionPreview().newActivity.inProgress, true);
    EXPECT_EQ(drawing->getStart(), chart::day(2));
    EXPECT_EQ(drawing->getFinish(), chart::day(5));
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::NetworkActivity);
    release(at(chart::day(2), line));
    EXPECT_FALSE(g_mouseHandler->hasAction());
    ASSERT_EQ(activityCount(), count + 1);
    EXPECT_EQ(commands(), before + 1);
    std::vector<Activity const*> const made = m_view->selectedActivities();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->getOriginalDuration().count, 3);
    EXPECT_TRUE(made.front()->getPredecessors().empty());
    EXPECT_EQ(lineOf(made.front()->getId().utf8_string()), line);
    history().Undo();
    EXPECT_EQ(activityCount(), count);
}

TEST_F(NetworkMouseTest, DrawingFromAFinishNodeMakesASuccessorAndEscapeMakesNothing)
{
    openNetwork({3});
    tool(1);
    Activity const* const a = activity("A1000");
    std::size_t const count = activityCount(), before = commands();
    wxPoint const finish = nodePoint("A1000", MR_NetworkActivity::NIT_FINISH);
    wxPoint const later(finish.x + static_cast<int>(4 * dayPixels()), finish.y);

    press(finish);
    drag(later);
    escape();
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_EQ(activityCount(), count);
    EXPECT_EQ(commands(), before);

    repaint();
    press(finish);
    drag(later);
    auto const* drawing = dynamic_cast<MA_DrawNetworkActivity*>(g_mouseHandler->action().get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->related());
    EXPECT_TRUE(drawing->after());
    EXPECT_EQ(drawing->reference(), a);
    // The pointer cannot go back across the node it was drawn from.
    drag(wxPoint(finish.x - static_cast<int>(3 * dayPixels()), finish.y));
    EXPECT_EQ(drawing->getStart(), drawing->getFinish());
    drag(later);
    release(later);
    ASSERT_EQ(activityCount(), count + 1);
    std::vector<Activity const*> const made = m_view->selectedActivities();
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made.front()->getPredecessors().size(), 1u);
    EXPECT_EQ(made.front()->getPredecessors().front().getPredecessor(), a);
}

TEST_F(NetworkMouseTest, DrawingWithTheTextToolPlacesATextAndMovesItByItsMargin)
{
    openNetwork({3});
    tool(2);
    int const line = m_layout->getHighestNetworkLine() + 2;
    std::size_t const before = commands();
    press(at(chart::day(1), line));
    release(at(chart::day(1), line));
    ASSERT_EQ(commands(), before + 1);
    ASSERT_EQ(m_layout->looseTexts().size(), 1u);
    int const id = m_layout->looseTexts().begin()->first;
    EXPECT_EQ(m_view->selectedLooseText(), id);
    LooseText const placed = m_layout->getLooseText(id);
    EXPECT_EQ(placed.getText(), "Text");
    EXPECT_EQ(placed.getLine(), line);
    EXPECT_EQ(placed.getAnchorDate(), m_view->visualizer()->xDate(m_view->visualizer()->dateX(chart::day(1))));

    // Pressed on its margin it moves; Escape puts it back with no command and the layout as it was.
    repaint();
    MR_NetworkLooseText const* margin = nullptr;
    for (MouseRegion* region : canvas().regions().regions()) {
        if (region->m_type == MR_NETWORKLOOSETEXT && static_cast<MR_NetworkLooseText*>(region)->m_movable)
            margin = static_cast<MR_NetworkLooseText*>(region);
    }
    ASSERT_NE(margin, nullptr);
    wxPoint const grab = device(dpoint{margin->m_x + 1, margin->m_y + margin->m_height / 2});
    wxPoint const down(grab.x + static_cast<int>(2 * dayPixels()), grab.y + 2 * pitch());
    bool const modified = m_layout->isModified();
    press(grab);
    drag(down);
    EXPECT_EQ(canvas().cursorShown(), ActionCursor::Sizing);
    EXPECT_EQ(m_layout->getLooseText(id).getLine(), line + 2);
    escape();
    EXPECT_EQ(commands(), before + 1);
    EXPECT_EQ(m_layout->getLooseText(id).getLine(), line);
    EXPECT_EQ(m_layout->getLooseText(id).getAnchorDate(), placed.getAnchorDate());
    EXPECT_EQ(m_layout->isModified(), modified);

    repaint();
    press(grab);
    drag(down);
    release(down);
    EXPECT_EQ(commands(), before + 2);
    EXPECT_EQ(m_layout->getLooseText(id).getLine(), line + 2);
    history().Undo();
    EXPECT_EQ(m_layout->getLooseText(id).getLine(), line);
    history().Undo();
    EXPECT_TRUE(m_layout->looseTexts().empty());
}

TEST_F(NetworkMouseTest, ADoubleClickOrATypedKeyOpensTheBoxOverTheNode)
{
    openNetwork({3, 3});
    Activity const* const a = activity("A1000");

    // Below the bar: the original duration, kept.
    wxPoint const below = part("A1000", MR_NetworkActivity::NIT_DURATION);
    send(mouse::event(wxEVT_LEFT_DCLICK, below.x, below.y));
    ASSERT_NE(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(m_view->directVisualTextBox()->GetValue(), "3");
    m_view->destroyDirectVisualTextBox();

    // Above the bar: the description, kept.
    repaint();
    wxPoint const above = part("A1000", MR_NetworkActivity::NIT_DESCRIPTION);
    send(mouse::event(wxEVT_LEFT_DCLICK, above.x, above.y));
    ASSERT_NE(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(m_view->directVisualTextBox()->GetValue(), a->getDescription());
    m_view->destroyDirectVisualTextBox();

    // Typing on the one selected activity: the box starts with the key; a space or two selected open none.
    struct Case {
        int code;
        std::size_t selected;
        bool opens;
    };
    for (Case const c : {Case{'X', 1, true}, Case{' ', 1, false}, Case{'X', 2, false}, Case{'~', 1, true}}) {
        repaint();
        selection().clear();
        selection().insert(a);
        if (c.selected == 2)
            selection().insert(activity("A1010"));
        selection().setFocused(a);
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = c.code;
        event.m_uniChar = c.code;
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        EXPECT_EQ(box != nullptr, c.opens) << c.code;
        if (box != nullptr) {
            EXPECT_EQ(box->GetValue(), wxString(wxUniChar(c.code))) << c.code;
            m_view->destroyDirectVisualTextBox();
        }
    }
}

TEST_F(NetworkMouseTest, TypingInTheBarChartOpensNoBox)
{
    openChart({3});
    selection().clear();
    selection().insert(activity("A1000"));
    selection().setFocused(activity("A1000"));
    key('X');
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
}

TEST_F(NetworkMouseTest, AStartNodePressOutsideDrawingStretchesAndWithTheToolDraws)
{
    openNetwork({3, 3});
    selection().clear();
    selection().insert(activity("A1010"));
    press(nodePoint("A1000", MR_NetworkActivity::NIT_START));
    ASSERT_TRUE(g_mouseHandler->hasAction());
    EXPECT_EQ(g_mouseHandler->action()->type(), MAT_ACTIVITY_DRAG_LEFT);
    EXPECT_EQ(selectedIds(), std::vector<std::string>{"A1000"});
    escape();

    tool(1);
    press(nodePoint("A1000", MR_NetworkActivity::NIT_START));
    ASSERT_TRUE(g_mouseHandler->hasAction());
    auto const* drawing = dynamic_cast<MA_DrawNetworkActivity*>(g_mouseHandler->action().get());
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->after());
    EXPECT_EQ(drawing->anchorDate(), activity("A1000")->getCurrentStart());
    escape();
}

// A node is centred on its line: a press on its upper or its lower half draws on that same line, never on
// the next one down.
TEST_F(NetworkMouseTest, DrawingFromAnyPartOfANodeStaysOnTheNodesLine)
{
    openNetwork({3, 3});
    tool(1);
    struct Case {
        MR_NetworkActivity::NetworkIntersectionType key;
        double height; // of the press within the node, 0 top, 1 bottom
        double days;   // the release's offset from the press
    };
    for (Case const c :
         {Case{MR_NetworkActivity::NIT_FINISH, 0.2, 4}, Case{MR_NetworkActivity::NIT_FINISH, 0.8, 4},
          Case{MR_NetworkActivity::NIT_START, 0.8, -4}}) {
        SCOPED_TRACE(testing::Message() << "node " << c.key << " at " << c.height);
        repaint();
        int const line = lineOf("A1010");
        drect const r = static_cast<MR_Rectangle const*>(node("A1010")->m_parts.at(c.key))->rect();
        double const x = c.key == MR_NetworkActivity::NIT_START ? r.x + r.width * 0.2 : r.x + r.width * 0.8;
        wxPoint const p = device(dpoint{x, r.y + r.height * c.height});
        std::size_t const count = activityCount();
        press(p);
        auto const* drawing = dynamic_cast<MA_DrawNetworkActivity*>(g_mouseHandler->action().get());
        ASSERT_NE(drawing, nullptr);
        ASSERT_TRUE(drawing->related());
        EXPECT_EQ(drawing->line(), line);
        wxPoint const end(p.x + static_cast<int>(c.days * dayPixels()), p.y);
        drag(end);
        release(end);
        ASSERT_EQ(activityCount(), count + 1);
        std::vector<Activity const*> const made = m_view->selectedActivities();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(lineOf(made.front()->getId().ToStdString()), line);
    }
}

// Ticks the second activity of the list and answers.
class TickSecond : public wxExpectModalBase<MultiRelateDlg> {
public:
    explicit TickSecond(int answer) : m_answer(answer) {}

protected:
    int OnInvoked(MultiRelateDlg* dialog) const override
    {
        dialog->m_list->Check(1);
        return m_answer;
    }

private:
    int m_answer;
};

// The dragged end dropped on empty space asks through the multi-relate dialog, whose ticks become
// relationships from the dragged activity.
TEST_F(NetworkMouseTest, TheMultiRelateChooserAnswersWithTheDialogsTicks)
{
    openChart({3, 3, 3});
    Activity const* const a = activity("A1000");
    Relationship::Type type = Relationship::FinishToStart;
    std::vector<Activity const*> chosen;
    bool accepted = false;
    wxTEST_DIALOG(accepted = multi_relate_chooser().chooseRelations(*m_view, a, Relationship::StartToStart,
                                                                     type, chosen),
                  TickSecond(wxID_OK));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(type, Relationship::StartToStart);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), activity("A1020"));

    wxTEST_DIALOG(accepted = multi_relate_chooser().chooseRelations(*m_view, a, Relationship::FinishToStart,
                                                                     type, chosen),
                  TickSecond(wxID_CANCEL));
    EXPECT_FALSE(accepted);
}

} // namespace
