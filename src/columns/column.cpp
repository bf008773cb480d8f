#include "columns/column.h"

#include <utility>

// Defined in this order in one unit, so the empty value is ready before the empty cell is built from it.
boost::optional<CellValue> const null_column_data = boost::none;
CellData const null_cell_data(wxString(), null_column_data, false, false, HAlign::Left);

CellData::CellData() = default;

CellData::CellData(wxString const& text_, boost::optional<CellValue> value_, bool dimmed_, bool bold_,
                   HAlign alignment_)
    : text(text_), value(std::move(value_)), dimmed(dimmed_), bold(bold_), alignment(alignment_)
{
}

bool Column::apply(Activity* activity, std::shared_ptr<Storepoint> const& storepoint,
                   std::shared_ptr<LayoutData> const& layout, std::shared_ptr<Column> const& target) const
{
    if (!target)
        return false;
    return target->apply(activity, storepoint, getCell(activity, storepoint, layout).value);
}

bool Column::apply(Activity const* source, Activity* target, std::shared_ptr<Storepoint> const& storepoint,
                   std::shared_ptr<LayoutData> const& layout) const
{
    return apply(target, storepoint, getCell(source, storepoint, layout).value);
}
