#pragma once

// The pane under the chart that lists the active storepoint's resources and draws the selected one's
// allocation on the chart's time axis, so that it scrolls and zooms with the chart.

#include <memory>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/uuid/uuid.hpp>
#include <wx/panel.h>
#include <wx/splitter.h>

#include "layout/resourcegraphlayout.h"
#include "view/offscreenbuffer.h"
#include "view/resourcedialogs.h"

class LayoutData;
class ProjectView;
class Resource;
class ResourceAssignment;
class ResourceLibrary;
class Storepoint;
class wxButton;
class wxImageList;
class wxListEvent;
class wxListView;

class ResourceUtilizationGraphWindow : public wxPanel {
    wxDECLARE_EVENT_TABLE();

public:
    ResourceUtilizationGraphWindow(ProjectView* view, wxWindow* parent, wxWindowID id = wxID_ANY,
                                   wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                                   long style = wxBORDER_NONE | wxTAB_TRAVERSAL,
                                   wxString const& name = "resourceutilizationgraphwindow");

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    // The chart moved or zoomed since the last paint: paint again.
    void onIdle(wxIdleEvent& event);

    // Paints the window's picture (w x h device pixels) onto the context; the message shown, empty for none.
    wxString paint(cairo_t* context, int width, int height);

    ResourceUtilizationGraph& graph() { return m_graph; }

private:
    struct Seen {
        int scroll = -1;
        double zoom = 0;
        double unitWidth = 0;
        boost::posix_time::ptime start;
        bool operator==(Seen const& other) const
        {
            return scroll == other.scroll && zoom == other.zoom && unitWidth == other.unitWidth &&
                   start == other.start;
        }
    };
    Seen seen() const;

    ProjectView* m_view;
    ResourceUtilizationGraph m_graph;
    OffscreenBuffer m_surface;
    Seen m_painted;
};

class ResourceUtilizationWindow : public wxSplitterWindow, public ResourceGraphPane {
    wxDECLARE_EVENT_TABLE();

public:
    enum { ID_LIST = 6000, ID_CONFIGURE = 6001 };

    ResourceUtilizationWindow(ProjectView* view, wxWindow* parent, wxWindowID id = wxID_ANY,
                              wxPoint const& pos = wxDefaultPosition, wxSize const& size = wxDefaultSize,
                              long style = wxSP_3D, wxString const& name = "resourceutilizationwindow");
    ~ResourceUtilizationWindow() override;

    // The resource of the selected row, found by uuid in the active storepoint's library; empty when no row is
    // selected or the resource has left the library.
    std::shared_ptr<Resource> getSelectedResource() const override;
    void buildGraph(std::shared_ptr<Resource> const& resource);
    void populateResources();

    // ResourceGraphPane
    wxWindow* window() override { return this; }
    void switchToBarchartMode(int sashPosition) override;
    void switchToNetworkMode() override;
    wxPanel* listSide() const override { return m_listSide; }
    int keepListHeight(int listHeight) override;
    void refreshGraph() override;
    ResourceUtilizationGraph const& utilizationGraph() const override { return m_graphWindow->graph(); }

    static bool resource_name_less(std::shared_ptr<Resource> const& a, std::shared_ptr<Resource> const& b);

    void onResourceSelected(wxListEvent& event);
    void onResourceDeselected(wxListEvent& event);
    void onConfigure(wxCommandEvent& event);
    void onMouseEnterWindow(wxMouseEvent& event);
    void handleActiveLayoutSwitch(std::shared_ptr<LayoutData> const& layout);
    void handleActiveStorepointSwitch(std::shared_ptr<Storepoint> const& storepoint);
    void handleResourceAdded(std::shared_ptr<Resource> const& resource);
    void handleResourceRemoved(std::shared_ptr<Resource> const& resource);
    void handleAssignmentAdded(ResourceAssignment const& assignment);
    void handleAssignmentRemoved(ResourceAssignment const& assignment);

    wxListView* list() const { return m_list; }
    wxButton* configureButton() const { return m_configure; }
    wxPanel* graphSide() const { return m_graphSide; }
    wxPanel* networkSpacer() const { return m_networkSpacer; }
    ResourceUtilizationGraphWindow* graphWindow() const { return m_graphWindow; }

private:
    ResourceLibrary* library() const;
    // Follows the library of the storepoint now active; the previous library's connections end.
    void subscribeLibrary();
    bool passesFilters(ResourceAssignment const& assignment) const;

    ProjectView* m_view;
    wxPanel* m_listSide;
    wxListView* m_list;
    wxButton* m_configure;
    wxImageList* m_images;
    wxPanel* m_graphSide;
    wxPanel* m_networkSpacer;
    ResourceUtilizationGraphWindow* m_graphWindow;
    boost::signals2::scoped_connection m_layoutConnection;
    boost::signals2::scoped_connection m_storepointConnection;
    std::vector<boost::signals2::scoped_connection> m_libraryConnections;
    // The uuid of each row's resource, by row.
    std::vector<boost::uuids::uuid> m_rowResources;
};
