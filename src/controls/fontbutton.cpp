#include "controls/fontbutton.h"

#include <wx/cmndata.h>
#include <wx/font.h>
#include <wx/fontdlg.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>
#include <wx/settings.h>

FontButton::FontButton(wxWindow* parent, int id, wxPoint const& pos, wxSize const& size, long style,
                       wxValidator const& validator, wxString const& name)
    // Sized as the dialog's other buttons are: fitted exactly to its caption it looked squeezed beside them.
    : wxButton(parent, id, _("Font..."), pos, size, style, validator, name)
{
}

FontButton::FontButton(wxWindow* parent, int id, wxString const&, wxPoint const& pos, wxSize const& size,
                       long style, wxValidator const& validator, wxString const& name)
    : FontButton(parent, id, pos, size, style, validator, name)
{
}

FontButton::~FontButton() = default;

bool FontButton::showFontDialog()
{
    // An owner that has not set a font yet gets the dialog on the default GUI font, not a crash.
    wxFont const initial =
        m_font != nullptr && m_font->IsOk() ? *m_font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxFontData data;
    data.SetInitialFont(initial);
    data.SetColour(m_color);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    wxFontData const& result = dialog.GetFontData();
    wxFont const chosen = result.GetChosenFont().IsOk() ? result.GetChosenFont() : initial;
    m_font = wxTheFontList->FindOrCreateFont(chosen.GetPointSize(), chosen.GetFamily(), chosen.GetStyle(),
                                             chosen.GetWeight(), chosen.GetUnderlined(), chosen.GetFaceName(),
                                             wxFONTENCODING_DEFAULT);
    m_color = result.GetColour();
    return true;
}
