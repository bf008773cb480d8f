// Journeys with the mouse on the real main window's chart: a bar's end stretched two days, an end dragged to
// empty space and related through the multi-relate dialog, the network diagram drawn on, dragged and
// written on, and typed on in place with the CPM checker's notes walked; each edit one step that Undo takes
// back, then save, reopen and compare.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "../view/chartfixture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/balloonnotes.h"
#include "document/messagebox.h"
#include "document/projectserializer.h"
#include "editing/multirelatedlg.h"
#include "editing/virtuallist.h"
#include "interaction/networkactions.h"
#include "journeysupport.h"
#include "realinput.h"
#include "layout/looseimage.h"
#include "model/cpmparams.h"
#include "projectsettings/createexplanation.h"
#include "tests/commands/projectstate.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/dockmanager.h"
#include "view/loosetextedit.h"
#include "view/panes.h"

namespace {

namespace pt = boost::posix_time;

class ChartJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = setMessageBoxHandler(
            [](wxString const&, wxString const&, long, wxWindow*) { return static_cast<int>(wxOK); });
        m_path = testHome() + "/ChartJourney.qvx";
    }
    void TearDown() override
    {
        if (g_mouseHandler != nullptr)
            g_mouseHandler->clearAction();
        journey::closeProject(m_document);
        setMessageBoxHandler(m_previous);
    }
    // Three tasks of three days, the first two linked, written to a file and opened as the user does.
    void openFixture(bool network, std::function<void(ProjectManager&)> const& prepare = {})
    {
        ProjectManager project;
        chart::build(project, {3, 3, 3}, {{0, 1, Relationship::FinishToStart}});
        if (network)
            project.getActiveLayout()->currentView = NETWORK_VIEW;
        if (prepare)
            prepare(project);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
    }
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(journey::openProject(m_path, m_document, m_view));
        wxGetApp().ProcessPendingEvents();
        repaint();
    }
    void reopen()
    {
        wxGetApp().m_docManager->CloseDocument(m_document, true);
        m_document = nullptr;
        wxGetApp().ProcessPendingEvents();
        open();
    }
    void repaint()
    {
        wxGetApp().ProcessPendingEvents();
        ASSERT_GT(canvas().renderOffscreen(), 0u);
    }

    ProjectViewVisualWindow& canvas() { return *m_view->m_visualWindow; }
    LayoutData& layout() { return *m_document->PM()->getActiveLayout(); }
    ActivityManager& manager() { return *layout().SP()->activityManager(); }
    Activity const* activity(char const* id) { return *manager().getActivityPtr(wxString(id)); }
    wxCommandProcessor& history() { return *m_document->GetCommandProcessor(); }
    std::size_t commands() { return history().GetCommands().GetCount(); }
    wxString lastCommand() { return history().GetCurrentCommand()->GetName(); }
    ProjectState state() { return captureProject(*m_document->PM()); }

    wxPoint device(dpoint user)
    {
        dpoint const d = canvas().userToDevice(user);
        return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    template <class Region> Region const* regionOf(MouseRegionType type, char const* id)
    {
        for (MouseRegion* region : canvas().regions().regions()) {
            if (region->m_type == type && static_cast<Region*>(region)->m_activity == activity(id))
                return static_cast<Region*>(region);
        }
        ADD_FAILURE() << "nothing of " << id << " on the chart";
        return nullptr;
    }
    wxPoint centreOf(MouseRegion const* region)
    {
        drect const r = static_cast<MR_Rectangle const*>(region)->rect();
        return device(dpoint{r.x + r.width / 2, r.y + r.height / 2});
    }
    wxPoint barEnd(char const* id, bool right)
    {
        auto const* bar = regionOf<MR_BarchartActivity>(MR_BARCHARTACTIVITY, id);
        return bar == nullptr ? wxPoint() : centreOf(right ? bar->m_right : bar->m_left);
    }
    wxPoint nodePart(char const* id, MR_NetworkActivity::NetworkIntersectionType key)
    {
        auto const* node = regionOf<MR_NetworkActivity>(MR_NETWORKACTIVITY, id);
        if (node == nullptr)
            return wxPoint();
        drect const r = static_cast<MR_Rectangle const*>(node->m_parts.at(key))->rect();
        // The outer part of a node, away from the bar it touches, in the upper half: a press below the
        // centre of a line draws on the next line.
        double const x = key == MR_NetworkActivity::NIT_FINISH ? r.x + r.width * 0.8 : r.x + r.width / 2;
        return device(dpoint{x, r.y + r.height / 4});
    }
    double dayPixels()
    {
        ScheduleVisualizer* const v = m_view->visualizer();
        return canvas().userToDevice(dpoint{v->dateX(chart::day(1)), 0}).x -
               canvas().userToDevice(dpoint{v->dateX(chart::day(0)), 0}).x;
    }
    int pitch() { return network_line_pitch(m_view); }
    wxPoint at(pt::ptime const& date, int line)
    {
        return device(dpoint{m_view->visualizer()->dateX(date), (line - 0.5) * pitch()});
    }

    void send(wxMouseEvent event)
    {
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
    }
    // Press, move in steps to the end point, release: what a hand on the mouse sends.
    void gesture(wxPoint from, wxPoint to, int modifiers = mouse::None)
    {
        send(mouse::press(from.x, from.y, modifiers));
        for (int step = 1; step <= 4; ++step) {
            send(mouse::drag(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                             modifiers));
        }
        send(mouse::release(to.x, to.y, modifiers));
        repaint();
    }
    // Escape as the main window receives it.
    void escape()
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = WXK_ESCAPE;
        event.SetEventObject(wxGetApp().m_mainFrame);
        wxGetApp().m_mainFrame->GetEventHandler()->ProcessEvent(event);
    }
    void tool(int kind)
    {
        wxCommandEvent event(wxEVT_MENU, ProjectView::ID_NETWORK_EDIT + kind);
        m_view->ProcessEvent(event);
        ASSERT_EQ(m_view->inNetworkDrawingMode(), kind != 0);
        repaint();
    }

};

TEST_F(ChartJourney, StretchABarTwoDaysUndoRedoSaveReopen)
{
    openFixture(false);
    pt::ptime const finish = activity("A1000")->getCurrentFinish();
    pt::ptime const successorStart = activity("A1010")->getCurrentStart();
    wxPoint const end = barEnd("A1000", true);
    gesture(end, wxPoint(end.x + static_cast<int>(2 * dayPixels()), end.y));

    ASSERT_EQ(commands(), 1u);
    EXPECT_EQ(lastCommand(), "Activity Change");
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), finish + boost::gregorian::days(2));
    // Automatic scheduling starts off: the successor waits for Schedule Now.
    EXPECT_EQ(activity("A1010")->getCurrentStart(), successorStart);
    EXPECT_TRUE(m_document->IsModified());
    ProjectState const stretched = state();

    history().Undo();
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), finish);
    history().Redo();
    EXPECT_TRUE(sameState(stretched, state()));

    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    reopen();
    EXPECT_TRUE(sameState(stretched, state()));
    EXPECT_EQ(activity("A1000")->getCurrentFinish(), finish + boost::gregorian::days(2));
}

TEST_F(ChartJourney, CtrlBAfterANodeIsDraggedShowsTheBarChart)
{
    openFixture(true);
    wxString const description = activity("A1010")->getDescription();
    // A1010's node dragged one line down: it is then the one selected activity.
    int const line = layout().getNetworkLine("A1010");
    wxPoint const bar = nodePart("A1010", MR_NetworkActivity::NIT_BAR);
    gesture(bar, wxPoint(bar.x, bar.y + static_cast<int>(1.4 * pitch())));
    ASSERT_EQ(layout().getNetworkLine("A1010"), line + 1);
    ASSERT_EQ(m_view->selectedActivities().size(), 1u);

    // Ctrl+B pressed on the keyboard with the chart in focus: the view switches to the bar chart, and no
    // description is typed over.
    realinput::focusTopLevel(&canvas());
    ASSERT_TRUE(realinput::focus(&canvas()));
    realinput::press('b', wxMOD_CONTROL);
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr) << "Ctrl+B was taken for typing on the node";
    EXPECT_EQ(m_view->getLayoutStyle(), BAR_CHART_VIEW) << "Ctrl+B was ignored";
    EXPECT_EQ(activity("A1010")->getDescription(), description);
}

// Insert > Text and a click on the diagram: the Text Editor opens inside the main window beside the new text,
// and closes when the bar chart is shown.
TEST_F(ChartJourney, TheTextEditorOpensBesideItsTextAndClosesWithTheNetwork)
{
    openFixture(true);
    realinput::focusTopLevel(m_view->m_frame);
    command(ProjectView::ID_INSERT_TEXT);
    int const line = layout().getHighestNetworkLine() + 2;
    wxPoint const clicked = canvas().ClientToScreen(at(chart::day(1), line));
    wxUIActionSimulator mouse;
    mouse.MouseMove(clicked);
    realinput::settle(5);
    mouse.MouseClick();
    realinput::settle();
    ASSERT_EQ(layout().looseTexts().size(), 1u);
    int const text = layout().looseTexts().begin()->first;
    std::size_t const placed = commands();

    ASSERT_TRUE(m_view->isDockPaneShown(pane_loose_text));
    wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_loose_text);
    wxWindow* const palette = wxGetTopLevelParent(pane.window);
    ASSERT_NE(palette, nullptr);
    wxRect const shown = palette->GetScreenRect();
    wxRect const main = wxGetTopLevelParent(m_view->m_frame)->GetScreenRect();
    EXPECT_TRUE(main.Contains(shown)) << "the palette is at " << shown.x << "," << shown.y
                                      << " outside the window at " << main.x << "," << main.y;
    // Beside the text: near the click, not over it.
    EXPECT_FALSE(shown.Contains(clicked));
    wxRect near = shown;
    near.Inflate(shown.width / 2, shown.height / 2);
    EXPECT_TRUE(near.Contains(clicked)) << "the palette is far from its text";

    // The palette has the keyboard: what the user types next is the text.
    realinput::press('a', wxMOD_CONTROL);
    realinput::type("Hello");
    EXPECT_EQ(layout().getLooseText(text).getText(), "Hello") << "the typing reached nothing";

    command(ProjectView::ID_VIEW_BARCHART);
    wxGetApp().ProcessPendingEvents();
    EXPECT_FALSE(m_view->isDockPaneShown(pane_loose_text)) << "the palette outlived its view";
    EXPECT_FALSE(palette->IsShown());
    EXPECT_EQ(layout().getLooseText(text).getText(), "Hello");
    EXPECT_EQ(commands(), placed + 1) << "the typing is not one step of its own";
}

// The multi-relate dialog with its second item ticked.
class TickSecond : public wxExpectModalBase<MultiRelateDlg> {
protected:
    int OnInvoked(MultiRelateDlg* dialog) const override
    {
        dialog->m_list->Check(1);
        return wxID_OK;
    }
};

TEST_F(ChartJourney, AnEndDraggedToEmptySpaceRelatesThroughTheDialogInOneStep)
{
    openFixture(false);
    ProjectState const opened = state();
    wxPoint const end = barEnd("A1020", true);
    wxPoint const empty(end.x + static_cast<int>(6 * dayPixels()), end.y + 120);
    ASSERT_LT(empty.y, canvas().GetClientSize().y) << "the chart is too small for the journey";
    // The right end presets finish-to-start; the dialog lists the other two, A1010 second.
    wxTEST_DIALOG(gesture(end, empty), TickSecond());

    ASSERT_EQ(commands(), 1u);
    EXPECT_TRUE(manager().hasRelationship(activity("A1020"), activity("A1010"), Relationship::FinishToStart));
    EXPECT_FALSE(manager().hasRelationship(activity("A1020"), activity("A1000"), Relationship::FinishToStart));
    EXPECT_FALSE(g_mouseHandler->hasAction());
    ProjectState const related = state();

    history().Undo();
    EXPECT_TRUE(sameState(opened, state()));
    history().Redo();
    EXPECT_TRUE(m_document->Save());
    reopen();
    EXPECT_TRUE(sameState(related, state()));
}

TEST_F(ChartJourney, DrawDragWriteAndAbandonOnTheNetworkThenUndoAllToTheFileAsOpened)
{
    openFixture(true);
    ASSERT_EQ(layout().currentView, NETWORK_VIEW);
    ProjectState const opened = state();
    std::size_t const count = manager().activityCount();

    // A successor drawn from A1000's finish node, four days long.
    tool(1);
    wxPoint const finishNode = nodePart("A1000", MR_NetworkActivity::NIT_FINISH);
    gesture(finishNode, wxPoint(finishNode.x + static_cast<int>(4 * dayPixels()), finishNode.y));
    ASSERT_EQ(manager().activityCount(), count + 1);
    ASSERT_EQ(m_view->selectedActivities().size(), 1u);
    Activity const* const drawn = m_view->selectedActivities().front();
    ASSERT_EQ(drawn->getPredecessors().size(), 1u);
    EXPECT_EQ(drawn->getPredecessors().front().getPredecessor(), activity("A1000"));
    EXPECT_EQ(layout().getNetworkLine(drawn->getId()), layout().getNetworkLine("A1000"));
    std::size_t const afterDraw = commands();
    EXPECT_GE(afterDraw, 1u);

    // Two selected bars dragged 1.4 line pitches down move one line, in one step.
    tool(0);
    int const first = layout().getNetworkLine("A1010"), second = layout().getNetworkLine("A1020");
    m_view->getActivitySelection()->clear();
    m_view->getActivitySelection()->insert(activity("A1010"));
    m_view->getActivitySelection()->insert(activity("A1020"));
    repaint();
    wxPoint const bar = nodePart("A1010", MR_NetworkActivity::NIT_BAR);
    gesture(bar, wxPoint(bar.x, bar.y + static_cast<int>(1.4 * pitch())));
    EXPECT_EQ(commands(), afterDraw + 1);
    EXPECT_EQ(layout().getNetworkLine("A1010"), first + 1);
    EXPECT_EQ(layout().getNetworkLine("A1020"), second + 1);

    // A text placed below the diagram, then moved by its margin and abandoned with Escape mid-move.
    tool(2);
    int const line = layout().getHighestNetworkLine() + 2;
    gesture(at(chart::day(1), line), at(chart::day(1), line));
    EXPECT_EQ(commands(), afterDraw + 2);
    ASSERT_EQ(layout().looseTexts().size(), 1u);
    int const text = layout().looseTexts().begin()->first;
    MR_NetworkLooseText const* margin = nullptr;
    for (MouseRegion* region : canvas().regions().regions()) {
        if (region->m_type == MR_NETWORKLOOSETEXT && static_cast<MR_NetworkLooseText*>(region)->m_movable)
            margin = static_cast<MR_NetworkLooseText*>(region);
    }
    ASSERT_NE(margin, nullptr);
    wxPoint const grab = device(dpoint{margin->m_x + 1, margin->m_y + margin->m_height / 2});
    send(mouse::press(grab.x, grab.y));
    send(mouse::drag(grab.x + static_cast<int>(3 * dayPixels()), grab.y + 2 * pitch()));
    EXPECT_EQ(layout().getLooseText(text).getLine(), line + 2);
    escape();
    EXPECT_FALSE(g_mouseHandler->hasAction());
    EXPECT_EQ(layout().getLooseText(text).getLine(), line);
    EXPECT_EQ(commands(), afterDraw + 2);
    tool(0);

    while (history().CanUndo())
        history().Undo();
    EXPECT_EQ(manager().activityCount(), count);
    EXPECT_TRUE(sameState(opened, state()));
    EXPECT_TRUE(m_document->Save());
    reopen();
    EXPECT_TRUE(sameState(opened, state()));
}

// The Create Explanation dialog, answered as a user types the reason and presses OK.
class TypeTheReason : public wxExpectModalBase<CreateExplanation> {
protected:
    int OnInvoked(CreateExplanation* dialog) const override
    {
        dialog->m_text->SetValue("Long lead item");
        return wxID_OK;
    }
};

// Typing on the network diagram and walking the checker's notes, as a hand on the keyboard and mouse does.
class NetworkTypingJourney : public ChartJourney {
protected:
    wxPoint partOf(char const* id, MR_NetworkActivity::NetworkIntersectionType key)
    {
        auto const* node = regionOf<MR_NetworkActivity>(MR_NETWORKACTIVITY, id);
        return node == nullptr ? wxPoint() : centreOf(node->m_parts.at(key));
    }
    // The button of the one CPM note on display, as the chart last painted it.
    wxPoint noteButton(int button)
    {
        repaint();
        for (MouseRegion* region : canvas().regions().regions()) {
            auto* const found = static_cast<MR_BalloonNoteButton*>(region);
            if (region->m_type == MR_NOTEBUTTON && found->m_button == button)
                return centreOf(found->m_shape);
        }
        ADD_FAILURE() << "no note button " << button;
        return wxPoint();
    }
    BN_CPM* note()
    {
        std::vector<BalloonNote*> notes;
        m_document->PM()->balloonNotepad().getBalloonNotes(notes, BN_CPMCHECKER);
        return notes.size() == 1 ? static_cast<BN_CPM*>(notes.front()) : nullptr;
    }
    void click(wxPoint p)
    {
        send(mouse::press(p.x, p.y));
        send(mouse::release(p.x, p.y));
        wxGetApp().ProcessPendingEvents();
    }
    // Down, up, double click, up: what the toolkit sends for a double click.
    void doubleClick(wxPoint p)
    {
        click(p);
        wxMouseEvent dclick = mouse::event(wxEVT_LEFT_DCLICK, p.x, p.y);
        dclick.m_leftDown = true;
        send(dclick);
        send(mouse::release(p.x, p.y));
    }
    void keyOnCanvas(int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_uniChar = code;
        event.SetEventObject(&canvas());
        canvas().GetEventHandler()->ProcessEvent(event);
    }
    void typeInBox(wxString const& text)
    {
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        ASSERT_NE(box, nullptr);
        for (wxUniChar const c : text) {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_keyCode = static_cast<int>(c.GetValue());
            event.m_uniChar = c;
            box->EmulateKeyPress(event);
        }
    }
    void enterInBox()
    {
        DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
        ASSERT_NE(box, nullptr);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, box->GetId());
        enter.SetEventObject(box);
        box->GetEventHandler()->ProcessEvent(enter);
        wxGetApp().ProcessPendingEvents();
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        m_view->m_frame->GetEventHandler()->ProcessEvent(event);
        wxGetApp().ProcessPendingEvents();
    }
    bool toolsItemEnabled(int id) { return m_view->m_toolsMenu->IsEnabled(id); }
};

TEST_F(NetworkTypingJourney, TypeOnANodeSetADurationInPlaceWalkTheCheckerUndoAllSaveReopen)
{
    // Durations over two days are findings the checker lets the user explain.
    openFixture(true, [](ProjectManager& project) { project.getCPMParams().m_excessDuration = 2; });
    ASSERT_EQ(layout().currentView, NETWORK_VIEW);
    ProjectState const opened = state();

    // A click on A1000's bar selects it; a typed key opens the box over its description with that key.
    click(partOf("A1000", MR_NetworkActivity::NIT_BAR));
    ASSERT_EQ(m_view->selectedActivities(), std::vector<Activity const*>{activity("A1000")});
    repaint();
    keyOnCanvas('P');
    ASSERT_NE(m_view->directVisualTextBox(), nullptr);
    typeInBox("our");
    EXPECT_EQ(m_view->directVisualTextBox()->GetValue(), "Pour");
    enterInBox();
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour");
    EXPECT_EQ(commands(), 1u);
    EXPECT_TRUE(m_document->IsModified());

    // A double click below A1010's bar opens its duration, all of it selected; 5 replaces it and a click on
    // empty chart commits it.
    repaint();
    doubleClick(partOf("A1010", MR_NetworkActivity::NIT_DURATION));
    DirectVisualTextCtrl* const box = m_view->directVisualTextBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetValue(), "3");
    EXPECT_EQ(box->GetStringSelection(), "3");
    typeInBox("5");
    EXPECT_EQ(box->GetValue(), "5");
    wxSize const size = canvas().GetClientSize();
    click(wxPoint(size.x - 5, size.y - 5));
    EXPECT_EQ(m_view->directVisualTextBox(), nullptr);
    EXPECT_EQ(activity("A1010")->getOriginalDuration(), schedule::BaseSpan(5, schedule::Days));
    EXPECT_EQ(commands(), 2u);
    EXPECT_EQ(activity("A1000")->getDescription(), "Pour");

    // Tools > Run CPM Checker: the Run, Settings and Review items wait while Stop is offered.
    menu(1101);
    EXPECT_FALSE(toolsItemEnabled(1101));
    EXPECT_FALSE(toolsItemEnabled(1102));
    EXPECT_TRUE(toolsItemEnabled(1103));
    EXPECT_FALSE(toolsItemEnabled(1104));
    ASSERT_NE(note(), nullptr);
    // Skip moves on, one finding at a time, up to the first one that can be explained.
    int skips = 0;
    while (note() != nullptr && note()->getCpmType() != CPM_EXCESSIVE_DURATION && skips < 20) {
        Activity const* const before = note()->m_activity;
        CPMBalloonNoteType const type = note()->getCpmType();
        click(noteButton(BN_SKIP));
        ++skips;
        ASSERT_NE(note(), nullptr);
        EXPECT_FALSE(note()->m_activity == before && note()->getCpmType() == type);
    }
    EXPECT_GT(skips, 0);
    ASSERT_NE(note(), nullptr);
    ASSERT_EQ(note()->getCpmType(), CPM_EXCESSIVE_DURATION);
    EXPECT_NE(note()->getStyle() & BN_EXPLAIN, 0);
    Activity const* const explained = note()->m_activity;
    wxString const explainedId = explained->getId();

    // Explain through the real dialog stores the reason and shows the next finding.
    wxTEST_DIALOG(click(noteButton(BN_EXPLAIN)), TypeTheReason());
    EXPECT_TRUE(manager().hasExplanation(ExcessiveDurationExplanation, explained));
    EXPECT_EQ(manager().getExplanation(ExcessiveDurationExplanation, explained).m_text, "Long lead item");
    ASSERT_NE(note(), nullptr);
    EXPECT_FALSE(note()->m_activity == explained && note()->getCpmType() == CPM_EXCESSIVE_DURATION);

    // Stop ends the walk: the note goes and the items are back.
    click(noteButton(BN_STOP));
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(toolsItemEnabled(1101));
    EXPECT_TRUE(toolsItemEnabled(1102));
    EXPECT_FALSE(toolsItemEnabled(1103));
    EXPECT_TRUE(toolsItemEnabled(1104));
    EXPECT_EQ(commands(), 2u);

    // Undo takes back both edits: the schedule is the file as opened. The explanation is no edit of the
    // schedule and stays, to be saved with it.
    while (history().CanUndo())
        history().Undo();
    EXPECT_EQ(activity("A1000")->getDescription(), "Task 0");
    EXPECT_EQ(activity("A1010")->getOriginalDuration(), schedule::BaseSpan(3, schedule::Days));
    EXPECT_TRUE(sameState(opened, state()));
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(m_document->Save());
    EXPECT_FALSE(m_document->IsModified());
    reopen();
    EXPECT_TRUE(sameState(opened, state()));
    Activity const* const reread = activity(explainedId.c_str());
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(manager().hasExplanation(ExcessiveDurationExplanation, reread));
    EXPECT_EQ(manager().getExplanation(ExcessiveDurationExplanation, reread).m_text, "Long lead item");
    EXPECT_EQ(layout().currentView, NETWORK_VIEW);
}

} // namespace
