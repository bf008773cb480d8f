#pragma once

// A real project view with the real settings dialogs installed, and what the dialog tests share: driving a
// modal dialog from inside its ShowModal, the menu items of the view, and the hints an action sends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/testing.h>

#include "document/updatehints.h"
#include "projectsettings/projectsettingsdialogs.h"
#include "tests/support/drive.h"
#include "tests/view/viewfixture.h"

class ActivityManager;
class LayoutData;
class ProjectSettingsDialogs;
class SettingsDialogs;
class Storepoint;
class wxWindow;

// Sends a command event from the control, as a click or a change of it does.
void click(wxWindow* control, wxEventType type = wxEVT_BUTTON);
// Presses the dialog's button of that id through its handlers.
void press(wxWindow* dialog, int id);

// The pictures the dialogs ask the bitmap manager for, blank; once per process.
void preload_dialog_pictures();

class SettingsFixture : public ViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A project of `activities` activities A1000, A1010, ... in a chain of finish-to-start relationships,
    // each lasting two days, starting on Monday 2024-03-04, on the standard calendars with "5 Day" the
    // default; opened in the view.
    void openProject(int activities = 3);
    void menu(int id);
    // Runs the action with the view's updates held back; answers the hint it sent (flags 0 and no text when
    // none), and lets the held update run.
    ProjectViewUpdateHints hintOf(std::function<void()> const& action);

    std::shared_ptr<LayoutData> layout() const;
    Storepoint& storepoint() const;
    ActivityManager& manager() const;
    std::size_t commandCount() const;
    bool modified() const;

    // The message boxes shown, in order; each answered with `m_answer`.
    struct Message {
        wxString text;
        wxString caption;
    };
    std::vector<Message> m_messages;
    int m_answer = wxOK;
    std::vector<wxString> messageCaptions() const;

    std::unique_ptr<ProjectSettingsDialogs> m_dialogs;
    std::vector<int> m_helpShown;

private:
    SettingsDialogs* m_previousDialogs = nullptr;
    MessageBoxHandler m_viewHandler;
};
