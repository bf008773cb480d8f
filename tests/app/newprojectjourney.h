#pragma once

// File > New of the main window as the user takes it: the New Project dialog on the screen, the user's steps
// in it, then a click on its OK.

#include <functional>
#include <utility>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/testing.h>

#include "app/mainquorvalframe.h"
#include "app/quorvalapp.h"
#include "document/newproject.h"
#include "document/projectdocument.h"
#include "realinput.h"

namespace journey {

// Shows the New Project dialog on the screen instead of running its modal loop, so that the keyboard and the
// mouse reach it, and lets the user's steps fill it; a click on OK ends it as the modal loop would.
class TypeIntoNewProject : public wxExpectModalBase<NewProject, TypeIntoNewProject> {
public:
    explicit TypeIntoNewProject(std::function<void(NewProject*)> steps) : m_steps(std::move(steps)) {}

protected:
    int OnInvoked(NewProject* dialog) const override
    {
        dialog->Show();
        realinput::focusTopLevel(dialog);
        m_steps(dialog);
        realinput::click(dialog->FindWindow(wxID_OK));
        bool const ended = !dialog->IsShown();
        dialog->Hide();
        return ended ? wxID_OK : wxID_CANCEL;
    }

private:
    std::function<void(NewProject*)> m_steps;
};

// File > New of the main window with the user's steps in its dialog; the project it made, null when none.
inline ProjectDocument* fileNew(std::function<void(NewProject*)> const& steps)
{
    MainQuorvalFrame* const frame = wxGetApp().m_mainFrame;
    std::size_t const before = wxGetApp().m_docManager->GetDocumentsVector().size();
    wxCommandEvent event(wxEVT_MENU, wxID_NEW);
    event.SetEventObject(frame);
    wxTEST_DIALOG(frame->ProcessWindowEvent(event), TypeIntoNewProject(steps));
    realinput::settle();
    wxDocVector const documents = wxGetApp().m_docManager->GetDocumentsVector();
    if (documents.size() != before + 1)
        return nullptr;
    return dynamic_cast<ProjectDocument*>(documents.back());
}

} // namespace journey
