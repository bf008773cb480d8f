#pragma once

// The bottoms of a bar chart's bands and activity rows, gathered in one walk of the organisation, so that
// laying out thousands of printed page rows finds each row's last whole item by a binary search instead of a
// walk of the whole organisation per page row.

#include <vector>

class OrganizedActivityCodeValue;

class OrganizedBottoms {
public:
    explicit OrganizedBottoms(OrganizedActivityCodeValue const* root);
    // The lowest bottom of a band or row that lies within top + height, 0 when none does: the answer of the
    // organisation's getLastVisibleOrganizedItemPos.
    double lastVisible(double top, double height) const;
    std::size_t size() const { return m_bottoms.size(); }

private:
    // Ascending.
    std::vector<double> m_bottoms;
};
