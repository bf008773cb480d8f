/*
 * Goes through the document manager's documents, writes a crash copy of each open project with
 * unsaved changes and notes each step on the record's descriptor. A project's name and document
 * are noted before its copy is attempted, so a record cut short still shows how far the work got.
 * One project's failure is counted and the loop goes on to the next.
 */
#include "app/emergencycopies.h"

#include <string>

#include <wx/docview.h>

#include "app/crashrecord.h"
#include "document/copynames.h"
#include "document/programfolders.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "document/projectserializer.h"
#include "projectfile/wholewrite.h"

namespace {

// What cannot be noted cannot be told either: the copy itself is all that counts.
void noteInRecord(int fd, std::string const& text)
{
    (void)projectfile::writeWhole(fd, text);
}

void noteInRecord(int fd, char const* key, std::string const& value)
{
    noteInRecord(fd, crashrecord::line(key, value));
}

} // namespace

void writeEmergencyCopies(wxDocManager* documents, wxString const& folder, int recordFd)
{
    // Every way out of this function writes a summary line first, this early one included.
    if (documents == nullptr) {
        noteInRecord(recordFd, crashrecord::copiesSummary("none, no documents", 0));
        return;
    }
    // Without a folder no copy can be made, so the modified projects are only counted: with three
    // projects, two of them modified, the summary carries 2.
    if (folder.empty()) {
        std::size_t modified = 0;
        for (wxObject* object : documents->GetDocumentsVector()) {
            auto* const document = dynamic_cast<ProjectDocument*>(object);
            modified += document != nullptr && document->IsModified() ? 1 : 0;
        }
        noteInRecord(recordFd, crashrecord::copiesSummary("none, no auto-save folder", modified));
        return;
    }
    makeFolders(folder);
    int written = 0;
    int failed = 0;
    for (wxObject* object : documents->GetDocumentsVector()) {
        auto* const document = dynamic_cast<ProjectDocument*>(object);
        if (document == nullptr || !document->isOpen())
            continue;
        wxString const name = copynames::autoSaveName(*document);
        // Noted ahead of the modified test, so unchanged projects are listed as well.
        noteInRecord(recordFd, crashrecord::kProject, name.utf8_string());
        if (!document->IsModified())
            continue;
        // What the copy stands for, so that the next start can say so.
        noteInRecord(recordFd, crashrecord::kDocument, document->recordName().utf8_string());
        ProjectManager* const project = document->PM();
        // The lambda serializes into the descriptor it is given, compressed or not as the
        // project's own setting says. An empty result means that no copy was made.
        std::string const copy =
            copynames::writeCopy(folder, name, copynames::CopyKind::Crash, [project](int partial) {
                return project->serializer().serialize(partial, project->m_saveCompressed);
            });
        if (!copy.empty()) {
            noteInRecord(recordFd, crashrecord::kCopy, copy);
            ++written;
        } else {
            noteInRecord(recordFd, crashrecord::kFailed, name.utf8_string());
            ++failed;
        }
    }
    // Both counts are zero only when no open project was modified. Three modified projects with
    // one failure give "2 written, 1 failed" and the number 1.
    if (written == 0 && failed == 0)
        noteInRecord(recordFd, crashrecord::copiesSummary("none, no project had unsaved changes", 0));
    else
        noteInRecord(recordFd, crashrecord::copiesSummary(std::to_string(written) + " written, " +
                                                              std::to_string(failed) + " failed",
                                                          static_cast<std::size_t>(failed)));
}
