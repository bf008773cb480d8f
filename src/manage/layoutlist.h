#pragma once

// The layout lists of the layout dialogs (name order, the active layout's row tinted), and the copying of
// layouts from another project under numbered names.

#include <memory>
#include <vector>

#include <wx/string.h>

class LayoutData;
class ProjectManager;
class wxListCtrl;

// Refills the one-column list with the layouts in name order (a stable sort), each row carrying its
// layout's address, the active layout's row tinted, the column sized to its contents. No row is selected.
void fill_layout_list(wxListCtrl& list, std::vector<std::shared_ptr<LayoutData>> layouts,
                      LayoutData const* active);

// The layout whose address the row carries, when the project still holds it; empty for row -1.
std::shared_ptr<LayoutData> layout_of_row(wxListCtrl const& list, long row,
                                          std::vector<std::shared_ptr<LayoutData>> const& layouts);

// The name an imported layout takes in the project: its stem (the name less its trailing digits, trimmed)
// and the first number from the trailing digits plus one (or 1) that gives a name no layout of the project
// bears. The number has as many digits as it needs; it never wraps.
wxString imported_layout_name(wxString const& name, ProjectManager const& project);

// Adds copies of another project's layouts to this one, in the order given: each copy belongs to this
// project, compares nothing but this project's newest storepoint and is named by imported_layout_name. The
// copies, in order.
std::vector<std::shared_ptr<LayoutData>> import_layouts(ProjectManager& project,
                                                       std::vector<std::shared_ptr<LayoutData>> const& chosen);
