#pragma once

#include <initializer_list>
#include <string>

// An activity's ID travels through Microsoft Project files in the task notes, as a line of its own; an
// import that had to renumber a task leaves the file's number in another such line. These put the lines in
// and take them out again together with the blank line that parts them from the user's notes, so that notes
// read back exactly as they were written, however often they travel. Texts are UTF-8.
namespace qvlexch {

extern char const* const kQuorvalIdLabel;
extern char const* const kMpxIdLabel;
extern char const* const kXmlIdLabel;

// The notes with "label id" added as a line of its own, after a blank line when there are notes.
std::string appendIdLine(std::string const& notes, char const* label, std::string const& id);

// Finds the last place where one of the labels stands with at least one character after it on its line:
// stores the rest of that line in id, removes label and id (and, when they end the notes, the blank line the
// export put in front of them) and answers true. Without one the notes stay as they are.
bool takeIdLine(std::string& notes, std::initializer_list<char const*> labels, std::string& id);

} // namespace qvlexch
