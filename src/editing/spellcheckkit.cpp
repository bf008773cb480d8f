/*
 * Splits a text into words, asks the registered user interface about the unknown ones and rebuilds
 * the text from the answers. CheckSpelling takes word positions from spelling_words, filters out
 * words that need no question, and calls PresentSpellCheckUserInterface for the rest. The dialog
 * side blocks in ShowModal until answer() has stored an action, which the engine then reads
 * together with the replacement text. The always-lists belong to the engine, so they carry over
 * from one text to the next.
 */
#include "editing/spellcheckkit.h"

#include <glog/logging.h>

namespace {

// Below 0x80 only letters and digits count, so an underscore separates words. 0x2019 must stay
// out: as a word character it would never reach the apostrophe test in spelling_words, and a
// closing quote would stick to its word.
bool isWordCharacter(wxUniChar c)
{
    wxUint32 const code = c.GetValue();
    if (code < 0x80)
        return (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    // Letters of other scripts; blanks and punctuation of the wider sets still separate words.
    return !wxIsspace(c) && !wxIspunct(c) && code != 0x2019 && code != 0x00A0;
}

bool isApostrophe(wxUniChar c)
{
    return c == '\'' || c.GetValue() == 0x2019;
}

bool holdsDigit(wxString const& word)
{
    for (wxUniChar c : word) {
        if (c >= '0' && c <= '9')
            return true;
    }
    return false;
}

} // namespace

std::vector<SpellingWord> spelling_words(wxString const& text)
{
    std::vector<SpellingWord> words;
    std::size_t const length = text.length();
    std::size_t i = 0;
    while (i < length) {
        if (!isWordCharacter(text[i])) {
            ++i;
            continue;
        }
        std::size_t const start = i;
        // For "don't 'go'" the apostrophe at 3 is followed by t, giving start 0 and length 5. The
        // quote at 6 cannot start a word and the one at 9 has nothing after it, giving start 7 and
        // length 2.
        while (i < length) {
            if (isWordCharacter(text[i])) {
                ++i;
            } else if (isApostrophe(text[i]) && i + 1 < length && isWordCharacter(text[i + 1])) {
                // "don't" is one word; a closing quote is not part of it.
                i += 2;
            } else {
                break;
            }
        }
        words.push_back({start, i - start});
    }
    return words;
}

bool is_dictionary_word(wxString const& word)
{
    if (word.empty())
        return false;
    for (wxUniChar c : word) {
        wxUint32 const code = c.GetValue();
        // A plain blank (0x20) passes, so "New York" is accepted, while a tab is refused.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029)
            return false;
    }
    return true;
}

// The parent is not used: wxDialog is default-constructed, and the derived class must call Create
// before the dialog can be shown.
wxSpellCheckDialogInterface::wxSpellCheckDialogInterface(wxWindow*, wxSpellCheckEngineInterface* engine)
    : wxSpellCheckUserInterface(engine)
{
}

int wxSpellCheckDialogInterface::PresentSpellCheckUserInterface(wxString const& word)
{
    SetMisspelledWord(word);
    // Clears the previous question's answer; otherwise a modal run that ends without one would
    // repeat it.
    m_nLastAction = ACTION_INITIAL;
    ShowModal();
    return m_nLastAction;
}

void wxSpellCheckDialogInterface::answer(int action)
{
    m_nLastAction = action;
    // EndModal is valid only during a modal run. Its code is ignored, since the caller reads
    // m_nLastAction.
    if (IsModal())
        EndModal(1);
}

wxSpellCheckEngineInterface::wxSpellCheckEngineInterface() = default;

wxSpellCheckEngineInterface::~wxSpellCheckEngineInterface() = default;

// The interface must be heap-allocated and must not be the one already held, because reset deletes
// the old one.
void wxSpellCheckEngineInterface::SetSpellCheckUserInterface(wxSpellCheckUserInterface* ui)
{
    m_ui.reset(ui);
    if (ui != nullptr)
        ui->SetSpellCheckEngine(this);
}

wxString wxSpellCheckEngineInterface::CheckSpelling(wxString const& text)
{
    if (!m_ui)
        return text;
    wxString result;
    std::size_t copied = 0;
    // The positions refer to the original text throughout, so replacements of another length do
    // not disturb them and are not checked themselves.
    for (SpellingWord const& found : spelling_words(text)) {
        wxString const word = text.substr(found.start, found.length);
        if (holdsDigit(word) || m_ignoreAlways.count(word) != 0 || IsWordInDictionary(word))
            continue;
        wxString replacement;
        auto const always = m_replaceAlways.find(word);
        if (always != m_replaceAlways.end()) {
            replacement = always->second;
        } else {
            int const action = m_ui->PresentSpellCheckUserInterface(word);
            // Corrections made so far survive: the rest of the text is appended unchanged after
            // the loop.
            if (action == wxSpellCheckUserInterface::ACTION_CLOSE)
                break;
            if (action == wxSpellCheckUserInterface::ACTION_IGNORE_ALWAYS)
                m_ignoreAlways.insert(word);
            // Here copied stays put, so a word left alone is carried over with the next stretch of
            // text.
            if (action != wxSpellCheckUserInterface::ACTION_REPLACE &&
                action != wxSpellCheckUserInterface::ACTION_REPLACE_ALWAYS)
                continue;
            replacement = m_ui->GetReplacementText();
            // The key is the exact spelling, so "Teh" is still asked about after "teh" was
            // replaced for good.
            if (action == wxSpellCheckUserInterface::ACTION_REPLACE_ALWAYS)
                m_replaceAlways[word] = replacement;
        }
        // Adds the untouched text since the last replacement, then the new word. For "teh cat"
        // with "the", copied becomes 3 and the tail " cat" completes "the cat".
        result += text.substr(copied, found.start - copied);
        result += replacement;
        copied = found.start + found.length;
    }
    result += text.substr(copied);
    return result;
}
