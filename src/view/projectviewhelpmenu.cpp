// The Help menu of a project window runs the main window's own Help items: the help book, the web links,
// the feedback report, the auto-save folder and the About box belong to the application, not to a project.

#include <glog/logging.h>

#include "document/shell.h"
#include "view/projectview.h"

namespace {

// The main window handles the command as its own menu would; a copy, so that the project frame's routing of
// this event stays as it was.
void forwardToMainWindow(wxCommandEvent const& event)
{
    ApplicationShell* const shell = applicationShell();
    wxWindow* const main = shell != nullptr ? shell->mainWindow() : nullptr;
    if (main == nullptr) {
        LOG(WARNING) << "No main window to run help command " << event.GetId();
        return;
    }
    wxCommandEvent forwarded(event);
    forwarded.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(forwarded);
}

} // namespace

void ProjectView::onHelpQuorvalHelp(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > Quorval Help";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > Quorval Help";
}

void ProjectView::onHelpCheckForUpdates(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > Check For Updates";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > Check For Updates";
}

void ProjectView::onHelpSendFeedback(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > Send Feedback";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > Send Feedback";
}

void ProjectView::onHelpAutoSaves(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > Show Auto-Saves";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > Show Auto-Saves";
}

void ProjectView::onHelpQuorvalWebsite(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > Quorval Website";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > Quorval Website";
}

void ProjectView::onHelpAboutQuorval(wxCommandEvent& event)
{
    LOG(INFO) << "Entering Help > About Quorval";
    forwardToMainWindow(event);
    LOG(INFO) << "Leaving Help > About Quorval";
}

void ProjectView::bindHelpMenu()
{
    Bind(wxEVT_MENU, &ProjectView::onHelpQuorvalHelp, this, 1160);
    Bind(wxEVT_MENU, &ProjectView::onHelpCheckForUpdates, this, 1161);
    Bind(wxEVT_MENU, &ProjectView::onHelpSendFeedback, this, 1162);
    Bind(wxEVT_MENU, &ProjectView::onHelpAutoSaves, this, 1163);
    Bind(wxEVT_MENU, &ProjectView::onHelpQuorvalWebsite, this, 1164);
    Bind(wxEVT_MENU, &ProjectView::onHelpAboutQuorval, this, wxID_ABOUT);
}
