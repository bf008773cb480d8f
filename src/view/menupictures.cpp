/*
 * Encodes one 16 x 16 image as PNG in memory and registers the same bytes with the bitmap manager
 * under ten names.
 */
#include "view/menupictures.h"

#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "style/bitmapmanager.h"

void preload_blank_menu_pictures()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // SaveFile needs the PNG handler registered first. A static flag keeps all this to the first
    // call.
    wxInitAllImageHandlers();
    wxImage const image(16, 16);
    wxMemoryOutputStream png;
    image.SaveFile(png, wxBITMAP_TYPE_PNG);
    std::vector<unsigned char> bytes(png.GetLength());
    png.CopyTo(bytes.data(), bytes.size());
    for (char const* name :
         {"spell_check_png", "tables_stacks_png", "calendar_month_png", "money_png", "block_png", "card__plus_png",
          "money_disabled_png", "folder_open_table_png", "table_insert_row_png", "dialog_information_png"})
        theBitmapManager.preloadBitmap(name, bytes.data(), static_cast<unsigned>(bytes.size()));
}
