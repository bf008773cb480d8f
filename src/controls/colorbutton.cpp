/*
 * Keeps a button's bitmap in step with its colour and size. The constructors, setColor, a size
 * change and an accepted colour dialog all end in fillBitmap, which asks getBitmapSize for the
 * room inside the margins and draws the swatch there. The dialog data is static, so its custom
 * colours are common to all buttons.
 */
#include "controls/colorbutton.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>

#include "model/utils.h"

wxColourData ColorButton::m_colorData;

wxBEGIN_EVENT_TABLE(ColorButton, wxBitmapButton) EVT_SIZE(ColorButton::onSize)
    EVT_BUTTON(wxID_ANY, ColorButton::onClick) wxEND_EVENT_TABLE()

        ColorButton::ColorButton(wxWindow* parent, int id, wxColour const& colour, wxPoint const& pos,
                                 wxSize const& size, long style, wxValidator const& validator,
                                 wxString const& name)
    : wxBitmapButton(parent, id, wxNullBitmap, pos, size, style, validator, name), m_color(colour)
{
    fillBitmap();
}

ColorButton::ColorButton(wxWindow* parent, int id, wxBitmap const& bitmap, wxPoint const& pos,
                         wxSize const& size, long style, wxValidator const& validator, wxString const& name)
    : wxBitmapButton(parent, id, bitmap, pos, size, style, validator, name), m_color(255, 255, 255, 255)
{
    fillBitmap();
}

ColorButton::~ColorButton()
{
    delete m_swatch;
}

void ColorButton::setColor(wxColour const& colour)
{
    m_color = colour;
    fillBitmap();
}

wxColour ColorButton::borderColor(wxColour const& fill)
{
    hsl_t hsl = rgb_to_hsl(fill.Red() / 255.0, fill.Green() / 255.0, fill.Blue() / 255.0);
    double const l = hsl.lightness;
    // The darkening fades out towards white: a lightness of 0.5 drops by 0.21875 to 0.28125, while
    // 1.0 stays 1.0. Black would go to -0.25, which the maximum holds at 0.
    hsl.lightness = std::max(0.0, l - 0.25 * (1.0 - l * l * l));
    rgb_t const rgb = hsl_to_rgb(hsl);
    auto const channel = [](double value) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(value * 255.0), 0, 255));
    };
    return wxColour(channel(rgb.red), channel(rgb.green), channel(rgb.blue), 255);
}

wxSize ColorButton::margins() const
{
    // Dialog units follow the font, so the margins scale with it.
    return ConvertDialogToPixels(wxSize(5, 4));
}

void ColorButton::validateButtonSize()
{
    wxSize const margin = margins();
    wxSize const client = GetClientSize();
    int const width = client.GetWidth() - 2 * margin.GetWidth();
    int const height = client.GetHeight() - 2 * margin.GetHeight();
    // With a client width of 8 and margins of 10, the inner width is -12; it is raised to 5 and
    // the button grows to 25.
    wxSize const needed(std::max(width, 5) + 2 * margin.GetWidth(),
                        std::max(height, 5) + 2 * margin.GetHeight());
    if (needed != client)
        SetClientSize(needed);
}

wxSize ColorButton::getBitmapSize()
{
    validateButtonSize();
    wxSize const margin = margins();
    // Read only after validateButtonSize, which may just have changed it.
    wxSize const client = GetClientSize();
    return wxSize(std::max(5, client.GetWidth() - 2 * margin.GetWidth()),
                  std::max(5, client.GetHeight() - 2 * margin.GetHeight()));
}

void ColorButton::fillBitmap()
{
    wxSize const size = getBitmapSize();
    // The bitmap is reused while its size still fits; a change of colour alone only repaints it.
    if (m_swatch == nullptr || m_swatch->GetWidth() != size.GetWidth() ||
        m_swatch->GetHeight() != size.GetHeight()) {
        delete m_swatch;
        m_swatch = new wxBitmap(size.GetWidth(), size.GetHeight(), wxBITMAP_SCREEN_DEPTH);
    }
    {
        // The inner block ends the DC's life before the bitmap is handed to the button, since a
        // bitmap should not be used elsewhere while selected into a DC.
        wxMemoryDC dc(*m_swatch);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (m_showSwatch && m_color.IsOk()) {
            dc.SetPen(wxPen(borderColor(m_color), 1, wxPENSTYLE_SOLID));
            dc.SetBrush(wxBrush(m_color, wxBRUSHSTYLE_SOLID));
            dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
        }
        dc.SelectObject(wxNullBitmap);
    }
    SetBitmapLabel(*m_swatch);
}

void ColorButton::onSize(wxSizeEvent& event)
{
    wxSize const size = event.GetSize();
    // The size is stored before the redraw because fillBitmap can itself resize the button; a
    // further event with the same size then stops here.
    if (size.GetWidth() != m_lastWidth || size.GetHeight() != m_lastHeight) {
        m_lastWidth = size.GetWidth();
        m_lastHeight = size.GetHeight();
        fillBitmap();
    }
    event.Skip();
}

void ColorButton::onClick(wxCommandEvent& event)
{
    event.Skip();
}

bool ColorButton::showColorDialog()
{
    m_colorData.SetColour(m_color);
    wxColourDialog dialog(this, &m_colorData);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    m_color = dialog.GetColourData().GetColour();
    fillBitmap();
    // Shifts from the end so that no slot is overwritten before it is copied. With 16 slots, i
    // runs from 14 down to 0, the colour in slot 15 drops out and slot 0 becomes free.
    for (int i = wxColourData::NUM_CUSTOM - 2; i >= 0; --i)
        m_colorData.SetCustomColour(i + 1, m_colorData.GetCustomColour(i));
    m_colorData.SetCustomColour(0, m_color);
    Refresh();
    return true;
}
