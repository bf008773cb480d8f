/*
 * Returns the keyboard to refused input, first reopening the editor when it was a grid cell.
 */
#include "controls/refusedtext.h"

#include <wx/grid.h>
#include <wx/textctrl.h>

void returnToRefusedText(wxTextCtrl* text)
{
    if (text == nullptr)
        return;
    text->SetFocus();
    text->SelectAll();
}

void reopenRefusedCell(wxGrid* grid, int row, int col, wxString const& text)
{
    if (grid == nullptr || row < 0 || col < 0 || row >= grid->GetNumberRows() || col >= grid->GetNumberCols() ||
        grid->IsReadOnly(row, col) || !grid->IsShownOnScreen())
        return;
    if (grid->IsCellEditControlEnabled())
        grid->DisableCellEditControl();
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    // An event handler can veto the opening, so the state is checked again.
    if (!grid->IsCellEditControlEnabled())
        return;
    wxGridCellEditor* const editor = grid->GetCellEditor(row, col);
    auto* const entry = editor != nullptr ? dynamic_cast<wxTextCtrl*>(editor->GetControl()) : nullptr;
    // GetCellEditor adds a reference that the caller must release.
    if (editor != nullptr)
        editor->DecRef();
    if (entry == nullptr)
        return;
    // ChangeValue sets the text without sending a text event.
    entry->ChangeValue(text);
    returnToRefusedText(entry);
}
