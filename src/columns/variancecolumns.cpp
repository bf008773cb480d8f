/*
 * Fills variance cells by finding the table line's storepoint in the layout's comparison list,
 * stepping one entry to the side and handing both storepoints, each with its own activity of the
 * same ID, to the wrapped column's getVarianceCell. The variance column computes no difference
 * itself, so the wrapped column decides what the cell says. Whenever a partner is missing, the
 * result is null_cell_data rather than an error. Both column types here are read-only: they refuse
 * values and leave the order of activities alone.
 */
#include "columns/variancecolumns.h"

#include <exception>

#include <glog/logging.h>

#include "layout/layout.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"

// ---- VarianceColumn

VarianceColumn::VarianceColumn(std::shared_ptr<Column> const& wrapped, bool ascending)
    : EasyDeserializedColumn(0), m_wrapped(wrapped),
      m_label(std::string(wrapped ? wrapped->defaultLabel() : "") + " Variance " +
              (ascending ? "Ascending" : "Descending")),
      m_step(ascending ? -1 : 1)
{
}

char const* VarianceColumn::defaultLabel() const
{
    // The pointer reaches into m_label, so it is good only as long as this column lives.
    return m_label.c_str();
}

CellData VarianceColumn::getCell(Activity const* activity, std::shared_ptr<Storepoint> const& storepoint,
                                 std::shared_ptr<LayoutData> const& layout) const
{
    if (activity == nullptr || !storepoint || !layout || !m_wrapped)
        return null_cell_data;
    auto const& comparisons = layout->getComparisons();
    auto line = comparisons.begin();
    // Storepoints are matched by pointer, not by content. If one is listed twice, its first entry
    // decides the neighbour.
    while (line != comparisons.end() && line->storepoint != storepoint)
        ++line;
    if (line == comparisons.end())
        return null_cell_data;

    auto neighbour = line;
    // With comparisons A, B, C and the line at B, ascending takes A and descending takes C.
    // Ascending at A and descending at C have no neighbour and stay blank.
    if (m_step < 0) {
        // Tested before stepping, because an iterator must not be moved before begin(). The other
        // branch may step first, since end() is a valid position to reach.
        if (line == comparisons.begin())
            return null_cell_data;
        --neighbour;
    } else {
        ++neighbour;
        if (neighbour == comparisons.end())
            return null_cell_data;
    }
    std::shared_ptr<Storepoint> const& otherStorepoint = neighbour->storepoint;
    if (!otherStorepoint || !otherStorepoint->activityManager())
        return null_cell_data;
    // The lookup logs an activity the neighbour does not have.
    boost::optional<Activity const*> const other =
        otherStorepoint->activityManager()->getActivityPtr(activity->getId());
    // An empty optional and a null pointer both mean that the neighbour has no activity to compare
    // with.
    if (!other || *other == nullptr)
        return null_cell_data;
    try {
        // The line's own side goes first and the neighbour's second in both directions, so the
        // wrapped column cannot take the first pair for the earlier entry.
        return m_wrapped->getVarianceCell(activity, storepoint, *other, otherStorepoint, layout);
    } catch (std::exception const& error) {
        // A cell is painted; whatever the wrapped column cannot state is left blank.
        LOG(ERROR) << "Cannot state '" << m_label << "' of activity " << activity->getId().utf8_string()
                   << ": " << error.what();
        return null_cell_data;
    }
}

CellData VarianceColumn::getCombinedCell(std::vector<Activity const*> const&,
                                         std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    // A variance is stated for one activity at a time; a set of them gets a blank cell.
    return null_cell_data;
}

CellData VarianceColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                         std::shared_ptr<Storepoint> const&,
                                         std::shared_ptr<LayoutData> const&) const
{
    // A variance column wrapped in another one would therefore show nothing but blanks.
    return null_cell_data;
}

bool VarianceColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                           boost::optional<CellValue> const&) const
{
    // A difference between two storepoints is no field of the activity, so each value is refused
    // and the activity stays untouched.
    return false;
}

void VarianceColumn::sort(std::vector<Activity const*>&, bool, std::shared_ptr<Storepoint> const&,
                          std::shared_ptr<LayoutData> const&) const
{
}

// ---- BlankColumn

BlankColumn::BlankColumn() : EasyDeserializedColumn(0) {}

char const* BlankColumn::defaultLabel() const
{
    // A literal, so unlike the variance label this pointer outlives the column.
    return "Blank";
}

CellData BlankColumn::getCell(Activity const*, std::shared_ptr<Storepoint> const&,
                              std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData BlankColumn::getCombinedCell(std::vector<Activity const*> const&, std::shared_ptr<Storepoint> const&,
                                      std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

CellData BlankColumn::getVarianceCell(Activity const*, std::shared_ptr<Storepoint> const&, Activity const*,
                                      std::shared_ptr<Storepoint> const&,
                                      std::shared_ptr<LayoutData> const&) const
{
    return null_cell_data;
}

bool BlankColumn::apply(Activity*, std::shared_ptr<Storepoint> const&,
                        boost::optional<CellValue> const&) const
{
    return false;
}

void BlankColumn::sort(std::vector<Activity const*>&, bool, std::shared_ptr<Storepoint> const&,
                       std::shared_ptr<LayoutData> const&) const
{
}
