#pragma once

// Where the keyboard goes once a typed value was refused and the refusal said: back to the text that was
// refused, holding exactly what was typed, all of it selected, so that the next typing replaces it and
// Ctrl+A selects it there (and not, say, every activity of the window the keyboard would have fallen to).

#include <wx/string.h>

class wxGrid;
class wxTextCtrl;

// Gives the text the keyboard with all of it selected; its text stays as it is.
void returnToRefusedText(wxTextCtrl* text);

// For a cell of the grid whose editor closed on the refused text: the cell becomes the grid's cursor again and
// its editor opens holding the text, as returnToRefusedText leaves a text. Call it once the event that closed
// the editor is over (the grid moves its cursor after Enter). Nothing happens when the cell is gone, cannot
// be edited or is not on the screen.
void reopenRefusedCell(wxGrid* grid, int row, int col, wxString const& text);
