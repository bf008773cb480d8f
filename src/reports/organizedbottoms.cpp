/*
 * Walks an organisation tree once, collects the bottom edges of its bands and bar rows in a sorted
 * vector, and answers position queries from that vector alone. Changes to the tree after
 * construction are not seen.
 */
#include "reports/organizedbottoms.h"

#include <algorithm>
#include <cmath>

#include "layout/organizations.h"

namespace {

// Positions are counted in whole units, as the organisation counts them.
double whole(double value)
{
    // The cast cuts toward zero: 12.9 becomes 12.
    return static_cast<double>(static_cast<long long>(value));
}

} // namespace

OrganizedBottoms::OrganizedBottoms(OrganizedActivityCodeValue const* root)
{
    // A NaN has no place in an ascending order and would upset both the sort and the search.
    auto const add = [this](double bottom) {
        if (!std::isnan(bottom))
            m_bottoms.push_back(bottom);
    };
    std::vector<OrganizedActivityCodeValue const*> pending;
    if (root != nullptr)
        pending.push_back(root);
    while (!pending.empty()) {
        OrganizedActivityCodeValue const* band = pending.back();
        pending.pop_back();
        add(band->m_y + whole(band->m_height));
        for (auto const& child : band->m_children)
            pending.push_back(child.second);
        for (OrganizedActivity const* row : band->m_activities) {
            if (row->type() != ORGANIZED_BARACTIVITY)
                continue;
            auto const* bar = static_cast<OrganizedBarActivity const*>(row);
            add(whole(bar->m_y) + whole(bar->m_height));
        }
    }
    std::sort(m_bottoms.begin(), m_bottoms.end());
}

double OrganizedBottoms::lastVisible(double top, double height) const
{
    double const limit = top + height;
    if (std::isnan(limit))
        return 0;
    // With bottoms 10, 20 and 30 and a limit of 20, this points at 30 and the answer is 20: a
    // bottom exactly on the limit counts.
    auto const above = std::upper_bound(m_bottoms.begin(), m_bottoms.end(), limit);
    if (above == m_bottoms.begin())
        return 0;
    double const lowest = *(above - 1);
    return lowest > 0 ? lowest : 0;
}
