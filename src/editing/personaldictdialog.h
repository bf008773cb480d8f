#pragma once

// The editor of the spelling engine's personal dictionary: add a word, remove the selected one or all of
// them. Every change goes straight to the engine; there is nothing to undo.

#include <wx/dialog.h>

class wxListBox;
class wxSpellCheckEngineInterface;
class wxTextCtrl;

class PersonalDictDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(PersonalDictDialog);
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_NEW_WORD = 10014,
        ID_ADD_WORD = 10015,
        ID_WORD_LIST = 10016,
        ID_REMOVE = 10017,
        ID_CLEAR = 10018,
    };

    PersonalDictDialog() = default;
    // The engine may be null: the buttons then do nothing but Close.
    PersonalDictDialog(wxWindow* parent, wxSpellCheckEngineInterface* engine, int id, wxString const& caption,
                       wxPoint const& pos, wxSize const& size, long style);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    // Refills the list from the engine; false without an engine or list.
    bool updateWordList();

    void OnAddWordClick(wxCommandEvent& event);
    void OnRemoveClick(wxCommandEvent& event);
    void OnClearClick(wxCommandEvent& event);
    void OnCloseClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

private:
    wxTextCtrl* newWordField() const;
    wxListBox* wordList() const;
    // Removes one word, telling the user when the engine refuses it.
    void removeWord(wxString const& word);

    wxSpellCheckEngineInterface* m_engine = nullptr;
};
