/*
 * Connects list rows with layouts and gives imported layouts free names. fill_layout_list stores
 * each layout's raw address in its row, which does not keep the layout alive; layout_of_row
 * therefore only compares that address with the layouts passed to it and never follows it.
 * import_layouts asks imported_layout_name for a name before each copy is added.
 */
#include "manage/layoutlist.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/listctrl.h>

#include "document/projectmanager.h"
#include "layout/layout.h"
#include "manage/storepointlist.h"

void fill_layout_list(wxListCtrl& list, std::vector<std::shared_ptr<LayoutData>> layouts,
                      LayoutData const* active)
{
    list.DeleteAllItems();
    std::stable_sort(layouts.begin(), layouts.end(), &layout_name_less);
    long row = 0;
    for (auto const& layout : layouts) {
        list.InsertItem(row, layout->name());
        list.SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(layout.get()));
        if (layout.get() == active)
            list.SetItemBackgroundColour(row, active_row_colour());
        ++row;
    }
    if (list.GetItemCount() > 0)
        list.SetColumnWidth(0, wxLIST_AUTOSIZE);
}

std::shared_ptr<LayoutData> layout_of_row(wxListCtrl const& list, long row,
                                          std::vector<std::shared_ptr<LayoutData>> const& layouts)
{
    if (row < 0 || row >= list.GetItemCount())
        return nullptr;
    auto const* const address = reinterpret_cast<LayoutData const*>(list.GetItemData(row));
    for (auto const& layout : layouts)
        if (layout.get() == address)
            return layout;
    return nullptr;
}

namespace {

// The decimal digits plus one, as long as they need to be; leading zeros dropped.
wxString next_number(wxString digits)
{
    // Adds one on the text itself, so no length of number can overflow. Trailing nines turn to
    // zeros and the carry goes to the digit before them: 199 becomes 200. When all digits are
    // nines a 1 is put in front, 99 giving 100, while 007 gives 008 and then 8.
    int i = static_cast<int>(digits.length()) - 1;
    for (; i >= 0 && digits[i] == '9'; --i)
        digits[i] = '0';
    if (i < 0)
        digits.insert(0, "1");
    else
        digits[i] = wxUniChar(wxUniChar(digits[i]).GetValue() + 1);
    std::size_t const first = digits.find_first_not_of('0');
    return first == wxString::npos ? wxString("0") : digits.substr(first);
}

bool is_ascii_digit(wxUniChar c) { return c >= '0' && c <= '9'; }

} // namespace

wxString imported_layout_name(wxString const& name, ProjectManager const& project)
{
    // Splits off the trailing digits: "Plan 9" gives the stem "Plan" and the number 10, so the
    // first try is "Plan 10". A plain "Plan" first tries "Plan 1".
    std::size_t end = name.length();
    while (end > 0 && is_ascii_digit(name[end - 1]))
        --end;
    wxString stem = name.substr(0, end);
    wxString number = end < name.length() ? next_number(name.substr(end)) : wxString("1");
    stem.Trim(true).Trim(false);
    wxString candidate = stem + " " + number;
    while (project.getLayout(candidate)) {
        number = next_number(number);
        candidate = stem + " " + number;
    }
    return candidate;
}

std::vector<std::shared_ptr<LayoutData>> import_layouts(ProjectManager& project,
                                                       std::vector<std::shared_ptr<LayoutData>> const& chosen)
{
    std::vector<std::shared_ptr<LayoutData>> added;
    for (auto const& layout : chosen) {
        // The name is checked against the project as it stands, earlier copies included. Two
        // chosen layouts both called "Plan" thus become "Plan 1" and "Plan 2", which needs each
        // copy added before the next name is sought.
        wxString const name = imported_layout_name(layout->name(), project);
        LOG(INFO) << "Importing layout '" << layout->name().utf8_string() << "' as '" << name.utf8_string()
                  << "'";
        // A copy: the other project lets go of its own layouts when it goes, the chosen ones included.
        std::shared_ptr<LayoutData> const copy = layout->branch(name);
        copy->setProjectManager(&project);
        copy->clearComparisons();
        project.addLayout(copy);
        added.push_back(copy);
    }
    return added;
}
