/*
 * Keeps an ID in free text and reads it back. appendIdLine leaves its input alone and returns a
 * longer copy, while takeIdLine searches from the end and edits the notes in place. The ID is
 * stored without escaping, so it must hold no newline: reading stops at the first one.
 */
#include "exchange/quorvalidnote.h"

#include <cstring>
#include <initializer_list>

namespace qvlexch {

char const* const kQuorvalIdLabel = "Quorval ID: ";
char const* const kMpxIdLabel = "MPX ID: ";
char const* const kXmlIdLabel = "XML ID: ";

std::string appendIdLine(std::string const& notes, char const* label, std::string const& id)
{
    std::string out = notes;
    if (!out.empty())
        out += "\n\n";
    out += label;
    out += id;
    return out;
}

bool takeIdLine(std::string& notes, std::initializer_list<char const*> labels, std::string& id)
{
    std::size_t best = std::string::npos;
    std::size_t bestLength = 0;
    for (char const* label : labels) {
        std::size_t const length = std::strlen(label);
        // The last occurrence that has something after the label on its line.
        for (std::size_t at = notes.rfind(label); at != std::string::npos;
             at = at == 0 ? std::string::npos : notes.rfind(label, at - 1)) {
            std::size_t const value = at + length;
            if (value < notes.size() && notes[value] != '\n') {
                // Labels compete by position, not by their order in the list: the hit nearest the
                // end of the notes wins.
                if (best == std::string::npos || at > best) {
                    best = at;
                    bestLength = length;
                }
                break;
            }
        }
    }
    if (best == std::string::npos)
        return false;
    std::size_t const value = best + bestLength;
    std::size_t const lineEnd = notes.find('\n', value);
    id = notes.substr(value, lineEnd == std::string::npos ? std::string::npos : lineEnd - value);
    // For "Dig\n\nMPX ID: 7" best is 5 and id becomes "7"; begin then drops to 3, which leaves
    // "Dig".
    std::size_t begin = best;
    // The blank line that the export put between the notes and the ID line goes with it.
    if (begin >= 2 && notes.compare(begin - 2, 2, "\n\n") == 0 &&
        (lineEnd == std::string::npos || lineEnd == notes.size()))
        begin -= 2;
    notes.erase(begin, lineEnd == std::string::npos ? std::string::npos : lineEnd - begin);
    return true;
}

} // namespace qvlexch
