#pragma once

// The dialog through which the user answers the spelling engine for each word it does not know: replace it
// once or for good, ignore it once or for good, add it to the personal dictionary, or stop. One dialog serves
// one run; the engine owns it while it is registered and deletes it when the run unregisters it.

#include "editing/spellcheckkit.h"

class EditingView;
class wxListBox;

class SpellCheckDialog : public wxSpellCheckDialogInterface {
    wxDECLARE_EVENT_TABLE();

public:
    enum {
        ID_CHECK_WORD = 10001,
        ID_REPLACE = 10002,
        ID_IGNORE = 10003,
        ID_ADD_WORD = 10004,
        ID_REPLACE_ALL = 10005,
        ID_IGNORE_ALL = 10006,
        ID_SUGGESTIONS = 10007,
        ID_REPLACE_WITH = 10008,
        ID_MISSPELLED = 10009,
        ID_LANGUAGE = 10010,
        ID_RECHECK = 10011,
        ID_EDIT = 10012,
    };

    // With report set, every question first has the view select and show the activity being checked.
    SpellCheckDialog(wxWindow* parent, wxSpellCheckEngineInterface* engine, EditingView* view, bool report,
                     int id, wxString const& caption, wxPoint const& pos, wxSize const& size, long style);

    bool Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                long style);
    void CreateControls();
    void SetMisspelledWord(wxString const& word) override;

    void OnCloseWindow(wxCloseEvent& event);
    void OnRecheckPageClick(wxCommandEvent& event);
    void OnCheckWordClick(wxCommandEvent& event);
    void OnSuggestionsSelected(wxCommandEvent& event);
    void OnSuggestionsDoubleClicked(wxCommandEvent& event);
    void OnReplaceClick(wxCommandEvent& event);
    void OnIgnoreClick(wxCommandEvent& event);
    void OnReplaceAllClick(wxCommandEvent& event);
    void OnIgnoreAllClick(wxCommandEvent& event);
    void OnAddWordClick(wxCommandEvent& event);
    void OnEditClick(wxCommandEvent& event);
    void OnLanguageSelected(wxCommandEvent& event);
    void OnCloseClick(wxCommandEvent& event);

    static bool ShowToolTips() { return true; }
    wxBitmap GetBitmapResource(wxString const& name);
    wxIcon GetIconResource(wxString const& name);

private:
    wxListBox* suggestionList() const;
    // Refills the suggestions for a word: enabled with entries, empty and disabled without.
    void showSuggestions(wxString const& word);
    // The Close answer: this text ends, and the run stops after it.
    void close();

    EditingView* m_view;
    bool m_report;
};
