#pragma once

// How the copies the program keeps of open projects are named: the auto-save timer's numbered copies and
// the copies a crash makes, side by side in the auto-save folder. Every unit that writes, finds, keeps or
// prunes a copy names it here, so that the names never drift apart.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <wx/string.h>

class wxDocument;

namespace copynames {

// What made a copy: the timer, which keeps only the newest, or a crash, whose copies stay.
enum class CopyKind { Timer, Crash };

// A fresh key for a document never saved: different for every document of every run of the program.
std::uint32_t newDocumentKey();

// The name under which a document's copies are kept: its file name with a short key of its full path
// before the extension ("Plan-1a2b3c4d.qvx"), so that two projects of the same name in different folders
// never share copies; a document never saved goes by its title and a key of its own, made when the
// document was ("unnamed1-n5e6f7a8b.qvx"), so that the "unnamed1" of a later start never takes them. A
// document whose file is itself a copy (a recovered project) goes by the name of the project that copy
// stands for, so that the copies of a copy never take a name one generation longer.
wxString autoSaveName(wxDocument const& document);

// The name of the project a copy's file name stands for ("Plan-1a2b3c4d.qvx" for
// "Plan-1a2b3c4d.crash2.qvx", also through copies of copies that older releases named after the copy);
// nothing when the file name is no copy of this program.
std::optional<wxString> originalName(wxString const& fileName);

// The name of a copy: "<name>.autosave<number>[.<extension>]" for the timer's,
// "<name>.crash<number>[...]" for a crash's, of the name `autoSaveName` gives.
wxString copyName(wxString const& name, std::uint32_t number, CopyKind kind = CopyKind::Timer);

// The copies of one kind in a folder by the name of their project: the whole file name must be a
// `copyName` of that kind.
using CopyTable = std::map<wxString, std::set<std::uint32_t>>;
CopyTable scanFolder(wxString const& folder, CopyKind kind = CopyKind::Timer);

// The project name and number of a file name that is a `copyName` of that kind.
std::optional<std::pair<wxString, std::uint32_t>> parseCopyName(wxString const& fileName, CopyKind kind);

// Gives the finished file `file` the first copy name of `name` of that kind in `folder` that nothing has,
// from `number` on: a link never replaces an existing file. Answers the copy's path, or an empty text when
// no name could be taken; `file` itself stays.
std::string linkAsCopy(std::string const& file, wxString const& folder, wxString const& name,
                       std::uint32_t number, CopyKind kind);

} // namespace copynames
