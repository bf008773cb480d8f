#pragma once

// ColorButton: a bitmap button that shows a swatch of its colour (filled with the colour, outlined in a
// darker shade of it). It sends no event of its own: the owner handles the ordinary button click of its
// id, calls showColorDialog() and, when that returns true, reads m_color. setColor() changes the colour
// from code. Every colour button shares one list of the 16 colours accepted last, which the colour dialog
// offers as its custom colours (m_colorData).
//
//   auto* button = new ColorButton(parent, id, wxNullBitmap); // or ColorButton(parent, id, colour)
//   button->setColor(layoutColour);
//   ... in the click handler: if (button->showColorDialog()) layoutColour = button->m_color;

#include <wx/bmpbuttn.h>
#include <wx/colour.h>
#include <wx/colourdata.h>

class wxBitmap;

class ColorButton : public wxBitmapButton {
public:
    ColorButton(wxWindow* parent, int id, wxColour const& colour, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxDefaultSize, long style = wxBU_AUTODRAW,
                wxValidator const& validator = wxDefaultValidator, wxString const& name = wxButtonNameStr);
    // The bitmap is only shown until the white swatch replaces it, before the button is first shown.
    ColorButton(wxWindow* parent, int id, wxBitmap const& bitmap, wxPoint const& pos = wxDefaultPosition,
                wxSize const& size = wxDefaultSize, long style = wxBU_AUTODRAW,
                wxValidator const& validator = wxDefaultValidator, wxString const& name = wxButtonNameStr);
    ~ColorButton() override;
    ColorButton(ColorButton const&) = delete;
    ColorButton& operator=(ColorButton const&) = delete;

    // Takes the colour and redraws the swatch.
    void setColor(wxColour const& colour);
    // Runs the colour dialog from the button's colour; true, with the chosen colour taken, on OK.
    bool showColorDialog();

    // Redraws the swatch (after m_color or m_showSwatch were written directly).
    void fillBitmap();
    // The swatch's size: the client area less the margins, after growing the button to hold 5 x 5 pixels.
    wxSize getBitmapSize();
    // Grows the button so that its swatch is at least 5 x 5 pixels.
    void validateButtonSize();

    // The swatch's outline colour for a fill colour: the same hue, darker.
    static wxColour borderColor(wxColour const& fill);

    wxColour m_color;
    // When false the swatch is drawn cleared, without the colour.
    bool m_showSwatch = true;
    // Shared by every colour button; its custom colours are the colours accepted last, newest first.
    static wxColourData m_colorData;

private:
    void onSize(wxSizeEvent& event);
    void onClick(wxCommandEvent& event);
    wxSize margins() const;

    wxBitmap* m_swatch = nullptr;
    int m_lastWidth = 0;
    int m_lastHeight = 0;

    wxDECLARE_EVENT_TABLE();
};
