// Journeys through the real main window around the shell: the CPM checker scrolling the chart to a finding
// at the far end of a long schedule, with the bars still under their dates on the timescale; the timescale's
// sizing cursor under the mouse and its right-click menu; the window's title through File > New and the
// first save; the help book opened by the dialogs' Help buttons at every section the program asks for; and
// the shipped samples, opened, scheduled and checked without a change.

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/docview.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "../support/logcapture.h"
#include "../view/chartfixture.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "apptest.h"
#include "document/balloonnotes.h"
#include "document/messagebox.h"
#include "document/newproject.h"
#include "document/projectserializer.h"
#include "format/optionswindow.h"
#include "journeysupport.h"
#include "realinput.h"
#include "liborvek/src/stage.h"
#include "model/cpmparams.h"
#include "projectsettings/cpmcheckersettings.h"
#include "tests/commands/projectstate.h"
#include "tests/support/choosefile.h"
#include "view/customchildframe.h"
#include "view/formatopeners.h"
#include "view/tablewindows.h"
#include "visualizer/timescale.h"

namespace fs = boost::filesystem;

namespace {

QuorvalApp& shellApp()
{
    return wxGetApp();
}

// Lets the display and the toolkit catch up with what was sent to them.
void settleShell(int turns = 30)
{
    for (int turn = 0; turn < turns; ++turn) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

class ShellJourney : public ::testing::Test {
protected:
    void SetUp() override { m_previous = journey::keepMessages(m_messages); }
    void TearDown() override
    {
        if (g_mouseHandler != nullptr)
            g_mouseHandler->clearAction();
        if (m_document != nullptr)
            shellApp().m_docManager->CloseDocument(m_document, true);
        shellApp().ProcessPendingEvents();
        shellApp().ProcessIdle();
        setMessageBoxHandler(m_previous);
    }
    void open(std::string const& path)
    {
        m_document = dynamic_cast<ProjectDocument*>(shellApp().m_docManager->CreateDocument(path, wxDOC_SILENT));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
        m_view->Activate(true);
        settleShell(5);
        repaint();
    }
    void repaint()
    {
        shellApp().ProcessPendingEvents();
        ASSERT_GT(canvas().renderOffscreen(), 0u);
    }
    void menu(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_view->m_frame);
        m_view->m_frame->GetEventHandler()->ProcessEvent(event);
        shellApp().ProcessPendingEvents();
    }
    ProjectViewVisualWindow& canvas() { return *m_view->m_visualWindow; }
    LayoutData& layout() { return *m_document->PM()->getActiveLayout(); }
    ActivityManager& manager() { return *layout().SP()->activityManager(); }
    // The main window on top of the display, with the keyboard, as a user's click on it gives it.
    void raise()
    {
        auto* const top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(m_view->m_frame));
        ASSERT_NE(top, nullptr);
        top->Raise();
        // No window manager runs on the test display: the main window takes the keyboard focus itself.
        gdk_window_focus(gtk_widget_get_window(top->GetHandle()), GDK_CURRENT_TIME);
        settleShell();
    }

    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    std::vector<wxString> m_messages;
    MessageBoxHandler m_previous;
};

// ---- The CPM checker scrolls the chart to its finding

class CheckerScrollJourney : public ShellJourney {
protected:
    BN_CPM* note()
    {
        std::vector<BalloonNote*> notes;
        m_document->PM()->balloonNotepad().getBalloonNotes(notes, BN_CPMCHECKER);
        return notes.size() == 1 ? static_cast<BN_CPM*>(notes.front()) : nullptr;
    }
    wxPoint device(dpoint user)
    {
        dpoint const d = canvas().userToDevice(user);
        return wxPoint(static_cast<int>(d.x), static_cast<int>(d.y));
    }
    // The note's Skip button, where the chart last painted it, pressed and released with the mouse.
    void skip()
    {
        repaint();
        for (MouseRegion* region : canvas().regions().regions()) {
            auto* const found = static_cast<MR_BalloonNoteButton*>(region);
            if (region->m_type != MR_NOTEBUTTON || found->m_button != BN_SKIP)
                continue;
            drect const r = static_cast<MR_Rectangle const*>(found->m_shape)->rect();
            wxPoint const p = device(dpoint{r.x + r.width / 2, r.y + r.height / 2});
            for (wxMouseEvent event : {mouse::press(p.x, p.y), mouse::release(p.x, p.y)}) {
                event.SetEventObject(&canvas());
                canvas().GetEventHandler()->ProcessEvent(event);
            }
            shellApp().ProcessPendingEvents();
            return;
        }
        ADD_FAILURE() << "no Skip button on the chart";
    }
    MR_BarchartActivity const* barOf(Activity const* activity)
    {
        for (MouseRegion* region : canvas().regions().regions()) {
            if (region->m_type == MR_BARCHARTACTIVITY &&
                static_cast<MR_BarchartActivity*>(region)->m_activity == activity)
                return static_cast<MR_BarchartActivity*>(region);
        }
        return nullptr;
    }
};

// Where the chart last painted each part of the note (its body and its buttons) lies in the window, in its
// pixels; the names of the parts that do not lie wholly in it.
TEST_F(CheckerScrollJourney, EachNoteOfTheCheckerShowsWholeInTheChart)
{
    // Unlinked tasks from the project's start, each longer than the one before: each has an open start and an
    // open finish, and the finishes step across the first screen to beyond its right edge, where the chart
    // stays as it is for a finding whose bar starts in view.
    std::string const path = testHome() + "/NotesAtTheEdge.qvx";
    {
        ProjectManager project;
        std::vector<int> durations;
        for (int days = 90; days <= 140; days += 5)
            durations.push_back(days);
        chart::build(project, durations, {});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    open(path);
    // Tools > Run CPM Checker, then each finding in turn, Skip by Skip.
    menu(1101);
    int notes = 0;
    for (int skips = 0; note() != nullptr && skips < 40; ++skips) {
        SCOPED_TRACE(note()->m_activity->getId().utf8_string());
        repaint();
        wxRect const window(canvas().GetClientSize());
        int parts = 0;
        for (MouseRegion* region : canvas().regions().regions()) {
            if (region->m_type != MR_BALLOONNOTE && region->m_type != MR_NOTEBUTTON)
                continue;
            MouseRegion const* const shape = region->m_type == MR_BALLOONNOTE
                                                 ? static_cast<MR_BalloonNote*>(region)->m_shape
                                                 : static_cast<MR_BalloonNoteButton*>(region)->m_shape;
            drect const r = static_cast<MR_Rectangle const*>(shape)->rect();
            wxPoint const topLeft = device(dpoint{r.x, r.y});
            wxPoint const bottomRight = device(dpoint{r.x + r.width, r.y + r.height});
            ++parts;
            EXPECT_TRUE(window.Contains(wxRect(topLeft, bottomRight)))
                << (region->m_type == MR_BALLOONNOTE ? "the note" : "a button") << " stands at " << topLeft.x
                << ".." << bottomRight.x << " in a chart 0.." << window.GetRight() << " wide";
        }
        EXPECT_GT(parts, 1) << "the note is not on the chart";
        ++notes;
        skip();
    }
    EXPECT_GE(notes, 2);
    menu(1103);
}

// Fourteen tasks of ten days, one after the other: the last one's open finish lies months to the right of the
// first screen, near the end of the chart, where centring it asks for more than the scroll bar can give.
TEST_F(CheckerScrollJourney, AfterSkippingToTheOpenFinishTheBarsStandUnderTheirDates)
{
    std::string const path = testHome() + "/LongChain.qvx";
    {
        ProjectManager project;
        std::vector<chart::Link> links;
        for (int n = 0; n + 1 < 14; ++n)
            links.push_back({n, n + 1, Relationship::FinishToStart});
        chart::build(project, std::vector<int>(14, 10), links);
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    open(path);
    // The finish lies beyond the first screen, and less than half a screen before the chart's end.
    std::size_t const visible = canvas().GetVisibleColumnsEnd() - canvas().GetVisibleColumnsBegin();
    int const finishColumn =
        m_view->visualizer()->findActivity(*manager().getActivityPtr("A1130")).GetColumn();
    ASSERT_GT(std::size_t(finishColumn), canvas().GetVisibleColumnsEnd())
        << "the finish is on the first screen";
    ASSERT_GT(finishColumn - int(visible / 2), int(canvas().GetColumnCount() - visible))
        << "centring the finish would not reach past the chart's end";

    // Tools > Run CPM Checker, then Skip past the open start to the open finish.
    menu(1101);
    ASSERT_NE(note(), nullptr);
    for (int skips = 0; note() != nullptr && note()->getCpmType() != CPM_OPEN_FINISH && skips < 10; ++skips)
        skip();
    ASSERT_NE(note(), nullptr);
    ASSERT_EQ(note()->getCpmType(), CPM_OPEN_FINISH);
    Activity const* const finding = note()->m_activity;
    ASSERT_EQ(finding->getId(), "A1130");
    repaint();
    canvas().Update();
    m_view->m_timescaleWindow->Update();

    // The bar as the chart drew it: its left end in the window's pixels, with ink there.
    MR_BarchartActivity const* const bar = barOf(finding);
    ASSERT_NE(bar, nullptr) << "the finding's bar is not on the screen";
    drect const r = static_cast<MR_Rectangle const*>(bar->m_body)->rect();
    wxPoint const left = device(dpoint{r.x, r.y + r.height / 2});
    ASSERT_GE(left.x, 0);
    ASSERT_LT(left.x, canvas().GetClientSize().GetWidth());
    cairo_surface_t* const image = canvas().offscreen().surface();
    cairo_surface_flush(image);
    auto const* const pixels = cairo_image_surface_get_data(image);
    int const stride = cairo_image_surface_get_stride(image);
    wxPoint const middle = device(dpoint{r.x + r.width / 2, r.y + r.height / 2});
    std::uint32_t const ink =
        *reinterpret_cast<std::uint32_t const*>(pixels + middle.y * stride + middle.x * 4);
    EXPECT_NE(ink & 0xffffff, 0xffffffu) << "no bar drawn where its region is";

    // The same date on the timescale above it, from the strip's own scroll and scale, in screen pixels.
    TimescaleWindow* const timescale = m_view->m_timescaleWindow;
    std::shared_ptr<orvek::Stage> const stage = timescale->stage();
    double const onTimescale = (r.x - stage->scrollX()) * stage->scaleX();
    int const canvasLeft = canvas().GetScreenPosition().x;
    int const timescaleLeft = timescale->GetScreenPosition().x;
    double const dayWidth = (canvas().userToDevice(dpoint{m_view->visualizer()->dateX(chart::day(1)), 0}).x -
                             canvas().userToDevice(dpoint{m_view->visualizer()->dateX(chart::day(0)), 0}).x);
    EXPECT_NEAR(canvasLeft + left.x, timescaleLeft + onTimescale, 2.0)
        << "the bar stands " << (canvasLeft + left.x - timescaleLeft - onTimescale) / dayWidth
        << " days off its start on the timescale";
    // What the scroll bar shows is what the chart is drawn from.
    EXPECT_EQ(canvas().getScrollUnitsHoriz(), canvas().GetVisibleColumnsBegin());
    menu(1103);
}

// ---- The timescale strip: its cursor and its menu

class TimescaleJourney : public ShellJourney {
protected:
    void SetUp() override
    {
        ShellJourney::SetUp();
        std::string const path = testHome() + "/Timescale.qvx";
        ProjectManager project;
        chart::build(project, {5, 5}, {{0, 1, Relationship::FinishToStart}});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
        open(path);
        raise();
    }
    // A point inside the strip, in screen pixels.
    wxPoint insideStrip()
    {
        TimescaleWindow* const strip = m_view->m_timescaleWindow;
        wxSize const size = strip->GetClientSize();
        return strip->ClientToScreen(wxPoint(size.GetWidth() / 3, size.GetHeight() / 2));
    }
};

// Held while a menu is up: what it offers, then the choice of its first item, made through the toolkit's
// menu as a click on it makes it.
struct MenuSeen {
    std::vector<std::pair<int, wxString>> items;
    bool shown = false;
};

TEST_F(TimescaleJourney, UnderTheMouseTheStripShowsTheSizingCursor)
{
    TimescaleWindow* const strip = m_view->m_timescaleWindow;
    wxUIActionSimulator mouse;
    ASSERT_TRUE(mouse.MouseMove(insideStrip()));
    settleShell();
    GdkWindow* const window = gtk_widget_get_window(strip->GetHandle());
    ASSERT_NE(window, nullptr);
    GdkCursor* const shown = gdk_window_get_cursor(window);
    ASSERT_NE(shown, nullptr) << "the strip shows its parent's cursor";
    EXPECT_EQ(gdk_cursor_get_cursor_type(shown), GDK_SB_H_DOUBLE_ARROW);
}

// The pointer that crossed the table's header on its way into the table leaves no cursor of its own over the
// windows of the program: the strip of this project and that of a project opened afterwards show their own.
TEST_F(TimescaleJourney, APointerThatCrossedTheTableHeaderLeavesEveryStripItsSizingCursor)
{
    auto const sizing = [](TimescaleWindow* strip) {
        GdkWindow* const window = gtk_widget_get_window(strip->GetHandle());
        GdkCursor* const shown = window != nullptr ? gdk_window_get_cursor(window) : nullptr;
        return shown != nullptr && gdk_cursor_get_cursor_type(shown) == GDK_SB_H_DOUBLE_ARROW;
    };
    wxUIActionSimulator mouse;
    wxWindow* const header = m_view->m_listHeader;
    wxWindow* const table = m_view->m_listView;
    wxSize const headerSize = header->GetClientSize();
    wxSize const tableSize = table->GetClientSize();
    ASSERT_TRUE(mouse.MouseMove(
        header->ClientToScreen(wxPoint(headerSize.GetWidth() / 2, headerSize.GetHeight() / 2))));
    settleShell();
    ASSERT_TRUE(
        mouse.MouseMove(table->ClientToScreen(wxPoint(tableSize.GetWidth() / 2, tableSize.GetHeight() / 2))));
    settleShell();
    ASSERT_TRUE(mouse.MouseMove(insideStrip()));
    settleShell();
    EXPECT_TRUE(sizing(m_view->m_timescaleWindow)) << "the strip of the project shows another cursor";

    // Another project, opened afterwards.
    std::string const path = testHome() + "/Timescale2.qvx";
    {
        ProjectManager project;
        chart::build(project, {3}, {});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    auto* const other =
        dynamic_cast<ProjectDocument*>(shellApp().m_docManager->CreateDocument(path, wxDOC_SILENT));
    ASSERT_NE(other, nullptr);
    auto* const otherView = dynamic_cast<ProjectView*>(other->GetFirstView());
    ASSERT_NE(otherView, nullptr);
    otherView->Activate(true);
    settleShell();
    EXPECT_TRUE(sizing(otherView->m_timescaleWindow)) << "the strip of the next project shows another cursor";
    shellApp().m_docManager->CloseDocument(other, true);
    settleShell(5);
}

// Notes the page the Format window opened on and closes it with Cancel.
class NotePage : public wxExpectModalBase<OptionsWindow, NotePage> {
public:
    explicit NotePage(int* page) : m_page(page) {}

protected:
    int OnInvoked(OptionsWindow* window) const override
    {
        *m_page = window->selectedPage();
        return wxID_CANCEL;
    }

private:
    int* m_page;
};

TEST_F(TimescaleJourney, ARightClickOffersFormatTimescaleWhichOpensTheTimescalePage)
{
    // The menu as built for the strip.
    std::unique_ptr<wxMenu> const built = timescale_context_menu();
    ASSERT_EQ(built->GetMenuItemCount(), 1u);
    EXPECT_EQ(built->FindItemByPosition(0)->GetId(), 1099);
    EXPECT_EQ(built->FindItemByPosition(0)->GetItemLabelText(), "Format Timescale...");

    // A real right click on the strip pops it up; its item is chosen through the toolkit's menu.
    TimescaleWindow* const strip = m_view->m_timescaleWindow;
    MenuSeen seen;
    auto const onOpen = [&seen](wxMenuEvent& event) {
        wxMenu* const shown = event.GetMenu();
        if (shown == nullptr || seen.shown)
            return;
        seen.shown = true;
        for (wxMenuItem* item : shown->GetMenuItems())
            seen.items.emplace_back(item->GetId(), item->GetItemLabelText());
        // Chosen as a click on the item chooses it, once the menu has come up.
        wxMenuItem* const first = shown->FindItemByPosition(0);
        GtkWidget* const widget = first->GetMenuItem();
        wxTheApp->CallAfter([widget] { gtk_menu_item_activate(GTK_MENU_ITEM(widget)); });
        wxTheApp->CallAfter([shown] { gtk_menu_popdown(GTK_MENU(shown->m_menu)); });
    };
    strip->Bind(wxEVT_MENU_OPEN, onOpen);
    int page = -1;
    LogCapture log;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator mouse;
            ASSERT_TRUE(mouse.MouseMove(insideStrip()));
            settleShell(5);
            ASSERT_TRUE(mouse.MouseClick(wxMOUSE_BTN_RIGHT));
            for (int turn = 0; turn < 300 && !log.contains(google::GLOG_INFO, "Leaving Format > Timescale");
                 ++turn)
                settleShell(1);
        },
        NotePage(&page));
    strip->Unbind(wxEVT_MENU_OPEN, onOpen);
    ASSERT_TRUE(seen.shown) << "no menu came up";
    ASSERT_EQ(seen.items.size(), 1u);
    EXPECT_EQ(seen.items[0].first, 1099);
    EXPECT_EQ(seen.items[0].second, "Format Timescale...");
    EXPECT_TRUE(log.contains(google::GLOG_INFO, "Entering Format > Timescale"));
    EXPECT_EQ(page, ProjectView::FORMAT_PAGE_TIMESCALE);
    // A right click is no stretch: the chart keeps its scale and no gesture is left running.
    EXPECT_FALSE(g_mouseHandler != nullptr && g_mouseHandler->hasAction());
}

// ---- The window's title

// Types a title into the New Project dialog, as the user does, and presses OK.
class TitleTheProject : public wxExpectModalBase<NewProject, TitleTheProject> {
public:
    explicit TitleTheProject(wxString title) : m_title(std::move(title)) {}

protected:
    int OnInvoked(NewProject* dialog) const override
    {
        dialog->m_title->SetValue(m_title);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog);
        dialog->ProcessWindowEvent(ok);
        return wxID_OK;
    }

private:
    wxString m_title;
};

TEST_F(ShellJourney, FileNewShowsTheTitleUntilTheFirstSaveThenTheFileAndNoProjectShowsTheProduct)
{
    MainQuorvalFrame* const frame = shellApp().m_mainFrame;
    std::size_t const before = shellApp().m_docManager->GetDocumentsVector().size();
    wxCommandEvent fileNew(wxEVT_MENU, wxID_NEW);
    fileNew.SetEventObject(frame);
    wxTEST_DIALOG(frame->ProcessWindowEvent(fileNew), TitleTheProject("Harbour Wall"));
    shellApp().ProcessPendingEvents();
    ASSERT_EQ(shellApp().m_docManager->GetDocumentsVector().size(), before + 1);
    m_document = dynamic_cast<ProjectDocument*>(shellApp().m_docManager->GetDocumentsVector().back());
    ASSERT_NE(m_document, nullptr);
    m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
    ASSERT_NE(m_view, nullptr);
    wxString const title = frame->GetTitle();
    EXPECT_TRUE(title.StartsWith("Harbour Wall")) << title;
    EXPECT_TRUE(title.EndsWith(" - Quorval")) << title;
    EXPECT_EQ(title.Find("unnamed"), wxNOT_FOUND) << title;

    // After the first save the window names the file.
    std::string const path = testHome() + "/Harbour.qvx";
    wxTEST_DIALOG(menu(wxID_SAVEAS), ChooseFile(wxString(path)));
    EXPECT_EQ(frame->GetTitle(), "Harbour.qvx - Quorval");

    // With no project the window shows the product's name, with no version number of 0 after it.
    shellApp().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    shellApp().ProcessPendingEvents();
    EXPECT_EQ(frame->GetTitle(), shellApp().getProductName());
    EXPECT_FALSE(frame->GetTitle().EndsWith(" 0")) << frame->GetTitle();
}

// Remembers the folder and the file name the Save As chooser proposes, and cancels it.
class SeeProposal : public wxExpectModalBase<wxFileDialog, SeeProposal> {
public:
    SeeProposal(wxString* folder, wxString* name) : m_folder(folder), m_name(name) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override
    {
        *m_folder = dialog->GetDirectory();
        *m_name = dialog->GetFilename();
        return wxID_CANCEL;
    }

private:
    wxString* m_folder;
    wxString* m_name;
};

TEST_F(ShellJourney, SaveAsOfANewProjectProposesItsTitleInTheSchedulesFolder)
{
    // On the first start File > Open showed the samples: the folder a file was last opened from is theirs.
    wxString const schedules = shellApp().m_defaultSchedulesPath;
    ASSERT_TRUE(wxDirExists(schedules));
    shellApp().m_docManager->SetLastDirectory(schedules + "/Samples");
    MainQuorvalFrame* const frame = shellApp().m_mainFrame;
    wxCommandEvent fileNew(wxEVT_MENU, wxID_NEW);
    fileNew.SetEventObject(frame);
    wxTEST_DIALOG(frame->ProcessWindowEvent(fileNew), TitleTheProject("Harbour Wall / Phase 2"));
    shellApp().ProcessPendingEvents();
    m_document = dynamic_cast<ProjectDocument*>(shellApp().m_docManager->GetDocumentsVector().back());
    ASSERT_NE(m_document, nullptr);
    m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
    ASSERT_NE(m_view, nullptr);
    wxString const before = m_document->GetFilename();

    wxString folder, name;
    wxTEST_DIALOG(menu(wxID_SAVEAS), SeeProposal(&folder, &name));
    EXPECT_EQ(folder, schedules);
    // The folder separator in the title would name a folder that is not there.
    EXPECT_EQ(name, "Harbour Wall - Phase 2.qvx");
    // Cancelled: the project still has no file and keeps its title in the window.
    EXPECT_EQ(m_document->GetFilename(), before);
    EXPECT_FALSE(m_document->GetDocumentSaved());
    EXPECT_TRUE(frame->GetTitle().StartsWith("Harbour Wall / Phase 2")) << frame->GetTitle();
}

// ---- The help book

// Shows the dialog as its modal run would, presses F1 on the keyboard, keeps the page the help book then
// shows, and leaves the dialog with Cancel.
class PressF1 : public wxExpectModalBase<wxDialog, PressF1> {
public:
    explicit PressF1(wxString* page) : m_page(page) {}

protected:
    int OnInvoked(wxDialog* dialog) const override
    {
        wxHtmlHelpController* const help = shellApp().m_helpController;
        // The book first shows a page of its own, so that a page shown afterwards is F1's.
        help->DisplaySection(1003);
        realinput::focusTopLevel(dialog);
        realinput::press(WXK_F1);
        settleShell(10);
        *m_page = help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage();
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    wxString* m_page;
};

// The tree of the help window's contents page.
wxTreeCtrl* findContentsTree(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    if (auto* const tree = wxDynamicCast(window, wxTreeCtrl))
        return tree;
    for (wxWindow* child : window->GetChildren()) {
        if (wxTreeCtrl* const tree = findContentsTree(child))
            return tree;
    }
    return nullptr;
}

TEST_F(ShellJourney, F1InADialogOpensItsHelpOrTheHelpBook)
{
    std::string const path = testHome() + "/HelpKey.qvx";
    {
        ProjectManager project;
        chart::build(project, {5});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    open(path);
    struct Case {
        int menu;
        char const* dialog;
        char const* page;
    };
    // Tools > CPM Checker Settings has a Help button of its own; File > Project Info has none.
    for (Case const& c : {Case{1102, "CPM Checker Settings", "checker.html"}, Case{1031, "Project Info", "index.html"}}) {
        SCOPED_TRACE(c.dialog);
        wxString page;
        wxTEST_DIALOG(menu(c.menu), PressF1(&page));
        EXPECT_NE(page.Find(c.page), wxNOT_FOUND) << "F1 showed " << page;
    }

    // The contents name the book once: its pages stand under the book's title, not under a second one.
    wxTreeCtrl* const contents = findContentsTree(shellApp().m_helpController->GetHelpWindow());
    ASSERT_NE(contents, nullptr);
    wxTreeItemIdValue cookie;
    wxTreeItemId const book = contents->GetFirstChild(contents->GetRootItem(), cookie);
    ASSERT_TRUE(book.IsOk());
    EXPECT_EQ(contents->GetItemText(book), "Quorval Help");
    wxTreeItemIdValue inside;
    for (wxTreeItemId item = contents->GetFirstChild(book, inside); item.IsOk();
         item = contents->GetNextChild(book, inside))
        EXPECT_NE(contents->GetItemText(item), contents->GetItemText(book));
    if (wxFrame* const frame = shellApp().m_helpController->GetFrame())
        frame->Close(true);
}

// Every section of the help book the program's code asks for: the numbers given to the help controller
// directly, as a dialog's HelpSection and in the Format window's table of pages.
std::set<int> helpSectionsTheCodeAsksFor()
{
    std::set<int> sections;
    std::regex const asked(
        R"((?:displayHelpSection|show_manage_help|DisplaySection|m_showHelp)\s*\(\s*(\d{4})\s*\)|HelpSection\s*=\s*(\d{4}))");
    for (fs::recursive_directory_iterator it(fs::path(QUORVAL_SOURCE_DIR) / "src"), end; it != end; ++it) {
        std::string const extension = it->path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(it->path().string());
        std::stringstream text;
        text << in.rdbuf();
        std::string const source = text.str();
        for (std::sregex_iterator match(source.begin(), source.end(), asked), last; match != last; ++match)
            sections.insert(std::stoi((*match)[1].matched ? (*match)[1].str() : (*match)[2].str()));
    }
    for (int page = -1; page <= 8; ++page)
        sections.insert(format_help_section(page));
    return sections;
}

// Presses the CPM Checker Settings dialog's Help button, then leaves it with Cancel.
class PressHelp : public wxExpectModalBase<CPMCheckerSettings, PressHelp> {
protected:
    int OnInvoked(CPMCheckerSettings* dialog) const override
    {
        wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
        help.SetEventObject(dialog);
        dialog->ProcessWindowEvent(help);
        return wxID_CANCEL;
    }
};

TEST_F(ShellJourney, EveryHelpSectionTheProgramAsksForHasItsPage)
{
    wxHtmlHelpController* const help = shellApp().m_helpController;
    ASSERT_NE(help, nullptr);
    std::set<int> const sections = helpSectionsTheCodeAsksFor();
    // The dialogs named in the help book's contents ask for these at least.
    for (int section : {1018, 1020, 1021, 1022, 1025, 1031, 1033, 1034, 1036, 1037})
        EXPECT_EQ(sections.count(section), 1u) << "the code no longer asks for " << section;

    // The CPM Checker Settings dialog's Help button, pressed in the dialog Tools > CPM Checker Settings
    // opens.
    std::string const path = testHome() + "/Help.qvx";
    {
        ProjectManager project;
        chart::build(project, {5});
        ASSERT_TRUE(project.serializer().serialize(wxString(path), false));
    }
    open(path);
    ASSERT_TRUE(help->DisplaySection(1000));
    wxTEST_DIALOG(menu(1102), PressHelp());
    wxHtmlHelpWindow* const window = help->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    wxString const checkerPage = window->GetHtmlWindow()->GetOpenedPage();
    EXPECT_NE(checkerPage.Find("checker"), wxNOT_FOUND) << "Help showed " << checkerPage;

    // Each section the program asks for opens a page of its own that has something to say.
    for (int section : sections) {
        SCOPED_TRACE(section);
        EXPECT_TRUE(help->DisplaySection(section)) << "the help book has no section " << section;
        wxString const page = window->GetHtmlWindow()->GetOpenedPage();
        EXPECT_FALSE(page.empty());
        EXPECT_GT(window->GetHtmlWindow()->ToText().length(), 200u) << page;
    }
    if (wxFrame* const frame = help->GetFrame())
        frame->Close(true);
}

// ---- The shipped samples

// The project as the user sees it: the late dates of the longest path are worked out afresh by each schedule
// and not kept in the file, so they are left out.
ProjectState shownState(ProjectManager const& project)
{
    ProjectState state = captureProject(project);
    std::regex const path(" path=.*? od=");
    for (auto& entry : state)
        entry.second = std::regex_replace(entry.second, path, " od=");
    return state;
}

TEST_F(ShellJourney, TheSamplesAreScheduledComparedToABaselineAndPassTheChecker)
{
    fs::path const folder = fs::path(shellApp().m_installationPath.utf8_string()) / "Resources" / "samples";
    std::vector<fs::path> samples;
    for (fs::directory_iterator it(folder), end; it != end; ++it) {
        if (it->path().extension() == ".qvx")
            samples.push_back(it->path());
    }
    std::sort(samples.begin(), samples.end());
    ASSERT_GE(samples.size(), 2u) << "no samples in " << folder;
    for (fs::path const& sample : samples) {
        SCOPED_TRACE(sample.filename().string());
        // Worked on a copy, as the first run gives the user one.
        std::string const path = testHome() + "/" + sample.filename().string();
        fs::copy_file(sample, path, fs::copy_options::overwrite_existing);
        LogCapture log;
        open(path);
        ProjectState const opened = shownState(*m_document->PM());

        // Real logic: float somewhere, the finish milestone on a working day, a baseline compared in the
        // layout.
        bool floating = false;
        std::vector<Activity const*> activities;
        manager().getAllActivities(activities);
        for (Activity const* activity : activities) {
            floating = floating || activity->getTotalFloat().count > 0;
            if (activity->getType() != Activity::FinishMilestone)
                continue;
            // The finish is the end of the last working day: the instant before it falls on that day.
            boost::posix_time::ptime const finish =
                activity->getCurrentFinish() - boost::posix_time::minutes(1);
            int const weekday = finish.date().day_of_week().as_number();
            EXPECT_TRUE(weekday != 0 && weekday != 6) << activity->getId() << " stands on a weekend";
        }
        EXPECT_TRUE(floating) << "every activity is critical";
        ASSERT_TRUE(layout().getActiveStorepoint());
        EXPECT_NE(layout().getActiveStorepoint()->name(), "Baseline")
            << "the layout shows the baseline itself";
        bool baseline = false;
        for (ComparedStorepoint const& compared : layout().getComparisons()) {
            if (!compared.storepoint || compared.storepoint == layout().getActiveStorepoint() ||
                compared.storepoint->name() != "Baseline")
                continue;
            baseline = true;
            EXPECT_NO_THROW(layout().getComparisonBar(compared, "Bar Activity"))
                << "no bars for the baseline";
        }
        EXPECT_TRUE(baseline) << "the layout compares no storepoint named Baseline";
        for (std::string const& line : log.messages(google::GLOG_ERROR))
            ADD_FAILURE() << "opening and drawing logged: " << line;

        // Schedule > Schedule Now changes nothing: the sample was scheduled when it was written.
        menu(ProjectView::ID_SCHEDULE_NOW);
        repaint();
        EXPECT_TRUE(sameState(opened, shownState(*m_document->PM())));

        // Tools > Run CPM Checker finds nothing, and says so at once.
        m_messages.clear();
        menu(1101);
        ASSERT_EQ(m_messages.size(), 1u) << (m_messages.empty() ? wxString() : m_messages.front());
        EXPECT_EQ(m_messages.front(), "CPM Checker: Finished checking CPM.");
        EXPECT_TRUE(sameState(opened, shownState(*m_document->PM())));
        for (std::string const& line : log.messages(google::GLOG_ERROR))
            ADD_FAILURE() << "scheduling and checking logged: " << line;

        shellApp().m_docManager->CloseDocument(m_document, true);
        m_document = nullptr;
        shellApp().ProcessPendingEvents();
    }
}

} // namespace
