#pragma once

// The targets of Edit > Copy Cells To.

#include <functional>
#include <memory>
#include <vector>

class Column;
class LayoutData;
struct ColumnLayout;
class wxMenu;

// Whether a cell value of the first column can be written into the second.
using CopyCellsSupport = std::function<bool(std::shared_ptr<Column> const&, std::shared_ptr<Column> const&)>;

// Empties the submenu and fills it with one item per target, numbered from 2, labelled on one line, with the
// column's default label as help; with no target, one disabled item that says there is none.
void fill_copy_columns_menu(wxMenu* menu, std::vector<std::shared_ptr<ColumnLayout>> const& targets);

// The layout's columns, in table order, that can take the focused column's values and are not the focused
// column itself (told apart by default label). The submenu is rebuilt only when the list differs from the
// shown one (or, for no target, when the submenu is still empty), through fill_copy_columns_menu.
std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown,
                                                               CopyCellsSupport const& supported);
// The same, with the columns the Copy Cells To command can write.
std::vector<std::shared_ptr<ColumnLayout>> update_copy_columns(wxMenu* menu, LayoutData const& layout,
                                                               std::shared_ptr<Column> const& focused,
                                                               std::vector<std::shared_ptr<ColumnLayout>> const& shown);
