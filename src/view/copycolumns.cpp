/*
 * Works out which columns can receive the focused column's cells and mirrors them in a submenu.
 * update_copy_columns() builds the list, compares it with the one passed as shown and calls
 * fill_copy_columns_menu() when the items are out of date. The caller keeps the returned list and
 * passes it as shown next time.
 */
#include "view/copycolumns.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/menu.h>

#include "columns/column.h"
#include "columns/columnmanager.h"
#include "commands/copycellstocommand.h"
#include "layout/layout.h"

void fill_copy_columns_menu(wxMenu* menu, std::vector<std::shared_ptr<ColumnLayout>> const& targets)
{
    // Destroying an item moves the next one to position 0, so the loop runs until the menu is
    // empty.
    while (menu->GetMenuItemCount() > 0)
        menu->Destroy(menu->FindItemByPosition(0));
    // Items take the identifiers 2 to 1000; those above belong to other commands.
    std::size_t const offered = std::min<std::size_t>(targets.size(), 999);
    for (std::size_t index = 0; index < offered; ++index) {
        wxString label = targets[index]->label;
        label.Replace("\n", " ");
        // An item's identifier less 2 is its index in targets: the third target gets 4. A target
        // without a column still takes its number, with an empty help text, so the later ones keep
        // theirs.
        menu->Append(static_cast<int>(2 + index), label,
                     targets[index]->column ? wxString::FromUTF8(targets[index]->column->defaultLabel())
                                            : wxString());
    }
    // An empty submenu would open as nothing at all: it says why there is nothing to choose.
    if (targets.empty())
        menu->Append(wxID_ANY, _("No Compatible Column"),
                     _("No other column of the table can take the values of the focused column."))
            ->Enable(false);
}

std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown,
                                                               CopyCellsSupport const& supported)
{
    std::vector<std::shared_ptr<ColumnLayout>> targets;
    for (auto const& entry : layout.columns()->getColumns()) {
        // With no focused column each entry is skipped, and the list comes out empty.
        if (!entry || !entry->column || !focused)
            continue;
        if (wxString(entry->column->defaultLabel()) == wxString(focused->defaultLabel()))
            continue;
        // The layout's order is kept, as the item numbers follow it.
        if (supported(focused, entry->column))
            targets.push_back(entry);
    }
    // An empty list is shown once, as the words that say so, in a submenu that has nothing else.
    if (menu == nullptr || (targets == shown && (!targets.empty() || menu->GetMenuItemCount() > 0)))
        return targets;
    // Reached with a menu only; without one the list has already been returned and nothing is
    // drawn.
    fill_copy_columns_menu(menu, targets);
    return targets;
}

std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown)
{
    return update_copy_columns(menu, layout, focused, shown, &CopyCellsToCommand::supportedColumns);
}
