/*
 * Catches key presses for the whole program before the focused window gets them and, when one
 * typed in a text field of the frame matches a menu item, runs that item's command instead.
 * FilterEvent rules out ordinary typing, the field's own editing keys and fields outside the
 * frame, then itemOfKey searches the menu bar. The frame is asked for the item's current state
 * before the command is sent to it. The filter keeps a reference to the frame, so the frame must
 * outlive it.
 */
#include "view/menukeys.h"

#include <deque>

#include <glog/logging.h>
#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/window.h>

namespace {

// The item of the menus whose key the event is; null for none.
wxMenuItem* itemOfKey(wxMenuBar& menus, wxKeyEvent const& key)
{
    // A breadth-first search: items directly in the menus are tried before those in submenus, so
    // the shallower one wins when two share a key.
    std::deque<wxMenuItem*> items;
    for (std::size_t index = 0; index < menus.GetMenuCount(); ++index) {
        for (wxMenuItem* const item : menus.GetMenu(index)->GetMenuItems())
            items.push_back(item);
    }
    while (!items.empty()) {
        wxMenuItem* const item = items.front();
        items.pop_front();
        if (wxMenu* const sub = item->GetSubMenu()) {
            for (wxMenuItem* const inner : sub->GetMenuItems())
                items.push_back(inner);
            continue;
        }
        // GetAccel returns a new entry that the caller must delete.
        wxAcceleratorEntry* const accel = item->GetAccel();
        if (accel == nullptr)
            continue;
        // The wxACCEL_ flags and wxMOD_ modifiers for Alt, Ctrl and Shift have the same values, so
        // they compare directly.
        bool const same = accel->GetKeyCode() == key.GetKeyCode() && accel->GetFlags() == key.GetModifiers();
        delete accel;
        if (same)
            return item;
    }
    return nullptr;
}

bool isFunctionKey(int key)
{
    return key >= WXK_F1 && key <= WXK_F24;
}

} // namespace

bool field_edits_with(int flags, int key)
{
    if (flags == wxACCEL_NORMAL)
        return key == WXK_DELETE || key == WXK_NUMPAD_DELETE || key == WXK_BACK;
    // The flags must be exactly Ctrl: Ctrl+V stays with the field, while Ctrl+Shift+V may go to a
    // menu.
    return flags == wxACCEL_CTRL && (key == 'X' || key == 'C' || key == 'V' || key == 'A');
}

MenuKeysInFields::MenuKeysInFields(wxFrame& frame) : m_frame(frame)
{
    wxEvtHandler::AddFilter(this);
}

MenuKeysInFields::~MenuKeysInFields()
{
    wxEvtHandler::RemoveFilter(this);
}

int MenuKeysInFields::FilterEvent(wxEvent& event)
{
    if (event.GetEventType() != wxEVT_CHAR_HOOK)
        return Event_Skip;
    auto const& key = static_cast<wxKeyEvent const&>(event);
    int const code = key.GetKeyCode();
    int const modifiers = key.GetModifiers();
    // Plain keys and Shift with one are typing, except the function keys.
    if ((modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT) && !isFunctionKey(code))
        return Event_Skip;
    if (field_edits_with(modifiers, code))
        return Event_Skip;
    // A text field of this frame's own (not of a dialog over it, nor of a floating pane).
    auto* const field = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (field == nullptr || dynamic_cast<wxTextEntry*>(field) == nullptr)
        return Event_Skip;
    wxWindow const* inside = field;
    // The climb stops at the first top-level window, so a field in a dialog ends at the dialog
    // even when the frame is its parent.
    while (inside != nullptr && inside != &m_frame && !inside->IsTopLevel())
        inside = inside->GetParent();
    wxMenuBar* const menus = m_frame.GetMenuBar();
    if (inside != &m_frame || menus == nullptr)
        return Event_Skip;
    wxMenuItem* const item = itemOfKey(*menus, key);
    if (item == nullptr)
        return Event_Skip;
    // Offered as the menu would offer it now.
    wxUpdateUIEvent state(item->GetId());
    state.SetEventObject(&m_frame);
    m_frame.ProcessWindowEvent(state);
    // When no handler enables or disables the item, its present state in the menu decides.
    bool const offered = state.GetSetEnabled() ? state.GetEnabled() : item->IsEnabled();
    LOG(INFO) << "The menu's key of \"" << item->GetItemLabelText().utf8_string() << "\" in a field: "
              << (offered ? "its command runs" : "not offered now, the field stays as it was");
    if (offered) {
        wxCommandEvent command(wxEVT_MENU, item->GetId());
        command.SetEventObject(&m_frame);
        m_frame.ProcessWindowEvent(command);
    }
    // Returned for a disabled item too, which keeps the key from the field.
    return Event_Processed;
}
