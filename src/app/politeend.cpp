#include "app/politeend.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include <glog/logging.h>
#include <wx/docview.h>

#include "app/fatalsignals.h"
#include "app/quorvalapp.h"
#include "app/sessionend.h"
#include "document/lockfile.h"
#include "document/projectdocument.h"

void endAtSystemsRequest(SystemEnd const& end)
{
    LOG(WARNING) << "Ending as the system asked: " << end.why;
    QuorvalApp& app = wxGetApp();
    app.m_autoSaveTimer.Stop();
    std::vector<ProjectDocument*> projects;
    if (app.m_docManager != nullptr) {
        for (wxObject* object : app.m_docManager->GetDocumentsVector()) {
            if (auto* const document = dynamic_cast<ProjectDocument*>(object))
                projects.push_back(document);
        }
    }
    bool const unsaved = std::any_of(projects.begin(), projects.end(),
                                     [](ProjectDocument const* document) { return document->IsModified(); });
    // Work in no file is kept as a crash keeps it; without any, the end is an orderly one and leaves no
    // record.
    if (unsaved) {
        if (!writeEndRecord(end.why))
            LOG(ERROR) << "Could not keep copies of the unsaved projects at the end";
    } else if (!crashRecordPath().empty()) {
        ::unlink(crashRecordPath().c_str());
    }
    // The projects stay open to the end: closing them might ask the user, or need a display that is gone.
    for (ProjectDocument* document : projects) {
        if (!document->isReadOnly())
            removeLockFile(document->lockDescriptor(), document->GetFilename());
    }
    google::FlushLogFiles(google::GLOG_INFO);
    endProcessAsAsked(end);
}
