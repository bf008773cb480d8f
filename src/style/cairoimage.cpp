/*
 * Converts pictures between wxImage and cairo image surfaces, one pixel at a time. Going to cairo,
 * the separate colour and alpha planes are packed into 32-bit words with the colours multiplied by
 * alpha; coming back, each word is split into the two planes again and the multiplication is
 * undone. The functions share no state, and both step from row to row by the surface's own stride.
 * Rounding to 8 bits makes a round trip inexact wherever alpha is partial.
 */
#include "style/cairoimage.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <wx/image.h>

cairo_surface_t* wximage_to_cairo_surface(wxImage const& source)
{
    // Works on a shared copy: turning the mask into alpha must not change the caller's picture.
    wxImage image = source;
    // An invalid image still yields a surface, one of 0 by 0 pixels, so the caller has something
    // to destroy in this case too.
    if (!image.IsOk())
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, 0, 0);
    // InitAlpha makes the masked pixels fully transparent and the others opaque. An image that
    // already has alpha keeps it, and its mask plays no part.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    bool const alpha = image.HasAlpha();
    int const width = image.GetWidth();
    int const height = image.GetHeight();
    cairo_surface_t* const surface =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    // On failure cairo returns an error surface rather than null. It has no pixels to write, so it
    // goes back as it is for the caller to read its status.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    // Cairo requires a flush before its pixels are touched directly, and the matching mark_dirty
    // once they have been changed.
    cairo_surface_flush(surface);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* rgb = image.GetData();
    unsigned char const* a = alpha ? image.GetAlpha() : nullptr;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes and may be more than four times the width, so the offset is
        // added to the byte pointer before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, rgb += 3) {
            std::uint32_t r = rgb[0], g = rgb[1], b = rgb[2];
            if (alpha) {
                std::uint32_t const A = *a++;
                // Adding 127 rounds to the nearest value instead of down: 255 at alpha 128 gives
                // (32640 + 127) / 255 = 128. A channel never comes out above alpha, as
                // premultiplied colours require.
                r = (r * A + 127) / 255;
                g = (g * A + 127) / 255;
                b = (b * A + 127) / 255;
                row[x] = (A << 24) | (r << 16) | (g << 8) | b;
            } else {
                row[x] = (r << 16) | (g << 8) | b;
            }
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

wxImage cairo_image_surface_to_wximage(cairo_surface_t* surface)
{
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return wxImage();
    cairo_format_t const format = cairo_image_surface_get_format(surface);
    // Other formats pack their pixels differently and could not be read as 8-bit channels in
    // 32-bit words.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return wxImage();
    cairo_surface_flush(surface);
    int const width = cairo_image_surface_get_width(surface);
    int const height = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    if (width <= 0 || height <= 0 || data == nullptr)
        return wxImage();
    // Both sides are widened before multiplying, so a large picture does not overflow int.
    std::size_t const pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The image takes these over and frees them with free().
    auto* rgb = static_cast<unsigned char*>(std::malloc(3 * pixels));
    bool const alpha = format == CAIRO_FORMAT_ARGB32;
    auto* a = alpha ? static_cast<unsigned char*>(std::malloc(pixels)) : nullptr;
    // Either buffer may have been obtained while the other failed; free accepts null, so both can
    // be released without asking which.
    if (rgb == nullptr || (alpha && a == nullptr)) {
        std::free(rgb);
        std::free(a);
        return wxImage();
    }
    unsigned char* out = rgb;
    unsigned char* outAlpha = a;
    for (int y = 0; y < height; ++y) {
        auto const* row = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t const pixel = row[x];
            std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (alpha) {
                std::uint32_t const A = pixel >> 24;
                // Cairo keeps colours premultiplied; the image wants them straight.
                if (A != 0 && A != 255) {
                    // Half of A is added to round to nearest: 100 at alpha 128 gives (25500 + 64)
                    // / 128 = 199. Alpha 0 is left out because it would divide by zero, and 255
                    // because nothing changes. A channel larger than its alpha would exceed 255
                    // here, hence the limit below.
                    r = (r * 255 + A / 2) / A;
                    g = (g * 255 + A / 2) / A;
                    b = (b * 255 + A / 2) / A;
                }
                *outAlpha++ = static_cast<unsigned char>(A);
            }
            *out++ = static_cast<unsigned char>(r > 255 ? 255 : r);
            *out++ = static_cast<unsigned char>(g > 255 ? 255 : g);
            *out++ = static_cast<unsigned char>(b > 255 ? 255 : b);
        }
    }
    wxImage image(width, height, rgb, false);
    if (alpha)
        image.SetAlpha(a, false);
    return image;
}
