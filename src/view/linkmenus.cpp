/*
 * Builds the link and unlink menus from tables of command id, label and help text, each call
 * making a fresh menu that the caller owns until it hands it to a menu bar or parent menu.
 */
#include "view/linkmenus.h"

#include <initializer_list>

#include <wx/intl.h>
#include <wx/menu.h>

namespace {

struct LinkItem {
    int id;
    char const* label;
    char const* help;
};

wxMenu* make_menu(std::initializer_list<LinkItem> items)
{
    auto* const menu = new wxMenu;
    // The whole label is the translation key, accelerator included: "Link F to S\tCtrl+L" must
    // match the catalog entry with its tab, and what follows the tab becomes the shortcut.
    for (LinkItem const& item : items)
        menu->Append(item.id, wxGetTranslation(item.label), wxGetTranslation(item.help));
    return menu;
}

} // namespace

wxMenu* make_link_menu()
{
    return make_menu({
        {1051, "Link F to S\tCtrl+L",
         "Create Finish-to-Start relationships between all selected activities."},
        {1052, "Link S to F", "Create Start-to-Finish relationships between all selected activities."},
        {1053, "Link F to F", "Create Finish-to-Finish relationships between all selected activities."},
        {1054, "Link S to S", "Create Start-to-Start relationships between all selected activities."},
    });
}

wxMenu* make_unlink_menu()
{
    // Items appear in table order, not by id, so 1060 comes first here.
    return make_menu({
        {1060, "Unlink All\tCtrl+Shift+L",
         "Remove all predecessors and successors of the selected activities."},
        {1056, "Unlink F to S",
         "Remove any Finish-to-Start relationships that exist between selected activities."},
        {1057, "Unlink S to F",
         "Remove any Start-to-Finish relationships that exist between selected activities."},
        {1058, "Unlink F to F",
         "Remove any Finish-to-Finish relationships that exist between selected activities."},
        {1059, "Unlink S to S",
         "Remove any Start-to-Start relationships that exist between selected activities."},
    });
}
