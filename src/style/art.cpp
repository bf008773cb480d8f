/*
 * Registers the embedded logo with the bitmap manager under its picture name.
 */
#include "style/art.h"

#include "style/bitmapmanager.h"

void initImageGraphics()
{
    theBitmapManager.preloadBitmap("quorval_logo_white_png", quorval_logo_white_png,
                                   static_cast<unsigned int>(quorval_logo_white_png_size));
}
