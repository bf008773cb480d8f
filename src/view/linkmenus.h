#pragma once

// The Link Selection and Unlink Selection submenus, which the Edit menu and the chart's context menus share.

class wxMenu;

wxMenu* make_link_menu();
wxMenu* make_unlink_menu();
