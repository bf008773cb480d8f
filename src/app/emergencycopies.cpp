#include "app/emergencycopies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include <wx/docview.h>
#include <wx/filename.h>

#include "document/autosave.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"

namespace {

void note(int fd, std::string const& line)
{
    std::string const text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t const written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            if (written < 0 && errno == EINTR)
                continue;
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

wxString copyName(wxFileName const& parts, std::uint32_t number)
{
    return wxString::Format("%s.autosave%u%s", parts.GetName(), number,
                            parts.HasExt() ? "." + parts.GetExt() : wxString());
}

} // namespace

void writeEmergencyCopies(wxDocManager* documents, wxString const& folder, int recordFd)
{
    if (documents == nullptr) {
        note(recordFd, "copies: none, no documents");
        return;
    }
    if (folder.empty()) {
        note(recordFd, "copies: none, no auto-save folder");
        return;
    }
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    AutoSaveTimer::CopyTable const table = AutoSaveTimer::scanFolder(folder);
    int written = 0;
    int failed = 0;
    for (wxObject* object : documents->GetDocumentsVector()) {
        auto* const document = dynamic_cast<ProjectDocument*>(object);
        if (document == nullptr)
            continue;
        wxString const name = AutoSaveTimer::autoSaveName(*document);
        note(recordFd, "project: " + name.utf8_string());
        if (!document->IsModified())
            continue;
        // What the copy stands for, so that the next start can say so.
        wxString const file = document->GetFilename();
        note(recordFd, "document: " + (file.empty() ? document->GetTitle() : file).utf8_string());
        wxFileName const parts(name);
        auto const found = table.find(name);
        std::uint32_t number =
            found == table.end() || found->second.empty() ? 1 : *found->second.rbegin() + 1;
        std::string const partial =
            wxFileName(folder, copyName(parts, number) + ".part").GetFullPath().utf8_string();
        ProjectManager* const project = document->PM();
        if (!project->serializer().serialize(wxString::FromUTF8(partial), project->m_saveCompressed)) {
            ::unlink(partial.c_str());
            note(recordFd, "failed: " + name.utf8_string());
            ++failed;
            continue;
        }
        // The complete file takes a name that nothing has: link fails rather than replace an existing file.
        bool linked = false;
        for (;; ++number) {
            std::string const target =
                wxFileName(folder, copyName(parts, number)).GetFullPath().utf8_string();
            if (::link(partial.c_str(), target.c_str()) == 0) {
                note(recordFd, "copy: " + target);
                linked = true;
                break;
            }
            if (errno != EEXIST || number == UINT32_MAX)
                break;
        }
        ::unlink(partial.c_str());
        if (linked) {
            ++written;
        } else {
            note(recordFd, "failed: " + name.utf8_string());
            ++failed;
        }
    }
    if (written == 0 && failed == 0)
        note(recordFd, "copies: none, no project had unsaved changes");
    else
        note(recordFd,
             "copies: " + std::to_string(written) + " written, " + std::to_string(failed) + " failed");
}
