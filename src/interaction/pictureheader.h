#pragma once

// The pixel size a picture file declares in its header, read without decoding the picture, so that a file
// that would decode into an enormous picture can be refused first. Knows PNG, GIF, BMP, JPEG, PCX, PNM and
// TIFF.

#include <cstdint>
#include <string>

struct PictureSize {
    bool known = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size the first bytes of a file declare (the whole file for JPEG, whose size may come late).
PictureSize picture_header_size(std::string const& bytes);
