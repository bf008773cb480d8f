#pragma once

// The network diagram's organisation: one node per shown activity on the layout's network line of that
// activity, with lines to its successors, and floating copies of nodes while they are dragged to other lines.

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "layout/organizations.h"

class Activity;
class Relationship;

class NetworkOrganization : public Organization {
public:
    // The mapper places floating copies at the x the diagram draws their activity's start at.
    NetworkOrganization(OrganizationContext& context, DateMapper const& mapper);

    bool organize() override;
    std::vector<Activity const*> getOrganizedActivities() const override;
    double getLastVisibleOrganizedItemPos(double top, double height) const override;
    double getVisualViewHeight() const override;
    std::size_t getVerticalLineCount() const override;
    int findActivityVerticalLine(Activity const* activity) const override;
    double getVerticalLineHeight(int line) const override;

    // Throws std::runtime_error when the successor has no shown node.
    OrganizedNetworkActivity::NetworkRelationship
    organizeRelationship(Relationship const& relationship, bool retainedLogic, bool ignored) const;
    void removeOrganizedRelationships(std::vector<Relationship const*> const& relationships);
    // Appends the nodes without a line, in display order.
    bool getUnassignedActivities(std::vector<OrganizedNetworkActivity*>& out) const;
    OrganizedActivity* getOrganizedActivity(Activity const* activity) const
    {
        return organizedActivity(activity);
    }

    // ---- Floating copies while nodes are dragged; a reorganise deletes them with every other item
    void floatActivities(std::vector<Activity const*> const& activities, dpoint grab);
    void unfloatActivities(std::vector<Activity const*> const& activities);
    std::vector<OrganizedLooseNetworkActivity*>
    getFloatItems(std::vector<Activity const*> const& activities) const;
    // Refused, with a warning, for an activity without a node or one already floating.
    bool floatActivity(Activity const* activity, dpoint position, dpoint grab);
    void unfloatActivity(Activity const* activity);
    OrganizedLooseNetworkActivity* getFloatItem(wxString const& id) const;

    double highestLine() const { return m_highestLine; }
    double unassignedLines() const { return m_unassignedLines; }
    // The line a node is drawn on: its own, or below the assigned ones for a node without a line, (highest
    // line) + 2 + its rank among those. The same for a relationship's successor line.
    int displayLine(OrganizedNetworkActivity const& node) const;
    int displayLine(OrganizedNetworkActivity::NetworkRelationship const& relationship) const;
    // What can be drawn on the lines first to last: the nodes on them, the nodes with a relationship line
    // that crosses them, and every floating copy; in organising order.
    void itemsNearLines(double first, double last, std::vector<OrganizedItem*>& out) const;

private:
    bool organizeLayout(LayoutData& layout, std::shared_ptr<LayoutData> const& shared);
    void organizeBalloonNotes();
    // The height of one line in device units; never below 1, so that positions can be divided by it.
    double lineHeight() const;
    OrganizedLooseNetworkActivity* makeFloatItem(OrganizedNetworkActivity& node, dpoint position,
                                                 dpoint grab);

    DateMapper const& m_mapper;
    double m_highestLine = 0.0;
    double m_unassignedLines = 0.0;
    // The nodes by the lines they and their relationships take, made on the first question after an organise.
    mutable std::unique_ptr<SpanIndex> m_lineSpans;
    // How many items, from the first, are nodes; floating copies come after them.
    mutable std::size_t m_indexedNodes = 0;
};
