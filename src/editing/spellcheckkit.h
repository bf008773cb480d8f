#pragma once

// The spell-checker kit the program is written against: an engine that walks a text word by word and asks a
// user interface about every word it does not know, and the user interface that answers it. The engine's
// dictionary (hunspell, in the application shell) and its user interfaces (the spell-check dialog, tests'
// fakes) plug in from both sides; the walk, the answers and the always-lists live here once.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxSpellCheckEngineInterface;

// The side that answers the engine: one question per misspelled word.
class wxSpellCheckUserInterface {
public:
    // The answers, as the engine reads them after a question.
    enum {
        ACTION_INITIAL = 0,        // no answer (Add Word leaves it): the word is left as it is
        ACTION_REPLACE = 1,        // this occurrence becomes the replacement text
        ACTION_IGNORE = 2,         // this occurrence stays
        ACTION_REPLACE_ALWAYS = 3, // as replace, and the word is replaced without asking from now on
        ACTION_IGNORE_ALWAYS = 4,  // as ignore, and the word is never asked about again
        ACTION_CLOSE = 5,          // the check of the current text ends here
    };

    explicit wxSpellCheckUserInterface(wxSpellCheckEngineInterface* engine = nullptr)
        : m_pSpellCheckEngine(engine)
    {
    }
    virtual ~wxSpellCheckUserInterface() = default;

    // Asks about the word and answers one of the actions above; the replacement text is read afterwards.
    virtual int PresentSpellCheckUserInterface(wxString const& word) = 0;
    virtual void SetMisspelledWord(wxString const& word) { m_strMisspelledWord = word; }

    wxString const& GetMisspelledWord() const { return m_strMisspelledWord; }
    wxString const& GetReplacementText() const { return m_strReplaceWithText; }
    int GetLastAction() const { return m_nLastAction; }
    void SetSpellCheckEngine(wxSpellCheckEngineInterface* engine) { m_pSpellCheckEngine = engine; }

protected:
    wxSpellCheckEngineInterface* m_pSpellCheckEngine;
    wxString m_strMisspelledWord;
    wxString m_strReplaceWithText;
    int m_nLastAction = ACTION_INITIAL;
};

// A modal dialog as the user interface: each question shows it modally, and the answer ends the modal run.
class wxSpellCheckDialogInterface : public wxDialog, public wxSpellCheckUserInterface {
public:
    explicit wxSpellCheckDialogInterface(wxWindow* parent, wxSpellCheckEngineInterface* engine = nullptr);

    // SetMisspelledWord(word), no answer yet, then the modal run; answers the last action.
    int PresentSpellCheckUserInterface(wxString const& word) override;

protected:
    // Records the answer and ends the modal run, when there is one (a test may press a button without it).
    void answer(int action);
};

// The engine: a dictionary of known words plus a personal dictionary, and the walk that asks the registered
// user interface about the rest.
class wxSpellCheckEngineInterface {
public:
    wxSpellCheckEngineInterface();
    virtual ~wxSpellCheckEngineInterface();
    wxSpellCheckEngineInterface(wxSpellCheckEngineInterface const&) = delete;
    wxSpellCheckEngineInterface& operator=(wxSpellCheckEngineInterface const&) = delete;

    // The engine takes the user interface over and deletes the one it held before; null only deletes.
    void SetSpellCheckUserInterface(wxSpellCheckUserInterface* ui);
    wxSpellCheckUserInterface* GetSpellCheckUserInterface() const { return m_ui.get(); }

    // The text with the user's corrections. Words the dictionaries know, words the user ignored for good and
    // words holding a digit pass without a question; a word replaced for good is replaced without one.
    // Without a user interface the text comes back as it was.
    wxString CheckSpelling(wxString const& text);

    // ---- The dictionaries behind the walk
    virtual bool IsWordInDictionary(wxString const& word) const = 0;
    virtual std::vector<wxString> GetSuggestions(wxString const& word) const = 0;
    // The personal dictionary: 0 when the word could not be added.
    virtual int AddWordToDictionary(wxString const& word) = 0;
    virtual bool RemoveWordFromDictionary(wxString const& word) = 0;
    virtual std::vector<wxString> GetWordListAsArray() const = 0;

    // The answers that stay with the engine from run to run (replace and ignore always).
    std::map<wxString, wxString> const& replaceAlways() const { return m_replaceAlways; }
    std::set<wxString> const& ignoreAlways() const { return m_ignoreAlways; }

private:
    std::unique_ptr<wxSpellCheckUserInterface> m_ui;
    std::map<wxString, wxString> m_replaceAlways;
    std::set<wxString> m_ignoreAlways;
};

// The words of a text as the walk sees them: runs of letters, digits and inner apostrophes, each as its
// start and length.
struct SpellingWord {
    std::size_t start;
    std::size_t length;
};
std::vector<SpellingWord> spelling_words(wxString const& text);

// A word fit for the personal dictionary: not empty, on one line, without control codes.
bool is_dictionary_word(wxString const& word);
