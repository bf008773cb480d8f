#pragma once

// What the journeys that look for cut labels share: whether a control is on show, its width in the text it
// shows, and how a cut is told.

#include <string>

#include <wx/dcclient.h>
#include <wx/window.h>

// A window and every window it sits in are shown (a page of a notebook counts as shown).
inline bool shownIn(wxWindow const* window, wxWindow const* top)
{
    for (wxWindow const* w = window; w != nullptr && w != top; w = w->GetParent()) {
        if (!w->IsShown())
            return false;
    }
    return true;
}

// "wxButton 'Font...': 35 < 85": the control, its text, the width it has and the width it needs.
inline std::string describe(wxWindow const* window, wxString const& text, int has, int needs)
{
    return (window->GetClassInfo()->GetClassName() + wxString(" '") + text +
            wxString::Format("': %d < %d", has, needs))
        .utf8_string();
}

// The width the text needs in the window's font.
inline int textWidth(wxWindow* window, wxString const& text)
{
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    return dc.GetTextExtent(text).GetWidth();
}
