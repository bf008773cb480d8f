// The main window on a low display: as the start opens it and once a project opens in it, it lies within the
// display's work area, centred on it (on displays of 1280x600, 800x600 and 640x480, each a CTest entry of its
// own). On the 600-pixel display, with the panes above the chart shown through the View menu, the window's
// lowest height stays within the work area, the status bar is on the display, the table and the chart show
// at least a row, and no control of a pane lies over another. On a larger display the same must hold all the
// more. With every pane of the View menu shown at once, maximised and at the window's lowest size, no control
// lies over another, every pane shows its title and keeps its least width, every button, field, drop-down and
// check box of every pane can be reached (the wheel scrolls a low pane to it) and is as large as the toolkit
// draws it, each pane's list keeps its header and a row, and the table and the chart keep the timescale and a
// row.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "../view/chartfixture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "controls/datefield.h"
#include "controls/displayfit.h"
#include "controls/fieldlistctrl.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "realinput.h"
#include "view/customchildframe.h"
#include "view/dockmanager.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/projectviewvisualwindow.h"
#include "view/tablewindows.h"
#include "visualizer/timescale.h"

namespace {

using journey::placeOf;
using journey::shownPart;
using journey::shownWindows;
using journey::wheelPointOf;

// Pairs of shown children of one parent (and of their children in turn) whose rectangles meet.
void findOverlaps(wxWindow* window, std::vector<std::string>& found)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel() && child->IsShown() && child->GetSize().GetWidth() > 0 &&
            child->GetSize().GetHeight() > 0)
            shown.push_back(child);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                found.push_back(placeOf(shown[i]) + " over " + placeOf(shown[j]));
        }
        findOverlaps(shown[i], found);
    }
}

std::string asLines(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += "\n  " + line;
    return text;
}

// The main window as this start opened it, then with a project opened in it: within the work area of its
// display and centred on it.
TEST(SmallDisplayStart, TheMainWindowOpensWithinTheWorkAreaAndAProjectOpenedLaterKeepsItThere)
{
    wxFrame* const window = wxGetApp().m_mainFrame;
    ASSERT_NE(window, nullptr);
    wxRect const area = wxDisplay(window).GetClientArea();
    wxRect const first = window->GetScreenRect();
    EXPECT_TRUE(area.Contains(first)) << "the main window " << placeOf(window) << " lies beyond the work area "
                                      << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_NEAR(first.x - area.x, area.GetRight() - first.GetRight(), 1) << "not centred across the work area";
    EXPECT_NEAR(first.y - area.y, area.GetBottom() - first.GetBottom(), 1) << "not centred on the work area";

    std::vector<wxString> messages;
    MessageBoxHandler const previous = journey::keepMessages(messages);
    std::string const path = testHome() + "/OpenedLater.qvx";
    {
        ProjectManager project;
        chart::build(project, {5, 4, 3}, {{0, 1, Relationship::FinishToStart}});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    ProjectDocument* document = nullptr;
    ProjectView* view = nullptr;
    journey::openProject(path, document, view);
    realinput::settle(20);
    EXPECT_TRUE(area.Contains(window->GetScreenRect()))
        << "with a project open the main window " << placeOf(window) << " lies beyond the work area";
    EXPECT_LE(window->GetMinSize().GetHeight(), area.GetHeight()) << "the window's lowest height";
    EXPECT_LE(window->GetMinSize().GetWidth(), area.GetWidth()) << "the window's least width";
    journey::closeProject(document);
    setMessageBoxHandler(previous);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

class SmallDisplayJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/SmallDisplay.qvx";
        ProjectManager project;
        chart::build(project, {5, 4, 3, 2},
                     {{0, 1, Relationship::FinishToStart}, {1, 2, Relationship::FinishToStart}});
        // The four codes a new project has, which wrap onto rows of their own in a narrow window.
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"})
            activities.addNewCode(code);
        // A row of figures and a drop-down in the Resources pane.
        ASSERT_NO_FATAL_FAILURE(journey::assignCrew(activities, "A1010"));
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        ASSERT_NE(m_view, nullptr);
        m_window = dynamic_cast<wxFrame*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(m_window, nullptr);
        m_size = m_window->GetRect();
        pick("A1010");
    }
    void TearDown() override
    {
        if (m_window != nullptr) {
            m_window->SetSize(m_size);
            realinput::settle(5);
        }
        ProjectJourney::TearDown();
    }

    std::vector<wxString> m_messages;
    wxFrame* m_window = nullptr;
    wxRect m_size;
};

TEST_F(SmallDisplayJourney, TheWindowWithEveryPaneAboveTheChartFitsTheDisplay)
{
    wxRect const area = wxDisplay(m_window).GetClientArea();
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    // View > Activity Codes, Predecessors, Successors and Resource Assignments.
    for (int toggle : {1084, 1069, 1070, 1071})
        command(toggle);
    for (char const* pane : {pane_code_selector, pane_predecessors, pane_successors, pane_resources})
        ASSERT_TRUE(m_view->isDockPaneShown(pane)) << pane;
    pick("A1010");

    struct Height {
        int height;
        char const* name;
    };
    // The window 800 pixels wide, dragged as low as it goes, then made as high as the display.
    for (Height const size :
         {Height{1, "as low as it goes"}, Height{area.GetHeight(), "as high as the display"}}) {
        SCOPED_TRACE(size.name);
        m_window->SetSize(wxRect(area.GetTopLeft(), wxSize(800, size.height)));
        realinput::settle(20);

        EXPECT_LE(m_window->GetMinSize().GetHeight(), area.GetHeight()) << "the window's lowest height";
        EXPECT_TRUE(area.Contains(m_window->GetScreenRect()))
            << "the window " << placeOf(m_window) << " lies beyond the work area";
        // The project's status bar, at the bottom of its tab.
        wxStatusBar* const status = m_view->m_frame->GetStatusBar();
        ASSERT_NE(status, nullptr);
        wxRect const shown = area.Intersect(m_window->GetScreenRect());
        EXPECT_TRUE(status->IsShown() && shown.Contains(status->GetScreenRect()))
            << "the status bar " << placeOf(status) << " is off the display or the window";

        int const row = static_cast<int>(m_document->PM()->barOrganization().rowBlock());
        ASSERT_GT(row, 0);
        EXPECT_GE(m_view->m_listView->GetClientSize().GetHeight(), row) << "the table shows no row";
        EXPECT_GE(m_view->m_visualWindow->GetClientSize().GetHeight(), row) << "the chart shows no row";

        for (char const* name :
             {pane_code_selector, pane_predecessors, pane_successors, pane_resources, pane_activity_editor}) {
            SCOPED_TRACE(name);
            wxWindow* const pane = m_view->dockManager().GetPane(name).window;
            ASSERT_NE(pane, nullptr);
            EXPECT_GT(pane->GetSize().GetHeight(), 0) << "the pane is not shown";
            std::vector<std::string> overlaps;
            findOverlaps(pane, overlaps);
            EXPECT_TRUE(overlaps.empty()) << "controls lie over each other:" << asLines(overlaps);
        }
        // The panes of a list and buttons show them whole, or scroll up and down to them.
        for (char const* name : {pane_predecessors, pane_successors, pane_resources}) {
            SCOPED_TRACE(name);
            auto* const pane = wxDynamicCast(m_view->dockManager().GetPane(name).window, wxScrolledWindow);
            ASSERT_NE(pane, nullptr) << "the pane cannot scroll";
            wxSize reach = pane->GetClientSize();
            if (pane->GetScrollRange(wxVERTICAL) > pane->GetScrollThumb(wxVERTICAL))
                reach.SetHeight(std::max(reach.GetHeight(), pane->GetVirtualSize().GetHeight()));
            std::vector<std::string> cut;
            for (wxWindow* child : pane->GetChildren()) {
                wxRect rect = child->GetRect();
                rect.SetPosition(pane->CalcUnscrolledPosition(rect.GetPosition()));
                if (child->IsShown() && !wxRect(reach).Contains(rect))
                    cut.push_back(placeOf(child));
            }
            EXPECT_TRUE(cut.empty()) << "the pane " << placeOf(pane) << " cuts:" << asLines(cut);
            // The user scrolls to each button in turn: its middle comes into the pane's view, where a click
            // reaches it.
            int unitX = 0, unitY = 0;
            pane->GetScrollPixelsPerUnit(&unitX, &unitY);
            for (wxWindow* child : pane->GetChildren()) {
                auto* const button = wxDynamicCast(child, wxButton);
                if (button == nullptr || !button->IsShown())
                    continue;
                int const middle = pane->CalcUnscrolledPosition(button->GetRect().GetPosition()).y +
                                   button->GetSize().GetHeight() / 2;
                if (unitY > 0)
                    pane->Scroll(wxDefaultCoord,
                                 std::max(0, middle - pane->GetClientSize().GetHeight() / 2) / unitY);
                realinput::settle(2);
                wxRect const rect = button->GetRect();
                wxPoint const centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
                EXPECT_TRUE(wxRect(pane->GetClientSize()).Contains(centre))
                    << placeOf(button) << " cannot be scrolled to in " << placeOf(pane);
            }
            pane->Scroll(0, 0);
        }
    }
}


// Pairs of windows anywhere in the window whose shown parts meet where neither holds the other.
std::vector<std::string> overlapsIn(wxWindow* top, wxRect const& area)
{
    std::vector<wxWindow*> windows;
    shownWindows(top, area, windows);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        wxRect const one = shownPart(windows[i], area);
        for (std::size_t j = i + 1; j < windows.size(); ++j) {
            wxRect const other = shownPart(windows[j], area);
            if (one.Intersects(other) && !one.Contains(other) && !other.Contains(one))
                found.push_back(placeOf(windows[i]) + " over " + placeOf(windows[j]));
        }
    }
    return found;
}

template <typename Kind>
void descendantsOf(wxWindow* window, std::vector<Kind*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel())
            continue;
        if (auto* const kind = dynamic_cast<Kind*>(child); kind != nullptr && child->IsShown())
            found.push_back(kind);
        descendantsOf(child, found);
    }
}

// Whether the list shows its header and a row: the height it has, wherever its pane is scrolled.
std::string listShortOfARow(wxWindow* list)
{
    int const line = list->GetCharHeight() + 4;
    if (auto* const grid = dynamic_cast<wxGrid*>(list)) {
        if (grid->GetGridColLabelWindow()->GetSize().GetHeight() <= 0 ||
            grid->GetGridWindow()->GetClientSize().GetHeight() < grid->GetDefaultRowSize())
            return placeOf(list) + " (its rows " + placeOf(grid->GetGridWindow()) + ")";
        return {};
    }
    if (auto* const properties = dynamic_cast<wxPropertyGrid*>(list)) {
        if (properties->GetClientSize().GetHeight() < static_cast<int>(properties->GetRowHeight()))
            return placeOf(list);
        return {};
    }
    if (auto* const rows = dynamic_cast<wxListCtrl*>(list)) {
        wxRect first;
        int const row = rows->GetItemCount() > 0 && rows->GetItemRect(0, first) ? first.GetHeight() : line;
        // The header is the list's first child window, the rows the last.
        wxWindowList const& parts = rows->GetChildren();
        int const header = parts.size() > 1 ? parts.front()->GetSize().GetHeight() : line;
        if (header <= 0 || rows->GetClientSize().GetHeight() < header + row)
            return placeOf(list);
        return {};
    }
    if (list->GetClientSize().GetHeight() < 2 * line)
        return placeOf(list);
    return {};
}

// A control that scrolls its own content (a list, a property grid, a text of many lines) may be lower than
// the toolkit asks: it scrolls to the rest. A date field's text and the fields in a list's rows are as high
// as the field or the row.
bool scrollsOrIsCompact(wxWindow const* control)
{
    if (dynamic_cast<wxPropertyGrid const*>(control) != nullptr ||
        dynamic_cast<wxListCtrl const*>(control) != nullptr)
        return true;
    if (auto const* const text = dynamic_cast<wxTextCtrl const*>(control);
        text != nullptr && text->IsMultiLine())
        return true;
    for (wxWindow const* around = control->GetParent(); around != nullptr; around = around->GetParent()) {
        if (dynamic_cast<FieldListCtrl const*>(around) != nullptr)
            return dynamic_cast<wxTextCtrl const*>(control) != nullptr;
    }
    return dynamic_cast<DateField const*>(control->GetParent()) != nullptr;
}

// Controls given less room than the toolkit needs to draw them: the toolkit draws them whole all the same,
// over their neighbours, or cuts them to a line.
void findSqueezed(wxWindow* window, std::vector<std::string>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (dynamic_cast<wxControl*>(child) != nullptr && child->GetHandle() != nullptr &&
            !scrollsOrIsCompact(child)) {
            int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0;
            gtk_widget_get_preferred_width(child->GetHandle(), &minimumWidth, &naturalWidth);
            gtk_widget_get_preferred_height(child->GetHandle(), &minimumHeight, &naturalHeight);
            if (child->GetSize().GetWidth() < minimumWidth || child->GetSize().GetHeight() < minimumHeight)
                found.push_back(placeOf(child) + " needs " + std::to_string(minimumWidth) + "x" +
                                std::to_string(minimumHeight));
        }
        findSqueezed(child, found);
    }
}

// The controls of the pane the user works with, each of which the pane must bring into view: buttons, fields,
// drop-downs and check boxes, those of a list's rows too.
void controlsOf(wxWindow* window, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (dynamic_cast<wxButton*>(child) != nullptr || dynamic_cast<wxChoice*>(child) != nullptr ||
            dynamic_cast<wxCheckBox*>(child) != nullptr || dynamic_cast<DateField*>(child) != nullptr ||
            (dynamic_cast<wxTextCtrl*>(child) != nullptr && !scrollsOrIsCompact(child))) {
            found.push_back(child);
            continue;
        }
        controlsOf(child, found);
    }
}

// The window as the start opened it on the low display, maximised (the work area less the title bar), and
// dragged as small as it goes: with every pane of the View menu shown, nothing lies over anything else, every
// control can be reached, and every list keeps a row.
TEST_F(SmallDisplayJourney, EveryPaneOfTheViewMenuShownAtOnceKeepsItsControlsApartAndWithinReach)
{
    wxRect const area = wxDisplay(m_window).GetClientArea();
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    // The user shows the panes by their keys (Activity Codes F3, Predecessors F5, Successors F6, Task Notes
    // F8, the resource graph Ctrl+G) and the two without a key from the View menu.
    realinput::focusTopLevel(m_window);
    ASSERT_TRUE(realinput::focus(m_view->m_listView));
    for (int key : {WXK_F3, WXK_F5, WXK_F6, WXK_F8})
        realinput::press(key);
    realinput::press('G', wxMOD_CONTROL);
    for (int item : {1071, 1075})
        command(item);
    realinput::settle(20);
    std::vector<char const*> const panes = {pane_code_selector, pane_activity_editor, pane_predecessors,
                                            pane_successors,    pane_resources,       pane_task_notes,
                                            pane_user_defined};
    for (char const* pane : panes)
        ASSERT_TRUE(m_view->isDockPaneShown(pane)) << pane;
    ASSERT_TRUE(m_view->resourceGraphShown());
    pick("A1010");

    struct Place {
        wxRect rect;
        char const* name;
    };
    for (Place const place : {Place{m_size, "as the start opened it"},
                              Place{wxRect(area.GetTopLeft(), roomOf(m_window)), "maximised"},
                              Place{wxRect(area.GetTopLeft(), wxSize(1, 1)), "as small as it goes"}}) {
        SCOPED_TRACE(place.name);
        m_window->SetSize(place.rect);
        realinput::settle(30);
        SCOPED_TRACE(placeOf(m_window));
        EXPECT_TRUE(area.Contains(m_window->GetScreenRect())) << "the window lies beyond the work area";

        // The table and the chart: the timescale above a row each.
        int const row = static_cast<int>(m_document->PM()->barOrganization().rowBlock());
        ASSERT_GT(row, 0);
        EXPECT_GE(shownPart(m_view->m_listView, area).GetHeight(), row) << "the table shows no row";
        EXPECT_GE(shownPart(m_view->m_visualWindow, area).GetHeight(), row) << "the chart shows no row";
        wxWindow* const timescale = m_view->timescaleWindow();
        EXPECT_EQ(shownPart(timescale, area), timescale->GetScreenRect()) << "the timescale is cut";

        // (a) Nothing lies over anything else.
        std::vector<std::string> const overlaps = overlapsIn(m_window, area);
        EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " controls lie over others:" << asLines(overlaps);

        // Each docked pane shows its title above it and keeps its least width.
        int const caption = m_view->dockManager().GetArtProvider()->GetMetric(wxAUI_DOCKART_CAPTION_SIZE);
        wxWindow* const managed = m_view->getManagedWindow();
        for (char const* name : panes) {
            SCOPED_TRACE(name);
            wxAuiPaneInfo const& info = m_view->dockManager().GetPane(name);
            // The dock layout's rectangle of the pane is its window's; the title stands above it.
            wxRect const title(managed->ClientToScreen(info.rect.GetTopLeft() - wxSize(0, caption)),
                               wxSize(info.rect.width, caption));
            EXPECT_EQ(shownPart(managed, area).Intersect(title), title)
                << "the title of " << placeOf(info.window) << " does not show";
            EXPECT_GE(info.window->GetSize().GetWidth(), dockPaneSetupOf(name).minimum.GetWidth())
                << placeOf(info.window) << " is narrower than its least width";
        }

        // (b) Each pane's controls, whole in its shown part or brought there by the wheel over the pane, and
        // as large as the toolkit draws them; each pane's list keeps its header and a row.
        std::vector<std::pair<std::string, wxWindow*>> shown;
        for (char const* name : panes)
            shown.emplace_back(name, m_view->dockManager().GetPane(name).window);
        // The graph's list and button scroll beside the graph.
        auto* const graph = dynamic_cast<wxSplitterWindow*>(m_view->m_resourceWindow);
        ASSERT_NE(graph, nullptr);
        shown.emplace_back("resource graph", graph->GetWindow1());
        for (auto const& [name, pane] : shown) {
            SCOPED_TRACE(name);
            ASSERT_NE(pane, nullptr);
            wxRect const view = shownPart(pane, area);
            if (view.IsEmpty()) {
                ADD_FAILURE() << "the pane " << placeOf(pane) << " does not show";
                continue;
            }
            std::vector<wxWindow*> controls;
            controlsOf(pane, controls);
            // A pane wider than its place scrolls sideways by its scroll bar (the wheel turns it up and down).
            int unitX = 0, unitY = 0;
            if (auto* const scrolled = dynamic_cast<wxScrolledWindow*>(pane))
                scrolled->GetScrollPixelsPerUnit(&unitX, &unitY);
            bool const sideways = unitX > 0 && pane->GetVirtualSize().GetWidth() > pane->GetClientSize().GetWidth();
            // Top to bottom, as the user goes down the pane: the wheel turns it one way.
            std::stable_sort(controls.begin(), controls.end(), [](wxWindow* one, wxWindow* other) {
                return one->GetScreenRect().y < other->GetScreenRect().y;
            });
            for (wxWindow* control : controls) {
                auto whole = [&] {
                    wxRect const shownPane = shownPart(pane, area);
                    wxRect const rect = control->GetScreenRect();
                    bool const across = sideways || shownPart(control, area).GetWidth() == rect.GetWidth();
                    return across && rect.y >= shownPane.y && rect.GetBottom() <= shownPane.GetBottom();
                };
                wxPoint const over = whole() ? wxPoint() : wheelPointOf(pane, area);
                for (int notch = 0; notch < 12 && !whole(); ++notch) {
                    wxRect const now = shownPart(pane, area);
                    realinput::wheel(over, control->GetScreenRect().GetBottom() > now.GetBottom() ? 1 : -1);
                }
                EXPECT_TRUE(whole()) << placeOf(control) << " cannot be reached in " << placeOf(pane)
                                     << " (its whole height " << pane->GetVirtualSize().GetHeight() << ")";
            }
            // Each control as large as the toolkit draws it.
            std::vector<std::string> squeezed;
            findSqueezed(pane, squeezed);
            EXPECT_TRUE(squeezed.empty()) << squeezed.size() << " controls squeezed:" << asLines(squeezed);
            std::vector<wxWindow*> lists;
            std::vector<wxGrid*> grids;
            std::vector<wxListCtrl*> rows;
            std::vector<wxPropertyGrid*> properties;
            std::vector<FieldListCtrl*> fields;
            descendantsOf(pane, grids);
            descendantsOf(pane, rows);
            descendantsOf(pane, properties);
            descendantsOf(pane, fields);
            lists.insert(lists.end(), grids.begin(), grids.end());
            lists.insert(lists.end(), rows.begin(), rows.end());
            lists.insert(lists.end(), properties.begin(), properties.end());
            lists.insert(lists.end(), fields.begin(), fields.end());
            for (wxWindow* list : lists) {
                std::string const cut = listShortOfARow(list);
                EXPECT_TRUE(cut.empty()) << "the list shows no row: " << cut;
            }
        }
    }
}

} // namespace
