#include "document/copynames.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include <boost/regex.hpp>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "document/projectdocument.h"
#include "document/useridentity.h"
#include "projectfile/projectcontainer.h"

namespace copynames {

namespace {

// FNV-1a: the same key for the same path on every run and every machine.
std::uint32_t pathKey(std::string const& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// The word between a copy's project name and its number.
char const* copyWord(CopyKind kind)
{
    return kind == CopyKind::Crash ? "crash" : "autosave";
}

// Every copy is a project file of the program's own.
char const kCopyExtension[] = ".qvx";

// The text cut, on a character's boundary, to at most `room` bytes of UTF-8.
wxString cutToBytes(wxString const& text, std::size_t room)
{
    std::string const bytes = text.utf8_string();
    if (bytes.size() <= room)
        return text;
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return wxString::FromUTF8(bytes.substr(0, cut));
}

// The stem of a project name cut, on a character's boundary, so that every copy name made of it with a key
// of `keyLength` bytes fits in a file name of the system: the longest is "<stem><key>.autosave<10
// digits>.qvx". The key, made of the whole name, keeps two projects apart that the cut leaves alike.
wxString fittedStem(wxString const& stem, std::size_t keyLength)
{
    std::size_t const longestRest =
        keyLength + 1 + std::strlen(copyWord(CopyKind::Timer)) + 10 + (sizeof kCopyExtension - 1);
    return cutToBytes(stem, NAME_MAX > longestRest ? NAME_MAX - longestRest : 0);
}

// The whole file name of a copy of that kind: the project's name, the word, the number.
boost::regex const& copyPattern(CopyKind kind)
{
    static boost::regex const timer("(.*)\\.autosave(\\d+)\\.qvx");
    static boost::regex const crash("(.*)\\.crash(\\d+)\\.qvx");
    return kind == CopyKind::Crash ? crash : timer;
}

// Gives the complete file `file` the first copy name of `name` of that kind in `folder` that nothing has,
// from `number` on: a second name never replaces an existing file. The new name's path, or an empty text.
std::string linkAsCopy(std::string const& file, wxString const& folder, wxString const& name,
                       std::uint32_t number, CopyKind kind)
{
    for (;; ++number) {
        std::string const target =
            wxFileName(folder, copyName(name, number, kind)).GetFullPath().utf8_string();
        if (::link(file.c_str(), target.c_str()) == 0)
            return target;
        if (errno != EEXIST || number == UINT32_MAX)
            return std::string();
    }
}

} // namespace

std::uint32_t newDocumentKey()
{
    static std::uint32_t made = 0;
    ProcessIdentity const process = currentProcess();
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    return pathKey(process.boot + " " + std::to_string(process.pid) + " " + std::to_string(process.started) +
                   " " + std::to_string(++made) + " " +
                   std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

wxString fittedFileName(wxString const& name, wxString const& ending)
{
    std::size_t const length = name.utf8_string().size() + ending.utf8_string().size();
    if (length <= NAME_MAX)
        return name + ending;
    // "-" and eight digits of the key.
    std::size_t const rest = 9 + ending.utf8_string().size();
    return wxString::Format("%s-%08x%s", cutToBytes(name, NAME_MAX > rest ? NAME_MAX - rest : 0),
                            pathKey(name.utf8_string()), ending);
}

wxString keptBackupStem(std::string const& place)
{
    wxString const name = wxFileName(wxString(place.c_str(), wxConvFile)).GetName();
    return wxString::Format("%s-%08x", fittedStem(name, 9), pathKey(place));
}

bool ofNewDocument(wxString const& name)
{
    static boost::regex const newKey(".*-n[0-9a-f]{8}\\.qvx");
    return boost::regex_match(name.utf8_string(), newKey);
}

wxString copyName(wxString const& name, std::uint32_t number, CopyKind kind)
{
    return wxString::Format("%s.%s%u%s", wxFileName(name).GetName(), copyWord(kind), number, kCopyExtension);
}

std::optional<wxString> originalName(wxString const& fileName)
{
    // Only the names this program gives: a project name that ends in the key of a path or of a new document.
    static boost::regex const keyed("(.*)-(n?[0-9a-f]{8})\\.qvx");
    std::optional<wxString> found;
    wxString name = fileName;
    // Older releases named the copies of a copy after the copy: each round takes one generation off.
    for (int generation = 0; generation < 64; ++generation) {
        std::optional<wxString> const project = projectOfCopy(name);
        if (!project)
            break;
        boost::smatch match;
        std::string const text = project->utf8_string();
        if (!boost::regex_match(text, match, keyed))
            break;
        found = project;
        name = wxString::FromUTF8(std::string(match[1]) + kCopyExtension);
    }
    return found;
}

wxString autoSaveName(wxDocument const& document)
{
    wxString const path = document.GetFilename();
    if (!path.empty()) {
        if (auto const original = originalName(wxFileName(path).GetFullName()))
            return *original;
    }
    if (!document.GetDocumentSaved() || path.empty()) {
        wxString const title = document.GetTitle().empty() ? wxString("unnamed1") : document.GetTitle();
        auto const* const project = dynamic_cast<ProjectDocument const*>(&document);
        if (project == nullptr)
            return fittedStem(wxFileName(title).GetName(), 0) + ".qvx";
        return wxString::Format("%s-n%08x.qvx", fittedStem(wxFileName(title).GetName(), 10),
                                project->autoSaveKey());
    }
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return wxString::Format("%s-%08x%s", fittedStem(name.GetName(), 9),
                            pathKey(name.GetFullPath().utf8_string()), kCopyExtension);
}

std::optional<std::pair<wxString, std::uint32_t>> parseCopyName(wxString const& fileName, CopyKind kind)
{
    std::string const name = fileName.utf8_string();
    boost::smatch match;
    if (!boost::regex_match(name, match, copyPattern(kind)))
        return std::nullopt;
    std::string const digits = match[2];
    // A number too large to count on is somebody else's file.
    if (digits.size() > 10 || std::stoull(digits) > UINT32_MAX)
        return std::nullopt;
    return std::make_pair(wxString::FromUTF8(std::string(match[1]) + kCopyExtension),
                          static_cast<std::uint32_t>(std::stoull(digits)));
}

std::optional<wxString> projectOfCopy(wxString const& fileName)
{
    for (CopyKind const kind : {CopyKind::Timer, CopyKind::Crash}) {
        if (auto const parsed = parseCopyName(fileName, kind))
            return parsed->first;
    }
    return std::nullopt;
}

bool isOwnCopy(wxString const& fileName)
{
    return projectOfCopy(fileName).has_value();
}

std::optional<std::uint32_t> nextNumber(CopyTable const& table, wxString const& name)
{
    auto const found = table.find(name);
    if (found == table.end() || found->second.empty())
        return 1u;
    if (*found->second.rbegin() == UINT32_MAX)
        return std::nullopt;
    return *found->second.rbegin() + 1;
}

CopyTable scanFolder(wxString const& folder, CopyKind kind)
{
    CopyTable table;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return table;
    wxString file;
    for (bool more = dir.GetFirst(&file, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&file)) {
        if (auto const copy = parseCopyName(file, kind))
            table[copy->first].insert(copy->second);
    }
    return table;
}

std::string writeCopy(wxString const& folder, wxString const& name, CopyKind kind,
                      std::function<bool(int partial)> const& write)
{
    std::optional<std::uint32_t> const number = nextNumber(scanFolder(folder, kind), name);
    if (!number)
        return std::string();
    std::string partial;
    int const fd = projectfile::createNewFileBeside(
        wxFileName(folder, copyName(name, *number, kind)).GetFullPath().utf8_string(), 0666, partial);
    if (fd < 0)
        return std::string();
    bool written = write(fd);
    if (::close(fd) != 0)
        written = false;
    std::string copy;
    if (written)
        copy = linkAsCopy(partial, folder, name, *number, kind);
    ::unlink(partial.c_str());
    return copy;
}

std::string keepAs(std::string const& file, wxString const& folder, wxString const& name, CopyKind kind)
{
    std::optional<std::uint32_t> const number = nextNumber(scanFolder(folder, kind), name);
    if (!number)
        return std::string();
    std::string const kept = linkAsCopy(file, folder, name, *number, kind);
    if (!kept.empty())
        return kept;
    return writeCopy(folder, name, kind, [&file](int partial) {
        int const source = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (source < 0)
            return false;
        std::string bytes;
        bool const read = projectfile::readProjectFile(source, bytes);
        ::close(source);
        return read && projectfile::writeProjectFile(partial, bytes);
    });
}

void DocumentCopies::note(wxDocument const* document, wxString const& copy, std::uint64_t changes)
{
    Newest& kept = m_newest[document];
    kept.copy = copy;
    kept.changes = changes;
    kept.written.push_back(copy);
}

wxString DocumentCopies::newest(wxDocument const* document) const
{
    auto const found = m_newest.find(document);
    return found == m_newest.end() ? wxString() : found->second.copy;
}

wxString DocumentCopies::newestSince(wxDocument const* document, std::uint64_t changes) const
{
    auto const found = m_newest.find(document);
    return found == m_newest.end() || found->second.changes <= changes ? wxString() : found->second.copy;
}

bool DocumentCopies::holds(wxDocument const* document, std::uint64_t changes) const
{
    auto const found = m_newest.find(document);
    return found != m_newest.end() && found->second.changes == changes;
}

void DocumentCopies::keepOnly(std::vector<wxDocument const*> const& open)
{
    for (auto kept = m_newest.begin(); kept != m_newest.end();) {
        if (std::find(open.begin(), open.end(), kept->first) == open.end())
            kept = m_newest.erase(kept);
        else
            ++kept;
    }
}

bool DocumentCopies::isNewestOfAnother(wxString const& copy, wxDocument const* document) const
{
    return std::any_of(m_newest.begin(), m_newest.end(), [&copy, document](auto const& kept) {
        return kept.first != document && kept.second.copy == copy;
    });
}

std::vector<wxString> DocumentCopies::writtenOf(wxDocument const* document) const
{
    auto const found = m_newest.find(document);
    return found == m_newest.end() ? std::vector<wxString>() : found->second.written;
}

bool DocumentCopies::written(wxString const& copy) const
{
    return std::any_of(m_newest.begin(), m_newest.end(), [&copy](auto const& kept) {
        std::vector<wxString> const& written = kept.second.written;
        return std::find(written.begin(), written.end(), copy) != written.end();
    });
}

void DocumentCopies::removed(wxString const& copy)
{
    for (auto& kept : m_newest) {
        std::vector<wxString>& written = kept.second.written;
        written.erase(std::remove(written.begin(), written.end(), copy), written.end());
    }
}

std::vector<wxString> DocumentCopies::forget(wxDocument const* document)
{
    auto const found = m_newest.find(document);
    if (found == m_newest.end())
        return {};
    std::vector<wxString> own = std::move(found->second.written);
    m_newest.erase(found);
    // A number freed by pruning may have been written again for another document of the same name.
    own.erase(std::remove_if(own.begin(), own.end(), [this](wxString const& copy) { return written(copy); }),
              own.end());
    return own;
}

} // namespace copynames
