/*
 * Builds a form with two read-only labels, for the kind of finding and the activity it concerns,
 * above a multi-line text box. The constructor has Create make the window, with CreateControls as
 * the callback that adds the child controls, and then fills the labels. The class handles no
 * button itself, so the typed text simply stays in its control until it is read from there.
 */
#include "projectsettings/createexplanation.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/dialogcreation.h"
#include "model/activity.h"

wxIMPLEMENT_DYNAMIC_CLASS(CreateExplanation, wxDialog);

CreateExplanation::CreateExplanation(ExplanationType type, Activity const* activity, wxWindow* parent,
                                     wxWindowID id, wxString const& caption, wxPoint const& pos,
                                     wxSize const& size, long style)
    : m_explanationType(type), m_explained(activity)
{
    // The labels set below exist only once CreateControls has run inside this call; before it
    // m_type and m_activity are null.
    Create(parent, id, caption, pos, size, style);
    m_type->SetLabel(Explanation::typeToString(m_explanationType));
    // With no activity the label stays blank.
    m_activity->SetLabel(m_explained != nullptr ? m_explained->getId() : wxString());
}

bool CreateExplanation::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                               wxSize const& size, long style)
{
    return createDialog(this, parent, id, caption, pos, size, style, true, [this] { CreateControls(); });
}

void CreateExplanation::CreateControls()
{
    auto* const top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    auto* const grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    // Proportion 0 keeps the label rows at their own height, so the extra height of a resized
    // dialog goes to the text box, which is added with 1.
    top->Add(grid, 0, wxGROW | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Type:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_type = new wxStaticText(this, ID_TYPE, wxString());
    grid->Add(m_type, 1, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Activity:")), 0,
              wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_activity = new wxStaticText(this, ID_ACTIVITY, wxString());
    grid->Add(m_activity, 1, wxGROW | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_text = new wxTextCtrl(this, ID_TEXT, wxString(), wxDefaultPosition,
                            ConvertDialogToPixels(wxSize(233, 49)), wxTE_MULTILINE);
    top->Add(m_text, 1, wxGROW | wxALL, 5);
    auto* const buttons = new wxStdDialogButtonSizer;
    auto* const ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    // Realize arranges the buttons in the platform's order, so it comes after both have been
    // added.
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 5);
}

wxBitmap CreateExplanation::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon CreateExplanation::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
