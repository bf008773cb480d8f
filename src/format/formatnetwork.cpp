/*
 * Builds a settings page that copies the network values of the active layout into controls and, on
 * request, writes the differing ones back. Create builds the controls before load fills them, and
 * onOK later compares each control with the layout, so unsaved edits live in the controls alone.
 * The two colour handlers change just their button, which onOK reads through m_color. The layout
 * is fetched anew from the host in load and in onOK, and both do nothing when there is none.
 */
#include "format/formatnetwork.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/fontpicker.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "commands/commandcontext.h"
#include "format/formathost.h"
#include "layout/layout.h"

// Gives run-time type information without creation by class name, so it has to pair with
// wxDECLARE_CLASS in the header.
wxIMPLEMENT_CLASS(FormatNetworkDiagram, wxPanel);

wxBEGIN_EVENT_TABLE(FormatNetworkDiagram, wxPanel)
    EVT_BUTTON(FormatNetworkDiagram::ID_NONCRITICAL_COLOR, FormatNetworkDiagram::OnNoncriticalDurationColorClick)
    EVT_BUTTON(FormatNetworkDiagram::ID_COMPLETED_COLOR, FormatNetworkDiagram::OnCompletedDurationColorClick)
wxEND_EVENT_TABLE()

namespace {

// The font list's font with the picker font's size, family, style, weight, underline and face.
wxFont const* listedNetworkFont(wxFont const& font)
{
    // The returned pointer belongs to wxTheFontList, so a layout that keeps it does not depend on
    // the picker's temporary font.
    return wxTheFontList->FindOrCreateFont(font.GetPointSize(), font.GetFamily(), font.GetStyle(), font.GetWeight(),
                                           font.GetUnderlined(), font.GetFaceName());
}

} // namespace

// Both load and onOK go through this, so an unset font is shown as the default and also compared
// as the default.
wxFont const& network_description_font(LayoutData const& layout)
{
    wxFont const* font = layout.getNetworkDescriptionFont();
    return font ? *font : *default_network_description_font();
}

wxFont const& network_node_font(LayoutData const& layout)
{
    wxFont const* font = layout.getNetworkNodeFont();
    return font ? *font : *default_network_node_font();
}

FormatNetworkDiagram::FormatNetworkDiagram(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                                           wxSize const& size, long style)
    : m_view(view)
{
    Create(parent, id, pos, size, style);
}

bool FormatNetworkDiagram::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size,
                                  long style)
{
    wxPanel::Create(parent, id, pos, size, style, "panel");
    CreateControls();
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    // Has to follow CreateControls, since load writes through the control pointers set there.
    load();
    return true;
}

// Fills a two-column grid, rows 0 to 4, through three small helpers. wxGridBagSizer does not
// accept two items in one cell, so a new control needs a free row and column. The values given
// here are starting values that load replaces when there is a layout.
void FormatNetworkDiagram::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    int const groupBorder = ConvertDialogToPixels(wxSize(7, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Network Diagram"), wxDefaultPosition, wxDefaultSize, 0, "groupBox"),
        wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, border);
    auto* grid = new wxGridBagSizer(0, 0);
    grid->SetEmptyCellSize(ConvertDialogToPixels(wxSize(7, 4)));
    group->Add(grid, 0, wxALL, groupBorder);

    int const left = wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL;
    int const right = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL;
    auto label = [&](wxString const& text, int row) {
        grid->Add(new wxStaticText(this, wxID_STATIC, text), wxGBPosition(row, 0), wxGBSpan(1, 1), left, border);
    };
    auto fontPicker = [&](int id, int row) {
        auto* picker = new wxFontPickerCtrl(this, id, wxNullFont, wxDefaultPosition, wxDefaultSize,
                                            wxFNTP_FONTDESC_AS_LABEL | wxFNTP_USEFONT_FOR_LABEL,
                                            wxDefaultValidator, "fontpicker");
        grid->Add(picker, wxGBPosition(row, 1), wxGBSpan(1, 1), right, border);
        return picker;
    };
    auto colourButton = [&](int id, int row) {
        auto* button = new ColorButton(this, id, wxNullBitmap, wxDefaultPosition,
                                       ConvertDialogToPixels(wxSize(27, 14)), wxBU_AUTODRAW);
        grid->Add(button, wxGBPosition(row, 1), wxGBSpan(1, 1), right, border);
        return button;
    };

    label(_("Description"), 0);
    m_descriptionFont = fontPicker(ID_DESCRIPTION_FONT, 0);
    m_nodes = new wxCheckBox(this, ID_NODES, _("Nodes"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "check");
    m_nodes->SetValue(false);
    grid->Add(m_nodes, wxGBPosition(1, 0), wxGBSpan(1, 1), left, border);
    m_nodeFont = fontPicker(ID_NODE_FONT, 1);
    label(_("Completed duration"), 2);
    m_completedColor = colourButton(ID_COMPLETED_COLOR, 2);
    label(_("Non-critical duration"), 3);
    m_nonCriticalColor = colourButton(ID_NONCRITICAL_COLOR, 3);
    label(_("Line height"), 4);
    m_lineHeight = new wxSpinCtrl(this, ID_LINE_HEIGHT, "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  MIN_LINE_HEIGHT, MAX_LINE_HEIGHT, 1, "wxSpinCtrl");
    grid->Add(m_lineHeight, wxGBPosition(4, 1), wxGBSpan(1, 1), right, border);
}

void FormatNetworkDiagram::load()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return;
    m_descriptionFont->SetSelectedFont(network_description_font(*layout));
    m_nodeFont->SetSelectedFont(network_node_font(*layout));
    m_nodes->SetValue(layout->networkNodesVisible);
    m_completedColor->setColor(layout->getNetworkCompletedDurationColor());
    m_nonCriticalColor->setColor(layout->getNetworkNonCriticalDurationColor());
    long const height = layout->getNetworkLineHeight();
    // A stored height outside the control's range is shown as the nearest end: 0 becomes 1 and
    // 25000 becomes 10000. onOK then finds the control and the layout differing.
    m_lineHeight->SetValue(static_cast<int>(std::clamp<long>(height, MIN_LINE_HEIGHT, MAX_LINE_HEIGHT)));
}

// Compares value by value, writes only the differences and collects them in changed. With no
// layout it returns false before it reads a control.
bool FormatNetworkDiagram::onOK()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout)
        return false;
    bool changed = false;
    wxFont const* description = listedNetworkFont(m_descriptionFont->GetSelectedFont());
    // Compares by font value, not by pointer. If the layout has no font and the picker still holds
    // the default, the two are equal and the layout's font stays unset.
    if (!(*description == network_description_font(*layout))) {
        layout->setNetworkDescriptionFont(description);
        changed = true;
    }
    if (layout->networkNodesVisible != m_nodes->GetValue()) {
        layout->networkNodesVisible = m_nodes->GetValue();
        changed = true;
    }
    wxFont const* node = listedNetworkFont(m_nodeFont->GetSelectedFont());
    if (!(*node == network_node_font(*layout))) {
        layout->setNetworkNodeFont(node);
        changed = true;
    }
    if (layout->getNetworkCompletedDurationColor() != m_completedColor->m_color) {
        layout->setNetworkCompletedDurationColor(m_completedColor->m_color);
        changed = true;
    }
    if (layout->getNetworkNonCriticalDurationColor() != m_nonCriticalColor->m_color) {
        layout->setNetworkNonCriticalDurationColor(m_nonCriticalColor->m_color);
        changed = true;
    }
    // The control's range starts at 1, so the cast to unsigned cannot wrap.
    unsigned const height = static_cast<unsigned>(m_lineHeight->GetValue());
    if (layout->getNetworkLineHeight() != height) {
        layout->setNetworkLineHeight(height);
        changed = true;
    }
    // Runs once after the last comparison, so several edits still mark the layout and the document
    // a single time.
    if (changed) {
        layout->setModified(true);
        m_view->formatContext()->modify(true);
    }
    return changed;
}

// showColorDialog works on the button alone; the layout gets the colour when onOK compares
// m_color. Skip lets the event go on to other handlers.
void FormatNetworkDiagram::OnNoncriticalDurationColorClick(wxCommandEvent& event)
{
    m_nonCriticalColor->showColorDialog();
    event.Skip();
}

void FormatNetworkDiagram::OnCompletedDurationColorClick(wxCommandEvent& event)
{
    m_completedColor->showColorDialog();
    event.Skip();
}
