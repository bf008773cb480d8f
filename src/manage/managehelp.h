#pragma once

// Opens a numbered section of the help book for the filter, layout and storepoint dialogs. The application
// sets it to its help controller; without one the Help buttons do nothing.

#include <functional>

std::function<void(int)>& manage_help();

// Shows the section through manage_help() when one is set.
void show_manage_help(int section);
