/*
 * Recognises a picture format by its leading bytes and reads the declared width and height from
 * where that format keeps them. The byte readers check no bounds, so each branch of
 * picture_header_size(), and each walk through a file, has to test the length first. A result with
 * known false means an unrecognised file or one whose size was not reached.
 */
#include "interaction/pictureheader.h"

#include <cctype>
#include <cstdlib>

namespace {

// Goes through unsigned char because a signed char of 0xFF would widen to 0xFFFFFFFF.
std::uint32_t byte(std::string const& b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]);
}

std::uint32_t be16(std::string const& b, std::size_t at)
{
    return byte(b, at) << 8 | byte(b, at + 1);
}

std::uint32_t le16(std::string const& b, std::size_t at)
{
    return byte(b, at) | byte(b, at + 1) << 8;
}

std::uint32_t be32(std::string const& b, std::size_t at)
{
    return be16(b, at) << 16 | be16(b, at + 2);
}

std::uint32_t le32(std::string const& b, std::size_t at)
{
    return le16(b, at) | le16(b, at + 2) << 16;
}

PictureSize sized(std::uint32_t width, std::uint32_t height)
{
    return PictureSize{true, width, height};
}

PictureSize jpeg(std::string const& b)
{
    std::size_t at = 2;
    while (at + 9 < b.size()) {
        if (byte(b, at) != 0xFF) {
            ++at;
            continue;
        }
        std::uint32_t const marker = byte(b, at + 1);
        // A run of 0xFF is fill: stepping by one keeps the last of them paired with the marker
        // code.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // Start-of-frame markers carry the size; 0xC4, 0xC8 and 0xCC are other segments.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return sized(be16(b, at + 7), be16(b, at + 5));
        // These markers stand alone, with no length to skip by.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker's: after a segment at 2 with
        // length 16, the next marker is at 20.
        at += 2 + be16(b, at + 2);
    }
    return PictureSize{};
}

PictureSize pnm(std::string const& b)
{
    // "P1".."P6", then width and height as text, with comments from '#' to the line's end.
    std::uint32_t values[2] = {0, 0};
    std::size_t at = 2;
    for (std::uint32_t& value : values) {
        while (at < b.size() && (std::isspace(static_cast<unsigned char>(b[at])) || b[at] == '#')) {
            if (b[at] == '#') {
                while (at < b.size() && b[at] != '\n')
                    ++at;
            } else {
                ++at;
            }
        }
        std::size_t const first = at;
        // Nine digits at most, since 999999999 still fits 32 bits.
        while (at < b.size() && std::isdigit(static_cast<unsigned char>(b[at])) && at - first < 9)
            value = value * 10 + static_cast<std::uint32_t>(b[at++] - '0');
        if (at == first)
            return PictureSize{};
    }
    return sized(values[0], values[1]);
}

PictureSize tiff(std::string const& b)
{
    bool const little = b[0] == 'I';
    auto u16 = [&](std::size_t at) { return little ? le16(b, at) : be16(b, at); };
    auto u32 = [&](std::size_t at) { return little ? le32(b, at) : be32(b, at); };
    std::size_t const directory = u32(4);
    if (directory + 2 > b.size())
        return PictureSize{};
    std::uint32_t const entries = u16(directory);
    std::uint32_t width = 0, height = 0;
    for (std::uint32_t n = 0; n < entries; ++n) {
        std::size_t const entry = directory + 2 + n * 12;
        if (entry + 12 > b.size())
            break;
        std::uint32_t const tag = u16(entry);
        std::uint32_t const type = u16(entry + 2);
        // A 16-bit value fills the first half of its four-byte field; read whole in big-endian
        // order, 640 would come out as 41943040.
        std::uint32_t const value = type == 3 ? u16(entry + 8) : u32(entry + 8);
        if (tag == 256)
            width = value;
        else if (tag == 257)
            height = value;
    }
    // Zero stands for a tag not met, also when the entries ran past the end.
    return width != 0 && height != 0 ? sized(width, height) : PictureSize{};
}

} // namespace

PictureSize picture_header_size(std::string const& b)
{
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return sized(be32(b, 16), be32(b, 20));
    if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
        return sized(le16(b, 6), le16(b, 8));
    if (b.size() >= 26 && b.compare(0, 2, "BM") == 0) {
        // A negative height marks a picture stored top down.
        auto const height = static_cast<std::int32_t>(le32(b, 22));
        return sized(le32(b, 18), static_cast<std::uint32_t>(std::abs(height)));
    }
    if (b.size() >= 4 && byte(b, 0) == 0xFF && byte(b, 1) == 0xD8)
        return jpeg(b);
    // The corners are inclusive, so 0 to 639 is 640 pixels.
    if (b.size() >= 12 && byte(b, 0) == 0x0A && byte(b, 2) == 1)
        return sized(le16(b, 8) - le16(b, 4) + 1, le16(b, 10) - le16(b, 6) + 1);
    if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6')
        return pnm(b);
    // The length is given because the patterns hold a zero byte, at which a plain C string would
    // end.
    if (b.size() >= 8 && (b.compare(0, 4, "II*\0", 4) == 0 || b.compare(0, 4, "MM\0*", 4) == 0))
        return tiff(b);
    return PictureSize{};
}
