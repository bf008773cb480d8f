/*
 * Shows a layout's criticality settings in a panel of controls and writes them back on request.
 * Data travels through CriticalChoice both ways: critical_choice_of takes it from the settings and
 * syncFromDocument fills the controls, while choice() gathers it from the controls and
 * apply_critical_choice stores it. The layout is asked from the host anew at every load and store,
 * so no pointer to it is kept between them. The controls must exist before either sync runs, which
 * the constructor ensures by calling Create first.
 */
#include "format/formatcritical.h"

#include <glog/logging.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "controls/colorbutton.h"
#include "commands/commandcontext.h"
#include "document/projectmanager.h"
#include "format/formathost.h"
#include "layout/layout.h"

wxIMPLEMENT_DYNAMIC_CLASS(FormatCritical, wxPanel);

// Radio buttons, spin controls and check boxes need no handlers, because choice() reads their
// state when it is asked.
wxBEGIN_EVENT_TABLE(FormatCritical, wxPanel)
    EVT_BUTTON(FormatCritical::ID_COLOR, FormatCritical::OnColorClick)
wxEND_EVENT_TABLE()

CriticalChoice critical_choice_of(LayoutSettings const& settings)
{
    CriticalChoice choice;
    choice.method = settings.criticalityMethod;
    choice.threshold = settings.criticalThreshold;
    choice.colour = settings.criticalColour;
    choice.tasks = settings.criticalTasks;
    choice.milestones = settings.criticalMilestones;
    choice.endpoints = settings.criticalEndpoints;
    choice.relationships = settings.criticalRelationships;
    return choice;
}

bool apply_critical_choice(CriticalChoice const& choice, LayoutSettings& settings)
{
    bool changed = false;
    // Compares before it writes, so the result tells a real edit from a plain OK. With a stored
    // threshold of 0 and a choice of 5, all else equal, one field is written and the result is
    // true; the same call again returns false.
    auto set = [&changed](auto& field, auto const& value) {
        if (field == value)
            return;
        field = value;
        changed = true;
    };
    set(settings.criticalityMethod, static_cast<std::int32_t>(choice.method));
    set(settings.criticalThreshold, static_cast<std::int32_t>(choice.threshold));
    set(settings.criticalColour, choice.colour);
    set(settings.criticalTasks, choice.tasks);
    set(settings.criticalMilestones, choice.milestones);
    set(settings.criticalEndpoints, choice.endpoints);
    set(settings.criticalRelationships, choice.relationships);
    return changed;
}

FormatCritical::FormatCritical(FormatHost* view, wxWindow* parent, wxWindowID id, wxPoint const& pos,
                               wxSize const& size, long style)
    : m_view(view)
{
    // Create has to come first, since the sync dereferences the controls. Without a layout the
    // sync only logs, and the page keeps the values its controls were built with.
    Create(parent, id, pos, size, style);
    syncFromDocument();
}

bool FormatCritical::Create(wxWindow* parent, wxWindowID id, wxPoint const& pos, wxSize const& size, long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    wxPanel::Create(parent, id, pos, size, style);
    CreateControls();
    // The sizer is set inside CreateControls, so its minimum size can only be applied to the panel
    // after that call.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre();
    return true;
}

void FormatCritical::CreateControls()
{
    int const border = ConvertDialogToPixels(wxSize(3, 0)).x;
    int const indent = ConvertDialogToPixels(wxSize(7, 0)).x;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    sizer->Add(new wxStaticText(this, wxID_STATIC, _("Determine criticality by:")), 0, wxALL, border);

    // The control pointers are taken by reference, so each call fills the members passed to it.
    // The first rule passes wxRB_GROUP and the second passes 0, which puts both buttons in one
    // group: choosing one clears the other.
    auto addRule = [&](wxRadioButton*& radio, int radioId, wxString const& label, long radioStyle,
                       wxSpinCtrl*& spin, int spinId, wxStaticText*& unit, int unitId, wxString const& closing) {
        radio = new wxRadioButton(this, radioId, label, wxDefaultPosition, wxDefaultSize, radioStyle);
        radio->SetValue(false);
        sizer->Add(radio, 0, wxLEFT | wxTOP, indent);
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        sizer->Add(line, 0, wxLEFT, indent);
        line->Add(18, 4, 0);
        line->Add(new wxStaticText(this, wxID_STATIC, _("At most")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        // Negative thresholds can be entered too; the range runs from -10000 to 10000.
        spin = new wxSpinCtrl(this, spinId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                              -10000, 10000, 0);
        line->Add(spin, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        // This text is a placeholder until syncFromDocument sets the project's unit.
        unit = new wxStaticText(this, unitId, _("<base unit>"));
        line->Add(unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
        line->Add(new wxStaticText(this, wxID_STATIC, closing), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    };
    addRule(m_totalFloat, ID_TOTAL_FLOAT, _("Total Float"), wxRB_GROUP, m_totalThreshold, ID_TOTAL_THRESHOLD,
            m_totalUnit, ID_TOTAL_UNIT, _("of total float"));
    addRule(m_pathFloat, ID_PATH_FLOAT, _("Path Float (Longest Path)"), 0, m_pathThreshold, ID_PATH_THRESHOLD,
            m_pathUnit, ID_PATH_UNIT, _("of path float"));

    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Appearance")), wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND | wxALL, border);
    auto* colourLine = new wxBoxSizer(wxHORIZONTAL);
    box->Add(colourLine, 0, wxALL, border);
    colourLine->Add(new wxStaticText(this, wxID_STATIC, _("Color")), 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    m_color = new ColorButton(this, ID_COLOR, *wxWHITE, wxDefaultPosition, ConvertDialogToPixels(wxSize(27, 14)));
    colourLine->Add(m_color, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    box->Add(new wxStaticText(this, wxID_STATIC, _("Color if critical:")), 0, wxALL, border);
    m_tasks = new wxCheckBox(this, ID_TASKS, _("Tasks"));
    m_milestones = new wxCheckBox(this, ID_MILESTONES, _("Milestones"));
    m_endpoints = new wxCheckBox(this, ID_ENDPOINTS, _("Endpoints"));
    m_relationships = new wxCheckBox(this, ID_RELATIONSHIPS, _("Relationships"));
    for (wxCheckBox* check : {m_tasks, m_milestones, m_endpoints, m_relationships})
        box->Add(check, 0, wxLEFT | wxBOTTOM, indent);
}

bool FormatCritical::syncFromDocument()
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout) {
        LOG(ERROR) << "null view in Format Critical";
        return false;
    }
    CriticalChoice const current = critical_choice_of(*layout);
    // A method that is neither of the two leaves both buttons off.
    m_totalFloat->SetValue(current.method == LayoutSettings::TOTAL_FLOAT);
    m_pathFloat->SetValue(current.method == LayoutSettings::PATH_FLOAT);
    m_color->setColor(current.colour);
    m_tasks->SetValue(current.tasks);
    m_endpoints->SetValue(current.endpoints);
    m_milestones->SetValue(current.milestones);
    m_relationships->SetValue(current.relationships);
    // Reads the buttons back, so it must follow their SetValue calls. The layout has one threshold
    // for both rules, and the rule not in use shows 0: path float with 5 gives 0 beside total
    // float and 5 beside path float.
    m_totalThreshold->SetValue(m_totalFloat->GetValue() ? current.threshold : 0);
    m_pathThreshold->SetValue(m_pathFloat->GetValue() ? current.threshold : 0);
    wxString const unit = m_view->formatContext()->projectManager()->getBaseUnitString().Lower() + " ";
    m_totalUnit->SetLabel(unit);
    m_pathUnit->SetLabel(unit);
    return true;
}

CriticalChoice FormatCritical::choice() const
{
    CriticalChoice choice;
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    // Starts from the layout's own method, so that it survives when neither button is on. Without
    // a layout the default 0 stays.
    if (layout)
        choice.method = layout->criticalityMethod;
    if (m_totalFloat->GetValue())
        choice.method = LayoutSettings::TOTAL_FLOAT;
    else if (m_pathFloat->GetValue())
        choice.method = LayoutSettings::PATH_FLOAT;
    choice.colour = m_color->m_color;
    choice.tasks = m_tasks->GetValue();
    choice.endpoints = m_endpoints->GetValue();
    choice.milestones = m_milestones->GetValue();
    choice.relationships = m_relationships->GetValue();
    // A single threshold is stored, so a number typed beside the rule not chosen is dropped: with
    // total float on, 3 in its box and 8 in the other, the result is 3.
    choice.threshold = m_totalFloat->GetValue() ? m_totalThreshold->GetValue() : m_pathThreshold->GetValue();
    return choice;
}

bool FormatCritical::syncToDocument() const
{
    std::shared_ptr<LayoutData> const layout = m_view ? m_view->formatLayout() : nullptr;
    if (!layout) {
        LOG(ERROR) << "null view in Format Critical";
        return false;
    }
    // The return value below says that a layout was there, not that something changed; the
    // modified marks alone depend on a change.
    if (apply_critical_choice(choice(), *layout)) {
        layout->setModified(true);
        m_view->formatContext()->modify(true);
    }
    return true;
}

void FormatCritical::OnColorClick(wxCommandEvent& event)
{
    // The new colour stays in the button until choice() reads it, so the layout is untouched here.
    m_color->showColorDialog();
    event.Skip();
}
