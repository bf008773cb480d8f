#pragma once

// The copies the program keeps of open projects, the auto-save timer's numbered copies and the copies a
// crash makes, side by side in the auto-save folder: how they are named, which files of the folder are
// copies of the program's own, which copy is the newest of which open document, the number the next copy
// takes, and how a copy is written (a partial file that takes its name only once it is complete, never over
// another file). The timer, the crash handling, the start that keeps a killed program's copies and the
// question about old copies all ask here, so that the copies' rules never drift apart.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
// stands for, so that the copies of a copy never take a name one generation longer. A copy is a project file
// of the program's own, whatever the extension of the file it was made of: its name ends in ".qvx". A long
// name is cut (on a character's boundary) so that every copy's name fits in a file name of the system; the
// key, made of the whole path, keeps apart the projects the cut leaves alike.
wxString autoSaveName(wxDocument const& document);

// A file name of `name` followed by `ending` that fits in a file name of the system: the two as they are
// when they fit; otherwise `name` cut on a character's boundary, "-", a key of the whole `name` and
// `ending`, so that two long names that the cut leaves alike keep apart. The copies' names are cut by the
// same rule.
wxString fittedFileName(wxString const& name, wxString const& ending);

// The name under which the program keeps the backups of the project file at `place` (its path, without
// links) in a folder of its own, where none can be made beside the file: the file's name without its
// extension, cut as a copy's is, and a short key of the whole path ("Plan-1a2b3c4d"), so that two projects
// of the same name in different folders never share them.
wxString keptBackupStem(std::string const& place);

// Whether copies of that name (as `autoSaveName` gives it) are of a document never saved: its key is the
// document's own, not that of a file's path.
bool ofNewDocument(wxString const& name);

// The name of the project a copy's file name stands for ("Plan-1a2b3c4d.qvx" for
// "Plan-1a2b3c4d.crash2.qvx", also through copies of copies that older releases named after the copy);
// nothing when the file name is no copy of this program.
std::optional<wxString> originalName(wxString const& fileName);

// The name of a copy: "<name>.autosave<number>.qvx" for the timer's, "<name>.crash<number>.qvx" for a
// crash's, of the name `autoSaveName` gives.
wxString copyName(wxString const& name, std::uint32_t number, CopyKind kind = CopyKind::Timer);

// The copies of one kind in a folder by the name of their project: the whole file name must be a
// `copyName` of that kind.
using CopyTable = std::map<wxString, std::set<std::uint32_t>>;
CopyTable scanFolder(wxString const& folder, CopyKind kind = CopyKind::Timer);

// The project name and number of a file name that is a `copyName` of that kind.
std::optional<std::pair<wxString, std::uint32_t>> parseCopyName(wxString const& fileName, CopyKind kind);

// The project name of a file name that is a copy of the program's own, of either kind.
std::optional<wxString> projectOfCopy(wxString const& fileName);
// Whether a file name is a copy of the program's own: only those are ever pruned or removed, whatever else
// lies in the folder.
bool isOwnCopy(wxString const& fileName);

// The number the next copy of `name` takes, one above the highest copy of the table; none when no number
// is left.
std::optional<std::uint32_t> nextNumber(CopyTable const& table, wxString const& name);

// Writes a new copy of `name` of that kind into `folder`: `write` fills the partial file through the
// descriptor it is given and answers whether it did; the complete file then takes the first copy name from
// the next number on that nothing has, so that no file is ever written over, and the partial file's name
// goes. The partial file is made new in the folder under a free name of the kind an unfinished write has
// (one that a killed writer left is removed at the next start), never at a name known in advance, so that
// nothing put there (a link, another file) is ever written through. Answers the copy's path, or an empty
// text when no copy could be written.
std::string writeCopy(wxString const& folder, wxString const& name, CopyKind kind,
                      std::function<bool(int partial)> const& write);

// Gives the complete copy `file` in `folder` a name of that kind too: a second name of the same file,
// which takes no room (a full disk keeps it all the same), or where the file system has none, a copy
// written as `writeCopy` writes. Answers the new name's path, or an empty text when it could not be given.
std::string keepAs(std::string const& file, wxString const& folder, wxString const& name, CopyKind kind);

// Which copies were written of which open document, which of them is the newest, and how far the document's
// changes had come when it was written: each document by itself, so that two open documents of one name
// never share a copy.
class DocumentCopies {
public:
    void note(wxDocument const* document, wxString const& copy, std::uint64_t changes);
    // The newest copy of the document; empty while none was written.
    wxString newest(wxDocument const* document) const;
    // The newest copy of the document when it was written after the document's changes had come to
    // `changes` (when it was last saved): only such a copy holds work its file lacks. Empty otherwise.
    wxString newestSince(wxDocument const* document, std::uint64_t changes) const;
    // Whether the newest copy holds the document as its changes stand at `changes`.
    bool holds(wxDocument const* document, std::uint64_t changes) const;
    // Forgets the documents that are open no more (the address of one may come back as a new one's).
    void keepOnly(std::vector<wxDocument const*> const& open);
    // Whether the copy is the newest of an open document other than `document`: the pruning of one
    // document's copies never removes it.
    bool isNewestOfAnother(wxString const& copy, wxDocument const* document) const;
    // The copies written of the document, oldest first.
    std::vector<wxString> writtenOf(wxDocument const* document) const;
    // Whether the copy was written of an open document.
    bool written(wxString const& copy) const;
    // Forgets a copy that was removed.
    void removed(wxString const& copy);
    // Forgets the document, and answers the copies that were written of it and of no other open document,
    // oldest first.
    std::vector<wxString> forget(wxDocument const* document);

private:
    struct Newest {
        wxString copy;
        std::uint64_t changes = 0;
        // Every copy written of the document, oldest first.
        std::vector<wxString> written;
    };
    std::map<wxDocument const*, Newest> m_newest;
};

} // namespace copynames
