/*
 * Lets the user edit one timescale tier through a checkbox, a unit choice, a font picker and two
 * colour buttons. Each handler reads its control, writes one field of the tier numbered
 * m_tierIndex in the page's working copy, and then calls changed(). That call hands control back
 * to the page, which owns the copy and the preview, so handlers need a page that is not null. The
 * controls start with neutral defaults; this class does not load the tier's values into them.
 */
#include "format/timescaletier.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fontpicker.h>
#include <wx/gdicmn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "format/formattimescales.h"
#include "visualizer/timescale.h"

wxIMPLEMENT_CLASS(TimescaleTier, wxPanel);

wxBEGIN_EVENT_TABLE(TimescaleTier, wxPanel)
    EVT_CHECKBOX(TimescaleTier::ID_SHOW, TimescaleTier::OnChckbxShowClick)
    EVT_CHOICE(TimescaleTier::ID_UNIT, TimescaleTier::OnChcInfoSelected)
    EVT_FONTPICKER_CHANGED(TimescaleTier::ID_FONT, TimescaleTier::OnFontChanged)
    EVT_BUTTON(TimescaleTier::ID_FOREGROUND, TimescaleTier::OnForegroundClick)
    EVT_BUTTON(TimescaleTier::ID_BACKGROUND, TimescaleTier::OnBackgroundClick)
wxEND_EVENT_TABLE()

TimescaleTier::TimescaleTier(FormatTimescalesDlg* page, int tierIndex, wxWindow* parent, wxWindowID id,
                             wxPoint const& pos, wxSize const& size, long style)
    : m_page(page), m_tierIndex(tierIndex)
{
    Create(parent, id, pos, size, style);
}

// The panel has to exist before CreateControls gives it children, and the sizer is set there,
// before its size hints are taken.
bool TimescaleTier::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Stops command events of these controls from travelling on to the parent windows, whose own
    // controls may use the same id numbers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void TimescaleTier::CreateControls()
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    SetSizer(outer);
    // Zero rows means the grid grows as needed: each label and control added in turn fill one row
    // of two columns.
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    outer->Add(grid, 0, wxEXPAND | wxALL, ConvertDialogToPixels(wxSize(3, 0)).x);
    int const labelFlags = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    wxSize const buttonSize = ConvertDialogToPixels(wxSize(27, 14));

    grid->Add(new wxStaticText(this, wxID_STATIC, _("Shown")), 0, labelFlags, border);
    m_show = new wxCheckBox(this, ID_SHOW, wxEmptyString);
    grid->Add(m_show, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Display")), 0, labelFlags, border);
    // Created without entries. Whoever fills it must use the order of kTimescaleUnits, because the
    // selected position is used directly as an index into that table.
    m_unit = new wxChoice(this, ID_UNIT);
    grid->Add(m_unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Font")), 0, labelFlags, border);
    m_font = new wxFontPickerCtrl(this, ID_FONT, *wxNORMAL_FONT, wxDefaultPosition, wxDefaultSize,
                                  wxFNTP_FONTDESC_AS_LABEL | wxFNTP_USEFONT_FOR_LABEL);
    grid->Add(m_font, 0, wxEXPAND | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Foreground")), 0, labelFlags, border);
    m_foreground = new ColorButton(this, ID_FOREGROUND, *wxBLACK, wxDefaultPosition, buttonSize);
    grid->Add(m_foreground, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Background")), 0, labelFlags, border);
    m_background = new ColorButton(this, ID_BACKGROUND, *wxWHITE, wxDefaultPosition, buttonSize);
    grid->Add(m_background, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
}

// Must follow the write to the working copy, since the page and its preview are refreshed from
// that copy.
void TimescaleTier::changed()
{
    // The layout is untouched until the window's OK, so nothing is marked modified here.
    m_page->setTimescale();
    m_page->preview()->Refresh(true);
}

void TimescaleTier::OnChckbxShowClick(wxCommandEvent&)
{
    timescale_tier(*m_page->workingCopy(), m_tierIndex).shown = m_show->GetValue();
    changed();
}

void TimescaleTier::OnChcInfoSelected(wxCommandEvent&)
{
    int const index = m_unit->GetSelection();
    // No selection gives -1, and only 0 to 3 are accepted as indexes into the unit table; anything
    // else leaves the tier as it was.
    if (index < 0 || index >= 4)
        return;
    timescale_tier(*m_page->workingCopy(), m_tierIndex).unit = kTimescaleUnits[index];
    changed();
}

void TimescaleTier::OnFontChanged(wxFontPickerEvent& event)
{
    wxFont const font = event.GetFont();
    if (!font.IsOk())
        return;
    // The global font list returns an existing font when all these attributes match and creates
    // one otherwise. The list owns the font, so it must not be deleted here. Only the attributes
    // passed are carried over.
    timescale_tier(*m_page->workingCopy(), m_tierIndex).font =
        wxTheFontList->FindOrCreateFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(), font.GetWeight(),
                                        font.GetUnderlined(), font.GetFaceName());
    Refresh(true);
    changed();
}

void TimescaleTier::OnForegroundClick(wxCommandEvent&)
{
    // A false result returns before the write, so neither the tier nor the preview changes.
    if (!m_foreground->showColorDialog())
        return;
    timescale_tier(*m_page->workingCopy(), m_tierIndex).fontColour = m_foreground->m_color;
    changed();
}

void TimescaleTier::OnBackgroundClick(wxCommandEvent&)
{
    if (!m_background->showColorDialog())
        return;
    timescale_tier(*m_page->workingCopy(), m_tierIndex).backgroundColour = m_background->m_color;
    changed();
}
