#pragma once

// Runs a modal dialog of the menus on the screen instead of in its modal loop, so that keys and clicks sent
// through the display reach it as they reach a user's.

#include <functional>
#include <utility>

#include <wx/testing.h>

#include "realinput.h"

template <class Dialog> class OnScreen : public wxExpectModalBase<Dialog, OnScreen<Dialog>> {
public:
    explicit OnScreen(std::function<int(Dialog*)> run) : m_run(std::move(run)) {}

protected:
    int OnInvoked(Dialog* dialog) const override
    {
        dialog->Show();
        realinput::settleUntil([dialog] { return dialog->IsShownOnScreen(); });
        realinput::handled();
        int const result = m_run(dialog);
        // Shown without its modal loop, the dialog ends by hiding itself.
        bool const ended = !dialog->IsShown();
        dialog->Hide();
        return ended ? result : wxID_CANCEL;
    }

private:
    std::function<int(Dialog*)> m_run;
};
