/*
 * Offers an Escape that reached the application to the dialog around its source, and lets other
 * top-level windows close on the same key.
 */
#include "controls/dialogescape.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

void onUnhandledKey(wxKeyEvent& event)
{
    // Skipped first, so that each early return leaves the key to the usual handling.
    event.Skip();
    if (event.GetKeyCode() != WXK_ESCAPE || event.GetModifiers() != wxMOD_NONE)
        return;
    auto* const window = wxDynamicCast(event.GetEventObject(), wxWindow);
    auto* const dialog = window != nullptr ? wxDynamicCast(wxGetTopLevelParent(window), wxDialog) : nullptr;
    // The dialog that had the key and did not take it (it has no button to press) passes it here again.
    static bool giving = false;
    if (dialog == nullptr || giving)
        return;
    giving = true;
    // The copy names the dialog as its source and stays with it; the original event keeps its own.
    wxKeyEvent again(event);
    again.SetEventObject(dialog);
    again.StopPropagation();
    bool const taken = dialog->GetEventHandler()->ProcessEvent(again);
    giving = false;
    if (taken)
        event.Skip(false);
}

} // namespace

void installDialogEscape(wxEvtHandler& application)
{
    application.Bind(wxEVT_CHAR_HOOK, &onUnhandledKey);
}

// The handler holds a reference to the window, so keysFrom must not deliver keys after the window
// is gone.
void closeWithEscape(wxTopLevelWindow& window, wxWindow* keysFrom)
{
    (keysFrom != nullptr ? keysFrom : &window)->Bind(wxEVT_CHAR_HOOK, [&window](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            window.Close();
        else
            event.Skip();
    });
}
