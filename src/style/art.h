#pragma once

// The pictures compiled into the program (from the graphics folder), and the functions that register
// each set with the bitmap manager.

#include <cstddef>

extern unsigned char const quorval_logo_white_png[];
extern std::size_t const quorval_logo_white_png_size;

// The large pictures: the program's logo for printed pages.
void initImageGraphics();
