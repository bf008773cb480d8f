#pragma once

// The spelling engine (hunspell with a MySpell-compatible dictionary) and the thread that loads it at
// start-up, so that reading the dictionary never holds up the GUI.

#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

class Hunspell;
class MainQuorvalFrame;

class SpellCheckEngine {
public:
    SpellCheckEngine();
    ~SpellCheckEngine();

    // The folder of the dictionaries, and the language whose files ("en_US.aff", "en_US.dic") are used.
    void setDictionaryPath(wxString const& path) { m_dictionaryPath = path; }
    void setLanguage(wxString const& language) { m_language = language; }
    // Loads the dictionary; false when its files are missing or unreadable.
    bool InitializeSpellCheckEngine();
    bool isInitialized() const { return m_engine != nullptr; }

    bool IsWordInDictionary(wxString const& word) const;
    std::vector<wxString> GetSuggestions(wxString const& word) const;

    // The file stem of a language name ("English (United States)" is "en_US").
    static wxString dictionaryName(wxString const& language);

private:
    wxString m_dictionaryPath;
    wxString m_language;
    std::unique_ptr<Hunspell> m_engine;
};

class SpellCheckInitializeThread : public wxThread {
public:
    explicit SpellCheckInitializeThread(MainQuorvalFrame* frame, wxString const& dictionaryPath)
        : wxThread(wxTHREAD_JOINABLE), m_frame(frame), m_dictionaryPath(dictionaryPath)
    {
    }

protected:
    ExitCode Entry() override;

private:
    MainQuorvalFrame* m_frame;
    wxString m_dictionaryPath;
};
