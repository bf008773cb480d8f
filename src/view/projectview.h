#pragma once

// The one view of an open project: its child frame with menus, tool bar and status bar, the chart and table
// windows, the docked panes, the activity selection, and the update protocol that every change of the project
// goes through (reschedule, reorganise, synchronise, refresh).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>
#include <boost/optional.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/docview.h>
#include <wx/fdrepdlg.h>
#include <wx/weakref.h>

#include "commands/commandcontext.h"
#include "editing/editingpanehost.h"
#include "document/balloonnotes.h"
#include "document/documentview.h"
#include "document/updatehints.h"
#include "interaction/interactionview.h"
#include "editing/editingview.h"
#include "layout/layout.h"
#include "libschedule/src/baseunit.h"
#include "model/explanation.h"
#include "model/relationship.h"
#include "view/dockmanager.h"
#include "visualizer/visualizerview.h"

class Activity;
class RemovedActivities;
class ActivityCodeSelector;
class ActivityEditorPane;
class ActivityManager;
class BalloonNoteEvent;
class Column;
class DirectVisualTextCtrl;
class DirectVisualTextPane;
class MenuKeysInFields;
class SettingsDialogs;
class EditActivity;
class TaskNotes;
class ActivitySelection;
class BarSplitter;
class ListControlView;
class ListHeaderWindow;
class NetworkLineWindow;
class NetworkVisualizer;
class ProjectViewVisualWindow;
class ResourceGraphPane;
class ScheduleResults;
class ActivityBundle;
class PredSuccPanel;
class ScheduleVisualizer;
class TimescaleWindow;
class EditUserDefinedFieldsDialog;
struct ColumnLayout;
class LooseText;
class LooseTextEdit;
class CustomMDIChildFrame;
class Organization;
class ProjectDocument;
class ProjectManager;
class Storepoint;
class wxAcceleratorTable;
class wxAuiManagerEvent;
class wxBoxSizer;
class wxMenu;
class wxMenuBar;
class wxPanel;
class wxScrolledWindow;
class wxSplitterEvent;
class wxSplitterWindow;
class wxTopLevelWindow;
class wxToolBar;

class ProjectView;
class ManageDialogs;

// Asks the user for the explanation of a CPM-checker finding: its text, none when cancelled. The dialog lives
// above the view; the application installs it.
using ExplanationPrompt =
    std::function<boost::optional<wxString>(ProjectView& view, ExplanationType type, Activity const* activity)>;
ExplanationPrompt& explanationPrompt();

// Asks the user for a date (the caption, the prompt, the date shown first): none when cancelled. The date
// picker lives above the view; while none is installed the view shows a small dialog of its own.
using LagDatePrompt = std::function<boost::optional<boost::posix_time::ptime>(
    wxWindow* parent, wxString const& caption, wxString const& prompt, boost::posix_time::ptime const& initial)>;
LagDatePrompt& lagDatePrompt();
// The explanation a finding of that note type takes; NoExplanation for open starts and finishes.
ExplanationType explanation_type_of(CPMBalloonNoteType type);
// Opens the modal Format window for the view on a page, parented to the window (null: none). The Format
// window lives above the view; the application installs its opener.
using FormatWindowOpener = std::function<void(ProjectView& view, wxWindow* parent, int page)>;
FormatWindowOpener& formatWindowOpener();

class ProjectView : public wxView,
                    public DocumentView,
                    public CommandContext,
                    public VisualizerView,
                    public CpmCheckerView,
                    public EditingPaneHost,
                    public InteractionView,
                    public EditingView {
    wxDECLARE_DYNAMIC_CLASS(ProjectView);
    wxDECLARE_EVENT_TABLE();

public:
    // Menu and tool commands of the view.
    enum : int {
        ID_COPY_CELLS_TO = 1,
        ID_COPY_CELLS_FIRST = 2,
        ID_COPY_CELLS_LAST = 1000,
        ID_CONTEXT_EDIT_CONSTRAINT = 1015,
        ID_CONTEXT_REMOVE_CONSTRAINT = 1016,
        ID_CONTEXT_ADD_CONSTRAINT = 1017,
        ID_CONTEXT_ADD_PRED = 1018,
        ID_CONTEXT_ADD_SUCC = 1019,
        ID_CONTEXT_CHANGE_RELATIONSHIP = 1020,
        ID_CONTEXT_DELETE_RELATIONSHIP = 1021,
        ID_CONTEXT_LAG_TO = 1022,
        ID_TOGGLE_ACTIVITY_EDITOR = 1023,
        ID_TOGGLE_ACTIVITY_CODES = 1024,
        ID_TOGGLE_PREDECESSORS = 1025,
        ID_TOGGLE_SUCCESSORS = 1026,
        ID_TOGGLE_RESOURCES = 1027,
        ID_TOGGLE_RESOURCE_GRAPH = 1028,
        ID_TOGGLE_USER_DEFINED = 1029,
        ID_FILE_PROJECT_INFO = 1031,
        ID_FILE_PAGE_SETUP = 1032,
        ID_FILE_PRINT_PREVIEW = 1033,
        ID_FILE_PAGE_LAYOUT = 1034,
        ID_FILE_PRINT = 1035,
        ID_TOOLBAR_PRINT = 1036,
        ID_FILL_CELL = 1041,
        ID_EDIT_DELETE = 1042,
        ID_LINK_SELECTION = 1050,
        ID_UNLINK_SELECTION = 1055,
        ID_COLLAPSE_NETWORK_LINES = 1063,
        ID_VIEW_BARCHART = 1067,
        ID_VIEW_NETWORK = 1068,
        ID_VIEW_RESOURCE_GRAPH = 1072,
        ID_VIEW_RELATIONSHIPS = 1078,
        ID_VIEW_NONDRIVING = 1079,
        ID_VIEW_RETAINED_LOGIC = 1080,
        ID_VIEW_HIDE_COMPLETED = 1081,
        ID_VIEW_HIDE_NONCRITICAL = 1082,
        ID_INSERT_RELATED = 1087,
        ID_INSERT_TEXT = 1090,
        ID_INSERT_IMAGE = 1091,
        ID_CPM_CHECKER_SETTINGS = 1102,
        ID_CPM_REVIEW = 1104,
        ID_TOOLS_REPORTS = 1121,
        ID_BEGIN_UPDATE = 1131,
        ID_END_UPDATE = 1132,
        ID_CANCEL_UPDATE = 1133,
        ID_UPDATE_ON_SCHEDULE = 1134,
        ID_AUTO_SCHEDULING = 1135,
        ID_SCHEDULE_NOW = 1136,
        ID_SCHEDULING_OPTIONS = 1137,
        ID_INFO_CALENDARS = 1142,
        ID_INFO_USER_DEFINED_FIELDS = 1145,
        ID_ZOOM_IN = 1147,
        ID_ZOOM_ACTUAL = 1148,
        ID_ZOOM_OUT = 1149,
        ID_NETWORK_EDIT = 1150,
        ID_NETWORK_DRAW_ACTIVITY = 1151,
        ID_NETWORK_DRAW_TEXT = 1152,
        ID_NETWORK_DRAW_IMAGE = 1153,
        ID_DEBUG_FORCE_CRASH = 1154,
        ID_DEBUG_TOGGLE_FPS = 1155,
        ID_DEBUG_SHOW_LOG = 1156,
        ID_DEBUG_AUTOSAVE = 1157,
        ID_DEBUG_CLEAR_HISTORY = 1158,
        ID_DEBUG_EXPORT_DOT = 1159,
        ID_NETWORK_COLLAPSE_SELECTED = 1166,
        ID_NETWORK_ASSIGN_FLAT = 1167,
        ID_NETWORK_ASSIGN_NEW_LINES = 1168,
        ID_NETWORK_GROUP_BY_CODES = 1169,
    };

    // The Format window's pages.
    enum FormatPage : int {
        FORMAT_PAGE_TIMESCALE = 0,
        FORMAT_PAGE_COLUMNS = 1,
        FORMAT_PAGE_BARS = 2,
        FORMAT_PAGE_NETWORK = 3,
        FORMAT_PAGE_SIGHTLINES = 4,
        FORMAT_PAGE_ORGANIZATION = 5,
        FORMAT_PAGE_DATES = 6,
        FORMAT_PAGE_CRITICAL = 7
    };

    ProjectView();
    ~ProjectView() override;
    ProjectView(ProjectView const&) = delete;
    ProjectView& operator=(ProjectView const&) = delete;

    // ---- The toolkit's view
    bool OnCreate(wxDocument* document, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    void OnChangeFilename() override;

    ProjectDocument* projectDocument() const;
    // The active layout of the project; empty while there is no document.
    std::shared_ptr<LayoutData> activeLayout() const override;
    // The active layout's storepoint; null when there is none.
    Storepoint* activeStorepoint() const override;

    // ---- Creation, in the order OnCreate runs them
    bool createFrame(ProjectDocument* document);
    bool createMenus(ProjectDocument* document);
    bool createAcceleratorTable();
    bool createMacToolBar();
    bool createChildren(ProjectDocument* document);
    bool createVisualWindow(ProjectDocument* document);
    bool createListControlWindow();
    bool setupDockManager();
    bool createMiscellaneous();
    // Edit > Collapse Network Lines only in network layouts.
    void updateMenus();
    bool createFileMenu();
    bool createEditMenu();
    bool createViewMenu();
    bool createInsertMenu();
    bool createFormatMenu();
    bool createToolsMenu();
    bool createScheduleMenu();
    bool createInfoMenu();
    bool createHelpMenu();
    bool createDebugMenu();

    // ---- Panes and splitters
    wxWindow* getManagedWindow() const;
    DockManager& dockManager() { return m_dockManager; }
    void toggleDockPane(wxString const& name) override;
    bool isDockPaneShown(wxString const& name) const override;
    void showResourceUtilizationGraph(bool show);
    // The resource utilisation pane under the chart; null when no resource group is installed.
    ResourceGraphPane* resourceGraphPane() const { return m_resourceGraphPane; }
    // How far the chart is scrolled to the right, in device pixels.
    int chartScrollPixelsHoriz() const;
    bool resourceGraphShown() const;
    int getBarSashPosition() const;
    void onActivityEditorToggle(wxCommandEvent& event);
    void onActivityCodesToggle(wxCommandEvent& event);
    void onPredecessorsToggle(wxCommandEvent& event);
    void onSuccessorsToggle(wxCommandEvent& event);
    void onResourcesToggle(wxCommandEvent& event);
    void onResourceUtilizationToggle(wxCommandEvent& event);
    void onUserDefinedFieldsToggle(wxCommandEvent& event);
    void onSyncResourceSplitter(wxSplitterEvent& event);
    void onFrameSizeEvent(wxSizeEvent& event);
    // The title marks typing not entered as unsaved work, once the keyboard's burst of events is over.
    void onFrameIdle(wxIdleEvent& event);
    // The keyboard went to a window of the project: the panes whose typing the keyboard's leaving enters hear
    // of it, whether or not the keyboard came from them.
    void onFrameChildFocus(wxChildFocusEvent& event);
    // The window itself took the keyboard (its tab came to the front): typing a pane holds takes it back.
    void onFrameFocus(wxFocusEvent& event);
    // Save is offered for typing not entered, as for any other unsaved work.
    void onUpdateSave(wxUpdateUIEvent& event);
    // The panes sized to the frame as it is now: the activity editor's as high as its fields, the code pane's
    // as its rows, then all of them within the display.
    void fitPanesToFrame();
    // Makes the activity editor's pane as high as its fields need; true when that changed what they needed
    // (the dock layout then needs an Update).
    bool fitEditorPane();
    // What the activity editor's pane needs to show its fields whole (with a scroll bar below them when its
    // width is short of theirs), as they are measured now; nothing without the pane.
    wxSize editorPaneNeeds();
    // Whether the editor's fields need another height than its pane was last fitted to: the toolkit measures
    // them again once they are on the screen, and a selection shows or hides some.
    bool editorPaneNeedsRefit();
    // After the dock layout took the managed window's new size: the code pane follows its new width.
    void onManagedWindowSize(wxSizeEvent& event);
    // Makes the code pane as high as its rows of codes are at the pane's width; true when that changed
    // the pane (the dock layout then needs an Update).
    bool fitCodePane();
    // Makes the lowest height of each of the named docked panes what its controls need at the pane's width
    // (its buttons on however many rows they wrap onto), or, with `floor`, the height of its tallest control
    // where that is lower (the pane then scrolls its controls); true when that changed a pane (the dock layout
    // then needs an Update).
    bool fitPaneHeights(std::vector<char const*> const& names, bool floor);
    // What the table and the chart need to show their headers and a row, with the scroll bar below them.
    int centreMinimumHeight() const;
    // Gives the centre the lowest height of the table and the chart, and of the resource graph when it is
    // shown (with `graphFloor`, as low as the graph goes scrolling); true when that changed the centre pane
    // (the dock layout then needs an Update).
    bool fitCentreHeight(bool graphFloor);
    // The main window when this project is the one it shows and its panes have been laid out; null otherwise
    // (another project's tab has the say when it is activated).
    wxTopLevelWindow* fittedWindow() const;
    // The height the docked panes and the centre may take together in that window on its display: its room
    // less the menus, tool bars, tabs and status bar around them; -1 when that is not known yet.
    int dockRoom(wxTopLevelWindow const* top) const;
    // Gives each docked pane and the centre the lowest heights their controls need, and, when together they
    // need more than the display has room for, takes it from them in turn (see the definition).
    void fitPanesToDisplay();
    // The main window may not get lower than the docked panes need: the dock layout does not scroll, so a
    // lower window would cut the activity editor's bottom rows. Nor narrower than a row of docked panes at
    // their least widths. Nor may it need more than the display's room.
    void keepWindowMinimumOnDisplay();
    // Takes back the least size that keepWindowMinimumOnDisplay gave the main window.
    void releaseWindowMinimum();
    void OnPaneClosed(wxAuiManagerEvent& event);
    void onListControlWindowScrollWinEvent(wxScrollWinEvent& event);
    void onTimescaleSize(wxSizeEvent& event);
    // The timescale strip opens the Format window on its Timescale page: at once on a double click, from a
    // menu on a right click (a press and release without a stretch between them).
    void onTimescaleDoubleLeftClick(wxMouseEvent& event);
    void onTimescaleRightDown(wxMouseEvent& event);
    void onTimescaleRightClick(wxMouseEvent& event);
    // Adds a docked pane as the frame's pane setups say it starts.
    void addDockPane(wxString const& name, wxWindow* window);
    // The code selector and the loose-text editor, made with the other child windows and docked after them.
    void createEditingPanes();
    void addEditingPanes();
    void createRelationshipPanes();
    void syncRelationshipPanes();
    // Shows the text editor pane on the selected loose text, with the focus in its body, or hides it.
    void showLooseTextEditor(bool show) override;
    void commitLooseTextEditor() override;
    LooseTextEdit* looseTextEditor() const { return m_looseTextEditor; }
    PredSuccPanel* predecessorsPanel() const { return m_predecessorsPanel; }
    EditUserDefinedFieldsDialog* userDefinedFieldsPane() const { return m_udfPanel; }
    PredSuccPanel* successorsPanel() const { return m_successorsPanel; }

    // ---- What the relationship panes ask of the view
    CommandContext* paneCommandContext() override { return this; }
    wxCommandProcessor* paneCommandProcessor() override;
    std::shared_ptr<LayoutData> paneLayout() const override { return activeLayout(); }
    wxWindow* paneDialogParent() override;
    wxAcceleratorTable const* paneAccelerators() const override { return m_accelerators.get(); }
    void runPaneCommand(wxCommandEvent& command) override;
    Relationship lagRelationshipTo(Relationship const& relationship) override;
    void editUserDefinedFieldLibrary(wxWindow* parent) override;
    ActivityCodeSelector* codeSelector() const { return m_codeSelector; }

    // ---- The update protocol
    // Queues hints instead of applying them; freezes nest, and the outermost thaw applies what was queued.
    void updateFreeze() override;
    void updateThaw() override;
    bool updatesFrozen() const { return m_updatesFrozen > 0; }
    bool inUpdateMode() const override;
    void enableRealTimeScheduling(bool enable);
    bool realTimeScheduling() const { return m_realTimeScheduling; }
    // The progress of a scheduling run on the status bar, touched at whole multiples of 5 %.
    bool scheduleProgressUpdate(int current, int total, std::string const& text);
    void scrollToActivity(Activity const* activity, bool centre);
    void syncScrollbars();
    // The table pane's header and rows take the width of all the table's columns, and a divider that showed
    // them all follows their edge; true when it moved.
    bool fitTableWidth();
    ViewLayout getLayoutStyle() const override;
    // The bar-chart organisation for a bar-chart layout, the network organisation otherwise.
    Organization& getOrganization() const override;
    // The hints the view received while it applied one (a record for tests and the log).
    ProjectViewUpdateHints const& pendingHints() const { return m_pendingHints; }

    // ---- View synchronisation
    bool updateLayout();
    void handleActiveLayoutSwitch(std::shared_ptr<LayoutData> const& layout);
    void handleActiveStorepointSwitch(std::shared_ptr<Storepoint> const& storepoint);
    void syncActivitySelection();
    void syncActivityEditorCodes(bool clear) override;
    void switchToUpdateGUI() override;
    void switchToDesignGUI() override;
    void updateFiltersStatusBarText();
    void updateActiveLayoutStatusBarText();
    void updateActiveStorepointStatusBarText();
    std::shared_ptr<ActivitySelection> getActivitySelection() const { return m_selection; }
    // The Copy Cells To targets for the selection's focused column, brought up to date; the Edit menu's
    // submenu, the table's context menu and the handler of the items all use this one list.
    std::vector<std::shared_ptr<ColumnLayout>> const& refreshCopyColumns();

    // ---- View commands
    void onZoomIn(wxCommandEvent& event);
    void onZoomActual(wxCommandEvent& event);
    void onZoomOut(wxCommandEvent& event);
    void onNetworkEditMode(wxCommandEvent& event);
    void onNetworkDrawingMode_Activity(wxCommandEvent& event);
    void onNetworkDrawingMode_Text(wxCommandEvent& event);
    void onNetworkDrawingMode_Image(wxCommandEvent& event);
    void onContextEditContraint(wxCommandEvent& event);
    void onContextRemoveContraint(wxCommandEvent& event);
    void onContextAddContraint(wxCommandEvent& event);
    void onContextAddPred(wxCommandEvent& event);
    void onContextAddSucc(wxCommandEvent& event);
    void onContextDeleteRelationship(wxCommandEvent& event);
    void onContextLagTo(wxCommandEvent& event);
    void onContextChangeRelationship(wxCommandEvent& event);
    void onEditRenumberAllActivities(wxCommandEvent& event);
    void onEditRenumberSelectedActivities(wxCommandEvent& event);
    // Asks for new IDs of the activities, in bar-chart order, and applies them as one step.
    void renumberActivities(std::vector<Activity const*> activities);
    void onEditPaste(wxCommandEvent& event);
    // Asks how the copied activities are numbered and pastes them as one step; false when nothing was pasted.
    bool pasteActivities(ActivityBundle const& bundle);
    void onDebugForceCrash(wxCommandEvent& event);
    void onDebugToggleFps(wxCommandEvent& event);
    void onDebugShowLog(wxCommandEvent& event);
    void onDebugToggleAutosave(wxCommandEvent& event);
    void onDebugClearFileHistory(wxCommandEvent& event);
    void onDebugExportDot(wxCommandEvent& event);
    void onBalloonNoteEvent(BalloonNoteEvent& event);

    // ---- Moving the selection and inserting (projectvieweditmenu.cpp, projectviewinsertmenu.cpp)
    // One row up or down the display order: replaces the selection, or with control toggles the row; with
    // nothing focused the last (first) row. Down from the last row inserts an activity when asked.
    void onEditSelectPrev(bool shift, bool control);
    void onEditSelectNext(bool shift, bool control, bool useFocused, bool insertAtEnd);
    void onInsertInsertActivity(wxCommandEvent& event);
    // A new activity after the focused one (or the last row), one base unit long, selected.
    void doOnInsertInsertActivity();

    // ---- The Edit menu (projectvieweditmenu.cpp, projectviewclipboard.cpp, projectviewlinkmenu.cpp)
    void bindEditMenu();
    void onEditCut(wxCommandEvent& event);
    void onEditCopy(wxCommandEvent& event);
    // Puts the shown selected activities on the clipboard in display order; Cut deletes them once the
    // clipboard has taken them.
    void copySelection(bool cut);
    void onEditDelete(wxCommandEvent& event);
    void onEditFillCell(wxCommandEvent& event);
    void onEditCopyCellsTo(wxCommandEvent& event);
    void onEditSelectAll(wxCommandEvent& event);
    void onEditInvertSelection(wxCommandEvent& event);
    void onEditLinkFS(wxCommandEvent& event);
    void onEditLinkSF(wxCommandEvent& event);
    void onEditLinkFF(wxCommandEvent& event);
    void onEditLinkSS(wxCommandEvent& event);
    void onEditUnlinkAll(wxCommandEvent& event);
    void onEditUnlinkFS(wxCommandEvent& event);
    void onEditUnlinkSF(wxCommandEvent& event);
    void onEditUnlinkFF(wxCommandEvent& event);
    void onEditUnlinkSS(wxCommandEvent& event);
    // Chains the shown selected activities, hammocks passed over, in display order with one type.
    void linkSelection(Relationship::Type type, char const* item);
    // Removes the relationships among the selected activities (of one type, or all when none); those with a
    // hammock at either end stay.
    void unlinkSelection(boost::optional<Relationship::Type> type, char const* item);
    void onEditCollapseNetworkLines(wxCommandEvent& event);
    void onEditFindReplace(wxCommandEvent& event);

    // ---- The Insert menu (projectviewinsertmenu.cpp)
    void bindInsertMenu();
    void onInsertText(wxCommandEvent& event);
    void onInsertImage(wxCommandEvent& event);
    void onInsertNet(wxCommandEvent& event);
    void onInsertActivityNumbering(wxCommandEvent& event);

    // ---- The Format menu (projectviewformatmenu.cpp)
    void openFormatWindow(wxWindow* parent, int page);
    void onFormatTimescale(wxCommandEvent& event);
    void onFormatColumns(wxCommandEvent& event);
    void onFormatBars(wxCommandEvent& event);
    void onFormatNetworkDiagram(wxCommandEvent& event);
    void onFormatSightlines(wxCommandEvent& event);
    void onFormatOrganization(wxCommandEvent& event);
    void onFormatDates(wxCommandEvent& event);
    void onFormatCritical(wxCommandEvent& event);

    // ---- The CPM checker's walk through its findings (projectviewcpmchecker.cpp)
    void startCPMChecker();
    // Runs the checker on the active storepoint, stores the results in the project, refills the lists.
    void updateCPMResults();
    void cpmNext(bool skip) override;
    // Reschedules at once, runs the checker again and shows the first finding.
    void cpmRecheck() override;
    bool cpmExplain(CPMBalloonNoteType type, Activity const* activity) override;
    void stopCPMChecker() override;
    void onToolsRunCPMChecker(wxCommandEvent& event);
    void onToolsStopCPMChecker(wxCommandEvent& event);
    void clearContextRelationships() { m_contextRelationships.clear(); }
    void addContextRelationship(Relationship const& relationship) { m_contextRelationships.push_back(relationship); }
    void toggleTool(int id, bool state);
    bool inNetworkDrawingMode() const;
    bool inNetworkEditMode() const;
    bool clearMouseCapture() override;
    bool getShowDataDate() const override;
    void setShowDataDate(bool show) override;
    void clearSelectedObjects();
    void collapseSelectedNetworkLines();
    void onMisspelledWord(wxString const& word) override;
    // ---- New activities and typing into the chart (activitycreation.cpp, directvisualtext.cpp)
    // A new activity next to the reference (null: the focused activity; none: after the last row shown),
    // related to it when asked (after: the reference is the predecessor), optionally related to a second
    // activity too (after2: the new one is the predecessor), placed on a network line (-1: below all others;
    // 0 or more: that line; else where the reference step put it) and selected. A start of not-a-date-time
    // is derived; a duration of exactly 1 Days stands for one unit of the project's base unit, 0 makes a
    // start milestone. One undoable step; nothing when no free ID is found.
    void createActivity(bool related, bool insertLine, int line, Activity const* reference, bool after,
                        bool related2, bool after2, Activity const* reference2,
                        boost::posix_time::ptime const& start, schedule::BaseSpan const& duration) override;
    // The ID a new activity gets after the reference, or after the last row shown; never one in use.
    wxString newActivityId(Activity const* reference) const;
    // A move down from the last row added the selected activity and nothing has been done since: its
    // creation is undone and the row it was added below selected again. False when there is no such row.
    bool takeBackAddedRow();
    // Called after a move down from the row below added a row: remembers it for takeBackAddedRow.
    void noteAddedRow(Activity const* below);
    // The in-place text box over a node (see directvisualtextctrl.h for how the canvas uses it).
    void createDirectVisualTextBox(wxPoint position, wxSize size, Activity const* activity, bool editDescription,
                                   bool keepText);
    // Commits the open box as an activity change and closes it; nothing without a box. False when the box
    // holds a duration that cannot be stored: the refusal is said (once for what was typed, unless
    // `sayAgain`), and the box stays with its text and takes the keyboard back.
    bool doOnDirectVisualTextBoxCommandEnter(bool sayAgain = false);
    // Closes the box without committing.
    void destroyDirectVisualTextBox();
    DirectVisualTextCtrl* directVisualTextBox() const;
    // The docked activity editor, installed by the editing library when it makes the pane.
    void setActivityEditor(ActivityEditorPane* editor) { m_activityEditor = editor; }
    ActivityEditorPane* activityEditor() const { return m_activityEditor; }
    // Commit or drop the activity editor's pending edits.
    void editActEnter() override;
    void editActCancel();
    // The activity editor's field of the column takes the focus; with a key, its character replaces the text.
    void setColumn(std::shared_ptr<Column> const& column, wxKeyEvent* key);
    // The canvas scrolled vertically: the table's rows and the network-line margin follow it.
    void refreshTableWindows();

    // ---- Selection and network lines
    bool hasSelectedLooseText() const;
    // Test hasSelectedLooseText first: the layout throws std::runtime_error for an id it does not have.
    LooseText getSelectedLooseText() const;
    int getSelectedLooseImageId();
    void enableTool(int id, bool enable);
    void assignAllNetworkLinesFlat();
    void assignAllNetworkLinesNewLines();
    // Edit > Collapse Network Lines and the diagram's line commands.
    void onCollapseNetworkLines(wxCommandEvent& event);
    void onNetworkAssignAllFlat(wxCommandEvent& event);
    void onNetworkAssignAllNewLines(wxCommandEvent& event);

    // ---- View and Schedule menus
    void onViewBarchart(wxCommandEvent& event);
    void onViewNetwork(wxCommandEvent& event);
    void onViewToggleRelationships(wxCommandEvent& event);
    void onViewToggleNonDrivingRelationships(wxCommandEvent& event);
    void onViewToggleRetainedLogicRelationships(wxCommandEvent& event);
    void onViewToggleHideCompleted(wxCommandEvent& event);
    void onViewToggleHideNonCritical(wxCommandEvent& event);
    void onScheduleAutoScheduling(wxCommandEvent& event);
    void onScheduleScheduleNow(wxCommandEvent& event);
    // The View, Schedule, Info and Help items bound from their menus' own files.
    void bindViewMenu();
    void onViewUpdateNet(wxCommandEvent& event);
    void onViewActivityCodes(wxCommandEvent& event);
    void onViewPredecessors(wxCommandEvent& event);
    void onViewSuccessors(wxCommandEvent& event);
    void onViewResources(wxCommandEvent& event);
    void onViewResourceGraph(wxCommandEvent& event);
    void onViewUserDefinedFields(wxCommandEvent& event);
    void onViewShowStartNodeDate(wxCommandEvent& event);
    void onViewShowFinishNodeDate(wxCommandEvent& event);
    // Shows the start (or finish) dates beside the context activity's node, or of the whole selection when
    // the context activity is selected, after asking how; hides them when the context activity shows one.
    void showNodeDates(bool start);
    void onViewHideOtherPaths(wxCommandEvent& event);
    void bindScheduleMenu();
    void onScheduleEndUpdate(wxCommandEvent& event);
    void onScheduleCancelUpdate(wxCommandEvent& event);
    void bindInfoMenu();
    void onInfoWbs(wxCommandEvent& event);
    void bindHelpMenu();
    void onHelpQuorvalHelp(wxCommandEvent& event);
    void onHelpCheckForUpdates(wxCommandEvent& event);
    void onHelpSendFeedback(wxCommandEvent& event);
    void onHelpAutoSaves(wxCommandEvent& event);
    void onHelpQuorvalWebsite(wxCommandEvent& event);
    void onHelpAboutQuorval(wxCommandEvent& event);

    // ---- The calendar, scheduling and project-settings dialogs
    void onFileProjectInfo(wxCommandEvent& event);
    // File > Page Setup, Print Preview, Page Layout and Print, through the installed reports group.
    void onFilePageSetup(wxCommandEvent& event);
    void onFilePrintPreview(wxCommandEvent& event);
    void onFilePageLayout(wxCommandEvent& event);
    void onFilePrint(wxCommandEvent& event);
    // The tool bar's Print tool prints as File > Print does.
    void onToolbarPrint(wxCommandEvent& event);
    wxPrintout* OnCreatePrintout() override;
    // The view's print previews close before the project they show.
    void closePrintPreviews();
    void documentClosing() override { closePrintPreviews(); }
    void onToolsCPMCheckerSettings(wxCommandEvent& event);
    void onToolsCPMReview(wxCommandEvent& event);
    void onScheduleUpdateOnSchedule(wxCommandEvent& event);
    void onScheduleSchedulingOptions(wxCommandEvent& event);
    void onInfoCalendars(wxCommandEvent& event);
    void onInfoUserDefinedFields(wxCommandEvent& event);
    // The installed settings dialogs; null, after telling the user under the caption, when there are none.
    SettingsDialogs* settingsDialogs(wxString const& caption);
    // The filter, layout, find and storepoint items: the installed group, or a message that it is missing.
    void bindManageMenus();
    ManageDialogs* manageDialogs(wxString const& caption);
    void onScheduleBeginUpdate(wxCommandEvent& event);
    void onEditFindActivity(wxCommandEvent& event);
    void onViewManageLayouts(wxCommandEvent& event);
    void onScheduleCompareStorepoints(wxCommandEvent& event);
    void onScheduleCreateStorepoint(wxCommandEvent& event);
    void onScheduleManageStorepoints(wxCommandEvent& event);
    void onToolsFilters(wxCommandEvent& event);
    // Schedule > Sort: the sort dialog over the active layout.
    void onScheduleSort(wxCommandEvent& event);
    // Info > Resource Library and Cost Accounts, through the installed resource group.
    void onInfoResourceLibrary(wxCommandEvent& event);
    void onInfoCostAccounts(wxCommandEvent& event);

    // ---- What the visualizer asks of the view it draws for
    ProjectManager& project() const override;
    bool isSelected(Activity const* activity) const override;
    bool isPrinting() const override { return m_printing; }
    int selectedLooseImage() const override { return m_selectedLooseImage; }
    // What the mouse action running in this view shows while it runs.
    ChartActionPreview actionPreview() const override;
    InPlaceEdit inPlaceEdit(Activity const* activity) const override;
    double timescaleHeight() const override;
    int scrollUnitsHoriz(ViewLayout kind) const override;
    int scrollUnitsVert(ViewLayout kind) const override;
    ScheduleVisualizer* visualizer() const override { return m_visualizer.get(); }
    TimescaleWindow* timescaleWindow() const { return m_timescaleWindow; }
    NetworkVisualizer* networkVisualizer() const { return m_network.get(); }

    // ---- What the project document asks of its view
    bool isCPMCheckingMode() const override { return m_cpmCheckingMode; }
    ProjectStatusBar* getStatusBar() const override;
    // The one rule for the typing the view holds (projectvieweditingpanes.cpp): the in-place box of the
    // diagram first, then every registered pane in the order it registered. Said refusals stop the walk at
    // the first pane that refuses (one box); unsaid ones (an end of the program) let every pane enter what it
    // can, and what any pane would say is logged instead. Before a save or a close, an Undo or a Redo,
    // Schedule Now, and before a click in the table or the chart moves the selection.
    TypingEntry commitPendingTyping(TypingRefusals how = TypingRefusals::Said) override;
    std::vector<TypingLeftOut> typingLeftOut() const override { return m_typingLeftOut; }
    bool holdsPendingTyping() const override;

    // ---- What the commands ask of the view
    ProjectManager* projectManager() override;
    void modify(bool modified) override;
    void updateAllViews(unsigned flags, wxString const& reason) override;
    void updateAllViewsDefault() override;
    void updateAllViewsSettingAside(unsigned flags, wxString const& reason, std::uint64_t change) override;
    void updateAllViewsTakingBack(unsigned flags, wxString const& reason, std::uint64_t change) override;
    std::vector<Activity const*> selectedActivities() const override;
    void clearSelection() override;
    void selectActivity(Activity const* activity) override;
    void selectActivities(std::vector<Activity const*> const& activities) override;
    Activity const* focusedActivity() const override;
    void setFocusedActivity(Activity const* activity) override;
    std::shared_ptr<Column> focusedColumn() const override;
    void refitPanes() override;
    void syncUserDefinedFields() override;
    int selectedLooseText() const override { return m_selectedLooseText; }
    void setSelectedLooseText(int id) override { m_selectedLooseText = id; }
    int setSelectedLooseImage(int id) override;
    void deselectLooseImage() override;
    void showProgress(wxString const& label, int range) override;
    void setProgressLabel(wxString const& label) override;
    void setProgressValue(int value) override;
    void hideProgress() override;
    void showMessage(wxString const& text, wxString const& caption, MessageParent parent) override;

    // ---- What the mouse actions ask of the view (projectviewinteraction.cpp)
    CommandContext* commandContext() override { return this; }
    bool submitCommand(wxCommand* command) override;
    void postHints(unsigned flags, wxString const& reason) override { updateAllViews(flags, reason); }
    ChartCanvas* chartCanvas() override;
    TimescaleWindow* timescaleWindow() override { return m_timescaleWindow; }
    int tableScrollPosition() const override;
    dpoint headerDeviceToUser(dpoint point) const override;
    wxWindow* frameWindow() override;
    ExplicitActivityView<ActivityManager>* selection() override;
    void setFocusedColumn(std::shared_ptr<Column> const& column) override;
    bool chooseRelations(Activity const* activity, Relationship::Type preset, Relationship::Type& type,
                         std::vector<Activity const*>& chosen) override;
    // A press anywhere in the timescale starts stretching it; the release ends the stretch.
    void connectTimescaleGestures();
    // Escape: when a mouse action of this view runs (of any view, with anyView), releases the captures,
    // drops the action, which puts back what it changed, and repaints everything. False when none ran.
    bool abortMouseAction(bool anyView, wxString const& reason);

    // ---- The activity editor and the task notes (projectvieweditingpanes.cpp)
    void createActivityEditorPanes();
    // A pane that holds typing joins the walk of commitPendingTyping; it stays registered until the view
    // closes.
    void registerTypingPane(PendingTypingPane* pane) override;
    TypingEntry typingPaneLeft(PendingTypingPane& pane) override;
    // Whether the keyboard has gone from a field of this project to another window of its frame (a click
    // on another pane): the typing of the field is then entered, as at the project's other steps. Gone to
    // another project, a dialog or another program, or nowhere, it stays where it was typed.
    bool keyboardStaysInProject() const;
    // The view closes: its panes' typing is asked for no more (their windows go with the frame).
    void stopCommittingTypingFirst();
    // A command of the project's window (a menu's, the tool bar's, a key's) is about to run: what the panes
    // hold typed is entered first, as at a click on another activity. False when typing was refused (said in
    // front of this project): the command does not run.
    bool passTypingBeforeCommand(wxCommandEvent const& command);
    void dockActivityEditorPanes();
    void setDescriptionSelection(wxPoint range);
    void onViewActivityEditor(wxCommandEvent& event);
    void onViewTaskNotes(wxCommandEvent& event);
    void onInsertInsertActivityRelated(wxCommandEvent& event);
    void onInsertInsertActivityUnrelated(wxCommandEvent& event);
    void onToolsSpellChecker(wxCommandEvent& event);
    void onInfoCodeLibrary(wxCommandEvent& event);
    // What the editing panes ask of the view.
    CommandContext* editingContext() override { return this; }
    wxCommandProcessor* editingCommandProcessor() override;
    Storepoint* editedStorepoint() const override { return activeStorepoint(); }
    std::shared_ptr<LayoutData> editedLayout() const override { return activeLayout(); }
    void freezeViewUpdates() override { updateFreeze(); }
    void thawViewUpdates() override { updateThaw(); }
    std::size_t selectedActivityCount() const override;
    Activity const* focusedSelectedActivity() const override;
    void selectNextActivity(bool insertAtEnd) override { onEditSelectNext(false, false, true, insertAtEnd); }
    void selectPreviousActivity() override { onEditSelectPrev(false, false); }
    wxWindow* editingFrame() override;
    wxAcceleratorTable const* editingAccelerators() const override { return m_accelerators.get(); }
    void focusActivityTable() override;
    TaskNotes* taskNotes() const override { return m_taskNotes; }
    bool chooseCostAccount(boost::uuids::uuid& account) override;
    bool& spellCheckCancelled() override { return m_spellCheckCancelled; }
    void setSpellCheckActivity(Activity const* activity) override { m_spellCheckActivity = activity; }

    // ---- Windows and menus (owned by the frame)
    CustomMDIChildFrame* m_frame = nullptr;
    wxToolBar* m_toolBar = nullptr;
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_insertMenu = nullptr;
    wxMenu* m_formatMenu = nullptr;
    wxMenu* m_toolsMenu = nullptr;
    wxMenu* m_scheduleMenu = nullptr;
    wxMenu* m_infoMenu = nullptr;
    wxMenu* m_debugMenu = nullptr;
    wxMenu* m_helpMenu = nullptr;
    wxMenu* m_copyCellsToMenu = nullptr;
    wxMenu* m_linkMenu = nullptr;
    wxMenu* m_unlinkMenu = nullptr;
    wxMenu* m_importMenu = nullptr;
    wxMenu* m_exportMenu = nullptr;
    std::vector<std::shared_ptr<ColumnLayout>> m_copyColumns;
    std::unique_ptr<wxAcceleratorTable> m_accelerators;
    wxSplitterWindow* m_outerSplitter = nullptr;
    double m_resourceGraphRatio = 0.75;
    BarSplitter* m_barSplitter = nullptr;
    // The resource utilisation window below the chart, when the view has one.
    wxWindow* m_resourceWindow = nullptr;
    ResourceGraphPane* m_resourceGraphPane = nullptr;
    int m_sashPosition = 0;
    wxScrolledWindow* m_listPanel = nullptr;
    wxBoxSizer* m_listSizer = nullptr;
    wxPanel* m_chartPanel = nullptr;
    wxBoxSizer* m_chartSizer = nullptr;
    wxBoxSizer* m_chartColumnSizer = nullptr;
    int m_networkLineWidth = 40;
    NetworkLineWindow* m_networkLineWindow = nullptr;
    TimescaleWindow* m_timescaleWindow = nullptr;
    ProjectViewVisualWindow* m_visualWindow = nullptr;
    ListHeaderWindow* m_listHeader = nullptr;
    ListControlView* m_listView = nullptr;
    LooseTextEdit* m_looseTextEditor = nullptr;
    PredSuccPanel* m_predecessorsPanel = nullptr;
    PredSuccPanel* m_successorsPanel = nullptr;
    ActivityCodeSelector* m_codeSelector = nullptr;

    // ---- State of the view
    bool m_networkEditMode = true;
    int m_drawingKind = 0;
    Relationship m_contextRelationship;
    std::vector<Relationship> m_contextRelationships;
    // The activity a chart context menu was last opened on; forgotten when the schedule deletes it.
    Activity const* m_contextActivity = nullptr;
    int m_selectedLooseText = -1;
    int m_selectedLooseImage = -1;
    bool m_showFps = false;
    // The activity the spell check examines; forgotten when the schedule deletes it.
    Activity const* m_spellCheckActivity = nullptr;
    // Set by the spell-check dialog's Close; the run stops once it is set.
    bool m_spellCheckCancelled = false;
    // The activity editor in its horizontally scrolling panel (the pane "ae"), and the task notes pane.
    wxScrolledWindow* m_editorPanel = nullptr;
    EditActivity* m_editActivity = nullptr;
    TaskNotes* m_taskNotes = nullptr;
    // Hands the view's windows the editor through the pane interface they know.
    std::unique_ptr<ActivityEditorPane> m_activityEditorLink;
    bool m_cpmCheckerRunning = false;
    // The finding on display and the pending ones, each list in the checker's order; a deleted activity
    // leaves them at once.
    Activity const* m_cpmCheckerActivity = nullptr;
    std::vector<Activity const*> m_cpmOpenStarts;
    std::vector<Activity const*> m_cpmOpenFinishes;
    std::vector<Activity const*> m_cpmConstraints;
    std::vector<Activity const*> m_cpmExcessiveLag;
    std::vector<Activity const*> m_cpmExcessiveDuration;
    std::vector<Activity const*> m_cpmExcessiveFreeFloat;
    std::vector<Activity const*> m_cpmExcessiveTotalFloat;
    int m_cpmPercentCritical = 0;
    bool m_cpmCheckingMode = false;
    bool m_printing = false;
    // The in-place text box over a node, a pane of the view's typing of its own.
    std::unique_ptr<DirectVisualTextPane> m_inPlaceTyping;
    // The menus' keys pressed in the fields of the frame.
    std::unique_ptr<MenuKeysInFields> m_menuKeys;
    ActivityEditorPane* m_activityEditor = nullptr;
    // The row a move down from the last row added: the command that created it (compared, never used), the
    // history's length after it, the new activity and the row it was added below.
    struct AddedRow {
        wxCommand const* command = nullptr;
        std::size_t history = 0;
        boost::uuids::uuid activity{};
        boost::uuids::uuid below{};
    } m_addedRow;
    EditUserDefinedFieldsDialog* m_udfPanel = nullptr;
    // The panes whose typing commitPendingTyping enters, in the order they registered.
    std::vector<PendingTypingPane*> m_typingPanes;
    // What the last walk that could not ask left out.
    std::vector<TypingLeftOut> m_typingLeftOut;
    // While commitPendingTyping runs: a walk asked for meanwhile (from the modal loop of a refusal's box)
    // answers Refused without a word, as the walk under way is saying it; an end of the program that cannot
    // ask does not wait for it.
    bool m_enteringTyping = false;
    // Whether the title marks typing not entered.
    bool m_titleMarksTyping = false;

private:
    // The hint of an update call: its own when it is one, else the default.
    static ProjectViewUpdateHints hintsOf(wxObject* hint);
    static void mergeHints(ProjectViewUpdateHints& into, ProjectViewUpdateHints const& hints);
    // One update, in the fixed order of the protocol.
    void applyUpdate(ProjectViewUpdateHints const& hints);
    bool reschedule();
    void refreshStatusBarTexts();
    void refreshWindow(wxWindow* window);
    // Follows the schedule the view shows: a deleted activity leaves every pointer the view keeps.
    void followActiveSchedule();
    void forgetActivity(Activity const* activity);
    void forgetActivities(RemovedActivities const& activities);
    void leaveShownSchedule();
    // The schedule freed activities (or the view shows another): the chart's regions and the running mouse
    // action may point at them, and are given up.
    void forgetChartPointers();
    void zoomTo(double zoom, wxString const& reason);
    double zoomStepHeight() const;
    void setNetworkMode(bool edit, int kind);
    void setStatusText(wxString const& text, int field);
    void forgetCheckerFinding(Activity const* activity);
    void forgetCheckerFindings(RemovedActivities const& activities);
    void selectRow(Activity const* activity, bool toggle);
    void focusFirstColumn();
    void onFormatMenu(wxCommandEvent& event);
    void bindFormatMenu();
    void onToolsReports(wxCommandEvent& event);
    void bindReportsMenu();
    void bindFileMenu();
    void forgetMissingCheckerFindings(ActivityManager const& manager);

    std::unique_ptr<ScheduleVisualizer> m_visualizer;
    std::unique_ptr<NetworkVisualizer> m_network;
    boost::signals2::scoped_connection m_timescaleConnection;
    boost::signals2::scoped_connection m_timescalePress;
    boost::signals2::scoped_connection m_timescaleRelease;
    // Where the right button last went down in the timescale strip; none while it is up.
    wxPoint m_timescaleRightPress = wxDefaultPosition;
    wxWeakRef<wxStatusBar> m_statusBar;
    DockManager m_dockManager;
    std::shared_ptr<ActivitySelection> m_selection;
    boost::signals2::scoped_connection m_layoutConnection;
    boost::signals2::scoped_connection m_storepointConnection;
    boost::signals2::scoped_connection m_scheduleReload;
    boost::signals2::scoped_connection m_scheduleRemoved;

    // The update state.
    bool m_realTimeScheduling = false;
    // How many freezes are open; while non-zero, hints are merged instead of applied. A count, not a flag:
    // an operation that freezes inside the canvas's own freeze of a mouse event must not end that freeze.
    int m_updatesFrozen = 0;
    ProjectViewUpdateHints m_pendingHints{0, wxString()};
    // Hints that arrived while this view applied an update; applied right after it, never dropped.
    bool m_updating = false;
    ProjectViewUpdateHints m_queuedHints{0, wxString()};
    bool m_firstLayoutUpdate = true;
    bool m_reorganizeOnLayoutSwitch = false;
    // The change whose Do (setting aside) or Undo (taking back) runs this view's update; 0 outside one.
    std::uint64_t m_settingAsideFor = 0;
    std::uint64_t m_takingBackFor = 0;
    // The relationships the scheduling had kept when the bar chart's organisation was set aside for a change,
    // before the change's update rescheduled.
    std::unique_ptr<ScheduleResults> m_setAsideResults;
    std::uint64_t m_setAsideResultsFor = 0;
    bool m_syncingSelection = false;
    // What the activity editor's fields needed when its pane was last sized: its fields grow once they are on
    // the screen (and with what they show), and the pane grows with them.
    wxSize m_editorPaneFitted;
};

// Status-bar field 0: the active layout's name and the view of it on show, "Bar Chart (Network Diagram)": a
// layout shows its bar chart or its network, whatever its name says.
wxString active_layout_text(wxString const& layoutName, ViewLayout view);

// Status-bar field 2: how many activities the view shows of how many, by which sort key and through which
// filters.
wxString visible_activities_text(std::size_t shown, std::size_t total, wxString const& sortLabel,
                                 std::vector<wxString> const& filterNames);
