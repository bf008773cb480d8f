/*
 * Checks words and suggests spellings through Hunspell, together with a personal word list kept as
 * one UTF-8 word per line. Initializing builds the engine from an affix file and a word file, then
 * feeds it the personal words. Adding or removing a word writes the changed list to disk first and
 * touches the list in memory and the engine only after that succeeds. A background thread does the
 * slow loading and reports to the frame through two atomics and a queued call.
 */
#include "app/spellcheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <glog/logging.h>
#include <hunspell/hunspell.hxx>

#include "app/mainquorvalframe.h"
#include "projectfile/projectcontainer.h"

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
    // On Linux a stream may open a directory without complaint, so the file type is checked
    // separately.
    return isFile(path) && std::ifstream(path).is_open();
}

} // namespace

SpellCheckEngine::SpellCheckEngine() = default;
// Defined where hunspell.hxx is included, so the engine's type is complete when its owner destroys
// it.
SpellCheckEngine::~SpellCheckEngine() = default;

wxString SpellCheckEngine::dictionaryName(wxString const& language)
{
    if (language == "English (United States)")
        return "en_US";
    if (language == "English (United Kingdom)")
        return "en_GB";
    // Any other language is taken as the base name of its files: "de_DE" leads to de_DE.aff and
    // de_DE.dic.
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
    // Runs after the engine exists, since the personal words are added to it as they are read.
    loadPersonalDictionary();
    return true;
}

void SpellCheckEngine::loadPersonalDictionary()
{
    m_personalWords.clear();
    if (m_personalPath.empty())
        return;
    std::ifstream in(std::string(m_personalPath.fn_str()), std::ios::binary);
    // A missing or unopenable list simply means no personal words; initialization still succeeds.
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        wxString const word = wxString::FromUTF8(line);
        // A line that is not one valid word (a hand-edited file, bytes that are not UTF-8) is left out.
        if (!is_dictionary_word(word) ||
            std::find(m_personalWords.begin(), m_personalWords.end(), word) != m_personalWords.end())
            continue;
        m_personalWords.push_back(word);
        if (m_engine)
            m_engine->add(line);
    }
}

bool SpellCheckEngine::savePersonalDictionary(std::vector<wxString> const& words) const
{
    // With no path set, changes count as saved and last only as long as this object.
    if (m_personalPath.empty())
        return true;
    std::string bytes;
    for (wxString const& word : words) {
        bytes += word.utf8_string();
        bytes += '\n';
    }
    // The new file replaces the old one only once it is complete, so a failed write keeps the old words.
    if (!projectfile::writeProjectFile(m_personalPath, bytes)) {
        LOG(ERROR) << "Could not write the personal dictionary '" << m_personalPath.utf8_string() << "'";
        return false;
    }
    return true;
}

int SpellCheckEngine::AddWordToDictionary(wxString const& word)
{
    if (!is_dictionary_word(word))
        return 0;
    // A word already listed is reported as success without another write or a second entry.
    if (std::find(m_personalWords.begin(), m_personalWords.end(), word) != m_personalWords.end())
        return 1;
    // The change is made on a copy, so a failed write leaves the file, the list and the engine in
    // agreement.
    std::vector<wxString> words = m_personalWords;
    words.push_back(word);
    if (!savePersonalDictionary(words))
        return 0;
    m_personalWords = std::move(words);
    if (m_engine)
        m_engine->add(word.utf8_string());
    return 1;
}

bool SpellCheckEngine::RemoveWordFromDictionary(wxString const& word)
{
    auto const found = std::find(m_personalWords.begin(), m_personalWords.end(), word);
    if (found == m_personalWords.end())
        return false;
    std::vector<wxString> words = m_personalWords;
    // The iterator belongs to the member list, so its offset is carried over to the copy: a match
    // at index 2 erases index 2 there.
    words.erase(words.begin() + (found - m_personalWords.begin()));
    if (!savePersonalDictionary(words))
        return false;
    m_personalWords = std::move(words);
    if (m_engine)
        m_engine->remove(word.utf8_string());
    return true;
}

bool SpellCheckEngine::IsWordInDictionary(wxString const& word) const
{
    // Without an engine no word is accepted, so false alone does not prove a misspelling.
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
    engine->setPersonalDictionaryPath(m_personalPath);
    // The engine is published before its dictionaries are loaded; a non-null pointer therefore
    // does not mean it can be used, and only the ready flag, stored after loading, tells that.
    m_frame->m_spellChecker.store(engine, std::memory_order_release);
    bool const ready = engine->InitializeSpellCheckEngine();
    m_frame->m_spellCheckerReady.store(ready, std::memory_order_release);
    // The frame waits for this thread before it goes, and a call still queued goes with it.
    MainQuorvalFrame* const frame = m_frame;
    // The queued call runs later in the main loop, so it captures the frame itself and not this
    // thread object. It is queued on failure too.
    frame->CallAfter([frame] { frame->spellCheckerLoaded(); });
    return nullptr;
}
