// Every dialog and pane of a project window at the default font, opened as the user opens it: no label,
// button, check box, radio button, spin box, choice, box title, grid cell or list header is narrower than
// what it shows. Each control is compared with its own best size (or the measured text of a cell or header),
// never with a width of the test's own.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/fdrepdlg.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

#include "../view/chartfixture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "columns/columnmanager.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "exchange/dialogs/exportdlg.h"
#include "importjourney.h"
#include "journeysupport.h"
#include "labelfit.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "newprojectjourney.h"
#include "realinput.h"
#include "view/activitycodeselector.h"
#include "view/customchildframe.h"
#include "view/panes.h"
#include "view/projectview.h"

namespace {

void findClipped(wxWindow* window, wxWindow* top, std::vector<std::string>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !shownIn(child, top))
            continue;
        bool const labelled = wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxButton) ||
                              wxDynamicCast(child, wxCheckBox) || wxDynamicCast(child, wxRadioButton) ||
                              wxDynamicCast(child, wxStaticBox);
        bool const valued = wxDynamicCast(child, wxSpinCtrl) || wxDynamicCast(child, wxSpinCtrlDouble) ||
                            wxDynamicCast(child, wxChoice);
        bool const ellipsized = (child->GetWindowStyle() & wxST_ELLIPSIZE_MASK) != 0 &&
                                wxDynamicCast(child, wxStaticText) != nullptr;
        if ((labelled && !child->GetLabel().empty() && !ellipsized) || valued) {
            int const has = child->GetSize().x;
            int const needs = child->GetBestSize().x;
            if (has < needs)
                found.push_back(
                    describe(child, labelled ? child->GetLabel() : wxString("value"), has, needs));
        }
        if (auto* const grid = wxDynamicCast(child, wxGrid)) {
            wxClientDC dc(grid->GetGridWindow());
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                for (int col = 0; col < grid->GetNumberCols(); ++col) {
                    int rows = 1, cols = 1;
                    grid->GetCellSize(row, col, &rows, &cols);
                    wxString const text = grid->GetCellValue(row, col);
                    if (rows != 1 || cols != 1 || text.empty() || grid->GetColSize(col) == 0)
                        continue;
                    wxGridCellAttrPtr const attr = grid->GetOrCreateCellAttrPtr(row, col);
                    wxGridCellRendererPtr const renderer = attr->GetRendererPtr(grid, row, col);
                    int const needs = renderer->GetBestSize(*grid, *attr, dc, row, col).x;
                    if (grid->GetColSize(col) < needs)
                        found.push_back(describe(grid, text, grid->GetColSize(col), needs));
                }
            }
        }
        if (auto* const list = wxDynamicCast(child, wxListCtrl);
            list != nullptr && list->InReportView() && !list->HasFlag(wxLC_NO_HEADER)) {
            for (int col = 0; col < list->GetColumnCount(); ++col) {
                wxListItem item;
                item.SetMask(wxLIST_MASK_TEXT);
                list->GetColumn(col, item);
                int const needs = textWidth(list, item.GetText());
                if (list->GetColumnWidth(col) < needs)
                    found.push_back(describe(list, item.GetText(), list->GetColumnWidth(col), needs));
            }
        }
        findClipped(child, top, found);
    }
}

// Every control of the window, on the screen, that is narrower than what it shows.
std::vector<std::string> clippedControls(wxWindow* top)
{
    std::vector<std::string> found;
    findClipped(top, top, found);
    return found;
}

// Shows the dialog as its modal run would, keeps what of it is cut, and leaves it with Cancel.
class CheckEveryControl : public wxExpectModalBase<wxDialog, CheckEveryControl> {
public:
    explicit CheckEveryControl(std::vector<std::string>* found) : m_found(found) {}

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        dialog->Show();
        realinput::settle(10);
        *m_found = clippedControls(dialog);
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    std::vector<std::string>* m_found;
};

class SizesJourney : public ProjectJourney {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        m_path = testHome() + "/Sizes.qvx";
        ProjectManager project;
        // Every kind of relationship around A1010, so that the panes show every type's name.
        chart::build(project, {5, 4, 3, 2},
                     {{0, 1, Relationship::FinishToStart},
                      {1, 2, Relationship::StartToStart},
                      {1, 3, Relationship::FinishToFinish},
                      {0, 2, Relationship::StartToFinish}});
        // The four codes a new project has.
        ActivityManager& activities = *project.getActiveLayout()->SP()->activityManager();
        for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"}) {
            activities.addNewCode(code);
            for (wxString const value : {"Value 1", "Value 2", "Value 3"})
                activities.addNewValue(code, value);
        }
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        open();
        pick("A1010");
    }

    std::vector<wxString> m_messages;
};

// A journey that sizes the main window as the user drags it, and puts its size back at the end.
class WindowSizeJourney : public SizesJourney {
protected:
    void SetUp() override
    {
        SizesJourney::SetUp();
        ASSERT_NE(m_view, nullptr);
        m_window = wxGetTopLevelParent(m_view->m_frame);
        ASSERT_NE(m_window, nullptr);
        m_size = m_window->GetSize();
    }
    void TearDown() override
    {
        if (m_window != nullptr) {
            m_window->SetSize(m_size);
            realinput::settle(5);
        }
        SizesJourney::TearDown();
    }
    void resizeWindow(wxSize size)
    {
        m_window->SetSize(size);
        realinput::settle(20);
    }

    wxWindow* m_window = nullptr;
    wxSize m_size;
};

std::string joined(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += "\n  " + line;
    return text;
}

TEST_F(SizesJourney, NoControlOfADialogIsNarrowerThanWhatItShows)
{
    struct Opened {
        int menu;
        char const* name;
    };
    for (Opened const& dialog :
         {Opened{1031, "File > Project Info"}, Opened{1034, "File > Page Layout"},
          Opened{1043, "Edit > Find Activity"}, Opened{1061, "Edit > Renumber All Activities"},
          Opened{1065, "View > Manage Layouts"}, Opened{1092, "Format > Columns"},
          Opened{1102, "Tools > CPM Checker Settings"}, Opened{1105, "Tools > Filters"},
          Opened{1121, "Tools > Reports"}, Opened{1130, "Schedule > Sort"},
          Opened{1137, "Schedule > Scheduling Options"}, Opened{1138, "Schedule > Create Storepoint"},
          Opened{1139, "Schedule > Manage Storepoints"}, Opened{1140, "Schedule > Compare Storepoints"},
          Opened{1141, "Info > Code Library"}, Opened{1142, "Info > Calendars"},
          Opened{1143, "Info > Cost Accounts"}, Opened{1144, "Info > Resource Library"},
          Opened{1145, "Info > User Defined Fields"}}) {
        SCOPED_TRACE(dialog.name);
        std::vector<std::string> found;
        wxTEST_DIALOG(command(dialog.menu), CheckEveryControl(&found));
        EXPECT_TRUE(found.empty()) << dialog.name << " cuts:" << joined(found);
    }
}

TEST_F(SizesJourney, NoControlOfAPaneOrOfFindAndReplaceIsNarrowerThanWhatItShows)
{
    // Every pane the toolbar and the View menu switch on.
    for (int pane : {1023, 1024, 1025, 1026, 1027, 1029, 1074})
        command(pane);
    pick("A1010");
    realinput::settle(10);
    std::vector<std::string> const found = clippedControls(m_view->m_frame);
    EXPECT_TRUE(found.empty()) << "the project window's panes cut:" << joined(found);

    command(1044);
    wxFindReplaceDialog* dialog = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* const find = wxDynamicCast(window, wxFindReplaceDialog))
            dialog = find;
    }
    ASSERT_NE(dialog, nullptr);
    realinput::settle(10);
    std::vector<std::string> const cut = clippedControls(dialog);
    EXPECT_TRUE(cut.empty()) << "Find & Replace cuts:" << joined(cut);
    dialog->Close(true);
    realinput::settle(5);
}

// The code pane at the window's width: its rows of combo boxes, one above the other, each wholly inside the
// pane, and the pane no taller than its rows.
struct CodePaneRows {
    int rows = 0;       // how many rows the codes take
    int rowsHeight = 0; // from the pane's top to the bottom of the last row, its border included
    int paneHeight = 0;
    std::vector<std::string> cut; // combo boxes and rows not wholly inside the pane
    int widthOfAllInOneRow = 0;   // what one row of every code needs
};

CodePaneRows codePaneRows(ActivityCodeSelector* selector)
{
    CodePaneRows found;
    found.paneHeight = selector->GetClientSize().GetHeight();
    std::vector<int> tops;
    for (wxString const code : {"Project", "Phase", "Responsibility", "Area/Location"}) {
        CodeCtrl const* const row = selector->row(code);
        if (row == nullptr || row->m_panel == nullptr || row->m_cmbValues == nullptr) {
            found.cut.push_back(code.utf8_string() + " has no row");
            continue;
        }
        wxRect const panel = row->m_panel->GetRect();
        if (std::find(tops.begin(), tops.end(), panel.GetTop()) == tops.end())
            tops.push_back(panel.GetTop());
        // The border around each row of the wrapping layout.
        found.rowsHeight = std::max(found.rowsHeight, panel.GetBottom() + 1 + 3);
        found.widthOfAllInOneRow += row->m_panel->GetEffectiveMinSize().GetWidth() + 2 * 3;
        wxRect combo = row->m_cmbValues->GetScreenRect();
        combo.SetPosition(selector->ScreenToClient(combo.GetPosition()));
        wxRect const pane(selector->GetClientSize());
        for (wxRect const& part : {panel, combo}) {
            if (!pane.Contains(part))
                found.cut.push_back(code.utf8_string() + wxString::Format(": %d..%d outside 0..%d",
                                                                          part.GetTop(), part.GetBottom(),
                                                                          pane.GetBottom())
                                                             .utf8_string());
        }
    }
    found.rows = static_cast<int>(tops.size());
    return found;
}

TEST_F(WindowSizeJourney, TheCodePaneIsAsHighAsTheRowsOfItsComboBoxesAtTheWindowsWidth)
{
    command(1024);
    realinput::settle(10);
    ASSERT_TRUE(m_view->isDockPaneShown(pane_code_selector));
    ActivityCodeSelector* const selector = m_view->codeSelector();
    struct Width {
        int window;
        bool oneRow;
    };
    // Wide (one row), narrower (the fourth code wraps onto a second row), narrow (a row per code), and wide
    // again: the pane follows the window both ways.
    for (Width const width : {Width{1280, true}, Width{1000, false}, Width{560, false}, Width{1280, true}}) {
        SCOPED_TRACE(width.window);
        resizeWindow(wxSize(width.window, 800));
        CodePaneRows const pane = codePaneRows(selector);
        int const paneWidth = selector->GetClientSize().GetWidth();
        if (width.oneRow)
            ASSERT_LE(pane.widthOfAllInOneRow, paneWidth) << "the four codes do not fit one row of the pane";
        else
            ASSERT_GT(pane.widthOfAllInOneRow, paneWidth) << "the four codes fit one row of the narrow pane";
        EXPECT_EQ(pane.rows == 1, width.oneRow) << pane.rows << " rows";
        EXPECT_TRUE(pane.cut.empty()) << "the code pane cuts:" << joined(pane.cut);
        EXPECT_GE(pane.paneHeight, pane.rowsHeight) << "the pane is lower than its rows";
        EXPECT_LE(pane.paneHeight, pane.rowsHeight + 2)
            << "the pane is higher than its " << pane.rows << " rows";
        // The pane's maximum height never cuts its rows either.
        EXPECT_GE(m_view->dockManager().GetPane(pane_code_selector).max_size.GetHeight(), pane.rowsHeight)
            << "the pane's maximum cuts its " << pane.rows << " rows";
    }
}

// What of the control's window and the windows around it shows: the part of the screen the control must lie
// in to show whole.
wxRect visibleAround(wxWindow const* control)
{
    wxRect visible = wxGetTopLevelParent(const_cast<wxWindow*>(control))->GetScreenRect();
    for (wxWindow const* around = control->GetParent(); around != nullptr && !around->IsTopLevel();
         around = around->GetParent())
        visible.Intersect(wxRect(around->ClientToScreen(wxPoint(0, 0)), around->GetClientSize()));
    return visible;
}

// Whether the control lies wholly inside what its pane and the windows around it show; beyond the right edge
// of a pane that scrolls sideways counts as shown (none does without one).
bool shownWhole(wxWindow const* control, wxScrolledWindow const* sideways)
{
    wxRect const visible = visibleAround(control);
    wxRect const rect = control->GetScreenRect();
    return rect.GetTop() >= visible.GetTop() && rect.GetBottom() <= visible.GetBottom() &&
           ((rect.GetLeft() >= visible.GetLeft() && rect.GetRight() <= visible.GetRight()) ||
            (sideways != nullptr &&
             sideways->GetVirtualSize().GetWidth() > sideways->GetClientSize().GetWidth()));
}

// The control, its bottom and right edges against those of what shows of it, for a test's message.
std::string hiddenPlaceOf(wxWindow const* control)
{
    wxRect const visible = visibleAround(control);
    wxRect const rect = control->GetScreenRect();
    return describe(control, control->GetLabel(), rect.GetBottom(), visible.GetBottom()) +
           wxString::Format(" (right %d, visible right %d)", rect.GetRight(), visible.GetRight())
               .utf8_string();
}

// The shown controls inside the window, at any depth.
void shownControls(wxWindow* window, std::vector<wxWindow*>& found)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown())
            continue;
        if (wxDynamicCast(child, wxControl) != nullptr)
            found.push_back(child);
        shownControls(child, found);
    }
}

// Every control of the window that is not wholly inside what its pane and the windows around it show.
std::vector<std::string> hiddenControls(wxWindow* window, wxScrolledWindow* sideways)
{
    std::vector<wxWindow*> controls;
    shownControls(window, controls);
    std::vector<std::string> found;
    for (wxWindow const* control : controls) {
        if (!shownWhole(control, sideways))
            found.push_back(hiddenPlaceOf(control));
    }
    return found;
}

TEST_F(WindowSizeJourney, EveryFieldOfTheActivityEditorShowsAtTheSmallestWindowHeight)
{
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    struct Panes {
        std::vector<int> toggles;
        int width;
        char const* name;
    };
    // The editor alone, in a wide window and in one narrower than the editor (which then scrolls sideways),
    // then with the code pane and the predecessors pane docked above the chart as well.
    for (Panes const& panes : {Panes{{}, 1280, "the editor alone"}, Panes{{}, 700, "a narrow window"},
                               Panes{{1024, 1025}, 1280, "the code and predecessor panes"}}) {
        SCOPED_TRACE(panes.name);
        for (int toggle : panes.toggles)
            command(toggle);
        pick("A1010");
        // As low as the user can drag it.
        resizeWindow(wxSize(panes.width, 1));
        if (panes.width < 1280) {
            ASSERT_GT(m_view->m_editorPanel->GetVirtualSize().GetWidth(),
                      m_view->m_editorPanel->GetClientSize().GetWidth())
                << "the editor fits the narrow window";
        }
        std::vector<std::string> const hidden = hiddenControls(m_view->m_editorPanel, m_view->m_editorPanel);
        EXPECT_TRUE(hidden.empty()) << "at " << m_window->GetSize().GetHeight()
                                    << " px the activity editor hides (bottom > visible bottom):"
                                    << joined(hidden);
        resizeWindow(wxSize(1280, 800));
    }
}

// At the size the main window first opens at, the editor's fields show whole, none cut by its right edge.
TEST_F(WindowSizeJourney, EveryFieldOfTheActivityEditorShowsWholeAtTheWindowsFirstSize)
{
    ASSERT_TRUE(m_view->isDockPaneShown(pane_activity_editor));
    resizeWindow(wxSize(1200, 800));
    pick("A1010");
    realinput::settle(10);
    std::vector<std::string> const hidden = hiddenControls(m_view->m_editorPanel, nullptr);
    EXPECT_TRUE(hidden.empty()) << "at 1200x800 the activity editor cuts:" << joined(hidden);
}

TEST_F(WindowSizeJourney, APaneClosedByItsCloseButtonGivesBackTheHeightItNeeded)
{
    command(1024);
    command(1025);
    realinput::settle(10);
    int const withBoth = m_window->GetMinSize().GetHeight();
    ASSERT_GT(withBoth, 0);
    // The close button on the Predecessors pane's caption.
    wxAuiPaneInfo& pane = m_view->dockManager().GetPane(pane_predecessors);
    ASSERT_TRUE(pane.IsOk() && pane.IsShown());
    wxAuiManagerEvent click(wxEVT_AUI_PANE_BUTTON);
    click.SetManager(&m_view->dockManager());
    click.SetPane(&pane);
    click.SetButton(wxAUI_BUTTON_CLOSE);
    m_view->dockManager().ProcessEvent(click);
    realinput::settle(10);
    ASSERT_FALSE(m_view->isDockPaneShown(pane_predecessors));
    EXPECT_LT(m_window->GetMinSize().GetHeight(), withBoth) << "the window keeps the closed pane's height";
}

// A project opened with nothing selected in it, in the main window at the size it first takes (1200x800 on a
// display of 1600x1000), then a second one opened beside it, one imported and a new one, then a click on an
// activity: at each step every field and button of the shown project's activity editor shows whole, or the
// wheel over the editor brings it into view. In the network view the status bar names that view.
class EditorFirstSizeJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = journey::keepMessages(m_messages);
        for (char const* name : {"First", "Second"}) {
            ProjectManager project;
            chart::build(project, {5, 4, 3}, {{0, 1, Relationship::FinishToStart}});
            // A layout named after the view it was made for.
            project.getActiveLayout()->setName("Bar Chart");
            ASSERT_TRUE(project.serializer().serialize(wxString(path(name)), false));
        }
    }
    void TearDown() override
    {
        journey::closeAllDocuments();
        setMessageBoxHandler(m_previous);
    }

    static std::string path(std::string const& name) { return testHome() + "/" + name + ".qvx"; }
    static ProjectView* viewOf(wxDocument* document)
    {
        return document != nullptr ? dynamic_cast<ProjectView*>(document->GetFirstView()) : nullptr;
    }

    // The editor's fields and buttons that do not show whole, the wheel over the editor turned towards each
    // (top to bottom, up to twelve notches each, while a notch moves it) as the user would.
    static std::vector<std::string> editorOutOfReach(ProjectView* view)
    {
        wxScrolledWindow* const pane = view->m_editorPanel;
        wxRect const area = wxDisplay(pane).GetClientArea();
        std::vector<wxWindow*> controls;
        shownControls(pane, controls);
        std::stable_sort(controls.begin(), controls.end(), [](wxWindow* one, wxWindow* other) {
            return one->GetScreenRect().y < other->GetScreenRect().y;
        });
        std::vector<std::string> found;
        // Between the fields, found once: the search is slow.
        wxPoint over = wxDefaultPosition;
        for (wxWindow* control : controls) {
            if (!shownWhole(control, pane) && over == wxDefaultPosition)
                over = journey::wheelPointOf(pane, area);
            for (int notch = 0; notch < 12 && !shownWhole(control, pane); ++notch) {
                wxRect const before = control->GetScreenRect();
                realinput::wheel(over, before.GetBottom() > visibleAround(control).GetBottom() ? 1 : -1);
                if (control->GetScreenRect() == before)
                    break;
            }
            if (!shownWhole(control, pane))
                found.push_back(hiddenPlaceOf(control));
        }
        return found;
    }

    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

TEST_F(EditorFirstSizeJourney,
       EveryFieldAndButtonOfTheEditorShowsWhicheverProjectCameFirstAndWhateverIsSelected)
{
    wxWindow* const window = wxGetApp().m_mainFrame;
    SCOPED_TRACE("the main window " + journey::placeOf(window));
    auto expectEditorWhole = [&](ProjectView* view, char const* step) {
        SCOPED_TRACE(step);
        ASSERT_NE(view, nullptr) << "no project";
        realinput::settle(30);
        ASSERT_TRUE(view->isDockPaneShown(pane_activity_editor));
        std::vector<std::string> const cut = editorOutOfReach(view);
        EXPECT_TRUE(cut.empty()) << "the activity editor " << journey::placeOf(view->m_editorPanel)
                                 << " shows " << view->selectedActivityCount()
                                 << " selected, and cuts:" << joined(cut);
    };

    ProjectDocument* first = nullptr;
    ProjectView* view = nullptr;
    journey::openProject(path("First"), first, view);
    expectEditorWhole(view, "a project opened, nothing selected");

    ProjectDocument* second = nullptr;
    journey::openProject(path("Second"), second, view);
    expectEditorWhole(view, "a second project opened");

    // Tools > Export > Microsoft Project XML of the first, then Tools > Import of that file.
    std::string const exported = testHome() + "/Exported.xml";
    std::vector<wxString> notices;
    wxTEST_DIALOG(journey::choose(first, 1115), PressOk<ExportDlg>(),
                  ChooseFile(wxString::FromUTF8(exported), ChosenPath::Expected),
                  KeepNotice(notices).Optional());
    ProjectDocument* const imported =
        journey::importWithDefaults(exported, MainQuorvalFrame::ID_IMPORT_MSXML, second, notices);
    expectEditorWhole(viewOf(imported), "a project imported");

    expectEditorWhole(viewOf(journey::fileNew([](NewProject*) {})), "a new project");

    // Back to the second project's tab, where the user clicks an activity in the table.
    view = viewOf(second);
    ASSERT_NE(view, nullptr);
    view->m_frame->Activate();
    realinput::focusTopLevel(view->m_frame);
    realinput::settle(20);
    std::shared_ptr<Column> const column = view->activeLayout()->columns()->getColumns().front()->column;
    realinput::clickAt(journey::tableCell(view, "A1010", column));
    ASSERT_EQ(view->selectedActivityCount(), 1u);
    expectEditorWhole(view, "an activity clicked");

    // The network view of the layout named "Bar Chart".
    realinput::press('D', wxMOD_CONTROL);
    realinput::settle(20);
    ASSERT_EQ(view->getLayoutStyle(), NETWORK_VIEW);
    wxString const shown = view->m_frame->GetStatusBar()->GetStatusText(0);
    EXPECT_NE(shown.Find("Network Diagram"), wxNOT_FOUND) << "the status bar says \"" << shown << "\"";
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

} // namespace
