#pragma once

// The time-scaled network diagram: each activity as a start node, a duration bar and a finish node on its
// network line, the relationships routed between the nodes, the faded preview of an activity being drawn,
// the network-line margin, and the loose texts and images. It queues into the view's visualizer, which
// hands it the network items while it queues a network layout.

#include <boost/date_time/posix_time/ptime.hpp>
#include <wx/string.h>

#include "libschedule/src/baseunit.h"
#include "visualizer/schedulevisualizer.h"

class wxBrush;
class wxPen;

class NetworkVisualizer : public NetworkPainter {
public:
    // What one node group is drawn from.
    struct NetworkActivityDrawData {
        wxPen const* startPen = nullptr;
        wxBrush const* startBrush = nullptr;
        wxPen const* barPen = nullptr;
        wxBrush const* barBrush = nullptr;
        wxPen const* finishPen = nullptr;
        wxBrush const* finishBrush = nullptr;
        wxPen const* completedPen = nullptr;
        wxBrush const* completedBrush = nullptr;
        dpoint startPosition;
        dsize startSize;
        double startRadius = 0.0;
        int startLayer = 0;
        dpoint barPosition;
        dsize barSize;
        int barLayer = 0;
        dpoint finishPosition;
        dsize finishSize;
        double finishRadius = 0.0;
        int finishLayer = 0;
        double completedWidth = 0.0;
        Activity const* activity = nullptr;
        wxString description;
        schedule::BaseSpan durationAtCompletion{0, schedule::Days};
        bool milestone = false;
        bool hammock = false;
        bool startType = false;
    };

    // Registers itself as the visualizer's network painter for as long as it lives.
    explicit NetworkVisualizer(ScheduleVisualizer& visualizer);
    ~NetworkVisualizer() override;
    NetworkVisualizer(NetworkVisualizer const&) = delete;
    NetworkVisualizer& operator=(NetworkVisualizer const&) = delete;

    // ---- Node geometry and colours
    bool calculateVisualNetworkPositions(PaintData const& paint, OrganizedActivity* item,
                                         boost::posix_time::ptime const& start, boost::posix_time::ptime const& finish,
                                         bool finished, schedule::BaseSpan const& completedSpan, int line,
                                         int unassignedIndex, dpoint& startPos, dsize& startSize, double& startRadius,
                                         int& startLayer, dpoint& barPos, dsize& barSize, int& barLayer,
                                         dpoint& finishPos, dsize& finishSize, double& finishRadius, int& finishLayer,
                                         double& completedWidth);
    bool calculateVisualNetworkColors(PaintData const& paint, OrganizedActivity* item, bool highlightSelection,
                                      wxPen const*& startPen, wxBrush const*& startBrush, wxPen const*& barPen,
                                      wxBrush const*& barBrush, wxPen const*& finishPen, wxBrush const*& finishBrush,
                                      wxPen const*& completedPen, wxBrush const*& completedBrush);

    // ---- Nodes
    bool drawVisualNetworkOrganizedActivity(PaintData const& paint, MouseRegionList& regions, OrganizedActivity* item,
                                            bool highlightSelection, drect const& extraArea) override;
    bool drawVisualNetworkActivity(PaintData const& paint, bool highlightSelection, MouseRegionList* regions,
                                   NetworkActivityDrawData& data);

    // ---- Relationships and the preview of a drawn activity
    bool drawNetworkRelationship(PaintData const& paint, OrganizedNetworkActivity* predecessor,
                                 MouseRegionList& regions, OrganizedNetworkActivity::NetworkRelationship& relationship,
                                 dsize nodeSize);
    bool drawNetworkNewActivityPreview(PaintData const& paint) override;

    // ---- Margin and loose objects
    bool queueNetworkLineLabels(PaintData const& paint, MouseRegionList& regions, bool belowTimescale, bool allLines,
                                bool leftAligned);
    bool queueLooseTexts(PaintData const& paint, MouseRegionList& regions);
    bool queueLooseImages(PaintData const& paint, MouseRegionList& regions);

private:
    // The node width: the height of "Mg" in the node font + 5, or 2 with nodes hidden.
    double nodeWidth(PaintData const& paint) const;
    int highestLine() const;

    ScheduleVisualizer& m_visualizer;
};
