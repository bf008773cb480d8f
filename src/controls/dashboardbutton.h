#pragma once

// DashboardButton: the flat, owner-drawn push button of the start window: a filled rectangle with a
// one-pixel bevel, an optional bitmap left of the label, in normal, hovered, pressed and disabled colours.
// A release of the left button after a press on it sends the ordinary wxEVT_BUTTON command event with the
// button's id, wherever the pointer is at the release; handle it like any button's click.

#include <wx/bitmap.h>
#include <wx/control.h>

class DashboardButton : public wxControl {
public:
    // The colours of one state: fill, top and left edge, bottom and right edge, text.
    struct Colors {
        wxColour fill;
        wxColour topLeft;
        wxColour bottomRight;
        wxColour text;
    };

    DashboardButton() = default;
    DashboardButton(wxWindow* parent, int id, wxString const& label, wxPoint const& pos = wxDefaultPosition,
                    wxSize const& size = wxDefaultSize, long style = 0,
                    wxValidator const& validator = wxDefaultValidator, wxString const& name = "dbbutton");
    ~DashboardButton() override;

    // The bitmap of that name from the bitmap manager, drawn left of the label.
    void setBitmap(wxString const& name);
    wxBitmap const& bitmap() const { return m_bitmap; }

    bool Enable(bool enable = true) override;
    virtual bool Disable();

    // The colours the button is drawn in now.
    Colors currentColors() const;
    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }
    // Where the label's text starts.
    int textLeft() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void onPaint(wxPaintEvent& event);
    void onMouseEnter(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);
    void onLeftUp(wxMouseEvent& event);
    void onMouseCaptureLost(wxMouseCaptureLostEvent& event);

    wxBitmap m_bitmap;
    bool m_hover = false;
    bool m_pressed = false;

    wxDECLARE_DYNAMIC_CLASS(DashboardButton);
    wxDECLARE_EVENT_TABLE();
};
