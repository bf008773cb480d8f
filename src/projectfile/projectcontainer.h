#pragma once

// The bytes of a .qvx file around its XML: either the XML text, or a header line
// "QVX!!!!|VERSION=...|COMPRESSION=...|!!!!XVQ\n" and a zlib stream of the same text. Files written before
// carry one NUL after the text (in the stream when compressed); readers take both.
// The project serializer builds and walks the XML; these functions own the container, the disk and the
// limits that keep a damaged or hostile file from doing harm.

#include <cstddef>
#include <functional>
#include <string>

#include <wx/string.h>

#include "projectfile/quorvalversion.h"

struct stat;

namespace projectfile {

// The header line for a version, with "yes" or "no" and the closing line feed.
wxString createHeaderString(QuorvalVersion const& version, bool compressed);

// Header tests, on the header line without its line feed.
bool isValidHeader(wxString const& header);
QuorvalVersion getVersionFromHeader(wxString const& header);
// "yes" and "no" in any case, trailing blanks ignored; any other word is logged and counts as "no".
bool isCompressedFromHeader(wxString const& header);

// The whole file for printed XML (the text without a NUL): the text itself, or the current version's header
// line and the compressed text. False, logged, when compression fails.
bool encodeProjectFile(char const* xml, std::size_t size, bool compressed, std::string& bytes);

// Writes every byte at the start of the open file, cuts off whatever followed and flushes it to disk. The
// whole size is reserved before the first byte is written, so that a save that cannot fit (a full disk, the
// file-size limit) leaves the old content as it was. A failure is logged and returns false, with the error
// of the call that failed in errno.
bool writeProjectFile(int fd, std::string const& bytes);

// Tests end the program part-way through a project file's write: while a hook is set, the bytes are written
// in pieces and the hook is called before the first and after each, with how many of how many are written.
// Nothing is called otherwise, and the bytes go in one write.
void setWriteProgressHook(std::function<void(std::size_t written, std::size_t total)> hook);

// Saves by path without ever losing the last good file. Links are followed to the file they name in the
// end (a dangling link makes that file; a loop fails). A file the user may not write is refused. A new
// file beside the target replaces it only once complete, keeping the target's permissions, owner and
// attributes; a new target gets 0666 through the umask. A file with other hard links, whose owner or
// attributes a replacement cannot keep, or whose name a rename cannot replace (a file mounted over it), is
// written in place with a backup beside it until the new content is complete.
bool writeProjectFile(wxString const& path, std::string const& bytes);

// Where a name leads: the links at its end followed to the last name they lead to (which need not be
// there), in the real path of its folder, so that every name of one place gives the same text. Empty when
// the links lead round in a circle, or further than the system follows.
std::string placeOf(std::string const& path);

// Writes a file the program keeps in a folder of its own (a record of its run) as a regular file of its
// own: a complete new file (mode 0600) is renamed over the name, so that whatever had the name (a link, a
// pipe, a second name of another file) is replaced, never written through. False, logged, when the new file
// could not be written or renamed; the name then holds what it held.
bool replaceWithOwnFile(std::string const& path, std::string const& bytes);

// A free name beside `path` of the kind the writes by path give their new files (so that one left behind is
// known for an unfinished write), for a writer that must make the file itself, such as the fatal-signal
// handler.
std::string newFileNameBeside(std::string const& path);

// Makes a new file beside `path` under a free name of that kind and opens it for writing, for a writer that
// fills it through the descriptor: never a file that was there before, never what a link names. The mode
// goes through the umask. The descriptor, with `name` set to the new file's path; -1 when no file could be
// made (errno tells why).
int createNewFileBeside(std::string const& path, unsigned mode, std::string& name);

// A new file that takes the place of another once it is complete. While it is written it has no name, so
// that a program killed meanwhile leaves nothing behind; where the file system cannot make such a file it has
// a free name beside the other of the kind an unfinished write has.
struct Replacement {
    int fd = -1;
    // Empty while the file has no name.
    std::string name;
};
// Makes the new file in the folder of `target`, open for reading and writing: with the rights of `like`, the
// file at `target` (`giveRightsOf`), or without it with `mode` through the umask. False (errno tells why)
// when it could not be made or given those; `rightsKept` false when the owner, group or extended attributes
// of `like` could not be given to it (the file is then to be written in place, where it keeps them all).
bool createReplacement(std::string const& target, unsigned mode, struct stat const* like, Replacement& file,
                       bool& rightsKept);

// Gives the file open at `fd` the rights of another: the owner, group and mode of `like`, and the extended
// attributes of the file at `likePath` (no link followed), which hold its access control list and whatever
// the user attached to it; the file system's labels of its own (security.*) are left as the system gives
// them. An attribute the new file has and the other lacks (an access control list that its folder gives
// every new file) is taken off. False (errno tells why) when the owner, group or an attribute could not be
// given (`rightsKept` false) or the mode could not be set; what was given stays. A file that is no longer
// at `likePath` gives no attributes.
bool giveRightsOf(int fd, struct stat const& like, std::string const& likePath, bool& rightsKept);
// Puts the complete file at `target` in place of whatever has that name (a link there is replaced, never
// followed) and makes the change last. The descriptor stays open. False (errno tells why) when it could not:
// the file keeps no name then.
bool putInPlace(Replacement& file, std::string const& target);
// Closes and removes a file that was not put in place.
void discardReplacement(Replacement& file);
// Makes the folder's entries last: a file made or renamed there is on the disk once its folder is.
void flushFolder(std::string const& folder);

// Whether a file of that name is one of the new files that a write by path makes beside its target and
// renames over it once complete, and if so the number of the process that made it. Such a file left behind
// is a write its process never finished (it was killed); a backup of a write in place is not one, since it
// may hold the last good content.
bool unfinishedWriteProcess(std::string const& fileName, long& pid);

// The largest XML text a project file may hold, after any conversion: a project of 100,000 activities in a
// dozen storepoints stays far below it, and the XML parser and the model need several times the text.
constexpr std::size_t kMaximumProjectText = std::size_t(1) << 30;

// Reads the whole file from its start; a failed read, or a file longer than `limit`, is logged and returns
// false.
bool readProjectFile(int fd, std::string& bytes, std::size_t limit = kMaximumProjectText + 128);

// Files shorter than this (the NUL the reader appends included) are refused.
constexpr std::size_t kMinimumFileSize = 128;

// The header candidate of a read buffer: within its first 128 bytes, the bytes before the first line feed,
// or the first 127 when there is none. `length` receives how many bytes the header takes at the front,
// line feed included (128 when no line feed was found).
wxString headerCandidate(std::string const& buffer, std::size_t& length);

// How many bytes from a file's start `startsLikeProjectFile` looks at.
constexpr std::size_t kProjectFileStartSize = 4096;

// Whether a file's first bytes are those of a project file, whatever the file is named: the header line of
// a compressed file, or XML whose first element is the project (after a byte order mark, the declaration,
// comments and blanks). Says nothing of whether the rest reads.
bool startsLikeProjectFile(std::string const& start);

// The largest XML text a compressed file may inflate to; the XML parser cannot take more.
constexpr std::size_t kMaximumInflatedSize = std::size_t(1) << 31;

// Inflates a zlib or gzip stream into `xml`. A damaged stream keeps what was inflated (the parser then
// reports the damage); false, logged, when the content would exceed `limit` bytes.
bool inflateProjectXml(char const* data, std::size_t size, std::string& xml,
                       std::size_t limit = kMaximumInflatedSize);

// How a project file's compressed text is inflated.
struct InflateBounds {
    // The most the text may take once converted.
    std::size_t limit = kMaximumInflatedSize;
    // The content is ISO 8859-1 and is converted to UTF-8 as it comes out.
    bool latin1 = false;
    // The content is the project's XML text and its NUL: inflating stops at the NUL, and content that
    // cannot be XML (no '<' after the leading white space) is refused at once.
    bool projectXml = false;
};

// The bounds for the text of a compressed project file: the largest text the writer saves (`limit`), however
// well it compressed. A project of long repeated texts deflates as far as a bomb does, and whatever was saved
// must open again; a bomb costs no more memory than a plain file of that size.
InflateBounds projectInflateBounds(bool latin1, std::size_t limit = kMaximumProjectText);

bool inflateProjectXml(char const* data, std::size_t size, std::string& xml, InflateBounds const& bounds);

// Makes a text read as UTF-8 valid: each byte that is not part of a well-formed sequence is taken as ISO
// 8859-1, and character references to code points that no text may hold become U+FFFD. Returns how many
// bytes and references were repaired; the text is only copied when there are some.
std::size_t repairUtf8(std::string& text);

// The text of an ISO 8859-1 buffer in UTF-8.
std::string latin1ToUtf8(std::string const& latin1);

} // namespace projectfile
