/*
 * Turns a cursor name into a toolkit cursor. Stock names are built directly, while the program's
 * own cursors are taken from the shared bitmap manager and pass through a check that replaces an
 * invalid one with the arrow.
 */
#include "interaction/actioncursor.h"

#include "style/bitmapmanager.h"

namespace {

// Needed because an unloaded wxCursor is not IsOk and would give the window no usable picture.
wxCursor own(wxCursor const& cursor)
{
    return cursor.IsOk() ? cursor : wxCursor(wxCURSOR_ARROW);
}

} // namespace

wxCursor make_cursor(ActionCursor cursor)
{
    BitmapManager& bitmaps = theBitmapManager;
    // There is no default label, so compilers that warn about unhandled enumerators can point out
    // a new name that lacks a case here.
    switch (cursor) {
    case ActionCursor::Arrow:
        return wxCursor(wxCURSOR_ARROW);
    case ActionCursor::SizeWE:
        return wxCursor(wxCURSOR_SIZEWE);
    case ActionCursor::SizeNS:
        return wxCursor(wxCURSOR_SIZENS);
    case ActionCursor::Sizing:
        return wxCursor(wxCURSOR_SIZING);
    case ActionCursor::SizeNESW:
        return wxCursor(wxCURSOR_SIZENESW);
    case ActionCursor::SizeNWSE:
        return wxCursor(wxCURSOR_SIZENWSE);
    case ActionCursor::Hand:
        return wxCursor(wxCURSOR_HAND);
    case ActionCursor::TieStart:
        return own(bitmaps.m_cursorTieStart);
    case ActionCursor::TieFinish:
        return own(bitmaps.m_cursorTieFinish);
    case ActionCursor::NetworkActivity:
        return own(bitmaps.m_cursorNetworkActivity);
    case ActionCursor::NetworkActivityFs:
        return own(bitmaps.m_cursorNetworkActivityFs);
    case ActionCursor::NetworkText:
        return own(bitmaps.m_cursorNetworkText);
    case ActionCursor::NetworkTextHover:
        return own(bitmaps.m_cursorNetworkTextHover);
    case ActionCursor::NetworkImage:
        return own(bitmaps.m_cursorNetworkImage);
    }
    // Reached only for a value outside the named cursors.
    return wxCursor(wxCURSOR_ARROW);
}
