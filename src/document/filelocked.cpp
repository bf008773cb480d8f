/*
 * Tells the user that a file is locked elsewhere and returns the choice made as the dialog's modal
 * result. Create goes through the shared createDialog, which calls back into CreateControls, so
 * the labels and buttons that the setters change exist only after that. Owner, date and staleness
 * are then filled in before the dialog is shown. Remove Lock starts hidden and appears either
 * through the Other Options toggle or at once for a stale lock. Both paths change which controls
 * are visible, so both lay the dialog out and fit it again.
 */
#include "document/filelocked.h"

#include "document/dialogcreation.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace {

wxColour const kWarningColour(213, 0, 5);

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(FileLockedDialog, wxDialog);

wxBEGIN_EVENT_TABLE(FileLockedDialog, wxDialog)
    EVT_TOGGLEBUTTON(FileLockedDialog::ID_OTHER_OPTIONS, FileLockedDialog::onOtherOptions)
        EVT_BUTTON(FileLockedDialog::ID_REMOVE_LOCK, FileLockedDialog::onRemoveLock)
            EVT_CHAR_HOOK(FileLockedDialog::onCharHook) wxEND_EVENT_TABLE()

                FileLockedDialog::FileLockedDialog(wxWindow* parent, wxWindowID id, wxString const& caption,
                                                   wxPoint const& pos, wxSize const& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

bool FileLockedDialog::Create(wxWindow* parent, wxWindowID id, wxString const& caption, wxPoint const& pos,
                              wxSize const& size, long style)
{
    // The callback runs before createDialog returns, so capturing `this` does not outlive the
    // call.
    return createDialog(this, parent, id, caption, pos, size, style, false, [this] { CreateControls(); });
}

void FileLockedDialog::CreateControls()
{
    // Dialog units follow the font: horizontally, four make one average character width, so 300
    // units at 8 pixels a character give 600 pixels.
    int const wrap = ConvertDialogToPixels(wxSize(300, 0)).GetWidth();
    m_topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_topSizer);

    m_intro =
        new wxStaticText(this, wxID_STATIC, _("The file you are opening is currently open somewhere else."));
    m_intro->Wrap(wrap);
    m_topSizer->Add(m_intro, 0, wxALIGN_LEFT | wxALL, 5);

    auto* const grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(1);
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Opened by:")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_ownerLabel = new wxStaticText(this, wxID_STATIC, "<owner>");
    m_ownerLabel->SetFont(bold);
    grid->Add(m_ownerLabel, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_STATIC, _("Opened on:")), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_dateLabel = new wxStaticText(this, wxID_STATIC, "<date>");
    m_dateLabel->SetFont(bold);
    grid->Add(m_dateLabel, 0, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_topSizer->Add(grid, 0, wxGROW | wxALL, 5);

    auto* const readOnly = new wxStaticText(
        this, wxID_STATIC,
        _("The file can still be opened Read-Only and any changes made can be saved to a different file using "
          "Save As."));
    readOnly->Wrap(wrap);
    m_topSizer->Add(readOnly, 0, wxALIGN_LEFT | wxALL, 5);

    m_warningText = new wxStaticText(
        this, wxID_STATIC,
        _("Simultaneously opening a file for editing from multiple locations is dangerous because data saved by "
          "one person can easily be overwritten by another user.\n\nIf you know the file isn't actually open "
          "elsewhere it is safe to use Remove Lock to free this file for editing. If the file is actually open "
          "elsewhere, operating system mechanisms may still prevent you from saving the file even after you've "
          "used Remove Lock."));
    m_warningText->SetForegroundColour(kWarningColour);
    m_warningText->Wrap(wrap);
    m_topSizer->Add(m_warningText, 0, wxALIGN_LEFT | wxALL, 5);
    // A hidden control takes no room in its sizer, so the first size createDialog computes leaves
    // the warning out.
    m_warningText->Hide();

    m_topSizer->Add(5, 5, 0, wxALL, 5);

    m_buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    m_buttonSizer->Add(new wxToggleButton(this, ID_OTHER_OPTIONS, _("Other Options")), 0, wxALL, 5);
    m_buttonSizer->AddStretchSpacer(1);
    m_buttonSizer->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    // The OK and Cancel ids need no entry in the event table: the toolkit's own dialog handling
    // closes on them.
    m_buttonSizer->Add(new wxButton(this, wxID_OK, _("Open Read-Only")), 0, wxALL, 5);
    m_removeLock = new wxButton(this, ID_REMOVE_LOCK, _("Remove Lock"));
    m_removeLock->SetForegroundColour(kWarningColour);
    m_buttonSizer->Add(m_removeLock, 0, wxALL, 5);
    m_removeLock->Hide();
    m_topSizer->Add(m_buttonSizer, 0, wxGROW | wxALL, 5);
}

void FileLockedDialog::setOwner(wxString const& owner)
{
    m_ownerLabel->SetLabel(owner);
}

void FileLockedDialog::setDate(wxString const& date)
{
    m_dateLabel->SetLabel(date);
}

// Expects the controls to exist. Passing false only stores the flag and leaves texts, buttons and
// focus as they are.
void FileLockedDialog::setStale(bool stale)
{
    m_stale = stale;
    if (!stale)
        return;
    m_intro->SetLabel(_("The file you are opening is locked by Quorval on this computer, which is no longer "
                        "running: it ended without closing the file, so the lock is stale. Remove Lock frees the "
                        "file for editing."));
    // The new label comes without the line breaks the earlier Wrap put in, so it has to be wrapped
    // again.
    m_intro->Wrap(ConvertDialogToPixels(wxSize(300, 0)).GetWidth());
    // No one else has the file: the way out is shown at once.
    m_removeLock->Show();
    // The default button is what onCharHook clicks, so Return now chooses Remove Lock.
    m_removeLock->SetDefault();
    m_removeLock->SetFocus();
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
    SetMinSize(GetSize());
}

void FileLockedDialog::onOtherOptions(wxCommandEvent& event)
{
    bool const show = event.IsChecked();
    m_warningText->Show(show);
    // With a stale lock the button outlasts the toggle: switching the options off gives false ||
    // true, so only the warning disappears.
    m_removeLock->Show(show || m_stale);
    // The old minimum would keep the dialog from shrinking back when the options are hidden again.
    SetMinSize(wxDefaultSize);
    Layout();
    Fit();
    SetMinSize(GetSize());
}

void FileLockedDialog::onCharHook(wxKeyEvent& event)
{
    int const key = event.GetKeyCode();
    auto* const button = wxDynamicCast(GetDefaultItem(), wxButton);
    // Return presses the default button, unless the user has moved the keyboard to another push button;
    // the Other Options toggle would otherwise take it and only unfold the options.
    auto* const focused = wxWindow::FindFocus();
    // A wxToggleButton is no wxButton, so focus on Other Options gives false here. Focus on Cancel
    // while Remove Lock is the default gives true, and Return is left to Cancel.
    bool const onOtherButton =
        focused != nullptr && focused != button && wxDynamicCast(focused, wxButton) != nullptr;
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasModifiers() || button == nullptr ||
        !button->IsShownOnScreen() || !button->IsEnabled() || onOtherButton) {
        // Skip passes the key on to normal handling; without it the key would stop here.
        event.Skip();
        return;
    }
    // The made-up click travels like a real one: a command event climbs from the button to its
    // parent, where the dialog's handlers pick it up by id.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void FileLockedDialog::onRemoveLock(wxCommandEvent&)
{
    // Nothing is unlocked here: ShowModal returns this id, and acting on it is left to the caller.
    EndModal(ID_REMOVE_LOCK);
}

wxBitmap FileLockedDialog::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon FileLockedDialog::GetIconResource(wxString const&)
{
    return wxNullIcon;
}
