#pragma once

#include <memory>

class ProjectView;
class wxMenu;

// The view's timescale strip opens the Format window on its Timescale page: a double click opens it at once,
// a right click (a press and release without a stretch between them) offers it in a menu.
void bindTimescaleFormatOpener(ProjectView& view);

// The menu a right click on the timescale pops up, built without showing it: "Format Timescale...", the
// Format > Timescale command.
std::unique_ptr<wxMenu> timescale_context_menu();
