#pragma once

// A view opened without the application's start-up (the view tests, the view benchmark) finds no decoded
// pictures for its menus and panes: this decodes one blank 16 x 16 picture under every name they ask for. Once per
// process; later calls do nothing.
void preload_blank_menu_pictures();
