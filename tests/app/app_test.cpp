// The application as started by the test main: folders, settings, menus, pictures, cursors, the project
// frame's tool bar and status bar, documents through the main frame, and the About box.

#include <clocale>
#include <sys/wait.h>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "app/spellcheck.h"
#include "app/statusbar.h"
#include "app/version.h"
#include "apptest.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "journeysupport.h"
#include "layout/layout.h"
#include "model/storepoint.h"
#include "style/bitmapmanager.h"
#include "view/customchildframe.h"
#include "view/projectview.h"

namespace fs = boost::filesystem;

namespace {

// The tests share this one running application, so whatever a test changes in it stays changed for
// the tests after it.
QuorvalApp& app()
{
    return wxGetApp();
}

// The folders are looked up on disk as well as compared by name, so a path that is composed
// correctly but was not created still fails.
TEST(StartupTest, FoldersFollowTheDesktopLayoutAndTheApplicationName)
{
    std::string const home = testHome();
    EXPECT_EQ(app().GetAppName(), "Quorval Project Manager");
    EXPECT_EQ(QuorvalApp::userDataDir(), home + "/.local/share/Quorval Project Manager");
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/Quorval Project Manager"));
    EXPECT_EQ(app().m_defaultSchedulesPath, home + "/Documents/Schedules");
    EXPECT_TRUE(fs::is_directory(home + "/Documents/Schedules/Samples"));
    EXPECT_EQ(app().setting<std::string>("autosave.path"), home + "/.local/share/Quorval Project Manager/autosaves");
    // The folder the program runs from sits beside its resources.
    EXPECT_TRUE(fs::exists(std::string(app().m_installationPath.fn_str()) + "Resources/license.txt"));
}

TEST(StartupTest, TheSettingsFileIsRead)
{
    EXPECT_EQ(app().setting<unsigned int>("autosave.seconds"), 300u);
    // The setting counts seconds and the timer milliseconds: 300 x 1000 = 300000.
    EXPECT_EQ(app().m_autoSaveTimer.GetInterval(), 300000);
    EXPECT_TRUE(app().m_autoSaveTimer.IsRunning());
    EXPECT_TRUE(app().autoSaveEnabled());
    EXPECT_FALSE(app().m_openedFromCommandLine);
}

TEST(StartupTest, NumbersInFilesKeepTheirFormWhateverTheUsersLanguage)
{
    // A null locale only asks for the current one and changes nothing. Under a locale with a
    // decimal comma, 1.5 would be formatted as "1,50" and numbers in files would depend on the
    // user's language.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(wxString::Format("%.2f", 1.5), "1.50");
}

TEST(StartupTest, TheSpellingEngineLoadsBesideTheGui)
{
    // The installation path ends in its separator, so the folder name is appended directly.
    std::string const dictionary = std::string(app().m_installationPath.fn_str()) + "Resources/dictionaries/en_US.dic";
    if (!fs::exists(dictionary))
        GTEST_SKIP() << "no en_US dictionary installed";
    MainQuorvalFrame* const frame = app().m_mainFrame;
    // Waits at most 200 x 50 ms = 10 seconds and stops as soon as the flag is set. The loop
    // handles no events, so the engine has to finish loading without help from this thread.
    for (int n = 0; n < 200 && !frame->m_spellCheckerReady.load(); ++n)
        wxMilliSleep(50);
    ASSERT_TRUE(frame->m_spellCheckerReady.load());
    SpellCheckEngine const* const engine = frame->m_spellChecker.load();
    // A fatal check, because the pointer is used on the next lines.
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsWordInDictionary("schedule"));
    // The misspelt word shows that the dictionary is really consulted; an engine that accepts
    // everything would pass the line above.
    EXPECT_FALSE(engine->IsWordInDictionary("schedlue"));
}

TEST(VersionTest, FourNumbersOrNothing)
{
    EXPECT_EQ(splitVersion("4.5.2.117"), (VersionValue{4, 5, 2, 117}));
    // Too few numbers, too many, letters, a space at either end and an empty text: each breaks the
    // rule of exactly four numbers in its own way, and the parser must not trim or fill in.
    for (wxString const text : {"4.5", "4.5.2", "4.5.2.117.1", "a.b.c.d", " 4.5.2.117", "4.5.2.117 ", ""})
        EXPECT_THROW(splitVersion(text), std::runtime_error) << text;
    // 99999999999 is above 4294967295, the largest unsigned 32-bit number. The form is right and
    // only the range is wrong, so the kind of exception is left open here.
    EXPECT_ANY_THROW(splitVersion("4.5.2.99999999999"));
    EXPECT_EQ(app().getVersionString(), buildVersionText());
    VersionValue const version = splitVersion(buildVersionText());
    // A build before the first release names no major version.
    EXPECT_EQ(app().getProductName(), version[0] == 0 ? wxString("Quorval Project Manager")
                                                      : wxString::Format("Quorval Project Manager %u", version[0]));
    // Guards the case of major version 0, which must not show up in the name. The space in the
    // pattern lets a major version such as 10 pass.
    EXPECT_FALSE(app().getProductName().EndsWith(" 0"));
}

TEST(MainFrameTest, MenusWithTheDeveloperTools)
{
    MainQuorvalFrame* const frame = app().m_mainFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app().GetTopWindow(), frame);
    wxMenuBar* const bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<wxString> titles;
    for (size_t n = 0; n < bar->GetMenuCount(); ++n)
        titles.push_back(bar->GetMenuLabel(n));
    // GetMenuLabel returns the titles with their mnemonic marks, so the ampersands belong to the
    // expected texts; the order of the menus is compared too.
    EXPECT_EQ(titles, (std::vector<wxString>{"&File", "&Tools", "&Debug", "&Help"}));
    // wx counts separators as menu items, so adding or removing one changes these numbers as well.
    EXPECT_EQ(frame->m_fileMenu->GetMenuItemCount(), 6u);
    EXPECT_EQ(frame->m_importMenu->GetMenuItemCount(), 4u);
    EXPECT_EQ(frame->m_helpMenu->GetMenuItemCount(), 6u);
    // The part after the tab is the keyboard shortcut, which wx keeps inside the item's label.
    EXPECT_EQ(frame->m_helpMenu->FindItem(1160)->GetItemLabel(), "&Quorval Help...\tF1");
    // Only the end of the address is compared, which leaves the host open while fixing the script
    // and the version it is given.
    EXPECT_TRUE(MainQuorvalFrame::updateCheckAddress("4.5.2.117").EndsWith("/downloads/updatecheck.php?version=4.5.2.117"));
}

TEST(GraphicsTest, EveryPictureAndCursorIsThere)
{
    struct Picture {
        char const* name;
        int width;
        int height;
    };
    // The sizes catch a picture stored under the wrong name. The 144 dpi welcome picture is 1.5
    // times the plain one: 544 x 1.5 = 816, and 159 x 1.5 = 238.5, rounded up to 239.
    for (Picture const& p : {Picture{"printer_24_png", 24, 24}, Picture{"printer_png", 16, 16},
                             Picture{"cur_tie_ss_png", 32, 32}, Picture{"dialog_error_png", 22, 22},
                             Picture{"about_png", 300, 425}, Picture{"goldseal_png", 360, 360},
                             Picture{"new_project_welcome_png", 544, 159},
                             Picture{"new_project_welcome_144dpi_png", 816, 239},
                             Picture{"quorval_logo_header_png", 450, 113}, Picture{"quorval_logo_white_png", 784, 408},
                             Picture{"dates_small_png", 16, 16}, Picture{"money_disabled_png", 16, 16}}) {
        wxBitmap const& bitmap = theBitmapManager.getBitmap(p.name);
        // Fatal, since asking an invalid bitmap for its size makes no sense.
        ASSERT_TRUE(bitmap.IsOk()) << p.name;
        EXPECT_EQ(bitmap.GetWidth(), p.width) << p.name;
        EXPECT_EQ(bitmap.GetHeight(), p.height) << p.name;
    }
    BitmapManager& m = theBitmapManager;
    // Some displays (a virtual X server among them) give no cursor's picture back, so no hot spot can be read.
    wxImage probeImage(16, 16);
    // A probe with a known hot spot of (2, 2) is turned into a cursor and read back; only if the
    // same point returns can the real cursors' hot spots be judged on this display.
    probeImage.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 2);
    probeImage.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 2);
    bool const hotSpotsReadable = wxCursor(probeImage).GetHotSpot() == wxPoint(2, 2);
    // The network drawing cursors point at (9, 9), the relationship cursors at (3, 3).
    struct Cursor {
        wxCursor const* cursor;
        char const* name;
        wxPoint hotSpot;
    };
    for (Cursor const& c : {Cursor{&m.m_cursorNetworkActivityFs, "activity fs", {9, 9}},
                            Cursor{&m.m_cursorNetworkActivity, "activity", {9, 9}},
                            Cursor{&m.m_cursorNetworkText, "text", {9, 9}},
                            Cursor{&m.m_cursorNetworkTextHover, "text hover", {9, 9}},
                            Cursor{&m.m_cursorNetworkImage, "image", {9, 9}},
                            Cursor{&m.m_cursorTieFf, "tie ff", {3, 3}},
                            Cursor{&m.m_cursorTieFinish, "tie finish", {3, 3}},
                            Cursor{&m.m_cursorTieFs, "tie fs", {3, 3}},
                            Cursor{&m.m_cursorTieSf, "tie sf", {3, 3}},
                            Cursor{&m.m_cursorTieSs, "tie ss", {3, 3}},
                            Cursor{&m.m_cursorTieStart, "tie start", {3, 3}}}) {
        // Checked on every display, as it does not depend on reading the hot spot back.
        EXPECT_TRUE(c.cursor->IsOk()) << c.name;
        if (hotSpotsReadable) {
            EXPECT_EQ(c.cursor->GetHotSpot(), c.hotSpot) << c.name;
        }
    }
    if (!hotSpotsReadable)
        GTEST_SKIP() << "this display gives no cursor picture back: the cursors' hot spots were not checked";
}

// Opens a project through the document manager as the command line does, and closes it afterwards.
class ProjectFrameTest : public ProjectJourney {
protected:
    // Writes a small project to disk and opens it as a document, so the tests see a project that
    // has gone through saving and loading. A fatal failure in here skips the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        // The handler in place before is kept, so that TearDown can put it back for the tests that
        // follow.
        m_previous = journey::keepCaptions(m_captions, wxNO);
        m_path = testHome() + "/Plan.qvx";
        // Local on purpose: this object only produces the file and is gone when SetUp returns,
        // while the document loads a project of its own.
        ProjectManager project;
        project.m_title = "Plan title";
        project.createBlankStorepoint("Storepoint 1", true);
        ASSERT_TRUE(project.serializer().serialize(wxString(m_path), false));
        // The cast gives null both when nothing was opened and when the document is of another
        // type; the check below covers the two cases.
        m_document = dynamic_cast<ProjectDocument*>(app().m_docManager->CreateDocument(m_path, wxDOC_SILENT));
        ASSERT_NE(m_document, nullptr);
        m_view = dynamic_cast<ProjectView*>(m_document->GetFirstView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override
    {
        // Null when SetUp stopped early or when the test has already closed the document itself;
        // closing it twice would touch a deleted object.
        if (m_document != nullptr)
            app().m_docManager->CloseDocument(m_document, true);
        // wx puts off part of the clean-up of closed windows until pending events and idle time,
        // so both are run here before the next test starts. The message box handler is restored
        // last, because closing may still raise a box.
        app().ProcessPendingEvents();
        app().ProcessIdle();
        setMessageBoxHandler(m_previous);
    }

    // A member rather than a local of SetUp, so that the list lives until TearDown has put the
    // previous handler back.
    std::vector<wxString> m_captions;
};

TEST_F(ProjectFrameTest, TheFrameHasTheProjectToolBar)
{
    ASSERT_NE(m_view->m_frame, nullptr);
    EXPECT_EQ(m_view->m_frame->GetMDIParent(), app().m_mainFrame);
    wxToolBar* const toolBar = m_view->m_toolBar;
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(m_view->m_frame->GetToolBar(), toolBar);
    // Fatal, so that a wrong number of tools stops here instead of producing a long list of
    // mismatches below.
    ASSERT_EQ(toolBar->GetToolsCount(), 28u);
    std::vector<int> ids;
    for (size_t n = 0; n < toolBar->GetToolsCount(); ++n) {
        wxToolBarToolBase const* const tool = toolBar->GetToolByPos(static_cast<int>(n));
        EXPECT_FALSE(tool->IsSeparator());
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << tool->GetLabel();
        EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), 24) << tool->GetLabel();
        ids.push_back(tool->GetId());
    }
    // Compares the order from left to right as well as the ids themselves.
    EXPECT_EQ(ids, (std::vector<int>{5002, 5000, 5003, 1036, 1038, 1039, 1040, 5007, 5008, 1023, 1024, 1025, 1026,
                                     1074, 1027, 1028, 1029, 1105, 1136, 1147, 1148, 1149, 1100, 1101, 1150, 1151,
                                     1152, 1153}));
    // The tip and the label differ in case, "Zoom In" against "Zoom in", so the two are not
    // interchangeable.
    EXPECT_EQ(toolBar->GetToolShortHelp(1147), "Zoom In");
    EXPECT_EQ(toolBar->FindById(1147)->GetLabel(), "Zoom in");

    // A bar-chart layout: the pane tools can be used, the drawing modes cannot; Edit is the mode.
    EXPECT_TRUE(toolBar->GetToolEnabled(1023));
    EXPECT_TRUE(toolBar->GetToolEnabled(1136));
    EXPECT_FALSE(toolBar->GetToolEnabled(1151));
    EXPECT_TRUE(toolBar->GetToolState(1150));
    // The activity editor is docked and shown in a new frame; the task notes are not.
    EXPECT_TRUE(toolBar->GetToolState(1023));
    EXPECT_FALSE(toolBar->GetToolState(1074));

    // One radio group for the four modes.
    toolBar->ToggleTool(1152, true);
    // ToggleTool sends no event, so the other modes go off through the tool bar's own radio
    // grouping. wx groups neighbouring radio tools, which is why 1150 to 1153 have to stay next to
    // each other in the bar.
    EXPECT_FALSE(toolBar->GetToolState(1150));
    EXPECT_FALSE(toolBar->GetToolState(1151));
    EXPECT_FALSE(toolBar->GetToolState(1153));

    // Without a view the project tools are switched off.
    app().m_mainFrame->syncInterface(nullptr);
    EXPECT_FALSE(toolBar->GetToolEnabled(1023));
    EXPECT_FALSE(toolBar->GetToolEnabled(1105));
    EXPECT_FALSE(toolBar->GetToolEnabled(1101));
    // Tool 1152 was pressed above, so this also shows that synchronizing without a view returns
    // the mode to 1150.
    EXPECT_TRUE(toolBar->GetToolState(1150));
}

TEST_F(ProjectFrameTest, TheToolsAndViewMenuFollowTheLayout)
{
    auto const layout = m_document->PM()->getActiveLayout();
    // The view's own menu is set aside and a local one takes its place, so that ticks and enabled
    // states can be read from a menu with known items.
    wxMenu* const ownMenu = m_view->m_viewMenu;
    wxMenu viewMenu;
    viewMenu.AppendRadioItem(1067, "&Barchart\tCtrl+B");
    viewMenu.AppendRadioItem(1068, "&Network Diagram\tCtrl+D");
    for (int id : {1078, 1079, 1080, 1081, 1082, 1073, 1084, 1069, 1070, 1071, 1074, 1075})
        viewMenu.AppendCheckItem(id, wxString::Format("item %d", id));
    m_view->m_viewMenu = &viewMenu;

    layout->currentView = NETWORK_VIEW;
    // Outside edit mode the drawing kind picks the pressed tool: kind 2 must come out as tool
    // 1152.
    m_view->m_networkEditMode = false;
    m_view->m_drawingKind = 2;
    layout->showRelationships = false;
    // Both dependent options are on while relationships as a whole are off. The menu then has to
    // show items 1079 and 1080 disabled and unticked, whatever the layout stores for them.
    layout->showNonDrivingRelationships = true;
    layout->showRetainedLogicRelationships = true;
    app().m_mainFrame->syncInterface(m_view);
    wxToolBar* const toolBar = m_view->m_toolBar;
    for (int id : {1150, 1151, 1152, 1153})
        EXPECT_TRUE(toolBar->GetToolEnabled(id)) << id;
    EXPECT_TRUE(toolBar->GetToolState(1152));
    EXPECT_FALSE(toolBar->GetToolState(1150));
    EXPECT_TRUE(viewMenu.IsChecked(1068));
    EXPECT_FALSE(viewMenu.IsEnabled(1079));
    EXPECT_FALSE(viewMenu.IsChecked(1079));
    EXPECT_FALSE(viewMenu.IsEnabled(1080));
    EXPECT_FALSE(viewMenu.IsChecked(1080));

    layout->showRelationships = true;
    // With relationships shown again, item 1079 comes back, ticked from the stored option, but
    // progress override still rules out item 1080.
    layout->schedulingOptions().outOfSequenceLogic = OutOfSequenceLogic::ProgressOverride;
    app().m_mainFrame->syncInterface(m_view);
    EXPECT_TRUE(viewMenu.IsEnabled(1079));
    EXPECT_TRUE(viewMenu.IsChecked(1079));
    EXPECT_FALSE(viewMenu.IsEnabled(1080));
    EXPECT_FALSE(viewMenu.IsChecked(1075));

    layout->currentView = BAR_CHART_VIEW;
    app().m_mainFrame->syncInterface(m_view);
    EXPECT_TRUE(viewMenu.IsChecked(1067));
    // The drawing kind is still 2, yet a bar chart offers no drawing tools, so the current view
    // takes precedence.
    EXPECT_FALSE(toolBar->GetToolEnabled(1152));
    // The local menu is destroyed on return, so the view must have its own back by now. Only
    // EXPECT checks stand between the swap and this line; an ASSERT would return early and leave
    // the view with a dangling pointer.
    m_view->m_viewMenu = ownMenu;
}

TEST_F(ProjectFrameTest, TheStatusBarReportsProgressAndTheMouseDate)
{
    auto* const bar = dynamic_cast<QuorvalStatusBar*>(m_view->m_frame->GetStatusBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(m_view->getStatusBar(), bar);
    EXPECT_EQ(bar->GetFieldsCount(), 5);
    EXPECT_FALSE(bar->m_progressPanel->IsShown());
    EXPECT_FALSE(bar->mouseDateShown());

    bar->showStatusProgress();
    bar->setStatusString("Scheduling");
    bar->setStatusProgressMax(60);
    bar->setStatusProgressValue(3);
    EXPECT_TRUE(bar->m_progressPanel->IsShown());
    EXPECT_EQ(bar->m_progressText->GetLabel(), "Scheduling");
    EXPECT_EQ(bar->m_progressGauge->GetValue(), 3);
    bar->hideStatusProgress();
    EXPECT_FALSE(bar->m_progressPanel->IsShown());

    // The progress has just been hidden, so a click on cancel must leave no request behind;
    // otherwise the next long operation would stop as soon as it checked for one.
    wxCommandEvent click;
    bar->onProgressCancelClick(click);
    EXPECT_FALSE(bar->checkCancel());
    EXPECT_FALSE(bar->m_cancelRequested);

    bar->setMouseDate(m_view, boost::posix_time::ptime(boost::gregorian::date(2024, 3, 5)));
    EXPECT_TRUE(bar->mouseDateShown());
    EXPECT_FALSE(bar->m_mouseDateText->GetLabel().empty());
    // A time that is no date, as when the mouse is over no date, hides the field again.
    bar->setMouseDate(m_view, boost::posix_time::not_a_date_time);
    EXPECT_FALSE(bar->mouseDateShown());

    // A fixed size makes the bar lay out its fields anew. Fields count from 0, so 3 and 4 are the
    // last two of the five: the progress panel sits 2 pixels inside its field, the date panel
    // fills its own exactly.
    bar->SetSize(wxSize(900, 30));
    wxRect field;
    bar->GetFieldRect(3, field);
    EXPECT_EQ(bar->m_progressPanel->GetPosition(), wxPoint(field.x + 2, field.y + 2));
    bar->GetFieldRect(4, field);
    EXPECT_EQ(bar->m_mouseDatePanel->GetRect(), field);

    // Activating the view makes its bar the one long operations report through.
    m_view->Activate(true);
    EXPECT_EQ(app().currentStatusBar(), bar);
}

TEST_F(ProjectFrameTest, TheWindowTitleNamesTheProject)
{
    m_view->Activate(true);
    wxFrame* const frame = app().m_mainFrame;
    EXPECT_EQ(frame->GetTitle(), "Plan.qvx - Quorval");
    m_document->Modify(true);
    // The star has to appear without any events being processed in between, so the title follows
    // the modified flag directly.
    EXPECT_EQ(frame->GetTitle(), "Plan.qvx* - Quorval");
    m_document->Modify(false);
    EXPECT_EQ(frame->GetTitle(), "Plan.qvx - Quorval");
    // With no project open the window shows the product again.
    app().m_docManager->CloseDocument(m_document, true);
    // Keeps TearDown from closing the document a second time.
    m_document = nullptr;
    app().ProcessPendingEvents();
    EXPECT_EQ(frame->GetTitle(), app().getProductName());
}

TEST_F(ProjectFrameTest, ClosingForgetsTheFramesBarsAndLock)
{
    EXPECT_TRUE(fs::exists(m_path + ".lock"));
    m_view->Activate(true);
    // Shows that there was a status bar to forget, without which the null check after closing
    // would prove nothing.
    ASSERT_NE(app().currentStatusBar(), nullptr);
    app().m_docManager->CloseDocument(m_document, true);
    m_document = nullptr;
    // Closing finishes only in pending events and idle time; the checks below look at the state
    // after that.
    app().ProcessPendingEvents();
    app().ProcessIdle();
    EXPECT_FALSE(fs::exists(m_path + ".lock"));
    EXPECT_EQ(app().currentStatusBar(), nullptr);
    EXPECT_EQ(app().m_mainFrame->m_toolBar.get(), nullptr);
    // With the frame gone, nothing is left to switch off.
    app().m_mainFrame->syncInterface(nullptr);
}

TEST(AboutTest, PictureVersionAndNotices)
{
    // The dialog is built but not shown, which is enough to read its controls and keeps the test
    // from waiting for a user.
    AboutQuorval dialog(app().m_mainFrame, 10000, "About Quorval");
    EXPECT_EQ(dialog.m_version->GetLabel(), app().getVersionString());
    // The width of about_png in the picture test.
    EXPECT_EQ(dialog.m_picture->GetBitmap().GetWidth(), 300);
    EXPECT_TRUE(dialog.m_licenseText->GetValue().StartsWith("Quorval Project Manager"));
    EXPECT_FALSE(dialog.m_licenseText->IsEditable());
}

TEST(ProgramTest, TheProgramStartsAndKeepsRunning)
{
    // A home of its own below the test home, so the folders found at the end were made by this run
    // and not by the application under test here.
    std::string const home = testHome() + "/program";
    fs::create_directories(home);
    // Still running after three seconds (ended by the time-out) and its folders made: the program started.
    std::string const command = "HOME='" + home + "' timeout 3 " + std::string(QUORVAL_PROGRAM) + " >/dev/null 2>&1";
    int const status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    // 124 is what timeout returns when it had to end the program itself. A crash or an early exit
    // would hand on another status, and the test fails.
    EXPECT_EQ(WEXITSTATUS(status), 124);
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/Quorval Project Manager"));
    EXPECT_TRUE(fs::is_directory(home + "/Documents/Schedules/Samples"));
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndStops)
{
    // The order of the redirections matters: error output goes into the pipe first, then standard
    // output is dropped, so wc counts error lines alone. With -x grep matches the whole line, so a
    // count of 10 or 11 is not taken for 1.
    std::string const command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(QUORVAL_PROGRAM) +
                                " 2>&1 >/dev/null | wc -l | grep -qx 1";
    // Run separately because a pipeline reports the status of its last command, which would hide
    // the program's own exit status.
    EXPECT_EQ(std::system(("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(QUORVAL_PROGRAM) + " >/dev/null 2>&1").c_str()) == 0, false);
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
