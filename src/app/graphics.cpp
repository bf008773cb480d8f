/*
 * Registers the toolkit's image handlers first, then runs the program's image, cursor, icon,
 * format and icon-set initialisers one after another, logging the start of the work.
 */
#include "app/quorvalapp.h"

#include <glog/logging.h>
#include <wx/image.h>

#include "style/art.h"
#include "style/bitmapmanager.h"

void QuorvalApp::initGraphics()
{
    LOG(INFO) << "Preloading embedded graphics";
    wxInitAllImageHandlers();
    initImageGraphics();
    initCursorGraphics();
    initFullCursors();
    initIconGraphics();
    initFormatGraphics();
    initTangoGraphics();
    initFugueGraphics();
    initSilkGraphics();
}

void QuorvalApp::initFullCursors()
{
    theBitmapManager.initCursors();
}
