/*
 * Opens a generated project in a view, builds the host that the Format window works through, and
 * clears the modified marks so that a test sees only its own changes. Tests then create a window
 * with window() and operate it through helpers that set a control and send its event, since
 * setting the value alone does not run the page's handler. A window must be destroyed before the
 * host it points to.
 */
#pragma once
// A real project view over a small generated project, with the Format window's host and the helpers that
// press its buttons and set its controls the way a user's clicks would.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>

#include "../support/logcapture.h"
#include "document/projectdocument.h"
#include "document/projectmanager.h"
#include "format/optionswindow.h"
#include "layout/layout.h"
#include "tests/view/viewfixture.h"
#include "view/customchildframe.h"
#include "view/formatwindowhost.h"
#include "view/projectview.h"

class OptionsWindowTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        ProjectManager project;
        fill_project(project, 4);
        // The lines below use m_view, so a failed open ends the setup here.
        ASSERT_NE(open(project), nullptr);
        m_host = std::make_unique<ViewFormatHost>(*m_view);
        // Both marks are cleared last, after filling, opening and creating the host.
        layout().setModified(false);
        m_document->Modify(false);
    }
    void TearDown() override
    {
        // The host was built on m_view, so it goes before the base class takes the view down.
        m_host.reset();
        ViewFixture::TearDown();
    }
    // Looked up at each call, so it stays right after a document is reopened.
    LayoutData& layout() const { return *m_view->activeLayout(); }
    std::unique_ptr<OptionsWindow> window(int page = 0)
    {
        // The caller owns the window and destroys it by leaving the scope, even after OK or
        // Cancel.
        return std::unique_ptr<OptionsWindow>(new OptionsWindow(m_host.get(), m_view->m_frame, page));
    }
    static void press(wxWindow* window, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    template <class Control>
    static void changeTo(Control* control, wxEventType type, int value)
    {
        control->SetValue(value);
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        // The value is put in the event too, for handlers that read it there and not from the
        // control.
        event.SetInt(value);
        control->ProcessWindowEvent(event);
    }
    static void choose(wxChoice* choice, int index)
    {
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }
    // The updates the view ran, by their merged reasons.
    static std::vector<std::string> updates(LogCapture const& log)
    {
        // Keeps the order of the log, one entry for each update begun.
        std::vector<std::string> out;
        for (std::string const& line : log.messages(google::GLOG_INFO))
            if (line.rfind("Beginning update", 0) == 0)
                out.push_back(line);
        return out;
    }

    std::unique_ptr<ViewFormatHost> m_host;
};
