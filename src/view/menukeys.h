#pragma once

// The keys the menus of a project's window show, pressed in a text field of that window: the toolkit gives
// such a key to the field before the menus, and a field takes some of them for editing of its own (Ctrl+U
// erases to the start of the line), so that the menu's command would not run and the field would change
// under the user. Here such a key runs the menu's command when the menu offers it, and leaves the field as it
// was when it does not; the keys a field edits with (cut, copy, paste, select all, delete) stay the field's.

#include <wx/event.h>

class wxFrame;
class wxMenuBar;

class MenuKeysInFields : public wxEventFilter {
public:
    // For the fields of the frame, with the keys of its menu bar.
    explicit MenuKeysInFields(wxFrame& frame);
    ~MenuKeysInFields() override;
    MenuKeysInFields(MenuKeysInFields const&) = delete;
    MenuKeysInFields& operator=(MenuKeysInFields const&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    wxFrame& m_frame;
};

// Whether a text field keeps the key for its own editing, whatever the menus show for it.
bool field_edits_with(int flags, int key);
