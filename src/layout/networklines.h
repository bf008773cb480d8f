#pragma once

// The network diagram's organisation: one node per shown activity on the layout's network line of that
// activity, with lines to its successors, and floating copies of nodes while they are dragged to other lines.

#include <cstddef>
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
};
