#pragma once

// The construction the program's dialogs share: events kept inside the dialog, the toolkit window made,
// the controls built, the size taken from the sizer and the dialog centred.

#include <functional>

#include <wx/dialog.h>

bool createDialog(wxDialog* dialog, wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                  wxSize const& size, long style, bool smallVariant, std::function<void()> const& createControls,
                  wxString const& name = wxDialogNameStr);
