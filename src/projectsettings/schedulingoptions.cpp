/*
 * Shows a set of scheduling options as radio buttons and check boxes and builds a new set from
 * them on request. The constructor creates the controls and then load() copies the given options
 * into them; schedulingOptions() is the reverse and must stay its mirror image. The two method
 * buttons drive enableForMethod(), which greys out the controls that belong to the other method.
 * There is no OK handler here: the options passed in are not written to, and the caller takes the
 * result from schedulingOptions().
 */
#include "projectsettings/schedulingoptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "document/dialogcreation.h"

SchedulingOptionsDialog::SchedulingOptionsDialog(SchedulingOptions const& options, wxWindow* parent,
                                                 wxWindowID id, wxString const& caption, wxPoint const& pos,
                                                 wxSize const& size, long style)
{
    // Create() comes first because load() writes straight into the controls that CreateControls()
    // makes.
    Create(parent, id, caption, pos, size, style);
    load(options);
}

bool SchedulingOptionsDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption,
                                     wxPoint const& pos, wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void SchedulingOptionsDialog::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const methodBox = new wxStaticBox(this, wxID_ANY, _("Scheduling Method"));
    auto* const method = new wxStaticBoxSizer(methodBox, wxVERTICAL);
    top->Add(method, 0, wxGROW | wxALL, 5);
    // Extra left margin that sets the sub-options in under their method. It is given in dialog
    // units, so it follows the dialog's font.
    int const indent = ConvertDialogToPixels(wxSize(13, 0)).GetWidth();

    // The two methods form one radio group of their own (the toolkit cannot clear a lone radio button); the
    // out-of-sequence pair sits in a panel of its own so that it is a group apart.
    m_statusOnCurrent = new wxRadioButton(methodBox, ID_STATUS_ON_CURRENT, _("Status on Current"),
                                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_statusOnCurrent->SetValue(true);
    m_statusOnCurrent->SetToolTip(
        _("Status on Current calculates all remaining work from the data date. This shows "
          "an accurate reflection of how the current progress affects dates."));
    method->Add(m_statusOnCurrent, 0, wxALL, 5);
    auto* const logicPanel = new wxPanel(methodBox, wxID_ANY);
    auto* const logic = new wxBoxSizer(wxVERTICAL);
    logicPanel->SetSizer(logic);
    // wxRB_GROUP starts the second group; Progress Override below has the same parent and no such
    // flag, so it joins this one.
    m_retainedLogic = new wxRadioButton(logicPanel, ID_RETAINED_LOGIC, _("Retained Logic"), wxDefaultPosition,
                                        wxDefaultSize, wxRB_GROUP);
    m_retainedLogic->SetToolTip(
        _("When work happens out of sequence Retained Logic maintains relationships of the "
          "out of sequence activities by creating new relationships (Retained Logic "
          "Relationships) shown in purple."));
    logic->Add(m_retainedLogic, 0, wxBOTTOM, 5);
    m_progressOverride = new wxRadioButton(logicPanel, ID_PROGRESS_OVERRIDE, _("Progress Override"));
    m_progressOverride->SetToolTip(
        _("When work happens out of sequence Progress Override ignores relationships of "
          "the out of sequence activities."));
    logic->Add(m_progressOverride, 0, wxBOTTOM, 5);
    method->Add(logicPanel, 0, wxLEFT, 5 + indent);
    // Shares its parent with Status on Current and carries no wxRB_GROUP, so these two exclude
    // each other. The pair in between belongs to the panel and does not break the group.
    m_statusOnMaster = new wxRadioButton(methodBox, ID_STATUS_ON_MASTER, _("Status on Master"));
    m_statusOnMaster->SetToolTip(
        _("Status on Master allows the disabling of specific elements so they do not affect "
          "scheduled dates. This can be used to quickly tell what is ahead and behind "
          "schedule."));
    method->Add(m_statusOnMaster, 0, wxALL, 5);
    m_ignoreDataDate = new wxCheckBox(methodBox, ID_IGNORE_DATA_DATE, _("Ignore Data Date"));
    // The single border value applies to both flagged sides, so the indent also appears as space
    // below the box.
    method->Add(m_ignoreDataDate, 0, wxLEFT | wxBOTTOM, 5 + indent);
    m_ignoreActuals = new wxCheckBox(methodBox, ID_IGNORE_ACTUALS, _("Ignore Actuals"));
    method->Add(m_ignoreActuals, 0, wxLEFT | wxBOTTOM, 5 + indent);
    m_ignoreConstraints = new wxCheckBox(methodBox, ID_IGNORE_CONSTRAINTS, _("Ignore Constraints"));
    method->Add(m_ignoreConstraints, 0, wxLEFT | wxBOTTOM, 5 + indent);

    // The order matters: load() and schedulingOptions() take index 0 as contiguous and index 1 as
    // interruptible.
    wxString const durations[] = {_("&Contiguous"), _("&Interruptible")};
    // One row at most, so the two choices stand side by side.
    m_durations = new wxRadioBox(this, ID_DURATIONS, _("Durations"), wxDefaultPosition, wxDefaultSize, 2,
                                 durations, 1, wxRA_SPECIFY_ROWS);
    m_durations->SetSelection(0);
    m_durations->SetToolTip(_("Contiguous Durations means that a relationship or constraint that drives an "
                              "Early Finish date out also "
                              "pulls out the Early Start date to the same date less the Original Duration.") +
                            "\n\n" +
                            _("Interruptible Durations means that an Early Start date is not affected by "
                              "relationships or constraints "
                              "that drives an Early Finish date out."));
    top->Add(m_durations, 0, wxGROW | wxALL, 5);

    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);

    // Bound here and not in an event table, once both buttons exist. Only user clicks arrive this
    // way, since wxRadioButton::SetValue() sends no event.
    m_statusOnMaster->Bind(wxEVT_RADIOBUTTON, &SchedulingOptionsDialog::OnUpdateviewsSomSelected, this);
    m_statusOnCurrent->Bind(wxEVT_RADIOBUTTON, &SchedulingOptionsDialog::OnUpdateviewsSocSelected, this);
}

void SchedulingOptionsDialog::load(SchedulingOptions const& options)
{
    // Any method other than Status on Master is shown as Status on Current, the same fallback that
    // schedulingOptions() uses.
    bool const current = options.method != SchedulingMethod::StatusOnMaster;
    if (current)
        m_statusOnCurrent->SetValue(true);
    else
        m_statusOnMaster->SetValue(true);
    if (options.outOfSequenceLogic == OutOfSequenceLogic::ProgressOverride)
        m_progressOverride->SetValue(true);
    else
        m_retainedLogic->SetValue(true);
    // The options say what to use and the boxes say what to ignore, so each value is inverted.
    // With useActuals false the Ignore Actuals box is checked, and schedulingOptions() turns that
    // back into false.
    m_ignoreActuals->SetValue(!options.useActuals);
    m_ignoreDataDate->SetValue(!options.useDataDate);
    m_ignoreConstraints->SetValue(!options.useConstraints);
    m_durations->SetSelection(options.durationMode != DurationMode::Contiguous ? 1 : 0);
    // Setting the buttons above raised no event, so the enabled state has to be brought in line by
    // hand.
    enableForMethod(current);
    // Focus starts on the checked method, so keyboard use begins at the current choice.
    if (current)
        m_statusOnCurrent->SetFocus();
    else
        m_statusOnMaster->SetFocus();
}

// Changes only whether the controls can be used, not their values. A user who switches to the
// other method and back finds the earlier settings again.
void SchedulingOptionsDialog::enableForMethod(bool statusOnCurrent)
{
    m_retainedLogic->Enable(statusOnCurrent);
    m_progressOverride->Enable(statusOnCurrent);
    m_ignoreActuals->Enable(!statusOnCurrent);
    m_ignoreDataDate->Enable(!statusOnCurrent);
    m_ignoreConstraints->Enable(!statusOnCurrent);
}

void SchedulingOptionsDialog::OnUpdateviewsSocSelected(wxCommandEvent&)
{
    // Acts only when this button is really the checked one, so an event that finds it unchecked
    // cannot enable the wrong set of controls.
    if (!m_statusOnCurrent->GetValue())
        return;
    enableForMethod(true);
}

void SchedulingOptionsDialog::OnUpdateviewsSomSelected(wxCommandEvent&)
{
    if (!m_statusOnMaster->GetValue())
        return;
    enableForMethod(false);
}

SchedulingOptions SchedulingOptionsDialog::schedulingOptions() const
{
    // Starts from default options, not from those given to the constructor. A field added to
    // SchedulingOptions therefore needs a line both here and in load(), or an edited copy would
    // come back with that field's default.
    SchedulingOptions options;
    if (m_statusOnCurrent->GetValue())
        options.method = SchedulingMethod::StatusOnCurrent;
    else if (m_statusOnMaster->GetValue())
        options.method = SchedulingMethod::StatusOnMaster;
    else
        options.method = SchedulingMethod::StatusOnCurrent;
    // Read whichever method is checked, so the out-of-sequence choice is kept even under Status on
    // Master.
    options.outOfSequenceLogic = m_progressOverride->GetValue() ? OutOfSequenceLogic::ProgressOverride
                                                                : OutOfSequenceLogic::RetainedLogic;
    options.useActuals = !m_ignoreActuals->GetValue();
    options.useDataDate = !m_ignoreDataDate->GetValue();
    options.useConstraints = !m_ignoreConstraints->GetValue();
    // Any selection other than index 1, including none at all, counts as contiguous.
    options.durationMode =
        m_durations->GetSelection() == 1 ? DurationMode::Interruptible : DurationMode::Contiguous;
    return options;
}
