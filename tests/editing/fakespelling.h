#pragma once

// A spelling engine over a handful of words, with a personal dictionary that can be told to refuse, and a
// user interface that answers from a script: what the spell-check tests run the kit's walk on.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "editing/spellcheckkit.h"

class FakeSpellingEngine : public wxSpellCheckEngineInterface {
public:
    bool IsWordInDictionary(wxString const& word) const override
    {
        ++lookups;
        return known.count(word) != 0 || std::count(personal.begin(), personal.end(), word) != 0;
    }
    std::vector<wxString> GetSuggestions(wxString const& word) const override
    {
        auto const found = suggestions.find(word);
        return found == suggestions.end() ? std::vector<wxString>() : found->second;
    }
    int AddWordToDictionary(wxString const& word) override
    {
        if (refuse.count(word) != 0)
            return 0;
        if (std::count(personal.begin(), personal.end(), word) == 0)
            personal.push_back(word);
        return 1;
    }
    bool RemoveWordFromDictionary(wxString const& word) override
    {
        auto const found = std::find(personal.begin(), personal.end(), word);
        if (refuse.count(word) != 0 || found == personal.end())
            return false;
        personal.erase(found);
        return true;
    }
    std::vector<wxString> GetWordListAsArray() const override { return personal; }

    std::set<wxString> known;
    std::map<wxString, std::vector<wxString>> suggestions;
    std::vector<wxString> personal;
    std::set<wxString> refuse;
    mutable int lookups = 0;
};

// Answers each question with the next (action, replacement) of its script; closes when the script ends.
class ScriptedSpellingAnswers : public wxSpellCheckUserInterface {
public:
    struct Answer {
        int action;
        wxString replacement;
    };
    explicit ScriptedSpellingAnswers(std::vector<Answer> script, std::vector<wxString>* asked)
        : m_script(std::move(script)), m_asked(asked)
    {
    }
    int PresentSpellCheckUserInterface(wxString const& word) override
    {
        SetMisspelledWord(word);
        m_asked->push_back(word);
        if (m_next >= m_script.size())
            return ACTION_CLOSE;
        m_strReplaceWithText = m_script[m_next].replacement;
        return m_script[m_next++].action;
    }

private:
    std::vector<Answer> m_script;
    std::size_t m_next = 0;
    std::vector<wxString>* m_asked;
};
