/*
 * Runs the shared sequence behind a dialog's own Create, ending with sizing and centring, which
 * depend on the controls the callback has added.
 */
#include "document/dialogcreation.h"

#include <wx/sizer.h>

bool createDialog(wxDialog* dialog, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                  wxSize const& size, long style, bool smallVariant, std::function<void()> const& createControls,
                  wxString const& name)
{
    if (smallVariant)
        dialog->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    dialog->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!dialog->wxDialog::Create(parent, id, caption, pos, size, style, name))
        return false;
    // The controls need an existing window as parent, so a failed Create returns before this.
    createControls();
    if (dialog->GetSizer() != nullptr)
        dialog->GetSizer()->SetSizeHints(dialog);
    dialog->Centre(wxBOTH);
    return true;
}
