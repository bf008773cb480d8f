#pragma once

// The editor of a relationship's Type cell in the predecessor and successor panes: the toolkit's choice
// editor, which on this platform shows a list that takes no letters. Here a typed letter chooses the next
// type whose name starts with it, both when the letter opens the editor on a selected cell and while the
// editor is open; typing it again goes on to the next such type.

#include <wx/grid.h>

// The first choice after the current one (round the end) whose text starts with the letter, ignoring case;
// -1 when none does. A current of -1 starts from the first choice.
int next_choice_by_letter(wxArrayString const& choices, int current, wxUniChar letter);

class PredSuccTypeEditor : public wxGridCellChoiceEditor {
public:
    explicit PredSuccTypeEditor(wxArrayString const& choices);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    // Letters open the editor, besides the keys the toolkit's editor takes.
    bool IsAcceptedKey(wxKeyEvent& event) override;
    void StartingKey(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override;

private:
    // Chooses by the letter of the key; false when it is no letter.
    bool chooseByKey(wxKeyEvent const& event);
};
