/*
 * Strips characters that cannot be stored from a text field, restores the caret and tells the user
 * what was lost; a field with nothing to remove is left untouched.
 */
#include "editing/storablefield.h"

#include <algorithm>

#include <glog/logging.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "document/cleanedtexts.h"
#include "document/messagebox.h"
#include "model/storabletext.h"

bool keepStorableField(wxTextCtrl* field, wxString const& activityId, CleanedText what, wxWindow* parent)
{
    if (field == nullptr)
        return false;
    wxString const typed = field->GetValue();
    wxString kept = typed;
    if (!removeUnstorableCharacters(kept))
        return false;
    // The caret stays after what the user typed, less the characters taken out before it.
    long const caret = field->GetInsertionPoint();
    long removedBefore = 0;
    // With one such character among three typed and the caret at 3, the count is 1 and the caret
    // lands at 2.
    for (long i = 0; i < caret && i < static_cast<long>(typed.length()); ++i) {
        if (!isStorableCharacter(typed[static_cast<std::size_t>(i)]))
            ++removedBefore;
    }
    // ChangeValue sends no text event, so a text handler calling this is not entered again. It
    // also resets the modified flag, hence MarkDirty.
    field->ChangeValue(kept);
    field->MarkDirty();
    field->SetInsertionPoint(std::max(0L, std::min(caret - removedBefore, static_cast<long>(kept.length()))));
    LOG(WARNING) << "Removed control characters from the " << cleanedTextName(what).utf8_string()
                 << " typed for activity " << activityId.utf8_string();
    showMessageBox(cleanedTypedTextMessage(activityId, what, typed, kept), cleanedTextsCaption(),
                   wxOK | wxICON_INFORMATION, parent);
    return true;
}
