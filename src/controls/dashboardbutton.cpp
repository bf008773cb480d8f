/*
 * Draws a flat button by hand and turns mouse input into an ordinary button event. The mouse
 * handlers only change m_hover and m_pressed and ask for a repaint; onPaint then takes its colours
 * from currentColors. A press captures the mouse, and the release that follows sends the click.
 */
#include "controls/dashboardbutton.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "style/bitmapmanager.h"

wxIMPLEMENT_DYNAMIC_CLASS(DashboardButton, wxControl);

wxBEGIN_EVENT_TABLE(DashboardButton, wxControl) EVT_PAINT(DashboardButton::onPaint)
    EVT_ENTER_WINDOW(DashboardButton::onMouseEnter) EVT_LEAVE_WINDOW(DashboardButton::onMouseLeave)
        EVT_LEFT_DOWN(DashboardButton::onLeftDown) EVT_LEFT_UP(DashboardButton::onLeftUp)
            EVT_MOUSE_CAPTURE_LOST(DashboardButton::onMouseCaptureLost) wxEND_EVENT_TABLE()

                DashboardButton::DashboardButton(wxWindow* parent, int id, wxString const& label,
                                                 wxPoint const& pos, wxSize const& size, long style,
                                                 wxValidator const& validator, wxString const& name)
{
    // The buffered paint DC in onPaint needs this style, which leaves the whole background to the
    // paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, validator, name);
    SetLabel(label);
    // The label arrives after Create, so a cached best size is dropped before SetInitialSize uses
    // it for the default dimensions.
    InvalidateBestSize();
    SetInitialSize(size);
}

DashboardButton::~DashboardButton() = default;

void DashboardButton::setBitmap(wxString const& name)
{
    m_bitmap = theBitmapManager.getBitmap(name);
}

bool DashboardButton::Enable(bool enable)
{
    bool const changed = wxControl::Enable(enable);
    // The colours depend on the enabled state, so the button has to be repainted.
    Refresh();
    return changed;
}

bool DashboardButton::Disable()
{
    bool const changed = Enable(false);
    Refresh();
    return changed;
}

DashboardButton::Colors DashboardButton::currentColors() const
{
    // The order of the tests sets the priority: disabled wins over pressed, and pressed over
    // hover.
    if (!IsEnabled())
        return {wxColour(170, 170, 170), wxColour(150, 150, 150), wxColour(100, 100, 100),
                wxColour(128, 128, 128)};
    if (m_pressed)
        return {wxColour(255, 204, 0), wxColour(200, 160, 0), wxColour(150, 110, 0), wxColour(255, 255, 255)};
    if (m_hover)
        return {wxColour(255, 239, 186), wxColour(222, 208, 80), wxColour(172, 158, 30), wxColour(0, 0, 0)};
    return {wxColour(233, 233, 233), wxColour(150, 150, 150), wxColour(100, 100, 100), wxColour(0, 0, 0)};
}

int DashboardButton::textLeft() const
{
    // The 10 is the bitmap's left offset of 5 plus a gap of 5; a bitmap 16 wide puts the text at
    // 26.
    return m_bitmap.IsOk() ? m_bitmap.GetWidth() + 10 : 5;
}

wxSize DashboardButton::DoGetBestSize() const
{
    wxClientDC dc(const_cast<DashboardButton*>(this));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxSize const text = dc.GetTextExtent(GetLabelText());
    // The 15 is textLeft's 10 plus 5 on the right: a text 40 wide with a bitmap 16 wide needs 71.
    // The font must be the one onPaint uses, or the label may not fit.
    if (m_bitmap.IsOk())
        return wxSize(text.GetWidth() + m_bitmap.GetWidth() + 15,
                      std::max(text.GetHeight(), m_bitmap.GetHeight()) + 10);
    return wxSize(text.GetWidth() + 10, text.GetHeight() + 10);
}

void DashboardButton::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Colors const colors = currentColors();
    wxSize const client = GetClientSize();
    int const w = client.GetWidth();
    int const h = client.GetHeight();
    dc.SetBackground(wxBrush(colors.fill, wxBRUSHSTYLE_SOLID));
    dc.Clear();
    dc.SetPen(wxPen(colors.topLeft, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(0, 0, w - 1, 0);
    dc.DrawLine(0, 0, 0, h - 1);
    dc.SetPen(wxPen(colors.bottomRight, 1, wxPENSTYLE_SOLID));
    // DrawLine leaves out its end point, so running to w is what covers the bottom right corner
    // pixel.
    dc.DrawLine(0, h - 1, w, h - 1);
    dc.DrawLine(w - 1, 0, w - 1, h - 1);
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 5, h / 2 - m_bitmap.GetHeight() / 2, false);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(colors.text);
    wxString const label = GetLabelText();
    int const textHeight = dc.GetTextExtent(label).GetHeight();
    // Centres the text vertically in whole pixels: height 30 and text height 13 give 15 - 6 = 9.
    dc.DrawText(label, textLeft(), h / 2 - textHeight / 2);
}

void DashboardButton::onMouseEnter(wxMouseEvent& event)
{
    m_hover = true;
    Refresh();
    event.Skip();
}

void DashboardButton::onMouseLeave(wxMouseEvent& event)
{
    m_hover = false;
    Refresh();
    event.Skip();
}

void DashboardButton::onLeftDown(wxMouseEvent& event)
{
    m_pressed = true;
    // Capturing the mouse brings the release here even when the pointer has left the button by
    // then.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    event.Skip();
}

void DashboardButton::onLeftUp(wxMouseEvent& event)
{
    event.Skip();
    // A release without a press begun on this button, or after the capture was lost, sends no
    // click.
    if (!m_pressed)
        return;
    if (HasCapture())
        ReleaseMouse();
    // The pressed state is cleared before the event goes out, because the owner's handler runs
    // inside ProcessEvent and may take long, for instance with a modal dialog.
    m_pressed = false;
    Refresh();
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    GetEventHandler()->ProcessEvent(click);
}

// wxWidgets expects a window that captures the mouse to handle this event. The press is abandoned,
// so a later release sends no click.
void DashboardButton::onMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    m_hover = false;
    m_pressed = false;
    Refresh();
}
