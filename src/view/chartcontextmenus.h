#pragma once

// The parts the bar chart's and the network diagram's context menus share.

#include "layout/geometry.h"

class MouseRegion;
class MouseRegionList;
class ProjectView;
class wxMenu;

// Over a relationship line that is not retained logic: the lines under the pointer become the view's context
// relationships, and the menu gets their items.
void append_context_relationship_items(ProjectView& view, wxMenu& menu, MouseRegionList& regions, dpoint user,
                                       MouseRegion* region);
// Cut, Copy, Paste and Delete.
void append_context_edit_items(wxMenu& menu);
// The Link and Unlink submenus (disabled below two selected activities) and the activity editor's toggle.
void append_context_link_items(ProjectView& view, wxMenu& menu);
