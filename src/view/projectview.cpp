/*
 * Builds, activates and takes down the window of one open project. OnCreate makes the visualizer,
 * the network painter and the selection first, then the frame, the menus, the child windows and
 * the dock layout; later steps use the members that earlier ones set, so their order matters.
 * OnClose takes the window apart once the document agrees to close, and the destructor repeats
 * much of that for a view that was not closed first, with m_frame telling whether there is still a
 * frame to let go. The small accessors lead from the document to its active layout and storepoint.
 */
#include "view/projectview.h"
#include "view/resourcedialogs.h"

#include <glog/logging.h>
#include <wx/accel.h>
#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include "view/sashsplitter.h"
#include <wx/toolbar.h>

#include "columns/columnmanager.h"
#include "document/balloonnotes.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "interaction/mousehandler.h"
#include "interaction/networkvisualization.h"
#include "document/shell.h"
#include "document/statusprogress.h"
#include "model/activitymanager.h"
#include "model/scheduleresults.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/barsplitter.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/directvisualtextpane.h"
#include "view/menukeys.h"
#include "view/panes.h"
#include "view/projectviewvisualwindow.h"
#include "view/formatopeners.h"
#include "view/projectviewtoolsmenu.h"
#include "view/tablewindows.h"
#include "visualizer/schedulevisualizer.h"
#include "visualizer/timescale.h"

// wxWidgets can make the view from its class information through the default constructor, so
// whatever needs the document has to wait for OnCreate.
wxIMPLEMENT_DYNAMIC_CLASS(ProjectView, wxView);

// Menu ids that are known when compiling are routed here, the others by the Bind calls in the
// constructor. The ids 1040, 1061 and 1062 have no enumerator in the class, so a new enumerator
// must not take one of these values. Two ids, one for the toggle and one for the View menu, lead
// to the same resource graph handler.
wxBEGIN_EVENT_TABLE(ProjectView, wxView)
    EVT_MENU(ProjectView::ID_TOGGLE_ACTIVITY_EDITOR, ProjectView::onActivityEditorToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_ACTIVITY_CODES, ProjectView::onActivityCodesToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_PREDECESSORS, ProjectView::onPredecessorsToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_SUCCESSORS, ProjectView::onSuccessorsToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_RESOURCES, ProjectView::onResourcesToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_RESOURCE_GRAPH, ProjectView::onResourceUtilizationToggle)
    EVT_MENU(ProjectView::ID_TOGGLE_USER_DEFINED, ProjectView::onUserDefinedFieldsToggle)
    EVT_MENU(ProjectView::ID_CONTEXT_EDIT_CONSTRAINT, ProjectView::onContextEditContraint)
    EVT_MENU(ProjectView::ID_CONTEXT_REMOVE_CONSTRAINT, ProjectView::onContextRemoveContraint)
    EVT_MENU(ProjectView::ID_CONTEXT_ADD_CONSTRAINT, ProjectView::onContextAddContraint)
    EVT_MENU(ProjectView::ID_CONTEXT_ADD_PRED, ProjectView::onContextAddPred)
    EVT_MENU(ProjectView::ID_CONTEXT_ADD_SUCC, ProjectView::onContextAddSucc)
    EVT_MENU(ProjectView::ID_CONTEXT_DELETE_RELATIONSHIP, ProjectView::onContextDeleteRelationship)
    EVT_MENU(ProjectView::ID_CONTEXT_LAG_TO, ProjectView::onContextLagTo)
    EVT_MENU(ProjectView::ID_CONTEXT_CHANGE_RELATIONSHIP, ProjectView::onContextChangeRelationship)
    EVT_MENU(1040, ProjectView::onEditPaste)
    EVT_MENU(1061, ProjectView::onEditRenumberAllActivities)
    EVT_MENU(1062, ProjectView::onEditRenumberSelectedActivities)
    EVT_MENU(ProjectView::ID_ZOOM_IN, ProjectView::onZoomIn)
    EVT_MENU(ProjectView::ID_ZOOM_ACTUAL, ProjectView::onZoomActual)
    EVT_MENU(ProjectView::ID_ZOOM_OUT, ProjectView::onZoomOut)
    EVT_MENU(ProjectView::ID_NETWORK_EDIT, ProjectView::onNetworkEditMode)
    EVT_MENU(ProjectView::ID_NETWORK_DRAW_ACTIVITY, ProjectView::onNetworkDrawingMode_Activity)
    EVT_MENU(ProjectView::ID_NETWORK_DRAW_TEXT, ProjectView::onNetworkDrawingMode_Text)
    EVT_MENU(ProjectView::ID_NETWORK_DRAW_IMAGE, ProjectView::onNetworkDrawingMode_Image)
    EVT_MENU(ProjectView::ID_DEBUG_FORCE_CRASH, ProjectView::onDebugForceCrash)
    EVT_MENU(ProjectView::ID_DEBUG_TOGGLE_FPS, ProjectView::onDebugToggleFps)
    EVT_MENU(ProjectView::ID_DEBUG_SHOW_LOG, ProjectView::onDebugShowLog)
    EVT_MENU(ProjectView::ID_DEBUG_AUTOSAVE, ProjectView::onDebugToggleAutosave)
    EVT_MENU(ProjectView::ID_DEBUG_CLEAR_HISTORY, ProjectView::onDebugClearFileHistory)
    EVT_MENU(ProjectView::ID_DEBUG_EXPORT_DOT, ProjectView::onDebugExportDot)
    EVT_MENU(ProjectView::ID_COLLAPSE_NETWORK_LINES, ProjectView::onEditCollapseNetworkLines)
    EVT_MENU(ProjectView::ID_NETWORK_COLLAPSE_SELECTED, ProjectView::onCollapseNetworkLines)
    EVT_MENU(ProjectView::ID_NETWORK_ASSIGN_FLAT, ProjectView::onNetworkAssignAllFlat)
    EVT_MENU(ProjectView::ID_NETWORK_ASSIGN_NEW_LINES, ProjectView::onNetworkAssignAllNewLines)
    EVT_MENU(ProjectView::ID_VIEW_BARCHART, ProjectView::onViewBarchart)
    EVT_MENU(ProjectView::ID_VIEW_NETWORK, ProjectView::onViewNetwork)
    EVT_MENU(ProjectView::ID_VIEW_RESOURCE_GRAPH, ProjectView::onResourceUtilizationToggle)
    EVT_MENU(ProjectView::ID_VIEW_RELATIONSHIPS, ProjectView::onViewToggleRelationships)
    EVT_MENU(ProjectView::ID_VIEW_NONDRIVING, ProjectView::onViewToggleNonDrivingRelationships)
    EVT_MENU(ProjectView::ID_VIEW_RETAINED_LOGIC, ProjectView::onViewToggleRetainedLogicRelationships)
    EVT_MENU(ProjectView::ID_VIEW_HIDE_COMPLETED, ProjectView::onViewToggleHideCompleted)
    EVT_MENU(ProjectView::ID_VIEW_HIDE_NONCRITICAL, ProjectView::onViewToggleHideNonCritical)
    EVT_MENU(ProjectView::ID_AUTO_SCHEDULING, ProjectView::onScheduleAutoScheduling)
    EVT_MENU(ProjectView::ID_SCHEDULE_NOW, ProjectView::onScheduleScheduleNow)
    EVT_MENU(ProjectView::ID_FILE_PROJECT_INFO, ProjectView::onFileProjectInfo)
    EVT_MENU(ProjectView::ID_CPM_CHECKER_SETTINGS, ProjectView::onToolsCPMCheckerSettings)
    EVT_MENU(ProjectView::ID_CPM_REVIEW, ProjectView::onToolsCPMReview)
    EVT_MENU(ProjectView::ID_UPDATE_ON_SCHEDULE, ProjectView::onScheduleUpdateOnSchedule)
    EVT_MENU(ProjectView::ID_SCHEDULING_OPTIONS, ProjectView::onScheduleSchedulingOptions)
    EVT_MENU(ProjectView::ID_INFO_CALENDARS, ProjectView::onInfoCalendars)
    EVT_MENU(ProjectView::ID_INFO_USER_DEFINED_FIELDS, ProjectView::onInfoUserDefinedFields)
wxEND_EVENT_TABLE()

ProjectView::ProjectView() : m_inPlaceTyping(std::make_unique<DirectVisualTextPane>(*this))
{
    // The box over a node is walked first, as the typing nearest to the chart the user clicks.
    registerTypingPane(m_inPlaceTyping.get());
    // A pressed balloon-note button reaches the view from the chart; the notepad performs it.
    Bind(qvmEVT_BALLOON, &ProjectView::onBalloonNoteEvent, this);
    // Handlers bound at run time are tried before the event table, so an id bound here or in one
    // of the calls below would win over a table entry with the same id. 1101 and 1103 have no
    // enumerator either.
    Bind(wxEVT_MENU, &ProjectView::onToolsRunCPMChecker, this, 1101);
    Bind(wxEVT_MENU, &ProjectView::onToolsStopCPMChecker, this, 1103);
    bindFormatMenu();
    bindReportsMenu();
    bindFileMenu();
    bindManageMenus();
    bindToolsMenu(*this);
    bindResourceMenu(*this);
    bindEditMenu();
    bindInsertMenu();
    bindViewMenu();
    bindScheduleMenu();
    bindInfoMenu();
    bindHelpMenu();
}

void ProjectView::onBalloonNoteEvent(BalloonNoteEvent& event)
{
    if (ProjectDocument* const document = projectDocument()) {
        if (document->PM() != nullptr)
            document->PM()->balloonNotepad().processEvent(event);
    }
}

ProjectView::~ProjectView()
{
    // m_typingPanes holds a plain pointer to the in-place typing pane, so the walk over the panes
    // is ended before that pane is deleted below.
    stopCommittingTypingFirst();
    m_menuKeys.reset();
    m_inPlaceTyping.reset();
    // No mouse action may outlive the windows and the project it points into.
    if (g_mouseHandler != nullptr)
        g_mouseHandler->clearActionOf(this);
    // OnCreate gave the serializer a plain pointer to the visualizer; it is taken back while the
    // visualizer still exists.
    if (ProjectDocument* const document = projectDocument()) {
        if (document->PM() != nullptr)
            document->PM()->serializer().setViewState(nullptr);
    }
    // The network painter leaves the visualizer, which gives the project back its own measurements.
    m_network.reset();
    m_visualizer.reset();
    // The application must not report through a status bar that goes with this view's frame.
    if (ApplicationShell* const shell = applicationShell()) {
        // m_statusBar is a weak reference that empties when the bar is destroyed, and another
        // project may have made its own bar current by now. The shell's bar is cleared just when
        // it is still this view's.
        if (m_statusBar && shell->currentStatusBar() == getStatusBar())
            shell->setCurrentStatusBar(nullptr);
    }
    if (m_frame != nullptr) {
        m_frame->Unbind(wxEVT_SIZE, &ProjectView::onFrameSizeEvent, this);
        m_frame->Unbind(wxEVT_IDLE, &ProjectView::onFrameIdle, this);
        m_frame->Unbind(wxEVT_CHILD_FOCUS, &ProjectView::onFrameChildFocus, this);
        if (wxWindow* const managed = getManagedWindow())
            managed->Unbind(wxEVT_SIZE, &ProjectView::onManagedWindowSize, this);
    }
    // wxAuiManager has to let go of its managed window before that window is destroyed with the
    // frame.
    m_dockManager.UnInit();
    if (m_frame != nullptr) {
        // The member is cleared before Destroy, so code that tests m_frame while the frame goes
        // down finds none.
        CustomMDIChildFrame* const frame = m_frame;
        m_frame = nullptr;
        frame->Destroy();
    }
}

ProjectDocument* ProjectView::projectDocument() const
{
    // Null stands both for no document and for a document of another class, so callers need a
    // single test.
    return dynamic_cast<ProjectDocument*>(GetDocument());
}

std::shared_ptr<LayoutData> ProjectView::activeLayout() const
{
    ProjectDocument* const document = projectDocument();
    return document != nullptr && document->PM() != nullptr ? document->PM()->getActiveLayout() : nullptr;
}

// The shared pointer taken here ends on return. The plain pointer handed out keeps nothing alive
// and is good only as long as the project holds on to the layout and its storepoint.
Storepoint* ProjectView::activeStorepoint() const
{
    auto const layout = activeLayout();
    return layout ? layout->SP() : nullptr;
}

ProjectStatusBar* ProjectView::getStatusBar() const
{
    // Null once the frame has taken the bar along, as well as when the bar is of another class.
    return dynamic_cast<ProjectStatusBar*>(m_statusBar.get());
}

wxWindow* ProjectView::getManagedWindow() const
{
    return m_frame != nullptr ? m_frame->getManagedWindow() : nullptr;
}

// A false return makes wxWidgets give the view up. The visualizer and the network painter must
// exist before createChildren, since the chart and table windows are constructed with the
// visualizer's address.
bool ProjectView::OnCreate(wxDocument* doc, long)
{
    auto* const document = dynamic_cast<ProjectDocument*>(doc);
    if (document == nullptr || applicationShell() == nullptr)
        return false;
    SetDocument(document);
    // Made once the view has its project: the visualizer lends the project its measurements at once.
    m_visualizer = std::make_unique<ScheduleVisualizer>(this);
    m_network = std::make_unique<NetworkVisualizer>(*m_visualizer);
    m_visualizer->setProjectView(this);
    document->PM()->serializer().setViewState(m_visualizer.get());
    m_selection = std::make_shared<ActivitySelection>(
        activeStorepoint() != nullptr ? activeStorepoint()->activityManager() : nullptr);
    followActiveSchedule();
    // The lambdas capture this. The scoped connections are members, so they disconnect at the
    // latest when the view is destroyed.
    m_layoutConnection = document->PM()->subscribeActiveLayoutSwitched(
        [this](std::shared_ptr<LayoutData> const& layout) { handleActiveLayoutSwitch(layout); });
    if (auto const layout = activeLayout()) {
        // This listens to the layout that is active now; storepoint switches in a layout made
        // active later do not arrive through this subscription.
        m_storepointConnection = layout->subscribeActiveStorepointSwitched(
            [this](std::shared_ptr<Storepoint> const& storepoint) { handleActiveStorepointSwitch(storepoint); });
    }
    // The steps that follow use m_frame without testing it, so a missing frame has to end the
    // creation here.
    if (!createFrame(document))
        return false;
    createMenus(document);
    createAcceleratorTable();
    m_frame->SetAcceleratorTable(*m_accelerators);
    m_menuKeys = std::make_unique<MenuKeysInFields>(*m_frame);
    createMacToolBar();
    createChildren(document);
    setupDockManager();
    createMiscellaneous();
    // Done after the menus, the tool bar and the panes are made, so a project opened in the middle
    // of an update changes an interface that already exists.
    if (inUpdateMode()) {
        switchToUpdateGUI();
        setShowDataDate(true);
    }
    // createMiscellaneous marks the layout modified while it settles the view to show. Clearing
    // the mark after these steps keeps a project that was merely opened from counting as changed.
    if (auto const layout = activeLayout())
        layout->setModified(false);
    if (getLayoutStyle() == BAR_CHART_VIEW && m_barSplitter != nullptr)
        m_barSplitter->recalculateSashPosition();

    // createFrame hid the frame; it appears now that its panes and menus are in place.
    m_frame->Show(true);
    if (wxWindow* const managed = getManagedWindow())
        managed->Show(true);
    // Leads to OnActivateView, which hands the shell this view's status bar and queues the fitting
    // of the panes.
    Activate(true);
    if (ApplicationShell* const shell = applicationShell())
        shell->syncInterface(this);
    m_frame->Refresh(true);
    // Laid out once the frame's tab strip has its size: a layout now forces a draw that paints the strip at
    // a negative size.
    m_frame->CallAfter([frame = m_frame] { frame->Layout(); });
    return true;
}

bool ProjectView::createFrame(ProjectDocument* document)
{
    ApplicationShell* const shell = applicationShell();
    // A frame of another class gives null here, and OnCreate then fails.
    m_frame = dynamic_cast<CustomMDIChildFrame*>(shell->createChildFrame(document, this));
    if (m_frame == nullptr)
        return false;
    m_frame->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_frame->Bind(wxEVT_SIZE, &ProjectView::onFrameSizeEvent, this);
    m_frame->Bind(wxEVT_IDLE, &ProjectView::onFrameIdle, this);
    m_frame->Bind(wxEVT_CHILD_FOCUS, &ProjectView::onFrameChildFocus, this);
    m_frame->Bind(wxEVT_SET_FOCUS, &ProjectView::onFrameFocus, this);
    Bind(wxEVT_UPDATE_UI, &ProjectView::onUpdateSave, this, wxID_SAVE);
    m_frame->Hide();
    // Fields count from 0. The layout's name belongs in field 0 and the count of visible
    // activities in field 2, so fewer than three fields would leave no place for the count.
    m_frame->CreateStatusBar(4, wxSTB_DEFAULT_STYLE, 0, "status_line");
    m_statusBar = m_frame->GetStatusBar();
    return true;
}

bool ProjectView::createAcceleratorTable()
{
    // F2 is the menu's own key for Schedule Now, but the toolkit offers a key to the window holding the keyboard
    // before the menu, and a grid takes F2 to open its cell: the table claims it first, as F9.
    wxAcceleratorEntry scheduleNow[] = {{wxACCEL_NORMAL, WXK_F9, ID_SCHEDULE_NOW},
                                        {wxACCEL_NORMAL, WXK_F2, ID_SCHEDULE_NOW}};
    // The 2 must equal the length of the array above; an entry added there without raising it
    // would be ignored. The table is kept in a member because paneAccelerators and
    // editingAccelerators hand out its address.
    m_accelerators = std::make_unique<wxAcceleratorTable>(2, scheduleNow);
    return true;
}

// The command enters at the frame's event handler, as one from the menu does, so a pane needs no
// knowledge of who handles it. Without a frame it is dropped.
void ProjectView::runPaneCommand(wxCommandEvent& command)
{
    if (m_frame != nullptr)
        m_frame->GetEventHandler()->ProcessEvent(command);
}

bool ProjectView::createMacToolBar()
{
    // The tool bar is optional: m_toolBar stays null when the shell makes none, and users such as
    // OnClose test it. The frame is laid out in either case.
    ApplicationShell* const shell = applicationShell();
    m_toolBar = shell != nullptr ? shell->createProjectToolbar(m_frame) : nullptr;
    if (m_toolBar != nullptr) {
        m_toolBar->Realize();
        m_frame->SetToolBar(m_toolBar);
    }
    m_frame->Layout();
    return true;
}

bool ProjectView::createChildren(ProjectDocument* document)
{
    wxWindow* const managed = getManagedWindow();
    // The windows nest: the outer splitter holds the bar splitter and, when shown, the resource
    // graph below it; the bar splitter holds the table on the left and the chart on the right.
    m_outerSplitter = new SashSplitter(managed, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_NOBORDER | wxSP_3DSASH, "splitter");
    m_outerSplitter->SetMinimumPaneSize(62);
    // Gravity 0.5 shares a change of size evenly: when a split window grows by 100 pixels, each
    // side gets 50.
    m_outerSplitter->SetSashGravity(0.5);
    m_barSplitter = new BarSplitter(this, m_outerSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_NOBORDER | wxSP_3DSASH | wxSP_LIVE_UPDATE, "splitterWindow");
    m_barSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &ProjectView::onSyncResourceSplitter, this);
    // The outer splitter starts with one pane, because the resource graph made below starts
    // hidden.
    m_outerSplitter->Initialize(m_barSplitter);
    // The chart comes before the table, whose header takes its height from the timescale made
    // here.
    createVisualWindow(document);
    createListControlWindow();
    m_barSplitter->SetMinimumPaneSize(20);
    m_chartPanel->Show(true);
    m_listPanel->Show(true);
    m_visualWindow->Show(true);
    m_listView->Show(true);
    m_resourceGraphPane = createResourceGraphPane(*this, m_outerSplitter);
    if (m_resourceGraphPane != nullptr) {
        m_resourceWindow = m_resourceGraphPane->window();
        m_resourceWindow->Show(false);
        // The resource window reports its sash moves to the same handler as the bar splitter
        // above.
        m_resourceWindow->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &ProjectView::onSyncResourceSplitter, this);
    }
    createEditingPanes();
    createActivityEditorPanes();
    return true;
}

bool ProjectView::createVisualWindow(ProjectDocument* document)
{
    m_chartPanel = new wxPanel(m_barSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxBORDER_NONE | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE);
    // With this style the toolkit does not erase the panel before a paint, which avoids flicker
    // but means that whatever paints there must cover the whole area.
    m_chartPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_chartSizer = new wxBoxSizer(wxHORIZONTAL);
    m_chartColumnSizer = new wxBoxSizer(wxVERTICAL);
    m_networkLineWindow = new NetworkLineWindow(m_visualizer.get(), this, m_chartPanel, wxDefaultPosition,
                                                wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    m_networkLineWindow->SetMinSize(wxSize(m_networkLineWidth, 1));
    m_visualWindow = new ProjectViewVisualWindow(m_visualizer.get(), this, m_chartPanel, wxDefaultPosition,
                                                 wxDefaultSize, wxWANTS_CHARS);
    auto const layout = activeLayout();
    m_timescaleWindow = new TimescaleWindow(m_chartPanel, *m_visualizer, layout ? layout->timescale() : nullptr,
                                            wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "timescale");
    m_timescaleWindow->Bind(wxEVT_SIZE, &ProjectView::onTimescaleSize, this);
    connectTimescaleGestures();
    bindTimescaleFormatOpener(*this);
    m_timescaleConnection = document->PM()->subscribeActiveLayoutSwitched(
        [timescale = m_timescaleWindow](std::shared_ptr<LayoutData> const& switched) {
            // An empty layout is passed over, and the strip goes on showing the timescale it had.
            if (switched)
                timescale->setTimescale(switched->timescale());
        });
    // The network-line margin runs down the full height at the left, with the timescale above the
    // chart beside it. Proportion 0 keeps the margin and the timescale at their minimum sizes, and
    // proportion 1 gives the chart the remaining room.
    m_chartSizer->Add(m_networkLineWindow, 0, wxEXPAND);
    m_chartColumnSizer->Add(m_timescaleWindow, 0, wxEXPAND);
    m_chartColumnSizer->Add(m_visualWindow, 1, wxEXPAND);
    m_chartSizer->Add(m_chartColumnSizer, 1, wxEXPAND);
    m_chartPanel->SetSizer(m_chartSizer);
    // The minimum height has to be up to date before createListControlWindow copies it to the
    // table's header, so that the rows of the table start level with the chart.
    m_timescaleWindow->recalculateMinimumHeight();
    return true;
}

bool ProjectView::createListControlWindow()
{
    m_listPanel = new wxScrolledWindow(m_barSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxHSCROLL | wxBORDER_NONE);
    m_listPanel->SetBackgroundColour(*wxWHITE);
    // The header and the table draw their own horizontal offset; the panel only keeps the scroll bar.
    m_listPanel->EnableScrolling(false, false);
    m_listSizer = new wxBoxSizer(wxVERTICAL);
    m_listView = new ListControlView(m_visualizer.get(), this, m_listPanel, wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_NONE | wxWANTS_CHARS);
    auto const layout = activeLayout();
    // The virtual width is that of all the columns together, or 0 without a layout. The height is
    // 0, as this panel scrolls sideways only.
    m_listPanel->SetVirtualSize(layout ? layout->columns()->getWidth() : 0, 0);
    // One step is 20 pixels: columns 1000 wide in a panel 600 wide leave 400 pixels to scroll,
    // which is 20 steps. The rate of 0 turns vertical scrolling off.
    m_listPanel->SetScrollRate(20, 0);
    m_listHeader = new ListHeaderWindow(*m_visualizer, m_listPanel, this, wxDefaultPosition, wxDefaultSize,
                                        wxBORDER_NONE);
    int const timescaleHeight = m_timescaleWindow != nullptr ? m_timescaleWindow->GetMinSize().GetHeight() : 1;
    // GetMinSize gives -1 when no minimum was set, and the lower bound of 1 turns that into a
    // usable height. A timescale 42 high gives a header 42 high.
    m_listHeader->SetMinSize(wxSize(1, std::max(1, timescaleHeight)));
    m_listSizer->Add(m_listHeader, 0, wxEXPAND);
    m_listSizer->Add(m_listView, 1, wxEXPAND);
    // The scroll events are bound one by one to a single handler. Since the panel does not move
    // its children itself, the handler has to see them for the header and the rows to follow the
    // bar.
    for (wxEventTypeTag<wxScrollWinEvent> const& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        m_listPanel->Bind(type, &ProjectView::onListControlWindowScrollWinEvent, this);
    m_listPanel->SetSizer(m_listSizer);
    fitTableWidth();
    return true;
}

bool ProjectView::setupDockManager()
{
    m_dockManager.SetManagedWindow(getManagedWindow());
    // The centre pane gets whatever room the docked panes leave, so the chart and the table shrink
    // and grow as panes are shown and hidden.
    m_dockManager.AddPane(m_outerSplitter, wxAuiPaneInfo().Name(pane_view).CenterPane());
    addEditingPanes();
    // The callback captures this, which is sound because the dock manager is a member and does not
    // outlive the view.
    m_dockManager.m_codeSelectorMoved = [this] { syncActivityEditorCodes(true); };
    m_dockManager.Bind(wxEVT_AUI_PANE_CLOSE, &ProjectView::OnPaneClosed, this);
    dockActivityEditorPanes();
    // Adding a pane only records it; the layout takes effect here, once for all the panes added
    // above.
    m_dockManager.Update();
    getManagedWindow()->Bind(wxEVT_SIZE, &ProjectView::onManagedWindowSize, this);
    return true;
}

bool ProjectView::createMiscellaneous()
{
    auto const layout = activeLayout();
    if (!layout)
        return updateLayout();
    // The checked item of the View menu decides which view the layout shows, so the menus must
    // have been made before. With neither item checked, the layout keeps the view it had.
    if (m_viewMenu != nullptr && m_viewMenu->IsChecked(ID_VIEW_BARCHART)) {
        layout->currentView = BAR_CHART_VIEW;
        layout->setModified(true);
        // Position 0 asks the splitter for its default, the middle; OnCreate has the sash
        // recalculated afterwards. A network view is not split here.
        if (!m_barSplitter->IsSplit())
            m_barSplitter->SplitVertically(m_listPanel, m_chartPanel, 0);
    } else if (m_viewMenu != nullptr && m_viewMenu->IsChecked(ID_VIEW_NETWORK)) {
        layout->currentView = NETWORK_VIEW;
        layout->setModified(true);
    }
    return updateLayout();
}

bool ProjectView::OnClose(bool deleteWindow)
{
    closePrintPreviews();
    // The captures are released while the action still exists, then the action is dropped, so that
    // none of this view's actions is left pointing into the project when the document closes.
    if (g_mouseHandler != nullptr && g_mouseHandler->actionOf(this) != nullptr) {
        clearMouseCapture();
        g_mouseHandler->clearActionOf(this);
    }
    ProjectDocument* const document = projectDocument();
    // When the document refuses, the view goes on working: up to here only the print previews and
    // a running mouse action have been given up.
    if (document != nullptr && !document->Close()) {
        LOG(ERROR) << "Could not close document";
        LOG(ERROR) << "Closing view failed";
        return false;
    }
    // Not done before the document has agreed, since after a refused close the panes' typing must
    // still be asked for.
    stopCommittingTypingFirst();
    m_menuKeys.reset();
    // A box a forced close left open (its typing refused) goes before the windows around it: the view must
    // not reach for it once the frame has taken it along.
    m_inPlaceTyping->close(false);
    if (m_toolBar != nullptr)
        m_toolBar->ToggleTool(ID_NETWORK_EDIT, true);
    ApplicationShell* const shell = applicationShell();
    if (shell != nullptr && m_statusBar && shell->currentStatusBar() == getStatusBar())
        shell->setCurrentStatusBar(nullptr);
    // The subscriber holds a plain pointer to the timescale window, which is destroyed with the
    // frame, so it must not be called from here on.
    m_timescaleConnection.disconnect();
    // Kept in a local, because m_frame is cleared below before the frame is destroyed.
    CustomMDIChildFrame* const frame = m_frame;
    if (frame != nullptr) {
        frame->SetTitle(wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString());
        frame->Unbind(wxEVT_SIZE, &ProjectView::onFrameSizeEvent, this);
        frame->Unbind(wxEVT_IDLE, &ProjectView::onFrameIdle, this);
        frame->Unbind(wxEVT_CHILD_FOCUS, &ProjectView::onFrameChildFocus, this);
        if (wxWindow* const managed = getManagedWindow())
            managed->Unbind(wxEVT_SIZE, &ProjectView::onManagedWindowSize, this);
        // The least size was set on the main window, which stays open after this project; left
        // there, it would go on making room for panes that are gone.
        releaseWindowMinimum();
        // wxView keeps a frame pointer of its own beside m_frame, so both have to be cleared.
        SetFrame(nullptr);
    }
    // The frame goes either here or, when the user closes it, by itself once the view is deleted; either way
    // the panes leave the managed window first.
    m_dockManager.UnInit();
    m_frame = nullptr;
    m_toolBar = nullptr;
    // OnActivateView returns at once for false, so nothing there touches the frame that has just
    // been let go.
    Activate(false);
    if (deleteWindow && frame != nullptr)
        frame->Destroy();
    LOG(INFO) << "View closed";
    return true;
}

void ProjectView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (!activate)
        return;
    if (ApplicationShell* const shell = applicationShell()) {
        shell->syncInterface(this);
        shell->setCurrentStatusBar(getStatusBar());
    }
    // A window being opened is laid out once its tab has its size; the panes are fitted after that.
    // Only the window's lowest height here: a new layout of the panes draws at once, which a window still
    // being built must not.
    keepWindowMinimumOnDisplay();
    // Queued on the view itself, so the call is discarded if the view is deleted before it runs.
    CallAfter([this] {
        // The editor's fields, on the screen now, are higher than they were measured in the hidden window,
        // whatever the selection.
        if (editorPaneNeedsRefit()) {
            // This also brings the panes within the display, so the lighter steps below are left
            // to the case where the editor's height still fits.
            fitPanesToFrame();
            return;
        }
        fitPanesToDisplay();
        keepWindowMinimumOnDisplay();
    });
}

// wxView declares this pure virtual, so a body is required; the child windows do the painting.
void ProjectView::OnDraw(wxDC*) {}

void ProjectView::OnChangeFilename()
{
    // The base class writes the title afresh, with a star of its own for a modified document. The
    // marks added below therefore do not pile up over repeated calls, and the star for typing is
    // added only to an unmodified document. A read-only document named Plan that holds typing ends
    // as "Plan* Read-Only".
    wxView::OnChangeFilename();
    ProjectDocument* const document = projectDocument();
    // Typing not entered yet is unsaved work too.
    m_titleMarksTyping = document != nullptr && !document->IsModified() && holdsPendingTyping();
    if (m_frame != nullptr && m_titleMarksTyping)
        m_frame->SetTitle(m_frame->GetTitle() + "*");
    if (m_frame != nullptr && document != nullptr && document->isReadOnly())
        m_frame->SetTitle(m_frame->GetTitle() + " Read-Only");
    if (ApplicationShell* const shell = applicationShell())
        shell->documentTitleChanged(this);
}

ProjectManager& ProjectView::project() const
{
    // Nothing is tested here: callers need a view whose document is set and has its project.
    return *projectDocument()->PM();
}

bool ProjectView::isSelected(Activity const* activity) const
{
    // Before OnCreate has made the selection, no activity counts as selected.
    return m_selection && m_selection->contains(activity);
}

double ProjectView::timescaleHeight() const
{
    if (m_timescaleWindow == nullptr)
        return 0.0;
    auto const layout = activeLayout();
    double const zoom = layout ? layout->getRealZoomLevel(CURRENT_VIEW) : 1.0;
    // Dividing by the zoom turns device pixels into the chart's own units: a strip 60 pixels high
    // at zoom 1.5 answers 40. Without a layout the zoom counts as 1, and the pixels are returned
    // as they are.
    return m_timescaleWindow->GetSize().GetHeight() / zoom;
}

int ProjectView::scrollUnitsHoriz(ViewLayout kind) const
{
    // The visualizer exists before the canvas does, so this can be asked while m_visualWindow is
    // null; the chart then counts as not scrolled.
    return m_visualWindow != nullptr ? static_cast<int>(m_visualWindow->getScrollUnitsHoriz(kind)) : 0;
}

int ProjectView::scrollUnitsVert(ViewLayout kind) const
{
    return m_visualWindow != nullptr ? static_cast<int>(m_visualWindow->getScrollUnitsVert(kind)) : 0;
}
