#pragma once

// Conversions between the toolkit's images and cairo image surfaces: loose images and printed logos are
// painted from surfaces, and the bar previews come back as images.

#include <cairo.h>

class wxImage;

// A new surface the caller owns: ARGB32 (premultiplied) when the image has alpha or a mask, else RGB24.
// The caller's image is not changed.
cairo_surface_t* wximage_to_cairo_surface(wxImage const& image);

// The image of a 32-bit image surface, colours taken back out of cairo's premultiplied form and alpha kept
// when the surface has it. An empty (invalid) image for anything else, or when memory is short.
wxImage cairo_image_surface_to_wximage(cairo_surface_t* surface);
