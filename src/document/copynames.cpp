#include "document/copynames.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

#include <boost/regex.hpp>
#include <wx/dir.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include "document/projectdocument.h"
#include "document/useridentity.h"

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

std::optional<wxString> projectOfCopy(wxString const& fileName)
{
    for (CopyKind const kind : {CopyKind::Timer, CopyKind::Crash}) {
        if (auto const parsed = parseCopyName(fileName, kind))
            return parsed->first;
    }
    return std::nullopt;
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

wxString copyName(wxString const& name, std::uint32_t number, CopyKind kind)
{
    wxFileName const parts(name);
    return wxString::Format("%s.%s%u%s", parts.GetName(), copyWord(kind), number,
                            parts.HasExt() ? "." + parts.GetExt() : wxString());
}

std::optional<wxString> originalName(wxString const& fileName)
{
    // Only the names this program gives: a project name that ends in the key of a path or of a new document.
    static boost::regex const keyed("(.*)-(n?[0-9a-f]{8})(\\.[^.]*)?");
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
        name = wxString::FromUTF8(std::string(match[1]) + std::string(match[3]));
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
            return wxFileName(title).GetName() + ".qvx";
        return wxString::Format("%s-n%08x.qvx", wxFileName(title).GetName(), project->autoSaveKey());
    }
    wxFileName name(path);
    name.MakeAbsolute();
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    wxString const extension = name.HasExt() ? "." + name.GetExt() : wxString(".qvx");
    return wxString::Format("%s-%08x%s", name.GetName(), pathKey(name.GetFullPath().utf8_string()),
                            extension);
}

std::optional<std::pair<wxString, std::uint32_t>> parseCopyName(wxString const& fileName, CopyKind kind)
{
    boost::regex const pattern(std::string("(.*)\\.") + copyWord(kind) + "(\\d+)(\\.[^.]*)?");
    std::string const name = fileName.utf8_string();
    boost::smatch match;
    if (!boost::regex_match(name, match, pattern))
        return std::nullopt;
    std::string const digits = match[2];
    // A number too large to count on is somebody else's file.
    if (digits.size() > 10 || std::stoull(digits) > UINT32_MAX)
        return std::nullopt;
    return std::make_pair(wxString::FromUTF8(std::string(match[1]) + std::string(match[3])),
                          static_cast<std::uint32_t>(std::stoull(digits)));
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

} // namespace copynames
