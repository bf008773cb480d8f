/*
 * Hands out the installed clipboard, or wxTheClipboard, looked up afresh at each call, while none
 * is installed.
 */
#include "view/viewclipboard.h"

#include <wx/clipbrd.h>

namespace {
wxClipboardBase* g_installed = nullptr;
}

wxClipboardBase* view_clipboard()
{
    return g_installed != nullptr ? g_installed : wxTheClipboard;
}

wxClipboardBase* set_view_clipboard(wxClipboardBase* clipboard)
{
    wxClipboardBase* const previous = g_installed;
    g_installed = clipboard;
    return previous;
}
