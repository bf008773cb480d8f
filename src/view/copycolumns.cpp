#include "view/copycolumns.h"

#include <algorithm>

#include <wx/menu.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "commands/copycellstocommand.h"
#include "layout/layout.h"

std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown,
                                                               CopyCellsSupport const& supported)
{
    std::vector<std::shared_ptr<ColumnLayout>> targets;
    for (auto const& entry : layout.columns()->getColumns()) {
        if (!entry || !entry->column || !focused)
            continue;
        if (wxString(entry->column->defaultLabel()) == wxString(focused->defaultLabel()))
            continue;
        if (supported(focused, entry->column))
            targets.push_back(entry);
    }
    if (targets == shown || menu == nullptr)
        return targets;
    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    // Items take the identifiers 2 to 1000; those above belong to other commands.
    std::size_t const offered = std::min<std::size_t>(targets.size(), 999);
    for (std::size_t index = 0; index < offered; ++index) {
        wxString label = targets[index]->label;
        label.Replace("\n", " ");
        menu->Append(static_cast<int>(2 + index), label, targets[index]->column->defaultLabel());
    }
    return targets;
}

std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown)
{
    return update_copy_columns(menu, layout, focused, shown, &CopyCellsToCommand::supportedColumns);
}
