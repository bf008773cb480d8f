#include "app/politeend.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glog/logging.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/modalhook.h>

#include "app/fatalsignals.h"
#include "app/quorvalapp.h"
#include "app/sessionend.h"
#include "document/lockfile.h"
#include "document/messagebox.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "layout/layout.h"

namespace {

// Nobody answers at the end: a pane's message is logged and answered with its way out (Cancel, else No,
// else OK), and any other dialog is not shown at all.
int answerUnasked(wxString const& message, wxString const& caption, long style, wxWindow*)
{
    LOG(WARNING) << "Not asked at the end: " << caption.utf8_string() << ": " << message.utf8_string();
    if ((style & wxCANCEL) != 0)
        return wxCANCEL;
    if ((style & wxYES_NO) != 0)
        return wxNO;
    return wxOK;
}

class NoDialogsAtTheEnd : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        LOG(WARNING) << "Not shown at the end: " << dialog->GetTitle().utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// What each project's panes hold is entered as Quit enters it before it asks about unsaved work, field by
// field, and a layout changed since the save counts as unsaved work, as Quit counts it. Answers the typing
// that could not be entered, worded for the next start: its project, activity, field and text.
std::vector<std::string> enterPendingTyping(std::vector<ProjectDocument*> const& projects)
{
    setMessageBoxHandler(answerUnasked);
    static NoDialogsAtTheEnd noDialogs;
    noDialogs.Register();
    std::vector<std::string> notEntered;
    for (ProjectDocument* const document : projects) {
        if (!document->isOpen())
            continue;
        if (document->enterPendingTyping(TypingRefusals::Unsaid) == TypingEntry::Refused) {
            LOG(WARNING) << "Typing that could not be entered is not kept: "
                         << document->recordName().utf8_string();
            for (TypingLeftOut const& typing : document->typingLeftOut()) {
                wxString const words =
                    wxString::Format(_("%s: activity %s, %s: \"%s\""), document->GetUserReadableName(),
                                     typing.activity, typing.field, typing.text);
                LOG(WARNING) << "Not entered: " << words.utf8_string();
                notEntered.push_back(words.utf8_string());
            }
        }
        auto const layout = document->PM() != nullptr ? document->PM()->getActiveLayout() : nullptr;
        if (!document->IsModified() && layout && layout->hasChangesToSave())
            document->Modify(true);
    }
    return notEntered;
}

} // namespace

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
    std::vector<std::string> notEntered;
    if (end.displayOpen)
        notEntered = enterPendingTyping(projects);
    bool const unsaved = std::any_of(projects.begin(), projects.end(),
                                     [](ProjectDocument const* document) { return document->IsModified(); });
    // Work in no file is kept as a crash keeps it, and typing that could not be entered is named for the
    // next start; without either, the end is an orderly one and leaves no record.
    if (unsaved || !notEntered.empty()) {
        if (!writeEndRecord(end.why, notEntered))
            LOG(ERROR) << "Could not keep copies of the unsaved projects at the end";
    } else if (!crashRecordPath().empty()) {
        ::unlink(crashRecordPath().c_str());
    }
    // The projects stay open to the end: closing them might ask the user, or need a display that is gone.
    for (ProjectDocument* document : projects)
        document->giveUpLock();
    google::FlushLogFiles(google::GLOG_INFO);
    endProcessAsAsked(end);
}
