#include "app/spellcheck.h"

#include <sys/stat.h>

#include <fstream>

#include <hunspell/hunspell.hxx>

#include "app/mainquorvalframe.h"

namespace {

bool isFile(std::string const& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

// The engine reads its files without telling whether it could: a file it cannot open would leave it
// rejecting every word.
bool isReadable(std::string const& path)
{
    return isFile(path) && std::ifstream(path).is_open();
}

} // namespace

SpellCheckEngine::SpellCheckEngine() = default;
SpellCheckEngine::~SpellCheckEngine() = default;

wxString SpellCheckEngine::dictionaryName(wxString const& language)
{
    if (language == "English (United States)")
        return "en_US";
    if (language == "English (United Kingdom)")
        return "en_GB";
    return language;
}

bool SpellCheckEngine::InitializeSpellCheckEngine()
{
    wxString const base = m_dictionaryPath + "/" + dictionaryName(m_language);
    std::string const affix(wxString(base + ".aff").fn_str());
    std::string const words(wxString(base + ".dic").fn_str());
    if (!isReadable(affix) || !isReadable(words))
        return false;
    m_engine = std::make_unique<Hunspell>(affix.c_str(), words.c_str());
    return true;
}

bool SpellCheckEngine::IsWordInDictionary(wxString const& word) const
{
    return m_engine != nullptr && m_engine->spell(word.utf8_string());
}

std::vector<wxString> SpellCheckEngine::GetSuggestions(wxString const& word) const
{
    std::vector<wxString> suggestions;
    if (m_engine == nullptr)
        return suggestions;
    for (std::string const& suggestion : m_engine->suggest(word.utf8_string()))
        suggestions.push_back(wxString::FromUTF8(suggestion));
    return suggestions;
}

wxThread::ExitCode SpellCheckInitializeThread::Entry()
{
    auto* const engine = new SpellCheckEngine;
    engine->setDictionaryPath(m_dictionaryPath);
    engine->setLanguage("English (United States)");
    m_frame->m_spellChecker.store(engine, std::memory_order_release);
    bool const ready = engine->InitializeSpellCheckEngine();
    m_frame->m_spellCheckerReady.store(ready, std::memory_order_release);
    return nullptr;
}
