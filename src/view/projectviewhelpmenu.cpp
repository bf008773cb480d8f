// The Help menu of a project window runs the main window's own Help items: the help book, the web links,
// the feedback report, the auto-save folder and the About box belong to the application, not to a project.

#include <glog/logging.h>

#include "document/shell.h"
#include "view/projectview.h"

namespace {

// Set while a command is on its way to the main window, whose frame hands menu commands to the active project
// frame first: the command coming back is let through to the main window's own handler.
bool forwarding = false;

// The main window handles the command as its own menu would; a copy, so that the project frame's routing of
// this event stays as it was.
void runOnMainWindow(wxCommandEvent& event, char const* item)
{
    if (forwarding) {
        event.Skip();
        return;
    }
    LOG(INFO) << "Entering Help > " << item;
    ApplicationShell* const shell = applicationShell();
    wxWindow* const main = shell != nullptr ? shell->mainWindow() : nullptr;
    if (main != nullptr) {
        wxCommandEvent forwarded(event);
        forwarded.SetEventObject(main);
        forwarding = true;
        main->GetEventHandler()->ProcessEvent(forwarded);
        forwarding = false;
    } else {
        LOG(WARNING) << "No main window to run Help > " << item;
    }
    LOG(INFO) << "Leaving Help > " << item;
}

} // namespace

void ProjectView::onHelpQuorvalHelp(wxCommandEvent& event)
{
    runOnMainWindow(event, "Quorval Help");
}

void ProjectView::onHelpCheckForUpdates(wxCommandEvent& event)
{
    runOnMainWindow(event, "Check For Updates");
}

void ProjectView::onHelpSendFeedback(wxCommandEvent& event)
{
    runOnMainWindow(event, "Send Feedback");
}

void ProjectView::onHelpAutoSaves(wxCommandEvent& event)
{
    runOnMainWindow(event, "Show Auto-Saves");
}

void ProjectView::onHelpQuorvalWebsite(wxCommandEvent& event)
{
    runOnMainWindow(event, "Quorval Website");
}

void ProjectView::onHelpAboutQuorval(wxCommandEvent& event)
{
    runOnMainWindow(event, "About Quorval");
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
