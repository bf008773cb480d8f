#pragma once

// FontButton: a plain button captioned "Font..." that keeps a font and a text colour. The owner sets m_font
// (a font of the toolkit's font list; the button never owns it) and m_color, handles the ordinary button
// click of its id, calls showFontDialog() and, when that returns true, reads both back. Without a font the
// dialog starts from the default GUI font.

#include <wx/button.h>
#include <wx/colour.h>

class wxFont;

class FontButton : public wxButton {
public:
    FontButton(wxWindow* parent, int id, wxPoint const& pos = wxDefaultPosition,
               wxSize const& size = wxDefaultSize, long style = 0,
               wxValidator const& validator = wxDefaultValidator, wxString const& name = wxButtonNameStr);
    // The label is not used: the caption is always "Font...".
    FontButton(wxWindow* parent, int id, wxString const& label, wxPoint const& pos, wxSize const& size,
               long style = 0, wxValidator const& validator = wxDefaultValidator,
               wxString const& name = wxButtonNameStr);
    ~FontButton() override;

    // Runs the font dialog on the button's font and colour; true, with the chosen ones taken, on OK.
    bool showFontDialog();

    wxFont* m_font = nullptr;
    wxColour m_color;
};
