/*
 * Keeps a resource list and a utilization graph in step with the project model and the chart.
 * Selections and model signals lead to buildGraph, which spreads the selected resource's filtered
 * assignments over day, week, month and year series; an assignment added to that resource goes
 * straight into the existing series. The graph window draws from those series and repaints at idle
 * when the chart has moved since its last paint. A switch of layout or storepoint renews the
 * library subscriptions first, then refills the list and clears the graph.
 */
#include "resources/resourceutilizationwindow.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

#include "controls/lowpanescroll.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/resources.h"
#include "model/storepoint.h"
#include "resources/configureresourcegraph.h"
#include "resources/naturalsort.h"
#include "resources/resourceutilizationdata.h"
#include "style/bitmapmanager.h"
#include "style/fonts.h"
#include "view/projectview.h"
#include "visualizer/renderoperations.h"
#include "visualizer/schedulevisualizer.h"

// ---- The graph window

wxBEGIN_EVENT_TABLE(ResourceUtilizationGraphWindow, wxPanel)
    EVT_PAINT(ResourceUtilizationGraphWindow::onPaint)
    EVT_SIZE(ResourceUtilizationGraphWindow::onSize)
    EVT_IDLE(ResourceUtilizationGraphWindow::onIdle)
wxEND_EVENT_TABLE()

ResourceUtilizationGraphWindow::ResourceUtilizationGraphWindow(ProjectView* view, wxWindow* parent, wxWindowID id,
                                                               wxPoint const& pos, wxSize const& size, long style,
                                                               wxString const& name)
    : wxPanel(parent, id, pos, size, style, name), m_view(view), m_graph(view)
{
    // The toolkit then leaves the background alone, as onPaint covers the client area with a
    // finished picture; erasing first would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// A snapshot of the chart state the picture depends on. A source that is absent leaves its fields
// at their defaults, such as scroll -1 and zoom 0.
ResourceUtilizationGraphWindow::Seen ResourceUtilizationGraphWindow::seen() const
{
    Seen now;
    if (m_view == nullptr)
        return now;
    now.scroll = m_view->chartScrollPixelsHoriz();
    if (auto const layout = m_view->activeLayout())
        now.zoom = layout->getRealZoomLevel(CURRENT_VIEW);
    if (ScheduleVisualizer const* const visualizer = m_view->visualizer()) {
        now.unitWidth = visualizer->getDeviceUnitsPerBaseUnit(CURRENT_VIEW);
        now.start = visualizer->start();
    }
    return now;
}

// The chart is polled here rather than announcing its moves. Refresh only asks for a paint; paint
// then stores the new snapshot, so the next idle finds no difference and the requests stop.
void ResourceUtilizationGraphWindow::onIdle(wxIdleEvent& event)
{
    // A hidden window gets no paint, so without the visibility test its old snapshot would ask for
    // a refresh at each idle event.
    if (IsShownOnScreen() && !(seen() == m_painted))
        Refresh(false);
    event.Skip();
}

void ResourceUtilizationGraphWindow::onSize(wxSizeEvent& event)
{
    // The whole window is repainted, not just the uncovered strip, because the message is centred
    // in the full area.
    Refresh(false);
    event.Skip();
}

wxString ResourceUtilizationGraphWindow::paint(cairo_t* context, int width, int height)
{
    // Stored before the early return, so that a view without a visualizer does not keep onIdle
    // asking for paints. The scroll and zoom used below come from this same snapshot.
    m_painted = seen();
    ScheduleVisualizer* const visualizer = m_view != nullptr ? m_view->visualizer() : nullptr;
    if (visualizer == nullptr)
        return wxString();
    // The snapshot's zoom stays 0 when there is no active layout; 1.0 keeps the scale usable.
    double const zoom = m_painted.zoom > 0 ? m_painted.zoom : 1.0;
    // Only the chart's horizontal scroll is taken over. The vertical offset is 0, so scrolling the
    // chart up or down leaves the graph in place.
    PaintData const paintData =
        prepare_paint(context, zoom, 1.0, 1.0, dpoint{double(m_painted.scroll), 0}, width, height);
    // The chart's sightlines run on behind the graph.
    visualizer->queueSightlines(paintData);
    visualizer->drawQueue(context);
    m_graph.draw(context, paintData.area);

    wxString message;
    // The day series answers for all four units, since each is filled from the same assignments.
    auto const days = m_graph.m_series.find(schedule::Days);
    // An empty map means that no resource is chosen; a map whose day series is empty means that
    // the chosen one has nothing to show. Assignments the filters hide count as absent here.
    if (m_graph.m_series.empty() || days == m_graph.m_series.end() || !days->second || days->second->empty()) {
        // The view cannot be null at this point: without one there is no visualizer and paint has
        // returned.
        Storepoint* const storepoint = m_view->activeStorepoint();
        if (storepoint == nullptr || storepoint->activityManager()->resourceLibrary().resourceCount() == 0)
            message = _("The resource library is empty");
        else if (!m_graph.m_series.empty())
            message = _("The selected resource has no assignments");
        else
            message = _("Select a resource to show utilization graph");
        // The font list owns this font, so it is not deleted here.
        wxFont const* const font = wxTheFontList->FindOrCreateFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                                                   wxFONTWEIGHT_BOLD, false, ARIAL_FACE_NAME);
        RO_ClippedText text(context, paintData.area.x, paintData.area.y, paintData.area.width,
                            paintData.area.height, message, 1, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL,
                            wxColour(150, 150, 150), font);
        text.draw(context);
    }
    cairo_restore(context);
    return message;
}

void ResourceUtilizationGraphWindow::onPaint(wxPaintEvent&)
{
    // The paint DC is made even when the size check returns early: on some platforms an unanswered
    // paint request is sent again and again.
    wxPaintDC dc(this);
    wxSize const size = GetClientSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0)
        return;
    cairo_t* const context = m_surface.begin(size.GetWidth(), size.GetHeight());
    paint(context, size.GetWidth(), size.GetHeight());
    // The context is released before present puts the finished buffer on the window.
    cairo_destroy(context);
    m_surface.present(dc, size.GetWidth(), size.GetHeight());
}

// ---- The pane

wxBEGIN_EVENT_TABLE(ResourceUtilizationWindow, wxSplitterWindow)
    EVT_LIST_ITEM_SELECTED(ID_LIST, ResourceUtilizationWindow::onResourceSelected)
    EVT_LIST_ITEM_DESELECTED(ID_LIST, ResourceUtilizationWindow::onResourceDeselected)
    EVT_BUTTON(ID_CONFIGURE, ResourceUtilizationWindow::onConfigure)
wxEND_EVENT_TABLE()

ResourceUtilizationWindow::ResourceUtilizationWindow(ProjectView* view, wxWindow* parent, wxWindowID id,
                                                     wxPoint const& pos, wxSize const& size, long style,
                                                     wxString const& name)
    : wxSplitterWindow(parent, id, pos, size, style, name), m_view(view)
{
    // A low graph scrolls its list and button up and down rather than laying one over the other.
    auto* const listSide = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxBORDER_NONE | wxTAB_TRAVERSAL | wxVSCROLL);
    m_listSide = listSide;
    auto* const listSizer = new wxBoxSizer(wxVERTICAL);
    m_listSide->SetSizer(listSizer);
    m_list = new wxListView(m_listSide, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    // SetImageList, unlike AssignImageList, leaves ownership with the caller, so the destructor
    // deletes these images.
    m_images = new wxImageList(16, 16, true);
    // The order fixes the image indexes populateResources uses: 0 for the default picture, 1 for
    // NonLabor, 2 for Material.
    for (char const* picture : {"user_png", "car_yellowed_png", "lorry_png"})
        m_images->Add(theBitmapManager.getBitmap(picture));
    m_list->SetImageList(m_images, wxIMAGE_LIST_SMALL);
    listSizer->Add(m_list, 1, wxEXPAND);
    m_list->AppendColumn("Resource");

    if (m_view != nullptr && m_view->projectDocument() != nullptr) {
        ProjectManager* const project = m_view->projectDocument()->PM();
        // This subscription lasts as long as the pane, while the storepoint subscription below
        // belongs to one layout and is renewed by handleActiveLayoutSwitch.
        m_layoutConnection = project->subscribeActiveLayoutSwitched(
            [this](std::shared_ptr<LayoutData> const& layout) { handleActiveLayoutSwitch(layout); });
        if (auto const layout = m_view->activeLayout())
            m_storepointConnection = layout->subscribeActiveStorepointSwitched(
                [this](std::shared_ptr<Storepoint> const& storepoint) { handleActiveStorepointSwitch(storepoint); });
    }
    subscribeLibrary();

    m_configure = new wxButton(m_listSide, ID_CONFIGURE, _("Configure..."));
    listSizer->Add(m_configure, 0, wxALL, 5);
    // The list keeps its header and a row, however low the graph.
    int const row = std::max(m_images->GetSize().GetHeight(), m_list->GetCharHeight()) + m_list->FromDIP(6);
    m_list->SetMinSize(wxSize(wxDefaultCoord, wxRendererNative::Get().GetHeaderButtonHeight(m_list) + row));
    scrollWhenLow(listSide);

    m_graphSide = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    auto* const graphSizer = new wxBoxSizer(wxHORIZONTAL);
    m_graphSide->SetSizer(graphSizer);
    m_networkSpacer =
        new wxPanel(m_graphSide, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    m_networkSpacer->SetBackgroundColour(wxColour(236, 236, 236));
    // Proportion 0 keeps the spacer 40 wide while wxEXPAND stretches its height; the graph window
    // takes the rest of the width.
    m_networkSpacer->SetMinSize(wxSize(40, 1));
    graphSizer->Add(m_networkSpacer, 0, wxEXPAND);
    m_graphWindow = new ResourceUtilizationGraphWindow(view, m_graphSide);
    graphSizer->Add(m_graphWindow, 1, wxEXPAND);
    // The pane starts unsplit with the list alone. The graph side stays hidden until
    // switchToBarchartMode or switchToNetworkMode splits the pane.
    Initialize(m_listSide);
    m_graphSide->Show(false);
    // A drag of the divider to the pane's edge narrows the list as far as the table beside it goes, never
    // closing it.
    SetMinimumPaneSize(20);

    // Must follow the creation of the graph window, which populateResources refreshes.
    populateResources();
    // Mouse events do not travel up to parent windows, so each window needs a binding of its own.
    for (wxWindow* window : {static_cast<wxWindow*>(m_listSide), static_cast<wxWindow*>(m_list),
                             static_cast<wxWindow*>(m_graphWindow)})
        window->Bind(wxEVT_ENTER_WINDOW, &ResourceUtilizationWindow::onMouseEnterWindow, this);
}

ResourceUtilizationWindow::~ResourceUtilizationWindow()
{
    // Nothing the model announces may reach the pane once it is going.
    m_libraryConnections.clear();
    // The scoped connections would also end by themselves, but only after this body has run and
    // the images are gone.
    m_storepointConnection.disconnect();
    m_layoutConnection.disconnect();
    // The list control is destroyed later, by the base class, so it must let go of the images
    // before they are deleted.
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_images;
}

// Asks the view afresh at each call, because the active storepoint can change. The pointer is not
// owned, and is null when the view, storepoint or activity manager is absent.
ResourceLibrary* ResourceUtilizationWindow::library() const
{
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    return storepoint != nullptr && storepoint->activityManager() ? &storepoint->activityManager()->resourceLibrary()
                                                                   : nullptr;
}

void ResourceUtilizationWindow::subscribeLibrary()
{
    // Destroying the scoped connections disconnects them. This precedes the null check so that the
    // old library falls silent even when there is no new one.
    m_libraryConnections.clear();
    ResourceLibrary* const resources = library();
    if (resources == nullptr)
        return;
    m_libraryConnections.emplace_back(resources->subscribeResourceAdded(
        [this](std::shared_ptr<Resource> const& resource) { handleResourceAdded(resource); }));
    m_libraryConnections.emplace_back(resources->subscribeResourceRemoved(
        [this](std::shared_ptr<Resource> const& resource) { handleResourceRemoved(resource); }));
    m_libraryConnections.emplace_back(resources->subscribeAssignmentAdded(
        [this](ResourceAssignment const& assignment) { handleAssignmentAdded(assignment); }));
    m_libraryConnections.emplace_back(resources->subscribeAssignmentRemoved(
        [this](ResourceAssignment assignment) { handleAssignmentRemoved(assignment); }));
}

// Both pointers must be non-null. The order object is built once and shared by all comparisons.
bool ResourceUtilizationWindow::resource_name_less(std::shared_ptr<Resource> const& a,
                                                   std::shared_ptr<Resource> const& b)
{
    static natural_sort const order;
    return order(a->getName().utf8_string(), b->getName().utf8_string());
}

// Rebuilds the rows and the uuid table together, as they must match. Deleting the rows drops the
// selection, which is why the model handlers clear the graph afterwards.
void ResourceUtilizationWindow::populateResources()
{
    m_list->DeleteAllItems();
    m_rowResources.clear();
    if (ResourceLibrary* const resources = library()) {
        // Sorting works on a copy, leaving the library's own order alone; the stable sort keeps
        // that order among equal names.
        std::vector<std::shared_ptr<Resource>> sorted = resources->resources();
        std::stable_sort(sorted.begin(), sorted.end(), &resource_name_less);
        for (auto const& resource : sorted) {
            int image = 0;
            if (resource->getType() == Resource::NonLabor)
                image = 1;
            else if (resource->getType() == Resource::Material)
                image = 2;
            long const row = m_list->InsertItem(m_list->GetItemCount(), resource->getName(), image);
            // The table's size before the push is the index its uuid is about to get: the third
            // resource stores 2.
            m_list->SetItemData(row, long(m_rowResources.size()));
            m_rowResources.push_back(resource->getUuid());
        }
    }
    // The width is fitted to the items' text, so it is left as it was when there are none.
    if (m_list->GetItemCount() > 0)
        m_list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    m_graphWindow->Refresh(false);
}

std::shared_ptr<Resource> ResourceUtilizationWindow::getSelectedResource() const
{
    // GetFirstSelected gives -1 when no row is selected.
    long const row = m_list->GetFirstSelected();
    ResourceLibrary* const resources = library();
    if (row < 0 || resources == nullptr)
        return nullptr;
    std::size_t const index = static_cast<std::size_t>(m_list->GetItemData(row));
    // An index beyond the table counts as no selection.
    return index < m_rowResources.size() ? resources->lookupResource(m_rowResources[index]) : nullptr;
}

// The filters are applied to the assignment's activity, not to its resource. Without an active
// layout or storepoint everything passes.
bool ResourceUtilizationWindow::passesFilters(ResourceAssignment const& assignment) const
{
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
    if (!layout || storepoint == nullptr)
        return true;
    return layout->getAppliedFilters().passesFilter(*storepoint->activityManager(), assignment.activity());
}

// An empty resource, or no library, clears the series, which paint reads as no selection.
// Otherwise four new series are filled aside and then replace the old ones.
void ResourceUtilizationWindow::buildGraph(std::shared_ptr<Resource> const& resource)
{
    ResourceUtilizationGraph& graph = m_graphWindow->graph();
    ResourceLibrary* const resources = library();
    if (!resource || resources == nullptr) {
        graph.m_series.clear();
        m_graphWindow->Refresh(false);
        return;
    }
    // No null checks are needed: library() returned a pointer, so view, storepoint and activity
    // manager are all present.
    ActivityManager const* const manager = m_view->activeStorepoint()->activityManager().get();
    ResourceUtilizationGraph::SeriesMap series;
    std::vector<ResourceUtilizationData*> filling;
    // All four units get a series even when nothing is assigned; the non-empty map is how paint
    // knows that a resource is selected.
    for (schedule::BaseUnit const unit : {schedule::Days, schedule::Weeks, schedule::Months, schedule::Years}) {
        series[unit] = std::make_shared<ResourceUtilizationData>(unit, manager);
        // Borrowed pointers; the map keeps the series alive while they are filled.
        filling.push_back(series[unit].get());
    }
    ResourceLibrary::Assignments const assignments = resources->assignments(resource);
    // Holds pointers into assignments, which must stay alive and unchanged until spreadAssignments
    // returns.
    std::vector<ResourceAssignment const*> shown;
    shown.reserve(assignments.size());
    for (ResourceAssignment const& assignment : assignments) {
        if (passesFilters(assignment))
            shown.push_back(&assignment);
    }
    spreadAssignments(shown, filling, manager);
    graph.m_series = std::move(series);
    m_graphWindow->Refresh(false);
}

// Takes over the active layout's graph settings and rebuilds the series, so changed filters take
// effect too. Without a layout the previous settings stay.
void ResourceUtilizationWindow::refreshGraph()
{
    if (auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr)
        m_graphWindow->graph().m_layout = layout->resourceGraphLayout;
    buildGraph(getSelectedResource());
}

void ResourceUtilizationWindow::switchToBarchartMode(int sashPosition)
{
    // A split pane cannot be split again, so the old arrangement is undone first. Unsplit hides
    // the side it removes, hence the Show calls further down.
    if (IsSplit())
        Unsplit();
    // Side by side, list and graph share the pane's height.
    m_listSide->SetMinSize(wxDefaultSize);
    // Both resets undo the least heights keepListHeight sets for the stacked arrangement.
    m_graphSide->SetMinSize(wxDefaultSize);
    m_graphSide->GetSizer()->Hide(m_networkSpacer);
    m_graphSide->Layout();
    m_listSide->Show();
    m_graphSide->Show();
    // The list side stands under the table, whose width the view's divider keeps when the window or the
    // panes beside the chart change its width: the graph takes the change, as the chart above it does. Were
    // the list to take it, panes shown beside the chart would squeeze it to nothing under the graph.
    SetSashGravity(0.0);
    // A positive sashPosition is the width given to the list side.
    SplitVertically(m_listSide, m_graphSide, sashPosition);
}

void ResourceUtilizationWindow::switchToNetworkMode()
{
    if (IsSplit())
        Unsplit();
    // With the list below instead of beside it, the graph gets the spacer back at its left.
    m_graphSide->GetSizer()->Show(m_networkSpacer);
    m_graphSide->Layout();
    m_listSide->Show();
    m_graphSide->Show();
    // The graph above takes a change of the pane's height.
    SetSashGravity(1.0);
    // No position is passed, so the divider starts in the middle.
    SplitHorizontally(m_graphSide, m_listSide);
}

// Returns the least height the pane needs to show listHeight of list. The sides' least heights and
// the divider are touched only when listHeight differs from what is already set, so repeated calls
// leave the divider alone.
int ResourceUtilizationWindow::keepListHeight(int listHeight)
{
    // wxSPLIT_HORIZONTAL means a horizontal divider, with one side above the other.
    bool const stacked = IsSplit() && GetSplitMode() == wxSPLIT_HORIZONTAL;
    if (!stacked)
        return listHeight;
    // The graph above takes what the pane gains or loses, down to the list's height: neither side squeezes
    // the other out of sight.
    if (m_listSide->GetMinSize().GetHeight() != listHeight ||
        m_graphSide->GetMinSize().GetHeight() != listHeight) {
        m_listSide->SetMinSize(wxSize(wxDefaultCoord, listHeight));
        m_graphSide->SetMinSize(wxSize(wxDefaultCoord, listHeight));
        // The splitter holds its divider between the sides' least heights when the divider is set.
        SetSashPosition(GetSashPosition());
    }
    // Both sides and the divider count: a listHeight of 120 and a sash of 5 give 245.
    return 2 * listHeight + GetSashSize();
}

void ResourceUtilizationWindow::onResourceSelected(wxListEvent&)
{
    // When the row's resource can no longer be found, the graph stays as it is.
    if (auto const resource = getSelectedResource())
        buildGraph(resource);
}

void ResourceUtilizationWindow::onResourceDeselected(wxListEvent&)
{
    buildGraph(nullptr);
}

void ResourceUtilizationWindow::onConfigure(wxCommandEvent&)
{
    // Fetched before the dialog runs, so the result goes to the layout that was active when it
    // opened.
    auto const layout = m_view != nullptr ? m_view->activeLayout() : nullptr;
    ConfigureResourceGraph dialog(m_listSide, wxID_ANY, _("Configure Resource Graph"), wxDefaultPosition,
                                  wxSize(267, 185),
                                  wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    // The dialog is given the graph's current settings, and they change only after OK.
    dialog.setData(m_graphWindow->graph().m_layout);
    if (dialog.ShowModal() != wxID_OK || !layout)
        return;
    layout->resourceGraphLayout = dialog.getData();
    layout->setModified(true);
    m_graphWindow->graph().m_layout = layout->resourceGraphLayout;
    // A repaint is enough: the settings govern the drawing, while the series depend on the
    // assignments alone.
    m_graphWindow->Refresh(false);
}

void ResourceUtilizationWindow::onMouseEnterWindow(wxMouseEvent& event)
{
    // No cursor set over the chart stays over the pane: the chart's cursors are its window's own, and no
    // program-wide one is left set (on GTK it would stay over every window, in place of their own cursors).
    wxSetCursor(wxNullCursor);
    event.Skip();
}

void ResourceUtilizationWindow::handleActiveLayoutSwitch(std::shared_ptr<LayoutData> const& layout)
{
    // Comes before the test so that an empty layout leaves no subscription to the former one.
    m_storepointConnection.disconnect();
    if (layout)
        m_storepointConnection = layout->subscribeActiveStorepointSwitched(
            [this](std::shared_ptr<Storepoint> const& storepoint) { handleActiveStorepointSwitch(storepoint); });
    // The library comes from the view's active storepoint, not from the argument.
    subscribeLibrary();
    populateResources();
    buildGraph(nullptr);
}

void ResourceUtilizationWindow::handleActiveStorepointSwitch(std::shared_ptr<Storepoint> const&)
{
    // The new storepoint has a library of its own, so the subscriptions move to it before the list
    // is read.
    subscribeLibrary();
    populateResources();
    buildGraph(nullptr);
}

void ResourceUtilizationWindow::handleResourceAdded(std::shared_ptr<Resource> const&)
{
    // Names are sorted, so a new resource may belong anywhere; the list is refilled as a whole and
    // the selection is lost.
    populateResources();
    buildGraph(nullptr);
}

void ResourceUtilizationWindow::handleResourceRemoved(std::shared_ptr<Resource> const&)
{
    populateResources();
    buildGraph(nullptr);
}

// An assignment of the selected resource is added to the series already there, which spares a full
// rebuild. In other cases the graph is rebuilt for the current selection.
void ResourceUtilizationWindow::handleAssignmentAdded(ResourceAssignment const& assignment)
{
    std::shared_ptr<Resource> const selected = getSelectedResource();
    ResourceUtilizationGraph& graph = m_graphWindow->graph();
    // Resources are matched by uuid, not by pointer. Empty series cannot be extended, so they fall
    // through to the rebuild.
    if (selected && assignment.resource() && assignment.resource()->getUuid() == selected->getUuid() && !graph.m_series.empty()) {
        if (passesFilters(assignment)) {
            Storepoint* const storepoint = m_view != nullptr ? m_view->activeStorepoint() : nullptr;
            // One spread serves all four series.
            AssignmentSpread spread(assignment, storepoint != nullptr ? storepoint->activityManager().get() : nullptr);
            for (auto const& series : graph.m_series)
                series.second->insert(spread);
        }
        m_graphWindow->Refresh(false);
        return;
    }
    buildGraph(selected);
}

void ResourceUtilizationWindow::handleAssignmentRemoved(ResourceAssignment const&)
{
    // Nothing is subtracted from the series; they are made anew from the assignments the library
    // holds.
    buildGraph(getSelectedResource());
}
