#pragma once

// The spelling engine (hunspell with a MySpell-compatible dictionary) and the thread that loads it at
// start-up, so that reading the dictionary never holds up the GUI. The engine keeps the user's personal
// dictionary in a file of its own, one word to a line, rewritten whole on every change.

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

#include "editing/spellcheckkit.h"

class Hunspell;
class MainQuorvalFrame;

class SpellCheckEngine : public wxSpellCheckEngineInterface {
public:
    SpellCheckEngine();
    ~SpellCheckEngine() override;

    // The folder of the dictionaries, and the language whose files ("en_US.aff", "en_US.dic") are used.
    void setDictionaryPath(wxString const& path) { m_dictionaryPath = path; }
    void setLanguage(wxString const& language) { m_language = language; }
    // Loads the dictionary; false when its files are missing or unreadable.
    bool InitializeSpellCheckEngine();
    bool isInitialized() const { return m_engine != nullptr; }

    bool IsWordInDictionary(wxString const& word) const override;
    std::vector<wxString> GetSuggestions(wxString const& word) const override;

    // The file of the personal dictionary, read by InitializeSpellCheckEngine; empty keeps the words for this
    // run only.
    void setPersonalDictionaryPath(wxString const& path) { m_personalPath = path; }
    // The word joins the dictionary and the file is rewritten; 0 (and nothing changed) when the word is not
    // one line of text or the file cannot be written.
    int AddWordToDictionary(wxString const& word) override;
    bool RemoveWordFromDictionary(wxString const& word) override;
    // In the order the words were added.
    std::vector<wxString> GetWordListAsArray() const override { return m_personalWords; }

    // The file stem of a language name ("English (United States)" is "en_US").
    static wxString dictionaryName(wxString const& language);

private:
    void loadPersonalDictionary();
    bool savePersonalDictionary(std::vector<wxString> const& words) const;

    wxString m_dictionaryPath;
    wxString m_language;
    std::unique_ptr<Hunspell> m_engine;
    wxString m_personalPath;
    std::vector<wxString> m_personalWords;
};

class SpellCheckInitializeThread : public wxThread {
public:
    explicit SpellCheckInitializeThread(MainQuorvalFrame* frame, wxString const& dictionaryPath)
        : wxThread(wxTHREAD_JOINABLE), m_frame(frame), m_dictionaryPath(dictionaryPath)
    {
    }

    // The personal dictionary's file for the engine; set before the thread runs.
    void setPersonalDictionaryPath(wxString const& path) { m_personalPath = path; }

protected:
    ExitCode Entry() override;

private:
    MainQuorvalFrame* m_frame;
    wxString m_dictionaryPath;
    wxString m_personalPath;
};
