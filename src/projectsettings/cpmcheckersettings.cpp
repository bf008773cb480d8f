/*
 * Lets the user edit the numeric limits of a CPMParams in a dialog with one spin control per
 * limit. A single table gives each limit its label, range and member pointer, and the loops that
 * create, fill and read the controls all go through it by index. The dialog works on its own copy
 * of the limits, so nothing reaches the project manager until Save, which reads the controls into
 * the copy and passes it on.
 */
#include "projectsettings/cpmcheckersettings.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "document/dialogcreation.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "view/projectview.h"

wxIMPLEMENT_DYNAMIC_CLASS(CPMCheckerSettings, wxDialog);

wxBEGIN_EVENT_TABLE(CPMCheckerSettings, wxDialog)
    EVT_BUTTON(wxID_SAVE, CPMCheckerSettings::OnSaveClick)
    EVT_BUTTON(wxID_HELP, CPMCheckerSettings::OnHelpClick)
wxEND_EVENT_TABLE()

std::array<CPMLimitField, 9> const& cpm_limit_fields()
{
    // The position in this table ties a limit to its control, and the order here is the order of
    // the rows. The loops run over the controls and index this table, so it needs an entry for
    // each control. The member pointer lets them read and write a limit without naming it.
    static std::array<CPMLimitField, 9> const fields{{
        {"Maximum Open Starts:", 1, 999, &CPMParams::m_openStarts},
        {"Maximum Open Finishes:", 1, 999, &CPMParams::m_openFinishes},
        {"Excessive Free Float:", 1, 999, &CPMParams::m_excessFreeFloat},
        {"Excessive Total Float:", 1, 9999, &CPMParams::m_excessTotalFloat},
        {"Excessive Duration:", 1, 999, &CPMParams::m_excessDuration},
        {"Excessive Lag:", 1, 999, &CPMParams::m_excessLag},
        {"Maximum Constraints:", 0, 999, &CPMParams::m_constraints},
        {"Minimum Percent Critical:", 0, 100, &CPMParams::m_minimumPercentCritical},
        {"Maximum Percent Critical:", 0, 100, &CPMParams::m_maximumPercentCritical},
    }};
    return fields;
}

CPMCheckerSettings::CPMCheckerSettings(CPMParams const& limits, ProjectView* view, wxWindow* parent,
                                       wxWindowID id, wxString const& caption, wxPoint const& pos,
                                       wxSize const& size, long style)
    : m_view(view), m_limits(limits)
{
    // The controls exist only after Create, so the stored limits are filled in after it.
    Create(parent, id, caption, pos, size, style);
    // A stored limit outside its control's range shows (and is saved) clamped to the range.
    for (std::size_t n = 0; n < m_limitControls.size(); ++n)
        m_limitControls[n]->SetValue(m_limits.*cpm_limit_fields()[n].member);
}

bool CPMCheckerSettings::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                                wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void CPMCheckerSettings::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    // The controls start with the values of a default CPMParams; the constructor then replaces
    // them with the stored limits.
    CPMParams const defaults;
    for (std::size_t n = 0; n < m_limitControls.size(); ++n) {
        CPMLimitField const& field = cpm_limit_fields()[n];
        grid->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(field.label)), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
        int const initial = defaults.*field.member;
        // Control ids run on from ID_FIRST_LIMIT in table order, so the third row has
        // ID_FIRST_LIMIT + 2.
        m_limitControls[n] = new wxSpinCtrl(
            this, ID_FIRST_LIMIT + static_cast<int>(n), wxString::Format("%d", initial), wxDefaultPosition,
            wxDefaultSize, wxSP_ARROW_KEYS, field.minimum, field.maximum, initial);
        grid->Add(m_limitControls[n], 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    top->AddStretchSpacer();
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    auto* const save = new wxButton(this, wxID_SAVE, _("&Save"));
    save->SetDefault();
    buttons->AddButton(save);
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

// The controls are read first, so that the copy handed to the project manager is complete.
void CPMCheckerSettings::OnSaveClick(wxCommandEvent&)
{
    for (std::size_t n = 0; n < m_limitControls.size(); ++n)
        m_limits.*cpm_limit_fields()[n].member = m_limitControls[n]->GetValue();
    // Without a view or a document there is nowhere to store the limits; the dialog still closes
    // with the same result.
    if (ProjectDocument* const document = m_view != nullptr ? m_view->projectDocument() : nullptr) {
        if (document->PM() != nullptr)
            document->PM()->setCPMParams(m_limits);
        m_view->modify(true);
    }
    // Save is not a button that wxDialog closes on by default, so the dialog is ended here, and
    // the caller gets wxID_SAVE as the result.
    EndDialog(wxID_SAVE);
}

void CPMCheckerSettings::OnHelpClick(wxCommandEvent&)
{
    // Without a help callback the button does nothing.
    if (m_showHelp)
        m_showHelp(HelpSection);
}

wxBitmap CPMCheckerSettings::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon CPMCheckerSettings::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
