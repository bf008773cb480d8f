/*
 * Lets the user edit a copy of the graph's layout settings in a modal form. Create builds the
 * controls, setData fills them from a Layout, and getData reads them into a new Layout, so nothing
 * reaches the graph unless the caller passes that result on. In between, the click handlers only
 * grey controls in and out: the bar options depend on the bars checkbox, and the curve options on
 * the curve checkbox. The base unit choices work by position in one shared text table, which both
 * fills them and decodes the selection.
 */
#include "resources/configureresourcegraph.h"

#include <sstream>

#include <boost/lexical_cast.hpp>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"

namespace {

// The choices' texts are their values: "Auto" or a base unit's stream text.
char const* const autoText = "Auto";
// The position in this table is the item index in both choices. "Auto" has to stay first because
// readBase takes index 0 as automatic, and each later text has to be one that lexical_cast can
// turn into a BaseUnit.
char const* const unitTexts[] = {"Auto", "Days", "Weeks", "Months", "Years"};

// Uses the unit's own stream output, so the text follows whatever operator<< writes for it.
std::string unitText(schedule::BaseUnit unit)
{
    std::ostringstream out;
    out << unit;
    return out.str();
}

// Selects the item whose text matches exactly, case included. When no item matches, the selection
// stays as it was, and in a choice with nothing selected readBase then reports automatic.
void showBase(wxChoice* choice, bool automatic, schedule::BaseUnit unit)
{
    int const found = choice->FindString(automatic ? wxString(autoText) : wxString(unitText(unit)), true);
    if (found != wxNOT_FOUND)
        choice->SetSelection(found);
}

// Reads a choice back; a choice showing no item reads as automatic.
void readBase(wxChoice const* choice, bool& automatic, schedule::BaseUnit& unit)
{
    // GetSelection gives wxNOT_FOUND, which is -1, when nothing is selected, so the test for zero
    // or less covers both that and "Auto". Index 2, for example, reads as "Weeks". In the
    // automatic case the unit is not written and keeps the value the caller had in it.
    int const selected = choice->GetSelection();
    automatic = selected <= 0;
    if (!automatic)
        unit = boost::lexical_cast<schedule::BaseUnit>(unitTexts[selected]);
}

} // namespace

// The run-time class information creates the dialog through its default constructor, so that
// constructor must leave an object on which Create can still be called.
wxIMPLEMENT_DYNAMIC_CLASS(ConfigureResourceGraph, wxDialog);

// The two base unit choices have no entry here: no other control depends on them, and getData
// reads them when asked.
wxBEGIN_EVENT_TABLE(ConfigureResourceGraph, wxDialog)
    EVT_CHECKBOX(ID_BARS, ConfigureResourceGraph::OnAllocationBarsClick)
    EVT_BUTTON(ID_BARS_COLOUR, ConfigureResourceGraph::OnAllocationColorClick)
    EVT_CHECKBOX(ID_OVER, ConfigureResourceGraph::OnAllocationOverClick)
    EVT_BUTTON(ID_OVER_COLOUR, ConfigureResourceGraph::OnAllocationOverColorClick)
    EVT_CHECKBOX(ID_MAXIMUM, ConfigureResourceGraph::OnMaximumAllocationClick)
    EVT_BUTTON(ID_MAXIMUM_COLOUR, ConfigureResourceGraph::OnMaximumAllocationColorClick)
    EVT_CHECKBOX(ID_CURVE, ConfigureResourceGraph::OnAccumulationCurveClick)
    EVT_BUTTON(ID_CURVE_COLOUR, ConfigureResourceGraph::OnAccumulationCurveColorClick)
wxEND_EVENT_TABLE()

ConfigureResourceGraph::ConfigureResourceGraph()
{
    Init();
}

ConfigureResourceGraph::ConfigureResourceGraph(wxWindow* parent, wxWindowID id, wxString const& caption,
                                               wxPoint const& pos, wxSize const& size, long style)
{
    Init();
    Create(parent, id, caption, pos, size, style);
}

// Gives the control pointers a defined null value. After the default constructor they stay null
// until Create runs, so setData, getData and the enabling rules must not be called before that.
void ConfigureResourceGraph::Init()
{
    m_bars = m_over = m_maximum = m_curve = nullptr;
    m_barsColour = m_overColour = m_maximumColour = m_curveColour = nullptr;
    m_allocationBaseLabel = m_accumulationBaseLabel = nullptr;
    m_allocationBase = m_accumulationBase = nullptr;
}

bool ConfigureResourceGraph::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                    wxSize const& size, long style)
{
    // The variant is set before the window exists, so that the dialog and the children made later
    // start out with the small size.
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Keeps command events from the dialog's controls from travelling on to the parent window's
    // handlers.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style);
    CreateControls();
    // SetSizeHints fits the dialog to its contents and makes that its minimum size, so the size
    // passed in does not decide the final one. Centring comes afterwards because it needs the
    // final size.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void ConfigureResourceGraph::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    // Dialog units scale with the dialog's font, so the spacing and swatches keep their
    // proportions when the font differs.
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    // Two columns and as many rows as needed. Cells fill from left to right in the order of
    // adding, so each checkbox or label must be followed directly by its colour button or choice;
    // one control too many or too few shifts the rest of the grid.
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, border);
    wxSize const swatch = ConvertDialogToPixels(wxSize(27, 14));
    wxArrayString units;
    for (char const* text : unitTexts)
        units.Add(wxGetTranslation(text));

    auto const colour = [&](int id) {
        auto* const button = new ColorButton(this, id, wxNullBitmap, wxDefaultPosition, swatch, wxBU_AUTODRAW);
        grid->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        return button;
    };
    // Puts a small spacer before the control to show that it is subordinate to the checkbox above
    // it.
    auto const indented = [&](wxWindow* control) {
        auto* const box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(4, 4);
        box->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        grid->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    };

    m_bars = new wxCheckBox(this, ID_BARS, _("Allocation bars"));
    grid->Add(m_bars, 0, wxALIGN_TOP | wxALL, border);
    m_barsColour = colour(ID_BARS_COLOUR);
    m_over = new wxCheckBox(this, ID_OVER, _("Over allocation"));
    indented(m_over);
    m_overColour = colour(ID_OVER_COLOUR);
    m_maximum = new wxCheckBox(this, ID_MAXIMUM, _("Maximum allocation"));
    indented(m_maximum);
    m_maximumColour = colour(ID_MAXIMUM_COLOUR);
    m_allocationBaseLabel = new wxStaticText(this, wxID_STATIC, _("Base unit"));
    indented(m_allocationBaseLabel);
    m_allocationBase = new wxChoice(this, ID_ALLOCATION_BASE, wxDefaultPosition, wxDefaultSize, units);
    grid->Add(m_allocationBase, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_curve = new wxCheckBox(this, ID_CURVE, _("Accumulation curve"));
    grid->Add(m_curve, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_curveColour = colour(ID_CURVE_COLOUR);
    m_accumulationBaseLabel = new wxStaticText(this, wxID_STATIC, _("Base unit"));
    indented(m_accumulationBaseLabel);
    m_accumulationBase = new wxChoice(this, ID_ACCUMULATION_BASE, wxDefaultPosition, wxDefaultSize, units);
    grid->Add(m_accumulationBase, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);

    top->AddStretchSpacer(1);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxEXPAND);
    // Realize puts the buttons in the order the platform expects, and has to come after both have
    // been added.
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
}

// Needs the controls to exist. SetValue sends no click event, so the handlers do not run and the
// enabling rules are applied here by hand, after the values because they read the checkboxes.
void ConfigureResourceGraph::setData(ResourceUtilizationGraph::Layout const& layout)
{
    m_bars->SetValue(layout.m_showAllocationBars);
    m_barsColour->setColor(layout.m_allocationBarsColour);
    m_over->SetValue(layout.m_showAllocationBarsOver);
    m_overColour->setColor(layout.m_allocationBarsOverColour);
    m_maximum->SetValue(layout.m_showMaximumAllocation);
    m_maximumColour->setColor(layout.m_maximumAllocationColour);
    m_curve->SetValue(layout.m_showAccumulationCurve);
    m_curveColour->setColor(layout.m_accumulationCurveColour);
    showBase(m_allocationBase, layout.m_allocationBaseAuto, layout.m_allocationBase);
    showBase(m_accumulationBase, layout.m_accumulationBaseAuto, layout.m_accumulationBase);
    applyAllocationRules();
    applyCurveRules();
}

// Reads disabled controls as well. With the bars unticked and the over-allocation still ticked,
// the result has m_showAllocationBars false and m_showAllocationBarsOver true, so the user's
// sub-choices survive switching the bars off and on.
ResourceUtilizationGraph::Layout ConfigureResourceGraph::getData() const
{
    ResourceUtilizationGraph::Layout layout;
    layout.m_showAllocationBars = m_bars->GetValue();
    layout.m_allocationBarsColour = m_barsColour->m_color;
    layout.m_showAllocationBarsOver = m_over->GetValue();
    layout.m_allocationBarsOverColour = m_overColour->m_color;
    layout.m_showMaximumAllocation = m_maximum->GetValue();
    layout.m_maximumAllocationColour = m_maximumColour->m_color;
    layout.m_showAccumulationCurve = m_curve->GetValue();
    layout.m_accumulationCurveColour = m_curveColour->m_color;
    readBase(m_allocationBase, layout.m_allocationBaseAuto, layout.m_allocationBase);
    readBase(m_accumulationBase, layout.m_accumulationBaseAuto, layout.m_accumulationBase);
    return layout;
}

// A colour button needs both the bars and its own checkbox. With bars ticked and over-allocation
// unticked, the over-allocation checkbox is enabled but its colour is not; with bars unticked,
// both are disabled. Only the enabled state changes, never a tick.
void ConfigureResourceGraph::applyAllocationRules()
{
    bool const bars = m_bars->GetValue();
    m_barsColour->Enable(bars);
    m_over->Enable(bars);
    m_overColour->Enable(bars && m_over->GetValue());
    m_maximum->Enable(bars);
    m_maximumColour->Enable(bars && m_maximum->GetValue());
    m_allocationBaseLabel->Enable(bars);
    m_allocationBase->Enable(bars);
}

// Independent of the bars: the curve can be set up while they are switched off.
void ConfigureResourceGraph::applyCurveRules()
{
    bool const curve = m_curve->GetValue();
    m_curveColour->Enable(curve);
    m_accumulationBaseLabel->Enable(curve);
    m_accumulationBase->Enable(curve);
}

void ConfigureResourceGraph::OnAllocationBarsClick(wxCommandEvent&)
{
    applyAllocationRules();
}

// Only the colour button depends on this checkbox, so the full rules need not run. The condition
// must stay the same as in applyAllocationRules.
void ConfigureResourceGraph::OnAllocationOverClick(wxCommandEvent&)
{
    m_overColour->Enable(m_bars->GetValue() && m_over->GetValue());
}

void ConfigureResourceGraph::OnMaximumAllocationClick(wxCommandEvent&)
{
    m_maximumColour->Enable(m_bars->GetValue() && m_maximum->GetValue());
}

void ConfigureResourceGraph::OnAccumulationCurveClick(wxCommandEvent&)
{
    applyCurveRules();
}

// The button keeps the colour itself, and getData takes it from there later. Skip lets other
// handlers of the click run too.
void ConfigureResourceGraph::OnAllocationColorClick(wxCommandEvent& event)
{
    m_barsColour->showColorDialog();
    event.Skip();
}

void ConfigureResourceGraph::OnAllocationOverColorClick(wxCommandEvent& event)
{
    m_overColour->showColorDialog();
    event.Skip();
}

void ConfigureResourceGraph::OnMaximumAllocationColorClick(wxCommandEvent& event)
{
    m_maximumColour->showColorDialog();
    event.Skip();
}

void ConfigureResourceGraph::OnAccumulationCurveColorClick(wxCommandEvent& event)
{
    m_curveColour->showColorDialog();
    event.Skip();
}
