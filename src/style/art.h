#pragma once

// The pictures compiled into the program and the functions that register each set with the bitmap
// manager. The logo comes from the graphics folder; every other picture is drawn at build time by
// graphics/drawart.cpp (see graphics/README.md).

#include <cstddef>

extern unsigned char const quorval_logo_white_png[];
extern std::size_t const quorval_logo_white_png_size;

// The mouse cursors' pictures (32 x 32).
void initCursorGraphics();
// The date icon of the status bar.
void initFormatGraphics();
// Tool-bar and menu icons of the program's own.
void initIconGraphics();
// The large pictures: About, seal, welcome, logos.
void initImageGraphics();
// Dialog and arrow icons.
void initTangoGraphics();
// Menu and dialog icons, many with 24-pixel tool-bar variants.
void initFugueGraphics();
// Resource and money icons.
void initSilkGraphics();
